// Arrow and cross markers in model space, and their erasure.
#include "bar/markers/MarkerUtilities.h"

#include "bar/markers/OmCbArrow.h"
#include "bar/markers/OmCbCross.h"
#include "core/SharedConstants.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using omrc::test::UtilityFixture;

// Checks that the marker makers append arrows and crosses to model space, close them and return
// their ids, and that those ids can be erased and brought back. Each test works from the returned
// ids: openMarker reopens a marker, compares its owner and layer, and hands it over open for read,
// so the caller has to close it. Failures are provoked by holding model space open or by taking
// the working database away; a null id or an empty array then reports them.
class MarkerUtilities : public UtilityFixture {
protected:
    AcDbObjectId modelSpaceId() const { return recordId(db()->blockTableId(), L"*Model_Space"); }

    /// Opens the marker for read and checks where it was put; null when it
    /// does not open.
    template <class Marker> Marker* openMarker(AcDbObjectId id, AcDbObjectId layerId) const {
        Marker* marker = nullptr;
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one; hence the null check below.
        EXPECT_EQ(acdbOpenObject(marker, id, AcDb::kForRead), Acad::eOk) << "appended and closed";
        if (marker == nullptr)
            return nullptr;
        EXPECT_EQ(marker->ownerId(), modelSpaceId());
        EXPECT_EQ(marker->layerId(), layerId);
        return marker;
    }

    // Returns -1 when the marker does not open, a value that matches none of the expected angles,
    // so the comparison fails as well.
    double arrowAngle(AcDbObjectId id, AcDbObjectId layerId) const {
        OmCbArrow* arrow = openMarker<OmCbArrow>(id, layerId);
        if (arrow == nullptr)
            return -1.0;
        const double angle = arrow->angle();
        arrow->close();
        return angle;
    }
};

TEST_F(MarkerUtilities, ArrowsTakeTheirAngleFromTheirMaker) {
    const AcDbObjectId layer = addLayer(L"Markers");
    // Arrows made with a null layer id are expected on this current layer.
    const AcDbObjectId current = db()->clayer();
    const AcGePoint3d origin(1, 1, 0);
    const AcGeVector3d up = AcGeVector3d::kZAxis;
    // Seen from the X axis, the plane's first axis is world Y (the
    // perpendicular of a normal away from Z is world Z × normal) and its
    // second axis world Z.
    const AcGeVector3d side = AcGeVector3d::kXAxis;
    struct Case {
        const char* name;
        AcDbObjectId id;
        AcDbObjectId layer;
        double angle;
    };
    // The arrows are appended while this table is built, before the loop runs. Angles are measured
    // from the plane's first axis. With Z as normal, (0, -2, 0) points down Y, three quarters of a
    // turn, so 1.5 pi; its length does not matter. Seen along X, (5, -1, 0) loses its X part and
    // leaves minus Y, opposite to the first axis, so pi. From (1, 1, 0) to (0, 0, 0) the direction
    // is (-1, -1), or 225 degrees, so 1.25 pi; style 3 uses it, while style 2 keeps the given
    // 0.25.
    const Case cases[] = {
        {"GivenAngle",
         addArrowMarker(origin, up, /*angle=*/0.25, /*colorIndex=*/1, /*style=*/0, layer), layer,
         0.25},
        {"AlongADirection",
         addArrowMarkerAlong(origin, up, AcGeVector3d(0, -2, 0), /*colorIndex=*/2, /*style=*/1,
                             layer),
         layer, 1.5 * kPi},
        {"AlongADirectionOutOfThePlane",
         addArrowMarkerAlong(origin, side, AcGeVector3d(5, -1, 0), /*colorIndex=*/2, /*style=*/1,
                             AcDbObjectId::kNull),
         current, kPi},
        {"BetweenPointsStyle3",
         addArrowMarkerBetween(origin, AcGePoint3d(0, 0, 0), up, /*angle=*/0.25, /*colorIndex=*/3,
                               /*style=*/3, layer),
         layer, 1.25 * kPi},
        {"BetweenPointsOtherStyle",
         addArrowMarkerBetween(origin, AcGePoint3d(0, 0, 0), up, /*angle=*/0.25, /*colorIndex=*/3,
                               /*style=*/2, layer),
         layer, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance allows for rounding in the angles worked out from directions.
        EXPECT_NEAR(arrowAngle(c.id, c.layer), c.angle, 1e-12);
    }
}

TEST_F(MarkerUtilities, CrossesAreVisibleAndListedInOrder) {
    const AcDbObjectId layer = addLayer(L"Markers");
    const AcDbObjectId single = addCrossMarker(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis,
                                               /*colorIndex=*/3, /*diagonal=*/true, layer);
    OmCbCross* cross = openMarker<OmCbCross>(single, layer);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->visibility(), AcDb::kVisible);
    cross->close();

    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(1, 0, 0));
    points.append(AcGePoint3d(2, 0, 0));
    // No layer is passed to this maker, so the crosses are looked for on the current layer.
    const AcDbObjectIdArray crosses =
        addCrossMarkers(points, AcGeVector3d::kZAxis, /*firstColorIndex=*/1);
    ASSERT_EQ(crosses.length(), 3);
    for (int i = 0; i < crosses.length(); ++i) {
        SCOPED_TRACE(i);
        OmCbCross* marker = openMarker<OmCbCross>(crosses[i], db()->clayer());
        ASSERT_NE(marker, nullptr);
        // Ids and points share their index, so a caller can match a marker to its point.
        EXPECT_TRUE(marker->point().isEqualTo(points[i]));
        marker->close();
    }
}

TEST_F(MarkerUtilities, AMarkerThatCannotBeAppendedLeavesNothingBehind) {
    AcDbBlockTableRecord* modelSpace = nullptr;
    // While the test holds model space for write, the makers cannot open it to append anything.
    ASSERT_EQ(acdbOpenObject(modelSpace, modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    EXPECT_TRUE(addCrossMarkers(points, AcGeVector3d::kZAxis, 1).isEmpty());
    EXPECT_TRUE(
        addArrowMarker(points[0], AcGeVector3d::kZAxis, 0.0, 1, 0, AcDbObjectId::kNull).isNull());
    modelSpace->close();

    // Without a working drawing nothing can be appended either; the markers
    // made are deleted (the leak check of the run would see them otherwise).
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // The id is null although the point and normal are valid; the only thing missing is the
    // drawing.
    EXPECT_TRUE(
        addCrossMarker(points[0], AcGeVector3d::kZAxis, 1, false, AcDbObjectId::kNull).isNull());
    // The working database is put back because the test took it away itself.
    acdbHostApplicationServices()->setWorkingDatabase(db());
}

TEST_F(MarkerUtilities, MarkersAreErasedAndUnerasedById) {
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(1, 0, 0));
    const AcDbObjectIdArray crosses =
        addCrossMarkers(points, AcGeVector3d::kZAxis, /*firstColorIndex=*/1);
    ASSERT_EQ(crosses.length(), 2);

    EXPECT_EQ(eraseMarkers(crosses, true), Acad::eOk);
    EXPECT_TRUE(crosses[0].isErased());
    EXPECT_TRUE(crosses[1].isErased());
    // Erasing twice is reported, not ignored, and leaves the marker erased.
    EXPECT_EQ(eraseMarker(crosses[0], true), Acad::eAlreadyInState);
    // Passing false brings the marker back under the same id.
    EXPECT_EQ(eraseMarker(crosses[0], false), Acad::eOk);
    EXPECT_FALSE(crosses[0].isErased());
    EXPECT_EQ(eraseMarker(AcDbObjectId::kNull, true), Acad::eNullObjectId);
}

} // namespace
