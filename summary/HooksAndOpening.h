// Changes to a bar figure's outline after it is taken from the definition:
// a hooked end replaced by its bend and leg, and a closed stirrup drawn
// opened, one end leg turned away, with the choice of the end to open and
// the search for the first placement of a definition that the choice needs.
#pragma once

#include "bar/definition/OmRcBarEnd.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <span>

/// The hook of `end` at the end vertex `endPoint` whose neighbour is
/// `neighbour` (the end segment run from the end with `bulge`), for a bar of
/// `diameter`, lengths scaled by `lengthFactor`: the shortened end, the end
/// of the bend and the end of the leg, in the plane of the figure; `bendBulge`
/// is the bulge of the bend run from the second point back to the first.
/// `flip` reverses the side the hook turns to.
void computeHookVertices(const OmRcBarEnd& end, const AcGePoint3d& endPoint,
                         const AcGePoint3d& neighbour, double bulge, double diameter,
                         double lengthFactor, bool flip, AcGePoint3d points[3], double* bendBulge);

/// Which end segment of a closed stirrup to open, from the drawn points of
/// its vertices placed by `placement`: 1 for the first, 0 for the last. The
/// higher end segment is opened; at equal heights the one nearer to
/// horizontal; then the shorter one; a full tie keeps the first. A stirrup
/// lying flat is opened at its shorter end segment. Needs 3 points.
int chooseOpeningEnd(std::span<const AcGePoint3d> drawnPoints, const AcGeMatrix3d& placement);

/// The end at which a bar scheme opens the closed stirrup `definitionId`
/// placed by `placementId` (chooseOpeningEnd): `end` 1 for the first vertex,
/// 0 for the last; `closure` gets the definition's closure (-2 when it is not
/// a bar definition). eInvalidInput for fewer than 3 vertices or a closure
/// other than 0; the status of opening the placement or asking its matrix.
Acad::ErrorStatus pickSchemeEnd(AcDbObjectId definitionId, AcDbObjectId placementId, int* end,
                                int* closure);

/// The default opening of a new summary: counts (1, 0) to open the first
/// leg, (0, 1) the last, as pickSchemeEnd chooses; (3, 0) for shape type 17.
/// A placement that does not open leaves the choice to the bare shape, and
/// its status is the answer; an object that is no placement answers eOk.
Acad::ErrorStatus pickSummaryOpeningEnds(AcDbObjectId definitionId, AcDbObjectId placementId,
                                         int* firstCount, int* secondCount);

/// Turns the end legs of a stirrup outline: the first `firstCount` vertices
/// about the vertex after them, the last `secondCount` about the vertex
/// before them, each by its angle about the axis of the two segments at the
/// pivot. A side's absolute flag asks for the leg to point along its angle
/// from the X axis: the relative angle is then written back and the flag
/// cleared. Counts outside 1 to n - 2 leave their side alone.
void applyStirrupOpening(std::span<AcGePoint3d> vertices, int firstCount,
                         Adesk::Int32* firstAbsolute, double* firstAngle, int secondCount,
                         Adesk::Int32* secondAbsolute, double* secondAngle);

/// The first bar placement in the working drawing's model space that places
/// `definitionId`, or the null id: eOk either way; only a failure to reach
/// model space is reported.
Acad::ErrorStatus findReferenceOfDefinition(AcDbObjectId definitionId, AcDbObjectId* placementId);
