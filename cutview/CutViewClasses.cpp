// The cut view's registration.
#include "cutview/CutViewClasses.h"

#include "cutview/Miradex.h"
#include "cutview/MiradexScale.h"

void registerCutViewClasses() {
    Miradex::rxInit();
    MiradexScale::rxInit();
}
