// The description base through the test description: text turning, its
// DWG and DXF records, the transform rules of the host's commands for its
// reference lines, copies, and its cut views.
#include "description/OmShDescription.h"

#include "cutview/Miradex.h"
#include "description/OmShBarRowDimension.h"
#include "fuzz/TestDescription.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/RecordFiling.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using namespace omrc::test;

// Radians in one degree: multiply to get radians, divide to get degrees. 130 * kDegree is about
// 2.269.
constexpr double kDegree = std::numbers::pi / 180.0;

// The direction's angle from the X axis, counterclockwise about Z. A negative angle gets a full
// turn added, so -50 reads as 310 and can be compared with the tables below.
double directionInDegrees(const AcGeVector3d& direction) {
    double angle = AcGeVector3d::kXAxis.angleTo(direction, AcGeVector3d::kZAxis) / kDegree;
    return angle < 0 ? angle + 360.0 : angle;
}

// Drawing fixture for the tests in which a description refers to a real bar cut. The command name
// and the selection are host-wide state, which runCommand sets and TearDown clears.
class OmShDescriptionTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerTestDescription();
    }
    void TearDown() override {
        // Selection and command name outlive a single test. Left set, they would make a later
        // test's transform look like part of a MOVE or MIRROR.
        hostSelectionSets().setCurrent({});
        hostVariables().set(L"CMDNAMES", std::wstring());
    }
    /// A cut of the L-shaped bar drawn 10 to the right, shown by the view.
    AcDbObjectId addCut() {
        auto* cut =
            new OmRcBarCut(definitionId, placementId, formworkCutId, /*placementMatrix=*/nullptr,
                           AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        cut->viewPlacement.setToTranslation({10, 0, 0});
        // Ties the cut to the view. The cut view test expects this id back, and the MOVE and
        // MIRROR tests select it.
        cut->setCutViewId(viewId);
        return appendToModelSpace(cut);
    }
    /// A description in the drawing whose one line runs to the cut through (11, 1).
    AcDbObjectId addDescription(AcDbObjectId cutId) {
        auto* description = new TestDescription();
        description->addNode({{cutId, {11, 1, 0}}});
        // The offset is given by hand and flagged as computed, so the mirror test starts from a
        // known (0, 1, 0).
        description->referenceLines.getNode(0)->getLine(0)->offset = AcGeVector3d(0, 1, 0);
        description->referenceLines.getNode(0)->getLine(0)->offsetComputed = true;
        return appendToModelSpace(description);
    }
    // Has to run before transform() or a clone, because the description's behaviour there depends
    // on the command in progress and on what is selected with it.
    static void runCommand(const wchar_t* name, std::vector<AcDbObjectId> selected) {
        hostVariables().set(L"CMDNAMES", std::wstring(name));
        hostSelectionSets().setCurrent(std::move(selected));
    }
    // Opens for read just for this call and returns the point by value, so the description is
    // closed again before the next transform opens it for write.
    static AcGePoint3d firstLinePoint(AcDbObjectId descriptionId) {
        AcDbObjectPointer<TestDescription> description(descriptionId, AcDb::kForRead);
        return description->referenceLines.getNode(0)->getLine(0)->getPoint(0);
    }
    static void transform(AcDbObjectId id, const AcGeMatrix3d& matrix) {
        AcDbObjectPointer<TestDescription> description(id, AcDb::kForWrite);
        // A failed ASSERT leaves only this helper. The calling test goes on and fails at its own
        // checks.
        ASSERT_EQ(description->transformBy(matrix), Acad::eOk);
    }
};

TEST(OmShDescriptionText, AnglesAboveTheThresholdAreTurnedReadable) {
    registerTestDescription();
    // Angles go in as radians, expected directions are in degrees. The threshold is 120.5 degrees:
    // 130 lies above it and turns by 180 to 310, while 120 stays. -10 is the same as 350, so it
    // turns too and ends at 170 (530 less a full turn). 1e-6 radians is about 0.00006 degrees, far
    // outside the tolerance of 1e-9, so it must be snapped to exactly 0. The last case is the
    // threshold itself, which is not turned: the comparison is strictly "above".
    const struct {
        double angle;
        double direction;
    } cases[] = {
        {130 * kDegree, 310},
        {120 * kDegree, 120},
        {-10 * kDegree, 170},
        {1e-6, 0},
        {2.103121748653167, 2.103121748653167 / kDegree},
    };
    EXPECT_DOUBLE_EQ(OmShDescription::kTextTurnThreshold, 2.103121748653167);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        TestDescription description;
        description.setAngle(c.angle);
        EXPECT_NEAR(directionInDegrees(description.textDirection), c.direction, 1e-9);
    }
    TestDescription description;
    description.setAngle(130 * kDegree);
    // setAngle has already turned the text to 310. The readable angle adds another half turn and
    // is not reduced to one full turn: the result is 490 degrees, not 130.
    EXPECT_NEAR(OmShDescription::readableTextAngle(description), (310 + 180) * kDegree, 1e-9);
    const AcGeMatrix3d mirrorX =
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
    EXPECT_FALSE(OmShDescription::isTextFlippedByTransform(description, AcGeMatrix3d::kIdentity));
    description.setAngle(0.0);
    // The mirror plane's normal is X, so a text along X would run along -X afterwards. That is 180
    // degrees, above the threshold, and so counts as flipped.
    EXPECT_TRUE(OmShDescription::isTextFlippedByTransform(description, mirrorX));

    // A transform that turns the text onto the Z axis leaves the direction.
    description.setAngle(0.0);
    // Turning X by -90 degrees about Y gives +Z, which has no part in the XY plane to take a text
    // direction from. The old direction has to stay.
    description.transformBy(AcGeMatrix3d::rotation(-std::numbers::pi / 2, AcGeVector3d::kYAxis));
    EXPECT_EQ(description.textDirection, AcGeVector3d::kXAxis);
}

/// The DWG record of a description with the version and text direction given.
std::vector<Adesk::UInt8> descriptionRecord(Adesk::Int32 version, const AcGeVector3d& direction) {
    TestDescription source;
    DwgMemoryFiler filer;
    // The record is written field by field, in the order dwgInFields expects, because the
    // description's own writer could not produce other versions or a damaged direction. A change
    // of the record's layout has to be repeated here and in the segment count test below.
    source.AcDbEntity::dwgOutFields(&filer);
    source.templateLines.dwgOutFields(&filer);
    filer.writeInt32(23);
    filer.writeInt32(version);
    filer.writeHardPointerId(AcDbHardPointerId());
    filer.writeHardPointerId(AcDbHardPointerId());
    filer.writePoint3d(AcGePoint3d(1, 2, 0));
    filer.writeVector3d(AcGeVector3d::kXAxis);
    filer.writeVector3d(direction);
    filer.writeVector3d(AcGeVector3d(2, 0, 0));
    filer.writeDouble(0.8);
    filer.writeDouble(0.1);
    // The segment count. With 0, no segment points follow.
    filer.writeInt32(0);
    filer.writeBoolean(Adesk::kTrue);
    // This flag is in the record from version 4 on. Written for version 3, it would shift the
    // reference lines behind it.
    if (version >= 4)
        filer.writeBoolean(Adesk::kTrue);
    source.referenceLines.dwgOutFields(&filer);
    return filer.bytes();
}

TEST(OmShDescriptionFiling, OlderAndNewerVersionsAndADamagedDirection) {
    registerTestDescription();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Expected state after the load. A refused record ends before the direction, so the new
    // object's X direction and false flag remain. Version 3 has no flag to read, so false remains
    // there as well, while its direction does come from the record.
    const struct {
        const char* name;
        Adesk::Int32 version;
        AcGeVector3d direction;
        Acad::ErrorStatus status;
        bool verticalLeader;
        AcGeVector3d loadedDirection;
    } cases[] = {
        {"version 5 is refused", 5, AcGeVector3d::kYAxis, Acad::eNewerDataVersion, false,
         AcGeVector3d::kXAxis},
        {"version 3 keeps the vertical leader", 3, AcGeVector3d::kYAxis, Acad::eOk, false,
         AcGeVector3d::kYAxis},
        {"version 4 reads it", 4, AcGeVector3d::kYAxis, Acad::eOk, true, AcGeVector3d::kYAxis},
        {"a NaN direction loads as X", 4, AcGeVector3d(nan, 0, 0), Acad::eOk, true,
         AcGeVector3d::kXAxis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer;
        filer.setBytes(descriptionRecord(c.version, c.direction));
        TestDescription description;
        EXPECT_EQ(description.dwgInFields(&filer), c.status);
        // The version is kept even when the record is refused, so it can still be seen why.
        EXPECT_EQ(description.loadedVersion, c.version);
        EXPECT_EQ(description.verticalLeader, c.verticalLeader);
        EXPECT_EQ(description.textDirection, c.loadedDirection);
        // These fields lie behind the version number, so a refused record says nothing about them.
        if (c.status == Acad::eOk) {
            EXPECT_TRUE(description.leaderMode);
            EXPECT_EQ(description.widthFactor, 0.8);
        }
    }
}

TEST(OmShDescriptionFiling, ASegmentCountBeyondTheStreamEndsTheRead) {
    registerTestDescription();
    TestDescription source;
    DwgMemoryFiler filer;
    source.AcDbEntity::dwgOutFields(&filer);
    source.templateLines.dwgOutFields(&filer);
    filer.writeInt32(23);
    filer.writeInt32(4);
    filer.writeHardPointerId(AcDbHardPointerId());
    filer.writeHardPointerId(AcDbHardPointerId());
    filer.writePoint3d(AcGePoint3d());
    for (int i = 0; i < 3; ++i)
        filer.writeVector3d(AcGeVector3d::kXAxis);
    filer.writeDouble(0.8);
    filer.writeDouble(0.1);
    // The count promises over two billion segments, but only the two points of one segment follow.
    // The reader has to notice the end of the stream instead of trusting the count for its loop or
    // its memory.
    filer.writeInt32(0x7fffffff);
    filer.writePoint3d(AcGePoint3d(1, 0, 0));
    filer.writePoint3d(AcGePoint3d(2, 0, 0));
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    TestDescription description;
    EXPECT_NE(description.dwgInFields(&filer), Acad::eOk);
    // One complete segment was there to read. Whether it is kept after the failure is left open,
    // but nothing may be made up beyond it.
    EXPECT_LE(description.layout.getSegmentCount(), 1);
}

TEST(OmShDescriptionFiling, BothFormsKeepLinesSegmentsAndTemplateLines) {
    registerTestDescription();
    TestDescription source;
    source.addTemplateLine(DescString(L"&N&P&S&D1", /*type=*/0));
    // The Z of 6 is there to be lost: the position is expected back as (4, 5, 0) in both forms.
    source.setPosition(AcGePoint3d(4, 5, 6));
    source.setAngle(0.5);
    source.widthFactor = 0.75;
    source.lineGap = 0.2;
    source.leaderMode = true;
    source.verticalLeader = true;
    source.layout.setSegment(0, new AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    source.addNode({{AcDbObjectId::kNull, {1, 1, 0}}});
    // An empty place must come back as an empty place. Dropping it would renumber the nodes after
    // it.
    source.referenceLines.appendNode(nullptr);
    source.setMarkSize(0.3);
    forBothForms([&](FilerForm form) {
        TestDescription read;
        // Cleared first, so a true after the read can only have come from the record.
        read.verticalLeader = false;
        ASSERT_EQ(recordRoundTrip(form, source, &read), Acad::eOk);
        ASSERT_EQ(read.templateLines.length(), 1);
        EXPECT_EQ(read.position, AcGePoint3d(4, 5, 0));
        EXPECT_TRUE(read.textDirection.isEqualTo(source.textDirection));
        EXPECT_EQ(read.lineGap, 0.2);
        EXPECT_TRUE(read.leaderMode);
        // True is expected for DWG alone. After DXF the false set above has to be untouched.
        EXPECT_EQ(read.verticalLeader, form == FilerForm::dwg) << "DXF has no group for it";
        ASSERT_EQ(read.layout.getSegmentCount(), 1);
        EXPECT_EQ(read.layout.getSegment(0)->endPoint(), AcGePoint3d(1, 0, 0));
        ASSERT_EQ(read.referenceLines.getNodeCount(), 2);
        EXPECT_EQ(read.referenceLines.getNode(1), nullptr);
        EXPECT_EQ(read.getMarkSize(), 0.3);
        EXPECT_EQ(read.loadedVersion, 4);
    });
}

TEST_F(OmShDescriptionTest, MoveWithTheCutViewLeavesTheLinesAndMirrorMovesThem) {
    const AcDbObjectId cutId = addCut();
    const AcDbObjectId descriptionId = addDescription(cutId);
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(0, 3, 0));

    // The view showing the cut moves along. The cut then brings the line's end with it, so moving
    // the line here as well would shift it twice.
    runCommand(L"MOVE", {descriptionId, viewId});
    transform(descriptionId, shift);
    EXPECT_EQ(firstLinePoint(descriptionId), AcGePoint3d(11, 1, 0)) << "the cut moves its end";

    // With the description selected by itself nothing else moves the line, so the transform
    // applies to it: y goes from 1 to 4.
    runCommand(L"MOVE", {descriptionId});
    transform(descriptionId, shift);
    EXPECT_EQ(firstLinePoint(descriptionId), AcGePoint3d(11, 4, 0)) << "moved alone";

    const AcGeMatrix3d mirror =
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis));
    // The view is selected again, yet MIRROR does transform the lines. The plane's normal is Y, so
    // y changes sign: the point goes from 4 to -4 and the offset from 1 to -1.
    runCommand(L"MIRROR", {descriptionId, viewId});
    transform(descriptionId, mirror);
    EXPECT_EQ(firstLinePoint(descriptionId), AcGePoint3d(11, -4, 0));
    AcDbObjectPointer<TestDescription> description(descriptionId, AcDb::kForRead);
    EXPECT_EQ(description->referenceLines.getNode(0)->getLine(0)->offset, AcGeVector3d(0, -1, 0));
    // The position follows every transform, including the first MOVE that left the lines alone: 0
    // + 3 + 3 = 6, mirrored to -6.
    EXPECT_EQ(description->position, AcGePoint3d(0, -6, 0)) << "moved twice, then mirrored";
}

TEST_F(OmShDescriptionTest, CopiesAreMarkedUnlessARowDimensionGroupsThemWithUnselectedCuts) {
    const AcDbObjectId cutId = addCut();
    const AcDbObjectId descriptionId = addDescription(cutId);
    // Looked up in its own scope, so the block table is closed again before cloning opens model
    // space for write.
    AcDbObjectId modelSpace;
    {
        AcDbObjectPointer<AcDbBlockTable> table(drawing.db.blockTableId(), AcDb::kForRead);
        table->getAt(L"*Model_Space", modelSpace);
    }
    // Clones the description into model space under the current command. The caller's pointer is
    // set to null first, because a declined copy also returns eOk and only the null pointer shows
    // it. A clone that is made comes back open, and the caller has to close it.
    auto cloneOf = [&](AcDbObject** clone) {
        AcDbObjectPointer<AcDbObject> into(modelSpace, AcDb::kForWrite);
        AcDbObjectPointer<TestDescription> description(descriptionId, AcDb::kForRead);
        AcDbIdMapping map(AcDb::kDcCopy);
        *clone = nullptr;
        return description->deepClone(into.object(), *clone, map, Adesk::kTrue);
    };
    runCommand(L"COPY", {descriptionId});
    AcDbObject* clone = nullptr;
    ASSERT_EQ(cloneOf(&clone), Acad::eOk);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<TestDescription*>(clone)->cloneMark, 1);
    clone->close();

    // The grouping is entered at both ends: the dimension lists the description, and the cut the
    // description points at lists the dimension.
    auto* dimension = new OmShBarRowDimension();
    dimension->descriptionList.append(descriptionId);
    const AcDbObjectId dimensionId = appendToModelSpace(dimension);
    {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        ASSERT_EQ(cut->appendRowDimension(dimensionId), Acad::eOk);
    }
    {
        AcDbObjectPointer<TestDescription> description(descriptionId, AcDb::kForRead);
        EXPECT_TRUE(description->isGroupedByRowDimension());
    }
    // The selection is still the description alone. Its cut is not being copied, so no clone is
    // made, although the call succeeds.
    ASSERT_EQ(cloneOf(&clone), Acad::eOk);
    EXPECT_EQ(clone, nullptr) << "grouped: it goes with its cuts";
    // Now the cut is copied too, so the grouped description gets its clone after all.
    runCommand(L"COPY", {descriptionId, cutId});
    ASSERT_EQ(cloneOf(&clone), Acad::eOk);
    ASSERT_NE(clone, nullptr);
    clone->close();
}

TEST_F(OmShDescriptionTest, CutViewsComeFromTheFirstReferencedCut) {
    const AcDbObjectId cutId = addCut();
    const AcDbObjectId descriptionId = addDescription(cutId);
    AcDbObjectPointer<TestDescription> description(descriptionId, AcDb::kForWrite);
    AcDbObjectIdArray ids;
    // An unrelated id put in beforehand. A length of 1 below shows that the call replaces the
    // list's content and does not append to it.
    ids.append(definitionId);
    description->getCutViewIds(ids);
    ASSERT_EQ(ids.length(), 1);
    EXPECT_EQ(ids[0], viewId);
    {
        // Open for write elsewhere: reached all the same.
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        description->getCutViewIds(ids);
        EXPECT_EQ(ids.length(), 1);
    }
    description->referenceLines.clear();
    description->getCutViewIds(ids);
    ASSERT_EQ(ids.length(), 1);
    // Without reference lines the list still has one entry, a null id, so a caller has to test
    // ids[0] and not the length.
    EXPECT_TRUE(ids[0].isNull());
}

} // namespace
