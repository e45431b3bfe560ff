// Exploding a row cut: into plain entities, or, under "EXPLODE", the row
// itself into single placements whose new cuts keep the row cut's style in
// every view that showed the row.
//
// A door up to cutview/ (LAYERS.md): an exploded row cut keeps its style in every view that showed
// the row.
#include "cuts/OmRcBarRowCut.h"
#include "cuts/RowCutExplodeStyles.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/DatabaseUtilities.h"
#include "core/OmRcDrawContext.h"
#include "cutview/Miradex.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormwork.h"

#include <memory>

Acad::ErrorStatus OmRcBarRowCut::subExplode(AcDbVoidPtrArray& entitySet) const {
    if (!isRunningCommand(L"EXPLODE")) {
        AcArray<AcDbEntity*> made;
        {
            OmRcDrawContext context(&made);
            context.setEntityTraits(*this);
            const_cast<OmRcBarRowCut*>(this)->drawBars(&context);
        }
        for (AcDbEntity* entity : made)
            entitySet.append(entity);
        return Acad::eOk;
    }
    OmRcBarReference* row = nullptr;
    if (acdbOpenObject(row, placementId, AcDb::kForWrite) != Acad::eOk)
        return Acad::eProductRefused;
    // The row's explode tells this cut and its views: the cut steps aside.
    auto* self = const_cast<OmRcBarRowCut*>(this);
    const AcDbObjectId id = objectId();
    self->close();
    auto styles = std::make_unique<RowCutExplodeStyles>();
    collectExplodeStyles(*row, &styles->cutViewIds, &styles->endsValues, &styles->optionValues,
                         &styles->dashedValues, &styles->modeValues);
    AcDbVoidPtrArray placements;
    rowCutExplodeStyles = styles.get();
    row->explode(placements);
    rowCutExplodeStyles = nullptr;
    styles.reset();
    if (placements.isEmpty()) {
        row->close();
        acdbOpenObject(self, id, AcDb::kForRead);
        return Acad::eNotApplicable;
    }
    acdbOpenObject(self, id, AcDb::kForRead);
    for (void* made : placements) {
        auto* entity = static_cast<AcDbEntity*>(made);
        auto* placement = OmRcBarReference::cast(entity);
        if (placement == nullptr) {
            // Nothing else is wanted from the row; nothing else holds it.
            if (!entity->objectId().isValid())
                delete entity;
            continue;
        }
        // A placement the row's explode already put into a drawing is
        // refused and stays as the row left it.
        AcDbObjectId placementCopyId;
        if (appendToSpace(placement, &placementCopyId, L"*Model_Space", /*closeEntity=*/true,
                          /*reuseOpenBlock=*/false) != Acad::eOk &&
            !placement->objectId().isValid())
            delete placement;
    }
    row->erase();
    row->close();
    return Acad::eOk;
}

void OmRcBarRowCut::collectExplodeStyles(const OmRcBarReference& row, AcDbObjectIdArray* viewIds,
                                         AcArray<int>* ends, AcArray<int>* options,
                                         AcArray<int>* dashed, AcArray<int>* modes) const {
    AcDbObjectId formworkId;
    const_cast<OmRcBarReference&>(row).getFormworkId(&formworkId);
    AcDbObjectIdArray views;
    {
        OmRcFormwork* formwork = nullptr;
        if (acdbOpenObject(formwork, formworkId, AcDb::kForRead) != Acad::eOk)
            return;
        formwork->getCutViews(&views);
        formwork->close();
    }
    for (const AcDbObjectId viewId : views) {
        Miradex* view = nullptr;
        if (acdbOpenObject(view, viewId, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObjectIdArray cutIds;
        view->getBarCutIds(&cutIds);
        view->close();
        for (const AcDbObjectId cutId : cutIds) {
            OmRcBarCut* cut = nullptr;
            if (acdbOpenObject(cut, cutId, AcDb::kForRead) != Acad::eOk)
                continue;
            if (cut->getPlacementId() == row.objectId() && !viewIds->contains(viewId)) {
                int mode = 0;
                int end = 0;
                int option = 0;
                int dash = 0;
                cut->getCutStyle(&mode, &end, &option, &dash);
                viewIds->append(viewId);
                modes->append(mode);
                ends->append(end);
                options->append(option);
                dashed->append(dash);
            }
            cut->close();
        }
    }
}
