// The display styles a row cut hands on while its row is exploded into
// single placements: the cut views that show the row and the style of the
// row's cut in each.
#pragma once

#include "host/db/AcDbObjectId.h"

/// One record per exploded row, in force only while the row's own explode
/// runs; the entries of the value lists follow `cutViewIds`.
struct RowCutExplodeStyles {
    AcDbObjectIdArray cutViewIds;
    AcArray<int> endsValues;
    AcArray<int> optionValues;
    AcArray<int> dashedValues;
    AcArray<int> modeValues;
};

/// The record in force; null when no row cut's explode runs (and when the
/// module loads).
inline RowCutExplodeStyles* rowCutExplodeStyles = nullptr;
