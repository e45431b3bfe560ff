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
/// in the view's order, as the end-of-command update last knew the view's
/// list; false when it does not know the list as it stands.
bool knownBarCutsOf(const Miradex& view, AcDbObjectId placementId,
                    std::vector<AcDbObjectId>* barCutIds);

/// The bar cuts of a view by their placement, for the command running:
/// each placement it changes tells the views it crosses, and each view would
/// otherwise open all its bar cuts to find the placement's own. The index
/// holds while the view's list of bar cuts stands and the command has
/// changed, added or erased no bar cut since it was built: the host's record
/// of the objects the command changed tells, each entry read once.
class BarCutIndex {
public:
    /// The view's bar cuts of `placementId`, in the view's order; null when
    /// no command records its changes to the view's drawing. A view whose
    /// index is built anew drops its dead bar cuts first; `dropped` tells
    /// whether it had any.
    const std::vector<AcDbObjectId>* barCutsOf(AcDbObjectId viewId,
                                               RecordedArray<AcDbObjectId>& barCutIds,
                                               AcDbObjectId placementId, bool* dropped) {
        *dropped = false;
        const UndoRecorder& recorder = UndoRecorder::instance();
        if (!recorder.isRecording(viewId.database()))
            return nullptr;
        const std::vector<AcDbObjectId>& changed = recorder.recordedInLastGroup();
        Entry& entry = views[viewId];
        bool stale = entry.group != recorder.groupInProgress() ||
                     entry.database != viewId.database() || entry.listed != barCutIds.length() ||
                     entry.seen > changed.size();
        for (std::size_t i = entry.seen; !stale && i < changed.size(); ++i)
            stale = isBarCut(changed[i]) && !refile(entry, changed[i]);
        if (stale) {
            for (int i = barCutIds.length() - 1; i >= 0; --i)
                if (!isLiveId(barCutIds[i])) {
                    barCutIds.removeAt(i);
                    *dropped = true;
                }
            entry = Entry();
            entry.group = recorder.groupInProgress();
            entry.database = viewId.database();
            entry.listed = barCutIds.length();
            for (int i = 0; i < barCutIds.length(); ++i) {
                entry.filed.emplace(barCutIds[i], Filed{i, AcDbObjectId()});
                file(entry, barCutIds[i]);
            }
        }
        entry.seen = changed.size();
        const auto found = entry.byPlacement.find(placementId);
        const std::vector<AcDbObjectId>& own =
            found != entry.byPlacement.end() ? found->second : kNone;
        if (entry.unread.empty())
            return &own;
        // A cut that did not open to be read is open elsewhere: it answers
        // to every placement, as it would to a walk of the whole view.
        answer = own;
        answer.insert(answer.end(), entry.unread.begin(), entry.unread.end());
        return &answer;
    }

private:
    /// Where a bar cut stands in the view's list, and the placement it is
    /// filed under; null while it is unread.
    struct Filed {
        int position = 0;
        AcDbObjectId placementId;
    };
    struct Entry {
        std::uint32_t group = 0;
        AcDbDatabase* database = nullptr;
        int listed = -1;
        /// How much of the command's record the index has read.
        std::size_t seen = 0;
        std::map<AcDbObjectId, std::vector<AcDbObjectId>> byPlacement;
        std::map<AcDbObjectId, Filed> filed;
        /// The cuts that did not open to be read, in the order met.
        std::vector<AcDbObjectId> unread;
    };

    static bool isBarCut(AcDbObjectId id) {
        const AcRxClass* type = id.objectClass();
        return type != nullptr && type->isDerivedFrom(OmRcBarCut::desc());
    }

    /// Files the listed bar cut `barCutId` under its placement as it is now,
    /// in the view's order, or with the unread cuts when it does not open.
    static void file(Entry& entry, AcDbObjectId barCutId) {
        Filed& filed = entry.filed.at(barCutId);
        AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForRead);
        const AcDbObjectId placementId =
            barCut.openStatus() == Acad::eOk ? barCut->getPlacementId() : AcDbObjectId();
        const bool wasUnread = std::ranges::find(entry.unread, barCutId) != entry.unread.end();
        if (placementId == filed.placementId && (!placementId.isNull() || wasUnread))
            return;
        if (!filed.placementId.isNull())
            std::erase(entry.byPlacement[filed.placementId], barCutId);
        std::erase(entry.unread, barCutId);
        filed.placementId = placementId;
        if (placementId.isNull()) {
            entry.unread.push_back(barCutId);
            return;
        }
        std::vector<AcDbObjectId>& cuts = entry.byPlacement[placementId];
        const auto at = std::ranges::find_if(cuts, [&](AcDbObjectId listed) {
            return entry.filed.at(listed).position > filed.position;
        });
        cuts.insert(at, barCutId);
    }

    /// Files again the bar cut `barCutId`, which the command changed; false
    /// when it is erased, and the index is built anew. A cut the index does
    /// not hold is not in the view's list, whose length stood.
    static bool refile(Entry& entry, AcDbObjectId barCutId) {
        if (!entry.filed.contains(barCutId))
            return true;
        if (!isLiveId(barCutId))
            return false;
        file(entry, barCutId);
        return true;
    }

    std::map<AcDbObjectId, Entry> views;
    /// The answer that joins the unread cuts to a placement's own.
    std::vector<AcDbObjectId> answer;
    inline static const std::vector<AcDbObjectId> kNone;
};

BarCutIndex& barCutIndex() {
    static BarCutIndex index;
    return index;
}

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
    // the end-of-command update last knew them, else as the index of the
    // command finds them. While a bar cut drags its placement by a grip or
    // a stretch, any bar cut of the view may be the busy one: all are told.
    std::vector<AcDbObjectId> own;
    bool ownOnly = false;
    if (UndoRecorder::instance().isRecording(objectId().database()) &&
        !OmRcBarCut::isMovingAnyPlacement()) {
        ownOnly = knownBarCutsOf(*this, placementId, &own);
        if (!ownOnly)
            if (const std::vector<AcDbObjectId>* indexed =
                    barCutIndex().barCutsOf(objectId(), barCutIds, placementId, &found)) {
                own = *indexed;
                ownOnly = true;
            }
    }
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

/// What the end-of-command update knows of each view's bar cuts from its
/// last run: the list it left, the placement of each cut, and where each
/// placement's cuts stand in the list. A command that changed a few
/// placements then visits their cuts alone: opening every cut of the view
/// at each command would make placing bars one command at a time quadratic.
///
/// It follows the drawing's notifications: a known cut given another
/// placement (an edit, U or REDO), a known cut or placement erased or
/// brought back, or the drawing closing drops what it knew of the view, and
/// the next update walks the whole view. A view's list changed otherwise
/// than by cuts appended is read again.
class UpdatedBarCuts : public AcDbDatabaseReactor {
public:
    struct View {
        AcDbDatabase* database = nullptr;
        /// The list's change count when the list was last read whole.
        std::uint64_t listChanges = 0;
        /// The list as the last update left it, and cuts appended since.
        std::vector<AcDbObjectId> listed;
        /// The positions in `listed` of the cuts of each placement.
        std::map<AcDbObjectId, std::vector<int>> positions;
        /// The placement of each cut this view has known.
        std::map<AcDbObjectId, AcDbObjectId> placementOf;
    };

    UpdatedBarCuts() = default;
    UpdatedBarCuts(const UpdatedBarCuts&) = delete;
    UpdatedBarCuts& operator=(const UpdatedBarCuts&) = delete;
    ~UpdatedBarCuts() override {
        for (AcDbDatabase* database : watched)
            database->removeReactor(this);
    }

    /// What is known of `view` brought up to its list, asking `placementOf`
    /// for the cuts appended since the last update (false when it cannot
    /// tell); null when it does not serve.
    template <class PlacementOf> View* find(const Miradex& view, PlacementOf placementOf) {
        const auto found = views.find(view.objectId());
        if (found == views.end())
            return nullptr;
        View& known = found->second;
        const RecordedArray<AcDbObjectId>& list = view.barCutIds;
        if (known.listChanges == list.changeCount() &&
            known.listed.size() == static_cast<std::size_t>(list.length()))
            return &known;
        // What the list was is no guide once it is not the head of the list:
        // the update that follows walks the whole view and lists it anew.
        const auto stale = [&] {
            walkWhole(view);
            return nullptr;
        };
        if (static_cast<std::size_t>(list.length()) < known.listed.size() ||
            !std::equal(known.listed.begin(), known.listed.end(), list.begin()))
            return stale();
        for (int i = static_cast<int>(known.listed.size()); i < list.length(); ++i) {
            AcDbObjectId placementId;
            const auto it = known.placementOf.find(list[i]);
            if (it != known.placementOf.end())
                placementId = it->second;
            else if (placementOf(list[i], placementId))
                known.placementOf.emplace(list[i], placementId);
            else
                return stale();
            append(known, list[i], placementId);
        }
        known.listChanges = list.changeCount();
        return &known;
    }

    /// While the update of a view runs, the changes it makes to its own cuts
    /// are not news: it settles the view at its end.
    class Updating {
    public:
        Updating(UpdatedBarCuts& known, AcDbObjectId viewId) : known(known) {
            known.updatingView = viewId;
        }
        Updating(const Updating&) = delete;
        Updating& operator=(const Updating&) = delete;
        ~Updating() { known.updatingView = AcDbObjectId(); }

    private:
        UpdatedBarCuts& known;
    };

    /// The update of `view` walks all its cuts: it lists them anew.
    void walkWhole(const Miradex& view) {
        if (const auto found = views.find(view.objectId()); found != views.end()) {
            found->second.listed.clear();
            found->second.positions.clear();
        }
    }

    /// Notes the placement of a cut of `view`.
    void learn(const Miradex& view, AcDbObjectId barCutId, AcDbObjectId placementId) {
        AcDbDatabase* database = view.objectId().database();
        if (database == nullptr)
            return;
        View& known = views[view.objectId()];
        if (known.database == nullptr) {
            known.database = database;
            if (watched.insert(database).second)
                database->addReactor(this);
        }
        known.placementOf[barCutId] = placementId;
    }

    /// Remembers the list the update leaves in `view`; forgets the view
    /// when the placement of one of its cuts is not known.
    void settle(const Miradex& view) {
        const auto found = views.find(view.objectId());
        if (found == views.end())
            return;
        View& known = found->second;
        const RecordedArray<AcDbObjectId>& list = view.barCutIds;
        // An update changes its list by appending, dropping and replacing:
        // as many changes as cuts gained since the list was known are cuts
        // appended to it, and its head need not be compared.
        const auto listedCount = static_cast<int>(known.listed.size());
        const bool appendedOnly =
            list.length() >= listedCount &&
            list.changeCount() - known.listChanges ==
                static_cast<std::uint64_t>(list.length() - listedCount) &&
            (listedCount == 0 || list[listedCount - 1] == known.listed.back());
        if (!appendedOnly &&
            (list.length() < listedCount ||
             !std::equal(known.listed.begin(), known.listed.end(), list.begin()))) {
            known.listed.clear();
            known.positions.clear();
        }
        for (int i = static_cast<int>(known.listed.size()); i < list.length(); ++i) {
            const auto it = known.placementOf.find(list[i]);
            if (it == known.placementOf.end()) {
                views.erase(found);
                return;
            }
            append(known, list[i], it->second);
        }
        known.listChanges = list.changeCount();
    }

    void objectModified(const AcDbDatabase* database, const AcDbObject* object) override {
        if (const auto* barCut = OmRcBarCut::cast(object))
            forgetViewsOf(database, [&](const View& known) {
                const auto it = known.placementOf.find(object->objectId());
                return it != known.placementOf.end() && it->second != barCut->getPlacementId();
            });
    }
    void objectErased(const AcDbDatabase* database, const AcDbObject* object,
                      Adesk::Boolean) override {
        const AcDbObjectId id = object->objectId();
        if (OmRcBarCut::cast(object) != nullptr)
            forgetViewsOf(database,
                          [&](const View& known) { return known.placementOf.contains(id); });
        else if (OmRcBarReference::cast(object) != nullptr)
            forgetViewsOf(database,
                          [&](const View& known) { return known.positions.contains(id); });
    }
    void goodbye(const AcDbDatabase* database) override {
        std::erase_if(views, [&](const auto& entry) { return entry.second.database == database; });
        watched.erase(const_cast<AcDbDatabase*>(database));
    }

private:
    static void append(View& known, AcDbObjectId barCutId, AcDbObjectId placementId) {
        known.positions[placementId].push_back(static_cast<int>(known.listed.size()));
        known.listed.push_back(barCutId);
    }
    template <class Forget> void forgetViewsOf(const AcDbDatabase* database, Forget forget) {
        std::erase_if(views, [&](const auto& entry) {
            return entry.first != updatingView && entry.second.database == database &&
                   forget(entry.second);
        });
    }

    std::map<AcDbObjectId, View> views;
    std::set<AcDbDatabase*> watched;
    AcDbObjectId updatingView;
};

UpdatedBarCuts& updatedBarCuts() {
    static UpdatedBarCuts known;
    return known;
}

bool knownBarCutsOf(const Miradex& view, AcDbObjectId placementId,
                    std::vector<AcDbObjectId>* barCutIds) {
    const UpdatedBarCuts::View* known =
        updatedBarCuts().find(view, [](AcDbObjectId barCutId, AcDbObjectId& placementOf) {
            AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForRead);
            if (barCut.openStatus() != Acad::eOk)
                return false;
            placementOf = barCut->getPlacementId();
            return true;
        });
    if (known == nullptr)
        return false;
    barCutIds->clear();
    if (const auto found = known->positions.find(placementId); found != known->positions.end())
        for (const int i : found->second)
            barCutIds->push_back(known->listed[i]);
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
    updatedBarCuts().learn(view, barCutId, placementId);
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

/// The walk of followPlacementsOfBarCuts over the bar cuts of the recorded
/// placements alone, in the order of the view's list, as `known` places
/// them. The other cuts need nothing: their placements did not change, and
/// a cut or placement erased or brought back makes the update walk the
/// whole view.
void followRecordedPlacements(Miradex& view, ObjectOpenRegistry& registry,
                              AcArray<ReferenceChange>& records, const UpdatedBarCuts::View& known,
                              std::set<AcDbObjectId>& placementsSeen,
                              AcDbObjectIdArray& orphanedBarCuts) {
    IdListIndex recordIndex;
    std::vector<int> visited;
    for (const ReferenceChange& record : records)
        if (const auto found = known.positions.find(record.referenceId);
            found != known.positions.end())
            visited.insert(visited.end(), found->second.begin(), found->second.end());
    std::sort(visited.begin(), visited.end());
    visited.erase(std::unique(visited.begin(), visited.end()), visited.end());
    std::vector<int> dropped;
    for (const int i : visited) {
        const AcDbObjectId barCutId = view.barCutIds[i];
        if (!isLiveId(barCutId) || !followBarCut(view, registry, records, recordIndex, barCutId,
                                                 placementsSeen, orphanedBarCuts))
            dropped.push_back(i);
    }
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        view.barCutIds.removeAt(*it);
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
    for (const AcDbObjectId barCutId : view.barCutIds) {
        AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForRead);
        if (barCut.openStatus() == Acad::eOk)
            updatedBarCuts().learn(view, barCutId, barCut->getPlacementId());
    }
    updatedBarCuts().settle(view);
}

void Miradex::updateFromBatch(UpdateBatch* batch) {
    AcArray<ReferenceChange>& records = batch->referenceChanges;
    dropCopyAllRecords(records);
    if (records.isEmpty())
        return;
    assertWriteEnabled();
    updating = 1;
    ObjectOpenRegistry& registry = batch->registry;
    const UpdatedBarCuts::Updating following(updatedBarCuts(), objectId());
    std::set<AcDbObjectId> placementsSeen;
    AcDbObjectIdArray orphanedBarCuts;
    const auto placementOf = [&registry](AcDbObjectId barCutId, AcDbObjectId& placementId) {
        return useRegistered(registry, &ObjectOpenRegistry::getBarCut, barCutId, AcDb::kForRead,
                             /*openErased=*/false,
                             [&](OmRcBarCut& barCut) { placementId = barCut.getPlacementId(); });
    };
    // A cut erased, brought back or moved to another placement makes the
    // view's list unknown, and the walk takes the whole view; a cut changed
    // otherwise keeps its place and its placement.
    if (const UpdatedBarCuts::View* known = updatedBarCuts().find(*this, placementOf);
        known != nullptr) {
        followRecordedPlacements(*this, registry, records, *known, placementsSeen, orphanedBarCuts);
    } else {
        updatedBarCuts().walkWhole(*this);
        followPlacementsOfBarCuts(*this, registry, records, placementsSeen, orphanedBarCuts);
    }

    AcDbObjectIdArray newBarCuts;
    for (const ReferenceChange& record : records) {
        if (placementsSeen.contains(record.referenceId))
            continue;
        const AcDbObjectId barCutId = cutNewPlacement(*this, registry, record);
        if (barCutId.isValid()) {
            newBarCuts.append(barCutId);
            updatedBarCuts().learn(*this, barCutId, record.referenceId);
        }
    }

    rebaseAfterDroppedCuts();
    placeNewBarCuts(*this, registry, newBarCuts);
    eraseOrphanedBarCuts(*this, registry, batch->changes, orphanedBarCuts);
    updatedBarCuts().settle(*this);
    updating = 0;
}
