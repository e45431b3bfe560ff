// How a pline record shows: its thin segments as lines and arcs, each
// segment with a width as a filled band of that width, with a joint where two
// bands meet at an angle, as the host shows a wide polyline. The picture and
// a save's proxy graphics both show it so.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/RecordedPrimitive.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace plinebands {

/// The segments a whole turn of an arc is sampled in.
inline constexpr int kSegmentsPerTurn = 72;

/// The segments an arc of `sweep` radians is sampled in: one for each
/// 72nd of a turn begun, and at least one. A sweep a hair over a whole count
/// of segments (the rounding of an arc worked out in metres rather than in
/// millimetres) begins no further one, so that an arc is drawn alike in
/// every drawing unit.
int arcSegments(double sweep);

/// The model points along one segment of a pline record, from its start to
/// its end, and at each the unit vector across the segment in the
/// polyline's plane (zero across a segment of no length).
struct SegmentSamples {
    std::vector<AcGePoint3d> points;
    std::vector<AcGeVector3d> across;
};

SegmentSamples segmentSamples(const AcGePoint3d& from, const AcGePoint3d& to, double bulge,
                              const AcGeVector3d& normal);

/// Walks the segments of a pline record in order, in its model
/// coordinates: `thin(i, samples)` for segment i when it has no width, and
/// `band(outline)` for each filled outline, the band of a segment with a
/// width and then the joint where it meets the band before it at an angle.
/// Segments of no length between bands are passed over.
void walk(const RecordedPrimitive& pline,
          const std::function<void(std::size_t, const SegmentSamples&)>& thin,
          const std::function<void(const std::vector<AcGePoint3d>&)>& band);

} // namespace plinebands
