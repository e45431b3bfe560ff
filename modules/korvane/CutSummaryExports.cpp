// The cut summary exports. A new cut summary is placed by its bar cut's
// matrix laid flat into the drawing plane, joins the current space and its
// definition's list of summaries; an existing one only takes the new cut
// line, owner, bar cut and bar index and rebuilds itself when next drawn.
#include "modules/korvane/CutSummaryExports.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "cuts/OmRcBarCut.h"
#include "summary/CutSchemeParameters.h"
#include "summary/KorvaneCut.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTransactionManager.h"
#include "host/ge/AcGePoint3d.h"

#include <memory>
#include <new>

namespace {

/// What a new cut summary takes from its bar cut.
struct BarCutSource {
    AcDbObjectId definitionId;
    AcDbObjectId placementId;
    AcDbObjectId layerId;
    AcGeMatrix3d matrix;
};

/// The bar cut's definition, placement, layer and placing matrix; false when
/// the id does not open as a bar cut.
bool readBarCut(AcDbObjectId barCutId, Adesk::Int32 index, BarCutSource* source) {
    AcDbObjectPointer<OmRcBarCut> cut(barCutId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return false;
    source->definitionId = cut->barDefinitionId();
    source->placementId = cut->getPlacementId();
    source->layerId = cut->layerId();
    source->matrix = KorvaneCut::barMatrix(*cut.object(), index);
    return true;
}

/// True when the definition opens and is of a kind a cut summary draws:
/// rings (springs included), spatial bars and base definitions have none.
bool hasCutFigure(AcDbObjectId definitionId) {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return false;
    return !definition->isKindOf(OmRcBarDefinitionRing::desc()) &&
           !definition->isKindOf(OmRcBarDefinitionSpatial::desc()) &&
           !definition->isKindOf(OmRcBarBaseDefinition::desc());
}

double* asArray(AcGePoint3d* point, double (*coordinates)[3]) {
    (*coordinates)[0] = point->x;
    (*coordinates)[1] = point->y;
    (*coordinates)[2] = point->z;
    return *coordinates;
}

void setCutLine(KorvaneCut* summary, AcGePoint3d* lineStart, AcGePoint3d* lineEnd) {
    double start[3];
    double end[3];
    summary->setAlignLine(asArray(lineStart, &start), asArray(lineEnd, &end));
}

void updateCutSummary(AcDbObjectId summaryId, AcDbObjectId barCutId, AcGePoint3d* lineStart,
                      AcGePoint3d* lineEnd, Adesk::Int32 index, AcDbObjectId ownerId) {
    AcDbTransactionManager* transactions = currentTransactionManager();
    if (transactions == nullptr)
        return;
    transactions->startTransaction();
    AcDbObject* object = nullptr;
    if (transactions->getObject(object, summaryId, AcDb::kForWrite) == Acad::eOk) {
        if (auto* summary = KorvaneCut::cast(object)) {
            // A bar index of 0 or below is not taken over here, while a new
            // summary takes any index: callers pass 0 for "unchanged".
            if (index > 0)
                summary->setBarIndex(index);
            setCutLine(summary, lineStart, lineEnd);
            summary->setOwnerEntity(ownerId);
            summary->sourceId = barCutId;
            summary->setUpdateFlags(0xFFFFFFFFu);
        }
    }
    transactions->endTransaction();
}

void createCutSummary(AcDbObjectId barCutId, AcGePoint3d* lineStart, AcGePoint3d* lineEnd,
                      Adesk::Int32 index, const CutSchemeParameters& parameters,
                      AcDbObjectId ownerId, AcDbObjectId* summaryId) {
    BarCutSource source;
    if (!readBarCut(barCutId, index, &source) || !hasCutFigure(source.definitionId))
        return;
    AcDbObjectId styleId;
    const std::wstring styleName = textOfField(parameters.textStyleName);
    if (findTextStyleId(styleName.c_str(), &styleId) != Acad::eOk)
        return;

    AcGePoint3d base;
    AcGeVector3d axis;
    KorvaneCut::foldUpright(&source.matrix, &base, &axis);
    // Owned here until the database takes it.
    std::unique_ptr<KorvaneCut> made(
        new (std::nothrow) KorvaneCut(parameters, source.definitionId, source.matrix));
    if (made == nullptr)
        return;
    made->flattenPlacement();
    made->addReferenceId(source.placementId);
    made->setOwnerEntity(ownerId);
    made->sourceId = barCutId;
    made->setBarIndex(index);
    setCutLine(made.get(), lineStart, lineEnd);
    if (made->setLayer(source.layerId, Adesk::kTrue, /*allowHiddenLayer=*/false) != Acad::eOk)
        return;
    made->setColorIndex(256);
    if (made->setTextStyle(styleId) != Acad::eOk)
        return;
    if (appendToSpace(made.get(), summaryId, /*blockName=*/nullptr, /*closeEntity=*/false,
                      /*reuseOpenBlock=*/false) != Acad::eOk)
        return;
    KorvaneCut* summary = made.release();

    if (summary->attachToDefinition(true) != Acad::eOk) {
        // Quietly: neither the owner nor the bar cut is told. The caller's
        // id is cleared with it, so that its next call makes a new summary
        // instead of updating an erased one for good.
        summary->erasingFromOwner = true;
        summary->erase(Adesk::kTrue);
        summary->erasingFromOwner = false;
        *summaryId = AcDbObjectId::kNull;
    }
    summary->close();
}

} // namespace

OM_EXPORT void droopScheme2Cut(AcDbObjectId* barCutId, AcGePoint3d* lineStart, AcGePoint3d* lineEnd,
                               Adesk::Int32 index, CutSchemeParameters* parameters,
                               AcDbObjectId ownerId, AcDbObjectId* summaryId) {
    if (barCutId == nullptr || lineStart == nullptr || lineEnd == nullptr || summaryId == nullptr)
        return;
    if (summaryId->isValid()) {
        updateCutSummary(*summaryId, *barCutId, lineStart, lineEnd, index, ownerId);
        return;
    }
    if (parameters != nullptr)
        createCutSummary(*barCutId, lineStart, lineEnd, index, *parameters, ownerId, summaryId);
}

OM_EXPORT Adesk::Int32 getSchemeCutParam(AcDbObjectId* summaryId, CutSchemeParameters* parameters) {
    AcDbObjectPointer<KorvaneCut> summary(summaryId != nullptr ? *summaryId : AcDbObjectId::kNull,
                                          AcDb::kForRead);
    if (summary.openStatus() != Acad::eOk)
        return summary.openStatus();
    summary->getCutSchemeParameters(parameters);
    return Acad::eOk;
}
