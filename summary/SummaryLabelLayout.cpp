// Oblique labels and segment texts of summary figures.
#include "summary/SummaryLabelLayout.h"

#include "core/AngleUtilities.h"
#include "core/UnitsAndInputs.h"
#include "core/ValueTexts.h"
#include "summary/Korvane.h"
#include "summary/VariableLengthList.h"

#include <algorithm>
#include <cmath>

namespace {

/// Lines this close in angle are parallel, or perpendicular.
constexpr double kAngleTolerance = 0.0175;
/// A reference candidate this close to horizontal is taken first.
constexpr double kHorizontalTolerance = 0.01;
// Serves two tests: a bulge of at least this size makes a segment an arc, and a vector shorter
// than this counts as having no direction.
constexpr double kStraight = 1e-6;
/// A segment text is cut to this many characters.
constexpr int kSegmentTextSize = 20;

// Expects an angle from 0 to a full turn. The full turn is listed beside 0 because a direction
// just short of it, such as 6.27, is as good as 0.
bool isOnAxis(double angle) {
    for (double axis : {0.0, kQuarterTurn, kHalfTurn, 3 * kQuarterTurn, kFullTurn})
        if (std::fabs(angle - axis) < kAngleTolerance)
            return true;
    return false;
}

bool isHorizontal(double angle) {
    for (double axis : {0.0, kHalfTurn, kFullTurn})
        if (std::fabs(angle - axis) < kHorizontalTolerance)
            return true;
    return false;
}

/// The angle of `v` from the world X axis, counter-clockwise, in [0, 2π).
double directionAngle(const AcGeVector3d& v) {
    return AcGeVector3d::kXAxis.angleTo(v, AcGeVector3d::kZAxis);
}

// Flips `axis` when it points against `v`, so its dot product with `v` is never negative. An axis
// square to `v` keeps its sign.
AcGeVector3d facing(const AcGeVector3d& axis, const AcGeVector3d& v) {
    return axis.dotProduct(v) < 0.0 ? -axis : axis;
}

// `size` counts the terminator, so 20 leaves at most 19 characters. The buffer still holds at
// least kUnitTextSize characters, because writeFigureLength may fill that many before the text is
// cut.
std::wstring dimensionText(UnitsAndInputs* units, Adesk::Int32 lengthUnit, double value, int size) {
    std::vector<ACHAR> buffer(static_cast<size_t>(std::max(size, kUnitTextSize)), L'\0');
    writeFigureLength(units, lengthUnit, value, buffer.data());
    return std::wstring(buffer.data()).substr(0, static_cast<size_t>(size - 1));
}

// `index` is the segment's place in the outline, which differs from its place in the list of
// straight segments once an arc has been skipped. `conflicts` counts the straight segments that
// are neither parallel nor perpendicular to it.
struct StraightSegment {
    size_t index;
    double length;
    double angle;
    int conflicts;
};

/// The segment whose axes the labels run along: the fewest conflicts; among
/// several, a horizontal end of a three-segment outline, else the middle one
/// of an odd count and the longest of an even one.
size_t referenceSegment(const std::vector<StraightSegment>& straight, size_t segmentCount) {
    // The result is a position in `straight`, not an outline index; the caller uses it to index
    // both `straight` and the oblique matrix.
    int fewest = straight.front().conflicts;
    for (const StraightSegment& s : straight)
        fewest = std::min(fewest, s.conflicts);
    std::vector<size_t> tied;
    for (size_t k = 0; k < straight.size(); ++k)
        if (straight[k].conflicts == fewest)
            tied.push_back(k);
    if (tied.size() == 1)
        return tied.front();
    if (segmentCount == 3 && straight.size() == 3) {
        if (isHorizontal(straight[0].angle))
            return 0;
        if (isHorizontal(straight[2].angle))
            return 2;
    }
    if (tied.size() % 2 == 1)
        return tied[tied.size() / 2];
    // The strict comparison keeps the earliest of equally long segments.
    size_t longest = tied.front();
    for (size_t k : tied)
        if (straight[k].length > straight[longest].length)
            longest = k;
    return longest;
}

/// The axis of `axes` a label on segment `s` runs along first.
AcGeVector3d labelAxis(std::span<const AcGePoint3d> p, size_t s, size_t n,
                       const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                       const AcGeVector3d& xDirection) {
    const AcGeVector3d v = p[s + 1] - p[s];
    const AcGeVector3d x = facing(xAxis, v);
    const AcGeVector3d y = facing(yAxis, v);
    // Both neighbour vectors point away from this segment: `next` from its end, `prev` from its
    // start. An end segment has one neighbour, which then stands in for the missing one too.
    AcGeVector3d next = s + 1 < n ? p[s + 2] - p[s + 1] : AcGeVector3d();
    AcGeVector3d prev = s > 0 ? p[s - 1] - p[s] : AcGeVector3d();
    if (s + 1 >= n)
        next = prev;
    if (s == 0)
        prev = next;
    const AcGeVector3d outward = xDirection.crossProduct(AcGeVector3d::kZAxis);
    // Cross products of opposite sign mean the neighbours leave on opposite sides, as in a Z, so
    // neither side is free. The choice then falls to the axis leaning further toward `outward`,
    // which is -Y when xDirection is +X.
    if (v.crossProduct(next).dotProduct(v.crossProduct(prev)) < 0.0)
        return x.dotProduct(outward) > y.dotProduct(outward) ? x : y;
    // The first leg starts along the returned axis, so the corner lands on that side. With axes X
    // and Y, v = (1,1) and both neighbours along +Y, y leans toward them more than x does; x is
    // returned and the corner falls below the segment, away from them.
    return y.dotProduct(prev) > x.dotProduct(prev) && y.dotProduct(next) > x.dotProduct(next) ? x
                                                                                              : y;
}

std::unique_ptr<ObliqueLabelDirection> labelledAlong(const AcGeVector3d& direction) {
    auto record = std::make_unique<ObliqueLabelDirection>();
    record->flags |= ObliqueLabelDirection::kLabelled;
    record->direction = direction;
    return record;
}

/// The direction of the segments either side of record `i`, when they run
/// along one line; a zero vector when there is none.
AcGeVector3d neighbourDirection(std::span<const AcGePoint3d> p, size_t i, size_t count) {
    if (count <= 1)
        return AcGeVector3d();
    if (i < 1)
        return i + 2 < p.size() ? (p[i + 2] - p[i + 1]).normal() : AcGeVector3d();
    // `count` is the number of records, not of segments, so the last record looks only at the
    // segment before it, even if an arc follows.
    if (i >= count - 1)
        return (p[i] - p[i - 1]).normal();
    if (i + 2 >= p.size())
        return AcGeVector3d();
    const AcGeVector3d pv = p[i] - p[i - 1];
    const AcGeVector3d nv = facing(p[i + 2] - p[i + 1], pv);
    // The sum is taken before normalising, so the longer neighbour weighs more in the common
    // direction.
    return pv.angleTo(nv) < kAngleTolerance ? (pv + nv).normal() : AcGeVector3d();
}

/// How far a text sits from its line: the gap, and its own height more when
/// it reads toward the line's far side (`side` the turn from its line to the
/// neighbour it keeps away from), which the flag records.
struct TextOffset {
    double distance;
    Adesk::Int32 flag;
};

// Text rises to the left of its reading direction. If that is toward the line, the base line must
// stand off by the height as well, or the text would cross the line: gap 2 and height 5 give 7. A
// `side` of zero gives the gap alone.
TextOffset textOffset(bool readsAlongLine, double side, double gap, double height) {
    if ((readsAlongLine && side > 0.0) || (!readsAlongLine && side < 0.0))
        return {gap + height, SummaryTextList::kMovedAcross};
    return {gap, 0};
}

} // namespace

// Without keepsFlags the flags list stays as it was, so only the other three lists run parallel.
void SummaryTextList::append(const std::wstring& text, const AcGePoint3d& position,
                             const AcGeVector3d& direction, Adesk::Int32 flag) {
    strings.push_back(text);
    positions.push_back(position);
    directions.push_back(direction);
    if (keepsFlags)
        flags.push_back(flag);
}

// Reversing `b` when it points away from `a` turns an obtuse angle into its supplement: 135
// degrees becomes 45.
double acuteAngleBetween(const AcGeVector3d& a, const AcGeVector3d& b) {
    return a.angleTo(a.dotProduct(b) <= 0.0 ? -b : b);
}

// The angle is measured counter-clockwise through the full turn, so a line running at 180 degrees
// to xDirection is reversed and reads at 0.
AcGeVector3d readingDirection(const AcGeVector3d& xDirection, const AcGeVector3d& u) {
    const double angle = xDirection.angleTo(u, AcGeVector3d::kZAxis);
    return angle <= kUpsideDownFrom || angle >= kUpsideDownTo ? u : -u;
}

int appendDefaultObliqueLabelDirections(int count, ObliqueLabelDirections* directions) {
    for (int i = 0; i < count; ++i)
        directions->push_back(std::make_unique<ObliqueLabelDirection>());
    return count;
}

// `directions` should be empty on entry: records are matched to segments by position, and the
// padding below counts what the list already holds. Arcs after the last straight segment may get
// no record, so the list can end up shorter than the outline.
void computeObliqueLabelDirections(std::span<const AcGePoint3d> points,
                                   std::span<const double> bulges, const AcGeVector3d& xDirection,
                                   ObliqueLabelDirections* directions, bool clearFirst,
                                   bool clearLast) {
    if (points.size() < 2)
        return;
    const size_t n = points.size() - 1;
    const int allSegments = static_cast<int>(n);
    std::vector<StraightSegment> straight;
    for (size_t i = 0; i < n; ++i) {
        // A segment without an entry in `bulges` counts as straight.
        if (i < bulges.size() && std::fabs(bulges[i]) >= kStraight)
            continue;
        const AcGeVector3d v = points[i + 1] - points[i];
        straight.push_back({i, v.length(), directionAngle(v), 0});
    }
    if (straight.size() < 2) {
        appendDefaultObliqueLabelDirections(allSegments, directions);
        return;
    }

    const size_t j = straight.size();
    std::vector<std::vector<bool>> oblique(j, std::vector<bool>(j, false));
    // Each pair is tested once and counted for both sides. When row `a` ends, its count is
    // complete, since earlier rows have already added their pairs with it.
    for (size_t a = 0; a < j; ++a) {
        for (size_t b = a + 1; b < j; ++b) {
            if (isOnAxis(std::fabs(straight[b].angle - straight[a].angle)))
                continue;
            oblique[a][b] = oblique[b][a] = true;
            ++straight[a].conflicts;
            ++straight[b].conflicts;
        }
        // A segment square to every other one leaves nothing to label by.
        if (straight[a].conflicts == 0) {
            appendDefaultObliqueLabelDirections(allSegments, directions);
            return;
        }
    }

    // An outline of just two straight segments is labelled along the world axes, not along a
    // reference segment; a segment already on a world axis gets no label.
    if (n == 2 && j == 2) {
        for (size_t s = 0; s < 2; ++s) {
            if (isOnAxis(straight[s].angle)) {
                directions->push_back(std::make_unique<ObliqueLabelDirection>());
                continue;
            }
            const AcGeVector3d v = points[s + 1] - points[s];
            const AcGeVector3d x = facing(AcGeVector3d::kXAxis, v);
            const AcGeVector3d y = facing(AcGeVector3d::kYAxis, v);
            // `other` leads from the shared corner along the other segment, and the axis leaning
            // less toward it wins. For (0,0), (100,0), (200,100) the second segment has other =
            // (-100,0): y gives 0 and x gives -100, so x is taken and the label's corner is
            // (200,0).
            const AcGeVector3d other = s == 0 ? points[2] - points[1] : points[0] - points[1];
            directions->push_back(
                labelledAlong(y.dotProduct(other) <= x.dotProduct(other) ? y : x));
        }
    } else {
        const size_t reference = referenceSegment(straight, n);
        const double theta = straight[reference].angle;
        // The reference direction and its perpendicular in the XY plane; a reference at 30 degrees
        // gives axes at 30 and 120.
        const AcGeVector3d xAxis(std::cos(theta), std::sin(theta), 0.0);
        const AcGeVector3d yAxis(-std::sin(theta), std::cos(theta), 0.0);
        for (size_t a = 0; a < j; ++a) {
            const size_t s = straight[a].index;
            // Fills in unlabelled records for the arcs skipped before this segment, so that a
            // record's position equals its segment's index.
            while (directions->size() < s)
                directions->push_back(std::make_unique<ObliqueLabelDirection>());
            if (oblique[reference][a])
                directions->push_back(
                    labelledAlong(labelAxis(points, s, n, xAxis, yAxis, xDirection)));
            else
                directions->push_back(std::make_unique<ObliqueLabelDirection>());
        }
    }

    if (directions->empty())
        return;
    // Only the flag is cleared; the record stays, keeping the list aligned with the segments.
    if (clearFirst)
        directions->front()->flags &= ~ObliqueLabelDirection::kLabelled;
    if (clearLast)
        directions->back()->flags &= ~ObliqueLabelDirection::kLabelled;
}

void buildObliqueLabels(UnitsAndInputs* units, Adesk::Int32 lengthUnit,
                        std::span<const double> lengths, std::span<const AcGePoint3d> points,
                        const ObliqueLabelDirections& directions, ObliqueLabels* labels,
                        const AcGeVector3d& xDirection, const AcGiTextStyle& style, double gap,
                        SummaryTextList* texts, bool lengthsOnAxis, double diameter,
                        const VariableLengthList* variableLengths, double step) {
    // Record `i` reads points i and i + 1, so there must be more points than records. Otherwise
    // nothing is appended.
    if (directions.size() >= points.size())
        return;
    const size_t count = directions.size();
    for (size_t i = 0; i < count; ++i) {
        if (!directions[i]->isLabelled())
            continue;
        const AcGeVector3d d = directions[i]->direction;
        const AcGeVector3d segment = points[i + 1] - points[i];
        auto label = std::make_unique<ObliqueLabel>();
        label->segmentStart = points[i];
        // Projecting the segment onto the unit vector `d` puts the right angle here: from (0,0) to
        // (200,200) with d = X the corner is (200,0).
        label->corner = points[i] + d * segment.dotProduct(d);
        label->segmentEnd = points[i + 1];

        const double phi = acuteAngleBetween(d, segment);
        // A supplied length takes precedence over the drawn one, while the angle still comes from
        // the points.
        const double length = i < lengths.size() ? lengths[i] : segment.length();
        double firstLeg = length * std::cos(phi);
        double secondLeg = length * std::sin(phi);
        // The correction moves the same amount from one leg to the other, so their sum is
        // unchanged. With a diameter of 10 at 45 degrees, legs of 200 become 192.9 and 207.1
        // beside a neighbour along `d`, and the reverse beside one across it. Other neighbour
        // angles leave the legs alone.
        if (!lengthsOnAxis) {
            const AcGeVector3d neighbour = neighbourDirection(points, i, count);
            if (!neighbour.isZeroLength()) {
                const double beta = acuteAngleBetween(neighbour, d);
                if (beta < kAngleTolerance) {
                    firstLeg -= diameter * std::cos(phi);
                    secondLeg += diameter * std::cos(phi);
                } else if (std::fabs(beta - kQuarterTurn) < kAngleTolerance) {
                    firstLeg += diameter * std::sin(phi);
                    secondLeg -= diameter * std::sin(phi);
                }
            }
        }

        // Rounding follows the diameter correction, and each leg is rounded by itself.
        Korvane::roundToMultiple(step, &firstLeg);
        Korvane::roundToMultiple(step, &secondLeg);

        std::wstring first, second;
        // The computed legs are written only when the variable-length list is absent or answers
        // false for this segment.
        if (variableLengths == nullptr ||
            !variableLengths->obliqueLegLabels(static_cast<Adesk::Int32>(i), &first, &second)) {
            first = dimensionText(units, lengthUnit, firstLeg, kValueTextSize);
            second = dimensionText(units, lengthUnit, secondLeg, kValueTextSize);
        }
        // The indices must be taken before addObliqueLabelTexts runs, as it appends exactly two
        // texts, first leg then second.
        label->firstTextIndex = static_cast<Adesk::Int32>(texts->strings.size());
        label->secondTextIndex = label->firstTextIndex + 1;
        label->segmentIndex = static_cast<Adesk::Int32>(i);
        addObliqueLabelTexts(*label, first, second, xDirection, style, gap, texts);
        labels->push_back(std::move(label));
    }
}

void addObliqueLabelTexts(const ObliqueLabel& label, const std::wstring& first,
                          const std::wstring& second, const AcGeVector3d& xDirection,
                          const AcGiTextStyle& style, double gap, SummaryTextList* texts) {
    const AcGePoint3d& corner = label.corner;
    AcGeVector3d u = (label.segmentStart - corner).normal();
    AcGePoint3d middle = corner + (label.segmentStart - corner) / 2.0;
    AcGeVector3d w = (label.segmentEnd - corner).normal();
    // Positive when the other leg lies counter-clockwise from this one, which tells textOffset on
    // which side of the line the text must stay clear.
    double side = AcGeVector3d::kZAxis.dotProduct(u.crossProduct(w));
    for (const std::wstring* text : {&first, &second}) {
        const AcGePoint2d size =
            style.extents(text->c_str(), Adesk::kTrue, /*length=*/-1, Adesk::kTrue);
        const AcGeVector3d direction = readingDirection(xDirection, u);
        const TextOffset offset = textOffset(direction == u, side, gap, size.y);
        // The position is the start of the base line: half the width back from the leg's middle
        // and away from the other leg. With the corner at (0,0), ends at (-100,0) and (0,100), gap
        // 2 and a 30 by 5 text, the first text starts at (-65,-7) and its top stays 2 below the
        // leg.
        texts->append(*text, middle - w * offset.distance - direction * (size.x / 2.0), direction,
                      offset.flag);

        // The legs swap roles for the second text. `w` must take the old `u` before `u` is
        // overwritten, and the swap reverses the sign of `side`.
        w = u;
        side = -side;
        u = (label.segmentEnd - corner).normal();
        middle = corner + (label.segmentEnd - corner) / 2.0;
    }
}

void writeFigureLength(UnitsAndInputs* units, Adesk::Int32 lengthUnit, double value, ACHAR* text) {
    if (lengthUnit == kFigureLengthUnit)
        units->loadDimensionTextFunctions().RozmerTextuKotyProNacteni(&value, text);
    else
        units->loadDimensionFunctions().RozmerProNacteniC(&value, text, /*format=*/-3, lengthUnit);
}

void addSegmentText(UnitsAndInputs* units, Adesk::Int32 lengthUnit, const AcGePoint3d& start,
                    const AcGePoint3d& end, const AcGePoint3d& next, const AcGeVector3d& xDirection,
                    double value, const AcGiTextStyle& style, double gap, SummaryTextList* texts) {
    // A vector too short to normalise, as when `next` equals `end`, is replaced by the X axis.
    const auto unitOrX = [](const AcGeVector3d& v) {
        return v.length() < kStraight ? AcGeVector3d::kXAxis : v.normal();
    };
    const AcGeVector3d v = unitOrX(end - start);
    const AcGeVector3d w = unitOrX(next - end);
    const AcGePoint3d middle = start + (end - start) / 2.0;

    const std::wstring text = dimensionText(units, lengthUnit, value, kSegmentTextSize);
    const AcGePoint2d size = style.extents(text.c_str(), Adesk::kTrue, /*length=*/-1, Adesk::kTrue);
    // Starts with the left-hand normal and flips it if the next segment bends that way. From (0,0)
    // to (100,0) and on to (100,50), the text goes below the line. A next segment in line with
    // this one leaves it on the left.
    AcGeVector3d outward = AcGeVector3d::kZAxis.crossProduct(v);
    if (outward.dotProduct(w) > 0.0)
        outward = -outward;
    const double side = AcGeVector3d::kZAxis.dotProduct(v.crossProduct(w));
    const AcGeVector3d direction = readingDirection(xDirection, v);
    const TextOffset offset = textOffset(direction == v, side, gap, size.y);
    texts->append(text, middle - direction * (size.x / 2.0) + outward * offset.distance, direction,
                  offset.flag);
}
