// Angle constants shared by the bar shapes, cuts, cut views, descriptions and
// the geometry utilities. Both are computed once when the module loads (see
// core/ModuleObjects.cpp), so a static initialiser of another file must not
// read them.
#pragma once

/// π to the host's precision: the angle between the X axis and its reverse.
extern const double kPi;

/// 120.5 degrees in radians, built from kPi. A description turns a text
/// direction above this angle by kPi so that the text reads from left to right.
extern const double kAngle120_5Deg;
