// Marker entities in model space.
#include "bar/markers/MarkerUtilities.h"

#include "bar/markers/OmCbArrow.h"
#include "bar/markers/OmCbCross.h"
#include "core/DatabaseUtilities.h"

#include "host/db/AcDbObjectPointer.h"

namespace {

/// Puts the new marker on the layer (a null id is harmless: the host refuses
/// it and the marker keeps its layer) and appends it to model space, closed;
/// a marker that cannot be appended is deleted.
AcDbObjectId appendMarker(AcDbEntity* marker, AcDbObjectId layerId) {
    if (!layerId.isNull())
        marker->setLayer(layerId, Adesk::kTrue, /*allowHiddenLayer=*/false);
    AcDbObjectId markerId;
    // Success hands the marker to the database and closes it, so from then on only its id may be
    // used. After a failure no database owns it, and it has to be freed here.
    if (appendToSpace(marker, &markerId, L"*Model_Space", /*closeEntity=*/true,
                      /*reuseOpenBlock=*/false) != Acad::eOk) {
        delete marker;
        return AcDbObjectId::kNull;
    }
    return markerId;
}

/// A new cross, visible.
OmCbCross* newVisibleCross(const AcGePoint3d& point, const AcGeVector3d& normal,
                           Adesk::Int16 colorIndex, bool diagonal) {
    auto* cross = new OmCbCross(point, normal, colorIndex, diagonal);
    cross->setVisibility(AcDb::kVisible);
    return cross;
}

} // namespace

AcDbObjectId addArrowMarker(const AcGePoint3d& point, const AcGeVector3d& normal, double angle,
                            Adesk::Int16 colorIndex, Adesk::Int32 style, AcDbObjectId layerId) {
    // The constructor takes pointers so that null can stand for a default. The addresses of these
    // parameters are good enough, since it copies the values before returning.
    return appendMarker(new OmCbArrow(point, normal, &angle, &colorIndex, &style), layerId);
}

AcDbObjectId addArrowMarkerAlong(const AcGePoint3d& point, const AcGeVector3d& normal,
                                 const AcGeVector3d& direction, Adesk::Int16 colorIndex,
                                 Adesk::Int32 style, AcDbObjectId layerId) {
    // The constructor turns the direction into an angle through angleInPlaneOf, so only the part
    // of it lying in the marker's plane counts.
    return appendMarker(new OmCbArrow(point, normal, direction, &colorIndex, &style), layerId);
}

AcDbObjectId addArrowMarkerBetween(const AcGePoint3d& point, const AcGePoint3d& secondPoint,
                                   const AcGeVector3d& normal, double angle,
                                   Adesk::Int16 colorIndex, Adesk::Int32 style,
                                   AcDbObjectId layerId) {
    // Here the style decides which inputs matter: style 3 takes its angle from the two points,
    // while styles 0 and 1 do not use the second point when drawing.
    return appendMarker(new OmCbArrow(point, secondPoint, normal, &angle, &colorIndex, &style),
                        layerId);
}

AcDbObjectId addCrossMarker(const AcGePoint3d& point, const AcGeVector3d& normal,
                            Adesk::Int16 colorIndex, bool diagonal, AcDbObjectId layerId) {
    return appendMarker(newVisibleCross(point, normal, colorIndex, diagonal), layerId);
}

AcDbObjectIdArray addCrossMarkers(const AcGePoint3dArray& points, const AcGeVector3d& normal,
                                  Adesk::Int16 firstColorIndex) {
    // The second argument is the growth step, so the first append can make room for one id per
    // point.
    AcDbObjectIdArray markerIds(/*physicalLength=*/0, points.length());
    for (int i = 0; i < points.length(); ++i) {
        // The sum is formed as an int and then narrowed: a first index of 1 with three points
        // gives 1, 2 and 3.
        const auto colorIndex = static_cast<Adesk::Int16>(firstColorIndex + i);
        const AcDbObjectId markerId = appendMarker(
            new OmCbCross(points[i], normal, colorIndex, /*diagonal=*/false), AcDbObjectId::kNull);
        if (markerId.isNull()) {
            // The result is all or nothing: either one id per point in the order of the points, or
            // an empty list. An empty `points` gives an empty list too, so that alone does not
            // prove a failure.
            eraseMarkers(markerIds, /*erase=*/true);
            return AcDbObjectIdArray();
        }
        markerIds.append(markerId);
    }
    return markerIds;
}

Acad::ErrorStatus eraseMarker(AcDbObjectId markerId, bool erase) {
    if (markerId.isNull())
        return Acad::eNullObjectId;
    // Opening erased objects is required for `erase` false, which has to reach a marker that is
    // erased already. The pointer object closes the marker when the function returns.
    AcDbObjectPointer<AcDbObject> marker(markerId, AcDb::kForWrite, /*openErased=*/true);
    if (marker.openStatus() != Acad::eOk)
        return marker.openStatus();
    return marker->erase(erase);
}

Acad::ErrorStatus eraseMarkers(const AcDbObjectIdArray& markerIds, bool erase) {
    // A null id or a marker that cannot be opened does not stop the loop, so the eOk below says
    // only that the whole list was tried.
    for (const AcDbObjectId markerId : markerIds)
        eraseMarker(markerId, erase);
    return Acad::eOk;
}
