// The summary's registration.
#include "summary/SummaryClasses.h"

#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"

// Runs rxInit on Korvane first, then on KorvaneCut, KorvaneRing, KorvaneSpring and KorvaneSpatial,
// passing nothing between the calls.
void registerSummaryClasses() {
    Korvane::rxInit();
    KorvaneCut::rxInit();
    KorvaneRing::rxInit();
    KorvaneSpring::rxInit();
    KorvaneSpatial::rxInit();
}
