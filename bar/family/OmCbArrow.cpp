// The arrow marker's class and construction.
#include "bar/family/OmCbArrow.h"

#include "core/ClassRegistration.h"
#include "core/SharedConstants.h"

#include <cmath>

// Registers the arrow marker with the host and builds it from an angle, two points or a direction.
// Directions are turned into an angle by angleInPlaneOf, so whichever constructor ran, the entity
// holds a single angle in the plane of its normal.
OMRC_DEFINE_MEMBERS(OmCbArrow)
OMRC_DEFINE_REGISTRATION(OmCbArrow, L"AcDbEntity", 23, 0, 0, createObject, L"OMCBARROW",
                         L"OmCbArrow")

OmCbArrow::OmCbArrow(const AcGePoint3d& point, const AcGeVector3d& normal, double angle,
                     Adesk::Int16 colorIndex, Adesk::Int32 style)
    : point(point), secondPoint(point), normal(normal), arrowAngle(angle),
      faceColorIndex(colorIndex), style(style) {}

OmCbArrow::OmCbArrow(const AcGePoint3d& point, const AcGePoint3d& secondPoint,
                     const AcGeVector3d& normal, double angle, Adesk::Int16 colorIndex,
                     Adesk::Int32 style)
    : point(point), secondPoint(secondPoint), normal(normal), arrowAngle(angle),
      faceColorIndex(colorIndex), style(style) {
    // Replaces the angle stored by the initializer list; in any other style the caller's angle
    // stands.
    if (style == kStyleToSecondPoint)
        arrowAngle = angleInPlaneOf(normal, (secondPoint - point).normal());
}

OmCbArrow::OmCbArrow(const AcGePoint3d& point, const AcGeVector3d& normal,
                     const AcGeVector3d& direction, Adesk::Int16 colorIndex, Adesk::Int32 style)
    : point(point), secondPoint(point), normal(normal),
      arrowAngle(angleInPlaneOf(normal, direction)), faceColorIndex(colorIndex), style(style) {}

AcRxObject* OmCbArrow::createObject() {
    return new OmCbArrow();
}

double OmCbArrow::angle() const {
    assertReadEnabled();
    return arrowAngle;
}

Adesk::Boolean OmCbArrow::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kFalse;
}

double angleInPlaneOf(const AcGeVector3d& normal, const AcGeVector3d& direction) {
    const AcGeVector3d xAxis = normal.perpVector();
    // The normal is made unit length first so that both axes are equally long; otherwise the angle
    // would be skewed.
    const AcGeVector3d yAxis = normal.normal().crossProduct(xAxis);
    const double angle = std::atan2(direction.dotProduct(yAxis), direction.dotProduct(xAxis));
    // atan2 answers from -π to π. A direction straight against yAxis gives -π/2, returned as 3π/2.
    return angle < 0.0 ? angle + 2.0 * kPi : angle;
}
