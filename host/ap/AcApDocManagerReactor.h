// What the document manager tells its reactors: documents made and about to
// go, the current document, and every change of a document's lock.
#pragma once

#include "host/ap/AcAp.h"
#include "host/rx/AcRxObject.h"

class AcApDocument;

/// A reactor the modules derive from and add to the document manager; each
/// notification does nothing unless overridden. The manager does not own
/// its reactors.
class AcApDocManagerReactor : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcApDocManagerReactor);

    AcApDocManagerReactor() = default;

    virtual void documentCreated(AcApDocument* document);
    virtual void documentToBeDestroyed(AcApDocument* document);
    virtual void documentBecameCurrent(AcApDocument* document);

    /// Before a lock or unlock: the mode in effect and the one that follows,
    /// the document's current mode, and the global command name (null for a
    /// lock taken by code; for the release of a command's lock, "#" and the
    /// command's name).
    virtual void documentLockModeWillChange(AcApDocument* document, AcAp::DocLockMode myCurrentMode,
                                            AcAp::DocLockMode myNewMode,
                                            AcAp::DocLockMode currentMode,
                                            const ACHAR* globalCommandName);
    /// After it, with the same names: the mode before and the mode now.
    virtual void documentLockModeChanged(AcApDocument* document, AcAp::DocLockMode myPreviousMode,
                                         AcAp::DocLockMode myCurrentMode,
                                         AcAp::DocLockMode currentMode,
                                         const ACHAR* globalCommandName);
};
