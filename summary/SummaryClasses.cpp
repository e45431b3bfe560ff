// The summary's registration.
#include "summary/SummaryClasses.h"

#include "summary/Korvane.h"
#include "summary/KorvaneSpatial.h"

void registerSummaryClasses() {
    Korvane::rxInit();
    KorvaneSpatial::rxInit();
}
