// The spatial shapes whose grips depend on the side from which the bar is
// seen: for each shape, its view cases in the order they are tried, the
// grips each case shows and the grips each links. Shared by the grip lists
// and the grip edits of the placement, so that both read one list the same
// way.
#pragma once

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGeVector3d.h"

#include <array>
#include <span>

class OmRcBarDefinition;
class OmRcBarReference;

namespace placement_grips {

/// A side from which a spatial bar shows grips: looking along segment
/// `first`, along the normal of segments `first` and `second`, or (type 45)
/// across the placement's Z axis.
struct ViewCase {
    enum Kind { kSegment, kPlane, kSide };
    Kind kind;
    int first;
    int second;
};

/// One grip: vertex `a` when `b` is `a`, else the middle of vertices `a`
/// and `b`; both -1 for the middle of type 45's bend arc (V1, V2, V3).
struct GripSpec {
    int a;
    int b;
};

/// The linked grip for side 1 and for any other side, -1 where the answer
/// is false; grips 0 to 4.
using LinkTable = std::array<std::array<int, 2>, 5>;

struct SpatialCase {
    ViewCase view;
    std::array<GripSpec, 7> grips;
    /// Grips in the list, the centre not included.
    int gripCount;
    LinkTable links;
};

struct SpatialShape {
    int type;
    int vertexCount;
    std::span<const SpatialCase> cases;
};

/// The shape of that type; null for a type without view-dependent grips.
const SpatialShape* findSpatialShape(int type);

/// True when the definition is a plain spatial definition of one of those
/// types (the yard classes are not spatial definitions).
bool hasSpatialGrips(const OmRcBarDefinition* definition);

/// True for a yard ring or yard spring: its defining points are not the
/// chain it generates, so the generic point moves do not apply to it.
bool isGeneratedYardShape(const OmRcBarDefinition* definition);

/// Whether the case holds for the placement seen along `view`.
bool viewCaseHolds(const OmRcBarReference& placement, OmRcBarDefinition* definition,
                   const AcGeMatrix3d& matrix, const AcGeVector3d& view, const AcGeVector3d& zAxis,
                   const ViewCase& viewCase);

/// The first of the cases that holds, tried in the order of `order` (indices
/// into the shape's cases; all of them in their own order when empty); null
/// when none holds.
const SpatialCase* findViewCase(const OmRcBarReference& placement, OmRcBarDefinition* definition,
                                const AcGeMatrix3d& matrix, const AcGeVector3d& view,
                                const AcGeVector3d& zAxis, const SpatialShape& shape,
                                std::span<const int> order = {});

} // namespace placement_grips
