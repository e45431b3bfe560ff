// The host's system registry and its named entries, among them the class
// dictionary. Callers can rely on: lookups are live (an entry added later is
// found at the next call, a removed one is gone at once); keys compare
// exactly, case included; the registry lives until the process ends and
// never deletes the objects it lists.
#pragma once

#include "host/rx/AcRxObject.h"

#include <map>
#include <string>

/// A dictionary of run-time objects by name. It does not own its entries.
class AcRxDictionary : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxDictionary);

    /// The entry under `key`, or null.
    AcRxObject* at(const ACHAR* key) const;

    /// Lists `object` under `key` and answers the object listed there before,
    /// or null. A null key lists nothing and answers null.
    AcRxObject* atPut(const ACHAR* key, AcRxObject* object);

    /// Removes the entry under `key` and answers it, or null.
    AcRxObject* remove(const ACHAR* key);

    bool has(const ACHAR* key) const;
    int numEntries() const { return static_cast<int>(entries.size()); }

private:
    std::map<std::wstring, AcRxObject*, std::less<>> entries;
};

/// The name of the class dictionary in the system registry.
#define ACRX_CLASS_DICTIONARY L"ClassDictionary"

/// The host's system registry.
AcRxDictionary* acrxSysRegistry();

/// The class dictionary: every registered class under its name.
AcRxDictionary* acrxClassDictionaryObject();
#define acrxClassDictionary acrxClassDictionaryObject()
