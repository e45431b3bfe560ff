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
};

/// Gives back the whole huge pages of `buffer` (bytes of the process's own
/// memory, read once from front to back) from offset `from` up to offset
/// `to`, once they make a few megabytes, which come back whole when the
/// memory is used again. Answers the offset up to which the pages are given
/// back now: `from` when none were.
size_t giveBackHugePages(const void* buffer, size_t from, size_t to);

/// The file's bytes; eFileNotFound when it cannot be opened or read, or is
/// not a regular file (a device, FIFO or folder is refused at once).
Acad::ErrorStatus readWholeFile(const ACHAR* fileName, std::vector<Adesk::UInt8>& bytes,
                                std::wstring& message);

/// Writes a file's bytes, given in pieces as they are made, to a new
/// temporary file in the target's folder, flushes it to the disk and renames
/// it over the target, so the target is either the old file or the whole new
/// one, and a large file is never held whole: the temporary file is made at
/// the first piece (or at commit), and a failure to make or write it is kept
/// and reported by commit. Without a commit, or when it fails, the temporary
/// file is removed and the target is untouched.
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
    /// Closes and removes the temporary file, if any.
    void abandon();

    std::string path;
    std::string temporary;
    int descriptor = -1;
    bool started = false;
    bool committed = false;
    std::wstring failure;
};
