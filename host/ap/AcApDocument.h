// A document: one open drawing of the editor, with its database and its lock.
#pragma once

#include "host/ap/AcAp.h"

#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;
class AcDbTransactionManager;

/// Made and destroyed by the document manager, which owns it; the document
/// owns its database. Its lock is a stack: each lockDocument pushes a mode,
/// each unlockDocument pops one, and the document's mode is the top one
/// (kNotLocked when the stack is empty).
class AcApDocument {
public:
    explicit AcApDocument(std::unique_ptr<AcDbDatabase> database);
    ~AcApDocument();
    AcApDocument(const AcApDocument&) = delete;
    AcApDocument& operator=(const AcApDocument&) = delete;

    AcDbDatabase* database() const { return drawing.get(); }
    /// The document's transaction manager, for objects of its database.
    AcDbTransactionManager* transactionManager() const { return transactions.get(); }

    /// The mode of the innermost lock in effect; kNotLocked when none.
    AcAp::DocLockMode lockMode() const;

private:
    friend class AcApDocManager;

    /// One lock in effect: its mode and the global command name it was
    /// taken for (empty when taken by code, not by a command).
    struct Lock {
        AcAp::DocLockMode mode;
        std::wstring globalCommandName;
    };

    std::unique_ptr<AcDbDatabase> drawing;
    // Declared after the database: its transactions end before the database goes.
    std::unique_ptr<AcDbTransactionManager> transactions;
    std::vector<Lock> locks;
};
