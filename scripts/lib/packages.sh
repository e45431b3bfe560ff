# Installs the Debian packages a script needs, only those that are missing.
# Sourced by the scripts in scripts/; runs apt-get as root, or through sudo.

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The packages every build needs.
BUILD_PACKAGES=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
                libtcmalloc-minimal4 libboost-dev)

# One LLVM version for the test and fuzz compiler, its runtime, its linker
# and the formatter, so that a formatting check or a test build never depends
# on what else the machine happens to have.
LLVM_VERSION=14
CLANG_PACKAGES=("clang-$LLVM_VERSION" "libclang-rt-$LLVM_VERSION-dev" "lld-$LLVM_VERSION")
CLANGXX="clang++-$LLVM_VERSION"
FORMAT_PACKAGES=("clang-format-$LLVM_VERSION")
CLANG_FORMAT="clang-format-$LLVM_VERSION"
