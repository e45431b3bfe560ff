// The viewport of a viewport drawing: its camera and its pixel size.
#pragma once

#include "host/gi/AcGi.h"

class AcGeMatrix3d;
class AcGePoint2d;
class AcGePoint3d;
class AcGeVector3d;

/// One viewport, owned by the viewport draw. Eye coordinates have their origin
/// at the camera target, the Z axis pointing to the camera and the Y axis up.
class AcGiViewport {
public:
    virtual ~AcGiViewport() = default;

    /// From the model coordinates in force (the model transforms pushed on
    /// the geometry) to eye coordinates, and back.
    virtual void getModelToEyeTransform(AcGeMatrix3d& transform) const = 0;
    virtual void getEyeToModelTransform(AcGeMatrix3d& transform) const = 0;

    virtual void getCameraLocation(AcGePoint3d& location) const = 0;
    virtual void getCameraTarget(AcGePoint3d& target) const = 0;
    virtual void getCameraUpVector(AcGeVector3d& upVector) const = 0;

    /// The id that AcGiViewportDraw::isValidId checks.
    virtual Adesk::ULongPtr viewportId() const = 0;

    /// The number of pixels that a unit length covers at `worldPoint`, along
    /// the screen's x and y.
    virtual void getNumPixelsInUnitSquare(const AcGePoint3d& worldPoint, AcGePoint2d& pixelArea,
                                          bool includePerspective = true) const = 0;
};
