// The state the cut-view module keeps for the whole session, read by the cut
// views. The module's commands and reactors set it.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/Adesk.h"

struct CutViewSettings;

/// The settings of the cut-view creation in progress; null otherwise.
extern CutViewSettings* currentCutViewSettings;

/// How the creation finds its cut: 0 a cut plane asked for, 1 formwork cuts
/// chosen, 2 a cut line drawn in a cut view, 3 formwork cuts given by id.
extern Adesk::Int32 cutViewCreationMode;

/// The formwork cuts chosen for a view made from them (modes 1 and 3).
extern AcDbObjectIdArray cutViewFormworkCuts;

/// The merged settings of the views being edited while the edit command
/// runs; null otherwise.
extern CutViewSettings* editedCutViewSettings;

/// True from the start of an undo command (U, UNDO, REDO, MREDO) to its end;
/// cut views and section marks then leave their links alone when erased.
extern bool undoCommandRunning;

/// Set by a cut view's placement transform when it carried the limits of a
/// view in a drawing along; cleared at the start of every such transform.
/// The views' drawing then keeps those limits unless the view has bar cuts.
extern bool cutViewLimitsTransformed;
