// The 2D polyline: vertices in the plane of its normal, drawing, filing in
// both formats and in drawing files (apart from the 3D polyline, which shares
// its DXF name), and its conversion into a lightweight polyline.
#include "host/db/AcDb2dPolyline.h"

#include "host/db/AcDb2dVertex.h"
#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectIterator.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/gi/RecordingDraw.h"
#include "tests/host/db/SampleDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One vertex as plain numbers, so that both polyline classes can be checked against the same
// expected list. The point is in plane coordinates and leaves the elevation out.
struct VertexValues {
    AcGePoint2d point;
    double bulge;
    double startWidth;
    double endWidth;
};

/// A closed triangle whose middle side bends, with widths on its first
/// vertex, at elevation 2 under the normal -Z.
AcDb2dPolyline* bentTriangle() {
    // The points lie at z 0 because the height above the plane is given once for the whole
    // polyline, as the elevation argument.
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(4, 0, 0));
    points.append(AcGePoint3d(0, 3, 0));
    // Two bulges serve three vertices. The one left out is expected to read as 0, as the last row
    // of kTriangle shows. A bulge belongs to the side that starts at its vertex, so 0.5 on the
    // second vertex bends the side from (4, 0) to (0, 3).
    AcGeDoubleArray bulges;
    bulges.append(0.0);
    bulges.append(0.5);
    auto* polyline =
        new AcDb2dPolyline(AcDb::k2dSimplePoly, points, /*elevation=*/2.0, Adesk::kTrue,
                           /*defaultStartWidth=*/0.0, /*defaultEndWidth=*/0.0, &bulges);
    // Setting the normal turns the plane but not the coordinates in it: the second vertex still
    // reads (4, 0), while its world position becomes (-4, 0, -2).
    polyline->setNormal(-AcGeVector3d::kZAxis);
    // A new iterator already stands on the first vertex, so no start() is needed. The entity it
    // gives is the polyline's own vertex, not a copy, which is why the widths last after the
    // iterator is deleted.
    AcDbObjectIterator* iterator = polyline->vertexIterator();
    auto* first = AcDb2dVertex::cast(iterator->entity());
    first->setStartWidth(0.1);
    first->setEndWidth(0.2);
    delete iterator;
    return polyline;
}

// Reads the vertices through the iterator, which the caller owns and must delete. The z of each
// position is dropped, as the tests check the elevation by itself.
std::vector<VertexValues> valuesOf(const AcDb2dPolyline& polyline) {
    std::vector<VertexValues> values;
    std::unique_ptr<AcDbObjectIterator> iterator(polyline.vertexIterator());
    for (iterator->start(); !iterator->done(); iterator->step()) {
        const auto* vertex = AcDb2dVertex::cast(iterator->entity());
        EXPECT_NE(vertex, nullptr);
        EXPECT_TRUE(iterator->objectId().isNull())
            << "vertices are not in a database by themselves";
        const AcGePoint3d position = vertex->position();
        values.push_back({AcGePoint2d(position.x, position.y), vertex->bulge(),
                          vertex->startWidth(), vertex->endWidth()});
    }
    return values;
}

// Reads the lightweight polyline by index, since its vertices are values and not entities. The
// result has the same form as that of the other overload, so a conversion can be checked against
// kTriangle.
std::vector<VertexValues> valuesOf(const AcDbPolyline& polyline) {
    std::vector<VertexValues> values;
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        VertexValues vertex{};
        polyline.getPointAt(i, vertex.point);
        polyline.getBulgeAt(i, vertex.bulge);
        polyline.getWidthsAt(i, vertex.startWidth, vertex.endWidth);
        values.push_back(vertex);
    }
    return values;
}

void expectValues(const std::vector<VertexValues>& actual,
                  const std::vector<VertexValues>& expected) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. It keeps the loop
    // from indexing past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_TRUE(actual[i].point.isEqualTo(expected[i].point));
        // Points compare within a tolerance, but bulges and widths must be exactly equal, so
        // filing has to bring a width such as 0.1 back unchanged.
        EXPECT_EQ(actual[i].bulge, expected[i].bulge);
        EXPECT_EQ(actual[i].startWidth, expected[i].startWidth);
        EXPECT_EQ(actual[i].endWidth, expected[i].endWidth);
    }
}

// What bentTriangle() must read as by either overload of valuesOf(): widths on the first vertex
// only, the bulge on the second only.
const std::vector<VertexValues> kTriangle = {
    {AcGePoint2d(0, 0), 0.0, 0.1, 0.2},
    {AcGePoint2d(4, 0), 0.5, 0.0, 0.0},
    {AcGePoint2d(0, 3), 0.0, 0.0, 0.0},
};

// World positions are worked out from the plane. The second vertex is (4, 0) at elevation 2, which
// gives 4 * (-1, 0, 0) + 0 * (0, 1, 0) + 2 * (0, 0, -1) = (-4, 0, -2).
TEST(AcDb2dPolylineTest, VerticesLieInThePlaneOfTheNormalAtTheElevation) {
    AcDb2dPolyline* polyline = bentTriangle();
    expectValues(valuesOf(*polyline), kTriangle);
    std::unique_ptr<AcDbObjectIterator> iterator(polyline->vertexIterator());
    auto* first = AcDb2dVertex::cast(iterator->entity());
    iterator->step();
    const auto* second = AcDb2dVertex::cast(iterator->entity());
    // The ECS of -Z has (-1, 0, 0) as its X axis and (0, 1, 0) as its Y axis.
    EXPECT_TRUE(polyline->vertexPosition(*second).isEqualTo(AcGePoint3d(-4, 0, -2)));
    // The elevation counts along the normal, so 5 under -Z puts z at -5 and leaves x and y alone.
    // The vertex fetched before the change is used again after it, so the vertices must stay the
    // same objects.
    ASSERT_EQ(polyline->setElevation(5.0), Acad::eOk);
    EXPECT_TRUE(polyline->vertexPosition(*second).isEqualTo(AcGePoint3d(-4, 0, -5)));

    AcDb2dPolyline other;
    EXPECT_TRUE(other.vertexPosition(*first).isEqualTo(AcGePoint3d::kOrigin))
        << "a vertex of another polyline";
    // Were the append accepted, two polylines would hold the same vertex object. After the refusal
    // it still belongs to the first.
    EXPECT_EQ(other.appendVertex(first), Acad::eAlreadyInDb) << "a vertex has one owner";
    EXPECT_EQ(other.appendVertex(nullptr), Acad::eInvalidInput);
    // A vector of length zero has no direction and so fixes no plane.
    EXPECT_EQ(other.setNormal(AcGeVector3d(0, 0, 0)), Acad::eInvalidInput);
    EXPECT_EQ(other.setPolyType(static_cast<AcDb::Poly2dType>(7)), Acad::eInvalidInput);
    polyline->close();
}

TEST(AcDb2dPolylineTest, DrawsEachSegmentUnderItsOwnMarkerWhereItsVerticesAre) {
    AcDb2dPolyline* polyline = bentTriangle();
    RecordingDraw recorder;
    recorder.draw(polyline);
    const std::vector<RecordedPrimitive>& drawn = recorder.primitives();
    ASSERT_EQ(drawn.size(), 3u);
    // Markers count from 1 in vertex order, so marker n stands for the side that starts at vertex
    // index n - 1, and the closing side comes last.
    EXPECT_EQ(recorder.markers(), (std::vector<Adesk::LongPtr>{1, 2, 3}));
    EXPECT_EQ(drawn[0].kind, RecordedKind::polyline);
    EXPECT_EQ(drawn[1].kind, RecordedKind::circularArc);
    EXPECT_EQ(drawn[2].kind, RecordedKind::polyline) << "the closing side";

    std::unique_ptr<AcDbObjectIterator> iterator(polyline->vertexIterator());
    iterator->step();
    const AcGePoint3d second = polyline->vertexPosition(*AcDb2dVertex::cast(iterator->entity()));
    EXPECT_TRUE(drawn[0].worldPoints()[1].isEqualTo(second));
    // The arc is recorded by its centre and a start vector measured from there, so their sum is
    // the point where the arc begins.
    EXPECT_TRUE((drawn[1].points[0] + drawn[1].startVector).isEqualTo(second))
        << "the arc starts at vertex 1";
    polyline->close();
}

TEST(AcDb2dPolylineTest, FilesEveryVertexInBothFormats) {
    AcDbDatabase db;
    AcDb2dPolyline* source = bentTriangle();
    // The type is moved away from the k2dSimplePoly of bentTriangle(), so that the check below
    // looks for a value set just for this test.
    source->setPolyType(AcDb::k2dQuadSplinePoly);
    // The copy starts as a bare polyline, so everything the checks find in it has to come through
    // the filer. Both formats must pass the same checks.
    for (auto roundTrip : {&omrc::test::dwgRoundTrip, &omrc::test::dxfRoundTrip}) {
        auto* copy = new AcDb2dPolyline();
        EXPECT_EQ(roundTrip(*source, *copy, AcDb::kFileFiler), Acad::eOk);
        expectValues(valuesOf(*copy), kTriangle);
        EXPECT_TRUE(copy->isClosed());
        EXPECT_EQ(copy->polyType(), AcDb::k2dQuadSplinePoly);
        EXPECT_EQ(copy->elevation(), 2.0);
        EXPECT_TRUE(copy->normal().isEqualTo(-AcGeVector3d::kZAxis));
        copy->close();
    }
    source->close();
}

TEST(AcDb2dPolylineTest, DamagedRecordsGiveAStatusAndLeaveThePolylineAsItWas) {
    AcDbDatabase db;
    AcDb2dPolyline* source = bentTriangle();

    DwgMemoryFiler binary(&db);
    ASSERT_EQ(source->dwgOut(&binary), Acad::eOk);
    std::vector<Adesk::UInt8> bytes = binary.bytes();
    // Without its last 8 bytes the record ends too early. The test asks only for some status other
    // than eOk, not for a certain one.
    bytes.resize(bytes.size() - 8);
    binary.setBytes(bytes);
    // The target holds its vertices before the read, so a read that emptied it and then failed
    // would show.
    AcDb2dPolyline* shortened = bentTriangle();
    EXPECT_NE(shortened->dwgIn(&binary), Acad::eOk);
    expectValues(valuesOf(*shortened), kTriangle);
    shortened->close();

    // The code picks the items to damage and also which of the two values replaces them: count for
    // kDxfInt32, real for the rest.
    struct Case {
        const char* name;
        AcDb::DxfCode code;
        double real;
        Adesk::Int32 count;
    };
    const Case cases[] = {
        {"CountDisagreesWithTheVertices", AcDb::kDxfInt32, 0.0, 1000000},
        {"NegativeWidth", AcDb::kDxfReal, -1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler dxf(&db);
        ASSERT_EQ(source->dxfOut(&dxf), Acad::eOk);
        // Writing leaves the filer at its end, so it has to be rewound before it is read. The
        // damaged copy is rewound for the same reason.
        dxf.rewind();
        resbuf item{};
        DxfMemoryFiler damaged(&db);
        while (dxf.readItem(&item) == Acad::eOk) {
            // The values in resval share one storage, so the member written has to fit the item's
            // group code. Every item with the chosen code is changed, and the others are copied as
            // they are.
            if (item.restype == c.code && c.code == AcDb::kDxfInt32)
                item.resval.rlong = c.count;
            else if (item.restype == c.code)
                item.resval.rreal = c.real;
            damaged.writeItem(item);
        }
        damaged.rewind();
        AcDb2dPolyline* target = bentTriangle();
        EXPECT_EQ(target->dxfIn(&damaged), Acad::eInvalidInput);
        expectValues(valuesOf(*target), kTriangle);
        target->close();
    }
    source->close();
}

TEST(AcDb2dPolylineTest, DrawingFilesKeepItApartFromThe3dPolyline) {
    AcDbDatabase db;
    // Handles are kept rather than ids, because an id belongs to one open database while the
    // handle is saved and finds the object again in the reopened one.
    const AcDbHandle flat = omrc::test::appendToBlock(db, L"*Model_Space", bentTriangle()).handle();
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(1, 2, 3));
    const AcDbHandle spatial =
        omrc::test::appendToBlock(db, L"*Model_Space",
                                  new AcDb3dPolyline(AcDb::k3dSimplePoly, points))
            .handle();
    TempFolder folder;
    for (omrc::test::DrawingForm form :
         {omrc::test::DrawingForm::container, omrc::test::DrawingForm::dxf}) {
        SCOPED_TRACE(omrc::test::formName(form));
        const auto trip = omrc::test::roundTripDrawing(db, form, folder.path());
        ASSERT_NE(trip.reopened, nullptr);
        EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";
        auto* polyline = omrc::test::openedByHandle<AcDb2dPolyline>(*trip.reopened, flat);
        ASSERT_NE(polyline, nullptr);
        expectValues(valuesOf(*polyline), kTriangle);
        EXPECT_EQ(polyline->elevation(), 2.0);
        polyline->close();
        auto* other = omrc::test::openedByHandle<AcDb3dPolyline>(*trip.reopened, spatial);
        ASSERT_NE(other, nullptr);
        other->close();
    }

    const auto file = folder.path() / "polylines.dxf";
    omrc::test::saveDrawing(db, omrc::test::DrawingForm::dxf, file);
    const std::string output = omrc::test::ezdxfAuditOf(file);
    SCOPED_TRACE(output);
    // The added newline lets a search that begins with a newline also match the first line of the
    // output. With newlines at both ends, only whole lines match.
    const std::string lines = "\n" + output;
    EXPECT_NE(lines.find("\nerrors 0\n"), std::string::npos);
    EXPECT_NE(lines.find("\nentity POLYLINE\nentity POLYLINE\n"), std::string::npos);
}

TEST(AcDb2dPolylineTest, ConvertFromTakesTheShapeAndPropertiesAndLeavesTheSource) {
    AcDb2dPolyline* source = bentTriangle();
    source->setColorIndex(3);
    AcDbPolyline converted;
    // convertFrom takes the entity pointer by reference, so it needs a variable of exactly that
    // type. Comparing it with the source afterwards shows that the pointer was not replaced.
    AcDbEntity* entity = source;
    ASSERT_EQ(converted.convertFrom(entity, Adesk::kFalse), Acad::eOk);
    EXPECT_EQ(entity, source);
    expectValues(valuesOf(converted), kTriangle);
    EXPECT_TRUE(converted.isClosed());
    EXPECT_EQ(converted.elevation(), 2.0);
    EXPECT_TRUE(converted.normal().isEqualTo(-AcGeVector3d::kZAxis));
    EXPECT_EQ(converted.colorIndex(), 3);
    expectValues(valuesOf(*source), kTriangle);
    source->close();
}

TEST(AcDb2dPolylineTest, ConvertFromRefusesWhatItCannotTakeAndChangesNothing) {
    AcDb2dPolyline* spline = bentTriangle();
    // Only the type differs from the simple polyline below, so the refusal in the SplineKind row
    // is due to the type alone.
    spline->setPolyType(AcDb::k2dCubicSplinePoly);
    AcDb2dPolyline* simple = bentTriangle();
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    struct Case {
        const char* name;
        AcDbEntity* entity;
        Adesk::Boolean transferId;
        Acad::ErrorStatus status;
    };
    // The last row offers a polyline that would convert without transferId, as the test above
    // shows, so the flag alone brings its refusal.
    const Case cases[] = {
        {"Nothing", nullptr, Adesk::kFalse, Acad::eInvalidInput},
        {"NoPolyline", line, Adesk::kFalse, Acad::eNotThatKindOfClass},
        {"SplineKind", spline, Adesk::kFalse, Acad::eNotApplicable},
        {"HandingTheIdOver", simple, Adesk::kTrue, Acad::eNotImplemented},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbPolyline target;
        // One vertex stands in the target beforehand, so a refused conversion that cleared it or
        // added to it would change the count.
        target.addVertexAt(/*index=*/0, AcGePoint2d(7, 7));
        AcDbEntity* entity = c.entity;
        EXPECT_EQ(target.convertFrom(entity, c.transferId), c.status);
        EXPECT_EQ(entity, c.entity);
        ASSERT_EQ(target.numVerts(), 1u);
    }
    spline->close();
    simple->close();
    line->close();
}

} // namespace
