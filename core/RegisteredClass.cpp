// Class lookup by name in the host's class dictionary.
#include "core/RegisteredClass.h"

#include "host/rx/AcRxDictionary.h"

// Keeps a class pointer with the host's deletion count at that moment; once any class is deleted
// the counts differ, and the pointer is looked up again by name instead of being used.
AcRxClass* RegisteredClass::find() {
    if (found == nullptr || keptAt != acrxClassDeletions())
        keep(lookUpRegisteredClass(className));
    return found;
}

AcRxClass* RegisteredClass::kept() const {
    return keptAt == acrxClassDeletions() ? found : nullptr;
}

void RegisteredClass::keep(AcRxClass* aClass) {
    found = aClass;
    // A null result is stamped too, but find() still retries because it tests the pointer first.
    keptAt = acrxClassDeletions();
}

AcRxClass* lookUpRegisteredClass(const ACHAR* className) {
    auto* classes = AcRxDictionary::cast(acrxSysRegistry()->at(ACRX_CLASS_DICTIONARY));
    if (classes == nullptr)
        return nullptr;
    return AcRxClass::cast(classes->at(className));
}
