// Bringing a bar row dimension's derived members up to date from the
// drawing before a description asks it for values: the pieces built so far.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"

class OmRcBarDefinition;
class OmRcBarRowCut;
class OmShBarRowDimension;

/// The dimension's text style from its record (the current one for a null
/// id), with its width factor and text height.
void loadRowDimensionTextStyle(OmShBarRowDimension* dimension);

/// The rectangle of the definition's shape vertices but the first, in
/// drawing units, from (0, 0); both corners with z = 0.
void getShapeExtents2d(OmRcBarDefinition* definition, AcGePoint3d& lower, AcGePoint3d& upper);

/// The drawing length in the saved unit, times the dimension's scale.
double scaledSavedLength(const OmShBarRowDimension* dimension, double length);

/// Whether the segments p1-p2 and p3-p4 lie on each other, gaps between
/// their ends below 0.040001 (saved and scaled) allowed.
bool segmentsCoincide(const OmShBarRowDimension* dimension, const AcGePoint3d& p1,
                      const AcGePoint3d& p2, AcGePoint3d p3, AcGePoint3d p4);

/// Whether any id of the dimension's linked cuts or cuts is in `ids`.
bool rowDimensionRefersToAny(const OmShBarRowDimension* dimension, const AcDbObjectIdArray& ids);

/// Loads the text style and derives the scale and, of a row cut dimension,
/// the row's end offsets from the reference cut (the first of `cutList`,
/// reached also while open elsewhere). eNotApplicable (46) when a row cut
/// dimension's reference cut is no row cut; the open's status when it
/// cannot be reached. The members keep their reset values on failure.
Acad::ErrorStatus prepareRowDimension(OmShBarRowDimension* dimension);

/// The row's start offset (when the dimension starts at bar 0) and end
/// offset (when it ends at the row's last bar) as drawing vectors pointing
/// outward, from the outer bar toward the path's end; along an arc the
/// chord to the point the offset away on the arc. Projected onto the
/// dimension's direction unless that is zero or the dimension keeps them
/// unprojected.
void computeRowEndOffsets(OmShBarRowDimension* dimension, OmRcBarRowCut* rowCut,
                          const AcGeMatrix3d& viewPlacement);

/// Brings the open dimension's derived members up to date from the drawing
/// before a description asks it for values: the bar position cache is
/// emptied first, so positions of bars moved since are read afresh. A row
/// cut dimension then takes in the row cuts of its reference cut's view that
/// line up with it (same definition and bar count, each bar's shape lying on
/// the reference cut's), and keeps one cut per placement, the first,
/// dropping erased cuts and objects that are no bar cuts.
void updateBarRowDimension(OmShBarRowDimension* dimension);
