// Primitives into records. Each primitive copies what its caller's arrays
// hold, because those arrays die with the drawing call while the recording
// lives on.
#include "host/gi/RecordingGeometry.h"

#include "host/gi/AcGiEdgeData.h"
#include "host/gi/AcGiFaceData.h"
#include "host/gi/AcGiVertexData.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/TextSpan.h"

#include <cstdlib>
#include <optional>

namespace {

template <class T>
std::vector<T> copyOf(const T* values, std::size_t count) {
    if (values == nullptr)
        return {};
    return std::vector<T>(values, values + count);
}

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
        const std::size_t corners = static_cast<std::size_t>(std::llabs(faceList[position]));
        if (corners == 0 || corners > listSize - position - 1)
            return std::nullopt;
        for (std::size_t k = 1; k <= corners; ++k) {
            const Adesk::Int32 index = faceList[position + k];
            if (index < 0 || static_cast<std::size_t>(index) >= vertices)
                return std::nullopt;
        }
        ++counts.faces;
        counts.edges += corners;
        position += corners + 1;
    }
    return counts;
}

}  // namespace

RecordingGeometry::RecordingGeometry(RecordingDraw& owner, const RecordingDrawSettings& settings,
                                     const RecordingSubEntityTraits& traits)
    : owner(owner), settings(settings), traits(traits) {}

AcGeMatrix3d RecordingGeometry::modelToWorld() const {
    return modelToWorldStack.empty() ? AcGeMatrix3d::kIdentity : modelToWorldStack.back();
}

void RecordingGeometry::getModelToWorldTransform(AcGeMatrix3d& transform) const {
    transform = modelToWorld();
}

void RecordingGeometry::getWorldToModelTransform(AcGeMatrix3d& transform) const {
    if (!modelToWorld().inverse(transform, 0.0))
        transform = AcGeMatrix3d::kIdentity;
}

Adesk::Boolean RecordingGeometry::pushModelTransform(const AcGeVector3d& normal) {
    return pushModelTransform(AcGeMatrix3d::planeToWorld(normal));
}

Adesk::Boolean RecordingGeometry::pushModelTransform(const AcGeMatrix3d& transform) {
    modelToWorldStack.push_back(modelToWorld() * transform);
    return Adesk::kTrue;
}

Adesk::Boolean RecordingGeometry::popModelTransform() {
    if (modelToWorldStack.size() <= transformFloor)
        return Adesk::kFalse;
    modelToWorldStack.pop_back();
    return Adesk::kTrue;
}

RecordedPrimitive RecordingGeometry::stamped(RecordedKind kind) const {
    RecordedPrimitive primitive;
    primitive.kind = kind;
    primitive.traits = traits.current();
    primitive.transform = modelToWorld();
    primitive.depth = depth;
    primitive.clipDepth = static_cast<int>(clipStack.size());
    return primitive;
}

Adesk::Boolean RecordingGeometry::keep(RecordedPrimitive&& primitive) const {
    recorded.push_back(std::move(primitive));
    return Adesk::kFalse;
}

Adesk::Boolean RecordingGeometry::circle(const AcGePoint3d& center, double radius,
                                         const AcGeVector3d& normal) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    RecordedPrimitive primitive = stamped(RecordedKind::circle);
    primitive.points = {center};
    primitive.radius = radius;
    primitive.normal = normal;
    primitive.hasNormal = true;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::circle(const AcGePoint3d& first, const AcGePoint3d& second,
                                         const AcGePoint3d& third) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    RecordedPrimitive primitive = stamped(RecordedKind::circleThreePoints);
    primitive.points = {first, second, third};
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::circularArc(const AcGePoint3d& center, double radius,
                                              const AcGeVector3d& normal,
                                              const AcGeVector3d& startVector, double sweepAngle,
                                              AcGiArcType arcType) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    RecordedPrimitive primitive = stamped(RecordedKind::circularArc);
    primitive.points = {center};
    primitive.radius = radius;
    primitive.normal = normal;
    primitive.hasNormal = true;
    primitive.startVector = startVector;
    primitive.sweepAngle = sweepAngle;
    primitive.arcType = arcType;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                                              const AcGePoint3d& end, AcGiArcType arcType) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    RecordedPrimitive primitive = stamped(RecordedKind::circularArcThreePoints);
    primitive.points = {start, point, end};
    primitive.arcType = arcType;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                           const AcGeVector3d* normal,
                                           Adesk::LongPtr baseSubEntMarker) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    if (vertexList == nullptr || nbPoints == 0)
        return Adesk::kFalse;
    RecordedPrimitive primitive = stamped(RecordedKind::polyline);
    primitive.points = copyOf(vertexList, nbPoints);
    primitive.hasNormal = normal != nullptr;
    if (normal != nullptr)
        primitive.normal = *normal;
    primitive.baseSubEntMarker = baseSubEntMarker;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::polygon(Adesk::UInt32 nbPoints,
                                          const AcGePoint3d* vertexList) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    if (vertexList == nullptr || nbPoints == 0)
        return Adesk::kFalse;
    RecordedPrimitive primitive = stamped(RecordedKind::polygon);
    primitive.points = copyOf(vertexList, nbPoints);
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::mesh(Adesk::UInt32 rows, Adesk::UInt32 columns,
                                       const AcGePoint3d* vertexList, const AcGiEdgeData* edgeData,
                                       const AcGiFaceData* faceData,
                                       const AcGiVertexData* vertexData,
                                       bool autoGenerateNormals) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    if (vertexList == nullptr || rows == 0 || columns == 0)
        return Adesk::kFalse;
    const std::size_t r = rows;
    const std::size_t c = columns;
    RecordedPrimitive primitive = stamped(RecordedKind::mesh);
    primitive.rows = rows;
    primitive.columns = columns;
    primitive.points = copyOf(vertexList, r * c);
    primitive.vertexData = copyOf(vertexData, r * c);
    primitive.edgeData = copyOf(edgeData, r * (c - 1) + (r - 1) * c);
    primitive.faceData = copyOf(faceData, (r - 1) * (c - 1));
    primitive.autoGenerateNormals = autoGenerateNormals;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::shell(Adesk::UInt32 nbVertex, const AcGePoint3d* vertexList,
                                        Adesk::UInt32 faceListSize, const Adesk::Int32* faceList,
                                        const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                                        const AcGiVertexData* vertexData, const resbuf*,
                                        bool autoGenerateNormals) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    if (vertexList == nullptr || nbVertex == 0 || faceList == nullptr)
        return Adesk::kFalse;
    const std::optional<ShellCounts> counts = countShell(faceList, faceListSize, nbVertex);
    if (!counts)
        return Adesk::kFalse;
    RecordedPrimitive primitive = stamped(RecordedKind::shell);
    primitive.points = copyOf(vertexList, nbVertex);
    primitive.faceList = copyOf(faceList, faceListSize);
    primitive.vertexData = copyOf(vertexData, nbVertex);
    primitive.edgeData = copyOf(edgeData, counts->edges);
    primitive.faceData = copyOf(faceData, counts->faces);
    primitive.autoGenerateNormals = autoGenerateNormals;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                       const AcGeVector3d& direction, double height, double width,
                                       double oblique, const ACHAR* string) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    if (string == nullptr)
        return Adesk::kFalse;
    RecordedPrimitive primitive = stamped(RecordedKind::text);
    primitive.points = {position};
    primitive.normal = normal;
    primitive.hasNormal = true;
    primitive.direction = direction;
    primitive.height = height;
    primitive.widthFactor = width;
    primitive.oblique = oblique;
    primitive.string = string;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                       const AcGeVector3d& direction, const ACHAR* string,
                                       Adesk::Int32 length, Adesk::Boolean raw,
                                       const AcGiTextStyle& textStyle) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    if (string == nullptr)
        return Adesk::kFalse;
    RecordedPrimitive primitive = stamped(RecordedKind::textWithStyle);
    primitive.points = {position};
    primitive.normal = normal;
    primitive.hasNormal = true;
    primitive.direction = direction;
    primitive.height = textStyle.textSize();
    primitive.widthFactor = textStyle.xScale();
    primitive.oblique = textStyle.obliquingAngle();
    primitive.string = textSpan(string, length);
    primitive.raw = raw != Adesk::kFalse;
    primitive.textStyle = textStyle;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::xline(const AcGePoint3d& first, const AcGePoint3d& second) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    RecordedPrimitive primitive = stamped(RecordedKind::xline);
    primitive.points = {first, second};
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::ray(const AcGePoint3d& basePoint,
                                      const AcGePoint3d& throughPoint) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    RecordedPrimitive primitive = stamped(RecordedKind::ray);
    primitive.points = {basePoint, throughPoint};
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::pline(const AcDbPolyline& polyline, Adesk::UInt32 fromIndex,
                                        Adesk::UInt32 numSegs) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    RecordedPrimitive primitive = stamped(RecordedKind::pline);
    primitive.polyline = &polyline;
    primitive.fromIndex = fromIndex;
    primitive.numSegs = numSegs;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::draw(AcGiDrawable* drawable) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    return owner.drawNested(drawable);
}

Adesk::Boolean RecordingGeometry::pushClipBoundary(AcGiClipBoundary* boundary) {
    if (boundary == nullptr)
        return Adesk::kFalse;
    clipStack.push_back(*boundary);
    return Adesk::kTrue;
}

void RecordingGeometry::popClipBoundary() {
    if (clipStack.size() > clipFloor)
        clipStack.pop_back();
}

Adesk::Boolean RecordingGeometry::worldLine(const AcGePoint3d points[2]) {
    if (settings.regenAbort)
        return Adesk::kTrue;
    if (points == nullptr)
        return Adesk::kFalse;
    RecordedPrimitive primitive = stamped(RecordedKind::worldLine);
    primitive.points = {points[0], points[1]};
    primitive.transform = AcGeMatrix3d::kIdentity;
    return keep(std::move(primitive));
}

Adesk::Boolean RecordingGeometry::polypoint(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                            const AcGeVector3d* normal,
                                            const Adesk::LongPtr* subEntMarkers) const {
    if (settings.regenAbort)
        return Adesk::kTrue;
    if (vertexList == nullptr || nbPoints == 0)
        return Adesk::kFalse;
    RecordedPrimitive primitive = stamped(RecordedKind::polypoint);
    primitive.points = copyOf(vertexList, nbPoints);
    primitive.hasNormal = normal != nullptr;
    if (normal != nullptr)
        primitive.normal = *normal;
    primitive.subEntMarkers = copyOf(subEntMarkers, nbPoints);
    return keep(std::move(primitive));
}

RecordingGeometry::Nesting RecordingGeometry::enterNested() {
    const Nesting before{modelToWorldStack.size(), clipStack.size(), transformFloor, clipFloor};
    ++depth;
    transformFloor = modelToWorldStack.size();
    clipFloor = clipStack.size();
    return before;
}

void RecordingGeometry::leaveNested(const Nesting& before) {
    --depth;
    modelToWorldStack.resize(before.transforms);
    clipStack.resize(before.clips);
    transformFloor = before.transformFloor;
    clipFloor = before.clipFloor;
}

void RecordingGeometry::resetStacks() {
    modelToWorldStack.clear();
    clipStack.clear();
    transformFloor = 0;
    clipFloor = 0;
    depth = 0;
}
