// Which commands undo or redo: the modules leave their bookkeeping alone
// while one of them puts objects back.
#pragma once

#include "host/rx/Adesk.h"

/// True for "U", "UNDO", "REDO" and "MREDO" in any case. A name the command
/// stack knows, as a global or else a local name, is first replaced by its
/// command's global name; any other name is compared as given. False for null.
bool isUndoCommand(const ACHAR* name);
