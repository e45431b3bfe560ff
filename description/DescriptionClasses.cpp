// The description subsystem's registration.
#include "description/DescriptionClasses.h"

#include "description/OmShBarDescription.h"
#include "description/OmShBarDescriptionPlain.h"
#include "description/OmShBarRowDimension.h"
#include "description/OmShDescription.h"
#include "description/OmShDimension.h"

// Registers the description classes with the host in two groups, the base first, because ObjectARX
// expects a parent class to be registered before those derived from it.
void registerDescriptionClasses() {
    OmShDescription::rxInit();
    OmShBarDescription::rxInit();
    OmShBarRowDimension::rxInit();
}

void registerDescriptionLookupClasses() {
    OmShDimension::rxInit();
    OmShBarDescriptionPlain::rxInit();
}
