// What a drawing routine may ask about the drawing it is drawn for.
#pragma once

#include "host/gi/AcCmEntityColor.h"
#include "host/rx/Adesk.h"

class AcDbDatabase;

/// The surroundings of one drawing call, reached through the draw's
/// context(). Owned by the draw.
class AcGiContext {
public:
    virtual ~AcGiContext() = default;

    /// The database being drawn; may be null.
    virtual AcDbDatabase* database() const = 0;
    /// True while the drawing goes to a plot in paper space.
    virtual Adesk::Boolean isPsOut() const = 0;
    /// True while the drawing is made for a plot.
    virtual Adesk::Boolean isPlotGeneration() const = 0;
    /// The colour the primitives drawn now come out in.
    virtual AcCmEntityColor effectiveColor() const = 0;
};
