// Dictionary entries kept in a tree ordered by key, case ignored, so an insert
// takes logarithmic time and iteration runs in key order, and indexed by a
// hash of the key, so a lookup by key takes constant time on average.
#include "host/db/AcDbDictionary.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/HostFiling.h"
#include "host/rx/AcRxClass.h"
#include "host/win/WinCrt.h"

#include <algorithm>

namespace {

// Keeps a dictionary's entries in three structures that must agree: entries, ordered by key, and
// index and idIndex, which hold iterators into it for lookup by key and by object. Only addEntry,
// eraseEntry and clearEntries change them. Editing methods go through fileEntry and dropEntry,
// which write an undo record before the change, and applyPartialUndo plays such a record back
// through the same pair. Entries of erased objects stay filed; lookups by key, counts and
// iteration pass over them, and setAt and setName clear them out when their key is wanted.
AcRxObject* makeDictionary() {
    return new AcDbDictionary();
}

// Asked afresh at each use, so an entry reappears under its key if its object is unerased.
bool isLive(const std::pair<const std::wstring, AcDbObjectId>& entry) {
    return !entry.second.isErased();
}

/// What an entry record says was done; undoing it does the opposite.
enum EntryChange : Adesk::Int16 {
    // These values are written into undo records and switched on in applyPartialUndo, so both
    // sides must keep to the same numbers.
    kEntryFiled = 1,
    kEntryDropped = 2,
};

/// Writes the record of an entry change into `filer`, the dictionary's undo
/// filer, if there is one.
void writeEntryRecord(AcDbDwgFiler* filer, EntryChange change, std::wstring_view key,
                      AcDbObjectId id) {
    if (filer == nullptr)
        return;
    // The class comes first and tells whose record this is. applyPartialUndo gets it as classObj
    // and starts reading at the change, so the order of the fields after it must match there.
    filer->writeAddress(AcDbDictionary::desc());
    filer->writeInt16(change);
    filer->writeString(std::wstring(key).c_str());
    filer->writeSoftOwnershipId(AcDbSoftOwnershipId(id));
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbDictionary, AcDbObject, L"DICTIONARY", &makeDictionary);

bool AcDbDictionary::KeyOrder::operator()(std::wstring_view a, std::wstring_view b) const {
    return compareNoCase(a, b) < 0;
}

size_t AcDbDictionary::KeyHash::operator()(std::wstring_view key) const {
    // FNV-1a over the key with A-Z taken as a-z, the only letters KeyOrder
    // takes as equal.
    size_t hash = 14695981039346656037ull;
    // Keys that KeyEqual takes as equal must hash alike, or index would miss them: "Walls" and
    // "WALLS" both hash as "walls".
    for (wchar_t c : key) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        // The product wraps around, which is defined for an unsigned type and is part of the hash.
        hash = (hash ^ static_cast<size_t>(c)) * 1099511628211ull;
    }
    return hash;
}

bool AcDbDictionary::KeyEqual::operator()(std::wstring_view a, std::wstring_view b) const {
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

AcDbDictionary::Entries::iterator AcDbDictionary::findKey(const ACHAR* key) {
    if (key == nullptr)
        return entries.end();
    auto found = index.find(std::wstring_view(key));
    return found != index.end() ? found->second : entries.end();
}

void AcDbDictionary::addEntry(std::wstring_view key, AcDbObjectId id) {
    // A key already filed keeps its old id, and the two indexes are left alone. Callers therefore
    // drop the old entry before they file a new one under its key.
    auto [entry, added] = entries.emplace(key, id);
    if (added) {
        index.emplace(entry->first, entry);
        idIndex.emplace(id.stub(), entry);
    }
}

void AcDbDictionary::eraseEntry(Entries::iterator entry) {
    // One object may be filed under several keys, so its places are searched for the one that
    // points at this very entry; erasing by id would lose the others.
    auto [first, last] = idIndex.equal_range(entry->second.stub());
    for (auto place = first; place != last; ++place) {
        if (place->second == entry) {
            idIndex.erase(place);
            break;
        }
    }
    // The tree entry goes last, since its key is still needed here and erasing it ends the
    // iterator's validity.
    index.erase(entry->first);
    entries.erase(entry);
}

void AcDbDictionary::fileEntry(std::wstring_view key, AcDbObjectId id) {
    writeEntryRecord(undoFiler(), kEntryFiled, key, id);
    addEntry(key, id);
}

void AcDbDictionary::dropEntry(Entries::iterator entry) {
    // Recorded first, while the entry's key and id can still be read.
    writeEntryRecord(undoFiler(), kEntryDropped, entry->first, entry->second);
    eraseEntry(entry);
}

// Entry changes write their own small records in fileEntry and dropEntry, so opening the
// dictionary need not record it.
bool AcDbDictionary::recordsUndoOnOpen() const {
    return false;
}

// Undoes one entry change, or hands the record to the base class when it belongs to another class.
// Because the reversal runs through dropEntry or fileEntry, it writes the opposite record in turn
// if there is an undo filer. Records must be played back newest first: renaming "A" to "a" drops
// "A" and then files "a", and restoring "A" while "a" is still filed gives eDuplicateKey.
Acad::ErrorStatus AcDbDictionary::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* classObj) {
    if (classObj != desc())
        return AcDbObject::applyPartialUndo(filer, classObj);
    Adesk::Int16 change = 0;
    ACHAR* text = nullptr;
    AcDbSoftOwnershipId id;
    filer->readInt16(&change);
    filer->readString(&text);
    const std::wstring key = text != nullptr ? text : L"";
    delete[] text;
    filer->readSoftOwnershipId(&id);
    // One check covers the three reads above, and it comes before the dictionary is touched.
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    assertWriteEnabled(Adesk::kFalse);
    const auto found = findKey(key.c_str());
    switch (change) {
    case kEntryFiled:
        // The id must match too, so a record does not remove another object since filed under the
        // same key.
        if (found == entries.end() || found->second != id)
            return Acad::eKeyNotFound;
        dropEntry(found);
        return Acad::eOk;
    case kEntryDropped:
        if (found != entries.end())
            return Acad::eDuplicateKey;
        fileEntry(key, id);
        return Acad::eOk;
    default:
        return Acad::eInvalidInput;
    }
}

void AcDbDictionary::clearEntries() {
    // The indexes hold iterators into entries, so they are emptied before it.
    idIndex.clear();
    index.clear();
    entries.clear();
}

AcDbDictionary::Entries::const_iterator AcDbDictionary::findKey(const ACHAR* key) const {
    return const_cast<AcDbDictionary*>(this)->findKey(key);
}

AcDbDictionary::Entries::iterator AcDbDictionary::findId(AcDbObjectId id) {
    // The entry first in key order when the object is filed under several keys.
    auto [first, last] = idIndex.equal_range(id.stub());
    auto found = entries.end();
    // Objects under one id come in no useful order, so the smallest key is picked by comparison:
    // filed under "B" and "a", the object is found at "a".
    for (auto place = first; place != last; ++place)
        if (found == entries.end() || entries.key_comp()(place->second->first, found->first))
            found = place->second;
    return found;
}

AcDbDictionary::Entries::const_iterator AcDbDictionary::findId(AcDbObjectId id) const {
    return const_cast<AcDbDictionary*>(this)->findId(id);
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObjectId& id) const {
    assertReadEnabled();
    id.setNull();
    if (key == nullptr)
        return Acad::eInvalidInput;
    auto found = findKey(key);
    // An erased object's entry is reported as missing, though its key is still in the tree.
    if (found == entries.end() || !isLive(*found))
        return Acad::eKeyNotFound;
    id = found->second;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObject*& object,
                                        AcDb::OpenMode mode) const {
    object = nullptr;
    AcDbObjectId id;
    if (Acad::ErrorStatus es = getAt(key, id); es != Acad::eOk)
        return es;
    return acdbOpenObject(object, id, mode);
}

bool AcDbDictionary::has(const ACHAR* key) const {
    AcDbObjectId id;
    return getAt(key, id) == Acad::eOk;
}

bool AcDbDictionary::has(AcDbObjectId id) const {
    assertReadEnabled();
    auto found = findId(id);
    return !id.isNull() && found != entries.end() && isLive(*found);
}

Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId id, std::wstring& name) const {
    assertReadEnabled();
    auto found = findId(id);
    // Unlike has, this does not ask whether the object is live, so the key of an erased object can
    // still be read.
    if (id.isNull() || found == entries.end())
        return Acad::eKeyNotFound;
    name = found->first;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId id, ACHAR*& name) const {
    name = nullptr;
    std::wstring key;
    if (Acad::ErrorStatus es = nameAt(id, key); es != Acad::eOk)
        return es;
    // The caller receives its own copy of the key, which stays valid when the entry is dropped.
    name = db::copyText(key);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* key, AcDbObject* value, AcDbObjectId& id) {
    assertWriteEnabled(Adesk::kFalse);
    id.setNull();
    if (key == nullptr || *key == 0 || value == nullptr)
        return Acad::eInvalidInput;
    if (database() == nullptr)
        return Acad::eNotInDatabase;
    auto found = findKey(key);
    // Filing the same object again under its key succeeds and changes nothing, not even the
    // spelling of the key. Another live object there is refused; an erased one is replaced further
    // down.
    if (found != entries.end() && isLive(*found)) {
        if (found->second != value->objectId())
            return Acad::eDuplicateKey;
        id = found->second;
        return Acad::eOk;
    }
    if (!value->isWriteEnabled())
        return Acad::eNotOpenForWrite;
    if (value->database() != nullptr && value->database() != database())
        return Acad::eWrongDatabase;
    AcDbObjectId valueId = value->objectId();
    // An object with no id yet is added to the dictionary's database here. This comes before any
    // entry changes, so a failure leaves the entries as they were.
    if (valueId.isNull()) {
        if (Acad::ErrorStatus es = database()->addAcDbObject(valueId, value); es != Acad::eOk)
            return es;
    }
    value->setOwnerId(objectId());
    if (found != entries.end())
        dropEntry(found); // the erased object's entry gives way
    fileEntry(key, valueId);
    id = valueId;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& removedId) {
    assertWriteEnabled(Adesk::kFalse);
    removedId.setNull();
    auto found = findKey(key);
    if (found == entries.end() || !isLive(*found))
        return Acad::eKeyNotFound;
    removedId = found->second;
    dropEntry(found);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
    AcDbObjectId removedId;
    return remove(key, removedId);
}

Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId id) {
    assertWriteEnabled(Adesk::kFalse);
    // Takes one entry, the first in key order, when the object has several keys. An erased
    // object's entry can be removed this way, while removal by key does not find it.
    auto found = findId(id);
    if (id.isNull() || found == entries.end())
        return Acad::eKeyNotFound;
    dropEntry(found);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::setName(const ACHAR* oldName, const ACHAR* newName) {
    assertWriteEnabled(Adesk::kFalse);
    if (oldName == nullptr || newName == nullptr || *newName == 0)
        return Acad::eInvalidInput;
    auto old = findKey(oldName);
    if (old == entries.end() || !isLive(*old))
        return Acad::eKeyNotFound;
    auto taken = findKey(newName);
    // Finding the entry itself is allowed, so a name can change in case alone: "walls" to "Walls"
    // passes here, and is dropped and filed anew.
    if (taken != entries.end() && taken != old && isLive(*taken))
        return Acad::eDuplicateKey;
    // The id is copied out because dropEntry ends the entry that old points to.
    const AcDbObjectId id = old->second;
    dropEntry(old);
    // Looked up again, since taken may have been the entry just dropped. What is still found here
    // belongs to an erased object, as a live one was refused above.
    if (auto erasedHolder = findKey(newName); erasedHolder != entries.end())
        dropEntry(erasedHolder);
    fileEntry(newName, id);
    return Acad::eOk;
}

Adesk::UInt32 AcDbDictionary::numEntries() const {
    assertReadEnabled();
    // Walks all the entries, since the size of the tree would count erased objects too.
    return static_cast<Adesk::UInt32>(std::count_if(entries.begin(), entries.end(), isLive));
}

AcDbDictionaryIterator* AcDbDictionary::newIterator() const {
    assertReadEnabled();
    // The iterator gets its own list of keys and ids in key order, so the dictionary may be
    // changed while it runs. Entries filed later do not show up in it.
    std::vector<AcDbDictionaryIterator::Entry> live;
    for (const auto& entry : entries)
        if (isLive(entry))
            live.push_back({entry.first, entry.second});
    return new AcDbDictionaryIterator(std::move(live));
}

bool AcDbDictionaryIterator::next() {
    // The position stops at the end, so further calls keep answering false and do not run past the
    // list.
    if (position < entries.size())
        ++position;
    return !done();
}

const ACHAR* AcDbDictionaryIterator::name() const {
    return done() ? nullptr : entries[position].key.c_str();
}

AcDbObjectId AcDbDictionaryIterator::objectId() const {
    return done() ? AcDbObjectId() : entries[position].id;
}

Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& object,
                                                    AcDb::OpenMode mode) const {
    return acdbOpenObject(object, objectId(), mode);
}
