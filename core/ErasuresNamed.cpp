// The transcript's names of the objects erased along with another.
#include "core/ErasuresNamed.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcutPrintf.h"
#include "host/rx/AcRxClass.h"

#include <utility>

// Attaches itself to a database as a reactor for its own lifetime and prints one transcript line
// for each erasure reported meanwhile. The database must outlive it, since the destructor still
// calls into it.
ErasuresNamed::ErasuresNamed(AcDbDatabase* database, AcDbObjectId causeId, std::wstring cause)
    : database(database), causeId(causeId), cause(std::move(cause)) {
    if (database != nullptr)
        database->addReactor(this);
}

ErasuresNamed::~ErasuresNamed() {
    if (database != nullptr)
        database->removeReactor(this);
}

void ErasuresNamed::objectErased(const AcDbDatabase*, const AcDbObject* object,
                                 Adesk::Boolean erased) {
    // The host also sends this notification with erased false when an erasure is undone.
    if (object == nullptr || !erased || object->objectId() == causeId)
        return;
    const AcRxClass* itsClass = object->isA();
    acutPrintf(L"\nObject %s (%s) erased with %s.\n", object->objectId().handle().asText().c_str(),
               itsClass != nullptr ? itsClass->name() : L"?", cause.c_str());
}
