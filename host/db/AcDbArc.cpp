// The arc's values, curve queries, drawing and filing.
#include "host/db/AcDbArc.h"

#include "host/db/CircularCurve.h"
#include "host/db/EntityDwgFiling.h"
#include "host/db/HostFiling.h"
#include "host/ge/GeMath.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"

#include <cmath>

namespace {

// Keeps an arc as five values (centre, radius, normal, start and end angle) and answers the curve
// queries by building circular-arc geometry from them on demand and handing it to the shared
// circular-curve helpers. The sweep is derived, not stored: sweepOf turns the two angles into a
// turn above zero, and the end parameter, the geometry and the drawing all take it from there. The
// setters check a value before they ask for write access, while the filing methods check the
// angles after reading them into the members.
AcRxObject* makeArc() {
    return new AcDbArc();
}

constexpr const ACHAR* kSubclassName = L"AcDbArc";
constexpr AcDb::DxfCode kDxfEndAngle = static_cast<AcDb::DxfCode>(51);

/// An angle both forms can hold: finite, and finite in the degrees DXF
/// writes, so that an arc read from one form can be written to the other.
bool isFileableAngle(double radians) {
    // A finite angle can still fail the second test: 1e307 radians is about 5.7e308 degrees, past
    // the largest double.
    return std::isfinite(radians) && std::isfinite(db::toDegrees(radians));
}

// From the start angle counter-clockwise to the end angle: (0, 2π], equal
// angles giving a full turn.
double sweepOf(double startAngle, double endAngle) {
    // From 3π/2 to π/2 the difference is -π, which normalizes to π: a half turn that passes
    // through angle 0.
    const double sweep = ge::normalizedAngle(endAngle - startAngle);
    return sweep > 0.0 ? sweep : ge::kTwoPi;
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbArc, AcDbCurve, L"ARC", &makeArc);

AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : AcDbArc(center, AcGeVector3d::kZAxis, radius, startAngle, endAngle) {}

// The radius and the angles are stored as passed; only the normal goes through a helper first.
AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                 double startAngle, double endAngle)
    : arcCenter(center), arcRadius(radius), arcNormal(db::usableNormal(normal)), start(startAngle),
      end(endAngle) {}

// Built afresh on each call, so no setter has a cached copy to refresh. It takes the start and the
// sweep rather than the end angle, so an end angle below the start still gives an arc that runs
// forward.
AcGeCircArc3d AcDbArc::geometry() const {
    return db::circular::arcOf(arcCenter, arcNormal, arcRadius, start, sweepOf(start, end));
}

AcGePoint3d AcDbArc::center() const {
    assertReadEnabled();
    return arcCenter;
}

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& point) {
    assertWriteEnabled();
    arcCenter = point;
    return Acad::eOk;
}

double AcDbArc::radius() const {
    assertReadEnabled();
    return arcRadius;
}

Acad::ErrorStatus AcDbArc::setRadius(double value) {
    // Checked before assertWriteEnabled, so a refused radius needs no write access and leaves the
    // arc as it was.
    if (!db::circular::isValidRadius(value))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    arcRadius = value;
    return Acad::eOk;
}

AcGeVector3d AcDbArc::normal() const {
    assertReadEnabled();
    return arcNormal;
}

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& value) {
    // A vector without length has no direction to normalize.
    if (value.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    arcNormal = value.normal();
    return Acad::eOk;
}

double AcDbArc::startAngle() const {
    assertReadEnabled();
    return start;
}

Acad::ErrorStatus AcDbArc::setStartAngle(double angle) {
    // The same test as after reading, so an angle accepted here can also be filed and read back.
    if (!isFileableAngle(angle))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    start = angle;
    return Acad::eOk;
}

double AcDbArc::endAngle() const {
    assertReadEnabled();
    return end;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double angle) {
    if (!isFileableAngle(angle))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    end = angle;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getStartParam(double& param) const {
    assertReadEnabled();
    param = start;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getEndParam(double& param) const {
    assertReadEnabled();
    // Not the stored end angle: an arc from 3π/2 to π/2 ends at parameter 5π/2, so parameters rise
    // along the whole arc.
    param = start + sweepOf(start, end);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = geometry().startPoint();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getEndPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = geometry().endPoint();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    return db::circular::pointAtParam(geometry(), param, point);
}

Acad::ErrorStatus AcDbArc::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    assertReadEnabled();
    return db::circular::paramAtPoint(geometry(), point, param);
}

Acad::ErrorStatus AcDbArc::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    return db::circular::distAtParam(geometry(), param, dist);
}

Acad::ErrorStatus AcDbArc::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    return db::circular::paramAtDist(geometry(), dist, param);
}

Acad::ErrorStatus AcDbArc::getClosestPointTo(const AcGePoint3d& givenPoint,
                                             AcGePoint3d& pointOnCurve,
                                             Adesk::Boolean extend) const {
    assertReadEnabled();
    pointOnCurve = db::circular::closestPoint(geometry(), givenPoint, extend != Adesk::kFalse);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
    assertReadEnabled();
    plane.set(arcCenter, arcNormal);
    planarity = AcDb::kPlanar;
    return Acad::eOk;
}

Adesk::Boolean AcDbArc::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    const AcGeCircArc3d arc = geometry();
    // The primitive wants a start vector from the centre, not a start point, and a sweep, not an
    // end angle.
    worldDraw->geometry().circularArc(arcCenter, arcRadius, arcNormal, arc.startPoint() - arcCenter,
                                      sweepOf(start, end), kAcGiArcSimple);
    // Tells the graphics system that the drawing is complete and no pass per viewport is needed.
    return Adesk::kTrue;
}

Acad::ErrorStatus AcDbArc::dwgOutFields(AcDbDwgFiler* filer) const {
    // Decided once, so that the centre and both angles are written under the same rule.
    const bool isFile = db::writesDrawingFile(filer, *this);
    return dwgOutWithEntityFields(filer, [this, isFile](auto& out) {
        db::writeReals(out, db::pointDxfHolds(arcCenter, arcNormal, isFile), arcRadius, arcNormal,
                       db::radiansDxfHolds(start, isFile), db::radiansDxfHolds(end, isFile));
    });
}

Acad::ErrorStatus AcDbArc::dwgInFields(AcDbDwgFiler* filer) {
    const Acad::ErrorStatus es = dwgInWithEntityFields(filer, [this](auto& in) {
        // The order must match the one dwgOutFields writes, since DWG values are told apart by
        // position alone.
        db::readReals(in, arcCenter, arcRadius, arcNormal, start, end);
        // An unusable normal is mended in place, whereas a bad radius or angle makes the read fail
        // below.
        db::makeNormalUsable(arcNormal);
    });
    if (es != Acad::eOk)
        return es;
    // The members already hold the values read, so after eInvalidInput the arc does not keep its
    // earlier state.
    const bool valid =
        db::circular::isValidRadius(arcRadius) && isFileableAngle(start) && isFileableAngle(end);
    return valid ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbArc::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // The circle's groups come before the arc's own marker and angles; dxfInFields reads in this
    // same order.
    if (Acad::ErrorStatus es = db::circular::dxfOutCircle(filer, arcCenter, arcRadius, arcNormal);
        es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    // Kept in radians, written in degrees: π/2 goes out as 90.
    filer->writeDouble(AcDb::kDxfAngle, db::toDegrees(start));
    filer->writeDouble(kDxfEndAngle, db::toDegrees(end));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbArc::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = db::circular::dxfInCircle(filer, arcCenter, arcRadius, arcNormal);
        es != Acad::eOk)
        return es;
    // The marker must come right after the circle's groups; without it the read stops before
    // either angle is touched.
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // The two angles may come in either order. A group that is absent leaves its angle as it was,
    // which for a new arc is 0 for the start and π for the end.
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfAngle:
            start = db::toRadians(item.resval.rreal);
            return true;
        case kDxfEndAngle:
            end = db::toRadians(item.resval.rreal);
            return true;
        default:
            return false;
        }
    });
    if (es != Acad::eOk)
        return es;
    return isFileableAngle(start) && isFileableAngle(end) ? Acad::eOk : Acad::eInvalidInput;
}
