// Running scripts in-process against the editor fixture's drawing.
#include "tests/support/ScriptSession.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/app/CommandScript.h"
#include "host/app/HostCommands.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/rx/AcRxEntryPoint.h"

#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace omrc::test {

void ScriptSession::SetUp() {
    EditorFixture::SetUp();
    registerHostCommands();
}

void ScriptSession::TearDown() {
    removeHostCommands();
    closeEveryDrawing();
    document = nullptr;
    EditorFixture::TearDown();
}

ScriptSession::Run ScriptSession::runScript(const std::wstring& script) {
    return runScriptText(script);
}

void closeEveryDrawing() {
    // Every drawing still open goes as the host closes one, the modules told
    // first: one that keeps a list of its drawings would otherwise hold a
    // deleted one. OPEN replaces the fixture's document with one of its own,
    // which the heap may place where the fixture's was, so the fixture's
    // pointer names no document to close.
    while (AcApDocument* opened = acDocManager->curDocument()) {
        acrxDynamicLinker->sendMessageToApps(AcRx::kUnloadDwgMsg);
        acDocManager->closeDocument(opened);
    }
}

ScriptRun runScriptText(const std::wstring& script) {
    ScriptProblem problem;
    std::optional<CommandScript> commands = CommandScript::ofText(L"test.scr", script, &problem);
    if (!commands)
        return {false, problem.message};
    const bool isOk = commands->run();
    return {isOk, commands->diagnostic()};
}

std::vector<AcDbObjectId> ScriptSession::modelSpaceEntities() const {
    return modelSpaceIds();
}

std::vector<AcDbObjectId> modelSpaceIds() {
    std::vector<AcDbObjectId> ids;
    AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(drawing->blockTableId(), L"*Model_Space");
    if (acdbOpenObject(space, spaceId, AcDb::kForRead) != Acad::eOk)
        return ids;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    space->newIterator(iterator);
    for (; iterator != nullptr && !iterator->done(); iterator->step()) {
        AcDbObjectId id;
        iterator->getEntityId(id);
        ids.push_back(id);
    }
    delete iterator;
    space->close();
    return ids;
}

std::vector<AcDbObjectId> ScriptSession::modelSpaceEntitiesOf(const wchar_t* className) const {
    std::vector<AcDbObjectId> found;
    for (const AcDbObjectId id : modelSpaceEntities()) {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
        if (object.openStatus() == Acad::eOk &&
            std::wstring_view(object->isA()->name()) == className)
            found.push_back(id);
    }
    return found;
}

std::pair<std::vector<Adesk::UInt8>, bool> ScriptSession::stateOf(AcDbObjectId id) const {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead, /*openErased=*/true) != Acad::eOk)
        return {};
    DwgMemoryFiler filer(object->database(), AcDb::kUndoFiler);
    object->dwgOut(&filer);
    // What an object's undo stream leaves out, because it records those
    // changes itself (a cut's placements), a copy's stream holds.
    DwgMemoryFiler copy(object->database(), AcDb::kCopyFiler);
    object->dwgOut(&copy);
    const bool erased = object->isErased();
    object->close();
    std::vector<Adesk::UInt8> bytes = filer.bytes();
    bytes.insert(bytes.end(), copy.written().begin(), copy.written().end());
    return {std::move(bytes), erased};
}

std::wstring handlePick(AcDbObjectId id) {
    std::wostringstream text;
    text << L"h:" << std::hex << std::uppercase << id.handle().asUInt64();
    return text.str();
}

} // namespace omrc::test
