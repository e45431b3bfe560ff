// Helpers that the sources of the bar definition share: the two ways of
// walking a chain's segments, the planar point routines of the host's
// command-line geometry, the rebuilt copy that stands for one variant, and
// the dictionary and filing statuses of a definition.
//
// Not part of the definition's interface; only its own sources include this.
#pragma once

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <memory>
#include <vector>

class OmRcBarDefinition;
class OmRcBarVertexArray;

/// The start vertex of segment `segment` by the counting rule of the length
/// queries: among vertices 0 to count − 2, every vertex that is vertex 0 or
/// whose predecessor opens no arc starts the next segment. −1 when the chain
/// has no such segment.
int segmentStartVertex(const OmRcBarVertexArray& chain, int segment);

/// One segment of the walk from vertex 0.
struct ChainSegment {
    int number;
    int start;
    /// An arc through start, start + 1 and start + 2.
    bool isArc;
};

/// The segments met walking from vertex 0: an arc start that has two vertices
/// after it opens an arc and the walk moves on by two; any other vertex opens
/// a straight segment to the next one. An arc mark on one of the last two
/// vertices has no arc to open and counts as a straight segment. The walk
/// stops at the last vertex.
std::vector<ChainSegment> walkSegments(const OmRcBarVertexArray& chain);

/// The length of an arc along its curve: sweep times radius.
inline double arcCurveLength(const AcGeCircArc3d& arc) {
    return (arc.endAng() - arc.startAng()) * arc.radius();
}

/// The direction from `from` to `to` in the XY plane, counter-clockwise from
/// the X axis in [0, 2π); 0 for two points above one another.
double planarAngle(const AcGePoint3d& from, const AcGePoint3d& to);

/// The point at `distance` from `base` in the XY direction `angle`, at the
/// height of `base`.
AcGePoint3d planarPolar(const AcGePoint3d& base, double angle, double distance);

/// A plain, rebuilt copy of the definition with variant `variant` applied:
/// the copy the length and point queries of a variable bar measure. Null
/// when the definition has no chain, when the variant is missing, or when
/// its record holds fewer offsets than the chain has vertices.
std::unique_ptr<OmRcBarDefinition> makeVariantCopy(const OmRcBarDefinition& definition,
                                                   int variant);

/// True for a variable-length definition, saved or transient, that lists
/// its variants: the queries that take a variant answer from its copy.
bool answersByVariant(const OmRcBarDefinition& definition);

/// The item a definition is filed under while it waits for its number.
inline constexpr const ACHAR* kTemporaryItem = L"0";

/// True when the definition carries the temporary item.
bool isTemporaryItem(const OmRcBarDefinition& definition);

/// The named dictionary a definition of this class is filed in:
/// "OMRC_YARD_DICT" for yard definitions, else "OMRC_BAR_DICT".
const ACHAR* filingDictionaryName(const OmRcBarDefinition& definition);

/// The length conflicts a user may accept: the maximum bar length, the
/// minimum segment length and the ring bend check.
bool isLengthConflict(Acad::ErrorStatus es);

/// Filing statuses after which the item counts as filed: success, an equal
/// shape under another text, or a length conflict.
bool isAcceptedFiling(Acad::ErrorStatus es);
