// The fixed UTF-16 fields of exchanged records: texts written in are cut to
// the field and always terminated, a field without its zero unit is never
// read past its end, and a surrogate pair is never split.
#include "core/BoundedText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(BoundedText, WritesTextsIntoFieldsCutAndTerminated) {
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring readBack;
    } cases[] = {
        {"short", L"abc", L"abc"},
        {"exactly the room", L"abcd", L"abcd"},
        {"one too long", L"abcde", L"abcd"},
        {"empty", L"", L""},
        {"a character above U+FFFF takes two units", L"a\U0001F600bc", L"a\U0001F600b"},
        {"a pair that would be cut is left out", L"abc\U0001F600", L"abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<char16_t, 5> field;
        field.fill(u'x');
        copyBounded(c.text, std::span<char16_t>(field));
        EXPECT_EQ(textOfField(field), c.readBack);
        EXPECT_EQ(field.back(), u'\0') << "the rest of the field is zero";
    }
}

TEST(BoundedText, CopiesFieldsWithoutReadingPastTheSource) {
    struct Case {
        const char* name;
        std::u16string source; // the whole source field, zero unit or not
        size_t targetUnits;
        std::u16string target; // the whole target field afterwards
    } cases[] = {
        {"terminated source", u"ab\0zz", 4, std::u16string(u"ab\0\0", 4)},
        {"source without its zero unit", u"abcd", 6, std::u16string(u"abcd\0\0", 6)},
        {"a full field into one of its size", u"abcd", 4, std::u16string(u"abc\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string target(c.targetUnits, u'x');
        copyBounded(std::span<const char16_t>(c.source), std::span<char16_t>(target));
        EXPECT_EQ(target, c.target);
    }
    const std::u16string unterminated = u"abcd";
    EXPECT_EQ(textOfField(unterminated), L"abcd") << "a field without a zero unit ends with itself";
}

} // namespace
