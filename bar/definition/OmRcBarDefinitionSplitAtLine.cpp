// Splitting a definition where a line passes nearest to it.
#include "bar/definition/OmRcBarDefinition.h"
