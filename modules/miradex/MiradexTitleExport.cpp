// The export through which the cut-view dialog library restyles the title of
// a new cut view while the user drags it.
#include "cutview/MiradexJig.h"
#include "host/win/WinTypes.h"

/// Restyles the dragged title from the current settings: true, also without
/// a dragged title; false, leaving the title as it was, when the text style
/// is missing.
OM_EXPORT bool ChangeText() {
    return restyleJigTitle();
}
