// The row cut following its row: each change of the row or its definition,
// and each change a cut view hands on at the end of a command, rebuilds the
// bar matrices from the row, keeping the bars that cross the section. A whole
// formwork moved or turned with its rows takes the section along and leaves
// the drawn image where it is.
//
// A door up to cutview/ (LAYERS.md): a row cut follows the changes its view hands on at a command's
// end.
#include "cuts/OmRcBarRowCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "cutview/Miradex.h"
#include "cutview/ObjectOpenRegistry.h"
#include "cutview/UpdateBatch.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormworkCut.h"

#include <memory>
#include <vector>

void OmRcBarRowCut::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    assertWriteEnabled();
    if (source == nullptr || !source->objectId().isValid() || cloned)
        return;
    const bool definition = OmRcBarDefinition::cast(source) != nullptr;
    if (definition && changes != nullptr && !changes->isEmpty() && changes->at(0) != nullptr) {
        auto* coordinateSource = static_cast<AcDbObject*>(changes->at(0));
        if (!formworkCutId.isValid())
            formworkCutId = coordinateSource->objectId();
        rebuildGeometryFrom(coordinateSource);
    }
    if (definition || OmRcBarRowReference::cast(source) != nullptr) {
        followRow(source, changes);
        return;
    }
    if (Miradex::cast(source) != nullptr && changes != nullptr && changes->length() >= 2) {
        followRecordedRowChange(const_cast<Miradex*>(Miradex::cast(source)),
                                *static_cast<const ReferenceChange*>(changes->at(0)),
                                static_cast<ObjectOpenRegistry*>(changes->at(1)));
    }
}

void OmRcBarRowCut::followRow(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    Miradex* view = nullptr;
    if (acdbOpenObject(view, cutViewId, AcDb::kForWrite) != Acad::eOk)
        return;
    const OmRcBarRowReference* row = OmRcBarRowReference::cast(source);
    OmRcBarRowReference* opened = nullptr;
    bool wholeFormwork = false;
    bool rigid = false;
    if (row != nullptr) {
        wholeFormwork = !row->isStretching() && isWholeFormworkSelected();
        if (wholeFormwork) {
            // A copied or mirrored formwork gets cuts of its own.
            if (isRunningCommand(L"COPY") || isRunningCommand(L"MIRROR")) {
                view->close();
                return;
            }
            rigid = isRunningCommand(L"MOVE") || isRunningCommand(L"ROTATE");
        }
    } else {
        if (acdbOpenObject(opened, placementId, AcDb::kForRead) != Acad::eOk) {
            view->close();
            return;
        }
        row = opened;
    }
    if (takeRow(*row, rigid, view)) {
        OmRcFormworkCut* formworkCut = nullptr;
        if (changes != nullptr && changes->length() == 2)
            formworkCut = OmRcFormworkCut::cast(static_cast<AcDbObject*>(changes->at(0)));
        if (!formworkCutId.isValid() && formworkCut != nullptr)
            formworkCutId = formworkCut->objectId();
        rebuildGeometryFrom(formworkCut);
        view->close();
        tellRowAnnotations(commandCopies(isRunningCommand),
                           wholeFormwork && isRunningCommand(L"MOVE"));
    } else {
        view->close();
    }
    if (opened != nullptr)
        opened->close();
}

void OmRcBarRowCut::followRecordedRowChange(Miradex* view, const ReferenceChange& change,
                                            ObjectOpenRegistry* registry) {
    OmRcBarReference* placement = nullptr;
    Adesk::Int32 state = 0;
    if (registry->getBarReference(placement, change.referenceId, AcDb::kForRead, state,
                                  /*openErased=*/false) == Acad::eOk) {
        const OmRcBarRowReference* row = OmRcBarRowReference::cast(placement);
        bool rigid = false;
        if (row != nullptr) {
            definitionId = row->getDefinitionId();
            if (!formworkCutId.isValid())
                formworkCutId = row->getOwnerId();
            if (!row->isStretching() && change.wholeFormworkSelected) {
                if (change.compareName(L"COPY") == 0 || change.compareName(L"MIRROR") == 0) {
                    registry->ungetObject(change.referenceId, state);
                    return;
                }
                rigid = change.compareName(L"MOVE") == 0 || change.compareName(L"ROTATE") == 0;
            }
            if (!takeRow(*row, rigid, view)) {
                registry->ungetObject(change.referenceId, state);
                return;
            }
            rebuildGeometryFrom(nullptr);
        }
        registry->ungetObject(change.referenceId, state);
    }
    const auto named = [&change](const ACHAR* name) { return change.compareName(name) == 0; };
    tellRowAnnotations(commandCopies(named),
                       change.wholeFormworkSelected && change.compareName(L"MOVE") == 0);
}

bool OmRcBarRowCut::takeRow(const OmRcBarRowReference& row, bool rigid, Miradex* view) {
    definitionId = row.getDefinitionId();
    const int count = row.getBarCount(/*countHidden=*/false);
    if (barVisibility.length() != count)
        barVisibility.setLogicalLength(0);
    if (count == 0)
        return false;
    std::vector<std::unique_ptr<AcGeMatrix3d>> taken;
    taken.reserve(static_cast<size_t>(count));
    bool absorbed = false;
    for (int i = 0; i < count; ++i) {
        auto matrix = std::make_unique<AcGeMatrix3d>();
        row.getBarPlacement(i, matrix.get());
        const AcGeMatrix3d* old = i < barMatrices.length() ? barMatrices[i] : nullptr;
        bool kept = false;
        if (rigid) {
            kept = old != nullptr;
            // The first bar carries the section; the others move with it.
            if (kept && !absorbed) {
                absorbBarMotion(*matrix, *old);
                absorbed = true;
            }
        } else {
            Adesk::UInt8 shapeInCutPlane = 0;
            kept =
                view->testBarCrossingRef(matrix->inverse(), const_cast<OmRcBarRowReference*>(&row),
                                         &shapeInCutPlane) != 0;
        }
        taken.push_back(kept ? std::move(matrix) : nullptr);
    }
    AcArray<AcGeMatrix3d*> entries(count);
    for (const auto& matrix : taken)
        entries.append(matrix.get());
    setBarMatrices(entries);
    return true;
}

void OmRcBarRowCut::rebuildGeometryFrom(AcDbObject* coordinateSource) {
    if (recomputeGeometry(/*barIndex=*/-1, coordinateSource) == Acad::eOk)
        updateDrawSize();
}

bool OmRcBarRowCut::commandCopies(const std::function<bool(const ACHAR*)>& isCommand) {
    return isCommand(L"COPY") || isCommand(L"MIRROR") || isCommand(L"ARRAY");
}

void OmRcBarRowCut::tellRowAnnotations(bool copying, bool movingWholeFormwork) {
    // A copy's annotations are made for the copy.
    if (copying)
        return;
    tellAnnotations(annotationIds, /*changes=*/nullptr, /*skipped=*/nullptr);
    // Row dimensions of a formwork moved whole move along by themselves.
    if (!movingWholeFormwork)
        tellAnnotations(rowDimensionIds, /*changes=*/nullptr, /*skipped=*/nullptr);
}
