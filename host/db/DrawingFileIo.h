// Whole files in and out for the drawing files (host-internal). A file name
// is the host's wide path; "\" separates folders as "/" does.
#pragma once

#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <span>
#include <string>
#include <vector>

/// The file's bytes; eFileNotFound when it cannot be opened or read, or is
/// not a regular file (a device, FIFO or folder is refused at once).
Acad::ErrorStatus readWholeFile(const ACHAR* fileName, std::vector<Adesk::UInt8>& bytes,
                                std::wstring& message);

/// Writes `bytes` to a new temporary file in the target's folder, flushes it
/// to the disk and renames it over the target, so the target is either the
/// old file or the whole new one. On failure (eFileAccessErr) the temporary
/// file is removed and the target is untouched.
Acad::ErrorStatus replaceWholeFile(const ACHAR* fileName, std::span<const Adesk::UInt8> bytes,
                                   std::wstring& message);
