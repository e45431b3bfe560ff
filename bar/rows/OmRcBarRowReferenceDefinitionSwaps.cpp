// A row and the definition its bars show: folding bars that all show one
// variant back onto a plain shape, moving the row onto another definition
// whose shape is the old one carried by a matrix, and comparing the row's
// shapes with another definition.
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowSpacingCheck.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/OmRcException.h"
#include "core/UnitsAndInputs.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeContext.h"

#include <memory>

void OmRcBarRowReference::setOrientation(const AcGePoint3d& point, Adesk::UInt8 value) {
    assertWriteEnabled();
    centre = point;
    mode = value;
}

Acad::ErrorStatus OmRcBarRowReference::getBarRotations(AcArray<AcGeMatrix3d>* rotations) const {
    AcGePoint3dArray points;
    AcGeVector3dArray directions;
    if (Acad::ErrorStatus es = getBarPositions(&points, &directions, /*firstOnly=*/0);
        es != Acad::eOk)
        return es;
    for (int k = 0; k < points.length() && k < directions.length(); ++k)
        rotations->append(getBarTurning(points[k], directions[k]));
    return Acad::eOk;
}

AcGeVector3d OmRcBarRowReference::getShapeCenterOffset() const {
    if (mode == kAsPlaced || mode == kRadial)
        return AcGeVector3d();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return AcGeVector3d();
    AcGePoint3d shapeCentre;
    getShapeCenterOf(definition.object(), &shapeCentre);
    return shapeCentre.asVector() * scale;
}

Acad::ErrorStatus OmRcBarRowReference::replaceDefinition(AcDbObjectId newId,
                                                         const AcGeMatrix3d& xform) {
    if (const Acad::ErrorStatus es = checkCarriedSpacing(newId, xform); es != Acad::eOk)
        return es;
    return carryOntoDefinition(newId, xform);
}

Acad::ErrorStatus OmRcBarRowReference::checkCarriedSpacing(AcDbObjectId newId,
                                                           const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // The carry is worked out on the row itself, which then gets back the
    // fields it had whatever the answer: nothing outside it hears of it.
    AcDbDeepCloneFiler kept;
    dwgOutFields(&kept);
    const AcDbObjectId keptDefinition = definitionId;
    const AcDbObjectId keptPrevious = previousDefinitionId;
    double factor = 1.0;
    Acad::ErrorStatus es = carry(newId, xform, CarryStep::trial, &factor);
    // A row without bar positions has no spacing to ask about.
    es = es == Acad::eOk ? rescaleSpacing(this, factor, /*check=*/true) : Acad::eOk;
    kept.seek(/*offset=*/0, AcDb::kSeekFromStart);
    dwgInFields(&kept);
    // The read takes the definition as the filer hands ids back, which need
    // not be the row's own, and forgets the previous one: both are put back.
    definitionId = keptDefinition;
    previousDefinitionId = keptPrevious;
    return es;
}

Acad::ErrorStatus OmRcBarRowReference::carryOntoDefinition(AcDbObjectId newId,
                                                           const AcGeMatrix3d& xform) {
    double factor = 1.0;
    return carry(newId, xform, CarryStep::whole, &factor);
}

Acad::ErrorStatus OmRcBarRowReference::carry(AcDbObjectId newId, const AcGeMatrix3d& xform,
                                             CarryStep step, double* factor) {
    assertWriteEnabled();
    const bool isTrial = step == CarryStep::trial;
    const AcGeVector3d t = xform.translation();
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (Acad::ErrorStatus es = getBarPositions(&positions, &directions, /*firstOnly=*/0);
        es != Acad::eOk)
        return es;
    if (positions.isEmpty())
        return Acad::eInconsistentPathData;
    AcArray<AcGeMatrix3d> before;
    getBarRotations(&before);
    const int first = 0;
    const int middle = positions.length() / 2;

    // The row carried as its own frame sees the definition's change.
    AcGeMatrix3d frame;
    OmRcBarReference::getPlacement(/*definition=*/nullptr, /*barIndex=*/0, &frame);
    // A trial tells no user of the transform; the row is put back after it.
    if (isTrial)
        skipNextTransform = 1;
    transformBy(frame * xform * frame.inverse());
    AcArray<AcGeMatrix3d> after;
    getBarRotations(&after);

    const AcGeVector3d oldCentre = getShapeCenterOffset();
    // A trial takes the new definition without registering with it: its
    // shape centre and its diameter, which the spacing check reads.
    if (isTrial)
        definitionId = newId;
    else
        setDefinitionId(newId, /*unused=*/0);
    const AcGeVector3d newCentre = getShapeCenterOffset();
    auto shift = [&](int k) {
        if (k >= before.length() || k >= after.length())
            return AcGeVector3d();
        return before[k] * t + after[k] * newCentre - before[k] * oldCentre;
    };
    AcGeMatrix3d carry = AcGeMatrix3d::translation(shift(first));
    const AcGePoint3d q0 = positions[first] + shift(first);
    const AcGePoint3d q1 = positions[middle] + shift(first);
    const AcGePoint3d q2 = positions[middle] + shift(middle);
    *factor = 1.0;
    const int kind = classify(kModeQuestion);
    if ((kind == modeAnswer(kAlongPathOwnGrips) || kind == modeAnswer(kRadial)) &&
        !q2.isEqualTo(q0) && !q1.isEqualTo(q0)) {
        // The row stretches about its first bar so the middle bar keeps its
        // distance.
        *factor = (q2 - q0).length() / (q1 - q0).length();
        const bool turned = (q2 - q0).dotProduct(q1 - q0) < 0.0;
        carry = AcGeMatrix3d::scaling(turned ? -*factor : *factor, q0) * carry;
    }
    if (isTrial)
        return Acad::eOk;
    transformPath(carry, /*notify=*/0);
    normal.transformBy(carry).normalize();
    referenceDirection.transformBy(carry).normalize();
    centre.transformBy(carry);
    // The new spacings were asked about before the row changed.
    rescaleSpacing(this, *factor, /*check=*/false);
    notifyModified(/*source=*/nullptr, /*toCuts=*/false);
    return Acad::eOk;
}

int OmRcBarRowReference::matchesDefinition(AcDbObjectId* otherId) const {
    AcDbObjectPointer<OmRcBarDefinition> own(definitionId, AcDb::kForRead);
    if (own.openStatus() != Acad::eOk)
        return 1;
    AcDbObjectPointer<OmRcBarDefinition> other(*otherId, AcDb::kForRead, /*openErased=*/true);
    if (other.openStatus() != Acad::eOk)
        return 1;
    if (!own->isVariable())
        return other->isEqualShape(*own.object(), /*compareEnds=*/false) ? 1 : 0;

    const int shown = getBarCount(false);
    for (int i = 0; i < shown; ++i) {
        // A bar beyond the index list shows the plain shape.
        const int variant = i < variantIndices.length() ? variantIndices[i] : -1;
        AcGePoint3dArray points;
        if (!own->getPoints(points, variant, /*drawn=*/true))
            return 0;
        if (!points.isEmpty() && !points.first().isEqualTo(AcGePoint3d::kOrigin)) {
            const AcGeVector3d toOrigin = -points.first().asVector();
            for (AcGePoint3d& point : points)
                point += toOrigin;
        }
        try {
            OmRcBarDefinition copy(*own.object(), L"0", &points);
            copy.clearVariants();
            if (!other->isEqualShape(copy, /*compareEnds=*/false))
                return 0;
        } catch (const OmRcException&) {
            // Points that do not fit the shape's vertices make no equal shape.
            return 0;
        }
    }
    return 1;
}

namespace {

/// Opens the row of `rowId` for write again after the definition's change
/// handling had it closed; nothing for a row outside a drawing.
void reopenRow(AcDbObjectId rowId) {
    if (rowId.isNull())
        return;
    AcDbObject* self = nullptr;
    acdbOpenObject(self, rowId, AcDb::kForWrite);
}

} // namespace

struct OmRcBarRowReference::MergedShape {
    Acad::ErrorStatus result = Acad::eOk;
    AcDbObjectId newId;
    AcGeMatrix3d previousMatrix;
    AcGePoint3d centreBefore;
    AcGeVector3d firstPoint;
};

Acad::ErrorStatus OmRcBarRowReference::mergeBarData(AcDbObjectId*) {
    const bool upgraded = !isWriteEnabled();
    if (upgraded)
        upgradeOpen();
    int variant = -1;
    if (!sharedVariant(&variant))
        return Acad::eProductRefused;
    foldEqualBarOffsets();

    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    if (!definition->isVariable())
        return Acad::eProductRefused;
    definition->upgradeOpen();
    AcDbObjectIdArray ownerIds;
    definition->getOwnerIds(ownerIds);
    MergedShape merged;
    OmRcBarReference::getBarCenter(definition.object(), &merged.centreBefore, /*barIndex=*/-1);
    merged.previousMatrix = definition->placementMatrix();
    AcGePoint3dArray points;
    definition->getPoints(points, variant, /*drawn=*/true);
    merged.firstPoint = points.isEmpty() ? AcGeVector3d() : points.first().asVector();

    // Kept so that a refused shape leaves the definition as it was.
    std::unique_ptr<OmRcBarVariantList> keptVariants = std::move(definition->variants);
    const Adesk::Int32 keptVariable = definition->variable;
    const Adesk::Int32 keptTransient = definition->variableTransient;
    definition->clearVariants();
    AcGeMatrix3d newMatrix;
    merged.result =
        definition->setPoints(points, objectId(), /*mode=*/-1, &merged.newId, &newMatrix);
    definition.close();
    // The definition's change handling may open the row.
    const AcDbObjectId rowId = objectId();
    if (!rowId.isNull())
        close();
    if (merged.result != Acad::eOk && merged.result != Acad::eEqualExists) {
        AcDbObjectPointer<OmRcBarDefinition> refused(definitionId, AcDb::kForWrite);
        if (refused.openStatus() == Acad::eOk) {
            refused->variants = std::move(keptVariants);
            refused->variable = keptVariable;
            refused->variableTransient = keptTransient;
        }
        refused.close();
        reopenRow(rowId);
        if (upgraded)
            downgradeOpen();
        return merged.result;
    }

    AcDbObjectIdArray users;
    collectLinkedIds(definitionId, ownerIds, &users);
    users.remove(rowId);
    users.insertAt(0, rowId);
    placeUsersOnMergedShape(users, rowId, merged);
    if (upgraded)
        downgradeOpen();
    return merged.result;
}

bool OmRcBarRowReference::sharedVariant(int* variant) const {
    if (mode == kRadial || variantIndices.isEmpty())
        return false;
    *variant = variantIndices[0];
    for (int index : variantIndices)
        if (index != *variant)
            return false;
    return true;
}

void OmRcBarRowReference::foldEqualBarOffsets() {
    if (barOffsets == nullptr || barOffsets->isEmpty())
        return;
    AcGeTol tolerance = AcGeContext::gTol;
    tolerance.setEqualVector(1e-6);
    const AcGeVector3d firstOffset = barOffsets->first();
    bool equal = true;
    for (const AcGeVector3d& offset : *barOffsets)
        equal = equal && offset.isEqualTo(firstOffset, tolerance);
    if (!equal) {
        mode = kAlongPathWithOffsets;
        return;
    }
    barOffsets.reset();
    AcGeMatrix3d placement;
    getBarPlacement(/*barIndex=*/0, &placement);
    translate(AcGeVector3d(firstOffset).transformBy(placement), /*notify=*/0, /*unused=*/1);
}

void OmRcBarRowReference::placeUsersOnMergedShape(const AcDbObjectIdArray& users,
                                                  AcDbObjectId rowId, const MergedShape& merged) {
    const double sizeFactor = UnitsAndInputs().sizeFactor();
    for (const AcDbObjectId& userId : users) {
        OmRcBarReference* user = nullptr;
        if (userId == rowId || userId.isNull()) {
            reopenRow(rowId);
            user = this;
        } else if (acdbOpenObject(user, userId, AcDb::kForWrite) != Acad::eOk) {
            continue;
        }
        if (merged.result == Acad::eEqualExists)
            user->setDefinitionId(merged.newId, /*unused=*/0);
        AcGePoint3d centreAfter;
        OmRcBarReference::getBarCenter(/*definition=*/nullptr, &centreAfter, /*barIndex=*/-1);
        auto* userRow = OmRcBarRowReference::cast(user);
        if (userRow != nullptr)
            userRow->clearVariantIndices();
        user->placeByMatrix(merged.previousMatrix, /*definition=*/nullptr, /*change=*/nullptr);
        AcGeMatrix3d placement;
        AcGePoint3d userOrigin;
        user->getBarPlacement(/*barIndex=*/-1, &placement, &userOrigin);
        user->setOrigin(
            userOrigin +
            AcGeVector3d(merged.firstPoint * (sizeFactor / 2.0)).transformBy(placement));
        if (userRow != nullptr && !centreAfter.isEqualTo(merged.centreBefore))
            userRow->translate((centreAfter - merged.centreBefore).orthoProject(zAxis),
                               /*notify=*/0, /*unused=*/0);
        if (user != this)
            user->close();
    }
}
