// The bar cut's registration.
#include "cuts/BarCutClasses.h"

#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarCutRing.h"
#include "cuts/OmRcBarRowCut.h"

// Registers the three cut classes one after another by calling each class's rxInit.
void registerBarCutClasses() {
    OmRcBarCut::rxInit();
    OmRcBarCutRing::rxInit();
    OmRcBarRowCut::rxInit();
}
