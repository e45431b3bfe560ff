// Bringing a row dimension up to date before it is described.
//
// A door up to cutview/ (LAYERS.md): a row dimension lines up the bar cuts of its view.
#include "description/BarPositionCache.h"
#include "description/OmShBarRowDimension.h"
#include "description/ReachedObject.h"
#include "description/RowDimensionUpdate.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"

#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeTol.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

/// 1 / the length the view scale gives a unit length; 1 for none.
double scaleOfView(const AcGeMatrix3d& viewScale) {
    const double length = (viewScale * AcGeVector3d::kXAxis).length();
    return length == 0.0 ? 1.0 : 1.0 / length;
}

AcGePoint3d flat(AcGePoint3d point) {
    point.z = 0.0;
    return point;
}

/// The offset from `barPosition` the length `offset` along the path's end
/// segment `inner`-`outer` (its bulge taken from `inner` to `outer`),
/// pointing toward `outer`.
AcGeVector3d outwardOffset(const AcGePoint3d& inner, const AcGePoint3d& outer, double bulge,
                           double offset, const AcGePoint3d& barPosition) {
    if (bulge == 0.0) {
        AcGeVector3d along = outer - inner;
        if (along.length() > 0.0)
            along.normalize();
        AcGeVector3d result = along * offset;
        result.z = 0.0;
        return result;
    }
    AcGeCircArc3d arc;
    arcThroughPoints(arc, flat(inner), flat(outer), bulge, AcGeVector3d::kZAxis);
    AcGeTol tolerance;
    tolerance.setEqualPoint(1e-5);
    tolerance.setEqualVector(1e-5);
    const AcGePoint3d onArc = arc.closestPointTo(barPosition, tolerance);
    AcGeVector3d radius = onArc - arc.center();
    if (radius.isZeroLength(tolerance))
        return AcGeVector3d();
    // A positive bulge turns counter-clockwise from inner to outer.
    const double angle = (bulge > 0.0 ? 1.0 : -1.0) * offset / radius.length();
    AcGeVector3d turned = radius;
    turned.rotateBy(angle, AcGeVector3d::kZAxis);
    return (arc.center() + turned) - onArc;
}

/// What the lineup of row cuts reads of one cut.
struct CutBars {
    AcDbObjectId definitionId;
    AcGeMatrix3d viewPlacement;
    std::vector<std::optional<AcGeMatrix3d>> bars;
    AcGePoint3d lower;
    AcGePoint3d upper;
};

/// Reads the row cut `id` and its definition's shape extents; false when
/// either does not open.
bool readCutBars(AcDbObjectId id, CutBars* read, AcDbObjectIdArray* cutViewIds = nullptr) {
    OmRcBarRowCut* rowCut = nullptr;
    if (acdbOpenObject(rowCut, id, AcDb::kForRead) != Acad::eOk)
        return false;
    read->definitionId = rowCut->barDefinitionId();
    read->viewPlacement = rowCut->viewPlacement;
    AcArray<AcGeMatrix3d*> matrices;
    rowCut->getBarMatrices(matrices);
    for (AcGeMatrix3d* matrix : matrices)
        read->bars.push_back(matrix != nullptr ? std::optional(*matrix) : std::nullopt);
    if (cutViewIds != nullptr)
        rowCut->getCutViewIds(cutViewIds);
    rowCut->close();
    return true;
}

bool readExtents(CutBars* read) {
    OmRcBarDefinition* definition = nullptr;
    if (acdbOpenObject(definition, read->definitionId, AcDb::kForRead) != Acad::eOk)
        return false;
    getShapeExtents2d(definition, read->lower, read->upper);
    definition->close();
    return true;
}

/// Whether every bar of `other` lies where the same bar of `reference` does.
bool linesUp(const OmShBarRowDimension* dimension, const CutBars& reference, const CutBars& other) {
    for (size_t k = 0; k < reference.bars.size(); ++k) {
        const auto& first = reference.bars[k];
        const auto& second = other.bars[k];
        if (!first && !second)
            continue;
        if (!first || !second)
            return false;
        const AcGeMatrix3d w1 = reference.viewPlacement * *first;
        const AcGeMatrix3d w2 = other.viewPlacement * *second;
        const AcGePoint3d a1 = flat(w1 * reference.lower);
        const AcGePoint3d b1 = flat(w1 * reference.upper);
        const AcGePoint3d a2 = flat(w2 * other.lower);
        const AcGePoint3d b2 = flat(w2 * other.upper);
        if (!(w1 * AcGeVector3d::kZAxis).isParallelTo(w2 * AcGeVector3d::kZAxis) ||
            !(a1 - b1).isParallelTo(a2 - b2) || !segmentsCoincide(dimension, a1, b1, a2, b2))
            return false;
    }
    return true;
}

/// Adds the row cuts of the reference cut's view that line up with it;
/// false when the reference cut, its view or its definition does not open.
bool addLinedUpCuts(OmShBarRowDimension* dimension) {
    CutBars reference;
    AcDbObjectIdArray viewIds;
    if (!readCutBars(dimension->cutList.first(), &reference, &viewIds) || viewIds.isEmpty())
        return false;
    Miradex* view = nullptr;
    if (acdbOpenObject(view, viewIds.first(), AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbObjectIdArray viewCuts;
    view->getBarCutIds(&viewCuts);
    view->close();
    if (!readExtents(&reference))
        return false;
    for (const AcDbObjectId& id : viewCuts) {
        if (dimension->cutList.contains(id))
            continue;
        CutBars other;
        if (!readCutBars(id, &other) || other.definitionId != reference.definitionId ||
            other.bars.size() != reference.bars.size() || !readExtents(&other))
            continue;
        if (linesUp(dimension, reference, other))
            dimension->cutList.append(id);
    }
    return true;
}

AcGeVector3d projected(const AcGeVector3d& v, const AcGeVector3d& d) {
    return d * (v.dotProduct(d) / d.dotProduct(d));
}

} // namespace

void computeRowEndOffsets(OmShBarRowDimension* dimension, OmRcBarRowCut* rowCut,
                          const AcGeMatrix3d& viewPlacement) {
    ReachedObject reached;
    if (reachForRead(rowCut->getPlacementId(), OmRcBarRowReference::desc(),
                     {Acad::eWasOpenForWrite}, &reached) != Acad::eOk)
        return;
    auto* row = OmRcBarRowReference::cast(reached.object);
    const AcDbPolyline* path = row != nullptr ? row->getPath() : nullptr;
    if (path == nullptr || path->numVerts() < 2)
        return;
    const unsigned n = path->numVerts();
    const double scale = dimension->scale;
    const auto vertex = [&](unsigned i) {
        AcGePoint3d point;
        path->getPointAt(i, point);
        return viewPlacement * point;
    };
    const auto bulgeAt = [&](unsigned i) {
        double bulge = 0.0;
        path->getBulgeAt(i, bulge);
        return bulge;
    };
    if (dimension->firstBarIndex == 0) {
        const double offset = row->getStartOffset(0) / (scale != 0.0 ? scale : 1.0);
        AcGePoint3d position;
        getCachedBarPosition(position, rowCut, 0);
        // The segment runs from vertex 0 to vertex 1: its bulge read backward.
        dimension->startOffset = outwardOffset(vertex(1), vertex(0), -bulgeAt(0), offset, position);
    }
    if (row->getBarCount(false) - 1 == dimension->lastBarIndex) {
        const double offset = row->getEndOffset(0) / (scale != 0.0 ? scale : 1.0);
        AcGePoint3d position;
        getCachedBarPositionById(position, dimension->cutList.last(), 0);
        dimension->endOffset =
            outwardOffset(vertex(n - 2), vertex(n - 1), bulgeAt(n - 2), offset, position);
    }
    reached.close();
    const AcGeVector3d& direction = dimension->direction;
    if (!dimension->keepOffsetsUnprojected && !direction.isZeroLength()) {
        dimension->startOffset = projected(dimension->startOffset, direction);
        dimension->endOffset = projected(dimension->endOffset, direction);
    }
}

Acad::ErrorStatus prepareRowDimension(OmShBarRowDimension* dimension) {
    loadRowDimensionTextStyle(dimension);
    dimension->scale = 1.0;
    dimension->startOffset = AcGeVector3d();
    dimension->endOffset = AcGeVector3d();
    dimension->reachesLastBar = false;
    if (dimension->cutList.isEmpty())
        return Acad::eOk;
    ReachedObject reached;
    const Acad::ErrorStatus es =
        reachForRead(dimension->cutList.first(), OmRcBarCut::desc(),
                     {Acad::eWasOpenForWrite, Acad::eObjectBusy}, &reached);
    if (es != Acad::eOk)
        return es;
    auto* cut = OmRcBarCut::cast(reached.object);
    if (!dimension->rowCutMode) {
        dimension->scale = scaleOfView(cut->viewScale);
        return Acad::eOk;
    }
    auto* rowCut = OmRcBarRowCut::cast(cut);
    if (rowCut == nullptr)
        return Acad::eNotThatKindOfClass;
    dimension->scale = scaleOfView(cut->viewScale);
    computeRowEndOffsets(dimension, rowCut, cut->viewPlacement);
    AcArray<AcGeMatrix3d*> matrices;
    rowCut->getBarMatrices(matrices);
    dimension->reachesLastBar = matrices.length() - 1 == dimension->lastBarIndex;
    return Acad::eOk;
}

void updateBarRowDimension(OmShBarRowDimension* dimension) {
    // The cache keeps one row cut's bars until another is asked for: a row
    // moved since the last update would otherwise keep its old positions.
    resetBarPositionCache();
    prepareRowDimension(dimension);
    if (!dimension->rowCutMode || dimension->cutList.isEmpty())
        return;
    if (!addLinedUpCuts(dimension))
        return;
    // One cut per placement: the first stays; what is no bar cut goes.
    const AcDbObjectIdArray cuts = dimension->cutList;
    dimension->cutList.setLogicalLength(0);
    AcDbObjectIdArray placements;
    for (const AcDbObjectId& id : cuts) {
        OmRcBarCut* cut = nullptr;
        if (acdbOpenObject(cut, id, AcDb::kForRead) != Acad::eOk)
            continue;
        const AcDbObjectId placementId = cut->getPlacementId();
        cut->close();
        if (placements.contains(placementId))
            continue;
        placements.append(placementId);
        dimension->cutList.append(id);
    }
}
