// The summary's editing utilities: text and dimension lists, hidden texts,
// oblique labels, the placement, and the embedded description's share of
// drawing, explode and grips.
#include "summary/Korvane.h"

#include "summary/SummaryArcRecord.h"

int Korvane::resizeTextArrays() {
    return 0;
}
int Korvane::resizeDimensionItems(bool) {
    return 0;
}
int Korvane::toggleTextsByMarkers(const AcArray<int>&) {
    return 0;
}
int Korvane::setAllTextsHidden(bool) {
    return 0;
}
int Korvane::setShowHiddenTexts(int value) {
    return value;
}
bool Korvane::removeObliqueLabel(int) {
    return false;
}
void Korvane::removeAllObliqueLabels() {}
bool Korvane::setObliqueDirection(int, const AcGeVector3d&) {
    return false;
}
void Korvane::setAllObliqueDirections(const AcGeVector3d&) {}
AcGeVector3d Korvane::placementXDirection(AcGeVector3d* direction) const {
    return *direction;
}
void Korvane::resetPlacementToDefinition() {}
double Korvane::outlineWidth(UnitsAndInputs*) const {
    return 0.0;
}
void Korvane::roundToMultiple(double, double*) {}
void Korvane::findOpeningPosition(const AcGePoint3d&, int*, int*) const {}
std::unique_ptr<SummaryArcRecord> Korvane::getArcRecord(const AcGePoint3d&, const AcGePoint3d&,
                                                        double, double, const double[2], double,
                                                        AcGePoint3d*, AcGeVector3d*, int) {
    return nullptr;
}
bool Korvane::isDescriptionShown() const {
    return false;
}
void Korvane::drawDescription(AcGiWorldDraw*) const {}
void Korvane::drawDescriptionProxy(AcGiWorldDraw*, int) const {}
Acad::ErrorStatus Korvane::explodeDescription(AcDbVoidPtrArray&) const {
    return Acad::eOk;
}
Acad::ErrorStatus Korvane::getDescriptionGrips(AcGePoint3dArray&, AcDbIntArray&,
                                               AcDbIntArray&) const {
    return Acad::eOk;
}
Acad::ErrorStatus Korvane::moveDescriptionGrips(const AcDbIntArray&, const AcGeVector3d&) {
    return Acad::eOk;
}
