// The bar row's registration.
#include "bar/rows/BarRowClasses.h"

#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowVarReference.h"

void registerBarRowClasses() {
    OmRcBarRowReference::rxInit();
    OmRcBarRowVarReference::rxInit();
}
