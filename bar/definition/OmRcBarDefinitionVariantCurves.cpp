// Variants of a variable definition taken from guide curves.
#include "bar/definition/OmRcBarDefinition.h"
