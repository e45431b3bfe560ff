// The viewport of the recording draw.
#pragma once

#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiViewport.h"

class RecordingGeometry;
struct RecordingDrawSettings;

/// Answers the camera, pixel size and id set in the recording draw's
/// settings. The eye system is built from the camera: Z from the target to
/// the camera, Y the up vector made perpendicular to Z; a camera on its
/// target looks down the world Z axis, and an up vector along the view is
/// replaced by the arbitrary axis of the view direction.
class RecordingViewport : public AcGiViewport {
public:
    RecordingViewport(const RecordingDrawSettings& settings, const RecordingGeometry& geometry)
        : settings(settings), geometry(geometry) {}

    void getModelToEyeTransform(AcGeMatrix3d& transform) const override;
    void getEyeToModelTransform(AcGeMatrix3d& transform) const override;
    void getCameraLocation(AcGePoint3d& location) const override;
    void getCameraTarget(AcGePoint3d& target) const override;
    void getCameraUpVector(AcGeVector3d& upVector) const override;
    Adesk::ULongPtr viewportId() const override;
    /// The same at every point: the view has no perspective.
    void getNumPixelsInUnitSquare(const AcGePoint3d& worldPoint, AcGePoint2d& pixelArea,
                                  bool includePerspective) const override;

private:
    /// Eye coordinates to world coordinates.
    AcGeMatrix3d eyeToWorld() const;

    const RecordingDrawSettings& settings;
    const RecordingGeometry& geometry;
};
