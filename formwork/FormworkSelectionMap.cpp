// The module's one formwork selection map.
#include "formwork/FormworkSelectionMap.h"

#include "core/DllArray.h"
#include "core/ModuleObjects.h"

namespace {

// Built before the map below and so destroyed after it.
[[maybe_unused]] DllArray& libraryCache = buildLibraryCacheFirst();

} // namespace

FormworkSelectionMap formworkSelectionMap;
