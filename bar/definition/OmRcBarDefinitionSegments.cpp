// The segment queries that placements, rows, cuts and summaries ask of a
// definition, the minimum-segment and bend-tangent checks of a rebuild, and
// a few small operations on the definition's lists.
//
// The bar counts behind the description values live with the other counts.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarShapeCodes.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "core/ClosestPoints.h"
#include "host/ge/AcGeCircArc2d.h"
#include "host/ge/AcGeLineSeg2d.h"
#include "host/ge/AcGeMatrix3d.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

/// The designed points in the system of the three axes at the world origin,
/// flattened onto its XY plane.
AcGePoint3dArray flattenedPoints(const OmRcBarDefinition& definition, const AcGeVector3d& xAxis,
                                 const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    // The axes become the matrix columns and the origin is zero, so the product below is x·xAxis +
    // y·yAxis + z·zAxis without any shift.
    AcGeMatrix3d system;
    system.setCoordSystem(AcGePoint3d::kOrigin, xAxis, yAxis, zAxis);
    AcGePoint3dArray points;
    if (definition.vertices == nullptr)
        return points;
    for (const OmRcBarVertex* vertex : *definition.vertices) {
        AcGePoint3d point = system * vertex->point;
        // Dropping z makes later distances plan distances: (0, 0, 0) and (3, 4, 12) end up 5
        // apart, not 13.
        point.z = 0.0;
        points.append(point);
    }
    return points;
}

AcGePoint2d inPlan(const AcGePoint3d& point) {
    return {point.x, point.y};
}

} // namespace

int OmRcBarDefinition::getSegmentCount() const {
    return vertices != nullptr ? static_cast<int>(walkSegments(*vertices).size()) : 0;
}

// `out` is emptied first, so a failed call leaves it empty. True with an empty list is also
// possible, when the definition has no vertices.
bool OmRcBarDefinition::getPoints(AcGePoint3dArray& out, int variant, bool drawn) const {
    out.removeAll();
    auto appendPoints = [&out, drawn](const OmRcBarDefinition& definition) {
        if (definition.vertices != nullptr)
            for (const OmRcBarVertex* vertex : *definition.vertices)
                out.append(drawn ? vertex->drawnPoint : vertex->point);
    };
    // Without either variable flag there is a single shape, so `variant` is ignored and no copy is
    // built.
    if (variable == 0 && variableTransient == 0) {
        appendPoints(*this);
        return true;
    }
    // The copy lives only until the return; the points are appended by value and outlast it.
    const std::unique_ptr<OmRcBarDefinition> copy = makeVariantCopy(*this, variant);
    if (copy == nullptr)
        return false;
    appendPoints(*copy);
    return true;
}

// Hands out the drawn points, not the designed ones. A missing chain or a segment number out of
// range gives a refusal and an empty list.
Acad::ErrorStatus OmRcBarDefinition::getSegmentPoints(int segment, AcGePoint3dArray& out) const {
    out.removeAll();
    if (vertices == nullptr)
        return Acad::eProductRefused;
    const std::vector<ChainSegment> segments = walkSegments(*vertices);
    if (segment < 0 || segment >= static_cast<int>(segments.size()))
        return Acad::eProductRefused;
    const ChainSegment& found = segments[static_cast<size_t>(segment)];
    // An arc takes three consecutive vertices from its start, a straight segment two.
    const int pointCount = found.isArc ? 3 : 2;
    for (int i = 0; i < pointCount; ++i)
        out.append(vertices->at(found.start + i)->drawnPoint);
    return Acad::eOk;
}

// The walk does not stop at the first finding: a later one overwrites the status and both outputs,
// so the last one is answered. The outputs stay untouched when nothing is found, and without the
// minimum-segment flag nothing is reported.
Acad::ErrorStatus checkSegmentLengths(const OmRcBarDefinition& definition, bool drawn, int* vertex,
                                      int* segment) {
    if (definition.vertices == nullptr)
        return Acad::eOk;
    const OmRcBarVertexArray& chain = *definition.vertices;
    const int count = chain.length();
    const double minimum = OmRcBarDefinition::getMinSegmentLength();
    const bool checking = (definition.checkFlags & kCheckMinSegment) != 0;
    auto at = [&chain, drawn](int i) {
        return drawn ? chain.at(i)->drawnPoint : chain.at(i)->point;
    };
    auto report = [vertex, segment](int k, int s) {
        if (vertex != nullptr)
            *vertex = k;
        if (segment != nullptr)
            *segment = s;
    };

    Acad::ErrorStatus result = Acad::eOk;
    double previousLength = 0.0;
    double previousTangent = 0.0;
    bool previousWasArc = false;
    bool first = true;
    AcGeVector3d previousDirection;
    AcGeVector3d direction;
    // `k` counts vertices and `s` segments; they drift apart because an arc uses up an extra
    // vertex. With five vertices and an arc starting at vertex 1, the segments start at k = 0, 1
    // and 3. The final pass, at the last vertex, starts no segment and only tests the one that
    // ends there.
    for (int k = 0, s = 0; k < count; ++k, ++s) {
        double length = 0.0;
        double tangent = 0.0;
        bool isArc = false;
        if (k + 1 < count) {
            length = definition.getSegmentLength(s, drawn, /*variant=*/-1);
            if (minimum > 1e-10 && length < minimum && checking) {
                result = Acad::eBelowMinSegment;
                report(k, s);
            }
            // The bound guarantees the two further vertices an arc needs.
            if (k < count - 2 && chain.at(k)->isArcStart()) {
                isArc = true;
                ++k;
            } else {
                direction = at(k + 1) - at(k);
            }
        }
        // A straight segment between straight neighbours holds the tangent
        // of the bend at either end.
        if (!first && !previousWasArc && !isArc) {
            if (k + 1 < count) {
                // The angle between the new direction and the reversed previous one is the
                // interior angle at the vertex, and the bend takes radius / tan(angle / 2) from
                // each side. Radius 50 takes 50 at a right angle and about 28.9 at 120°. The limit
                // on `t` avoids dividing by almost zero when the chain turns back on itself.
                const double t = std::tan(direction.angleTo(-previousDirection) / 2.0);
                if (t >= 0.001)
                    tangent = chain.at(k)->bendRadius / t;
            }
            // A length of 80 between two tangents of 50 fails, as 80 < 100. The tangent at either
            // end of the chain is 0.
            if (previousLength < previousTangent + tangent && checking) {
                result = Acad::eSegmentShorterThanBends;
                // The segment at fault is the one that ends at vertex `k`, hence s - 1; the
                // minimum-length report above names the start vertex instead.
                report(k, s - 1);
            }
        }
        previousLength = length;
        previousTangent = tangent;
        previousWasArc = isArc;
        previousDirection = direction;
        first = false;
    }
    return result;
}

// Works in plan on the drawn points, so both results have z = 0. They are written only on success,
// and both pointers must be valid.
Acad::ErrorStatus closestPointOnFirstSegment(const OmRcBarDefinition& definition,
                                             const AcGePoint3d& point, AcGePoint3d* closest,
                                             AcGeVector3d* direction) {
    const OmRcBarVertexArray* chain = definition.vertices.get();
    if (chain == nullptr || chain->length() < 2)
        return Acad::eIndexOutOfRange;
    auto drawn = [chain](int i) { return inPlan(chain->at(i)->drawnPoint); };
    AcGePoint2d nearest;
    AcGeVector2d along;
    // An arc start with only two vertices in the chain is treated as a line, since the arc needs a
    // third point.
    const int found = chain->at(0)->isArcStart() && chain->length() > 2
                          ? closestPointOnArc2d(AcGeCircArc2d(drawn(0), drawn(1), drawn(2)),
                                                inPlan(point), &nearest, &along)
                          : closestPointOnLine2d(AcGeLineSeg2d(drawn(0), drawn(1)), inPlan(point),
                                                 &nearest, &along);
    if (found == 0)
        return Acad::eInvalidInput;
    *closest = AcGePoint3d(nearest.x, nearest.y, 0.0);
    *direction = AcGeVector3d(along.x, along.y, 0.0);
    return Acad::eOk;
}

// Compares each pair of vertices, not just the two ends. -1 means no vertices, which keeps that
// case apart from the 0 of a single vertex.
double maxVertexSpan(const OmRcBarDefinition& definition, const AcGeVector3d& xAxis,
                     const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    const AcGePoint3dArray points = flattenedPoints(definition, xAxis, yAxis, zAxis);
    if (points.isEmpty())
        return -1.0;
    double span = 0.0;
    for (int i = 0; i < points.length(); ++i)
        for (int j = i + 1; j < points.length(); ++j)
            span = std::max(span, points[i].distanceTo(points[j]));
    return span;
}

// Looks only at the first two vertices, so a leading arc gives the angle of the chord to its
// second vertex.
double firstSegmentAngle(const OmRcBarDefinition& definition, const AcGeVector3d& xAxis,
                         const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    const AcGePoint3dArray points = flattenedPoints(definition, xAxis, yAxis, zAxis);
    return points.length() < 2 ? 0.0 : planarAngle(points[0], points[1]);
}

void setSummaryIds(OmRcBarDefinition& definition, const AcDbObjectIdArray& ids) {
    definition.assertWriteEnabled();
    if (definition.summaryIds == nullptr)
        definition.summaryIds = std::make_unique<AcDbObjectIdArray>(ids);
    else
        *definition.summaryIds = ids;
}

void clearSummaryIds(OmRcBarDefinition& definition) {
    // Without a list nothing changes, so the definition need not be open for write in that case.
    if (definition.summaryIds == nullptr)
        return;
    definition.assertWriteEnabled();
    definition.summaryIds->removeAll();
}

const wchar_t* findSubstring(const wchar_t* text, const wchar_t* part) {
    // wcsstr must not be given null. The result points into `text` and is valid only as long as
    // that buffer is.
    if (text == nullptr || part == nullptr)
        return nullptr;
    return std::wcsstr(text, part);
}
