// What the cut-view module's reactors record while a command runs, and how
// they prepare and close the command's update batch.
#include "modules/miradex/MiradexReactors.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/DatabaseUtilities.h"
#include "core/UndoCommands.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "cutview/UpdateBatch.h"
#include "description/OmShBarDescription.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "modules/miradex/MiradexApplication.h"
#include "modules/miradex/MiradexDocReact.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"
#include "host/rx/AdsDefs.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

namespace {

bool equalsIgnoringCase(const ACHAR* name, const ACHAR* other) {
    if (name == nullptr)
        return false;
    for (; *name != L'\0' && *other != L'\0'; ++name, ++other)
        if (std::towupper(*name) != std::towupper(*other))
            return false;
    return *name == *other;
}

bool isNamed(const ACHAR* name, const ACHAR* other) {
    return name != nullptr && std::wcscmp(name, other) == 0;
}

/// The running command's name from CMDNAMES into `record`; none when it
/// cannot be read as a text.
void takeCommandName(CommandRecord& record) {
    resbuf names{};
    if (acedGetVar(L"CMDNAMES", &names) != RTNORM || names.restype != RTSTR)
        return;
    record.setName(names.resval.rstring);
    std::free(names.resval.rstring);
}

/// Whether the placement's change is left out because a copy of whole
/// formworks carries it: the placement is not stretched, whole formworks are
/// selected and the command copies.
bool isCopiedWithFormwork(const OmRcBarReference& placement, bool wholeFormwork,
                          const ReferenceChange& change) {
    if (placement.isStretching() || !wholeFormwork)
        return false;
    for (const ACHAR* copying : {L"COPY", L"MIRROR", L"OMRCMAKECUTVIEW", L""})
        if (change.compareName(copying) == 0)
            return true;
    return false;
}

/// Merges `change` into the batch's record of the same placement and
/// whole-formwork flag, or appends it.
void mergeReferenceChange(UpdateBatch& batch, const ReferenceChange& change) {
    ReferenceChange* listed =
        batch.findReferenceChange(change.referenceId, change.wholeFormworkSelected);
    if (listed == nullptr) {
        batch.appendReferenceChange(change);
        return;
    }
    for (const AcDbObjectId id : change.definitionIds)
        listed->addDefinitionId(id);
    for (const AcDbObjectId id : change.formworkCutIds)
        listed->addFormworkCutId(id);
}

/// The cut views of the placement's formwork become views to update.
void addFormworkViews(UpdateBatch& batch, const OmRcBarReference& placement) {
    AcDbObjectId formworkId;
    const_cast<OmRcBarReference&>(placement).getFormworkId(&formworkId);
    OmRcFormwork* formwork = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(formwork, formworkId, AcDb::kForRead);
    if (es == Acad::eWasOpenForWrite)
        es = acdbOpenObject(formwork, formworkId, AcDb::kForNotify);
    if (es != Acad::eOk)
        return;
    AcDbObjectIdArray views;
    formwork->getCutViews(&views);
    formwork->close();
    batch.addCutViewsToUpdate(views);
}

/// Steps 5 to 12 of a modified placement, with recording suspended.
void recordPlacement(UpdateBatch& batch, const OmRcBarReference& placement,
                     const ReferenceChange& named) {
    AcDbObjectPointer<OmRcBarDefinition> definition(placement.getDefinitionId(), AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk || isNamed(definition->getItem(), L"0"))
        return;
    const bool wholeFormwork = isWholeFormworkSelected();
    if (isCopiedWithFormwork(placement, wholeFormwork, named))
        return;
    ReferenceChange change = named;
    change.referenceId = placement.objectId();
    change.addDefinitionId(placement.getDefinitionId());
    change.addFormworkCutId(placement.getOwnerId());
    change.wholeFormworkSelected = wholeFormwork;
    mergeReferenceChange(batch, change);
    addFormworkViews(batch, placement);
}

/// Recomputes the view's limits; a view whose limits collapse to a point
/// erases itself.
void refreshCutView(AcDbObjectId id) {
    AcDbObjectPointer<Miradex> view(id, AcDb::kForWrite);
    if (view.openStatus() == Acad::eOk)
        view->refresh();
}

/// Refreshes the drawing's last entity when it is a cut view.
void refreshLastCutView() {
    ads_name last{};
    AcDbObjectId id;
    if (acdbEntLast(last) == RTNORM && acdbGetObjectId(id, last) == Acad::eOk)
        refreshCutView(id);
}

/// Lists every cut view of the working drawing to refit at the command's
/// end when the command changed that drawing's scale or unit (a command
/// that opens another drawing changes neither).
void refitViewsAfterScaleOrUnitChange(UpdateBatch& batch) {
    AcDbDatabase* const drawing = acdbHostApplicationServices()->workingDatabase();
    UnitsAndInputs units;
    if (drawing == nullptr || drawing != batch.drawingAtStart ||
        (units.drawingScale() == batch.drawingScaleAtStart &&
         units.sizeFactor() == batch.sizeFactorAtStart))
        return;
    batch.forgetKeptExtents();
    for (const AcDbObjectId& id : modelSpaceEntitiesOfClass(drawing, Miradex::desc()))
        batch.addCutViewToRefit(id);
}

/// Refreshes every cut view of the drawing.
void refreshEveryCutView() {
    resbuf filter{};
    filter.restype = 0;
    ACHAR typeName[] = L"MIRADEX";
    filter.resval.rstring = typeName;
    ads_name views{};
    if (acedSSGet(L"_X", nullptr, nullptr, &filter, views) != RTNORM)
        return;
    Adesk::Int32 count = 0;
    acedSSLength(views, &count);
    for (Adesk::Int32 i = 0; i < count; ++i) {
        ads_name entity{};
        AcDbObjectId id;
        if (acedSSName(views, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk)
            refreshCutView(id);
    }
    acedSSFree(views);
}

} // namespace

bool isElementCommand(const ACHAR* name) {
    for (const ACHAR* element : {L"OMRCNEWELEMENT", L"OMRCFORMWORK", L"OMRCSETACTUALELEMENT",
                                 L"OMRCSETTINGVIEW", L"OMRCDRAWINGEXPLODE", L"OMRCCOPYALL"})
        if (equalsIgnoringCase(name, element))
            return true;
    return false;
}

void noteObjectAppended(const AcDbObject* object) {
    if (const auto* barCut = OmRcBarCut::cast(object))
        const_cast<OmRcBarCut*>(barCut)->barDefinitionId();
}

void recordObjectModified(UpdateBatch& batch, const AcDbObject* object) {
    if (object != nullptr && OmRcBarCut::cast(object) != nullptr)
        batch.noteBarCutChanged(object->objectId());
    if (object == nullptr || batch.isRecordingSuspended())
        return;
    if (Miradex::cast(object) != nullptr)
        batch.addCutViewToRefit(object->objectId());
    if (const auto* image = OmRcFormworkCut2d::cast(object))
        batch.addCutViewToRefit(image->cutViewId());
    if (AcDbText::cast(object) != nullptr)
        batch.addModifiedText(object->objectId());
    if (OmRcBarCut::cast(object) != nullptr)
        batch.addModifiedBarCut(object->objectId());
    const auto* placement = OmRcBarReference::cast(object);
    if (placement == nullptr)
        return;
    ReferenceChange named;
    takeCommandName(named);
    if (undoCommandRunning || named.compareName(L"OMRCHOLECREATIONUNDO") == 0 ||
        named.compareName(L"ERASE") == 0)
        return;
    batch.suspendRecording();
    recordPlacement(batch, *placement, named);
    batch.resumeRecording();
}

void recordObjectErased(UpdateBatch& batch, const AcDbObject* object, bool erased) {
    if (object != nullptr && OmRcBarCut::cast(object) != nullptr)
        batch.noteBarCutChanged(object->objectId());
    if (object == nullptr || batch.isRecordingSuspended())
        return;
    if (Miradex::cast(object) != nullptr) {
        batch.changes.addErasedCutView(object->objectId());
        return;
    }
    if (AcDbText::cast(object) != nullptr)
        batch.addModifiedText(object->objectId());
    if (OmRcBarCut::cast(object) == nullptr)
        return;
    BarCutChange change;
    takeCommandName(change);
    change.barCutId = object->objectId();
    change.erased = erased ? 1 : 0;
    batch.changes.addBarCutChange(change);
}

void eraseCutsOfLostPlacements(AcDbDatabase* database) {
    // A file read without a placement leaves its cuts pointing at nothing.
    for (const AcDbObjectId& cutId : modelSpaceEntitiesOfClass(database, OmRcBarCut::desc())) {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        if (cut.openStatus() != Acad::eOk || !cut->getPlacementId().isNull())
            continue;
        if (cut->erase() == Acad::eOk)
            acutPrintf(L"\nThe bar cut h:%s is erased: its bar is not in the drawing\n",
                       cutId.handle().asText().c_str());
    }
}

void startCommand(UpdateBatch& batch, const ACHAR* name) {
    batch.emptyModifiedBarCuts();
    batch.drawingAtStart = acdbHostApplicationServices()->workingDatabase();
    UnitsAndInputs units;
    batch.drawingScaleAtStart = units.drawingScale();
    batch.sizeFactorAtStart = units.sizeFactor();
    if (isNamed(name, L"REGEN"))
        refreshEveryCutView();
    if (isElementCommand(name))
        batch.suspendRecording();
    if (name != nullptr && isUndoCommand(name))
        undoCommandRunning = true;
}

void endCommand(UpdateBatch& batch, const ACHAR* name, CommandEnd how) {
    batch.updateBarCutDescriptions();
    batch.commandEnded(name);
    refitViewsAfterScaleOrUnitChange(batch);
    if (how == CommandEnd::ended && isNamed(name, L"OMRCMAKECUTVIEW")) {
        batch.suspendRecording();
        refreshLastCutView();
        batch.resumeRecording();
    }
    if (isElementCommand(name))
        batch.resumeRecording();
    if (how != CommandEnd::failed && (equalsIgnoringCase(name, L"OMRCINSERTTOCUT") ||
                                      equalsIgnoringCase(name, L"OMRCMAKEDEFBAR")))
        batch.processChanges();
    undoCommandRunning = false;
}

namespace {

/// The batch of the current document; null while the module is not
/// initialised.
UpdateBatch* currentBatch() {
    MiradexDocReact* documents = cutViewDocReactor();
    return documents != nullptr ? &documents->currentBatch() : nullptr;
}

} // namespace

void erasePlacementsOfLostCuts(AcDbDatabase* database) {
    // A file read without a bar cut leaves its placement without it: the
    // placement goes, with its other cuts, as an ERASE of the cut takes it.
    UpdateBatch* batch = currentBatch();
    if (batch == nullptr)
        return;
    for (const AcDbObjectId& id : modelSpaceEntitiesOfClass(database, OmRcBarReference::desc())) {
        AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
        if (placement.openStatus() != Acad::eOk || placement->lostCutCount() == 0)
            continue;
        placement->forgetLostCuts();
        batch->changes.addReferenceToErase(id);
        acutPrintf(L"\nThe bar h:%s is erased: its cut in a view is not in the drawing\n",
                   id.handle().asText().c_str());
    }
    if (!batch->changes.referencesToErase.isEmpty())
        batch->processChanges();
}

void refitViewsOfOpenedDrawing(AcDbDatabase* database) {
    UpdateBatch* batch = currentBatch();
    if (batch == nullptr)
        return;
    batch->forgetKeptExtents();
    // A frame saved is not taken on trust: the file may lack what set it (a
    // title, a scale text, a 2D cut, a bar cut, the formwork cut an image
    // shows), taken out by another program. Every view fits its frame to
    // what the drawing holds now, as a REGEN fits it, measuring the bar cuts
    // as they draw; a frame that was up to date stays as it was.
    for (const AcDbObjectId& id : modelSpaceEntitiesOfClass(database, Miradex::desc())) {
        AcDbObjectPointer<Miradex> view(id, AcDb::kForRead);
        if (view.openStatus() != Acad::eOk)
            continue;
        if (view->lostCut2dCount() != 0) {
            view->forgetLostCuts2d();
            acutPrintf(L"\nThe cut view h:%s fits its frame again: a 2D cut it showed is not in "
                       L"the drawing\n",
                       id.handle().asText().c_str());
        }
        batch->addCutViewToRefit(id);
    }
    if (!batch->cutViewsToRefit.isEmpty())
        batch->processChanges();
}

void erasePlacementsOfLostFormworkCuts(AcDbDatabase* database) {
    // A file read without a formwork cut leaves the bars it held in no cut,
    // and their definition without that cut among its owners: such a bar
    // goes, with its cuts, as the ERASE of its formwork cut takes it.
    UpdateBatch* batch = currentBatch();
    if (batch == nullptr)
        return;
    AcDbObjectIdArray definitions;
    for (const AcDbObjectId& id : modelSpaceEntitiesOfClass(database, OmRcBarReference::desc())) {
        AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
        if (placement.openStatus() != Acad::eOk || !placement->getOwnerId().isNull())
            continue;
        AcDbObjectPointer<OmRcBarDefinition> definition(placement->getDefinitionId(),
                                                        AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk || definition->lostOwnerCount() == 0)
            continue;
        if (!definitions.contains(definition->objectId()))
            definitions.append(definition->objectId());
        batch->changes.addReferenceToErase(id);
        acutPrintf(L"\nThe bar h:%s is erased: its formwork cut is not in the drawing\n",
                   id.handle().asText().c_str());
    }
    for (const AcDbObjectId& id : definitions) {
        AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk)
            definition->forgetLostOwners();
    }
    if (!batch->changes.referencesToErase.isEmpty())
        batch->processChanges();
}

void eraseContentsOfLostViews(AcDbDatabase* database) {
    // A file read without a cut view leaves the bar cuts and 2D cuts it
    // showed naming no view: they go as the view's ERASE takes them, and the
    // update pass unlinks the bar cuts from their bars as it does then.
    UpdateBatch* batch = currentBatch();
    if (batch == nullptr)
        return;
    for (const AcDbObjectId& id : modelSpaceEntitiesOfClass(database, OmRcBarCut::desc())) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk && cut->getCutViewId().isNull() &&
            cut->eraseByView(Adesk::kTrue) == Acad::eOk)
            acutPrintf(L"\nThe bar cut h:%s is erased: its cut view is not in the drawing\n",
                       id.handle().asText().c_str());
    }
    for (const AcDbObjectId& id : modelSpaceEntitiesOfClass(database, OmRcFormworkCut2d::desc())) {
        AcDbObjectPointer<OmRcFormworkCut2d> image(id, AcDb::kForWrite);
        if (image.openStatus() == Acad::eOk && image->cutViewId().isNull() &&
            image->erase() == Acad::eOk)
            acutPrintf(L"\nThe 2D cut h:%s is erased: its cut view is not in the drawing\n",
                       id.handle().asText().c_str());
    }
    // A section mark links the view it is drawn in and the view it
    // defines: either view's ERASE takes it, and the other view forgets it.
    for (const AcDbObjectId& id : modelSpaceEntitiesOfClass(database, MiradexMark::desc())) {
        AcDbObjectPointer<MiradexMark> mark(id, AcDb::kForWrite);
        if (mark.openStatus() == Acad::eOk &&
            (mark->sourceViewId.isNull() || mark->cutViewId.isNull()) && mark->erase() == Acad::eOk)
            acutPrintf(L"\nThe section mark h:%s is erased: a cut view it links is not in the "
                       L"drawing\n",
                       id.handle().asText().c_str());
    }
    if (!batch->changes.barCutChanges.isEmpty())
        batch->processChanges();
}

void eraseDescriptionsOfLostCuts(AcDbDatabase* database) {
    // A file read without the bar cuts a description labels leaves it
    // naming nothing: it goes, as it goes with the cut ERASE takes.
    for (const AcDbObjectId& id : modelSpaceEntitiesOfClass(database, OmShBarDescription::desc())) {
        AcDbObjectPointer<OmShBarDescription> description(id, AcDb::kForRead);
        if (description.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray labelled;
        description->getReferencedIds(labelled, /*expand=*/false);
        if (labelled.isEmpty() ||
            !std::ranges::all_of(labelled, [](AcDbObjectId cut) { return cut.isNull(); }))
            continue;
        if (description->upgradeOpen() == Acad::eOk && description->erase() == Acad::eOk)
            acutPrintf(L"\nBar description %s erased with the bar cut it labels.\n",
                       id.handle().asText().c_str());
    }
}

void OmRcRefReactor::objectAppended(const AcDbDatabase*, const AcDbObject* object) {
    noteObjectAppended(object);
}

void OmRcRefReactor::objectModified(const AcDbDatabase*, const AcDbObject* object) {
    if (UpdateBatch* batch = currentBatch())
        recordObjectModified(*batch, object);
}

void OmRcRefReactor::objectErased(const AcDbDatabase* database, const AcDbObject* object,
                                  Adesk::Boolean erased) {
    if (UpdateBatch* batch = batchOfDatabase(database))
        recordObjectErased(*batch, object, erased != 0);
}

void OmRcEdReactor::beginDeepClone(AcDbDatabase*, AcDbIdMapping&) {}

void OmRcEdReactor::beginDeepCloneXlation(AcDbIdMapping& idMap, Acad::ErrorStatus*) {
    cloneCutViewCompanions(idMap);
}

void OmRcEdReactor::abortDeepClone(AcDbIdMapping&) {}

void OmRcEdReactor::endDeepClone(AcDbIdMapping& idMap) {
    relinkCopies(idMap);
}

void OmRcEdReactor::commandWillStart(const ACHAR* globalCommandName) {
    if (UpdateBatch* batch = currentBatch())
        startCommand(*batch, globalCommandName);
}

void OmRcEdReactor::commandEnded(const ACHAR* globalCommandName) {
    if (UpdateBatch* batch = currentBatch())
        endCommand(*batch, globalCommandName, CommandEnd::ended);
}

void OmRcEdReactor::commandCancelled(const ACHAR* globalCommandName) {
    if (UpdateBatch* batch = currentBatch())
        endCommand(*batch, globalCommandName, CommandEnd::cancelled);
}

void OmRcEdReactor::commandFailed(const ACHAR* globalCommandName) {
    if (UpdateBatch* batch = currentBatch())
        endCommand(*batch, globalCommandName, CommandEnd::failed);
}
