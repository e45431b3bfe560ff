// Whole files in and out for the drawing files (host-internal). A file name
// is the host's wide path; "\" separates folders as "/" does.
#pragma once

#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <span>
#include <string>
#include <vector>

/// Asks the system to back the pages of a large buffer not yet written with
/// huge pages where it offers them: a drawing's file, or what a reader keeps
/// for each of its records, put into fresh memory otherwise costs a page
/// fault for every four kilobytes, which is most of the time a first open in
/// a new process spends beyond a later one. Advice only: nothing changes
/// where the system has no huge pages.
void adviseHugePages(void* start, size_t size);

/// What a file's reader may do with the file's bytes as it reads them.
enum class FilePages {
    /// They stay as they are.
    kept,
    /// The pages of the records whose objects are read are given back to
    /// the system as the reading goes on, and read as zeros after: a large
    /// file's bytes do not stand beside the whole drawing made of them. For
    /// bytes in the caller's own memory that it drops after the read.
    givenBack,
    /// They are the file mapped into memory: a page given back comes back
    /// from the file when it is read again, so every pass over the bytes,
    /// the first included, gives back the pages it has passed, and the
    /// whole file never stands in memory at once.
    mapped,
};

/// Gives back the pages of `buffer`, bytes read from front to back, from
/// offset `from` up to offset `to`, once they make enough to be worth a
/// call, as `pages` lets: whole huge pages of a few megabytes of the
/// process's own memory (givenBack), which read as zeros after and come
/// back whole when the memory is used again; any pages of a megabyte or
/// more of a mapped file (mapped), which read from the file again; none of
/// bytes kept. Answers the offset up to which the pages are given back now:
/// `from` when none were.
size_t giveBackPages(const void* buffer, size_t from, size_t to, FilePages pages);

/// A drawing file's bytes for its reader: a large file mapped into memory,
/// read only, where the system maps it, else the file read whole into the
/// process's own memory. A mapped file's pages come into memory as they are read and can
/// be given back (FilePages::mapped). They stay the file's: what another
/// program writes into it while it is read is read, and a page the file no
/// longer has, cut short meanwhile, reads as zeros and marks the bytes cut
/// short (wasCutShort), where it would stop the process.
class DrawingFileBytes {
public:
    DrawingFileBytes() = default;
    ~DrawingFileBytes();
    DrawingFileBytes(const DrawingFileBytes&) = delete;
    DrawingFileBytes& operator=(const DrawingFileBytes&) = delete;

    /// The least size of a file that is mapped. A smaller one is read whole
    /// into memory: it holds little of it, and reading it costs less than
    /// mapping it, whose pages each take a fault in every pass.
    static constexpr size_t kLeastMapped = size_t{32} << 20;

    /// Maps the file when it has `leastMapped` bytes or more, else reads
    /// it; eFileNotFound, with `message`, when it cannot be opened or read,
    /// or is not a regular file.
    Acad::ErrorStatus open(const ACHAR* fileName, std::wstring& message,
                           size_t leastMapped = kLeastMapped);
    std::span<const Adesk::UInt8> bytes() const { return {start, size}; }
    /// What the reader may do with the pages: give them back in any pass
    /// of a mapped file, only behind the records read of a file read whole.
    FilePages pages() const {
        return mapping != nullptr ? FilePages::mapped : FilePages::givenBack;
    }
    /// Whether the file was cut short while it was mapped: what was read of
    /// it is not the file.
    bool wasCutShort() const;

private:
    void* mapping = nullptr;
    /// The bus-error handler's note of the mapping.
    struct MappedFileGuard* guard = nullptr;
    const Adesk::UInt8* start = nullptr;
    size_t size = 0;
    std::vector<Adesk::UInt8> copy;
};

/// Writes a file's bytes, given in pieces as they are made, to a new
/// temporary file beside the file the name leads to, flushes it to the disk
/// and renames it over that file, so the file is either the old one or the
/// whole new one, and a large file is never held whole: the temporary file
/// is made at the first piece (or at commit), and a failure to make or
/// write it is kept and reported by commit. Without a commit, or when it
/// fails, the temporary file is removed and the file is untouched.
///
/// What the user keeps at the name stays as it is: a symbolic link is
/// followed to the file it names (made when there is none yet), and the
/// file keeps its permissions and, where the user may give it, its owner.
/// A file the user may not write is refused. A file of several names (hard
/// links) would be split by a rename: once the new bytes are whole in the
/// temporary file they are copied into the file itself, with its old bytes
/// kept beside it until that is done. A termination signal (SIGHUP, SIGINT,
/// SIGTERM) removes the temporary files before the process ends, unless
/// the process handles it itself; those of a killed process go at the next
/// save of the same file.
class FileReplacement {
public:
    explicit FileReplacement(const ACHAR* fileName);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void write(std::span<const Adesk::UInt8> bytes);
    /// Writes `bytes` over what was written at `offset`, which they must not
    /// pass the end of.
    void writeAt(size_t offset, std::span<const Adesk::UInt8> bytes);
    /// Flushes the temporary file to the disk and renames it over the
    /// target; eFileAccessErr and `message` on failure.
    Acad::ErrorStatus commit(std::wstring& message);

private:
    /// Makes the temporary file once; false when it cannot be made.
    bool start();
    /// Copies the whole temporary file into a file of several names.
    void replaceLinkedFile();
    /// Closes and removes the temporary file, if any.
    void abandon();

    /// The name given, then the file it leads to.
    std::string path;
    std::string temporary;
    /// The temporary file's note for the termination signals' handler.
    struct LiveTemporary* watched = nullptr;
    int descriptor = -1;
    bool started = false;
    bool committed = false;
    /// Whether the file has other names, which a rename would split.
    bool isLinked = false;
    std::wstring failure;
};
