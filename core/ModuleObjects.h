// The module-wide objects every module that carries the core owns: built
// when the module loads, before the host calls its entry point, and destroyed
// when it unloads, in the reverse order. The library cache comes first
// (DllArray::instance()), then the objects below in the order declared. None
// is shared between two modules: each has its own set.
#pragma once

#include "bar/family/GlobalStruct.h"
#include "description/BarPositionCache.h"
#include "formwork/FormworkSelectionMap.h"

/// The formwork code's selections, per drawing; empty at load.
extern FormworkSelectionMap formworkSelectionMap;

/// The bar insertion workflow's state.
extern GlobalStruct globalStruct;

/// Where the bars of one row cut lie, for the descriptions.
extern BarPositionCache barPositionCache;
