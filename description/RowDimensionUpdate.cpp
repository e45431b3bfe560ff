// The row dimension update's pieces.
#include "description/RowDimensionUpdate.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "core/UnitsAndInputs.h"
#include "description/OmShBarRowDimension.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbTextStyleConversion.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <algorithm>

namespace {

/// Just above 0.04: the largest gap between two segment ends that still
/// counts as none.
constexpr double kGapLimit = 0.040001;

// The gap is measured in the saved unit and times the dimension's scale, so the same drawing
// distance can pass in one dimension and fail in another.
bool smallGap(const OmShBarRowDimension* dimension, const AcGePoint3d& a, const AcGePoint3d& b) {
    return scaledSavedLength(dimension, a.distanceTo(b)) < kGapLimit;
}

} // namespace

void loadRowDimensionTextStyle(OmShBarRowDimension* dimension) {
    AcDbObjectId styleId = dimension->textStyleId;
    // A null id falls back to the working database's current style; without a working database it
    // stays null and is handed on that way.
    if (styleId.isNull())
        if (AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase())
            styleId = database->textstyle();
    fromAcDbTextStyle(dimension->textStyle, styleId);
    // Set after the record is loaded, so that the dimension's own width factor and height win over
    // the record's.
    dimension->textStyle.setXScale(dimension->widthFactor);
    dimension->textStyle.setTextSize(dimension->textHeight);
}

void getShapeExtents2d(OmRcBarDefinition* definition, AcGePoint3d& lower, AcGePoint3d& upper) {
    OmRcBarVertexArray shape;
    definition->getShapeCopy(shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    // Both corners start at the origin, so the rectangle contains (0, 0) even when all vertices
    // lie to one side: converted vertices (-2, 3) and (5, 1) give (-2, 0) and (5, 3).
    lower = AcGePoint3d::kOrigin;
    upper = AcGePoint3d::kOrigin;
    UnitsAndInputs units;
    units.loadDimensionFunctions();
    for (int i = 1; i < shape.length(); ++i) {
        // Works on a copy, because the conversion rewrites its argument and the shape's vertex
        // should keep its value.
        AcGePoint3d p = shape[i]->drawnPoint;
        units.RozmerProNacteni(&p.x, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
        units.RozmerProNacteni(&p.y, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
        units.RozmerProNacteni(&p.z, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
        lower.x = std::min(lower.x, p.x);
        lower.y = std::min(lower.y, p.y);
        upper.x = std::max(upper.x, p.x);
        upper.y = std::max(upper.y, p.y);
    }
}

double scaledSavedLength(const OmShBarRowDimension* dimension, double length) {
    UnitsAndInputs units;
    units.loadDimensionFunctions();
    // Converts length in place, so the product below uses the saved unit.
    units.RozmerProUlozeni(/*settings=*/nullptr, &length);
    return length * dimension->scale;
}

bool segmentsCoincide(const OmShBarRowDimension* dimension, const AcGePoint3d& p1,
                      const AcGePoint3d& p2, AcGePoint3d p3, AcGePoint3d p4) {
    // Puts both segments in the same direction, so that p1 pairs with p3 and p2 with p4 in the gap
    // tests below.
    if (!(p1 - p2).isCodirectionalTo(p3 - p4))
        std::swap(p3, p4);
    const AcGeLineSeg3d first(p1, p2);
    const AcGeLineSeg3d second(p3, p4);
    // With p1 inside the second segment, only p2 can stick out, past p4. For 0 to 10 against -5 to
    // 9, the gap tested is the 1 between 10 and 9.
    if (second.isOn(p1))
        return second.isOn(p2) || smallGap(dimension, p2, p4);
    if (second.isOn(p2))
        return smallGap(dimension, p1, p3);
    // Reached only when neither end of the first segment lies on the second. A second segment
    // wholly inside the first, such as 3 to 7 in 0 to 10, counts as coinciding whatever its
    // distance from the ends.
    if (first.isOn(p3))
        return first.isOn(p4) || smallGap(dimension, p2, p4);
    if (first.isOn(p4))
        return smallGap(dimension, p1, p3);
    return false;
}

bool rowDimensionRefersToAny(const OmShBarRowDimension* dimension, const AcDbObjectIdArray& ids) {
    for (AcDbObjectId id : dimension->linkedCutList)
        if (ids.contains(id))
            return true;
    for (AcDbObjectId id : dimension->cutList)
        if (ids.contains(id))
            return true;
    return false;
}
