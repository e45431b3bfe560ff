// Rescaling a row's spacings, with an optional check of each new spacing
// against the bar's limits.
#pragma once

#include "host/rx/AcadErrorStatus.h"

class OmRcBarRowReference;

/// Multiplies every gap, the row length, the offsets, the remainders and the
/// half outline width by `factor`. With `check` each new gap is checked
/// first; a refusal puts the groups back as they were and is answered.
Acad::ErrorStatus rescaleSpacing(OmRcBarRowReference* row, double factor, bool check);

/// 0 without `check`. With it, the answer for one new gap: bit 1 of *flags
/// marks a gap below the minimum accepted, bit 2 one above the maximum.
Acad::ErrorStatus checkSpacingAgainstLimits(OmRcBarRowReference* row, double spacing, int* flags,
                                            bool check);
