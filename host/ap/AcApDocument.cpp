// A document and its lock stack.
#include "host/ap/AcApDocument.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbTransactionManager.h"

// Takes over the database, pairs it with a new transaction manager and reads the mode off the lock
// stack.
AcApDocument::AcApDocument(std::unique_ptr<AcDbDatabase> database)
    : drawing(std::move(database)), transactions(std::make_unique<AcDbTransactionManager>()) {}

// Defined here because unique_ptr needs both owned types complete to delete them.
AcApDocument::~AcApDocument() = default;

AcAp::DocLockMode AcApDocument::lockMode() const {
    // back() on an empty vector is undefined, hence the test first.
    return locks.empty() ? AcAp::kNotLocked : locks.back().mode;
}
