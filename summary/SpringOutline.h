// The flat figure of a spring: its axis along the figure and the bar drawn
// as a sine wave between the two lines at half the coil diameter on either
// side, one wave per turn, with the dimension items of coil diameter, total
// height, pitches and section heights. Nothing here keeps state: every
// operation works on the frame and the lists its caller passes.
#pragma once

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector2d.h"
#include "host/ge/AcGeVector3d.h"
#include "summary/SpringDimensionRecord.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class AcDbPolyline;
class AcGiWorldDraw;
class UnitsAndInputs;

/// Where a spring figure lies: the start of the first section on the axis,
/// the unit direction across the figure (the wave swings along it), the unit
/// direction of the axis, and the coil diameter.
struct SpringFrame {
    AcGePoint3d base;
    AcGeVector3d across = AcGeVector3d::kXAxis;
    AcGeVector3d axis = AcGeVector3d::kYAxis;
    double coilDiameter = 0.0;
};

/// The dimension items of a figure and their texts, index for index.
struct SpringDimensions {
    std::vector<std::unique_ptr<SpringDimensionRecord>> items;
    std::vector<std::wstring> texts;
};

/// Draws the wave of the sections (heights and pitches index for index) as
/// one polyline of constant `width`, with segments per turn following the
/// draw's curve deviation (4 to 256). Nothing when the two arrays differ in
/// length, for a coil radius below 1e-6, or when no section has a vertex.
void drawSpringOutline(AcGiWorldDraw* worldDraw, std::span<const double> heights,
                       std::span<const double> pitches, const SpringFrame& frame, double width);

/// Appends the wave's vertices in the XY plane, `segmentsPerTurn` per turn;
/// each section's last vertex starts the next again. A section with a height
/// or pitch below 1e-6 is left out; a height without a pitch is left out too.
/// Answers the number of heights.
int addSpringVertices(AcDbPolyline* polyline, std::span<const double> heights,
                      std::span<const double> pitches, const SpringFrame& frame,
                      int segmentsPerTurn);

/// The size of the figure's rectangle (coil diameter by `totalHeight`)
/// measured along `first` and `second`, and its corner of the smallest
/// measures in the plane of the two directions (Z 0).
void springOutlineExtents(const AcGeVector3d& first, const AcGeVector3d& second,
                          const SpringFrame& frame, double totalHeight, AcGeVector2d* extents,
                          AcGePoint3d* corner);

/// Appends the figure's dimension items with their texts: the coil diameter,
/// the total height, and the pitch and height of the sections listed from the
/// first three (a section with a height not above 0.01 or a pitch not above
/// 0.001 is not listed; one whose pitch is within 0.001 of the section before
/// joins it). Positions use the lengths converted by the base module and
/// scaled by `scale`, with `textHeight` as the spacing unit; the texts show
/// the stored values. Answers 0.
int buildSpringTurns(SpringDimensions* dimensions, std::span<const double> heights,
                     std::span<const double> pitches, const SpringFrame& frame, double textHeight,
                     double scale, UnitsAndInputs* units);

/// Appends one item of the three points with `value` as its dimension text.
void addSpringDimension(SpringDimensions* dimensions, const AcGePoint3d& first,
                        const AcGePoint3d& second, const AcGePoint3d& dimensionLine, double value,
                        UnitsAndInputs* units);
