// The document manager: documents, the current one and their locks.
//
// Reactors are told in the order they were added, over a copy of the list,
// so a reactor may add or remove reactors while it is told; one removed
// during a round is not told later in that round.
#include "host/ap/AcApDocManager.h"

#include "host/ap/AcApDocManagerReactor.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/DrawingFileAccess.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/ModuleTable.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

/// The name a lock change carries: a command's lock is released under "#"
/// and its name, a lock taken by code has none.
const ACHAR* releaseName(const std::wstring& commandName, std::wstring& storage) {
    // A lock taken by code is stored with an empty name. Null, not a bare "#", tells reactors that
    // no command held it.
    if (commandName.empty())
        return nullptr;
    // The result points into the caller's storage, so it lasts only while that string lives
    // unchanged. "MOVE" gives "#MOVE".
    storage = L"#" + commandName;
    return storage.c_str();
}

} // namespace

AcApDocManager::AcApDocManager() {
    // Both callbacks keep this pointer; instance() never deletes the manager, so it stays valid
    // for them.
    acrxDynamicLinker->setDrawingVisit(
        [this](const std::function<void()>& each) { visitDocuments(each); });
    acrxDynamicLinker->setHeldObjectsCheck(
        [this](HMODULE module) { return holdsObjectsOf(module); });
}

bool AcApDocManager::holdsObjectsOf(HMODULE module) const {
    const ModuleTable& modules = ModuleTable::instance();
    // An object's code is where its virtual table lies; the objects of a
    // class share one, so each table is looked up once.
    std::unordered_map<const void*, bool> isOfModule;
    const auto madeThere = [&](const AcDbObject& object) {
        // Reads the object's first pointer-sized word, where the platform's ABI keeps the virtual
        // table pointer of such a class. The table lies in the module that made the class, which
        // findByAddress can then name.
        const void* table = *reinterpret_cast<const void* const*>(&object);
        auto known = isOfModule.find(table);
        if (known == isOfModule.end())
            known = isOfModule.emplace(table, modules.findByAddress(table) == module).first;
        return known->second;
    };
    // Stops at the first drawing that holds such an object.
    return std::any_of(documents.begin(), documents.end(), [&madeThere](const auto& document) {
        return DrawingFileAccess::anyObject(*document->database(), madeThere);
    });
}

void AcApDocManager::visitDocuments(const std::function<void()>& each) {
    // The round is a copy because the callback may open or close documents, which would invalidate
    // iteration over the member list. Documents opened meanwhile are not visited.
    std::vector<AcApDocument*> round;
    for (const auto& document : documents)
        round.push_back(document.get());
    AcDbHostApplicationServices* const services = acdbHostApplicationServices();
    AcDbDatabase* const working = services->workingDatabase();
    for (AcApDocument* document : round) {
        // A document closed by an earlier callback leaves a dangling pointer in the round; isOpen
        // must reject it before it is dereferenced.
        if (!isOpen(document))
            continue;
        services->setWorkingDatabase(document->database());
        each();
    }
    services->setWorkingDatabase(working);
}

AcApDocManager& AcApDocManager::instance() {
    // Allocated once and not destroyed at exit, so code running during static destruction can
    // still reach the manager.
    static AcApDocManager* const manager = new AcApDocManager();
    return *manager;
}

AcApDocManager* acDocManagerPtr() {
    return &AcApDocManager::instance();
}

bool AcApDocManager::isOpen(const AcApDocument* document) const {
    // Compares addresses only and never reads through the argument, so a pointer to a document
    // already closed may be passed in.
    return document != nullptr && std::ranges::any_of(documents, [document](const auto& held) {
               return held.get() == document;
           });
}

template <class Notify>
static void tellReactors(const std::vector<AcApDocManagerReactor*>& reactors,
                         const std::vector<AcApDocManagerReactor*>& live, Notify notify) {
    // Walks the copy but checks the live list before each call. With A, B and C in the round, if A
    // removes B, only A and C are told; a reactor that A adds is not in the copy and waits for a
    // later round.
    for (AcApDocManagerReactor* reactor : reactors)
        if (std::ranges::find(live, reactor) != live.end())
            notify(reactor);
}

AcApDocument* AcApDocManager::document(const AcDbDatabase* database) const {
    if (database == nullptr)
        return nullptr;
    const auto it = std::ranges::find_if(
        documents, [database](const auto& held) { return held->database() == database; });
    return it == documents.end() ? nullptr : it->get();
}

Acad::ErrorStatus AcApDocManager::addReactor(AcApDocManagerReactor* reactor) {
    // Refusing duplicates keeps each reactor told once per round, and lets removeReactor erase a
    // single entry.
    if (reactor == nullptr || std::ranges::find(reactors, reactor) != reactors.end())
        return Acad::eInvalidInput;
    reactors.push_back(reactor);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::removeReactor(AcApDocManagerReactor* reactor) {
    const auto it = std::ranges::find(reactors, reactor);
    if (it == reactors.end())
        return Acad::eInvalidInput;
    reactors.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::lockDocument(AcApDocument* document, AcAp::DocLockMode mode,
                                               const ACHAR* globalCommandName,
                                               const ACHAR* /*localCommandName*/, bool /*prompt*/) {
    if (!isOpen(document) || mode == AcAp::kNotLocked || mode == AcAp::kNone)
        return Acad::eInvalidInput;
    if (locksRefused)
        return Acad::eNotDone;
    // Taken before the lock is pushed, as both rounds report it as the old mode.
    const AcAp::DocLockMode before = document->lockMode();
    // One copy serves both rounds, so a reactor added during the first does not get a "changed"
    // call without its "will change".
    const std::vector<AcApDocManagerReactor*> round = reactors;
    tellReactors(round, reactors, [&](AcApDocManagerReactor* r) {
        r->documentLockModeWillChange(document, before, mode, before, globalCommandName);
    });
    // The name is copied because the lock may outlive the caller's string. Null becomes empty,
    // which releaseName turns back into null on unlock.
    document->locks.push_back({mode, globalCommandName != nullptr ? globalCommandName : L""});
    tellReactors(round, reactors, [&](AcApDocManagerReactor* r) {
        r->documentLockModeChanged(document, before, mode, mode, globalCommandName);
    });
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::sendStringToExecute(AcApDocument* document, const ACHAR* text,
                                                      bool /*activate*/, bool /*wrapUpInactiveDoc*/,
                                                      bool /*echoString*/) {
    if (!isOpen(document) || text == nullptr)
        return Acad::eInvalidInput;
    constexpr ACHAR kEscape = 27;
    std::wstring typed;
    // Each Esc cancels at once, while the other characters gather into one string. Two Esc
    // characters followed by "LINE" cause two cancels and store "LINE".
    for (const ACHAR* c = text; *c != L'\0'; ++c) {
        if (*c == kEscape)
            hostScriptedAnswers().sendCancel();
        else
            typed += *c;
    }
    // A text of Esc characters alone adds no entry to the sent list.
    if (!typed.empty())
        sent.push_back(std::move(typed));
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::unlockDocument(AcApDocument* document) {
    if (!isOpen(document))
        return Acad::eInvalidInput;
    if (document->locks.empty())
        return Acad::eNotDone;
    // Copied, not referenced: pop_back destroys the entry, and the second round still reports its
    // mode.
    const AcApDocument::Lock released = document->locks.back();
    // The lock beneath the innermost one takes over. Locks kRead, kWrite go from kWrite to kRead;
    // a single kWrite goes to kNotLocked.
    const AcAp::DocLockMode after = document->locks.size() > 1
                                        ? document->locks[document->locks.size() - 2].mode
                                        : AcAp::kNotLocked;
    // Must outlive both rounds, since name may point into it.
    std::wstring storage;
    const ACHAR* name = releaseName(released.globalCommandName, storage);
    const std::vector<AcApDocManagerReactor*> round = reactors;
    tellReactors(round, reactors, [&](AcApDocManagerReactor* r) {
        r->documentLockModeWillChange(document, released.mode, after, released.mode, name);
    });
    document->locks.pop_back();
    tellReactors(round, reactors, [&](AcApDocManagerReactor* r) {
        r->documentLockModeChanged(document, released.mode, after, after, name);
    });
    return Acad::eOk;
}

void AcApDocManager::makeCurrent(AcApDocument* document) {
    // The current document and the working database change together, before any reactor is told,
    // so reactors already see the new state. With null both are cleared and no reactor is called.
    current = document;
    acdbHostApplicationServices()->setWorkingDatabase(document != nullptr ? document->database()
                                                                          : nullptr);
    if (document == nullptr)
        return;
    const std::vector<AcApDocManagerReactor*> round = reactors;
    tellReactors(round, reactors,
                 [&](AcApDocManagerReactor* r) { r->documentBecameCurrent(document); });
}

Acad::ErrorStatus AcApDocManager::setCurDocument(AcApDocument* document) {
    if (!isOpen(document))
        return Acad::eInvalidInput;
    // Choosing the document that is already current tells no reactor.
    if (document != current)
        makeCurrent(document);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::disableDocumentActivation() {
    activationEnabled = false;
    // Logged even when activation was disabled already. The flag is no counter: one enable ends
    // any number of disables.
    activationChanges.push_back(false);
    return Acad::eOk;
}

Acad::ErrorStatus AcApDocManager::enableDocumentActivation() {
    activationEnabled = true;
    activationChanges.push_back(true);
    return Acad::eOk;
}

AcApDocument* AcApDocManager::openDocument(std::unique_ptr<AcDbDatabase> database) {
    if (database == nullptr || document(database.get()) != nullptr)
        return nullptr;
    documents.push_back(std::make_unique<AcApDocument>(std::move(database)));
    // The address stays good if a reactor opens more documents, because the vector holds owning
    // pointers and moves only those.
    AcApDocument* opened = documents.back().get();
    const std::vector<AcApDocManagerReactor*> round = reactors;
    // Creation is told before the document can become current, so for the first one curDocument()
    // is still null here.
    tellReactors(round, reactors, [&](AcApDocManagerReactor* r) { r->documentCreated(opened); });
    if (current == nullptr)
        makeCurrent(opened);
    return opened;
}

Acad::ErrorStatus AcApDocManager::closeDocument(AcApDocument* document) {
    if (!isOpen(document))
        return Acad::eInvalidInput;
    // Reactors are told while the document is still listed and whole, so they can look it up and
    // use its database.
    const std::vector<AcApDocManagerReactor*> round = reactors;
    tellReactors(round, reactors,
                 [&](AcApDocManagerReactor* r) { r->documentToBeDestroyed(document); });
    // Searched only after the reactors have run, as one that opens a document could invalidate an
    // earlier iterator.
    const auto it = std::ranges::find_if(
        documents, [document](const auto& held) { return held.get() == document; });
    // Ownership moves out first, so erasing the entry does not destroy the document. It leaves the
    // list, and so isOpen, but its database stays usable for the steps below.
    std::unique_ptr<AcApDocument> closing = std::move(*it);
    documents.erase(it);
    // The drawing stops being the working one before it is destroyed.
    if (current == document)
        makeCurrent(documents.empty() ? nullptr : documents.front().get());
    else if (acdbHostApplicationServices()->workingDatabase() == document->database())
        acdbHostApplicationServices()->setWorkingDatabase(current != nullptr ? current->database()
                                                                             : nullptr);
    // Destroys the document only now, when neither current nor the working database refers to it.
    closing.reset();
    return Acad::eOk;
}
