// Database reactors: objects of the running program that a database tells of
// the objects added to it, modified in it and erased from it. Modules derive
// from the class and attach an instance to each drawing they follow.
#pragma once

#include "host/rx/AcRxObject.h"
#include "host/rx/Adesk.h"

class AcDbDatabase;
class AcDbObject;

/// Attached with AcDbDatabase::addReactor; the database does not own it.
/// Each notification does nothing unless overridden. The object told is open
/// (for write, or notifying at a close) and may be read, not closed.
class AcDbDatabaseReactor : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbDatabaseReactor);

    AcDbDatabaseReactor() = default;

    /// An object was just added to `database`; it is still open for write.
    virtual void objectAppended(const AcDbDatabase* database, const AcDbObject* object);
    /// `object` was just opened for write, or its read open upgraded.
    virtual void objectOpenedForModify(const AcDbDatabase* database, const AcDbObject* object);
    /// A write open that changed `object` is closing: isModified() is true,
    /// and isUndoing() too while UNDO or REDO puts the object back.
    virtual void objectModified(const AcDbDatabase* database, const AcDbObject* object);
    /// `object` was just erased (`erased` true) or unerased (false).
    virtual void objectErased(const AcDbDatabase* database, const AcDbObject* object,
                              Adesk::Boolean erased);
    /// Every object of `database` is about to be deleted: the database is
    /// being destroyed, or a drawing read replaces its content. A reactor
    /// that keeps anything about the database's objects lets go of it here,
    /// and may detach itself.
    virtual void goodbye(const AcDbDatabase* database);
};
