// Reading a file whole, and replacing one through a temporary file.
#include "host/db/DrawingFileIo.h"

#include "host/win/Utf8Text.h"

#include <cerrno>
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

size_t giveBackHugePages(const void* buffer, size_t from, size_t to) {
    constexpr uintptr_t kLeastGivenBack = 2 * kHugePage;
    const auto base = reinterpret_cast<uintptr_t>(buffer);
    const uintptr_t begin = (base + from + kHugePage - 1) / kHugePage * kHugePage;
    const uintptr_t end = (base + to) / kHugePage * kHugePage;
    if (end < begin + kLeastGivenBack)
        return from;
    // Pages given back read as zeros when touched again.
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
    return end - base;
}

Acad::ErrorStatus readWholeFile(const ACHAR* fileName, std::vector<Adesk::UInt8>& bytes,
                                std::wstring& message) {
    bytes.clear();
    const std::string path = hostPath(fileName);
    // Opened without waiting, so a FIFO nobody writes to is refused below
    // instead of blocking the open.
    const int descriptor =
        path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        message = systemError("cannot open the file", errno);
        return Acad::eFileNotFound;
    }
    // Only a regular file has an end: a device such as /dev/zero would be
    // read for ever, and a folder has no bytes to read.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        message = L"not a regular file";
        return Acad::eFileNotFound;
    }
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
            const int error = errno;
            ::close(descriptor);
            bytes.clear();
            message = systemError("cannot read the file", error);
            return Acad::eFileNotFound;
        }
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    ::close(descriptor);
    return Acad::eOk;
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
