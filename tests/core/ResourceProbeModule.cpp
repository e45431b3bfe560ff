// A module that links the core as a deliverable does, so that a test can load
// it from a folder of its own and have the core find a library beside it, and
// build it for either host release.
#include "core/ProductRelease.h"
#include "core/ResourceTexts.h"

OM_EXPORT const ACHAR* probeLoadResourceString(Adesk::UInt32 id, int flags) {
    return loadResourceString(id, flags);
}

OM_EXPORT const wchar_t* probeBaseModuleFileName() {
    return baseModuleFileName();
}

OM_EXPORT const wchar_t* probeBaseResourceFileName() {
    return baseResourceFileName();
}
