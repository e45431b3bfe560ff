// Which segments of a bar shape run at a slant to the shape's reference
// segment, the axis each is dimensioned along, and its lengths along and
// across that axis in every variant.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/BarKindTraits.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"
#include "bar/definition/OmRcBarSegmentLengths.h"
#include "core/AngleUtilities.h"
#include "core/OmRcException.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

/// How close to a multiple of a quarter turn an angle counts as square.
constexpr double kSquareTolerance = 0.0175;
/// A bulge below this is a straight segment.
constexpr double kStraightBulge = 1e-6;
/// How close to horizontal a three-segment shape's end segment must run to
/// be its reference.
constexpr double kHorizontalTolerance = 0.01;

bool isSquare(double angle) {
    for (const double square : {0.0, kQuarterTurn, kHalfTurn, 3.0 * kQuarterTurn, 2.0 * kHalfTurn})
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

/// The records a call makes, handed to the caller's array only at the end.
using LengthRecords = std::vector<std::unique_ptr<OmRcBarSegmentLengths>>;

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

/// The shape's segments in the placement's plane, by index: segment `s`
/// runs from point `s` to point `s + 1` of the bulge polyline.
class ShapeSegments {
public:
    explicit ShapeSegments(std::vector<BulgePoint> polyline) : polyline(std::move(polyline)) {}

    int count() const { return static_cast<int>(polyline.size()) - 1; }
    bool isStraight(int s) const { return at(s).bulge < kStraightBulge; }
    /// From segment `s`'s start to its end.
    AcGeVector3d vectorOf(int s) const { return at(s + 1).point - at(s).point; }

    /// The straight segments in order, each with its length and its angle
    /// from the x axis about z.
    std::vector<StraightSegment> straightOnes() const {
        std::vector<StraightSegment> straight;
        for (int s = 0; s < count(); ++s) {
            if (!isStraight(s))
                continue;
            const AcGeVector3d v = vectorOf(s);
            straight.push_back(
                {s, v.length(), AcGeVector3d::kXAxis.angleTo(v.normal(), AcGeVector3d::kZAxis)});
        }
        return straight;
    }

private:
    const BulgePoint& at(int index) const { return polyline[static_cast<size_t>(index)]; }

    std::vector<BulgePoint> polyline;
};

/// `axis`, turned round when it points against `v`.
AcGeVector3d alongSegment(const AcGeVector3d& axis, const AcGeVector3d& v) {
    return axis.dotProduct(v) < 0.0 ? -axis : axis;
}

bool runAtSlant(const StraightSegment& x, const StraightSegment& y) {
    return isSlanted(std::fabs(x.angle - y.angle));
}

/// For each straight segment, how many of the other straight ones it runs
/// at a slant to.
std::vector<int> countSlantedPartners(const std::vector<StraightSegment>& straight) {
    std::vector<int> counts(straight.size(), 0);
    for (size_t i = 0; i < straight.size(); ++i)
        for (size_t j = 0; j < straight.size(); ++j)
            if (i != j && runAtSlant(straight[i], straight[j]))
                ++counts[i];
    return counts;
}

/// Of the tied reference candidates, in segment order: the one a
/// three-segment straight shape lays horizontally at either end, else the
/// middle one of an odd number, else the longest.
int breakReferenceTie(const std::vector<const StraightSegment*>& tied, int segmentCount,
                      const std::vector<StraightSegment>& straight) {
    if (segmentCount == 3 && straight.size() == 3) {
        auto horizontal = [](double angle) {
            return std::fabs(angle) < kHorizontalTolerance ||
                   std::fabs(angle - kHalfTurn) < kHorizontalTolerance ||
                   std::fabs(angle - 2.0 * kHalfTurn) < kHorizontalTolerance;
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

/// The segment the others are dimensioned against: the straight one at a
/// slant to the fewest others, a tie broken by breakReferenceTie.
const StraightSegment& referenceSegment(const std::vector<StraightSegment>& straight,
                                        const std::vector<int>& slantedPartners, int segmentCount) {
    const int fewest = *std::min_element(slantedPartners.begin(), slantedPartners.end());
    std::vector<const StraightSegment*> tied;
    for (size_t i = 0; i < straight.size(); ++i)
        if (slantedPartners[i] == fewest)
            tied.push_back(&straight[i]);
    const int reference =
        tied.size() == 1 ? tied.front()->index : breakReferenceTie(tied, segmentCount, straight);
    return *std::find_if(straight.begin(), straight.end(),
                         [reference](const StraightSegment& s) { return s.index == reference; });
}

/// A shape of two straight legs: each leg is dimensioned along the world x
/// or y axis (turned along the leg), whichever runs less along the other
/// leg; a leg off the square angles is slanted.
LengthRecords twoLegRecords(const ShapeSegments& shape,
                            const std::vector<StraightSegment>& straight) {
    LengthRecords made;
    for (const StraightSegment& leg : straight) {
        const AcGeVector3d legVector = shape.vectorOf(leg.index);
        const AcGeVector3d alongX = alongSegment(AcGeVector3d::kXAxis, legVector);
        const AcGeVector3d alongY = alongSegment(AcGeVector3d::kYAxis, legVector);
        // The other leg, pointing away from the joint.
        const AcGeVector3d otherLeg = leg.index == 0 ? shape.vectorOf(1) : -shape.vectorOf(0);
        auto record = std::make_unique<OmRcBarSegmentLengths>();
        record->direction =
            alongY.dotProduct(otherLeg) > alongX.dotProduct(otherLeg) ? alongX : alongY;
        if (isSlanted(leg.angle))
            record->flags |= OmRcBarSegmentLengths::kSlanted;
        made.push_back(std::move(record));
    }
    return made;
}

/// The reference segment's direction and normal in the plane, and the
/// direction across the view (none without a view direction).
struct ReferenceAxes {
    AcGeVector3d along;
    AcGeVector3d across;
    AcGeVector3d acrossView;
};

/// The axis segment `s`, at a slant to the reference, is dimensioned along:
/// the reference's direction or its normal, each turned along the segment.
/// Between neighbours on opposite sides (a step) the one running more
/// across the view; else, when the segment before runs more along the
/// normal, the one running less along the segment after; else the normal.
/// The first segment takes its one neighbour for both.
AcGeVector3d slantedSegmentAxis(const ShapeSegments& shape, int s, const ReferenceAxes& axes) {
    const AcGeVector3d segment = shape.vectorOf(s);
    const AcGeVector3d alongReference = alongSegment(axes.along, segment);
    const AcGeVector3d acrossReference = alongSegment(axes.across, segment);
    // The neighbours, each pointing away from this segment.
    const AcGeVector3d before = s == 0 ? shape.vectorOf(1) : -shape.vectorOf(s - 1);
    const AcGeVector3d after = s == shape.count() - 1 ? before : shape.vectorOf(s + 1);
    auto lessAlong = [&](const AcGeVector3d& other) {
        return acrossReference.dotProduct(other) > alongReference.dotProduct(other)
                   ? alongReference
                   : acrossReference;
    };
    if (segment.crossProduct(after).dotProduct(segment.crossProduct(before)) < 0.0)
        return acrossReference.dotProduct(axes.acrossView) <
                       alongReference.dotProduct(axes.acrossView)
                   ? alongReference
                   : acrossReference;
    if (acrossReference.dotProduct(before) > alongReference.dotProduct(before))
        return lessAlong(after);
    return acrossReference;
}

/// One record a segment up to the last straight one; each straight segment
/// at a slant to the reference is slanted and dimensioned along
/// slantedSegmentAxis, the others keep the defaults.
LengthRecords referenceRecords(const ShapeSegments& shape,
                               const std::vector<StraightSegment>& straight,
                               const StraightSegment& reference,
                               const AcGeVector3d* viewDirection) {
    const double a = reference.angle;
    const ReferenceAxes axes{
        AcGeVector3d(std::cos(a), std::sin(a), 0.0), AcGeVector3d(-std::sin(a), std::cos(a), 0.0),
        viewDirection != nullptr ? viewDirection->crossProduct(AcGeVector3d::kZAxis)
                                 : AcGeVector3d()};
    LengthRecords made;
    auto nextStraight = straight.begin();
    for (int s = 0; s <= straight.back().index; ++s) {
        made.push_back(std::make_unique<OmRcBarSegmentLengths>());
        if (nextStraight == straight.end() || nextStraight->index != s)
            continue;
        const StraightSegment& segment = *nextStraight++;
        if (!runAtSlant(segment, reference))
            continue;
        made.back()->direction = slantedSegmentAxis(shape, s, axes);
        made.back()->flags |= OmRcBarSegmentLengths::kSlanted;
    }
    return made;
}

/// Adds each variant's lengths along and across its axis to every slanted
/// record, record `m` for segment `m`; a variant that cannot be made, or
/// that has no points for the segment, adds zeros.
void addVariantLengths(const OmRcBarDefinition& definition, int variantCount,
                       const AcGeMatrix3d& placement, const LengthRecords& made) {
    for (int k = 0; k < variantCount; ++k) {
        std::unique_ptr<OmRcBarDefinition> copy;
        try {
            copy = makeVariantCopy(definition, k);
        } catch (const OmRcException&) {
            // A variant that cannot be made (its copy takes a number from a
            // register that could not be made) contributes zero lengths.
        }
        for (int m = 0; m < static_cast<int>(made.size()); ++m) {
            OmRcBarSegmentLengths& record = *made[static_cast<size_t>(m)];
            if ((record.flags & OmRcBarSegmentLengths::kSlanted) == 0)
                continue;
            double length = 0.0;
            AcGeVector3d segment;
            AcGePoint3dArray points;
            if (copy != nullptr && m < copy->getSegmentCount() &&
                copy->getSegmentPoints(m, points) == Acad::eOk && !points.isEmpty()) {
                length = copy->getSegmentLength(m, /*stored=*/true, /*variant=*/-1);
                segment = placement * (points.last() - points.first());
            }
            if (segment.isZeroLength()) {
                record.alongLengths.append(0.0);
                record.acrossLengths.append(0.0);
                continue;
            }
            const double theta = record.direction.angleTo(segment);
            record.alongLengths.append(length * std::cos(theta));
            record.acrossLengths.append(length * std::sin(theta));
        }
    }
}

void handOut(LengthRecords& made, AcArray<OmRcBarSegmentLengths*>& records) {
    for (std::unique_ptr<OmRcBarSegmentLengths>& record : made)
        records.append(record.release());
}

} // namespace

Acad::ErrorStatus
OmRcBarDefinition::getSlantedSegmentLengths(AcGeVector3d* viewDirection, bool skipFirst,
                                            bool skipLast,
                                            AcArray<OmRcBarSegmentLengths*>& records) {
    if (!kindTraits(*this).slantedLengths)
        return Acad::eNotApplicable;

    OmRcBarVertexArray chain;
    getShapeCopy(chain, /*startVector=*/nullptr, /*endVector=*/nullptr, /*startValue=*/nullptr,
                 /*endValue=*/nullptr, /*closure=*/nullptr);
    const ShapeSegments shape(bulgePolyline(chain, placement));
    const std::vector<StraightSegment> straight = shape.straightOnes();
    const std::vector<int> slantedPartners = countSlantedPartners(straight);
    // A shape with fewer than two straight segments, or with one square to
    // all the others, has no slant to dimension: default records only.
    if (straight.size() < 2 ||
        std::find(slantedPartners.begin(), slantedPartners.end(), 0) != slantedPartners.end()) {
        LengthRecords defaults;
        for (int s = 0; s < shape.count(); ++s)
            defaults.push_back(std::make_unique<OmRcBarSegmentLengths>());
        handOut(defaults, records);
        return Acad::eOk;
    }

    LengthRecords made =
        shape.count() == 2 && straight.size() == 2
            ? twoLegRecords(shape, straight)
            : referenceRecords(shape, straight,
                               referenceSegment(straight, slantedPartners, shape.count()),
                               viewDirection);
    if (!made.empty()) {
        if (skipFirst)
            made.front()->flags &= ~OmRcBarSegmentLengths::kSlanted;
        if (skipLast)
            made.back()->flags &= ~OmRcBarSegmentLengths::kSlanted;
    }
    const int variantCount = variants != nullptr ? static_cast<int>(variants->size()) : 0;
    addVariantLengths(*this, variantCount, placement, made);
    handOut(made, records);
    return Acad::eOk;
}
