// The lookup of a bar definition's kind in the table of kinds.
#include "bar/definition/BarKindTraits.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/ClassKindTable.h"

// Finds the table row for a definition's registered class, so that calling code can ask how a kind
// behaves, or copy an object, without naming subclasses. Both copyOfKind overloads take their
// copier from kindTraits and fall back to the plain constructor.
const BarKind* nearestBarKind(const AcRxClass* aClass) {
    return nearestKindRow(barKinds(), aClass);
}

const BarKindTraits& kindTraits(const OmRcBarDefinition& definition) {
    // Static, so the reference returned for a class with no row outlives the call.
    static const BarKindTraits plain;
    const BarKind* kind = nearestBarKind(definition.isA());
    return kind != nullptr ? kind->traits : plain;
}

std::unique_ptr<OmRcBarDefinition> copyOfKind(const OmRcBarDefinition& source, const ACHAR* item,
                                              const AcGePoint3dArray* points) {
    if (const auto copy = kindTraits(source).copyWithPoints; copy != nullptr)
        return std::unique_ptr<OmRcBarDefinition>(copy(source, item, points));
    return std::make_unique<OmRcBarDefinition>(source, item, points);
}

std::unique_ptr<OmRcBarDefinition> copyOfKind(const OmRcBarDefinition& source, const ACHAR* item,
                                              const OmRcBarVertexArray& chain) {
    if (const auto copy = kindTraits(source).copyWithChain; copy != nullptr)
        return std::unique_ptr<OmRcBarDefinition>(copy(source, item, chain));
    // A null item stays unset here, while the overload with points lets the plain constructor pick
    // the next free number.
    return std::make_unique<OmRcBarDefinition>(source, item, chain);
}
