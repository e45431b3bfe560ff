// The module's one bar-position cache, and the arcs of bulged segments.
#include "description/BarPositionCache.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/AngleUtilities.h"
#include "core/DllArray.h"
#include "core/ModuleObjects.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarRowCut.h"
#include "description/ReachedObject.h"

#include <cmath>

namespace {

// Built before the cache below and so destroyed after it.
[[maybe_unused]] DllArray& libraryCache = buildLibraryCacheFirst();

/// A little below an eighth of a turn, as the bulge rules take it.
constexpr double kHalfCircleAngle = kEighthTurn;

/// Opens for read with the class check; an object that another open holds
/// already (83, 84) is reached through a notification open and not closed.
Acad::ErrorStatus openCached(AcDbObjectId id, AcRxClass* ofClass, ReachedObject* reached) {
    return reachForRead(id, ofClass, {Acad::eWasOpenForWrite, Acad::eObjectBusy}, reached);
}

} // namespace

BarPositionCache barPositionCache;

// Derives the centre from the chord. With h half the chord and 2a half the included angle, the
// centre lies h / tan(2a) from the chord's midpoint along the perpendicular. For p1 (0,0), p2
// (2,0), normal Z and bulge 0.41421, a is 22.5 degrees, h and the tangent are 1, the centre is
// (1,1) and the arc runs from 225 to 315 degrees. A bulge of 0 must not get here, since h would be
// divided by zero.
void arcThroughPoints(AcGeCircArc3d& arc, const AcGePoint3d& p1, const AcGePoint3d& p2,
                      double bulge, const AcGeVector3d& normal) {
    const double a = std::atan(bulge);
    // At a half circle tan(2a) has its pole, so the centre is taken directly as the chord's
    // midpoint. Measuring from p1 - centre lets the arc run from 0 to half a turn.
    if (std::fabs(std::fabs(a) - kHalfCircleAngle) < 1e-10) {
        const AcGePoint3d centre = p1 + (p2 - p1) / 2.0;
        arc.set(centre, bulge > 0 ? normal : -normal, p1 - centre, p1.distanceTo(p2) / 2.0,
                /*startAngle=*/0.0, kPi);
        return;
    }
    const AcGeVector3d chord = p2 - p1;
    const double h = chord.length() / 2.0;
    AcGeVector3d perpendicular = chord;
    perpendicular.rotateBy(kQuarterTurn, normal).normalize();
    const AcGePoint3d centre = p1 + chord / 2.0 + perpendicular * (h / std::tan(2.0 * a));
    // A negative bulge is drawn counter-clockwise about the flipped normal, so p1 stays the start
    // and p2 the end.
    const AcGeVector3d arcNormal = bulge < 0 ? -normal : normal;
    const AcGeVector3d reference = bulge < 0 ? -chord : chord;
    double start = reference.angleTo(p1 - centre, arcNormal);
    double end = reference.angleTo(p2 - centre, arcNormal);
    // The two angles are measured separately, so the end can come out below the start. For p1
    // (0,0), p2 (2,0) and bulge 2.41421 the centre is (1,-1), the start 135 and the end 45
    // degrees; the added turn makes the end 405 and the sweep 270.
    while (start > end)
        end += kFullTurn14Places;
    while (end < 0) {
        end += kFullTurn14Places;
        start += kFullTurn14Places;
    }
    while (start > kFullTurn14Places) {
        start -= kFullTurn14Places;
        end -= kFullTurn14Places;
    }
    arc.set(centre, arcNormal, reference, p1.distanceTo(centre), start, end);
}

// Data already read stays in use while the id is the same, so a change to that cut shows only
// after resetBarPositionCache or a switch to another cut.
bool selectCachedCut(AcDbObjectId id) {
    if (id.isNull())
        return false;
    if (id == barPositionCache.cutId)
        return true;
    if (!barPositionCache.cutId.isNull())
        resetBarPositionCache();
    barPositionCache.cutId = id;
    return true;
}

void resetBarPositionCache() {
    BarPositionCache& cache = barPositionCache;
    cache.cutId = AcDbObjectId::kNull;
    cache.definitionId = AcDbObjectId::kNull;
    cache.vertices.clear();
    // The view matrix is stored along with the bar matrices, and getCachedBarMatrix uses it only
    // together with one of them. extremeVertex and alongY keep their old values; the two flags
    // below mark them as not computed.
    if (!cache.barMatrices.empty()) {
        cache.barMatrices.clear();
        cache.viewMatrix.setToIdentity();
    }
    cache.extremeKnown = false;
    cache.orientationKnown = false;
}

AcDbObjectId getCachedDefinitionId(AcDbObjectId id) {
    if (!selectCachedCut(id))
        return AcDbObjectId::kNull;
    if (barPositionCache.definitionId.isNull()) {
        ReachedObject reached;
        if (openCached(barPositionCache.cutId, OmRcBarRowCut::desc(), &reached) == Acad::eOk)
            barPositionCache.definitionId =
                static_cast<OmRcBarRowCut*>(reached.object)->barDefinitionId();
    }
    return barPositionCache.definitionId;
}

// rowCut must be the cached cut or null; null takes the definition id through
// getCachedDefinitionId. The old vertices are dropped only once the definition is open.
void loadCachedVertices(OmRcBarRowCut* rowCut) {
    barPositionCache.definitionId = rowCut != nullptr
                                        ? rowCut->barDefinitionId()
                                        : getCachedDefinitionId(barPositionCache.cutId);
    ReachedObject reached;
    if (openCached(barPositionCache.definitionId, OmRcBarDefinition::desc(), &reached) != Acad::eOk)
        return;
    barPositionCache.vertices.clear();
    static_cast<OmRcBarDefinition*>(reached.object)
        ->getShapeCopy(barPositionCache.vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                       /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
}

void loadCachedMatrices(OmRcBarRowCut* rowCut) {
    // Declared outside the branch so that an object reached by id lasts until its matrices are
    // copied.
    ReachedObject reached;
    if (rowCut == nullptr) {
        if (openCached(barPositionCache.cutId, OmRcBarRowCut::desc(), &reached) != Acad::eOk)
            return;
        rowCut = static_cast<OmRcBarRowCut*>(reached.object);
    }
    barPositionCache.viewMatrix = rowCut->viewPlacement;
    AcArray<AcGeMatrix3d*> matrices;
    rowCut->getBarMatrices(matrices);
    barPositionCache.barMatrices.clear();
    // The matrices are copied by value, and a missing one keeps its slot, so position k remains
    // bar k.
    for (const AcGeMatrix3d* matrix : matrices)
        barPositionCache.barMatrices.push_back(
            matrix != nullptr ? std::optional<AcGeMatrix3d>(*matrix) : std::nullopt);
}

void computeCachedOrientation(OmRcBarRowCut* rowCut) {
    if (barPositionCache.barMatrices.empty())
        loadCachedMatrices(rowCut);
    for (size_t k = 0; k < barPositionCache.barMatrices.size(); ++k) {
        if (!barPositionCache.barMatrices[k])
            continue;
        AcGeTol tolerance;
        tolerance.setEqualPoint(1e-5);
        tolerance.setEqualVector(1e-5);
        const AcGeVector3d xAxis = getCachedBarMatrix(static_cast<int>(k)) * AcGeVector3d::kXAxis;
        barPositionCache.alongY = xAxis.isParallelTo(AcGeVector3d::kXAxis, tolerance);
        barPositionCache.orientationKnown = true;
        return;
    }
}

// The orientation has to be known before the loop, because alongY selects the coordinate compared.
// Vertices (0,5) and (3,1) give (3,1) with alongY and (0,5) without; on a tie the earlier vertex
// stays.
void computeCachedExtremes(OmRcBarRowCut* rowCut) {
    BarPositionCache& cache = barPositionCache;
    if (cache.vertices.isEmpty())
        loadCachedVertices(rowCut);
    if (!cache.orientationKnown)
        computeCachedOrientation(rowCut);
    UnitsAndInputs units;
    units.loadDimensionFunctions();
    bool first = true;
    for (const OmRcBarVertex* vertex : cache.vertices) {
        // A copy is converted, which leaves the cached vertices in their saved units.
        AcGePoint3d point = vertex->drawnPoint;
        units.RozmerProNacteni(&point.x, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
        units.RozmerProNacteni(&point.y, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
        units.RozmerProNacteni(&point.z, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
        const bool smaller =
            cache.alongY ? point.y < cache.extremeVertex.y : point.x < cache.extremeVertex.x;
        if (first || smaller)
            cache.extremeVertex = point;
        first = false;
    }
    cache.extremeKnown = true;
}

AcGeMatrix3d getCachedBarMatrix(int i) {
    const BarPositionCache& cache = barPositionCache;
    if (i < 0 || i >= static_cast<int>(cache.barMatrices.size()) ||
        !cache.barMatrices[static_cast<size_t>(i)])
        return AcGeMatrix3d::kIdentity;
    return cache.viewMatrix * *cache.barMatrices[static_cast<size_t>(i)];
}

AcGePoint3d& getCachedBarPosition(AcGePoint3d& position, AcDbObject* rowCut, int barIndex) {
    auto* cut = OmRcBarRowCut::cast(rowCut);
    selectCachedCut(rowCut->objectId());
    if (!barPositionCache.extremeKnown)
        computeCachedExtremes(cut);
    // computeCachedOrientation has usually loaded the matrices by now. If the list is still empty,
    // this tries again by the cached id.
    if (barPositionCache.barMatrices.empty())
        loadCachedMatrices(nullptr);
    position = getCachedBarMatrix(barIndex) * barPositionCache.extremeVertex;
    return position;
}

AcGePoint3d& getCachedBarPositionById(AcGePoint3d& position, const AcDbObjectId& rowCutId,
                                      int barIndex) {
    if (!selectCachedCut(rowCutId)) {
        position = AcGePoint3d::kOrigin;
        return position;
    }
    if (!barPositionCache.extremeKnown)
        computeCachedExtremes(nullptr);
    if (barPositionCache.barMatrices.empty())
        loadCachedMatrices(nullptr);
    position = getCachedBarMatrix(barIndex) * barPositionCache.extremeVertex;
    return position;
}
