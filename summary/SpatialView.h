// Axonometric views of spatial bars: the shape turned into a standard
// position by its shape type, rotated so that the view direction points at
// the viewer, and flattened onto XY, with the bend records the spatial
// summary draws its projected bends from. Nothing here keeps state.
#pragma once

#include "core/AngleUtilities.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeTol.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"
#include "summary/SpatialArc.h"

#include <memory>
#include <span>
#include <vector>

/// The view angles the scheme engine shows spatial bars with: 30 degrees of
/// elevation and 330 degrees of azimuth.
inline constexpr double kSchemeViewElevation = kTwelfthTurn;
inline constexpr double kSchemeViewAzimuth = 11 * kTwelfthTurn;
/// The vertex flag of a vertex where a stored arc starts.
inline constexpr Adesk::Int32 kStoredArcVertex = 2;

/// A projected bend of a spatial figure: the arc from the first tangent
/// point to the second with a bulge (not negative) stands for it.
struct SpatialBendRecord {
    Adesk::Int32 vertexIndex = 0;
    AcGePoint3d firstTangentPoint;
    AcGePoint3d secondTangentPoint;
    double bulge = 0.0;
};

/// The shape's view matrix from its shape type and first four vertices; the
/// identity for fewer than 5 vertices, a type without a standard position,
/// or legs too short to give a frame.
void spatialViewMatrix(Adesk::Int32 shapeType, std::span<const AcGePoint3d> vertices,
                       AcGeMatrix3d* matrix);
/// The frame of two usable vectors among a, b, c (a and b, else a and c,
/// else b and c), the third their cross product: the matrix maps p to
/// (a . p, b . p, c . p). The matrix is left alone when no frame results.
void viewFrameFromVectors(AcGeMatrix3d* matrix, AcGeVector3d* a, AcGeVector3d* b, AcGeVector3d* c);
/// The frame of a usable b with a, or with the world Z (Y when c has no Z)
/// standing in for c when a is not usable.
void viewFrameFromYVector(AcGeMatrix3d* matrix, AcGeVector3d* a, AcGeVector3d* b, AcGeVector3d* c);

/// The rotation that turns the view direction of `elevation` and `azimuth`
/// onto Z and then about Z so that the azimuth faces down; the identity for
/// a view straight down.
AcGeMatrix3d axonometricRotation(double elevation, double azimuth);

/// The projected arcs of the 3D arcs, index for index; an empty entry stays
/// empty.
using ProjectedArcs = std::vector<std::unique_ptr<SpatialArc>>;
using SpatialArcs = std::vector<std::unique_ptr<AcGeCircArc3d>>;

/// Flattens the figure through the rotation of the view angles after `view`:
/// vertices (Z 0), bulges (negated by a mirroring view) and arcs, which are
/// consumed into `projected`. `mirrored` (may be null) says whether the view
/// reverses the sense of rotation in XY.
void projectSpatialSegments(const AcGeMatrix3d& view, double elevation, double azimuth,
                            std::span<AcGePoint3d> vertices, std::span<double> bulges,
                            SpatialArcs* arcs, ProjectedArcs* projected, bool* mirrored);

/// The figure's bends, for the inner vertices not next to a stored arc,
/// appended to `bends`, then projectSpatialSegments. `bendRadii` holds the
/// radius of vertex i at i - 1, in the definition's units.
void projectSpatialOutline(const AcGeMatrix3d& view, double elevation, double azimuth,
                           double placementScale, std::span<AcGePoint3d> vertices,
                           std::span<double> bulges, std::span<const Adesk::Int32> flags,
                           std::span<const double> bendRadii, SpatialArcs* arcs,
                           ProjectedArcs* projected, std::vector<SpatialBendRecord>* bends,
                           bool* mirrored);

/// The bulge of the circular arc from `firstPoint` to `secondPoint` tangent
/// to the two directions (both pointing away from the corner they meet at),
/// in XY. False, with the bulge untouched, for points too close, directions
/// without length, directions on different sides of the chord or parallel,
/// or directions mirror images across the chord.
bool projectedBendBulge(const AcGePoint3d& firstPoint, const AcGeVector3d& firstDirection,
                        const AcGePoint3d& secondPoint, const AcGeVector3d& secondDirection,
                        const AcGeTol& tol, double* bulge);
