// The cut view's registration.
#include "cutview/CutViewClasses.h"

#include "cutview/Miradex.h"

void registerCutViewClasses() {
    Miradex::rxInit();
}
