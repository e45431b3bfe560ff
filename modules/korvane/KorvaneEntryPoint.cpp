// The entry of Korvane.arx: the host's messages arrive here. On loading the
// module registers the summary's class below the bar module's bases; on
// unloading it deletes it again when it registered it, so that no class
// keeps a constructor inside a module that is gone.
#include "core/ModuleClassSet.h"
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinTypes.h"
#include "modules/korvane/KorvaneUtilityExports.h"
#include "summary/SummaryClasses.h"

namespace {

/// The summary module's classes in their order of registration.
constexpr const ACHAR* kRegisteredClasses[] = {L"Korvane", L"KorvaneCut", L"KorvaneRing",
                                               L"KorvaneSpring", L"KorvaneSpatial"};

/// The classes this module registered itself.
ModuleClassSet& ownClasses() {
    static ModuleClassSet classes;
    return classes;
}

} // namespace

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*) {
    switch (message) {
    case AcRx::kInitAppMsg:
        ownClasses().registerClasses(kRegisteredClasses, registerSummaryClasses);
        break;
    case AcRx::kUnloadAppMsg:
        // The side database hangs on a pointer of this module alone.
        deleteDatabase();
        ownClasses().deleteClasses();
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

OM_EXPORT int acrxGetApiVersion() {
    return OMRC_HOST_RELEASE;
}
