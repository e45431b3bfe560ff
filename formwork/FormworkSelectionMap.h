// The formwork code's module-wide record of selected objects per drawing.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <map>

class AcDbDatabase;

/// Object ids kept per drawing, sorted by drawing.
using FormworkSelectionMap = std::map<const AcDbDatabase*, AcDbObjectIdArray>;

/// The formwork code's selections, per drawing; empty at load, and built after
/// the library cache (see core/ModuleObjects.h).
extern FormworkSelectionMap formworkSelectionMap;
