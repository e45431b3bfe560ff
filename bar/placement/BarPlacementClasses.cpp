// The bar placement's registration.
#include "bar/placement/BarPlacementClasses.h"

#include "bar/placement/OmRcBarReference.h"

void registerBarPlacementClasses() {
    OmRcBarReference::rxInit();
}
