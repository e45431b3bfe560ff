// Bringing a bar row dimension's derived members up to date from the
// drawing before a description asks it for values: the pieces built so far.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"

class OmRcBarDefinition;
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

/// Resets the dimension's text style, scale and offsets (the first steps of
/// its preparation); eOk.
Acad::ErrorStatus prepareRowDimension(OmShBarRowDimension* dimension);

/// Brings the open dimension's derived members up to date from the drawing
/// before a description asks it for values: the bar position cache is
/// emptied first, so positions of bars moved since are read afresh; a
/// dimension of row cuts keeps one cut per placement, dropping erased cuts.
void updateBarRowDimension(OmShBarRowDimension* dimension);
