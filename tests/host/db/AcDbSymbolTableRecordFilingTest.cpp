// The records of the layer, text style and linetype tables filed through the
// binary and DXF filers, and the conversions between text style records and
// the drawing interface's text styles.
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/AcDbTextStyleConversion.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/rx/AcRxClass.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A record's values as text, so one comparison serves every record class.
using Describe = std::function<std::wstring(const AcDbSymbolTableRecord&)>;

// The name is copied into a string of its own, so the result does not depend on the record staying
// open. A record that left the pointer null would make the conversion undefined.
std::wstring nameOf(const AcDbSymbolTableRecord& record) {
    const ACHAR* name = nullptr;
    record.getName(name);
    return name;
}

// The cast result is dereferenced without a check, so this must be paired with a maker of layer
// records. Flags print as 0 or 1. The isByColor flag stands beside the index and the three
// components, so a colour that comes back with the right numbers but of the wrong kind still makes
// the texts differ.
std::wstring describeLayer(const AcDbSymbolTableRecord& record) {
    const auto& layer = *AcDbLayerTableRecord::cast(&record);
    const AcCmColor color = layer.color();
    return nameOf(record) + L" frozen=" + std::to_wstring(layer.isFrozen()) + L" off=" +
           std::to_wstring(layer.isOff()) + L" locked=" + std::to_wstring(layer.isLocked()) +
           L" plotted=" + std::to_wstring(layer.isPlottable()) + L" aci=" +
           std::to_wstring(color.colorIndex()) + L" rgb=" + std::to_wstring(color.isByColor()) +
           L"/" + std::to_wstring(color.red()) + L"," + std::to_wstring(color.green()) + L"," +
           std::to_wstring(color.blue());
}

// The font pointers are joined to the text as they come, so the shape file case, which sets
// neither name, relies on both getters answering a string and not null. Numbers print with six
// decimals, 3.5 as 3.500000, so a smaller difference than that would pass unseen.
std::wstring describeStyle(const AcDbSymbolTableRecord& record) {
    const auto& style = *AcDbTextStyleTableRecord::cast(&record);
    const ACHAR* font = nullptr;
    const ACHAR* bigFont = nullptr;
    style.fileName(font);
    style.bigFontFileName(bigFont);
    return nameOf(record) + L" " + font + L" " + bigFont + L" shape=" +
           std::to_wstring(style.isShapeFile()) + L" size=" + std::to_wstring(style.textSize()) +
           L" x=" + std::to_wstring(style.xScale()) + L" oblique=" +
           std::to_wstring(style.obliquingAngle());
}

std::wstring describeLinetype(const AcDbSymbolTableRecord& record) {
    const auto& linetype = *AcDbLinetypeTableRecord::cast(&record);
    const ACHAR* comments = nullptr;
    linetype.comments(comments);
    std::wstring text =
        nameOf(record) + L" " + comments + L" length=" + std::to_wstring(linetype.patternLength());
    for (int i = 0; i < linetype.numDashes(); ++i)
        text += L" " + std::to_wstring(linetype.dashLengthAt(i));
    return text;
}

// One row of the test: make answers a new record that belongs to no database, and describe must be
// the function for that record's class, because it casts without checking.
struct RecordCase {
    const char* name;
    std::function<AcDbSymbolTableRecord*()> make;
    Describe describe;
};

const RecordCase kRecords[] = {
    {"layer off and locked",
     [] {
         auto* layer = new AcDbLayerTableRecord();
         layer->setName(L"CUTVIEWLIMITS");
         AcCmColor red;
         // This layer takes its colour by index and the next one by components, so both ways of
         // storing a colour pass through the filers.
         red.setColorIndex(1);
         layer->setColor(red);
         layer->setIsOff(true);
         layer->setIsLocked(true);
         layer->setIsPlottable(false);
         return layer;
     },
     describeLayer},
    {"layer frozen in a true colour",
     [] {
         auto* layer = new AcDbLayerTableRecord();
         // The last character lies outside ASCII, so the name also tests how the filers encode
         // text.
         layer->setName(L"Bars \u00D8");
         AcCmColor orange;
         // Three different components make a swapped order show up in the description.
         orange.setRGB(/*red=*/250, /*green=*/128, /*blue=*/10);
         layer->setColor(orange);
         layer->setIsFrozen(true);
         return layer;
     },
     describeLayer},
    {"text style",
     [] {
         auto* style = new AcDbTextStyleTableRecord();
         style->setName(L"ISO");
         style->setFileName(L"isocp.shx");
         style->setBigFontFileName(L"bigfont.shx");
         // The three numbers are exact in binary and short in decimal, so neither form of file has
         // cause to round them.
         style->setTextSize(3.5);
         style->setXScale(0.75);
         style->setObliquingAngle(0.25);
         return style;
     },
     describeStyle},
    {"shape file",
     [] {
         auto* style = new AcDbTextStyleTableRecord();
         style->setName(L"SYMBOLS");
         // No font name or size is set here, so the case also files whatever a new style holds for
         // them.
         style->setIsShapeFile(true);
         return style;
     },
     describeStyle},
    {"dashed linetype",
     [] {
         auto* linetype = new AcDbLinetypeTableRecord();
         linetype->setName(L"DASHED");
         linetype->setComments(L"Dashed __ __ __");
         linetype->setPatternLength(0.75);
         // The count is set before the lengths, so that places 0 and 1 exist when they are filled.
         linetype->setNumDashes(2);
         linetype->setDashLengthAt(/*index=*/0, /*length=*/0.5);
         // A negative length is a gap. The dash of 0.5 and the gap of 0.25 add up to the pattern
         // length of 0.75.
         linetype->setDashLengthAt(/*index=*/1, /*length=*/-0.25);
         return linetype;
     },
     describeLinetype},
};

class RecordFilingTest : public ::testing::TestWithParam<RecordCase> {};

// The source is described once before any filing, and the copy from each filer is held against
// that text. A filer that changed the source while writing it could therefore not hide the change.
TEST_P(RecordFilingTest, EveryValueComesBackThroughBothFilers) {
    AcDbSymbolTableRecord* source = GetParam().make();
    const std::wstring expected = GetParam().describe(*source);
    for (bool dxf : {false, true}) {
        // The copy is created from the source's own class descriptor, so the loop needs no
        // knowledge of the record class. A fresh copy for each pass keeps the values read by the
        // binary filer from standing in for ones the DXF filer misses.
        auto* copy = AcDbSymbolTableRecord::cast(source->isA()->create());
        const Acad::ErrorStatus es = dxf ? omrc::test::dxfRoundTrip(*source, *copy)
                                         : omrc::test::dwgRoundTrip(*source, *copy);
        EXPECT_EQ(es, Acad::eOk) << (dxf ? "DXF" : "DWG");
        EXPECT_EQ(GetParam().describe(*copy), expected) << (dxf ? "DXF" : "DWG");
        copy->close();
    }
    source->close();
}

// GoogleTest accepts no spaces in the name of a parameterised case, so the letters and digits
// alone are kept: "text style" becomes "textstyle". Two cases whose names differ just in spaces or
// punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Records, RecordFilingTest, ::testing::ValuesIn(kRecords),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                             std::string name;
                             // The characters are widened through unsigned char because isalnum is
                             // undefined for negative values, which a plain char can hold.
                             for (const char* c = info.param.name; *c != 0; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// The style goes into a record and back through the two conversions, first with the database given
// and then with the working database. The second write changes the size alone, so that it must
// find the record by name.
TEST(TextStyleConversion, AStyleWrittenIntoARecordReadsBackTheSame) {
    AcDbDatabase db;
    AcGiTextStyle written;
    written.setStyleName(L"Bar Labels");
    written.setFileName(L"romans.shx");
    written.setBigFontFileName(L"gbcbig.shx");
    written.setTextSize(2.5);
    written.setXScale(0.9);
    written.setObliquingAngle(0.1);

    AcDbObjectId made;
    ASSERT_EQ(toAcDbTextStyle(written, made, &db), Acad::eOk);
    // The lookup uses other capitals than the style, which shows that the record can be found by
    // the usual rule that ignores case.
    EXPECT_EQ(made, AcDbSymbolTable::lookUpRecord(db.textStyleTableId(), L"BAR LABELS"))
        << "named after the style";
    AcGiTextStyle read;
    ASSERT_EQ(fromAcDbTextStyle(read, made), Acad::eOk);
    EXPECT_STREQ(read.styleName(), L"Bar Labels");
    EXPECT_STREQ(read.fileName(), L"romans.shx");
    EXPECT_STREQ(read.bigFontFileName(), L"gbcbig.shx");
    EXPECT_EQ(read.textSize(), 2.5);
    EXPECT_EQ(read.xScale(), 0.9);
    EXPECT_EQ(read.obliquingAngle(), 0.1);

    written.setTextSize(5.0);
    AcDbObjectId again;
    // The next call names no database, so it has to fall back on this one.
    acdbHostApplicationServices()->setWorkingDatabase(&db);
    const Acad::ErrorStatus es = toAcDbTextStyle(written, again);
    // The working database is cleared before the status is asserted. An assertion that fails
    // leaves the test at once, and the services would then keep a pointer to a database that is
    // destroyed with it.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    ASSERT_EQ(es, Acad::eOk) << "the working database serves";
    EXPECT_EQ(again, made) << "the record of the style's name is updated, not duplicated";
    fromAcDbTextStyle(read, made);
    EXPECT_EQ(read.textSize(), 5.0);
}

// Covers a style without a name, then the ways both conversions can fail. The failure checks need
// the state built up before them: two generated records, and no working database.
TEST(TextStyleConversion, AStyleWithoutANameGetsAFreeOneAndFailuresAreReported) {
    AcDbDatabase db;
    AcGiTextStyle unnamed;
    AcDbObjectId first;
    AcDbObjectId second;
    ASSERT_EQ(toAcDbTextStyle(unnamed, first, &db), Acad::eOk);
    // A caller that does not want the id may pass null. The record is then found by its generated
    // name, which counts on from the first: GiTextStyle1 is taken, so this one is GiTextStyle2.
    ASSERT_EQ(toAcDbTextStyle(unnamed, nullptr, &db), Acad::eOk);
    second = AcDbSymbolTable::lookUpRecord(db.textStyleTableId(), L"GiTextStyle2");
    EXPECT_EQ(AcDbSymbolTable::lookUpRecord(db.textStyleTableId(), L"GiTextStyle1"), first);
    EXPECT_FALSE(second.isNull());

    AcDbObjectId none;
    EXPECT_EQ(toAcDbTextStyle(unnamed, none), Acad::eNoDatabase)
        << "no database given and none working";
    AcGiTextStyle untouched;
    // A size set beforehand shows whether a failed read writes to its output. After both failures
    // below it must still be 7.0.
    untouched.setTextSize(7.0);
    EXPECT_EQ(fromAcDbTextStyle(untouched, db.clayer()), Acad::eNotThatKindOfClass)
        << "a layer is no text style";
    EXPECT_EQ(fromAcDbTextStyle(untouched, AcDbObjectId()), Acad::eNullObjectId);
    EXPECT_EQ(untouched.textSize(), 7.0);

    AcDbTextStyleTableRecord* open = nullptr;
    // The record is held open for write so that the conversion cannot open it. The call below
    // gives no database and none is working, yet it reports the open record and not eNoDatabase,
    // so the id passed in is what leads it to the record.
    acdbOpenObject(open, first, AcDb::kForWrite);
    EXPECT_EQ(toAcDbTextStyle(unnamed, first), Acad::eWasOpenForWrite);
    open->close();
}

} // namespace
