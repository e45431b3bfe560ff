// Fitting the boundary vertices of a definition to the boundary lines of a
// formwork.
#include "bar/definition/OmRcBarDefinition.h"
