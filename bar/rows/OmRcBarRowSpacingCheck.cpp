// Rescaling a row's spacings and checking a new spacing.
#include "bar/rows/OmRcBarRowSpacingCheck.h"

#include "bar/rows/OmRcBarRowReference.h"

Acad::ErrorStatus rescaleSpacing(OmRcBarRowReference* row, double factor, bool check) {
    return row->rescale(factor, check);
}

Acad::ErrorStatus checkSpacingAgainstLimits(OmRcBarRowReference*, double, int*, bool check) {
    // The check against the bar's limits is not built yet: a checked
    // rescale is refused, so a drawing never changes without consent.
    return check ? Acad::eProductRefused : Acad::eOk;
}
