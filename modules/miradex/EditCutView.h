// The cut-view settings edit: the settings of several cut views merged into
// one record, edited in the cut dialog library, and written back where the
// views agree or the user made them agree.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/win/WinTypes.h"

struct CutViewSettings;

/// Lets the user edit the settings of the cut views `viewIds` in one dialog.
/// Every setting on which the views differ starts unflagged; only flagged
/// settings, and always the oblique-cut and wide-cut switches, are written
/// back to the views on confirmation. Views that do not open are left out.
/// The merged record is the edited settings while the dialog runs.
OM_EXPORT void EditCutView(AcDbObjectIdArray* viewIds);

using EditCutViewFunction = void (*)(AcDbObjectIdArray* viewIds);
