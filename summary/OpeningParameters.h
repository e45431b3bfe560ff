// How the figure of a closed bar is drawn opened.
#pragma once

#include "host/rx/Adesk.h"

#include <cstddef>
#include <type_traits>

/// The opening of a stirrup's summary figure: how many vertices at each end
/// of the outline turn, and by which angle. Exchanged by pointer with the
/// opening dialog and with the export that writes it into a summary, so its
/// byte layout is fixed. A fresh record is all zero.
struct OpeningParameters {
    /// 1 when the summary draws its figure opened.
    Adesk::Int32 enabled = 0;
    /// Vertices at the start of the outline that the opening turns; 0 keeps
    /// that side closed.
    Adesk::Int32 firstSideCount = 0;
    /// The main vertex nearest the picked point; for the dialog only.
    Adesk::Int32 openingVertex = 0;
    /// 1 when firstSideAngle is an absolute direction, 0 when it is a turn
    /// relative to the side.
    Adesk::Int32 firstSideFlag = 0;
    /// Radians.
    double firstSideAngle = 0.0;
    Adesk::Int32 secondSideCount = 0;
    /// Main vertices after openingVertex; for the dialog only.
    Adesk::Int32 verticesAfterOpening = 0;
    Adesk::Int32 secondSideFlag = 0;
    double secondSideAngle = 0.0;
};

static_assert(std::is_standard_layout_v<OpeningParameters>);
static_assert(sizeof(OpeningParameters) == 48);
static_assert(offsetof(OpeningParameters, enabled) == 0);
static_assert(offsetof(OpeningParameters, firstSideCount) == 4);
static_assert(offsetof(OpeningParameters, openingVertex) == 8);
static_assert(offsetof(OpeningParameters, firstSideFlag) == 12);
static_assert(offsetof(OpeningParameters, firstSideAngle) == 16);
static_assert(offsetof(OpeningParameters, secondSideCount) == 24);
static_assert(offsetof(OpeningParameters, verticesAfterOpening) == 28);
static_assert(offsetof(OpeningParameters, secondSideFlag) == 32);
static_assert(offsetof(OpeningParameters, secondSideAngle) == 40);
