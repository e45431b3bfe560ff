// The formwork code's module-wide record of selected objects per drawing.
#pragma once

#include "host/db/AcDbObjectId.h"

#include <map>

class AcDbDatabase;

/// Object ids kept per drawing, sorted by drawing. The one instance lives in
/// core/ModuleObjects.h.
using FormworkSelectionMap = std::map<const AcDbDatabase*, AcDbObjectIdArray>;
