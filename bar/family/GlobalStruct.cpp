// The module's one bar insertion state.
#include "bar/family/GlobalStruct.h"

#include "core/DllArray.h"
#include "core/ModuleObjects.h"

namespace {

// Built before the state below and so destroyed after it: what the workflow
// adds may come from a library the cache keeps loaded.
[[maybe_unused]] DllArray& libraryCache = buildLibraryCacheFirst();

} // namespace

GlobalStruct globalStruct;
