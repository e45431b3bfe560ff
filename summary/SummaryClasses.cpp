// The summary's registration.
#include "summary/SummaryClasses.h"

#include "summary/Korvane.h"
#include "summary/KorvaneRing.h"

void registerSummaryClasses() {
    Korvane::rxInit();
    KorvaneRing::rxInit();
}
