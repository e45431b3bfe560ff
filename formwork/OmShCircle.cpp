// The shared circle: class, accessors, filing, audit, drawing, editing,
// snaps and intersections.
#include "formwork/OmShCircle.h"

#include "core/ClassRegistration.h"
#include "core/DxfGroupReading.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShFamily.h"
#include "formwork/OmShLine.h"
#include "formwork/SharedShapes.h"
#include "host/db/AcDbArc.h"
#include "host/db/AcDbAuditInfo.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcutPrintf.h"
#include "host/db/HeldValues.h"
#include "host/db/HostFiling.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <memory>

// Keeps a circle as a centre, a normal and a radius vector, and lets the host file, draw, audit
// and edit it. The radius is not stored: it is the length of the radius vector, whose direction
// also fixes where the quadrant points lie. Those four points and the centre form one list that
// serves grips, stretch points and the quadrant snap. This works as long as the normal has unit
// length and stands at right angles to the radius vector. Exploding and intersections with other
// kinds of entity go through a host circle built from the members.
OMRC_DEFINE_MEMBERS(OmShCircle)
OMRC_DEFINE_REGISTRATION(OmShCircle, L"OmShEntity", 23, 0, 125, createObject, L"OMSHCIRCLE",
                         L"OmShCircle")

namespace {

// Written as the DXF marker and looked for again on reading, so both sides must use the same text.
// Audit messages carry it too.
constexpr const ACHAR* kSubclassName = L"OmShCircle";

} // namespace

// The radius vector starts along X with the radius as its length and is then turned into the
// circle's plane. The matrix is computed from the centre and the normal, so both must be set
// before it is asked for; the initializer list sees to that. A vector ignores the matrix's shift,
// so the centre's position does not alter it.
OmShCircle::OmShCircle(const AcDbCircle* circle)
    : centerPoint(circle->center()), normalVector(circle->normal()) {
    radiusVector = AcGeVector3d(circle->radius(), 0.0, 0.0);
    radiusVector.transformBy(getInversePlaneMatrix());
    setPropertiesFrom(circle, Adesk::kFalse);
}

// Handed to the registration as the class's factory; a reader then fills the new circle.
AcRxObject* OmShCircle::createObject() {
    return new OmShCircle();
}

AcGePoint3d OmShCircle::center() const {
    assertReadEnabled();
    return centerPoint;
}

AcGeVector3d OmShCircle::normal() const {
    assertReadEnabled();
    return normalVector;
}

// For a radius vector of (3, 4, 0) this gives 5.
double OmShCircle::radius() const {
    assertReadEnabled();
    return radiusVector.length();
}

// The caller owns the new circle. The direction of the radius vector has no place in a host circle
// and is not carried over.
AcDbCircle* OmShCircle::toHostCircle() const {
    assertReadEnabled();
    auto* circle = new AcDbCircle(centerPoint, normalVector, radiusVector.length());
    circle->setPropertiesFrom(this, Adesk::kTrue);
    return circle;
}

// Returns kTrue in either case, which tells the host that no separate viewport drawing is needed.
Adesk::Boolean OmShCircle::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw->regenAbort())
        return Adesk::kTrue;
    worldDraw->subEntityTraits().setLineType(linetypeId());
    worldDraw->subEntityTraits().setLineTypeScale(linetypeScale());
    worldDraw->geometry().circle(centerPoint, radiusVector.length(), normalVector);
    return Adesk::kTrue;
}

void OmShCircle::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    viewportDraw->geometry().circle(centerPoint, radiusVector.length(), normalVector);
}

// Sends the plain circle without the linetype settings that subWorldDraw makes.
void OmShCircle::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    assertReadEnabled();
    mode->geometry().circle(centerPoint, radiusVector.length(), normalVector);
}

Acad::ErrorStatus OmShCircle::audit(AcDbAuditInfo* auditInfo) {
    assertWriteEnabled();
    const bool fixing = auditInfo->fixErrors();
    // A zero normal is handled as two faults and ends the audit, so the radius test below is not
    // reached. When fixing, the normal becomes Z and the radius vector X, a pair at right angles
    // with radius 1.
    if (normalVector.length() == 0.0) {
        auditInfo->errorsFound(2);
        if (!fixing)
            return Acad::eAuditErrorsFound;
        auditInfo->printError(kSubclassName, L"0.000", L"normál. vektor = 0",
                              L"normál. vektor = 1");
        normalVector = AcGeVector3d::kZAxis;
        auditInfo->printError(kSubclassName, L"0.000", L"poloměr = 0", L"poloměr = 1");
        radiusVector = AcGeVector3d::kXAxis;
        auditInfo->errorsFixed(2);
        return Acad::eAuditErrorsFixed;
    }
    // The normal is known to be non-zero here, so it has a perpendicular. Taking the new radius
    // vector from it keeps the two at right angles and gives radius 1.
    if (radiusVector.length() == 0.0) {
        auditInfo->errorsFound(1);
        if (!fixing)
            return Acad::eAuditErrorsFound;
        auditInfo->printError(kSubclassName, L"0.000", L"poloměr = 0", L"poloměr = 1");
        radiusVector = shape::unitPerpendicular(normalVector);
        auditInfo->errorsFixed(1);
        return Acad::eAuditErrorsFixed;
    }
    return Acad::eOk;
}

// The values are untagged, so they must be read in the order dwgOutFields writes them. The class
// header is read first, and an error there returns before the geometry is touched.
Acad::ErrorStatus OmShCircle::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es =
            shfamily::dwgInClassHeader(filer, shfamily::kCircleVersion, classVersion);
        es != Acad::eOk)
        return es;
    filer->readPoint3d(&centerPoint);
    filer->readVector3d(&normalVector);
    filer->readVector3d(&radiusVector);
    return Acad::eOk;
}

// The radius goes out as a vector, not as a number, so the quadrant points come back in the same
// places.
Acad::ErrorStatus OmShCircle::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    shfamily::dwgOutClassHeader(filer, classVersion);
    filer->writePoint3d(centerPoint);
    filer->writeVector3d(normalVector);
    filer->writeVector3d(radiusVector);
    return Acad::eOk;
}

Acad::ErrorStatus OmShCircle::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk || !filer->atSubclassData(kSubclassName))
        return filer->filerStatus();
    // At most four items are read, recognised by group code in whatever order they come. A group
    // other than 10, 11 or 12 is refused with false, and a member whose group is absent keeps its
    // value.
    return readUntilForeign(filer, 4, [&](const resbuf& item) {
        switch (item.restype) {
        case 10:
            centerPoint = db::pointOf(item);
            return true;
        case 11:
            normalVector = db::vectorOf(item);
            return true;
        case 12:
            radiusVector = db::vectorOf(item);
            return true;
        default:
            return false;
        }
    });
}

// There is no separate entry for the radius, as it is covered by the check of the radius vector.
std::wstring OmShCircle::heldValueFault() const {
    return HeldValues(OmShEntity::heldValueFault())
        .version(classVersion, shfamily::kCircleVersion)
        .point(L"centre", centerPoint)
        .direction(L"normal", normalVector)
        .direction(L"radius vector", radiusVector)
        .fault();
}

// Group 12 holds the radius vector here, while OmShArc uses the same code for its reference
// vector, whose length does not matter.
Acad::ErrorStatus OmShCircle::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writePoint3d(AcDb::kDxfXCoord, centerPoint);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(11), normalVector);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(12), radiusVector);
    return Acad::eOk;
}

// The order is a contract: four points on the circle, then the centre at index 4. For centre (0,
// 0, 0), normal Z and radius vector (2, 0, 0) it is (0, 2), (0, -2), (-2, 0), (2, 0) and (0, 0).
// Points are appended without clearing the array.
Acad::ErrorStatus OmShCircle::getQuadrantPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    // As long as the normal has length 1, this vector is as long as the radius and lies in the
    // circle's plane, a quarter turn from the radius vector.
    const AcGeVector3d w = normalVector.crossProduct(radiusVector);
    points.append(centerPoint + w);
    points.append(centerPoint - w);
    points.append(centerPoint - radiusVector);
    points.append(centerPoint + radiusVector);
    points.append(centerPoint);
    return Acad::eOk;
}

AcGeMatrix3d OmShCircle::getPlaneMatrix() const {
    return shape::circlePlaneMatrix(centerPoint, normalVector);
}

AcGeMatrix3d OmShCircle::getInversePlaneMatrix() const {
    return getPlaneMatrix().inverse();
}

void OmShCircle::subList() const {
    assertReadEnabled();
    acutPrintf(L"  Poloha stredu: [%.3f, %.3f, %.3f]\n", centerPoint.x, centerPoint.y,
               centerPoint.z);
    acutPrintf(L"  Normalovy vektor: (%.3f, %.3f, %.3f)\n", normalVector.x, normalVector.y,
               normalVector.z);
    acutPrintf(L"  Polomer kruznice: %f\n", radiusVector.length());
}

Acad::ErrorStatus OmShCircle::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray&) const {
    AcGePoint3dArray quadrants;
    getQuadrantPoints(quadrants);
    switch (osnapMode) {
    case AcDb::kOsModeCen:
        snapPoints.append(centerPoint);
        break;
    case AcDb::kOsModeQuad:
        // The list's fifth entry is the centre, which must not be offered as a quadrant.
        snapPoints.append(shape::nearestOfFirstFour(quadrants, pickPoint));
        break;
    case AcDb::kOsModeNear:
        snapPoints.append(AcGeCircArc3d(centerPoint, normalVector, radiusVector.length())
                              .closestPointTo(pickPoint));
        break;
    default:
        break;
    }
    return Acad::eOk;
}

// The centre takes the whole transform, the two vectors only its turning and scaling. After
// scaling by 2 a circle of radius 3 has a radius vector of length 6, which is how the radius
// grows.
Acad::ErrorStatus OmShCircle::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    centerPoint.transformBy(xform);
    normalVector.transformBy(xform);
    // Scaling stretches the normal too. Left at length 2, it would make the cross product in
    // getQuadrantPoints twice the radius and push two of the quadrant points off the circle.
    normalVector = normalVector.normal();
    radiusVector.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus OmShCircle::subGetTransformedCopy(const AcGeMatrix3d& xform,
                                                    AcDbEntity*& entity) const {
    return shfamily::transformedClone(this, xform, entity);
}

// The new host circle passes to the caller with the set.
Acad::ErrorStatus OmShCircle::subExplode(AcDbVoidPtrArray& entitySet) const {
    entitySet.append(toHostCircle());
    return Acad::eOk;
}

Acad::ErrorStatus OmShCircle::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                               AcDbIntArray&) const {
    return getQuadrantPoints(gripPoints);
}

Acad::ErrorStatus OmShCircle::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset) {
    assertWriteEnabled();
    // Only the first index is used, and it counts in the order of getQuadrantPoints. An empty list
    // changes nothing.
    if (!indices.isEmpty())
        shape::moveCircleGrip(indices[0], offset, normalVector, centerPoint, radiusVector);
    return Acad::eOk;
}

Acad::ErrorStatus OmShCircle::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    return getQuadrantPoints(stretchPoints);
}

Acad::ErrorStatus OmShCircle::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                     const AcGeVector3d& offset) {
    // There are five stretch points, so more than four indices means the whole circle is being
    // moved, which the host's default handles. Fewer are treated as a grip edit.
    if (indices.length() > 4)
        return AcDbEntity::subMoveStretchPointsAt(indices, offset);
    return moveGripPointsAt(indices, offset);
}

Acad::ErrorStatus OmShCircle::subGetGeomExtents(AcDbExtents& extents) const {
    // A bare host circle on the stack is enough here, since its extents depend on the geometry and
    // not on layer or colour. The box is added to what `extents` already holds.
    const AcDbCircle circle(centerPoint, normalVector, radiusVector.length());
    AcDbExtents own;
    if (circle.getGeomExtents(own) == Acad::eOk)
        extents.addExt(own);
    return Acad::eOk;
}

// The family's class is tried before the host's matching one for lines, circles and arcs. The
// intersection type is used only in the final branch; the others work on bounded segments and arcs
// as they stand.
Acad::ErrorStatus OmShCircle::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               AcGePoint3dArray& points,
                                               Adesk::LongPtr thisGsMarker,
                                               Adesk::LongPtr otherGsMarker) const {
    assertReadEnabled();
    const AcGeTol tol = shfamily::intersectionTolerance();
    const AcGeCircArc3d mine(centerPoint, normalVector, radiusVector.length());
    int count = 0;
    AcGePoint3d first, second;
    if (const OmShLine* line = OmShLine::cast(entity)) {
        mine.intersectWith(AcGeLineSeg3d(line->startPoint(), line->endPoint()), count, first,
                           second, tol);
    } else if (const AcDbLine* hostLine = AcDbLine::cast(entity)) {
        mine.intersectWith(AcGeLineSeg3d(hostLine->startPoint(), hostLine->endPoint()), count,
                           first, second, tol);
    } else if (const OmShCircle* circle = OmShCircle::cast(entity)) {
        mine.intersectWith(AcGeCircArc3d(circle->center(), circle->normal(), circle->radius()),
                           count, first, second, tol);
    } else if (const AcDbCircle* hostCircle = AcDbCircle::cast(entity)) {
        mine.intersectWith(
            AcGeCircArc3d(hostCircle->center(), hostCircle->normal(), hostCircle->radius()), count,
            first, second, tol);
    } else if (const OmShArc* arc = OmShArc::cast(entity)) {
        // Built from the arc's public accessors because its own geometry() is private. The
        // reference vector must go along, since the two angles are measured from it.
        mine.intersectWith(AcGeCircArc3d(arc->center(), arc->normal(), arc->refVector(),
                                         arc->radius(), arc->startAngle(), arc->endAngle()),
                           count, first, second, tol);
    } else if (const AcDbArc* hostArc = AcDbArc::cast(entity)) {
        // The point at the middle parameter shows on which side the arc runs between its ends,
        // which the two end points alone would leave open.
        double startParam = 0.0, endParam = 0.0;
        hostArc->getStartParam(startParam);
        hostArc->getEndParam(endParam);
        AcGePoint3d start, middle, end;
        hostArc->getStartPoint(start);
        hostArc->getPointAtParam((startParam + endParam) / 2.0, middle);
        hostArc->getEndPoint(end);
        mine.intersectWith(AcGeCircArc3d(start, middle, end), count, first, second, tol);
    } else {
        // The temporary host circle is freed on return; the points it found are already in the
        // caller's array.
        const std::unique_ptr<AcDbCircle> circle(toHostCircle());
        return circle->intersectWith(entity, intType, points, thisGsMarker, otherGsMarker);
    }
    // `first` and `second` hold results only up to `count`, so a tangent line adds one point and a
    // miss adds none.
    if (count > 0)
        points.append(first);
    if (count > 1)
        points.append(second);
    return Acad::eOk;
}
