// The module's one bar-position cache.
#include "description/BarPositionCache.h"

#include "core/DllArray.h"
#include "core/ModuleObjects.h"

namespace {

// Built before the cache below and so destroyed after it.
[[maybe_unused]] DllArray& libraryCache = buildLibraryCacheFirst();

} // namespace

BarPositionCache barPositionCache;
