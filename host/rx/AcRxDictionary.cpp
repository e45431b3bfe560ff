// The system registry and the class dictionary. Both are made on first use
// and never destroyed, so modules may look classes up until the process ends.
#include "host/rx/AcRxDictionary.h"

#include "host/rx/AcRxClass.h"

// Keeps object pointers under names in an ordered map and builds the two process-wide dictionaries
// on top of it. The class dictionary is itself an entry of the system registry, so its first use
// creates the registry too. Because both are function-local statics, classes registered while the
// library loads find them ready in whatever order the source files initialise.
ACRX_DEFINE_HOST_MEMBERS(AcRxDictionary, AcRxObject, nullptr, nullptr);

AcRxObject* AcRxDictionary::at(const ACHAR* key) const {
    if (key == nullptr)
        return nullptr;
    auto found = entries.find(std::wstring_view(key));
    return found != entries.end() ? found->second : nullptr;
}

AcRxObject* AcRxDictionary::atPut(const ACHAR* key, AcRxObject* object) {
    if (key == nullptr)
        return nullptr;
    // A new key gets a null slot here, so the first listing under a name answers null.
    AcRxObject*& slot = entries[std::wstring(key)];
    AcRxObject* previous = slot;
    slot = object;
    return previous;
}

AcRxObject* AcRxDictionary::remove(const ACHAR* key) {
    if (key == nullptr)
        return nullptr;
    auto found = entries.find(std::wstring_view(key));
    if (found == entries.end())
        return nullptr;
    AcRxObject* removed = found->second;
    entries.erase(found);
    return removed;
}

// A key listed with a null object counts in numEntries but answers false here.
bool AcRxDictionary::has(const ACHAR* key) const {
    return at(key) != nullptr;
}

AcRxDictionary* acrxSysRegistry() {
    static auto* const registry = new AcRxDictionary();
    return registry;
}

AcRxDictionary* acrxClassDictionaryObject() {
    static AcRxDictionary* const classes = [] {
        auto* created = new AcRxDictionary();
        acrxSysRegistry()->atPut(ACRX_CLASS_DICTIONARY, created);
        return created;
    }();
    return classes;
}
