// The deep-clone id map: for each source object met by a deep clone, the id
// of its copy and how it was met. Callers can rely on:
// - compute() finds a pair by its key and fills in the value and flags the
//   map holds; it answers false for a key the map does not hold;
// - assign() enters a pair, replacing the one held under the same key;
// - the iterator walks the pairs in the order their keys were first
//   assigned;
// - the context tells which host operation clones: a plain copy (COPY,
//   MIRROR keeping its source), an explode, an insert, or a wblock.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcRxObject.h"

#include <map>
#include <vector>

class AcDbDatabase;

namespace AcDb {

/// Why a deep clone runs.
enum DeepCloneType {
    kDcCopy = 0,
    kDcExplode = 1,
    kDcInsert = 6,
    kDcWblock = 7,
};

} // namespace AcDb

/// One entry of the id map: the source id (key), the copy's id (value), and
/// whether the object was cloned, was cloned as a primary object (one the
/// caller named), and has had its owner translated.
class AcDbIdPair {
public:
    AcDbIdPair() = default;
    AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned, bool isPrimary = false,
               bool isOwnerXlated = true);

    AcDbObjectId key() const { return keyId; }
    AcDbObjectId value() const { return valueId; }
    bool isCloned() const { return cloned; }
    bool isPrimary() const { return primary; }
    bool isOwnerXlated() const { return ownerXlated; }

    void setKey(AcDbObjectId key) { keyId = key; }
    void setValue(AcDbObjectId value) { valueId = value; }
    void setIsCloned(bool isCloned) { cloned = isCloned; }
    void setIsPrimary(bool isPrimary) { primary = isPrimary; }
    void setIsOwnerXlated(bool isOwnerXlated) { ownerXlated = isOwnerXlated; }

private:
    AcDbObjectId keyId;
    AcDbObjectId valueId;
    bool cloned = false;
    bool primary = false;
    bool ownerXlated = true;
};

class AcDbIdMapping : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbIdMapping);

    AcDbIdMapping() = default;
    explicit AcDbIdMapping(AcDb::DeepCloneType context);

    /// Enters `pair` under its key, replacing what the map held there.
    /// eNullObjectId for a pair with a null key.
    Acad::ErrorStatus assign(const AcDbIdPair& pair);
    /// Fills `pair` (looked up by its key) from the map; false when the map
    /// does not hold the key.
    bool compute(AcDbIdPair& pair) const;
    /// Removes the pair of `key`; eKeyNotFound when there is none.
    Acad::ErrorStatus del(AcDbObjectId key);

    AcDb::DeepCloneType deepCloneContext() const { return context; }
    void setDeepCloneContext(AcDb::DeepCloneType newContext) { context = newContext; }

    /// The database the sources come from and the one the copies go to;
    /// eNoDatabase while not set.
    Acad::ErrorStatus origDb(AcDbDatabase*& db) const;
    Acad::ErrorStatus destDb(AcDbDatabase*& db) const;
    AcDbDatabase* origDb() const { return sourceDb; }
    AcDbDatabase* destDb() const { return targetDb; }
    void setOrigDb(AcDbDatabase* db) { sourceDb = db; }
    void setDestDb(AcDbDatabase* db) { targetDb = db; }

private:
    friend class AcDbIdMappingIter;

    std::vector<AcDbIdPair> pairs; // in the order first assigned
    std::map<AcDbObjectId, std::size_t> indexByKey;
    AcDb::DeepCloneType context = AcDb::kDcCopy;
    AcDbDatabase* sourceDb = nullptr;
    AcDbDatabase* targetDb = nullptr;
};

/// Walks an id map's pairs in the order their keys were first assigned:
///   for (iter.start(); !iter.done(); iter.next()) iter.getMap(pair);
class AcDbIdMappingIter {
public:
    explicit AcDbIdMappingIter(const AcDbIdMapping& map) : mapping(&map) {}

    void start() { position = 0; }
    bool done() const { return position >= mapping->pairs.size(); }
    bool next();
    /// The pair at the iterator; false when done.
    bool getMap(AcDbIdPair& pair) const;

private:
    const AcDbIdMapping* mapping;
    std::size_t position = 0;
};
