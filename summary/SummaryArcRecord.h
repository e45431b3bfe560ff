// The bend-radius annotation of one bent segment in a summary figure.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/Adesk.h"

#include <memory>

class AcGiWorldDraw;
class HeldValues;

/// The annotation of one bend of a summary figure: the bend drawn as a circle
/// (an ellipse in a projected view), a diameter line or two leaders along the
/// 45-degree diagonal, and the radius text inside the circle when it fits,
/// outside otherwise. The summary that shows the bend owns the record.
struct SummaryArcRecord {
    /// The version the record writes; a later one is refused on reading.
    static constexpr Adesk::Int32 kVersion = 1;

    /// Lays the annotation out for a text of width `textWidth` and height
    /// `textHeight` kept `gap` clear of the diagonal: sets the mode and the
    /// four points on the diagonal, and gives the text's start point and
    /// direction (either output may be null).
    void compute(double textWidth, double textHeight, double gap, AcGePoint3d* textPosition,
                 AcGeVector3d* textDirection);

    /// The diameter line or the leaders with filled arrowheads of `arrowSize`,
    /// then the circle (an ellipse through the model transform) in `linetype`
    /// when that is not null, never filled. The linetype and fill type in
    /// force are set again afterwards. A figure squeezed to nothing draws no
    /// circle.
    void draw(AcGiWorldDraw* worldDraw, AcDbObjectId linetype, double arrowSize) const;
    /// The same as new entities appended to `entities`, each with the
    /// properties of `reference` and colour `colorIndex`: lines, arrowhead
    /// solids, and a circle or an ellipse in `linetype`.
    void explode(AcDbVoidPtrArray& entities, const AcDbEntity* reference, AcDbObjectId linetype,
                 Adesk::Int16 colorIndex, double arrowSize) const;

    /// States for its owner's heldValueFault what the record can hold: a
    /// radius, an angle and every point within the drawing's reach, and a
    /// ratio from 0 to 1, as an ellipse's minor axis is no longer than its
    /// major one.
    void stateHeldValues(HeldValues& held) const;

    /// DWG: Int32 version, Int32 mode, radius, angle, ratio, then centre and
    /// the four points. DXF: 90 version, 91 mode, 40, 41, 42, then 10 five
    /// times. A later version is refused and nothing else is read: in DWG
    /// with eNewerDataVersion through the filer, in DXF as a value its
    /// owner cannot hold (the filer's refuseValue), so that a reader leaves
    /// the owner out.
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);

    /// The radius of the drawn circle, and the major radius of an ellipse.
    double radius = 1.0;
    /// Direction of the ellipse's major axis, from the X axis about Z.
    double angle = 0.0;
    /// Minor to major axis; 1 is a circle.
    double ratio = 1.0;
    AcGePoint3d centre;
    /// 0: text inside, a diameter line with arrowheads pointing outward;
    /// 1: text outside, two leaders with arrowheads pointing inward.
    Adesk::Int32 mode = 1;
    /// Where the figure meets the diagonal toward +X+Y, and opposite it.
    AcGePoint3d upperPoint;
    AcGePoint3d lowerPoint;
    AcGePoint3d upperLeaderEnd;
    AcGePoint3d lowerLeaderEnd;
};

/// The bend annotation of the arc from `start` to `end` with `bulge` (X and Y
/// only) for a bar `width` wide: radius the arc's radius less half the width,
/// centre the arc's centre, laid out by SummaryArcRecord::compute with the
/// text size and gap. Nothing for a straight segment (|bulge| not above 1e-6),
/// for a degenerate arc, or when the inner radius is not above 1e-5.
std::unique_ptr<SummaryArcRecord> createArcItem(const AcGePoint3d& start, const AcGePoint3d& end,
                                                double bulge, double width, double textWidth,
                                                double textHeight, double gap,
                                                AcGePoint3d* textPosition,
                                                AcGeVector3d* textDirection);
