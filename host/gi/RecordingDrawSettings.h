// What the recording draw answers about the drawing it stands for.
//
// A door up to host/db/ (LAYERS.md): the recording names the viewport it draws for by id.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/AcGi.h"

class AcDbDatabase;

/// Plain values that a test or the host sets before drawing. The defaults are
/// a plan view (camera on the Z axis above the origin, Y up) of one pixel per
/// drawing unit, whose curve deviation is half a pixel.
struct RecordingDrawSettings {
    AcGiRegenType regenType = kAcGiStandardDisplay;
    bool regenAbort = false;
    bool isDragging = false;
    /// Answered for every kind of deviation query.
    double deviation = 0.5;
    Adesk::UInt32 isolines = 4;
    /// The context's database; not owned.
    AcDbDatabase* database = nullptr;

    AcGePoint3d cameraLocation{0.0, 0.0, 1.0};
    AcGePoint3d cameraTarget;
    AcGeVector3d cameraUpVector{0.0, 1.0, 0.0};
    /// Pixels per drawing unit along the screen's x and y.
    AcGePoint2d pixelsPerUnit{1.0, 1.0};
    Adesk::ULongPtr viewportId = 1;
    AcDbObjectId viewportObjectId;
    Adesk::UInt32 sequenceNumber = 1;
};
