// The geometry's global settings. The modules read and write the global
// tolerance; a caller that changes it for a computation puts it back after.
#pragma once

#include "host/ge/AcGeTol.h"

/// Holder of the global tolerance, the default of every tolerance argument.
/// It is shared by all modules of the process.
struct AcGeContext {
    static AcGeTol gTol;
};
