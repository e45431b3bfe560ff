// Small routines the summary commands share: a message box with a numbered
// text of the concrete resource library, the view kind of a placement matrix,
// and two callbacks handed to other code while a command runs.
//
// The callbacks take no context argument, so each finds its target through a
// module-wide pointer. A command sets the pointer just before the one call that
// may invoke the callback and clears it right after (the editor runs on one
// thread); outside such a call both pointers are null.
#pragma once

#include "host/ge/AcGeMatrix3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/Adesk.h"
#include "host/rx/AdsDefs.h"

#include <string>

/// The keyword list collectLayerKeyword appends to: heap copies made with
/// _wcsdup, owned (and freed) by the command that set the list.
using LayerKeywordList = AcArray<ACHAR*>;

/// Where collectLayerKeyword appends; null outside the call that uses it.
LayerKeywordList*& layerKeywordTarget();

/// Where typedAngleCallback stores the typed angle (radians); null outside
/// the call that uses it.
double*& typedAngleTarget();

/// Text `resourceId` of "OmRcConcrete.vxr" (the library the module keeps
/// loaded), at most 299 characters; empty when the library is not loaded or
/// has no such text.
std::wstring resourceText(Adesk::Int32 resourceId);

/// Shows text `resourceId` of "OmRcConcrete.vxr" (the library the module keeps
/// loaded; an empty text when it is not loaded or has no such text), followed
/// by at most 50 characters of `suffix` when one is given, in the product's
/// message box owned by the host's main window with `style` (16 error, 48
/// warning). Answers the box's answer; 0 when the base module cannot show it.
Adesk::Int32 messageByResource(Adesk::Int32 resourceId, Adesk::Int32 style, const ACHAR* suffix);

/// The layer manager's keyword callback: appends a heap copy of `keyword` to
/// the list layerKeywordTarget() names. Ignored while no list is set, for a
/// null text, and when the copy cannot be made.
void collectLayerKeyword(const ACHAR* keyword);

/// The view kind of a placement matrix, from the image of the world Z axis
/// (translation ignored): 0 parallel to world Z, 1 perpendicular to it, 2
/// otherwise, both with the host's global tolerance.
Adesk::Int32 viewKindOf(const AcGeMatrix3d& matrix);

/// The selection callback of the ":?" mode: text typed at the prompt, read as
/// degrees modulo a full turn (text that is no number is refused), is stored
/// in radians where
/// typedAngleTarget() points when set; then Enter is sent to the document
/// window, which ends the selection. Answers no result list (null).
resbuf* typedAngleCallback(const ACHAR* typedText);
