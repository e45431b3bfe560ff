// Which segments of a bar shape run at a slant to the shape's reference
// segment, the axis each is dimensioned along, and its lengths along and
// across that axis in every variant.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "bar/definition/OmRcBarSegmentLengths.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/OmRcException.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The square angles, with the constants the dimensioning has always used.
constexpr double kHalfPi = 1.570796326794895;
constexpr double kPi = 3.14159265358979;
constexpr double kSquareTolerance = 0.0175;
/// A bulge below this is a straight segment.
constexpr double kStraightBulge = 1e-6;
/// How close to horizontal a three-segment shape's end segment must run to
/// be its reference.
constexpr double kHorizontalTolerance = 0.01;

bool isSquare(double angle) {
    for (const double square : {0.0, kHalfPi, kPi, 3.0 * kHalfPi, 2.0 * kPi})
        if (std::fabs(angle - square) < kSquareTolerance)
            return true;
    return false;
}

bool isSlanted(double angle) {
    return !isSquare(angle);
}

/// One point of the shape's bulge polyline: the segment's start point and
/// the magnitude of its bulge (tan of a quarter of an arc's sweep).
struct BulgePoint {
    AcGePoint3d point;
    double bulge = 0.0;
};

struct StraightSegment {
    int index;
    double length;
    double angle;
};

std::vector<BulgePoint> bulgePolyline(const OmRcBarVertexArray& chain,
                                      const AcGeMatrix3d& placement) {
    std::vector<BulgePoint> polyline;
    for (const ChainSegment& segment : walkSegments(chain)) {
        const AcGePoint3d a = placement * chain.at(segment.start)->drawnPoint;
        double bulge = 0.0;
        if (segment.isArc) {
            const AcGePoint3d m = placement * chain.at(segment.start + 1)->drawnPoint;
            const AcGePoint3d b = placement * chain.at(segment.start + 2)->drawnPoint;
            const double alpha = (m - a).angleTo(b - a);
            const double beta = (m - b).angleTo(a - b);
            bulge = std::fabs(std::tan((alpha + beta) / 2.0));
        }
        polyline.push_back({a, bulge});
    }
    if (!chain.isEmpty())
        polyline.push_back({placement * chain.at(chain.length() - 1)->drawnPoint, 0.0});
    return polyline;
}

/// `axis`, turned round when it points against `v`.
AcGeVector3d alongSegment(const AcGeVector3d& axis, const AcGeVector3d& v) {
    return axis.dotProduct(v) < 0.0 ? -axis : axis;
}

/// Of the tied reference candidates, in segment order: the one a
/// three-segment straight shape lays horizontally at either end, else the
/// middle one of an odd number, else the longest.
int breakReferenceTie(const std::vector<const StraightSegment*>& tied, int segmentCount,
                      int straightCount, const std::vector<StraightSegment>& straight) {
    if (segmentCount == 3 && straightCount == 3) {
        auto horizontal = [](double angle) {
            return std::fabs(angle) < kHorizontalTolerance ||
                   std::fabs(angle - kPi) < kHorizontalTolerance ||
                   std::fabs(angle - 2.0 * kPi) < kHorizontalTolerance;
        };
        if (horizontal(straight[0].angle))
            return 0;
        if (horizontal(straight[2].angle))
            return 2;
    }
    if (tied.size() % 2 == 1)
        return tied[tied.size() / 2]->index;
    const StraightSegment* longest = tied.front();
    for (const StraightSegment* candidate : tied)
        if (candidate->length > longest->length)
            longest = candidate;
    return longest->index;
}

} // namespace

Acad::ErrorStatus
OmRcBarDefinition::getSlantedSegmentLengths(AcGeVector3d* viewDirection, bool skipFirst,
                                            bool skipLast,
                                            AcArray<OmRcBarSegmentLengths*>& records) {
    if (isKindOf(OmRcBarBaseDefinition::desc()) || isKindOf(OmRcBarDefinitionRing::desc()) ||
        isKindOf(OmRcBarDefinitionSpatial::desc()))
        return Acad::eNotApplicable;

    OmRcBarVertexArray chain;
    getShapeCopy(chain, /*startVector=*/nullptr, /*endVector=*/nullptr, /*startValue=*/nullptr,
                 /*endValue=*/nullptr, /*closure=*/nullptr);
    const std::vector<BulgePoint> polyline = bulgePolyline(chain, placement);
    const int segmentCount = static_cast<int>(polyline.size()) - 1;
    auto vectorOf = [&polyline](int s) {
        return polyline[static_cast<size_t>(s + 1)].point - polyline[static_cast<size_t>(s)].point;
    };

    std::vector<StraightSegment> straight;
    for (int s = 0; s < segmentCount; ++s) {
        if (polyline[static_cast<size_t>(s)].bulge >= kStraightBulge)
            continue;
        const AcGeVector3d v = vectorOf(s);
        straight.push_back(
            {s, v.length(), AcGeVector3d::kXAxis.angleTo(v.normal(), AcGeVector3d::kZAxis)});
    }
    const int straightCount = static_cast<int>(straight.size());
    auto appendDefaults = [&records](int count) {
        for (int s = 0; s < count; ++s)
            records.append(new OmRcBarSegmentLengths());
    };
    auto related = [](const StraightSegment& x, const StraightSegment& y) {
        return isSlanted(std::fabs(x.angle - y.angle));
    };
    std::vector<int> relatedCounts(static_cast<size_t>(straightCount), 0);
    for (int i = 0; i < straightCount; ++i)
        for (int j = 0; j < straightCount; ++j)
            if (i != j &&
                related(straight[static_cast<size_t>(i)], straight[static_cast<size_t>(j)]))
                ++relatedCounts[static_cast<size_t>(i)];
    if (straightCount < 2 ||
        std::find(relatedCounts.begin(), relatedCounts.end(), 0) != relatedCounts.end()) {
        appendDefaults(segmentCount);
        return Acad::eOk;
    }

    const int firstRecord = records.length();
    if (segmentCount == 2 && straightCount == 2) {
        for (int s = 0; s < 2; ++s) {
            const AcGeVector3d v = vectorOf(s);
            const AcGeVector3d c = alongSegment(AcGeVector3d::kXAxis, v);
            const AcGeVector3d d = alongSegment(AcGeVector3d::kYAxis, v);
            const AcGeVector3d b = s == 0 ? vectorOf(1) : -vectorOf(0);
            auto* record = new OmRcBarSegmentLengths();
            record->direction = d.dotProduct(b) > c.dotProduct(b) ? c : d;
            if (isSlanted(straight[static_cast<size_t>(s)].angle))
                record->flags |= OmRcBarSegmentLengths::kSlanted;
            records.append(record);
        }
    } else {
        int fewest = straightCount;
        for (int count : relatedCounts)
            fewest = std::min(fewest, count);
        std::vector<const StraightSegment*> tied;
        for (int i = 0; i < straightCount; ++i)
            if (relatedCounts[static_cast<size_t>(i)] == fewest)
                tied.push_back(&straight[static_cast<size_t>(i)]);
        const int reference = tied.size() == 1
                                  ? tied.front()->index
                                  : breakReferenceTie(tied, segmentCount, straightCount, straight);
        const StraightSegment* referenceSegment = nullptr;
        for (const StraightSegment& candidate : straight)
            if (candidate.index == reference)
                referenceSegment = &candidate;
        const double a = referenceSegment->angle;
        const AcGeVector3d r(std::cos(a), std::sin(a), 0.0);
        const AcGeVector3d normal(-std::sin(a), std::cos(a), 0.0);
        const AcGeVector3d e = viewDirection != nullptr
                                   ? viewDirection->crossProduct(AcGeVector3d::kZAxis)
                                   : AcGeVector3d();

        size_t next = 0;
        const int lastStraight = straight.back().index;
        for (int s = 0; s <= lastStraight; ++s) {
            auto* record = new OmRcBarSegmentLengths();
            records.append(record);
            if (next >= straight.size() || straight[next].index != s)
                continue;
            const StraightSegment& segment = straight[next++];
            if (!related(segment, *referenceSegment))
                continue;
            const AcGeVector3d v = vectorOf(s);
            const AcGeVector3d c = alongSegment(r, v);
            const AcGeVector3d d = alongSegment(normal, v);
            const AcGeVector3d p = s == 0 ? vectorOf(1)
                                          : polyline[static_cast<size_t>(s - 1)].point -
                                                polyline[static_cast<size_t>(s)].point;
            const AcGeVector3d n = s == segmentCount - 1 ? p : vectorOf(s + 1);
            if (v.crossProduct(n).dotProduct(v.crossProduct(p)) < 0.0)
                record->direction = d.dotProduct(e) < c.dotProduct(e) ? c : d;
            else if (d.dotProduct(p) > c.dotProduct(p))
                record->direction = d.dotProduct(n) > c.dotProduct(n) ? c : d;
            else
                record->direction = d;
            record->flags |= OmRcBarSegmentLengths::kSlanted;
        }
    }

    const int lastRecord = records.length() - 1;
    if (lastRecord >= firstRecord) {
        if (skipFirst)
            records[firstRecord]->flags &= ~OmRcBarSegmentLengths::kSlanted;
        if (skipLast)
            records[lastRecord]->flags &= ~OmRcBarSegmentLengths::kSlanted;
    }

    const int variantCount = variants != nullptr ? static_cast<int>(variants->size()) : 0;
    for (int k = 0; k < variantCount; ++k) {
        std::unique_ptr<OmRcBarDefinition> copy;
        try {
            copy = makeVariantCopy(*this, k);
        } catch (const OmRcException&) {
            // A variant that cannot be made (its copy takes a number from a
            // register that could not be made) contributes zero lengths.
        }
        for (int m = 0; m <= lastRecord - firstRecord; ++m) {
            OmRcBarSegmentLengths& record = *records[firstRecord + m];
            if ((record.flags & OmRcBarSegmentLengths::kSlanted) == 0)
                continue;
            double length = 0.0;
            AcGeVector3d w;
            AcGePoint3dArray points;
            if (copy != nullptr && m < copy->getSegmentCount() &&
                copy->getSegmentPoints(m, points) == Acad::eOk && !points.isEmpty()) {
                length = copy->getSegmentLength(m, /*stored=*/true, /*variant=*/-1);
                w = placement * (points.last() - points.first());
            }
            if (w.isZeroLength()) {
                record.alongLengths.append(0.0);
                record.acrossLengths.append(0.0);
                continue;
            }
            const double theta = record.direction.angleTo(w);
            record.alongLengths.append(length * std::cos(theta));
            record.acrossLengths.append(length * std::sin(theta));
        }
    }
    return Acad::eOk;
}
