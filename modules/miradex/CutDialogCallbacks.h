// The exports of the cut-view module that the cut dialogs call back while
// they are open, and that other modules call by name in their place.
#pragma once

#include "modules/miradex/CutDialogLibrary.h"

#include "host/db/AcDbObjectId.h"
#include "host/win/WinTypes.h"

class AcGePoint3d;
struct CutViewSettings;

/// The resource text that refuses a formwork cut across the first one
/// chosen for a view, which the dialog's pick of cuts shows too.
inline constexpr Adesk::UInt32 kNotParallelCutText = 5479;

/// Makes a cut view from `formworkCuts` and `settings`: at `position` when
/// given, else dragged into place, first shown unrotated. The settings become
/// the current ones and a copy of the cuts the chosen ones of a creation from
/// cuts given by id; the caller's list is left as it is. Nothing at all
/// without settings or without cuts.
OM_EXPORT void GenCutView(AcDbObjectIdArray* formworkCuts, CutViewSettings* settings,
                          AcGePoint3d* position);

/// Export signature, shared with the modules that call it by name.
using GenCutViewFunction = void (*)(AcDbObjectIdArray* formworkCuts, CutViewSettings* settings,
                                    AcGePoint3d* position);

/// Lets the user draw a cut line and drag its depth on the current element:
/// 1 when the cut plane of the current settings was set; 0 when the user
/// cancelled (or no creation is under way); the status of a failed open of
/// the current element.
OM_EXPORT int GetCutPlane();

/// Lets the user choose formwork cuts parallel to the first chosen one,
/// adding and removing by pick, then hands each chosen cut's name to
/// `receiver` and forgets the choice: the dialog names the cuts it wants
/// back through SetFormworkCuts. True, also when the user cancels (no names
/// then); false when a picked entity cannot be opened.
OM_EXPORT bool Get3DCuts(CutNameReceiver receiver);

/// Chooses every formwork cut of the current element named exactly `name`
/// (appended to the chosen cuts); the status of opening or closing the
/// element.
OM_EXPORT int SetFormworkCuts(const ACHAR* name);
