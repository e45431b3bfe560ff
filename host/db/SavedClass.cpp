// Objects for the classes a drawing file names.
#include "host/db/SavedClass.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbProxyEntity.h"
#include "host/db/AcDbProxyObject.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/ProxyContent.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

SavedClass SavedClass::of(const AcRxClass* aClass) {
    return {aClass->name(), dxfNameOf(aClass), aClass->appName(), aClass->proxyFlags(),
            aClass->isDerivedFrom(AcDbEntity::desc())};
}

AcDbObject* newObjectOf(const AcRxClass* aClass) {
    // The null test also serves the overload below, which passes on the result of its cast
    // unchecked.
    if (aClass == nullptr || !aClass->isDerivedFrom(AcDbObject::desc()))
        return nullptr;
    AcRxObject* made = aClass->create();
    if (AcDbObject* object = AcDbObject::cast(made))
        return object;
    // An object of another kind is still owned here, so it is deleted; a null from create passes
    // through harmlessly.
    delete made;
    return nullptr;
}

AcDbObject* newObjectOf(const SavedClass& saved) {
    if (saved.name.empty())
        return nullptr;
    return newObjectOf(AcRxClass::cast(acrxClassDictionary->at(saved.name.c_str())));
}

AcDbObject* newProxyOf(const SavedClass& saved, bool dxfForm) {
    // The casts give both branches one type, which the conditional operator needs.
    AcDbObject* proxy = saved.isEntity ? static_cast<AcDbObject*>(new AcDbProxyEntity())
                                       : static_cast<AcDbObject*>(new AcDbProxyObject());
    ProxyContent* content = ProxyContent::of(proxy);
    // The proxy keeps its own copy of the record, so `saved` need not outlive the call.
    content->savedClass = saved;
    content->dxfForm = dxfForm;
    return proxy;
}
