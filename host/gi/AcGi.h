// The drawing interface's enumerations and the pointer-wide integers that
// carry selection markers and viewport ids. Callers can rely on the numbers:
// regen types 2 standard display, 3 hide or shade, 4 render (also shaded
// display), 5 explode, 6 proxy graphics; fill types 1 always and 2 never;
// arc type 0 simple, 1 sector, 2 chord.
#pragma once

#include "host/rx/Adesk.h"

namespace Adesk {

// Selection markers and viewport ids are pointer-wide on the host's 64-bit
// platform. Redeclaring these aliases elsewhere as the same types is allowed,
// so the host's scalar header may take them over.
using LongPtr = IntPtr;
using ULongPtr = UIntPtr;

} // namespace Adesk

/// Why the host is drawing. Entities draw their wire form for the standard
/// display and their surfaces for hide, shade and render.
enum AcGiRegenType {
    eAcGiRegenTypeInvalid = 0,
    kAcGiStandardDisplay = 2,
    kAcGiHideOrShadeCommand = 3,
    kAcGiRenderCommand = 4,
    kAcGiShadedDisplay = kAcGiRenderCommand,
    kAcGiForExplode = 5,
    kAcGiSaveWorldDrawForProxy = 6,
};

/// Whether closed primitives (circles, polygons, shells, closed arcs) are
/// drawn filled.
enum AcGiFillType {
    kAcGiFillAlways = 1,
    kAcGiFillNever = 2,
};

/// What an arc primitive draws besides the arc: nothing, the sector to its
/// centre, or the region between the arc and its chord.
enum AcGiArcType {
    kAcGiArcSimple = 0,
    kAcGiArcSector = 1,
    kAcGiArcChord = 2,
};

/// The kind of curve a deviation query is about.
enum AcGiDeviationType {
    kAcGiMaxDevForCircle = 0,
    kAcGiMaxDevForCurve = 1,
    kAcGiMaxDevForBoundary = 2,
    kAcGiMaxDevForIsoline = 3,
    kAcGiMaxDevForFacet = 4,
};
