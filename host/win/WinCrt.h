// The few C runtime calls of the Windows platform that the modules use, with
// that platform's semantics, and the case-blind comparison underneath them.
#pragma once

#include "host/win/WinTypes.h"

#include <string_view>

/// Buffer sizes, terminator included, that _wsplitpath fills at most.
constexpr int _MAX_DRIVE = 3;
constexpr int _MAX_DIR = 256;
constexpr int _MAX_FNAME = 256;
constexpr int _MAX_EXT = 256;

/// Compares two texts as the host's file system compares names: the letters
/// A-Z equal a-z, every other character only itself. Answers <0, 0 or >0 in
/// the order of the lower-cased texts.
int compareNoCase(std::wstring_view a, std::wstring_view b);

/// Orders texts by compareNoCase, for maps keyed by names.
struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const {
        return compareNoCase(a, b) < 0;
    }
};

/// compareNoCase for two zero-terminated texts; a null text sorts first.
int _wcsicmp(const wchar_t* a, const wchar_t* b);

/// A heap copy of text that the caller frees with free(); null for a null
/// text or when memory runs out.
wchar_t* _wcsdup(const wchar_t* text);

/// Splits a path into drive, folder, name and extension; any output may be
/// null. The folder keeps its trailing separator ('/' or '\'), the extension
/// its dot. Linux paths have no drive, so the drive is always empty. Each
/// output holds at most its _MAX_ size; when one part does not fit, every
/// output is left empty rather than a shortened path that names another file.
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);
