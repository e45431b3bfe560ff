// Building, reversing, copying, converting and measuring polylines.
#include "core/PolylineUtilities.h"

#include "formwork/OmShPolyline.h"
#include "tests/support/GeExpect.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using omrc::test::UtilityFixture;

/// A vertex as a world point and its bulge.
struct Vertex {
    AcGePoint3d point;
    // Belongs to the segment that starts at this vertex. On the last vertex of an open polyline it
    // shapes nothing.
    double bulge;
};

// Reading 3D points gives world coordinates, so a wrong normal or elevation shows up in the
// comparisons as well as a wrong vertex.
std::vector<Vertex> verticesOf(const AcDbPolyline& polyline) {
    std::vector<Vertex> vertices;
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        Vertex vertex{};
        polyline.getPointAt(i, vertex.point);
        polyline.getBulgeAt(i, vertex.bulge);
        vertices.push_back(vertex);
    }
    return vertices;
}

void expectVertices(const AcDbPolyline& polyline, const std::vector<Vertex>& expected) {
    const std::vector<Vertex> actual = verticesOf(polyline);
    // Comes before the loop because the loop indexes both lists by the actual size. A fatal
    // failure here leaves this helper, but the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        // Points are compared within the geometry library's tolerance, since they may have been
        // through a plane and back. Bulges are held to a few units in the last place.
        EXPECT_TRUE(actual[i].point.isEqualTo(expected[i].point))
            << actual[i].point.x << ", " << actual[i].point.y << ", " << actual[i].point.z;
        EXPECT_DOUBLE_EQ(actual[i].bulge, expected[i].bulge);
    }
}

AcGeDoubleArray bulgesOf(std::initializer_list<double> bulges) {
    AcGeDoubleArray array;
    for (double bulge : bulges)
        array.append(bulge);
    return array;
}

/// A polyline in the XY plane through 2D points with bulges.
std::unique_ptr<AcDbPolyline> planPolyline(std::initializer_list<Vertex> vertices,
                                           bool closed = false) {
    // Takes x and y and ignores z, so the result starts at elevation 0. A test that needs another
    // plane sets the normal or elevation afterwards, which carries the vertices along.
    auto polyline = std::make_unique<AcDbPolyline>();
    unsigned int index = 0;
    for (const Vertex& vertex : vertices)
        polyline->addVertexAt(index++, AcGePoint2d(vertex.point.x, vertex.point.y), vertex.bulge);
    polyline->setClosed(closed);
    return polyline;
}

// A simple polyline with straight segments. The closed flag adds the segment back to the start
// without storing the first point twice.
std::unique_ptr<AcDb3dPolyline> polyline3d(std::initializer_list<AcGePoint3d> points, bool closed) {
    return std::make_unique<AcDb3dPolyline>(AcDb::k3dSimplePoly, getest::pointArray(points),
                                            closed ? Adesk::kTrue : Adesk::kFalse);
}

// For a closed polyline the list ends with its first point again, so three vertices read as four
// points.
std::vector<AcGePoint3d> pointsOf3d(const AcDb3dPolyline* polyline) {
    AcGePoint3dArray points;
    get3dPolylinePoints(polyline, &points);
    return {points.begin(), points.end()};
}

void expectPoints(const std::vector<AcGePoint3d>& actual,
                  const std::vector<AcGePoint3d>& expected) {
    // Guards the indexing of the expected list below, as that list could be the shorter one.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(actual[i].isEqualTo(expected[i])) << "point " << i;
}

TEST(PolylineConstruction, RepeatedPointsAreDroppedWithTheirBulges) {
    AcDbPolyline* polyline = nullptr;
    // The bulges are matched to the points by index before anything is dropped. The second point
    // repeats the first and goes together with its 0.5, while the first keeps its 0.7.
    const AcGeDoubleArray bulges = bulgesOf({0.7, 0.5, 0.0});
    ASSERT_EQ(pointArrayToPolyline(getest::pointArray({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}), &bulges,
                                   AcGeVector3d::kZAxis, &polyline),
              Acad::eOk);
    expectVertices(*polyline, {{{0, 0, 0}, 0.7}, {{1, 0, 0}, 0.0}});

    // The old polyline is replaced; without bulges every segment is straight,
    // and a shorter bulge list leaves the rest straight too.
    const AcGeDoubleArray shortBulges = bulgesOf({0.25});
    // The list covers index 0 only, so vertices 1 and 2 get a bulge of 0.
    ASSERT_EQ(pointArrayToPolyline(getest::pointArray({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}),
                                   &shortBulges, AcGeVector3d::kZAxis, &polyline),
              Acad::eOk);
    expectVertices(*polyline, {{{0, 0, 0}, 0.25}, {{2, 0, 0}, 0.0}, {{2, 2, 0}, 0.0}});
    ASSERT_EQ(pointArrayToPolyline(getest::pointArray({{3, 0, 0}, {3, 3, 0}}), nullptr,
                                   AcGeVector3d::kZAxis, &polyline),
              Acad::eOk);
    expectVertices(*polyline, {{{3, 0, 0}, 0.0}, {{3, 3, 0}, 0.0}});
    // The caller owns the polyline that the last call left in the pointer.
    delete polyline;
}

// The points come back as they went in only if they lie in one plane square to the normal. They do
// in these cases: z is 5, x is 2, and in the slanted one x + y + z is 1 for each point.
TEST(PolylineConstruction, ThePolylineLiesInThePlaneOfTheNormalAtTheFirstPoint) {
    struct Case {
        const char* name;
        AcGeVector3d normal;
        std::vector<AcGePoint3d> points;
    };
    const Case cases[] = {
        {"PlanAtHeight5", AcGeVector3d::kZAxis, {{0, 0, 5}, {4, 0, 5}, {4, 3, 5}}},
        {"UprightPlane", AcGeVector3d::kXAxis, {{2, 0, 0}, {2, 5, 0}, {2, 5, 7}}},
        {"SlantedPlane", AcGeVector3d(1, 1, 1), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        for (const AcGePoint3d& point : c.points)
            points.append(point);
        AcDbPolyline* polyline = nullptr;
        ASSERT_EQ(pointArrayToPolyline(points, nullptr, c.normal, &polyline), Acad::eOk);
        // The normal may be passed at any length: (1, 1, 1) has length 1.73, and the polyline
        // stores the unit vector.
        EXPECT_TRUE(polyline->normal().isEqualTo(c.normal.normal()));
        std::vector<Vertex> expected;
        for (const AcGePoint3d& point : c.points)
            expected.push_back({point, 0.0});
        expectVertices(*polyline, expected);
        delete polyline;
    }

    AcDbPolyline* plan = nullptr;
    ASSERT_EQ(pointArrayToPolyline(getest::pointArray({{0, 0, 5}, {1, 0, 5}}), nullptr,
                                   AcGeVector3d::kZAxis, &plan),
              Acad::eOk);
    // The elevation is the distance of the plane from the origin along the normal, here the height
    // taken from the first point.
    EXPECT_DOUBLE_EQ(plan->elevation(), 5.0);
    delete plan;
}

TEST(PolylineConstruction, NoPointsOrNoNormalGiveNothing) {
    // This pointer keeps the ownership, and the raw one below merely refers to the same polyline.
    // That works because a failing call has to leave the pointer and its polyline alone.
    auto kept = planPolyline({{{0, 0, 0}, 0.0}, {{1, 0, 0}, 0.0}});
    AcDbPolyline* polyline = kept.get();
    EXPECT_EQ(pointArrayToPolyline(AcGePoint3dArray(), nullptr, AcGeVector3d::kZAxis, &polyline),
              Acad::eInvalidInput);
    EXPECT_EQ(polyline, kept.get()) << "nothing was replaced";
    // A default vector has length zero and so gives no plane, even though there is a point to
    // start from.
    EXPECT_EQ(
        pointArrayToPolyline(getest::pointArray({{0, 0, 0}}), nullptr, AcGeVector3d(), &polyline),
        Acad::eInvalidInput);
    EXPECT_EQ(polyline, kept.get());
}

TEST(PolylineConstruction, AReversedPolylineRunsBackOpen) {
    AcDbPolyline* polyline =
        planPolyline({{{0, 0, 0}, 0.5}, {{4, 0, 0}, 0.0}, {{4, 4, 0}, 0.0}}, /*closed=*/true)
            .release();
    // The arc from (0,0) to (4,0) is travelled from (4,0) in the reversed polyline, so its bulge
    // moves there and becomes -0.5. The closing segment from (4,4) back to (0,0) is not carried
    // over.
    ASSERT_EQ(reversePolyline(&polyline, AcGeVector3d::kZAxis), Acad::eOk);
    expectVertices(*polyline, {{{4, 4, 0}, 0.0}, {{4, 0, 0}, -0.5}, {{0, 0, 0}, 0.0}});
    EXPECT_FALSE(polyline->isClosed());
    delete polyline;

    AcDbPolyline* none = nullptr;
    // With no polyline there is nothing to reverse, and this counts as success.
    EXPECT_EQ(reversePolyline(&none, AcGeVector3d::kZAxis), Acad::eOk);
    EXPECT_EQ(none, nullptr);
}

TEST(PolylineCopies, ACopyIsMovedAndMeasured) {
    auto source = planPolyline({{{0, 0, 0}, 1.0}, {{4, 0, 0}, 0.0}, {{4, 3, 0}, 0.0}});
    // With this normal the plane's own X axis runs along world -X. The world offset (1, 2, 0) is
    // therefore (-1, 2) in the coordinates of the vertices, and adding it to them unconverted
    // would put the copy in the wrong place.
    source->setNormal(AcGeVector3d(0, 0, -1));
    struct Case {
        const char* name;
        AcGePoint3d to;
    };
    // The first case has a zero offset and must still give a copy. The second moves it by (1, 2,
    // 0).
    const Case cases[] = {{"Unmoved", {1, 1, 1}}, {"Moved", {2, 3, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbPolyline* copy = nullptr;
        double length = 0.0;
        ASSERT_EQ(copyPolylineMoved(source.get(), AcGePoint3d(1, 1, 1), c.to, &copy, &length),
                  Acad::eOk);
        ASSERT_NE(copy, nullptr);
        const AcGeVector3d offset = c.to - AcGePoint3d(1, 1, 1);
        std::vector<Vertex> expected = verticesOf(*source);
        for (Vertex& vertex : expected)
            vertex.point += offset;
        expectVertices(*copy, expected);
        EXPECT_TRUE(copy->normal().isEqualTo(source->normal()));
        // The half circle over a chord of 4 has radius 2 and length 2 pi, and the straight segment
        // adds 3. The move does not change this.
        EXPECT_NEAR(length, 2.0 * std::numbers::pi + 3.0, 1e-12);
        delete copy;
    }

    // Without a source the call succeeds, leaves the output pointer as it was and accepts a null
    // length.
    AcDbPolyline* untouched = source.get();
    EXPECT_EQ(copyPolylineMoved(nullptr, AcGePoint3d(), AcGePoint3d(), &untouched, nullptr),
              Acad::eOk);
    EXPECT_EQ(untouched, source.get());
}

TEST(PolylineCopies, ASharedPolylineTakesThePolylinesDataAndReadsNoGripCount) {
    auto source =
        planPolyline({{{0, 0, 0}, 0.3}, {{5, 0, 0}, 0.0}, {{5, 5, 0}, 0.0}}, /*closed=*/true);
    // A height other than 0 shows whether the elevation is carried over, since the vertices are
    // compared as world points.
    source->setElevation(2.0);
    OmShPolyline* shared = nullptr;
    ASSERT_EQ(convertToShPolyline(source.get(), &shared), Acad::eOk);
    ASSERT_NE(shared, nullptr);
    expectVertices(*shared, verticesOf(*source));
    EXPECT_TRUE(shared->isClosed());
    // The source is a plain polyline without these two members, so the conversion has to leave
    // them at -1 and false.
    EXPECT_EQ(shared->baseGripCount, -1);
    EXPECT_FALSE(shared->skipNextRead);
    delete shared;
    EXPECT_EQ(convertToShPolyline(nullptr, &shared), Acad::eProductRefused);
}

TEST(Polylines3d, PointsOfA3dPolylineCloseWithItsOwnFirstPoint) {
    auto closed = polyline3d({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}}, /*closed=*/true);
    expectPoints(pointsOf3d(closed.get()), {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 0, 0}});

    AcGePoint3dArray points;
    // A point already in the array shows where the closing point is taken from. It has to be the
    // polyline's own first point, (0,0,0), and not the front of the array, (9,9,9).
    points.append(AcGePoint3d(9, 9, 9));
    ASSERT_TRUE(get3dPolylinePoints(closed.get(), &points));
    EXPECT_TRUE(points.last().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_FALSE(get3dPolylinePoints(nullptr, &points));
}

TEST(Polylines3d, CopiesAndProjectionsAreOpenSimplePolylines) {
    // Closed and rising, so the checks below show what becomes of the closing segment and of the
    // heights.
    auto source = polyline3d({{0, 0, 1}, {2, 0, 3}, {2, 2, 5}}, /*closed=*/true);

    AcDb3dPolyline* moved = nullptr;
    ASSERT_EQ(copy3dPolylineMoved(source.get(), AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), &moved),
              Acad::eOk);
    expectPoints(pointsOf3d(moved), {{1, 0, 1}, {3, 0, 3}, {3, 2, 5}, {1, 0, 1}});
    // The point list cannot settle this: a closed polyline of three vertices and an open one that
    // repeats its first point both read as these four points.
    EXPECT_FALSE(moved->isClosed());
    EXPECT_EQ(moved->polyType(), AcDb::k3dSimplePoly);
    delete moved;

    AcDb3dPolyline* projected = nullptr;
    // A default plane is the world XY plane, so the projection sets z to 0 and leaves x and y as
    // they are.
    ASSERT_EQ(project3dPolylineToPlane(source.get(), AcGePlane(), &projected), Acad::eOk);
    expectPoints(pointsOf3d(projected), {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 0, 0}});
    delete projected;

    auto plan =
        planPolyline({{{0, 0, 0}, 1.0}, {{4, 0, 0}, 0.0}, {{4, 4, 0}, 0.0}}, /*closed=*/true);
    AcDb3dPolyline* chords = nullptr;
    // Takes the vertices alone: the half circle becomes its chord from (0,0) to (4,0), and the
    // closing segment is left out. The copy and the projection above differ here, as they repeat
    // the first point.
    ASSERT_EQ(polylineTo3dPolyline(plan.get(), &chords), Acad::eOk);
    expectPoints(pointsOf3d(chords), {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    delete chords;

    AcDb3dPolyline* none = nullptr;
    // A missing source is refused by these three and the output stays null, whereas
    // copyPolylineMoved treats it as a success.
    EXPECT_EQ(copy3dPolylineMoved(nullptr, AcGePoint3d(), AcGePoint3d(), &none),
              Acad::eProductRefused);
    EXPECT_EQ(project3dPolylineToPlane(nullptr, AcGePlane(), &none), Acad::eProductRefused);
    EXPECT_EQ(polylineTo3dPolyline(nullptr, &none), Acad::eProductRefused);
    EXPECT_EQ(none, nullptr);
}

TEST(PolylineMeasures, LengthsOfSegmentsAndPolylines) {
    auto square =
        planPolyline({{{0, 0, 0}, 0.0}, {{1, 0, 0}, 0.0}, {{1, 1, 0}, 0.0}, {{0, 1, 0}, 0.0}});
    // Starts at a value that is no length, so a call that wrote nothing would be noticed.
    double length = -1.0;
    polylineLength(square.get(), &length);
    EXPECT_DOUBLE_EQ(length, 3.0);
    // Closing adds the side from (0,1) back to (0,0), which takes the length from 3 to 4.
    square->setClosed(true);
    polylineLength(square.get(), &length);
    EXPECT_DOUBLE_EQ(length, 4.0);
    // The output still holds 4 from the call before, so it has to be reset to 0 and not just left
    // alone.
    polylineLength(/*polyline=*/nullptr, &length);
    EXPECT_EQ(length, 0.0);

    // A half circle of radius 2, a coincident segment and the last vertex.
    auto arc = planPolyline({{{0, 0, 0}, 1.0}, {{4, 0, 0}, 0.0}, {{4, 0, 0}, 0.0}});
    EXPECT_NEAR(segmentLength(*arc, 0), 2.0 * std::numbers::pi, 1e-12);
    EXPECT_EQ(segmentLength(*arc, 1), 0.0);
    EXPECT_EQ(segmentLength(*arc, 2), 0.0);
    // An index beyond the last vertex also measures 0 and is not treated as an error.
    EXPECT_EQ(segmentLength(*arc, 7), 0.0);

    auto triangle = polyline3d({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, /*closed=*/true);
    // The closing segment counts: 3 + 4 + 5 = 12.
    polyline3dLength(triangle.get(), &length);
    EXPECT_DOUBLE_EQ(length, 12.0);
    polyline3dLength(/*polyline=*/nullptr, &length);
    EXPECT_EQ(length, 0.0);
}

TEST(PolylineMeasures, EntitiesAreMovedOnlyByADistance) {
    auto polyline = planPolyline({{{0, 0, 0}, 0.0}, {{1, 0, 0}, 0.0}});
    // The entity moves by the difference of the two points, (2, 0, -1), and not to the second
    // point. The z part shows in the polyline's world points.
    EXPECT_EQ(moveEntity(polyline.get(), AcGePoint3d(1, 1, 1), AcGePoint3d(3, 1, 0)), Acad::eOk);
    expectVertices(*polyline, {{{2, 0, -1}, 0.0}, {{3, 0, -1}, 0.0}});
    // Equal points mean no offset, so the entity stays put and the call still succeeds.
    EXPECT_EQ(moveEntity(polyline.get(), AcGePoint3d(1, 1, 1), AcGePoint3d(1, 1, 1)), Acad::eOk);
    expectVertices(*polyline, {{{2, 0, -1}, 0.0}, {{3, 0, -1}, 0.0}});
    // The offset is not zero here, so this checks that a null entity by itself is accepted without
    // an error.
    EXPECT_EQ(moveEntity(nullptr, AcGePoint3d(), AcGePoint3d(1, 0, 0)), Acad::eOk);
}

class PolylinesInTheDrawing : public UtilityFixture {};

// Plan and 3D polylines can be copied. The line and the null entity give a null id, so a caller
// has to check the id before opening it.
TEST_F(PolylinesInTheDrawing, CopiesGoToModelSpaceWithTheirColour) {
    auto plan = planPolyline({{{0, 0, 0}, 0.0}, {{1, 0, 0}, 0.0}});
    auto path = polyline3d({{0, 0, 0}, {0, 0, 1}}, /*closed=*/false);
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    const AcDbObjectId modelSpace = recordId(db()->blockTableId(), L"*Model_Space");

    // The casts give both elements one type, which the list in a range-for needs.
    for (const AcDbEntity* source :
         {static_cast<const AcDbEntity*>(plan.get()), static_cast<const AcDbEntity*>(path.get())}) {
        const AcDbObjectId copyId = copyEntityToModelSpace(source, /*colorIndex=*/5);
        AcDbEntity* copy = nullptr;
        // The copy belongs to the drawing, so it is opened by its id to be looked at and closed
        // again, not deleted. The assertion keeps a failed open from being dereferenced.
        ASSERT_EQ(acdbOpenAcDbEntity(copy, copyId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(copy->isA(), source->isA());
        EXPECT_EQ(copy->ownerId(), modelSpace);
        EXPECT_EQ(copy->colorIndex(), 5);
        // An object left open would get in the way of later attempts to open it, for writing above
        // all.
        copy->close();
    }
    EXPECT_TRUE(copyEntityToModelSpace(&line, 5).isNull());
    EXPECT_TRUE(copyEntityToModelSpace(nullptr, 5).isNull());
    EXPECT_FALSE(copyPolylineToModelSpace(plan.get(), 1).isNull());
}

TEST_F(PolylinesInTheDrawing, TheUcsZAxisComesFromTheDrawingsUcs) {
    // Starts as a zero vector, so the first check proves that the axis was written: without a UCS
    // set, it is the world Z axis.
    AcGeVector3d zAxis;
    ucsZAxis(&zAxis);
    EXPECT_TRUE(zAxis.isEqualTo(AcGeVector3d::kZAxis));
    // The axes have lengths 2 and 3, and their cross product is (6, 0, 0). The result has to be
    // the unit vector (1, 0, 0), and the origin at (5, 5, 5) must not affect it.
    ASSERT_EQ(db()->setUcs(AcGePoint3d(5, 5, 5), AcGeVector3d(0, 2, 0), AcGeVector3d(0, 0, 3)),
              Acad::eOk);
    ucsZAxis(&zAxis);
    EXPECT_TRUE(zAxis.isEqualTo(AcGeVector3d::kXAxis));
}

} // namespace
