// The census of a formwork's placements.
#include "summary/BarCensus.h"

#include "bar/placement/OmRcBarReference.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"

#include <set>

namespace {

BarCensus* currentCensus = nullptr;

const std::vector<BarCensus::Placed> kNone;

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

const std::vector<BarCensus::Placed>& BarCensus::placementsOf(const OmRcFormwork& formwork,
                                                              AcDbObjectId definitionId) {
    auto [entry, isNew] = formworks.try_emplace(formwork.objectId());
    ByDefinition& placed = entry->second;
    if (isNew) {
        for (const AcDbObjectId& placementId : placementsOfCuts(formwork)) {
            AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
            if (placement.openStatus() == Acad::eOk)
                placed[placement->getDefinitionId()].push_back(
                    {placement->layerId(), placement->getBarCount(false)});
        }
    }
    const auto found = placed.find(definitionId);
    return found != placed.end() ? found->second : kNone;
}

AcDbObjectIdArray placementsOfCuts(const OmRcFormwork& formwork) {
    AcDbObjectIdArray collected;
    std::set<AcDbObjectId> seen;
    for (int i = 0; i < formwork.formworkCutCount(); ++i) {
        AcDbObjectPointer<OmRcFormworkCut> cut(formwork.formworkCutAt(i), AcDb::kForNotify);
        if (cut.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray placements;
        cut->getBarReferences(&placements);
        for (const AcDbObjectId& id : placements)
            if (id.isValid() && seen.insert(id).second)
                collected.append(id);
    }
    return collected;
}
