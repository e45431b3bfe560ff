// Reporting the product exceptions: the text by code from the exception's
// resource library, the caption from the product-wide one, and the fallbacks
// when either is missing.
#include "core/OmRcException.h"

#include "tests/support/ProductModulesFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>

namespace {

using omrc::test::ProductModulesTest;
using ::testing::HasSubstr;

using OmVxExceptionTest = ProductModulesTest;

/// The report's message box in the transcript: its one button, caption,
/// error icon, text.
std::wstring reportBox(const std::wstring& caption, const std::wstring& text) {
    // IDOK is 1, so the last line matches only when the test has queued IDOK as the answer.
    return L"[message box buttons: OK (1)]\n[message box \"" + caption +
           L"\", flags 16, no owner]\n" + text + L"\n[answer 1]\n";
}

TEST_F(OmVxExceptionTest, ReportShowsTheCodesTextUnderTheProductCaption) {
    // The answer has to be queued before report is called, because report shows the box and
    // returns what was answered.
    answerNextBox(IDOK);
    OmRcException error(/*sourceFile=*/nullptr, /*line=*/0, /*buildDate=*/nullptr,
                        /*buildTime=*/nullptr, /*code=*/15002);
    EXPECT_EQ(error.report(), IDOK);
    EXPECT_EQ(transcript(),
              reportBox(L"MARVEK Error Report",
                        L"The formwork name is already taken or cannot be registered."));
    // The exception keeps the handle of the library it took its text from.
    EXPECT_EQ(error.module, GetModuleHandleW(L"OmRcConcrete.vxr"));
}

TEST_F(OmVxExceptionTest, SourcePositionIsShownOnlyWhenComplete) {
    struct Case {
        const wchar_t* file;
        const wchar_t* date;
        const wchar_t* time;
        std::wstring text;
    };
    // File, date and time appear together or not at all: a missing time or file hides the line
    // number too. INT_MIN checks that the lowest line number is printed in full with its sign.
    const Case cases[] = {
        {L"Bar.cpp", L"Mar  1 2024", L"10:20:30",
         L"The yard item register cannot be created.\n\nBar.cpp\nLine: -2147483648\nMar  1 "
         L"2024\n10:20:30"},
        {L"Bar.cpp", L"Mar  1 2024", nullptr, L"The yard item register cannot be created."},
        {nullptr, L"Mar  1 2024", L"10:20:30", L"The yard item register cannot be created."},
    };
    for (const Case& c : cases) {
        // The transcript gathers output, so without clearing it the second case would be compared
        // with two boxes. Each box also needs its own queued answer.
        hostTranscript().clear();
        answerNextBox(IDOK);
        OmRcException error(c.file, INT_MIN, c.date, c.time, /*code=*/15000);
        error.report();
        EXPECT_EQ(transcript(), reportBox(L"MARVEK Error Report", c.text));
    }
}

const HostStringEntry* textOf1001(size_t* count) {
    // 15002 is present but empty, while 15007 has no entry; the tests below use both.
    static const HostStringEntry entries[] = {{1001, L"Code 1001."}, {15002, L""}};
    *count = std::size(entries);
    return entries;
}

TEST_F(OmVxExceptionTest, CodeZeroIsReportedAs1001) {
    // Replaces the concrete texts with a table that has an entry for 1001, so the text found for
    // code 0 shows which code was looked up.
    registerConcreteTexts(&textOf1001);
    answerNextBox(IDOK);
    OmRcException(/*sourceFile=*/nullptr, /*line=*/0, /*buildDate=*/nullptr, /*buildTime=*/nullptr,
                  /*code=*/0)
        .report();
    EXPECT_THAT(transcript(), HasSubstr(L"\nCode 1001.\n"));
}

TEST_F(OmVxExceptionTest, MissingOrEmptyStringIsUnknownException) {
    registerConcreteTexts(&textOf1001);
    // An entry with empty text and a missing entry must lead to the same fallback; an empty box is
    // never shown.
    for (const int code : {15002, 15007}) {
        hostTranscript().clear();
        answerNextBox(IDOK);
        OmRcException(/*sourceFile=*/nullptr, /*line=*/0, /*buildDate=*/nullptr,
                      /*buildTime=*/nullptr, code)
            .report();
        EXPECT_EQ(transcript(), reportBox(L"MARVEK Error Report", L"Unknown exception")) << code;
    }
}

const HostStringEntry* noCaption(size_t* count) {
    // The table exists but has only an unrelated entry, so the library is found and just the
    // lookup of the caption fails.
    static const HostStringEntry entries[] = {{999, L"Not the caption."}};
    *count = std::size(entries);
    return entries;
}

TEST_F(OmVxExceptionTest, MissingCaptionStringFallsBack) {
    // Only the product-wide library is replaced. The error text still comes from the other one, so
    // the caption falls back on its own.
    registerModule(L"OmVxBase18.vxr", {{"hostStringTable", asExport(&noCaption)}});
    answerNextBox(IDOK);
    OmRcException(/*sourceFile=*/nullptr, /*line=*/0, /*buildDate=*/nullptr, /*buildTime=*/nullptr,
                  /*code=*/15000)
        .report();
    EXPECT_EQ(transcript(),
              reportBox(L"MARVEK Exception", L"The yard item register cannot be created."));
}

TEST_F(OmVxExceptionTest, MissingLibrariesGiveUnknownExceptionAndDefaultCaption) {
    // With neither library to be found, text and caption both fall back, and report still shows
    // its box.
    useEmptyModuleFolder();
    answerNextBox(IDOK);
    OmRcException error(/*sourceFile=*/nullptr, /*line=*/0, /*buildDate=*/nullptr,
                        /*buildTime=*/nullptr, /*code=*/15002);
    error.report();
    EXPECT_EQ(transcript(), reportBox(L"MARVEK Exception", L"Unknown exception"));
    // No library was loaded, so the handle stays null.
    EXPECT_EQ(error.module, nullptr);
}

TEST_F(OmVxExceptionTest, ProductExceptionReadsTheProductWideLibrary) {
    answerNextBox(IDOK);
    // The base exception looks its code up in the product-wide library, not the concrete one. The
    // text of code 1000 is the same as the caption, so the box shows it twice.
    OmVxException error(/*sourceFile=*/nullptr, /*line=*/0, /*buildDate=*/nullptr,
                        /*buildTime=*/nullptr, /*code=*/1000);
    error.report();
    EXPECT_EQ(transcript(), reportBox(L"MARVEK Error Report", L"MARVEK Error Report"));
    EXPECT_EQ(error.module, GetModuleHandleW(L"OmVxBase18.vxr"));
}

} // namespace
