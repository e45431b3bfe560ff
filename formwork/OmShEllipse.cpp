// The shared ellipse: class, accessors, points, filing, audit, drawing,
// editing, snaps and intersections.
#include "formwork/OmShEllipse.h"

#include "core/ClassRegistration.h"
#include "core/DxfGroupReading.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShFamily.h"
#include "formwork/OmShLine.h"
#include "host/db/AcDbArc.h"
#include "host/db/AcDbAuditInfo.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcutPrintf.h"
#include "host/db/HeldValues.h"
#include "host/db/HostFiling.h"
#include "host/ge/AcGeEllipArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiViewport.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Keeps an ellipse or elliptical arc as a centre, a normal, two semi-axis vectors and two angles,
// and files, draws, audits and edits it. Points on the curve come from pointAtAngle, and
// getAxisPoints fixes the order shared by the grips and the quadrant snap. Drawing and grip
// editing work on a value copy from asShape, so their results must be copied back into the
// members. Extents, exploding and intersections with anything but a line go through a temporary or
// new host ellipse. Equal start and end angles mean a full ellipse throughout.
OMRC_DEFINE_MEMBERS(OmShEllipse)
OMRC_DEFINE_REGISTRATION(OmShEllipse, L"OmShEntity", 23, 0, 125, createObject, L"OMSHELLIPSE",
                         L"OmShEllipse")

namespace {

// Serves as the DXF subclass marker for both reading and writing, so the two stay in step, and as
// the name in audit messages.
constexpr const ACHAR* kSubclassName = L"OmShEllipse";
// An elliptical arc's angles, in radians; an ellipse whose angles meet
// writes none, as files from before had none, and reads back whole.
constexpr int kDxfStartAngle = 40;
constexpr int kDxfEndAngle = 41;

} // namespace

// A starts out as the host's major axis, but later edits may make B the longer. The class version
// keeps its default of 2, so the angles taken here are filed, and the tessellation step stays 0
// until a draw or saveAs sets it.
OmShEllipse::OmShEllipse(const AcDbEllipse* ellipse)
    : centerPoint(ellipse->center()), normalVector(ellipse->normal()), axisA(ellipse->majorAxis()),
      axisB(ellipse->minorAxis()), startAngleValue(ellipse->startAngle()),
      endAngleValue(ellipse->endAngle()) {
    setPropertiesFrom(ellipse, Adesk::kFalse);
}

AcRxObject* OmShEllipse::createObject() {
    return new OmShEllipse();
}

AcGePoint3d OmShEllipse::center() const {
    assertReadEnabled();
    return centerPoint;
}

AcGeVector3d OmShEllipse::majorAxis() const {
    assertReadEnabled();
    // Only a strictly longer B counts as major, so equal axes give A here and B from minorAxis.
    // Both methods must use the same comparison, or they could return the same vector twice.
    return axisB.length() > axisA.length() ? axisB : axisA;
}

AcGeVector3d OmShEllipse::minorAxis() const {
    assertReadEnabled();
    return axisB.length() > axisA.length() ? axisA : axisB;
}

shape::EllipseShape OmShEllipse::asShape() const {
    // The shape is a copy, so a caller that changes it has to write the fields back. The
    // tessellation step is not part of it and is passed to the shape functions separately.
    return {centerPoint, normalVector, axisA, axisB, startAngleValue, endAngleValue};
}

namespace {

/// The host ellipse of the piece's data, without properties.
std::unique_ptr<AcDbEllipse> hostEllipseOf(const OmShEllipse& piece) {
    // The host ellipse takes its major axis and a ratio, so the longer vector is picked to keep
    // the ratio at or below 1: A of length 2 and B of length 4 give B as major and 0.5. Only the
    // length of the shorter axis is passed on. The longer one must not be zero, since it is the
    // divisor.
    const bool aLonger = piece.axisA.length() > piece.axisB.length();
    const AcGeVector3d& major = aLonger ? piece.axisA : piece.axisB;
    const AcGeVector3d& other = aLonger ? piece.axisB : piece.axisA;
    return std::make_unique<AcDbEllipse>(piece.centerPoint, piece.normalVector, major,
                                         other.length() / major.length(), piece.startAngleValue,
                                         piece.endAngleValue);
}

void drawPoints(const AcGiGeometry& geometry, const std::vector<AcGePoint3d>& points) {
    // An empty list has no first point to hand over, so nothing is drawn for it.
    if (!points.empty())
        geometry.polyline(static_cast<Adesk::UInt32>(points.size()), points.data(),
                          /*normal=*/nullptr, /*baseSubEntMarker=*/-1);
}

} // namespace

AcDbEllipse* OmShEllipse::toHostEllipse() const {
    assertReadEnabled();
    // Ownership leaves the smart pointer here and passes to the caller. The helper fills in
    // geometry only, so the properties are copied separately.
    AcDbEllipse* ellipse = hostEllipseOf(*this).release();
    ellipse->setPropertiesFrom(this, Adesk::kTrue);
    return ellipse;
}

void OmShEllipse::drawTessellated(AcGiViewportDraw* viewportDraw, int n) {
    shape::EllipseShape drawn = asShape();
    // The tessellation may change the angles of the working copy and writes the step straight into
    // the member. The angles are therefore copied back below, which means that drawing can alter
    // the piece's own data.
    const std::vector<AcGePoint3d> points = shape::tessellate(drawn, n, &tessellationStep);
    startAngleValue = drawn.startAngle;
    endAngleValue = drawn.endAngle;
    drawPoints(viewportDraw->geometry(), points);
}

Adesk::Boolean OmShEllipse::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    return worldDraw->regenAbort() ? Adesk::kTrue : Adesk::kFalse;
}

void OmShEllipse::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    assertReadEnabled();
    if (viewportDraw->regenAbort())
        return;
    AcGePoint2d pixels;
    // Gives the pixels per drawing unit. The smaller direction is multiplied by the longer
    // semi-axis to get the size on screen: 10 pixels per unit and a semi-axis of 5 pass 50 to the
    // segment count.
    viewportDraw->viewport().getNumPixelsInUnitSquare(AcGePoint3d(1, 1, 0), pixels);
    const double p = std::min(pixels.x, pixels.y);
    const double longer = std::max(axisA.length(), axisB.length());
    const bool dragging = viewportDraw->isDragging();
    const AcGiRegenType type = viewportDraw->regenType();
    // Outside dragging, only regeneration types from standard display to the proxy save are drawn.
    // Dragging skips this test, so the moving image appears whatever the type.
    if (!dragging && (type < kAcGiStandardDisplay || type > kAcGiSaveWorldDrawForProxy))
        return;
    drawTessellated(viewportDraw, shape::ellipseSegments(p * longer, dragging));
}

void OmShEllipse::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    assertReadEnabled();
    // The traits must be set before the polyline is sent, because they apply to the geometry that
    // follows them.
    mode->subEntityTraits().setLineType(linetypeId());
    mode->subEntityTraits().setLineTypeScale(linetypeScale());
    drawPoints(mode->geometry(), shape::saveAsPoints(asShape(), &tessellationStep));
}

Acad::ErrorStatus OmShEllipse::audit(AcDbAuditInfo* auditInfo) {
    assertWriteEnabled();
    // Exact zero is the test, so a very short vector passes. Two or three zero vectors still count
    // as one error, since they are replaced together.
    const bool zeroNormal = normalVector.length() == 0.0;
    const bool zeroA = axisA.length() == 0.0;
    const bool zeroB = axisB.length() == 0.0;
    const int zeros = int{zeroNormal} + int{zeroA} + int{zeroB};
    if (zeros == 0)
        return Acad::eOk;
    auditInfo->errorsFound(1);
    // Without permission to fix, the error is counted and reported but no member changes.
    if (!auditInfo->fixErrors())
        return Acad::eAuditErrorsFound;
    if (zeros >= 2) {
        auditInfo->printError(kSubclassName, L"0.000, 0.000",
                              L"Neplatné hodnoty velikostí poloos a n. v.",
                              L"Velikosti poloos = (2, 1)");
        // One vector is not enough to rebuild the other two, so all three are replaced, including
        // one that was still valid. The centre and the angles stay.
        normalVector = AcGeVector3d::kZAxis;
        axisA = AcGeVector3d(2, 0, 0);
        axisB = AcGeVector3d(0, 1, 0);
    } else if (zeroA) {
        auditInfo->printError(kSubclassName, L"0.000", L"První poloosa = 0",
                              L"První poloosa = 2 * druhá poloosa");
        // The missing axis is put at right angles to the other two vectors, at twice the length of
        // B. With normal Z and B (0, 1, 0), the cross product is (1, 0, 0) and A becomes (2, 0,
        // 0).
        axisA = axisB.crossProduct(normalVector).normal() * (2.0 * axisB.length());
    } else if (zeroB) {
        auditInfo->printError(kSubclassName, L"0.000", L"Druhá poloosa = 0",
                              L"Druhá poloosa = první poloosa / 2");
        // The reverse of the case above: normal Z and A (2, 0, 0) give B (0, 1, 0). The order of
        // the cross product keeps A, B and the normal right-handed.
        axisB = normalVector.crossProduct(axisA).normal() * (axisA.length() / 2.0);
    } else {
        auditInfo->printError(kSubclassName, L"0.000", L"Norm. vektor = 0", L"Norm. vektor = 1");
        // A cross B makes the turn from A to B positive about the new normal, which matches the
        // direction in which the parameter grows.
        normalVector = axisA.crossProduct(axisB).normal();
    }
    auditInfo->errorsFixed(1);
    return Acad::eAuditErrorsFixed;
}

Acad::ErrorStatus OmShEllipse::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    // The host fields come first in the stream, so they must be read before the class header. An
    // error from either returns before any geometry is read.
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es =
            shfamily::dwgInClassHeader(filer, shfamily::kEllipseVersion, classVersion);
        es != Acad::eOk)
        return es;
    filer->readPoint3d(&centerPoint);
    filer->readVector3d(&normalVector);
    filer->readVector3d(&axisA);
    filer->readVector3d(&axisB);
    // Version 1 data ends after the axes, and reading on would consume what follows. The angles
    // and step then keep their values, which in a new object are 0 and 0, a full ellipse.
    if (classVersion >= 2) {
        filer->readDouble(&startAngleValue);
        filer->readDouble(&endAngleValue);
        filer->readDouble(&tessellationStep);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // The kept version is written, not the newest one, and it decides the layout below. The order
    // and the version test must match dwgInFields exactly.
    shfamily::dwgOutClassHeader(filer, classVersion);
    filer->writePoint3d(centerPoint);
    filer->writeVector3d(normalVector);
    filer->writeVector3d(axisA);
    filer->writeVector3d(axisB);
    if (classVersion >= 2) {
        filer->writeDouble(startAngleValue);
        filer->writeDouble(endAngleValue);
        filer->writeDouble(tessellationStep);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk || !filer->atSubclassData(kSubclassName))
        return filer->filerStatus();
    // Values are assigned by group code, so their order does not matter. Angles that are absent
    // keep their defaults, which makes a new object a full ellipse. The class version and the
    // tessellation step are not carried in DXF.
    return readUntilForeign(filer, /*reads=*/7, [&](const resbuf& item) {
        switch (item.restype) {
        case 10:
            centerPoint = db::pointOf(item);
            return true;
        case kDxfStartAngle:
            startAngleValue = item.resval.rreal;
            return true;
        case kDxfEndAngle:
            endAngleValue = item.resval.rreal;
            return true;
        case 11:
            normalVector = db::vectorOf(item);
            return true;
        case 12:
            axisA = db::vectorOf(item);
            return true;
        case 13:
            axisB = db::vectorOf(item);
            return true;
        default:
            return false;
        }
    });
}

std::wstring OmShEllipse::heldValueFault() const {
    return HeldValues(OmShEntity::heldValueFault())
        .version(classVersion, shfamily::kEllipseVersion)
        .point(L"centre", centerPoint)
        .direction(L"normal", normalVector)
        .direction(L"major axis", axisA)
        .direction(L"minor axis", axisB)
        .real(L"start angle", startAngleValue)
        .real(L"end angle", endAngleValue)
        .real(L"tessellation step", tessellationStep)
        .fault();
}

Acad::ErrorStatus OmShEllipse::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writePoint3d(AcDb::kDxfXCoord, centerPoint);
    // The codes 11, 12 and 13 are told apart only by number, so they must agree with the cases in
    // dxfInFields.
    filer->writeVector3d(static_cast<AcDb::DxfCode>(11), normalVector);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(12), axisA);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(13), axisB);
    if (!asShape().isFull()) {
        filer->writeDouble(static_cast<AcDb::DxfCode>(kDxfStartAngle), startAngleValue);
        filer->writeDouble(static_cast<AcDb::DxfCode>(kDxfEndAngle), endAngleValue);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::startAngle(double& angle) const {
    assertReadEnabled();
    angle = startAngleValue;
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::endAngle(double& angle) const {
    assertReadEnabled();
    angle = endAngleValue;
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::startPoint(AcGePoint3d& point) const {
    // The read check is left to pointAtAngle. As that method is virtual, an override also changes
    // the start and end points.
    return pointAtAngle(startAngleValue, point);
}

Acad::ErrorStatus OmShEllipse::endPoint(AcGePoint3d& point) const {
    return pointAtAngle(endAngleValue, point);
}

Acad::ErrorStatus OmShEllipse::pointAtAngle(double angle, AcGePoint3d& point) const {
    assertReadEnabled();
    // With A (2, 0, 0) and B (0, 1, 0), an angle of pi/2 gives centre + (0, 1, 0). The angle is a
    // parameter along the axes, so it equals the geometric direction only at the axis points or
    // when the ellipse is a circle.
    point = centerPoint + axisA * std::cos(angle) + axisB * std::sin(angle);
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::angleAtPoint(const AcGePoint3d& point, double& angle) const {
    assertReadEnabled();
    // The result cannot be fed back into pointAtAngle. With A (2, 0, 0), B (0, 1, 0) and normal Z,
    // the point at parameter 0.785 lies at (1.414, 0.707) from the centre, and its direction is
    // 0.464.
    angle = axisA.angleTo(point - centerPoint, normalVector);
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::getAxisPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    // The order is a contract: the quadrant snap looks at the first four entries, so the centre
    // must stay last, and grip indices of a full ellipse refer to these positions. Points are
    // appended to what the array already holds.
    points.append(centerPoint + axisB);
    points.append(centerPoint - axisB);
    points.append(centerPoint - axisA);
    points.append(centerPoint + axisA);
    points.append(centerPoint);
    return Acad::eOk;
}

void OmShEllipse::subList() const {
    assertReadEnabled();
    acutPrintf(L"  Poloha stredu: [%.3f, %.3f, %.3f]\n", centerPoint.x, centerPoint.y,
               centerPoint.z);
    acutPrintf(L"  Normalovy vektor: (%.3f, %.3f, %.3f)\n", normalVector.x, normalVector.y,
               normalVector.z);
    // The lengths are listed in stored order, A then B, which need not be major then minor.
    acutPrintf(L"  Prvni poloosa: %f\n", axisA.length());
    acutPrintf(L"  Druha poloosa: %f\n", axisB.length());
}

Acad::ErrorStatus OmShEllipse::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                                 const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                 const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                 AcDbIntArray&) const {
    AcGePoint3dArray axisPoints;
    getAxisPoints(axisPoints);
    switch (osnapMode) {
    case AcDb::kOsModeCen:
        snapPoints.append(centerPoint);
        break;
    case AcDb::kOsModeQuad:
        snapPoints.append(shape::nearestOfFirstFour(axisPoints, pickPoint));
        break;
    case AcDb::kOsModeNear: {
        const AcGeVector3d major = majorAxis();
        const AcGeVector3d minor = minorAxis();
        // The whole ellipse is used, even for an arc. The result lies on the line through the
        // centre and the pick point, not at the shortest distance: semi-axes 2 and 1 with a pick
        // at (1, 1) from the centre cross at plus and minus (0.894, 0.894).
        const AcGeEllipArc3d full(centerPoint, major, minor, major.length(), minor.length());
        AcGeTol tol;
        tol.setEqualPoint(1e-6);
        tol.setEqualVector(1e-6);
        int count = 0;
        AcGePoint3d first, second;
        // A pick point within 1e-6 of the centre gives the line no direction, so no snap point is
        // added.
        if (!pickPoint.isEqualTo(centerPoint, tol) &&
            full.intersectWith(AcGeLine3d(centerPoint, pickPoint), count, first, second, tol))
            snapPoints.append(count > 1 ? second : first);
        break;
    }
    case AcDb::kOsModeEnd: {
        AcGePoint3d start, end;
        startPoint(start);
        endPoint(end);
        // The start wins only when the end is strictly farther from the pick point, so a tie gives
        // the end.
        snapPoints.append(end.distanceTo(pickPoint) > start.distanceTo(pickPoint) ? start : end);
        break;
    }
    default:
        break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    centerPoint.transformBy(xform);
    normalVector.transformBy(xform);
    // Scaling stretches the normal as well, so it is brought back to unit length, while the axes
    // keep the scale because they carry the size. Scaling by 2 turns A (2, 0, 0) into (4, 0, 0).
    // The angles need no change, as they are measured in terms of A and B.
    normalVector = normalVector.normal();
    axisA.transformBy(xform);
    axisB.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::subGetTransformedCopy(const AcGeMatrix3d& xform,
                                                     AcDbEntity*& entity) const {
    return shfamily::transformedClone(this, xform, entity);
}

Acad::ErrorStatus OmShEllipse::subExplode(AcDbVoidPtrArray& entitySet) const {
    // A new host ellipse is appended, and whoever receives the array takes ownership of it.
    entitySet.append(toHostEllipse());
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                AcDbIntArray&) const {
    assertReadEnabled();
    if (asShape().isFull())
        return getAxisPoints(gripPoints);
    AcGePoint3d start, end;
    startPoint(start);
    endPoint(end);
    gripPoints.append(start);
    gripPoints.append(end);
    gripPoints.append(centerPoint);
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                   const AcGeVector3d& offset) {
    assertWriteEnabled();
    // The edit runs on a copy and is written back below. The normal is not among the fields
    // written back, so moving a grip never changes it.
    shape::EllipseShape moved = asShape();
    if (!moved.isFull())
        shape::movePartialEllipseGrips(indices, offset, moved);
    else if (!indices.isEmpty())
        shape::moveFullEllipseGrip(indices[0], offset, moved);
    centerPoint = moved.centre;
    axisA = moved.firstAxis;
    axisB = moved.secondAxis;
    startAngleValue = moved.startAngle;
    endAngleValue = moved.endAngle;
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    AcDbIntArray osnapModes, geomIds;
    // Stretch points are the grip points in the same order, which is why subMoveStretchPointsAt
    // can pass its indices on unchanged. The two extra arrays exist only to satisfy the call.
    return getGripPoints(stretchPoints, osnapModes, geomIds);
}

Acad::ErrorStatus OmShEllipse::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                      const AcGeVector3d& offset) {
    assertWriteEnabled();
    return moveGripPointsAt(indices, offset);
}

Acad::ErrorStatus OmShEllipse::subGetGeomExtents(AcDbExtents& extents) const {
    AcDbExtents own;
    // The box passed in is widened, not replaced, and only when the host ellipse could work out
    // its own extents.
    if (hostEllipseOf(*this)->getGeomExtents(own) == Acad::eOk)
        extents.addExt(own);
    return Acad::eOk;
}

Acad::ErrorStatus OmShEllipse::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                                AcGePoint3dArray& points,
                                                Adesk::LongPtr thisGsMarker,
                                                Adesk::LongPtr otherGsMarker) const {
    assertReadEnabled();
    AcGePoint3d start, end;
    bool isLine = true;
    if (const OmShLine* line = OmShLine::cast(entity)) {
        start = line->startPoint();
        end = line->endPoint();
    } else if (const AcDbLine* hostLine = AcDbLine::cast(entity)) {
        start = hostLine->startPoint();
        end = hostLine->endPoint();
    } else {
        isLine = false;
    }
    if (isLine) {
        const AcGeVector3d major = majorAxis();
        const AcGeVector3d minor = minorAxis();
        const AcGeEllipArc3d full(centerPoint, major, minor, major.length(), minor.length());
        int count = 0;
        AcGePoint3d first, second;
        // The line counts as a segment with ends, but the ellipse is whole even when the piece is
        // an arc. The intersection type and the markers play no part in this branch.
        full.intersectWith(AcGeLineSeg3d(start, end), count, first, second,
                           shfamily::intersectionTolerance());
        if (count > 0)
            points.append(first);
        if (count > 1)
            points.append(second);
        return Acad::eOk;
    }
    // Owns the temporary host entity for as long as the call below needs it. For other entities it
    // stays null, and the caller's entity is passed directly without taking ownership.
    std::unique_ptr<AcDbEntity> stand;
    if (const OmShArc* arc = OmShArc::cast(entity))
        stand.reset(arc->toHostArc());
    else if (const OmShEllipse* ellipse = OmShEllipse::cast(entity))
        stand.reset(ellipse->toHostEllipse());
    else if (const OmShCircle* circle = OmShCircle::cast(entity))
        stand.reset(circle->toHostCircle());
    const std::unique_ptr<AcDbEllipse> mine(toHostEllipse());
    return mine->intersectWith(stand != nullptr ? stand.get() : entity, intType, points,
                               thisGsMarker, otherGsMarker);
}
