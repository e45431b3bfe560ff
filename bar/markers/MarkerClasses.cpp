// The marker entities' registration.
#include "bar/markers/MarkerClasses.h"

#include "bar/markers/OmCbArrow.h"
#include "bar/markers/OmCbCross.h"

// Each rxInit call registers its marker class below the host's AcDbEntity.
void registerMarkerClasses() {
    OmCbArrow::rxInit();
    OmCbCross::rxInit();
}
