// The bar definitions of a drawing by their shape key.
#include "bar/definition/DefinitionShapeIndex.h"

#include "bar/definition/OmRcBarDefinition.h"

#include "host/db/AcDbDictionary.h"

#include <cmath>
#include <memory>

namespace {

/// Wider than the comparison's tolerances of length and diameter (1e-10
/// each), so that no definition the comparison takes as equal falls outside
/// the window.
constexpr double kWindow = 1e-9;

} // namespace

std::optional<DefinitionShapeKey> definitionShapeKey(const OmRcBarDefinition& definition) {
    if (definition.isA() != OmRcBarDefinition::desc() || definition.isVariable())
        return std::nullopt;
    const double length =
        definition.getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                             /*variant=*/0);
    if (!std::isfinite(length) || !std::isfinite(definition.getDiameter()))
        return std::nullopt;
    const int count = definition.vertices != nullptr ? definition.vertices->length() : 0;
    return DefinitionShapeKey{count, length, definition.getDiameter()};
}

void DefinitionShapeIndex::touched(const AcDbObject& object) {
    if (object.isKindOf(OmRcBarDefinition::desc()))
        pending.insert(object.objectId());
}

std::vector<AcDbObjectId> DefinitionShapeIndex::candidates(const AcDbDictionary& filed,
                                                           const DefinitionShapeKey& key) {
    if (!isFilled) {
        const std::unique_ptr<AcDbDictionaryIterator> entries(filed.newIterator());
        for (; entries != nullptr && !entries->done(); entries->next())
            pending.insert(entries->objectId());
        isFilled = true;
    }
    keyChanged();
    std::vector<AcDbObjectId> found(unkeyed.begin(), unkeyed.end());
    // Bars of one length come in every diameter: those of another are
    // passed over here rather than opened by the caller.
    const auto first = keyed.lower_bound({key.vertexCount, key.length - kWindow});
    const auto last = keyed.upper_bound({key.vertexCount, key.length + kWindow});
    for (auto entry = first; entry != last; ++entry)
        if (std::fabs(entry->second.diameter - key.diameter) <= kWindow)
            found.push_back(entry->second.id);
    return found;
}

void DefinitionShapeIndex::keyChanged() {
    for (auto next = pending.begin(); next != pending.end();) {
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus opened = acdbOpenObject(object, *next, AcDb::kForRead);
        if (opened != Acad::eOk) {
            // An erased definition keeps its key until it is unerased, which
            // marks it again; one open for write elsewhere waits.
            next = opened == Acad::eWasOpenForWrite ? std::next(next) : pending.erase(next);
            continue;
        }
        rekey(*next, OmRcBarDefinition::cast(object));
        object->close();
        next = pending.erase(next);
    }
}

void DefinitionShapeIndex::objectOpenedForModify(const AcDbDatabase*, const AcDbObject*) {}

void DefinitionShapeIndex::objectModified(const AcDbDatabase* database, const AcDbObject* object) {
    // The drawing refuses a second write open, so the definition stays as
    // it closes until a write open changes it again. Before the first
    // search the index is filled from the dictionary; an erased definition
    // keeps the key it had (see keyChanged).
    const OmRcBarDefinition* definition =
        isFilled && !object->isErased() ? OmRcBarDefinition::cast(object) : nullptr;
    if (definition == nullptr) {
        DrawingWatch::objectModified(database, object);
        return;
    }
    rekey(object->objectId(), definition);
    pending.erase(object->objectId());
}

void DefinitionShapeIndex::rekey(AcDbObjectId id, const OmRcBarDefinition* definition) {
    const std::optional<DefinitionShapeKey> key =
        definition != nullptr ? definitionShapeKey(*definition) : std::nullopt;
    if (const auto filed = keyOf.find(id); key.has_value() && filed != keyOf.end()) {
        const Keyed::iterator entry = filed->second;
        if (entry->first == std::make_pair(key->vertexCount, key->length)) {
            entry->second.diameter = key->diameter;
            return;
        }
    }
    unfile(id);
    if (definition == nullptr)
        return;
    if (key.has_value())
        keyOf[id] = keyed.insert({{key->vertexCount, key->length}, {id, key->diameter}});
    else
        unkeyed.insert(id);
}

void DefinitionShapeIndex::unfile(AcDbObjectId id) {
    unkeyed.erase(id);
    if (const auto filed = keyOf.find(id); filed != keyOf.end()) {
        keyed.erase(filed->second);
        keyOf.erase(filed);
    }
}
