/*
 * Keeps the pairs of a clone in a vector, in the order their keys first came, with a map from each
 * key to its place in that vector. Lookups go through the map and the iterator walks the vector,
 * so each change has to keep the two in step.
 */
#include "host/db/AcDbIdMapping.h"

#include "host/rx/AcRxClass.h"

ACRX_DEFINE_HOST_MEMBERS(AcDbIdMapping, AcRxObject, nullptr, nullptr);

AcDbIdPair::AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned, bool isPrimary,
                       bool isOwnerXlated)
    : keyId(key), valueId(value), cloned(isCloned), primary(isPrimary),
      ownerXlated(isOwnerXlated) {}

AcDbIdMapping::AcDbIdMapping(AcDb::DeepCloneType context) : context(context) {}

Acad::ErrorStatus AcDbIdMapping::assign(const AcDbIdPair& pair) {
    if (pair.key().isNull())
        return Acad::eNullObjectId;
    // The current size is the place a new pair will take. A known key keeps its old place and only
    // its pair is replaced.
    const auto [entry, added] = indexByKey.try_emplace(pair.key(), pairs.size());
    if (added)
        pairs.push_back(pair);
    else
        pairs[entry->second] = pair;
    return Acad::eOk;
}

bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
    const auto entry = indexByKey.find(pair.key());
    if (entry == indexByKey.end())
        return false;
    pair = pairs[entry->second];
    return true;
}

Acad::ErrorStatus AcDbIdMapping::del(AcDbObjectId key) {
    const auto entry = indexByKey.find(key);
    if (entry == indexByKey.end())
        return Acad::eKeyNotFound;
    const std::size_t index = entry->second;
    indexByKey.erase(entry);
    pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(index));
    // Pairs behind the removed one have moved down by one: after removing place 1 of three, the
    // key at place 2 must point to 1.
    for (auto& [otherKey, otherIndex] : indexByKey)
        if (otherIndex > index)
            --otherIndex;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbIdMapping::origDb(AcDbDatabase*& db) const {
    db = sourceDb;
    return db != nullptr ? Acad::eOk : Acad::eNoDatabase;
}

Acad::ErrorStatus AcDbIdMapping::destDb(AcDbDatabase*& db) const {
    db = targetDb;
    return db != nullptr ? Acad::eOk : Acad::eNoDatabase;
}

bool AcDbIdMappingIter::next() {
    // Stops at the end, so further calls keep answering false.
    if (!done())
        ++position;
    return !done();
}

bool AcDbIdMappingIter::getMap(AcDbIdPair& pair) const {
    if (done())
        return false;
    pair = mapping->pairs[position];
    return true;
}
