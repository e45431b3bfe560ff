// The depth drag and its outline.
#include "cutview/DepthJig.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/CoordinateConversions.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

// Lets the user drag a depth square to a cut line while a rectangle shows it. drag() runs the
// host's jig loop, which calls sampler() for cursor positions and update() when one brought a
// change. sampler() leaves the depth and its end point in members; update() passes the depth to
// the outline the host draws, and drag() returns the end point.
DraggCutPlane::DraggCutPlane(const AcGePoint3d& first, const AcGePoint3d& second)
    : points{first, second, second, first, first} {}

void DraggCutPlane::setDepth(const AcGeVector3d& depth) {
    // Both far corners are computed from the fixed ones, so repeated calls do not add up: a line
    // from (0,0) to (4,0) with depth (0,2) gives (4,2) and (0,2).
    points[2] = points[1] + depth;
    points[3] = points[0] + depth;
}

Adesk::Boolean DraggCutPlane::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kFalse;
}

void DraggCutPlane::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    if (viewportDraw == nullptr || !viewportDraw->isDragging())
        return;
    viewportDraw->subEntityTraits().setColor(2);
    viewportDraw->geometry().polyline(static_cast<Adesk::UInt32>(points.size()), points.data(),
                                      /*normal=*/nullptr, /*baseSubEntMarker=*/-1);
}

DepthJig::DepthJig(const AcGePoint3d& first, const AcGePoint3d& second)
    : firstPoint(first), lastPoint(first) {
    lineDirection = first - second;
    // This needs the vector at full length, so it comes before the normalizing: for (0,0) and
    // (4,0) the vector is (-4,0) and the middle (2,0).
    basePoint = first - lineDirection / 2.0;
    lineDirection.normalize(AcGeContext::gTol);
    // The UCS's Z axis as a displacement: the UCS origin plays no part.
    const ads_point zAxis = {0.0, 0.0, 1.0};
    ads_point world = {0.0, 0.0, 1.0};
    acdbUcs2Wcs(zAxis, world, /*vec=*/true);
    ucsNormal = AcGeVector3d(world[0], world[1], world[2]);
    plane = new DraggCutPlane(first, second);
}

DepthJig::~DepthJig() {
    delete plane;
}

int DepthJig::drag(const ACHAR* prompt, AcGePoint3d& point) {
    AcDbDatabase* const db = acdbHostApplicationServices()->workingDatabase();
    const bool orthoWasOn = db != nullptr && db->orthomode();
    if (orthoWasOn)
        db->setOrthomode(false);
    setSpecialCursorType(kRubberBand);
    // Enter ends the drag without a depth, which the commands take as the
    // choice of the drawing-cut dialog.
    setUserInputControls(kNullResponseAccepted);
    setDispPrompt(prompt);
    const DragStatus status = AcEdJig::drag();
    // Restored before the status is sorted out, so that a cancelled drag also leaves the setting
    // as it was found.
    if (orthoWasOn)
        db->setOrthomode(true);
    switch (status) {
    case kNormal:
    case kNoChange:
        point = lastPoint;
        return RTNORM;
    case kCancel:
        return RTCAN;
    default:
        return RTNONE;
    }
}

AcEdJig::DragStatus DepthJig::sampler() {
    AcGePoint3d cursor;
    const DragStatus status = acquirePoint(cursor, basePoint);
    if (status != kNormal)
        return status;
    AcGeVector3d sample = cursor - basePoint;
    // With the middle at (2,0,0), a line along X and the UCS Z axis upright, a cursor at (5,3,1)
    // gives (3,3,1), then (0,3,1), then (0,3,0).
    sample = sample.orthoProject(lineDirection);
    sample = sample.orthoProject(ucsNormal);
    const AcGePoint3d candidate = basePoint + sample;
    // A cursor back on the line leaves depth and lastPoint at the previous sample instead of
    // collapsing the outline.
    if (candidate.isEqualTo(basePoint) || candidate.isEqualTo(lastPoint))
        return kNoChange;
    depth = sample;
    lastPoint = candidate;
    return kNormal;
}

Adesk::Boolean DepthJig::update() {
    if (plane != nullptr)
        plane->setDepth(depth);
    return Adesk::kTrue;
}

AcDbEntity* DepthJig::entity() const {
    return plane;
}

AcRxClass* DepthJig::desc() {
    static AcRxClass* cached = nullptr;
    if (cached == nullptr)
        cached = AcRxClass::cast(acrxClassDictionary->at(L"DepthJig"));
    return cached;
}

void DepthJig::rxInit() {
    newAcRxClass(L"DepthJig", L"AcEdJig", /*dwgVersion=*/1, /*maintenanceVersion=*/0);
}
