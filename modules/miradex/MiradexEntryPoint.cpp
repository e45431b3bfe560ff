// The entry of Miradex.arx: the host's messages arrive here. On loading the
// module registers the cut view's classes, parents first; on unloading it
// deletes those it registered, children first, so that no class keeps a
// constructor inside a module that is gone. Classes another module
// registered first are left to that module.
#include "core/ModuleClassSet.h"
#include "cuts/BarCutClasses.h"
#include "cutview/CutViewClasses.h"
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinTypes.h"

namespace {

/// The cut-view module's classes in their order of registration.
constexpr const ACHAR* kRegisteredClasses[] = {
    L"Miradex", L"OmRcBarCut", L"OmRcBarCutRing", L"OmRcBarRowCut", L"MiradexMark", L"MiradexScale",
};

void registerCutViewModuleClasses() {
    registerCutViewClasses();
    registerBarCutClasses();
}

/// The classes this module registered itself.
ModuleClassSet& ownClasses() {
    static ModuleClassSet classes;
    return classes;
}

} // namespace

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*) {
    switch (message) {
    case AcRx::kInitAppMsg:
        ownClasses().registerClasses(kRegisteredClasses, registerCutViewModuleClasses);
        break;
    case AcRx::kUnloadAppMsg:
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
