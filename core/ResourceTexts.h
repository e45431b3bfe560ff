// Numbered user texts of the product's resource-only libraries, and how such
// a library is found: by its bare name, else beside the module's own file.
#pragma once

#include "host/rx/Adesk.h"
#include "host/win/WinTypes.h"

/// Flags of loadResourceString.
constexpr int kResourceKeepLoaded = 1; // load the library and keep it for later calls
constexpr int kResourceFreeAfter = 2;  // free the library after this load

/// The size of the text buffer loadResourceString fills, terminator included.
constexpr int kResourceTextSize = 500;

/// The text numbered id of "OmRcConcrete.vxr", in a static buffer that the
/// next call overwrites; null, after the report "QTRError: Error in string
/// loading mechanism", when the library or the text is missing. Without
/// kResourceKeepLoaded and with no library kept from before, the library is
/// loaded for this call only.
const ACHAR* loadResourceString(Adesk::UInt32 id, int flags);

/// Loads a library by its bare name, or else from the folder of this
/// module's own file; null when both fail.
HMODULE loadLibraryBesideModule(const ACHAR* fileName);

/// A heap copy to free with free(); null for null or when memory runs out.
ACHAR* duplicateString(const ACHAR* text);
