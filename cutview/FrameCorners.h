// The exact comparison of a cut view's frame corners.
#pragma once

#include "host/rx/AcArray.h"

#include <memory>

/// Whether `limits` holds exactly the corners of `fitted`: a refresh writes
/// the corners it computes, and a view whose frame is kept is compared to
/// the last bit.
bool sameCorners(const std::unique_ptr<AcGePoint3dArray>& limits, const AcGePoint3dArray& fitted);
