// Operations of the definition whose behaviour is not built yet. Each gives
// the neutral answer: eInvalidInput where a status is returned, otherwise
// false, 0, null or nothing; none of them changes the definition.
#include "bar/definition/OmRcBarDefinition.h"

Acad::ErrorStatus OmRcBarDefinition::subErase(Adesk::Boolean erasing) {
    return OmRcObject::subErase(erasing);
}
void OmRcBarDefinition::relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) {}
void OmRcBarDefinition::relatedObjectErased(const AcDbObject*, Adesk::Boolean) {}

Acad::ErrorStatus OmRcBarDefinition::worldDrawShape(AcGiWorldDraw*, const AcGePoint3d&,
                                                    const AcGeVector3d&, const AcGeVector3d&,
                                                    const AcGeVector3d&, int*, int, double) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::viewportDrawShape(AcGiViewportDraw*, const AcGePoint3d&,
                                                       const AcGeVector3d&, const AcGeVector3d&,
                                                       const AcGeVector3d&, int*, int, double) {
    return Acad::eInvalidInput;
}
bool OmRcBarDefinition::matchShape(OmRcBarDefinition&, AcGeMatrix3d*) {
    return false;
}
bool OmRcBarDefinition::isEqualShape(const OmRcBarDefinition&, bool) const {
    return false;
}
Acad::ErrorStatus OmRcBarDefinition::addToDictionary(ACHAR*, AcDbObjectId*, AcGeMatrix3d*,
                                                     AcGeVector3d*, bool) {
    return Acad::eInvalidInput;
}
int OmRcBarDefinition::eraseDefinition(bool) {
    return Acad::eInvalidInput;
}
void OmRcBarDefinition::printList() {}
Acad::ErrorStatus OmRcBarDefinition::setPoints(const AcGePoint3dArray&, AcDbObjectId, int,
                                               AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setVertices(const OmRcBarVertexArray&, AcDbObjectId, int,
                                                 AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
void OmRcBarDefinition::onReferenceModified(AcDbObject*) {}
Acad::ErrorStatus OmRcBarDefinition::addOwnerId(AcDbObjectId) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::removeOwnerId(AcDbObjectId) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::getOwnerIdAt(int, AcDbObjectId*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setVertexAngle(int, double, ACHAR*, AcDbObjectId*,
                                                    AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
void OmRcBarDefinition::setName(const ACHAR*) {}
bool OmRcBarDefinition::isSegmentVariable(int) const {
    return false;
}
Acad::ErrorStatus OmRcBarDefinition::fitToSegments(AcGePoint3d*, AcGeVector3d*, AcGeVector3d*,
                                                   AcGeVector3d*, double,
                                                   const AcArray<AcGeLineSeg3d*>&) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::fitToPolylines(AcGePoint3d*, AcGeVector3d*, AcGeVector3d*,
                                                    AcGeVector3d*, double,
                                                    const AcDbObjectIdArray&) {
    return Acad::eInvalidInput;
}
void OmRcBarDefinition::setMemberName(const ACHAR*) {}
void OmRcBarDefinition::setMemberName2(const ACHAR*) {}
int OmRcBarDefinition::crossesPlanes(AcGePlane, AcGePlane, AcGeVector3d*) const {
    return 0;
}
void OmRcBarDefinition::getShapeVectors(AcGeVector3d*, AcGeVector3d*, double*, double*) const {}
Acad::ErrorStatus OmRcBarDefinition::makeVariable(int, int, const ACHAR*, AcDbObjectId*, bool) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::getValueText(int, ACHAR*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setItem(const ACHAR*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::renameItem(const ACHAR*, bool) {
    return Acad::eInvalidInput;
}
int OmRcBarDefinition::setCheckFlags(int) {
    return 0;
}
Acad::ErrorStatus OmRcBarDefinition::addSummaryId(AcDbObjectId) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::removeSummaryId(AcDbObjectId) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::renumber(const ACHAR*, const ACHAR*) {
    return Acad::eInvalidInput;
}
void OmRcBarDefinition::setVariantTransformed(AcArray<AcDbCurve*>, AcArray<int>, AcGeMatrix3d*,
                                              int*, AcGeMatrix3d*) {}
void OmRcBarDefinition::setVariant(AcArray<AcDbCurve*>, AcArray<AcDbCurve*>, AcGeMatrix3d*, int*) {}
Acad::ErrorStatus OmRcBarDefinition::removeVariants(AcArray<int>&, AcArray<int>&, ACHAR*,
                                                    AcDbObjectId*, AcGeMatrix3d*,
                                                    AcGeVector3dArray*) {
    return Acad::eInvalidInput;
}
void OmRcBarDefinition::buildPlacementMatrix(const AcGePoint3d&, const AcGeVector3d&,
                                             const AcGeVector3d&, const AcGeVector3d&, double,
                                             AcGeMatrix3d*) const {}
int OmRcBarDefinition::getVariantQuantity(int) const {
    return 0;
}
int OmRcBarDefinition::splitAtPoints(AcGePoint3d&, AcGePoint3d&, int, int, AcGeMatrix3d&,
                                     AcGeMatrix3d&, AcDbObjectId*, AcDbObjectId*, bool, bool, int,
                                     int, AcGeVector3d*, AcGeVector3d*) {
    return 0;
}
int OmRcBarDefinition::splitAtPoint(AcGePoint3d&, int, int, AcGeMatrix3d&, AcGeMatrix3d&,
                                    AcDbObjectId*, AcDbObjectId*, bool, int) {
    return 0;
}
Acad::ErrorStatus OmRcBarDefinition::setBendRadii(AcGeDoubleArray, bool, ACHAR*, AcDbObjectId*,
                                                  AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setClosure(int, bool, ACHAR*, AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setEnds(const OmRcBarEnd*, bool, ACHAR*, AcDbObjectId*,
                                             AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setShapeVectors(const AcGeVector3d*, const AcGeVector3d*,
                                                     const double*, const double*, bool, ACHAR*,
                                                     AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setText1(const ACHAR*, bool, ACHAR*, AcDbObjectId*,
                                              AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setText2(const ACHAR*, bool, ACHAR*, AcDbObjectId*,
                                              AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setDiameter(double, bool, ACHAR*, AcDbObjectId*,
                                                 AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setMeasuredOnAxis(bool, bool, ACHAR*, AcDbObjectId*,
                                                       AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setRoundingSteps(const double*, const double*, const double*,
                                                      bool, ACHAR*, AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setRoundingModes(int, int, ACHAR*, AcDbObjectId*,
                                                      AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
void OmRcBarDefinition::setVariants(const OmRcBarVariantList*) {}
void OmRcBarDefinition::getVariantLabel(int, ACHAR*) const {}
void OmRcBarDefinition::setHidden(int) {}
bool OmRcBarDefinition::isHidden() const {
    return false;
}
void OmRcBarDefinition::idleHook(int) {}
Acad::ErrorStatus OmRcBarDefinition::getVariantTable(AcArray<int>&) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::getSlantedSegmentLengths(AcGeVector3d*, bool, bool,
                                                              AcArray<OmRcBarSegmentLengths*>&) {
    return Acad::eInvalidInput;
}
void OmRcBarDefinition::clearVariantList() {}
void OmRcBarDefinition::collectPlacementIds(AcDbObjectIdArray&) const {}
void OmRcBarDefinition::copyFormworkCounts(AcDbObjectId) {}
Acad::ErrorStatus OmRcBarDefinition::drawWire(OmRcDrawContext&, const AcGeMatrix3d&, AcGeVector3d,
                                              int, int*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::drawBody(OmRcDrawContext&, const AcGeMatrix3d&) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::applyPoints(const AcGePoint3dArray&, AcDbObjectId, int,
                                                 AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::applyVertices(const OmRcBarVertexArray&, AcDbObjectId, int,
                                                   AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::findEqualDefinition(ACHAR*, AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::findEqualVariableDefinition(ACHAR*, AcDbObjectId*,
                                                                 AcGeMatrix3d*, bool*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::commitChange(ACHAR*, AcDbObjectId*, AcGeMatrix3d*, int) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::resolveConflict(int, int*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setProperties(int*, OmRcBarEnd**, AcGeVector3d*, AcGeVector3d*,
                                                   double*, double*, ACHAR*, ACHAR*, double*, bool*,
                                                   double*, double*, double*, AcGeDoubleArray*,
                                                   ACHAR*, AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
bool OmRcBarDefinition::matchEnds(const OmRcBarDefinition&, AcGeMatrix3d*) const {
    return false;
}
