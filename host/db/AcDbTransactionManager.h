// A document's transaction manager: objects opened through a transaction stay
// open until it ends, which closes them; an abort puts back what they held.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"

#include <memory>
#include <vector>

class AcDbObject;

/// Transactions nest: each getObject belongs to the innermost one, and an
/// object already got in an active transaction is answered with the same
/// pointer (its open upgraded when write is asked and it was got for read). endTransaction closes
/// the innermost transaction's objects in the order they were got, through the normal close;
/// abortTransaction first puts back the state each object had when it was got for write, then
/// closes them.
class AcDbTransactionManager {
public:
    AcDbTransactionManager();
    ~AcDbTransactionManager();
    AcDbTransactionManager(const AcDbTransactionManager&) = delete;
    AcDbTransactionManager& operator=(const AcDbTransactionManager&) = delete;

    /// Starts a transaction inside any active one; eOk always.
    Acad::ErrorStatus startTransaction();
    /// eNoTransaction (without a transaction), else eOk.
    Acad::ErrorStatus endTransaction();
    Acad::ErrorStatus abortTransaction();

    /// Opens the object through the innermost transaction. Without a
    /// transaction: eNoTransaction; otherwise the open's own status.
    Acad::ErrorStatus getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                bool openErased = false);

    int numActiveTransactions() const { return static_cast<int>(transactions.size()); }

private:
    struct Held;
    using Transaction = std::vector<std::unique_ptr<Held>>;

    Held* find(AcDbObjectId id);
    Acad::ErrorStatus finish(bool aborting);

    std::vector<Transaction> transactions;
};
