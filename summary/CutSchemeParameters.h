// The settings of a cut summary as other product modules exchange them: a
// fixed byte layout, so the record is standard-layout and its offsets are
// checked here.
#pragma once

#include "host/rx/Adesk.h"

#include <cstddef>
#include <type_traits>

/// The settings of a cut summary, exchanged with the modules that create cut
/// summaries and read their settings back.
struct CutSchemeParameters {
    static constexpr std::size_t kStyleNameLength = 256;

    /// The colour index; the summary takes its low 16 bits.
    Adesk::Int32 colourIndex = 0;
    /// The palette colour of the index (0x00RRGGBB), only ever answered.
    Adesk::UInt32 rgb = 0;
    Adesk::Int32 drawBarWidth = 0;
    Adesk::Int32 showSegmentTexts = 0;
    /// The gap between a text and its segment, in text heights.
    double gapRatio = 0.0;
    /// The text height in the dialog's form.
    double textHeight = 0.0;
    double textWidthFactor = 0.0;
    /// The text style name, 16-bit units ending in a terminator.
    char16_t textStyleName[kStyleNameLength] = {};
};

static_assert(std::is_standard_layout_v<CutSchemeParameters>);
static_assert(sizeof(CutSchemeParameters) == 552);
static_assert(offsetof(CutSchemeParameters, colourIndex) == 0);
static_assert(offsetof(CutSchemeParameters, rgb) == 4);
static_assert(offsetof(CutSchemeParameters, drawBarWidth) == 8);
static_assert(offsetof(CutSchemeParameters, showSegmentTexts) == 12);
static_assert(offsetof(CutSchemeParameters, gapRatio) == 16);
static_assert(offsetof(CutSchemeParameters, textHeight) == 24);
static_assert(offsetof(CutSchemeParameters, textWidthFactor) == 32);
static_assert(offsetof(CutSchemeParameters, textStyleName) == 40);
