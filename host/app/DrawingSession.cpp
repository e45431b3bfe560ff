// Opening and closing drawings as documents, with the entry-point messages.
#include "host/app/DrawingSession.h"

#include "host/app/DisplayUpdate.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"

#include <algorithm>

DrawingSession& hostDrawingSession() {
    static DrawingSession* const session = new DrawingSession();
    return *session;
}

bool DrawingSession::open(std::unique_ptr<AcDbDatabase> database, std::wstring_view arrival) {
    AcApDocument* const document = acDocManager->openDocument(std::move(database));
    if (document == nullptr)
        return false;
    acDocManager->setCurDocument(document);
    // The editor shows the view the drawing saves: a command that writes the
    // editor's view into the drawing (PLAN, a grip's snap) then changes only
    // what it is asked to, not the centre and height the file held.
    takeSavedView(document->database());
    hostTranscript().appendLine(L"cadhost: " + std::wstring(arrival));
    const bool isOk = acrxDynamicLinker->sendMessageToApps(AcRx::kLoadDwgMsg);
    // Shown as the host shows a drawing it opens: whatever the file left to
    // bring up to date at a draw is so before the first command.
    showWholeDrawing(document, L"OPEN");
    return isOk;
}

bool DrawingSession::closeCurrent() {
    AcApDocument* const document = acDocManager->curDocument();
    if (document == nullptr)
        return false;
    const bool isOk = acrxDynamicLinker->sendMessageToApps(AcRx::kUnloadDwgMsg);
    acDocManager->closeDocument(document);
    hostTranscript().appendLine(L"cadhost: drawing closed");
    return isOk;
}

void DrawingSession::replaceAfterCommand(std::unique_ptr<AcDbDatabase> database,
                                         std::wstring_view arrival) {
    pending = std::move(database);
    pendingArrival = arrival;
}

void DrawingSession::reportLosses(const std::wstring& losses) {
    for (size_t start = 0; start < losses.size();) {
        const size_t end = std::min(losses.find(L'\n', start), losses.size());
        hostTranscript().appendLine(L"cadhost: lost " + losses.substr(start, end - start));
        start = end + 1;
    }
    hadLosses = hadLosses || !losses.empty();
}

bool DrawingSession::afterCommand() {
    if (pending == nullptr)
        return true;
    std::unique_ptr<AcDbDatabase> next = std::move(pending);
    bool isOk = closeCurrent();
    isOk = open(std::move(next), pendingArrival) && isOk;
    return isOk;
}
