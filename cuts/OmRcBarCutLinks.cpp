// The bar cut's links: annotation lists, erase and visibility, placeholder
// values, listing, intersections and copies.
#include "cuts/OmRcBarCut.h"

void OmRcBarCut::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

Adesk::Int32 OmRcBarCut::getPlaceholderValue(unsigned int, ACHAR**) {
    return 1;
}

Acad::ErrorStatus OmRcBarCut::getFormworkId(AcDbObjectId* formworkId) {
    *formworkId = AcDbObjectId::kNull;
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::eraseByView(Adesk::Boolean) {
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::cloneLinks(AcDbObject*, AcDbIdMapping&, Adesk::Boolean) {
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::appendAnnotation(AcDbObjectId) {
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::removeAnnotation(AcDbObjectId) {
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::appendRowDimension(AcDbObjectId) {
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::removeRowDimension(AcDbObjectId) {
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarCut::snapToCut(AcGePoint3d*) const {
    return Acad::eProductRefused;
}

void OmRcBarCut::setShown(int) {}

int OmRcBarCut::itemNumber() const {
    return -1;
}

void OmRcBarCut::listItem(OmRcBarDefinition*, const ACHAR*) const {}

Acad::ErrorStatus OmRcBarCut::setVisibility(AcDb::Visibility visible, Adesk::Boolean doSubents) {
    return AcDbEntity::setVisibility(visible, doSubents);
}

Acad::ErrorStatus OmRcBarCut::subErase(Adesk::Boolean erasing) {
    return AcDbEntity::subErase(erasing);
}

Acad::ErrorStatus OmRcBarCut::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                           AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    return AcDbEntity::subDeepClone(owner, clone, idMap, isPrimary);
}

Acad::ErrorStatus OmRcBarCut::subWblockClone(AcRxObject*, AcDbObject*& clone, AcDbIdMapping&,
                                             Adesk::Boolean) const {
    clone = nullptr;
    return Acad::eOk;
}

void OmRcBarCut::subList() const {
    AcDbEntity::subList();
}

Acad::ErrorStatus OmRcBarCut::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               const AcGePlane& projPlane,
                                               AcGePoint3dArray& points,
                                               Adesk::LongPtr thisGsMarker,
                                               Adesk::LongPtr otherGsMarker) const {
    return intersectImage(entity, intType, &projPlane, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus OmRcBarCut::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               AcGePoint3dArray& points,
                                               Adesk::LongPtr thisGsMarker,
                                               Adesk::LongPtr otherGsMarker) const {
    return intersectImage(entity, intType, nullptr, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus OmRcBarCut::intersectImage(const AcDbEntity*, AcDb::Intersect, const AcGePlane*,
                                             AcGePoint3dArray&, Adesk::LongPtr,
                                             Adesk::LongPtr) const {
    return Acad::eProductRefused;
}

Acad::ErrorStatus OmRcBarCut::changeIdList(AcDbObjectIdArray*, AcDbObjectId, bool) {
    return Acad::eOk;
}

void OmRcBarCut::collectGroupedCuts(AcDbObjectIdArray*) const {}

void OmRcBarCut::remapIds(AcDbIdMapping&) {}

void OmRcBarCut::getDrawDirection(AcGeVector3d*, int*) const {}

Acad::ErrorStatus OmRcBarCut::closestPointOnBar(const AcGePoint3d&, AcGePoint3d*,
                                                AcGeVector3d*) const {
    return Acad::eInvalidInput;
}
