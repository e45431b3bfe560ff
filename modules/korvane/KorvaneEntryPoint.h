// What the summary module keeps from its initialisation to its unload, for
// the module's own code.
#pragma once

#include "host/win/WinTypes.h"

/// The module handle of "OmRcConcrete.vxr"; null when it did not load or
/// the module is not initialised.
HMODULE summaryResourceLibrary();
