// The cut view following what it is built from: a changed bar placement
// (told with its bar definition), a changed formwork cut, its moved section
// mark, and the changes a command recorded that the end-of-command pass
// hands on. Bar cuts are re-cut, made, erased and placed in the view anew.
#include "cutview/Miradex.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ErrorReports.h"
#include "core/OmVxEntity.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/RowCutExplodeStyles.h"
#include "cutview/BarCutsByPlacement.h"
#include "cutview/CutViewCreation.h"
#include "cutview/IdListIndex.h"
#include "cutview/MiradexMark.h"
#include "cutview/MiradexRegeneration.h"
#include "cutview/UpdateBatch.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/HostVariables.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

/// The source the consistency error box names.
constexpr const ACHAR* kSourcePath = L"Concrete/CutView/arx/Miradex";
constexpr const ACHAR* kClassName = L"Miradex";
constexpr const ACHAR* kPlacementNotOpened = L"Can't open barReference (READ)";

/// During this command nothing follows: the copies are linked by it.
constexpr const ACHAR* kCopyAllCommand = L"OMRCCOPYALL";

/// A placement whose open fails with this status is passed over silently.
constexpr Acad::ErrorStatus kUnreportedOpenFailure = Acad::eNotAnEntity;

/// The five display values a bar cut is placed with, in the order
/// OmRcBarCut::initDisplayStyle takes them.
struct CutDisplay {
    int wide = 0;
    int mode = 0;
    int ends = 0;
    int option = 0;
    int dashed = 0;
};

CutDisplay displayOf(const Miradex& view) {
    return {view.cutsWide, view.cutStyle1, view.cutStyle2, view.cutStyle3, view.cutStyle4};
}

/// The display of a bar cut just made: while a row cut's explode is in
/// force and its record lists the view, the view's wide flag and the row
/// cut's style in that view; otherwise the view's own values.
CutDisplay newCutDisplay(const Miradex& view) {
    CutDisplay display = displayOf(view);
    int k = 0;
    if (rowCutExplodeStyles == nullptr || !rowCutExplodeStyles->cutViewIds.find(view.objectId(), k))
        return display;
    const RowCutExplodeStyles& styles = *rowCutExplodeStyles;
    const auto valueAt = [k](const AcArray<int>& values, int fallback) {
        return k < values.length() ? values[k] : fallback;
    };
    display.mode = valueAt(styles.modeValues, display.mode);
    display.ends = valueAt(styles.endsValues, display.ends);
    display.option = valueAt(styles.optionValues, display.option);
    display.dashed = valueAt(styles.dashedValues, display.dashed);
    return display;
}

/// The leading formwork cut of the view: the first shown cut, else the
/// defining cut.
AcDbObjectId leadingCutId(const Miradex& view) {
    return view.formworkCutIds.isEmpty() ? view.definingCutId : view.formworkCutIds.first();
}

/// The leading cut's system, the cut opened directly for read; the origin
/// and zero axes when it does not open.
CutSystem leadingSystem(const Miradex& view) {
    AcDbObjectPointer<OmRcFormworkCut> cut(leadingCutId(view), AcDb::kForRead);
    return CutSystem::of(cut.openStatus() == Acad::eOk ? cut.object() : nullptr);
}

/// Places the bar cut in the view's drawing system, its source system the
/// leading cut's.
void placeInView(const Miradex& view, OmRcBarCut* barCut, const CutSystem& leading) {
    barCut->setViewBasePoint(view.origin);
    barCut->placeInView(view.scale, view.origin + view.anchorOffset, view.xAxis, view.yAxis,
                        AcGeVector3d::kZAxis, leading.origin, leading.x, leading.y, leading.z);
}

void initDisplay(OmRcBarCut* barCut, const CutDisplay& display) {
    barCut->initDisplayStyle(display.wide, display.mode, display.ends, display.option,
                             display.dashed);
}

bool isLiveId(AcDbObjectId id) {
    return id.isValid() && !id.isErased();
}

/// The running command's name (CMDNAMES); null when none is set.
const std::wstring* runningCommandName() {
    const HostVariables::Value* value = hostVariables().find(L"CMDNAMES");
    return value != nullptr ? std::get_if<std::wstring>(value) : nullptr;
}

/// The bar cuts of `view` of the placement `placementId` into `barCutIds`,
/// in the view's order, as the index of the view's cuts finds them; false
/// when it cannot read the view's list.
bool knownBarCutsOf(const Miradex& view, AcDbObjectId placementId,
                    std::vector<AcDbObjectId>* barCutIds);

/// Whether the running command's name begins with "GRIP", in any case.
bool isGripCommand() {
    const std::wstring* name = runningCommandName();
    if (name == nullptr || name->size() < 4)
        return false;
    const std::wstring grip = L"GRIP";
    for (std::size_t i = 0; i < grip.size(); ++i)
        if (static_cast<wchar_t>(std::towupper((*name)[i])) != grip[i])
            return false;
    return true;
}

/// Tells every object of `ids` that opens for write of a change of the bar
/// cut.
void tellOfBarCut(const AcDbObjectIdArray* ids, OmRcBarCut* barCut) {
    if (ids == nullptr || ids->isEmpty())
        return;
    const AcDbObjectIdArray listed = *ids;
    for (const AcDbObjectId id : listed) {
        AcDbObjectPointer<OmVxEntity> told(id, AcDb::kForWrite);
        if (told.openStatus() == Acad::eOk)
            told->relatedObjectModified(barCut, /*changes=*/nullptr);
    }
}

/// The view stepping aside while others are told: it closes itself and
/// opens itself again by its id in the mode it had. The view goes on with
/// the same object, which the host keeps; when it cannot be opened again
/// the caller stops.
class ViewStepsAside {
public:
    explicit ViewStepsAside(Miradex* view)
        : id(view->objectId()), mode(view->isWriteEnabled() ? AcDb::kForWrite : AcDb::kForRead) {
        view->close();
    }
    ViewStepsAside(const ViewStepsAside&) = delete;
    ViewStepsAside& operator=(const ViewStepsAside&) = delete;
    ~ViewStepsAside() { back(); }

    /// Opens the view again (once); whether it is open.
    bool back() {
        if (!reopened) {
            reopened = true;
            Miradex* view = nullptr;
            status = acdbOpenObject(view, id, mode);
        }
        return status == Acad::eOk;
    }

private:
    AcDbObjectId id;
    AcDb::OpenMode mode;
    bool reopened = false;
    Acad::ErrorStatus status = Acad::eOk;
};

/// The formwork cut of a changed placement stepping aside while a new bar
/// cut is placed: closed, and opened again by its id in the mode it had.
/// A cut that another holds open for write, being moved or scaled, reaches
/// the view through a notify open on top of that one: the notify open is
/// the one that steps aside, for a write open could not come back while
/// the other holds it, and the caller's close would then take the other's.
class CutStepsAside {
public:
    explicit CutStepsAside(OmRcFormworkCut* cut) : id(cut->objectId()) {
        if (cut->isNotifyEnabled() || !cut->isReadEnabled())
            mode = AcDb::kForNotify;
        else if (cut->isWriteEnabled())
            mode = AcDb::kForWrite;
        cut->close();
    }
    CutStepsAside(const CutStepsAside&) = delete;
    CutStepsAside& operator=(const CutStepsAside&) = delete;
    ~CutStepsAside() {
        OmRcFormworkCut* cut = nullptr;
        acdbOpenObject(cut, id, mode);
    }

private:
    AcDbObjectId id;
    AcDb::OpenMode mode = AcDb::kForRead;
};

} // namespace

// ---- Change notifications ---------------------------------------------------

void Miradex::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    if (isAcDbObjectIdsInFlux() || isRunningCommand(kCopyAllCommand))
        return;
    assertWriteEnabled();
    if (source == nullptr || updating == 1)
        return;
    if (const auto* definition = OmRcBarDefinition::cast(source))
        followPlacementChange(definition, changes);
    else if (const auto* cut = OmRcFormworkCut::cast(source))
        followFormworkCut(cut);
    else if (const auto* mark = MiradexMark::cast(source))
        followSectionMark(mark, changes);
    else
        return;
    updateSource = nullptr;
}

bool Miradex::tellBarCutOfPlacement(AcDbObjectId barCutId, AcDbObjectId placementId,
                                    AcDbVoidPtrArray* changes) {
    OmRcBarCut* barCut = nullptr;
    const Acad::ErrorStatus es = acdbOpenObject(barCut, barCutId, AcDb::kForWrite);
    if (es == Acad::eWasOpenForRead || es == Acad::eWasOpenForWrite)
        return true;
    if (es != Acad::eOk)
        return false;
    bool found =
        barCut->editMode == OmRcBarCut::kStretchEdit || barCut->editMode == OmRcBarCut::kGripEdit;
    if (barCut->getPlacementId() == placementId) {
        OmRcBarReference* placement = nullptr;
        const Acad::ErrorStatus opened = acdbOpenObject(placement, placementId, AcDb::kForRead);
        if (opened == Acad::eOk) {
            barCut->relatedObjectModified(placement, changes);
            placement->close();
        } else if (opened != kUnreportedOpenFailure) {
            OMRC_ERROR_BOX(kPlacementNotOpened, kSourcePath, kClassName);
        }
        found = true;
    }
    barCut->close();
    return found;
}

void Miradex::followPlacementChange(const OmRcBarDefinition* definition,
                                    AcDbVoidPtrArray* changes) {
    if (changes == nullptr || changes->length() != 2 || changes->at(0) == nullptr ||
        changes->at(1) == nullptr)
        return;
    auto* cut = static_cast<OmRcFormworkCut*>(changes->at(0));
    const AcDbObjectId placementId = *static_cast<const AcDbObjectId*>(changes->at(1));
    updateSource = cut;
    const AcDbObjectId cutId = cut->objectId();

    bool found = false;
    // Tells one bar cut with the view stepped aside; false when the view
    // cannot be opened again.
    const auto tell = [&](AcDbObjectId barCutId) {
        updating = 1;
        bool reopened = false;
        {
            ViewStepsAside aside(this);
            found = tellBarCutOfPlacement(barCutId, placementId, changes) || found;
            reopened = aside.back();
        }
        updating = 0;
        return reopened;
    };
    // While a command records what it changes, the bar cuts of other
    // placements would not answer: only the placement's own are told, as
    // the index of the view's cuts finds them. While a bar cut drags its
    // placement by a grip or a stretch, any bar cut of the view may be the
    // busy one: all are told.
    std::vector<AcDbObjectId> own;
    const bool ownOnly = UndoRecorder::instance().isRecording(objectId().database()) &&
                         !OmRcBarCut::isMovingAnyPlacement() &&
                         knownBarCutsOf(*this, placementId, &own);
    if (ownOnly) {
        for (const AcDbObjectId barCutId : own)
            if (!tell(barCutId))
                return;
    } else {
        for (int i = 0; i < barCutIds.length();) {
            const AcDbObjectId barCutId = barCutIds[i];
            if (!isLiveId(barCutId)) {
                barCutIds.removeAt(i);
                found = true;
                continue;
            }
            if (!tell(barCutId))
                return;
            ++i;
        }
    }
    if (found)
        return;

    // The placement may now cross the view without a bar cut.
    Adesk::UInt8 between = 0;
    if (isCutBetweenPlanes(cut)) {
        between = 1;
        if (!cutId.isNull() && !formworkCutIds.contains(cutId))
            formworkCutIds.append(cutId);
    }
    CrossingMatrices matrices;
    bool isRow = false;
    Adesk::UInt8 shapeInCutPlane = 0;
    if (!getCrossingMatrices(placementId, &matrices, &isRow, &shapeInCutPlane))
        return;
    AcDbObjectId barCutId;
    {
        ViewStepsAside aside(this);
        createBarCut(this, placementId, const_cast<OmRcBarDefinition*>(definition), cutId,
                     std::move(matrices), isRow, shapeInCutPlane, &between, &barCutId);
        if (!aside.back())
            return;
    }
    AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForWrite);
    if (barCut.openStatus() != Acad::eOk)
        return;
    initDisplay(barCut.object(), newCutDisplay(*this));
    rebaseAfterDroppedCuts();
    const CutSystem leading =
        leadingCutId(*this) == cutId ? CutSystem::of(cut) : leadingSystem(*this);
    CutStepsAside cutAside(cut);
    placeInView(*this, barCut.object(), leading);
}

void Miradex::followFormworkCut(const OmRcFormworkCut* cut) {
    const int count = cut2dIds.length();
    for (int i = 0; i < count && i < cut2dIds.length(); ++i) {
        AcDbObjectPointer<OmRcFormworkCut2d> image(cut2dIds[i], AcDb::kForWrite);
        if (image.openStatus() == Acad::eOk && !image->isAcDbObjectIdsInFlux())
            image->relatedObjectModified(this, /*changes=*/nullptr);
    }
    const Adesk::Int32 flags = cut->changeFlags();
    const bool moved =
        (flags & (OmRcFormworkCut::kTransformed | OmRcFormworkCut::kOtherChange)) != 0;
    if (!moved || cut->objectId() != definingCutId)
        return;
    // Into the view's placement system by the old matrix, back to the
    // moved cut by the new one: the section keeps its place on the cut.
    const AcGeMatrix3d toPlacement = viewMatrix.inverse();
    cutPlane.transformBy(toPlacement);
    depthPlane.transformBy(toPlacement);
    viewDirection.transformBy(toPlacement);
    updateViewMatrix(const_cast<OmRcFormworkCut*>(cut));
    cutPlane.transformBy(viewMatrix);
    depthPlane.transformBy(viewMatrix);
    viewDirection.transformBy(viewMatrix);
}

void Miradex::followSectionMark(const MiradexMark* mark, AcDbVoidPtrArray* changes) {
    if (mark->skipsNextTransform() || changes == nullptr || changes->length() < 2 ||
        changes->at(0) == nullptr || changes->at(1) == nullptr)
        return;
    const AcGePlane newCutPlane = *static_cast<const AcGePlane*>(changes->at(0));
    const AcGeVector3d newDirection = *static_cast<const AcGeVector3d*>(changes->at(1));
    cutPlane = newCutPlane;
    viewDirection = newDirection;
    setDepthPlane();

    for (int i = 0; i < barCutIds.length();) {
        OmRcBarCut* barCut = nullptr;
        if (acdbOpenObject(barCut, barCutIds[i], AcDb::kForWrite) != Acad::eOk) {
            ++i;
            continue;
        }
        const AcDbObjectId placementId = barCut->getPlacementId();
        CrossingMatrices matrices;
        bool isRow = false;
        Adesk::UInt8 shapeInCutPlane = 0;
        if (!getCrossingMatrices(placementId, &matrices, &isRow, &shapeInCutPlane)) {
            barCut->eraseByView(Adesk::kTrue);
            barCut->close();
            barCutIds.removeAt(i);
            continue;
        }
        barCut->assertWriteEnabled();
        barCut->setCutPlane(cutPlane);
        barCut->assertWriteEnabled();
        barCut->setDepthPlane(depthPlane);
        bool reopened = true;
        AcDbObjectPointer<AcDbObject> placement(placementId, AcDb::kForRead);
        if (placement.openStatus() != Acad::eOk) {
            OMRC_ERROR_BOX(kPlacementNotOpened, kSourcePath, kClassName);
        } else {
            ViewStepsAside aside(this);
            if (OmRcBarReference::cast(placement.object()) != nullptr)
                barCut->relatedObjectModified(placement.object(), /*changes=*/nullptr);
            reopened = aside.back();
        }
        barCut->close();
        if (!reopened)
            return;
        ++i;
    }

    regenerate(newCutPlane, newDirection, /*keepCutOrder=*/true);

    const bool keepOwnMode = isGripCommand();
    const CutSystem leading = leadingSystem(*this);
    for (const AcDbObjectId barCutId : AcDbObjectIdArray(barCutIds)) {
        AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForWrite);
        if (barCut.openStatus() != Acad::eOk)
            continue;
        CutDisplay display = displayOf(*this);
        if (keepOwnMode) {
            int ends = 0;
            int option = 0;
            int dashed = 0;
            barCut->getCutStyle(&display.mode, &ends, &option, &dashed);
        }
        initDisplay(barCut.object(), display);
        placeInView(*this, barCut.object(), leading);
        barCut->assertWriteEnabled();
        tellOfBarCut(barCut->annotationIds, barCut.object());
        tellOfBarCut(barCut->rowDimensionIds, barCut.object());
    }
}

// ---- Re-basing --------------------------------------------------------------

void Miradex::rebaseAfterDroppedCuts() {
    const AcDbObjectIdArray oldCutIds = formworkCutIds;
    const AcGeVector3dArray oldVectors = offsetVectors;
    bool dropped = false;
    for (int i = 0; i < formworkCutIds.length();) {
        if (isLiveId(formworkCutIds[i])) {
            ++i;
            continue;
        }
        formworkCutIds.removeAt(i);
        dropped = true;
    }
    if (!dropped || formworkCutIds.isEmpty())
        return;
    offsetVectors.setLogicalLength(0);
    if (formworkCutIds.length() > 1)
        pickLeadingCut();
    for (const AcDbObjectId cutId : AcDbObjectIdArray(formworkCutIds))
        addOffsetVector(cutId);
    int at = 0;
    if (oldCutIds.find(formworkCutIds.first(), at) && at < oldVectors.length())
        origin += oldVectors[at] * scale;
}

// ---- The end-of-command update ------------------------------------------------

namespace {

/// Drops the records of the command during which nothing follows.
void dropCopyAllRecords(AcArray<ReferenceChange>& records) {
    for (int i = 0; i < records.length();) {
        if (records[i].compareName(kCopyAllCommand) == 0)
            records.removeAt(i);
        else
            ++i;
    }
}

/// Lists `barCutId` in its placement again when the placement lost it;
/// appends it to `orphanedBarCuts` when the placement was erased.
void relinkToPlacement(ObjectOpenRegistry& registry, AcDbObjectId barCutId,
                       AcDbObjectId placementId, AcDbObjectIdArray& orphanedBarCuts) {
    OmRcBarReference* placement = nullptr;
    Adesk::Int32 state = 0;
    const Acad::ErrorStatus opened = registry.getBarReference(
        placement, placementId, AcDb::kForRead, state, /*openErased=*/false);
    if (opened == Acad::eWasErased)
        orphanedBarCuts.append(barCutId);
    if (opened != Acad::eOk)
        return;
    const AcDbObjectIdArray* cutIds = placement->getCutIds();
    const bool unlinked = cutIds == nullptr || !cutIds->contains(barCutId);
    registry.ungetObject(placementId, state);
    if (unlinked)
        useRegistered(registry, &ObjectOpenRegistry::getBarReference, placementId, AcDb::kForWrite,
                      /*openErased=*/false,
                      [&](OmRcBarReference& writable) { writable.appendCutId(barCutId); });
}

bool knownBarCutsOf(const Miradex& view, AcDbObjectId placementId,
                    std::vector<AcDbObjectId>* barCutIds) {
    BarCutsByPlacement& index = BarCutsByPlacement::instance();
    if (!index.bringUp(view, [](AcDbObjectId barCutId, AcDbObjectId& placementOf) {
            AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForRead);
            if (barCut.openStatus() != Acad::eOk)
                return false;
            placementOf = barCut->getPlacementId();
            return true;
        }))
        return false;
    *barCutIds = index.cutsOf(view.objectId(), placementId);
    return true;
}

/// One step of the walk over `view`'s bar cuts, for the live `barCutId`:
/// the cut is linked to its placement again and told of the record of that
/// placement. The placement joins `placementsSeen`; the cut joins
/// `orphanedBarCuts` when its placement was erased. False when the cut was
/// erased and leaves the view's list.
///
/// A cut whose placement has no record is only read: opened for write, each
/// of the view's cuts would be filed for undo, redrawn and measured again
/// at the command's end, though nothing of it changed.
bool followBarCut(Miradex& view, ObjectOpenRegistry& registry, AcArray<ReferenceChange>& records,
                  IdListIndex& recordIndex, AcDbObjectId barCutId,
                  std::set<AcDbObjectId>& placementsSeen, AcDbObjectIdArray& orphanedBarCuts) {
    OmRcBarCut* barCut = nullptr;
    Adesk::Int32 state = 0;
    Acad::ErrorStatus es =
        registry.getBarCut(barCut, barCutId, AcDb::kForRead, state, /*openErased=*/false);
    if (es == Acad::eWasErased)
        return false;
    if (es != Acad::eOk)
        return true;
    const AcDbObjectId placementId = barCut->getPlacementId();
    // The first record of the placement, found by id: a MOVE of thousands of
    // placements visits as many cuts with as many records.
    const int index = recordIndex.find(
        records, placementId, [](const ReferenceChange& record) { return record.referenceId; });
    if (index >= 0) {
        // Told, the cut is written: taken for write as if it had not been
        // read, and passed over when it cannot be.
        registry.ungetObject(barCutId, state);
        es = registry.getBarCut(barCut, barCutId, AcDb::kForWrite, state, /*openErased=*/false);
        if (es == Acad::eWasErased)
            return false;
        if (es != Acad::eOk)
            return true;
    }
    BarCutsByPlacement::instance().learn(view, barCutId, placementId);
    placementsSeen.insert(placementId);
    relinkToPlacement(registry, barCutId, placementId, orphanedBarCuts);
    if (index >= 0) {
        AcDbVoidPtrArray handedOn;
        handedOn.append(&records[index]);
        handedOn.append(&registry);
        barCut->relatedObjectModified(&view, &handedOn);
    }
    registry.ungetObject(barCutId, state);
    return true;
}

/// Each live bar cut of `view` is linked to its placement again and told of
/// the record of that placement; erased ones leave the view's list. The
/// placements met go to `placementsSeen`, the bar cuts whose placement was
/// erased to `orphanedBarCuts`.
void followPlacementsOfBarCuts(Miradex& view, ObjectOpenRegistry& registry,
                               AcArray<ReferenceChange>& records,
                               std::set<AcDbObjectId>& placementsSeen,
                               AcDbObjectIdArray& orphanedBarCuts) {
    IdListIndex recordIndex;
    for (int i = 0; i < view.barCutIds.length();) {
        const AcDbObjectId barCutId = view.barCutIds[i];
        if (isLiveId(barCutId) && followBarCut(view, registry, records, recordIndex, barCutId,
                                               placementsSeen, orphanedBarCuts))
            ++i;
        else
            view.barCutIds.removeAt(i);
    }
}

/// The walk of followPlacementsOfBarCuts over `visited` alone, bar cuts of
/// the view in the order of its list: the cuts of the recorded placements
/// and those the index left to be visited. The other cuts need nothing:
/// their placements did not change, and none of them was erased, brought
/// back or given another placement.
void followCutsOf(Miradex& view, ObjectOpenRegistry& registry, AcArray<ReferenceChange>& records,
                  const std::vector<AcDbObjectId>& visited, std::set<AcDbObjectId>& placementsSeen,
                  AcDbObjectIdArray& orphanedBarCuts) {
    IdListIndex recordIndex;
    std::set<AcDbObjectId> dropped;
    for (const AcDbObjectId barCutId : visited)
        if (!isLiveId(barCutId) || !followBarCut(view, registry, records, recordIndex, barCutId,
                                                 placementsSeen, orphanedBarCuts))
            dropped.insert(barCutId);
    for (int i = view.barCutIds.length() - 1; i >= 0 && !dropped.empty(); --i)
        if (dropped.erase(view.barCutIds[i]) != 0)
            view.barCutIds.removeAt(i);
}

/// Cuts the placement of `record` in `view` when it lies in the view's
/// formwork; the new bar cut's id, invalid when none was made.
AcDbObjectId cutNewPlacement(Miradex& view, ObjectOpenRegistry& registry,
                             const ReferenceChange& record) {
    AcDbObjectId definitionId;
    AcDbObjectId placementFormworkId;
    AcDbObjectId ownerCutId;
    useRegistered(registry, &ObjectOpenRegistry::getBarReference, record.referenceId,
                  AcDb::kForRead, /*openErased=*/false, [&](OmRcBarReference& placement) {
                      definitionId = placement.getDefinitionId();
                      placement.getFormworkId(&placementFormworkId);
                      ownerCutId = placement.getOwnerId();
                  });
    if (placementFormworkId != view.formworkId)
        return AcDbObjectId();
    AcDbObjectId barCutId;
    const bool ownerOpened = useRegistered(
        registry, &ObjectOpenRegistry::getFormworkCut, ownerCutId, AcDb::kForRead,
        /*openErased=*/false, [&](OmRcFormworkCut& ownerCut) {
            view.updateSource = &ownerCut;
            Adesk::UInt8 between = 0;
            if (view.isCutBetweenPlanes(&ownerCut)) {
                between = 1;
                if (!ownerCutId.isNull() && !view.formworkCutIds.contains(ownerCutId))
                    view.formworkCutIds.append(ownerCutId);
            }
            CrossingMatrices matrices;
            bool isRow = false;
            Adesk::UInt8 shapeInCutPlane = 0;
            if (!view.getCrossingMatrices(record.referenceId, &matrices, &isRow, &shapeInCutPlane))
                return;
            useRegistered(registry, &ObjectOpenRegistry::getAcDbObject, definitionId,
                          AcDb::kForRead, /*openErased=*/false, [&](AcDbObject& definition) {
                              createBarCut(&view, record.referenceId,
                                           OmRcBarDefinition::cast(&definition), ownerCutId,
                                           std::move(matrices), isRow, shapeInCutPlane, &between,
                                           &barCutId);
                          });
        });
    if (ownerOpened)
        view.updateSource = nullptr;
    return barCutId;
}

/// Gives each of `newBarCuts` the display of a new cut and its place in
/// `view`.
void placeNewBarCuts(Miradex& view, ObjectOpenRegistry& registry,
                     const AcDbObjectIdArray& newBarCuts) {
    for (const AcDbObjectId barCutId : newBarCuts)
        useRegistered(registry, &ObjectOpenRegistry::getBarCut, barCutId, AcDb::kForWrite,
                      /*openErased=*/false, [&](OmRcBarCut& barCut) {
                          initDisplay(&barCut, newCutDisplay(view));
                          if (!useRegistered(registry, &ObjectOpenRegistry::getFormworkCut,
                                             leadingCutId(view), AcDb::kForRead,
                                             /*openErased=*/false, [&](OmRcFormworkCut& leading) {
                                                 placeInView(view, &barCut,
                                                             CutSystem::of(&leading));
                                             }))
                              placeInView(view, &barCut, CutSystem::of(nullptr));
                      });
}

/// Erases each of `orphanedBarCuts`, drops it from `view` and records the
/// erasure in `changes`.
void eraseOrphanedBarCuts(Miradex& view, ObjectOpenRegistry& registry, ChangeSet& changes,
                          const AcDbObjectIdArray& orphanedBarCuts) {
    std::set<AcDbObjectId> erased;
    for (const AcDbObjectId barCutId : orphanedBarCuts) {
        if (!useRegistered(registry, &ObjectOpenRegistry::getBarCut, barCutId, AcDb::kForWrite,
                           /*openErased=*/false, [](OmRcBarCut& barCut) { barCut.erase(); }))
            continue;
        erased.insert(barCutId);
        BarCutChange change;
        change.barCutId = barCutId;
        change.erased = 1;
        changes.addBarCutChange(change);
    }
    // The view's list loses the first entry of each erased cut, in one pass:
    // a placement erased with thousands of cuts would shift the list as often.
    if (erased.empty())
        return;
    AcDbObjectIdArray kept;
    kept.setPhysicalLength(view.barCutIds.length());
    for (const AcDbObjectId id : view.barCutIds)
        if (erased.erase(id) == 0)
            kept.append(id);
    view.barCutIds = kept;
}

} // namespace

void knowBarCutsOfNewView(const Miradex& view) {
    std::vector<AcDbObjectId> unused;
    if (knownBarCutsOf(view, AcDbObjectId(), &unused))
        BarCutsByPlacement::instance().noteAllMet(view.objectId());
}

void Miradex::updateFromBatch(UpdateBatch* batch) {
    AcArray<ReferenceChange>& records = batch->referenceChanges;
    dropCopyAllRecords(records);
    if (records.isEmpty())
        return;
    assertWriteEnabled();
    updating = 1;
    ObjectOpenRegistry& registry = batch->registry;
    BarCutsByPlacement& index = BarCutsByPlacement::instance();
    const BarCutsByPlacement::Updating following(index, objectId());
    std::set<AcDbObjectId> placementsSeen;
    AcDbObjectIdArray orphanedBarCuts;
    const auto placementOf = [&registry](AcDbObjectId barCutId, AcDbObjectId& placementId) {
        return useRegistered(registry, &ObjectOpenRegistry::getBarCut, barCutId, AcDb::kForRead,
                             /*openErased=*/false,
                             [&](OmRcBarCut& barCut) { placementId = barCut.getPlacementId(); });
    };
    // A view the index has not followed since an update met all its cuts,
    // or whose list it cannot read (a cut that does not open), is walked
    // whole.
    const bool followed = index.isFollowed(objectId());
    if (index.bringUp(*this, placementOf) && followed) {
        std::set<AcDbObjectId> recorded;
        for (const ReferenceChange& record : records)
            recorded.insert(record.referenceId);
        followCutsOf(*this, registry, records, index.takeCutsToVisit(objectId(), recorded),
                     placementsSeen, orphanedBarCuts);
    } else {
        followPlacementsOfBarCuts(*this, registry, records, placementsSeen, orphanedBarCuts);
    }

    AcDbObjectIdArray newBarCuts;
    for (const ReferenceChange& record : records) {
        if (placementsSeen.contains(record.referenceId))
            continue;
        const AcDbObjectId barCutId = cutNewPlacement(*this, registry, record);
        if (barCutId.isValid()) {
            newBarCuts.append(barCutId);
            index.learn(*this, barCutId, record.referenceId);
        }
    }

    rebaseAfterDroppedCuts();
    placeNewBarCuts(*this, registry, newBarCuts);
    eraseOrphanedBarCuts(*this, registry, batch->changes, orphanedBarCuts);
    if (index.bringUp(*this, placementOf))
        index.noteAllMet(objectId());
    updating = 0;
}
