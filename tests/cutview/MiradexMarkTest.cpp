// The section mark: construction, label layout, linetypes and its record.
#include "tests/support/CutDrawing.h"
#include "tests/support/HostTestClasses.h"

#include "cutview/CutViewClasses.h"
#include "cutview/MiradexMark.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kPi = std::numbers::pi;

class MiradexMarkTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
    }

    // The defaults describe a horizontal line of length 10 looking along +Y with the label along
    // the line. A case names just the members it changes, and the rest keep these values.
    struct Layout {
        AcGePoint3d start{0, 0, 0};
        AcGePoint3d end{10, 0, 0};
        AcGeVector3d depth{0, 1, 0};
        Adesk::Int32 style = 0;
        Adesk::Int32 mode = 2;
        const ACHAR* label = L"A";
    };

    /// End-mark size 2, text height 1, width factor 1.
    static std::unique_ptr<MiradexMark> make(const Layout& l) {
        // The mark is built without a source view, since the last argument is the null id. These
        // tests look at the geometry the constructor works out, not at links.
        return std::make_unique<MiradexMark>(l.start, l.end, 1.5, 0.25, false, l.depth,
                                             L"CONTINUOUS", l.style, 2.0, l.label, L"STANDARD", 1.0,
                                             1.0, l.mode, L"Mark", AcDbObjectId::kNull);
    }
};

TEST_F(MiradexMarkTest, TheLineDropsZAndNeverPointsLeftwards) {
    struct Case {
        AcGePoint3d start, end;
        AcGePoint3d wantStart, wantEnd;
    };
    // The ends are swapped exactly when the end lies left of the start. A vertical line has equal
    // x values and keeps its direction, whether it runs up or down. The first row also gives z =
    // 5, which must come back as 0.
    const Case cases[] = {
        {{10, 0, 5}, {0, 0, 0}, {0, 0, 0}, {10, 0, 0}},
        {{0, 0, 0}, {0, 10, 0}, {0, 0, 0}, {0, 10, 0}},   // straight up
        {{0, 10, 0}, {0, 0, 0}, {0, 10, 0}, {0, 0, 0}},   // straight down
        {{0, 0, 0}, {-10, 1, 0}, {-10, 1, 0}, {0, 0, 0}}, // up and left
        {{0, 0, 0}, {-10, -1, 0}, {-10, -1, 0}, {0, 0, 0}},
        {{0, 0, 0}, {10, -1, 0}, {0, 0, 0}, {10, -1, 0}},
    };
    for (const Case& c : cases) {
        Layout l;
        l.start = c.start;
        l.end = c.end;
        auto mark = make(l);
        AcGePoint3d start;
        AcGePoint3d end;
        mark->getLinePoints(start, end);
        EXPECT_EQ(start, c.wantStart) << c.start.x << "," << c.start.y;
        EXPECT_EQ(end, c.wantEnd) << c.start.x << "," << c.start.y;
        // The stored vector has to follow the swap: for the first row it is (10, 0, 0), not the
        // (-10, 0, 0) of the points as given.
        EXPECT_EQ(mark->lineVector, end - start);
        // Both flags start as true, so finding them false proves that the call wrote them.
        bool endMarks = true;
        bool labels = true;
        EXPECT_FALSE(mark->getDisplayFlags(&endMarks, &labels));
        EXPECT_FALSE(endMarks || labels) << "the caller shows the mark";
    }
}

TEST_F(MiradexMarkTest, LabelsSitInsideTheEndsOnTheSideByStyleAndDirection) {
    struct Case {
        const char* what;
        Layout layout;
        AcGePoint3d label1, label2;
        AcGeVector3d direction;
    };
    // The line runs from x = 0 to x = 10. With an empty label the positions lie 1 inside the ends,
    // at 1 and 9; the letter A brings them in by a further 0.6 and 1.2, to 1.6 and 7.8. Above the
    // line the offset is 0.3; below it, it is -1.3, the same gap plus the text height 1.
    const Case cases[] = {
        {"along the line", {}, {1.6, 0.3, 0}, {7.8, 0.3, 0}, {10, 0, 0}},
        {"mode 5 as along", {.mode = 5}, {1.6, 0.3, 0}, {7.8, 0.3, 0}, {10, 0, 0}},
        {"looking down", {.depth = {0, -1, 0}}, {1.6, -1.3, 0}, {7.8, -1.3, 0}, {10, 0, 0}},
        {"style 2 turns the side", {.style = 2}, {1.6, -1.3, 0}, {7.8, -1.3, 0}, {10, 0, 0}},
        {"style 9 as 0", {.style = 9}, {1.6, 0.3, 0}, {7.8, 0.3, 0}, {10, 0, 0}},
        {"style -1 as 0", {.style = -1}, {1.6, 0.3, 0}, {7.8, 0.3, 0}, {10, 0, 0}},
        {"empty label", {.label = L""}, {1, 0.3, 0}, {9, 0.3, 0}, {10, 0, 0}},
        {"X axis, vertical line",
         {.end = {0, 10, 0}, .depth = {1, 0, 0}, .mode = 0},
         {0.3, 2, 0},
         {0.3, 7, 0},
         {1, 0, 0}},
        {"Y axis, vertical line",
         {.end = {0, 10, 0}, .depth = {1, 0, 0}, .mode = 1},
         {1.3, 1.9, 0},
         {1.3, 8.1, 0},
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        auto mark = make(c.layout);
        EXPECT_TRUE(mark->label1Position.isEqualTo(c.label1)) << c.what;
        EXPECT_TRUE(mark->label2Position.isEqualTo(c.label2)) << c.what;
        EXPECT_TRUE(mark->textDirection.isEqualTo(c.direction)) << c.what;
    }
}

TEST_F(MiradexMarkTest, TheLabelReadsLeftToRightAlongAFallingOrSteepLine) {
    struct Case {
        AcGePoint3d end;
        AcGeVector3d direction;
    };
    // The limit is 95 degrees from the X axis. The vector (-1, 10) leans about 95.7 degrees and
    // has to be turned to (1, -10), at about 84.3. The vector (1, 10) is already at about 84.3 and
    // may stay.
    const Case cases[] = {
        {{10, -2, 0}, {10, -2, 0}}, // falls: negated twice
        {{-1, 10, 0}, {-1, 10, 0}}, // swapped to (−1,10)→(0,0): falls, leans past 95°
        {{1, 10, 0}, {1, 10, 0}},
    };
    for (const Case& c : cases) {
        Layout l;
        l.end = c.end;
        auto mark = make(l);
        const AcGeVector3d v = mark->textDirection;
        EXPECT_LT(v.angleTo(AcGeVector3d::kXAxis), 95.0 * kPi / 180.0) << c.end.x;
        // Parallel also holds for opposite vectors, so this checks the slope alone. Which way the
        // text runs is settled by the angle test above.
        EXPECT_TRUE(v.isParallelTo(c.direction)) << c.end.x;
    }
}

TEST_F(MiradexMarkTest, AMissingLinetypeAnswersNotInListAndKeepsTheId) {
    auto mark = make({});
    const AcDbObjectId continuous = mark->continuousLinetypeId;
    ASSERT_FALSE(continuous.isNull());
    // The mark was built with CONTINUOUS as its linetype name, so the section linetype and the
    // continuous one are the same record.
    EXPECT_EQ(mark->sectionLinetypeId, continuous);

    // The name is written straight into the field, which looks nothing up. The ids change, if at
    // all, in the explicit call that follows.
    std::wcscpy(mark->linetypeName, L"NO_SUCH_LINETYPE");
    EXPECT_EQ(mark->resolveLinetypes(), Acad::eNotInList);
    EXPECT_EQ(mark->sectionLinetypeId, continuous) << "the id stays";
    EXPECT_EQ(mark->continuousLinetypeId, continuous);
}

TEST_F(MiradexMarkTest, TheSectionNameKeepsTheLabelsWhereTheyAre) {
    auto mark = make({});
    const AcGePoint3d label1 = mark->label1Position;
    // The label goes from one character to 999, which would place it elsewhere in a fresh layout.
    // Setting the name replaces the text alone, and a null name counts as an empty one.
    mark->setSectionName(std::wstring(1500, L'x').c_str());
    EXPECT_EQ(std::wstring(mark->getLabelText()).size(), 999U);
    EXPECT_EQ(mark->label1Position, label1);
    mark->setSectionName(nullptr);
    EXPECT_EQ(std::wstring(mark->getLabelText()), L"");
}

/// A mark with every filed field set to a value of its own.
std::unique_ptr<MiradexMark> filledMark(AcDbObjectId source, AcDbObjectId defined,
                                        AcDbObjectId linetype) {
    // The fields are written directly and need not agree with each other, so a reader that
    // recomputes or corrects a value is caught. The line vector (1, 1, 0) is not end minus start,
    // which is (3, 3, 3); the style -3 and the text direction mode 7 must come back as they are.
    auto mark = std::make_unique<MiradexMark>();
    mark->sourceViewId = source;
    mark->cutViewId = defined;
    mark->shown = true;
    mark->startPoint = {1, 2, 3};
    mark->endPoint = {4, 5, 6};
    mark->label1Position = {7, 8, 9};
    mark->label2Position = {10, 11, 12};
    mark->lineWidth = 0.5;
    mark->endPieceLength = 1.5;
    std::wcscpy(mark->linetypeName, L"CONTINUOUS");
    mark->lineVector = {1, 1, 0};
    mark->sectionLinetypeId = linetype;
    mark->wholeLine = true;
    mark->endMarkStyle = -3;
    mark->endMarkSize = 2.5;
    mark->endMarksShown = true;
    std::wcscpy(mark->labelText, L"A");
    std::wcscpy(mark->textStyleName, L"STANDARD");
    mark->textDirection = {0, 2, 0};
    mark->textHeight = 0.35;
    mark->widthFactor = 0.8;
    mark->textDirectionMode = 7;
    mark->labelsShown = true;
    mark->depthVector = {0, 0, -4};
    mark->linetypeScale = 2.0;
    return mark;
}

// Numbers are compared exactly, since filing must not change a digit. The names are wrapped in
// wstring because the bare arrays would compare by address. The version and the continuous
// linetype id are left out: they depend on how the record was read, and the callers check them.
void expectSameFields(const MiradexMark& a, const MiradexMark& b) {
    EXPECT_EQ(a.sourceViewId, b.sourceViewId);
    EXPECT_EQ(a.cutViewId, b.cutViewId);
    EXPECT_EQ(a.shown, b.shown);
    EXPECT_EQ(a.startPoint, b.startPoint);
    EXPECT_EQ(a.endPoint, b.endPoint);
    EXPECT_EQ(a.label1Position, b.label1Position);
    EXPECT_EQ(a.label2Position, b.label2Position);
    EXPECT_EQ(a.lineWidth, b.lineWidth);
    EXPECT_EQ(a.endPieceLength, b.endPieceLength);
    EXPECT_EQ(std::wstring(a.linetypeName), std::wstring(b.linetypeName));
    EXPECT_EQ(a.lineVector, b.lineVector);
    EXPECT_EQ(a.sectionLinetypeId, b.sectionLinetypeId);
    EXPECT_EQ(a.wholeLine, b.wholeLine);
    EXPECT_EQ(a.endMarkStyle, b.endMarkStyle);
    EXPECT_EQ(a.endMarkSize, b.endMarkSize);
    EXPECT_EQ(a.endMarksShown, b.endMarksShown);
    EXPECT_EQ(std::wstring(a.labelText), std::wstring(b.labelText));
    EXPECT_EQ(std::wstring(a.textStyleName), std::wstring(b.textStyleName));
    EXPECT_EQ(a.textDirection, b.textDirection);
    EXPECT_EQ(a.textHeight, b.textHeight);
    EXPECT_EQ(a.widthFactor, b.widthFactor);
    EXPECT_EQ(a.textDirectionMode, b.textDirectionMode);
    EXPECT_EQ(a.labelsShown, b.labelsShown);
    EXPECT_EQ(a.depthVector, b.depthVector);
    EXPECT_EQ(a.linetypeScale, b.linetypeScale);
}

class MiradexMarkFilingTest : public MiradexMarkTest {
protected:
    void SetUp() override {
        MiradexMarkTest::SetUp();
        AcDbLinetypeTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, drawing.db.linetypeTableId(), AcDb::kForRead), Acad::eOk);
        table->getAt(L"CONTINUOUS", continuous);
        table->close();
        // An id a DXF read replaces by the record of the name.
        other = addClosed(drawing.db);
    }
    AcDbObjectId continuous;
    // Differs from the continuous linetype, so a test can tell a link that was kept from one that
    // was looked up by name.
    AcDbObjectId other;
};

// A file read looks the continuous linetype up; the binary form keeps the
// section linetype its record links, so that a drawing reopens as it was
// saved, where the DXF read looks it up by name.
TEST_F(MiradexMarkFilingTest, BothFormatsKeepEveryFieldAndOnlyAFileFilerResolvesLinetypes) {
    // The source links one record while its linetype name says CONTINUOUS. After a read, the
    // section id therefore shows which of the two the reader followed.
    auto source = filledMark(viewId, formworkId, other);
    using RoundTrip =
        Acad::ErrorStatus (*)(const AcDbObject&, AcDbObject&, AcDb::FilerType, AcDbDatabase*);
    struct Case {
        const char* what;
        RoundTrip roundTrip;
        AcDb::FilerType type;
        bool resolves;
        bool resolvesSection;
    };
    // The binary form looks the continuous linetype up for the file filer and leaves it null for
    // copy and undo. The DXF rows expect both lookups for either filer type.
    const Case cases[] = {
        {"DWG copy", &dwgRoundTripOn, AcDb::kCopyFiler, false, false},
        {"DWG undo", &dwgRoundTripOn, AcDb::kUndoFiler, false, false},
        {"DWG file", &dwgRoundTripOn, AcDb::kFileFiler, true, false},
        {"DXF file", &dxfRoundTripOn, AcDb::kFileFiler, true, true},
        {"DXF copy", &dxfRoundTripOn, AcDb::kCopyFiler, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new mark for each case starts without a continuous linetype id, so an id found later
        // comes from this read.
        MiradexMark copy;
        ASSERT_EQ(c.roundTrip(*source, copy, c.type, &drawing.db), Acad::eOk);
        auto expected = filledMark(viewId, formworkId, c.resolvesSection ? continuous : other);
        expectSameFields(*expected, copy);
        EXPECT_EQ(copy.continuousLinetypeId, c.resolves ? continuous : AcDbObjectId::kNull);
        EXPECT_EQ(copy.version, 1U);
    }
}

TEST_F(MiradexMarkFilingTest, TheDxfRecordHasItsGroupsInOrder) {
    auto source = filledMark(viewId, formworkId, continuous);
    DxfMemoryFiler filer(&drawing.db);
    ASSERT_EQ(source->dxfOutFields(&filer), Acad::eOk);
    filer.rewind();
    std::vector<short> codes;
    resbuf item{};
    while (!filer.atEOF() && filer.readResBuf(&item) == Acad::eOk)
        codes.push_back(item.restype);
    // After the 100 and two 70s come the 25 fields in the order in which expectSameFields compares
    // them. The reader depends on that order, so a new field has to be added to the writer, the
    // reader and this list alike.
    const std::vector<short> own = {100, 70, 70, 330, 330, 70, 10, 10, 10, 10, 40, 40, 1,  10,
                                    340, 70, 70, 40,  70,  1,  1,  10, 40, 40, 70, 70, 10, 40};
    // The base class writes its groups first, so only the tail is compared. Without this guard a
    // short record would make the subtraction below step back past the beginning.
    ASSERT_GE(codes.size(), own.size());
    EXPECT_EQ(std::vector<short>(codes.end() - static_cast<long>(own.size()), codes.end()), own);
}

TEST_F(MiradexMarkFilingTest, OlderAndNewerRecords) {
    // A newer record is refused after its version.
    auto source = filledMark(viewId, formworkId, continuous);
    DwgMemoryFiler out(&drawing.db);
    ASSERT_EQ(source->dwgOutFields(&out), Acad::eOk);
    std::vector<Adesk::UInt8> bytes = out.bytes();

    // The version follows the class mark 23; find it from the end of the
    // base part.
    DwgMemoryFiler base(&drawing.db);
    // The qualified call bypasses the mark's own override and writes the base part alone, whose
    // length is needed for the offset.
    ASSERT_EQ(source->OmRcEntity::dwgOutFields(&base), Acad::eOk);
    // The class mark takes four bytes after the base part, so the version byte lies directly
    // behind them.
    const std::size_t at = base.bytes().size() + 4;
    for (const Adesk::UInt8 version : {Adesk::UInt8(2), Adesk::UInt8(0)}) {
        std::vector<Adesk::UInt8> changed = bytes;
        changed[at] = version;
        // The linetype scale is the last field and a double, so dropping 8 bytes gives a record
        // that ends with the depth vector.
        if (version == 0)
            changed.resize(changed.size() - 8); // no linetype scale
        DwgMemoryFiler in(&drawing.db);
        in.setBytes(changed);
        MiradexMark copy;
        if (version == 2) {
            EXPECT_EQ(copy.dwgInFields(&in), Acad::eNewerDataVersion);
            EXPECT_FALSE(copy.shown) << "nothing read past the version";
        } else {
            EXPECT_EQ(copy.dwgInFields(&in), Acad::eOk);
            // The source has scale 2, so 1 must be the default for a record without one. The depth
            // vector is the last field such a record holds; if it is right, nothing before it was
            // shifted.
            EXPECT_EQ(copy.linetypeScale, 1.0);
            EXPECT_EQ(copy.depthVector, source->depthVector);
            EXPECT_EQ(copy.version, 0U);
        }
    }
}

TEST_F(MiradexMarkFilingTest, AShortStreamFailsWithTheFilersStatus) {
    auto source = filledMark(viewId, formworkId, continuous);
    DwgMemoryFiler out(&drawing.db);
    ASSERT_EQ(source->dwgOutFields(&out), Acad::eOk);
    std::vector<Adesk::UInt8> bytes = out.bytes();
    // The three lengths stop the read at different depths. Losing 4 bytes splits the closing scale
    // in two, 60 bytes reach back beyond the scale and the depth vector, and half the record ends
    // the read much earlier.
    for (const std::size_t cut : {std::size_t(4), std::size_t(60), bytes.size() / 2}) {
        std::vector<Adesk::UInt8> shorter(bytes.begin(), bytes.end() - static_cast<long>(cut));
        DwgMemoryFiler in(&drawing.db);
        in.setBytes(shorter);
        MiradexMark copy;
        const Acad::ErrorStatus es = copy.dwgInFields(&in);
        EXPECT_NE(es, Acad::eOk) << cut;
        // The status must be the filer's own, so that a caller learns why the stream ended rather
        // than getting a general failure.
        EXPECT_EQ(es, in.filerStatus()) << cut;
    }
}

TEST_F(MiradexMarkFilingTest, ALongLabelInAFileIsCutToTheField) {
    auto source = filledMark(viewId, formworkId, continuous);
    DxfMemoryFiler written(&drawing.db);
    ASSERT_EQ(source->dxfOutFields(&written), Acad::eOk);
    written.rewind();
    // The same record with the label 1500 characters long.
    std::wstring longLabel(1500, L'L');
    DxfMemoryFiler changed(&drawing.db);
    resbuf item{};
    while (!written.atEOF() && written.readResBuf(&item) == Acad::eOk) {
        // Group 1 also carries the linetype name and the text style name, so the label is picked
        // out by its value A. The long text lives outside the loop and so outlasts the item that
        // points at it.
        if (item.restype == 1 && std::wstring(item.resval.rstring) == L"A")
            item.resval.rstring = longLabel.data();
        ASSERT_EQ(changed.writeResBuf(item), Acad::eOk);
    }
    changed.rewind();
    MiradexMark copy;
    ASSERT_EQ(copy.dxfInFields(&changed), Acad::eOk);
    // The 999 characters are the same limit that setSectionName keeps, here applied on the way in
    // from a file.
    EXPECT_EQ(std::wstring(copy.getLabelText()), std::wstring(999, L'L'));
    EXPECT_EQ(std::wstring(copy.textStyleName), L"STANDARD") << "the next item stays in place";
}

} // namespace
