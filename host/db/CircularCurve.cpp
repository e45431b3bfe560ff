// Curve queries and DXF groups shared by circles and arcs.
#include "host/db/CircularCurve.h"

#include "host/db/HostFiling.h"
#include "host/ge/AcGeInterval.h"

#include <cmath>

namespace db::circular {

namespace {

constexpr const ACHAR* kSubclassName = L"AcDbCircle";

// The value is compared as it stands, with no whole turn added or taken off: on an arc from 5 to 7
// radians, 0.5 is outside although 0.5 + 2π, about 6.78, is inside. The point tolerance serves
// here as slack in radians, and a NaN fails both comparisons.
bool isWithinArc(const AcGeCircArc3d& arc, double value) {
    const double tol = AcGeContext::gTol.equalPoint();
    return value >= arc.startAng() - tol && value <= arc.endAng() + tol;
}

} // namespace

// The end is passed as start plus sweep, not reduced to one turn: a start of 3π/2 with a sweep of
// π gives 5π/2, which keeps the end above the start.
AcGeCircArc3d arcOf(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                    double startAngle, double sweep) {
    return AcGeCircArc3d(center, normal, normal.perpVector(), radius, startAngle,
                         startAngle + sweep);
}

Acad::ErrorStatus pointAtParam(const AcGeCircArc3d& arc, double param, AcGePoint3d& point) {
    if (!isWithinArc(arc, param))
        return Acad::eInvalidInput;
    point = arc.evalPoint(param);
    return Acad::eOk;
}

Acad::ErrorStatus paramAtPoint(const AcGeCircArc3d& arc, const AcGePoint3d& point, double& param) {
    if (!arc.isOn(point))
        return Acad::eInvalidInput;
    param = arc.paramOf(point);
    return Acad::eOk;
}

Acad::ErrorStatus distAtParam(const AcGeCircArc3d& arc, double param, double& dist) {
    if (!isWithinArc(arc, param))
        return Acad::eInvalidInput;
    // Measured from the start angle, not from angle zero: radius 2, start 1 and param 2.5 give 3.
    // A param accepted just before the start gives a slightly negative distance.
    dist = arc.radius() * (param - arc.startAng());
    return Acad::eOk;
}

Acad::ErrorStatus paramAtDist(const AcGeCircArc3d& arc, double dist, double& param) {
    // The inverse of distAtParam: distance 3 on radius 2 is 1.5 radians past the start. A zero
    // radius makes this infinite or NaN, which the range check refuses.
    const double angle = dist / arc.radius();
    if (!isWithinArc(arc, arc.startAng() + angle))
        return Acad::eInvalidInput;
    param = arc.startAng() + angle;
    return Acad::eOk;
}

AcGePoint3d closestPoint(const AcGeCircArc3d& arc, const AcGePoint3d& givenPoint, bool extend) {
    if (!extend)
        return arc.closestPointTo(givenPoint);
    // Only a point is returned, so where this full circle puts its zero angle does not matter.
    return AcGeCircArc3d(arc.center(), arc.normal(), arc.radius()).closestPointTo(givenPoint);
}

Acad::ErrorStatus dxfOutCircle(AcDbDxfFiler* filer, const AcGePoint3d& center, double radius,
                               const AcGeVector3d& normal) {
    filer->writeSubclassData(kSubclassName);
    filer->writePoint3d(AcDb::kDxfXCoord, db::ecsDxfHolds(center, normal));
    filer->writeDouble(AcDb::kDxfReal, radius);
    filer->writeVector3d(AcDb::kDxfNormalX, normal);
    return filer->filerStatus();
}

Acad::ErrorStatus dxfInCircle(AcDbDxfFiler* filer, AcGePoint3d& center, double& radius,
                              AcGeVector3d& normal) {
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // Kept aside until every group is read: the normal that defines these coordinates is filed
    // after the centre.
    AcGePoint3d ecsCenter;
    // Stands when the record has no normal group, whatever the caller passed in.
    normal = AcGeVector3d::kZAxis;
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfXCoord:
            ecsCenter = db::pointOf(item);
            return true;
        case AcDb::kDxfReal:
            radius = item.resval.rreal;
            return true;
        case AcDb::kDxfNormalX:
            normal = db::usableNormal(db::vectorOf(item));
            return true;
        default:
            return false;
        }
    });
    if (es != Acad::eOk)
        return es;
    center = db::ecsToWorld(ecsCenter, normal);
    // Checked last, so centre and normal are already overwritten when this fails. Without a radius
    // group, the value the caller passed in is what gets checked.
    return isValidRadius(radius) ? Acad::eOk : Acad::eInvalidInput;
}

} // namespace db::circular
