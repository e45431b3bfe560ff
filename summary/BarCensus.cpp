// The census of a formwork's placements.
#include "summary/BarCensus.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ArrayGrowth.h"
#include "core/DrawingWatch.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"

#include <set>

namespace {

BarCensus* currentCensus = nullptr;

const std::vector<BarCensus::Placed> kNone;

/// The census a drawing keeps, forgotten at every change of what it reads:
/// the cuts' lists, each placement's definition, layer and bar count (a
/// row's count comes from its definition), and the formworks' cuts.
class KeptCensus : public DrawingWatch {
public:
    explicit KeptCensus(AcDbDatabase* database)
        : DrawingWatch(database), census(BarCensus::Detached{}) {}

    BarCensus census;

protected:
    void touched(const AcDbObject& object) override {
        for (AcRxClass* read : {OmRcBarReference::desc(), OmRcBarDefinition::desc(),
                                OmRcFormworkCut::desc(), OmRcFormwork::desc()})
            if (read != nullptr && object.isKindOf(read)) {
                census.clear();
                return;
            }
    }
};

} // namespace

BarCensus::BarCensus() : isOuter(currentCensus == nullptr) {
    if (isOuter)
        currentCensus = this;
}

BarCensus::~BarCensus() {
    if (isOuter)
        currentCensus = nullptr;
}

BarCensus* BarCensus::current() {
    return currentCensus;
}

BarCensus* BarCensus::keptOf(AcDbDatabase* database) {
    KeptCensus* kept = watchOf<KeptCensus>(database);
    return kept != nullptr ? &kept->census : nullptr;
}

const std::vector<BarCensus::Placed>& BarCensus::placementsOf(const OmRcFormwork& formwork,
                                                              AcDbObjectId definitionId) {
    auto [entry, isNew] = formworks.try_emplace(formwork.objectId());
    ByDefinition& placed = entry->second;
    // A cut or placement open for write elsewhere is left out, as a count
    // without a census leaves it out; since it may close unchanged, unheard,
    // a formwork read without it is read again by the next count.
    if (isNew || partlyRead.contains(formwork.objectId())) {
        placed.clear();
        bool isWhole = true;
        for (const AcDbObjectId& placementId : placementsOfCuts(formwork, &isWhole)) {
            AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() == Acad::eOk)
                placed[placement->getDefinitionId()].push_back(
                    {placement->layerId(), placement->getBarCount(false)});
            else if (placement.openStatus() != Acad::eWasErased)
                isWhole = false;
        }
        if (isWhole)
            partlyRead.erase(formwork.objectId());
        else
            partlyRead.insert(formwork.objectId());
    }
    const auto found = placed.find(definitionId);
    return found != placed.end() ? found->second : kNone;
}

AcDbObjectIdArray placementsOfCuts(const OmRcFormwork& formwork, bool* isWhole) {
    AcDbObjectIdArray collected;
    std::set<AcDbObjectId> seen;
    for (int i = 0; i < formwork.formworkCutCount(); ++i) {
        AcDbObjectPointer<OmRcFormworkCut> cut(formwork.formworkCutAt(i), AcDb::kForNotify);
        if (cut.openStatus() != Acad::eOk) {
            if (isWhole != nullptr && cut.openStatus() != Acad::eWasErased)
                *isWhole = false;
            continue;
        }
        AcDbObjectIdArray placements;
        cut->getBarReferences(&placements);
        makeRoomFor(collected, placements.length());
        for (const AcDbObjectId& id : placements)
            if (id.isValid() && seen.insert(id).second)
                collected.append(id);
    }
    return collected;
}
