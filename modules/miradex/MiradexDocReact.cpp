// The cut-view module's batches, one per document, and the pass at the end
// of every command.
#include "modules/miradex/MiradexDocReact.h"

#include "core/RegisteredClass.h"
#include "core/UndoCommands.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"

AcRxClass* MiradexDocReact::isA() const {
    static RegisteredClass hostClass(L"AcApDocManagerReactor");
    return hostClass.find();
}

void MiradexDocReact::documentToBeDestroyed(AcApDocument* document) {
    const auto found = batches.find(document);
    if (found == batches.end())
        return;
    // The batch only forgets its entries; the objects they hold would stay
    // open in a database that is about to go.
    found->second.registry.closeAll();
    batches.erase(found);
}

void MiradexDocReact::documentLockModeWillChange(AcApDocument* document,
                                                 AcAp::DocLockMode myCurrentMode,
                                                 AcAp::DocLockMode myNewMode, AcAp::DocLockMode,
                                                 const ACHAR* globalCommandName) {
    if (myCurrentMode != AcAp::kWrite)
        return;
    if (document == nullptr || document->database() == nullptr)
        return;
    if (globalCommandName == nullptr)
        return;
    if (myNewMode != AcAp::kNotLocked)
        return;
    if (globalCommandName[0] != L'#')
        return;
    UpdateBatch& batch = batchOf(document);
    // The replay of an undo or redo puts back every object the command
    // changed, the pass's own changes with them: doing the pass again would
    // change the drawing the replay restored (a mark listed twice).
    if (isUndoCommand(globalCommandName + 1))
        batch.dropChanges();
    else if (!batch.isRecordingSuspended())
        batch.processChanges();
}

void MiradexDocReact::documentLockModeChanged(AcApDocument*, AcAp::DocLockMode, AcAp::DocLockMode,
                                              AcAp::DocLockMode, const ACHAR*) {}

UpdateBatch& MiradexDocReact::batchOf(AcApDocument* document) {
    return batches[document];
}

UpdateBatch& MiradexDocReact::currentBatch() {
    return batchOf(acDocManager->curDocument());
}

bool MiradexDocReact::hasBatch(const AcApDocument* document) const {
    return batches.contains(document);
}
