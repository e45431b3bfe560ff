// The summary's operations whose work is still to come: the outline rebuild,
// the segment texts, the references and counts, and the drawing. Each answers
// as a summary without a figure would until its own file replaces it here.
#include "summary/Korvane.h"

#include "summary/SummaryArcRecord.h"

// The rebuild.

Acad::ErrorStatus Korvane::rebuildGeometry() {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus Korvane::rebuildOutline() {
    return Acad::eInvalidInput;
}
void Korvane::updateIfFlagged() {}
void Korvane::clearGeometry() {}
void Korvane::addStartHook(OmRcBarEnd, std::vector<double>*, bool) {}
void Korvane::addEndHook(OmRcBarEnd, std::vector<double>*, bool) {}
void Korvane::applyPlacement() {}
void Korvane::addArcSegment(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&) {}
Acad::ErrorStatus Korvane::loadOutline(OmRcBarDefinition*, OmRcBarEnd*, OmRcBarEnd*,
                                       std::vector<double>*, std::vector<double>*,
                                       std::vector<double>*, std::vector<double>*) {
    return Acad::eInvalidInput;
}
void Korvane::roundCorners(bool, std::vector<double>*, const std::vector<double>&,
                           const std::vector<double>&, const double*,
                           const std::vector<FilletOverride>*) {}
// Adds bits to those already raised, so requests from several changes pile up until
// clearUpdateFlags drops them together.
void Korvane::setUpdateFlags(Adesk::UInt32 bits) {
    assertWriteEnabled();
    updateFlags |= bits;
}
// Drops every pending request at once, including bits raised by other callers, so it belongs after
// the work they ask for has been done.
void Korvane::clearUpdateFlags() {
    assertWriteEnabled();
    updateFlags = 0;
}
// Stamps the object with kCurrentVersion. setParameters calls it before taking any field, so
// changed settings are held under the current version.
void Korvane::setCurrentVersion() {
    assertWriteEnabled();
    version = kCurrentVersion;
}

// The texts.

void Korvane::getOrientedSize(const AcGeVector3d&, const AcGeVector3d&, double[2], AcGePoint3d*,
                              AcGePoint3d*, bool) const {}
void Korvane::layoutTexts(bool, bool, const std::vector<double>&, const std::vector<double>&,
                          const std::vector<double>&, double) {}
void Korvane::placeSegmentText(const AcGePoint3d&, const AcGePoint3d&, double, double, const ACHAR*,
                               int) {}
void Korvane::placeStraightText(const AcGePoint3d&, const AcGePoint3d&, const ACHAR*,
                                const AcGeVector3d*) {}
void Korvane::placeArcText(const AcGePoint3d&, const AcGePoint3d&, double, double, const ACHAR*,
                           bool) {}
void Korvane::placeRadiusText(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&,
                              const ACHAR*) {}
void Korvane::refreshLabelDirections() {}
void Korvane::extendBoundsByDescription(const AcGeVector3d&, const AcGeVector3d&, const double[2],
                                        AcGePoint3d*, double[2]) const {}
// The result is false and the point is not written, so a caller must test the result before using
// the point.
bool Korvane::descriptionPosition(AcGePoint3d*) const {
    return false;
}
// Segment indices count from 0, so -1 can stand for no segment. Callers have to check for it
// before indexing vertices or bulges.
int Korvane::segmentAtPoint(const AcGePoint3d&, int) const {
    return -1;
}
// On false none of the output pointers has been written, so their contents are whatever the caller
// put there.
bool Korvane::getItemAtMarker(int, int*, AcGePoint3d*, AcGePoint3d*, AcGeVector3d*) const {
    return false;
}
// setTextStyle passes this status on to its caller, while takeTextParameters ignores it. The style
// id is already stored by the time this runs.
Acad::ErrorStatus Korvane::reloadTextStyle() {
    return Acad::eInvalidInput;
}

// References and counts.

double Korvane::countBars(std::vector<double>*, std::vector<int>*, bool*) const {
    return 0.0;
}
bool Korvane::getFormworkIds(AcDbObjectIdArray*) const {
    return false;
}
void Korvane::updateFromReferences() {}
Acad::ErrorStatus Korvane::attachToDefinition(bool) {
    return Acad::eInvalidInput;
}
Acad::ErrorStatus Korvane::detachFromDefinition() {
    return Acad::eInvalidInput;
}
void Korvane::buildLabelText(std::wstring*) const {}
bool Korvane::isObsolete(bool*) const {
    return false;
}
// The result 0 goes with reference ids that are left exactly as they were.
int Korvane::followReferenceChanges(const AcDbObjectId&, const AcDbObjectIdArray&,
                                    const AcDbObjectIdArray&) {
    return 0;
}
Acad::ErrorStatus Korvane::setDefinition(AcDbObjectId) {
    return Acad::eInvalidInput;
}
double Korvane::followDefinitionMatrix() {
    return 0.0;
}
void Korvane::setSourceTransform(const AcGeMatrix3d&) {}
void Korvane::setPendingTransform(const AcGeMatrix3d&) {}
void Korvane::flattenPlacement() {}
void Korvane::loadDefinitionVertices(OmRcBarDefinition*, OmRcBarVertexArray*,
                                     std::vector<double>*) {}
void Korvane::loadMiddleVariant(OmRcBarDefinition*, OmRcBarVertexArray*, std::vector<double>*) {}
void Korvane::buildVariableLengthList(OmRcBarDefinition*) {}
// Callers must be ready for a null manager and test the pointer before using it.
AcDbTransactionManager* currentTransactionManager() {
    return nullptr;
}

// The drawing.

Adesk::Boolean Korvane::subWorldDraw(AcGiWorldDraw*) {
    // kTrue tells the graphics system that the drawing does not depend on the viewport, so it does
    // not go on to ask for a separate drawing per viewport.
    return Adesk::kTrue;
}
void Korvane::drawTexts(AcGiWorldDraw*) {}
Acad::ErrorStatus Korvane::makeOutlinePolyline(AcDbVoidPtrArray&) const {
    return Acad::eInvalidInput;
}
int Korvane::appendOutlineVertices(AcDbPolyline*) const {
    return 0;
}
// Forwards to AcDbEntity, so the summary adds no graphics of its own for any save type.
void Korvane::saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) {
    AcDbEntity::saveAs(mode, saveType);
}
void Korvane::subList() const {
    AcDbEntity::subList();
}
// A status other than eOk tells the host that the entity was not exploded, and the array is left
// without new entries.
Acad::ErrorStatus Korvane::subExplode(AcDbVoidPtrArray&) const {
    return Acad::eInvalidInput;
}
