// Running a command: variables, document lock, undo group, failures.
#include "host/app/CommandFrame.h"

#include "host/app/DisplayUpdate.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbStub.h"
#include "host/db/DrawingStructure.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/AcEdCommand.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEditorReactor.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxFatalError.h"
#include "host/win/Utf8Text.h"

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace {

/// The outcome of the command running now; null between commands.
CommandOutcome*& runningOutcome() {
    static CommandOutcome* outcome = nullptr;
    return outcome;
}

void setCommandVariables(const std::wstring& globalName, Adesk::Int16 active) {
    hostVariables().set(L"CMDNAMES", globalName);
    hostVariables().set(L"CMDACTIVE", active);
}

/// Runs the command's function; what it throws becomes the reason it failed.
void callCommandFunction(AcRxFunctionPtr function) {
    try {
        function();
    } catch (const AcRxFatalError& error) {
        failCurrentCommand(error.message());
    } catch (const std::exception& error) {
        failCurrentCommand(fromUtf8(error.what()));
    } catch (...) {
        failCurrentCommand(L"an unknown exception");
    }
}

/// Tells the editor's reactors how the command ended: failed, cancelled
/// (an Esc was taken while it ran) or ended.
void tellCommandEnd(const std::wstring& globalName, const CommandOutcome& outcome,
                    bool isCancelled) {
    const ACHAR* const name = globalName.c_str();
    acedEditor->tell([&](AcEditorReactor* reactor) {
        if (outcome.isFailed)
            reactor->commandFailed(name);
        else if (isCancelled)
            reactor->commandCancelled(name);
        else
            reactor->commandEnded(name);
    });
}

/// Names in the transcript each entity that `drawing` holds now and did not
/// before the command (its handle at `seedBefore` or above), as the host's
/// listing names it: "AcDbPolyline filed as h:17". Entities the command
/// made and erased again are left out.
void reportEntitiesMade(AcDbDatabase* drawing, AcDbHandle seedBefore) {
    const Adesk::UInt64 seed = drawing->handseed().asUInt64();
    for (Adesk::UInt64 handle = seedBefore.asUInt64(); handle < seed; ++handle) {
        AcDbObjectId id;
        if (drawing->getAcDbObjectId(id, /*createIfNotFound=*/false, AcDbHandle(handle)) !=
            Acad::eOk)
            continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        const AcRxClass* type = entity->isA();
        hostTranscript().append(std::wstring(type != nullptr ? type->name() : L"Entity") +
                                L" filed as h:" + id.handle().asText() + L"\n");
        entity->close();
    }
}

/// Refuses the command when an object it changed or added holds a value no
/// drawing can (one a dialog's entries composed, a sum past the reach): the
/// refusal names the last answer's line. True when it refused.
bool refuseUnholdableValues(AcDbDatabase* drawing) {
    for (const AcDbObjectId& id : UndoRecorder::instance().recordedInLastGroup()) {
        const AcDbObject* object = AcDbStub::objectOf(id.stub());
        if (object == nullptr || object->isErased() || object->database() != drawing)
            continue;
        std::wstring fault = heldValueFaultOf(object);
        if (fault.empty())
            continue;
        const std::wstring message = L"h:" + id.handle().asText() + L" (" + object->isA()->name() +
                                     L") cannot hold what the command gives it: " +
                                     std::move(fault) + L"; nothing is changed";
        refuseAnswer(message);
        failCurrentCommand(message);
        return true;
    }
    return false;
}

/// True when `question` shows in angle brackets what Enter gives there
/// ("<No>", "<done>", "<1>"): at it Enter is an answer, not an ending.
bool offersEnterAnswer(std::wstring_view question) {
    const size_t opens = question.find(L'<');
    return opens != std::wstring_view::npos &&
           question.find(L'>', opens) != std::wstring_view::npos;
}

/// Refuses a command that Enter ended before it made or changed anything:
/// the last answer it took, of those asked from `askedBefore` on, was
/// Enter, taken as the end of its input (not as an empty text) at a prompt
/// that offers Enter no answer of its own, and the drawing is as the
/// command found it. Such an ending is no
/// answer the command could carry out: the refusal names the prompt and
/// stops a script at the Enter's line. True when it refused.
bool refuseEndingByEnter(const std::wstring& localName, size_t askedBefore) {
    const std::vector<ScriptedAnswers::Question>& asked = hostScriptedAnswers().asked();
    for (size_t i = asked.size(); i > askedBefore; --i) {
        const ScriptedAnswers::Question& question = asked[i - 1];
        if (!question.isAnswered)
            continue;
        if (!question.isNullResponse || offersEnterAnswer(question.text))
            return false;
        const std::wstring message = localName + L" made nothing: Enter ended it at \"" +
                                     promptInWords(question.text) +
                                     L"\" before it had what it needs; nothing is changed";
        refuseAnswer(message);
        failCurrentCommand(message);
        return true;
    }
    return false;
}

} // namespace

void failCurrentCommand(std::wstring_view reason) {
    CommandOutcome* const outcome = runningOutcome();
    if (outcome == nullptr || outcome->isFailed)
        return;
    *outcome = {true, std::wstring(reason)};
}

CommandOutcome runCommand(const AcEdCommand& command) {
    AcApDocument* const document = acDocManager->curDocument();
    if (document == nullptr)
        return {true, L"no drawing is open"};
    // The command may remove itself from the stack while it runs.
    const std::wstring globalName = command.globalName();
    const std::wstring localName = command.localName();
    const AcRxFunctionPtr function = command.functionAddr();

    CommandOutcome outcome;
    CommandOutcome* const outer = std::exchange(runningOutcome(), &outcome);
    hostTranscript().append(L"Command: " + localName + L"\n");
    setCommandVariables(globalName, /*active=*/1);
    acDocManager->lockDocument(document, AcAp::kWrite, globalName.c_str(), localName.c_str(),
                               /*prompt=*/false);
    AcDbDatabase* const drawing = document->database();
    const AcDbHandle seedBefore = drawing->handseed();
    UndoRecorder::instance().beginGroup(drawing, globalName);
    ChangedEntities changes(drawing);
    acedEditor->tell(
        [&](AcEditorReactor* reactor) { reactor->commandWillStart(globalName.c_str()); });
    const size_t cancelsBefore = hostScriptedAnswers().cancelsTaken();
    const size_t askedBefore = hostScriptedAnswers().asked().size();
    callCommandFunction(function);
    tellCommandEnd(globalName, outcome, hostScriptedAnswers().cancelsTaken() != cancelsBefore);
    acDocManager->unlockDocument(document);
    // A replay puts back the states the replayed commands' display left,
    // which held. A command that failed, or that would leave a value no
    // drawing can hold, changes nothing and keeps no undo step: whatever it
    // changed before it stopped is taken back. A command run inside another
    // is checked and taken back with it.
    bool isTakenBack = false;
    const bool isReplay = UndoRecorder::instance().hasReplayedInGroup();
    if (!isReplay) {
        showChanges(document, globalName, changes);
        isTakenBack = outer == nullptr && (outcome.isFailed || refuseUnholdableValues(drawing));
    }
    UndoRecorder::instance().endGroup(isTakenBack);
    // A command that changed nothing has nothing to take back: one that
    // Enter ended so is refused once its group has ended.
    if (outer == nullptr && !isReplay && !outcome.isFailed &&
        !UndoRecorder::instance().changedInLastGroup())
        refuseEndingByEnter(localName, askedBefore);
    reportEntitiesMade(drawing, seedBefore);
    setCommandVariables(L"", /*active=*/0);
    acedClearLastInput();
    hostSelectionSets().setCurrent({});
    runningOutcome() = outer;
    return outcome;
}
