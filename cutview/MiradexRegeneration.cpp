// The cut view's regeneration: which formwork cuts lie in the slab between
// the cut plane and the depth plane, which bars cross it, and the bar cuts
// made or erased to match; the leading formwork cut and the offset vectors
// of the shown cuts; placing the drawn view by its anchor; the 2D images
// shown while the view is dragged; and the numbered user texts.
//
// The slab is tested bar by bar in each bar's own definition space: the
// planes and the direction are carried there by the inverse of the bar's
// placement matrix, and the definition answers whether its shape reaches
// between them.
#include "cutview/MiradexRegeneration.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "core/DatabaseUtilities.h"
#include "core/ErrorReports.h"
#include "core/LayerUtilities.h"
#include "core/ObjectIdHash.h"
#include "core/ProductMessageBox.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarCutRing.h"
#include "cuts/OmRcBarRowCut.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <cfloat>
#include <cmath>
#include <cwchar>
#include <set>
#include <unordered_map>

namespace {

/// During this command a regeneration shows no message.
constexpr const ACHAR* kSilentCommand = L"OMRCREGENRCD";
/// During this command the placement jig gives new bar cuts their style.
constexpr const ACHAR* kMakeCutViewCommand = L"OMRCMAKECUTVIEW";

constexpr const wchar_t* kConcreteTextsFileName = L"OmRcConcrete.vxr";
constexpr const ACHAR* kLibraryMissingText = L"Library 'Concrete.vxr' not found";
constexpr int kConcreteTextUnits = 1000;

/// The message box flags of the two questions: Yes/No with the second
/// button as default and the question icon; the warning icon alone.
constexpr UINT kKeepBarCutsFlags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
constexpr UINT kNothingToShowFlags = MB_ICONWARNING;

/// The bar cuts' display form that draws a dot where the cut plane crosses
/// a bar and nothing else of a bar seen edge-on.
constexpr Adesk::Int32 kDotsForm = 0;

/// The tolerance of the regeneration's parallel tests, for points and vectors.
AcGeTol regenerationTolerance() {
    AcGeTol tol;
    tol.setEqualPoint(1e-5);
    tol.setEqualVector(1e-5);
    return tol;
}

/// Shows message `textId` through the product's message box; its answer.
int askWith(Adesk::UInt32 textId, UINT flags) {
    return showMessage(loadConcreteString(textId), flags);
}

/// What a view is told when its element does not open: none was current
/// when it was made, or the element is gone.
constexpr const ACHAR* kNoElementText =
    L"No cut view can be drawn without its element: no formwork element is current, or the "
    L"view's element is gone. Make the element current with OMRCCURRENTFORMWORK (or make one "
    L"with OMRCFORMWORK), then make the cut view again.";

/// Says that the view's element does not open, in the user's words; the
/// open status, which the regeneration answers.
Acad::ErrorStatus reportNoElement(Acad::ErrorStatus openStatus, bool silent) {
    if (!silent)
        showRefusal(kNoElementText, L"Miradex");
    return openStatus;
}

/// The outcome when no formwork cut is shown: with crossings (or bar cuts)
/// left the user decides whether a view of bar cuts alone is kept, without
/// them there is nothing to show. A silent run asks nothing and keeps.
Acad::ErrorStatus outcomeWithoutShownCut(bool anyBarCut, bool silent) {
    if (!anyBarCut) {
        if (!silent)
            askWith(kNothingToShowText, kNothingToShowFlags);
        return Acad::eNothingToShow;
    }
    if (silent || askWith(kOnlyBarCutsShownText, kKeepBarCutsFlags) == IDYES)
        return Acad::eOk;
    return Acad::eUserDeclined;
}

void appendUnlessListed(AcDbObjectIdArray& ids, AcDbObjectId id) {
    if (!ids.contains(id))
        ids.append(id);
}

/// The crossing test of one definition against the view's section carried
/// into the definition's space by `matrix`.
int definitionCrossing(const Miradex& view, const AcGeMatrix3d& matrix,
                       const OmRcBarDefinition& definition, Adesk::UInt8* shapeInCutPlane) {
    AcGePlane cut = view.cutPlane;
    AcGePlane depth = view.depthPlane;
    AcGeVector3d direction = view.viewDirection;
    cut.transformBy(matrix);
    depth.transformBy(matrix);
    direction.transformBy(matrix);
    const int crosses = definition.crossesPlanes(cut, depth, &direction);
    *shapeInCutPlane = isShapeParallelToPlane(definition, cut) ? 1 : 0;
    if (crosses == 0 || *shapeInCutPlane != 0 || view.cutStyle1 != kDotsForm)
        return crosses;
    // A bar that lies along the cut plane shows whole where it lies in the
    // slab, and segments show each bar's run in it. Dots show where the cut
    // plane crosses a bar: one that only reaches into the slab behind the
    // plane would be held by a bar cut that draws nothing, and a description
    // of it would lead nowhere.
    return definition.crossesPlanes(cut, cut, &direction);
}

int barCrossing(const Miradex& view, const AcGeMatrix3d& matrix, AcDbObject* barSource,
                Adesk::UInt8* shapeInCutPlane) {
    if (const auto* definition = OmRcBarDefinition::cast(barSource))
        return definitionCrossing(view, matrix, *definition, shapeInCutPlane);
    const auto* placement = OmRcBarReference::cast(barSource);
    if (placement == nullptr)
        return 0;
    AcDbObjectPointer<OmRcBarDefinition> definition(placement->getDefinitionId(), AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return 0;
    return definitionCrossing(view, matrix, *definition.object(), shapeInCutPlane);
}

/// The bar cuts of a view by the placement each shows, in the view's order,
/// read once so that a placement's cuts are found without opening every bar
/// cut of the view; cuts that do not open are left out.
using BarCutsByPlacement = std::unordered_map<AcDbObjectId, AcDbObjectIdArray, ObjectIdHash>;

BarCutsByPlacement barCutsByPlacement(const AcDbObjectIdArray& barCutIds) {
    BarCutsByPlacement byPlacement;
    for (AcDbObjectId id : barCutIds) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
        if (cut.openStatus() == Acad::eOk)
            byPlacement[cut->getPlacementId()].append(id);
    }
    return byPlacement;
}

/// Whether a bar cut listed for the placement still opens and shows it.
bool hasBarCutOf(const BarCutsByPlacement& byPlacement, AcDbObjectId placementId) {
    const auto listed = byPlacement.find(placementId);
    if (listed == byPlacement.end())
        return false;
    for (AcDbObjectId id : listed->second) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
        if (cut.openStatus() == Acad::eOk && cut->getPlacementId() == placementId)
            return true;
    }
    return false;
}

/// The bars of the placement no longer cross: its bar cuts in this view go,
/// and are added to `erased` for the caller to take off the view's list.
/// The placement is opened for write (and nothing happens when it does not
/// open), so it hears of its cuts' erasure.
void dropBarCutsOf(BarCutsByPlacement& byPlacement, std::set<AcDbObjectId>& erased,
                   AcDbObjectId placementId) {
    AcDbObjectPointer<AcDbObject> placement(placementId, AcDb::kForWrite);
    if (placement.openStatus() != Acad::eOk)
        return;
    if (OmRcBarReference::cast(placement.object()) != nullptr) {
        const auto listed = byPlacement.find(placementId);
        if (listed == byPlacement.end())
            return;
        AcDbObjectIdArray& ids = listed->second;
        for (int i = 0; i < ids.length();) {
            AcDbObjectPointer<OmRcBarCut> cut(ids[i], AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk || cut->getPlacementId() != placementId ||
                cut->upgradeOpen() != Acad::eOk) {
                ++i;
                continue;
            }
            cut->eraseByView(Adesk::kTrue);
            erased.insert(ids[i]);
            ids.removeAt(i);
        }
        return;
    }
    if (auto* cut = OmRcBarCut::cast(placement.object())) {
        cut->eraseByView(Adesk::kTrue);
        erased.insert(placementId);
    }
}

/// The anchor grid over a box: index = row x 3 + column, row 0 at the
/// largest y, column 0 at the smallest x.
AcGePoint3d anchorPoint(const AcDbExtents& box, int index) {
    const AcGePoint3d& low = box.minPoint();
    const AcGePoint3d& high = box.maxPoint();
    const double xs[3] = {low.x, (low.x + high.x) / 2.0, high.x};
    const double ys[3] = {high.y, (low.y + high.y) / 2.0, low.y};
    return AcGePoint3d(xs[index % 3], ys[index / 3], 0.0);
}

/// The placement's opening for the bar cut: how it was opened, and the
/// layer unlocked for it. The destructor closes an opening made here and
/// locks the layer again, so every path out restores both.
class PlacementForCut {
public:
    ~PlacementForCut() {
        if (placement != nullptr && openedHere)
            placement->close();
        relockLayer(unlockedLayerId, &layerLockState);
    }

    /// Opens the placement for write; see createBarCut for the statuses
    /// taken care of.
    Acad::ErrorStatus open(AcDbObjectId id) {
        Acad::ErrorStatus es = acdbOpenObject(placement, id, AcDb::kForWrite);
        switch (es) {
        case Acad::eOk:
            openedHere = true;
            return Acad::eOk;
        case Acad::eOnLockedLayer:
            return openOnLockedLayer(id);
        case Acad::eWasOpenForRead:
            if ((es = takeOverNotify(id)) != Acad::eOk)
                return es;
            return placement->upgradeOpen();
        case Acad::eWasOpenForWrite:
            return takeOverNotify(id);
        default:
            placement = nullptr;
            return es;
        }
    }

    OmRcBarReference* operator->() const { return placement; }
    OmRcBarReference* object() const { return placement; }

private:
    Acad::ErrorStatus openOnLockedLayer(AcDbObjectId id) {
        if (Acad::ErrorStatus es = acdbOpenObject(placement, id, AcDb::kForRead); es != Acad::eOk) {
            placement = nullptr;
            return es;
        }
        const Acad::ErrorStatus es =
            upgradePastLockedLayer(placement, &unlockedLayerId, &layerLockState);
        if (es != Acad::eOk)
            placement = nullptr;
        openedHere = placement != nullptr;
        return es;
    }

    /// The placement is open elsewhere: its live object, reached by a
    /// notify open that is closed at once, is used as it is.
    Acad::ErrorStatus takeOverNotify(AcDbObjectId id) {
        OmRcBarReference* notified = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(notified, id, AcDb::kForNotify);
            es != Acad::eOk) {
            placement = nullptr;
            return es;
        }
        notified->close();
        placement = notified;
        return Acad::eOk;
    }

    OmRcBarReference* placement = nullptr;
    bool openedHere = false;
    AcDbObjectId unlockedLayerId;
    Adesk::Int32 layerLockState = 0;
};

/// The raw array the row cut's constructor copies from.
AcArray<AcGeMatrix3d*> entriesOf(const CrossingMatrices& matrices) {
    AcArray<AcGeMatrix3d*> entries(0, static_cast<int>(matrices.size()));
    for (const std::unique_ptr<AcGeMatrix3d>& matrix : matrices)
        entries.append(matrix.get());
    return entries;
}

/// The new bar cut of the kind the placement needs.
std::unique_ptr<OmRcBarCut> newBarCut(const Miradex& view, const OmRcBarReference& placement,
                                      AcDbObjectId formworkCutId, const CrossingMatrices& matrices,
                                      bool isRow, bool isRing) {
    const AcDbObjectId definitionId = placement.getDefinitionId();
    const AcDbObjectId placementId = placement.objectId();
    if (isRow)
        return std::make_unique<OmRcBarRowCut>(definitionId, placementId, formworkCutId,
                                               entriesOf(matrices), view.cutPlane, view.depthPlane,
                                               view.viewDirection, placement.layerId());
    const AcGeMatrix3d* first = matrices.empty() ? nullptr : matrices.front().get();
    if (isRing)
        return std::make_unique<OmRcBarCutRing>(definitionId, placementId, formworkCutId, first,
                                                view.cutPlane, view.depthPlane, view.viewDirection,
                                                placement.layerId());
    return std::make_unique<OmRcBarCut>(definitionId, placementId, formworkCutId, first,
                                        view.cutPlane, view.depthPlane, view.viewDirection,
                                        placement.layerId());
}

} // namespace

// ---- Planes and crossings ---------------------------------------------------

void Miradex::setDepthPlane() {
    depthPlane = AcGePlane(cutPlane.pointOnPlane() + viewDirection, viewDirection);
}

bool Miradex::isCutParallel(const OmRcFormworkCut* cut, AcGePlane* plane) const {
    const AcGePlane cutsPlane = CutSystem::of(cut).plane();
    if (plane != nullptr)
        *plane = cutsPlane;
    return cutsPlane.isParallelTo(cutPlane, regenerationTolerance());
}

bool Miradex::isCutIdParallel(AcDbObjectId cutId, AcGePlane* plane) const {
    AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
    return cut.openStatus() == Acad::eOk && isCutParallel(cut.object(), plane);
}

bool Miradex::isCutBetweenPlanes(const OmRcFormworkCut* cut) const {
    AcGePlane cutsPlane;
    if (!isCutParallel(cut, &cutsPlane))
        return false;
    const double toCutPlane = cutsPlane.signedDistanceTo(cutPlane.pointOnPlane());
    const double toDepthPlane = cutsPlane.signedDistanceTo(depthPlane.pointOnPlane());
    if (std::fabs(toCutPlane) < DBL_MIN || std::fabs(toDepthPlane) < DBL_MIN)
        return true;
    return (toCutPlane < 0.0) != (toDepthPlane < 0.0);
}

bool Miradex::isCutIdBetweenPlanes(AcDbObjectId cutId) const {
    AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
    return cut.openStatus() == Acad::eOk && isCutBetweenPlanes(cut.object());
}

int Miradex::testBarCrossing(AcGeMatrix3d matrix, AcDbObject* barSource,
                             Adesk::UInt8* shapeInCutPlane) {
    return barCrossing(*this, matrix, barSource, shapeInCutPlane);
}

int Miradex::testBarCrossingRef(const AcGeMatrix3d& matrix, AcDbObject* barSource,
                                Adesk::UInt8* shapeInCutPlane) {
    return barCrossing(*this, matrix, barSource, shapeInCutPlane);
}

bool Miradex::getCrossingMatrices(AcDbObjectId placementId, CrossingMatrices* matrices, bool* isRow,
                                  Adesk::UInt8* shapeInCutPlane) {
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    if (placement.openStatus() != Acad::eOk)
        return false;
    *isRow = OmRcBarRowReference::cast(placement.object()) != nullptr;
    const int barCount = *isRow ? placement->getBarCount(/*countHidden=*/false) : 1;
    AcDbObjectPointer<OmRcBarDefinition> definition(placement->getDefinitionId(), AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return false;
    bool anyCrosses = false;
    for (int bar = 0; bar < barCount; ++bar) {
        AcGeMatrix3d barMatrix;
        placement->getPlacement(definition.object(), bar, &barMatrix);
        if (testBarCrossingRef(barMatrix.inverse(), definition.object(), shapeInCutPlane) != 0) {
            matrices->push_back(std::make_unique<AcGeMatrix3d>(barMatrix));
            anyCrosses = true;
        } else {
            matrices->push_back(nullptr);
        }
    }
    return anyCrosses;
}

// ---- Making a bar cut -------------------------------------------------------

bool isBarDefinitionVisible(AcDbObjectId definitionId) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    return definition.openStatus() == Acad::eOk && !definition->isHidden();
}

Acad::ErrorStatus createBarCut(Miradex* view, AcDbObjectId placementId,
                               OmRcBarDefinition* definition, AcDbObjectId formworkCutId,
                               CrossingMatrices matrices, bool isRow,
                               Adesk::UInt8 /*shapeInCutPlane*/, Adesk::UInt8* between,
                               AcDbObjectId* barCutId) {
    PlacementForCut placement;
    if (Acad::ErrorStatus es = placement.open(placementId); es != Acad::eOk)
        return es;

    const AcDbObjectId definitionId = placement->getDefinitionId();
    bool isRing = false;
    {
        AcDbObjectPointer<OmRcBarDefinition> placed(definitionId, AcDb::kForRead);
        if (placed.openStatus() != Acad::eOk)
            return placed.openStatus();
        isRing = placed->isKindOf(OmRcBarDefinitionRing::desc());
    }

    std::unique_ptr<OmRcBarCut> cut =
        newBarCut(*view, *placement.object(), formworkCutId, matrices, isRow, isRing);
    cut->setPropertiesFrom(placement.object(), /*doSubents=*/Adesk::kTrue);
    const bool visible =
        definition != nullptr ? !definition->isHidden() : isBarDefinitionVisible(definitionId);
    cut->setVisibility(visible ? AcDb::kVisible : AcDb::kInvisible);
    if (!isRunningCommand(kMakeCutViewCommand))
        cut->initDisplayStyle(view->cutsWide, view->cutStyle1, view->cutStyle2, view->cutStyle3,
                              view->cutStyle4);
    cut->setCutViewId(view->objectId());

    AcDbObjectId newId;
    if (Acad::ErrorStatus es = appendToSpace(cut.get(), &newId, L"*Model_Space",
                                             /*closeEntity=*/true, /*reuseOpenBlock=*/false);
        es != Acad::eOk)
        return es;
    cut.release(); // the database owns it now

    if (barCutId != nullptr)
        *barCutId = newId;
    view->barCutIds.append(newId);
    placement->appendCutId(newId);

    if (*between == 0) {
        *between = 1;
        if (!formworkCutId.isNull() && view->isCutIdParallel(formworkCutId))
            appendUnlessListed(view->formworkCutIds, formworkCutId);
    }
    return Acad::eOk;
}

// ---- Regeneration -----------------------------------------------------------

Acad::ErrorStatus Miradex::regenerate(AcGePlane newCutPlane, const AcGeVector3d& newViewDirection,
                                      bool keepCutOrder) {
    if (!isAcDbObjectIdsInFlux())
        assertWriteEnabled();
    cutPlane = newCutPlane;
    viewDirection = newViewDirection;
    setDepthPlane();
    const bool silent = isRunningCommand(kSilentCommand);
    if (!cutPlane.normal().isParallelTo(viewDirection, regenerationTolerance()))
        return Acad::eViewNotParallel;

    AcDbObjectIdArray cutIds;
    {
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
        if (formwork.openStatus() != Acad::eOk)
            return reportNoElement(formwork.openStatus(), silent);
        formwork->getFormworkCuts(&cutIds);
    }

    BarCutsByPlacement shown = barCutsByPlacement(barCutIds);
    std::set<AcDbObjectId> erased;
    for (AcDbObjectId cutId : cutIds) {
        AcDbObjectIdArray placementIds;
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk || cut->isTemporary())
                continue;
            cut->getBarReferences(&placementIds);
        }
        Adesk::UInt8 between = 0;
        if (isCutIdBetweenPlanes(cutId)) {
            between = 1;
            appendUnlessListed(formworkCutIds, cutId);
        }
        for (AcDbObjectId placementId : placementIds) {
            const bool hasCut = hasBarCutOf(shown, placementId);
            CrossingMatrices matrices;
            bool isRow = false;
            Adesk::UInt8 shapeInCutPlane = 0;
            const bool crosses =
                getCrossingMatrices(placementId, &matrices, &isRow, &shapeInCutPlane);
            if (crosses && !hasCut) {
                AcDbObjectId barCutId;
                if (createBarCut(this, placementId, /*definition=*/nullptr, cutId,
                                 std::move(matrices), isRow, shapeInCutPlane, &between,
                                 &barCutId) == Acad::eOk)
                    shown[placementId].append(barCutId);
            } else if (!crosses && hasCut) {
                dropBarCutsOf(shown, erased, placementId);
            }
        }
    }
    if (!erased.empty()) {
        AcDbObjectIdArray kept;
        kept.setPhysicalLength(barCutIds.length());
        for (AcDbObjectId id : barCutIds)
            if (!erased.contains(id))
                kept.append(id);
        barCutIds = kept;
    }

    if (formworkCutIds.isEmpty())
        return outcomeWithoutShownCut(!barCutIds.isEmpty(), silent);
    offsetVectors.setLogicalLength(0);
    if (formworkCutIds.length() > 1 && !keepCutOrder)
        pickLeadingCut();
    for (AcDbObjectId cutId : formworkCutIds)
        addOffsetVector(cutId);
    return Acad::eOk;
}

namespace {

/// A crossing found by the full rebuild, made into a bar cut once the shown
/// cuts are known.
struct FoundCrossing {
    AcDbObjectId placementId;
    bool isRow = false;
    Adesk::UInt8 shapeInCutPlane = 0;
    CrossingMatrices matrices;
    Adesk::UInt8 between = 0;
    AcDbObjectId cutId;
};

/// The element's cuts between the view's planes listed as shown, and the
/// placements each cut holds that cross the view's slab; the element's
/// open status.
Acad::ErrorStatus findCrossings(Miradex& view, std::vector<FoundCrossing>* crossings) {
    AcDbObjectPointer<OmRcFormwork> formwork(view.formworkId, AcDb::kForRead);
    if (formwork.openStatus() != Acad::eOk)
        return reportNoElement(formwork.openStatus(), /*silent=*/false);
    for (int c = 0; c < formwork->formworkCutCount(); ++c) {
        const AcDbObjectId cutId = formwork->formworkCutAt(c);
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        const Adesk::UInt8 between = view.isCutBetweenPlanes(cut.object()) ? 1 : 0;
        if (between != 0)
            appendUnlessListed(view.formworkCutIds, cutId);
        for (int p = 0; p < cut->barReferenceCount(); ++p) {
            FoundCrossing found{cut->barReferenceAt(p), false, 0, {}, between, cutId};
            if (view.getCrossingMatrices(found.placementId, &found.matrices, &found.isRow,
                                         &found.shapeInCutPlane))
                crossings->push_back(std::move(found));
        }
    }
    return Acad::eOk;
}

/// The shown cuts' offsets (the leading one picked among several), the
/// cuts no longer shown marked changed, and the 2D images of the newly
/// shown ones built.
void showFoundCuts(Miradex& view, const AcDbObjectIdArray& oldCutIds) {
    view.offsetVectors.setLogicalLength(0);
    if (view.formworkCutIds.length() > 1)
        view.pickLeadingCut();
    for (AcDbObjectId cutId : view.formworkCutIds)
        view.addOffsetVector(cutId);

    for (AcDbObjectId oldCutId : oldCutIds)
        if (!view.formworkCutIds.contains(oldCutId))
            AcDbObjectPointer<AcDbObject> marked(oldCutId, AcDb::kForWrite);
    AcArray<int> newlyShown;
    for (int i = 0; i < view.formworkCutIds.length(); ++i)
        if (!oldCutIds.contains(view.formworkCutIds[i]))
            newlyShown.append(i);
    view.buildTransientCuts2d(&newlyShown);
}

/// The bar cuts of the rebuild before, erased as the view erases them.
void eraseOldBarCuts(const AcDbObjectIdArray& oldBarCutIds) {
    for (AcDbObjectId oldBarCutId : oldBarCutIds) {
        AcDbObjectPointer<OmRcBarCut> oldCut(oldBarCutId, AcDb::kForWrite);
        if (oldCut.openStatus() != Acad::eOk)
            continue;
        oldCut->erasingByView = 1;
        oldCut->erase();
    }
}

/// Each bar cut given the view's display style and placed in the view
/// against the leading shown cut.
void placeBarCutsInView(Miradex& view) {
    CutSystem leading;
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(view.formworkCutIds[0], AcDb::kForRead);
        leading = CutSystem::of(cut.object());
    }
    for (AcDbObjectId barCutId : view.barCutIds) {
        AcDbObjectPointer<OmRcBarCut> barCut(barCutId, AcDb::kForWrite);
        if (barCut.openStatus() != Acad::eOk)
            continue;
        barCut->initDisplayStyle(view.cutsWide, view.cutStyle1, view.cutStyle2, view.cutStyle3,
                                 view.cutStyle4);
        barCut->placeInView(view.scale, view.origin, view.xAxis, view.yAxis, AcGeVector3d::kZAxis,
                            leading.origin, leading.x, leading.y, leading.z);
    }
}

} // namespace

Acad::ErrorStatus Miradex::regenerateAll(AcGePlane newCutPlane,
                                         const AcGeVector3d& newViewDirection) {
    if (!isAcDbObjectIdsInFlux())
        assertWriteEnabled();
    cutPlane = newCutPlane;
    viewDirection = newViewDirection;
    setDepthPlane();
    if (!cutPlane.normal().isParallelTo(viewDirection))
        return Acad::eViewNotParallel;

    const AcDbObjectIdArray oldCutIds = formworkCutIds;
    const AcDbObjectIdArray oldBarCutIds = barCutIds;
    formworkCutIds.setLogicalLength(0);
    barCutIds.setLogicalLength(0);

    std::vector<FoundCrossing> crossings;
    if (Acad::ErrorStatus es = findCrossings(*this, &crossings); es != Acad::eOk)
        return es;
    if (formworkCutIds.isEmpty()) {
        // Nothing is erased here (the user may keep the view), so the view
        // keeps listing its bar cuts: they still name it and their placement.
        barCutIds = oldBarCutIds;
        return outcomeWithoutShownCut(!crossings.empty(), /*silent=*/false);
    }
    showFoundCuts(*this, oldCutIds);
    eraseOldBarCuts(oldBarCutIds);
    for (FoundCrossing& found : crossings)
        createBarCut(this, found.placementId, /*definition=*/nullptr, found.cutId,
                     std::move(found.matrices), found.isRow, found.shapeInCutPlane, &found.between,
                     /*barCutId=*/nullptr);
    placeBarCutsInView(*this);
    return Acad::eOk;
}

// ---- Shown formwork cuts ----------------------------------------------------

void Miradex::pickLeadingCut() {
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < formworkCutIds.length(); ++i) {
        AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutIds[i], AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        AcDbExtents box;
        cut->getGeomExtents(box);
        box.transformBy(CutSystem::of(cut.object()).toWorld());
        AcGePoint3d corner = box.maxPoint();
        corner.z = 0.0;
        const double distance = corner.distanceTo(AcGePoint3d::kOrigin);
        if (distance > bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    if (best <= 0)
        return;
    const AcDbObjectId leading = formworkCutIds[best];
    formworkCutIds.removeAt(best);
    formworkCutIds.insertAt(0, leading);
}

Acad::ErrorStatus Miradex::addOffsetVector(AcDbObjectId cutId) {
    OmRcFormworkCut* cut = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(cut, cutId, AcDb::kForRead); es != Acad::eOk)
        return es;
    appendOffsetVector(cut);
    return cut->close();
}

int Miradex::appendOffsetVector(const OmRcFormworkCut* cut) {
    CutSystem first;
    {
        AcDbObjectPointer<OmRcFormworkCut> firstCut(formworkCutIds[0], AcDb::kForRead);
        if (firstCut.openStatus() != Acad::eOk)
            return firstCut.openStatus();
        first = CutSystem::of(firstCut.object());
    }
    AcGeVector3d offset = CutSystem::of(cut).origin - first.origin;
    offset.transformBy(first.toWorld());
    offset.z = 0.0;
    offsetVectors.append(offset);
    return offsetVectors.length() - 1;
}

// ---- Placing the drawn view -------------------------------------------------

AcGeVector3d Miradex::placeView(const AcGePoint3d& position, double angle, bool mirror) {
    AcDbExtents shown;
    bool anyShown = false;
    bool anyOpened = false;
    double firstAngle = 0.0;
    CutSystem source;
    for (AcDbObjectId cutId : formworkCutIds) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        if (!anyOpened) {
            firstAngle = cut->xAxisAngle();
            source = CutSystem::of(cut.object());
            anyOpened = true;
        }
        AcDbExtents box;
        if (cut->getGeomExtents(box) != Acad::eOk)
            continue;
        shown.addExt(box);
        anyShown = true;
    }

    AcGeVector3d x = AcGeVector3d::kXAxis;
    AcGeVector3d y = AcGeVector3d::kYAxis;
    AcGeVector3d z = AcGeVector3d::kZAxis;
    if (mirror) {
        x = -x;
        z = -z;
    }
    x.rotateBy(firstAngle, AcGeVector3d::kZAxis);
    y.rotateBy(firstAngle, AcGeVector3d::kZAxis);

    if (anyShown) {
        shown.transformBy(AcGeMatrix3d::alignCoordSys(source.origin, source.x, source.y, source.z,
                                                      AcGePoint3d::kOrigin, x, y,
                                                      AcGeVector3d::kZAxis));
        // An index outside the grid takes the grid's first point.
        const int index = anchorIndex >= 0 && anchorIndex <= 8 ? anchorIndex : 0;
        const AcGePoint3d anchor = anchorPoint(shown, index);
        anchorOffset = AcGeVector3d(-anchor.x, -anchor.y, 0.0);
    }

    x.rotateBy(angle, AcGeVector3d::kZAxis);
    y.rotateBy(angle, AcGeVector3d::kZAxis);
    anchorOffset.rotateBy(angle, AcGeVector3d::kZAxis);
    setCoordSystem(position, x, y, z);
    return anchorOffset;
}

// ---- 2D images and links ----------------------------------------------------

void Miradex::buildTransientCuts2d(const AcArray<int>* indices) {
    if (formworkCutIds.isEmpty())
        return;
    AcDbObjectIdArray cutIds;
    AcGePoint3dArray origins;
    for (int i = 0; i < offsetVectors.length() && i < formworkCutIds.length(); ++i) {
        if (indices != nullptr && !indices->contains(i))
            continue;
        AcGeVector3d offset = offsetVectors[i];
        offset.z = 0.0;
        origins.append(AcGePoint3d::kOrigin + offset);
        cutIds.append(formworkCutIds[i]);
    }
    AcDbVoidPtrArray images;
    makeCuts2d(cutIds, origins, xAxis, yAxis, zAxis, scale, images);
    for (void* image : images)
        transientCuts2d.append(static_cast<OmRcFormworkCut2d*>(image));
}

void Miradex::getFormworkCut2dIds(AcDbObjectIdArray* ids) {
    for (int i = 0; i < cut2dIds.length();) {
        if (cut2dIds[i].isNull())
            cut2dIds.removeAt(i);
        else
            ++i;
    }
    *ids = cut2dIds;
}

void Miradex::linkBarCuts() {
    for (AcDbObjectId id : barCutIds) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk)
            cut->setCutViewId(objectId());
    }
}

void Miradex::linkFormworkCuts2d() {
    for (AcDbObjectId id : cut2dIds) {
        AcDbObjectPointer<OmRcFormworkCut2d> cut(id, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk)
            cut->setCutViewId(objectId());
    }
}

// ---- Numbered user texts ----------------------------------------------------

const ACHAR* loadConcreteString(Adesk::UInt32 id) {
    static ACHAR text[kConcreteTextUnits];
    text[0] = L'\0';
    const HMODULE library = LoadLibraryW(kConcreteTextsFileName);
    if (library == nullptr) {
        std::wcsncpy(text, kLibraryMissingText, kConcreteTextUnits - 1);
        text[kConcreteTextUnits - 1] = L'\0';
        return text;
    }
    LoadStringW(library, id, text, kConcreteTextUnits);
    FreeLibrary(library);
    return text;
}
