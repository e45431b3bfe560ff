// The cut summary: registration, construction from the exchanged settings,
// its two forms, its settings answer, and erasing with its owner and its
// bar cut.
#include "summary/KorvaneCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"
#include "description/DescriptionClasses.h"
#include "description/OmShDimension.h"
#include "summary/CutSchemeParameters.h"
#include "summary/SummaryClasses.h"
#include "tests/summary/DxfGroups.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/PlacementDrawing.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/AcedColour.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace omrc::test;

constexpr double kPi = 3.14159265358979323846;

// Each test gets its own fixture object, and with it a fresh drawing holding one straight bar
// definition 100 long. The members are built before the constructor body runs, so the drawing
// exists when the definition is added.
class KorvaneCutTest : public testing::Test {
protected:
    // The description classes are registered before anything goes into the drawing. This runs
    // again for each test of the process, so the registrations have to bear repetition.
    KorvaneCutTest() {
        registerDescriptionClasses();
        registerDescriptionLookupClasses();
        definitionId = drawing.addDefinition(makeDefinition({{0, 0, 0}, {100, 0, 0}}));
    }

    /// A cut summary with every own member set.
    static void fill(KorvaneCut* summary, AcDbObjectId owner) {
        // The values differ from those of a new summary, whose bar index for instance is -1, so a
        // member lost on the way to a file form shows up as a mismatch.
        summary->barIndex = 4;
        summary->showSegmentTexts = true;
        summary->alignLineStart.set(1, 2, 0);
        summary->alignLineEnd.set(7, -3, 0);
        summary->ownerEntityId = owner;
        summary->textHeight = 2.5;
        summary->itemColor = 5;
    }

    // The kind is compared with the constant 3 and not with the source, because it belongs to the
    // class and must be right in the target whatever the source holds.
    static void expectSameOwnMembers(const KorvaneCut& target, const KorvaneCut& source) {
        EXPECT_EQ(target.barIndex, source.barIndex);
        EXPECT_EQ(target.showSegmentTexts, source.showSegmentTexts);
        EXPECT_EQ(target.alignLineStart, source.alignLineStart);
        EXPECT_EQ(target.alignLineEnd, source.alignLineEnd);
        EXPECT_EQ(target.ownerEntityId, source.ownerEntityId);
        EXPECT_EQ(target.textHeight, source.textHeight);
        EXPECT_EQ(target.summaryKind, 3u);
    }

    BarUsersDrawing drawing;
    AcDbObjectId definitionId;
};

TEST_F(KorvaneCutTest, IsRegisteredOnceBelowTheSummary) {
    AcRxClass* registered = KorvaneCut::desc();
    ASSERT_NE(registered, nullptr);
    // Starts at -1 so that the 0 expected below can only come from dwgVersion writing its output
    // argument.
    int maintenance = -1;
    EXPECT_STREQ(registered->name(), L"KorvaneCut");
    EXPECT_STREQ(registered->myParent()->name(), L"Korvane");
    EXPECT_EQ(registered->dwgVersion(maintenance), 23);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(registered->proxyFlags(), 1);
    EXPECT_STREQ(registered->dxfName(), L"KORVANECUT");
    EXPECT_STREQ(registered->appName(), L"KorvaneCut");
    // create() hands over a new object that is in no database, so the smart pointer has to delete
    // it.
    std::unique_ptr<AcRxObject> made(registered->create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), registered);
    EXPECT_EQ(static_cast<KorvaneCut*>(made.get())->summaryKind, 3u);
    EXPECT_EQ(static_cast<KorvaneCut*>(made.get())->barIndex, -1);

    // The fixture does not call this function, so it is called here with the class already in
    // place. Comparing the descriptor's address, not its name, shows that the class was not
    // replaced; objects made earlier would otherwise answer an outdated descriptor from isA().
    registerSummaryClasses();
    EXPECT_EQ(KorvaneCut::desc(), registered) << "a second registration keeps the class";
}

TEST_F(KorvaneCutTest, TheExchangedSettingsMakeASecondaryCutSummary) {
    CutSchemeParameters parameters;
    parameters.colourIndex = 0x10003; // only the low 16 bits count
    parameters.drawBarWidth = 1;
    parameters.showSegmentTexts = 1;
    parameters.gapRatio = 0.5;
    parameters.textHeight = 4.0;
    parameters.textWidthFactor = 0.8;
    const AcGeMatrix3d placement = AcGeMatrix3d::translation(AcGeVector3d(3, 4, 0));
    const KorvaneCut summary(parameters, definitionId, placement);

    EXPECT_EQ(summary.itemColor, 3);
    EXPECT_TRUE(summary.drawBarWidth);
    EXPECT_TRUE(summary.showSegmentTexts);
    // The offset is checked against the height the summary ended up with, not against the 4.0
    // passed in. What is fixed here is the relation: offset = height * gap ratio, with a ratio of
    // 0.5.
    EXPECT_DOUBLE_EQ(summary.textOffset, summary.textHeight * 0.5);
    EXPECT_DOUBLE_EQ(summary.textWidthFactor, 0.8);
    EXPECT_EQ(summary.filletDiameter, 1000.0);
    EXPECT_TRUE(summary.secondary);
    EXPECT_TRUE(summary.showHiddenTexts);
    EXPECT_FALSE(summary.labelBends);
    EXPECT_FALSE(summary.autoLabelDirections);
    // With all bits set, kUpdateGeometry is among them, so the first updateIfFlagged on a new
    // summary has a rebuild to do.
    EXPECT_EQ(summary.updateFlags, 0xFFFFFFFFu);
    EXPECT_EQ(summary.summaryKind, 3u);
    EXPECT_EQ(summary.openingAngle1, 0.0);
    EXPECT_EQ(summary.openingAngle2, 0.0);
    EXPECT_TRUE(summary.labelTemplate.empty());
    EXPECT_TRUE(summary.secondaryLabelTemplate.empty());
    EXPECT_TRUE(summary.radiusTemplate.empty());
    EXPECT_EQ(summary.definitionId, definitionId);
    EXPECT_EQ(summary.placement, placement);
    // The settings carry no bar index, so it stays at -1, which updateFromSource treats as the
    // first bar of a row.
    EXPECT_EQ(summary.barIndex, -1);
    EXPECT_TRUE(summary.baseDirection.isEqualTo(AcGeVector3d::kXAxis));
}

// The UCS X axis is taken over when both UCS axes lie in the drawing plane; otherwise world X is
// used. The last row decides between the two readings: its X axis is world Y and lies in the
// plane, but its Y axis points along Z, so the answer is world X and not world Y.
TEST_F(KorvaneCutTest, TheBaseDirectionFollowsAUcsInTheDrawingPlaneOnly) {
    struct Case {
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d expected;
    } const cases[] = {
        {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis},
        {AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kYAxis},
        {AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis},
        {AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis},
    };
    for (const Case& c : cases) {
        // The UCS is set before the summary is made because the base direction is taken during
        // construction; the summary gets no UCS argument.
        ASSERT_EQ(drawing.db.setUcs(AcGePoint3d::kOrigin, c.x, c.y), Acad::eOk);
        const KorvaneCut summary(CutSchemeParameters{}, definitionId, AcGeMatrix3d());
        EXPECT_TRUE(summary.baseDirection.isEqualTo(c.expected))
            << c.x.x << "," << c.x.y << " / " << c.y.x << "," << c.y.y << "," << c.y.z;
    }
}

TEST_F(KorvaneCutTest, BothFormsKeepTheOwnMembers) {
    // The owner is an object of the same drawing the round trips run on, so the reference written
    // to the file form can be resolved again on reading.
    const AcDbObjectId owner = drawing.addFormwork(1.0);
    KorvaneCut source;
    fill(&source, owner);
    KorvaneCut fromDwg;
    ASSERT_EQ(dwgRoundTripOn(source, fromDwg, AcDb::kFileFiler, &drawing.db), Acad::eOk);
    expectSameOwnMembers(fromDwg, source);
    KorvaneCut fromDxf;
    ASSERT_EQ(dxfRoundTripOn(source, fromDxf, AcDb::kFileFiler, &drawing.db), Acad::eOk);
    expectSameOwnMembers(fromDxf, source);
}

// Writes a filled summary to DXF groups once and lets the tests read edited copies of that list
// back.
class KorvaneCutDxfTest : public KorvaneCutTest {
protected:
    // The comma expression fills the source first and then passes it on as the single first
    // argument, so the form is written from a filled summary. This depends on source being
    // declared before form, since members are initialised in declaration order.
    KorvaneCutDxfTest() : form((fill(&source, drawing.addFormwork(1.0)), source), &drawing.db) {
        EXPECT_EQ(form.status, Acad::eOk);
        // Finds the subclass marker that opens the class's own groups. The groups before it come
        // from the base classes, so tests address the own ones relative to the marker and do not
        // depend on how many the bases write.
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groups[i].restype == AcDb::kDxfSubclass &&
                std::wstring(groups[i].resval.rstring) == L"KorvaneCut")
                marker = i;
    }

    // Edits a copy of the group list, so one test can break the record in several ways, each time
    // starting from the intact form. Returns the status of the read.
    Acad::ErrorStatus readEdited(const std::function<void(std::vector<resbuf>&)>& edit,
                                 KorvaneCut* target) {
        std::vector<resbuf> changed = groups;
        edit(changed);
        return form.readInto(*target, changed);
    }

    KorvaneCut source;
    omrc::test::DxfGroups form;
    // A reference, not a copy, so it must stay declared after form, which it is bound to.
    std::vector<resbuf>& groups = form.groups;
    std::size_t marker = 0;
};

TEST_F(KorvaneCutDxfTest, TheOwnGroupsCloseTheForm) {
    // The subclass marker, two integers for the bar index and the segment text switch, the two
    // points of the alignment line and the reference to the owner.
    const std::vector<short> codes = {100, 90, 90, 10, 10, 330};
    // Equal sizes mean that nothing follows the six groups: with the marker at index m, the
    // reference to the owner sits at m + 5, the last one.
    ASSERT_EQ(groups.size(), marker + codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(groups[marker + i].restype, codes[i]) << i;
}

TEST_F(KorvaneCutDxfTest, AGroupOutOfPlaceEndsTheRead) {
    // Breaks each of the five groups behind the marker in turn. Offset 0 is the marker itself,
    // whose absence is a case of its own.
    for (std::size_t at = 1; at <= 5; ++at) {
        KorvaneCut target;
        EXPECT_EQ(readEdited(
                      [&](std::vector<resbuf>& changed) {
                          resbuf& item = changed[marker + at];
                          // A real is none of the codes the own groups use, so it is out of place
                          // at every one of the five offsets.
                          item.restype = AcDb::kDxfReal;
                          item.resval.rreal = 1.0;
                      },
                      &target),
                  Acad::eUnexpectedDxfGroup)
            << at;
        // The strictest case is at = 5: the four groups before it were read correctly, the bar
        // index among them, and still the target keeps its -1. Values may therefore be handed to
        // the members only once the whole record has been read.
        EXPECT_EQ(target.barIndex, -1) << "nothing kept from a broken record";
    }
}

TEST_F(KorvaneCutDxfTest, AMissingMarkerAnswersTheFilersStatusAndReadsNothing) {
    KorvaneCut target;
    // The stream ends where the marker was: the filer has not failed.
    EXPECT_EQ(readEdited(
                  [&](std::vector<resbuf>& changed) {
                      changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(marker),
                                    changed.end());
                  },
                  &target),
              Acad::eOk);
    // The source holds index 4 and a real owner, so -1 and a null id show that the target kept the
    // values it was made with.
    EXPECT_EQ(target.barIndex, -1);
    EXPECT_TRUE(target.ownerEntityId.isNull());
}

// The gap ratio is the text offset divided by the text height, 0.5 / 2.0 = 0.25. A height of 0 or
// 1e-7 is too small to divide by, and the ratio falls back to 0.2; dividing by 1e-7 would give
// 5000000.
TEST_F(KorvaneCutTest, TheSettingsAnswerTheExchangedForm) {
    struct Case {
        double textHeight;
        double textOffset;
        double gapRatio;
    } const cases[] = {{2.0, 0.5, 0.25}, {0.0, 0.5, 0.2}, {1e-7, 0.5, 0.2}};
    for (const Case& c : cases) {
        KorvaneCut summary;
        summary.textHeight = c.textHeight;
        summary.textOffset = c.textOffset;
        summary.itemColor = 1;
        summary.drawBarWidth = true;
        summary.showSegmentTexts = true;
        summary.textWidthFactor = 0.7;
        CutSchemeParameters parameters;
        // A value no case uses, so that the height of 0.0 expected in the second case proves the
        // field was written.
        parameters.textHeight = -1.0;
        summary.getCutSchemeParameters(&parameters);
        EXPECT_DOUBLE_EQ(parameters.gapRatio, c.gapRatio) << c.textHeight;
        EXPECT_EQ(parameters.colourIndex, 1);
        // Colour index 1 is red, given here as 0x00RRGGBB.
        EXPECT_EQ(parameters.rgb, 0x00FF0000u);
        EXPECT_EQ(parameters.drawBarWidth, 1);
        EXPECT_EQ(parameters.showSegmentTexts, 1);
        EXPECT_DOUBLE_EQ(parameters.textWidthFactor, 0.7);
        EXPECT_EQ(parameters.textHeight, c.textHeight);
        // No text style is set on the summary, and the answer still carries a usable name.
        EXPECT_EQ(std::u16string(parameters.textStyleName), u"STANDARD");
    }
    KorvaneCut summary;
    // A null target must be tolerated; the test passes if the call returns.
    summary.getCutSchemeParameters(nullptr);
}

// A name of 300 characters is cut to 255, which leaves room for the terminating zero. Without the
// zero, reading the field as a string would run on into whatever follows it.
TEST_F(KorvaneCutTest, ALongStyleNameKeepsTheFieldsTerminator) {
    AcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, drawing.db.textStyleTableId(), AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbTextStyleTableRecord();
    const std::wstring name(300, L'S');
    ASSERT_EQ(record->setName(name.c_str()), Acad::eOk);
    AcDbObjectId styleId;
    // From here on the table owns the record, so it is closed below and not deleted. Both are
    // closed before the summary looks the style up.
    ASSERT_EQ(table->add(styleId, record), Acad::eOk);
    record->close();
    table->close();

    KorvaneCut summary;
    summary.textStyleId = styleId;
    CutSchemeParameters parameters;
    summary.getCutSchemeParameters(&parameters);
    EXPECT_EQ(std::u16string(parameters.textStyleName), std::u16string(255, u'S'));
}

// Sets up the three objects whose erasure is linked: an owner, a bar cut, and a summary that
// refers to both by id. The first two are appended first because their ids exist only once they
// are in the drawing.
class KorvaneCutEraseTest : public KorvaneCutTest {
protected:
    KorvaneCutEraseTest() {
        ownerId = appendToModelSpace(new OmShDimension());
        cutId = appendToModelSpace(new OmRcBarCut());
        auto* summary = new KorvaneCut();
        summary->ownerEntityId = ownerId;
        summary->sourceId = cutId;
        summaryId = appendToModelSpace(summary);
    }

    // Opens the object with the flag that admits erased objects; without it an erased object would
    // be refused instead of answering. It is closed again at once so that later opens do not
    // collide with this one.
    static bool isErased(AcDbObjectId id) {
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead, true), Acad::eOk);
        const bool erased = object->isErased();
        object->close();
        return erased;
    }

    AcDbObjectId ownerId;
    AcDbObjectId cutId;
    AcDbObjectId summaryId;
};

TEST_F(KorvaneCutEraseTest, ErasingTheCutSummaryErasesItsBarCut) {
    drawing.erase(summaryId);
    EXPECT_TRUE(isErased(summaryId));
    EXPECT_TRUE(isErased(cutId));
    // The erase runs from the summary to its bar cut, not up to the owner, which may have other
    // summaries.
    EXPECT_FALSE(isErased(ownerId));
}

TEST_F(KorvaneCutEraseTest, TheOwnersEraseKeepsTheBarCut) {
    AcDbObjectPointer<OmShDimension> owner(ownerId, AcDb::kForRead);
    ASSERT_EQ(owner.openStatus(), Acad::eOk);
    // Opened for read only, although the third call below erases the summary, so
    // relatedObjectErased has to see to write access itself.
    AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForRead);
    ASSERT_EQ(summary.openStatus(), Acad::eOk);
    summary->relatedObjectErased(owner.object(), Adesk::kFalse);
    EXPECT_FALSE(summary->isErased()) << "an unerase of the owner";
    summary->relatedObjectErased(summary.object(), Adesk::kTrue);
    EXPECT_FALSE(summary->isErased()) << "not from an annotation";
    summary->relatedObjectErased(owner.object(), Adesk::kTrue);
    EXPECT_TRUE(summary->isErased());
    // The flag marks an erase that comes from the owner and makes the summary spare its bar cut.
    // It must be down again afterwards, or a later erase by the user, after an unerase, would
    // spare the bar cut as well.
    EXPECT_FALSE(summary->erasingFromOwner);
    // Closed before the bar cut is examined, so that anything the close itself sets off is counted
    // too.
    summary.close();
    EXPECT_FALSE(isErased(cutId));
}

} // namespace

namespace {

// The shift takes the point where an outline segment meets the alignment line to the point where
// the fold meets it. For the segment at y = 2 that is (4, 0) - (4, 2) = (0, -2). In the next case
// a segment of length 15 at y = -5 follows one of length 10, so the longer one decides and the
// shift is (0, 5).
TEST_F(KorvaneCutTest, TheAlignmentOffsetMovesTheLongestCrossingSegmentOntoTheLine) {
    struct Case {
        const char* what;
        AcGePoint3d start;
        AcGePoint3d end;
        // In the shorter case the second segment, from (10, 2) to (3, 2.5), also crosses x = 4 but
        // is only about 7.02 long against 10, so the first result stands. The segment from x = 5
        // to 9 never reaches x = 4; its extension does, at (4, 1), which gives (0, -1).
        std::vector<AcGePoint3d> outline;
        // One bulge per vertex, for the segment that starts there: 0 is straight, 1 a half circle.
        // The tangent of a quarter of the arc's angle gives the value, tan(180 / 4 degrees) = 1.
        std::vector<double> bulges;
        AcGeVector3d expected;
    } const cases[] = {
        {"equal points: no shift",
         {5, 5, 0},
         {5, 5, 0},
         {{0, 0, 0}, {10, 0, 0}},
         {0, 0},
         {7, 7, 0}},
        // The fold runs along X through the origin and meets the line x = 4
        // at (4, 0); a segment meets the line at Y and d = (4, 0) - Y.
        {"a crossing segment",
         {4, -10, 0},
         {4, 10, 0},
         {{0, 2, 0}, {10, 2, 0}},
         {0, 0},
         {0, -2, 0}},
        {"a longer crossing later",
         {4, -10, 0},
         {4, 10, 0},
         {{0, 2, 0}, {10, 2, 0}, {10, -5, 0}, {-5, -5, 0}},
         {0, 0, 0, 0},
         {0, 5, 0}},
        {"a shorter crossing later is not examined",
         {4, -10, 0},
         {4, 10, 0},
         {{0, 2, 0}, {10, 2, 0}, {3, 2.5, 0}},
         {0, 0, 0},
         {0, -2, 0}},
        {"a segment along the fold meets by its line",
         {4, -10, 0},
         {4, 10, 0},
         {{5, 1, 0}, {9, 1, 0}},
         {0, 0},
         {0, -1, 0}},
        // A half circle from (0,-1) to (0,1) bulging out to x = 1.
        {"an arc segment", {0.5, -10, 0}, {0.5, 10, 0}, {{0, -1, 0}, {0, 1, 0}}, {1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        KorvaneCut summary;
        summary.alignLineStart = c.start;
        summary.alignLineEnd = c.end;
        summary.vertices = c.outline;
        summary.bulges = c.bulges;
        // Preset to a value that is not zero, so that the case with equal points shows the output
        // being left alone rather than set to zero.
        AcGeVector3d offset(7, 7, 0);
        summary.alignOffset(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, &offset);
        if (std::string(c.what) == "an arc segment") {
            // The arc's crossing with x = 0.5 lies at y = ±0.866; either
            // way the fold's crossing point (0.5, 0) is reached along y.
            EXPECT_NEAR(offset.x, 0.0, 1e-9) << c.what;
            // On the unit circle x = 0.5 gives y = sqrt(1 - 0.25) = sqrt(0.75). The absolute value
            // accepts either of the two crossings.
            EXPECT_NEAR(std::fabs(offset.y), std::sqrt(0.75), 1e-9) << c.what;
            // The exact comparison is skipped, so the expected vector in the arc's row is not
            // used.
            continue;
        }
        EXPECT_TRUE(offset.isEqualTo(c.expected))
            << c.what << ": " << offset.x << "," << offset.y << "," << offset.z;
    }
}

TEST_F(KorvaneCutTest, WithoutACrossingTheFigureIsCentredOnTheBar) {
    KorvaneCut summary;
    // A line along the fold: no crossing point.
    summary.alignLineStart.set(0, 50, 0);
    // The line lies at y = 50, parallel to the fold along X, so the two have no common point and
    // the fallback is taken.
    summary.alignLineEnd.set(10, 50, 0);
    summary.vertices = {{0, 2, 0}, {10, 2, 0}, {10, 6, 0}};
    summary.bulges = {0, 0, 0};
    summary.placement = AcGeMatrix3d::translation(AcGeVector3d(3, 0, 0));
    AcGeVector3d offset;
    summary.alignOffset(AcGePoint3d(8, 1, 0), AcGeVector3d::kXAxis, &offset);
    // Along the fold: from the placement's origin to the bar's; across it
    // the figure's middle comes onto the bar.
    double size[2] = {};
    AcGePoint3d corner, outlineCorner;
    // X cross Z is (0, -1, 0), so across points down. The measured corner and the size are
    // relative to this direction, and half the size is added along it to reach the middle.
    const AcGeVector3d across = AcGeVector3d::kXAxis.crossProduct(AcGeVector3d::kZAxis);
    summary.getOrientedSize(AcGeVector3d::kXAxis, across, size, &corner, &outlineCorner,
                            /*outlineAndLabelsOnly=*/false);
    const AcGePoint3d middle = AcGePoint3d(corner.x, corner.y, 0) + across * (size[1] / 2);
    // Bar origin x = 8 less placement origin x = 3.
    EXPECT_NEAR(offset.x, 5.0, 1e-9);
    // The distance to the middle is measured along across and turned back into a y value by
    // across.y = -1, which comes to 1 - middle.y. If the figure reached just from y = 2 to y = 6,
    // the middle would be 4 and the shift -3.
    EXPECT_NEAR(offset.y, (AcGePoint3d(8, 1, 0) - middle).dotProduct(across) * across.y, 1e-9);
}

class KorvaneCutFollowTest : public KorvaneCutTest {
protected:
    // Links the summary to its bar cut by id only; nothing is taken over from the cut until
    // updateFromSource or a transformation runs.
    AcDbObjectId addSummaryOf(AcDbObjectId cutId, int barIndex = -1) {
        auto* summary = new KorvaneCut();
        summary->sourceId = cutId;
        summary->barIndex = barIndex;
        return appendToModelSpace(summary);
    }

    // Needs write access because updateFromSource changes the summary. The matrix is returned by
    // value, copied before the smart pointer closes the object.
    AcGeMatrix3d placementAfterUpdate(AcDbObjectId summaryId) {
        AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForWrite);
        EXPECT_EQ(summary.openStatus(), Acad::eOk);
        summary->updateFromSource();
        return summary->placement;
    }
};

TEST_F(KorvaneCutFollowTest, ASingleBarCutPlacesTheFigureAtItsDrawing) {
    auto* cut = new OmRcBarCut();
    cut->placementMatrix = AcGeMatrix3d::translation(AcGeVector3d(3, 4, 0));
    const AcDbObjectId summaryId = addSummaryOf(appendToModelSpace(cut));
    EXPECT_EQ(placementAfterUpdate(summaryId), AcGeMatrix3d::translation(AcGeVector3d(3, 4, 0)));
}

TEST_F(KorvaneCutFollowTest, ARowBarOnEdgeIsFoldedDownTowardsTheReader) {
    // Stands the bar on edge: its Y axis points along world Z, towards the reader, while its X
    // axis stays in the drawing plane.
    const AcGeMatrix3d upright = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis);
    struct Case {
        const char* what;
        // At 0 the bar's X axis is world X, and folding by -90 degrees about it brings the Y axis
        // from Z down to world Y. At 180 degrees the axis is -X, and about that one it takes +90
        // to reach the same world Y. With a fixed sign one of the two would end up upside down.
        double turn; // of the upright bar about Z
        int barIndex;
        AcGeVector3d xAxis;
    } const cases[] = {
        {"axis at 0 degrees: folded by -90", 0.0, 0, AcGeVector3d::kXAxis},
        {"axis at 180 degrees: folded by +90", kPi, 0, -AcGeVector3d::kXAxis},
        {"index -1: the first bar", 0.0, -1, AcGeVector3d::kXAxis},
        {"index beyond the row: the first bar", 0.0, 5, AcGeVector3d::kXAxis},
    };
    for (const Case& c : cases) {
        auto* row = new OmRcBarRowCut();
        // The right-hand matrix acts first: the bar is stood on edge and then turned about Z, so
        // its Y axis keeps pointing along Z for either turn.
        AcGeMatrix3d bar = AcGeMatrix3d::rotation(c.turn, AcGeVector3d::kZAxis) * upright;
        // Lies 100 away from the first bar, so picking it by mistake for index -1 or 5 would fail
        // the check of the origin below.
        AcGeMatrix3d second = AcGeMatrix3d::translation(AcGeVector3d(0, 100, 0));
        // The array holds pointers to local matrices, which stay alive until the end of the loop
        // pass, after the update has run.
        AcArray<AcGeMatrix3d*> bars;
        bars.append(&bar);
        bars.append(&second);
        row->setBarMatrices(bars);
        const AcDbObjectId summaryId = addSummaryOf(appendToModelSpace(row), c.barIndex);
        const AcGeMatrix3d placement = placementAfterUpdate(summaryId);
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        placement.getCoordSystem(origin, x, y, z);
        EXPECT_TRUE(x.isEqualTo(c.xAxis)) << c.what << ": " << x.x << "," << x.y << "," << x.z;
        EXPECT_TRUE(y.isEqualTo(AcGeVector3d::kYAxis))
            << c.what << " reads upright: " << y.x << "," << y.y << "," << y.z;
        EXPECT_TRUE(origin.isEqualTo(AcGePoint3d::kOrigin)) << c.what;
    }
}

// If a selected cut view is to carry the bar cut along, the summary must not move it too, or the
// cut would travel 10 instead of 5. The view itself is not transformed here, so the expected
// movement of the cut is zero.
TEST_F(KorvaneCutFollowTest, TheBarCutMovesWithItsSummaryUnlessACutViewMovesIt) {
    struct Case {
        const char* what;
        bool viewSelected;
        AcGeVector3d cutMoved;
    } const cases[] = {
        {"alone", false, {5, 0, 0}},
        {"with a cut view", true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const AcDbObjectId cutId = appendToModelSpace(new OmRcBarCut());
        const AcDbObjectId summaryId = addSummaryOf(cutId);
        const AcDbObjectId viewId = appendToModelSpace(new Miradex());
        // Set before transformBy, because the current selection is what tells the summary whether
        // a cut view is moving as well.
        hostSelectionSets().setCurrent(c.viewSelected ? std::vector<AcDbObjectId>{summaryId, viewId}
                                                      : std::vector<AcDbObjectId>{summaryId});
        {
            AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForWrite);
            summary->transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)));
        }
        // Emptied so that the selection does not leak into the next case or test.
        hostSelectionSets().setCurrent({});
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        AcGePoint3d moved = cut->getDrawMatrix() * AcGePoint3d::kOrigin;
        EXPECT_TRUE((moved - AcGePoint3d::kOrigin).isEqualTo(c.cutMoved))
            << c.what << ": " << moved.x << "," << moved.y;
    }
}

TEST_F(KorvaneCutFollowTest, ACopyTakesItsBarCutAlongAndNeedsABlockOwner) {
    const AcDbObjectId cutId = appendToModelSpace(new OmRcBarRowCut());
    const AcDbObjectId summaryId = addSummaryOf(cutId);
    AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForRead);
    {
        // A bar definition is a database object but not a block, so it cannot own an entity. The
        // clone pointer must stay null on this refusal.
        AcDbObjectPointer<OmRcBarDefinition> notABlock(definitionId, AcDb::kForWrite);
        AcDbIdMapping map;
        AcDbObject* clone = nullptr;
        EXPECT_EQ(summary->deepClone(notABlock.object(), clone, map, Adesk::kTrue),
                  Acad::eIllegalCloneOwner);
        EXPECT_EQ(clone, nullptr);
    }
    AcDbObjectPointer<AcDbBlockTableRecord> space(summary->ownerId(), AcDb::kForWrite);
    ASSERT_EQ(space.openStatus(), Acad::eOk);
    AcDbIdMapping map;
    AcDbObject* clone = nullptr;
    ASSERT_EQ(summary->deepClone(space.object(), clone, map, Adesk::kTrue), Acad::eOk);
    ASSERT_NE(clone, nullptr);
    auto* copy = KorvaneCut::cast(clone);
    ASSERT_NE(copy, nullptr);
    // Only the key is filled in; compute looks it up in the map and adds the id of the copy. An
    // entry marked as cloned proves that the bar cut was copied along with the summary.
    AcDbIdPair pair(cutId, AcDbObjectId::kNull, /*isCloned=*/false);
    ASSERT_TRUE(map.compute(pair) && pair.isCloned());
    // deepClone hands the copy back open, so it has to be closed here.
    clone->close();
    AcDbObjectPointer<OmRcBarRowCut> cutCopy(pair.value(), AcDb::kForRead);
    ASSERT_EQ(cutCopy.openStatus(), Acad::eOk);
    EXPECT_EQ(cutCopy->cloned, 1);
    // Copied once: a second clone with the same map makes nothing.
    AcDbObject* again = nullptr;
    // The map already holds the summary's id from the first call. That is no failure, so the
    // status is eOk with a null clone, and callers must check the pointer and not just the status.
    EXPECT_EQ(summary->deepClone(space.object(), again, map, Adesk::kTrue), Acad::eOk);
    EXPECT_EQ(again, nullptr);
}

} // namespace

namespace {

// A plain erase takes the bar cut along; the drawing explode and an erase coming from the owner
// leave it. The first and third rows run under the same command, so there the flag alone decides.
TEST_F(KorvaneCutEraseTest, TheBarCutStaysWhenTheOwnerOrADrawingExplodeErases) {
    struct Case {
        const char* what;
        const ACHAR* command;
        bool fromOwner;
        bool cutErased;
    } const cases[] = {
        {"ERASE", L"ERASE", false, true},
        {"the drawing explode", L"OMRCDRAWINGEXPLODE", false, false},
        {"the owner's erase", L"ERASE", true, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own pair, since the summary, and in the first case the cut, is gone
        // afterwards. The pair set up by the fixture is not touched.
        const AcDbObjectId cut = appendToModelSpace(new OmRcBarCut());
        auto* made = new KorvaneCut();
        made->sourceId = cut;
        const AcDbObjectId id = appendToModelSpace(made);
        // The erase has no argument for its reason, so the running command is presented through
        // the host variables: its name, and 1 for an ordinary command being active.
        ASSERT_TRUE(hostVariables().set(L"CMDNAMES", std::wstring(c.command)));
        ASSERT_TRUE(hostVariables().set(L"CMDACTIVE", Adesk::Int16{1}));
        {
            AcDbObjectPointer<KorvaneCut> summary(id, AcDb::kForWrite);
            summary->erasingFromOwner = c.fromOwner;
            EXPECT_EQ(summary->erase(), Acad::eOk) << c.what;
        }
        // Host variables outlive the test, so they are put back to no command before the next
        // case.
        hostVariables().set(L"CMDNAMES", std::wstring());
        hostVariables().set(L"CMDACTIVE", Adesk::Int16{0});
        EXPECT_TRUE(isErased(id)) << c.what;
        EXPECT_EQ(isErased(cut), c.cutErased) << c.what;
    }
}

// Segment texts are dropped when the geometry flag is up and the texts are switched off. Any other
// flag leaves them, even when they are switched off.
TEST_F(KorvaneCutTest, OnlyTheGeometryFlagRebuildsAndHiddenSegmentTextsGo) {
    struct Case {
        const char* what;
        Adesk::UInt32 flags;
        bool showSegmentTexts;
        bool textsKept;
    } const cases[] = {
        {"geometry, texts hidden", Korvane::kUpdateGeometry, false, false},
        {"geometry, texts shown", Korvane::kUpdateGeometry, true, true},
        {"other flags do nothing", Korvane::kUpdateText | Korvane::kUpdateDefinition, false, true},
    };
    for (const Case& c : cases) {
        KorvaneCut summary;
        summary.definitionId = definitionId;
        summary.textHeight = 2.0;
        summary.textWidthFactor = 1.0;
        summary.showSegmentTexts = c.showSegmentTexts;
        // The four text lists run in parallel, one entry per text at the same index, so they are
        // filled together here.
        summary.texts = {L"kept"};
        summary.textPositions = {AcGePoint3d::kOrigin};
        summary.textDirections = {AcGeVector3d::kXAxis};
        summary.textFlags = {0};
        summary.updateFlags = c.flags;
        summary.updateIfFlagged();
        // The flags are cleared in every case, also when none of them led to any work, so the same
        // request is not handled twice.
        EXPECT_EQ(summary.updateFlags, 0u) << c.what;
        EXPECT_EQ(!summary.texts.empty(), c.textsKept) << c.what;
        // Dropping texts has to shorten the positions as well, or the indices of the two lists
        // would no longer match.
        EXPECT_EQ(summary.textPositions.size(), summary.texts.size()) << c.what;
    }
}

} // namespace

namespace {

// Builds the whole chain behind a summary: a bar definition, its placement in a cut, the bar cut
// of that placement, and the summary of the bar cut. Each link needs the id of the one before,
// which fixes the order in SetUp.
class KorvaneCutGripTest : public testing::Test {
protected:
    void SetUp() override {
        registerBarClasses();
        registerDescriptionClasses();
        registerDescriptionLookupClasses();
        definitionId = drawing.addBar({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
        formworkId = drawing.addFormwork(1.0);
        cutId = drawing.addCut(formworkId);
        placementId = drawing.addPlacement(definitionId, cutId, AcGePoint3d(5, 2, 0));
        barCutId = drawing.addBarCut(placementId);
        auto* summary = new KorvaneCut();
        summary->sourceId = barCutId;
        // Set apart from the placement at (5, 2), so that a grip passed on without the change of
        // frame would be visibly wrong.
        summary->placement = AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0));
        summaryId = appendToModelSpace(summary);
    }

    PlacementDrawing drawing;
    AcDbObjectId definitionId, formworkId, cutId, placementId, barCutId, summaryId;
};

// A grip of the bar at (15, 2) lies at (10, 0) in the placement's frame and is expected at (110,
// 0) in the summary.
TEST_F(KorvaneCutGripTest, ThePlacementsGripsAreCarriedIntoTheSummary) {
    AcGePoint3dArray own;
    AcDbIntArray modes, ids;
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        ASSERT_EQ(placement->getGripPoints(own, modes, ids), Acad::eOk);
    }
    // Without this the loop below could pass with nothing compared.
    ASSERT_FALSE(own.isEmpty());
    AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForRead);
    AcGePoint3dArray grips;
    ASSERT_EQ(summary->getGripPoints(grips, modes, ids), Acad::eOk);
    // The summary has no texts yet, so it adds no grips of its own to the placement's.
    ASSERT_EQ(grips.length(), own.length());
    for (int i = 0; i < own.length(); ++i) {
        // From the placement's frame at (5, 2) into the summary's at (100, 0).
        const AcGePoint3d expected(own[i].x - 5 + 100, own[i].y - 2, 0);
        EXPECT_TRUE(grips[i].isEqualTo(expected)) << i << ": " << grips[i].x << "," << grips[i].y;
    }
}

/// An owner of cut summaries that lists who told it of an erase.
class OwnerProbe : public OmShDimension {
public:
    // Looked up by name on each call, so it answers null until rxInit has run; rxInit uses that to
    // register just once.
    static AcRxClass* desc() {
        return AcRxClass::cast(acrxClassDictionary->at(L"KorvaneCutOwnerProbe"));
    }
    AcRxClass* isA() const override { return desc(); }
    static void rxInit() {
        if (desc() == nullptr)
            newAcRxClass(L"KorvaneCutOwnerProbe", L"OmShDimension", /*dwgVersion=*/1,
                         /*maintenanceVersion=*/0, /*proxyFlags=*/0,
                         [] { return static_cast<AcRxObject*>(new OwnerProbe()); });
    }

    // Stands in for the base class's handling and does not call it. Unerases also arrive here and
    // are left out of the list.
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override {
        if (erasing)
            told.push_back(source->objectId());
    }

    // Static, so the test can read the list without opening the owner. It is shared by all probes
    // and has to be cleared before each case.
    static inline std::vector<AcDbObjectId> told;
};

TEST_F(KorvaneCutEraseTest, AnEraseTellsTheOwnerAndTakesTheBarCutButTheUndoOfItsMakingDoesNot) {
    OwnerProbe::rxInit();
    struct Case {
        const char* what;
        bool undone; // erased by undoing the group that made it, else by ERASE
        bool told;
        bool cutErased;
    } const cases[] = {
        {"ERASE", false, true, true},
        {"UNDO of its making", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnerProbe::told.clear();
        const AcDbObjectId owner = appendToModelSpace(new OwnerProbe());
        const AcDbObjectId cut = appendToModelSpace(new OmRcBarCut());
        auto* made = new KorvaneCut();
        made->ownerEntityId = owner;
        made->sourceId = cut;
        // The group encloses only the summary's creation. The owner and the bar cut were appended
        // before it, so undoing one group removes the summary and leaves them in the drawing.
        UndoRecorder::instance().beginGroup(&drawing.db, L"MAKE");
        const AcDbObjectId id = appendToModelSpace(made);
        UndoRecorder::instance().endGroup();
        if (c.undone)
            UndoRecorder::instance().undo(&drawing.db, /*count=*/1);
        else
            drawing.erase(id);
        EXPECT_TRUE(isErased(id));
        // Comparing the whole list also shows that the owner is told exactly once for an erase,
        // and not at all for the undo.
        EXPECT_EQ(OwnerProbe::told,
                  c.told ? std::vector<AcDbObjectId>{id} : std::vector<AcDbObjectId>{});
        EXPECT_EQ(isErased(cut), c.cutErased);
        EXPECT_FALSE(isErased(owner));
    }
}

/// A bar cut that lists the grip moves it is handed.
class GripProbeCut : public OmRcBarCut {
public:
    static AcRxClass* desc() {
        return AcRxClass::cast(acrxClassDictionary->at(L"KorvaneCutGripProbeCut"));
    }
    AcRxClass* isA() const override { return desc(); }
    static void rxInit() {
        if (desc() == nullptr)
            newAcRxClass(L"KorvaneCutGripProbeCut", L"OmRcBarCut", /*dwgVersion=*/1,
                         /*maintenanceVersion=*/0, /*proxyFlags=*/0,
                         [] { return static_cast<AcRxObject*>(new GripProbeCut()); });
    }

    // One entry per call: the grip indices as the bar cut received them, and the offset.
    static inline std::vector<std::pair<std::vector<int>, AcGeVector3d>> moves;

protected:
    // Records the call and reports success without moving anything, so the test sees exactly what
    // the summary passed on.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override {
        moves.push_back({{indices.begin(), indices.end()}, offset});
        return Acad::eOk;
    }
};

TEST_F(KorvaneCutGripTest, AGripMovesATextOrReachesTheBarCut) {
    // The bar cut's part runs in the current document's transaction; the
    // objects stay in the test's drawing.
    struct OpenDocument {
        explicit OpenDocument(AcDbDatabase* drawing)
            : document(acDocManager->openDocument(std::make_unique<AcDbDatabase>())) {
            // Opening a document can change the working database, so the test's drawing is set
            // after it; appendToModelSpace is given no drawing and depends on this.
            acdbHostApplicationServices()->setWorkingDatabase(drawing);
        }
        ~OpenDocument() { acDocManager->closeDocument(document); }
        AcApDocument* document;
    } const open(&drawing.db);
    GripProbeCut::rxInit();
    GripProbeCut::moves.clear();
    const AcDbObjectId probeId = appendToModelSpace(new GripProbeCut());
    {
        AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForWrite);
        summary->sourceId = probeId;
        summary->vertices = {{0, 0, 0}, {2, 0, 0}};
        summary->bulges = {0, 0};
        summary->textHeight = 1.0;
        summary->texts.push_back(L"100");
        summary->textPositions.emplace_back(1, 0, 0);
        summary->textDirections.push_back(AcGeVector3d::kXAxis);
        summary->textFlags.push_back(0);
        // Starts as the identity. A moved text keeps its position and direction and collects the
        // shift in this matrix.
        summary->textMatrices.push_back(std::make_unique<AcGeMatrix3d>());
    }
    const AcGeVector3d offset(3, 4, 0);
    using Moves = std::vector<std::pair<std::vector<int>, AcGeVector3d>>;
    struct Case {
        const char* what;
        std::vector<int> indices;
        AcGeVector3d textMoved;
        Moves cutMoves;
    } const cases[] = {
        // The summary's own grips come first, without its placement grip:
        // grip 0 is the text's, the bar cut's are counted from 1.
        {"the text's grip", {0}, offset, {}},
        {"the bar's second grip", {2}, AcGeVector3d::kIdentity, {{{1}, offset}}},
        {"both", {0, 1}, offset, {{{0}, offset}}},
    };
    // The shifts add up over the cases because the summary is kept: the translation goes from (3,
    // 4) through (3, 4) again to (6, 8). Each case is therefore judged by the difference from the
    // one before.
    AcGeVector3d textBefore = AcGeVector3d::kIdentity;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GripProbeCut::moves.clear();
        AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForWrite);
        AcDbIntArray indices;
        for (const int index : c.indices)
            indices.append(index);
        ASSERT_EQ(summary->moveGripPointsAt(indices, offset), Acad::eOk);
        const AcGeVector3d text = summary->textMatrices[0]->translation();
        EXPECT_TRUE((text - textBefore).isEqualTo(c.textMoved))
            << text.x << "," << text.y << "," << text.z;
        textBefore = text;
        // An empty list for the text's grip shows that the bar cut is not called at all when none
        // of the indices is its own.
        EXPECT_EQ(GripProbeCut::moves, c.cutMoves);
    }
}

TEST_F(KorvaneCutGripTest, FollowingABarCutOfAnotherItemMovesTheSummaryToThatDefinitionsList) {
    const AcDbObjectId otherId = drawing.addBar({{0, 0, 0}, {20, 0, 0}});
    // A definition may have no list of summaries yet, and the null pointer then counts as not
    // listed.
    const auto listed = [this](AcDbObjectId definition) {
        AcDbObjectPointer<OmRcBarDefinition> open(definition, AcDb::kForRead);
        const AcDbObjectIdArray* summaries = open->getSummaryIds();
        return summaries != nullptr && summaries->contains(summaryId);
    };
    AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForWrite);
    summary->definitionId = otherId;
    // Puts the summary on the other definition's list first, so that its removal from there can be
    // observed.
    ASSERT_EQ(summary->attachToDefinition(true), Acad::eOk);
    ASSERT_TRUE(listed(otherId));

    // The bar cut leads by way of its placement to the fixture's definition. The summary must
    // change its id and both lists in one go; a leftover entry would let the other definition go
    // on treating it as its own.
    summary->updateFromSource();
    EXPECT_EQ(summary->definitionId, definitionId);
    EXPECT_FALSE(listed(otherId));
    EXPECT_TRUE(listed(definitionId));
}

} // namespace
