// The palette colour of a colour index, as the modules ask the editor for it.
#pragma once

#include "host/rx/Adesk.h"

/// The palette colour (0x00RRGGBB) of an index from 1 to 255; 0 for any
/// other index.
Adesk::UInt32 acedGetRGB(int colorIndex);
