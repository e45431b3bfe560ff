// Dictionary lookups by key.
#include "core/DictionaryUtilities.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"

#include <string>

namespace {

// Finds the id filed under a text key by going from a drawing's named-object dictionary to one of
// its dictionaries and from there to the entry. The id lookups check their key or database first
// and meet in lookUpEntry, which closes what it opened before returning, so their callers receive
// an id and have nothing to close. openOrFileEntryForWrite stands apart from that path: it works
// on a dictionary the caller has already opened and hands back an open object.
constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";

bool isEmptyKey(const ACHAR* key) {
    return key == nullptr || key[0] == L'\0';
}

/// The lookup both entries share, after their own checks of the key and the
/// database.
Acad::ErrorStatus lookUpEntry(AcDbDatabase* database, const ACHAR* key, AcDbObjectId* id,
                              const ACHAR* dictionaryName) {
    if (dictionaryName == nullptr)
        dictionaryName = kBarDictionary;
    AcDbDictionary* namedObjects = nullptr;
    // A missing working database arrives here as null from getDictionaryEntry and is answered like
    // a failed open; getDatabaseDictionaryEntry has already turned null away with eNoDatabase.
    if (database == nullptr ||
        database->getNamedObjectsDictionary(namedObjects, AcDb::kForRead) != Acad::eOk)
        return Acad::eNamedObjectsDictUnavailable;
    AcDbObject* entry = nullptr;
    Acad::ErrorStatus es = namedObjects->getAt(dictionaryName, entry, AcDb::kForRead);
    namedObjects->close();
    // The key missing here is the dictionary's own name. Renaming the status leaves eKeyNotFound
    // to mean that the dictionary exists but lacks the entry.
    if (es == Acad::eKeyNotFound)
        return Acad::eDictionaryMissing;
    if (es != Acad::eOk)
        return es;
    const AcDbDictionary* dictionary = AcDbDictionary::cast(entry);
    if (dictionary == nullptr) {
        entry->close();
        return Acad::eDictionaryMissing;
    }
    es = dictionary->getAt(key, *id);
    entry->close();
    return es;
}

} // namespace

Acad::ErrorStatus getDictionaryEntry(const ACHAR* key, AcDbObjectId* id,
                                     const ACHAR* dictionaryName) {
    if (isEmptyKey(key))
        return Acad::eKeyNotFound;
    return lookUpEntry(acdbHostApplicationServices()->workingDatabase(), key, id, dictionaryName);
}

Acad::ErrorStatus getDefinitionIdByNumber(int number, AcDbObjectId* id,
                                          const ACHAR* dictionaryName) {
    const std::wstring key = std::to_wstring(number);
    return getDictionaryEntry(key.c_str(), id, dictionaryName);
}

Acad::ErrorStatus getDatabaseDictionaryEntry(const ACHAR* key, AcDbObjectId* id,
                                             AcDbDatabase* database, const ACHAR* dictionaryName) {
    if (database == nullptr)
        return Acad::eNoDatabase;
    if (isEmptyKey(key))
        return Acad::eKeyNotFound;
    // Every outcome of the final lookup is passed on: a failure answered as
    // success would hand the caller an id that was never found.
    return lookUpEntry(database, key, id, dictionaryName);
}

Acad::ErrorStatus openOrFileEntryForWrite(AcDbDictionary* dictionary, const ACHAR* key,
                                          AcDbObject*& object, AcDbObject* (*make)()) {
    Acad::ErrorStatus es = dictionary->getAt(key, object, AcDb::kForWrite);
    // Only a missing key leads to filing. An entry that exists but fails to open returns its
    // status here, so it is never replaced by a new object.
    if (es != Acad::eKeyNotFound || make == nullptr)
        return es;
    AcDbObject* made = make();
    AcDbObjectId madeId;
    es = dictionary->setAt(key, made, madeId);
    if (es == Acad::eOk)
        object = made;
    else
        delete made;
    return es;
}
