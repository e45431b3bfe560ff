// Primitives into records. Each primitive copies what its caller's arrays
// hold, because those arrays die with the drawing call while the recording
// lives on.
//
// A door up to host/db/ (LAYERS.md): the draw records a lightweight polyline as the polyline
// primitive takes it.
#include "host/gi/RecordingGeometry.h"

#include "host/db/AcDbPolyline.h"
#include "host/gi/AcGiEdgeData.h"
#include "host/gi/AcGiFaceData.h"
#include "host/gi/AcGiVertexData.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/TextSpan.h"
#include "host/gi/Whip.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// Turns each primitive call into a RecordedPrimitive that holds its own copies. Methods with
// required pointers check them, then pass a fill callback to record, which stamps the traits,
// transform and nesting in force before running it. The finished record goes either to the owner's
// sink or into the recorded vector. The transform and clip stacks supply part of that stamp;
// enterNested raises floors on them so that a nested drawable pops only its own pushes, and
// leaveNested must later receive the value enterNested returned. A primitive answers true only
// under regenAbort, so a rejected call and a recorded one both answer false.
template <class T> std::vector<T> copyOf(const T* values, std::size_t count) {
    // An optional array that was not given becomes an empty vector, so a reader must test for
    // emptiness before indexing by vertex, edge or face.
    if (values == nullptr)
        return {};
    // The caller vouches for the length: a non-null array must hold at least count values, since
    // nothing here can check it.
    return std::vector<T>(values, values + count);
}

// Each array inside the data object is optional on its own, so normals may be filled while
// trueColors stays empty. The values are passed by position and must keep the order of the
// record's fields.
RecordedVertexData copyOf(const AcGiVertexData* data, std::size_t vertices) {
    if (data == nullptr)
        return {};
    return {copyOf(data->normals(), vertices), copyOf(data->trueColors(), vertices)};
}

RecordedEdgeData copyOf(const AcGiEdgeData* data, std::size_t edges) {
    if (data == nullptr)
        return {};
    return {copyOf(data->colors(), edges), copyOf(data->trueColors(), edges),
            copyOf(data->visibility(), edges)};
}

RecordedFaceData copyOf(const AcGiFaceData* data, std::size_t faces) {
    if (data == nullptr)
        return {};
    return {copyOf(data->colors(), faces), copyOf(data->trueColors(), faces),
            copyOf(data->normals(), faces), copyOf(data->visibility(), faces)};
}

/// The number of faces and of edges a shell's face list gives, or nothing
/// when the list is malformed: a face without vertices, a face that runs past
/// the list's end, or an index outside [0, vertices).
struct ShellCounts {
    std::size_t faces = 0;
    std::size_t edges = 0;
};

std::optional<ShellCounts> countShell(const Adesk::Int32* faceList, std::size_t listSize,
                                      std::size_t vertices) {
    ShellCounts counts;
    std::size_t position = 0;
    while (position < listSize) {
        // A negative count is taken by its magnitude, and its sign survives in the copied face
        // list. Widening before the absolute value keeps even the smallest Int32 in range.
        const std::size_t corners = static_cast<std::size_t>(std::llabs(faceList[position]));
        // The subtraction cannot wrap because position is below listSize. With a list of 9 and a
        // face at position 5, up to 3 indices may follow. Refusing zero corners also rejects a
        // face that has no edges.
        if (corners == 0 || corners > listSize - position - 1)
            return std::nullopt;
        for (std::size_t k = 1; k <= corners; ++k) {
            const Adesk::Int32 index = faceList[position + k];
            // The sign is tested first, because a negative index cast to size_t would become a
            // huge number.
            if (index < 0 || static_cast<std::size_t>(index) >= vertices)
                return std::nullopt;
        }
        ++counts.faces;
        // A face has as many edges as corners, and an edge shared by two faces counts twice. The
        // list 4,0,1,2,3,-3,4,5,6 with 7 vertices gives 2 faces and 7 edges.
        counts.edges += corners;
        position += corners + 1;
    }
    // An empty list reaches this point with both counts zero, which is a valid result and differs
    // from nullopt.
    return counts;
}

// A missing normal leaves primitive.normal untouched, so readers must look at hasNormal before
// using it.
void setOptionalNormal(RecordedPrimitive& primitive, const AcGeVector3d* normal) {
    primitive.hasNormal = normal != nullptr;
    if (normal != nullptr)
        primitive.normal = *normal;
}

/// The segments from `fromIndex` on that a pline call draws: `numSegs` of
/// them, all when 0, never past the polyline's last segment.
Adesk::UInt64 plineRangeEnd(const AcDbPolyline& polyline, Adesk::UInt32 fromIndex,
                            Adesk::UInt32 numSegs) {
    const Adesk::UInt64 vertices = polyline.numVerts();
    // A closed polyline has one more segment, from the last vertex back to the first: 4 vertices
    // give 4 segments closed and 3 open. Fewer than 2 vertices give none, even when closed.
    const Adesk::UInt64 segments = vertices < 2 ? 0 : polyline.isClosed() ? vertices : vertices - 1;
    // The sum is taken in 64 bits so that a large fromIndex plus numSegs cannot wrap. On an open
    // polyline of 4 vertices, fromIndex 2 with numSegs 5 gives min(3, 7) = 3, so only segment 2 is
    // drawn. The end may lie below fromIndex, in which case the callers' loops do not run.
    return numSegs == 0 ? segments
                        : std::min<Adesk::UInt64>(segments, Adesk::UInt64{fromIndex} + numSegs);
}

/// What the host's polyline writes into its drawing stream: the marker of
/// every segment it draws (its index + 1), each through the stream library's
/// import, where a module may have redirected it. numSegs 0 draws to the end.
std::vector<Adesk::LongPtr> writePlineMarkers(const AcDbPolyline& polyline, Adesk::UInt32 fromIndex,
                                              Adesk::UInt32 numSegs) {
    const Adesk::UInt64 end = plineRangeEnd(polyline, fromIndex, numSegs);
    // A stream local to the call keeps the markers of one pline apart from those of another.
    Whip stream;
    for (Adesk::UInt64 segment = fromIndex; segment < end; ++segment)
        writeSubentityMarker(stream, DrawingMode::standard, static_cast<Adesk::Int64>(segment + 1));
    // The markers are copied out because the stream ends with this function.
    return {stream.markers().begin(), stream.markers().end()};
}

/// Copies the vertices, bulges and widths of the drawn range into the record.
/// A range without segments keeps its one vertex, when there is one.
void copyPlineRange(const AcDbPolyline& polyline, Adesk::UInt32 fromIndex, Adesk::UInt32 numSegs,
                    RecordedPrimitive& primitive) {
    const unsigned int vertices = polyline.numVerts();
    const Adesk::UInt64 end = plineRangeEnd(polyline, fromIndex, numSegs);
    RecordedPlineRange& range = primitive.editPline();
    // The range is kept as it was asked for, not as it was clamped, so numSegs can exceed the
    // number of bulges stored.
    range.fromIndex = fromIndex;
    range.numSegs = numSegs;
    AcGePoint3d point;
    for (Adesk::UInt64 segment = fromIndex; segment < end; ++segment) {
        // The narrowing loses nothing: segment stays below end, which is at most the vertex count.
        const auto index = static_cast<unsigned int>(segment);
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
        polyline.getPointAt(index, point);
        polyline.getBulgeAt(index, bulge);
        polyline.getWidthsAt(index, startWidth, endWidth);
        // A segment adds its start vertex here; the end vertex of the last segment is added after
        // the loop.
        primitive.points.push_back(point);
        range.bulges.push_back(bulge);
        range.startWidths.push_back(startWidth);
        range.endWidths.push_back(endWidth);
    }
    // A start at or past the vertex count adds no point. The test also keeps the modulo below from
    // dividing by zero on a polyline without vertices.
    if (fromIndex < vertices) {
        // The modulo matters for the closing segment. A closed polyline of 4 vertices drawn whole
        // has end 4, and 4 % 4 is vertex 0, so the points are 0,1,2,3,0 beside 4 bulges. An open
        // one has end 3 and finishes on vertex 3. Without segments the start vertex is the only
        // point.
        const auto last = static_cast<unsigned int>(end > fromIndex ? end % vertices : fromIndex);
        polyline.getPointAt(last, point);
        primitive.points.push_back(point);
    }
    primitive.normal = polyline.normal();
    primitive.hasNormal = true;
}

// Fills the part common to both text primitives; each then sets height, width factor, oblique
// angle and string itself.
void setTextPlacement(RecordedPrimitive& primitive, const AcGePoint3d& position,
                      const AcGeVector3d& normal, const AcGeVector3d& direction) {
    primitive.points = {position};
    primitive.normal = normal;
    primitive.hasNormal = true;
    primitive.editText().direction = direction;
}

} // namespace

RecordingGeometry::RecordingGeometry(RecordingDraw& owner, const RecordingDrawSettings& settings,
                                     const RecordingSubEntityTraits& traits)
    : owner(owner), settings(settings), traits(traits) {}

AcGeMatrix3d RecordingGeometry::modelToWorld() const {
    // The top of the stack is already the full product of the pushes below it, so nothing has to
    // be multiplied on reading.
    return modelToWorldStack.empty() ? AcGeMatrix3d::kIdentity : modelToWorldStack.back();
}

void RecordingGeometry::getModelToWorldTransform(AcGeMatrix3d& transform) const {
    transform = modelToWorld();
}

void RecordingGeometry::getWorldToModelTransform(AcGeMatrix3d& transform) const {
    // The inverse is computed from the accumulated transform, so it undoes every push in force and
    // not just the latest.
    if (!modelToWorld().inverse(transform, 0.0))
        transform = AcGeMatrix3d::kIdentity;
}

Adesk::Boolean RecordingGeometry::pushModelTransform(const AcGeVector3d& normal) {
    // The normal becomes a plane-to-world matrix and takes the same path as a matrix push, so one
    // popModelTransform undoes either kind.
    return pushModelTransform(AcGeMatrix3d::planeToWorld(normal));
}

Adesk::Boolean RecordingGeometry::pushModelTransform(const AcGeMatrix3d& transform) {
    // The new transform goes on the right, so it acts on the points first and the outer ones
    // follow. After pushing a move and then a scale, points are scaled and then moved.
    modelToWorldStack.push_back(modelToWorld() * transform);
    return Adesk::kTrue;
}

Adesk::Boolean RecordingGeometry::popModelTransform() {
    // The floor is 0 outside nested draws. If the outer drawing pushed 2 transforms before
    // enterNested and the nested drawable pushes 1, its first pop succeeds and its second finds
    // size 2 and is refused.
    if (modelToWorldStack.size() <= transformFloor)
        return Adesk::kFalse;
    modelToWorldStack.pop_back();
    return Adesk::kTrue;
}

Adesk::Boolean
RecordingGeometry::record(RecordedKind kind,
                          const std::function<void(RecordedPrimitive&)>& fill) const {
    // The test comes before anything is built, so under an abort neither fill nor the sink runs.
    // Pushes and pops do not pass through here and keep working.
    if (settings.regenAbort)
        return Adesk::kTrue;
    // The stamp comes before fill so that a primitive can override it, as worldLine does with the
    // transform.
    const auto stampAndFill = [&](RecordedPrimitive& primitive) {
        primitive.kind = kind;
        primitive.traits = traits.current();
        primitive.transform = modelToWorld();
        primitive.depth = depth;
        // Counts all boundaries in force, including those pushed by outer drawings, not just the
        // current drawable's.
        primitive.clipDepth = static_cast<int>(clipStack.size());
        fill(primitive);
    };
    // With a sink set, the record lives only for this call and the recorded vector does not grow,
    // so the sink must copy whatever it wants to keep.
    if (owner.sink) {
        RecordedPrimitive primitive;
        stampAndFill(primitive);
        owner.sink(primitive);
        return Adesk::kFalse;
    }
    // Built in place: a drawing of many bars makes many records.
    RecordedPrimitive& primitive = recorded.emplace_back();
    try {
        stampAndFill(primitive);
    } catch (...) {
        // Copying can throw, for instance when memory runs out. The half-filled record is removed
        // so that records() holds finished ones only, and the caller still sees the exception.
        recorded.pop_back();
        throw;
    }
    return Adesk::kFalse;
}

Adesk::Boolean RecordingGeometry::circle(const AcGePoint3d& center, double radius,
                                         const AcGeVector3d& normal) const {
    return record(RecordedKind::circle, [&](RecordedPrimitive& primitive) {
        primitive.points = {center};
        primitive.radius = radius;
        primitive.normal = normal;
        primitive.hasNormal = true;
    });
}

Adesk::Boolean RecordingGeometry::circle(const AcGePoint3d& first, const AcGePoint3d& second,
                                         const AcGePoint3d& third) const {
    // The three points are kept as given under a kind of their own; no center or radius is worked
    // out, and hasNormal is not set here.
    return record(RecordedKind::circleThreePoints, [&](RecordedPrimitive& primitive) {
        primitive.points = {first, second, third};
    });
}

Adesk::Boolean RecordingGeometry::circularArc(const AcGePoint3d& center, double radius,
                                              const AcGeVector3d& normal,
                                              const AcGeVector3d& startVector, double sweepAngle,
                                              AcGiArcType arcType) const {
    return record(RecordedKind::circularArc, [&](RecordedPrimitive& primitive) {
        primitive.points = {center};
        primitive.radius = radius;
        primitive.normal = normal;
        primitive.hasNormal = true;
        // The vector and angle are stored unchanged, neither normalized nor reduced to one turn.
        primitive.startVector = startVector;
        primitive.sweepAngle = sweepAngle;
        primitive.arcType = arcType;
    });
}

Adesk::Boolean RecordingGeometry::circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                                              const AcGePoint3d& end, AcGiArcType arcType) const {
    return record(RecordedKind::circularArcThreePoints, [&](RecordedPrimitive& primitive) {
        primitive.points = {start, point, end};
        primitive.arcType = arcType;
    });
}

Adesk::Boolean RecordingGeometry::polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                           const AcGeVector3d* normal,
                                           Adesk::LongPtr baseSubEntMarker) const {
    // This check runs before record looks at regenAbort, so a bad array answers false even during
    // an abort.
    if (vertexList == nullptr || nbPoints == 0)
        return Adesk::kFalse;
    return record(RecordedKind::polyline, [&](RecordedPrimitive& primitive) {
        primitive.points = copyOf(vertexList, nbPoints);
        setOptionalNormal(primitive, normal);
        primitive.baseSubEntMarker = baseSubEntMarker;
    });
}

Adesk::Boolean RecordingGeometry::polygon(Adesk::UInt32 nbPoints,
                                          const AcGePoint3d* vertexList) const {
    if (vertexList == nullptr || nbPoints == 0)
        return Adesk::kFalse;
    return record(RecordedKind::polygon, [&](RecordedPrimitive& primitive) {
        primitive.points = copyOf(vertexList, nbPoints);
    });
}

Adesk::Boolean RecordingGeometry::mesh(Adesk::UInt32 rows, Adesk::UInt32 columns,
                                       const AcGePoint3d* vertexList, const AcGiEdgeData* edgeData,
                                       const AcGiFaceData* faceData,
                                       const AcGiVertexData* vertexData,
                                       bool autoGenerateNormals) const {
    if (vertexList == nullptr || rows == 0 || columns == 0)
        return Adesk::kFalse;
    // Widened to size_t before the products below, which would otherwise be computed in 32 bits.
    const std::size_t r = rows;
    const std::size_t c = columns;
    return record(RecordedKind::mesh, [&](RecordedPrimitive& primitive) {
        primitive.points = copyOf(vertexList, r * c);
        RecordedSurface& surface = primitive.editSurface();
        surface.rows = rows;
        surface.columns = columns;
        surface.vertexData = copyOf(vertexData, r * c);
        // The edges along the rows are counted first, then those between rows. A mesh of 3 rows
        // and 4 columns has 3*3 + 2*4 = 17 edges, 12 vertices and 2*3 = 6 faces. A single row of 4
        // has 3 edges and no faces, so its face data comes out empty.
        surface.edgeData = copyOf(edgeData, r * (c - 1) + (r - 1) * c);
        surface.faceData = copyOf(faceData, (r - 1) * (c - 1));
        surface.autoGenerateNormals = autoGenerateNormals;
    });
}

Adesk::Boolean RecordingGeometry::shell(Adesk::UInt32 nbVertex, const AcGePoint3d* vertexList,
                                        Adesk::UInt32 faceListSize, const Adesk::Int32* faceList,
                                        const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                                        const AcGiVertexData* vertexData, const resbuf*,
                                        bool autoGenerateNormals) const {
    if (vertexList == nullptr || nbVertex == 0 || faceList == nullptr)
        return Adesk::kFalse;
    // The list is validated before a record is started, and its counts then tell how many entries
    // to read from the edge and face arrays, which carry no length of their own.
    const std::optional<ShellCounts> counts = countShell(faceList, faceListSize, nbVertex);
    if (!counts)
        return Adesk::kFalse;
    return record(RecordedKind::shell, [&](RecordedPrimitive& primitive) {
        primitive.points = copyOf(vertexList, nbVertex);
        RecordedSurface& surface = primitive.editSurface();
        surface.faceList = copyOf(faceList, faceListSize);
        surface.vertexData = copyOf(vertexData, nbVertex);
        surface.edgeData = copyOf(edgeData, counts->edges);
        surface.faceData = copyOf(faceData, counts->faces);
        surface.autoGenerateNormals = autoGenerateNormals;
    });
}

Adesk::Boolean RecordingGeometry::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                       const AcGeVector3d& direction, double height, double width,
                                       double oblique, const ACHAR* string) const {
    if (string == nullptr)
        return Adesk::kFalse;
    return record(RecordedKind::text, [&](RecordedPrimitive& primitive) {
        setTextPlacement(primitive, position, normal, direction);
        RecordedText& text = primitive.editText();
        text.height = height;
        text.widthFactor = width;
        text.oblique = oblique;
        text.string = string;
    });
}

Adesk::Boolean RecordingGeometry::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                       const AcGeVector3d& direction, const ACHAR* string,
                                       Adesk::Int32 length, Adesk::Boolean raw,
                                       const AcGiTextStyle& textStyle) const {
    if (string == nullptr)
        return Adesk::kFalse;
    return record(RecordedKind::textWithStyle, [&](RecordedPrimitive& primitive) {
        setTextPlacement(primitive, position, normal, direction);
        RecordedText& text = primitive.editText();
        // The size, scale and angle are taken from the style into the same fields the plain text
        // call fills, so a reader can treat both kinds alike.
        text.height = textStyle.textSize();
        text.widthFactor = textStyle.xScale();
        text.oblique = textStyle.obliquingAngle();
        text.string = textSpan(string, length);
        text.raw = raw != Adesk::kFalse;
        text.textStyle = textStyle;
    });
}

Adesk::Boolean RecordingGeometry::xline(const AcGePoint3d& first, const AcGePoint3d& second) const {
    return record(RecordedKind::xline, [&](RecordedPrimitive& primitive) {
        primitive.points = {first, second};
    });
}

Adesk::Boolean RecordingGeometry::ray(const AcGePoint3d& basePoint,
                                      const AcGePoint3d& throughPoint) const {
    return record(RecordedKind::ray, [&](RecordedPrimitive& primitive) {
        primitive.points = {basePoint, throughPoint};
    });
}

Adesk::Boolean RecordingGeometry::pline(const AcDbPolyline& polyline, Adesk::UInt32 fromIndex,
                                        Adesk::UInt32 numSegs) const {
    // Points and markers are both clamped by plineRangeEnd, so there is one marker for each bulge.
    // A range without segments has no markers, though it may keep one point.
    return record(RecordedKind::pline, [&](RecordedPrimitive& primitive) {
        copyPlineRange(polyline, fromIndex, numSegs, primitive);
        primitive.subEntMarkers = writePlineMarkers(polyline, fromIndex, numSegs);
    });
}

Adesk::Boolean RecordingGeometry::draw(AcGiDrawable* drawable) const {
    // Nested drawables do not go through record, so the abort has to be tested here as well.
    if (settings.regenAbort)
        return Adesk::kTrue;
    return owner.drawNested(drawable);
}

Adesk::Boolean RecordingGeometry::pushClipBoundary(AcGiClipBoundary* boundary) {
    if (boundary == nullptr)
        return Adesk::kFalse;
    // The stack keeps a copy of the boundary, so later changes to the caller's object do not
    // affect it.
    clipStack.push_back(*boundary);
    return Adesk::kTrue;
}

void RecordingGeometry::popClipBoundary() {
    if (clipStack.size() > clipFloor)
        clipStack.pop_back();
}

Adesk::Boolean RecordingGeometry::worldLine(const AcGePoint3d points[2]) {
    if (points == nullptr)
        return Adesk::kFalse;
    return record(RecordedKind::worldLine, [&](RecordedPrimitive& primitive) {
        primitive.points = {points[0], points[1]};
        // The points are already in world coordinates, so the stamped model transform is replaced;
        // otherwise a reader applying it would place the line twice.
        primitive.transform = AcGeMatrix3d::kIdentity;
    });
}

Adesk::Boolean RecordingGeometry::polypoint(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                            const AcGeVector3d* normal,
                                            const Adesk::LongPtr* subEntMarkers) const {
    if (vertexList == nullptr || nbPoints == 0)
        return Adesk::kFalse;
    return record(RecordedKind::polypoint, [&](RecordedPrimitive& primitive) {
        primitive.points = copyOf(vertexList, nbPoints);
        setOptionalNormal(primitive, normal);
        // Markers are optional: a null array leaves the list empty, while a given one must hold
        // one marker per point.
        primitive.subEntMarkers = copyOf(subEntMarkers, nbPoints);
    });
}

RecordingGeometry::Nesting RecordingGeometry::enterNested() {
    // The old floors are saved with the stack sizes because nested draws can themselves nest, and
    // each level has to restore the one outside it.
    const Nesting before{modelToWorldStack.size(), clipStack.size(), transformFloor, clipFloor};
    ++depth;
    // From here the current stack heights are the lowest that pops can reach, while the outer
    // transforms and clips remain in force.
    transformFloor = modelToWorldStack.size();
    clipFloor = clipStack.size();
    return before;
}

void RecordingGeometry::leaveNested(const Nesting& before) {
    --depth;
    // Drops whatever the nested drawable left pushed. The floors kept it from popping below these
    // sizes, so this only shrinks the stacks as long as resetStacks has not run in between.
    modelToWorldStack.resize(before.transforms);
    clipStack.resize(before.clips);
    transformFloor = before.transformFloor;
    clipFloor = before.clipFloor;
}

// Also clears the floors and the depth, so it belongs outside any enterNested and leaveNested
// pair: a leaveNested after it would take depth to -1. Records already made are kept.
void RecordingGeometry::resetStacks() {
    modelToWorldStack.clear();
    clipStack.clear();
    transformFloor = 0;
    clipFloor = 0;
    depth = 0;
}
