// Exploding a row: one placement per bar, or one shorter row per group of a
// straight row, put into model space and the owner cut in the row's place;
// the summaries of the definition are told.
//
// A door up to cuts/, summary/ (LAYERS.md): an exploded row hands its row cuts on and tells the
// summaries.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReferenceOpen.h"
#include "bar/rows/BarLocalOffset.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "core/DatabaseUtilities.h"
#include "core/ErrorReports.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarRowCut.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/Korvane.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/rx/AcRxDictionary.h"

#include <memory>

namespace {

constexpr const ACHAR* kSourcePath = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarRowReference";
constexpr const ACHAR* kCaption = L"OmRcBarRowReference";
/// The lines the error boxes name: a placement the owner cut did not take,
/// a row model space did not take, and an owner cut that did not open.
constexpr int kPlacementNotAddedLine = 3333;
constexpr int kRowNotAddedLine = 3384;
constexpr int kOwnerNotOpenedLine = 3421;

Acad::ErrorStatus reportFailure(Acad::ErrorStatus status, int line) {
    showErrorBox(status, line, kSourcePath, L"" __DATE__, L"" __TIME__, kCaption);
    return status;
}

/// Erases the objects an explode made before it failed; erasing a placement
/// also takes it out of its owner cut's list.
void eraseMade(const AcDbObjectIdArray& ids) {
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<AcDbEntity> made(id, AcDb::kForWrite);
        if (made.openStatus() == Acad::eOk)
            made->erase();
    }
}

/// Tells each new object's definition users of it, and attaches the bar
/// cuts a row cut hands over for it: one id per new object, in order, null
/// where there is none.
void attachCutsAndNotify(const AcDbObjectIdArray& cutIds, const AcDbObjectIdArray& newIds) {
    for (const AcDbObjectId& cutId : cutIds) {
        AcDbObjectIdArray answer;
        for (int k = 0; k < newIds.length(); ++k)
            answer.append(AcDbObjectId::kNull);
        {
            AcDbObjectPointer<AcDbObject> cut(cutId, AcDb::kForWrite);
            if (cut.openStatus() != Acad::eOk)
                continue;
            if (OmRcBarRowCut* rowCut = OmRcBarRowCut::cast(cut.object()))
                rowCut->takeIds(answer);
        }
        for (int k = 0; k < newIds.length() && k < answer.length(); ++k) {
            if (!answer[k].isValid())
                continue;
            AcDbObjectPointer<OmRcBarReference> made(newIds[k], AcDb::kForWrite);
            if (made.openStatus() == Acad::eOk)
                made->addCutId(answer[k]);
        }
    }
    for (const AcDbObjectId& id : newIds) {
        AcDbObjectPointer<OmRcBarReference> made(id, AcDb::kForWrite);
        if (made.openStatus() == Acad::eOk)
            made->notifyDefinitionUsers(AcDbObjectId::kNull);
    }
}

} // namespace

Acad::ErrorStatus OmRcBarRowReference::subExplode(AcDbVoidPtrArray& entitySet) const {
    bool variable = false;
    AcGePoint3d shapeCentre;
    AcGeMatrix3d definitionMatrix;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        variable = definition->isVariable();
        getShapeCenterOf(definition.object(), &shapeCentre);
        definitionMatrix = definition->placementMatrix();
    }
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (Acad::ErrorStatus es = getBarPositions(&positions, &directions, /*firstOnly=*/0);
        es != Acad::eOk)
        return es;
    // A row placed outside every cut has no owner to leave and its bars
    // join none.
    if (!ownerId.isNull()) {
        // An owner on a locked layer is unlocked for the change and locked
        // again.
        UnlockedOpen<OmRcFormworkCut> owner(ownerId);
        if (owner.status != Acad::eOk)
            return owner.status;
        owner.object->removeBarReference(objectId());
    }

    // From here on a failure puts the row back into its owner's list and
    // erases what this explode made, so the bars never stand twice.
    const int firstEntry = entitySet.length();
    AcDbObjectIdArray newIds;
    auto fail = [&](Acad::ErrorStatus status) {
        eraseMade(newIds);
        entitySet.setLogicalLength(firstEntry);
        UnlockedOpen<OmRcFormworkCut> owner(ownerId);
        if (owner.status == Acad::eOk) {
            AcDbObjectIdArray row;
            row.append(objectId());
            owner.object->appendBarReferences(row);
        }
        return status;
    };

    int itemCounter = static_cast<int>(explodeStartItem);
    if (positions.isEmpty())
        return Acad::eOk;

    auto* self = const_cast<OmRcBarRowReference*>(this);
    const int groups = getGroupCount();
    const bool singles = self->classify(kExplodeForm) == kExplodesToBars || groups <= 1 || variable;
    AcDbPolyline* pathCopy = nullptr;
    if (copyPath(&pathCopy) != Acad::eOk) {
        delete pathCopy;
        return fail(Acad::eOutOfMemory);
    }
    std::unique_ptr<AcDbPolyline> remaining(pathCopy);

    const double sizeFactor = UnitsAndInputs().sizeFactor();
    const AcGeDoubleArray rowCovers = covers != nullptr ? *covers : AcGeDoubleArray();
    AcGeDoubleArray work = spacings != nullptr ? *spacings : AcGeDoubleArray();
    int answers[3] = {1, -1, -1};
    double previousEnd = 0.0;
    for (int i = 0; i < positions.length();) {
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d z;
        const AcGeMatrix3d turning = getBarTurning(positions[i], directions[i], &x, &y, &z);
        const AcGeVector3d local =
            barLocalOffset(mode, shapeCentre.asVector(), barOffsets.get(), i, sizeFactor);
        AcGePoint3d point = positions[i];
        if (mode != kAsPlaced && !local.isZeroLength())
            point -= turning * local;

        if (singles) {
            auto placement = std::make_unique<OmRcBarReference>(*this, point, rowCovers);
            placement->setAxes(x, y, z, /*reset=*/true);
            if (variable) {
                AcDbObjectId booked;
                AcGeMatrix3d bookingMatrix;
                AcGeVector3d shift;
                const Acad::ErrorStatus es = self->makeVariantDefinition(
                    &itemCounter, i, &booked, &answers[0], &answers[1], &answers[2], &bookingMatrix,
                    &shift, placement.get());
                if (es == Acad::eProductRefused) {
                    ++i;
                    continue;
                }
                if (es != Acad::eOk)
                    return fail(es);
                placement->setOrigin(point + turning * (shift * sizeFactor));
                placement->setDefinitionId(booked, /*unused=*/0);
                placement->placeByMatrix(definitionMatrix, /*definition=*/nullptr, &bookingMatrix);
                ++itemCounter;
            }
            placement->setPropertiesFromEntity(this, /*doSubents=*/true);
            AcDbObjectId id;
            if (Acad::ErrorStatus es = placement->addNewToOwner(placement.get(), &id);
                es != Acad::eOk) {
                // A placement the drawing already took is the drawing's, and
                // is erased with the rest.
                if (!placement->objectId().isNull())
                    newIds.append(placement.release()->objectId());
                return fail(reportFailure(es, kPlacementNotAddedLine));
            }
            newIds.append(id);
            entitySet.append(placement.release());
            ++i;
            continue;
        }

        auto row = std::make_unique<OmRcBarRowReference>(*this, 1, 1.0);
        row->setOrigin(point);
        const double count = work[0];
        const double spacing = work[1];
        const bool first = newIds.isEmpty();
        const double kept = first ? count : count - 1.0;
        const double start = first ? startOffset : previousEnd;
        const double end = work.length() > 3 ? work[3] / 2.0 : endOffset;
        row->clearSpacings();
        row->addSpacing(&kept, &spacing);
        row->setOffsets(&start, &end);
        splitPathAtLength(row.get(), remaining, row->getRowLength());
        work.removeAt(0);
        work.removeAt(0);
        const int bars = static_cast<int>(first ? count + 1.0 : count);
        previousEnd = end;
        row->setPropertiesFromEntity(this, /*doSubents=*/true);
        AcDbObjectId id;
        if (Acad::ErrorStatus es = appendToSpace(row.get(), &id, L"*Model_Space",
                                                 /*closeEntity=*/true, /*reuseOpenBlock=*/false);
            es != Acad::eOk)
            return fail(reportFailure(es, kRowNotAddedLine));
        newIds.append(id);
        entitySet.append(row.release());
        i += bars;
    }

    if (!newIds.isEmpty() && !ownerId.isNull()) {
        UnlockedOpen<OmRcFormworkCut> owner(ownerId);
        if (owner.status != Acad::eOk)
            return fail(reportFailure(owner.status, kOwnerNotOpenedLine));
        owner.object->appendBarReferences(newIds);
    }
    attachCutsAndNotify(*cutIds, newIds);
    notifySummariesOfExplode(newIds);
    return Acad::eOk;
}

Acad::ErrorStatus
OmRcBarRowReference::notifySummariesOfExplode(const AcDbObjectIdArray& newIds) const {
    AcDbObjectIdArray summaryIds;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return definition.openStatus();
        const AcDbObjectIdArray* listed = definition->getSummaryIds();
        if (listed == nullptr)
            return Acad::eOk;
        summaryIds = *listed;
    }
    // Looked up at the call: the summary module registers the class, and
    // may not be loaded.
    AcRxClass* summaryClass = AcRxClass::cast(acrxClassDictionary->at(L"Korvane"));
    for (const AcDbObjectId& id : summaryIds) {
        AcDbObjectPointer<AcDbObject> summary(id, AcDb::kForWrite);
        if (summary.openStatus() != Acad::eOk)
            continue;
        if (summaryClass == nullptr || !summary->isKindOf(summaryClass))
            continue;
        if (auto* figure = dynamic_cast<Korvane*>(summary.object()))
            figure->onReferenceExploded(objectId(), newIds);
    }
    return Acad::eOk;
}
