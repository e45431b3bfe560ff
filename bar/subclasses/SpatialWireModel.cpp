// The wire model and the list text of spatial definitions.
#include "bar/subclasses/SpatialWireModel.h"

#include "bar/definition/JointSection.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "core/ArcGeometry.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiCommonDraw.h"
#include "host/gi/AcGiGeometry.h"
#include "host/gi/AcGiSubEntityTraits.h"

#include <optional>

namespace {

/// True when the vertex has at least `count` sample points.
bool hasSamples(const OmRcBarVertex& vertex, int count) {
    return vertex.samplePoints != nullptr && vertex.samplePoints->length() >= count;
}

/// One line per sample point from vertex i to the next, or one arc per
/// sample point through the next two when vertex i opens an arc. Nothing
/// when a vertex lacks its samples.
void drawIsolines(const OmRcBarVertexArray& chain, int i, bool opensArc, int isolines,
                  const AcGeMatrix3d& matrix, const AcGiGeometry& geometry) {
    const int span = opensArc ? 3 : 2;
    for (int j = i; j < i + span; ++j)
        if (!hasSamples(*chain.at(j), isolines))
            return;
    for (int k = 0; k < isolines; ++k) {
        const AcGePoint3d here = matrix * (*chain.at(i)->samplePoints)[k];
        const AcGePoint3d next = matrix * (*chain.at(i + 1)->samplePoints)[k];
        if (opensArc) {
            geometry.circularArc(here, next, matrix * (*chain.at(i + 2)->samplePoints)[k],
                                 kAcGiArcSimple);
        } else {
            const AcGePoint3d line[2] = {here, next};
            geometry.polyline(/*nbPoints=*/2, line, /*normal=*/nullptr, /*baseSubEntMarker=*/-1);
        }
    }
}

/// The direction the bar comes into vertex i from: along the chord from the
/// vertex before, or, where an arc ends at i, from the arc's tangent corner
/// at i. None when the tangent corner cannot be found.
std::optional<AcGeVector3d> incomingDirection(const OmRcBarVertexArray& chain, int i) {
    const AcGePoint3d point = chain.at(i)->drawnPoint;
    if (i < 2 || !chain.at(i - 2)->isArcStart())
        return point - chain.at(i - 1)->drawnPoint;
    const AcGeCircArc3d arc(chain.at(i - 2)->drawnPoint, chain.at(i - 1)->drawnPoint, point);
    AcGePoint3d corner;
    if (arcTangentCorner(arc, point, &corner) != Acad::eOk)
        return std::nullopt;
    return corner - point;
}

void drawSectionCircle(const OmRcBarVertex& vertex, double diameter, const AcGeMatrix3d& matrix,
                       const AcGiGeometry& geometry) {
    geometry.circle(matrix * vertex.drawnPoint, diameter / 2.0 * matrix.scale(),
                    matrix * vertex.axisVector);
}

} // namespace

void drawSpatialWireModel(const OmRcBarDefinition& definition, AcGiCommonDraw* draw,
                          const AcGeMatrix3d& matrix, int* counter) {
    if (draw == nullptr || draw->rawGeometry() == nullptr || counter == nullptr ||
        definition.vertices == nullptr)
        return;
    const AcGiGeometry& geometry = *draw->rawGeometry();
    const OmRcBarVertexArray& chain = *definition.vertices;
    const int count = chain.length();
    const int isolines = definition.getIsolineCount();
    const bool closed = definition.effectiveClosure >= 0;

    for (int i = 0; i < count; ++i) {
        const OmRcBarVertex& vertex = *chain.at(i);
        // An arc mark with no two vertices after it opens no arc.
        const bool opensArc = vertex.isArcStart() && i + 2 < count;
        draw->subEntityTraits().setSelectionMarker(*counter);
        ++*counter;

        if (i < count - 1)
            drawIsolines(chain, i, opensArc, isolines, matrix, geometry);

        const bool joint = (0 < i && i < count - 1) || (i > 0 && closed);
        if (joint) {
            const std::optional<AcGeVector3d> incoming = incomingDirection(chain, i);
            JointOutline outline;
            if (incoming && jointSectionOutline(vertex, *incoming, definition.diameter, &outline)) {
                for (AcGePoint3d& point : outline)
                    point = matrix * point;
                geometry.polyline(static_cast<Adesk::UInt32>(outline.size()), outline.data(),
                                  /*normal=*/nullptr, /*baseSubEntMarker=*/-1);
            }
        } else if (definition.effectiveClosure < -1) {
            drawSectionCircle(vertex, definition.diameter, matrix, geometry);
        }

        if (opensArc) {
            drawSectionCircle(*chain.at(i + 1), definition.diameter, matrix, geometry);
            ++i;
        }
    }
}

void printSpatialList(const OmRcBarDefinition& definition) {
    // Only the saved flag makes the listing variable.
    printDefinitionList(definition, definition.variable != 0, L"Spatial Bar",
                        L"Spatial Bar - Variable Length");
}

void placeDrawnPointsOnPoints(OmRcBarDefinition& definition) {
    if (definition.vertices == nullptr)
        return;
    for (OmRcBarVertex* vertex : *definition.vertices)
        vertex->drawnPoint = vertex->point;
}
