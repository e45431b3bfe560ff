// Compiled into each module that links the core (an interface source of
// omrc_core), so that each module names its own release's files.
#include "core/ProductRelease.h"

#ifndef OMRC_HOST_RELEASE
#define OMRC_HOST_RELEASE 18
#endif

static_assert(OMRC_HOST_RELEASE == 17 || OMRC_HOST_RELEASE == 18, "host release 17 or 18");

#define OMRC_WIDE_TEXT2(text) L##text
#define OMRC_WIDE_TEXT(text) OMRC_WIDE_TEXT2(text)
#define OMRC_STRINGIFY2(value) #value
#define OMRC_STRINGIFY(value) OMRC_STRINGIFY2(value)
#define OMRC_RELEASE_TEXT OMRC_WIDE_TEXT(OMRC_STRINGIFY(OMRC_HOST_RELEASE))

int productHostRelease() {
    return OMRC_HOST_RELEASE;
}

const wchar_t* baseModuleFileName() {
    return L"OmVxBase" OMRC_RELEASE_TEXT L".dbx";
}

const wchar_t* baseResourceFileName() {
    return L"OmVxBase" OMRC_RELEASE_TEXT L".vxr";
}
