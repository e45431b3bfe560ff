# The one instrumented build that the tests and the fuzz targets share:
# clang, with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's
# coverage, line tables for the sanitizers' reports, lld to link. Sourced by
# scripts/test and scripts/fuzz after scripts/lib/packages.sh.

SANITIZER_BUILD=build/test

configure_sanitizer_build() {
    # A folder configured with another compiler would lose its options when
    # CMake throws its cache away, so it starts afresh instead.
    if [ -f "$SANITIZER_BUILD/CMakeCache.txt" ] &&
            ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*$CLANGXX\$" "$SANITIZER_BUILD/CMakeCache.txt"; then
        rm -rf "$SANITIZER_BUILD"
    fi
    cmake -S . -B "$SANITIZER_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$CLANGXX" \
          -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
          -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld" -DCMAKE_SHARED_LINKER_FLAGS="-fuse-ld=lld" \
          -DCMAKE_MODULE_LINKER_FLAGS="-fuse-ld=lld" \
          -DOMRC_SANITIZE=ON -DOMRC_FUZZ=ON -DOMRC_WERROR=ON
}
