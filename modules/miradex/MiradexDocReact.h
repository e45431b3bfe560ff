// The cut-view module's document reactor: it keeps one update batch per
// document and runs the batch's end-of-command pass when a command gives
// back its write lock.
#pragma once

#include "cutview/UpdateBatch.h"

#include "host/ap/AcApDocManagerReactor.h"

#include <map>

class AcApDocument;

/// One instance for the whole module. Making it does not add it to the
/// document manager; the module's initialisation does that.
class MiradexDocReact : public AcApDocManagerReactor {
public:
    MiradexDocReact() = default;
    MiradexDocReact(const MiradexDocReact&) = delete;
    MiradexDocReact& operator=(const MiradexDocReact&) = delete;

    /// The host's own class, looked up by name.
    AcRxClass* isA() const override;

    /// Closes whatever the document's batch still holds open, then drops the
    /// batch.
    void documentToBeDestroyed(AcApDocument* document) override;
    /// Runs the pass of the document's batch when its write lock falls to
    /// not locked at the end of a command named "#...", unless the batch's
    /// recording is suspended.
    void documentLockModeWillChange(AcApDocument* document, AcAp::DocLockMode myCurrentMode,
                                    AcAp::DocLockMode myNewMode, AcAp::DocLockMode currentMode,
                                    const ACHAR* globalCommandName) override;
    /// Does nothing.
    void documentLockModeChanged(AcApDocument* document, AcAp::DocLockMode myPreviousMode,
                                 AcAp::DocLockMode myCurrentMode, AcAp::DocLockMode currentMode,
                                 const ACHAR* globalCommandName) override;

    /// The batch of `document`, made empty on first use; null is a document
    /// too (the batch of databases without a document).
    UpdateBatch& batchOf(AcApDocument* document);
    /// The batch of the document manager's current document.
    UpdateBatch& currentBatch();
    /// Whether `document` has a batch, without making one.
    bool hasBatch(const AcApDocument* document) const;

private:
    std::map<const AcApDocument*, UpdateBatch> batches;
};
