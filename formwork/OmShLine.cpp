// The shared line: class, filing, audit, drawing, editing, snaps and
// intersections.
#include "formwork/OmShLine.h"

#include "core/ClassRegistration.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShFamily.h"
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
#include "host/ge/AcGeEllipArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <memory>
#include <utility>

// Implements a straight drawing entity held as two end points, a normal and a class version.
// Filing, drawing, snaps, grips and intersections all work directly on those fields, so nothing
// derived has to be refreshed after an edit. Reading and writing go through the base class first,
// then the class header, then the geometry, and both directions must keep the same order.
// Intersections without a plane are computed here with geometry-library curves, and exploding
// yields one host line that the caller takes over.
OMRC_DEFINE_MEMBERS(OmShLine)
OMRC_DEFINE_REGISTRATION(OmShLine, L"OmShEntity", 23, 0, 125, createObject, L"OMSHLINE",
                         L"OmShLine")

namespace {

constexpr const ACHAR* kSubclassName = L"OmShLine";

/// The line's own segment, or its infinite line when `extended`.
std::unique_ptr<AcGeLinearEnt3d> linearOf(const AcGePoint3d& start, const AcGePoint3d& end,
                                          bool extended) {
    if (extended)
        return std::make_unique<AcGeLine3d>(start, end);
    return std::make_unique<AcGeLineSeg3d>(start, end);
}

// kExtendBoth counts here and in extendsArgument, so each side of an intersection can be decided
// on its own.
bool extendsThis(AcDb::Intersect intType) {
    return intType == AcDb::kExtendThis || intType == AcDb::kExtendBoth;
}

bool extendsArgument(AcDb::Intersect intType) {
    return intType == AcDb::kExtendArg || intType == AcDb::kExtendBoth;
}

} // namespace

OmShLine::OmShLine(const AcDbLine* line)
    : start(line->startPoint()), end(line->endPoint()), normal(line->normal()) {
    // The geometry is copied by the initializers; this call adds the general entity properties,
    // and kFalse leaves sub-entities out.
    setPropertiesFrom(line, Adesk::kFalse);
}

OmShLine::OmShLine(const AcGePoint3d& start, const AcGePoint3d& end) : start(start), end(end) {}

AcRxObject* OmShLine::createObject() {
    return new OmShLine();
}

// Drawing.

Adesk::Boolean OmShLine::subWorldDraw(AcGiWorldDraw* worldDraw) {
    // An aborted regeneration draws nothing, yet still answers kTrue, which tells the host that no
    // per-viewport drawing is needed.
    if (worldDraw->regenAbort())
        return Adesk::kTrue;
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    if (worldDraw->isDragging())
        traits.setFillType(kAcGiFillNever);
    traits.setLineType(linetypeId());
    traits.setLineTypeScale(linetypeScale());
    const AcGePoint3d points[2] = {start, end};
    // The normal goes along by address, at whatever length it has, and -1 is passed as the marker,
    // so the line has no sub-entity marker of its own.
    worldDraw->geometry().polyline(2, points, &normal, -1);
    return Adesk::kTrue;
}

void OmShLine::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    const AcGePoint3d points[2] = {start, end};
    viewportDraw->geometry().polyline(2, points, &normal, -1);
}

// Emits the same two-point polyline as the screen drawing but sets no traits, so linetype and
// scale stay as the caller left them.
void OmShLine::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    const AcGePoint3d points[2] = {start, end};
    mode->geometry().polyline(2, points, &normal, -1);
}

// Audit and filing.

Acad::ErrorStatus OmShLine::audit(AcDbAuditInfo* auditInfo) {
    // isEqualTo compares within the geometry library's default tolerance, so ends that are merely
    // very close count as identical too.
    if (start.isEqualTo(end)) {
        auditInfo->errorsFound(1);
        if (!auditInfo->fixErrors())
            return Acad::eAuditErrorsFound;
        auditInfo->printError(kSubclassName, L"start == end",
                              L"Start point is identical wit end point",
                              L"Now is end point = pt + 10");
        // The end point moves and the start stays: with both at (5, 5, 0), the end becomes (15,
        // 15, 10). This gives the line a length and a direction again.
        end += AcGeVector3d(10.0, 10.0, 10.0);
        auditInfo->errorsFixed(1);
        return Acad::eAuditErrorsFixed;
    }
    // Only a normal of exactly zero length is replaced, as on a line built from two points. Any
    // other length is kept, since the normal need not be a unit vector.
    if (normal.length() == 0.0)
        normal = AcGeVector3d::kZAxis;
    return Acad::eOk;
}

// Reads in the order dwgOutFields writes: base fields, mark and version, start, end, normal. A
// failure in the base or the header returns before any geometry is touched; moving or adding a
// read without the matching write would shift every value after it.
Acad::ErrorStatus OmShLine::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmShEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es =
            shfamily::dwgInClassHeader(filer, shfamily::kLineVersion, classVersion);
        es != Acad::eOk)
        return es;
    filer->readPoint3d(&start);
    filer->readPoint3d(&end);
    filer->readVector3d(&normal);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShLine::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = OmShEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // Writes the version the object holds, not the current constant, so a line that was read keeps
    // its filed version when saved again. The status is picked up once, after the last write.
    shfamily::dwgOutClassHeader(filer, classVersion);
    filer->writePoint3d(start);
    filer->writePoint3d(end);
    filer->writeVector3d(normal);
    return filer->filerStatus();
}

Acad::ErrorStatus OmShLine::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = OmShEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    // The subclass marker must come next, after the base's groups; without it the groups that
    // follow cannot be taken as this line's.
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // Three items, whatever their groups; the end of the object's groups
    // ends them early.
    for (int i = 0; i < 3 && !filer->atEOF(); ++i) {
        resbuf item{};
        if (filer->readItem(&item) != Acad::eOk)
            break;
        // The group code decides which field is filled, so the three items may come in any order.
        // An item with another code changes nothing but still uses up one of the three turns.
        if (item.restype == AcDb::kDxfXCoord)
            start = db::pointOf(item);
        else if (item.restype == AcDb::kDxfXCoord + 1)
            end = db::pointOf(item);
        else if (item.restype == AcDb::kDxfNormalX)
            normal = db::vectorOf(item);
    }
    return filer->filerStatus();
}

// The base's fault seeds the chain, and the version and geometry checks are added to it, so one
// call answers for the whole object.
std::wstring OmShLine::heldValueFault() const {
    return HeldValues(OmShEntity::heldValueFault())
        .version(classVersion, shfamily::kLineVersion)
        .point(L"start point", start)
        .point(L"end point", end)
        .vector(L"normal", normal)
        .fault();
}

Acad::ErrorStatus OmShLine::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    OmShEntity::dxfOutFields(filer);
    filer->writeSubclassData(kSubclassName);
    filer->writePoint3d(AcDb::kDxfXCoord, start);
    // The end point goes one group code above the start, 11 after 10, which is the pair
    // dxfInFields tests for.
    filer->writePoint3d(static_cast<AcDb::DxfCode>(AcDb::kDxfXCoord + 1), end);
    filer->writeVector3d(AcDb::kDxfNormalX, normal);
    return filer->filerStatus();
}

// The family's slots.

// Listing, snaps, transform and explode.

void OmShLine::subList() const {
    assertReadEnabled();
    AcDbEntity::subList();
    acutPrintf(L"\t\tStart\tX: %.4f\tY: %.4f\tZ: %.4f\n", start.x, start.y, start.z);
    acutPrintf(L"\t\tEnd\tX: %.4f\tY: %.4f\tZ: %.4f\n", end.x, end.y, end.z);
}

Acad::ErrorStatus OmShLine::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                              const AcGePoint3d& pickPoint,
                                              const AcGePoint3d& lastPoint, const AcGeMatrix3d&,
                                              AcGePoint3dArray& snapPoints, AcDbIntArray&) const {
    assertReadEnabled();
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        snapPoints.append(start);
        snapPoints.append(end);
        return Acad::eOk;
    case AcDb::kOsModeMid:
        // Half of the start-to-end vector is added to the start: from (0, 0, 0) to (10, 4, 0) the
        // snap lies at (5, 2, 0).
        snapPoints.append(start + (end - start) / 2.0);
        return Acad::eOk;
    case AcDb::kOsModePerp: {
        // The foot of the perpendicular from the last point; a last point on
        // the line is its own foot.
        const AcGeVector3d along = start - end;
        // Without a length there is no direction to be perpendicular to, so this test has to come
        // before the cross product, which would be zero for any last point.
        if (along.isZeroLength())
            return Acad::eNotApplicable;
        if (along.crossProduct(start - lastPoint).isZeroLength()) {
            snapPoints.append(lastPoint);
            return Acad::eOk;
        }
        // The infinite line is used, so the foot may lie beyond either end: for a line from (0, 0,
        // 0) to (10, 0, 0) and a last point (15, 5, 0) it is (15, 0, 0).
        snapPoints.append(AcGeLine3d(start, end).closestPointTo(lastPoint));
        return Acad::eOk;
    }
    case AcDb::kOsModeNear:
        // Nearest is measured from the pick point and on the bounded segment, so unlike the
        // perpendicular foot it cannot leave the line.
        snapPoints.append(AcGeLineSeg3d(start, end).closestPointTo(pickPoint));
        return Acad::eOk;
    default:
        return Acad::eInvalidInput;
    }
}

Acad::ErrorStatus OmShLine::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    start.transformBy(xform);
    end.transformBy(xform);
    // A vector takes no translation but does take scale, so a uniform scale of 2 doubles the
    // normal's length. It is not normalized afterwards.
    normal.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus OmShLine::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    // The new line is handed over through the array and belongs to the caller, as in
    // shfamily::intersectExploded, which deletes it after use.
    auto* line = new AcDbLine(start, end);
    line->setPropertiesFrom(this, Adesk::kTrue);
    line->setNormal(normal);
    entitySet.append(line);
    return Acad::eOk;
}

// Grips, stretch and extents.

Acad::ErrorStatus OmShLine::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                             AcDbIntArray&) const {
    assertReadEnabled();
    gripPoints.append(start);
    gripPoints.append(start + (end - start) / 2.0);
    gripPoints.append(end);
    return Acad::eOk;
}

Acad::ErrorStatus OmShLine::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                const AcGeVector3d& offset) {
    assertWriteEnabled();
    for (int i = 0; i < indices.length(); ++i) {
        // The two tests are separate on purpose: index 0 passes the first, 2 the second, and 1
        // both, so the midpoint grip shifts both ends by the same offset. The numbers follow the
        // append order in subGetGripPoints.
        if (indices[i] == 0 || indices[i] == 1)
            start += offset;
        if (indices[i] == 1 || indices[i] == 2)
            end += offset;
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShLine::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    assertReadEnabled();
    stretchPoints.append(start);
    stretchPoints.append(end);
    return Acad::eOk;
}

Acad::ErrorStatus OmShLine::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                   const AcGeVector3d& offset) {
    assertWriteEnabled();
    for (int i = 0; i < indices.length(); ++i) {
        // Stretch points are numbered without a midpoint, so here index 1 is the end, not the
        // middle as it is among the grips. Other indices are ignored.
        if (indices[i] == 0)
            start += offset;
        else if (indices[i] == 1)
            end += offset;
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShLine::subGetGeomExtents(AcDbExtents& extents) const {
    assertReadEnabled();
    extents.addPoint(start);
    extents.addPoint(end);
    return Acad::eOk;
}

// Intersections.

Acad::ErrorStatus OmShLine::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                             AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                             Adesk::LongPtr otherGsMarker) const {
    assertReadEnabled();
    const AcGeTol tol = shfamily::intersectionTolerance();
    // The intersection type is split in two: this line becomes a segment or an infinite line here,
    // and the other curve is extended or not according to `extendOther`.
    const std::unique_ptr<AcGeLinearEnt3d> mine = linearOf(start, end, extendsThis(intType));
    const bool extendOther = extendsArgument(intType);

    const OmShLine* shLine = OmShLine::cast(entity);
    const AcDbLine* hostLine = AcDbLine::cast(entity);
    // Two lines meet in at most one point, so they are settled here without the two-point ordering
    // below. Finding no intersection is not an error: the array stays as it was and eOk is
    // returned.
    if (shLine != nullptr || hostLine != nullptr) {
        const std::unique_ptr<AcGeLinearEnt3d> theirs =
            shLine != nullptr ? linearOf(shLine->start, shLine->end, extendOther)
                              : linearOf(hostLine->startPoint(), hostLine->endPoint(), extendOther);
        AcGePoint3d point;
        if (mine->intersectWith(*theirs, point, tol))
            points.append(point);
        return Acad::eOk;
    }

    int count = 0;
    AcGePoint3d first, second;
    if (const OmShCircle* circle = OmShCircle::cast(entity)) {
        AcGeCircArc3d(circle->center(), circle->normal(), circle->radius())
            .intersectWith(*mine, count, first, second, tol);
    } else if (const AcDbCircle* hostCircle = AcDbCircle::cast(entity)) {
        AcGeCircArc3d(hostCircle->center(), hostCircle->normal(), hostCircle->radius())
            .intersectWith(*mine, count, first, second, tol);
    } else if (const OmShArc* arc = OmShArc::cast(entity)) {
        // Extending an arc means using its full circle. Otherwise the reference vector and both
        // angles bound the curve, and hits outside its sweep are not reported.
        AcGeCircArc3d curve =
            extendOther ? AcGeCircArc3d(arc->center(), arc->normal(), arc->radius())
                        : AcGeCircArc3d(arc->center(), arc->normal(), arc->refVector(),
                                        arc->radius(), arc->startAngle(), arc->endAngle());
        curve.intersectWith(*mine, count, first, second, tol);
    } else if (const AcDbArc* hostArc = AcDbArc::cast(entity)) {
        AcGeCircArc3d curve;
        if (extendOther) {
            curve.set(hostArc->center(), hostArc->normal(), hostArc->radius());
        } else {
            double startParam = 0.0, endParam = 0.0;
            hostArc->getStartParam(startParam);
            hostArc->getEndParam(endParam);
            AcGePoint3d startPoint, middle, endPoint;
            hostArc->getStartPoint(startPoint);
            // The bounded host arc is rebuilt from three points. The one at the mean parameter
            // fixes which way round the curve runs, which the two ends alone could not tell:
            // parameters 0 and 3 give the point at 1.5.
            hostArc->getPointAtParam((startParam + endParam) / 2.0, middle);
            hostArc->getEndPoint(endPoint);
            curve.set(startPoint, middle, endPoint);
        }
        curve.intersectWith(*mine, count, first, second, tol);
    } else if (const OmShEllipse* ellipse = OmShEllipse::cast(entity)) {
        const AcGeVector3d major = ellipse->majorAxis();
        const AcGeVector3d minor = ellipse->minorAxis();
        // The axis vectors give the directions and their lengths the radii. No angles are passed,
        // so the whole ellipse is intersected and extending it would change nothing.
        AcGeEllipArc3d(ellipse->center(), major, minor, major.length(), minor.length())
            .intersectWith(*mine, count, first, second, tol);
    } else {
        // Other entity types are left to the host through a temporary line with the same ends. It
        // gets the original type and markers, and its points are appended by the host in its own
        // order.
        AcDbLine line(start, end);
        return line.intersectWith(entity, intType, points, thisGsMarker, otherGsMarker);
    }
    // Two points in ascending parameter along this line.
    if (count > 1 && mine->paramOf(second) < mine->paramOf(first))
        std::swap(first, second);
    if (count > 0)
        points.append(first);
    if (count > 1)
        points.append(second);
    return Acad::eOk;
}
