// Mapping or reading a drawing file, and replacing one through a temporary
// file.
#include "host/db/DrawingFileIo.h"

#include "host/win/Utf8Text.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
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
    // A new name beside the target, so the rename stays within one file
    // system; created exclusively, with the permissions any new file of the
    // user gets.
    for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
        temporary =
            path + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
    if (descriptor < 0) {
        failure = systemError("cannot create a file in the folder", errno);
        temporary.clear();
        return false;
    }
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
    while (!bytes.empty()) {
        const ssize_t written =
            ::pwrite(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            failure = systemError("cannot write the file", errno);
            return;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
        offset += static_cast<size_t>(written);
    }
}

Acad::ErrorStatus FileReplacement::commit(std::wstring& message) {
    if (failure.empty() && start()) {
        const bool flushed = ::fsync(descriptor) == 0;
        const int flushError = errno;
        const bool closed = ::close(descriptor) == 0;
        descriptor = -1;
        if (!flushed || !closed)
            failure = systemError("cannot write the file", flushed ? errno : flushError);
        else if (::rename(temporary.c_str(), path.c_str()) != 0)
            failure = systemError("cannot replace the file", errno);
        else {
            committed = true;
            return Acad::eOk;
        }
    }
    abandon();
    message = failure;
    return Acad::eFileAccessErr;
}

void FileReplacement::abandon() {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    if (!temporary.empty())
        ::unlink(temporary.c_str());
    temporary.clear();
}
