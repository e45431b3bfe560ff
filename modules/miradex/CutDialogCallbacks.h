// The exports of the cut-view module that the cut dialogs call back while
// they are open, and that other modules call by name in their place.
#pragma once

#include "host/db/AcDbObjectId.h"

class AcGePoint3d;
struct CutViewSettings;

/// Export signature, shared with the modules that call it by name.
using GenCutViewFunction = void (*)(AcDbObjectIdArray* formworkCuts, CutViewSettings* settings,
                                    AcGePoint3d* position);
