// The summary's registration.
#include "summary/SummaryClasses.h"

#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"

void registerSummaryClasses() {
    Korvane::rxInit();
    KorvaneCut::rxInit();
}
