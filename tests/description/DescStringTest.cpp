// Template lines and their list in both saved forms, and the reading and
// formatting rules of the placeholder language.
#include "description/DescString.h"

#include "core/StringFiling.h"
#include "description/DescriptionTemplate.h"
#include "tests/support/DxfItemList.h"
#include "tests/support/RecordFiling.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Checks template lines from storage to finished text. Lines and their list go through memory
// filers in DWG and DXF form, including hand-written streams that are short, of an older version
// or carry a false count. The cursor tests then split a template by alternating placeholder and
// literal reads, each leaving the position where the next one starts. The formatting tests turn
// values in metres into text according to the placeholder's code, its unit digit and the drawing's
// settings. The helper below gives lines a non-zero vector, so that a field lost on the way can
// show.
DescString lineOf(const wchar_t* text, double value = 0.0) {
    DescString line(text, /*type=*/0);
    line.vector = AcGeVector3d(1, 2, 3);
    line.value = value;
    return line;
}

TEST(DescString, BothFormsKeepTextTypeAndVectorAndDwgKeepsTheValue) {
    // The last character lies beyond ASCII, so it also tests how each form encodes strings.
    DescString line = lineOf(L"&N&P&S&D1 \x010d", /*value=*/2.5);
    line.type = 7;
    DescString fromDwg;
    ASSERT_EQ(recordDwgRoundTrip(line, &fromDwg), Acad::eOk);
    EXPECT_EQ(std::wstring(fromDwg.getText()), line.getText());
    EXPECT_EQ(fromDwg.type, 7);
    EXPECT_EQ(fromDwg.vector, line.vector);
    EXPECT_EQ(fromDwg.value, 2.5);

    DescString fromDxf;
    ASSERT_EQ(recordDxfRoundTrip(line, &fromDxf), Acad::eOk);
    EXPECT_EQ(std::wstring(fromDxf.getText()), line.getText());
    EXPECT_EQ(fromDxf.type, 7);
    EXPECT_EQ(fromDxf.value, 0.0) << "DXF has no value";
}

TEST(DescString, ALineWithoutTextIsWrittenAsAZeroLengthAlone) {
    DescString line(/*text=*/nullptr, /*type=*/0);
    DxfMemoryFiler filer;
    ASSERT_EQ(line.dxfOutFields(&filer), Acad::eOk);
    // No text group is written, so the reader has to recognise the missing text by its length.
    EXPECT_EQ(listCodes(filer), (std::vector<int>{100, 70, 71, 10, 72, 73}));
    // Starting with a text shows that reading clears it instead of leaving the old one.
    DescString read = lineOf(L"old");
    ASSERT_EQ(read.dxfInFields(&filer), Acad::eOk);
    EXPECT_EQ(read.getText(), nullptr);
}

TEST(DescString, AVersionOneLineReadsWithoutItsValue) {
    DwgMemoryFiler filer;
    // The record is built field by field in the order the reader expects, ending after the type
    // with no value behind it.
    filer.writeInt32(23);
    filer.writeInt32(1);
    filer.writeVector3d(AcGeVector3d(0, 0, 1));
    dwgOutEscapedString(&filer, L"&I");
    const Adesk::Int32 type = 0;
    filer.writeBytes(&type, sizeof type);
    filer.writeInt32(4242); // whatever follows the line
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    DescString line = lineOf(L"x", /*value=*/9.0);
    ASSERT_EQ(line.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(std::wstring(line.getText()), L"&I");
    // The field keeps what it held before the read; it is not reset to zero.
    EXPECT_EQ(line.value, 9.0);
    Adesk::Int32 next = 0;
    filer.readInt32(&next);
    // Had the reader looked for a value, it would have consumed this number and put everything
    // after the line out of step.
    EXPECT_EQ(next, 4242);
}

TEST(DescString, AMissingGroupIsReportedWithTheExpectedCode) {
    DxfMemoryFiler filer;
    filer.writeSubclassData(L"DescString");
    // This is group 70; the vector's group 10 follows directly where 71 is due.
    filer.writeInt16(AcDb::kDxfInt16, /*value=*/23);
    filer.writeVector3d(AcDb::kDxfXCoord, AcGeVector3d());
    filer.rewind();
    // The transcript is compared as a whole, so earlier output has to go first.
    hostTranscript().clear();
    DescString line;
    EXPECT_EQ(line.dxfInFields(&filer), Acad::eDxfSubclassMissing);
    EXPECT_EQ(hostTranscript().text(), L"\nError: expected group code 71");
    // Pushing the group back lets the caller go on from the one that didn't fit.
    resbuf item{};
    filer.readItem(&item);
    EXPECT_EQ(item.restype, 10) << "the group is pushed back";
}

TEST(DescStringArray, KeepsItsLinesInBothFormsAndInsertsWithinItsLength) {
    DescStringArray lines;
    lines.append(lineOf(L"&I"));
    lines.append(lineOf(nullptr));
    // The list holds two lines, so index 3 is refused. After the next insertion its length is 3
    // and the same index is accepted, as an append.
    EXPECT_FALSE(lines.insertAt(3, lineOf(L"x")));
    EXPECT_TRUE(lines.insertAt(1, lineOf(L"&N&P&S&D1")));
    EXPECT_TRUE(lines.insertAt(3, lineOf(L"last")));
    lines.removeAt(3);
    lines.vector = AcGeVector3d(0, 1, 0);

    for (bool dxf : {false, true}) {
        SCOPED_TRACE(dxf ? "DXF" : "DWG");
        DescStringArray read;
        // Reading must replace this line; if it were kept, the length would be 4.
        read.append(lineOf(L"dropped"));
        ASSERT_EQ(dxf ? recordDxfRoundTrip(lines, &read) : recordDwgRoundTrip(lines, &read),
                  Acad::eOk);
        ASSERT_EQ(read.length(), 3);
        EXPECT_EQ(std::wstring(read.at(0).getText()), L"&I");
        EXPECT_EQ(std::wstring(read.at(1).getText()), L"&N&P&S&D1");
        EXPECT_EQ(read.at(2).getText(), nullptr);
        EXPECT_EQ(read.vector, lines.vector);
    }
}

TEST(DescStringArray, ACountBeyondTheStreamEndsTheRead) {
    DwgMemoryFiler filer;
    filer.writeInt32(23);
    filer.writeInt32(0);
    filer.writeVector3d(AcGeVector3d());
    // The count promises over two billion lines but only one follows. The read has to stop with an
    // error when the stream ends, keeping at most the line it could read.
    filer.writeUInt32(0x7fffffff);
    lineOf(L"&I").dwgOutFields(&filer);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    DescStringArray lines;
    EXPECT_NE(lines.dwgInFields(&filer), Acad::eOk);
    EXPECT_LE(lines.length(), 1);
}

TEST(TemplateCursor, ReadsPlaceholdersAndLeavesWhatIsNoneToTheLiteral) {
    // Code 0 means the text is plain output and stands for no value. A letter that needs a digit
    // falls back to this when the digit is missing or not allowed, as in &Dx and &L5, and the
    // character stays for the literal. &P becomes %%c, the host's diameter sign. An unknown
    // letter, or a lower-case one, gives up only the ampersand.
    const struct {
        const wchar_t* text;
        const wchar_t* out;
        int code;
        int unit;
        const wchar_t* rest;
    } cases[] = {
        {L"&N", L"&N", 2, 0, L""},       {L"&D1x", L"&D1", 7, 1, L"x"},
        {L"&A4", L"&A4", 3, 4, L""},     {L"&Dx", L"&D", 0, -1, L"x"},
        {L"&L5", L"&L", 0, -1, L"5"},    {L"&T3", L"&T", 5, -1, L"3"},
        {L"&T1", L"&T1", 10, -1, L""},   {L"&T2", L"&T2", 11, -1, L""},
        {L"&P&", L"%%c", 0, -1, L"&"},   {L"&X", L"&", 0, -1, L"X"},
        {L"&n", L"&", 0, -1, L"n"},      {L"&", L"&", 0, -1, L""},
        {L"&B mm", L"&B", 9, 0, L" mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        TemplateCursor cursor(c.text);
        std::wstring out;
        int code = -1;
        // Some rows expect this -1 still to be there after the call.
        int unit = -1;
        ASSERT_TRUE(cursor.readPlaceholder(&out, &code, &unit));
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(unit, c.unit);
        std::wstring rest;
        cursor.readLiteral(&rest);
        // A literal ends at an ampersand, so for "&P&" the remainder has to be read as a
        // placeholder.
        if (rest.empty() && !cursor.atEnd())
            cursor.readPlaceholder(&rest, &code, &unit);
        EXPECT_EQ(rest, c.rest);
    }
    TemplateCursor literal(L"ab&N");
    std::wstring out;
    int code = 0;
    int unit = 0;
    // A refused read consumes nothing: the literal read that follows still gets "ab" from the
    // start.
    EXPECT_FALSE(literal.readPlaceholder(&out, &code, &unit));
    EXPECT_TRUE(literal.readLiteral(&out));
    EXPECT_EQ(out, L"ab");
    EXPECT_FALSE(literal.readLiteral(&out));
}

TEST(TemplateCursor, ALiteralOfAnyLengthIsReadWhole) {
    // Template lines come from drawing files: no literal is cut or overruns.
    const std::wstring literal(2000, L'x');
    const std::wstring text = L"&N" + literal + L"&D1" + literal;
    TemplateCursor cursor(text);
    std::wstring out;
    int code = 0;
    int unit = 0;
    ASSERT_TRUE(cursor.readPlaceholder(&out, &code, &unit));
    ASSERT_TRUE(cursor.readLiteral(&out));
    EXPECT_EQ(out, literal);
    ASSERT_TRUE(cursor.readPlaceholder(&out, &code, &unit));
    // The second placeholder is recognised, so the cursor stands exactly behind the 2000
    // characters.
    EXPECT_EQ(code, 7);
    ASSERT_TRUE(cursor.readLiteral(&out));
    EXPECT_EQ(out.size(), 2000u);
    EXPECT_TRUE(cursor.atEnd());
}

TEST(FormatLength, DecimalsFollowTheUnitAndTheDrawingsUnitKind) {
    // The value 1.23456789 m written by unit digit and kind, with 3 and with 5
    // decimals in the settings: as a diameter (code 7), and as a bar's
    // length (code 8), which is written no finer than the millimetre.
    const struct {
        int unit;
        int kind;
        int decimals;
        const wchar_t* text;
        const wchar_t* lengthText;
    } cases[] = {
        {1, 0, 3, L"1235", L"1235"},     {1, 0, 5, L"1234.57", L"1235"},
        {1, 1, 3, L"1234.568", L"1235"}, {1, 2, 3, L"1234.568", L"1235"},
        {2, 0, 3, L"1.235", L"1.235"},   {2, 1, 3, L"1.234568", L"1.235"},
        {2, 2, 0, L"1.235", L"1.235"},   {3, 0, 3, L"48.6", L"48.6"},
        {3, 0, 5, L"48.61", L"48.61"},   {3, 1, 3, L"48.605", L"48.61"},
        {3, 1, 1, L"48.6", L"48.6"},     {3, 2, 5, L"48.6", L"48.6"},
        {4, 0, 3, L"123.5", L"123.5"},   {4, 0, 2, L"123", L"123"},
        {4, 1, 3, L"123.457", L"123.5"}, {9, 2, 3, L"123.457", L"123.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "unit " << c.unit << " kind " << c.kind << " decimals " << c.decimals);
        std::wstring text;
        formatLength(/*value=*/1.23456789, /*code=*/7, c.unit, c.kind, c.decimals, &text);
        EXPECT_EQ(text, c.text);
        formatLength(/*value=*/1.23456789, /*code=*/8, c.unit, c.kind, c.decimals, &text);
        EXPECT_EQ(text, c.lengthText);
    }
    // The text output may be null when only the converted number is wanted.
    EXPECT_DOUBLE_EQ(formatLength(0.012, 7, 1, 0, 3, nullptr), 12.0);
}

TEST(FormatPlaceholderValue, RangesCountsAndLengthsByCode) {
    // Both ends of a range are converted, and equal ends collapse into one value even with blanks
    // or a unit behind them. A leading minus is a sign and starts no range. A length of 20000000
    // is written as 0. Code 11 rounds up, 12.25 to 13, while 12.0000001 under code 5 loses its
    // noise and gives 12.
    const struct {
        const wchar_t* text;
        int code;
        int unit;
        const wchar_t* formatted;
    } cases[] = {
        {L"0.15-0.2", 3, 1, L"150-200"}, {L"0.2-0.2", 3, 1, L"200"},
        {L"0.2- 0.2 m", 3, 1, L"200"},   {L"-5", 1, 0, L"-5"},
        {L"7 -7", 1, 0, L"7"},           {L"0.012", 7, 1, L"12"},
        {L"3.45", 8, 2, L"3.45"},        {L"20000000", 8, 1, L"0"},
        {L"12.0000001", 5, 0, L"12"},    {L"12.5", 10, 0, L"13"},
        {L"12.25", 11, 0, L"13"},        {L"4.500", 4, 0, L"4.5"},
        {L"B500", 6, 0, L"B500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        std::wstring text = c.text;
        formatPlaceholderValue(&text, c.code, c.unit, /*kind=*/0, /*decimals=*/3,
                               /*value=*/nullptr);
        EXPECT_EQ(text, c.formatted);
    }
    std::wstring text = L"ignored";
    const double value = 0.016;
    // The number goes in directly, 0.016 m as 16 mm, so the text needn't be numeric.
    formatPlaceholderValue(&text, /*code=*/7, /*unit=*/1, /*kind=*/0, /*decimals=*/3, &value);
    EXPECT_EQ(text, L"16") << "a given value is taken over the text";
}

TEST(DescriptionTemplateText, DuplicatePointsAndLeadingBlanksGo) {
    AcGePoint3dArray points;
    // The third point is 0.000001 from the first and counts as equal. Neither repeat directly
    // follows its twin, so comparing neighbours alone would miss both.
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0),
                                 AcGePoint3d(0, 0.000001, 0), AcGePoint3d(1, 0, 0)})
        points.append(p);
    EXPECT_EQ(removeDuplicatePoints(points), 2);
    EXPECT_EQ(points[1], AcGePoint3d(1, 0, 0));

    std::wstring text = L"  12 mm";
    trimLeadingSpaces(&text);
    // More than the leading blanks go: the text is also cut at the next blank, which drops the
    // unit.
    EXPECT_EQ(text, L"12");

    ACHAR* joined = nullptr;
    // Appending to null starts a new string. The caller owns the array and frees it with delete[].
    appendText(&joined, L"ab");
    appendText(&joined, L"c");
    EXPECT_EQ(std::wstring(joined), L"abc");
    delete[] joined;
}

} // namespace
