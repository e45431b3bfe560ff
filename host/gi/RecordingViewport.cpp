// The recording draw's viewport: a camera without perspective.
#include "host/gi/RecordingViewport.h"

#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/RecordingDrawSettings.h"
#include "host/gi/RecordingGeometry.h"

// Derives the view's transforms from the camera settings and the geometry's model transform. Both
// transform getters go through this method, which rebuilds the eye axes on each call, so changed
// settings show at once. The other getters copy settings straight out.
AcGeMatrix3d RecordingViewport::eyeToWorld() const {
    AcGeVector3d zAxis = settings.cameraLocation - settings.cameraTarget;
    if (zAxis.isZeroLength())
        zAxis = AcGeVector3d::kZAxis;
    zAxis.normalize();
    // Subtracts the up vector's part along zAxis, which must already have unit length: up (0,1,1)
    // with Z (0,0,1) leaves (0,1,0).
    AcGeVector3d yAxis =
        settings.cameraUpVector - zAxis * settings.cameraUpVector.dotProduct(zAxis);
    if (yAxis.isZeroLength())
        yAxis = zAxis.perpVector();
    yAxis.normalize();
    AcGeMatrix3d transform;
    // Y cross Z gives X, keeping the axes right-handed. The eye origin is the target, not the
    // camera.
    transform.setCoordSystem(settings.cameraTarget, yAxis.crossProduct(zAxis), yAxis, zAxis);
    return transform;
}

void RecordingViewport::getModelToEyeTransform(AcGeMatrix3d& transform) const {
    // The right-hand factor applies first: model to world, then world to eye.
    transform = eyeToWorld().inverse() * geometry.modelToWorld();
}

void RecordingViewport::getEyeToModelTransform(AcGeMatrix3d& transform) const {
    AcGeMatrix3d worldToModel;
    geometry.getWorldToModelTransform(worldToModel);
    transform = worldToModel * eyeToWorld();
}

void RecordingViewport::getCameraLocation(AcGePoint3d& location) const {
    location = settings.cameraLocation;
}

void RecordingViewport::getCameraTarget(AcGePoint3d& target) const {
    target = settings.cameraTarget;
}

void RecordingViewport::getCameraUpVector(AcGeVector3d& upVector) const {
    upVector = settings.cameraUpVector;
}

Adesk::ULongPtr RecordingViewport::viewportId() const {
    return settings.viewportId;
}

void RecordingViewport::getNumPixelsInUnitSquare(const AcGePoint3d&, AcGePoint2d& pixelArea,
                                                 bool) const {
    pixelArea = settings.pixelsPerUnit;
}
