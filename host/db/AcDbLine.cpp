// The line's values, curve queries, drawing and filing.
#include "host/db/AcDbLine.h"

#include "host/db/EntityDwgFiling.h"
#include "host/db/HostFiling.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"

namespace {

// Keeps a straight segment as two end points, a unit normal and a thickness, and answers the curve
// queries from them. The length is worked out from the points on demand and not stored, and a
// parameter is the distance from the start, so the parameter and distance queries share one range
// check. Queries assert a read open and setters a write open before they touch the fields. The DWG
// and DXF readers fill the fields directly, so they pass the normal through a helper of their own
// in place of setNormal. The registration macro is given makeLine as the way to create a line.
AcRxObject* makeLine() {
    return new AcDbLine();
}

constexpr const ACHAR* kSubclassName = L"AcDbLine";
constexpr AcDb::DxfCode kDxfEndPoint = static_cast<AcDb::DxfCode>(11);

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbLine, AcDbCurve, L"LINE", &makeLine);

AcDbLine::AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : start(start), end(end) {}

AcGePoint3d AcDbLine::startPoint() const {
    assertReadEnabled();
    return start;
}

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    start = point;
    return Acad::eOk;
}

AcGePoint3d AcDbLine::endPoint() const {
    assertReadEnabled();
    return end;
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    end = point;
    return Acad::eOk;
}

double AcDbLine::thickness() const {
    assertReadEnabled();
    return lineThickness;
}

Acad::ErrorStatus AcDbLine::setThickness(double value) {
    assertWriteEnabled();
    lineThickness = value;
    return Acad::eOk;
}

AcGeVector3d AcDbLine::normal() const {
    assertReadEnabled();
    return lineNormal;
}

Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& value) {
    // Tested before the write assertion, so a zero vector is answered with eInvalidInput even when
    // the line is not open for write, and the old normal stays.
    if (value.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    // Only the direction is kept: (0, 0, 5) is stored as (0, 0, 1).
    lineNormal = value.normal();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getEndParam(double& param) const {
    assertReadEnabled();
    // The end parameter is the current length, so a value kept by a caller goes stale once either
    // end moves.
    param = length();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getStartPoint(AcGePoint3d& point) const {
    // The read assertion happens inside startPoint.
    point = startPoint();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getEndPoint(AcGePoint3d& point) const {
    point = endPoint();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    const double len = length();
    if (!isWithin(param, 0.0, len))
        return Acad::eInvalidInput;
    // A line of no length would divide by zero here, so it answers its start. Otherwise the
    // parameter becomes a fraction: from (0, 0, 0) to (10, 0, 0), parameter 2.5 gives 0.25 and the
    // point (2.5, 0, 0).
    point = len == 0.0 ? start : start + (end - start) * (param / len);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    assertReadEnabled();
    const AcGeLineSeg3d segment(start, end);
    if (!segment.isOn(point))
        return Acad::eInvalidInput;
    // A point within tolerance of the segment passes isOn, so it is first projected onto the
    // segment and the distance is measured along the line itself.
    param = start.distanceTo(segment.closestPointTo(point));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    if (!isWithin(param, 0.0, length()))
        return Acad::eInvalidInput;
    dist = param;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    if (!isWithin(dist, 0.0, length()))
        return Acad::eInvalidInput;
    param = dist;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getClosestPointTo(const AcGePoint3d& givenPoint,
                                              AcGePoint3d& pointOnCurve,
                                              Adesk::Boolean extend) const {
    assertReadEnabled();
    // Coincident ends give no direction for an infinite line, so such a line uses the segment even
    // when extension is asked for. For a line from (0, 0, 0) to (10, 0, 0) and the point (15, 3,
    // 0), extending gives (15, 0, 0); the segment gives (10, 0, 0).
    if (extend && start != end)
        pointOnCurve = AcGeLine3d(start, end).closestPointTo(givenPoint);
    else
        pointOnCurve = AcGeLineSeg3d(start, end).closestPointTo(givenPoint);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
    assertReadEnabled();
    planarity = AcDb::kLinear;
    const AcGeVector3d direction = end - start;
    // The double cross product is the part of the normal perpendicular to the line. Direction (10,
    // 0, 10) with normal (0, 0, 1) gives (0, -10, 0), then (-100, 0, 100), at right angles to the
    // line.
    AcGeVector3d across = direction.crossProduct(lineNormal).crossProduct(direction);
    // The product vanishes when the line runs along its normal or has no length. The first case
    // takes a perpendicular of the direction, the second the normal itself.
    if (across.isZeroLength())
        across = direction.isZeroLength() ? lineNormal : direction.perpVector();
    plane.set(start, across);
    return Acad::eOk;
}

Adesk::Boolean AcDbLine::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    const AcGePoint3d points[2] = {start, end};
    worldDraw->geometry().polyline(2, points);
    return Adesk::kTrue;
}

Acad::ErrorStatus AcDbLine::dwgOutFields(AcDbDwgFiler* filer) const {
    // The order of the values is the format: dwgInFields must read them in the same order.
    return dwgOutWithEntityFields(
        filer, [this](auto& out) { db::writeReals(out, start, end, lineNormal, lineThickness); });
}

Acad::ErrorStatus AcDbLine::dwgInFields(AcDbDwgFiler* filer) {
    return dwgInWithEntityFields(filer, [this](auto& in) {
        db::readReals(in, start, end, lineNormal, lineThickness);
        db::makeNormalUsable(lineNormal);
    });
}

Acad::ErrorStatus AcDbLine::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    // The base class writes its groups first, and dxfInFields reads in that same order before it
    // looks for this class's marker.
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    filer->writeDouble(AcDb::kDxfThickness, lineThickness);
    filer->writePoint3d(AcDb::kDxfXCoord, start);
    filer->writePoint3d(kDxfEndPoint, end);
    filer->writeVector3d(AcDb::kDxfNormalX, lineNormal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLine::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    return db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfThickness:
            lineThickness = item.resval.rreal;
            return true;
        case AcDb::kDxfXCoord:
            start = db::pointOf(item);
            return true;
        case kDxfEndPoint:
            end = db::pointOf(item);
            return true;
        case AcDb::kDxfNormalX:
            lineNormal = db::usableNormal(db::vectorOf(item));
            return true;
        // False tells readGroups that the line did not take the group.
        default:
            return false;
        }
    });
}
