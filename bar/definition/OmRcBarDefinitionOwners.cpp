// The objects that use a definition: the formwork cuts that hold its
// placements (ownerIds) and the summaries that show it (summaryIds); the
// notifications that keep both lists right, the relaying of changes and
// erases to them, the hiding of its bar cuts and telling them of a change,
// the placements the owners hold, the counting of its bars in the owner
// cuts and formworks, and the hand-over of formwork counts.
//
// The cuts, cut views, bar cuts and summaries belong to later subsystems.
// This is the one source of the definition that talks to them, through the
// functions of OmRcBarDefinitionFunctions.h; it reaches them only by id, so
// every object that does not open is passed over without a status.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OpenForCounting.h"
#include "bar/definition/SpaceEntityIterator.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/ObjectIdHash.h"
#include "core/OmVxEntity.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/Korvane.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbObjectPointer.h"

#include <optional>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kCountWithoutElements = 11;

bool isRestrictedAway(const AcDbObjectIdArray* formworkIds, AcDbObjectId formworkId) {
    return formworkIds != nullptr && !formworkIds->contains(formworkId);
}

/// Raises a definition open for read to write for one change and lowers it
/// again afterwards; a definition open for write stays as it is.
class WriteAccess {
public:
    explicit WriteAccess(OmRcBarDefinition& definition) : definition(definition) {
        if (definition.isWriteEnabled())
            return;
        granted = definition.upgradeOpen() == Acad::eOk;
        upgraded = granted;
    }
    ~WriteAccess() {
        if (upgraded)
            definition.downgradeOpen();
    }
    WriteAccess(const WriteAccess&) = delete;
    WriteAccess& operator=(const WriteAccess&) = delete;

    bool isGranted() const { return granted; }

private:
    OmRcBarDefinition& definition;
    bool granted = true;
    bool upgraded = false;
};

bool isPlacementOrDefinition(const AcDbObject* object) {
    return OmRcBarReference::cast(object) != nullptr || object->isKindOf(OmRcBarDefinition::desc());
}

/// The one walk from a definition's owner cuts to the cut views of their
/// formworks: for each owner cut that opens, each cut view of its formwork,
/// in the order the formwork lists them. The cut and its formwork stay open
/// for read while their views are visited; a view reached through two owners
/// is visited twice.
template <class Visit> void forEachOwnerCutView(const AcDbObjectIdArray& ownerIds, Visit visit) {
    for (const AcDbObjectId ownerId : ownerIds) {
        AcDbObjectPointer<OmRcFormworkCut> owner(ownerId, AcDb::kForRead);
        if (owner.openStatus() != Acad::eOk)
            continue;
        AcDbObjectPointer<OmRcFormwork> formwork(owner->formworkId(), AcDb::kForRead);
        if (formwork.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray viewIds;
        formwork->getCutViews(&viewIds);
        for (const AcDbObjectId viewId : viewIds)
            visit(owner.object(), viewId);
    }
}

/// The bar cuts cut view `viewId` shows; none when it does not open.
AcDbObjectIdArray barCutsOf(AcDbObjectId viewId) {
    AcDbObjectIdArray barCutIds;
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    if (view.openStatus() == Acad::eOk)
        view->getBarCutIds(&barCutIds);
    return barCutIds;
}

/// Each bar cut that shows `definition`, open for read, in every cut view of
/// its owner cuts' formworks: each view once, in the order the owners name
/// them.
template <class Visit> void forEachBarCutOf(const OmRcBarDefinition& definition, Visit visit) {
    if (definition.ownerIds == nullptr || definition.ownerIds->isEmpty())
        return;
    AcDbObjectIdArray cutViews;
    forEachOwnerCutView(*definition.ownerIds, [&](OmRcFormworkCut*, AcDbObjectId viewId) {
        if (!cutViews.contains(viewId))
            cutViews.append(viewId);
    });
    for (const AcDbObjectId viewId : cutViews)
        for (const AcDbObjectId barCutId : barCutsOf(viewId)) {
            AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForRead);
            if (barCut.openStatus() == Acad::eOk &&
                barCut->barDefinitionId() == definition.objectId())
                visit(*barCut.object());
        }
}

/// Tells bar cut `barCutId` of the change when it shows `definition`. The
/// definition goes down to read for the call, so that the cut can open it.
void tellBarCut(OmRcBarDefinition& definition, AcDbObjectId barCutId, OmRcFormworkCut* owner) {
    AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForWrite);
    if (barCut.openStatus() != Acad::eOk || barCut->barDefinitionId() != definition.objectId())
        return;
    AcDbVoidPtrArray changes;
    changes.append(static_cast<AcDbObject*>(owner));
    const bool downgraded = definition.downgradeOpen() == Acad::eOk;
    barCut->relatedObjectModified(&definition, &changes);
    if (downgraded)
        definition.upgradeOpen();
}

/// Tells each object of `ids` that opens as T of the erase or its undo.
template <class T>
void tellErased(const AcDbObjectIdArray* ids, const OmRcBarDefinition* source, bool erasing) {
    if (ids == nullptr)
        return;
    const AcDbObjectIdArray copy = *ids;
    for (const AcDbObjectId id : copy) {
        AcDbObjectPointer<T> object(id, AcDb::kForRead);
        if (object.openStatus() == Acad::eOk)
            object->relatedObjectErased(source, erasing);
    }
}

} // namespace

void OmRcBarDefinition::onReferenceModified(AcDbObject*) {}

Acad::ErrorStatus OmRcBarDefinition::addOwnerId(AcDbObjectId id) {
    if (ownerIds != nullptr && ownerIds->contains(id))
        return Acad::eOk;
    WriteAccess access(*this);
    if (!access.isGranted())
        return Acad::eNotOpenForWrite;
    // Asked before the list changes, so that undo puts it back.
    assertWriteEnabled();
    // A definition built outside the normal constructors may lack the list;
    // its first owner makes it.
    if (ownerIds == nullptr)
        ownerIds = std::make_unique<AcDbObjectIdArray>();
    ownerIds->append(id);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarDefinition::removeOwnerId(AcDbObjectId id) {
    if (ownerIds == nullptr || !ownerIds->contains(id))
        return Acad::eOk;
    WriteAccess access(*this);
    if (!access.isGranted())
        return Acad::eNotOpenForWrite;
    assertWriteEnabled();
    ownerIds->remove(id);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarDefinition::getOwnerIds(AcDbObjectIdArray& ids) const {
    if (ownerIds == nullptr)
        return Acad::eNullObjectId;
    ids = *ownerIds;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarDefinition::getOwnerIdAt(int index, AcDbObjectId* id) {
    if (ownerIds == nullptr)
        return Acad::eNullObjectId;
    while (ownerIds->contains(AcDbObjectId::kNull)) {
        const int before = ownerIds->length();
        removeOwnerId(AcDbObjectId::kNull);
        // A definition that cannot be raised to write keeps its null ids;
        // they are then skipped in place rather than looped over.
        if (ownerIds->length() == before)
            break;
    }
    if (index < 0 || index >= ownerIds->length())
        return Acad::eIndexOutOfRange;
    *id = (*ownerIds)[index];
    return Acad::eOk;
}

void OmRcBarDefinition::collectPlacementIds(AcDbObjectIdArray& ids) const {
    if (ownerIds == nullptr)
        return;
    for (const AcDbObjectId ownerId : *ownerIds) {
        AcDbObjectPointer<OmRcFormworkCut> cut(ownerId, AcDb::kForRead);
        if (cut.openStatus() == Acad::eOk)
            cut->getBarReferencesOfDefinition(objectId(), &ids);
    }
}

Acad::ErrorStatus OmRcBarDefinition::addSummaryId(AcDbObjectId id) {
    assertWriteEnabled();
    if (summaryIds == nullptr)
        return Acad::eNoList;
    if (summaryIds->contains(id))
        return Acad::eIdAlreadyListed;
    summaryIds->append(id);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarDefinition::removeSummaryId(AcDbObjectId id) {
    assertWriteEnabled();
    if (summaryIds == nullptr)
        return Acad::eNoList;
    if (!summaryIds->contains(id))
        return Acad::eIdNotListed;
    summaryIds->remove(id);
    return Acad::eOk;
}

void OmRcBarDefinition::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    if (source == nullptr || !isPlacementOrDefinition(source) || summaryIds == nullptr)
        return;
    for (const AcDbObjectId summaryId : *summaryIds) {
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
        if (summary.openStatus() == Acad::eOk)
            summary->relatedObjectModified(this, changes);
    }
}

void OmRcBarDefinition::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    if (source == nullptr)
        return;
    assertWriteEnabled();
    if (const OmRcBarReference* placement = OmRcBarReference::cast(source)) {
        if (ownerIds == nullptr)
            return;
        // The cut stays listed as long as it holds any placement at all, of
        // this definition or another: the list names cuts, not placements.
        const AcDbObjectId ownerId = placement->getOwnerId();
        AcDbObjectPointer<OmRcFormworkCut> cut(ownerId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            return;
        if (erasing) {
            if (cut->barReferenceCount() == 0)
                ownerIds->remove(ownerId);
        } else if (!ownerIds->contains(ownerId)) {
            ownerIds->append(ownerId);
        }
        return;
    }
    if (Korvane::cast(source) != nullptr) {
        if (erasing)
            removeSummaryId(source->objectId());
        else
            addSummaryId(source->objectId());
    }
}

void OmRcBarDefinition::setHidden(int hidden) {
    assertWriteEnabled();
    if (hidden == 1 && shown)
        shown = false;
    else if (hidden == 0 && !shown)
        shown = true;
    else
        return;
    const AcDb::Visibility visibility = hidden == 1 ? AcDb::kInvisible : AcDb::kVisible;
    forEachBarCutOf(*this, [&](OmRcBarCut& barCut) {
        const Acad::ErrorStatus es = barCut.upgradeOpen();
        if (es == Acad::eOk || es == Acad::eWasOpenForWrite)
            barCut.setVisibility(visibility, Adesk::kTrue);
    });
}

bool OmRcBarDefinition::isHidden() const {
    return !shown;
}

void OmRcBarDefinition::copyFormworkCounts(AcDbObjectId sourceDefinitionId) {
    AcDbObjectIdArray formworkIds;
    SpaceEntityIterator entities;
    for (AcDbObjectId id; entities.getEntityId(&id, /*stepAfterwards=*/true) == Acad::eOk;) {
        OmRcFormwork* formwork = nullptr;
        if (acdbOpenObject(formwork, id, AcDb::kForNotify) != Acad::eOk)
            continue;
        formworkIds.append(id);
        formwork->close();
    }
    entities.close();

    AcApDocument* document = acDocManager->curDocument();
    const bool locked =
        acDocManager->lockDocument(document, AcAp::kWrite, /*globalCommandName=*/nullptr,
                                   /*localCommandName=*/nullptr,
                                   /*prompt=*/true) == Acad::eOk;
    for (const AcDbObjectId formworkId : formworkIds) {
        OmRcFormwork* formwork = nullptr;
        if (acdbOpenObject(formwork, formworkId, AcDb::kForWrite) != Acad::eOk)
            continue;
        formwork->setBarCount(objectId(), formwork->barCount(sourceDefinitionId));
        formwork->close();
    }
    if (locked)
        acDocManager->unlockDocument(document);
}

void tellBarCuts(OmRcBarDefinition& definition) {
    // A definition in no drawing (the trial copy) is shown by no bar cut.
    if (definition.objectId().isNull())
        return;
    const AcDbObjectIdArray owners = *definition.ownerIds;
    forEachOwnerCutView(owners, [&](OmRcFormworkCut* owner, AcDbObjectId viewId) {
        for (const AcDbObjectId barCutId : barCutsOf(viewId))
            tellBarCut(definition, barCutId, owner);
    });
}

void tellDescriptionsOfItem(OmRcBarDefinition& definition) {
    if (definition.objectId().isNull())
        return;
    // The definition goes down to read meanwhile, so that what is told can
    // read its item.
    const bool downgraded = definition.downgradeOpen() == Acad::eOk;
    forEachBarCutOf(definition, [](OmRcBarCut& barCut) {
        if (barCut.annotationIds == nullptr)
            return;
        const AcDbObjectIdArray descriptionIds = *barCut.annotationIds;
        for (const AcDbObjectId id : descriptionIds) {
            AcDbObjectPointer<OmVxEntity> description(id, AcDb::kForWrite);
            if (description.openStatus() == Acad::eOk)
                description->relatedObjectModified(&barCut, /*changes=*/nullptr);
        }
    });
    if (downgraded)
        definition.upgradeOpen();
}

void tellOwnersErased(const OmRcBarDefinition& definition, bool erasing) {
    tellErased<OmRcFormworkCut>(definition.ownerIds.get(), &definition, erasing);
    tellErased<Korvane>(definition.summaryIds.get(), &definition, erasing);
}

AcDbObjectIdArray placementsOfOwners(const OmRcBarDefinition& definition) {
    AcDbObjectIdArray placements;
    if (definition.ownerIds == nullptr)
        return placements;
    // Each once through a set: an owner cut of an element holds thousands.
    std::unordered_set<AcDbObjectId, ObjectIdHash> listed;
    for (const AcDbObjectId ownerId : *definition.ownerIds) {
        OmRcFormworkCut* cut = nullptr;
        if (acdbOpenObject(cut, ownerId, AcDb::kForRead) != Acad::eOk)
            continue;
        // Room for all at once: grown a step at a time, the list would be
        // copied once a step.
        placements.setPhysicalLength(placements.length() + cut->barReferenceCount());
        for (int i = 0; i < cut->barReferenceCount(); ++i) {
            AcDbObjectId id;
            cut->barReferenceAt(i, &id);
            if (!id.isNull() && listed.insert(id).second)
                placements.append(id);
        }
        cut->close();
    }
    return placements;
}

std::optional<AcDbObjectId> selectedPlacement(AcDbObjectId selectedId) {
    AcDbObjectPointer<AcDbObject> object(selectedId, AcDb::kForRead);
    if (object.openStatus() == Acad::eWasErased)
        return std::nullopt;
    if (object.openStatus() != Acad::eOk && object.open(selectedId, AcDb::kForNotify) != Acad::eOk)
        return std::nullopt;
    const OmRcBarCut* barCut = OmRcBarCut::cast(object.object());
    return barCut != nullptr ? barCut->getPlacementId() : selectedId;
}

int itemOfDefinition(AcDbObjectId definitionId) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    return definition.openStatus() == Acad::eOk ? definition->itemAsInt() : 0;
}

double OmRcBarDefinition::averagePlacedLength() const {
    int firstNumber = 0;
    int numbering = 0;
    const int count = getVariantNumbering(&firstNumber, &numbering);
    if (count <= 0)
        return -1.0;
    std::vector<double> lengths;
    for (int i = 0; i < count; ++i)
        lengths.push_back(getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/true, i));

    AcDbObjectIdArray owners;
    getOwnerIds(owners);
    double sum = 0.0;
    double bars = 0.0;
    for (const AcDbObjectId ownerId : owners) {
        if (ownerId.isNull())
            continue;
        OmRcFormworkCut* cut = openForCounting<OmRcFormworkCut>(ownerId);
        if (cut == nullptr)
            continue;
        AcDbObjectIdArray placementIds;
        cut->getBarReferences(&placementIds);
        for (const AcDbObjectId placementId : placementIds) {
            if (placementId.isNull())
                continue;
            OmRcBarReference* placement = openForCounting<OmRcBarReference>(placementId);
            if (placement == nullptr)
                continue;
            const OmRcBarRowReference* row = OmRcBarRowReference::cast(placement);
            if (row != nullptr && row->getDefinitionId() == objectId()) {
                AcArray<int> indices;
                row->getVariantIndices(indices);
                for (const int index : indices) {
                    if (index < 0 || index >= count)
                        break;
                    sum += lengths[static_cast<size_t>(index)];
                    bars += 1.0;
                }
            }
            placement->close();
        }
        cut->close();
    }
    return bars > 1e-5 ? sum / bars : 0.0;
}

Acad::ErrorStatus OmRcBarDefinition::countBarsInOwner(int code, AcDbObjectId ownerId, double* count,
                                                      const AcDbObjectIdArray* formworkIds) const {
    AcDbObjectPointer<OmRcFormworkCut> cut(ownerId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return cut.openStatus();
    return countBarsInCut(code, cut.object(), count, formworkIds);
}

Acad::ErrorStatus OmRcBarDefinition::countBarsInCut(int code, OmRcFormworkCut* cut, double* count,
                                                    const AcDbObjectIdArray* formworkIds) const {
    const AcDbObjectId formworkId = cut->formworkId();
    if (isRestrictedAway(formworkIds, formworkId)) {
        *count = 0.0;
        return Acad::eOk;
    }
    AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
    if (formwork.openStatus() != Acad::eOk)
        return formwork.openStatus();
    const double elements = code == kCountWithoutElements ? 1.0 : formwork->elementCount();
    formwork.close();

    double sum = 0.0;
    for (int i = 0; i < cut->barReferenceCount(); ++i) {
        AcDbObjectId placementId;
        cut->barReferenceAt(i, &placementId);
        if (placementId.isNull())
            continue;
        OmRcBarReference* placement = nullptr;
        if (acdbOpenObject(placement, placementId, AcDb::kForRead) != Acad::eOk)
            continue;
        if (placement->getDefinitionId() == objectId()) {
            const OmRcBarRowReference* row = OmRcBarRowReference::cast(placement);
            const double bars = row != nullptr ? row->getBarCount(false) : 1.0;
            sum += bars * elements;
        }
        placement->close();
    }
    *count = sum;
    return Acad::eOk;
}

Acad::ErrorStatus
OmRcBarDefinition::countBarsByFormworks(int code, double* count,
                                        const AcDbObjectIdArray* formworkIds) const {
    // The formworks' own totals include their element count for every code;
    // only the owner cuts counted below leave it out for code 11.
    double sum = 0.0;
    AcDbObjectIdArray counted;
    SpaceEntityIterator entities;
    for (AcDbObjectId id; entities.getEntityId(&id, /*stepAfterwards=*/true) == Acad::eOk;) {
        if (isRestrictedAway(formworkIds, id))
            continue;
        OmRcFormwork* formwork = openForCounting<OmRcFormwork>(id);
        if (formwork == nullptr)
            continue;
        const double total = formwork->totalBarCount(objectId());
        formwork->close();
        if (total > 0.0) {
            counted.append(id);
            sum += total;
        }
    }
    entities.close();

    if (ownerIds != nullptr) {
        for (const AcDbObjectId ownerId : *ownerIds) {
            OmRcFormworkCut* cut = nullptr;
            if (acdbOpenObject(cut, ownerId, AcDb::kForRead) != Acad::eOk)
                continue;
            const AcDbObjectId formworkId = cut->formworkId();
            double inCut = 0.0;
            if (!counted.contains(formworkId) && !isRestrictedAway(formworkIds, formworkId) &&
                countBarsInCut(code, cut, &inCut, /*formworkIds=*/nullptr) == Acad::eOk)
                sum += inCut;
            cut->close();
        }
    }
    *count = sum;
    return Acad::eOk;
}
