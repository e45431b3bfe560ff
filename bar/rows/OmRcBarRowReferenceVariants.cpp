// Per-bar shapes: the variant index of each bar kept in step with the
// variants of the row's variable definition, and one bar's shape booked as a
// definition of its own.
#include "bar/rows/OmRcBarRowReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/insertion/DefinitionInsertion.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "core/DictionaryUtilities.h"
#include "core/OmRcException.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeMatrix3d.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Keeps one variant index per bar in step with the variants held by the row's definition, and
// books a single bar's shape as a new definition. Both apply methods open the definition through
// openForBarShapes, let it set a variant for each bar from the guide curves, store the index that
// comes back and close it. updateVariantIndices has unneeded variants removed and renumbers the
// row's list to match. makeVariantDefinition leaves that list alone: it copies the definition with
// one bar's points and inserts the copy under an item number.
constexpr const ACHAR* kBarDictionary = L"OMRC_BAR_DICT";

/// The item number after the highest in use; 1 when none is in use or the
/// register cannot be read.
int nextItemNumber() {
    int last = 0;
    if (OmRcItemsRegister(nullptr).getLastItem(&last) != Acad::eOk)
        return 1;
    return last + 1;
}

} // namespace

// Returns the definition open for write, so the caller must close it; null means there is nothing
// to close. *count is set once the bar positions are known, even if the definition then fails to
// open.
OmRcBarDefinition* OmRcBarRowReference::openForBarShapes(int* count) {
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (getBarPositions(&positions, &directions, /*firstOnly=*/0) != Acad::eOk)
        return nullptr;
    *count = positions.length();
    const int none = -1;
    // Missing entries are filled with -1, the plain shape, so callers can index the list for each
    // bar below *count. With 5 bars and 3 entries, two are appended; a longer list is not cut.
    while (variantIndices.length() < *count)
        appendBarVariant(&none);
    OmRcBarDefinition* definition = nullptr;
    if (acdbOpenObject(definition, definitionId, AcDb::kForWrite) != Acad::eOk)
        return nullptr;
    return definition;
}

// A negative extraCount leaves out bars at the end: with 10 bars, firstBar 2 and extraCount -1,
// bars 2 to 8 are shaped.
void OmRcBarRowReference::applyBarShapes(const AcArray<AcDbCurve*>& guideCurves,
                                         const AcArray<int>& guideFlags,
                                         const AcDbObjectIdArray* ids, int firstBar, int extraCount,
                                         bool) {
    int count = 0;
    OmRcBarDefinition* definition = openForBarShapes(&count);
    if (definition == nullptr)
        return;
    const bool threeD = getGuideCurveMode(this) != 0;
    // Each bar has one entry: a positive extra count reaches none.
    for (int j = std::max(firstBar, 0); j < count + extraCount && j < variantIndices.length();
         ++j) {
        AcGeMatrix3d matrix;
        bool placed = false;
        // Where ids holds a reference for this bar, the matrix comes from that reference's bar 0;
        // otherwise, or if it cannot be opened or placed, the row's own placement of bar j is
        // used.
        if (ids != nullptr && j < ids->length()) {
            OmRcBarReference* placement = nullptr;
            if (acdbOpenObject(placement, (*ids)[j], AcDb::kForRead, true) == Acad::eOk) {
                placed = placement->getPlacement(definition, /*barIndex=*/0, &matrix) == Acad::eOk;
                placement->close();
            }
        }
        if (!placed)
            getPlacement(definition, j, &matrix);
        // The index goes in and out through this local: the definition may put another one in it,
        // and the list must take that value to keep pointing at the bar's shape.
        int variant = variantIndices[j];
        if (threeD)
            definition->setVariant(guideCurves, guideCurves, &matrix, &variant);
        else
            definition->setVariantTransformed(guideCurves, guideFlags, &matrix, &variant,
                                              /*rotation=*/nullptr);
        variantIndices[j] = variant;
    }
    definition->close();
}

void OmRcBarRowReference::applyBarShapesFromReferences(const AcArray<AcDbCurve*>& guideCurves,
                                                       const AcArray<int>& guideFlags,
                                                       const AcDbObjectIdArray* ids) {
    int count = 0;
    OmRcBarDefinition* definition = openForBarShapes(&count);
    if (definition == nullptr)
        return;
    // The row's plain start tangent, in the row's placement, is the zero direction from which each
    // reference's turning is measured below.
    AcGeVector3d start;
    AcGeMatrix3d rowMatrix;
    if (getPlacement(definition, /*barIndex=*/-1, &rowMatrix) == Acad::eOk) {
        definition->getStartTangent(&start, /*variant=*/-1);
        start.transformBy(rowMatrix);
    }
    AcGeVector3d direction;
    for (int j = 0; j < count; ++j) {
        AcGeMatrix3d turning;
        if (ids != nullptr && j < ids->length()) {
            OmRcBarReference* placement = nullptr;
            if (acdbOpenObject(placement, (*ids)[j], AcDb::kForRead, true) == Acad::eOk) {
                OmRcBarDefinition* own = nullptr;
                // The row's own definition is open here already.
                const AcDbObjectId ownId = placement->getDefinitionId();
                const bool isRows = ownId == definitionId;
                if (isRows || acdbOpenObject(own, ownId, AcDb::kForRead, true) == Acad::eOk) {
                    OmRcBarDefinition* used = isRows ? definition : own;
                    AcGeMatrix3d matrix;
                    if (placement->getPlacement(used, /*barIndex=*/-1, &matrix) == Acad::eOk) {
                        used->getStartTangent(&direction, /*variant=*/-1);
                        direction.transformBy(matrix);
                    }
                    if (!isRows)
                        own->close();
                }
                placement->close();
            }
            // The angle runs from the row's start direction to the reference's, counterclockwise
            // about zAxis. With zAxis along Z, a start along X and a reference along Y give a
            // quarter turn, applied about the world Z axis through the origin.
            turning = AcGeMatrix3d::rotation(start.angleTo(direction, zAxis), AcGeVector3d::kZAxis,
                                             AcGePoint3d::kOrigin);
        }
        AcGeMatrix3d matrix;
        getPlacement(definition, j, &matrix);
        int variant = variantIndices[j];
        // Without ids no turning is passed at all; with ids, a bar beyond their end passes the
        // identity.
        definition->setVariantTransformed(guideCurves, guideFlags, &matrix, &variant,
                                          ids != nullptr ? &turning : nullptr);
        variantIndices[j] = variant;
    }
    definition->close();
}

// Needs the definition free to open for write, and closes it again before the row itself is
// changed.
Acad::ErrorStatus OmRcBarRowReference::updateVariantIndices() {
    // Two copies are needed: working is handed to removeVariants, while result keeps the old index
    // of each bar for the lookup afterwards.
    AcArray<int> result = variantIndices;
    AcArray<int> working = variantIndices;
    OmRcBarDefinition* definition = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(definition, definitionId, AcDb::kForWrite);
        es != Acad::eOk)
        return es;
    if (!definition->isVariable()) {
        definition->close();
        return Acad::eOk;
    }
    AcArray<int> oldIndices;
    AcDbObjectId equalId;
    AcGeMatrix3d transform;
    Acad::ErrorStatus answer = definition->removeVariants(
        working, oldIndices, /*itemBuffer=*/nullptr, &equalId, &transform, barOffsets.get());
    if (answer == Acad::eProductRefused) {
        definition->clearVariantList();
        definition->clearVariants();
    } else {
        // oldIndices and working are read as pairs, old index to new. With oldIndices 0, 2 and
        // working 0, 1, a result of 2, 0, 2 becomes 1, 0, 1. An index not found, such as -1 for a
        // plain bar, stays as it is.
        for (int i = 0; i < result.length(); ++i) {
            int at = -1;
            if (oldIndices.find(result[i], at) && at < working.length())
                result[i] = working[at];
        }
        // An equal variable definition elsewhere: the row keeps its own.
        if (answer == Acad::eEqualExists)
            answer = Acad::eOk;
    }
    definition->close();
    if (!isWriteEnabled())
        if (Acad::ErrorStatus es = upgradeOpen(); es != Acad::eOk)
            return es;
    // The definition's variants were cleared in this case, so old indices would point at nothing.
    // The list is emptied and the refusal is still returned.
    if (answer == Acad::eProductRefused)
        result.setLogicalLength(0);
    setVariantIndices(result);
    return answer;
}

// *itemCounter is both input and output: 0 asks for the next free number, another value is used as
// given, and -1 on return marks success.
Acad::ErrorStatus OmRcBarRowReference::makeVariantDefinition(
    int* itemCounter, int barIndex, AcDbObjectId* newDefinitionId, int* answer1, int* answer2,
    int* answer3, AcGeMatrix3d* matrix, AcGeVector3d* shift, OmRcBarReference* newPlacement) {
    if (*itemCounter == 0)
        *itemCounter = nextItemNumber();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead, true);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();

    // An index beyond the list counts as the plain shape.
    const bool ownVariant = definition->isVariable() && !variantIndices.isEmpty() &&
                            barIndex >= 0 && barIndex < variantIndices.length();
    const int variant = ownVariant ? variantIndices[barIndex] : -1;
    AcGePoint3dArray points;
    const bool gave = definition->getPoints(points, variant, /*drawn=*/true);
    if (points.isEmpty())
        return Acad::eInvalidInput;
    // The shift is taken before the points are moved, since afterwards points[0] is the origin.
    if (gave && shift != nullptr)
        *shift = points[0].asVector();

    AcGeMatrix3d turning;
    // A copy is held because the loop moves points[0] first; reading it again would subtract zero
    // from the rest.
    const AcGeVector3d toStart = points[0].asVector();
    if (!toStart.isZeroLength())
        for (AcGePoint3d& point : points)
            point -= toStart;
    // Only a radial row prepares a turn, by the angle of the first leg from the X axis. With the
    // start at the origin and points[1] at (0, 5, 0), that is a quarter turn about the placement's
    // axis. It is applied only when the insertion answers 2.
    if (mode == kRadial && newPlacement != nullptr && points.length() > 1) {
        AcGeVector3d axis;
        AcGePoint3d origin;
        newPlacement->getAxis(&axis, AcGeVector3d::kZAxis);
        newPlacement->getOrigin(&origin, /*barIndex=*/-1);
        const double angle =
            AcGeVector3d::kXAxis.angleTo(points[1].asVector(), AcGeVector3d::kZAxis);
        turning = AcGeMatrix3d::rotation(angle, axis, origin);
    }

    const std::wstring item = std::to_wstring(*itemCounter);
    std::unique_ptr<OmRcBarDefinition> copy;
    try {
        copy = std::make_unique<OmRcBarDefinition>(*definition.object(), item.c_str(), &points);
    } catch (const OmRcException&) {
        return Acad::eInvalidInput;
    }
    // The copy's shape is already fixed by the points passed to its constructor, so it carries no
    // variants over.
    copy->clearVariants();

    Adesk::Int32 used = 0;
    // release() gives up the pointer, so nothing here may use or delete the copy after this call.
    const int booked =
        insertDefinition(copy.release(), *itemCounter, &used, answer1, answer2, answer3, matrix,
                         /*quiet=*/false, /*retryAsOpenShape=*/false, /*reuseExisting=*/false);
    Acad::ErrorStatus answer = Acad::eInvalidInput;
    switch (booked) {
    case 0:
        answer = Acad::eProductRefused;
        break;
    case 1:
        // The id is looked up by the number the insertion reports in used, not by the one asked
        // for.
        answer = getDefinitionIdByNumber(used, newDefinitionId, kBarDictionary);
        break;
    case 2:
        // A variable row keeps the matrix the insertion gave; any other row gets the identity.
        if (OmRcBarRowVarReference::cast(this) == nullptr && matrix != nullptr)
            *matrix = AcGeMatrix3d::kIdentity;
        if (newPlacement != nullptr)
            newPlacement->transformBy(turning);
        answer = getDefinitionIdByNumber(used, newDefinitionId, kBarDictionary);
        break;
    default:
        break;
    }
    definition.close();
    if (answer == Acad::eOk)
        *itemCounter = -1;
    return answer;
}
