// Whether a bar reaches into the slab between a cut view's cut plane and its
// depth plane, and whether it lies parallel to the cut.
//
// The test reads the drawn points only, so it scales them into a local list
// instead of copying the whole definition.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "core/UnitsAndInputs.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kSideTolerance = 1e-10;

/// Whether p and q, where a line meets the two sides of the slab, lie
/// further apart than either lies from `first` and from `second`: the two
/// points are then inside the slab.
bool holdsBothPoints(const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& first,
                     const AcGePoint3d& second) {
    const double span = p.distanceTo(q);
    return p.distanceTo(first) < span && p.distanceTo(second) < span &&
           q.distanceTo(first) < span && q.distanceTo(second) < span;
}

/// The line through `from` and `to` meets the slab sides, given as the
/// lines where they cut an arc's plane, around `first` and `second`.
bool lineHoldsBetween(const AcGeLine3d& inA, const AcGeLine3d& inB, const AcGePoint3d& from,
                      const AcGePoint3d& to, const AcGePoint3d& first, const AcGePoint3d& second) {
    AcGePoint3d p;
    AcGePoint3d q;
    const AcGeLine3d line(from, to - from);
    return line.intersectWith(inA, p) && line.intersectWith(inB, q) &&
           holdsBothPoints(p, q, first, second);
}

bool segmentReachesSlab(const AcGePoint3d& from, const AcGePoint3d& to, const AcGePlane& a,
                        const AcGePlane& b) {
    AcGePoint3d meeting;
    const AcGeLineSeg3d segment(from, to);
    if (segment.intersectWith(a, meeting) || segment.intersectWith(b, meeting))
        return true;
    AcGePoint3d p;
    const AcGeLine3d line(from, to - from);
    return line.intersectWith(a, p) && line.intersectWith(b, meeting) &&
           holdsBothPoints(p, meeting, from, to);
}

bool arcReachesSlab(const AcGePoint3d& start, const AcGePoint3d& middle, const AcGePoint3d& end,
                    const AcGePlane& a, const AcGePlane& b) {
    const AcGeCircArc3d arc(start, middle, end);
    // Three points on one line span no arc: their chord is the piece.
    if (arc.radius() == 0.0)
        return segmentReachesSlab(start, end, a, b);
    AcGePlane own;
    arc.getPlane(own);
    AcGeLine3d inA;
    AcGeLine3d inB;
    const bool hasA = own.intersectWith(a, inA);
    const bool hasB = own.intersectWith(b, inB);
    int count = 0;
    AcGePoint3d p1;
    AcGePoint3d p2;
    if ((hasA && arc.intersectWith(inA, count, p1, p2)) ||
        (hasB && arc.intersectWith(inB, count, p1, p2)))
        return true;
    return hasA && hasB &&
           (lineHoldsBetween(inA, inB, start, end, start, middle) ||
            lineHoldsBetween(inA, inB, start, middle, start, middle));
}

} // namespace

int OmRcBarDefinition::crossesPlanes(AcGePlane cutPlane, AcGePlane depthPlane,
                                     AcGeVector3d* depthDirection) const {
    if (!isVariable())
        return crossesPlanePair(*this, cutPlane, depthPlane, depthDirection);
    if (variants == nullptr)
        return 0;
    for (int i = 0; i < static_cast<int>(variants->size()); ++i) {
        // A missing or short variant record gives no copy and is passed over.
        const std::unique_ptr<OmRcBarDefinition> copy = makeVariantCopy(*this, i);
        if (copy != nullptr && crossesPlanePair(*copy, cutPlane, depthPlane, depthDirection) != 0)
            return 1;
    }
    return 0;
}

int crossesPlanePair(const OmRcBarDefinition& definition, AcGePlane firstPlane,
                     AcGePlane secondPlane, AcGeVector3d* depthDirection) {
    if (definition.vertices == nullptr || definition.vertices->length() < 2)
        return 0;
    UnitsAndInputs units;
    const double sizeFactor = units.sizeFactor();
    const OmRcBarVertexArray& chain = *definition.vertices;
    const int n = chain.length();
    std::vector<AcGePoint3d> v;
    v.reserve(static_cast<size_t>(n));
    for (const OmRcBarVertex* vertex : chain)
        v.push_back(AcGePoint3d::kOrigin + vertex->drawnPoint.asVector() * sizeFactor);

    AcGeVector3d half;
    if (depthDirection != nullptr && !depthDirection->isZeroLength())
        half = depthDirection->normal() * (definition.diameter * sizeFactor / 2.0);
    const AcGePlane a(firstPlane.pointOnPlane() - half, firstPlane.normal());
    const AcGePlane b(secondPlane.pointOnPlane() + half, firstPlane.normal());

    bool parallel = true;
    for (int i = 0; i + 1 < n && parallel; ++i)
        parallel =
            a.isParallelTo(AcGeLineSeg3d(v[static_cast<size_t>(i)], v[static_cast<size_t>(i + 1)]));
    if (!parallel) {
        for (const ChainSegment& segment : walkSegments(chain)) {
            const auto s = static_cast<size_t>(segment.start);
            const bool reaches = segment.isArc ? arcReachesSlab(v[s], v[s + 1], v[s + 2], a, b)
                                               : segmentReachesSlab(v[s], v[s + 1], a, b);
            if (reaches)
                return 1;
        }
        if (!kindTraits(definition).leavesCutPlanes)
            return 0;
    }

    const double sA = a.signedDistanceTo(v[0]);
    const double sB = b.signedDistanceTo(v[0]);
    const bool sameSide = (sA > kSideTolerance && sB > kSideTolerance) ||
                          (sA < kSideTolerance && sB < kSideTolerance);
    if (sameSide && std::fabs(sA) > kSideTolerance && std::fabs(sB) > kSideTolerance)
        return 0;
    return 1;
}

bool isShapeParallelToPlane(const OmRcBarDefinition& definition, AcGePlane plane) {
    if (definition.vertices == nullptr || definition.vertices->length() < 2 ||
        kindTraits(definition).leavesCutPlanes)
        return false;
    return AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis).isParallelTo(plane);
}
