// Bar counts in cut views: the bars of a row lying behind each other, cuts
// of one definition drawn over each other, and the groups of the reference
// lines of a description.
#include "description/BarCounts.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"
#include "tests/support/CutDrawing.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/WinUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <vector>

namespace {

using namespace omrc::test;
using ::testing::HasSubstr;

/// A cut that names two cut views.
class TwoViewCut : public OmRcBarCut {
public:
    using OmRcBarCut::OmRcBarCut;
    // The view id set on the cut is listed twice, so the list has two entries although both name
    // the same view. What the counting has to notice is the length of the list, not a difference
    // between the ids.
    void getCutViewIds(AcDbObjectIdArray* ids) override {
        OmRcBarCut::getCutViewIds(ids);
        OmRcBarCut::getCutViewIds(ids);
    }
};

// Each test adds cuts at chosen matrices through the helpers below, then asks for the count at one
// of them. The helpers close what they open before they return, so the counting can open the same
// view, placements and cuts itself.
class BarCountsTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        // As placing the bar does: its definition knows the formwork cut
        // that holds the placement.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        // A fatal failure here keeps the test body from running, so no count is taken with a
        // definition that lacks its owner.
        ASSERT_EQ(definition->addOwnerId(formworkCutId), Acad::eOk);
    }

    /// Puts the cut into the drawing and into the view (the fixture's one
    /// unless given), and lists it on its placement, as the view's making
    /// does.
    AcDbObjectId addToView(OmRcBarCut* cut, AcDbObjectId inView = AcDbObjectId()) {
        if (inView.isNull())
            inView = viewId;
        cut->setCutViewId(inView);
        cut->diameter = 0.01;
        // Taken before the cut is handed to the drawing; from then on the cut is reached by its id
        // alone.
        const AcDbObjectId placementOfCut = cut->getPlacementId();
        const AcDbObjectId id = appendToModelSpace(cut);
        AcDbObjectPointer<Miradex> view(inView, AcDb::kForWrite);
        view->addBarCut(id);
        AcDbObjectPointer<OmRcBarReference> placement(placementOfCut, AcDb::kForWrite);
        // The view and the placement must both list the cut. A return other than 1 means that this
        // id was not taken as expected, and the counts that follow would mean little.
        EXPECT_EQ(placement->appendCutId(id), 1);
        return id;
    }
    AcDbObjectId addSingle(const AcGeMatrix3d& placement) {
        return addSingleOf(placementId, placement);
    }
    /// A cut of the bar of placement `of`.
    AcDbObjectId addSingleOf(AcDbObjectId of, const AcGeMatrix3d& placement) {
        // The inner block closes the placement again before addToView opens it for write, which
        // would fail while it is still open for read.
        AcDbObjectId drawn;
        {
            AcDbObjectPointer<OmRcBarReference> bar(of, AcDb::kForRead);
            drawn = bar->getDefinitionId();
        }
        return addToView(new OmRcBarCut(drawn, of, formworkCutId, &placement, AcGePlane(),
                                        AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId()));
    }
    /// A row cut of bars with the matrices given; none for a bar without.
    AcDbObjectId addRow(const std::vector<std::optional<AcGeMatrix3d>>& bars) {
        // The array passed on holds addresses into this vector. Without the reserve, a later
        // push_back could move the matrices and leave the earlier addresses dangling. The vector
        // lives until addToView has returned.
        std::vector<AcGeMatrix3d> kept;
        kept.reserve(bars.size());
        AcArray<AcGeMatrix3d*> matrices;
        for (const auto& bar : bars) {
            if (!bar) {
                matrices.append(nullptr);
                continue;
            }
            kept.push_back(*bar);
            matrices.append(&kept.back());
        }
        return addToView(new OmRcBarRowCut(definitionId, placementId, formworkCutId, matrices,
                                           AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis,
                                           AcDbObjectId()));
    }
    // The count starts at -1, which no test expects, so a call that leaves it unset shows up. The
    // ids put into `found` are those of the other cuts counted, not the cut asked about.
    int countAt(AcDbObjectId id, int barIndex = 0, AcDbObjectIdArray* found = nullptr) {
        AcDbObjectIdArray ownFound;
        AcGePoint3d point;
        int count = -1;
        EXPECT_EQ(
            countBarsInCutViews(count, id, barIndex, found != nullptr ? *found : ownFound, point),
            Acad::eOk);
        return count;
    }
};

// The default matrix is the identity, so cuts made with it lie at the origin, over each other.
const AcGeMatrix3d kIdentity;
// Three units along X, far enough that these cuts do not count with those at the origin.
const AcGeMatrix3d kAside = AcGeMatrix3d::translation(AcGeVector3d(3, 0, 0));

TEST_F(BarCountsTest, BarsBehindEachOtherAndBarsWithoutAMatrixCountTogether) {
    // Each row at a place of its own, so that the rows do not count each other.
    EXPECT_EQ(countAt(addRow({std::nullopt, std::nullopt}), 0), 1) << "no bar crosses";

    // Indices 0 to 5 get the identity, and the resize fills 6 to 9 with empty entries. Asked at
    // index 3, the row gives 6 matching bars plus 4 without a matrix, which is 10.
    std::vector<std::optional<AcGeMatrix3d>> sixMatching(6, kIdentity);
    sixMatching.resize(10);
    EXPECT_EQ(countAt(addRow(sixMatching), 3), 10);

    const AcGeMatrix3d further = AcGeMatrix3d::translation(AcGeVector3d(7, 0, 0));
    // Index 0 lies at X 3, indices 1 to 5 at X 7, and 6 to 9 are empty. The bar at index 0 matches
    // itself alone, so the count is 1 + 4 = 5 and the five bars further on are left out.
    std::vector<std::optional<AcGeMatrix3d>> oneMatching{kAside};
    oneMatching.resize(6, further);
    oneMatching.resize(10);
    EXPECT_EQ(countAt(addRow(oneMatching), 0), 5);
}

TEST_F(BarCountsTest, OtherCutsAtThePlaceCountWhenTurnedOnlyAsTheRulesAllow) {
    const AcDbObjectId reference = addSingle(kIdentity);
    // Y and Z are negated and X stays, a half turn about X. This cut counts.
    AcGeMatrix3d mirroredY;
    mirroredY.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis,
                             -AcGeVector3d::kZAxis);
    // X and Z are negated and Y stays, a half turn about Y. This cut lies at the same place but
    // does not count.
    AcGeMatrix3d reversedX;
    reversedX.setCoordSystem(AcGePoint3d::kOrigin, -AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                             -AcGeVector3d::kZAxis);
    const AcDbObjectId mirrored = addSingle(mirroredY);
    addSingle(reversedX);
    addSingle(kAside);
    // A row whose one crossing bar is turned half round: parallel axes count.
    const AcDbObjectId row =
        addRow({AcGeMatrix3d::rotation(std::numbers::pi, AcGeVector3d::kZAxis), std::nullopt});
    AcDbObjectIdArray found;
    // One for the reference, one for the mirrored cut and two for the row: its turned bar and its
    // bar without a matrix. The reversed cut and the one aside add nothing.
    EXPECT_EQ(countAt(reference, 0, &found), 1 + 1 + 2);
    // The comparison is ordered: the ids come in the order in which the cuts were added to the
    // view.
    EXPECT_EQ(std::vector<AcDbObjectId>(found.begin(), found.end()),
              (std::vector<AcDbObjectId>{mirrored, row}));
}

TEST_F(BarCountsTest, CutsOfEveryPlacementOfTheDefinitionCountAndNoOthers) {
    const AcDbObjectId reference = addSingle(kIdentity);
    // A second placement of the same definition, so its cut at the origin counts although the
    // placement differs.
    const AcDbObjectId again = drawing.addPlacement(definitionId, formworkCutId);
    const AcDbObjectId otherBar = drawing.addBar({{0, 0, 0}, {2, 0, 0}});
    {
        AcDbObjectPointer<OmRcBarDefinition> other(otherBar, AcDb::kForWrite);
        ASSERT_EQ(other->addOwnerId(formworkCutId), Acad::eOk);
    }
    const AcDbObjectId other = drawing.addPlacement(otherBar, formworkCutId);
    // At the same place and in the same view as the reference, so the different definition is the
    // one thing that keeps it out.
    addSingleOf(other, kIdentity);
    const AcDbObjectId ofAgain = addSingleOf(again, kIdentity);
    addSingleOf(again, kAside);
    AcDbObjectIdArray found;
    // The reference and the cut of the second placement at the origin make 2; that placement's
    // other cut lies aside.
    EXPECT_EQ(countAt(reference, 0, &found), 2);
    EXPECT_EQ(std::vector<AcDbObjectId>(found.begin(), found.end()),
              (std::vector<AcDbObjectId>{ofAgain}));
}

TEST_F(BarCountsTest, ACutOfThePlacementInAnotherViewDoesNotCount) {
    const AcDbObjectId reference = addSingle(kIdentity);
    const AcDbObjectId twin = addSingle(kIdentity);
    const AcDbObjectId otherViewId = appendToModelSpace(new Miradex());
    // Same definition, placement and matrix as the twin, and listed on the placement too. The view
    // is all that sets it apart, so a count of 3 would mean that the view was not looked at.
    addToView(new OmRcBarCut(definitionId, placementId, formworkCutId, &kIdentity, AcGePlane(),
                             AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId()),
              otherViewId);
    AcDbObjectIdArray found;
    EXPECT_EQ(countAt(reference, 0, &found), 2);
    EXPECT_EQ(std::vector<AcDbObjectId>(found.begin(), found.end()),
              (std::vector<AcDbObjectId>{twin}));
}

TEST_F(BarCountsTest, ACutWithoutExactlyOneViewIsReported) {
    auto* cut = new TwoViewCut(definitionId, placementId, formworkCutId, nullptr, AcGePlane(),
                               AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    const AcDbObjectId id = addToView(cut);
    // Answers the message box of the error report, so it has to be queued before the call.
    hostScriptedAnswers().push(IDOK);
    int count = 0;
    AcDbObjectIdArray found;
    AcGePoint3d point;
    EXPECT_EQ(countBarsInCutViews(count, id, 0, found, point), Acad::eNotThatKindOfClass);
    // Even on this failure the count is set, from 0 to 1, so a caller still gets the bar itself.
    EXPECT_EQ(count, 1);
    // The expected text stops before the line number, which changes with the source.
    EXPECT_THAT(hostTranscript().text(), HasSubstr(L"Error 'Cannot get a cutView' on line "));
}

TEST_F(BarCountsTest, LinesGroupByPlaceAndRegroupByTheirBarIndices) {
    // Two cuts drawn over each other find each other; a third lies alone.
    const AcDbObjectId first = addSingle(kIdentity);
    const AcDbObjectId twin = addSingle(kIdentity);
    const AcDbObjectId lonely = addSingle(kAside);
    // A null id, for lines that name no cut.
    const AcDbObjectId none;
    struct Case {
        const char* name;
        std::vector<AcDbObjectId> ids;
        std::vector<int> indices;
        int points;
        unsigned total;
        std::vector<int> groups;
    };
    // In the second case `first` already finds `twin`, so the twin opens no group and the total is
    // 2. With `first` and `lonely` the groups hold 2 and 1 bars, and differing counts give the
    // total 0. In the last case the line with index -1 joins the group of the line before it.
    const Case cases[] = {
        {"no lines", {}, {}, 0, 1, {}},
        {"a cut found before is not counted again", {first, twin}, {0, 0}, 1, 2, {2}},
        {"the same cut twice: two groups", {lonely, lonely}, {0, 0}, 2, 1, {1, 1}},
        {"counts differ", {first, lonely}, {0, 0}, 2, 0, {2, 1}},
        {"indices 0, 0, 1 regrouped", {first, twin, twin}, {0, 0, 1}, 2, 2, {2, 1}},
        {"indices 0, -1 regrouped", {none, none}, {0, -1}, 2, 1, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectIdArray ids;
        for (AcDbObjectId id : c.ids)
            ids.append(id);
        AcArray<int> indices;
        for (int index : c.indices)
            indices.append(index);
        AcArray<int> groups;
        // Starts at a value no case expects, so the case without lines shows that the total is
        // really set to 1.
        unsigned total = 99;
        ASSERT_TRUE(countCutBars(total, ids, indices, &groups, false, c.points));
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(std::vector<int>(groups.begin(), groups.end()), c.groups);
    }
}

} // namespace
