// A product application that the deliverables load by name and use nothing
// else of: it answers every message of the host with success.
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinTypes.h"

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode, void*) {
    return AcRx::kRetOK;
}

OM_EXPORT int acrxGetApiVersion() {
    return OMRC_HOST_RELEASE;
}
