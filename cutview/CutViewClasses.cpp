// The cut view's registration.
#include "cutview/CutViewClasses.h"

#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "cutview/MiradexScale.h"

// Adds three classes to the host's runtime class registry, Miradex first.
void registerCutViewClasses() {
    Miradex::rxInit();
    MiradexMark::rxInit();
    MiradexScale::rxInit();
}
