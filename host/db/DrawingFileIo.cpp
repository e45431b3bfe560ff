// Mapping or reading a drawing file, and replacing one through a temporary
// file beside the file its name leads to.
#include "host/db/DrawingFileIo.h"

#include "host/win/Utf8Text.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string hostPath(const ACHAR* fileName) {
    std::string path = toUtf8(fileName != nullptr ? fileName : L"");
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

/// A huge page of the system's memory.
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

std::wstring systemError(const char* what, int error) {
    return fromUtf8(std::string(what) + ": " + std::strerror(error));
}

// Writes all of `bytes`, retrying short writes; false with errno set.
bool writeAll(int descriptor, std::span<const Adesk::UInt8> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

// Writes all of `bytes` at `offset`, retrying short writes; false with
// errno set.
bool writeAllAt(int descriptor, size_t offset, std::span<const Adesk::UInt8> bytes) {
    while (!bytes.empty()) {
        const ssize_t written =
            ::pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
        offset += static_cast<size_t>(written);
    }
    return true;
}

} // namespace

void adviseHugePages(void* start, size_t size) {
    if (size < 2 * kHugePage)
        return;
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<uintptr_t>(start) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(start) + size) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

size_t giveBackPages(const void* buffer, size_t from, size_t to, FilePages pages) {
    if (pages == FilePages::kept)
        return from;
    // Memory of the process's own that is backed by huge pages goes whole
    // pages at a time; a mapped file's pages each come back from the file.
    const uintptr_t unit =
        pages == FilePages::givenBack ? kHugePage : static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t least = pages == FilePages::givenBack ? 2 * kHugePage : uintptr_t{1} << 20;
    const auto base = reinterpret_cast<uintptr_t>(buffer);
    const uintptr_t begin = (base + from + unit - 1) / unit * unit;
    const uintptr_t end = (base + to) / unit * unit;
    if (end < begin + least)
        return from;
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    return end - base;
}

namespace {

/// The file opened for reading, with its status; -1 and `message` when it
/// cannot be opened or is not a regular file.
int openRegularFile(const ACHAR* fileName, struct stat& status, std::wstring& message) {
    const std::string path = hostPath(fileName);
    // Opened without waiting, so a FIFO nobody writes to is refused below
    // instead of blocking the open.
    const int descriptor =
        path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        message = systemError("cannot open the file", errno);
        return -1;
    }
    // Only a regular file has an end: a device such as /dev/zero would be
    // read for ever, and a folder has no bytes to read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        message = L"not a regular file";
        return -1;
    }
    return descriptor;
}

/// Reads the rest of an open file into `bytes`; false, with `message`, when
/// a read fails.
bool readAll(int descriptor, const struct stat& status, std::vector<Adesk::UInt8>& bytes,
             std::wstring& message) {
    // Room for the whole file at once, so a large drawing is not copied
    // again each time the vector would have grown.
    if (status.st_size > 0) {
        bytes.reserve(static_cast<size_t>(status.st_size));
        adviseHugePages(bytes.data(), bytes.capacity());
    }
    Adesk::UInt8 buffer[1 << 16];
    ssize_t read = 0;
    while ((read = ::read(descriptor, buffer, sizeof buffer)) != 0) {
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            message = systemError("cannot read the file", errno);
            bytes.clear();
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return true;
}

} // namespace

/// A file mapped for its reader, for the bus-error handler: a page of it
/// that the file no longer has (another program cut the file short) reads
/// as zeros instead of stopping the process, and the file is marked.
struct MappedFileGuard {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> cutShort{false};
};

namespace {

constexpr size_t kGuardedMappings = 8;
MappedFileGuard guardedMappings[kGuardedMappings];
struct sigaction previousBusAction {};

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (MappedFileGuard& mapping : guardedMappings) {
        if (address < mapping.begin.load() || address >= mapping.end.load())
            continue;
        const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        void* const lost = reinterpret_cast<void*>(address / page * page);
        if (::mmap(lost, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            mapping.cutShort.store(true);
            return;
        }
    }
    // Not a page of a drawing file: whatever the process did before.
    if ((previousBusAction.sa_flags & SA_SIGINFO) != 0 &&
        previousBusAction.sa_sigaction != nullptr) {
        previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    ::sigaction(SIGBUS, &previousBusAction, nullptr);
}

/// A slot of guardedMappings for [start, start + size), the handler put in
/// place at the first; null when every slot is taken.
MappedFileGuard* guardMapping(void* start, size_t size) {
    static const bool isHandled = [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        ::sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &previousBusAction) == 0;
    }();
    if (!isHandled)
        return nullptr;
    for (MappedFileGuard& mapping : guardedMappings) {
        uintptr_t free = 0;
        if (mapping.begin.compare_exchange_strong(free, reinterpret_cast<uintptr_t>(start))) {
            mapping.cutShort.store(false);
            mapping.end.store(reinterpret_cast<uintptr_t>(start) + size);
            return &mapping;
        }
    }
    return nullptr;
}

} // namespace

DrawingFileBytes::~DrawingFileBytes() {
    if (mapping == nullptr)
        return;
    ::munmap(mapping, size);
    guard->end.store(0);
    guard->begin.store(0);
}

bool DrawingFileBytes::wasCutShort() const {
    return guard != nullptr && guard->cutShort.load();
}

Acad::ErrorStatus DrawingFileBytes::open(const ACHAR* fileName, std::wstring& message,
                                         size_t leastMapped) {
    struct stat status {};
    const int descriptor = openRegularFile(fileName, status, message);
    if (descriptor < 0)
        return Acad::eFileNotFound;
    // A file the system does not map (an empty one among them) is read.
    const auto length = static_cast<size_t>(status.st_size);
    void* mapped = length == 0 || length < leastMapped
                       ? MAP_FAILED
                       : ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, 0);
    // Mapped only where a file cut short while it is read is noticed.
    guard = mapped != MAP_FAILED ? guardMapping(mapped, length) : nullptr;
    if (guard != nullptr) {
        ::close(descriptor);
        mapping = mapped;
        start = static_cast<const Adesk::UInt8*>(mapped);
        size = length;
        return Acad::eOk;
    }
    if (mapped != MAP_FAILED)
        ::munmap(mapped, length);
    const bool isRead = readAll(descriptor, status, copy, message);
    ::close(descriptor);
    start = copy.data();
    size = copy.size();
    return isRead ? Acad::eOk : Acad::eFileNotFound;
}

/// A temporary file being written, for the termination signals' handler.
struct LiveTemporary {
    volatile sig_atomic_t isLive = 0;
    char path[PATH_MAX] = {};
};

namespace {

/// The most symbolic links a name is followed through, as the system's own
/// lookup allows.
constexpr int kMostLinks = 40;

/// The file `path` leads to through its symbolic links: itself when it is
/// no link; else the file its last link names, which need not exist yet (a
/// save through a link that names no file makes that file). Empty, with
/// errno set, when the links go round or one cannot be read.
std::string followLinks(std::string path) {
    for (int depth = 0; depth < kMostLinks; ++depth) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::error_code error;
        const std::filesystem::path named = std::filesystem::read_symlink(path, error);
        if (error) {
            errno = error.value();
            return {};
        }
        // A relative link names a file from the link's own folder.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        path = (named.is_absolute() || folder.empty() ? named : folder / named).string();
    }
    errno = ELOOP;
    return {};
}

/// A new file beside `path`, named `path.<pid>.<n>.tmp`, so a rename over
/// `path` stays within one file system; created exclusively with `mode`,
/// open for reading and writing and locked, so a later save can tell it
/// from one a killed process left. -1 with errno set when none can be made.
int createBeside(const std::string& path, mode_t mode, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = path + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        const int descriptor = ::open(name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            ::flock(descriptor, LOCK_EX);
            return descriptor;
        }
        if (errno != EEXIST)
            break;
    }
    name->clear();
    return -1;
}

/// True when `name` is a temporary file name createBeside gives beside a
/// file named `base`.
bool isTemporaryOf(std::string_view name, std::string_view base) {
    if (!name.starts_with(base) || !name.ends_with(".tmp"))
        return false;
    name = name.substr(base.size(), name.size() - base.size() - 4);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // ".<pid>.<n>": two runs of digits, each after a dot.
    int runs = 0;
    for (size_t at = 0; at < name.size(); ++runs) {
        if (name[at] != '.' || at + 1 == name.size() || !isDigit(name[at + 1]))
            return false;
        for (++at; at < name.size() && isDigit(name[at]);)
            ++at;
    }
    return runs == 2;
}

/// Removes the temporary files that saves of `path` left when their
/// process was killed. A save in progress holds a lock on its own, so only
/// those nobody holds go.
void removeLeftTemporaries(const std::string& path) {
    const std::filesystem::path file(path);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string base = file.filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().string();
        if (!isTemporaryOf(entry->path().filename().string(), base))
            continue;
        const int descriptor = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Still the file the name gives, when nobody holds it.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &opened) == 0 &&
            ::lstat(name.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev && S_ISREG(named.st_mode))
            ::unlink(name.c_str());
        ::close(descriptor);
    }
}

/// Gives a new file the old one's owner where the user may (a change of
/// owner is the superuser's), else its group where the user is in it, and
/// the old one's permissions: the set-id bits only with the owner, the
/// group's only with the group, which another group must not gain.
void keepOwnerAndMode(int descriptor, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
        mode &= 0777;
        if (::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0)
            mode &= ~mode_t{0070};
    }
    ::fchmod(descriptor, mode);
}

/// Makes the file of `to` the same bytes as the file of `from`, both read
/// from their start; false with errno set when a read or write fails.
bool copyFileBytes(int from, int to) {
    struct stat status {};
    if (::fstat(from, &status) != 0)
        return false;
    std::vector<Adesk::UInt8> buffer(size_t{1} << 20);
    for (off_t offset = 0; offset < status.st_size;) {
        const ssize_t read = ::pread(from, buffer.data(), buffer.size(), offset);
        if (read < 0 && errno == EINTR)
            continue;
        // A file that ends before its size was cut short meanwhile.
        if (read == 0)
            errno = EIO;
        if (read <= 0 || !writeAllAt(to, static_cast<size_t>(offset),
                                     std::span(buffer).first(static_cast<size_t>(read))))
            return false;
        offset += read;
    }
    return ::ftruncate(to, status.st_size) == 0 && ::fsync(to) == 0;
}

/// The termination signals after which a save's temporary files are
/// removed before the process ends as the signal ends it.
constexpr int kTerminationSignals[] = {SIGHUP, SIGINT, SIGTERM};

/// Each replacement's new file and, for a linked file, its old bytes.
LiveTemporary liveTemporaries[4];

void removeLiveTemporaries(int signal) {
    for (const LiveTemporary& each : liveTemporaries)
        if (each.isLive != 0)
            ::unlink(each.path);
    // The handler is reset to the default as it runs: the signal ends the
    // process once the handler returns.
    ::raise(signal);
}

/// Puts the handler in place for the termination signals the process does
/// not handle or ignore already.
void handleTerminationSignals() {
    static const bool isHandled = [] {
        for (const int signal : kTerminationSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 ||
                (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = removeLiveTemporaries;
            action.sa_flags = SA_RESETHAND;
            ::sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    static_cast<void>(isHandled);
}

/// Marks `path` as a temporary file being written; the slot, or null when
/// the name is too long or every slot is taken.
LiveTemporary* watchTemporary(const std::string& path) {
    handleTerminationSignals();
    if (path.size() >= PATH_MAX)
        return nullptr;
    for (LiveTemporary& each : liveTemporaries) {
        if (each.isLive != 0)
            continue;
        std::memcpy(each.path, path.c_str(), path.size() + 1);
        each.isLive = 1;
        return &each;
    }
    return nullptr;
}

void forgetTemporary(LiveTemporary* slot) {
    if (slot != nullptr)
        slot->isLive = 0;
}

/// Holds the termination signals back while a file itself is replaced, so
/// that the handler never removes a temporary file the replacement still
/// needs; they take effect as it ends.
class TerminationHeldBack {
public:
    TerminationHeldBack() {
        sigset_t signals;
        ::sigemptyset(&signals);
        for (const int signal : kTerminationSignals)
            ::sigaddset(&signals, signal);
        ::pthread_sigmask(SIG_BLOCK, &signals, &previous);
    }
    ~TerminationHeldBack() { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    TerminationHeldBack(const TerminationHeldBack&) = delete;
    TerminationHeldBack& operator=(const TerminationHeldBack&) = delete;

private:
    sigset_t previous;
};

} // namespace

FileReplacement::FileReplacement(const ACHAR* fileName) : path(hostPath(fileName)) {}

FileReplacement::~FileReplacement() {
    if (!committed)
        abandon();
}

bool FileReplacement::start() {
    if (started)
        return descriptor >= 0;
    started = true;
    if (path.empty() || path.back() == '/') {
        failure = L"no file name";
        return false;
    }
    // Through a link, the file it names is saved and the link stays.
    path = followLinks(path);
    if (path.empty()) {
        failure = systemError("cannot follow the link", errno);
        return false;
    }
    struct stat old {};
    const bool isReplacing = ::stat(path.c_str(), &old) == 0;
    // A rename would put a drawing in the place of a device or a folder,
    // and the superuser may write anything: neither is a drawing's file.
    if (isReplacing && !S_ISREG(old.st_mode)) {
        failure = L"not a regular file";
        return false;
    }
    if (isReplacing && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        failure = systemError("the file may not be written", errno);
        return false;
    }
    // A new file gets the permissions any new file of the user gets; one
    // in the place of another is the user's alone until it has the old
    // one's owner and permissions, so nobody else opens it meanwhile.
    descriptor = createBeside(path, isReplacing ? old.st_mode & 0700 : 0666, &temporary);
    if (descriptor < 0) {
        failure = systemError("cannot create a file in the folder", errno);
        return false;
    }
    watched = watchTemporary(temporary);
    if (isReplacing)
        keepOwnerAndMode(descriptor, old);
    isLinked = isReplacing && old.st_nlink > 1;
    return true;
}

void FileReplacement::write(std::span<const Adesk::UInt8> bytes) {
    if (!failure.empty() || !start())
        return;
    if (!writeAll(descriptor, bytes))
        failure = systemError("cannot write the file", errno);
}

void FileReplacement::writeAt(size_t offset, std::span<const Adesk::UInt8> bytes) {
    if (!failure.empty() || !start())
        return;
    if (!writeAllAt(descriptor, offset, bytes))
        failure = systemError("cannot write the file", errno);
}

Acad::ErrorStatus FileReplacement::commit(std::wstring& message) {
    if (failure.empty() && start()) {
        const TerminationHeldBack heldBack;
        // The temporary file stays open, and locked, until it is the file.
        if (::fsync(descriptor) != 0)
            failure = systemError("cannot write the file", errno);
        else if (isLinked)
            replaceLinkedFile();
        else if (::rename(temporary.c_str(), path.c_str()) != 0)
            failure = systemError("cannot replace the file", errno);
        if (failure.empty()) {
            committed = true;
            forgetTemporary(watched);
            ::close(descriptor);
            descriptor = -1;
            if (isLinked)
                ::unlink(temporary.c_str());
            removeLeftTemporaries(path);
            return Acad::eOk;
        }
    }
    abandon();
    message = failure;
    return Acad::eFileAccessErr;
}

void FileReplacement::replaceLinkedFile() {
    // A rename would give this name a file of its own and leave the other
    // names with the old bytes: the new bytes go into the file itself,
    // under a lock, so two saves do not mix theirs. Its old bytes are kept
    // beside it until the new ones are all in, so a kill half-way leaves
    // both whole, the new ones in the temporary file.
    const int file = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (file < 0) {
        failure = systemError("cannot write the file", errno);
        return;
    }
    ::flock(file, LOCK_EX);
    std::string keptName;
    const int kept = createBeside(path, 0600, &keptName);
    LiveTemporary* const keptWatched = kept >= 0 ? watchTemporary(keptName) : nullptr;
    if (kept < 0 || !copyFileBytes(file, kept))
        failure = systemError("cannot keep the old file while it is written", errno);
    else if (!copyFileBytes(descriptor, file)) {
        failure = systemError("cannot write the file", errno);
        // Nothing else holds the old bytes: when they cannot be put back,
        // the copy stays, and the message names it.
        if (!copyFileBytes(kept, file)) {
            failure += L"; the old file is kept in " + fromUtf8(keptName);
            keptName.clear();
        }
    }
    forgetTemporary(keptWatched);
    if (!keptName.empty())
        ::unlink(keptName.c_str());
    if (kept >= 0)
        ::close(kept);
    ::close(file);
}

void FileReplacement::abandon() {
    forgetTemporary(watched);
    watched = nullptr;
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    if (!temporary.empty())
        ::unlink(temporary.c_str());
    temporary.clear();
}
