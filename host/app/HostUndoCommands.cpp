// UNDO, U and REDO over the undo history of the drawing; the editor's view
// then follows the view record they put back.
#include "host/app/HostCommandBodies.h"

#include "host/app/CommandFrame.h"

#include "host/db/UndoRecorder.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/Transcript.h"

#include <string>

namespace {

/// Tells what a replay did: each command it undid or redid, or that there
/// was nothing to do.
void report(const UndoRecorder::Replay& replay, const std::wstring& done,
            const std::wstring& nothing) {
    Transcript& transcript = hostTranscript();
    if (replay.groups.empty())
        transcript.append(nothing + L"\n");
    for (const std::wstring& name : replay.groups)
        transcript.append(done + L" " + name + L"\n");
    if (replay.skippedObjects > 0)
        transcript.append(std::to_wstring(replay.skippedObjects) +
                          L" objects open elsewhere were left as they are\n");
    if (replay.changedObjects > 0)
        transcript.append(
            std::to_wstring(replay.changedObjects) +
            L" objects whose undo record does not match them were left as they are\n");
}

void undoSteps(int count) {
    AcDbDatabase* const database = commandDrawing();
    if (database == nullptr)
        return;
    report(UndoRecorder::instance().undo(database, count), L"Undone:", L"Nothing to undo");
    takeSavedView(database);
}

} // namespace

void undoCommand() {
    int count = 1;
    const int status = acedGetInt(L"\nEnter the number of operations to undo <1>: ", &count);
    if (status == RTNONE)
        count = 1;
    else if (status != RTNORM)
        return;
    if (count < 1) {
        failCurrentCommand(L"the number of operations must be positive");
        return;
    }
    undoSteps(count);
}

void uCommand() {
    undoSteps(1);
}

void redoCommand() {
    AcDbDatabase* const database = commandDrawing();
    if (database == nullptr)
        return;
    report(UndoRecorder::instance().redo(database), L"Redone:", L"Nothing to redo");
    takeSavedView(database);
}
