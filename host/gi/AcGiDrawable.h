// Something the host can draw: database objects, and anything a drawing
// routine hands to a nested draw. The host calls worldDraw first, and
// viewportDraw for each viewport only when worldDraw answers false.
#pragma once

#include "host/rx/AcRxObject.h"
#include "host/rx/Adesk.h"

class AcGiDrawableTraits;
class AcGiViewportDraw;
class AcGiWorldDraw;

/// A drawable object. The draw objects passed in belong to the host and are
/// valid only for the call.
class AcGiDrawable : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcGiDrawable);

    /// Sets the traits the drawable is drawn with (an entity its colour,
    /// layer, linetype, linetype scale and lineweight); the host calls it
    /// before worldDraw. Answers flags for the host, 0 for none; the base
    /// sets nothing.
    virtual Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits);

    /// Draws what looks the same in every view. True when that is the whole
    /// drawing; false asks for viewportDraw as well.
    virtual Adesk::Boolean worldDraw(AcGiWorldDraw* worldDraw) = 0;

    /// Draws what depends on the view (camera, pixel size).
    virtual void viewportDraw(AcGiViewportDraw* viewportDraw) = 0;
};
