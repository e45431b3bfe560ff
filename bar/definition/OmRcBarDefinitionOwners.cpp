// The objects that use a definition: the formwork cuts that hold its
// placements (ownerIds) and the summaries that show it (summaryIds); the
// notifications that keep both lists right, the relaying of changes to the
// summaries, the hiding of its bar cuts and the hand-over of formwork counts.
//
// The cuts, cut views, bar cuts and summaries belong to later subsystems; the
// definition reaches them only by id, so every object that does not open is
// passed over without a status.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/SpaceEntityIterator.h"
#include "bar/placement/OmRcBarReference.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/Korvane.h"

#include "host/ap/AcApDocManager.h"

namespace {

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

/// The cut views of the formworks of the owner cuts, each once, in the
/// order the owners name them.
AcDbObjectIdArray collectCutViews(const AcDbObjectIdArray& ownerIds) {
    AcDbObjectIdArray cutViews;
    for (const AcDbObjectId ownerId : ownerIds) {
        OmRcFormworkCut* cut = nullptr;
        if (acdbOpenObject(cut, ownerId, AcDb::kForRead) != Acad::eOk)
            continue;
        const AcDbObjectId formworkId = cut->formworkId();
        cut->close();
        OmRcFormwork* formwork = nullptr;
        if (acdbOpenObject(formwork, formworkId, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObjectIdArray views;
        formwork->getCutViews(&views);
        formwork->close();
        for (const AcDbObjectId viewId : views)
            if (!cutViews.contains(viewId))
                cutViews.append(viewId);
    }
    return cutViews;
}

/// Shows or hides the bar cuts of one cut view that show `definitionId`.
void setBarCutsVisibility(AcDbObjectId viewId, AcDbObjectId definitionId,
                          AcDb::Visibility visibility) {
    Miradex* view = nullptr;
    if (acdbOpenObject(view, viewId, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbObjectIdArray barCutIds;
    view->getBarCutIds(&barCutIds);
    view->close();
    for (const AcDbObjectId barCutId : barCutIds) {
        OmRcBarCut* barCut = nullptr;
        if (acdbOpenObject(barCut, barCutId, AcDb::kForRead) != Acad::eOk)
            continue;
        if (barCut->barDefinitionId() == definitionId) {
            const Acad::ErrorStatus es = barCut->upgradeOpen();
            if (es == Acad::eOk || es == Acad::eWasOpenForWrite)
                barCut->setVisibility(visibility, Adesk::kTrue);
        }
        barCut->close();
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
        OmRcFormworkCut* cut = nullptr;
        if (acdbOpenObject(cut, ownerId, AcDb::kForRead) != Acad::eOk)
            continue;
        cut->getBarReferencesOfDefinition(objectId(), &ids);
        cut->close();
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
        Korvane* summary = nullptr;
        if (acdbOpenObject(summary, summaryId, AcDb::kForRead) != Acad::eOk)
            continue;
        summary->relatedObjectModified(this, changes);
        summary->close();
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
        OmRcFormworkCut* cut = nullptr;
        if (acdbOpenObject(cut, ownerId, AcDb::kForRead) != Acad::eOk)
            return;
        if (erasing) {
            if (cut->barReferenceCount() == 0)
                ownerIds->remove(ownerId);
        } else if (!ownerIds->contains(ownerId)) {
            ownerIds->append(ownerId);
        }
        cut->close();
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
    if (ownerIds == nullptr || ownerIds->isEmpty())
        return;
    const AcDb::Visibility visibility = hidden == 1 ? AcDb::kInvisible : AcDb::kVisible;
    for (const AcDbObjectId viewId : collectCutViews(*ownerIds))
        setBarCutsVisibility(viewId, objectId(), visibility);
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
    const bool locked = acDocManager->lockDocument(document, AcAp::kWrite, nullptr, nullptr,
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
