// The geometry of a world draw.
#pragma once

#include "host/gi/AcGiGeometry.h"

/// The primitives of AcGiGeometry, drawn the same in every view.
class AcGiWorldGeometry : public AcGiGeometry {};
