// The root class's registration and its default behaviour.
#include "host/rx/AcRxObject.h"

#include "host/rx/AcRxClass.h"

AcRxClass* AcRxObject::desc() {
    // The function-local static registers the class on the first call and only then, so another
    // file's initialiser may ask for it during loading, whatever order the files are initialised
    // in. The root has no parent, which ends every chain that isKindOf follows up to it.
    static AcRxClass* const registered = acrxRegisterHostClass(
        L"AcRxObject", /*parent=*/nullptr, /*dxfName=*/nullptr, /*pseudoConstructor=*/nullptr);
    return registered;
}

AcRxClass* AcRxObject::isA() const {
    return AcRxObject::desc();
}

// Calls desc() while the library loads; without it the class would stay unregistered until
// something first asked for it.
[[maybe_unused]] static AcRxClass* const AcRxObjectRegisteredAtLoad = AcRxObject::desc();

// isA() is virtual, so the walk starts at the object's own registered class, not at AcRxObject.
bool AcRxObject::isKindOf(const AcRxClass* aClass) const {
    const AcRxClass* mine = isA();
    return mine != nullptr && aClass != nullptr && mine->isDerivedFrom(aClass);
}

// Works in two steps: the registered class makes an empty object, then the virtual copyFrom fills
// it. A class that leaves copyFrom at the base version therefore clones to null, since
// eNotImplemented counts as a failure.
AcRxObject* AcRxObject::clone() const {
    const AcRxClass* mine = isA();
    AcRxObject* copy = mine != nullptr ? mine->create() : nullptr;
    if (copy != nullptr && copy->copyFrom(this) != Acad::eOk) {
        // The half-made copy is still owned here and would leak if it were not deleted before
        // answering null.
        delete copy;
        return nullptr;
    }
    return copy;
}

Acad::ErrorStatus AcRxObject::copyFrom(const AcRxObject*) {
    return Acad::eNotImplemented;
}

bool AcRxObject::isEqualTo(const AcRxObject* other) const {
    return other == this;
}

// kNotOrderable is 2, so a caller that tests only for a result above zero would take unorderable
// objects for greater; compare with the enumerators instead.
AcRx::Ordering AcRxObject::comparedTo(const AcRxObject*) const {
    return AcRx::kNotOrderable;
}
