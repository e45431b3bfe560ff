// A drawing's database: it owns its objects and hands out their ids and
// handles. Callers can rely on: every object added stays at its address until
// the database is destroyed, erased or not; handles come from the handle
// seed, one per object, and are never reused; the named-object dictionary
// exists from construction; destroying the database deletes every object it
// holds (open or not), after which its ids answer isValid() false.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/rx/AcRxObject.h"

#include <memory>
#include <unordered_map>
#include <vector>

class AcDbDictionary;
class AcDbObject;

class AcDbDatabase : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbDatabase);

    /// The symbol tables and default records come with their own issue; for
    /// now every database starts with its named-object dictionary only.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~AcDbDatabase() override;
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    /// Adds an object that is in no database yet, with the next handle. The
    /// object stays open for write; its creator closes it. eAlreadyInDb when
    /// it belongs to a database already, eInvalidInput for null.
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object);
    Acad::ErrorStatus addAcDbObject(AcDbObject* object);

    /// The id of `handle`. Without createIfNotFound an unknown handle answers
    /// eUnknownHandle and the null id; with it, an id without an object is
    /// made for the handle (for references met before their object), and the
    /// handle seed moves past it.
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle,
                                      Adesk::UInt32 xRefId = 0);

    /// The handle the next object will get.
    AcDbHandle handseed() const { return nextHandle; }

    AcDbObjectId namedObjectsDictionaryId() const { return namedObjects; }
    Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode);

private:
    AcDbStub* makeStub(AcDbHandle handle);

    std::vector<std::unique_ptr<AcDbStub>> stubs;
    std::unordered_map<Adesk::UInt64, AcDbStub*> stubsByHandle;
    AcDbHandle nextHandle{1};
    AcDbObjectId namedObjects;
};
