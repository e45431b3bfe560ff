// The host's own key in the registry, below which its settings lie.
#pragma once

#include "host/rx/Adesk.h"

/// The path, below HKEY_CURRENT_USER, of the running host release's settings
/// (no leading or trailing '\'). Callers append their own keys to it.
const ACHAR* acrxProductKey();
