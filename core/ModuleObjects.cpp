// The shared constants, and the library cache that the module-wide objects of
// the later subsystems are built after. The constants are defined here, in
// one file, because the order of construction is only fixed within a file.
#include "core/ModuleObjects.h"

#include "core/DllArray.h"
#include "core/SharedConstants.h"

// The factor is 120.5 / 180 as a literal, so the product with kPi is the same
// double on every build.
const double kAngle120_5Deg = kPi * 0.6694444444444444;

DllArray& buildLibraryCacheFirst() {
    return DllArray::instance();
}
