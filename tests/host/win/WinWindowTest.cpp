// The document window's keys and repaints, and the wide environment.
#include "host/win/WinWindow.h"

#include "host/win/WinEnvironment.h"
#include "host/win/WinUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Each case empties the kept key, sends one message and reads the key twice. The last three cases
// each change a single thing from the Enter case: the character, the message or the window.
TEST(WinWindow, OnlyEnterOrEscToTheDocumentWindowIsKept) {
    struct Case {
        const char* name;
        HWND window;
        UINT message;
        WPARAM character;
        std::optional<WPARAM> kept;
    };
    const Case cases[] = {
        {"Enter", adsw_acadDocWnd(), WM_CHAR, 13, 13},
        {"Esc", adsw_acadDocWnd(), WM_CHAR, 27, 27},
        {"OtherCharacter", adsw_acadDocWnd(), WM_CHAR, 'a', std::nullopt},
        {"OtherMessage", adsw_acadDocWnd(), 0x0100, 13, std::nullopt},
        {"MainWindow", adsw_acadMainWnd(), WM_CHAR, 13, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A key kept by an earlier case or test would otherwise be read below as this message's
        // result.
        takeDocumentKey();
        EXPECT_EQ(SendMessageW(c.window, c.message, c.character, 0), 0);
        EXPECT_EQ(takeDocumentKey(), c.kept);
        EXPECT_EQ(takeDocumentKey(), std::nullopt); // taking forgets it
    }
}

TEST(WinWindow, RepaintsAreRecorded) {
    // The list outlives a single test, so it is emptied here and again at the end; the indexes
    // below count from this point.
    recordedRepaints().clear();
    EXPECT_NE(InvalidateRect(adsw_acadDocWnd(), nullptr, TRUE), FALSE);
    const RECT area{0, 0, 10, 10};
    EXPECT_NE(InvalidateRect(adsw_acadDocWnd(), &area, FALSE), FALSE);
    // A call without a window must fail and add no record, which the count of two below confirms.
    EXPECT_EQ(InvalidateRect(nullptr, nullptr, TRUE), FALSE);
    ASSERT_EQ(recordedRepaints().size(), 2u);
    EXPECT_TRUE(recordedRepaints()[0].isWholeWindow);
    EXPECT_TRUE(recordedRepaints()[0].isErasing);
    EXPECT_FALSE(recordedRepaints()[1].isWholeWindow);
    EXPECT_FALSE(recordedRepaints()[1].isErasing);
    recordedRepaints().clear();
}

TEST(WinEnvironment, ReadsTheProcessEnvironmentInWideText) {
    ::setenv("OMRC_TEST_VARIABLE", "C:\\bin\xC3\xA9", 1);
    const wchar_t* value = _wgetenv(L"OMRC_TEST_VARIABLE");
    ASSERT_NE(value, nullptr);
    // The two UTF-8 bytes C3 A9 become the one character U+00E9.
    EXPECT_EQ(std::wstring(value), L"C:\\bin\u00E9");
    ::unsetenv("OMRC_TEST_VARIABLE");
    EXPECT_EQ(_wgetenv(L"OMRC_TEST_VARIABLE"), nullptr);
    EXPECT_EQ(_wgetenv(nullptr), nullptr);
}

} // namespace
