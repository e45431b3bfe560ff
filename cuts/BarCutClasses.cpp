// The bar cut's registration.
#include "cuts/BarCutClasses.h"

#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarCutRing.h"

void registerBarCutClasses() {
    OmRcBarCut::rxInit();
    OmRcBarCutRing::rxInit();
}
