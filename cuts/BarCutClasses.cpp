// The bar cut's registration.
#include "cuts/BarCutClasses.h"

#include "cuts/OmRcBarCut.h"

void registerBarCutClasses() {
    OmRcBarCut::rxInit();
}
