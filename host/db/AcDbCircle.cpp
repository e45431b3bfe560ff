// The circle's values, curve queries, drawing and filing.
#include "host/db/AcDbCircle.h"

#include "host/db/CircularCurve.h"
#include "host/db/EntityDwgFiling.h"
#include "host/db/HostFiling.h"
#include "host/ge/GeMath.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"

namespace {

// Keeps a circle as centre, radius and unit normal, and answers the parameter and distance queries
// from an arc built afresh for each call, so a setter has no derived geometry to refresh. The
// setters that can refuse a value do so before they ask for write access. Filing goes through the
// base class's entity fields as well as the circle's own, and the DWG reader and writer must name
// the circle's values in the same order.
AcRxObject* makeCircle() {
    return new AcDbCircle();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbCircle, AcDbCurve, L"CIRCLE", &makeCircle);

AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : circleCenter(center), circleRadius(radius), circleNormal(db::usableNormal(normal)) {}

// The arc sweeps the full turn from 0 to 2π, in radians. With centre (0,0,0), normal Z and radius
// 2, parameter π/2 is the point (0,2,0), at distance 2 · π/2 = π along the curve.
AcGeCircArc3d AcDbCircle::geometry() const {
    return db::circular::arcOf(circleCenter, circleNormal, circleRadius, 0.0, ge::kTwoPi);
}

AcGePoint3d AcDbCircle::center() const {
    assertReadEnabled();
    return circleCenter;
}

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& point) {
    assertWriteEnabled();
    circleCenter = point;
    return Acad::eOk;
}

double AcDbCircle::radius() const {
    assertReadEnabled();
    return circleRadius;
}

Acad::ErrorStatus AcDbCircle::setRadius(double value) {
    if (!db::circular::isValidRadius(value))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    circleRadius = value;
    return Acad::eOk;
}

AcGeVector3d AcDbCircle::normal() const {
    assertReadEnabled();
    return circleNormal;
}

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& value) {
    if (value.isZeroLength())
        return Acad::eInvalidInput;
    assertWriteEnabled();
    // (0,0,5) is kept as (0,0,1). Since the angle is measured from an X axis that follows from the
    // normal, a new normal can also move the point that a given parameter stands for.
    circleNormal = value.normal();
    return Acad::eOk;
}

Adesk::Boolean AcDbCircle::isClosed() const {
    return Adesk::kTrue;
}

Acad::ErrorStatus AcDbCircle::getStartParam(double& param) const {
    assertReadEnabled();
    param = 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getEndParam(double& param) const {
    assertReadEnabled();
    param = ge::kTwoPi;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getStartPoint(AcGePoint3d& point) const {
    assertReadEnabled();
    point = geometry().startPoint();
    return Acad::eOk;
}

// A full turn ends where it began. Taking the start point gives exactly the same coordinates,
// where evaluating at 2π could differ by rounding.
Acad::ErrorStatus AcDbCircle::getEndPoint(AcGePoint3d& point) const {
    return getStartPoint(point);
}

Acad::ErrorStatus AcDbCircle::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    return db::circular::pointAtParam(geometry(), param, point);
}

Acad::ErrorStatus AcDbCircle::getParamAtPoint(const AcGePoint3d& point, double& param) const {
    assertReadEnabled();
    return db::circular::paramAtPoint(geometry(), point, param);
}

Acad::ErrorStatus AcDbCircle::getDistAtParam(double param, double& dist) const {
    assertReadEnabled();
    return db::circular::distAtParam(geometry(), param, dist);
}

Acad::ErrorStatus AcDbCircle::getParamAtDist(double dist, double& param) const {
    assertReadEnabled();
    return db::circular::paramAtDist(geometry(), dist, param);
}

Acad::ErrorStatus AcDbCircle::getClosestPointTo(const AcGePoint3d& givenPoint,
                                                AcGePoint3d& pointOnCurve,
                                                Adesk::Boolean extend) const {
    assertReadEnabled();
    pointOnCurve = db::circular::closestPoint(geometry(), givenPoint, extend != Adesk::kFalse);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const {
    assertReadEnabled();
    plane.set(circleCenter, circleNormal);
    planarity = AcDb::kPlanar;
    return Acad::eOk;
}

Adesk::Boolean AcDbCircle::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    worldDraw->geometry().circle(circleCenter, circleRadius, circleNormal);
    // kTrue tells the caller that this one drawing serves every view, so no drawing per viewport
    // is needed.
    return Adesk::kTrue;
}

Acad::ErrorStatus AcDbCircle::dwgOutFields(AcDbDwgFiler* filer) const {
    // The kind of filer decides the form in which pointDxfHolds gives the centre, so the centre
    // filed need not be the stored member bit for bit.
    const bool isFile = db::writesDrawingFile(filer, *this);
    return dwgOutWithEntityFields(filer, [this, isFile](auto& out) {
        db::writeReals(out, db::pointDxfHolds(circleCenter, circleNormal, isFile), circleRadius,
                       circleNormal);
    });
}

Acad::ErrorStatus AcDbCircle::dwgInFields(AcDbDwgFiler* filer) {
    const Acad::ErrorStatus es = dwgInWithEntityFields(filer, [this](auto& in) {
        db::readReals(in, circleCenter, circleRadius, circleNormal);
        // A normal read from the filer is made usable here rather than refused, since the arc and
        // the object coordinate system are built on it.
        db::makeNormalUsable(circleNormal);
    });
    if (es != Acad::eOk)
        return es;
    // A bad radius, unlike a bad normal, fails the read. The members already hold the values read
    // by then, so a failed read does not leave the former circle in place.
    return db::circular::isValidRadius(circleRadius) ? Acad::eOk : Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbCircle::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk)
        return es;
    return db::circular::dxfOutCircle(filer, circleCenter, circleRadius, circleNormal);
}

Acad::ErrorStatus AcDbCircle::dxfInFields(AcDbDxfFiler* filer) {
    // Id translation is the one pass allowed without write access; every other filer needs the
    // circle open for write before the base class reads its fields.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk)
        return es;
    return db::circular::dxfInCircle(filer, circleCenter, circleRadius, circleNormal);
}
