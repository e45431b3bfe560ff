// The segment walks, planar point routines, variant copies and filing
// statuses shared by the sources of the bar definition.
#include "bar/definition/OmRcBarDefinitionHelpers.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "core/AngleUtilities.h"

#include <cmath>

// Turns chain vertices into segments, measures planar directions and points, builds rebuilt
// variant copies and sorts filing statuses. Two segment numberings exist and can disagree: this
// lookup skips every vertex that follows an arc mark, while walkSegments jumps past an arc's
// middle vertex without testing it. With five vertices and marks on 0 and 1, the lookup starts
// segments at 0 and 3, the walk at 0, 2 and 3. An index from one is therefore not interchangeable
// with the other.
int segmentStartVertex(const OmRcBarVertexArray& chain, int segment) {
    if (segment < 0)
        return -1;
    int counted = -1;
    for (int i = 0; i <= chain.length() - 2; ++i) {
        if (i > 0 && chain.at(i - 1)->isArcStart())
            continue;
        if (++counted == segment)
            return i;
    }
    return -1;
}

std::vector<ChainSegment> walkSegments(const OmRcBarVertexArray& chain) {
    std::vector<ChainSegment> segments;
    const int count = chain.length();
    int i = 0;
    while (i < count - 1) {
        // With four vertices marked at 0 and 2, the walk yields an arc from 0, then a straight
        // segment from 2.
        const bool isArc = chain.at(i)->isArcStart() && i + 2 < count;
        segments.push_back({static_cast<int>(segments.size()), i, isArc});
        i += isArc ? 2 : 1;
    }
    return segments;
}

double planarAngle(const AcGePoint3d& from, const AcGePoint3d& to) {
    const double angle = std::atan2(to.y - from.y, to.x - from.x);
    // atan2 gives negative angles below the X axis; straight down, −π/2 becomes 3π/2.
    return angle < 0.0 ? angle + kTwoPi : angle;
}

AcGePoint3d planarPolar(const AcGePoint3d& base, double angle, double distance) {
    return {base.x + distance * std::cos(angle), base.y + distance * std::sin(angle), base.z};
}

// An empty variant list still passes here; makeVariantCopy then returns null for every index.
bool answersByVariant(const OmRcBarDefinition& definition) {
    return (definition.variable != 0 || definition.variableTransient != 0) &&
           definition.variants != nullptr;
}

std::unique_ptr<OmRcBarDefinition> makeVariantCopy(const OmRcBarDefinition& definition,
                                                   int variant) {
    const OmRcBarVertexArray* chain = definition.vertices.get();
    if (chain == nullptr || chain->isEmpty() || definition.variants == nullptr)
        return nullptr;
    const OmRcBarVariantList& list = *definition.variants;
    if (variant < 0 || variant >= static_cast<int>(list.size()))
        return nullptr;
    const OmRcBarVariant* record = list[static_cast<size_t>(variant)].get();
    // Surplus offsets are accepted; only a shortage is refused.
    if (record == nullptr || record->offsets.length() < chain->length())
        return nullptr;

    auto copy = std::make_unique<OmRcBarDefinition>(definition, nullptr);
    copy->clearVariants();
    copy->applyVariant(record);
    // Rebuilding comes last so that the geometry reflects the applied variant.
    copy->rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    return copy;
}

bool isTemporaryItem(const OmRcBarDefinition& definition) {
    return definition.item == kTemporaryItem;
}

const ACHAR* filingDictionaryName(const OmRcBarDefinition& definition) {
    return kindTraits(definition).yard ? L"OMRC_YARD_DICT" : L"OMRC_BAR_DICT";
}

bool isLengthConflict(Acad::ErrorStatus es) {
    return es == Acad::eAboveMaxBarLength || es == Acad::eBelowMinSegment ||
           es == Acad::eRingBendCheck;
}

bool isAcceptedFiling(Acad::ErrorStatus es) {
    // An equal shape under another text is accepted here without counting as a length conflict.
    return es == Acad::eOk || es == Acad::eEqualShapeOtherText || isLengthConflict(es);
}
