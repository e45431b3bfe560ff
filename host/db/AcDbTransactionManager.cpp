// Transactions: the objects each one holds open, and their state at the write
// open, kept for an abort.
#include "host/db/AcDbTransactionManager.h"

#include "host/db/AcDbObject.h"
#include "host/db/DwgMemoryFiler.h"

#include <optional>

// Keeps a stack of transactions, each a list of the objects opened through it. getObject adds a
// new open to the innermost list, or answers from whichever list already holds the id, and files
// the object out to memory at its first write open. Ending and aborting both go through finish,
// which pops the innermost list, files the kept bytes back in when aborting, and closes the
// objects.
struct AcDbTransactionManager::Held {
    AcDbObjectId id;
    AcDbObject* object = nullptr;
    /// The object's record at its first write open in the transaction.
    std::optional<std::vector<Adesk::UInt8>> before;
};

AcDbTransactionManager::AcDbTransactionManager() = default;

// Transactions still open are aborted, innermost first; finish pops one each time, so the loop
// ends.
AcDbTransactionManager::~AcDbTransactionManager() {
    while (!transactions.empty())
        finish(/*aborting=*/true);
}

Acad::ErrorStatus AcDbTransactionManager::startTransaction() {
    transactions.emplace_back();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTransactionManager::endTransaction() {
    return finish(false);
}

Acad::ErrorStatus AcDbTransactionManager::abortTransaction() {
    return finish(true);
}

// Looks through the outer transactions too, so an inner one does not open the same object twice;
// the object stays in the list that first opened it.
AcDbTransactionManager::Held* AcDbTransactionManager::find(AcDbObjectId id) {
    for (Transaction& transaction : transactions)
        for (const std::unique_ptr<Held>& held : transaction)
            if (held->id == id)
                return held.get();
    return nullptr;
}

static std::vector<Adesk::UInt8> recordOf(const AcDbObject* object) {
    DwgMemoryFiler filer(object->database(), AcDb::kCopyFiler);
    object->dwgOut(&filer);
    return filer.bytes();
}

Acad::ErrorStatus AcDbTransactionManager::getObject(AcDbObject*& obj, AcDbObjectId id,
                                                    AcDb::OpenMode mode, bool openErased) {
    obj = nullptr;
    if (transactions.empty())
        return Acad::eNoTransaction;
    if (Held* held = find(id); held != nullptr) {
        if (mode == AcDb::kForWrite && !held->object->isWriteEnabled()) {
            // The transaction's read open becomes a write open of the same pointer.
            if (const Acad::ErrorStatus es = held->object->upgradeOpen(); es != Acad::eOk)
                return es;
        }
        // Taken before the pointer goes back to the caller, so the bytes predate the caller's
        // changes. A later write request keeps the first bytes.
        if (mode == AcDb::kForWrite && !held->before)
            held->before = recordOf(held->object);
        obj = held->object;
        return Acad::eOk;
    }
    AcDbObject* object = nullptr;
    if (const Acad::ErrorStatus es = acdbOpenObject(object, id, mode, openErased); es != Acad::eOk)
        return es;
    auto held = std::make_unique<Held>();
    held->id = id;
    held->object = object;
    if (mode == AcDb::kForWrite)
        held->before = recordOf(object);
    transactions.back().push_back(std::move(held));
    obj = object;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTransactionManager::finish(bool aborting) {
    if (transactions.empty())
        return Acad::eNoTransaction;
    // Taken off the stack before anything is closed, so find no longer meets these objects while
    // they close.
    Transaction transaction = std::move(transactions.back());
    transactions.pop_back();
    for (const std::unique_ptr<Held>& held : transaction) {
        if (aborting && held->before) {
            // The bytes go back in while the object is still open for write, hence before the
            // close.
            DwgMemoryFiler filer(held->object->database(), AcDb::kCopyFiler);
            filer.setBytes(*held->before);
            held->object->dwgIn(&filer);
        }
        held->object->close();
    }
    return Acad::eOk;
}
