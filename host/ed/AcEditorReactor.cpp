// The editor's reactor list; the notifications do nothing by default.
#include "host/ed/AcEditorReactor.h"

#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <algorithm>

ACRX_DEFINE_HOST_MEMBERS(AcEditorReactor, AcRxObject, nullptr, nullptr);
ACRX_DEFINE_HOST_MEMBERS(AcEditor, AcRxObject, nullptr, nullptr);

void AcEditorReactor::beginDeepClone(AcDbDatabase*, AcDbIdMapping&) {}
void AcEditorReactor::beginDeepCloneXlation(AcDbIdMapping&, Acad::ErrorStatus*) {}
void AcEditorReactor::abortDeepClone(AcDbIdMapping&) {}
void AcEditorReactor::endDeepClone(AcDbIdMapping&) {}
void AcEditorReactor::commandWillStart(const ACHAR*) {}
void AcEditorReactor::commandEnded(const ACHAR*) {}
void AcEditorReactor::commandCancelled(const ACHAR*) {}
void AcEditorReactor::commandFailed(const ACHAR*) {}

namespace {

// Registered when the library loads, so modules find it by name at once.
[[maybe_unused]] AcEditor* const editorAtLoad = acedEditorObject();

} // namespace

AcEditor* acedEditorObject() {
    // Built on the first call, so the load-time initialiser above and any earlier caller get the
    // same registered editor.
    static AcEditor* const editor = [] {
        auto* created = new AcEditor();
        acrxSysRegistry()->atPut(ACED_EDITOR_OBJ, created);
        return created;
    }();
    return editor;
}

Acad::ErrorStatus AcEditor::addReactor(AcEditorReactor* reactor) {
    // Refusing a duplicate keeps each reactor to one call per notification. Only the pointer is
    // kept, so a reactor must be removed before it is destroyed.
    if (reactor == nullptr || isAdded(reactor))
        return Acad::eInvalidInput;
    reactors.push_back(reactor);
    return Acad::eOk;
}

Acad::ErrorStatus AcEditor::removeReactor(AcEditorReactor* reactor) {
    const auto it = std::ranges::find(reactors, reactor);
    if (it == reactors.end())
        return Acad::eInvalidInput;
    // Erasing keeps the order of the rest. It may happen during a notification, because tell()
    // walks a copy of the list and asks isAdded before each call.
    reactors.erase(it);
    return Acad::eOk;
}

bool AcEditor::isAdded(const AcEditorReactor* reactor) const {
    // Compares addresses without dereferencing, so tell() can ask about a reactor that has since
    // been removed.
    return std::ranges::find(reactors, reactor) != reactors.end();
}
