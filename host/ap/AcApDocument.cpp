// A document and its lock stack.
#include "host/ap/AcApDocument.h"

#include "host/db/AcDbDatabase.h"

AcApDocument::AcApDocument(std::unique_ptr<AcDbDatabase> database) : drawing(std::move(database)) {}

AcApDocument::~AcApDocument() = default;

AcAp::DocLockMode AcApDocument::lockMode() const {
    return locks.empty() ? AcAp::kNotLocked : locks.back().mode;
}
