// Variants of a variable definition taken from guide curves.
//
// A bar row knows, for each of its bars, the placement that carries the
// definition's frame into the drawing and the guide curves its corners or
// segments must meet. setVariant puts corners where their curves cross the
// bar's plane; setVariantTransformed moves one driven end of a segment onto
// its curve and carries the rest of the shape along, by fixed rules for the
// closed stirrup shapes. Offsets are always measured in the bar's own plane.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarShapeCodes.h"

#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "core/AngleUtilities.h"
#include "core/PolylineIntersections.h"
#include "core/ScalingAndRounding.h"
#include "host/db/AcDbCurve.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace {

/// A point of the definition's frame in the drawing: the size factor, then
/// the placement.
AcGePoint3d toDrawing(AcGePoint3d point, const AcGeMatrix3d& placement) {
    scalePoint(&point, /*toDrawing=*/true);
    return placement * point;
}

/// A drawing point back in the definition's frame: the inverse placement,
/// then the inverse size factor.
AcGePoint3d fromDrawing(const AcGePoint3d& point, const AcGeMatrix3d& inversePlacement) {
    AcGePoint3d result = inversePlacement * point;
    scalePoint(&result, /*toDrawing=*/false);
    return result;
}

/// The displacement in the bar's plane that takes `from` to `to`.
AcGeVector3d planarShift(const AcGePoint3d& from, const AcGePoint3d& to) {
    return AcGeVector3d(to.x - from.x, to.y - from.y, 0.0);
}

int countArcStarts(const OmRcBarVertexArray& chain) {
    int count = 0;
    for (const OmRcBarVertex* vertex : chain)
        if (vertex->arcStart != 0)
            ++count;
    return count;
}

/// The vertex of every corner, walking from vertex 0: one step per vertex,
/// and one more after a vertex that starts an arc, so arc middles are left
/// out.
std::vector<int> cornerVertices(const OmRcBarVertexArray& chain) {
    std::vector<int> corners;
    for (int vertex = 0; vertex < chain.length(); vertex += chain.at(vertex)->arcStart != 0 ? 2 : 1)
        corners.push_back(vertex);
    return corners;
}

/// The offsets of the variant being filled. The shape rules name fixed
/// vertices (up to vertex 10) that a chain of another length may not have;
/// a term for a vertex the record does not hold is left out, and the rule's
/// other terms still apply.
class VariantOffsets {
public:
    explicit VariantOffsets(AcGeVector3dArray& offsets) : offsets(offsets) {}

    const AcGeVector3d& operator[](int index) const { return offsets[index]; }

    void add(int index, const AcGeVector3d& shift) {
        if (index >= 0 && index < offsets.length())
            offsets[index] += shift;
    }
    void subtract(int index, const AcGeVector3d& shift) { add(index, -shift); }
    void addRange(int first, int last, const AcGeVector3d& shift) {
        for (int index = first; index <= last; ++index)
            add(index, shift);
    }
    void subtractRange(int first, int last, const AcGeVector3d& shift) {
        addRange(first, last, -shift);
    }

private:
    AcGeVector3dArray& offsets;
};

/// Which end of the segment a guide curve drives.
enum DrivenEnd { kDrivenAtEnd, kDrivenAtStart };

/// Vertices `first` to `last` that follow the driven end (or move against
/// it) when the driven vertex is from `drivenFirst` to `drivenLast`.
struct CarriedRange {
    int drivenFirst;
    int drivenLast;
    int first;
    int last;
    bool against;
};

/// How a closed shape carries its other vertices along when one end of a
/// segment is driven: the walk moves each vertex within `reach` of the
/// driven one, and the ranges keep the shape closed.
struct ShapeCarryRule {
    int reach;
    std::span<const CarriedRange> carried;
};

/// A reach that takes in every vertex the walk passes.
constexpr int kWholeWalk = std::numeric_limits<int>::max();
/// A driven vertex from this one on.
constexpr int kAnyLater = std::numeric_limits<int>::max();

// The rules by shape, each pair of tables the mirror of the other: what the
// end of a segment carries along walking forward, its start walking back.
constexpr CarriedRange kFourLegsAtEnd[] = {{2, kAnyLater, 0, 0, false}, {3, 3, 1, 1, false}};
constexpr CarriedRange kFourLegsAtStart[] = {{0, 1, 4, 4, false}, {0, 0, 3, 3, false}};
constexpr CarriedRange kOvalStirrupAtEnd[] = {
    {0, 0, 4, 6, true}, {0, 0, 10, 10, true}, {3, 3, 7, 10, true}, {6, 6, 0, 3, false}};
constexpr CarriedRange kOvalStirrupAtStart[] = {
    {3, 3, 7, 10, false}, {6, 6, 0, 3, true}, {9, 9, 4, 6, true}, {9, 9, 10, 10, false}};
constexpr CarriedRange kCode34AtEnd[] = {{3, kAnyLater, 0, 0, false}, {4, 4, 1, 1, false}};
constexpr CarriedRange kCode34AtStart[] = {{0, 1, 5, 5, false}, {0, 0, 4, 4, false}};
constexpr CarriedRange kCode22AtEnd[] = {
    {0, 0, 3, 5, false}, {2, 2, 5, 5, false}, {3, 3, 0, 1, false}};
constexpr CarriedRange kCode22AtStart[] = {{1, 1, 4, 5, false}, {3, 3, 0, 1, true}};
constexpr CarriedRange kCode24AtEnd[] = {
    {2, 2, 0, 0, false}, {3, 3, 0, 1, false}, {4, 4, 1, 2, false}};
constexpr CarriedRange kCode24AtStart[] = {
    {0, 0, 3, 4, false}, {1, 1, 4, 5, false}, {2, 2, 5, 5, false}, {4, 4, 0, 0, false}};

constexpr ShapeCarryRule kFourLegsRules[] = {{1, kFourLegsAtEnd}, {1, kFourLegsAtStart}};
constexpr ShapeCarryRule kOvalStirrupRules[] = {{kWholeWalk, kOvalStirrupAtEnd},
                                                {kWholeWalk, kOvalStirrupAtStart}};
constexpr ShapeCarryRule kCode34Rules[] = {{2, kCode34AtEnd}, {2, kCode34AtStart}};
constexpr ShapeCarryRule kCode22Rules[] = {{1, kCode22AtEnd}, {kWholeWalk, kCode22AtStart}};
constexpr ShapeCarryRule kCode24Rules[] = {{1, kCode24AtEnd}, {1, kCode24AtStart}};

/// The closed shape's rule for the driven end; null for a shape without one.
const ShapeCarryRule* carryRuleOf(Adesk::Int32 shapeType, DrivenEnd driven) {
    switch (shapeType) {
    case kShapeCode19:
    case kShapeCode20:
    case kShapeCode26:
    case kShapeCode27:
    case kShapeCode62:
        return &kFourLegsRules[driven];
    case kShapeOvalStirrup:
        return &kOvalStirrupRules[driven];
    case kShapeCode34:
        return &kCode34Rules[driven];
    case kShapeCode22:
        return &kCode22Rules[driven];
    case kShapeCode24:
        return &kCode24Rules[driven];
    default:
        return nullptr;
    }
}

/// The walk of the driven segment and everything it carries along.
struct DrivenSegment {
    const OmRcBarDefinition& definition;
    VariantOffsets& offsets;
    /// The segment's first vertex, or the middle vertex of an arc.
    int drivenVertex;
    AcGeVector3d shift;
    const AcGeMatrix3d* rotation;

    const OmRcBarVertexArray& chain() const { return *definition.vertices; }
    AcGePoint3d currentPoint(int vertex) const {
        return chain().at(vertex)->point + offsets[vertex];
    }

    /// Gives the arc from `start` through the middle vertex to `end` a new
    /// middle: the arc's point halfway in parameter between the two new ends.
    /// The middle and `end` are carried by the rotation when there is one;
    /// `start` is taken as it stands.
    void moveArcMiddle(int middle, const AcGePoint3d& start, AcGePoint3d end, bool startMoves) {
        AcGePoint3d middlePoint = currentPoint(middle);
        if (rotation != nullptr) {
            middlePoint = *rotation * middlePoint;
            end = *rotation * end;
        }
        // The parameters are taken on the whole circle, in the arc's own
        // direction: a moved end may lie beyond the arc, where the arc
        // itself would give its nearer end and the middle could fall on an
        // end.
        const AcGeCircArc3d arc(start, middlePoint, end);
        const AcGeCircArc3d circle(arc.center(), arc.normal(), arc.refVec(), arc.radius(),
                                   /*startAngle=*/0.0, kTwoPi);
        const double startParam = circle.paramOf(startMoves ? start + shift : start);
        double sweep =
            std::fmod(circle.paramOf(startMoves ? end : end + shift) - startParam, kTwoPi);
        if (sweep < 0.0)
            sweep += kTwoPi;
        offsets.add(middle, circle.evalPoint(startParam + sweep / 2.0) - middlePoint);
    }

    /// The arc ending after `vertex`, its middle, was driven at its end.
    void adjustArcAtEnd(int vertex) {
        moveArcMiddle(vertex, currentPoint(vertex - 1), currentPoint(vertex + 1),
                      /*startMoves=*/false);
        offsets.add(vertex + 1, shift);
    }

    /// The arc starting at `vertex` was driven at its start. The middle is
    /// placed between the moved start and the end that stays: placed between
    /// the old start and a shifted end instead, it can fall outside the new
    /// arc, which then runs the long way round its circle.
    void adjustArcAtStart(int vertex) {
        moveArcMiddle(vertex + 1, currentPoint(vertex), currentPoint(vertex + 2),
                      /*startMoves=*/true);
        offsets.add(vertex, shift);
    }

    void moveWithEnd() {
        const int vertexCount = chain().length();
        for (int vertex = drivenVertex; vertex <= vertexCount - 2; ++vertex) {
            if (vertex == drivenVertex && vertex > 0 && chain().at(vertex - 1)->arcStart != 0 &&
                vertex < vertexCount - 1) {
                adjustArcAtEnd(vertex);
                // The walk goes on at the arc's end vertex, not past it: the
                // vertex right after the arc then moves with the rest of the
                // shape like every later one, where skipping it would leave
                // a kink behind the arc.
                continue;
            }
            moveWithEndAt(vertex);
        }
    }

    void moveWithEndAt(int vertex) {
        if (definition.closure < 0) {
            offsets.add(vertex + 1, shift);
            return;
        }
        carryAlong(carryRuleOf(definition.shapeType, kDrivenAtEnd), vertex, vertex + 1);
    }

    void moveWithStart() {
        const int vertexCount = chain().length();
        for (int vertex = 0; vertex <= drivenVertex; ++vertex) {
            if (chain().at(vertex)->arcStart != 0 && drivenVertex == vertex + 1 &&
                vertex < vertexCount - 2) {
                adjustArcAtStart(vertex);
                ++vertex; // the arc's middle is done
                continue;
            }
            moveWithStartAt(vertex);
        }
    }

    void moveWithStartAt(int vertex) {
        if (definition.closure < 0) {
            offsets.add(vertex, shift);
            return;
        }
        carryAlong(carryRuleOf(definition.shapeType, kDrivenAtStart), vertex, vertex);
    }

    /// One step of the walk at `vertex` under a closed shape's rule: `moved`
    /// moves with the driven end while `vertex` is within the rule's reach of
    /// the driven vertex, and at the driven vertex the rule's extra vertices
    /// follow.
    void carryAlong(const ShapeCarryRule* rule, int vertex, int moved) {
        // Any other closed shape has no rule to carry it along.
        if (rule == nullptr)
            return;
        if (std::abs(vertex - drivenVertex) <= rule->reach)
            offsets.add(moved, shift);
        if (vertex != drivenVertex)
            return;
        for (const CarriedRange& range : rule->carried)
            if (drivenVertex >= range.drivenFirst && drivenVertex <= range.drivenLast)
                offsets.addRange(range.first, range.last, range.against ? -shift : shift);
    }
};

/// The plane a guide curve lies in. A straight polyline counts: its plane is
/// still the one of its normal. False for a curve in no plane.
bool guidePlane(const AcDbCurve& curve, AcGePlane* plane) {
    AcDb::Planarity planarity = AcDb::kNonPlanar;
    return curve.getPlane(*plane, planarity) == Acad::eOk && planarity != AcDb::kNonPlanar;
}

/// Where the full circle of the arc a, b, c (in the drawing) meets the
/// guide curve's plane.
AcGePoint3dArray arcMeetsGuide(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                               const AcDbCurve& curve) {
    AcGePoint3dArray found;
    AcGePlane plane;
    if (!guidePlane(curve, &plane))
        return found;
    const AcGeCircArc3d arc(a, b, c);
    const AcGeCircArc3d circle(arc.center(), arc.normal(), arc.radius());
    int count = 0;
    AcGePoint3d first, second;
    circle.intersectWith(plane, count, first, second);
    if (count > 0)
        found.append(first);
    if (count > 1)
        found.append(second);
    return found;
}

/// Where the line through a and c (in the drawing) meets the guide curve
/// seen along the curve's normal. The line is carried on past its ends; a
/// guide of one straight segment is carried on too. Nothing for a line that
/// runs along the normal.
AcGePoint3dArray lineMeetsGuide(const AcGePoint3d& a, const AcGePoint3d& c,
                                const AcDbCurve& curve) {
    AcGePoint3dArray found;
    AcGePlane plane;
    if (!guidePlane(curve, &plane) || (c - a).isParallelTo(plane.normal()))
        return found;
    const AcDbPolyline* polyline = AcDbPolyline::cast(&curve);
    const bool singleLine = polyline != nullptr && polyline->numVerts() == 2 &&
                            polyline->segType(0) == AcDbPolyline::kLine;
    const AcDbLine line(a, c);
    line.intersectWith(&curve, singleLine ? AcDb::kExtendBoth : AcDb::kExtendThis, plane, found);
    return found;
}

/// The point of `points` nearest to `target`; the first one on ties.
AcGePoint3d nearestTo(const AcGePoint3dArray& points, const AcGePoint3d& target) {
    AcGePoint3d nearest = points[0];
    double best = nearest.distanceTo(target);
    for (int index = 1; index < points.length(); ++index) {
        if (const double distance = points[index].distanceTo(target); distance < best) {
            best = distance;
            nearest = points[index];
        }
    }
    return nearest;
}

/// The common start of both operations: the variant list made when there
/// is none, and a new record of zero offsets appended for a negative index.
/// The record to fill; null when the index names none or its record is
/// missing.
OmRcBarVariant* variantToFill(OmRcBarDefinition& definition, int* variant) {
    if (definition.variants == nullptr)
        definition.variants = std::make_unique<OmRcBarVariantList>();
    OmRcBarVariantList& list = *definition.variants;
    if (*variant < 0) {
        list.push_back(std::make_unique<OmRcBarVariant>(definition.vertices.get()));
        *variant = static_cast<int>(list.size()) - 1;
    }
    if (*variant >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(*variant)].get();
}

} // namespace

void OmRcBarDefinition::setVariant(AcArray<AcDbCurve*> curves, AcArray<AcDbCurve*> secondCurves,
                                   AcGeMatrix3d* matrix, int* variant) {
    assertWriteEnabled();
    assert(matrix != nullptr && variant != nullptr && "a row always passes its bar and index");
    if (vertices == nullptr)
        return;
    OmRcBarVariant* record = variantToFill(*this, variant);
    if (record == nullptr)
        return;

    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    matrix->getCoordSystem(origin, xAxis, yAxis, zAxis);
    const AcGePlane barPlane(origin, zAxis);

    OmRcBarVertexArray& chain = *vertices;
    const int count = curves.length();
    if (secondCurves.length() != count || count + countArcStarts(chain) != chain.length())
        return;
    const std::vector<int> corners = cornerVertices(chain);
    const int cornerCount = std::min(count, static_cast<int>(corners.size()));

    chain.firstVertex()->onBoundary = 1;
    for (int corner = 0; corner + 1 < cornerCount; ++corner)
        if (curves[corner] != nullptr)
            chain.at(corners[static_cast<size_t>(corner) + 1])->onBoundary = 1;

    if (record->offsets.length() != chain.length())
        return;
    const AcGeMatrix3d inversePlacement = matrix->inverse();
    for (int corner = 0; corner < cornerCount; ++corner) {
        AcGePoint3d crossing, second;
        int crossings = 0;
        if (curves[corner] == nullptr ||
            !intersectCurvePlane(curves[corner], barPlane, &crossing, &second, &crossings,
                                 /*nearEnds=*/false))
            continue;
        const int vertex = corners[static_cast<size_t>(corner)];
        const AcGeVector3d offset =
            planarShift(chain.at(vertex)->point, fromDrawing(crossing, inversePlacement));
        record->offsets[vertex] = offset;
        if (chain.at(vertex)->arcStart != 0 && vertex + 1 < chain.length())
            record->offsets[vertex + 1] = offset;
    }
}

void OmRcBarDefinition::setVariantTransformed(AcArray<AcDbCurve*> curves, AcArray<int> sides,
                                              AcGeMatrix3d* matrix, int* variant,
                                              AcGeMatrix3d* rotation) {
    assertWriteEnabled();
    assert(matrix != nullptr && variant != nullptr && "a row always passes its bar and index");
    if (vertices == nullptr)
        return;
    OmRcBarVariant* record = variantToFill(*this, variant);
    if (record == nullptr)
        return;

    OmRcBarVertexArray& chain = *vertices;
    const int count = curves.length();
    if (sides.length() != count || count + countArcStarts(chain) + 1 != chain.length())
        return;
    std::vector<ChainSegment> segments = walkSegments(chain);
    if (static_cast<int>(segments.size()) > count)
        segments.resize(static_cast<size_t>(count));

    // A segment driven at its end marks its end vertex, one driven at its
    // start the vertex before the end (an arc's middle).
    chain.firstVertex()->onBoundary = 0;
    for (const ChainSegment& segment : segments) {
        if (curves[segment.number] == nullptr)
            continue;
        const int end = segment.start + (segment.isArc ? 2 : 1);
        chain.at(sides[segment.number] != 0 ? end : end - 1)->onBoundary = 1;
    }

    if (record->offsets.length() != chain.length())
        return;
    VariantOffsets offsets(record->offsets);
    const AcGeMatrix3d inversePlacement = matrix->inverse();
    for (const ChainSegment& segment : segments) {
        const AcDbCurve* curve = curves[segment.number];
        if (curve == nullptr)
            continue;
        // Any side but 0 drives the segment's end. The side only chooses the
        // end; it is never added to a vertex index, so a side other than 1
        // cannot reach a vertex outside the segment.
        const bool drivesEnd = sides[segment.number] != 0;
        const int start = segment.start;
        // The segment as it stands now, moved by the offset of the vertex
        // after its first one when the end is driven (an arc's middle).
        const AcGeVector3d segmentOffset = offsets[drivesEnd ? start + 1 : start];
        const AcGePoint3d first = chain.at(start)->point + segmentOffset;
        const AcGePoint3d next = chain.at(start + 1)->point + segmentOffset;

        AcGePoint3d driven;
        AcGePoint3dArray found;
        int drivenVertex = start;
        if (segment.isArc) {
            const AcGePoint3d last = chain.at(start + 2)->point + segmentOffset;
            driven = drivesEnd ? last : first;
            const AcGePoint3d other = drivesEnd ? first : last;
            const auto carried = [&](AcGePoint3d point) {
                if (rotation != nullptr)
                    point = *rotation * point;
                return toDrawing(point, *matrix);
            };
            found = arcMeetsGuide(carried(other), carried(next), carried(driven), *curve);
            drivenVertex = start + 1;
        } else {
            driven = drivesEnd ? next : first;
            const AcGePoint3d other = drivesEnd ? first : next;
            found = lineMeetsGuide(toDrawing(other, *matrix), toDrawing(driven, *matrix), *curve);
        }
        if (found.isEmpty())
            continue;
        for (AcGePoint3d& point : found)
            point = fromDrawing(point, inversePlacement);

        DrivenSegment walk{*this, offsets, drivenVertex,
                           planarShift(driven, nearestTo(found, driven)), rotation};
        if (drivesEnd)
            walk.moveWithEnd();
        else
            walk.moveWithStart();
    }
}
