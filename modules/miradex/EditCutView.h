// The cut-view settings edit: the settings of several cut views merged into
// one record, edited in the cut dialog library, and written back where the
// views agree or the user made them agree.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

struct CutViewSettings;

/// The file name of the cut dialog library.
inline constexpr const ACHAR* kCutDialogLibrary = L"Miradex.dll";

/// The edit dialog of the cut dialog library: 1 when the user confirms.
using CutDlgEditFunction = Adesk::Int32 (*)(CutViewSettings* settings);

/// Lets the user edit the settings of the cut views `viewIds` in one dialog.
/// Every setting on which the views differ starts unflagged; only flagged
/// settings, and always the oblique-cut and wide-cut switches, are written
/// back to the views on confirmation. Views that do not open are left out.
/// The merged record is the edited settings while the dialog runs.
OM_EXPORT void EditCutView(AcDbObjectIdArray* viewIds);

using EditCutViewFunction = void (*)(AcDbObjectIdArray* viewIds);
