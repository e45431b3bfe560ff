// The numbers a bar definition carries from the product's catalogues: the
// shape codes it treats apart (shapeType) and the bits of its rebuild checks
// (checkFlags). The shape code is saved with the definition and both are
// numbers other modules know, so every value keeps its number.
#pragma once

#include "host/rx/Adesk.h"

/// The shape codes of the catalogue that the definition's own code treats
/// apart; any other code is carried and saved as it is. A shape whose
/// geometry says what it is carries that name; one whose geometry the code
/// leaves open keeps its catalogue number in its name, as the trade names
/// its shape codes. The comments say what the code here does with each.
enum BarShapeCode : Adesk::Int32 {
    /// A bar of no catalogue shape; the pieces of a split bar of shape 17,
    /// 22 or 24 fall back to it.
    kShapeCodeNone = 0,
    /// A closed stirrup of two parallel straight sides joined by half
    /// circles, wound on past a full turn so that its ends overlap: four
    /// sides and three arcs in 11 defining points, or three arcs and two
    /// sides in 9. Its own solver edits it; it opens by its first three
    /// vertices, and its two ends move together with their arcs when a
    /// variant shifts a segment.
    kShapeOvalStirrup = 17,
    /// The closed shapes of four legs and an overlap whose ends move with
    /// the segments next to them; 19 and 20 keep their chord when split in
    /// closed mode, 26 and 27 label their bars with their parameters.
    kShapeCode19 = 19,
    kShapeCode20 = 20,
    kShapeCode26 = 26,
    kShapeCode27 = 27,
    kShapeCode62 = 62,
    /// Closed shapes of six vertices with their own variant rules; 24 keeps
    /// its chord when split in closed mode before the last segment.
    kShapeCode22 = 22,
    kShapeCode24 = 24,
    kShapeCode34 = 34,
    /// A straight bar with a hook at each end, scheduled by rounding up when
    /// both hooks point away along the bar.
    kShapeCode23 = 23,
    /// The code a piece of a bar split at a line takes when its source's
    /// name code is "TT2" with a size, "TT3" or "TT4"; the piece is named
    /// "TT5".
    kShapeCode28 = 28,
    /// The bar library's second class of shape numbers, with 36.
    kShapeCode35 = 35,
    /// A ring whose plain rounding of the scheduled length rounds up; in the
    /// bar library's second class with 35.
    kShapeCode36 = 36,
    /// The spatial shapes whose grips and grip edits depend on the side from
    /// which the bar is seen; 45 has one bend arc, 51 and 54 a half circle.
    kShapeCode37 = 37,
    kShapeCode42 = 42,
    kShapeCode45 = 45,
    kShapeCode48 = 48,
    kShapeCode51 = 51,
    kShapeCode54 = 54,
    kShapeCode57 = 57,
};

/// The bits of checkFlags: which limits of the bar settings a rebuild checks.
enum BarCheckFlag : Adesk::Int32 {
    /// The bar's length against the maximum bar length (eAboveMaxBarLength).
    kCheckMaxBarLength = 1,
    /// Each segment against the minimum segment length (eBelowMinSegment).
    kCheckMinSegment = 2,
    /// Every check on: the two above and a third bit that the definition
    /// keeps but does not read.
    kCheckAll = 7,
};
