// The host's aligned dimension, as far as the product draws with it: the
// two measured points and a point on the dimension line, a fixed layout
// from the dimension variables kept on the entity, and its explode into
// plain entities, which also draw it. It lives outside any database: the
// owners keep one in memory to lay out and draw their dimensions; it has no
// filing of its own.
//
// The layout: the dimension line runs parallel to the measured points
// through the dimension-line point; the extension lines start DIMEXO from
// the measured points and run DIMEXE past the dimension line; open arrowheads
// of DIMASZ sit at both ends of the dimension line; the default text position
// is the middle of the dimension line moved by DIMGAP away from the measured
// points, and the text, DIMTXT high, is centred on it along the line.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/AcCmColor.h"

#include <string>

class AcDbAlignedDimension : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbAlignedDimension);

    AcDbAlignedDimension();
    AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                         const AcGePoint3d& dimLinePoint);

    AcGePoint3d xLine1Point() const { return firstPoint; }
    AcGePoint3d xLine2Point() const { return secondPoint; }
    AcGePoint3d dimLinePoint() const { return linePoint; }
    Acad::ErrorStatus setXLine1Point(const AcGePoint3d& point);
    Acad::ErrorStatus setXLine2Point(const AcGePoint3d& point);
    Acad::ErrorStatus setDimLinePoint(const AcGePoint3d& point);

    /// The text's position: the default one until setTextPosition and
    /// useSetTextPosition say otherwise.
    AcGePoint3d textPosition() const;
    Acad::ErrorStatus setTextPosition(const AcGePoint3d& point);
    void useSetTextPosition() { textAtSetPosition = true; }
    void useDefaultTextPosition() { textAtSetPosition = false; }
    bool isUsingDefaultTextPosition() const { return !textAtSetPosition; }

    /// The text shown; empty shows the measurement.
    const ACHAR* dimensionText() const { return text.c_str(); }
    Acad::ErrorStatus setDimensionText(const ACHAR* value);
    /// The measured distance, and the text that shows it.
    double measurement() const;
    std::wstring formattedMeasurement() const;

    /// Lays the dimension out from its points and variables.
    Acad::ErrorStatus generateLayout();
    /// As generateLayout; `forceUpdate` is accepted for the host's signature.
    void recomputeDimBlock(bool forceUpdate = true);

    // The dimension variables, kept as set.
    double dimasz() const { return arrowSize; }
    double dimtxt() const { return textHeight; }
    double dimgap() const { return textGap; }
    double dimexo() const { return extensionOffset; }
    double dimexe() const { return extensionBeyond; }
    double dimscale() const { return overallScale; }
    int dimtad() const { return textAbove; }
    int dimtmove() const { return textMove; }
    bool dimtih() const { return textInsideHorizontal; }
    bool dimalt() const { return alternateUnits; }
    bool dimsah() const { return separateArrowBlocks; }
    const ACHAR* dimblk() const { return arrowBlock.c_str(); }
    AcCmColor dimclrt() const { return textColor; }
    AcCmColor dimclrd() const { return lineColor; }
    AcCmColor dimclre() const { return extensionColor; }
    Acad::ErrorStatus setDimasz(double value);
    Acad::ErrorStatus setDimtxt(double value);
    Acad::ErrorStatus setDimgap(double value);
    Acad::ErrorStatus setDimexo(double value);
    Acad::ErrorStatus setDimexe(double value);
    Acad::ErrorStatus setDimscale(double value);
    Acad::ErrorStatus setDimtad(int value);
    Acad::ErrorStatus setDimtmove(int value);
    Acad::ErrorStatus setDimtih(bool value);
    Acad::ErrorStatus setDimalt(bool value);
    Acad::ErrorStatus setDimsah(bool value);
    /// "Open30" or "_Open30" (the same arrow), or "" for the closed default.
    Acad::ErrorStatus setDimblk(const ACHAR* value);
    Acad::ErrorStatus setDimclrt(const AcCmColor& value);
    Acad::ErrorStatus setDimclrd(const AcCmColor& value);
    Acad::ErrorStatus setDimclre(const AcCmColor& value);

    /// Draws the entities of the explode, each with its own properties.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

protected:
    /// Two extension lines, the dimension line, two arrowheads (open
    /// polylines) and the text, in this order, with the dimension's layer,
    /// linetype and lineweight and the colours of DIMCLRE, DIMCLRD and
    /// DIMCLRT where those are not by block.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

private:
    /// Where the dimension line meets the two extension lines.
    void dimensionLineEnds(AcGePoint3d* first, AcGePoint3d* second) const;
    /// The unit direction from the measured points toward the dimension line.
    AcGeVector3d offsetDirection() const;
    AcGePoint3d defaultTextPosition() const;

    AcGePoint3d firstPoint;
    AcGePoint3d secondPoint;
    AcGePoint3d linePoint;
    AcGePoint3d setPosition;
    bool textAtSetPosition = false;
    std::wstring text;

    double arrowSize = 0.18;
    double textHeight = 0.18;
    double textGap = 0.09;
    double extensionOffset = 0.0625;
    double extensionBeyond = 0.18;
    double overallScale = 1.0;
    int textAbove = 0;
    int textMove = 0;
    bool textInsideHorizontal = true;
    bool alternateUnits = false;
    bool separateArrowBlocks = false;
    std::wstring arrowBlock;
    AcCmColor textColor;
    AcCmColor lineColor;
    AcCmColor extensionColor;
};
