// One aligned dimension of a spring figure (coil diameter, height, pitch):
// three points and a text offset, drawn through a host aligned dimension
// that its owner keeps.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

class AcDbAlignedDimension;
class AcGiWorldDraw;
class HeldValues;

struct SpringDimensionRecord {
    SpringDimensionRecord() = default;
    SpringDimensionRecord(const AcGePoint3d& first, const AcGePoint3d& second,
                          const AcGePoint3d& dimensionLine)
        : firstPoint(first), secondPoint(second), dimensionLinePoint(dimensionLine) {}

    /// The points, and the text offset as a vector.
    void transformBy(const AcGeMatrix3d& matrix);

    /// States for its owner's heldValueFault what the record can hold: its
    /// points and its text offset within the drawing's reach.
    void stateHeldValues(HeldValues& held) const;

    /// DWG: the three points, then the text offset. DXF: 10, 10, 10, 210; the
    /// reader stops with eUnexpectedDxfGroup at the first group of another
    /// code, keeping the fields read before it.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);

    /// The measured points (the extension lines start there).
    AcGePoint3d firstPoint;
    AcGePoint3d secondPoint;
    /// A point on the dimension line.
    AcGePoint3d dimensionLinePoint;
    /// The text's displacement from the dimension's default text position.
    AcGeVector3d textOffset;
};

AcGePoint3d dimensionLinePointOf(const SpringDimensionRecord& record);
/// Moves the dimension line, keeping its direction of offset from the first
/// point, so that it passes through the foot of `point`.
void moveDimensionLineTo(SpringDimensionRecord* record, const AcGePoint3d& point);
/// Moves the dimension line by the part of `offset` along its direction of
/// offset from the first point.
void pushDimensionLine(SpringDimensionRecord* record, const AcGeVector3d& offset);

// Drawing through a host aligned dimension that the owner keeps: each of
// these first sets the dimension's three points from the record.

/// Lays the dimension out with its text at the default position moved by the
/// record's text offset, and lets it draw itself; answers its draw.
Adesk::Boolean alignedDimensionTextPoint(const SpringDimensionRecord& record,
                                         AcGiWorldDraw* worldDraw, AcDbAlignedDimension* dimension);
/// Lays the dimension out, leaving its text position as it is, and draws the
/// entities of its explode one by one (for proxy graphics).
void drawExplodedDimension(const SpringDimensionRecord& record, AcGiWorldDraw* worldDraw,
                           AcDbAlignedDimension* dimension);
void layoutDimension(const SpringDimensionRecord& record, AcDbAlignedDimension* dimension);
/// The dimension's text position, and the unit direction of the measured
/// points.
void dimensionTextPosition(const SpringDimensionRecord& record, AcDbAlignedDimension* dimension,
                           AcGePoint3d* position, AcGeVector3d* direction);
/// The text's place: the default position moved by the text offset.
void alignedDimensionTextOffset(const SpringDimensionRecord& record, AcGePoint3d* position,
                                AcDbAlignedDimension* dimension);
/// Keeps the text at `position`: the text offset becomes its displacement
/// from the default position.
void alignedDimensionOffsetOf(SpringDimensionRecord* record, AcDbAlignedDimension* dimension,
                              const AcGePoint3d& position);
