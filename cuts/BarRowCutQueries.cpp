// The row cut's per-bar queries: visibility, the single cut of one bar, its
// vertices and the bar nearest to a point.
#include "cuts/OmRcBarRowCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "cuts/OmRcBarCutRing.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <algorithm>
#include <cfloat>

namespace {

/// The drawn point of `vertex` with Z set to 0.
AcGePoint3d flatPoint(const OmRcBarVertex* vertex) {
    return {vertex->drawnPoint.x, vertex->drawnPoint.y, 0.0};
}

/// The distance from `point` to the drawn chain of `vertices`, flattened;
/// the largest double for a chain of no piece.
double distanceToChain(const AcGePoint3d& point, const OmRcBarVertexArray& vertices) {
    // Chains of zero or one vertex never enter the loop, so this start value comes back unchanged.
    double best = DBL_MAX;
    const int count = vertices.length();
    for (int k = 0; k < count - 1; ++k) {
        const AcGePoint3d start = flatPoint(vertices[k]);
        // An arc takes three vertices: its start, a point on it and its end. The extra step of k
        // plus the loop's own lands on the arc's end, which starts the next piece: with five
        // vertices and arcStart on index 1, the pieces are segment 0-1, arc 1-2-3 and segment 3-4.
        // The second test keeps k + 2 in range, so a mark on the last vertex but one is measured
        // as a straight segment.
        if (vertices[k]->arcStart && k + 1 < count - 1) {
            const AcGeCircArc3d arc(start, flatPoint(vertices[k + 1]), flatPoint(vertices[k + 2]));
            best = std::min(best, point.distanceTo(arc.closestPointTo(point)));
            k += 1;
            continue;
        }
        const AcGeLineSeg3d segment(start, flatPoint(vertices[k + 1]));
        best = std::min(best, point.distanceTo(segment.closestPointTo(point)));
    }
    return best;
}

} // namespace

void OmRcBarRowCut::setBarVisibility(const AcArray<int>* flags) {
    assertWriteEnabled();
    // Emptying first is what makes a null pointer clear the list. The number of flags is not
    // compared with the number of bars here.
    barVisibility.setLogicalLength(0);
    if (flags != nullptr)
        barVisibility = *flags;
}

// Indexes barMatrices unchecked: singleCutOf tests the range and the null matrix before it calls
// this.
std::unique_ptr<OmRcBarCut> OmRcBarRowCut::makeBarCut(int barIndex, bool ring) const {
    const AcGeMatrix3d* matrix = barMatrices[barIndex];
    std::unique_ptr<OmRcBarCut> single;
    if (ring)
        single = std::make_unique<OmRcBarCutRing>(definitionId, placementId, formworkCutId, matrix,
                                                  cutPlane, depthPlane, viewDirection, layerId());
    else
        single = std::make_unique<OmRcBarCut>(definitionId, placementId, formworkCutId, matrix,
                                              cutPlane, depthPlane, viewDirection, layerId());
    single->setCutViewId(cutViewId);
    single->initDisplayStyle(wideSegments, styleMode, styleEnds, styleOption, styleDashed);
    single->recomputeGeometry(barIndex, /*source=*/nullptr);
    single->setViewPlacement(viewPlacement);
    single->updateDrawSize();
    return single;
}

std::unique_ptr<OmRcBarCut> OmRcBarRowCut::singleCutOf(int barIndex) const {
    // The range tests must come first, since the last test indexes the array.
    if (barIndex < 0 || barIndex >= barMatrices.length() || barMatrices[barIndex] == nullptr)
        return nullptr;
    // The kind decides which cut class is built, so a failed lookup yields no cut at all.
    bool ring = false;
    if (definitionKind(&ring) != Acad::eOk)
        return nullptr;
    return makeBarCut(barIndex, ring);
}

// The caller owns the returned array. Null means the bar could not be cut, while a cut without
// drawn vertices gives an empty array.
OmRcBarVertexArray* OmRcBarRowCut::barCutVertices(int barIndex) const {
    auto vertices = std::make_unique<OmRcBarVertexArray>();
    if (appendBarCutVertices(barIndex, vertices.get()) != Acad::eOk)
        return nullptr;
    return vertices.release();
}

Acad::ErrorStatus OmRcBarRowCut::appendBarCutVertices(int barIndex,
                                                      OmRcBarVertexArray* vertices) const {
    const std::unique_ptr<OmRcBarCut> single = singleCutOf(barIndex);
    if (single == nullptr)
        return Acad::eProductRefused;
    // Copies are needed because the temporary cut, which holds drawVertices, is destroyed on
    // return. Entries already in the caller's array stay.
    if (single->drawVertices != nullptr)
        vertices->appendCopies(*single->drawVertices);
    return Acad::eOk;
}

// A row none of whose bars yields vertices has no nearest bar: -1, as for an
// empty row, rather than bar 0.
int OmRcBarRowCut::nearestBar(const AcGePoint3d& point, int firstIndex) const {
    int nearest = -1;
    double bestDistance = DBL_MAX;
    // A negative firstIndex starts at bar 0, and one past the last bar gives -1. Each pass builds
    // a whole temporary cut, so the cost grows with the number of bars.
    for (int i = std::max(firstIndex, 0); i < barMatrices.length(); ++i) {
        const std::unique_ptr<OmRcBarVertexArray> vertices(barCutVertices(i));
        if (vertices == nullptr || vertices->isEmpty())
            continue;
        const double distance = distanceToChain(point, *vertices);
        // The first bar with vertices is taken whatever its distance, even the DBL_MAX of a single
        // vertex. The strict comparison then keeps the lower index on a tie: distances 5, 3, 3
        // from bar 0 give bar 1.
        if (nearest < 0 || distance < bestDistance) {
            nearest = i;
            bestDistance = distance;
        }
    }
    return nearest;
}
