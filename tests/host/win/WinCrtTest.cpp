// The C runtime calls: splitting paths within their buffers, the case-blind
// comparison, and heap copies that free() releases.
#include "host/win/WinCrt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Checks the path splitter, the case-blind comparison and the duplicating call against small
// tables and fixed buffers. Output buffers mostly start with old text where an empty result is
// expected, so a part that was never written shows up as a failure. The comparison is judged by
// its sign alone, in both argument orders.
TEST(WinCrtTest, SplitPathGivesFolderNameAndExtension) {
    struct Case {
        std::wstring path;
        std::wstring dir;
        std::wstring fname;
        std::wstring ext;
    };
    // The folder ends after the last slash of either kind, and the extension starts at the last
    // dot behind it. So "archive.tar.gz" gives ".gz", while the dot in "/folder.d/README" belongs
    // to the folder and leaves no extension.
    const Case cases[] = {
        {L"/opt/host/bin/Korvane.arx", L"/opt/host/bin/", L"Korvane", L".arx"},
        {L"..\\Concrete\\Bar\\OmRcBar.dll", L"..\\Concrete\\Bar\\", L"OmRcBar", L".dll"},
        {L"archive.tar.gz", L"", L"archive.tar", L".gz"},
        {L"/folder.d/README", L"/folder.d/", L"README", L""},
        {L"/folder/", L"/folder/", L"", L""},
        {L".hidden", L"", L"", L".hidden"},
        {L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        // Starts non-empty so that the check below proves the drive was really cleared.
        wchar_t drive[_MAX_DRIVE] = L"x";
        wchar_t dir[_MAX_DIR];
        wchar_t fname[_MAX_FNAME];
        wchar_t ext[_MAX_EXT];
        _wsplitpath(c.path.c_str(), drive, dir, fname, ext);
        EXPECT_EQ(std::wstring(drive), L"");
        EXPECT_EQ(std::wstring(dir), c.dir);
        EXPECT_EQ(std::wstring(fname), c.fname);
        EXPECT_EQ(std::wstring(ext), c.ext);
    }
}

TEST(WinCrtTest, SplitPathLeavesEverythingEmptyWhenAPartDoesNotFit) {
    // With its two slashes this folder has _MAX_DIR + 2 characters. The name below has exactly
    // _MAX_FNAME, which leaves no room for the terminator.
    const std::wstring longFolder = L"/" + std::wstring(_MAX_DIR, L'a') + L"/";
    const std::wstring longName = std::wstring(_MAX_FNAME, L'n');
    // Each path has one oversized part, yet the parts that would fit must come back empty as well.
    for (const std::wstring& path : {longFolder + L"Korvane.arx", L"/bin/" + longName + L".arx"}) {
        wchar_t dir[_MAX_DIR] = L"old";
        wchar_t fname[_MAX_FNAME] = L"old";
        wchar_t ext[_MAX_EXT] = L"old";
        _wsplitpath(path.c_str(), /*drive=*/nullptr, dir, fname, ext);
        EXPECT_EQ(std::wstring(dir), L"");
        EXPECT_EQ(std::wstring(fname), L"");
        EXPECT_EQ(std::wstring(ext), L"");
    }
    // Exactly at the limits still fits.
    const std::wstring fitting = L"/" + std::wstring(_MAX_DIR - 3, L'a') + L"/x.arx";
    wchar_t dir[_MAX_DIR];
    _wsplitpath(fitting.c_str(), /*drive=*/nullptr, dir, /*fname=*/nullptr, /*ext=*/nullptr);
    // The folder is one slash, _MAX_DIR - 3 letters and another slash, so _MAX_DIR - 1 characters,
    // and the terminator takes the last place.
    EXPECT_EQ(std::wstring(dir).size(), static_cast<size_t>(_MAX_DIR - 1));
}

TEST(WinCrtTest, CaseBlindComparisonFoldsOnlyAsciiLetters) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    // '_' is 95, between 'A' at 65 and 'a' at 97, so folding to upper case would turn that case's
    // sign around. The accented pair stays unequal because it lies outside ASCII.
    const Case cases[] = {
        {L"OmRcConcrete.vxr", L"omrcconcrete.VXR", 0},
        {L"abc", L"ABD", -1},
        {L"abc", L"ab", 1},
        {L"_", L"A", -1}, // letters fold to lower case, which sorts after '_'
        {L"\u00c1", L"\u00e1", -1},
        {nullptr, L"a", -1},
        {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        const int result = _wcsicmp(c.a, c.b);
        // Reduces the result to -1, 0 or 1, as the size of a non-zero answer carries no meaning.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        // Swapping the arguments must negate the sign, which also puts the null pointer in second
        // place.
        const int reverse = _wcsicmp(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
    }
}

TEST(WinCrtTest, DuplicateIsAHeapCopyForFree) {
    wchar_t* copy = _wcsdup(L"Slant Bar");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::wstring(copy), L"Slant Bar");
    // The caller owns the copy and must release it with free(), not delete[].
    std::free(copy);
    EXPECT_EQ(_wcsdup(nullptr), nullptr);
}

} // namespace
