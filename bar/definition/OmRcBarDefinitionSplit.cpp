// Splitting a definition at one or two points of its centre line.
#include "bar/definition/OmRcBarDefinition.h"
