// The angle limit shared by the descriptions and the markers, with π
// (core/AngleUtilities.h) that it is built from. It is computed once when the
// module loads (see core/ModuleObjects.cpp), so a static initialiser of
// another file must not read it.
#pragma once

#include "core/AngleUtilities.h"

/// 120.5 degrees in radians, built from kPi. A description turns a text
/// direction above this angle by kPi so that the text reads from left to right.
extern const double kAngle120_5Deg;
