// The entry of Miradex.arx: the host's messages arrive here. The module
// unlocks itself so that it can be unloaded on request, and declares itself
// able to work with several documents once it is initialised.
#include "modules/miradex/MiradexApplication.h"
#include "modules/miradex/MiradexReactors.h"

#include "host/db/AcDbHostApplicationServices.h"

#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinTypes.h"

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationId) {
    switch (message) {
    case AcRx::kInitAppMsg:
        acrxUnlockApplication(applicationId);
        initCutViewApplication();
        if (auto* linker = AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER)))
            linker->registerAppMDIAware(applicationId);
        break;
    case AcRx::kUnloadAppMsg:
        unloadCutViewApplication();
        break;
    case AcRx::kLoadDwgMsg:
        addRefReactor();
        erasePlacementsOfLostCuts(acdbHostApplicationServices()->workingDatabase());
        eraseCutsOfLostPlacements(acdbHostApplicationServices()->workingDatabase());
        eraseDescriptionsOfLostCuts(acdbHostApplicationServices()->workingDatabase());
        erasePlacementsOfLostFormworkCuts(acdbHostApplicationServices()->workingDatabase());
        eraseContentsOfLostViews(acdbHostApplicationServices()->workingDatabase());
        refitViewsOfOpenedDrawing(acdbHostApplicationServices()->workingDatabase());
        break;
    case AcRx::kUnloadDwgMsg:
        removeRefReactor();
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

OM_EXPORT int acrxGetApiVersion() {
    return OMRC_HOST_RELEASE;
}
