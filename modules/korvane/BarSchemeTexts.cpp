// The bar scheme's texts and marks in its local frame: segment texts beside
// lines and arcs, the ring's three texts, radius texts with their marks, and
// the hooks with their length texts. Every text is laid down as the left end
// of its base line, a unit direction and a flag saying how it sits against
// its anchor, so that the fit can keep its distance when the figure scales.
#include "core/AngleUtilities.h"
#include "modules/korvane/BarSchemeContext.h"

#include "core/UnitsAndInputs.h"
#include "summary/HooksAndOpening.h"

#include <cmath>

namespace {

/// The bulge of the arc the ring's circumference text sits inside.
constexpr double kCircumferenceBulge = kHalfTurn / 8;

AcGePoint3d planeMidpoint(const AcGePoint3d& a, const AcGePoint3d& b) {
    return AcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0);
}

} // namespace

bool BarSchemeContext::readsUpright(const AcGeVector3d& reference, const AcGeVector3d& direction) {
    return readingDirection(reference, direction).isEqualTo(direction);
}

// Centres the text along a-b on the side its top faces, or on the opposite side when `side` points
// there. The result tells whether the opposite side was taken.
bool BarSchemeContext::placeStraightText(const AcGePoint3d& a, const AcGePoint3d& b,
                                         const AcGePoint2d& size, const AcGeVector3d* side,
                                         AcGePoint3d* position, AcGeVector3d* direction) const {
    const AcGeVector3d d = (b - a).normal();
    *direction = readsUpright(AcGeVector3d::kXAxis, d) ? d : -d;
    AcGeVector3d n = AcGeVector3d::kZAxis.crossProduct(*direction);
    double offset = gap;
    bool farSide = false;
    // The position is on the base line and the text grows back towards the line, so its height is
    // added here. For a = (0, 0), b = (100, 0), a 20 by 5 text and gap 2, the left end is (40, 2),
    // or (40, -7) with the side below, which leaves the text's top 2 from the line.
    if (side != nullptr && n.dotProduct(*side) < 0.0) {
        n = -n;
        offset += size.y;
        farSide = true;
    }
    *position = planeMidpoint(a, b) + n * offset - *direction * (size.x / 2.0);
    return farSide;
}

// Puts the text beyond the arc's middle, or on the chord's side of the arc when `inner`. A
// positive bulge swells to the right of a-b. `under` holds when the arc swells towards the text's
// top, so that an outer text stands on the arc and needs no extra height.
bool BarSchemeContext::placeArcText(const AcGePoint3d& a, const AcGePoint3d& b, double bulge,
                                    const AcGePoint2d& size, bool inner, AcGePoint3d* position,
                                    AcGeVector3d* direction) const {
    const AcGeVector3d chord = b - a;
    const double length = chord.length();
    const AcGeVector3d d = chord.normal();
    bool farSide = false;
    bool under = true;
    if (readsUpright(AcGeVector3d::kXAxis, d)) {
        *direction = d;
        if (bulge >= 0.0) {
            under = false;
            farSide = true;
        }
    } else {
        *direction = -d;
        if (bulge < 0.0) {
            under = false;
            farSide = true;
        }
    }
    // From the chord towards the middle of the arc.
    AcGeVector3d n = d.crossProduct(AcGeVector3d::kZAxis);
    if (bulge < 0.0)
        n = -n;
    double offset = 0.0;
    if (!inner) {
        // |bulge| * length / 2 is the arc's height over its chord. With bulge 0.5 from (0, 0) to
        // (100, 0), a 20 by 5 text and gap 2, the offset is 25 + 2 + 5 = 32 and the left end (40,
        // -32), the top 2 below the arc.
        offset = std::fabs(bulge) * length / 2.0 + gap + (under ? 0.0 : size.y);
    } else {
        // The chord is shortened by the text's width because the arc is nearer to the chord at the
        // text's ends than in its middle. The example above gives 0.5 * 80 / 2 - 2 = 18. The text
        // is now across the arc from where an outer one would be, so the flag flips.
        offset = std::fabs(bulge) * (length - size.x) / 2.0 - gap - (under ? size.y : 0.0);
        farSide = !farSide;
    }
    *position = planeMidpoint(a, b) - *direction * (size.x / 2.0) + n * offset;
    return farSide;
}

// Lays the text along the line from p to the centre, starting a gap away from p and on the side of
// that line turned away from q.
Adesk::Int32 BarSchemeContext::placeRadiusText(const AcGePoint3d& centreOfArc, const AcGePoint3d& p,
                                               const AcGePoint3d& q, const AcGePoint2d& size,
                                               AcGePoint3d* position,
                                               AcGeVector3d* direction) const {
    Adesk::Int32 flags = 0;
    const AcGeVector3d u = (centreOfArc - p).normal();
    // Positive when the centre is left of p-q, which puts q on the right of u; n, the left side,
    // then already points away from q.
    const double turn = (q - p).crossProduct(u).dotProduct(AcGeVector3d::kZAxis);
    AcGeVector3d n = AcGeVector3d::kZAxis.crossProduct(u);
    double along = 0.0;
    double across = 0.0;
    if (readsUpright(xUnit, u)) {
        *direction = u;
        flags += kTextStartsAtAnchor;
        along = gap;
        if (turn >= 0.0) {
            across = gap;
        } else {
            flags += kTextFarSide;
            across = gap + size.y;
            n = -n;
        }
    } else {
        *direction = -u;
        flags += kTextEndsAtAnchor;
        // The text runs towards p here, so its left end is the far one: a text 20 wide with gap 2
        // starts 22 from p and ends 2 from it.
        along = size.x + gap;
        if (turn >= 0.0) {
            flags += kTextFarSide;
            across = gap + size.y;
        } else {
            across = gap;
            n = -n;
        }
    }
    *position = p + n * across + u * along;
    return flags;
}

// Text i goes with the segment from outline point i to i + 1, so this has to run before addHooks
// puts two points in front and before addRadiusMarks appends texts that are already placed.
void BarSchemeContext::placeSegmentTexts() {
    const std::size_t count = texts.strings.size();
    texts.flags.reserve(count);
    texts.positions.reserve(count);
    texts.directions.reserve(count);
    const auto place = [&](const AcGePoint3d& position, const AcGeVector3d& direction,
                           bool farSide) {
        texts.positions.push_back(position);
        texts.directions.push_back(direction);
        texts.flags.push_back(farSide ? kTextFarSide : 0);
    };
    AcGePoint3d position;
    AcGeVector3d direction;

    if (kind == kRingScheme) {
        const double radius = diameter / 2.0;
        // The order is the one layoutRing wrote: the overlap outside the ring, the diameter across
        // it, the circumference inside the quarter between -yUnit and xUnit. The overlap arc spans
        // the sweep beyond a full turn, so an excess of 0.8 gives the bulge tan(0.2), about 0.203.
        for (std::size_t i = 0; i < count && i < 3; ++i) {
            const AcGePoint2d size = textSize(texts.strings[i]);
            if (i == 0)
                placeArcText(outlinePoints.front(), outlinePoints.back(),
                             std::tan((ringSweep - kFullTurn) / 4.0), size, /*inner=*/false,
                             &position, &direction);
            else if (i == 1)
                placeStraightText(centre - xUnit * radius, centre + xUnit * radius, size,
                                  /*side=*/nullptr, &position, &direction);
            else
                placeArcText(centre - yUnit * radius, centre + xUnit * radius,
                             std::tan(kCircumferenceBulge), size, /*inner=*/true, &position,
                             &direction);
            place(position, direction, false);
        }
        return;
    }
    if (kind == kSpringScheme)
        return;

    std::size_t nextArc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const AcGePoint2d size = textSize(texts.strings[i]);
        // A text without a segment still gets an entry, so that positions, directions and flags
        // keep the same index as the strings.
        if (i + 1 >= outlinePoints.size()) {
            place(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, false);
            continue;
        }
        const AcGePoint3d& a = outlinePoints[i];
        const AcGePoint3d& b = outlinePoints[i + 1];
        bool farSide = false;
        if (vertexFlags[i] == kStraightVertex) {
            if (turning == 2) {
                farSide = placeStraightText(a, b, size, /*side=*/nullptr, &position, &direction);
            } else {
                // Outside a closed outline: right of a counterclockwise run.
                AcGeVector3d side = (b - a).crossProduct(AcGeVector3d::kZAxis);
                if (turning == 0)
                    side = -side;
                farSide = placeStraightText(a, b, size, &side, &position, &direction);
            }
        } else {
            farSide = placeArcText(a, b, bulges[i], size, /*inner=*/false, &position, &direction);
            // The projected arc gets its say on position and direction, while the flag from
            // placeArcText is kept. nextArc moves on for spatial arcs alone, since spatialArcs has
            // its own count.
            if (vertexFlags[i] == kSpatialArcVertex && nextArc < spatialArcs.size())
                spatialArcs[nextArc++]->placeText(xUnit, size.x, size.y, gap, &position,
                                                  &direction);
        }
        place(position, direction, farSide);
    }
}

void BarSchemeContext::addRadiusMarks(std::span<const double> radii) {
    if (kind != kPlainScheme && kind != kSpatialScheme)
        return;
    std::size_t nextRadius = 0;
    for (std::size_t i = 0; i + 1 < outlinePoints.size(); ++i) {
        if (vertexFlags[i] != kArcVertex && vertexFlags[i] != kSpatialArcVertex)
            continue;
        if (nextRadius >= radii.size())
            return;
        // Taken before the bulge is tested, so a straight arc uses up its radius too and later
        // arcs keep theirs.
        const double radius = radii[nextRadius++];
        const double bulge = bulges[i];
        // A straight "arc" has no centre to mark.
        if (bulge == 0.0)
            continue;
        // A text that cannot be made is left out; its mark stays.
        const std::optional<std::wstring> value = lengthText(radius);
        const std::optional<std::wstring> text =
            value ? std::optional<std::wstring>(L"R=" + *value) : std::nullopt;
        const AcGePoint2d size = text ? textSize(*text) : AcGePoint2d(0.0, 0.0);

        const AcGePoint3d& p = outlinePoints[i];
        const AcGePoint3d& q = outlinePoints[i + 1];
        const AcGeVector3d chord = q - p;
        // The centre lies on the chord's left normal at (1 - b * b) / (4 * b) times the chord
        // length; a negative result means the right side. For (0, 0) to (100, 0) with bulge 0.5
        // that is 37.5, so the centre is (50, 37.5) and the radius 62.5.
        const AcGeVector3d n = AcGeVector3d::kZAxis.crossProduct(chord).normal();
        const AcGePoint3d arcCentre =
            p + chord / 2.0 + n * ((1.0 - bulge * bulge) / (4.0 * bulge) * chord.length());

        auto mark = std::make_unique<DimensionItem>();
        mark->firstPoint = p;
        mark->secondPoint = q;
        mark->linePoint = arcCentre;
        mark->minimumOffset = size.x + 2.0 * gap;
        mark->setOffsetOnce(size.x + 2.0 * gap);
        radiusMarks.push_back(std::move(mark));

        if (!text)
            continue;
        AcGePoint3d position;
        AcGeVector3d direction;
        const Adesk::Int32 flags = placeRadiusText(arcCentre, p, q, size, &position, &direction);
        texts.append(*text, position, direction, flags);
    }
}

// Adds a bend and a straight piece at each end that has a hook; two points with both hooks become
// six. The ends' directions are changed for the computation and put back before returning.
void BarSchemeContext::addHooks(OmRcBarEnd* startEnd, OmRcBarEnd* endEnd, double diameterOfBar) {
    if (kind == kSpringScheme || outlinePoints.size() < 2)
        return;
    const AcGeVector3d startDirection = startEnd->direction;
    const AcGeVector3d endDirection = endEnd->direction;
    const bool ring = kind == kRingScheme;
    const bool mirrored = !ring && projectionMirrored != 0;
    const double sizeFactor = units()->sizeFactor();

    if (startEnd->type != 0) {
        if (ring)
            startEnd->direction = AcGeVector3d::kYAxis;
        else if (startHookReversed != 0)
            startEnd->direction = -startEnd->direction;
        AcGePoint3d hook[3];
        double bendBulge = 0.0;
        computeHookVertices(*startEnd, outlinePoints[0], outlinePoints[1], bulges[0], diameterOfBar,
                            sizeFactor, mirrored, hook, &bendBulge);
        // The first point moves to where the bend meets the bar. This must precede the insertion,
        // after which index 0 is the hook's tip and the order is tip, bend, outline.
        outlinePoints[0] = hook[0];
        outlinePoints.insert(outlinePoints.begin(), {hook[2], hook[1]});
        bulges.insert(bulges.begin(), {0.0, bendBulge});
        vertexFlags.insert(vertexFlags.begin(), {kHookStraightVertex, kHookBendVertex});
        addSegmentText(units(), kFigureLengthUnit, outlinePoints[0], outlinePoints[1],
                       outlinePoints[2], AcGeVector3d::kXAxis, startEnd->roundedLength, textStyle,
                       gap, &texts);
    }
    if (endEnd->type != 0) {
        // Taken after the start hook is in, which has shifted the last index by two.
        const std::size_t e = outlinePoints.size() - 1;
        if (ring)
            endEnd->direction = -AcGeVector3d::kYAxis;
        else if (endHookReversed != 0)
            endEnd->direction = -endEnd->direction;
        AcGePoint3d hook[3];
        double bendBulge = 0.0;
        // The end is walked backwards, from the last point to the one before, so the last bulge
        // goes in negated and the bend's bulge is negated again when stored in outline order.
        computeHookVertices(*endEnd, outlinePoints[e], outlinePoints[e - 1], -bulges[e - 1],
                            diameterOfBar, sizeFactor, mirrored, hook, &bendBulge);
        outlinePoints[e] = hook[0];
        bulges[e] = -bendBulge;
        vertexFlags[e] = kHookBendVertex;
        outlinePoints.push_back(hook[1]);
        bulges.push_back(0.0);
        vertexFlags.push_back(kHookStraightVertex);
        outlinePoints.push_back(hook[2]);
        bulges.push_back(0.0);
        vertexFlags.push_back(kLastVertex);
        const std::size_t last = outlinePoints.size() - 1;
        addSegmentText(units(), kFigureLengthUnit, outlinePoints[last], outlinePoints[last - 1],
                       outlinePoints[last - 2], AcGeVector3d::kXAxis, endEnd->roundedLength,
                       textStyle, gap, &texts);
    }
    startEnd->direction = startDirection;
    endEnd->direction = endDirection;
}
