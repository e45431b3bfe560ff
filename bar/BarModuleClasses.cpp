// The bar module's classes: the bases, then each bar subsystem.
#include "bar/BarModuleClasses.h"

#include "bar/definition/BarDefinitionClasses.h"
#include "bar/markers/MarkerClasses.h"
#include "bar/placement/BarPlacementClasses.h"
#include "bar/rows/BarRowClasses.h"
#include "bar/subclasses/BarFamilyClasses.h"
#include "core/CoreClasses.h"
#include "host/rx/AcRxClass.h"

// Base classes go first because a class's parent must be registered before it.
// acrxBuildClassHierarchy runs once, after the last subsystem, so that it covers every class
// registered above it.
void registerBarModuleClasses() {
    registerCoreClasses();
    registerBarDefinitionClasses();
    registerBarFamilyClasses();
    registerMarkerClasses();
    registerBarPlacementClasses();
    registerBarRowClasses();
    acrxBuildClassHierarchy();
}
