// The cut-view module's session state.
#include "cutview/CutViewState.h"

// Defines the module's session-wide variables, which start with no creation, edit or undo in
// progress.
CutViewSettings* currentCutViewSettings = nullptr;
Adesk::Int32 cutViewCreationMode = 0;
AcDbObjectIdArray cutViewFormworkCuts{0, 8};
CutViewSettings* editedCutViewSettings = nullptr;
bool undoCommandRunning = false;

bool cutViewLimitsTransformed = false;
