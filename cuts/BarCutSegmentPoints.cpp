// The segment points of a bar seen edge-on: the one leg of its centre line
// that crosses the slab between the cut plane and the depth plane, which
// form 2 draws as a single shortened segment with an arrowhead. The search
// walks the unfilleted chain (hooks added, model space, split at both
// planes, the vertices in the slab flagged) two vertices at a time and keeps
// the candidate leg nearest to the cut plane.
//
// A door up to cutview/ (LAYERS.md): an edge-on bar is measured along its view's X axis.
#include "cuts/OmRcBarCut.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "core/AngleUtilities.h"
#include "cutview/Miradex.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeLine3d.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <optional>

namespace {

/// A point this near a plane lies on it.
constexpr double kOnPlane = 1e-4;
/// How far the search reaches past a run's end to find the next leg's
/// direction.
constexpr double kProbe = 0.001;
/// The hook vertices at a hooked end, which no candidate leg includes.
constexpr int kHookVertices = 3;

/// The questions the search asks of the chain's points and the two planes.
class SlabLegs {
public:
    SlabLegs(const OmRcBarVertexArray& list, const AcGePlane& cutPlane, const AcGePlane& depthPlane)
        : list(list), cutPlane(cutPlane), depthPlane(depthPlane) {}

    AcGePoint3d at(int index) const { return list.at(index)->drawnPoint; }
    bool inSlab(int index) const { return list.at(index)->onBoundary != 0; }
    bool onCut(const AcGePoint3d& point) const {
        return std::fabs(cutPlane.signedDistanceTo(point)) < kOnPlane;
    }
    bool onDepth(const AcGePoint3d& point) const {
        return std::fabs(depthPlane.signedDistanceTo(point)) < kOnPlane;
    }
    /// A line perpendicular to the cut plane runs along its normal.
    bool isAcross(const AcGeLine3d& line) const {
        return line.direction().isParallelTo(cutPlane.normal());
    }
    double distance(const AcGePoint3d& point) const {
        return std::fabs(cutPlane.signedDistanceTo(point));
    }
    /// The point `from` moved back by kProbe against the direction of the
    /// leg that ends at `index` - 1, as if that leg went on.
    AcGePoint3d before(int index) const {
        return at(index) - (at(index - 1) - at(index - 2)).normal() * kProbe;
    }

private:
    const OmRcBarVertexArray& list;
    const AcGePlane& cutPlane;
    const AcGePlane& depthPlane;
};

/// Four points of a candidate leg, in chain order: the point before it,
/// its two ends and the point after it.
using Leg = std::array<AcGePoint3d, 4>;

/// The segment points found so far: whether there are any, and the two.
struct FoundPoints {
    Adesk::Boolean& found;
    AcGePoint3d* points;

    void set(const AcGePoint3d& first, const AcGePoint3d& second) {
        found = 1;
        points[0] = first;
        points[1] = second;
    }
};

/// A whole leg in the slab at `a`, with the legs before and after it. A
/// leg that runs along the slab from a point on one plane gives the
/// segment points itself; the search goes on (with the candidate) only
/// where the leg crosses the slab straight and the legs around it keep
/// their line.
std::optional<Leg> legInSlab(const SlabLegs& legs, int a, FoundPoints found) {
    const Leg p = {legs.at(a), legs.at(a + 1), legs.at(a + 2), legs.at(a + 3)};
    const AcGeLine3d h(p[0], p[1]);
    const AcGeLine3d g(p[1], p[2]);
    const AcGeLine3d fLine(p[2], p[3]);
    if (!legs.isAcross(h)) {
        const bool continuesBack = a > 0 && AcGeLine3d(legs.at(a - 1), p[0]).isParallelTo(h);
        if (legs.onDepth(p[0])) {
            if (continuesBack)
                found.set(legs.onCut(p[1]) ? p[1] : legs.onCut(p[2]) ? p[2] : p[3], p[0]);
        } else if (legs.onCut(p[0]) && continuesBack) {
            found.set(p[0], legs.onDepth(p[1]) ? p[1] : legs.onDepth(p[2]) ? p[2] : p[3]);
        }
    }
    if (!legs.isAcross(fLine) && !legs.isAcross(g) &&
        fLine.direction().isParallelTo(g.direction())) {
        found.found = 1;
        if (legs.onCut(p[2]))
            found.set(legs.onDepth(p[1]) ? p[1] : p[2], p[0]);
        else if (legs.onDepth(p[2]))
            found.set(p[0], p[2]);
    }
    if (!(legs.isAcross(h) && h.isParallelTo(fLine) && !h.isParallelTo(g)))
        return std::nullopt;
    return p;
}

/// A leg at `a` that enters or leaves the slab: the leg across it with the
/// legs around it, the missing neighbour probed; none where the legs do
/// not turn so.
std::optional<Leg> legThroughBoundary(const SlabLegs& legs, int a, int length) {
    const AcGeLine3d b(legs.at(a), legs.at(a + 1));
    const AcGeLine3d c(legs.at(a + 1), legs.at(a + 2));
    if (legs.isAcross(b)) {
        if (legs.isAcross(c) || a >= length - 4)
            return std::nullopt;
        Leg f = {legs.at(a), legs.at(a + 1), legs.at(a + 2), AcGePoint3d()};
        f[3] = f[2] + (legs.at(a + 4) - legs.at(a + 3)).normal() * kProbe;
        if (b.isParallelTo(c) || !b.isParallelTo(AcGeLine3d(f[2], f[3])))
            return std::nullopt;
        return f;
    }
    if (!legs.isAcross(c) || a < 2)
        return std::nullopt;
    return Leg{legs.before(a), legs.at(a), legs.at(a + 1), legs.at(a + 2)};
}

/// The chain's last leg at `a`, its point before probed.
std::optional<Leg> lastLeg(const SlabLegs& legs, int a) {
    const AcGeLine3d b(legs.at(a), legs.at(a + 1));
    const AcGeLine3d c(legs.at(a + 1), legs.at(a + 2));
    if (legs.isAcross(b) || !legs.isAcross(c) || a < 2)
        return std::nullopt;
    return Leg{legs.before(a), legs.at(a), legs.at(a + 1), legs.at(a + 2)};
}

/// Takes the candidate when it is no farther from the cut plane than the
/// best so far (false ends the search): its inner points, ordered along
/// the view, and whether they are the segment points by how the distances
/// of its four points fall.
bool takeNearest(const SlabLegs& legs, const Leg& f, const AcGeVector3d& viewDirection,
                 double* best, FoundPoints found) {
    double d[4];
    for (size_t i = 0; i < 4; ++i)
        d[i] = legs.distance(f[i]);
    const double sum = d[0] + d[1] + d[2] + d[3];
    if (sum > *best)
        return false;
    *best = sum;
    const bool againstView = viewDirection.angleTo(f[0] - f[1]) >= kPi;
    found.points[0] = againstView ? f[1] : f[2];
    found.points[1] = againstView ? f[2] : f[1];
    if (d[0] > d[3]) {
        if (d[1] > d[3] && d[1] >= d[2] && d[0] > d[2])
            found.found = 1;
    } else {
        found.points[0] = f[1];
        found.points[1] = f[2];
        if (d[2] > d[0] && d[2] >= d[1] && d[3] > d[1])
            found.found = 1;
    }
    return true;
}

} // namespace

void OmRcBarCut::computeSegmentPoints(OmRcBarVertexArray* list) {
    hasSegmentPoints = 0;
    if (list == nullptr)
        list = drawVertices;
    if (list == nullptr || list->isEmpty())
        return;
    const bool hookedStart = barEnds[0].type > 0;
    const bool hookedEnd = barEnds[1].type > 0;
    const int first = hookedStart ? kHookVertices : 0;
    const int n =
        list->length() - (hookedStart ? kHookVertices : 0) - (hookedEnd ? kHookVertices : 0);
    findSegmentPoints(list, first + n - 1, first);
}

void OmRcBarCut::findSegmentPoints(OmRcBarVertexArray* list, int last, int first) {
    const SlabLegs legs(*list, cutPlane, depthPlane);
    const FoundPoints found{hasSegmentPoints, segmentPoints};
    double best = DBL_MAX;
    for (int a = first; a <= last;) {
        while (a < last && !legs.inSlab(a))
            ++a;
        std::optional<Leg> candidate;
        if (a < last - 2 && legs.inSlab(a) && legs.inSlab(a + 1) && legs.inSlab(a + 2))
            candidate = legInSlab(legs, a, found);
        else if (a < last - 2)
            candidate = legThroughBoundary(legs, a, list->length());
        else if (a == last - 2)
            candidate = lastLeg(legs, a);
        // The candidate nearest to the cut plane wins; a farther one ends
        // the search.
        if (!candidate || !takeNearest(legs, *candidate, viewDirection, &best, found))
            return;
        a += 2;
    }
}

AcGeVector3d OmRcBarCut::halfSizeAlongViewX() const {
    AcDbObjectPointer<Miradex> view(cutViewId, AcDb::kForRead);
    if (view.openStatus() != Acad::eOk)
        return AcGeVector3d();
    AcGePoint3d origin;
    AcGeVector3d xAxis;
    AcGeVector3d yAxis;
    AcGeVector3d zAxis;
    view->getCoordSystem(&origin, &xAxis, &yAxis, &zAxis);
    return xAxis.normal() * (drawSize / 2.0);
}
