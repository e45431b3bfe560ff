// Free functions on a bar definition and its chain: the length rules that the
// rebuild uses, the closure geometry of bends at cut planes, the segment
// checks and the small queries that placements and summaries ask.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

#include <memory>
#include <optional>
#include <string>

class OmRcBarDefinition;
class OmRcBarVertexArray;

// Segment lengths.

/// False when the first and the last designed point are equal (global
/// tolerance): the designed shape closes on itself.
bool hasDistinctEnds(const OmRcBarDefinition& definition);

/// A copy of `rounded` in which every segment whose measured length equals
/// (within 1e-7) that of an earlier segment takes the rounded length of the
/// first such segment, so that equal legs are scheduled alike. `rounded`
/// unchanged when the two lists differ in length.
AcGeDoubleArray unifyEqualLengths(const AcGeDoubleArray& measured, const AcGeDoubleArray& rounded);

/// True when `x` written with three decimals has a non-zero decimal digit:
/// 4.0004 counts as whole, 4.0005 does not. The decimal reading decides, so
/// a value stored a rounding error below a half thousandth rounds up.
bool hasFractionAt3Decimals(double x);

// Closure geometry.

/// Adds to the tube samples of a bend cut by two planes. Σ is the plane
/// through sample `sample` of vertex `vertex` − 2 square to the arc's axis;
/// the circle in Σ about the arc's axis through that sample meets the line Σ
/// ∩ p1 in a point for vertex `vertex` (the one nearer q1) and the line Σ ∩
/// p2 in a point for vertex `vertex` − 1 (the one nearer q2). 155 when the
/// circle misses either line (points added before stay); 3 when there is no
/// such sample or vertex.
Acad::ErrorStatus addBendSamplesAtPlanes(OmRcBarDefinition& definition, int vertex, int sample,
                                         const AcGePlane& p1, const AcGePoint3d& q1,
                                         const AcGePlane& p2, const AcGePoint3d& q2,
                                         const AcGeCircArc3d& arc);

/// When `*v` points less than a right angle from `axis` and reaches further
/// along it than `w` does, `*v` becomes its part square to the axis less
/// `w`'s part along the axis. Otherwise, and for a zero `*v` or axis,
/// nothing changes.
void reduceAlongAxis(AcGeVector3d* v, const AcGeVector3d& w, const AcGeVector3d& axis);

// Shape access.

/// A new chain without the vertices whose drawn point repeats the next one
/// (within 1e-6), and without a vertex that returns onto the drawn point two
/// places before it. The given chain is consumed.
std::unique_ptr<OmRcBarVertexArray>
removeDegenerateVertices(std::unique_ptr<OmRcBarVertexArray> chain);

// Segment checks and queries.

/// The minimum-segment check (20094, with bit value 2 of checkFlags and a
/// minimum above 1e-10) and the bend-tangent check (20110, also with bit
/// value 2): a straight segment between two straight neighbours must hold
/// both bend tangents, bend radius / tan(θ / 2) at either end. Lengths are
/// the stored ones when `drawn` is set (then directions follow the drawn
/// points), else the measured ones. The last finding of either kind is
/// answered, with its vertex and segment written where given; 0 when none.
Acad::ErrorStatus checkSegmentLengths(const OmRcBarDefinition& definition, bool drawn, int* vertex,
                                      int* segment);

/// The point of the first segment nearest to `point`, in the XY plane (an
/// arc when vertex 0 opens one), with the segment's direction there as the
/// closest-point rules of the bar library give it; both with z 0. 151 for a
/// chain of fewer than two vertices, 3 when the segment has no extent.
Acad::ErrorStatus closestPointOnFirstSegment(const OmRcBarDefinition& definition,
                                             const AcGePoint3d& point, AcGePoint3d* closest,
                                             AcGeVector3d* direction);

/// The largest distance between two designed points, each taken into the
/// system of the three axes at the world origin and flattened to z 0; −1
/// without vertices, 0 with one.
double maxVertexSpan(const OmRcBarDefinition& definition, const AcGeVector3d& xAxis,
                     const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);

/// The planar direction from the first designed point to the second, both
/// taken into that system; 0 with fewer than two vertices.
double firstSegmentAngle(const OmRcBarDefinition& definition, const AcGeVector3d& xAxis,
                         const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);

/// The turn a placement gives a definition's own frame so that the bar
/// stands as it was typed: the definition's placement matrix (the frame the
/// points were typed in, translation left out), turned about that frame's Z
/// so that the first leg heads along +X (a first leg typed straight along Z
/// has no heading: the leg after it heads along +X). A bar typed in the XY
/// plane only keeps which way it turns: the identity when it turns left
/// (counter-clockwise seen from +Z), the half turn about X when it turns
/// right. A placement frame times this turn shows the bar with the bends it
/// was typed with.
AcGeMatrix3d typedTurn(const AcGeMatrix3d& definitionMatrix);

/// Replaces the summary list by a copy of `ids`, making the list when it is
/// missing. The definition must be open for write.
void setSummaryIds(OmRcBarDefinition& definition, const AcDbObjectIdArray& ids);

/// Empties the summary list when there is one; only then is write access
/// asserted.
void clearSummaryIds(OmRcBarDefinition& definition);

/// The bars of the definition placed in the drawing, over the formworks'
/// own counts when the definition is counted by formwork, else over its
/// owner cuts; `formworkIds` (may be null) restricts the count to those
/// formworks. Code 11 leaves the cuts' element counts out.
Acad::ErrorStatus placedBarCount(const OmRcBarDefinition& definition, int code, double* count,
                                 const AcDbObjectIdArray* formworkIds);
/// placedBarCount written with "%f" into `text`; `text` stays as it was
/// when the count fails.
Acad::ErrorStatus placedBarCountText(const OmRcBarDefinition& definition, int code,
                                     std::wstring* text, const AcDbObjectIdArray* formworkIds);

/// The definition's list text on the command line: item, type, name,
/// diameter and total length; with `variable` the item is followed by ".X"
/// and the type is `variableType`.
void printDefinitionList(const OmRcBarDefinition& definition, bool variable, const ACHAR* type,
                         const ACHAR* variableType);

/// The first place of `part` in `text`, as the C library finds it; null when
/// it is not there or either text is missing.
const wchar_t* findSubstring(const wchar_t* text, const wchar_t* part);

// Crossing planes.

/// 1 when the shape's drawn points, scaled by the size factor, reach into
/// the slab between the first and the second plane, each moved outward by
/// half the bar's diameter along the depth direction; else 0. A shape that
/// lies parallel to the planes is judged by its first point.
int crossesPlanePair(const OmRcBarDefinition& definition, AcGePlane firstPlane,
                     AcGePlane secondPlane, AcGeVector3d* depthDirection);
/// Whether the definition's own XY plane is parallel to `plane`; false for
/// a shape of fewer than two vertices and for a spatial definition.
bool isShapeParallelToPlane(const OmRcBarDefinition& definition, AcGePlane plane);

// Changes.

/// Puts a change's conflict `status` to the user (askConflictQuestion, with
/// the definition as the object to erase on "no" when `passObject` is set):
/// 1 go on, 0 refused, -1 for a status that is no conflict. Accepting 20093
/// clears bit value 1 of the definition's checkFlags: its maximum length
/// check is off.
int confirmDefinitionConflict(OmRcBarDefinition* definition, int status, bool passObject);
/// The store step of setDiameter: writes the diameter, then commitChange.
Acad::ErrorStatus setDefinitionDiameter(OmRcBarDefinition* definition, double diameter,
                                        std::wstring* itemBuffer, AcDbObjectId* equalId,
                                        AcGeMatrix3d* transform);
/// Rebuilds with the checks (a refused conflict answers 20092, another
/// failed rebuild its status) and tells every owner of the change.
Acad::ErrorStatus rebuildAndNotifyOwners(OmRcBarDefinition* definition);
/// Deletes the definition's chain and installs a deep copy of `chain`; the
/// definition must be open for write. Answers the new chain.
OmRcBarVertexArray* replaceVertexArray(OmRcBarDefinition* definition,
                                       const OmRcBarVertexArray& chain);
/// Whether every placement of the definition that its owner cuts hold is
/// selected: in the current selection set or, when that is empty, the
/// edited placement `placementId`; a selected bar cut stands for its
/// placement. True also when no placement uses the definition.
bool isUsedOnlyBySelection(OmRcBarDefinition* definition, AcDbObjectId placementId);

// Splitting along a line.

/// The point at `fraction` of segment `segment` and the unit tangent there,
/// on the designed or, with `drawn`, on the drawn points; 24 when there is
/// no such segment (an arc mark without two vertices after it forms none),
/// 3 without outputs.
Acad::ErrorStatus getPointOnSegment(const OmRcBarDefinition& definition, AcGePoint3d* point,
                                    AcGeVector3d* direction, int segment, double fraction,
                                    bool drawn);
/// Cuts the shape where the line (`point`, `direction`, local frame) passes
/// nearest and files both pieces, numbered after the highest booked item
/// (piece A the higher; an empty register counts as 0). Per piece: state 1
/// with its id (null when it was not filed), or state 2 with the id of an
/// equal definition filed already, whose end match tells whether it
/// continues exactly at the cut. 0; 15 without a chain; 3 when there is
/// nothing to cut, for a line without direction and for a missing output;
/// 46 when no definition of the source's class can be made. Every answer
/// but 0 leaves the drawing unchanged.
Acad::ErrorStatus splitAtLine(OmRcBarDefinition* definition, const AcGePoint3d& point,
                              const AcGeVector3d& direction, AcDbObjectId* id1, int* state1,
                              bool* endMatch1, AcDbObjectId* id2, int* state2, bool* endMatch2);

// The owners: the later subsystems' objects that use a definition, reached
// only from OmRcBarDefinitionOwners.cpp.

/// Tells the bar cuts that show the definition, in every cut view of the
/// owner cuts' formworks, of a change; the owner cut goes with the change.
/// Nothing for a definition in no drawing.
void tellBarCuts(OmRcBarDefinition& definition);

/// Tells the descriptions of the bar cuts that show the definition that its
/// item changed, so that they show the new number when they are drawn at
/// the command's end. Nothing for a definition in no drawing.
void tellDescriptionsOfItem(OmRcBarDefinition& definition);

/// Tells the owner cuts and the summaries of the definition's erase, or of
/// its undo.
void tellOwnersErased(const OmRcBarDefinition& definition, bool erasing);

/// The placement ids the owner cuts hold, each once.
AcDbObjectIdArray placementsOfOwners(const OmRcBarDefinition& definition);

/// The placement a selected object stands for: itself, or for a bar cut the
/// placement it was cut from. Nothing for an erased object or one that does
/// not open at all; one held open for write elsewhere is read through a
/// notify open.
std::optional<AcDbObjectId> selectedPlacement(AcDbObjectId selectedId);

/// The item number of the definition of `definitionId`, 0 when it does not
/// open.
int itemOfDefinition(AcDbObjectId definitionId);
