// How placements, rows, cuts and the shape edits read a definition's shape:
// the chain with its shape parameters, the tube resolution, the parts of the
// shape name, the start tangent, and the sides that the hooks keep when the
// shape is bent anew.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarShapeCodes.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "host/ge/AcGeLine3d.h"

#include <algorithm>
#include <cwchar>

namespace {

/// The host's ISOLINES never exceeds this; a larger stored count can only
/// come from a damaged record, and it would size every tube circle.
constexpr int kMaxIsolines = 2047;

/// Writes the five shape parameters to the outputs that are given.
void handOutShapeParameters(const OmRcBarDefinition& definition, AcGeVector3d* startVector,
                            AcGeVector3d* endVector, double* startValue, double* endValue,
                            int* closure) {
    if (startVector != nullptr)
        *startVector = definition.startVector;
    if (endVector != nullptr)
        *endVector = definition.endVector;
    if (startValue != nullptr)
        *startValue = definition.startValue;
    if (endValue != nullptr)
        *endValue = definition.endValue;
    if (closure != nullptr)
        *closure = definition.closure;
}

/// The part of `name` before its first ";" (`before`) or after it; the whole
/// name when it has no ";".
std::wstring namePart(const std::optional<std::wstring>& name, bool before) {
    if (!name.has_value())
        return {};
    const size_t separator = name->find(L';');
    if (separator == std::wstring::npos)
        return *name;
    return before ? name->substr(0, separator) : name->substr(separator + 1);
}

/// The normal of the plane with its origin at vertex `origin` through vertex
/// `through` and a third point: vertex 2·through − origin, or the plane
/// point of a chain too short to have one.
AcGeVector3d endPlaneNormal(const OmRcBarDefinition& definition, int origin, int through) {
    const OmRcBarVertexArray& chain = *definition.vertices;
    const int thirdIndex = 2 * through - origin;
    const AcGePoint3d third =
        chain.length() < 3 ? definition.planePoint : chain.at(thirdIndex)->point;
    return AcGePlane(chain.at(through)->point, chain.at(origin)->point, third).normal();
}

/// A copy of the vertex with its defining fields; the tube geometry stays behind.
OmRcBarVertex* copyWithoutTube(const OmRcBarVertex& vertex) {
    auto* copy =
        new OmRcBarVertex(vertex.point, vertex.offsetDirection, vertex.offsetLength,
                          vertex.arcStart, vertex.onBoundary, /*bendDiameter=*/0.0, vertex.angle);
    copy->drawnPoint = vertex.drawnPoint;
    copy->bendRadius = vertex.bendRadius;
    return copy;
}

bool areApart(const OmRcBarVertex& a, const OmRcBarVertex& b) {
    return a.drawnPoint.distanceTo(b.drawnPoint) > 1e-6;
}

} // namespace

void OmRcBarDefinition::getShapeCopy(OmRcBarVertexArray& out, AcGeVector3d* startVector,
                                     AcGeVector3d* endVector, double* startValue, double* endValue,
                                     int* closureOut) {
    rebuildGeometry(/*check=*/false, /*lengthsOnly=*/true);
    if (vertices != nullptr)
        for (const OmRcBarVertex* vertex : *vertices)
            out.append(copyWithoutTube(*vertex));
    handOutShapeParameters(*this, startVector, endVector, startValue, endValue, closureOut);
}

void OmRcBarDefinition::getShape(OmRcBarVertexArray** chain, AcGeVector3d* startVector,
                                 AcGeVector3d* endVector, double* startValue, double* endValue,
                                 int* closureOut) {
    rebuildGeometry(/*check=*/false, /*lengthsOnly=*/true);
    if (chain != nullptr)
        *chain = vertices.get();
    handOutShapeParameters(*this, startVector, endVector, startValue, endValue, closureOut);
}

void OmRcBarDefinition::getDefiningShapeCopy(OmRcBarVertexArray& out, AcGeVector3d* startVector,
                                             AcGeVector3d* endVector, double* startValue,
                                             double* endValue, int* closureOut) {
    getShapeCopy(out, startVector, endVector, startValue, endValue, closureOut);
}

void OmRcBarDefinition::getDefiningShape(OmRcBarVertexArray** chain, AcGeVector3d* startVector,
                                         AcGeVector3d* endVector, double* startValue,
                                         double* endValue, int* closureOut) {
    getShape(chain, startVector, endVector, startValue, endValue, closureOut);
}

int OmRcBarDefinition::getClosure() const {
    return closure;
}

int OmRcBarDefinition::getIsolineCount() const {
    const int stored =
        std::clamp(static_cast<int>(drawingIsolines.value_or(isolines)), 0, kMaxIsolines);
    return (stored + 3) / 4 * 4;
}

double OmRcBarDefinition::getVertexAngle(int vertex) const {
    // No vertex there, no angle: 0, as for a vertex without a bend angle.
    const OmRcBarVertex* found = vertices != nullptr ? vertices->at(vertex) : nullptr;
    return found != nullptr ? found->angle : 0.0;
}

const ACHAR* OmRcBarDefinition::getNameCode() {
    namePartBuffer = namePart(name, /*before=*/true);
    return namePartBuffer->c_str();
}

const ACHAR* OmRcBarDefinition::getNameParams() {
    namePartBuffer = namePart(name, /*before=*/false);
    return namePartBuffer->c_str();
}

bool OmRcBarDefinition::getShapeLabel(std::wstring* label) const {
    int first = 0;
    int second = 0;
    std::wstring params;
    const bool hasParams = copyNameParams(&params);
    if (hasParams && std::swscanf(params.c_str(), L"%d,%d", &first, &second) == 2) {
        if (first < 1 || second < 1)
            return false;
        *label = params;
        return true;
    }
    *label = item.value_or(L"");
    // These two shapes label their bars with the item and the shape's own
    // parameters after it.
    if (shapeType == kShapeCode26 || shapeType == kShapeCode27)
        *label += L"," + params;
    return true;
}

void OmRcBarDefinition::getStartTangent(AcGeVector3d* tangent, int variant) const {
    *tangent = AcGeVector3d::kXAxis;
    if (vertices == nullptr || vertices->length() < 3 || !vertices->at(0)->isArcStart())
        return;

    AcGeVector3d offsets[3];
    if (variants != nullptr && variant >= 0 && variant < static_cast<int>(variants->size())) {
        const OmRcBarVariant* record = (*variants)[static_cast<size_t>(variant)].get();
        if (record != nullptr)
            for (int i = 0; i < 3 && i < record->offsets.length(); ++i)
                offsets[i] = record->offsets[i];
    }
    AcGePoint3d points[3];
    for (int i = 0; i < 3; ++i)
        points[i] = vertices->at(i)->drawnPoint + offsets[i];
    const AcGeCircArc3d arc(points[0], points[1], points[2]);
    AcGeLine3d line;
    if (!arc.isDegenerate() && arc.tangent(points[0], line))
        *tangent = -line.direction();
}

bool OmRcBarDefinition::getEndSegmentVectors(AcGeVector3d* start, AcGeVector3d* end) const {
    const int count = getVertexCount();
    if (count < 2)
        return false;
    auto point = [this](int i) { return vertices->at(i)->point; };
    if (count == 2) {
        *end = planePoint - point(0);
        *start = planePoint - point(1);
    } else {
        *end = point(count - 3) - point(count - 2);
        *start = point(2) - point(1);
    }
    return true;
}

bool OmRcBarDefinition::endPlaneFlipped(const OmRcBarDefinition& other, int endVertex,
                                        int nextVertex) const {
    const int count = getVertexCount();
    if (count != other.getVertexCount())
        return false;
    const int thirdIndex = 2 * nextVertex - endVertex;
    auto inChain = [count](int i) { return i >= 0 && i < count; };
    if (!inChain(endVertex) || !inChain(nextVertex) || (count >= 3 && !inChain(thirdIndex)))
        return false;
    return !endPlaneNormal(*this, endVertex, nextVertex)
                .isCodirectionalTo(endPlaneNormal(other, endVertex, nextVertex));
}

void OmRcBarDefinition::keepEndSides(OmRcBarDefinition* newDefinition) const {
    const int count = getVertexCount();
    for (int i = 0; i < 2; ++i) {
        if (ends[i].type <= 0)
            continue;
        const int endVertex = i * count - i;
        const int nextVertex = i * count - 3 * i + 1;
        if (endPlaneFlipped(*newDefinition, endVertex, nextVertex))
            newDefinition->ends[i].direction.set(0.0, -ends[i].direction.y, 0.0);
    }
}

std::unique_ptr<OmRcBarVertexArray>
removeDegenerateVertices(std::unique_ptr<OmRcBarVertexArray> chain) {
    auto kept = std::make_unique<OmRcBarVertexArray>();
    if (chain == nullptr)
        return kept;

    OmRcBarVertexArray distinct;
    const int count = chain->length();
    for (int i = 0; i + 1 < count; ++i)
        if (areApart(*chain->at(i), *chain->at(i + 1)))
            distinct.append(new OmRcBarVertex(*chain->at(i)));
    if (count > 0)
        distinct.append(new OmRcBarVertex(*chain->lastVertex()));

    for (int i = 0; i < std::min(2, distinct.length()); ++i)
        kept->append(new OmRcBarVertex(*distinct.at(i)));
    // A vertex that returns onto the point two places before it folds the
    // chain back on itself.
    for (int i = 1; i + 1 < distinct.length(); ++i)
        if (areApart(*distinct.at(i + 1), *distinct.at(i - 1)))
            kept->append(new OmRcBarVertex(*distinct.at(i + 1)));
    return kept;
}
