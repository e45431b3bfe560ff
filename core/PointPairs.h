// The two points of a list that lie farthest apart, and the joining of two
// such pairs into one chain of points.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"

#include <span>

/// The pair of points with the greatest distance, the first pair found on a
/// tie; a point pairs with itself as well, so a single point is the pair
/// (0, 0). False for an empty list, with nothing written.
bool farthestPair(const AcGePoint3dArray& points, int* index1, AcGePoint3d* point1, int* index2,
                  AcGePoint3d* point2);

/// For each end of the farthest pair of a chain of points, the adjacent
/// segment with the smallest value (segment k runs from point k to k + 1,
/// and `segmentValues` holds one value per segment). Every point equal to an
/// end counts, so a chain that passes an end twice offers all of its
/// segments there. False unless there is one value per segment, or when an
/// end has no segment; nothing is written then.
bool farthestPairEndSegments(const AcGePoint3dArray& points, std::span<const double> segmentValues,
                             int* segment1, AcGePoint3d* point1, int* segment2,
                             AcGePoint3d* point2);

/// True when `point` lies off the segment p1 p2 by more than 1e-5 in the sum
/// of its distances to the ends; then the end nearer to it and the other end
/// are written. False with nothing written otherwise.
bool isOutsideSegment(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& point,
                      AcGePoint3d* nearerEnd, AcGePoint3d* fartherEnd);

/// Joins the farthest pair of `pointsA` and that of `pointsB` into one chain
/// in `chain`, each point with the label its own list gives it. A pair of B
/// that lies outside A's pair extends the chain at the nearer end (in place
/// of an end that belongs to B's pair already). False, with the outputs
/// untouched, when neither list has a point or when a label list is shorter
/// than its point list.
bool joinFarthestPairs(const AcGePoint3dArray& pointsA, const AcArray<int>& labelsA,
                       const AcGePoint3dArray& pointsB, const AcArray<int>& labelsB,
                       AcGePoint3dArray* chain, AcArray<int>* chainLabels);
