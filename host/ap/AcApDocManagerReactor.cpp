// The document-manager reactor's notifications do nothing by default.
#include "host/ap/AcApDocManagerReactor.h"

#include "host/rx/AcRxClass.h"

// Sets up the runtime class below AcRxObject and gives the notifications empty bodies rather than
// leaving them pure, so a derived reactor overrides just those it needs.
ACRX_DEFINE_HOST_MEMBERS(AcApDocManagerReactor, AcRxObject, nullptr, nullptr);

void AcApDocManagerReactor::documentCreated(AcApDocument*) {}
void AcApDocManagerReactor::documentToBeDestroyed(AcApDocument*) {}
void AcApDocManagerReactor::documentBecameCurrent(AcApDocument*) {}
void AcApDocManagerReactor::documentLockModeWillChange(AcApDocument*, AcAp::DocLockMode,
                                                       AcAp::DocLockMode, AcAp::DocLockMode,
                                                       const ACHAR*) {}
// When the write lock of a command run on an unlocked document is released, the modes before and
// now are kWrite and kNotLocked.
void AcApDocManagerReactor::documentLockModeChanged(AcApDocument*, AcAp::DocLockMode,
                                                    AcAp::DocLockMode, AcAp::DocLockMode,
                                                    const ACHAR*) {}
