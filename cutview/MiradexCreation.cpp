// Making a cut view: its section from the request, the view and its bar
// cuts, its placement and section mark; the view following a moved section
// mark; and two small clean-ups of the view.
#include "cutview/CutViewCreation.h"

#include "bar/placement/OmRcBarReference.h"
#include "bar/placement/OmRcBarReferenceOpen.h"
#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "core/LayerUtilities.h"
#include "core/ProductSettings.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexJig.h"
#include "cutview/MiradexMark.h"
#include "cutview/MiradexRegeneration.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGePlane.h"

#include <cwchar>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr const ACHAR* kModelSpace = L"*Model_Space";

/// `vector` without its components along `first` and then along `second`.
AcGeVector3d withoutComponents(AcGeVector3d vector, AcGeVector3d first, AcGeVector3d second) {
    for (AcGeVector3d axis : {first, second}) {
        if (axis.isZeroLength())
            continue;
        axis.normalize();
        vector -= axis * vector.dotProduct(axis);
    }
    return vector;
}

/// How far apart the two cuts lie across the second one's plane: the
/// distance between their origins without its components along the second
/// cut's x and y axes.
AcGeVector3d separation(const CutSystem& first, const CutSystem& second) {
    return withoutComponents(second.origin - first.origin, second.x, second.y);
}

/// Of every pair of chosen cuts that open for read, the two that lie
/// farthest apart; both null when no pair lies apart.
std::pair<AcDbObjectId, AcDbObjectId> farthestPair(const AcDbObjectIdArray& cutIds) {
    std::pair<AcDbObjectId, AcDbObjectId> best;
    double bestLength = 0.0;
    for (int i = 0; i < cutIds.length(); ++i) {
        AcDbObjectPointer<OmRcFormworkCut> first(cutIds[i], AcDb::kForRead);
        if (first.openStatus() != Acad::eOk)
            continue;
        const CutSystem firstSystem = CutSystem::of(first.object());
        for (int j = i + 1; j < cutIds.length(); ++j) {
            AcDbObjectPointer<OmRcFormworkCut> second(cutIds[j], AcDb::kForRead);
            if (second.openStatus() != Acad::eOk)
                continue;
            const double length = separation(firstSystem, CutSystem::of(second.object())).length();
            if (length > bestLength) {
                bestLength = length;
                best = {cutIds[i], cutIds[j]};
            }
        }
    }
    return best;
}

/// Whether `d` points along -X, +Y or -Z of the world or along none of the
/// six world axis directions: then the first cut of the pair is taken as it
/// is, else the pair is turned round.
bool takesFirstAsItIs(const AcGeVector3d& d) {
    const AcGeVector3d turning[] = {AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis,
                                    AcGeVector3d::kZAxis};
    for (const AcGeVector3d& direction : turning)
        if (d.isCodirectionalTo(direction))
            return false;
    return true;
}

/// A new section cut of the settings' formwork along the drawn cut line,
/// made the view's defining and own cut.
Acad::ErrorStatus addSectionOfFormwork(CutViewSettings& settings, AcDbObjectId* cutId) {
    {
        AcDbObjectPointer<OmRcFormwork> formwork(settings.elementId, AcDb::kForWrite);
        if (formwork.openStatus() != Acad::eOk)
            return formwork.openStatus();
        Acad::ErrorStatus es = formwork->addSectionCut(
            settings.cutLineStart, settings.cutLineEnd, *cutId, settings.definingCutId,
            /*wholeSection=*/true, /*useBox=*/false, /*keepName=*/true);
        if (es != Acad::eOk)
            es = formwork->addSectionCut(settings.cutLineStart, settings.cutLineEnd, *cutId,
                                         settings.definingCutId, /*wholeSection=*/true,
                                         /*useBox=*/true, /*keepName=*/true);
        if (es != Acad::eOk)
            return es;
    }
    AcDbObjectPointer<OmRcFormworkCut> cut(*cutId, AcDb::kForWrite);
    return cut.openStatus();
}

/// Erases every bar cut the view lists that opens, each taken out of the
/// cut list of its placement first: the regeneration listed it there.
void eraseBarCuts(const Miradex& view) {
    AcDbObjectIdArray ids;
    view.getBarCutIds(&ids);
    for (const AcDbObjectId id : ids) {
        AcDbObjectId placementId;
        {
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk)
                continue;
            placementId = cut->getPlacementId();
        }
        {
            UnlockedOpen<OmRcBarReference> placement(placementId);
            if (placement.status == Acad::eOk)
                placement.object->removeCutId(id);
        }
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk)
            cut->erase();
    }
}

/// What a creation changed before it gave up, to be taken back: a
/// creation that makes no view leaves the drawing as it was. The section
/// cut it made leaves its formwork, a chosen cut gets back the depth it
/// had, and the limits layer made for the drawing's first view goes.
struct CreationTakeBack {
    AcDbObjectId formworkId;
    AcDbObjectId sectionCutId;
    AcDbObjectId deepenedCutId;
    double formerDepth = 0.0;
    AcDbObjectId limitsLayerId;

    Acad::ErrorStatus operator()(Acad::ErrorStatus status) const {
        if (!limitsLayerId.isNull()) {
            AcDbObjectPointer<AcDbLayerTableRecord> layer(limitsLayerId, AcDb::kForWrite);
            if (layer.openStatus() == Acad::eOk)
                layer->erase();
        }
        if (!sectionCutId.isNull()) {
            AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
            if (formwork.openStatus() == Acad::eOk)
                formwork->withdrawSectionCut(sectionCutId);
        } else if (!deepenedCutId.isNull()) {
            AcDbObjectPointer<OmRcFormworkCut> cut(deepenedCutId, AcDb::kForWrite);
            if (cut.openStatus() == Acad::eOk)
                cut->setDepth(formerDepth);
        }
        return status;
    }
};

std::unique_ptr<ACHAR[]> newText(const std::wstring& text) {
    auto copy = std::make_unique<ACHAR[]>(text.size() + 1);
    std::wmemcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

bool cutPlaneFromFormworkCuts(AcDbObjectId* definingCutId) {
    CutViewSettings* settings = currentCutViewSettings;
    AcDbObjectIdArray& chosen = cutViewFormworkCuts;
    if (settings == nullptr || chosen.isEmpty())
        return false;
    if (chosen.length() == 1) {
        *definingCutId = chosen.first();
        AcDbObjectPointer<OmRcFormworkCut> cut(*definingCutId, AcDb::kForRead);
        chosen.setLogicalLength(0);
        if (cut.openStatus() != Acad::eOk)
            return false;
        settings->depthVector = cut->getDepthVector();
        settings->cutPlane = CutSystem::of(cut.object()).plane();
        return true;
    }

    auto [firstId, secondId] = farthestPair(chosen);
    // Each way of ordering the pair is tried once from either side.
    int sameDepthSwaps = 0;
    int otherDepthSwaps = 0;
    for (;;) {
        AcDbObjectPointer<OmRcFormworkCut> first(firstId, AcDb::kForWrite);
        AcDbObjectPointer<OmRcFormworkCut> second(secondId, AcDb::kForWrite);
        if (first.openStatus() != Acad::eOk || second.openStatus() != Acad::eOk) {
            chosen.setLogicalLength(0);
            return false;
        }
        const CutSystem one = CutSystem::of(first.object());
        const CutSystem two = CutSystem::of(second.object());
        const AcGeVector3d d = separation(one, two);
        const AcGeVector3d depth1 = first->getDepthVector();
        const AcGeVector3d depth2 = second->getDepthVector();
        const bool sameDepths = depth1.isCodirectionalTo(depth2);
        const bool depthAlongD = depth1.isCodirectionalTo(d);
        if (sameDepths ? depthAlongD : takesFirstAsItIs(d)) {
            settings->cutPlane = one.plane();
            if (sameDepths)
                settings->depthVector =
                    depth1.length() > (d + depth2).length() ? depth1 : d + depth2;
            else if (depthAlongD)
                settings->depthVector = depth1.length() > d.length() ? depth1 : d;
            else
                settings->depthVector = d + depth2;
            *definingCutId = firstId;
            chosen.setLogicalLength(0);
            return true;
        }
        int& swaps = sameDepths ? sameDepthSwaps : otherDepthSwaps;
        if (++swaps == 2)
            return false;
        std::swap(firstId, secondId);
    }
}

Acad::ErrorStatus createCutView(const AcGePoint3d* position, AcDbObjectId* viewId,
                                bool fixedStartAngle) {
    CutViewSettings* settings = currentCutViewSettings;
    if (settings == nullptr)
        return Acad::eInvalidInput;
    const Adesk::Int32 mode = cutViewCreationMode;

    AcDbObjectId formworkId;
    AcDbObjectId definingCutId;
    AcDbObjectId ownedCutId;
    CreationTakeBack takeBack;
    if (mode == 1 || mode == 3) {
        // A missing defining cut makes the next step fail.
        cutPlaneFromFormworkCuts(&definingCutId);
        formworkId = getActualFormwork();
    } else {
        formworkId = settings->elementId;
        Acad::ErrorStatus es = addSectionOfFormwork(*settings, &definingCutId);
        takeBack.formworkId = formworkId;
        takeBack.sectionCutId = definingCutId;
        if (es != Acad::eOk)
            return takeBack(es);
        ownedCutId = definingCutId;
    }
    // The cut is closed before a take-back, which opens it to erase it.
    Acad::ErrorStatus depthStatus = Acad::eOk;
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(definingCutId, AcDb::kForWrite);
        depthStatus = cut.openStatus();
        if (depthStatus == Acad::eOk) {
            if (ownedCutId.isNull()) {
                takeBack.deepenedCutId = definingCutId;
                takeBack.formerDepth = cut->depth();
            }
            depthStatus = cut->setDepthVector(settings->depthVector);
        }
    }
    if (depthStatus != Acad::eOk)
        return takeBack(depthStatus);

    const std::wstring sectionName = textOfField(settings->sectionName);
    // The drawing's first view makes the layer every view lies on, which
    // the new view then finds.
    if (!layerExists(/*database=*/nullptr, Miradex::kLimitsLayerName))
        Miradex::createLimitsLayer(&takeBack.limitsLayerId);
    auto view =
        std::make_unique<Miradex>(formworkId, definingCutId, ownedCutId, sectionName.c_str(),
                                  settings->anchorPosition, settings->scale);
    if (mode == 3)
        view->setBarCutDisplay(settings->barCutDrawMode, settings->barCutEndStyle,
                               settings->barCutOption, settings->barCutDashed);
    view->setExtraCutId(settings->definingCutId);
    view->setTitleStyle(settings->titleStyle);
    view->setTitleLayerKey(textOfField(settings->titleLayer).c_str());
    if (view->regenerate(settings->cutPlane, settings->depthVector, /*keepCutOrder=*/false) !=
        Acad::eOk) {
        eraseBarCuts(*view);
        return takeBack(Acad::eProductRefused);
    }

    AcDbObjectId placedId;
    {
        MiradexJig jig(view.release(), fixedStartAngle ? 0.0 : settings->rotation);
        Acad::ErrorStatus titleStatus = Acad::eOk;
        if (jig.run(&titleStatus, position) != Acad::eOk) {
            eraseBarCuts(*jig.view);
            jig.deleteView();
            return takeBack(Acad::eProductRefused);
        }
        placedId = jig.view->objectId();
    }

    AcDbObjectPointer<Miradex> placed(placedId, AcDb::kForWrite);
    if (placed.openStatus() != Acad::eOk)
        return placed.openStatus();
    placed->setTitleStyle(settings->titleStyle);
    if (mode == 2)
        placed->createSectionMark();
    if (viewId != nullptr)
        *viewId = placedId;
    {
        AcDbObjectPointer<OmRcFormwork> formwork(placed->formworkId, AcDb::kForWrite);
        if (formwork.openStatus() == Acad::eOk)
            formwork->appendCutView(placedId);
    }
    placed->updateViewMatrix(nullptr);
    knowBarCutsOfNewView(*placed.object());
    return Acad::eOk;
}

// ---- The view's section mark --------------------------------------------------

void Miradex::createSectionMark() {
    const CutViewSettings* settings = currentCutViewSettings;
    if (settings == nullptr)
        return;
    const CutViewSettings& r = *settings;
    const std::wstring name = textOfField(r.sectionName);
    setSectionName(newText(name).release());
    auto mark = std::make_unique<MiradexMark>(
        r.markLineStart, r.markLineEnd, r.endPieceLength, r.sectionLineWidth,
        r.wholeSectionLine != 0, r.markDepthVector, textOfField(r.sectionLineLinetype).c_str(),
        r.endMarkStyle, r.endMarkSize, name.c_str(), textOfField(r.labelTextStyle).c_str(),
        r.labelTextHeight, r.labelWidthFactor, r.labelDirection, textOfField(r.markLayer).c_str(),
        r.sourceViewId);
    mark->setDisplayFlags(r.markShown != 0, r.endMarksShown != 0, r.labelsShown != 0);
    AcDbObjectId markId;
    if (appendToBlock(/*database=*/nullptr, kModelSpace, mark.get(), &markId,
                      /*takeOwnership=*/false) != Acad::eOk)
        return;
    MiradexMark* placed = mark.release();
    sectionMarkId = markId;
    {
        AcDbObjectPointer<Miradex> source(r.sourceViewId, AcDb::kForWrite);
        if (source.openStatus() == Acad::eOk)
            source->addShownMark(markId);
    }
    placed->setCutViewId(objectId());
    placed->close();
}

void Miradex::markPlaneChanged(MiradexMark* mark) {
    AcGePlane plane = cutPlane;
    AcGeVector3d direction = viewDirection;
    AcDbVoidPtrArray changes;
    changes.append(&plane);
    changes.append(&direction);

    if (sectionMarkId.isNull()) {
        AcDbObjectPointer<OmRcFormworkCut> cut(definingCutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            return;
        plane = AcGePlane(CutSystem::of(cut.object()).origin, cutPlane.normal());
        regenerate(plane, viewDirection, /*keepCutOrder=*/true);
        relatedObjectModified(cut.object(), &changes);
        return;
    }

    AcDbObjectPointer<MiradexMark> opened;
    if (mark == nullptr) {
        if (opened.open(sectionMarkId, AcDb::kForWrite) != Acad::eOk)
            return;
        mark = opened.object();
    }
    AcGePoint3d start;
    AcGePoint3d end;
    mark->getLinePoints(start, end);
    AcGeMatrix3d toView;
    {
        // The mark's points and depth lie in the drawing of its source view.
        AcDbObjectPointer<Miradex> source(mark->sourceViewId, AcDb::kForRead);
        if (source.openStatus() != Acad::eOk ||
            !source->getModelToViewMatrix(source->getDefiningCutId(), &toView,
                                          /*projectOrigin=*/false))
            return;
    }
    const AcGeMatrix3d fromView = toView.inverse();
    direction = viewDirection;
    direction.transformBy(fromView);
    plane = AcGePlane(fromView * start, direction);
    relatedObjectModified(mark, &changes);
}

// ---- Clean-ups ---------------------------------------------------------------

void Miradex::resetElevation(bool alsoCuts2d) {
    assertWriteEnabled();
    origin.z = 0.0;
    if (!alsoCuts2d)
        return;
    for (const AcDbObjectId id : cut2dIds) {
        AcDbObjectPointer<OmRcFormworkCut2d> cut(id, AcDb::kForWrite);
        if (cut.openStatus() == Acad::eOk)
            OmRcFormworkCut2d::resetElevation(cut.object());
    }
}

void Miradex::purgeCuts2d() {
    AcDbObjectIdArray kept;
    for (const AcDbObjectId id : cut2dIds) {
        AcDbObjectPointer<OmRcFormworkCut2d> cut(id, AcDb::kForRead);
        if (cut.openStatus() == Acad::eOk)
            kept.append(id);
    }
    cut2dIds = kept;
}
