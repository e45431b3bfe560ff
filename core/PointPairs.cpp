// Farthest pairs and their chains.
//
// Points of a chain that are "the same" in the joining rules are those within
// 1e-5 of each other, looser than the global tolerance: the lists come from
// intersections whose rounding lies well above it.
#include "core/PointPairs.h"

#include <limits>
#include <utility>

namespace {

constexpr double kSameInChain = 1e-5;

AcGeTol chainTolerance() {
    AcGeTol tol;
    tol.setEqualPoint(kSameInChain);
    return tol;
}

/// The adjacent segment of smallest value over every point of the chain
/// equal to `end`; false when no such point has a segment.
bool smallestSegmentAt(const AcGePoint3dArray& points, std::span<const double> segmentValues,
                       const AcGePoint3d& end, int* segment) {
    const int count = points.length();
    double best = std::numeric_limits<double>::max();
    bool found = false;
    const auto consider = [&](int k) {
        if (segmentValues[k] < best) {
            best = segmentValues[k];
            *segment = k;
            found = true;
        }
    };
    for (int k = 0; k < count; ++k) {
        if (points[k] != end)
            continue;
        if (k > 0)
            consider(k - 1);
        if (k < count - 1)
            consider(k);
    }
    return found;
}

/// The farthest pair of one list, with the labels of its two points.
struct LabelledPair {
    AcGePoint3d first;
    AcGePoint3d second;
    int firstLabel = 0;
    int secondLabel = 0;
    bool found = false;
};

LabelledPair labelledFarthestPair(const AcGePoint3dArray& points, const AcArray<int>& labels) {
    LabelledPair pair;
    int index1 = 0;
    int index2 = 0;
    pair.found = farthestPair(points, &index1, &pair.first, &index2, &pair.second);
    if (pair.found) {
        pair.firstLabel = labels[index1];
        pair.secondLabel = labels[index2];
    }
    return pair;
}

/// Starts the chain with the pair's first point and, when it is another
/// point, its second.
void startChainWith(const LabelledPair& pair, AcGePoint3dArray* chain, AcArray<int>* labels) {
    chain->append(pair.first);
    labels->append(pair.firstLabel);
    if (!pair.second.isEqualTo(pair.first, chainTolerance())) {
        chain->append(pair.second);
        labels->append(pair.secondLabel);
    }
}

} // namespace

bool farthestPair(const AcGePoint3dArray& points, int* index1, AcGePoint3d* point1, int* index2,
                  AcGePoint3d* point2) {
    const int count = points.length();
    double best = -1.0;
    for (int i = 0; i < count; ++i) {
        for (int j = i; j < count; ++j) {
            const double distance = points[i].distanceTo(points[j]);
            if (distance > best) {
                best = distance;
                *index1 = i;
                *index2 = j;
            }
        }
    }
    if (best < 0.0)
        return false;
    *point1 = points[*index1];
    *point2 = points[*index2];
    return true;
}

bool farthestPairEndSegments(const AcGePoint3dArray& points, std::span<const double> segmentValues,
                             int* segment1, AcGePoint3d* point1, int* segment2,
                             AcGePoint3d* point2) {
    if (static_cast<size_t>(points.length()) != segmentValues.size() + 1)
        return false;
    int index1 = 0;
    int index2 = 0;
    AcGePoint3d end1;
    AcGePoint3d end2;
    if (!farthestPair(points, &index1, &end1, &index2, &end2))
        return false;
    int found1 = 0;
    int found2 = 0;
    if (!smallestSegmentAt(points, segmentValues, end1, &found1) ||
        !smallestSegmentAt(points, segmentValues, end2, &found2))
        return false;
    *segment1 = found1;
    *point1 = end1;
    *segment2 = found2;
    *point2 = end2;
    return true;
}

bool isOutsideSegment(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& point,
                      AcGePoint3d* nearerEnd, AcGePoint3d* fartherEnd) {
    const double toP1 = point.distanceTo(p1);
    const double toP2 = point.distanceTo(p2);
    if (p1.distanceTo(p2) + kSameInChain >= toP1 + toP2)
        return false;
    const bool p1Nearer = toP1 < toP2;
    *nearerEnd = p1Nearer ? p1 : p2;
    *fartherEnd = p1Nearer ? p2 : p1;
    return true;
}

bool joinFarthestPairs(const AcGePoint3dArray& pointsA, const AcArray<int>& labelsA,
                       const AcGePoint3dArray& pointsB, const AcArray<int>& labelsB,
                       AcGePoint3dArray* chain, AcArray<int>* chainLabels) {
    // A label list that stops short would leave points without labels.
    if (labelsA.length() < pointsA.length() || labelsB.length() < pointsB.length())
        return false;
    const LabelledPair a = labelledFarthestPair(pointsA, labelsA);
    const LabelledPair b = labelledFarthestPair(pointsB, labelsB);
    if (!a.found && !b.found)
        return false;
    chain->removeAll();
    chainLabels->removeAll();
    if (!a.found || !b.found) {
        startChainWith(a.found ? a : b, chain, chainLabels);
        return true;
    }

    AcGePoint3d nearer;
    AcGePoint3d farther;
    if (isOutsideSegment(a.first, a.second, b.first, &nearer, &farther)) {
        chain->append(b.first);
        chainLabels->append(b.firstLabel);
        startChainWith(a, chain, chainLabels);
        // B's first point belongs beside the end of A's pair it is nearer to.
        if (nearer != a.first && chain->length() == 3) {
            std::swap(chain->at(1), chain->at(2));
            std::swap(chainLabels->at(1), chainLabels->at(2));
        }
    } else {
        startChainWith(a, chain, chainLabels);
    }

    const int last = chain->length() - 1;
    if (!isOutsideSegment(chain->first(), chain->last(), b.second, &nearer, &farther))
        return true;
    const bool atFirst = chain->first().isEqualTo(nearer, chainTolerance());
    if (nearer == b.first) {
        // B's second point reaches further than its first: it takes its place.
        const int at = atFirst ? 0 : last;
        chain->setAt(at, b.second);
        chainLabels->setAt(at, b.secondLabel);
    } else if (atFirst) {
        chain->insertAt(0, b.second);
        chainLabels->insertAt(0, b.secondLabel);
    } else {
        chain->append(b.second);
        chainLabels->append(b.secondLabel);
    }
    return true;
}
