// The spring wave, its extents and its dimension items.
#include "summary/SpringOutline.h"

#include "core/AngleUtilities.h"
#include "core/UnitsAndInputs.h"
#include "host/db/AcDbPolyline.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Turns lists of section heights and pitches into a sine wave along an axis, the rectangle around
// it and the dimensions beside it. A single sampler appends the wave's vertices, both for drawing
// and for callers with a polyline of their own; it carries the height and phase reached from
// section to section, so the wave stays unbroken where the pitch changes. The dimension builder
// follows the phase in the same way to start its pitch dimensions on crests. It places them by
// converted, scaled lengths but takes the texts from the stored ones.
constexpr double kZero = 1e-6;
constexpr int kFewestSegmentsPerTurn = 4;
constexpr int kMostSegmentsPerTurn = 256;
/// The figures dimension the first three sections.
constexpr size_t kDimensionedSections = 3;
/// A section shorter than this, or of a smaller pitch, gets no dimensions;
/// pitches this close are one section's.
constexpr double kShortestDimensionedHeight = 0.01;
constexpr double kPitchTolerance = 0.001;

// A missing entry reads as 0, so lists shorter than three sections need no special case: a zero
// height is never listed.
double entry(std::span<const double> values, size_t index) {
    return index < values.size() ? values[index] : 0.0;
}

// A NaN height or pitch fails its comparison and is skipped too. The pitch test also keeps the
// sampler from dividing by zero.
bool isDrawnSection(double height, double pitch) {
    return height >= kZero && pitch >= kZero;
}

/// Samples the sections into the polyline; `segmentsPerTurn` gives the count
/// for a section's pitch.
template <class SegmentsPerTurn>
void sampleWave(AcDbPolyline* polyline, std::span<const double> heights,
                std::span<const double> pitches, const SpringFrame& frame,
                SegmentsPerTurn segmentsPerTurn) {
    // The shorter list decides, because addSpringVertices passes its lists on without comparing
    // their lengths.
    const size_t sections = std::min(heights.size(), pitches.size());
    const double amplitude = frame.coilDiameter / 2.0;
    double startHeight = 0.0; // of the drawn sections before
    double startPhase = 0.0;  // their turns, fractions included
    for (size_t i = 0; i < sections; ++i) {
        const double height = heights[i];
        const double pitch = pitches[i];
        // A skipped section advances neither height nor phase, so the next drawn one starts where
        // the last one ended.
        if (!isDrawnSection(height, pitch))
            continue;
        // Turns are rounded up, with one as the least: height 25 at pitch 10 counts as 3 turns, so
        // 16 segments per turn give 48 segments over 2.5 waves. The resulting count must be at
        // least 1, as it divides the height below.
        const double turns = std::max(1.0, std::ceil(height / pitch));
        const double count = segmentsPerTurn(pitch) * turns;
        // A section of more turns than a polyline can hold is cut there.
        const int vertices = static_cast<int>(std::min(count, 1e6));
        // The step comes from the capped count, so the segments still span the whole height and
        // only grow longer.
        const double step = height / vertices;
        for (int j = 0; j <= vertices; ++j) {
            const double along = startHeight + j * step;
            const double phase = startPhase + (along - startHeight) / pitch;
            const AcGePoint3d point = frame.base +
                                      frame.across * (amplitude * std::sin(kFullTurn * phase)) +
                                      frame.axis * along;
            polyline->addVertexAt(polyline->numVerts(), AcGePoint2d(point.x, point.y));
        }
        // Adding the exact turns, not the rounded ones, keeps the wave continuous: 25 at pitch 10
        // leaves the phase at 2.5, and the next section goes on from mid-wave.
        startHeight += height;
        startPhase += height / pitch;
    }
}

/// A stored length in drawing units, scaled.
double converted(UnitsAndInputs* units, double stored, double scale) {
    // The conversion works in place on this function's own copy, so the caller's stored length is
    // unchanged.
    units->RozmerProNacteni(&stored, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
    return stored * scale;
}

/// A section of the dimensioned figure: converted and stored height and pitch.
struct ListedSection {
    double height, pitch;
    double storedHeight, storedPitch;
};

/// The part of a turn from a section's start, at `phase`, to the next crest
/// on the across side, which lies a quarter turn into a wave.
double toNextCrest(double phase) {
    // For a phase from 0 up to 1 the result is again from 0 up to 1: phase 0.5 gives 0.75, while
    // phase 0.1 gives 1.15 and so 0.15.
    const double part = 1.25 - phase;
    return part >= 1.0 ? part - 1.0 : part;
}

double fraction(double value) {
    return value - std::floor(value);
}

} // namespace

void drawSpringOutline(AcGiWorldDraw* worldDraw, std::span<const double> heights,
                       std::span<const double> pitches, const SpringFrame& frame, double width) {
    const double radius = frame.coilDiameter / 2.0;
    if (heights.size() != pitches.size() || radius < kZero)
        return;
    const double deviation = worldDraw->deviation(kAcGiMaxDevForCurve, frame.base);
    const auto segmentsPerTurn = [&](double pitch) {
        // The pitch cancels out in pitch / c: a deviation of 1 at radius 100 gives 2 pi / 0.1 =
        // 62.8, so 63 segments at any pitch.
        const double c = pitch * std::sqrt(deviation / radius) / kFullTurn;
        if (c == 0.0)
            return kMostSegmentsPerTurn;
        return static_cast<int>(std::clamp(std::ceil(pitch / c), double{kFewestSegmentsPerTurn},
                                           double{kMostSegmentsPerTurn}));
    };
    AcDbPolyline polyline(kMostSegmentsPerTurn);
    sampleWave(&polyline, heights, pitches, frame, segmentsPerTurn);
    if (polyline.numVerts() == 0)
        return;
    polyline.setConstantWidth(width);
    // The last argument counts segments, one fewer than the vertices.
    worldDraw->geometry().pline(polyline, /*fromIndex=*/0, polyline.numVerts() - 1);
}

int addSpringVertices(AcDbPolyline* polyline, std::span<const double> heights,
                      std::span<const double> pitches, const SpringFrame& frame,
                      int segmentsPerTurn) {
    sampleWave(polyline, heights, pitches, frame, [&](double) { return segmentsPerTurn; });
    return static_cast<int>(heights.size());
}

void springOutlineExtents(const AcGeVector3d& first, const AcGeVector3d& second,
                          const SpringFrame& frame, double totalHeight, AcGeVector2d* extents,
                          AcGePoint3d* corner) {
    const AcGeVector3d halfAcross = frame.across * (frame.coilDiameter / 2.0);
    const AcGePoint3d corners[4] = {frame.base - halfAcross, frame.base + halfAcross,
                                    frame.base + halfAcross + frame.axis * totalHeight,
                                    frame.base - halfAcross + frame.axis * totalHeight};
    double low[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    // lowest(), not min(), which is the smallest positive double and would be wrong for measures
    // that are all negative.
    double high[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const AcGePoint3d& point : corners) {
        const double measures[2] = {point.asVector().dotProduct(first),
                                    point.asVector().dotProduct(second)};
        for (int k = 0; k < 2; ++k) {
            low[k] = std::min(low[k], measures[k]);
            high[k] = std::max(high[k], measures[k]);
        }
    }
    *extents = AcGeVector2d(high[0] - low[0], high[1] - low[1]);
    // Rebuilding a point from its two measures works only when the directions are perpendicular
    // unit vectors.
    AcGePoint3d lowest = AcGePoint3d::kOrigin + first * low[0] + second * low[1];
    lowest.z = 0.0;
    *corner = lowest;
}

int buildSpringTurns(SpringDimensions* dimensions, std::span<const double> heights,
                     std::span<const double> pitches, const SpringFrame& frame, double textHeight,
                     double scale, UnitsAndInputs* units) {
    units->loadDimensionFunctions();
    const AcGePoint3d& o = frame.base;
    const AcGeVector3d& u = frame.across;
    const AcGeVector3d& w = frame.axis;
    const double h = textHeight;
    const double radius = converted(units, frame.coilDiameter / 2.0, scale);

    double totalHeight = 0.0;
    double storedTotal = 0.0;
    std::vector<ListedSection> listed;
    for (size_t i = 0; i < kDimensionedSections; ++i) {
        const ListedSection section{converted(units, entry(heights, i), scale),
                                    converted(units, entry(pitches, i), scale), entry(heights, i),
                                    entry(pitches, i)};
        // The totals are summed before the listing test, so a height left out of the list still
        // counts in them.
        totalHeight += section.height;
        storedTotal += section.storedHeight;
        if (!(section.storedHeight > kShortestDimensionedHeight &&
              section.storedPitch > kPitchTolerance))
            continue;
        // The comparison is with the pitch that opened the listed section, which merging leaves as
        // it was: after 10 and 10.0005 have joined, 10.0012 opens a new section.
        if (!listed.empty() &&
            std::fabs(section.storedPitch - listed.back().storedPitch) <= kPitchTolerance) {
            listed.back().height += section.height;
            listed.back().storedHeight += section.storedHeight;
            continue;
        }
        listed.push_back(section);
    }

    // The coil diameter across the top.
    const AcGePoint3d topLeft = o - u * radius + w * totalHeight;
    addSpringDimension(dimensions, topLeft, o + u * radius + w * totalHeight, topLeft + w * h,
                       frame.coilDiameter, units);
    // The total height along the across side.
    const AcGePoint3d side = o + u * radius;
    // Pitches stand 4 text heights out, section heights 8 and the total 12. A single listed
    // section gets no height of its own, so the total moves into the free place at 8.
    const double totalOffset = listed.size() == 1 ? 8.0 : 12.0;
    addSpringDimension(dimensions, side, side + w * totalHeight, side + u * (totalOffset * h),
                       storedTotal, units);

    const auto addPitch = [&](const ListedSection& section, double start) {
        const AcGePoint3d first = side + w * start;
        addSpringDimension(dimensions, first, first + w * section.pitch, first + u * (4.0 * h),
                           section.storedPitch, units);
    };
    const auto addHeight = [&](const ListedSection& section, double start) {
        const AcGePoint3d first = side + w * start;
        addSpringDimension(dimensions, first, first + w * section.height, first + u * (8.0 * h),
                           section.storedHeight, units);
    };
    if (listed.empty())
        return 0;
    // The wave starts on the axis and reaches its first crest on this side a quarter pitch up.
    addPitch(listed[0], listed[0].pitch / 4.0);
    if (listed.size() < 2)
        return 0;
    addHeight(listed[0], 0.0);
    // With height 25 and pitch 10 the second section starts at phase 0.5; at its own pitch of 4
    // the next crest is 0.75 * 4 = 3 higher, at 28.
    const double phase1 = fraction(listed[0].height / listed[0].pitch);
    addPitch(listed[1], listed[0].height + toNextCrest(phase1) * listed[1].pitch);
    if (listed.size() < 3)
        return 0;
    // Reached only with three listed sections, which make eight items; two make five, one makes
    // three and none leaves two.
    addHeight(listed[1], listed[0].height);
    const double phase2 = fraction(phase1 + listed[1].height / listed[1].pitch);
    addPitch(listed[2],
             listed[0].height + listed[1].height + toNextCrest(phase2) * listed[2].pitch);
    addHeight(listed[2], listed[0].height + listed[1].height);
    return 0;
}

void addSpringDimension(SpringDimensions* dimensions, const AcGePoint3d& first,
                        const AcGePoint3d& second, const AcGePoint3d& dimensionLine, double value,
                        UnitsAndInputs* units) {
    ACHAR text[kUnitTextSize] = {};
    units->loadDimensionTextFunctions().RozmerTextuKotyProNacteni(&value, text);
    // Item and text are appended together, which keeps the two lists matching index for index.
    dimensions->items.push_back(
        std::make_unique<SpringDimensionRecord>(first, second, dimensionLine));
    dimensions->texts.emplace_back(text);
}
