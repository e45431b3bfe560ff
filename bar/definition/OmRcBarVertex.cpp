// Construction, copying, comparison and transformation of one bar vertex.
#include "bar/definition/OmRcBarVertex.h"

#include "core/RoomsOfOneSize.h"

#include "host/ge/AcGeMatrix3d.h"

namespace {

// Holds one vertex of a bar chain and supplies its memory from a shared store of equally sized
// rooms. Copying takes the plain fields and the optional sample points in separate steps, so that
// a copy can be made without the samples. The store is initialised at compile time, so it is ready
// even for vertices created while other static objects are being constructed.
constinit RoomsOfOneSize vertexRooms(sizeof(OmRcBarVertex));

} // namespace

void* OmRcBarVertex::operator new(std::size_t size) {
    return vertexRooms.take(size);
}

void OmRcBarVertex::operator delete(void* room, std::size_t size) noexcept {
    vertexRooms.give(room, size);
}

// The bend is passed as a diameter but stored as a radius, so 40 becomes 20.
OmRcBarVertex::OmRcBarVertex(const AcGePoint3d& point, const AcGeVector3d& offsetDirection,
                             double offsetLength, Adesk::Int32 arcStart, Adesk::Int32 onBoundary,
                             double bendDiameter, double angle)
    : point(point), arcStart(arcStart), onBoundary(onBoundary), bendRadius(bendDiameter / 2.0),
      angle(angle), offsetDirection(offsetDirection), offsetLength(offsetLength) {}

OmRcBarVertex::OmRcBarVertex(const OmRcBarVertex& source) {
    copyFields(source);
    copySamplePoints(source);
}

OmRcBarVertex& OmRcBarVertex::operator=(const OmRcBarVertex& source) {
    if (this == &source)
        return *this;
    copyFields(source);
    copySamplePoints(source);
    return *this;
}

// The caller owns the returned vertex.
OmRcBarVertex* OmRcBarVertex::copyWithoutSamples() const {
    auto* copy = new OmRcBarVertex();
    copy->copyFields(*this);
    return copy;
}

// Every way of copying a vertex goes through here, so a new plain field must be added to this list
// or copies will lose it.
void OmRcBarVertex::copyFields(const OmRcBarVertex& source) {
    point = source.point;
    drawnPoint = source.drawnPoint;
    arcStart = source.arcStart;
    onBoundary = source.onBoundary;
    bendRadius = source.bendRadius;
    angle = source.angle;
    offsetDirection = source.offsetDirection;
    offsetLength = source.offsetLength;
    axisVector = source.axisVector;
    sideVector = source.sideVector;
    binormalVector = source.binormalVector;
}

OmRcBarVertex::~OmRcBarVertex() = default;

void OmRcBarVertex::copySamplePoints(const OmRcBarVertex& source) {
    if (this == &source)
        return;
    if (source.samplePoints == nullptr) {
        samplePoints.reset();
        return;
    }
    // The samples are duplicated, so transforming one vertex later does not move the samples of
    // the other.
    samplePoints = std::make_unique<AcGePoint3dArray>(*source.samplePoints);
}

bool OmRcBarVertex::isEqual(const OmRcBarVertex& other, bool compareArcStart, bool comparePoint,
                            bool compareDrawnPoint) const {
    if (compareArcStart && isArcStart() != other.isArcStart())
        return false;
    if (comparePoint && !point.isEqualTo(other.point))
        return false;
    if (compareDrawnPoint && !drawnPoint.isEqualTo(other.drawnPoint))
        return false;
    // The radius is compared exactly, while the points above are compared within the geometry
    // library's tolerance.
    return bendRadius == other.bendRadius;
}

bool OmRcBarVertex::isEqualBend(const OmRcBarVertex& other) const {
    return isArcStart() == other.isArcStart() && bendRadius == other.bendRadius;
}

void OmRcBarVertex::transformBy(const AcGeMatrix3d& matrix) {
    point.transformBy(matrix);
    drawnPoint.transformBy(matrix);
    // A direction takes the matrix's rotation but not its translation, so the pure move in
    // bakeFirstVariant leaves it unchanged.
    offsetDirection.transformBy(matrix);
    if (samplePoints == nullptr)
        return;
    for (AcGePoint3d& sample : *samplePoints)
        sample.transformBy(matrix);
}
