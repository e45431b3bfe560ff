// What the world draw and the viewport draw have in common. Each adds its own
// geometry(), since the two answer different geometry types.
#pragma once

#include "host/gi/AcGi.h"

class AcGeMatrix3d;
class AcGePoint3d;
class AcGiContext;
class AcGiGeometry;
class AcGiSubEntityTraits;

/// One drawing call's draw object, owned by the host and valid for the call.
class AcGiCommonDraw {
public:
    virtual ~AcGiCommonDraw() = default;

    virtual AcGiRegenType regenType() const = 0;
    /// True when the user stopped the regeneration; a long drawing routine
    /// should return early.
    virtual Adesk::Boolean regenAbort() const = 0;
    virtual AcGiSubEntityTraits& subEntityTraits() const = 0;
    virtual AcGiGeometry* rawGeometry() const = 0;
    /// True while the entity is drawn as it is being dragged.
    virtual Adesk::Boolean isDragging() const = 0;
    /// The largest distance, in drawing units near `point`, by which a drawn
    /// approximation of a curve of the kind given may stray from the curve.
    virtual double deviation(AcGiDeviationType type, const AcGePoint3d& point) const = 0;
    /// The number of lines drawn along a curved surface.
    virtual Adesk::UInt32 numberOfIsolines() const = 0;
    virtual AcGiContext* context() = 0;
    /// True when the draw is repeated for a second pass; false by default.
    virtual bool secondaryCall() const { return false; }
};
