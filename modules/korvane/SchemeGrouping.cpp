// Grouping bar cuts and placed bar definitions into the summaries to make.
#include "modules/korvane/SchemeGrouping.h"

#include "modules/korvane/KorvaneUtilities.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/ArrayGrowth.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"
#include "description/OmShBarRowDimension.h"
#include "formwork/OmRcFormwork.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"

#include <memory>
#include <new>
#include <set>

namespace {

/// Whether a row dimension is among the annotations of `cut`.
bool hasRowDimension(const OmRcBarCut& cut) {
    // Annotations of several classes can hang on a cut. Opening each id as a row dimension doubles
    // as the class test, since the open fails for an object of another class, so an erased or
    // differently typed annotation simply does not count.
    const AcDbObjectIdArray* annotations = cut.getAnnotationIds();
    if (annotations == nullptr)
        return false;
    for (AcDbObjectId id : *annotations) {
        AcDbObjectPointer<OmShBarRowDimension> dimension(id, AcDb::kForRead);
        if (dimension.openStatus() == Acad::eOk)
            return true;
    }
    return false;
}

/// A yard definition stands for its base definition.
AcDbObjectId baseOfYard(AcDbObjectId definition) {
    // The typed open is the class test here too: an id that is not a yard, or that does not open,
    // comes back unchanged. Only one step is taken, so a yard based on another yard yields that
    // inner yard.
    AcDbObjectPointer<OmRcBarYardDefinition> yard(definition, AcDb::kForRead);
    return yard.openStatus() == Acad::eOk ? yard->getBaseDefinition() : definition;
}

/// Whether the cut's placement passes the layer and formwork filters; a
/// placement that does not open passes.
bool passesFilters(AcDbObjectId placementId, const SummaryParameters& parameters) {
    // With neither filter set there is nothing to test, and the placement need not be opened at
    // all.
    if (parameters.layerFilter.isEmpty() && parameters.formworkFilter.isEmpty())
        return true;
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    if (placement.openStatus() != Acad::eOk)
        return true;
    AcDbObjectId formwork;
    placement->getFormworkId(&formwork);
    // Both filters must pass; an empty one lets everything through.
    if (!parameters.layerFilter.isEmpty() && !parameters.layerFilter.contains(placement->layerId()))
        return false;
    return parameters.formworkFilter.isEmpty() || parameters.formworkFilter.contains(formwork);
}

/// The references of the first group of `number` in `list`, which leaves the
/// list and is freed, appended to `taken`.
void takeOverReferences(SchemeGroupArray* list, Adesk::Int32 number, AcDbObjectIdArray* taken) {
    // The group is owned here once it has left the list and dies at the end of the function, so
    // its references are copied out first. Nothing else of it survives: its cut, definition and
    // matrix are dropped.
    const std::unique_ptr<SchemeGroup> group = list->takeByNumber(number);
    if (group != nullptr)
        taken->append(group->referenceIds);
}

/// What one bar cut contributes to a grouping step.
struct CutItem {
    Adesk::Int32 number;
    // The base definition where the cut shows a yard, so a yard and its base are grouped together.
    AcDbObjectId definition;
    AcDbObjectId cut;
    AcGeMatrix3d matrix;
    /// The cut's placement (one id).
    AcDbObjectIdArray placement;
};

// The item's placement is recorded as a reference in either case; `counted` decides whether it is
// also passed as a counted one. The group takes its definition, cut and matrix from this item, so
// the first cut to create a group determines what it is drawn from.
std::unique_ptr<SchemeGroup> newGroup(const CutItem& item, bool counted) {
    return std::make_unique<SchemeGroup>(item.number, item.definition, item.cut, &item.placement,
                                         counted ? &item.placement : nullptr, &item.matrix);
}

/// Adds the item to `list` as findByNumberAndMatrix places it: a new group,
/// the placement as a reference of the group with the number, or counted by
/// the group with number and matrix; `taken` joins the references. With
/// `separateOrientations`, a number seen under another matrix gets a group of
/// its own, and `taken` goes to the group found first.
void addToList(SchemeGroupArray* list, const CutItem& item, const AcDbObjectIdArray& taken,
               bool separateOrientations) {
    Adesk::Int32 index = 0;
    // The answer is 0 for an unknown number, 1 for the number under another matrix and 2 for
    // number and matrix both. `index` is used only for 1 and 2.
    const Adesk::Int32 found = list->findByNumberAndMatrix(item.number, item.matrix, &index);
    // Say number 7 is listed under matrix A and a cut shows it under B. With separation on, B gets
    // a second group holding this placement; with it off, control falls to the end, where the
    // placement joins A's group as a reference but is not counted.
    if (found == 1 && separateOrientations) {
        list->at(index)->addIdArrays(taken);
        list->append(newGroup(item, /*counted=*/true));
        return;
    }
    if (found == 0) {
        std::unique_ptr<SchemeGroup> group = newGroup(item, /*counted=*/true);
        group->addIdArrays(taken);
        list->append(std::move(group));
        return;
    }
    SchemeGroup* group = list->at(index);
    group->addIdArrays(item.placement, found == 2 ? &item.placement : nullptr);
    group->addIdArrays(taken);
}

// An in-plane view outranks the other two kinds. If number 12 was first seen edge-on and now
// appears in plane, its edge-on group is removed and its references move to the in-plane group,
// which uses this cut and matrix. Together with the lookups in groupEdgeOn and groupOblique, this
// keeps a number in one of the three lists only, whatever the order of the cuts, provided the
// lists start out that way.
void groupInPlane(const CutItem& item, const SummaryDialogLists& lists, SchemeGroupArray* inPlane,
                  SchemeGroupArray* edgeOn, SchemeGroupArray* oblique) {
    AcDbObjectIdArray taken;
    takeOverReferences(edgeOn, item.number, &taken);
    takeOverReferences(oblique, item.number, &taken);
    addToList(inPlane, item, taken, lists.mergeOrientations == 0);
}

// Edge-on ranks between the two: a number already in plane only gains a reference, while an
// oblique group of the number is absorbed. Orientations are not separated here, so a number has a
// single edge-on group and taking over the first one found is enough.
void groupEdgeOn(const CutItem& item, SchemeGroupArray* inPlane, SchemeGroupArray* edgeOn,
                 SchemeGroupArray* oblique) {
    Adesk::Int32 index = 0;
    if (inPlane->findByNumber(item.number, &index)) {
        inPlane->at(index)->addIdArrays(item.placement);
        return;
    }
    AcDbObjectIdArray taken;
    takeOverReferences(oblique, item.number, &taken);
    addToList(edgeOn, item, taken, /*separateOrientations=*/false);
}

// The lowest rank: an oblique cut makes a group only when no list knows its number, and its
// placement is never passed as counted.
void groupOblique(const CutItem& item, SchemeGroupArray* inPlane, SchemeGroupArray* edgeOn,
                  SchemeGroupArray* oblique) {
    for (SchemeGroupArray* list : {inPlane, edgeOn, oblique}) {
        Adesk::Int32 index = 0;
        if (list->findByNumber(item.number, &index)) {
            list->at(index)->addIdArrays(item.placement);
            return;
        }
    }
    oblique->append(newGroup(item, /*counted=*/false));
}

/// The placement matrices of shapes summarised from the formworks: the world
/// axes turned onto the UCS X direction turned by `angle` about world Z.
AcGeMatrix3d definitionAlignment(double angle) {
    const AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    // Without a working database the world X axis stands in for the UCS one. Y is derived from X
    // before the turn, and both are then turned by the same angle, so they stay perpendicular.
    // With X along world X and an angle of a quarter turn, X becomes (0,1,0) and Y becomes
    // (-1,0,0).
    AcGeVector3d x = database != nullptr ? database->ucsxdir() : AcGeVector3d::kXAxis;
    AcGeVector3d y = AcGeVector3d::kZAxis.crossProduct(x);
    x.rotateBy(angle, AcGeVector3d::kZAxis);
    y.rotateBy(angle, AcGeVector3d::kZAxis);
    return AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                       AcGePoint3d::kOrigin, x, y, AcGeVector3d::kZAxis);
}

} // namespace

// Adds to what `barCuts` already holds. Those ids seed the set, so a cut listed by the caller or
// by an earlier view is not appended again. Views that do not open are skipped.
void collectCutViewItems(Adesk::Int32 scope, const AcDbObjectIdArray& cutViews,
                         AcDbObjectIdArray* barCuts) {
    // Each cut once, found in a set: a view lists thousands.
    std::set<AcDbObjectId> listed(barCuts->begin(), barCuts->end());
    for (AcDbObjectId viewId : cutViews) {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        if (view.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray ids;
        view->getBarCutIds(&ids);
        makeRoomFor(*barCuts, ids.length());
        for (AcDbObjectId id : ids)
            if (id.isValid() && listed.insert(id).second)
                barCuts->append(id);
    }
    // Only scope 2 drops hidden cuts. The pass covers the whole array, including ids it held on
    // entry.
    if (scope != 2)
        return;
    // Walking backwards keeps the indices still to be visited valid: removing entry 3 of 5 shifts
    // only entry 4, which has been handled.
    for (int i = barCuts->length() - 1; i >= 0; --i) {
        AcDbObjectPointer<OmRcBarCut> cut((*barCuts)[i], AcDb::kForRead);
        // A cut that cannot be opened stays in the array; groupSchemeItems opens it again and
        // passes over it if that fails.
        if (cut.openStatus() != Acad::eOk)
            continue;
        const bool visible = cut->isShown() && cut->visibility() == AcDb::kVisible;
        // A hidden cut is kept when it carries a row dimension.
        if (!visible && !hasRowDimension(*cut.object()))
            barCuts->removeAt(i);
    }
}

// A plain cut has one matrix of its own. A row cut has one for each bar, and the first that is not
// null stands for the row. When there is none the answer is false and `matrix` is left untouched,
// so the caller must not use it.
bool cutDrawMatrix(const OmRcBarCut* cut, AcGeMatrix3d* matrix) {
    if (!cut->isKindOf(OmRcBarRowCut::desc())) {
        *matrix = cut->getDrawMatrix();
        return true;
    }
    AcArray<AcGeMatrix3d*> barMatrices;
    static_cast<const OmRcBarRowCut*>(cut)->getBarMatrices(barMatrices);
    for (const AcGeMatrix3d* bar : barMatrices) {
        // The bar's matrix applies first, then the view placement.
        if (bar != nullptr) {
            *matrix = cut->getViewPlacement() * *bar;
            return true;
        }
    }
    return false;
}

// Sorts each cut into one of the three lists by how its bar lies in the view. Cuts that fail to
// open, are filtered out, have no readable definition or give no matrix contribute nothing. The
// order of `barCuts` matters, because the first cut of a number supplies its group's definition
// and matrix.
void groupSchemeItems(const AcDbObjectIdArray& barCuts, const SummaryDialogLists& lists,
                      const SummaryParameters& parameters, SchemeGroupArray* inPlane,
                      SchemeGroupArray* edgeOn, SchemeGroupArray* oblique) {
    for (AcDbObjectId cutId : barCuts) {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        if (!passesFilters(cut->getPlacementId(), parameters))
            continue;
        AcDbObjectPointer<OmRcBarDefinition> definition(baseOfYard(cut->barDefinitionId()),
                                                        AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            continue;
        CutItem item{definition->itemAsInt(), definition->objectId(), cutId, {}, {}};
        if (!cutDrawMatrix(cut.object(), &item.matrix))
            continue;
        item.placement.append(cut->getPlacementId());
        switch (viewKindOf(item.matrix)) {
        case 0:
            groupInPlane(item, lists, inPlane, edgeOn, oblique);
            break;
        case 1:
            groupEdgeOn(item, inPlane, edgeOn, oblique);
            break;
        default:
            groupOblique(item, inPlane, edgeOn, oblique);
            break;
        }
    }
    for (SchemeGroupArray* list : {inPlane, edgeOn, oblique})
        list->sort(compareGroupNumbers);
}

// Adds shapes that are placed in the formworks but have no group from the cuts. The three cut
// lists must therefore be filled before this call.
Acad::ErrorStatus
collectGroupsOfDefinitions(const SchemeGroupArray& inPlane, const SchemeGroupArray& edgeOn,
                           const SchemeGroupArray& oblique, const SummaryDialogLists& lists,
                           const SummaryParameters& parameters, SchemeGroupArray* definitions) {
    const AcGeMatrix3d alignment = definitionAlignment(lists.definitionAngle);
    // The formwork filter replaces the dialog's list here, so it needs no test per placement
    // below; only the layer filter does.
    const AcDbObjectIdArray& formworks =
        parameters.formworkFilter.isEmpty() ? lists.formworkIds : parameters.formworkFilter;
    Acad::ErrorStatus status = Acad::eOk;
    DistinctIdList placements;
    for (AcDbObjectId formworkId : formworks) {
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
        status = formwork.openStatus();
        if (status != Acad::eOk)
            continue;
        AcDbObjectIdArray ids;
        formwork->getBarReferences(&ids);
        for (AcDbObjectId id : ids)
            if (id.isValid())
                placements.append(id);
    }
    for (AcDbObjectId placementId : placements.ids()) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        if (placement.openStatus() != Acad::eOk)
            continue;
        const AcDbObjectId definitionId = baseOfYard(placement->getDefinitionId());
        if (!parameters.layerFilter.isEmpty() &&
            !parameters.layerFilter.contains(placement->layerId()))
            continue;
        Adesk::Int32 index = 0;
        bool listed = false;
        // The lookup goes by definition, not by number. `definitions` is searched as well, so a
        // shape placed many times gets one group, made at its first usable placement. The cast
        // gives the braced list a single element type, which it needs to compile.
        for (const SchemeGroupArray* list :
             {&inPlane, &edgeOn, &oblique, static_cast<const SchemeGroupArray*>(definitions)})
            listed = listed || list->findByDefinition(definitionId, &index);
        if (listed)
            continue;
        // A definition that is still a yard after baseOfYard's single step is left out.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk ||
            definition->isKindOf(OmRcBarYardDefinition::desc()))
            continue;
        std::unique_ptr<SchemeGroup> group;
        try {
            group = std::make_unique<SchemeGroup>(definition->itemAsInt(), definitionId);
        } catch (const std::bad_alloc&) {
            // Groups appended before this point stay in `definitions`, not yet sorted.
            return Acad::eOutOfMemory;
        }
        group->addIds(placementId, &placementId);
        // The definition's own placement matrix applies first, then the turn onto the chosen
        // direction.
        group->setMatrix(alignment * definition->placementMatrix());
        definitions->append(std::move(group));
    }
    definitions->sort(compareGroupNumbers);
    return status;
}

// Orders groups by rising number: 3 against 7 gives -1. Comparing instead of subtracting cannot
// overflow. Equal numbers, as separated orientations have, give 0.
Adesk::Int32 compareGroupNumbers(const SchemeGroup* first, const SchemeGroup* second) {
    if (first->positionNumber < second->positionNumber)
        return -1;
    return first->positionNumber > second->positionNumber ? 1 : 0;
}
