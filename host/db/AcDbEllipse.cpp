// The ellipse's geometry, drawing and filing.
#include "host/db/AcDbEllipse.h"

#include "host/db/HostFiling.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Holds an ellipse as centre, unit normal, major semi-axis, ratio and parameter range, and derives
// the rest when asked. The minor axis comes from the normal and major axis, getPointAtParam
// combines both axes, and subWorldDraw samples that method into one polyline. The four filing
// methods let AcDbCurve file its part first and then handle the same six values, untagged and in
// fixed order for DWG, by group code for DXF. Normals that come in pass through db::usableNormal,
// because the minor axis length depends on a unit normal.
AcRxObject* makeEllipse() {
    return new AcDbEllipse();
}

// Shared by dxfOutFields and dxfInFields, so the marker written is the one looked for on reading.
constexpr const ACHAR* kSubclassName = L"AcDbEllipse";
/// Points drawn for a full turn; a part of the ellipse gets its share.
constexpr int kSegmentsPerTurn = 64;

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbEllipse, AcDbCurve, L"ELLIPSE", &makeEllipse);

// Only the normal is adjusted here. The major axis is stored as given, so the caller must pass one
// perpendicular to the normal for the ratio to hold.
AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                         const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                         double endAngle)
    : ellipseCenter(center), ellipseNormal(db::usableNormal(unitNormal)),
      ellipseMajorAxis(majorAxis), ratio(radiusRatio), startParam(startAngle), endParam(endAngle) {}

AcGePoint3d AcDbEllipse::center() const {
    assertReadEnabled();
    return ellipseCenter;
}

AcGeVector3d AcDbEllipse::normal() const {
    assertReadEnabled();
    return ellipseNormal;
}

AcGeVector3d AcDbEllipse::majorAxis() const {
    assertReadEnabled();
    return ellipseMajorAxis;
}

// With a unit normal perpendicular to the major axis, the cross product has the major axis's
// length, and the ratio shortens it. Normal (0,0,1), major (4,0,0) and ratio 0.5 give (0,4,0) and
// then (0,2,0).
AcGeVector3d AcDbEllipse::minorAxis() const {
    assertReadEnabled();
    return ellipseNormal.crossProduct(ellipseMajorAxis) * ratio;
}

double AcDbEllipse::radiusRatio() const {
    assertReadEnabled();
    return ratio;
}

double AcDbEllipse::startAngle() const {
    assertReadEnabled();
    return startParam;
}

double AcDbEllipse::endAngle() const {
    assertReadEnabled();
    return endParam;
}

Adesk::Boolean AcDbEllipse::isClosed() const {
    assertReadEnabled();
    // The tolerance absorbs rounding in the stored parameters: a range from 1 to 1 + 2π counts as
    // closed, one from 0 to π does not.
    return std::fabs(endParam - startParam - 2.0 * std::numbers::pi) < 1e-10;
}

Acad::ErrorStatus AcDbEllipse::getStartParam(double& param) const {
    assertReadEnabled();
    param = startParam;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getEndParam(double& param) const {
    assertReadEnabled();
    param = endParam;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getPointAtParam(double param, AcGePoint3d& point) const {
    assertReadEnabled();
    // The parameter is not the angle seen from the centre. With radii 4 and 2, π/4 gives about
    // (2.83, 1.41), which lies at some 27 degrees. Values outside the start and end range are
    // accepted and still give points on the full ellipse.
    point = ellipseCenter + ellipseMajorAxis * std::cos(param) + minorAxis() * std::sin(param);
    return Acad::eOk;
}

Adesk::Boolean AcDbEllipse::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    double sweep = endParam - startParam;
    // An end at or before the start means the range passes through 2π. From 3π/2 to π/2 the
    // difference is -π, which becomes a sweep of π; equal parameters become a full turn.
    if (!(sweep > 0.0))
        sweep += 2.0 * std::numbers::pi;
    // A half turn gets 32 segments and a full turn 64. The minimum of 2 keeps a midpoint in a very
    // short arc.
    const int segments =
        std::max(2, static_cast<int>(std::ceil(kSegmentsPerTurn * sweep / (2 * std::numbers::pi))));
    // One more point than segments, since both ends are stored; the loop therefore runs up to and
    // including the last index.
    std::vector<AcGePoint3d> points(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i)
        getPointAtParam(startParam + sweep * i / segments, points[static_cast<size_t>(i)]);
    worldDraw->geometry().polyline(static_cast<Adesk::UInt32>(points.size()), points.data());
    return Adesk::kTrue;
}

Acad::ErrorStatus AcDbEllipse::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // These values carry no tags, so dwgInFields must read them in exactly this order and with the
    // same types.
    filer->writePoint3d(ellipseCenter);
    filer->writeVector3d(ellipseNormal);
    filer->writeVector3d(ellipseMajorAxis);
    filer->writeDouble(ratio);
    filer->writeDouble(startParam);
    filer->writeDouble(endParam);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbEllipse::dwgInFields(AcDbDwgFiler* filer) {
    // An id translation filer is exempt from the write check, so that pass can run on an ellipse
    // that is not open for write.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer); es != Acad::eOk)
        return es;
    filer->readPoint3d(&ellipseCenter);
    filer->readVector3d(&ellipseNormal);
    filer->readVector3d(&ellipseMajorAxis);
    filer->readDouble(&ratio);
    filer->readDouble(&startParam);
    filer->readDouble(&endParam);
    // Applied after the raw read, so minorAxis can go on relying on a unit normal whatever length
    // the stream held.
    ellipseNormal = db::usableNormal(ellipseNormal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbEllipse::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // The marker has to come before the values, because dxfInFields refuses the data when it is
    // not the next item.
    filer->writeSubclassData(kSubclassName);
    filer->writePoint3d(AcDb::kDxfXCoord, ellipseCenter);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(AcDb::kDxfXCoord + 1), ellipseMajorAxis);
    filer->writeVector3d(AcDb::kDxfNormalX, ellipseNormal);
    filer->writeDouble(AcDb::kDxfReal, ratio);
    filer->writeDouble(static_cast<AcDb::DxfCode>(AcDb::kDxfReal + 1), startParam);
    filer->writeDouble(static_cast<AcDb::DxfCode>(AcDb::kDxfReal + 2), endParam);
    // The writers' own results are not looked at above; a refused value leaves its error as the
    // filer's status, which is reported here.
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbEllipse::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk)
        return es;
    // A match consumes the marker, so the groups that follow are the ellipse's own. On a mismatch
    // nothing is consumed and the members keep their values.
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    // The callback answers true for a group it has taken and false for a code that is not the
    // ellipse's. Values are matched by code, so a group that is absent leaves its member as it
    // was, and a repeated one overwrites the earlier value.
    const Acad::ErrorStatus es = db::readGroups(filer, [&](const resbuf& item) {
        switch (item.restype) {
        case AcDb::kDxfXCoord:
            ellipseCenter = db::pointOf(item);
            return true;
        case AcDb::kDxfXCoord + 1:
            ellipseMajorAxis = db::vectorOf(item);
            return true;
        case AcDb::kDxfNormalX:
            ellipseNormal = db::usableNormal(db::vectorOf(item));
            return true;
        case AcDb::kDxfReal:
            ratio = item.resval.rreal;
            return true;
        case AcDb::kDxfReal + 1:
            startParam = item.resval.rreal;
            return true;
        case AcDb::kDxfReal + 2:
            endParam = item.resval.rreal;
            return true;
        default:
            return false;
        }
    });
    return es;
}
