// The fields of a cut view's settings as the stand-in cut dialogs offer them
// to the script, by member name.
#pragma once

#include "standins/dialogs/ScriptDialog.h"

struct CutViewSettings;

/// Every editable field of the settings; `sameForAll[i]` sets the flag of
/// field i, offered only when `withSameForAll` (the edit dialog).
void addCutViewFields(DialogControls& dialog, CutViewSettings* settings, bool withSameForAll);
