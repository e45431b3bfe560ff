// The base module's record of the current units, read in place through the
// pointer the base module hands out. Its layout is shared with that module,
// so every field this system reads sits at a fixed byte offset.
#pragma once

#include "host/rx/Adesk.h"

#include <cstddef>
#include <type_traits>

/// The current unit settings of the product's base module. The base module
/// owns the live record; `UnitsAndInputs::getSettingPtr` reaches it and
/// `UnitsAndInputs` can install another for its own lifetime. The fields
/// marked reserved belong to the base module alone and are never read here.
struct UnitSettings {
    double reserved0[2] = {0.0, 0.0};
    /// Factor by which bar geometry and sizes are scaled into drawing units.
    double sizeFactor = 1.0;
    /// The drawing scale; scale texts print it as a ratio.
    double drawingScale = 1.0;
    /// Drawing units per metre: 1 (metres), 100 (centimetres),
    /// 39.37007874015748 (inches) or 1000 (millimetres).
    double unitsPerMetre = 1.0;
    Adesk::Int32 reserved1[3] = {0, 0, 0};
    /// Number of decimals for lengths.
    Adesk::Int32 lengthDecimals = 3;
};

static_assert(std::is_standard_layout_v<UnitSettings>);
static_assert(offsetof(UnitSettings, sizeFactor) == 16);
static_assert(offsetof(UnitSettings, drawingScale) == 24);
static_assert(offsetof(UnitSettings, unitsPerMetre) == 32);
static_assert(offsetof(UnitSettings, lengthDecimals) == 52);
