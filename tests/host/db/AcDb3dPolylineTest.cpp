// The 3D polyline: vertices through the iterator, curve points, transforms
// and filing, damaged records included.
#include "host/db/AcDb3dPolyline.h"

#include "host/db/AcDb3dPolylineVertex.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObjectIterator.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ge/AcGeMatrix3d.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

// Each point has its own z, so a vertex that lost its height or changed places would not match.
AcGePoint3dArray samplePoints() {
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(4, 0, 1));
    points.append(AcGePoint3d(4, 3, 2));
    return points;
}

/// The positions the vertex iterator hands out.
std::vector<AcGePoint3d> walk(const AcDb3dPolyline& polyline) {
    std::vector<AcGePoint3d> points;
    // The caller owns the iterator and deletes it after the walk, while the vertices it handed out
    // stay with the polyline.
    AcDbObjectIterator* iterator = polyline.vertexIterator();
    for (iterator->start(); !iterator->done(); iterator->step()) {
        const auto* vertex = AcDb3dPolylineVertex::cast(iterator->entity());
        EXPECT_NE(vertex, nullptr);
        EXPECT_TRUE(iterator->objectId().isNull())
            << "vertices are not in a database by themselves";
        // A null entity is reported above and then left out, so the walk goes on and returns a
        // shorter list.
        if (vertex != nullptr)
            points.push_back(vertex->position());
    }
    delete iterator;
    return points;
}

void expectPoints(const std::vector<AcGePoint3d>& actual,
                  const std::vector<AcGePoint3d>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(actual[i].isEqualTo(expected[i])) << "vertex " << i;
}

TEST(AcDb3dPolylineTest, TheIteratorAndTheCurveFollowTheVerticesAndTheClosure) {
    AcDb3dPolyline polyline(AcDb::k3dSimplePoly, samplePoints(), Adesk::kTrue);
    expectPoints(walk(polyline),
                 {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 1), AcGePoint3d(4, 3, 2)});
    double end = 0.0;
    // The end parameter is the number of segments: three vertices make two sides, and the closure
    // adds a third.
    ASSERT_EQ(polyline.getEndParam(end), Acad::eOk);
    EXPECT_EQ(end, 3.0) << "a closed polyline has the closing segment";
    AcGePoint3d point;
    // Parameter 2.5 is halfway along the closing side from (4, 3, 2) to (0, 0, 0), which is (2,
    // 1.5, 1).
    ASSERT_EQ(polyline.getPointAtParam(2.5, point), Acad::eOk);
    EXPECT_TRUE(point.isEqualTo(AcGePoint3d(2, 1.5, 1)));
    // The range ends at 3, so 3.5 is refused and does not wrap round to the start.
    EXPECT_EQ(polyline.getPointAtParam(3.5, point), Acad::eInvalidInput);

    // Without the closing side the curve ends at its last vertex rather than back at the first.
    polyline.makeOpen();
    ASSERT_EQ(polyline.getEndPoint(point), Acad::eOk);
    EXPECT_TRUE(point.isEqualTo(AcGePoint3d(4, 3, 2)));
    EXPECT_EQ(polyline.appendVertex(new AcDb3dPolylineVertex(AcGePoint3d(9, 9, 9))), Acad::eOk);
    EXPECT_EQ(walk(polyline).size(), 4u);
    AcDbObjectIterator* iterator = polyline.vertexIterator();
    // The vertex belongs to the polyline and not to the iterator, so it may still be used after
    // the iterator is deleted.
    auto* held = AcDb3dPolylineVertex::cast(iterator->entity());
    delete iterator;
    AcDb3dPolyline other;
    EXPECT_EQ(other.appendVertex(held), Acad::eAlreadyInDb) << "a vertex has one owner";
    EXPECT_EQ(other.appendVertex(nullptr), Acad::eInvalidInput);

    // With no vertices there is no start point to give, so a status is returned in place of a
    // made-up point.
    AcDb3dPolyline empty;
    EXPECT_EQ(empty.getStartPoint(point), Acad::eDegenerateGeometry);
}

TEST(AcDb3dPolylineTest, EveryVertexFollowsATransform) {
    AcDb3dPolyline polyline(AcDb::k3dSimplePoly, samplePoints());
    AcGeMatrix3d turn;
    turn.setToRotation(std::numbers::pi / 2, AcGeVector3d::kZAxis);
    const AcGeMatrix3d move = AcGeMatrix3d().setToTranslation(AcGeVector3d(0, 0, 10));
    // The right-hand factor acts first: (4, 3, 2) turns to (-3, 4, 2) and then moves to (-3, 4,
    // 12). As the move runs along the axis of the turn, the other order would give the same
    // points.
    ASSERT_EQ(polyline.transformBy(move * turn), Acad::eOk);
    expectPoints(walk(polyline),
                 {AcGePoint3d(0, 0, 10), AcGePoint3d(0, 4, 11), AcGePoint3d(-3, 4, 12)});
}

TEST(AcDb3dPolylineTest, FilesEveryVertexInBothFormats) {
    AcDbDatabase db;
    // The source is closed and of the cubic spline type, so both settings have to travel through
    // the filer to reach the copy, which is built without them.
    AcDb3dPolyline source(AcDb::k3dCubicSplinePoly, samplePoints(), Adesk::kTrue);
    for (auto roundTrip : {&omrc::test::dwgRoundTrip, &omrc::test::dxfRoundTrip}) {
        auto* copy = new AcDb3dPolyline();
        EXPECT_EQ(roundTrip(source, *copy, AcDb::kFileFiler), Acad::eOk);
        // The expected points come from walking the source, so the vertices must also come back in
        // the same order.
        expectPoints(walk(*copy), walk(source));
        EXPECT_TRUE(copy->isClosed());
        EXPECT_EQ(copy->polyType(), AcDb::k3dCubicSplinePoly);
        copy->close();
    }
}

TEST(AcDb3dPolylineTest, DamagedRecordsGiveAStatusAndLeaveThePolylineAsItWas) {
    AcDbDatabase db;
    AcDb3dPolyline source(AcDb::k3dSimplePoly, samplePoints());

    DwgMemoryFiler binary(&db);
    ASSERT_EQ(source.dwgOut(&binary), Acad::eOk);
    std::vector<Adesk::UInt8> bytes = binary.bytes();
    // The shortened record stops before its data does. The polyline read into keeps its three
    // vertices, although the read has already begun when the end is met.
    bytes.resize(bytes.size() - 8);
    binary.setBytes(bytes);
    AcDb3dPolyline shortened(AcDb::k3dSimplePoly, samplePoints());
    EXPECT_NE(shortened.dwgIn(&binary), Acad::eOk);
    EXPECT_EQ(walk(shortened).size(), 3u);

    // A count that disagrees with the vertices that follow.
    DxfMemoryFiler dxf(&db);
    ASSERT_EQ(source.dxfOut(&dxf), Acad::eOk);
    dxf.rewind();
    resbuf item{};
    DxfMemoryFiler damaged(&db);
    // Each 32-bit count is raised to 1000000 while the three vertices stay as they were. The
    // reader has to notice the mismatch and give eInvalidInput, again without touching the
    // vertices it had.
    while (dxf.readItem(&item) == Acad::eOk) {
        if (item.restype == AcDb::kDxfInt32)
            item.resval.rlong = 1000000;
        damaged.writeItem(item);
    }
    damaged.rewind();
    AcDb3dPolyline miscounted(AcDb::k3dSimplePoly, samplePoints());
    EXPECT_EQ(miscounted.dxfIn(&damaged), Acad::eInvalidInput);
    EXPECT_EQ(walk(miscounted).size(), 3u);
}

} // namespace
