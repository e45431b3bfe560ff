// What the parts that several classes hold alike must hold.
#include "cuts/HeldParts.h"

#include "core/AngleUtilities.h"

#include "host/db/AcDbText.h"
#include "host/db/HeldValues.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/GeMath.h"
#include "host/ge/TypedGeometry.h"

#include <string>

namespace {

/// `name`'s part `part`: "cut plane's normal".
std::wstring partOf(std::wstring_view name, std::wstring_view part) {
    return std::wstring(name) + L"'s " + std::wstring(part);
}

} // namespace

void holdScale(HeldValues& held, std::wstring_view name, double scale) {
    held.aboveZero(name, scale);
    // The reciprocal is formed only if isHeld() still answers true after the test above zero. It
    // is the reciprocal that is limited: a scale of 0.001 is compared as 1000.
    if (held.isHeld())
        held.holds(1.0 / scale <= ge::kMostCoordinate,
                   L"its " + std::wstring(name) + L" " + heldRealText(scale) +
                       L" is too small for the drawing to divide by");
}

void holdPlane(HeldValues& held, std::wstring_view name, const AcGePlane& plane) {
    held.point(partOf(name, L"point"), plane.pointOnPlane())
        .direction(partOf(name, L"normal"), plane.normal());
}

void holdDepth(HeldValues& held, const AcGePlane& depthPlane, const AcGeVector3d& viewDirection) {
    // Only the normal goes through direction(); the point and the view direction need just be
    // finite. The messages are fixed, as no name is passed in.
    held.direction(L"depth plane's normal", depthPlane.normal())
        .holds(ge::isFinite(depthPlane.pointOnPlane()), L"its depth plane's point is not finite")
        .holds(ge::isFinite(viewDirection), L"its view direction is not finite");
}

void holdCoordSystem(HeldValues& held, std::wstring_view name, const AcGePoint3d& origin,
                     const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                     const AcGeVector3d& zAxis) {
    // Each part is tested by itself under its own name; the axes are not compared with one
    // another, so their angles and handedness go untested.
    held.point(partOf(name, L"origin"), origin)
        .direction(partOf(name, L"X axis"), xAxis)
        .direction(partOf(name, L"Y axis"), yAxis)
        .direction(partOf(name, L"Z axis"), zAxis);
}

// Takes the matrix apart into origin and axes and hands them to the other overload, so both forms
// obey the same rules and give the same part names.
void holdCoordSystem(HeldValues& held, std::wstring_view name, const AcGeMatrix3d& matrix) {
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    AcGeVector3d zAxis;
    matrix.getCoordSystem(origin, xAxis, yAxis, zAxis);
    holdCoordSystem(held, name, origin, xAxis, yAxis, zAxis);
}

void holdText(HeldValues& held, std::wstring_view name, const AcDbText& text) {
    const double degrees = 180.0 / kPi;
    // Derived values are tested rather than the stored ones, since two finite factors can still
    // overflow in their product. A width factor of 0.8 and a height of 2.5 are tested as 2, and a
    // rotation of half pi as 90.
    held.point(partOf(name, L"position"), text.position())
        .point(partOf(name, L"alignment point"), text.alignmentPoint())
        .real(partOf(name, L"width factor times its height"), text.widthFactor() * text.height())
        .real(partOf(name, L"rotation in degrees"), text.rotation() * degrees)
        .real(partOf(name, L"oblique angle in degrees"), text.oblique() * degrees);
}
