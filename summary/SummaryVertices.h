// The private copy of a bar definition's shape that a summary figure or a
// bar scheme lays out: for a definition of variable length, one shape that
// stands for all variants, with the variable segments numbered by group.
#pragma once

#include "bar/definition/OmRcBarVertexArray.h"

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
