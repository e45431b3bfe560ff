// The shared arc: class, angles, filing, audit, drawing, editing, snaps and
// intersections.
#include "formwork/OmShArc.h"

#include "core/AngleReduction.h"
#include "core/AngleUtilities.h"
#include "core/ClassRegistration.h"
#include "core/DxfGroupReading.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShFamily.h"
#include "formwork/OmShLine.h"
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
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <cmath>
#include <cstdio>
#include <memory>

// Keeps a circular arc as centre, normal, reference vector, radius and two angles, and lets the
// host file, draw, audit and edit it. Points come from turning the reference vector about the
// normal, and the start, middle and end point serve as grips, stretch points and snaps. Editing
// runs the other way: the three points are moved, a circle is laid through them and the members
// are taken back from it. Code that may leave the angles out of order ends with normalizeAngles.
// Exploding, extents and intersections with other kinds of entity go through a temporary or new
// host arc.
OMRC_DEFINE_MEMBERS(OmShArc)
OMRC_DEFINE_REGISTRATION(OmShArc, L"OmShEntity", 23, 0, 125, createObject, L"OMSHARC", L"OmShArc")

namespace {

// The marker that dxfOutFields writes and dxfInFields looks for, so a change here makes arcs
// already written to DXF unreadable. Audit messages carry it as well.
constexpr const ACHAR* kSubclassName = L"OmShArc";

/// `vector` turned by `angle` about `axis`.
AcGeVector3d turned(AcGeVector3d vector, double angle, const AcGeVector3d& axis) {
    // rotateBy turns the vector in place. The parameter is a copy, so a member passed in, such as
    // referenceVector, keeps its direction.
    return vector.rotateBy(angle, axis);
}

/// The sweep from `start` to `end`, the end moved up by whole turns until it
/// is not below the start (in one step, however far below it stood).
double arcSweep(double end, double start) {
    // Start 1 and end 3 give 2 directly. Start 5 and end 1 give -4, which one turn (about 6.283)
    // lifts to a sweep of about 2.283.
    return end >= start ? end - start : angleWithinTurn(end - start, kFullTurn14Places);
}

/// An audit's text of a repaired vector.
std::wstring vectorText(const wchar_t* format, const AcGeVector3d& vector) {
    // `format` must hold three floating-point conversions, filled in the order x, y, z. The audit
    // passes unit vectors, so the text stays far below 128 characters.
    wchar_t text[128];
    std::swprintf(text, 128, format, vector.x, vector.y, vector.z);
    return text;
}

} // namespace

// Turns the host arc's own angles into a reference direction: an arc from 90 to 180 degrees gets a
// reference vector pointing at 90 degrees and angles 0 and about 1.571. The centre must be set
// first, as both directions are taken from it, and angleTo needs the normal to know which way to
// count.
OmShArc::OmShArc(const AcDbArc* arc)
    : centerPoint(arc->center()), normalVector(arc->normal()), radiusValue(arc->radius()) {
    AcGePoint3d start, end;
    arc->getStartPoint(start);
    arc->getEndPoint(end);
    referenceVector = (start - centerPoint).normal();
    startAngleValue = 0.0;
    endAngleValue = referenceVector.angleTo(end - centerPoint, normalVector);
    normalizeAngles();
    setPropertiesFrom(arc, Adesk::kFalse);
}

// Handed to the registration above as the class's factory. The new arc has radius 0 and describes
// nothing until dwgInFields or dxfInFields fills it.
AcRxObject* OmShArc::createObject() {
    return new OmShArc();
}

// Accessors and angles.

AcGePoint3d OmShArc::center() const {
    assertReadEnabled();
    return centerPoint;
}

AcGeVector3d OmShArc::normal() const {
    assertReadEnabled();
    return normalVector;
}

AcGeVector3d OmShArc::refVector() const {
    assertReadEnabled();
    return referenceVector;
}

double OmShArc::radius() const {
    assertReadEnabled();
    return radiusValue;
}

double OmShArc::startAngle() const {
    assertReadEnabled();
    return startAngleValue;
}

double OmShArc::endAngle() const {
    assertReadEnabled();
    return endAngleValue;
}

AcGePoint3d OmShArc::startPoint() const {
    return pointAtAngle(startAngleValue);
}

// Relies on start <= end. With -1 and 1 the middle lies at 0, on the arc; unordered angles such as
// 5 and 1 would give 3, the point opposite the true middle at about 6.142.
AcGePoint3d OmShArc::midPoint() const {
    return pointAtAngle(startAngleValue + (endAngleValue - startAngleValue) / 2.0);
}

AcGePoint3d OmShArc::endPoint() const {
    return pointAtAngle(endAngleValue);
}

// The turned vector is brought to unit length before the radius is applied, because the reference
// vector may have any length. With reference (2, 0, 0), normal Z, radius 5 and a quarter turn, the
// result is the centre plus (0, 5, 0).
AcGePoint3d OmShArc::pointAtAngle(double angle) const {
    assertReadEnabled();
    return centerPoint + turned(referenceVector, angle, normalVector).normal() * radiusValue;
}

// Appends without clearing the array. The order is a contract: subGetOsnapPoints picks by
// position, and subMoveGripPointsAt reads a grip index as a position in this list.
Acad::ErrorStatus OmShArc::getThreePoints(AcGePoint3dArray& points) const {
    points.append(startPoint());
    points.append(midPoint());
    points.append(endPoint());
    return Acad::eOk;
}

// Finite angles change by whole turns only, so the start and end points stay where they are. The
// loops build on one another: first the order of the angles, then the length of the sweep, and
// last two shifts that move both angles together and so keep what the first two set up.
void OmShArc::normalizeAngles() {
    // An angle read from a damaged file may lie so far out that subtracting a
    // turn no longer changes it: such an angle is first brought within a
    // turn, and one that is no number at all becomes 0.
    for (double* angle : {&startAngleValue, &endAngleValue}) {
        // Afterwards neither angle is more than four turns from 0, so the loops below end after a
        // few steps.
        if (!std::isfinite(*angle))
            *angle = 0.0;
        else if (std::abs(*angle) > 4.0 * kFullTurn14Places)
            *angle = std::fmod(*angle, kFullTurn14Places);
    }
    // Start 5 with end 1 becomes about -1.283, which keeps the same start point and a sweep of
    // about 2.283.
    while (startAngleValue > endAngleValue)
        startAngleValue -= kFullTurn14Places;
    // Start 0 with end 7 becomes end 0.717. A sweep of exactly one turn is left alone, so a closed
    // arc stays closed.
    while (endAngleValue - startAngleValue > kFullTurn14Places)
        endAngleValue -= kFullTurn14Places;
    // Angles -3 and -1 become about 3.283 and 5.283. The start may stay negative once the end is
    // not, as with -1.283 and 1.
    while (endAngleValue < 0.0) {
        endAngleValue += kFullTurn14Places;
        startAngleValue += kFullTurn14Places;
    }
    // Angles 7 and 8 become about 0.717 and 1.717. The end cannot fall below 0 here because it is
    // not below the start. An end above one turn is allowed, as with 6 and 8.
    while (startAngleValue > kFullTurn14Places) {
        startAngleValue -= kFullTurn14Places;
        endAngleValue -= kFullTurn14Places;
    }
}

// The arc's two end directions are fixed first and then measured again from the new vector. With
// normal Z, reference X and angles 0 and 1.571, a change to Y gives 4.712 and 0, which
// normalizeAngles turns into -1.571 and 0.
Acad::ErrorStatus OmShArc::setRefVector(const AcGeVector3d& vector) {
    if (vector.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    // Both directions must be taken before referenceVector is replaced, since the old angles mean
    // something only against the old vector.
    const AcGeVector3d startDirection = turned(referenceVector, startAngleValue, normalVector);
    const AcGeVector3d endDirection = turned(referenceVector, endAngleValue, normalVector);
    referenceVector = vector;
    startAngleValue = referenceVector.angleTo(startDirection, normalVector);
    endAngleValue = referenceVector.angleTo(endDirection, normalVector);
    normalizeAngles();
    return Acad::eOk;
}

// Does not check for read access itself; subGetOsnapPoints and subIntersectWith do so before
// calling it.
AcGeCircArc3d OmShArc::geometry() const {
    return AcGeCircArc3d(centerPoint, normalVector, referenceVector, radiusValue, startAngleValue,
                         endAngleValue);
}

// The host arc's constructor takes angles in the world XY plane, so the arc is turned into that
// plane, built there and turned back.
AcDbArc* OmShArc::toHostArc() const {
    assertReadEnabled();
    const AcGeVector3d x = referenceVector.normal();
    const AcGeVector3d z = normalVector.normal();
    const AcGeVector3d y = normalVector.crossProduct(referenceVector).normal();
    // Carries the arc's own axes onto the world axes. Both origins are the world origin, so this
    // is a rotation without any shift, and its inverse restores the position exactly as it was
    // apart from rounding.
    const AcGeMatrix3d toWorld = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, x, y, z, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
        AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    // The rotation is applied to a local copy because this object is const and open for reading.
    // The copy needs the geometry alone; the entity properties are taken from this arc further
    // down.
    OmShArc flat;
    flat.centerPoint = centerPoint;
    flat.normalVector = normalVector;
    flat.radiusValue = radiusValue;
    flat.startAngleValue = startAngleValue;
    flat.endAngleValue = endAngleValue;
    flat.referenceVector = referenceVector;
    flat.transformBy(toWorld);
    // The transform left the reference vector at the start point with start angle 0. The angles
    // must be counted from the world X axis before they go to the host's constructor.
    flat.setRefVector(AcGeVector3d::kXAxis);
    auto* arc =
        new AcDbArc(flat.centerPoint, flat.radiusValue, flat.startAngleValue, flat.endAngleValue);
    arc->setPropertiesFrom(this, Adesk::kTrue);
    arc->transformBy(toWorld.inverse());
    return arc;
}

// Drawing.

namespace {

/// The drawn arc's start vector and sweep: a sweep of a full turn or more is
/// reduced by one.
void drawnArc(const OmShArc& arc, AcGeVector3d* startVector, double* sweep) {
    *startVector = turned(arc.referenceVector, arc.startAngleValue, arc.normalVector);
    *sweep = arc.endAngleValue - arc.startAngleValue;
    if (*sweep >= kFullTurn14Places)
        *sweep -= kFullTurn14Places;
}

} // namespace

// After an aborted regeneration nothing is drawn and kTrue is returned, so the host does not go on
// to the viewport pass.
Adesk::Boolean OmShArc::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    if (worldDraw->regenAbort())
        return Adesk::kTrue;
    worldDraw->subEntityTraits().setLineType(linetypeId());
    worldDraw->subEntityTraits().setLineTypeScale(linetypeScale());
    AcGeVector3d startVector;
    double sweep = 0.0;
    drawnArc(*this, &startVector, &sweep);
    // The geometry call returns zero on success, so success becomes kTrue, the host's sign that no
    // viewport drawing is needed. A non-zero result becomes kFalse, which leads the host to
    // subViewportDraw.
    return worldDraw->geometry().circularArc(centerPoint, radiusValue, normalVector, startVector,
                                             sweep, kAcGiArcSimple)
               ? Adesk::kFalse
               : Adesk::kTrue;
}

void OmShArc::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    AcGeVector3d startVector;
    double sweep = 0.0;
    drawnArc(*this, &startVector, &sweep);
    viewportDraw->geometry().circularArc(centerPoint, radiusValue, normalVector, startVector, sweep,
                                         kAcGiArcSimple);
}

// Sends the same arc as subWorldDraw but sets no linetype or linetype scale.
void OmShArc::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    assertReadEnabled();
    AcGeVector3d startVector;
    double sweep = 0.0;
    drawnArc(*this, &startVector, &sweep);
    mode->geometry().circularArc(centerPoint, radiusValue, normalVector, startVector, sweep,
                                 kAcGiArcSimple);
}

// Audit and filing.

Acad::ErrorStatus OmShArc::audit(AcDbAuditInfo* auditInfo) {
    assertReadEnabled();
    // Write access is asked for only when faults are to be fixed; a reporting run just counts
    // them.
    const bool fixing = auditInfo->fixErrors();
    if (fixing)
        assertWriteEnabled();
    int faults = 0;
    // The normal comes first because the repair of the reference vector is built on it. It is
    // taken at right angles to the reference vector where there is one, else it is the Z axis.
    if (normalVector.length() == 0.0) {
        ++faults;
        if (fixing) {
            normalVector = referenceVector.length() != 0.0 ? referenceVector.perpVector().normal()
                                                           : AcGeVector3d::kZAxis;
            auditInfo->printError(
                kSubclassName, L"0.000", L"normál. vektor = (0, 0, 0)",
                vectorText(L"normál. vektor = (%.3f, %.3f, %.3f)", normalVector).c_str());
        }
    }
    // When fixing, the normal is no longer zero at this point, so a perpendicular to it exists
    // even if both vectors were zero.
    if (referenceVector.length() == 0.0) {
        ++faults;
        if (fixing) {
            referenceVector = normalVector.perpVector().normal();
            auditInfo->printError(
                kSubclassName, L"0.000", L"ref. vektor = (0, 0, 0)",
                vectorText(L"ref. vektor = (%.3f, %.3f, %.3f)", referenceVector).c_str());
        }
    }
    if (radiusValue == 0.0) {
        ++faults;
        if (fixing) {
            radiusValue = 1.0;
            auditInfo->printError(kSubclassName, L"0.000", L"poloměr = 0.0", L"poloměr 1.0");
        }
    }
    if (faults == 0)
        return Acad::eOk;
    // The count covers the normal, the reference vector and the radius, so an arc with all three
    // at zero reports 3 found and, when fixing, 3 fixed.
    auditInfo->errorsFound(faults);
    if (!fixing)
        return Acad::eAuditErrorsFound;
    auditInfo->errorsFixed(faults);
    return Acad::eAuditErrorsFixed;
}

// DWG values carry no tags, so the reads must follow the order of the writes in dwgOutFields
// exactly. An error from the host's fields or the class header returns before the geometry is
// touched.
Acad::ErrorStatus OmShArc::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es =
            shfamily::dwgInClassHeader(filer, shfamily::kArcVersion, classVersion);
        es != Acad::eOk)
        return es;
    filer->readPoint3d(&centerPoint);
    filer->readVector3d(&normalVector);
    filer->readVector3d(&referenceVector);
    filer->readDouble(&radiusValue);
    filer->readDouble(&startAngleValue);
    filer->readDouble(&endAngleValue);
    // The stored angles need not keep the class's rule, and midPoint and the drawing code depend
    // on it.
    normalizeAngles();
    return Acad::eOk;
}

// Any change of order or type here must be made in dwgInFields too, together with the class
// version.
Acad::ErrorStatus OmShArc::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    shfamily::dwgOutClassHeader(filer, classVersion);
    filer->writePoint3d(centerPoint);
    filer->writeVector3d(normalVector);
    filer->writeVector3d(referenceVector);
    filer->writeDouble(radiusValue);
    filer->writeDouble(startAngleValue);
    filer->writeDouble(endAngleValue);
    return Acad::eOk;
}

Acad::ErrorStatus OmShArc::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (AcDbEntity::dxfInFields(filer) != Acad::eOk || !filer->atSubclassData(kSubclassName))
        return filer->filerStatus();
    // Values are recognised by group code, so their order within the eight items does not matter,
    // and a member whose group is absent keeps its value. Returning false marks a group as not
    // belonging to the arc.
    const Acad::ErrorStatus es = readUntilForeign(filer, 8, [&](const resbuf& item) {
        switch (item.restype) {
        case 10:
            centerPoint = db::pointOf(item);
            return true;
        case 11:
            normalVector = db::vectorOf(item);
            return true;
        case 12:
            referenceVector = db::vectorOf(item);
            return true;
        case 140:
            radiusValue = item.resval.rreal;
            return true;
        case 141:
            startAngleValue = item.resval.rreal;
            return true;
        case 142:
            endAngleValue = item.resval.rreal;
            return true;
        default:
            return false;
        }
    });
    // The angles are put in order once both have been read, as either alone could be moved against
    // an outdated partner.
    if (es == Acad::eOk)
        normalizeAngles();
    return es;
}

// The check inherited from OmShEntity starts the chain, and the arc's own members are added to it
// under the names used in the messages.
std::wstring OmShArc::heldValueFault() const {
    return HeldValues(OmShEntity::heldValueFault())
        .version(classVersion, shfamily::kArcVersion)
        .point(L"centre", centerPoint)
        .direction(L"normal", normalVector)
        .direction(L"reference direction", referenceVector)
        .aboveZero(L"radius", radiusValue)
        .real(L"start angle", startAngleValue)
        .real(L"end angle", endAngleValue)
        .fault();
}

Acad::ErrorStatus OmShArc::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writePoint3d(AcDb::kDxfXCoord, centerPoint);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(11), normalVector);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(12), referenceVector);
    filer->writeDouble(static_cast<AcDb::DxfCode>(140), radiusValue);
    filer->writeDouble(static_cast<AcDb::DxfCode>(141), startAngleValue);
    filer->writeDouble(static_cast<AcDb::DxfCode>(142), endAngleValue);
    return Acad::eOk;
}

// The family's slots.

// Listing, snaps, transforms and explode.

void OmShArc::subList() const {
    assertReadEnabled();
    acutPrintf(L"  Poloha stredu: [%.3f, %.3f, %.3f]\n", centerPoint.x, centerPoint.y,
               centerPoint.z);
    acutPrintf(L"  Normalovy vektor: (%.3f, %.3f, %.3f)\n", normalVector.x, normalVector.y,
               normalVector.z);
    acutPrintf(L"  Polomer kruznice: %.3f\n", radiusValue);
    acutPrintf(L"  Pocatecni uhel je %.3f\n", startAngleValue);
    acutPrintf(L"  Koncovy uhel je %.3f\n", endAngleValue);
    // The length is radius times sweep in radians: radius 2 with angles 0 and 1.571 lists 3.142.
    acutPrintf(L"  Delka oblouku: %.3f\n", radiusValue * arcSweep(endAngleValue, startAngleValue));
}

// A mode without a case adds no point and still returns eOk. The view transform and the last point
// are not used.
Acad::ErrorStatus OmShArc::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                             const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                             const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray&) const {
    assertReadEnabled();
    AcGePoint3dArray three;
    getThreePoints(three);
    switch (osnapMode) {
    case AcDb::kOsModeMid:
        snapPoints.append(three[1]);
        break;
    case AcDb::kOsModeEnd:
        // The end nearer to the pick point wins; at equal distance the start point is taken.
        snapPoints.append(
            three[2].distanceTo(pickPoint) < three[0].distanceTo(pickPoint) ? three[2] : three[0]);
        break;
    case AcDb::kOsModeCen:
        snapPoints.append(centerPoint);
        break;
    case AcDb::kOsModeNear:
        snapPoints.append(geometry().closestPointTo(pickPoint));
        break;
    default:
        break;
    }
    return Acad::eOk;
}

// Refitting through three points also settles the direction. A half circle about Z through (1, 0),
// (0, 1) and (-1, 0), mirrored to y = -y, passes through (0, -1), so its normal becomes -Z and the
// end angle is again half a turn.
Acad::ErrorStatus OmShArc::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // The three points must be worked out before any member changes, since each is computed from
    // the members.
    AcGePoint3d start = startPoint();
    AcGePoint3d middle = midPoint();
    AcGePoint3d end = endPoint();
    start.transformBy(xform);
    middle.transformBy(xform);
    end.transformBy(xform);
    const AcGeCircArc3d through(start, middle, end);
    centerPoint = through.center();
    normalVector = through.normal();
    radiusValue = through.radius();
    // Left at the length of the radius, which is harmless to pointAtAngle as it uses the direction
    // alone. The angles need no normalizing: the start is 0 and angleTo does not return a negative
    // angle.
    referenceVector = start - centerPoint;
    startAngleValue = 0.0;
    endAngleValue = referenceVector.angleTo(end - centerPoint, normalVector);
    return Acad::eOk;
}

Acad::ErrorStatus OmShArc::subGetTransformedCopy(const AcGeMatrix3d& xform,
                                                 AcDbEntity*& entity) const {
    return shfamily::transformedClone(this, xform, entity);
}

// The new host arc passes to the caller with the set; it is not added to a database here.
Acad::ErrorStatus OmShArc::subExplode(AcDbVoidPtrArray& entitySet) const {
    entitySet.append(toHostArc());
    return Acad::eOk;
}

// Grips, stretch and extents.

Acad::ErrorStatus OmShArc::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                            AcDbIntArray&) const {
    return getThreePoints(gripPoints);
}

Acad::ErrorStatus OmShArc::subMoveGripPointsAt(const AcDbIntArray& indices,
                                               const AcGeVector3d& offset) {
    assertWriteEnabled();
    if (indices.isEmpty())
        return Acad::eOk;
    AcGePoint3dArray three;
    getThreePoints(three);
    // An index outside 0 to 2 moves no point, and the circle is then laid through the unchanged
    // three.
    if (indices[0] >= 0 && indices[0] <= 2)
        three[indices[0]] += offset;
    const AcGeCircArc3d through(three[0], three[1], three[2]);
    centerPoint = through.center();
    normalVector = through.normal();
    radiusValue = through.radius();
    // The reference vector is kept, unlike in subTransformBy, so the angles are measured afresh
    // from it. They may come out as 5.5 and 0.5, which normalizeAngles orders as about -0.783 and
    // 0.5.
    startAngleValue = referenceVector.angleTo(through.startPoint() - centerPoint, normalVector);
    endAngleValue = referenceVector.angleTo(through.endPoint() - centerPoint, normalVector);
    normalizeAngles();
    return Acad::eOk;
}

Acad::ErrorStatus OmShArc::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    return getThreePoints(stretchPoints);
}

Acad::ErrorStatus OmShArc::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                  const AcGeVector3d& offset) {
    if (indices.length() > 2)
        return AcDbEntity::subMoveStretchPointsAt(indices, offset);
    return moveGripPointsAt(indices, offset);
}

// The host works out the box on a temporary arc that is freed on return. The result is added to
// what `extents` already holds, which stays as it was if the host gives no box.
Acad::ErrorStatus OmShArc::subGetGeomExtents(AcDbExtents& extents) const {
    const std::unique_ptr<AcDbArc> arc(toHostArc());
    AcDbExtents own;
    if (arc->getGeomExtents(own) == Acad::eOk)
        extents.addExt(own);
    return Acad::eOk;
}

// Intersections.

Acad::ErrorStatus OmShArc::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                            AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                            Adesk::LongPtr otherGsMarker) const {
    assertReadEnabled();
    const AcGeTol tol = shfamily::intersectionTolerance();
    const AcGeCircArc3d mine = geometry();
    int count = 0;
    AcGePoint3d first, second;
    // Each pair of casts tries the family's class and then the host's matching one. Lines enter as
    // bounded segments, so a crossing on their extension is not found.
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
        mine.intersectWith(arc->geometry(), count, first, second, tol);
    } else if (const AcDbArc* hostArc = AcDbArc::cast(entity)) {
        // The point at the middle parameter tells the three-point constructor which of the two
        // arcs between the ends is meant. For parameters 0 and 3 it is the point at 1.5.
        double startParam = 0.0, endParam = 0.0;
        hostArc->getStartParam(startParam);
        hostArc->getEndParam(endParam);
        AcGePoint3d start, middle, end;
        hostArc->getStartPoint(start);
        hostArc->getPointAtParam((startParam + endParam) / 2.0, middle);
        hostArc->getEndPoint(end);
        mine.intersectWith(AcGeCircArc3d(start, middle, end), count, first, second, tol);
    } else {
        // Other kinds of entity are left to the host's arc, which does receive the intersection
        // type and the markers. The temporary is freed once the points are in the caller's array.
        const std::unique_ptr<AcDbArc> arc(toHostArc());
        return arc->intersectWith(entity, intType, points, thisGsMarker, otherGsMarker);
    }
    // The two points are meaningful only up to `count`. With no crossing the array is left as it
    // was and the result is still eOk.
    if (count > 0)
        points.append(first);
    if (count > 1)
        points.append(second);
    return Acad::eOk;
}
