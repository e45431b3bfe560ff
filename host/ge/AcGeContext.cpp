// The one global tolerance of the process.
#include "host/ge/AcGeContext.h"

constinit AcGeTol AcGeContext::gTol;
