// The bar cut scout over single and row cuts of the cut tests' drawing: the
// records of the shape and of the drawn pieces, the bars' matrices, the cut
// point, the nearest position and the crossings with a line.
#include "description/CBarCutScout.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "cuts/OmRcBarRowCut.h"
#include "tests/support/CutDrawing.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/win/WinUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using namespace omrc::test;
using ::testing::HasSubstr;

// Runs the scout over cuts built in memory and compares what it extracts with coordinates worked
// out by hand. A scan turns a cut into records, segments or points in drawing coordinates, plus
// one matrix slot per bar for a row cut. The queries for cut point, nearest position and line
// crossings then combine those records with the matrix of the chosen bar. An optional bar index
// selects the bar, and each query has its own answer to a missing or unusable index. Failed scans
// must leave nothing for the queries to work on.
AcArray<AcGeMatrix3d*> matrixList(std::initializer_list<AcGeMatrix3d*> entries) {
    AcArray<AcGeMatrix3d*> list;
    for (AcGeMatrix3d* entry : entries)
        list.append(entry);
    return list;
}

class CBarCutScoutTest : public CutTest {
protected:
    /// A single cut of the L-shaped bar (0,0)-(1,0)-(1,1), drawn 10 to the right.
    std::unique_ptr<OmRcBarCut> singleCut(const AcGeMatrix3d* placement = nullptr) {
        // PiecesCut lets a test set the drawn pieces itself, which the edge-on test does through a
        // cast.
        auto cut = std::make_unique<PiecesCut>(definitionId, placementId, formworkCutId, placement,
                                               AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis,
                                               AcDbObjectId());
        cut->viewPlacement.setToTranslation({10, 0, 0});
        return cut;
    }
    /// A row cut of three bars 0, absent, and 5 up, drawn 10 to the right.
    std::unique_ptr<OmRcBarRowCut> rowCut() {
        AcGeMatrix3d first;
        AcGeMatrix3d last = AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0));
        auto cut = std::make_unique<OmRcBarRowCut>(
            definitionId, placementId, formworkCutId, matrixList({&first, nullptr, &last}),
            AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        cut->viewPlacement.setToTranslation({10, 0, 0});
        return cut;
    }
};

TEST_F(CBarCutScoutTest, ASingleCutGivesItsShapeInTheDrawing) {
    auto cut = singleCut();
    CBarCutScout scout(cut.get());
    // Three vertices make two segments, and the records already include the shift of 10.
    ASSERT_EQ(scout.getRecords().size(), 2u);
    EXPECT_EQ(scout.getRecords()[0].type, CutRecord::kSegment);
    EXPECT_EQ(scout.getRecords()[0].p2, AcGePoint3d(11, 0, 0));
    EXPECT_EQ(scout.getRecords()[1].p2, AcGePoint3d(11, 1, 0));
    // A single cut has no matrix slots, so the queries below work without a bar index.
    EXPECT_EQ(scout.barMatrixCount(), 0);

    AcGePoint3d point;
    ASSERT_EQ(scout.getCutPoint(&point, std::nullopt), Acad::eOk);
    EXPECT_EQ(point, AcGePoint3d(10, 0, 0));

    // Beyond the end of both segments the nearer end serves; the first wins a tie.
    AcGePoint3d nearest;
    double distance = 0;
    // The height of 3 does not count: from (12, -1) to (11, 0) is sqrt(2), whereas with z it would
    // be sqrt(11).
    ASSERT_EQ(
        scout.findNearest({12, -1, 3}, &nearest, &distance, nullptr, std::nullopt, AcDbObjectId()),
        Acad::eOk);
    EXPECT_EQ(nearest, AcGePoint3d(11, 0, 0));
    EXPECT_DOUBLE_EQ(distance, std::sqrt(2.0));
    // The foot on the first segment is 0.3 away, the one on the upright at x = 11 is 0.5 away. The
    // distance output may be null.
    ASSERT_EQ(
        scout.findNearest({10.5, 0.3, 0}, &nearest, nullptr, nullptr, std::nullopt, AcDbObjectId()),
        Acad::eOk);
    EXPECT_EQ(nearest, AcGePoint3d(10.5, 0, 0));

    AcGePoint3dArray crossings;
    // Only the first segment is met; the upright at x = 11 runs parallel to this line.
    EXPECT_TRUE(scout.intersectLine(
        AcGeLineSeg3d(AcGePoint3d(10.5, -1, 0), AcGePoint3d(10.5, 1, 0)), crossings, 0));
    ASSERT_EQ(crossings.length(), 1);
    EXPECT_EQ(crossings[0], AcGePoint3d(10.5, 0, 0));
}

TEST_F(CBarCutScoutTest, ABarStandingEdgeOnTakesItsRecordsFromTheDrawnPieces) {
    // The bar's X axis turned onto the drawing's Z axis.
    const AcGeMatrix3d edgeOn = AcGeMatrix3d::rotation(-std::numbers::pi / 2, AcGeVector3d::kYAxis);
    auto cut = singleCut(&edgeOn);
    // The first piece has equal ends and becomes a point record, the second a segment.
    static_cast<PiecesCut*>(cut.get())->pieces = {{{1, 1, 0}, {1, 1, 0}}, {{2, 0, 0}, {3, 0, 0}}};
    CBarCutScout scout(cut.get());
    ASSERT_EQ(scout.getRecords().size(), 2u);
    EXPECT_EQ(scout.getRecords()[0].type, CutRecord::kPoint);
    EXPECT_EQ(scout.getRecords()[0].p1, AcGePoint3d(1, 1, 0));
    EXPECT_EQ(scout.getRecords()[1].type, CutRecord::kSegment);
    // Pieces are taken as drawing coordinates: the view placement's shift of 10 is not added to
    // them.
    EXPECT_EQ(scout.getRecords()[1].p2, AcGePoint3d(3, 0, 0));
}

TEST_F(CBarCutScoutTest, ARowCutHasAMatrixPerBarAndACutPointOnEachBar) {
    auto cut = rowCut();
    CBarCutScout scout(cut.get());
    // The absent bar keeps its slot as a null entry, so a bar's index stays its place in the row.
    ASSERT_EQ(scout.barMatrixCount(), 3);
    EXPECT_EQ(scout.barMatrix(1), nullptr);
    AcGePoint3d point;
    // With several bars a cut point needs an index, and here the valid ones are 0 to 2.
    EXPECT_EQ(scout.getCutPoint(&point, std::nullopt), Acad::eProductRefused);
    EXPECT_EQ(scout.getCutPoint(&point, 3), Acad::eProductRefused);
    ASSERT_EQ(scout.getCutPoint(&point, 2), Acad::eOk);
    EXPECT_EQ(point, AcGePoint3d(10, 5, 0));
    ASSERT_EQ(scout.getCutPoint(&point, 1), Acad::eOk) << "a bar without a matrix: unmoved";
    EXPECT_EQ(point, AcGePoint3d(10, 0, 0));

    AcGePoint3dArray crossings;
    const AcGeLineSeg3d across(AcGePoint3d(10.5, -1, 0), AcGePoint3d(10.5, 6, 0));
    EXPECT_FALSE(scout.intersectLine(across, crossings, 3)) << "no such bar";
    // Without an index all bars are tried. The line from y = -1 to 6 meets the lower legs at y = 0
    // and y = 5, and the bar without a matrix adds nothing.
    EXPECT_TRUE(scout.intersectLine(across, crossings, std::nullopt));
    EXPECT_EQ(crossings.length(), 2) << "one crossing on each crossing bar";
}

TEST_F(CBarCutScoutTest, NearestSearchesAllBarsUnlessTheFilterNamesACrossingOne) {
    auto cut = rowCut();
    CBarCutScout scout(cut.get());
    // Bar 2 is nearest at (11, 5), sqrt(2) away; bar 0 comes no closer than (11, 1), sqrt(10)
    // away. An unusable index falls back to searching the whole row, while index 0 confines the
    // search to the farther bar.
    const AcGePoint3d q(12, 4, 0);
    const struct {
        const char* name;
        std::optional<int> filter;
        int bar;
        AcGePoint3d nearest;
    } cases[] = {
        {"no filter", std::nullopt, 2, {11, 5, 0}},
        {"a bar without matrix", 1, 2, {11, 5, 0}},
        {"a bar beyond the row", 7, 2, {11, 5, 0}},
        {"the first bar", 0, 0, {11, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3d nearest;
        int bar = -1;
        ASSERT_EQ(scout.findNearest(q, &nearest, nullptr, &bar, c.filter, AcDbObjectId()),
                  Acad::eOk);
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(nearest, c.nearest);
    }

    // A variable-length bar: the segment counts as its line.
    {
        // The inner block closes the definition again, since an object open for write can't be
        // opened for read by the searches that follow.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        ASSERT_EQ(definition.openStatus(), Acad::eOk);
        definition->markVariableTransient();
    }
    AcGePoint3d nearest;
    // Passing the definition id lets the search see the variable length. The line y = 5 is then
    // extended past x = 11, and its foot (13, 5) is 0.5 away.
    ASSERT_EQ(scout.findNearest({13, 5.5, 0}, &nearest, nullptr, nullptr, 2, definitionId),
              Acad::eOk);
    EXPECT_EQ(nearest, AcGePoint3d(13, 5, 0));
    // With the segments bounded, the upright's (11, 5.5) at distance 2 beats the leg's end (11, 5)
    // at about 2.06.
    ASSERT_EQ(scout.findNearest({13, 5.5, 0}, &nearest, nullptr, nullptr, 2, AcDbObjectId()),
              Acad::eOk);
    EXPECT_EQ(nearest, AcGePoint3d(11, 5.5, 0)) << "without the id: the bar's own segments";
}

TEST_F(CBarCutScoutTest, FailuresLeaveTheScoutEmpty) {
    AcGeMatrix3d* none = nullptr;
    // One missing matrix is tolerated in a row, but here there is none at all, so the scan finds
    // no bar to work with.
    OmRcBarRowCut uncut(definitionId, placementId, formworkCutId, matrixList({none, none}),
                        AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    CBarCutScout scout;
    EXPECT_EQ(scout.scan(&uncut), Acad::eNotConcerned);
    AcGePoint3d point;
    EXPECT_EQ(scout.getCutPoint(&point, 0), Acad::eProductRefused);
    EXPECT_EQ(scout.findNearest(point, &point, nullptr, nullptr, std::nullopt, AcDbObjectId()),
              Acad::eProductRefused);

    const AcDbObjectId lineId = appendToModelSpace(new AcDbLine({0, 0, 0}, {1, 0, 0}));
    // The answer must be queued before the call, because scanId reports the wrong type in a
    // message box.
    hostScriptedAnswers().push(IDOK);
    EXPECT_EQ(scout.scanId(lineId), Acad::eNotDone);
    // The expected text stops before the line number, so edits to the reporting source don't break
    // the test.
    EXPECT_THAT(hostTranscript().text(),
                HasSubstr(L"[message box \"..\\..\\..\\..\\Shared module\\Description\\"
                          L"Description_ARX\\BarCutScout\", flags 48, main window]\n"
                          L"Error 'Wrong object type' on line "));
    EXPECT_TRUE(scout.getRecords().empty());
}

} // namespace
