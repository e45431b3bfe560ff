// The bar row's registration.
#include "bar/rows/BarRowClasses.h"

#include "bar/rows/OmRcBarRowReference.h"

void registerBarRowClasses() {
    OmRcBarRowReference::rxInit();
}
