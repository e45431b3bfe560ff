// The description subsystem's registration.
#include "description/DescriptionClasses.h"

#include "description/OmShBarDescription.h"
#include "description/OmShBarRowDimension.h"

void registerDescriptionClasses() {
    OmShBarDescription::rxInit();
    OmShBarRowDimension::rxInit();
}
