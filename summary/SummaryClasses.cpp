// The summary's registration.
#include "summary/SummaryClasses.h"

#include "summary/Korvane.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"

void registerSummaryClasses() {
    Korvane::rxInit();
    KorvaneRing::rxInit();
    KorvaneSpring::rxInit();
    KorvaneSpatial::rxInit();
}
