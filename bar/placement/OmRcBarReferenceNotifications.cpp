// The bar placement kept in step with the objects it names: properties passed
// on to its bar cuts, the cut list repaired on close, erasure told to owner,
// definition and cuts, changes of the owner cut followed, and the cut views
// told to re-cut the placement when its definition changed.
//
// A placement that tells others of a change closes itself for the call, so
// that they can open it, and reopens itself in the mode it had.
//
// A door up to cuts/, cutview/ (LAYERS.md): a placement's changes go to its bar cuts and to the cut
// views that re-cut it.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShLine.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"

#include <cstring>

namespace {

/// Reopens the placement in the mode it had when the holder closed it.
class ClosedForCall {
public:
    explicit ClosedForCall(OmRcBarReference* placement)
        : id(placement->objectId()), wasWrite(placement->isWriteEnabled()) {
        placement->close();
    }
    ~ClosedForCall() { reopen(); }
    ClosedForCall(const ClosedForCall&) = delete;
    ClosedForCall& operator=(const ClosedForCall&) = delete;

    Acad::ErrorStatus reopen() {
        if (reopened)
            return status;
        reopened = true;
        AcDbObject* object = nullptr;
        status = acdbOpenObject(object, id, wasWrite ? AcDb::kForWrite : AcDb::kForRead);
        return status;
    }

private:
    AcDbObjectId id;
    bool wasWrite;
    bool reopened = false;
    Acad::ErrorStatus status = Acad::eOk;
};

/// Opens an object for read, or for notify when another holds it open for
/// write (the object is then used through that notify opening).
template <class T>
Acad::ErrorStatus openForReading(AcDbObjectPointer<T>& pointer, AcDbObjectId id) {
    if (pointer.open(id, AcDb::kForRead) == Acad::eWasOpenForWrite)
        pointer.open(id, AcDb::kForNotify);
    return pointer.openStatus();
}

/// Upgrades an object open for read to write for the life of the holder.
class WriteForCall {
public:
    explicit WriteForCall(AcDbObject* object) : object(object) {
        if (!object->isWriteEnabled())
            upgraded = object->upgradeOpen() == Acad::eOk;
    }
    ~WriteForCall() {
        if (upgraded)
            object->downgradeOpen();
    }
    WriteForCall(const WriteForCall&) = delete;
    WriteForCall& operator=(const WriteForCall&) = delete;

private:
    AcDbObject* object;
    bool upgraded = false;
};

} // namespace

Adesk::Int32 OmRcBarReference::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmRcBarReference::capabilityB(void*) {
    return 1;
}

Acad::ErrorStatus OmRcBarReference::audit(AcDbAuditInfo* auditInfo) {
    return AcDbEntity::audit(auditInfo);
}

// Properties.

template <class Setter> void OmRcBarReference::forEachCutForWrite(Setter setter) {
    if (takingProperties)
        return;
    for (const AcDbObjectId& cutId : *cutIds) {
        AcDbObjectPointer<AcDbEntity> cut(cutId, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk)
            setter(cut.object());
    }
}

Acad::ErrorStatus OmRcBarReference::setColor(const AcCmColor& color, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    forEachCutForWrite([&](AcDbEntity* cut) { cut->setColor(color, doSubents); });
    return AcDbEntity::setColor(color, doSubents);
}

Acad::ErrorStatus OmRcBarReference::setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    forEachCutForWrite([&](AcDbEntity* cut) { cut->setColorIndex(color, doSubents); });
    return AcDbEntity::setColorIndex(color, doSubents);
}

Acad::ErrorStatus OmRcBarReference::setLinetype(AcDbObjectId linetype, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    forEachCutForWrite([&](AcDbEntity* cut) { cut->setLinetype(linetype, doSubents); });
    return AcDbEntity::setLinetype(linetype, doSubents);
}

Acad::ErrorStatus OmRcBarReference::setLinetype(const ACHAR* linetypeName,
                                                Adesk::Boolean doSubents) {
    assertWriteEnabled();
    forEachCutForWrite([&](AcDbEntity* cut) { cut->setLinetype(linetypeName, doSubents); });
    return AcDbEntity::setLinetype(linetypeName, doSubents);
}

Acad::ErrorStatus OmRcBarReference::setLinetypeScale(double value, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    forEachCutForWrite([&](AcDbEntity* cut) { cut->setLinetypeScale(value, doSubents); });
    return AcDbEntity::setLinetypeScale(value, doSubents);
}

Acad::ErrorStatus OmRcBarReference::setVisibility(AcDb::Visibility visible,
                                                  Adesk::Boolean doSubents) {
    return AcDbEntity::setVisibility(visible, doSubents);
}

Acad::ErrorStatus OmRcBarReference::setPropertiesFromEntity(const AcDbEntity* entity,
                                                            bool doSubents) {
    assertWriteEnabled();
    if (OmRcBarCut::cast(entity) == nullptr)
        forEachCutForWrite([&](AcDbEntity* cut) { cut->setPropertiesFrom(entity, doSubents); });
    // The host's setPropertiesFrom goes through the setters above, which
    // would hand the properties to the cuts once more, or back to the cut
    // they came from.
    takingProperties = true;
    const Acad::ErrorStatus es = setPropertiesFrom(entity, doSubents);
    takingProperties = false;
    return es;
}

Acad::ErrorStatus OmRcBarReference::setLayerWithCuts(const ACHAR* layerName, bool doSubents) {
    assertWriteEnabled();
    forEachCutForWrite(
        [&](AcDbEntity* cut) { cut->setLayer(layerName, doSubents, /*allowHiddenLayer=*/false); });
    return setLayer(layerName, doSubents, /*allowHiddenLayer=*/false);
}

Acad::ErrorStatus OmRcBarReference::setLayerIdWithCuts(AcDbObjectId layerId, bool doSubents) {
    assertWriteEnabled();
    forEachCutForWrite(
        [&](AcDbEntity* cut) { cut->setLayer(layerId, doSubents, /*allowHiddenLayer=*/false); });
    return setLayer(layerId, doSubents, /*allowHiddenLayer=*/false);
}

Acad::ErrorStatus OmRcBarReference::syncVisibility(AcDb::Visibility visible, bool doSubents) {
    AcDbObjectId formworkId;
    getFormworkId(&formworkId);
    AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
    if (formwork.openStatus() != Acad::eOk)
        return Acad::eOk;
    return setVisibility(visible, doSubents);
}

// The family's queries.

Adesk::Int32 OmRcBarReference::getPlaceholderValue(unsigned int valueCode, ACHAR** text) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    std::wstring value;
    const Acad::ErrorStatus es = definition->getValueText(static_cast<int>(valueCode), &value);
    if (es != Acad::eOk)
        return es;
    *text = new ACHAR[value.size() + 1];
    std::wmemcpy(*text, value.c_str(), value.size() + 1);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarReference::getFormworkId(AcDbObjectId* formworkId) {
    AcDbObjectPointer<OmRcFormworkCut> owner(ownerId, AcDb::kForRead);
    if (owner.openStatus() != Acad::eOk) {
        if (!ownerId.isValid())
            return Acad::eOk;
        if (owner.open(ownerId, AcDb::kForNotify) != Acad::eOk)
            return owner.openStatus();
    }
    *formworkId = owner->formworkId();
    return Acad::eOk;
}

// Notifications received.

void OmRcBarReference::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    if (source == nullptr)
        return;
    const OmRcFormworkCut* ownerCut = OmRcFormworkCut::cast(source);
    if (changes == nullptr) {
        if (ownerCut != nullptr) {
            AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
            if (definition.openStatus() == Acad::eOk)
                definition->onReferenceModified(this);
        }
        return;
    }
    stretching = 0;
    WriteForCall writing(this);
    if (ownerCut != nullptr) {
        const Adesk::Int32 flags = ownerCut->changeFlags();
        if (flags != 0)
            assertWriteEnabled();
        // A cut turned or mirrored with its element takes its bars along as a
        // moved one does: they lie in it.
        if ((flags & (OmRcFormworkCut::kTransformed | OmRcFormworkCut::kOtherChange)) != 0) {
            AcGeMatrix3d xform;
            ownerCut->lastTransform(&xform);
            if (!xform.isEqualTo(AcGeMatrix3d::kIdentity))
                transformBy(xform);
        } else if ((flags &
                    (OmRcFormworkCut::kPiecesGripped | OmRcFormworkCut::kPiecesStretched)) != 0) {
            followOutline(const_cast<OmRcFormworkCut*>(ownerCut), *changes);
        }
        if (flags != 0)
            notifyModified(const_cast<OmRcFormworkCut*>(ownerCut), /*toCuts=*/false);
        return;
    }
    if (const OmRcBarCut* cut = OmRcBarCut::cast(source)) {
        assertWriteEnabled();
        setPropertiesFromEntity(cut, /*doSubents=*/true);
    }
}

// The list holds the cut's outline pieces as they were before its grips or
// stretch points moved, in the cut's order; a different count means the
// outline changed in kind and the bar does not follow. The pieces belong to
// the cut: they are only read here.
void OmRcBarReference::followOutline(OmRcFormworkCut* cut, const AcDbVoidPtrArray& previous) {
    if (cut->entityCount() != previous.length())
        return;
    for (int i = 0; i < previous.length(); ++i) {
        AcDbEntity* present = cut->entityAt(i);
        auto* old = static_cast<AcDbEntity*>(previous[i]);
        if (present == nullptr || old == nullptr)
            continue;
        const OmShLine* line = OmShLine::cast(present);
        const OmShLine* oldLine = OmShLine::cast(old);
        if (line != nullptr && oldLine != nullptr) {
            followMovedEdge(cut, line->startPoint(), line->endPoint(), oldLine->startPoint(),
                            oldLine->endPoint());
        } else if (AcDbPolyline::cast(present) != nullptr && AcDbPolyline::cast(old) != nullptr) {
            followPolylineEdges(cut, present, old);
        }
    }
}

void OmRcBarReference::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    if (source == nullptr)
        return;
    const AcDbObjectId sourceId = source->objectId();
    if (OmRcBarCut::cast(source) != nullptr && !sourceId.isNull()) {
        if (erasing)
            cutIds->remove(sourceId);
        else if (!cutIds->contains(sourceId))
            cutIds->append(sourceId);
        return;
    }
    const bool isDefinition =
        OmRcBarDefinition::cast(source) != nullptr && sourceId == definitionId;
    const bool isOwner = OmRcFormworkCut::cast(source) != nullptr && sourceId == ownerId;
    if (!isDefinition && !isOwner)
        return;
    WriteForCall writing(this);
    erase(erasing);
}

// Notifications sent.

void OmRcBarReference::notifyModified(AcDbEntity* source, bool toCuts) {
    if (objectId().isNull())
        return;
    if (!toCuts) {
        notifyDefinitionUsers(AcDbObjectId::kNull);
        notifyOwner(source);
        return;
    }
    for (const AcDbObjectId& cutId : *cutIds) {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        if (cut.openStatus() != Acad::eOk)
            continue;
        AcDbVoidPtrArray changes;
        changes.append(source);
        cut->relatedObjectModified(this, &changes);
    }
}

Acad::ErrorStatus OmRcBarReference::notifyOwner(AcDbEntity* source) {
    if (objectId().isNull())
        return Acad::eOk;
    ClosedForCall closed(this);
    if (OmRcFormworkCut* cut = OmRcFormworkCut::cast(source)) {
        cut->relatedObjectModified(this, /*changes=*/nullptr);
    } else {
        AcDbObjectPointer<OmRcFormworkCut> owner(ownerId, AcDb::kForWrite);
        if (owner.openStatus() == Acad::eOk)
            owner->relatedObjectModified(this, /*changes=*/nullptr);
    }
    return closed.reopen();
}

void OmRcBarReference::notifyCutsErased(bool erasing) {
    for (const AcDbObjectId& cutId : AcDbObjectIdArray(*cutIds)) {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite, /*openErased=*/true);
        if (cut.openStatus() == Acad::eOk)
            cut->relatedObjectErased(this, erasing);
    }
}

// The owner cut held by another opening is used through a notify opening,
// kept until the views are told, so that no object is used after its close.
void OmRcBarReference::notifyDefinitionUsers(AcDbObjectId cutViewId) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return;
    AcDbObjectIdArray owners;
    definition->getOwnerIds(owners);
    const AcDbObjectId owner = ownerId;
    AcDbObjectId formworkOfPlacement;
    getFormworkId(&formworkOfPlacement);
    if (owners.isEmpty() && !owner.isNull()) {
        definition->addOwnerId(owner);
        owners.setLogicalLength(0);
        definition->getOwnerIds(owners);
    }
    for (const AcDbObjectId& cutId : owners) {
        if (cutId != owner)
            continue;
        AcDbObjectPointer<OmRcFormworkCut> cut;
        if (openForReading(cut, cutId) != Acad::eOk)
            continue;
        AcDbObjectPointer<OmRcFormwork> formwork;
        if (openForReading(formwork, cut->formworkId()) != Acad::eOk)
            continue;
        AcDbObjectIdArray views;
        if (cutViewId.isNull())
            formwork->getCutViews(&views);
        else
            views.append(cutViewId);
        if (views.isEmpty())
            continue;
        AcDbObjectId placementId = objectId();
        ClosedForCall closed(this);
        for (const AcDbObjectId& viewId : views) {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            if (view.openStatus() != Acad::eOk || view->formworkId != formworkOfPlacement)
                continue;
            AcDbVoidPtrArray changes;
            changes.append(cut.object());
            changes.append(&placementId);
            view->relatedObjectModified(definition.object(), &changes);
        }
    }
}

// Close and erase.

Acad::ErrorStatus OmRcBarReference::subClose() {
    if (isWriteEnabled() && isModified() && cutIds != nullptr) {
        for (int i = cutIds->length() - 1; i >= 0; --i) {
            const AcDbObjectId cutId = cutIds->at(i);
            if (cutId.isNull()) {
                cutIds->removeAt(i);
                continue;
            }
            AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk || cut->getPlacementId() == objectId())
                continue;
            if (cut->upgradeOpen() == Acad::eOk)
                cut->setBarReferenceId(objectId());
        }
    }
    return AcDbEntity::subClose();
}

Acad::ErrorStatus OmRcBarReference::subErase(Adesk::Boolean erasing) {
    assertWriteEnabled();
    {
        AcDbObjectPointer<OmRcFormworkCut> owner(ownerId, AcDb::kForWrite);
        if (owner.openStatus() == Acad::eOk)
            owner->relatedObjectErased(this, erasing);
    }
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        if (definition.openStatus() == Acad::eOk)
            definition->relatedObjectErased(this, erasing);
    }
    notifyCutsErased(erasing);
    return AcDbEntity::subErase(erasing);
}
