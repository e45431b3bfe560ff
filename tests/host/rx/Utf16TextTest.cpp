// Wide text to UTF-16 code units and back, pairs and lone surrogates
// included.
#include "host/rx/Utf16Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16Text, CharactersAboveTheBasicPlaneBecomePairsAndBack) {
    const std::wstring text = L"A\u00E9\U0001F600z";
    const std::u16string units = toUtf16(text);
    EXPECT_EQ(units, u"A\u00E9\xD83D\xDE00z");
    EXPECT_EQ(fromUtf16(units), text);
}

TEST(Utf16Text, LoneSurrogatesBecomeTheReplacementCharacter) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
    EXPECT_EQ(fromUtf16(std::u16string_view(lone, 4)), L"a\uFFFDb\uFFFD");
    EXPECT_EQ(toUtf16(std::wstring(1, static_cast<wchar_t>(0x110000))), u"\uFFFD");
}

} // namespace
