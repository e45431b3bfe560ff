// The bands and joints of a wide pline record.
#include "host/gi/PlineBands.h"

#include "host/ge/AcGeCircArc3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace plinebands {

namespace {

/// The end of a wide segment of a pline: where it ends, its direction there
/// and its half width.
struct BandEnd {
    AcGePoint3d point;
    AcGeVector3d tangent;
    double halfWidth = 0.0;
};

/// The outline of a segment drawn with widths: the edge on one side from
/// start to end, then the other edge back, the width changing evenly.
std::vector<AcGePoint3d> bandOutline(const SegmentSamples& samples, double startWidth,
                                     double endWidth) {
    const std::size_t count = samples.points.size();
    std::vector<AcGePoint3d> outline(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = count < 2 ? 0.0 : static_cast<double>(i) / static_cast<double>(count - 1);
        const AcGeVector3d half =
            samples.across[i] * ((startWidth + (endWidth - startWidth) * t) / 2.0);
        outline[i] = samples.points[i] + half;
        outline[2 * count - 1 - i] = samples.points[i] - half;
    }
    return outline;
}

/// The joint of two wide segments that meet at an angle, on the outside of
/// the turn, so the band keeps its width round the corner as the host shows
/// it: mitred, or bevelled where the mitre would reach further than four
/// half widths or the widths differ. Empty where the segments run on.
std::vector<AcGePoint3d> bandJoint(const BandEnd& in, const BandEnd& out,
                                   const AcGeVector3d& normal) {
    constexpr double kMitreLimit = 4.0;
    const double turn = in.tangent.crossProduct(out.tangent).dotProduct(normal);
    if (std::fabs(turn) < 1e-9)
        return {};
    const double side = turn > 0.0 ? -1.0 : 1.0;
    const AcGeVector3d first = normal.crossProduct(in.tangent) * side;
    const AcGeVector3d second = normal.crossProduct(out.tangent) * side;
    const AcGePoint3d& corner = in.point;
    std::vector<AcGePoint3d> joint = {corner, corner + first * in.halfWidth};
    const AcGeVector3d bisector = first + second;
    const double cosine = bisector.isZeroLength() ? 0.0 : bisector.normal().dotProduct(first);
    if (std::fabs(in.halfWidth - out.halfWidth) < 1e-9 && cosine > 1.0 / kMitreLimit)
        joint.push_back(corner + bisector.normal() * (in.halfWidth / cosine));
    joint.push_back(corner + second * out.halfWidth);
    return joint;
}

} // namespace

int arcSegments(double sweep) {
    // Far below what a picture shows: a millionth of a segment.
    constexpr double kNoise = 1e-6;
    const double segments = sweep / (2.0 * std::numbers::pi) * kSegmentsPerTurn;
    return std::max(1, static_cast<int>(std::ceil(segments - kNoise)));
}

SegmentSamples segmentSamples(const AcGePoint3d& from, const AcGePoint3d& to, double bulge,
                              const AcGeVector3d& normal) {
    const AcGeVector3d chord = to - from;
    const double length = chord.length();
    if (bulge == 0.0 || length == 0.0) {
        const AcGeVector3d across =
            length == 0.0 ? AcGeVector3d() : normal.crossProduct(chord).normal();
        return {{from, to}, {across, across}};
    }
    // A positive bulge turns counter-clockwise about the normal, so the
    // arc's middle lies on the right of the chord, at the sagitta.
    const AcGePoint3d middle =
        from + chord / 2.0 + chord.crossProduct(normal).normal() * (bulge * length / 2.0);
    const AcGeCircArc3d arc(from, middle, to);
    if (arc.isDegenerate()) {
        const AcGeVector3d across = normal.crossProduct(chord).normal();
        return {{from, to}, {across, across}};
    }
    const double sweep = arc.endAng() - arc.startAng();
    const int segments = arcSegments(sweep);
    SegmentSamples samples;
    for (int i = 0; i <= segments; ++i) {
        const AcGePoint3d point = arc.evalPoint(arc.startAng() + sweep * i / segments);
        samples.points.push_back(point);
        samples.across.push_back((point - arc.center()).normal());
    }
    if (samples.points.front().distanceTo(from) > samples.points.back().distanceTo(from)) {
        std::reverse(samples.points.begin(), samples.points.end());
        std::reverse(samples.across.begin(), samples.across.end());
    }
    return samples;
}

void walk(const RecordedPrimitive& pline,
          const std::function<void(std::size_t, const SegmentSamples&)>& thin,
          const std::function<void(const std::vector<AcGePoint3d>&)>& band) {
    const std::vector<AcGePoint3d>& points = pline.points;
    const RecordedPlineRange& range = pline.pline();
    std::optional<BandEnd> lastBand;
    for (std::size_t i = 0; i + 1 < points.size() && i < range.bulges.size(); ++i) {
        const SegmentSamples samples =
            segmentSamples(points[i], points[i + 1], range.bulges[i], pline.normal);
        const double startWidth = range.startWidths[i];
        const double endWidth = range.endWidths[i];
        if (!(startWidth > 0.0 || endWidth > 0.0)) {
            lastBand.reset();
            thin(i, samples);
            continue;
        }
        band(bandOutline(samples, startWidth, endWidth));
        const std::vector<AcGePoint3d>& along = samples.points;
        if (along.front().isEqualTo(along.back()))
            continue;
        const BandEnd start{along.front(), (along[1] - along[0]).normal(), startWidth / 2.0};
        if (lastBand && lastBand->point.isEqualTo(start.point)) {
            const std::vector<AcGePoint3d> joint = bandJoint(*lastBand, start, pline.normal);
            if (!joint.empty())
                band(joint);
        }
        lastBand = BandEnd{along.back(), (along.back() - along[along.size() - 2]).normal(),
                           endWidth / 2.0};
    }
}

} // namespace plinebands
