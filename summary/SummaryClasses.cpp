// The summary's registration.
#include "summary/SummaryClasses.h"

#include "summary/Korvane.h"

void registerSummaryClasses() {
    Korvane::rxInit();
}
