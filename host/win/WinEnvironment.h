// The process environment as the modules read it, in wide text.
#pragma once

#include "host/win/WinTypes.h"

/// The value of environment variable `name` (UTF-8 in the process
/// environment) as wide text; null when it is not set or `name` is null. The
/// text stays valid until the same variable is read again.
const wchar_t* _wgetenv(const wchar_t* name);
