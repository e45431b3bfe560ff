// The bar cut's links: annotation lists, erase, showing and visibility,
// placeholder values, listing, and the services offered to the other
// modules of the product.
//
// A door up to description/, cutview/ (LAYERS.md): a bar cut's links: its view and the row
// dimensions on it.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/PlaceholderCodes.h"
#include "cutview/Miradex.h"
#include "description/OmShBarRowDimension.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"

#include <cwchar>

namespace {

// Keeps a bar cut in step with the objects it refers to by id, and answers questions that need
// those objects. News that a placement, view or annotation was erased or restored enters through
// relatedObjectErased, which erases or restores the cut itself or changes its annotation list.
// Changes to both id lists pass through changeIdList, which refuses duplicates and raises the cut
// to write access only when needed. Related objects are opened by id for the length of a call, so
// the queries have a status or a fallback for an id that does not open.
constexpr const ACHAR* kRowCutClassName = L"OmRcBarRowCut";
constexpr const ACHAR* kDescriptionClassName = L"OmShBarDescription";
constexpr const ACHAR* kRowDimensionClassName = L"OmShBarRowDimension";

/// Whether `object`'s class is `name` or derives from it, by class names: the
/// class need not be registered by this module.
bool isKindOfNamed(const AcRxObject* object, const ACHAR* name) {
    for (const AcRxClass* type = object->isA(); type != nullptr; type = type->myParent())
        if (std::wcscmp(type->name(), name) == 0)
            return true;
    return false;
}

// The copy, terminator included, comes from new[]; whoever receives it must release it with
// delete[].
ACHAR* newText(const ACHAR* text) {
    const std::size_t length = std::wcslen(text);
    auto* copy = new ACHAR[length + 1];
    std::wmemcpy(copy, text, length + 1);
    return copy;
}

} // namespace

// ---- Family slots -----------------------------------------------------------

void OmRcBarCut::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    if (source == nullptr)
        return;
    // The flag is passed on, so restoring the placement restores the cut as well.
    if (OmRcBarReference::cast(source) != nullptr) {
        erase(erasing);
        return;
    }
    if (Miradex::cast(source) != nullptr) {
        eraseByView(erasing);
        return;
    }
    // Unlike isKindOfNamed, this compares the object's own class only; an object of a derived
    // class is ignored.
    const ACHAR* name = source->isA()->name();
    if (std::wcscmp(name, kDescriptionClassName) != 0 &&
        std::wcscmp(name, kRowDimensionClassName) != 0)
        return;
    // A restored annotation goes to the end of the list; one still listed is turned down by
    // changeIdList and not entered twice.
    if (erasing)
        removeAnnotation(source->objectId());
    else
        appendAnnotation(source->objectId());
}

Adesk::Int32 OmRcBarCut::getPlaceholderValue(unsigned int valueCode, ACHAR** text) {
    // Only the bar count is treated here; other codes go straight to the placement.
    if (valueCode == Placeholder::kBarCount) {
        if (!isKindOfNamed(this, kRowCutClassName)) {
            *text = newText(L"1");
            return Acad::eOk;
        }
        // A row seen from the side shows one bar; seen from above, the
        // placement counts them.
        AcDbObjectPointer<OmRcFormworkCut> owner(formworkCutId, AcDb::kForRead);
        if (owner.openStatus() != Acad::eOk)
            return Acad::eProductRefused;
        AcGePoint3d origin;
        AcGeVector3d xAxis, yAxis, zAxis;
        owner->getCoordSystem(&origin, &xAxis, &yAxis, &zAxis);
        // The formwork cut's plane is moved into the view and compared with the drawing plane.
        // With an identity viewPlacement, axes (1,0,0) and (0,0,1) give the normal (0,-1,0), which
        // is not parallel to Z, so the answer is "1".
        AcGePlane plane(origin, xAxis, yAxis);
        plane.transformBy(viewPlacement);
        if (!plane.isParallelTo(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis))) {
            *text = newText(L"1");
            return Acad::eOk;
        }
    }
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    if (placement.openStatus() != Acad::eOk)
        return Acad::eProductRefused;
    return placement->getPlaceholderValue(valueCode, text);
}

Acad::ErrorStatus OmRcBarCut::getFormworkId(AcDbObjectId* formworkId) {
    *formworkId = AcDbObjectId::kNull;
    // A plain pointer does not close its object, so the close() below must be reached once the
    // open succeeds.
    Miradex* view = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(view, cutViewId, AcDb::kForWrite); es != Acad::eOk)
        return es;
    view->getFormworkId(formworkId);
    return view->close();
}

// ---- Erase, showing and visibility ------------------------------------------

Acad::ErrorStatus OmRcBarCut::eraseByView(Adesk::Boolean erasing) {
    // The mark is set only while erase() runs, so code called from there can tell that the view
    // caused it. The status is kept aside so that the mark is cleared on failure too.
    erasingByView = 1;
    const Acad::ErrorStatus es = erase(erasing);
    erasingByView = 0;
    return es;
}

Acad::ErrorStatus OmRcBarCut::subErase(Adesk::Boolean erasing) {
    assertWriteEnabled();
    // Cleared on erasing and on restoring alike, so a restored cut does not count as computed.
    computed = 0;
    return AcDbEntity::subErase(erasing);
}

void OmRcBarCut::setShown(int value) {
    assertWriteEnabled();
    visibleInView = static_cast<Adesk::UInt8>(value);
    shown = value != 0;
    // This may refuse to show the cut when its definition does not open; `shown` keeps the
    // requested state even then.
    setVisibility(shown ? AcDb::kVisible : AcDb::kInvisible);
    AcDbVoidPtrArray changes;
    changes.append(nullptr);
    // The array holds the address of this call's parameter, so a receiver must read the value
    // during the call and not keep the pointer.
    changes.append(&value);
    for (AcDbObjectId id : *annotationIds) {
        AcDbObjectPointer<OmVxEntity> annotation(id, AcDb::kForWrite);
        if (annotation.openStatus() == Acad::eOk)
            annotation->relatedObjectModified(this, &changes);
    }
    // Opened for write and closed: the host takes each as modified.
    for (AcDbObjectId id : *rowDimensionIds)
        AcDbObjectPointer<AcDbObject> dimension(id, AcDb::kForWrite);
}

Acad::ErrorStatus OmRcBarCut::setVisibility(AcDb::Visibility visible, Adesk::Boolean doSubents) {
    assertWriteEnabled();
    // Hiding skips the check, so a cut whose definition is gone can still be hidden.
    if (visible == AcDb::kVisible) {
        // Shown only while its definition exists; one open for write
        // elsewhere exists too.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk &&
            definition.openStatus() != Acad::eWasOpenForWrite)
            return Acad::eProductRefused;
    }
    return AcDbEntity::setVisibility(visible, doSubents);
}

// ---- Annotation lists -------------------------------------------------------

Acad::ErrorStatus OmRcBarCut::changeIdList(AcDbObjectIdArray* ids, AcDbObjectId id, bool append) {
    if (ids == nullptr)
        return Acad::eNoList;
    int at = -1;
    // find() also sets the position that removeAt() uses below. Both refusals come before the
    // upgrade, so a rejected change leaves the open mode alone.
    const bool listed = ids->find(id, at);
    if (append && listed)
        return Acad::eIdAlreadyListed;
    if (!append && !listed)
        return Acad::eIdNotListed;
    // Remembers whether this call raised the access, so that a cut the caller already had open for
    // write is not downgraded under it.
    const bool upgraded = !isWriteEnabled();
    if (upgraded) {
        if (Acad::ErrorStatus es = upgradeOpen(); es != Acad::eOk)
            return es;
    }
    if (append)
        ids->append(id);
    else
        ids->removeAt(at);
    if (upgraded)
        downgradeOpen();
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::appendAnnotation(AcDbObjectId id) {
    return changeIdList(annotationIds, id, /*append=*/true);
}

Acad::ErrorStatus OmRcBarCut::removeAnnotation(AcDbObjectId id) {
    return changeIdList(annotationIds, id, /*append=*/false);
}

Acad::ErrorStatus OmRcBarCut::appendRowDimension(AcDbObjectId id) {
    return changeIdList(rowDimensionIds, id, /*append=*/true);
}

Acad::ErrorStatus OmRcBarCut::removeRowDimension(AcDbObjectId id) {
    return changeIdList(rowDimensionIds, id, /*append=*/false);
}

// ---- Listing ----------------------------------------------------------------

int OmRcBarCut::itemNumber() const {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    // -1 tells a definition that could not be opened from one whose number is 0.
    if (definition.openStatus() != Acad::eOk)
        return -1;
    int number = 0;
    definition->getItemNumber(&number);
    return number;
}

void OmRcBarCut::subList() const {
    AcDbEntity::subList();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return;
    // The text for every definition that is neither spatial nor a binder.
    const ACHAR* typeText = L"Slant Bar";
    if (OmRcBarDefinitionSpatial::cast(definition.object()) != nullptr)
        typeText = L"Spatial Bar";
    else if (OmRcBarDefinitionBinder::cast(definition.object()) != nullptr)
        typeText = L"Binder Bar";
    listItem(definition.object(), typeText);
}

void OmRcBarCut::listItem(OmRcBarDefinition* definition, const ACHAR* typeText) const {
    const ACHAR* item = definition->getItem();
    const ACHAR* name = definition->getName();
    // Null texts are replaced because %s needs a string. Sizes print with four decimals: a
    // diameter of 12 appears as 12.0000.
    acutPrintf(L"\n%14s Item : %s     Type : %s     Name : %s\n%14s Diameter : %.4f     Length : "
               L"%.4f\n",
               L"", item != nullptr ? item : L"", typeText, name != nullptr ? name : L"", L"",
               definition->diameter,
               definition->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                     /*variant=*/0));
}

// ---- Services for the other modules -----------------------------------------

void OmRcBarCut::collectGroupedCuts(AcDbObjectIdArray* cutIds) const {
    if (rowDimensionIds == nullptr)
        return;
    for (AcDbObjectId id : *rowDimensionIds) {
        AcDbObjectPointer<OmShBarRowDimension> dimension(id, AcDb::kForRead);
        if (dimension.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray grouped;
        dimension->getBarCutIds(&grouped);
        // Adds to what the caller's array already holds; a cut grouped by two dimensions is
        // entered twice.
        cutIds->append(grouped);
    }
}

void OmRcBarCut::remapIds(AcDbIdMapping& idMap) {
    assertWriteEnabled();
    const auto remap = [&idMap](AcDbObjectId* id) {
        // The id is looked up as the key of the pair. One that was not cloned keeps its value and
        // goes on naming the original object.
        AcDbIdPair pair(*id, AcDbObjectId::kNull, /*isCloned=*/false);
        if (idMap.compute(pair) && pair.isCloned())
            *id = pair.value();
    };
    remap(&formworkCutId);
    remap(&cutViewId);
    remap(&placementId);
    for (AcDbObjectIdArray* ids : {annotationIds, rowDimensionIds})
        for (int i = 0; ids != nullptr && i < ids->length(); ++i)
            remap(&(*ids)[i]);
}

// Gives a unit vector in the drawing plane. Kind 1 is the bar's Z axis as drawn; kind 2 is used
// when that axis is seen end on and the start tangent must decide.
void OmRcBarCut::getDrawDirection(AcGeVector3d* direction, int* kind) const {
    const AcGeMatrix3d drawMatrix = getDrawMatrix();
    AcGeVector3d along = AcGeVector3d::kZAxis;
    along.transformBy(drawMatrix);
    along.z = 0.0;
    *kind = 1;
    if (along.isZeroLength()) {
        AcGeVector3d start = AcGeVector3d::kXAxis;
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk)
            definition->getStartTangent(&start, /*variant=*/0);
        start.transformBy(drawMatrix);
        // Turns the drawn tangent a quarter within the drawing: (1,0,0) crossed with Z gives
        // (0,-1,0).
        along = start.crossProduct(AcGeVector3d::kZAxis);
        along.z = 0.0;
        *kind = 2;
        // A start tangent that also runs along Z leaves nothing to normalize, so the X axis stands
        // in and the kind stays 2.
        if (along.isZeroLength())
            along = AcGeVector3d::kXAxis;
    }
    *direction = along.normal();
}

Acad::ErrorStatus OmRcBarCut::closestPointOnBar(const AcGePoint3d& point, AcGePoint3d* closest,
                                                AcGeVector3d* direction) const {
    AcGeMatrix3d sizeScaling;
    sizeScaling.setToScaling(sizeFactor);
    // Scaling applies first, then the draw matrix; the query point below takes the inverses in the
    // opposite order. With a sizeFactor of 2 and an identity draw matrix, (10,0,0) is searched as
    // (5,0,0), and a find there returns as (10,0,0).
    const AcGeMatrix3d toDrawing = getDrawMatrix() * sizeScaling;
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    AcGePoint3d found;
    AcGeVector3d along;
    const Acad::ErrorStatus es = closestPointOnFirstSegment(
        *definition.object(), sizeScaling.inverse() * (getDrawMatrix().inverse() * point), &found,
        &along);
    if (es != Acad::eOk)
        return es;
    *closest = toDrawing * found;
    closest->z = 0.0;
    *direction = along.transformBy(getDrawMatrix());
    // The direction is not normalized after its height is dropped, so it can be shorter than
    // before, or zero for a segment seen end on.
    direction->z = 0.0;
    return Acad::eOk;
}
