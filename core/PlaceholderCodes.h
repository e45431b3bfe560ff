// The value codes of the description placeholders: the code that a
// template's "&" and letter asks an object's getPlaceholderValue for. The
// codes are what the objects and the other modules exchange, so their
// numbers never change.
#pragma once

namespace Placeholder {

enum Code : int {
    /// "&I": the item text.
    kItem = 1,
    /// "&N": the bars of a row.
    kBarCount = 2,
    /// "&A": a row's spacing, or its smallest and largest.
    kSpacing = 3,
    /// "&F": a row's bars per unit length.
    kBarsPerLength = 4,
    /// "&T": the bars placed.
    kBarsPlaced = 5,
    /// "&S": the definition's second text.
    kSecondText = 6,
    /// "&D": the diameter.
    kDiameter = 7,
    /// "&L": the length.
    kLength = 8,
    /// "&B": the bars a description's reference lines point at.
    kBarsPointedAt = 9,
    /// The bars placed in the current formwork, times its element count.
    kBarsPlacedInFormwork = 10,
    /// The same for one element: the owner cuts leave the element count out.
    kBarsPlacedPerElement = 11,
};

} // namespace Placeholder
