// The bar row's grips and stretch points in each view, and what dragging
// them does: path ends, the circle's radius, the whole row, and the bar's
// shape seen face-on.
#include "bar/rows/OmRcBarRowReference.h"
#include "tests/bar/placement/EditedPlacementFixture.h"
#include "tests/support/RowFixtures.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"

#include "host/ed/LispSymbols.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class GripRow : public RowProbe {
public:
    using OmRcBarRowReference::dragDefinition;
    using OmRcBarRowReference::origin;
    using OmRcBarRowReference::viewDirection;
};

class OmRcBarRowGripsTest : public RowTest {
protected:
    /// A straight row along world X from 0 to 1000, its bars standing
    /// across the path, seen along `view`.
    std::unique_ptr<GripRow> straightRow(const AcGeVector3d& view, AcDbObjectId definition = {}) {
        auto row = makeRow<GripRow>({{0, 0, 0}, {1000, 0, 0}}, /*start=*/50, {}, definition);
        row->endOffsetEntered = row->endOffset = 50;
        addGroup(*row, /*count=*/9, /*spacing=*/100);
        row->standAcross();
        row->viewDirection = view;
        return row;
    }

    static std::vector<AcGePoint3d> gripsOf(const OmRcBarRowReference& row,
                                            Acad::ErrorStatus* status = nullptr) {
        AcGePoint3dArray points;
        AcDbIntArray modes;
        AcDbIntArray ids;
        const Acad::ErrorStatus es = row.getGripPoints(points, modes, ids);
        if (status != nullptr)
            *status = es;
        return {points.begin(), points.end()};
    }

    static std::vector<AcGePoint3d> stretchPointsOf(const OmRcBarRowReference& row) {
        AcGePoint3dArray points;
        row.getStretchPoints(points);
        return {points.begin(), points.end()};
    }

    static AcGePoint3d vertex(const OmRcBarRowReference& row, unsigned int index) {
        AcGePoint3d point;
        row.getPath()->getPointAt(index, point);
        return point;
    }

    static AcDbIntArray indices(std::initializer_list<int> values) {
        AcDbIntArray out;
        for (int value : values)
            out.append(value);
        return out;
    }

    void makeVariable() {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        ASSERT_EQ(definition.openStatus(), Acad::eOk);
        definition->setVariable();
    }
};

void expectPoints(const std::vector<AcGePoint3d>& actual,
                  const std::vector<AcGePoint3d>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(actual[i].isEqualTo(expected[i]))
            << "point " << i << ": " << actual[i].x << ", " << actual[i].y << ", " << actual[i].z;
}

TEST_F(OmRcBarRowGripsTest, EdgeOnTheRowOffersItsEndsAndMiddle) {
    auto row = straightRow(AcGeVector3d::kZAxis);
    EXPECT_EQ(row->getViewFacing(nullptr), 1);
    Acad::ErrorStatus status = Acad::eNotApplicable;
    expectPoints(gripsOf(*row, &status), {{0, 0, 0}, {1000, 0, 0}, {500, 0, 0}});
    EXPECT_EQ(status, Acad::eOk);
    // Asking for them fills the group share list: (50 + 900 + 50) / 1000.
    ASSERT_EQ(OmRcBarRowReference::groupShares.length(), 1);
    EXPECT_DOUBLE_EQ(OmRcBarRowReference::groupShares[0], 1.0);

    // The middle drags the whole row in the view's plane.
    ASSERT_EQ(row->moveGripPointsAt(indices({2}), {10, 20, 30}), Acad::eOk);
    EXPECT_TRUE(vertex(*row, 0).isEqualTo({10, 20, 0}));
    EXPECT_TRUE(row->origin.isEqualTo({10, 20, 0}));
    EXPECT_EQ(row->groups(), (std::vector<double>{9, 100}));

    // The end drags the path's end.
    ASSERT_EQ(row->moveGripPointsAt(indices({1}), {200, 0, 0}), Acad::eOk);
    EXPECT_EQ(row->groups(), (std::vector<double>{11, 100}));
    EXPECT_TRUE(vertex(*row, 1).isEqualTo({1210, 20, 0}));
}

TEST_F(OmRcBarRowGripsTest, AVariableRowOrModeFourOffersOnlyTheMiddle) {
    struct Case {
        const char* name;
        bool variable;
        Adesk::UInt8 mode;
    };
    const Case cases[] = {
        {"mode 4", false, OmRcBarRowReference::kAlongPathWithOffsets},
        {"variable", true, OmRcBarRowReference::kAlongPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variable)
            makeVariable();
        auto row = straightRow(AcGeVector3d::kZAxis);
        row->setMode(c.mode);
        expectPoints(gripsOf(*row), {{500, 0, 0}});
        // The middle, index 0, moves the row.
        ASSERT_EQ(row->moveGripPointsAt(indices({0}), {0, 40, 0}), Acad::eOk);
        EXPECT_TRUE(vertex(*row, 0).isEqualTo({0, 40, 0}));
        EXPECT_TRUE(vertex(*row, 1).isEqualTo({1000, 40, 0}));
    }
}

TEST_F(OmRcBarRowGripsTest, ACircularRowOffersItsCentreAndStartAndResizes) {
    auto row = makeRow<GripRow>({{0, 0, 0}, {200, 0, 0}, {0, 0, 0}}, /*start=*/0, {1, 1});
    row->setMode(OmRcBarRowReference::kAlongPathOwnGrips);
    row->standAcross();
    row->viewDirection = AcGeVector3d::kZAxis;
    addGroup(*row, /*count=*/6, /*spacing=*/100);
    expectPoints(gripsOf(*row), {{100, 0, 0}, {0, 0, 0}});

    // Twice the distance from the centre: twice the radius, and the longer
    // path goes to the groups at the start.
    ASSERT_EQ(row->moveGripPointsAt(indices({1}), {-100, 0, 0}), Acad::eOk);
    EXPECT_TRUE(vertex(*row, 0).isEqualTo({-100, 0, 0}));
    EXPECT_TRUE(vertex(*row, 1).isEqualTo({300, 0, 0}));
    EXPECT_TRUE(vertex(*row, 2).isEqualTo({-100, 0, 0}));
    const double added = 2 * std::numbers::pi * 100;
    const std::vector<double> groups = row->groups();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0], 1);
    EXPECT_NEAR(groups[1], added - 600, 1e-9);
    EXPECT_EQ(groups[2], 12);

    // The centre drags the whole row.
    ASSERT_EQ(row->moveGripPointsAt(indices({0}), {0, 50, 0}), Acad::eOk);
    EXPECT_TRUE(vertex(*row, 1).isEqualTo({300, 50, 0}));
}

TEST_F(OmRcBarRowGripsTest, FaceOnTheFirstBarsGripsAndObliquelyNone) {
    auto faceOn = straightRow(AcGeVector3d::kXAxis);
    EXPECT_EQ(faceOn->getViewFacing(nullptr), 2);
    const std::vector<AcGePoint3d> grips = gripsOf(*faceOn);
    // Three vertices: three vertex grips, two segment grips, the centre.
    ASSERT_EQ(grips.size(), 6u);
    AcGePoint3dArray vertices;
    ASSERT_EQ(faceOn->getVertexPoints(&vertices, 1, 0), Acad::eOk);
    ASSERT_EQ(vertices.length(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(grips[i].isEqualTo(vertices[i])) << i;
    EXPECT_TRUE(grips[3].isEqualTo(vertices[0] + (vertices[1] - vertices[0]) / 2.0));
    EXPECT_TRUE(grips[5].isEqualTo(vertices[0] + (vertices[2] - vertices[0]) / 2.0))
        << "the centre grip at 2v - 1";

    auto oblique = straightRow(AcGeVector3d(1, 0, 1).normal());
    EXPECT_EQ(oblique->getViewFacing(nullptr), -1);
    Acad::ErrorStatus status = Acad::eOk;
    EXPECT_TRUE(gripsOf(*oblique, &status).empty());
    EXPECT_EQ(status, Acad::eNotDone);
    EXPECT_TRUE(stretchPointsOf(*oblique).empty());
}

TEST_F(OmRcBarRowGripsTest, PointsOnCutMovesTheStraightSegmentGripsByTheCover) {
    auto definition = makeDefinition({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    definition->vertices->at(0)->offsetDirection = AcGeVector3d(0, -1, 0);
    const AcDbObjectId bar = drawing.addPrepared(std::move(definition));
    auto row = straightRow(AcGeVector3d::kXAxis, bar);
    row->setCovers(AcGeDoubleArray());
    for (double value : {0.0, 5.0, 7.0, 0.0})
        row->appendCover(value);
    const AcGePoint3d plain = gripsOf(*row).at(3);
    resbuf t{};
    t.restype = RTT;
    ASSERT_EQ(acedPutSym(L"POINTSONCUT", &t), RTNORM);
    const std::vector<AcGePoint3d> onCut = gripsOf(*row);
    acedPutSym(L"POINTSONCUT", /*value=*/nullptr);
    ASSERT_EQ(onCut.size(), 6u);
    EXPECT_NEAR(onCut[3].distanceTo(plain), 5.0, 1e-9) << "the first segment's cover";
}

TEST_F(OmRcBarRowGripsTest, StretchPointsAreThePathEndsAndTheMiddleBarsVertices) {
    auto row = straightRow(AcGeVector3d::kZAxis);
    const std::vector<AcGePoint3d> points = stretchPointsOf(*row);
    // Ten bars: the stretch bar is bar 5, at 550.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_TRUE(points[0].isEqualTo({0, 0, 0}));
    EXPECT_TRUE(points[1].isEqualTo({1000, 0, 0}));
    AcGePoint3dArray barVertices;
    ASSERT_EQ(row->getVertexPoints(&barVertices, 1, 5), Acad::eOk);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(points[2 + i].isEqualTo(barVertices[i])) << i;
    EXPECT_FALSE(OmRcBarRowReference::stretchQuery);

    // Every point selected: the row moves whole, its shape unchanged.
    ASSERT_EQ(row->moveStretchPointsAt(indices({0, 1, 2, 3, 4}), {5, 6, 0}), Acad::eOk);
    EXPECT_TRUE(vertex(*row, 0).isEqualTo({5, 6, 0}));
    EXPECT_TRUE(vertex(*row, 1).isEqualTo({1005, 6, 0}));
    EXPECT_EQ(row->groups(), (std::vector<double>{9, 100}));

    // The path end alone lengthens the row.
    ASSERT_EQ(row->moveStretchPointsAt(indices({1}), {100, 0, 0}), Acad::eOk);
    EXPECT_EQ(row->groups(), (std::vector<double>{10, 100}));
}

/// Rows in a drawing whose definitions are filed, as the placement's edit
/// commits a new shape.
class OmRcBarRowFaceOnEdit : public EditedPlacementTest {
protected:
    void SetUp() override {
        EditedPlacementTest::SetUp();
        resetRowModuleState();
    }
    void TearDown() override {
        resetRowModuleState();
        EditedPlacementTest::TearDown();
    }

    /// A row in model space of a filed straight bar 2 long, standing
    /// across a straight path along world X from 0 to 1000 with offsets of
    /// 50 and 9 spacings of 100, seen along `view`.
    AcDbObjectId addStraightRow(const AcGeVector3d& view, Adesk::UInt8 mode) {
        auto definition = makeBar({AcGePoint3d::kOrigin, {2, 0, 0}}, L"1");
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        auto row = std::make_unique<GripRow>();
        row->definitionId = file(std::move(definition));
        row->fixedAngle = -1.0;
        AcGePoint3dArray points;
        points.append(AcGePoint3d::kOrigin);
        points.append(AcGePoint3d(1000, 0, 0));
        row->buildPath(points, AcGeDoubleArray(), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        const double start = 50.0;
        const double count = 9.0;
        const double spacing = 100.0;
        row->setOffsets(&start, &start);
        row->addSpacing(&count, &spacing);
        row->standAcross();
        row->viewDirection = view;
        row->setMode(mode);
        return appendToModelSpace(row.release());
    }
};

TEST_F(OmRcBarRowFaceOnEdit, AVertexDraggedFaceOnReshapesEveryBarAndTheStartFollows) {
    // A straight bar on a straight row whose bars stand as placed (their
    // shape's centre is not put on the path): two stretch points, so the
    // start moves by half the drag.
    const AcDbObjectId rowId = addStraightRow(AcGeVector3d::kXAxis, OmRcBarRowReference::kAsPlaced);

    AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
    ASSERT_EQ(row.openStatus(), Acad::eOk);
    AcGePoint3dArray stretchPoints;
    ASSERT_EQ(row->getStretchPoints(stretchPoints), Acad::eOk);
    ASSERT_EQ(stretchPoints.length(), 2);
    AcGePoint3dArray grips;
    AcDbIntArray modes;
    AcDbIntArray ids;
    ASSERT_EQ(row->getGripPoints(grips, modes, ids), Acad::eOk);
    ASSERT_EQ(grips.length(), 4) << "two vertices, one segment, the centre";
    const AcGeVector3d drag = (grips[1] - grips[0]).normal();

    hostTranscript().clear();
    ASSERT_EQ(row->moveGripPointsAt(indexList({1}), drag), Acad::eOk)
        << std::string(hostTranscript().text().begin(), hostTranscript().text().end());
    AcGePoint3d first;
    row->getPath()->getPointAt(/*index=*/0, first);
    EXPECT_TRUE(first.isEqualTo(AcGePoint3d::kOrigin + drag / 2.0))
        << first.x << " " << first.y << " " << first.z << " drag " << drag.x << " " << drag.y << " "
        << drag.z;
    for (int bar : {0, 3, 9}) {
        AcGePoint3dArray barPoints;
        ASSERT_EQ(row->getVertexPoints(&barPoints, 1, bar), Acad::eOk);
        ASSERT_EQ(barPoints.length(), 2);
        EXPECT_NEAR(barPoints[0].distanceTo(barPoints[1]), 3.0, 1e-9) << "bar " << bar;
    }
}

TEST_F(OmRcBarRowFaceOnEdit, AStretchedPathEndInADrawingLeavesTheRestOfTheRowInPlace) {
    // The bar's centre is measured before and after the stretch with the
    // definition readable: the row moves only where its end was dragged.
    const AcDbObjectId rowId =
        addStraightRow(AcGeVector3d::kZAxis, OmRcBarRowReference::kAlongPath);

    AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
    ASSERT_EQ(row.openStatus(), Acad::eOk);
    ASSERT_EQ(row->moveStretchPointsAt(indexList({1}), {100, 0, 0}), Acad::eOk);
    AcGePoint3d first;
    AcGePoint3d last;
    row->getPath()->getPointAt(/*index=*/0, first);
    row->getPath()->getPointAt(/*index=*/1, last);
    EXPECT_TRUE(first.isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(last.isEqualTo({1100, 0, 0}));
}

TEST_F(OmRcBarRowGripsTest, AShapeThatCannotBeHadShowsTheErrorBox) {
    auto row = straightRow(AcGeVector3d::kXAxis);
    row->definitionId = AcDbObjectId();
    hostTranscript().clear();
    const int first = 0;
    AcGePoint3dArray points;
    EXPECT_NE(row->getBarGripPoints(&points, &first, true), Acad::eOk);
    EXPECT_NE(hostTranscript().text().find(L"on line 5105."), std::wstring::npos)
        << std::string(hostTranscript().text().begin(), hostTranscript().text().end());
}

} // namespace
