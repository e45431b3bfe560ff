// The small label records a summary figure keeps beside its outline: the
// oblique-label direction of each segment, the oblique labels themselves and
// the radius marks of arcs, with their filing in both drawing formats.
//
// The records are plain structures held by pointer in their owner's lists;
// the owner frames the lists in its own data and calls these functions in
// list order. No record carries a version of its own. The DXF readers take
// one group per field and stop with eUnexpectedDxfGroup at the first group of
// another code; the fields read before it keep their new values.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

class AcGiWorldDraw;
class HeldValues;

/// Whether one outline segment carries an oblique label, and the direction
/// of the label's first leg. An owner keeps one per segment, in order.
struct ObliqueLabelDirection {
    /// The bit of `flags` that marks a labelled segment. The summary keeps
    /// further bits of its own in the word; the record files it whole.
    static constexpr Adesk::Int32 kLabelled = 1;

    bool isLabelled() const { return (flags & kLabelled) != 0; }

    /// States for its owner's heldValueFault what the record can hold: a
    /// direction within the drawing's reach, of length when the segment is
    /// labelled, as its legs are drawn along it.
    void stateHeldValues(HeldValues& held) const;

    /// DWG: Int32 flags, Vector3d direction. DXF: 90, 210.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);

    Adesk::Int32 flags = 0;
    /// Unit direction of the first leg, in the plane of the figure.
    AcGeVector3d direction = AcGeVector3d::kXAxis;
};

/// An inclined segment shown as two perpendicular legs, each labelled with
/// its own length.
struct ObliqueLabel {
    /// States for its owner's heldValueFault what the label can hold: its
    /// three points within the drawing's reach.
    void stateHeldValues(HeldValues& held) const;

    /// DWG: the three points, then the three indices. DXF: 10, 10, 10, 90, 90, 90.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);

    AcGePoint3d segmentStart;
    /// The right-angle corner of the legs: segmentStart + (d . u) u for the
    /// segment vector d and the label direction u.
    AcGePoint3d corner;
    AcGePoint3d segmentEnd;
    /// Indices, in the owner's text list, of the texts of the first leg
    /// (segmentStart to corner) and of the second (corner to segmentEnd).
    Adesk::Int32 firstTextIndex = 0;
    Adesk::Int32 secondTextIndex = 0;
    /// Index of the labelled segment in the outline.
    Adesk::Int32 segmentIndex = 0;
};

/// Transforms the three points of the label; the indices stay. Answers 0.
int transformThreePoints(ObliqueLabel* label, const AcGeMatrix3d& matrix);
AcGePoint3d cornerPoint(const ObliqueLabel& label);

/// The radius mark of one arc: two strokes of length `offset` from the arc's
/// ends toward its centre. The stroke length always stays within
/// [minimumOffset, r], r the distance from firstPoint to linePoint; when
/// minimumOffset exceeds r, r wins.
struct DimensionItem {
    /// Sets the stroke length the first time only; later calls change nothing.
    void setOffsetOnce(double length);
    /// Brings `offset` into [minimumOffset, r] (r wins over minimumOffset).
    void clampOffset();
    /// The strokes in the XY plane, for a summary exploded into entities.
    void firstStroke2d(AcGePoint2d* start, AcGePoint2d* end) const;
    void secondStroke2d(AcGePoint2d* start, AcGePoint2d* end) const;
    /// Two two-point polylines, no arrowheads and no text; the caller sets
    /// colour and linetype.
    void draw(AcGiWorldDraw* worldDraw) const;
    /// Transforms the points (flattened to Z 0) and scales the part of the
    /// stroke beyond minimumOffset by the matrix's scale, then clamps.
    void transformBy(const AcGeMatrix3d& matrix);
    /// States for its owner's heldValueFault what the mark can hold: its
    /// points within the drawing's reach and stroke lengths of 0 or above
    /// within it.
    void stateHeldValues(HeldValues& held) const;

    /// DWG: Int32 kind, UInt32 offsetSet, Double minimumOffset, Double
    /// offset, then the three points. DXF: 90, 90, 40, 40, 10, 10, 10. The
    /// flag comes before the two lengths, unlike the fields.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);

    /// Kept and saved; nothing interprets it, and the builders leave it at -1.
    Adesk::Int32 kind = -1;
    /// Smallest stroke length the builder wants.
    double minimumOffset = 0.0;
    /// 1 once the stroke length has been set.
    Adesk::UInt32 offsetSet = 0;
    AcGePoint3d firstPoint;
    AcGePoint3d secondPoint;
    /// The point both strokes run toward: the arc's centre.
    AcGePoint3d linePoint;
    double offset = 0.0;
};

/// Skips the record that summaries of old releases still carry in DWG: five
/// Doubles, an Int32 byte count and that many bytes. A count that is negative
/// or runs past the stream fails the filer (eEndOfFile) before anything is
/// allocated, and that status is the answer. eOutOfMemory when the bytes
/// cannot be had; otherwise the filer's status.
Acad::ErrorStatus skipLegacySummaryRecord(AcDbDwgFiler* filer);
