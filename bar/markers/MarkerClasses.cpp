// The marker entities' registration.
#include "bar/family/MarkerClasses.h"

#include "bar/family/OmCbArrow.h"
#include "bar/family/OmCbCross.h"

void registerMarkerClasses() {
    OmCbArrow::rxInit();
    OmCbCross::rxInit();
}
