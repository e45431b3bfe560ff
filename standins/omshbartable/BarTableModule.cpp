// The bar-table module: told when a bar placement moves to another bar
// definition. The stand-in keeps no table of free lengths, so it only
// accepts a real swap: two ids given, and different.
#include "host/db/AcDbObjectId.h"
#include "host/win/WinTypes.h"

OM_EXPORT bool changeIdFreeLenTbl(AcDbObjectId* previousId, AcDbObjectId* newId) {
    return previousId != nullptr && newId != nullptr && *previousId != *newId;
}
