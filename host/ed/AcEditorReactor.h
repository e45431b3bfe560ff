// The editor and the reactors it tells of commands and deep clones.
// Callers can rely on:
// - the editor is in the system registry under "AcEditor" from the moment
//   libcadhost is loaded (acedEditor finds it there);
// - every command the host runs, its own and the modules' alike, is told
//   to the reactors: commandWillStart once the document is locked for the
//   command, then exactly one of commandEnded, commandCancelled (Esc was
//   pressed during it) and commandFailed, before the lock is released; the
//   name is the global command name, which CMDNAMES holds throughout;
// - a deep clone within a database is told as beginDeepClone before the
//   first copy is made, beginDeepCloneXlation once every copy is made and
//   closed, before the ids are translated, then endDeepClone; a failed
//   clone, or a reactor that sets a failure at beginDeepCloneXlation, is
//   told as abortDeepClone in place of what follows;
// - reactors are told in the order they were added; a reactor may add or
//   remove reactors while it is told, and one removed is not told later in
//   that round.
#pragma once

#include "host/rx/AcRxObject.h"
#include "host/rx/AcadErrorStatus.h"

#include <vector>

class AcDbDatabase;
class AcDbIdMapping;

/// A reactor the modules derive from and add to the editor; each
/// notification does nothing unless overridden. The editor does not own its
/// reactors.
class AcEditorReactor : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcEditorReactor);

    AcEditorReactor() = default;

    /// Before the first copy: the database the copies go to.
    virtual void beginDeepClone(AcDbDatabase* to, AcDbIdMapping& idMap);
    /// Every copy made and closed, its ids still in flux. Setting `*status`
    /// to a failure ends the clone there (abortDeepClone follows).
    virtual void beginDeepCloneXlation(AcDbIdMapping& idMap, Acad::ErrorStatus* status);
    /// The clone failed; nothing more is told of it.
    virtual void abortDeepClone(AcDbIdMapping& idMap);
    /// The copies' ids are translated.
    virtual void endDeepClone(AcDbIdMapping& idMap);

    virtual void commandWillStart(const ACHAR* globalCommandName);
    virtual void commandEnded(const ACHAR* globalCommandName);
    virtual void commandCancelled(const ACHAR* globalCommandName);
    virtual void commandFailed(const ACHAR* globalCommandName);
};

/// The editor: one per process, in the system registry (acedEditor).
class AcEditor : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcEditor);

    /// eInvalidInput for null, or for a reactor added already.
    Acad::ErrorStatus addReactor(AcEditorReactor* reactor);
    /// eInvalidInput when the reactor was not added.
    Acad::ErrorStatus removeReactor(AcEditorReactor* reactor);
    /// The reactors added, in order.
    const std::vector<AcEditorReactor*>& reactorList() const { return reactors; }

    // The host's own calls.

    /// Tells each reactor, as the header says.
    template <class Notify> void tell(Notify notify) {
        const std::vector<AcEditorReactor*> round = reactors;
        for (AcEditorReactor* reactor : round)
            if (isAdded(reactor))
                notify(reactor);
    }

private:
    bool isAdded(const AcEditorReactor* reactor) const;

    std::vector<AcEditorReactor*> reactors;
};

/// The name of the editor in the system registry.
#define ACED_EDITOR_OBJ L"AcEditor"

/// The editor, registered at load.
AcEditor* acedEditorObject();

#define acedEditor acedEditorObject()
