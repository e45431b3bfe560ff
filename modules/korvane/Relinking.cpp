// Relinking placements to another definition: the replacement offered for
// every placement of a definition, and the switch itself.
#include "modules/korvane/Relinking.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/DatabaseUtilities.h"
#include "core/ScalingAndRounding.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcutPrintf.h"
#include "host/win/WinUser.h"
#include "modules/korvane/KorvaneDialogs.h"
#include "summary/Korvane.h"

#include <memory>

namespace {

/// Change kind of the summaries' notification: their definition was transformed.
constexpr Adesk::Int32 kDefinitionTransformed = 1;

/// Opens `id` for write as a bar definition and marks it modified; the copy
/// of its summary list when asked for. Nothing when it does not open so.
void markDefinitionModified(AcDbObjectId id, AcDbObjectIdArray* summaryIds = nullptr) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
        return;
    if (const OmRcBarDefinition* definition = OmRcBarDefinition::cast(object)) {
        if (summaryIds != nullptr) {
            if (const AcDbObjectIdArray* listed = definition->getSummaryIds())
                *summaryIds = *listed;
        }
        object->assertWriteEnabled();
    }
    object->close();
}

/// Asks about the new spacings of every listed row of the old definition
/// before any placement moves: eOk, or the first refusal.
Acad::ErrorStatus checkRowSpacings(const AcDbObjectIdArray& placements, const AcGeMatrix3d& xform,
                                   AcDbObjectId newDefinition, AcDbObjectId oldDefinition) {
    for (const AcDbObjectId id : placements) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        Acad::ErrorStatus es = Acad::eOk;
        if (OmRcBarRowReference* row = OmRcBarRowReference::cast(object);
            row != nullptr && row->getDefinitionId() == oldDefinition)
            es = row->checkCarriedSpacing(newDefinition, xform);
        object->close();
        if (es != Acad::eOk)
            return es;
    }
    return Acad::eOk;
}

/// Moves one placement of the old definition to the new one; a row's new
/// spacings were asked about already.
void relinkPlacement(OmRcBarReference* placement, const AcGeMatrix3d& xform,
                     AcDbObjectId newDefinition) {
    if (OmRcBarRowReference* row = OmRcBarRowReference::cast(placement)) {
        row->carryOntoDefinition(newDefinition, xform);
        row->updateOrigin();
        return;
    }
    AcGeMatrix3d before;
    placement->getBarPlacement(/*barIndex=*/0, &before);
    placement->setDefinitionId(newDefinition, /*unused=*/0);
    AcGeMatrix3d after;
    placement->getBarPlacement(/*barIndex=*/0, &after);
    placement->transformBy(before * xform * after.inverse());
}

} // namespace

void sayRefusedSpacing() {
    acutPrintf(L"\nNothing is relinked: the new spacing of a row is refused\n");
}

bool readDefinitionItem(AcDbObjectId id, std::wstring* itemText, AcGeMatrix3d* placement) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return false;
    const OmRcBarDefinition* definition = OmRcBarDefinition::cast(object);
    if (definition != nullptr) {
        const ACHAR* item = definition->getItem();
        *itemText = item != nullptr ? item : L"";
        *placement = definition->placementMatrix();
    }
    object->close();
    return definition != nullptr;
}

Acad::ErrorStatus collectReferencesOfDefinition(const AcDbObjectId* definition,
                                                AcDbObjectIdArray* placements) {
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (const Acad::ErrorStatus es = openBlock(acdbHostApplicationServices()->workingDatabase(),
                                               L"*Model_Space", AcDb::kForRead, &modelSpace);
        es != Acad::eOk)
        return es;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    modelSpace->newIterator(iterator);
    for (iterator->start(); !iterator->done(); iterator->step()) {
        AcDbEntity* entity = nullptr;
        if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        if (const OmRcBarReference* placement = OmRcBarReference::cast(entity);
            placement != nullptr && placement->getDefinitionId() == *definition)
            placements->append(entity->objectId());
        entity->close();
    }
    delete iterator;
    modelSpace->close();
    return Acad::eOk;
}

Acad::ErrorStatus relinkReferences(const AcDbObjectIdArray& placements, const AcGeMatrix3d& xform,
                                   const AcDbObjectId* newDefinition,
                                   const AcDbObjectId* oldDefinition) {
    // A new spacing refused for one row keeps every placement where it is:
    // the others are not moved without it.
    if (const Acad::ErrorStatus es =
            checkRowSpacings(placements, xform, *newDefinition, *oldDefinition);
        es != Acad::eOk)
        return es;
    const double coverLimit = selectedBarValue();
    for (const AcDbObjectId id : placements) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        // Listed twice, a placement already moved uses the new definition.
        if (OmRcBarReference* placement = OmRcBarReference::cast(object);
            placement != nullptr && placement->getDefinitionId() == *oldDefinition) {
            relinkPlacement(placement, xform, *newDefinition);
            placement->recomputeCovers(coverLimit);
        }
        object->close();
    }
    markDefinitionModified(*newDefinition);
    AcDbObjectIdArray summaryIds;
    markDefinitionModified(*oldDefinition, &summaryIds);

    Adesk::Int32 kind = kDefinitionTransformed;
    AcGeMatrix3d transform = xform;
    AcDbVoidPtrArray changes;
    changes.append(&kind);
    changes.append(&transform);
    for (const AcDbObjectId id : summaryIds) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        if (Korvane* summary = Korvane::cast(object))
            summary->relatedObjectModified(/*source=*/nullptr, &changes);
        object->close();
    }
    return Acad::eOk;
}

Adesk::Int32 replaceAllItems(const AcDbObjectId* newDefinition, const AcDbObjectId* oldDefinition) {
    ConcreteTexts texts;
    if (!texts.load({kMissingLibraryText, kMissingFunctionText}))
        return -1;
    std::wstring oldItem;
    std::wstring newItem;
    AcGeMatrix3d oldPlacement;
    AcGeMatrix3d newPlacement;
    readDefinitionItem(*oldDefinition, &oldItem, &oldPlacement);
    if (oldItem.empty())
        return -1;
    readDefinitionItem(*newDefinition, &newItem, &newPlacement);
    if (newItem.empty())
        return -1;

    Adesk::Int32 answer = -1;
    AcGeMatrix3d chosen;
    {
        const SummaryDialogLibrary library(texts.text(kMissingLibraryText, kSummaryDialogLibrary),
                                           texts.text(kMissingFunctionText, kSummaryDialogLibrary));
        if (!library.isLoaded())
            return -1;
        if (const auto replace = library.function<ShowDlgReplaceAllFunction>("showDlgReplaceAll"))
            answer = replace(adsw_acadMainWnd(), oldItem.c_str(), newItem.c_str(), &chosen);
    }
    if (answer != IDOK)
        return answer;
    AcDbObjectIdArray placements;
    collectReferencesOfDefinition(oldDefinition, &placements);
    // A refused spacing replaces nothing, which the answer must not hide.
    if (relinkReferences(placements, oldPlacement.inverse() * chosen * newPlacement, newDefinition,
                         oldDefinition) != Acad::eOk) {
        sayRefusedSpacing();
        return 0;
    }
    return answer;
}
