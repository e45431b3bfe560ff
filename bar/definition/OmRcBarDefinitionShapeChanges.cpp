// Shape changes: new positions or a new chain for a definition, in place or
// under a new item, and fitting its boundary vertices to boundary lines.
#include "bar/definition/OmRcBarDefinition.h"
