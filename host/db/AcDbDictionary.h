// The host's dictionary: objects of a database filed under text keys.
// Callers can rely on: keys compare without regard to case ("Items" and
// "ITEMS" are one key; A-Z equal a-z, other characters only themselves), and
// iteration runs in key order under that comparison; an entry whose object
// is erased stays filed but counts as absent (getAt answers eKeyNotFound,
// iteration and numEntries skip it) and a new object may take its key; the
// dictionary becomes the owner of what setAt files; remove leaves the object
// in the database. Keys keep the spelling they were filed with.
#pragma once

#include "host/db/AcDbDictionaryIterator.h"
#include "host/db/AcDbObject.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

class AcDbDictionary : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbDictionary);

    AcDbDictionary() = default;

    /// eKeyNotFound when no live entry has the key; eInvalidInput for a null key.
    Acad::ErrorStatus getAt(const ACHAR* key, AcDbObjectId& id) const;
    /// Looks the key up and opens its object (the statuses of acdbOpenObject).
    Acad::ErrorStatus getAt(const ACHAR* key, AcDbObject*& object, AcDb::OpenMode mode) const;
    bool has(const ACHAR* key) const;
    bool has(AcDbObjectId id) const;

    /// The key `id` is filed under, as a new[] text the caller frees with
    /// delete[]; eKeyNotFound when it is not filed here.
    Acad::ErrorStatus nameAt(AcDbObjectId id, ACHAR*& name) const;
    Acad::ErrorStatus nameAt(AcDbObjectId id, std::wstring& name) const;

    /// Files `value` under `key`, adding it to the dictionary's database when
    /// it is in none, and makes the dictionary its owner. eDuplicateKey when
    /// another live object has the key (filing the same object again is
    /// eOk); eInvalidInput for a null or empty key or a null value;
    /// eNotOpenForWrite when the value is not write-enabled; eWrongDatabase
    /// for a value of another database; eNotInDatabase while the dictionary
    /// itself is in none.
    Acad::ErrorStatus setAt(const ACHAR* key, AcDbObject* value, AcDbObjectId& id);

    /// Takes the entry out; the object stays in the database. eKeyNotFound
    /// when absent.
    Acad::ErrorStatus remove(const ACHAR* key);
    Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& removedId);
    Acad::ErrorStatus remove(AcDbObjectId id);

    /// Re-keys an entry: eKeyNotFound when `oldName` is absent, eDuplicateKey
    /// when another entry has `newName` (a change of case only is eOk).
    Acad::ErrorStatus setName(const ACHAR* oldName, const ACHAR* newName);

    /// The number of live entries.
    Adesk::UInt32 numEntries() const;

    /// An iterator over the live entries as they are now, in key order; the
    /// caller deletes it.
    AcDbDictionaryIterator* newIterator() const;

    /// DWG: UInt32 count, then per entry the key and a soft ownership id.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    /// DXF: 100 "AcDbDictionary", 280 hard-owner flag, 281 merge style, then
    /// 3 key and 350 id per entry.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    /// Puts back one entry change recorded by setAt, remove or setName.
    Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;

protected:
    /// False: each entry change records itself (see applyPartialUndo), and
    /// what else changes the dictionary records its whole state first.
    bool recordsUndoOnOpen() const override;

private:
    /// Keys in order with case ignored; looks up by any text without a copy.
    struct KeyOrder {
        using is_transparent = void;
        bool operator()(std::wstring_view a, std::wstring_view b) const;
    };
    // A tree, not a sorted vector: item keys "1", "2", ... sort as text and
    // land in the middle, so a vector moved half its entries on every insert.
    using Entries = std::map<std::wstring, AcDbObjectId, KeyOrder>;

    /// Hashes and compares keys with case ignored, as KeyOrder orders them.
    struct KeyHash {
        size_t operator()(std::wstring_view key) const;
    };
    struct KeyEqual {
        bool operator()(std::wstring_view a, std::wstring_view b) const;
    };
    // Beside the tree, for lookups by key in constant time on average: each
    // entry's key (a view of the tree's own text, which stays put while the
    // entry lives) to its place in the tree.
    using KeyIndex = std::unordered_map<std::wstring_view, Entries::iterator, KeyHash, KeyEqual>;
    // And for lookups by object: each entry's place under its object's stub.
    // One object may be filed under several keys, so a stub may have several.
    using IdIndex = std::unordered_multimap<const AcDbStub*, Entries::iterator>;

    Entries::iterator findKey(const ACHAR* key);
    Entries::const_iterator findKey(const ACHAR* key) const;
    Entries::iterator findId(AcDbObjectId id);
    Entries::const_iterator findId(AcDbObjectId id) const;

    /// The only ways entries change, so the index always matches the tree.
    /// addEntry keeps an entry already filed under an equal key.
    void addEntry(std::wstring_view key, AcDbObjectId id);
    void eraseEntry(Entries::iterator entry);
    void clearEntries();
    /// addEntry and eraseEntry for a change made by a caller: each writes
    /// the record that undoes it.
    void fileEntry(std::wstring_view key, AcDbObjectId id);
    void dropEntry(Entries::iterator entry);

    Entries entries;
    KeyIndex index;
    IdIndex idIndex;
};
