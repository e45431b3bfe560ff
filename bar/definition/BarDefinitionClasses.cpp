// The bar definition's registration.
#include "bar/definition/BarDefinitionClasses.h"

#include "bar/definition/OmRcBarDefinition.h"

void registerBarDefinitionClasses() {
    OmRcBarDefinition::rxInit();
}
