// A 2D polyline vertex: its point, bulge and widths.
#include "host/db/AcDb2dVertex.h"

#include "host/ge/GeMath.h"
#include "host/rx/AcRxClass.h"

#include <cmath>

namespace {

// Holds one polyline vertex: a point, a bulge and two widths. Each setter tests its value before
// the write check and the assignment, so a refused value changes nothing, while the constructor
// stores what it is given. The owning polyline reads these fields directly and supplies the plane
// they lie in.
AcRxObject* make2dVertex() {
    return new AcDb2dVertex();
}

// Zero is a valid width; negative, infinite and NaN widths are refused.
bool isWidth(double width) {
    return std::isfinite(width) && width >= 0.0;
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDb2dVertex, AcDbEntity, L"VERTEX", &make2dVertex);

AcDb2dVertex::AcDb2dVertex(const AcGePoint3d& position, double bulge, double startWidth,
                           double endWidth)
    : point(position), bulgeValue(bulge), startWidthValue(startWidth), endWidthValue(endWidth) {}

AcGePoint3d AcDb2dVertex::position() const {
    assertReadEnabled();
    return point;
}

Acad::ErrorStatus AcDb2dVertex::setPosition(const AcGePoint3d& position) {
    if (!ge::isFinite(position))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    point = position;
    return Acad::eOk;
}

double AcDb2dVertex::bulge() const {
    assertReadEnabled();
    return bulgeValue;
}

// Negative values are valid: a bulge is the tangent of a quarter of the arc's angle, so 0 is
// straight, 1 a half circle, and the sign gives the turning direction.
Acad::ErrorStatus AcDb2dVertex::setBulge(double bulge) {
    if (!std::isfinite(bulge))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    bulgeValue = bulge;
    return Acad::eOk;
}

double AcDb2dVertex::startWidth() const {
    assertReadEnabled();
    return startWidthValue;
}

double AcDb2dVertex::endWidth() const {
    assertReadEnabled();
    return endWidthValue;
}

Acad::ErrorStatus AcDb2dVertex::setStartWidth(double width) {
    if (!isWidth(width))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    startWidthValue = width;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dVertex::setEndWidth(double width) {
    if (!isWidth(width))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    endWidthValue = width;
    return Acad::eOk;
}
