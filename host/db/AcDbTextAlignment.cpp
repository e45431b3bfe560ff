// The text's position from its alignment point.
#include "host/db/AcDbText.h"

#include "host/db/AcDbTextStyleConversion.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiTextStyle.h"

#include <algorithm>
#include <cmath>

// Works out textPosition from the alignment point by measuring the string and stepping back from
// the point along the text's run and its rise. Aligned, fitted and plain left-on-base-line texts
// return eOk with their position untouched. The text must be open for write even then.
Acad::ErrorStatus AcDbText::adjustAlignment(const AcDbDatabase*) {
    assertWriteEnabled();
    if (horizontal == AcDb::kTextAlign || horizontal == AcDb::kTextFit)
        return Acad::eOk;
    if (horizontal == AcDb::kTextLeft && vertical == AcDb::kTextBase)
        return Acad::eOk;
    // The metric needs no font, so every database measures alike.
    AcGiTextStyle measure;
    if (!style.isNull())
        fromAcDbTextStyle(measure, style);
    // Set after fromAcDbTextStyle, which fills in the style's own size and x scale; the text's
    // values must win.
    measure.setTextSize(textHeight);
    measure.setXScale(textWidthFactor);
    const AcGePoint2d size = measure.extents(text.c_str(), Adesk::kTrue, -1, Adesk::kFalse);

    // A run 10 wide gives -5 when centred or middle and -10 when right.
    double along = 0.0;
    if (horizontal == AcDb::kTextCenter || horizontal == AcDb::kTextMid)
        along = -size.x / 2.0;
    else if (horizontal == AcDb::kTextRight)
        along = -size.x;
    // At height 2, middle gives -1 and top -2; bottom with a measured height of 2.5 gives 0.5,
    // lifting the base line by the descent.
    double across = 0.0;
    if (horizontal == AcDb::kTextMid || vertical == AcDb::kTextVertMid)
        across = -textHeight / 2.0;
    else if (vertical == AcDb::kTextTop)
        across = -textHeight;
    else if (vertical == AcDb::kTextBottom)
        across = std::max(size.y - textHeight, 0.0);

    const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(textNormal);
    const AcGeVector3d direction =
        toWorld * AcGeVector3d(std::cos(textRotation), std::sin(textRotation), 0.0);
    const AcGeVector3d up =
        toWorld * AcGeVector3d(-std::sin(textRotation), std::cos(textRotation), 0.0);
    textPosition = alignment + direction * along + up * across;
    return Acad::eOk;
}
