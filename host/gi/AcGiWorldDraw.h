// The draw object of view-independent drawing.
#pragma once

#include "host/gi/AcGiCommonDraw.h"

class AcGiWorldGeometry;

/// The draw passed to worldDraw: geometry in model coordinates, the same in
/// every view.
class AcGiWorldDraw : public AcGiCommonDraw {
public:
    virtual AcGiWorldGeometry& geometry() const = 0;
};
