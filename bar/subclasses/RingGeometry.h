// The geometry the ring-family definitions generate: the circle and the helix
// in 10-degree steps, the tube sections through them, the length rules and
// the limit checks they share. Each works on the values it is given, so the
// plain and the yard classes call the same code.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcArray.h"
#include "host/rx/AcadErrorStatus.h"

#include <functional>
#include <memory>
#include <string>

class AcDbObjectId;
class AcGeMatrix3d;
class OmRcBarDefinition;
class OmRcBarVertex;
class OmRcBarVertexArray;

/// A vertex of a generated chain or defining shape: no arc, no boundary
/// mark, no bend, its drawn point on its point.
OmRcBarVertex* makeGeneratedVertex(const AcGePoint3d& point);

/// Appends the circle of `ringDiameter` about the origin from +X,
/// anticlockwise in 10-degree steps up to `sweepAngle`, whose point closes
/// it once. A negative swept angle gives its one point.
void appendRingCircle(OmRcBarVertexArray& chain, double ringDiameter, double sweepAngle);

/// The most turns a helix winds: its chain of 10-degree steps is one a
/// drawing holds.
inline constexpr double kMostHelixTurns = 200.0;

/// The turns the sections wind in all: height over pitch of each section
/// whose p × h is 1e-10 or more, over the indices both lists hold.
double helixTurns(const AcGeDoubleArray& pitches, const AcGeDoubleArray& heights);

/// Appends the helix about +Z from (D/2, 0, 0): each section of pitch p and
/// height h in 10-degree steps, ending at its exact height, the next going on
/// from its angle without repeating the seam point. A section whose p × h is
/// below 1e-10 adds nothing; sections of more than kMostHelixTurns in all
/// add none.
void appendHelix(OmRcBarVertexArray& chain, double ringDiameter, const AcGeDoubleArray& pitches,
                 const AcGeDoubleArray& heights);

/// The exact length of the helix over the sections with p > 1e-10 and
/// h / p > 0; 0 when either list is empty or they differ in length.
double helixLength(double ringDiameter, const AcGeDoubleArray& pitches,
                   const AcGeDoubleArray& heights);

/// `length` with the length of each end that carries one: its rounded length
/// when `stored`, else its length.
double withEndLengths(const OmRcBarDefinition& definition, double length, bool stored);

/// How a ring rounds its length when the diameter follows it.
enum class RingRounding {
    /// The plain ring: up for shape type 36 or `adjustDiameter` 1, else down.
    Plain,
    /// The yard ring: up for `adjustDiameter` -1, else down.
    Yard,
};

/// Rounds `*length` by the definition's total-length step and, with both
/// shape vectors zero and `adjustDiameter` set, scales `*ringDiameter` by the
/// rounded over the unrounded length. A step below 1e-6 rounds nothing. A
/// length of 0, or one rounded down to 0, leaves the diameter as it is: the
/// ratio would make it NaN or 0.
void roundRingLength(const OmRcBarDefinition& definition, Adesk::Int32 adjustDiameter,
                     RingRounding rule, double* length, double* ringDiameter);

/// 20093 above the maximum bar length, 20094 below the minimum segment
/// length, 20095 when the ring diameter is below half the bend factor times
/// the bar diameter; the definition's check flags play no part.
Acad::ErrorStatus checkRingLimits(const OmRcBarDefinition& definition, double length,
                                  double ringDiameter);

/// The tube sections of every vertex of the generated chain, each carried
/// from the one before along its chord; 20096 where three vertices lie on
/// one line, the rest then left without samples.
Acad::ErrorStatus buildRingSampleCircles(OmRcBarDefinition& definition);

/// The item text one above the highest number booked in the working
/// drawing's "ITEMS" register; the register's status when it has none.
Acad::ErrorStatus nextResizedItem(std::wstring* item);

/// Files `made`, the resized copy of a ring or spring, as a new item: 110
/// with its id in `newId`; a length conflict is put to the user, a refusal
/// erasing the new item and answering the conflict; any other refused
/// filing deletes it and answers the filing's status.
Acad::ErrorStatus fileResizedItem(std::unique_ptr<OmRcBarDefinition> made, AcDbObjectId* newId,
                                  AcGeMatrix3d* matrix);

/// The end of a resize in place with `status` from its rebuild: a length
/// conflict is put to the user; a refusal runs `restore` and a checked
/// rebuild and answers 20092. 39 is answered as 0.
Acad::ErrorStatus settleResizeInPlace(OmRcBarDefinition& definition, Acad::ErrorStatus status,
                                      const std::function<void()>& restore);
