// The bar cut's class: construction, registration, the view matrices, the
// display style and the small accessors.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ClassRegistration.h"
#include "formwork/OmRcFormworkCut.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Holds the state of one bar's image in a cut view and hands it to the geometry and drawing code.
// Two chained matrices place the image: `placementMatrix` carries the bar into the model, and
// `viewPlacement`, which already contains `viewScale`, carries the model into the view. Because
// the scale is multiplied in when `viewPlacement` is set, the base point must be set before the
// scale and the scale before the placement. Style setters store their values and then rebuild the
// derived geometry, while the matrix and plane setters only store.
OMRC_DEFINE_MEMBERS(OmRcBarCut)
OMRC_DEFINE_REGISTRATION(OmRcBarCut, L"OmRcEntity", 23, 5, 125, createObject, L"OMRCBARCUT",
                         L"OmRcBarCut")

AcRxObject* OmRcBarCut::createObject() {
    // The registration above names this function as the class's factory; the new object belongs to
    // whoever calls it.
    return new OmRcBarCut();
}

// The four arrays are allocated here and the other constructors either delegate to this one or
// copy them, so the destructor can delete all four.
OmRcBarCut::OmRcBarCut()
    : annotationIds(new AcDbObjectIdArray(0, 8)), rowDimensionIds(new AcDbObjectIdArray(0, 8)),
      drawVertices(new OmRcBarVertexArray()), cutVertices(new OmRcBarVertexArray()) {}

OmRcBarCut::OmRcBarCut(AcDbObjectId definitionId, AcDbObjectId placementId,
                       AcDbObjectId formworkCutId, const AcGeMatrix3d* placementMatrix,
                       AcGePlane cutPlane, AcGePlane depthPlane, const AcGeVector3d& viewDirection,
                       AcDbObjectId layerId)
    : OmRcBarCut() {
    // The parameters hide the fields of the same name, so `this->` is needed; without it each line
    // would assign a parameter to itself.
    this->definitionId = definitionId;
    this->formworkCutId = formworkCutId;
    this->placementId = placementId;
    // A null pointer leaves the identity that the delegated constructor gave the matrix.
    if (placementMatrix != nullptr)
        this->placementMatrix = *placementMatrix;
    this->cutPlane = cutPlane;
    this->depthPlane = depthPlane;
    this->viewDirection = viewDirection;
    setLayer(layerId, /*doSubents=*/Adesk::kTrue, /*allowHiddenLayer=*/false);
}

namespace {

// The destructor deletes these arrays, so a copy needs its own; a shared pointer would be freed
// twice.
AcDbObjectIdArray* copyOf(const AcDbObjectIdArray* ids) {
    return ids != nullptr ? new AcDbObjectIdArray(*ids) : nullptr;
}

OmRcBarVertexArray* copyOf(const OmRcBarVertexArray* vertices) {
    return vertices != nullptr ? new OmRcBarVertexArray(*vertices) : new OmRcBarVertexArray();
}

} // namespace

// The base is default-constructed, so entity properties such as the layer do not come from the
// source. Fields missing from the list, `oblique` among them, start from their in-class
// initialisers. A new data field has to be added here by hand, and in compareTo if it should count
// there.
OmRcBarCut::OmRcBarCut(const OmRcBarCut& source)
    : HostEntityDefaults<OmRcEntity>(), version(source.version), definitionId(source.definitionId),
      formworkCutId(source.formworkCutId), cutViewId(source.cutViewId),
      placementId(source.placementId), annotationIds(copyOf(source.annotationIds)),
      rowDimensionIds(copyOf(source.rowDimensionIds)), placementMatrix(source.placementMatrix),
      viewPlacement(source.viewPlacement), viewScale(source.viewScale),
      clonePlacement(source.clonePlacement), cutPlane(source.cutPlane),
      depthPlane(source.depthPlane), viewDirection(source.viewDirection),
      drawVertices(copyOf(source.drawVertices)),
      cutVertices(copyOf(source.cutVertices)), barEnds{source.barEnds[0], source.barEnds[1]},
      diameter(source.diameter), drawSize(source.drawSize), crossing(source.crossing),
      hasSegmentPoints(source.hasSegmentPoints), segmentPoints{source.segmentPoints[0],
                                                               source.segmentPoints[1],
                                                               source.segmentPoints[2],
                                                               source.segmentPoints[3]},
      wideSegments(source.wideSegments), styleMode(source.styleMode), styleEnds(source.styleEnds),
      styleOption(source.styleOption), styleDashed(source.styleDashed), computed(source.computed),
      erasingByView(source.erasingByView), crossingPoints(source.crossingPoints),
      viewBasePoint(source.viewBasePoint), cloned(source.cloned), temporary(source.temporary),
      sizeFactor(source.sizeFactor),
      visibleInView(source.visibleInView), endOpen{source.endOpen[0], source.endOpen[1]},
      editMode(source.editMode) {}

// The getters for the id arrays hand out these very pointers, so a caller must neither delete them
// nor keep them beyond the cut's life.
OmRcBarCut::~OmRcBarCut() {
    delete annotationIds;
    delete rowDimensionIds;
    delete drawVertices;
    delete cutVertices;
}

Adesk::Int32 OmRcBarCut::capabilityA(void*) {
    return 1;
}

Adesk::Int32 OmRcBarCut::capabilityB(void*) {
    return 1;
}

// ---- View matrices ----------------------------------------------------------

void OmRcBarCut::setViewMatrix(const AcGeMatrix3d& matrix) {
    // `viewPlacement` keeps the old scale until setViewPlacement or alignInView runs again.
    viewScale = matrix;
}

void OmRcBarCut::setViewScale(double factor) {
    // Points move away from or towards the base point, which itself stays put: factor 2 about
    // (10,0,0) takes (15,0,0) to (20,0,0).
    viewScale.setToScaling(factor, viewBasePoint);
}

void OmRcBarCut::setViewPlacement(const AcGeMatrix3d& matrix) {
    // The right-hand matrix acts first, so the image is placed and then scaled. The result
    // replaces the former placement, so repeated calls do not pile up scales.
    viewPlacement = viewScale * matrix;
}

void OmRcBarCut::alignInView(const AcGePoint3d& targetOrigin, const AcGeVector3d& targetX,
                             const AcGeVector3d& targetY, const AcGeVector3d& targetZ,
                             const AcGePoint3d& sourceOrigin, const AcGeVector3d& sourceX,
                             const AcGeVector3d& sourceY, const AcGeVector3d& sourceZ) {
    AcGeMatrix3d alignment;
    // The host call takes the source system first and the target second, the reverse of this
    // method's own parameter order; swapping them would give the inverse motion.
    alignment.setToAlignCoordSys(sourceOrigin, sourceX, sourceY, sourceZ, targetOrigin, targetX,
                                 targetY, targetZ);
    viewPlacement = viewScale * alignment;
}

void OmRcBarCut::setPlacementMatrix(const AcGeMatrix3d& matrix) {
    placementMatrix = matrix;
}

AcGeMatrix3d OmRcBarCut::getDrawMatrix() const {
    // The order matters: the bar goes to its place in the model first and from there into the
    // view.
    return viewPlacement * placementMatrix;
}

AcGeMatrix3d OmRcBarCut::getViewPlacement() const {
    return viewPlacement;
}

// ---- Comparison -------------------------------------------------------------

namespace {

// With a null on either side, the lists are the same only when both are null.
bool sameVertices(const OmRcBarVertexArray* a, const OmRcBarVertexArray* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->isEqual(*b);
}

} // namespace

Acad::ErrorStatus OmRcBarCut::compareTo(const OmRcBarCut* other) const {
    // `other` must not be null.
    const OmRcBarCut& o = *other;
    // Diameter and draw size must match exactly, while points, planes and directions are compared
    // within the geometry library's tolerance.
    bool equal =
        definitionId == o.definitionId && formworkCutId == o.formworkCutId &&
        cutViewId == o.cutViewId && placementId == o.placementId &&
        placementMatrix == o.placementMatrix && viewPlacement == o.viewPlacement &&
        viewScale == o.viewScale && clonePlacement == o.clonePlacement &&
        cutPlane.isEqualTo(o.cutPlane) && depthPlane.isEqualTo(o.depthPlane) &&
        viewDirection.isEqualTo(o.viewDirection) && sameVertices(drawVertices, o.drawVertices) &&
        sameVertices(cutVertices, o.cutVertices) && barEnds[0].isEqual(o.barEnds[0]) &&
        barEnds[1].isEqual(o.barEnds[1]) && diameter == o.diameter && drawSize == o.drawSize &&
        crossing == o.crossing && hasSegmentPoints == o.hasSegmentPoints;
    // Testing `equal` in the loop condition stops at the first mismatch; otherwise a later
    // matching point would overwrite the false result.
    for (int i = 0; equal && i < 4; ++i)
        equal = segmentPoints[i].isEqualTo(o.segmentPoints[i]);
    equal = equal && wideSegments == o.wideSegments && styleMode == o.styleMode &&
            styleEnds == o.styleEnds && styleOption == o.styleOption &&
            styleDashed == o.styleDashed && computed == o.computed &&
            erasingByView == o.erasingByView &&
            crossingPoints.length() == o.crossingPoints.length();
    // The lengths were compared just before, and a difference ends the loop before it starts, so
    // the index stays inside both lists.
    for (int i = 0; equal && i < crossingPoints.length(); ++i)
        equal = crossingPoints[i].isEqualTo(o.crossingPoints[i]);
    equal = equal && viewBasePoint.isEqualTo(o.viewBasePoint) && cloned == o.cloned &&
            temporary == o.temporary && sizeFactor == o.sizeFactor &&
            visibleInView == o.visibleInView && endOpen[0] == o.endOpen[0] &&
            endOpen[1] == o.endOpen[1] && editMode == o.editMode;
    return equal ? Acad::eOk : Acad::eProductRefused;
}

// Only the diameter and the drawn list count; cuts that differ in style, crossings or
// `cutVertices` can still have the same shape.
bool OmRcBarCut::isSameShape(const OmRcBarCut* other) const {
    // The smallest normal double: any real difference of diameters counts.
    if (std::abs(diameter - other->diameter) > std::numeric_limits<double>::min())
        return false;
    return sameVertices(drawVertices, other->drawVertices);
}

// ---- Display style ----------------------------------------------------------

int OmRcBarCut::getCrossAngle(double* angle) const {
    *angle = 0.0;
    if (crossing != 0) {
        // Element (0,0) over the length of the X column: the cosine of the
        // bar's X axis against the model's, also for a scaled placement.
        const AcGeVector3d xColumn(placementMatrix(0, 0), placementMatrix(1, 0),
                                   placementMatrix(2, 0));
        const double length = xColumn.length();
        // A column of (1, 1.732, 0) has length 2, so the cosine is 0.5 and the angle 60 degrees,
        // in radians. A column without length gives cosine 1 and angle 0. Rounding can push the
        // quotient just past 1, where acos has no result, hence the clamp. The angle lies between
        // 0 and pi, so turns of 60 and -60 degrees answer alike.
        const double cosine = length > 0.0 ? placementMatrix(0, 0) / length : 1.0;
        *angle = std::acos(std::clamp(cosine, -1.0, 1.0));
    }
    return crossing;
}

void OmRcBarCut::getDisplayStyle(int* mode, int* ends, int* option, int* dashed, int* wide) const {
    // This call is virtual, so a class that overrides getCutStyle changes the first four values
    // here too.
    getCutStyle(mode, ends, option, dashed);
    *wide = wideSegments;
}

void OmRcBarCut::getCutStyle(int* mode, int* ends, int* option, int* dashed) const {
    *mode = styleMode;
    *ends = styleEnds;
    *option = styleOption;
    *dashed = styleDashed;
}

void OmRcBarCut::setDisplayStyle(int mode, int ends, int option, int dashed, int wide) {
    assertWriteEnabled();
    wideSegments = wide;
    styleMode = mode;
    styleEnds = ends;
    styleOption = option;
    styleDashed = dashed;
    // The rebuild comes after all five values are stored, so it never meets a mixture of old and
    // new style. The new style stays even when the rebuild fails.
    rebuildGeometry();
}

// Leaves `wideSegments` as it was, unlike setDisplayStyle.
void OmRcBarCut::setCutStyle(int mode, int ends, int option, int dashed) {
    assertWriteEnabled();
    styleMode = mode;
    styleEnds = ends;
    styleOption = option;
    styleDashed = dashed;
    rebuildGeometry();
}

void OmRcBarCut::rebuildGeometry() {
    // A failed derivation is not reported to the caller; it only skips the draw size step, which
    // relies on fresh geometry.
    if (recomputeGeometry(/*barIndex=*/-1, /*source=*/nullptr) == Acad::eOk)
        updateDrawSize();
}

// ---- Accessors --------------------------------------------------------------

AcDbObjectId OmRcBarCut::barDefinitionId() {
    OmRcBarReference* placement = nullptr;
    if (acdbOpenObject(placement, placementId, AcDb::kForRead) == Acad::eOk) {
        definitionId = placement->getDefinitionId();
        // The placement must be closed again, since an object left open for read blocks others
        // from opening it for write.
        placement->close();
    }
    return definitionId;
}

AcDbObjectId OmRcBarCut::getFormworkCutId() const {
    return formworkCutId;
}

AcDbObjectId OmRcBarCut::getPlacementId() const {
    return placementId;
}

void OmRcBarCut::setBarReferenceId(AcDbObjectId id) {
    assertWriteEnabled();
    // The stored definition id and the geometry still belong to the former placement until
    // barDefinitionId and a recompute refresh them.
    placementId = id;
}

void OmRcBarCut::setCutViewId(AcDbObjectId id) {
    cutViewId = id;
}

AcDbObjectIdArray* OmRcBarCut::getRowDimensionIds() const {
    return rowDimensionIds;
}

AcDbObjectIdArray* OmRcBarCut::getAnnotationIds() const {
    return annotationIds;
}

AcDbObjectId OmRcBarCut::getCutViewId() const {
    return cutViewId;
}

bool OmRcBarCut::isShown() const {
    return shown;
}

void OmRcBarCut::setClonePending(int value) {
    clonePending = value;
}

void OmRcBarCut::setViewBasePoint(const AcGePoint3d& point) {
    assertWriteEnabled();
    // A `viewScale` built earlier keeps its old centre; call setViewScale again to use the new
    // one.
    viewBasePoint = point;
}

void OmRcBarCut::setCutPlane(AcGePlane plane) {
    cutPlane = plane;
}

void OmRcBarCut::setDepthPlane(AcGePlane plane) {
    depthPlane = plane;
}

bool OmRcBarCut::isCutViewIn(AcDbObjectIdArray viewIds) const {
    return viewIds.contains(cutViewId);
}

void OmRcBarCut::getCutViewIds(AcDbObjectIdArray* cutViewIds) {
    // Appends without clearing or checking for duplicates, so gathering from several cuts of one
    // view lists that view repeatedly.
    cutViewIds->append(cutViewId);
}

bool OmRcBarCut::removePointFromArray(AcGePoint3dArray* points, const AcGePoint3d& point,
                                      int start) {
    // A negative start counts as 0, and one past the end finds nothing. For A, B, A with start 1,
    // the A at index 2 goes and A, B remain.
    for (int i = std::max(start, 0); i < points->length(); ++i) {
        if (points->at(i).isEqualTo(point)) {
            points->removeAt(i);
            // Returning at once also avoids walking on through a list whose later points have just
            // shifted down by one.
            return true;
        }
    }
    return false;
}

Acad::ErrorStatus OmRcBarCut::subOpen(AcDb::OpenMode mode) {
    // Calls AcDbEntity directly, so a subOpen defined in a class between it and this one would not
    // run.
    return AcDbEntity::subOpen(mode);
}
