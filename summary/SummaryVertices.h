// The private copy of a bar definition's shape that a summary figure or a
// bar scheme lays out: for a definition of variable length, one shape that
// stands for all variants, with the variable segments numbered by group.
#pragma once

#include "bar/definition/OmRcBarVertexArray.h"

#include "host/ge/AcGePoint3d.h"

#include <span>
#include <vector>

class OmRcBarDefinition;

/// Copies the definition's shape into `vertices` and its stored segment
/// lengths into `lengths`. A variable definition shows the average of its
/// variants, weighted by their bar counts (a variant without a count weighs
/// 1), and each vertex that starts a variable segment (and the middle vertex
/// of such an arc) gets the segment's group number in its boundary field:
/// segments that vary alike, within the segment-length step, share a group.
/// An empty shape gives two vertices 2 apart and the length 2.
void buildVertexArrayFromDefinition(OmRcBarDefinition& definition, OmRcBarVertexArray* vertices,
                                    std::vector<double>* lengths);

/// Copies the shape, and the stored segment lengths when asked; a variable
/// definition shows the drawn points of its middle variant (K / 2 of K).
void loadMiddleVariantVertices(OmRcBarDefinition& definition, OmRcBarVertexArray* vertices,
                               std::vector<double>* lengths);

/// `value` rounded to the nearest multiple of `step`, halves up; the value
/// itself for a step not above 1e-6.
double roundToStep(double value, double step);

/// The bulge of the arc from `start` over `middle` to `end` (negative when it
/// turns clockwise in XY) and its radius.
void arcThroughThree(const AcGePoint3d& start, const AcGePoint3d& middle, const AcGePoint3d& end,
                     double* bulge, double* radius);

/// The sum of the turns along an outline of at least two points, each in
/// (-π, π]; positive for an outline that winds counterclockwise. Zero-length
/// steps are passed over.
double windingSum(std::span<const AcGePoint3d> points);
