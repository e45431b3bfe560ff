// The geometry of a viewport draw.
#pragma once

#include "host/gi/AcGiGeometry.h"

/// The primitives of AcGiGeometry, drawn into one viewport.
class AcGiViewportGeometry : public AcGiGeometry {};
