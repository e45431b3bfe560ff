// Drawing a definition at a placement: the wire form (isolines, joint
// sections and end circles) and the tube body with normals for render.
//
// Drawing never writes a saved field: the placements hand over a definition
// they opened for read, so the isoline count the tube is built with lives in
// the transient `drawingIsolines`. Variants are drawn on a temporary copy.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/JointSection.h"
#include "core/ArcGeometry.h"
#include "core/OmRcDrawContext.h"
#include "core/UnitsAndInputs.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiVertexData.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

/// The body's tube always has this many sample points per section.
constexpr int kBodyIsolines = 8;
/// Points along each isoline of an arc piece of the body.
constexpr int kArcBodySamples = 16;

bool isFinitePoint(const AcGePoint3d& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/// The vertex's sample points, or null when it has none.
const AcGePoint3dArray* samplesOf(const OmRcBarVertex* vertex) {
    if (vertex == nullptr || vertex->samplePoints == nullptr || vertex->samplePoints->isEmpty())
        return nullptr;
    return vertex->samplePoints.get();
}

bool hasSamples(const OmRcBarVertex* vertex, int count) {
    const AcGePoint3dArray* samples = samplesOf(vertex);
    return samples != nullptr && samples->length() >= count;
}

/// A placement mirrors when its linear part turns space inside out.
bool isMirroring(const AcGeMatrix3d& matrix) {
    const double det = matrix(0, 0) * (matrix(1, 1) * matrix(2, 2) - matrix(1, 2) * matrix(2, 1)) -
                       matrix(0, 1) * (matrix(1, 0) * matrix(2, 2) - matrix(1, 2) * matrix(2, 0)) +
                       matrix(0, 2) * (matrix(1, 0) * matrix(2, 1) - matrix(1, 1) * matrix(2, 0));
    return det < 0.0;
}

/// The surface normal at `point` of a tube mesh: from its neighbours around
/// the section circle and the matching point of the next circle along the
/// bar. With the section samples running counter-clockwise about the
/// direction of travel, it points away from the bar's axis.
AcGeVector3d tubeNormal(const AcGePoint3d& point, const AcGePoint3d& nextAround,
                        const AcGePoint3d& previousAround, const AcGeVector3d& along) {
    AcGeVector3d normal =
        (nextAround - point).crossProduct(along) + along.crossProduct(previousAround - point);
    return normal.isZeroLength() ? normal : normal.normal();
}

/// Draws the joint section at vertex `i`: the bar's cross-section projected
/// along the incoming direction onto the joint's mitre plane, as a 9-point
/// outline. Nothing when the projection is degenerate.
void drawJointSection(OmRcDrawContext& context, const OmRcBarVertexArray& chain, int i,
                      double diameter, const AcGeMatrix3d& matrix) {
    const OmRcBarVertex& vertex = *chain.at(i);
    const AcGePoint3d centre = vertex.drawnPoint;
    AcGeVector3d incoming = centre - chain.at(i - 1)->drawnPoint;
    if (i > 1 && chain.at(i - 2)->isArcStart()) {
        const AcGeCircArc3d arc(chain.at(i - 2)->drawnPoint, chain.at(i - 1)->drawnPoint, centre);
        if (arcTangentAt(arc, centre, &incoming) != Acad::eOk)
            return;
    }
    JointOutline outline;
    if (!jointSectionOutline(vertex, incoming, diameter, &outline))
        return;
    for (AcGePoint3d& point : outline)
        point = matrix * point;
    context.polyline(static_cast<Adesk::UInt32>(outline.size()), outline.data());
}

void drawSectionCircle(OmRcDrawContext& context, const OmRcBarVertex& vertex, double diameter,
                       const AcGeMatrix3d& matrix) {
    context.circle(matrix * vertex.drawnPoint, diameter / 2.0 * matrix.scale(),
                   matrix * vertex.axisVector);
}

/// One mesh of a bar's body: `rows` by `columns` placed points, and their
/// normals when shading asks for them.
struct BodyMesh {
    Adesk::UInt32 rows = 0;
    Adesk::UInt32 columns = 0;
    std::vector<AcGePoint3d> points;
    std::vector<AcGeVector3d> normals;
};

/// The tube along an arc from `start` through `middle` to `end`: one row
/// of arc samples per isoline, the first repeated to close it. False when
/// an isoline's arc gives fewer samples.
bool arcBodyMesh(const OmRcBarVertex& start, const OmRcBarVertex& middle, const OmRcBarVertex& end,
                 const AcGeMatrix3d& matrix, bool withNormals, BodyMesh* mesh) {
    mesh->rows = kBodyIsolines + 1;
    mesh->columns = kArcBodySamples;
    std::vector<AcGePoint3d>& points = mesh->points;
    for (int l = 0; l < kBodyIsolines; ++l) {
        AcGePoint3dArray along;
        AcGeCircArc3d((*start.samplePoints)[l], (*middle.samplePoints)[l], (*end.samplePoints)[l])
            .getSamplePoints(kArcBodySamples, along);
        if (along.length() != kArcBodySamples)
            return false;
        for (const AcGePoint3d& p : along)
            points.push_back(matrix * p);
    }
    const std::vector<AcGePoint3d> firstRow(points.begin(), points.begin() + kArcBodySamples);
    points.insert(points.end(), firstRow.begin(), firstRow.end());
    if (!withNormals)
        return true;
    auto at = [&](int row, int column) {
        return points[static_cast<size_t>(row * kArcBodySamples + column)];
    };
    const bool mirrored = isMirroring(matrix);
    for (int l = 0; l < kBodyIsolines; ++l) {
        for (int c = 0; c < kArcBodySamples; ++c) {
            const AcGeVector3d along =
                c + 1 < kArcBodySamples ? at(l, c + 1) - at(l, c) : at(l, c) - at(l, c - 1);
            // Cross products of placed points turn round in a mirroring
            // placement; turning them back keeps the normals outward.
            AcGeVector3d normal = tubeNormal(at(l, c), at((l + 1) % kBodyIsolines, c),
                                             at((l + kBodyIsolines - 1) % kBodyIsolines, c), along);
            mesh->normals.push_back(mirrored ? -normal : normal);
        }
    }
    const std::vector<AcGeVector3d> firstNormals(mesh->normals.begin(),
                                                 mesh->normals.begin() + kArcBodySamples);
    mesh->normals.insert(mesh->normals.end(), firstNormals.begin(), firstNormals.end());
    return true;
}

/// The tube along a straight segment: the two rings of samples, each
/// closed by its first point again.
void straightBodyMesh(const OmRcBarVertex& vertex, const OmRcBarVertex& next,
                      const AcGeMatrix3d& matrix, bool withNormals, BodyMesh* mesh) {
    constexpr int kAround = kBodyIsolines + 1; // the closing point repeats the first
    mesh->rows = 2;
    mesh->columns = kAround;
    for (const OmRcBarVertex* ring : {&vertex, &next}) {
        for (int j = 0; j < kAround; ++j)
            mesh->points.push_back(matrix * (*ring->samplePoints)[j % kBodyIsolines]);
    }
    if (!withNormals)
        return;
    const AcGePoint3dArray& here = *vertex.samplePoints;
    const AcGePoint3dArray& there = *next.samplePoints;
    // Computed before placing and then placed: the placement carries an
    // outward normal to an outward normal, mirrored or not.
    for (int j = 0; j < kAround; ++j) {
        const int k = j % kBodyIsolines;
        const AcGeVector3d normal =
            tubeNormal(here[k], here[(k + 1) % kBodyIsolines],
                       here[(k + kBodyIsolines - 1) % kBodyIsolines], there[k] - here[k]);
        mesh->normals.push_back((matrix * normal).normal());
    }
    const std::vector<AcGeVector3d> firstRing = mesh->normals;
    mesh->normals.insert(mesh->normals.end(), firstRing.begin(), firstRing.end());
}

} // namespace

Acad::ErrorStatus OmRcBarDefinition::worldDrawShape(
    AcGiWorldDraw* worldDraw, const AcGePoint3d& origin, const AcGeVector3d& xAxis,
    const AcGeVector3d& yAxis, const AcGeVector3d& zAxis, int* marker, int variant, double scale) {
    if (kindTraits(*this).coil && objectId().isNull())
        return Acad::eOk;
    OmRcDrawContext context(worldDraw);
    return drawPlaced(context, origin, xAxis, yAxis, zAxis, marker, variant, scale);
}

Acad::ErrorStatus OmRcBarDefinition::viewportDrawShape(
    AcGiViewportDraw* viewportDraw, const AcGePoint3d& origin, const AcGeVector3d& xAxis,
    const AcGeVector3d& yAxis, const AcGeVector3d& zAxis, int* marker, int variant, double scale) {
    if (kindTraits(*this).coil && objectId().isNull())
        return Acad::eOk;
    OmRcDrawContext context(viewportDraw);
    return drawPlaced(context, origin, xAxis, yAxis, zAxis, marker, variant, scale);
}

Acad::ErrorStatus OmRcBarDefinition::drawPlaced(OmRcDrawContext& context, const AcGePoint3d& origin,
                                                const AcGeVector3d& xAxis,
                                                const AcGeVector3d& yAxis,
                                                const AcGeVector3d& zAxis, int* marker, int variant,
                                                double scale) {
    const AcGeVector3d x = xAxis.normal();
    const AcGeVector3d y = yAxis.normal();
    const AcGeVector3d z = zAxis.normal();
    if (vertices == nullptr || vertices->isEmpty())
        return Acad::eProductRefused;

    // The tube follows the host's isoline setting; only the transient count
    // changes, whatever way the definition was opened.
    const AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    const Adesk::Int32 hostIsolines =
        database != nullptr ? database->isolines() : drawingIsolines.value_or(isolines);
    if (hostIsolines != drawingIsolines.value_or(isolines)) {
        drawingIsolines = hostIsolines;
        rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    } else if (vertices->at(0) == nullptr || vertices->at(0)->samplePoints == nullptr) {
        rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    }

    AcGeMatrix3d matrix;
    buildPlacementMatrix(origin, x, y, z, scale, &matrix);
    return drawInContext(context, marker, matrix, variant);
}

void OmRcBarDefinition::buildPlacementMatrix(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                             const AcGeVector3d& yAxis, const AcGeVector3d& zAxis,
                                             double scale, AcGeMatrix3d* matrix) const {
    UnitsAndInputs units;
    const AcGeMatrix3d scaling = AcGeMatrix3d::scaling(scale * units.sizeFactor());
    const AcGeMatrix3d alignment = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
        origin, xAxis, yAxis, zAxis);
    *matrix = alignment * scaling;
}

Acad::ErrorStatus OmRcBarDefinition::drawInContext(OmRcDrawContext& context, int* marker,
                                                   const AcGeMatrix3d& matrix, int variant) {
    // Every variant is drawn from a plain copy, so the copy of the
    // definition's own kind that would hold it adds nothing.
    if (isVariable())
        return drawVariant(context, matrix, marker, variant);

    const AcGiRegenType regen = context.regenType();
    if (regen == kAcGiHideOrShadeCommand || regen == kAcGiRenderCommand)
        return drawBody(context, matrix);

    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    matrix.getCoordSystem(origin, x, y, z);
    const AcGeVector3d view = context.cameraLocation() - context.cameraTarget();
    const int oblique =
        view.isParallelTo(x) || view.isParallelTo(y) || view.isParallelTo(z) ? 0 : 1;
    return drawWire(context, matrix, view, oblique, marker);
}

Acad::ErrorStatus OmRcBarDefinition::drawVariant(OmRcDrawContext& context,
                                                 const AcGeMatrix3d& matrix, int* marker,
                                                 int variant) {
    if (variant < 0 || vertices == nullptr || vertices->isEmpty())
        return Acad::eProductRefused;
    const OmRcBarVariant* record = variantAt(variant);
    if (record == nullptr || record->offsets.length() < vertices->length())
        return Acad::eProductRefused;

    OmRcBarDefinition plain(*this, /*item=*/nullptr, *vertices);
    plain.clearVariants();
    plain.applyVariant(record);
    plain.drawingIsolines = drawingIsolines.value_or(isolines);
    plain.rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    plain.drawInContext(context, marker, matrix, variant);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarDefinition::drawWire(OmRcDrawContext& context, const AcGeMatrix3d& matrix,
                                              AcGeVector3d viewDirection, int oblique,
                                              int* marker) {
    const bool spring = kindTraits(*this).coil;
    const int n = getIsolineCount();
    const int step = oblique != 0 ? 1 : n / 2;
    const OmRcBarVertexArray& chain = *vertices;
    const int count = chain.length();
    const int last = count - 1;

    for (int i = 0; i < count; ++i) {
        const OmRcBarVertex& vertex = *chain.at(i);
        // An arc start whose arc runs out of the chain is drawn as a line.
        const bool opensArc = vertex.isArcStart() && i + 2 < count;
        if (i != last) {
            context.subEntityTraits().setSelectionMarker(*marker);
            ++*marker;
        }
        // The last vertex begins no segment: it may still draw its end
        // circle without samples.
        const bool drawsVertex = (i == last || samplesOf(&vertex) != nullptr) &&
                                 isFinitePoint(vertex.point) && isFinitePoint(vertex.drawnPoint);
        if (!drawsVertex) {
            if (opensArc)
                ++i;
            continue;
        }

        if (i != last && step > 0) {
            const OmRcBarVertex& next = *chain.at(i + 1);
            const OmRcBarVertex* far = opensArc ? chain.at(i + 2) : nullptr;
            if (!hasSamples(&vertex, n) || !hasSamples(&next, n) ||
                (far != nullptr && !hasSamples(far, n))) {
                if (opensArc)
                    ++i;
                continue;
            }
            const AcGePoint3dArray& here = *vertex.samplePoints;
            const AcGePoint3dArray& there = *next.samplePoints;
            int first = 0;
            if (oblique == 0 && step < n) {
                // Two outline lines: when sample 0 hides behind the line of
                // sample `step` in this view, the silhouette is the pair
                // between them.
                const AcGePoint3d p0 = matrix * here[0];
                const AcGePoint3d pa = matrix * here[step];
                const AcGePoint3d pb = matrix * there[step];
                AcGePoint3d meeting;
                if (AcGeLine3d(p0, viewDirection).intersectWith(AcGeLine3d(pa, pb - pa), meeting))
                    first = step / 2;
            }
            for (int k = first; k < n; k += step) {
                if (far != nullptr) {
                    context.circularArc3Points(matrix * here[k], matrix * there[k],
                                               matrix * (*far->samplePoints)[k]);
                } else {
                    const AcGePoint3d line[2] = {matrix * here[k], matrix * there[k]};
                    context.polyline(/*count=*/2, line);
                }
            }
        }

        const bool joint = !spring && ((0 < i && i < last) || (i > 0 && effectiveClosure >= 0));
        if (joint)
            drawJointSection(context, chain, i, diameter, matrix);
        else if (effectiveClosure < -1)
            drawSectionCircle(context, vertex, diameter, matrix);

        if (opensArc) {
            drawSectionCircle(context, *chain.at(i + 1), diameter, matrix);
            ++i;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmRcBarDefinition::drawBody(OmRcDrawContext& context,
                                              const AcGeMatrix3d& matrix) {
    if (vertices == nullptr || vertices->isEmpty())
        return Acad::eOk;
    if (drawingIsolines.value_or(isolines) != kBodyIsolines || vertices->at(0) == nullptr ||
        vertices->at(0)->samplePoints == nullptr) {
        drawingIsolines = kBodyIsolines;
        rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    }
    const bool withNormals = context.regenType() == kAcGiRenderCommand;
    const OmRcBarVertexArray& chain = *vertices;
    const int count = chain.length();

    for (int f = 0; f < count - 1; ++f) {
        const OmRcBarVertex& vertex = *chain.at(f);
        BodyMesh mesh;
        if (vertex.isArcStart() && f + 2 < count) {
            const OmRcBarVertex& middle = *chain.at(f + 1);
            const OmRcBarVertex& end = *chain.at(f + 2);
            ++f;
            if (!hasSamples(&vertex, kBodyIsolines) || !hasSamples(&middle, kBodyIsolines) ||
                !hasSamples(&end, kBodyIsolines) ||
                !arcBodyMesh(vertex, middle, end, matrix, withNormals, &mesh))
                continue;
        } else {
            const OmRcBarVertex& next = *chain.at(f + 1);
            if (!hasSamples(&vertex, kBodyIsolines) || !hasSamples(&next, kBodyIsolines))
                continue;
            straightBodyMesh(vertex, next, matrix, withNormals, &mesh);
        }
        AcGiVertexData vertexData;
        vertexData.setNormals(mesh.normals.data());
        context.mesh(mesh.rows, mesh.columns, mesh.points.data(), /*edgeData=*/nullptr,
                     /*faceData=*/nullptr, withNormals ? &vertexData : nullptr);
    }

    for (const OmRcBarVertex* cap : {chain.at(0), chain.at(count - 1)}) {
        if (!hasSamples(cap, kBodyIsolines))
            continue;
        std::array<AcGePoint3d, kBodyIsolines> outline;
        for (int j = 0; j < kBodyIsolines; ++j)
            outline[static_cast<size_t>(j)] = matrix * (*cap->samplePoints)[j];
        context.polygon(kBodyIsolines, outline.data());
    }
    return Acad::eOk;
}
