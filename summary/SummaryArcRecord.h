// The bend-radius annotation of one bent segment in a summary figure.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/Adesk.h"

#include <memory>

/// The annotation of one bend of a summary figure: the bend drawn as a circle
/// (an ellipse in a projected view), a diameter line or two leaders along the
/// 45-degree diagonal, and the radius text inside the circle when it fits,
/// outside otherwise. The summary that shows the bend owns the record.
struct SummaryArcRecord {
    /// Lays the annotation out for a text of width `textWidth` and height
    /// `textHeight` kept `gap` clear of the diagonal: sets the mode and the
    /// four points on the diagonal, and gives the text's start point and
    /// direction (either output may be null).
    void compute(double textWidth, double textHeight, double gap, AcGePoint3d* textPosition,
                 AcGeVector3d* textDirection);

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
