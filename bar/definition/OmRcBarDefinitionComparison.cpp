// Whether two definitions describe the same bar: the bent shape alone
// (isEqualShape), or the same bar moved in space with the transform between
// the two (matchShape, matchEnds); and the name, which the comparisons skip.
//
// Neither comparison changes a definition: both are asked of definitions that
// callers hold open for read, and an answer must not leave a trace in either.
#include "bar/definition/OmRcBarDefinition.h"
#include "core/AngleUtilities.h"

#include <cmath>

namespace {

constexpr double kDiameterTolerance = 1e-10;
constexpr double kLengthTolerance = 1e-10;
/// Bend angles closer than this count as the same bend.
constexpr double kBendAngleTolerance = kHalfDegree;

/// The angle between the two segments that meet at vertex `i`, on the
/// designed points; `reversed` walks the chain from its last vertex.
double bendAngleAt(const OmRcBarVertexArray& chain, int i, bool reversed) {
    const int n = chain.length();
    if (!reversed)
        return (chain.at(i)->point - chain.at(i - 1)->point)
            .angleTo(chain.at(i + 1)->point - chain.at(i)->point);
    const int j = n - 1 - i;
    return (chain.at(j)->point - chain.at(j + 1)->point)
        .angleTo(chain.at(j - 1)->point - chain.at(j)->point);
}

/// The right-handed unit frame through `origin` with its first axis towards
/// `first` and its second in the plane that also holds `second`.
struct Frame {
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
};

// The axes are made unit and square to each other: aligning frames built on
// the raw point differences would stretch one chain onto the other, so any
// three points would land on any other three and an L of 90 degrees would
// "match" one of 60.
Frame frameThrough(const AcGePoint3d& origin, const AcGePoint3d& first, const AcGePoint3d& second) {
    const AcGeVector3d x = (first - origin).normal();
    AcGeVector3d z = x.crossProduct(second - origin).normal();
    if (z.isZeroLength())
        z = x.perpVector().normal();
    return {origin, x, z.crossProduct(x), z};
}

AcGeMatrix3d alignment(const Frame& from, const Frame& to) {
    return AcGeMatrix3d::alignCoordSys(from.origin, from.x, from.y, from.z, to.origin, to.x, to.y,
                                       to.z);
}

/// A copy of vertex `i` of the chain as the comparison sees it: the last
/// vertex carries the first one's bend radius, since a closing vertex has
/// no bend of its own that could tell two bars apart.
OmRcBarVertex comparedVertex(const OmRcBarVertexArray& chain, int i) {
    OmRcBarVertex copy(*chain.at(i));
    if (i == chain.length() - 1)
        copy.bendRadius = chain.at(0)->bendRadius;
    return copy;
}

int hookedEndCount(const OmRcBarEnd (&ends)[2]) {
    return (ends[0].type != 0 ? 1 : 0) + (ends[1].type != 0 ? 1 : 0);
}

bool isHookedPair(const OmRcBarEnd& a, const OmRcBarEnd& b) {
    return a.type != 0 && b.type != 0 && a.isEqualExceptDirection(b);
}

} // namespace

void OmRcBarDefinition::setName(const ACHAR* text) {
    if (text == nullptr)
        return;
    name = std::wstring(text);
}

void OmRcBarDefinition::idleHook(int) {}

bool OmRcBarDefinition::isEqualShape(const OmRcBarDefinition& other, bool compareEnds) const {
    if (std::fabs(diameter - other.diameter) > kDiameterTolerance)
        return false;
    if (compareEnds &&
        (!ends[0].isEqualParallel(other.ends[0]) || !ends[1].isEqualParallel(other.ends[1])))
        return false;
    const int n = vertices != nullptr ? vertices->length() : 0;
    const int otherCount = other.vertices != nullptr ? other.vertices->length() : 0;
    if (n != otherCount)
        return false;

    // Every interior bend counts, in the same order or walked backwards: two
    // L-bars of 90 and 60 degrees are different bars.
    bool forward = true;
    bool reverse = true;
    for (int i = 0; i < n && (forward || reverse); ++i) {
        const OmRcBarVertex& mine = *vertices->at(i);
        if (forward && !mine.isEqualBend(*other.vertices->at(i)))
            forward = false;
        if (reverse && !mine.isEqualBend(*other.vertices->at(n - 1 - i)))
            reverse = false;
        if (i < 1 || i > n - 2)
            continue;
        const double angle = bendAngleAt(*vertices, i, /*reversed=*/false);
        if (forward && std::fabs(angle - bendAngleAt(*other.vertices, i, /*reversed=*/false)) >
                           kBendAngleTolerance)
            forward = false;
        if (reverse && std::fabs(angle - bendAngleAt(*other.vertices, i, /*reversed=*/true)) >
                           kBendAngleTolerance)
            reverse = false;
    }
    return forward || reverse;
}

bool OmRcBarDefinition::matchEnds(const OmRcBarDefinition& other, AcGeMatrix3d* transform) const {
    const int hooked = hookedEndCount(ends);
    if (hooked != hookedEndCount(other.ends))
        return false;
    if (hooked == 2 && ends[0].direction.isCodirectionalTo(ends[1].direction) !=
                           other.ends[0].direction.isCodirectionalTo(other.ends[1].direction))
        return false;
    if (hooked > 0 && !isHookedPair(ends[0], other.ends[0]) &&
        !isHookedPair(ends[1], other.ends[1]) && !isHookedPair(ends[0], other.ends[1]) &&
        !isHookedPair(ends[1], other.ends[0]))
        return false;
    if (transform == nullptr)
        return true;

    *transform = other.placement * placement.inverse();
    const bool startHooked = ends[0].type != 0;
    const bool otherStartHooked = other.ends[0].type != 0;
    const bool crossed = (hooked == 1 && startHooked != otherStartHooked) ||
                         (hooked == 2 && !ends[0].isEqualExceptDirection(other.ends[0]) &&
                          ends[0].isEqualExceptDirection(other.ends[1]) &&
                          ends[1].isEqualExceptDirection(other.ends[0]));
    const int n = vertices != nullptr ? vertices->length() : 0;
    const int otherCount = other.vertices != nullptr ? other.vertices->length() : 0;
    if (crossed && n >= 2 && otherCount >= 2) {
        const Frame mine = frameThrough(vertices->at(n - 1)->drawnPoint,
                                        vertices->at(n - 2)->drawnPoint, planePoint);
        const Frame theirs = frameThrough(other.vertices->at(0)->drawnPoint,
                                          other.vertices->at(1)->drawnPoint, other.planePoint);
        *transform = *transform * alignment(mine, theirs);
    }

    const OmRcBarEnd* compared = nullptr;
    const OmRcBarEnd* against = nullptr;
    if (hooked == 1 && !startHooked) {
        compared = &ends[1];
        against = crossed ? &other.ends[0] : &other.ends[1];
    } else {
        compared = &ends[0];
        against = crossed ? &other.ends[1] : &other.ends[0];
    }
    if (!compared->direction.isCodirectionalTo(against->direction))
        *transform = *transform * AcGeMatrix3d::rotation(kHalfTurn, AcGeVector3d::kXAxis);
    return true;
}

bool OmRcBarDefinition::matchShape(OmRcBarDefinition& other, AcGeMatrix3d* transform) {
    if (transform != nullptr)
        *transform = AcGeMatrix3d::kIdentity;
    if (std::fabs(diameter - other.diameter) > kDiameterTolerance)
        return false;
    const int n = vertices != nullptr ? vertices->length() : 0;
    const int otherCount = other.vertices != nullptr ? other.vertices->length() : 0;
    if (n != otherCount)
        return false;
    if (std::fabs(
            getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0) -
            other.getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                            /*variant=*/0)) > kLengthTolerance)
        return false;
    if (n == 2)
        return matchEnds(other, transform);
    if (!ends[0].isEqual(other.ends[0]) || !ends[1].isEqual(other.ends[1]))
        return false;

    // The reversed walk maps this chain's last three drawn points onto the
    // other's first three; a shorter chain has no frame and matches forward
    // only.
    AcGeMatrix3d reversal;
    const bool hasFrames = n >= 3;
    if (hasFrames)
        reversal = alignment(
            frameThrough(vertices->at(n - 1)->drawnPoint, vertices->at(n - 2)->drawnPoint,
                         vertices->at(n - 3)->drawnPoint),
            frameThrough(other.vertices->at(0)->drawnPoint, other.vertices->at(1)->drawnPoint,
                         other.vertices->at(2)->drawnPoint));
    AcGeVector3d shift;
    if (n > 0 && !vertices->at(0)->drawnPoint.isEqualTo(other.vertices->at(0)->drawnPoint))
        shift = other.vertices->at(0)->drawnPoint - vertices->at(0)->drawnPoint;

    bool forward = true;
    bool reverse = hasFrames;
    for (int i = 0; i < n && (forward || reverse); ++i) {
        const OmRcBarVertex theirs = comparedVertex(*other.vertices, i);
        if (forward) {
            OmRcBarVertex moved = comparedVertex(*vertices, i);
            moved.transformBy(AcGeMatrix3d::translation(shift));
            forward = moved.isEqual(theirs, /*compareArcStart=*/false, /*comparePoint=*/false,
                                    /*compareDrawnPoint=*/true);
        }
        if (reverse) {
            // The alignment already carries this chain's last drawn point onto
            // the other's first, so no further shift enters the comparison.
            OmRcBarVertex turned = comparedVertex(*vertices, n - 1 - i);
            turned.transformBy(reversal);
            reverse = turned.isEqual(theirs, /*compareArcStart=*/false, /*comparePoint=*/false,
                                     /*compareDrawnPoint=*/true);
        }
    }
    if (!forward && !reverse)
        return false;
    if (transform != nullptr) {
        *transform = other.placement * placement.inverse();
        if (!forward)
            *transform = *transform * reversal;
    }
    return true;
}
