// The bar tests' drawing and class registration.
#include "tests/support/BarDrawing.h"

#include "bar/definition/BarDefinitionClasses.h"
#include "bar/placement/BarPlacementClasses.h"
#include "bar/rows/BarRowClasses.h"
#include "bar/subclasses/BarFamilyClasses.h"
#include "core/CoreClasses.h"

#include "host/db/AcDbHostApplicationServices.h"

namespace omrc::test {

// Runs for every BarDrawing, so a test with several drawings repeats it.
void registerBarClasses() {
    registerCoreClasses();
    registerBarDefinitionClasses();
    registerBarFamilyClasses();
    registerBarPlacementClasses();
    registerBarRowClasses();
}

// The previous working database is remembered before it is replaced.
BarDrawing::BarDrawing() : previousWorking(acdbHostApplicationServices()->workingDatabase()) {
    registerBarClasses();
    acdbHostApplicationServices()->setWorkingDatabase(&db);
}

BarDrawing::~BarDrawing() {
    // Runs before the member db is destroyed, so the host is not left pointing at a dead drawing.
    acdbHostApplicationServices()->setWorkingDatabase(previousWorking);
}

} // namespace omrc::test
