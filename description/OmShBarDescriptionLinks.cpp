// The bar description's links: the queries over its reference lines, and how
// it keeps its lines, its described object and the annotation lists of the
// bar cuts it labels in step while the user edits. Objects are opened for one
// operation only and closed again on every path.
#include "description/OmShBarDescription.h"

#include "core/OmRcEntity.h"
#include "cuts/OmRcBarCut.h"
#include "description/OmShBarRowDimension.h"

#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/SelectionSets.h"
#include "host/rx/AcRxDictionary.h"

#include <cwchar>

namespace {

bool isErasedStatus(Acad::ErrorStatus es) {
    return es == Acad::eWasErased || es == Acad::eWasPermanentlyErased;
}

bool isOpenElsewhere(Acad::ErrorStatus es) {
    return es == Acad::eWasOpenForWrite || es == Acad::eObjectBusy;
}

/// Opens for read, or for notify when the object is open elsewhere.
Acad::ErrorStatus openForReadOrNotify(AcDbObject*& object, AcDbObjectId id) {
    const Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForRead);
    return isOpenElsewhere(es) ? acdbOpenObject(object, id, AcDb::kForNotify) : es;
}

/// Whether the object is a summary. The summary class belongs to a module
/// above this one, so it is found by name.
bool isSummary(const AcDbObject* object) {
    const AcRxClass* summary = AcRxClass::cast(acrxClassDictionary->at(L"Korvane"));
    return summary != nullptr && object->isKindOf(summary);
}

/// The id the mapping gives a cloned object; the id itself otherwise.
AcDbObjectId clonedId(const AcDbIdMapping& mapping, AcDbObjectId id) {
    AcDbIdPair pair(id, AcDbObjectId::kNull, /*isCloned=*/false);
    return mapping.compute(pair) && pair.isCloned() ? pair.value() : id;
}

bool allEqual(const AcDbObjectIdArray& ids) {
    for (AcDbObjectId id : ids)
        if (id != ids[0])
            return false;
    return true;
}

} // namespace

bool OmShBarDescription::hasReferenceNodes() const {
    return referenceLines.getNodeCount() > 0;
}

void OmShBarDescription::eraseSelf() {
    // It goes on its own, which the transcript says.
    const auto eraseNamed = [this] {
        if (erase(Adesk::kTrue) == Acad::eOk)
            acutPrintf(L"\nBar description %s erased: nothing it labels is left.\n",
                       objectId().handle().asText().c_str());
    };
    if (isWriteEnabled()) {
        eraseNamed();
        return;
    }
    // A description open for read erases itself through an upgrade; when the
    // upgrade is refused it stays.
    if (upgradeOpen() != Acad::eOk)
        return;
    eraseNamed();
    downgradeOpen();
}

void OmShBarDescription::getReferencedIds(AcDbObjectIdArray& ids, bool expand) const {
    assertReadEnabled();
    if (!hasReferenceNodes()) {
        if (!expand) {
            ids.append(describedId);
            return;
        }
        AcDbObject* object = nullptr;
        if (openForReadOrNotify(object, describedId) != Acad::eOk)
            return;
        if (const auto* dimension = OmShBarRowDimension::cast(object))
            ids.append(dimension->cutList);
        else
            ids.append(describedId);
        object->close();
        return;
    }
    AcDbObjectIdArray referenced;
    referenceLines.getReferencedIds(referenced);
    if (expand && referenced.length() == 1 && !referenced[0].isNull()) {
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus es = openForReadOrNotify(object, referenced[0]);
        if (isErasedStatus(es)) {
            // Only a query on the outside: the description goes with the one
            // object it labels.
            const_cast<OmShBarDescription*>(this)->eraseSelf();
        } else if (es == Acad::eOk) {
            if (const auto* dimension = OmShBarRowDimension::cast(object))
                referenced = dimension->cutList;
            object->close();
        }
    }
    ids.append(referenced);
}

void OmShBarDescription::getReferenceKinds(AcArray<int>& kinds) const {
    assertReadEnabled();
    referenceLines.getBarIndices(kinds);
}

void OmShBarDescription::getReferencePoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    referenceLines.getFirstPoints(points);
}

int OmShBarDescription::getReferenceLineCount() const {
    assertReadEnabled();
    return referenceLines.getLineCount();
}

AcDbObjectId OmShBarDescription::getFirstReferencedId() const {
    assertReadEnabled();
    return hasReferenceNodes() ? referenceLines.getFirstReferencedId() : describedId;
}

bool OmShBarDescription::setLastReferencePoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    return referenceLines.setLastPoint(point);
}

void OmShBarDescription::snapReferenceLines() {
    assertWriteEnabled();
    updateLayout(layout, /*force=*/false);
    for (int i = 0; i < referenceLines.getNodeCount(); ++i) {
        const OmShRefLineNode* node = referenceLines.getNode(i);
        if (node == nullptr)
            continue;
        // In leader mode the lines leave at the end of their node's landing;
        // the layout has landings for the first two nodes only, so the lines
        // of further nodes snap with the insertion point as without leaders.
        AcGePoint3d end = position;
        if (const AcGeLineSeg3d* landing = layout.getSegment(i);
            leaderMode && i < 2 && landing != nullptr)
            end = landing->endPoint();
        for (int k = 0; k < node->getLineCount(); ++k)
            node->getLine(k)->snapToBarCut(end);
    }
}

Acad::ErrorStatus OmShBarDescription::registerWithDescribed() {
    if (hasReferenceNodes())
        return static_cast<Acad::ErrorStatus>(referenceLines.notifyReferenced(objectId()));
    AcDbObject* object = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(object, describedId, AcDb::kForWrite);
        es != Acad::eOk)
        return es;
    Acad::ErrorStatus es = Acad::eNotApplicable;
    if (auto* cut = OmRcBarCut::cast(object)) {
        cut->appendAnnotation(objectId());
        es = Acad::eOk;
    }
    object->close();
    return es;
}

void OmShBarDescription::remapReferences(AcDbIdMapping& mapping) {
    assertWriteEnabled();
    OmShDescription::remapReferences(mapping);
    describedId = clonedId(mapping, describedId);
    for (int i = 0; i < describedIds.length(); ++i)
        describedIds[i] = clonedId(mapping, describedIds[i]);
}

void OmShBarDescription::removeReferenceLines(const AcDbObjectIdArray& ids) {
    referenceLines.unlinkFromBarCuts(ids, objectId());
}

void OmShBarDescription::removeReferencesTo(AcDbObjectId id) {
    if (objectId().isNull() || id.isNull())
        return;
    // Lines of one item stay together; a line to a cut whose item changed
    // is the one that no longer fits.
    AcDbObjectIdArray cutIds;
    AcDbObjectIdArray definitionIds;
    if (!referenceLines.collectCutIds(cutIds, definitionIds) || allEqual(definitionIds))
        return;
    AcDbObjectIdArray dropped;
    dropped.append(id);
    removeReferenceLines(dropped);
}

void OmShBarDescription::dropErasedDescribed() {
    assertWriteEnabled();
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(object, describedId, AcDb::kForRead);
    if (es == Acad::eWasErased) {
        describedId = AcDbObjectId::kNull;
        return;
    }
    if (es == Acad::eOk)
        object->close();
    referenceLines.removeDeadLines();
    if (referenceLines.isEmpty())
        eraseSelf();
}

void OmShBarDescription::followRowDimension(const OmShBarRowDimension* rowDimension) {
    removeReferencesTo(rowDimension->objectId());
    int first = 0;
    int second = 0;
    if (!getXrecordValues(&first, &second))
        first = second = 0;
    referenceLines.updateForRowDimension(const_cast<OmShBarRowDimension*>(rowDimension), first,
                                         second);
}

void OmShBarDescription::relatedObjectModified(const AcDbObject* source,
                                               AcDbVoidPtrArray* changes) {
    assertWriteEnabled();
    if (source == nullptr)
        return;
    const auto* rowDimension = OmShBarRowDimension::cast(source);
    if (OmRcBarCut::cast(source) != nullptr || rowDimension != nullptr) {
        if (objectId().isNull() || source->objectId().isNull())
            return;
        if (rowDimension != nullptr) {
            if (hasReferenceNodes())
                followRowDimension(rowDimension);
        } else if (hasReferenceNodes()) {
            // The cut is told open for read; its scan only reads it.
            referenceLines.updateForBarCut(
                const_cast<OmRcBarCut*>(static_cast<const OmRcBarCut*>(source)));
            if (referenceLines.isEmpty()) {
                eraseSelf();
                return;
            }
        }
    }
    // A selected description is transformed by the command itself.
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    if (!objectId().isNull() && selected.contains(objectId()))
        return;
    if ((rowDimension == nullptr && !isSummary(source)) || changes == nullptr ||
        changes->isEmpty() || changes->at(0) == nullptr)
        return;
    const AcGeMatrix3d matrix = *static_cast<const AcGeMatrix3d*>(changes->at(0));
    ++updateGuard;
    transformBy(matrix);
    --updateGuard;
}

void OmShBarDescription::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    assertWriteEnabled();
    if (source == nullptr)
        return;
    const bool wasErased = isErased();
    if (hasReferenceNodes()) {
        referenceLines.objectErased(source->objectId(), erasing != Adesk::kFalse, this);
        removeReferencesTo(source->objectId());
    } else if (!describedId.isNull() && source->objectId() == describedId) {
        erase(erasing);
    }
    // It goes with what it labels, which the transcript says.
    if (!wasErased && isErased())
        acutPrintf(L"\nBar description %s erased with the bar cut it labels.\n",
                   objectId().handle().asText().c_str());
}

void OmShBarDescription::barCutChanged(const OmRcBarCut* barCut) {
    if (barCut == nullptr || objectId().isNull() || barCut->objectId().isNull())
        return;
    if (!hasReferenceNodes())
        return;
    removeReferencesTo(barCut->objectId());
    if (referenceLines.isEmpty()) {
        assertWriteEnabled();
        eraseSelf();
    }
}

Acad::ErrorStatus OmShBarDescription::subErase(Adesk::Boolean erasing) {
    if (Acad::ErrorStatus es = AcDbEntity::subErase(erasing); es != Acad::eOk)
        return es;
    for (AcDbObjectId id : describedIds) {
        AcDbObjectPointer<OmRcEntity> described(id, AcDb::kForWrite);
        if (described.openStatus() == Acad::eOk)
            described->relatedObjectErased(this, erasing);
    }
    if (hasReferenceNodes())
        return static_cast<Acad::ErrorStatus>(
            referenceLines.unlinkReferenced(this, erasing != Adesk::kFalse));
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, describedId, AcDb::kForRead) != Acad::eOk)
        return Acad::eOk;
    // Only these exact classes keep a description's id in their lists.
    const ACHAR* name = object->isA()->name();
    const bool keepsLinks = std::wcscmp(name, L"OmRcBarCut") == 0 ||
                            std::wcscmp(name, L"OmRcBarRowCut") == 0 ||
                            std::wcscmp(name, L"OmShBarRowDimension") == 0;
    if (keepsLinks && object->upgradeOpen() == Acad::eOk)
        if (auto* entity = OmVxEntity::cast(object))
            entity->relatedObjectErased(this, erasing);
    object->close();
    return Acad::eOk;
}
