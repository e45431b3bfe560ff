// The construction line's values and drawing.
#include "host/db/AcDbXline.h"

#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"

#include <cmath>

namespace {

// Keeps a base point and a unit direction, and draws the infinite line through the base and the
// point one unit further along.
AcRxObject* makeXline() {
    return new AcDbXline();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbXline, AcDbCurve, L"XLINE", &makeXline);

AcGePoint3d AcDbXline::basePoint() const {
    assertReadEnabled();
    return base;
}

void AcDbXline::setBasePoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    base = point;
}

AcGeVector3d AcDbXline::unitDir() const {
    assertReadEnabled();
    return direction;
}

Acad::ErrorStatus AcDbXline::setUnitDir(const AcGeVector3d& value) {
    const double length = value.length();
    // NaN and overflowing lengths are refused along with zero, so the division is by a finite
    // positive number: (3, 4, 0) has length 5 and is kept as (0.6, 0.8, 0).
    if (!std::isfinite(length) || length <= 0.0)
        return Acad::eInvalidInput;
    assertWriteEnabled();
    direction = value / length;
    return Acad::eOk;
}

Adesk::Boolean AcDbXline::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    worldDraw->geometry().xline(base, base + direction);
    return Adesk::kTrue;
}
