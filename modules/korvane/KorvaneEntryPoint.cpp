// The entry of Korvane.arx: the host's messages arrive here. Initialising
// loads the product applications the summaries need, registers the summary
// classes and the database reactor's class, keeps the concrete texts library
// loaded and starts listening to the documents; each loaded drawing gets the
// module's one database reactor. Unloading takes all of it back. The module
// never unlocks itself: the host unloads it when it quits.
#include "bar/definition/TakenItems.h"
#include "core/ModuleClassSet.h"
#include "core/ProductMessageBox.h"
#include "modules/korvane/KorvaneUtilityExports.h"
#include "modules/korvane/SummaryReactors.h"
#include "summary/Korvane.h"
#include "summary/KorvaneCut.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/OpenRepairs.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/rx/AcRxEntryPoint.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

namespace {

/// The summary classes in their order of registration (parents first).
constexpr const ACHAR* kSummaryClasses[] = {L"Korvane", L"KorvaneCut", L"KorvaneSpatial",
                                            L"KorvaneRing", L"KorvaneSpring"};

void registerSummaryClassesInOrder() {
    Korvane::rxInit();
    KorvaneCut::rxInit();
    KorvaneSpatial::rxInit();
    KorvaneRing::rxInit();
    KorvaneSpring::rxInit();
}

/// What the module holds from initialisation to unload.
struct ModuleState {
    ModuleClassSet summaryClasses;
    /// The reactor's class when this module registered it.
    AcRxClass* reactorClass = nullptr;
    HMODULE resourceLibrary = nullptr;
};

ModuleState& moduleState() {
    static ModuleState state;
    return state;
}

void initApplication(void* applicationId) {
    if (auto* linker = AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER))) {
        linker->loadApp(L"OmShDrawingSetting", AcadApp::kOnLoadRequest, /*printit=*/true);
        linker->loadApp(L"OmShBarDescription", AcadApp::kOnLoadRequest, /*printit=*/true);
        linker->registerAppMDIAware(applicationId);
    }
    ModuleState& state = moduleState();
    state.summaryClasses.registerClasses(kSummaryClasses, registerSummaryClassesInOrder);
    const bool reactorClassWasListed = OmRcSummaryReact::desc() != nullptr;
    OmRcSummaryReact::rxInit();
    if (!reactorClassWasListed)
        state.reactorClass = OmRcSummaryReact::desc();
    acrxBuildClassHierarchy();
    state.resourceLibrary = LoadLibraryW(L"OmRcConcrete.vxr");
    if (state.resourceLibrary == nullptr)
        showMessage(L"Can't load library OmRcConcrete.vxr", MB_ICONERROR);
    createSummaryDocumentReactor();
}

void unloadApplication() {
    ModuleState& state = moduleState();
    // The side database hangs on a pointer of this module alone.
    deleteDatabase();
    deleteSummaryReactor();
    state.summaryClasses.deleteClasses();
    if (state.reactorClass != nullptr)
        deleteAcRxClass(state.reactorClass);
    state.reactorClass = nullptr;
    if (state.resourceLibrary != nullptr)
        FreeLibrary(state.resourceLibrary);
    state.resourceLibrary = nullptr;
    deleteSummaryDocumentReactor();
}

} // namespace

OM_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* applicationId) {
    AcDbDatabase* const working = acdbHostApplicationServices()->workingDatabase();
    switch (message) {
    case AcRx::kInitAppMsg:
        initApplication(applicationId);
        break;
    case AcRx::kUnloadAppMsg:
        unloadApplication();
        break;
    case AcRx::kLoadDwgMsg:
        for (const std::wstring& repair : renumberTakenItems(working))
            reportOpenRepair(repair);
        addSummaryReactor(working);
        eraseCutSummariesOfLostBars(working);
        dropLostPlacements(working);
        break;
    case AcRx::kUnloadDwgMsg:
        removeSummaryReactor(working);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

OM_EXPORT int acrxGetApiVersion() {
    return OMRC_HOST_RELEASE;
}
