// Ids and entity names. An id's stub says itself whether it is live (stubs
// are never freed); an entity name from outside is first checked to be a
// stub at all, so it never leads to memory that is no stub.
#include "host/db/AcDbObjectId.h"

#include "host/db/AcDbObject.h"
#include "host/db/AcDbStub.h"

const AcDbObjectId AcDbObjectId::kNull;

bool AcDbObjectId::isValid() const {
    return stubPointer != nullptr && stubPointer->isLive();
}

bool AcDbObjectId::isErased() const {
    return isValid() && stubPointer->objectErased;
}

AcRxClass* AcDbObjectId::objectClass() const {
    const AcDbObject* object = AcDbStub::objectOf(stubPointer);
    return object != nullptr ? object->isA() : nullptr;
}

AcDbDatabase* AcDbObjectId::database() const {
    return isValid() ? stubPointer->database : nullptr;
}

AcDbHandle AcDbObjectId::handle() const {
    return isValid() ? stubPointer->handle : AcDbHandle();
}

Adesk::IntPtr AcDbObjectId::asOldId() const {
    return static_cast<Adesk::IntPtr>(handle().asUInt64());
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
    id.setNull();
    if (name[0] == 0)
        return Acad::eOk;
    auto* stub = reinterpret_cast<AcDbStub*>(name[0]);
    if (!AcDbStub::isLive(stub))
        return Acad::eInvalidInput;
    id = AcDbObjectId(stub);
    return Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id) {
    name[0] = 0;
    name[1] = 0;
    if (id.isNull())
        return Acad::eOk;
    if (!id.isValid())
        return Acad::eInvalidInput;
    name[0] = reinterpret_cast<Adesk::IntPtr>(id.stub());
    return Acad::eOk;
}
