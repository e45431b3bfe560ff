// The system's classes for the drawing-file fuzz targets.
#include "fuzz/SystemClasses.h"

#include "bar/definition/BarDefinitionClasses.h"
#include "bar/family/BarFamilyClasses.h"
#include "bar/family/MarkerClasses.h"
#include "bar/placement/BarPlacementClasses.h"
#include "bar/rows/BarRowClasses.h"
#include "core/CoreClasses.h"
#include "host/rx/AcRxClass.h"

void registerSystemClasses() {
    registerCoreClasses();
    registerBarDefinitionClasses();
    registerBarFamilyClasses();
    registerMarkerClasses();
    registerBarPlacementClasses();
    registerBarRowClasses();
    acrxBuildClassHierarchy();
}
