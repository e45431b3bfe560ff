// The cut-view module from initialisation to unload, its database reactors
// per drawing, and the object access other modules share through the
// document's batch.
#include "modules/miradex/MiradexApplication.h"

#include "core/ModuleClassSet.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarCutRing.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "cutview/MiradexScale.h"
#include "cutview/UpdateBatch.h"
#include "modules/miradex/MiradexDocReact.h"
#include "modules/miradex/MiradexReactors.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/AcEditorReactor.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/rx/AcRxEntryPoint.h"

namespace {

/// The module's classes in their order of registration.
constexpr const ACHAR* kRegisteredClasses[] = {
    L"Miradex", L"OmRcBarCut", L"OmRcBarCutRing", L"OmRcBarRowCut", L"MiradexMark", L"MiradexScale",
};

void registerCutViewModuleClasses() {
    Miradex::rxInit();
    OmRcBarCut::rxInit();
    OmRcBarCutRing::rxInit();
    OmRcBarRowCut::rxInit();
    MiradexMark::rxInit();
    MiradexScale::rxInit();
}

/// What the module holds from initialisation to unload.
struct ModuleState {
    ModuleClassSet classes;
    OmRcEdReactor* editorReactor = nullptr;
    MiradexDocReact* documentReactor = nullptr;
    /// Parallel: entry i of `reactors` is attached to entry i of
    /// `databases`.
    AcArray<AcDbDatabase*> databases{/*physicalLength=*/0, /*growLength=*/4};
    AcArray<OmRcRefReactor*> reactors{/*physicalLength=*/0, /*growLength=*/4};
};

ModuleState& moduleState() {
    static ModuleState state;
    return state;
}

/// The host's editor, from the system registry.
AcEditor* hostEditor() {
    return AcEditor::cast(acrxSysRegistry()->at(ACED_EDITOR_OBJ));
}

void detachRefReactorAt(int index) {
    ModuleState& state = moduleState();
    OmRcRefReactor* reactor = state.reactors[index];
    state.reactors.removeAt(index);
    state.databases[index]->removeReactor(reactor);
    delete reactor;
    state.databases.removeAt(index);
}

} // namespace

void initCutViewApplication() {
    if (auto* linker = AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER)))
        linker->loadApp(L"OmShDrawingSetting", AcadApp::kOnLoadRequest, /*printit=*/true,
                        /*asCmd=*/false);
    ModuleState& state = moduleState();
    state.classes.registerClasses(kRegisteredClasses, registerCutViewModuleClasses);
    // The reactors are made here and deleted at unload: the module's code,
    // and with it what they point into, goes when the host frees the file.
    if (state.editorReactor == nullptr) {
        state.editorReactor = new OmRcEdReactor();
        if (AcEditor* editor = hostEditor())
            editor->addReactor(state.editorReactor);
    }
    if (state.documentReactor == nullptr) {
        state.documentReactor = new MiradexDocReact();
        acDocManager->addReactor(state.documentReactor);
    }
    acrxBuildClassHierarchy();
}

void unloadCutViewApplication() {
    ModuleState& state = moduleState();
    if (state.editorReactor != nullptr) {
        if (AcEditor* editor = hostEditor())
            editor->removeReactor(state.editorReactor);
        delete state.editorReactor;
        state.editorReactor = nullptr;
    }
    if (state.documentReactor != nullptr) {
        acDocManager->removeReactor(state.documentReactor);
        delete state.documentReactor;
        state.documentReactor = nullptr;
    }
    // A reactor left on a drawing would be called in code that is gone.
    while (state.reactors.length() > 0)
        detachRefReactorAt(state.reactors.length() - 1);
    state.classes.deleteClasses();
}

void addRefReactor() {
    AcDbDatabase* const database = acdbHostApplicationServices()->workingDatabase();
    ModuleState& state = moduleState();
    // One reactor per drawing: a second would record every change twice.
    if (database == nullptr || state.databases.contains(database))
        return;
    auto* reactor = new OmRcRefReactor();
    database->addReactor(reactor);
    state.databases.append(database);
    state.reactors.append(reactor);
}

void removeRefReactor() {
    AcDbDatabase* const database = acdbHostApplicationServices()->workingDatabase();
    if (int index = 0; moduleState().databases.find(database, index))
        detachRefReactorAt(index);
}

OmRcEdReactor* cutViewEdReactor() {
    return moduleState().editorReactor;
}

MiradexDocReact* cutViewDocReactor() {
    return moduleState().documentReactor;
}

const AcArray<AcDbDatabase*>& refReactorDatabases() {
    return moduleState().databases;
}

const AcArray<OmRcRefReactor*>& refReactors() {
    return moduleState().reactors;
}

UpdateBatch* batchOfDatabase(const AcDbDatabase* database) {
    MiradexDocReact* documents = cutViewDocReactor();
    if (documents == nullptr)
        return nullptr;
    return &documents->batchOf(acDocManager->document(database));
}

Acad::ErrorStatus omrcGetObjectDocData(AcDbObject*& object, AcRxClass* aClass, AcDbObjectId id,
                                       AcDb::OpenMode mode, Adesk::Int32* state, bool openErased) {
    UpdateBatch* batch = id.isValid() ? batchOfDatabase(id.database()) : nullptr;
    if (batch == nullptr)
        return Acad::eNullObjectId;
    Adesk::Int32 obtained = 0;
    const Acad::ErrorStatus status =
        batch->registry.getObject(object, aClass, id, mode, obtained, openErased);
    if (state != nullptr)
        *state = obtained;
    return status;
}

Acad::ErrorStatus omrcUngetObjectDocData(AcDbObjectId id, Adesk::Int32* state) {
    UpdateBatch* batch = id.isValid() ? batchOfDatabase(id.database()) : nullptr;
    if (batch == nullptr)
        return Acad::eNullObjectId;
    if (state == nullptr)
        return Acad::eInvalidInput;
    return batch->registry.ungetObject(id, *state);
}
