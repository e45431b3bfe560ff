// The entry of Korvane.arx: the host's messages arrive here.
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinTypes.h"

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode, void*) {
    return AcRx::kRetOK;
}

OM_EXPORT int acrxGetApiVersion() {
    return OMRC_HOST_RELEASE;
}
