// Operations of the definition whose behaviour is not built yet. Each gives
// the neutral answer: eInvalidInput where a status is returned, otherwise
// false, 0, null or nothing; none of them changes the definition.
#include "bar/definition/OmRcBarDefinition.h"


// Every member here answers with a constant and reads none of its arguments, so valid, null and
// empty input get the same reply and an output argument keeps the value it had on entry. None
// calls another or asks for write access, so neither the order of calls nor the open mode of the
// definition matters, and no bar cut, owner or summary is told of anything.
Acad::ErrorStatus OmRcBarDefinition::setPoints(const AcGePoint3dArray&, AcDbObjectId, int,
                                               AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setVertices(const OmRcBarVertexArray&, AcDbObjectId, int,
                                                 AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setVertexAngle(int, double, std::wstring*, AcDbObjectId*,
                                                    AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
// The segments come as raw pointers that are neither kept nor deleted, so they stay the caller's.
// The point and the three vectors are not written, so they hold no fitted result after the call.
Acad::ErrorStatus OmRcBarDefinition::fitToSegments(AcGePoint3d*, AcGeVector3d*, AcGeVector3d*,
                                                   AcGeVector3d*, double,
                                                   const AcArray<AcGeLineSeg3d*>&) {
    return Acad::eInvalidInput;
}
// No id in the list is opened: a null or erased polyline gives the same status as a good one.
Acad::ErrorStatus OmRcBarDefinition::fitToPolylines(AcGePoint3d*, AcGeVector3d*, AcGeVector3d*,
                                                    AcGeVector3d*, double,
                                                    const AcDbObjectIdArray&) {
    return Acad::eInvalidInput;
}
// The pointer is neither read nor kept, so null is accepted and the caller may free the text
// straight after the call.
void OmRcBarDefinition::setMemberName(const ACHAR*) {}
void OmRcBarDefinition::setMemberName2(const ACHAR*) {}
// With no status to test, a caller can't tell that nothing was written; it must give the vectors
// and numbers a value beforehand, or an uninitialised double stays so.
void OmRcBarDefinition::getShapeVectors(AcGeVector3d*, AcGeVector3d*, double*, double*) const {}
// The result doesn't depend on the argument: passing 5 gives 0, and so does the next call. It
// can't serve to restore earlier flags.
int OmRcBarDefinition::setCheckFlags(int) {
    return 0;
}
// The arrays are passed by value but hold raw curve pointers: the curves themselves are not
// copied, closed or deleted, and remain the caller's to release.
void OmRcBarDefinition::setVariantTransformed(AcArray<AcDbCurve*>, AcArray<int>, AcGeMatrix3d*,
                                              int*, AcGeMatrix3d*) {}
void OmRcBarDefinition::setVariant(AcArray<AcDbCurve*>, AcArray<AcDbCurve*>, AcGeMatrix3d*, int*) {}
// The 0 is a plain int. Acad::eOk is also 0, so a caller that treats the result as a status would
// take it for success, with both matrices and both ids still as they were.
int OmRcBarDefinition::splitAtPoints(AcGePoint3d&, AcGePoint3d&, int, int, AcGeMatrix3d&,
                                     AcGeMatrix3d&, AcDbObjectId*, AcDbObjectId*, bool, bool, int,
                                     int, AcGeVector3d*, AcGeVector3d*) {
    return 0;
}
int OmRcBarDefinition::splitAtPoint(AcGePoint3d&, int, int, AcGeMatrix3d&, AcGeMatrix3d&,
                                    AcDbObjectId*, AcDbObjectId*, bool, int) {
    return 0;
}
Acad::ErrorStatus OmRcBarDefinition::setBendRadii(AcGeDoubleArray, bool, std::wstring*,
                                                  AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setClosure(int, bool, std::wstring*, AcDbObjectId*,
                                                AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
// The pointer carries no count of ends and isn't followed, so null is accepted.
Acad::ErrorStatus OmRcBarDefinition::setEnds(const OmRcBarEnd*, bool, std::wstring*, AcDbObjectId*,
                                             AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setShapeVectors(const AcGeVector3d*, const AcGeVector3d*,
                                                     const double*, const double*, bool,
                                                     std::wstring*, AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setText1(const ACHAR*, bool, std::wstring*, AcDbObjectId*,
                                              AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setText2(const ACHAR*, bool, std::wstring*, AcDbObjectId*,
                                              AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
// A zero or negative diameter isn't told apart from a usable one. The stored diameter, from which
// crossesPlanePair takes its half thickness, stays in force.
Acad::ErrorStatus OmRcBarDefinition::setDiameter(double, bool, std::wstring*, AcDbObjectId*,
                                                 AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setMeasuredOnAxis(bool, bool, std::wstring*, AcDbObjectId*,
                                                       AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setRoundingSteps(const double*, const double*, const double*,
                                                      bool, std::wstring*, AcDbObjectId*,
                                                      AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::setRoundingModes(int, int, std::wstring*, AcDbObjectId*,
                                                      AcGeMatrix3d*) {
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
// The status is no verdict on the setters called before it, as no pending change is looked at.
Acad::ErrorStatus OmRcBarDefinition::commitChange(std::wstring*, AcDbObjectId*, AcGeMatrix3d*,
                                                  int) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus OmRcBarDefinition::resolveConflict(int, int*) {
    return Acad::eInvalidInput;
}
// No property is applied in part, so a caller has nothing to roll back after the failure status.
Acad::ErrorStatus OmRcBarDefinition::setProperties(int*, OmRcBarEnd**, AcGeVector3d*, AcGeVector3d*,
                                                   double*, double*, ACHAR*, ACHAR*, double*, bool*,
                                                   double*, double*, double*, AcGeDoubleArray*,
                                                   std::wstring*, AcDbObjectId*, AcGeMatrix3d*) {
    return Acad::eInvalidInput;
}
