// The document manager: the editor's open documents, the current one, their
// locks and the reactors told of both. Callers can rely on:
// - the current document's database is the working database
//   (acdbHostApplicationServices), and no database is working while there is
//   no document;
// - a lock from lockDocument stays until its unlockDocument; locks nest;
// - every lock and unlock is told to each reactor before
//   (documentLockModeWillChange) and after (documentLockModeChanged) it
//   happens, in the order the reactors were added; a reactor may remove
//   itself while it is told.
#pragma once

#include "host/ap/AcAp.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AcApDocManagerReactor;
class AcApDocument;
class AcDbDatabase;

/// One per process (acDocManagerPtr()). It owns its documents.
class AcApDocManager {
public:
    static AcApDocManager& instance();

    AcApDocManager(const AcApDocManager&) = delete;
    AcApDocManager& operator=(const AcApDocManager&) = delete;

    AcApDocument* curDocument() const { return current; }
    /// The document the user works in: the current one, as the editor has
    /// one window.
    AcApDocument* mdiActiveDocument() const { return current; }
    /// The document of `database`; null for a database without one.
    AcApDocument* document(const AcDbDatabase* database) const;
    int documentCount() const { return static_cast<int>(documents.size()); }

    /// eInvalidInput for null, or for a reactor added already.
    Acad::ErrorStatus addReactor(AcApDocManagerReactor* reactor);
    /// eInvalidInput when the reactor was not added.
    Acad::ErrorStatus removeReactor(AcApDocManagerReactor* reactor);
    /// The reactors added, in order.
    const std::vector<AcApDocManagerReactor*>& reactorList() const { return reactors; }

    /// Locks the document in `mode` (kWrite, kRead ...) for the command
    /// `globalCommandName`, or for code when it is null. eInvalidInput for a
    /// document of no one, or for kNotLocked or kNone as a mode; eNotDone,
    /// with nothing changed and no reactor told, while locks are refused.
    Acad::ErrorStatus lockDocument(AcApDocument* document, AcAp::DocLockMode mode = AcAp::kWrite,
                                   const ACHAR* globalCommandName = nullptr,
                                   const ACHAR* localCommandName = nullptr, bool prompt = true);
    /// Ends the innermost lock. eInvalidInput for a document of no one,
    /// eNotDone for one that is not locked.
    Acad::ErrorStatus unlockDocument(AcApDocument* document);

    /// Sends text to the document's command line as if typed. Each Esc (27)
    /// in it cancels the input pending (or else the next one asked); the
    /// other characters are kept in sentStrings() and run nothing.
    /// eInvalidInput for a document of no one or a null text.
    Acad::ErrorStatus sendStringToExecute(AcApDocument* document, const ACHAR* text,
                                          bool activate = true, bool wrapUpInactiveDoc = false,
                                          bool echoString = true);
    /// The texts sent, without their Esc characters, in order; tests read
    /// and clear it.
    std::vector<std::wstring>& sentStrings() { return sent; }

    /// Makes the document current (and its database the working one).
    Acad::ErrorStatus setCurDocument(AcApDocument* document);

    /// Keeps the user from switching documents until the enable call, as a
    /// command with a modeless dialog beside it does. eOk; calls do not nest.
    Acad::ErrorStatus disableDocumentActivation();
    Acad::ErrorStatus enableDocumentActivation();
    bool isDocumentActivationEnabled() const { return activationEnabled; }
    /// Each disable (false) and enable (true) call, in order; tests read
    /// and clear it.
    std::vector<bool>& activationCalls() { return activationChanges; }

    // The host's own operations: opening and closing drawings.

    /// Takes a drawing into a new document, which becomes current when there
    /// was none. Null for a null database or one with a document already.
    AcApDocument* openDocument(std::unique_ptr<AcDbDatabase> database);
    /// Tells the reactors, then destroys the document and its database; the
    /// first remaining document becomes current when it was. eInvalidInput
    /// for a document of no one.
    Acad::ErrorStatus closeDocument(AcApDocument* document);
    /// Refuses every later lockDocument (as when another application holds
    /// the document) until called with false; tests use it.
    void setLocksRefused(bool refused) { locksRefused = refused; }

private:
    /// Shows the dynamic linker the open drawings (visitDocuments).
    AcApDocManager();

    /// Calls `each` once for every open document, with its database working;
    /// the working database is put back afterwards.
    void visitDocuments(const std::function<void()>& each);
    /// Whether an open drawing holds an object, erased or not, whose code
    /// lies in `module` (the dynamic linker's held-objects check).
    bool holdsObjectsOf(HMODULE module) const;

    bool isOpen(const AcApDocument* document) const;
    void makeCurrent(AcApDocument* document);

    std::vector<std::unique_ptr<AcApDocument>> documents;
    std::vector<AcApDocManagerReactor*> reactors;
    AcApDocument* current = nullptr;
    std::vector<std::wstring> sent;
    bool activationEnabled = true;
    std::vector<bool> activationChanges;
    bool locksRefused = false;
};

/// The process's document manager.
AcApDocManager* acDocManagerPtr();

#define acDocManager acDocManagerPtr()
