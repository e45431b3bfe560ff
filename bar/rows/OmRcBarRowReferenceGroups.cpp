// The bar row's spacing groups, offsets and length, its per-bar lists, and
// the operations on whole rows (assign, append, reverse).
//
// The groups are one flat list (count, spacing, count, spacing, ...); groups
// rebuilt from single gaps go through addSpacing, which merges a gap equal
// to the last group's spacing (within 1e-10) into that group.
#include "bar/rows/OmRcBarRowReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/OmRcBarRowSpacingCheck.h"

#include "core/PolylineIntersections.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"

#include <cmath>

namespace {

/// Spacings closer than this are equal.
constexpr double kEqualSpacing = 1e-10;

} // namespace

// Counts groups, not bars or list entries: 3, 200, 2, 150 is two groups.
int OmRcBarRowReference::getGroupCount() const {
    return spacings != nullptr ? spacings->length() / 2 : 0;
}

// Gives the length as last calculated; recalcLength is what brings it up to date.
double OmRcBarRowReference::getRowLength() const {
    assertReadEnabled();
    return rowLength;
}

// Per-bar lists.

void OmRcBarRowReference::getVariantIndices(AcArray<int>& indices) const {
    assertReadEnabled();
    indices = variantIndices;
}

void OmRcBarRowReference::setVariantIndices(const AcArray<int>& indices) {
    assertWriteEnabled();
    variantIndices = indices;
}

void OmRcBarRowReference::appendVariantIndices(const AcArray<int>& indices) {
    assertWriteEnabled();
    variantIndices.append(indices);
}

void OmRcBarRowReference::reverseVariantIndices() {
    assertWriteEnabled();
    variantIndices.reverse();
}

void OmRcBarRowReference::clearVariantIndices() {
    assertWriteEnabled();
    variantIndices.setLogicalLength(0);
}

void OmRcBarRowReference::clearBarOffsets() {
    assertWriteEnabled();
    barOffsets.reset();
}

// Adds a zero offset with each variant index, so that an entry of one list belongs to the same bar
// as that entry of the other.
Acad::ErrorStatus OmRcBarRowReference::appendBarVariant(const int* index) {
    variantIndices.append(*index);
    const AcGeVector3d none;
    return appendBarOffset(&none);
}

Acad::ErrorStatus OmRcBarRowReference::appendBarOffset(const AcGeVector3d* offset) {
    if (barOffsets == nullptr)
        barOffsets = std::make_unique<AcGeVector3dArray>();
    barOffsets->append(*offset);
    // Set with every offset, even a zero one, so a row that has an offset list always carries this
    // version.
    rowVersion = 2;
    return Acad::eOk;
}

// Gives -1 for a bar without an entry, so a caller must test the result before using it as an
// index.
int OmRcBarRowReference::getVariantIndex(int barIndex) const {
    if (barIndex < 0 || barIndex >= variantIndices.length())
        return -1;
    return variantIndices[barIndex];
}

// Takes an index into the flat list: even entries are counts, odd ones spacings. Past the end, or
// without a list, the answer is 0.0.
double OmRcBarRowReference::getListValueAt(Adesk::UInt16 index) const {
    if (spacings == nullptr || index >= spacings->length())
        return 0.0;
    return (*spacings)[index];
}

double OmRcBarRowReference::listValueAt(Adesk::UInt16 index) const {
    return getListValueAt(index);
}

// Offsets and length.

void OmRcBarRowReference::setOffsets(const double* start, const double* end) {
    // Signs are dropped and the entered values are set along with the working ones. The length has
    // to follow, because a longer start offset can push the last bars off the path.
    assertWriteEnabled();
    startOffsetEntered = startOffset = std::fabs(*start);
    endOffsetEntered = endOffset = std::fabs(*end);
    recalcLength();
}

void OmRcBarRowReference::setOffset(const double* value, int atStart) {
    assertWriteEnabled();
    // Only exactly 1 means the start; any other value sets the end offset.
    if (atStart == 1)
        startOffsetEntered = startOffset = std::fabs(*value);
    else
        endOffsetEntered = endOffset = std::fabs(*value);
    recalcLength();
}

// The entered values take the scaled working ones. The row length is not touched here.
void OmRcBarRowReference::scaleOffsets(const double* factor) {
    assertWriteEnabled();
    startOffsetEntered = startOffset = startOffset * *factor;
    endOffsetEntered = endOffset = endOffset * *factor;
}

// Walks the gaps along the path from the start offset and cuts the groups back to what fits. On a
// path of 1000 with start offset 50 and a group of 5 at 200, the bars reach 250, 450, 650 and 850;
// 1050 is off the path, so the count becomes 4.
void OmRcBarRowReference::recalcLength() {
    const bool upgraded = !objectId().isNull() && !isWriteEnabled() && upgradeOpen() == Acad::eOk;
    double length = startOffset;
    if (spacings != nullptr && path != nullptr) {
        int bars = 0;
        for (int k = 0; 2 * k + 1 < spacings->length() && k < kMostBars; ++k) {
            const double count = (*spacings)[2 * k];
            const double spacing = (*spacings)[2 * k + 1];
            bool fits = true;
            int b = 0;
            for (; b < count && bars < kMostBars - 1; ++b, ++bars) {
                AcGePoint3d point;
                // A distance beyond the end of the path yields no point, and that failure is the
                // test for a bar that does not fit.
                if (path->getPointAtDist(length + spacing, point) != Acad::eOk) {
                    fits = false;
                    break;
                }
                length += spacing;
            }
            if (!fits) {
                // The group keeps the bars before this one; the later
                // groups go.
                const int kept = b > 0 ? 2 * k + 2 : 2 * k;
                // A group that places no bar at all is removed whole instead of staying with a
                // count of zero.
                if (b > 0)
                    (*spacings)[2 * k] = b;
                spacings->setLogicalLength(kept);
                break;
            }
        }
    }
    rowLength = length + endOffset;
    // Undone only if this call did the upgrade, so a row the caller had open for writing stays
    // that way.
    if (upgraded)
        downgradeOpen();
}

// Writes one entry per gap, not per group, yet returns the number of groups. Groups that no longer
// fit are cut first, so reading the list can shorten it.
int OmRcBarRowReference::getSpacingList(AcGeDoubleArray* out, int scaled) {
    recalcLength();
    double factor = 1.0;
    // Turns distances along the path into distances square to the bars, using the start offset as
    // the sample: 100 along the path but 80 to the first bar's plane gives 0.8, and a gap of 200
    // is listed as 160. The lower limit keeps the division away from zero.
    if (scaled == 1 && path != nullptr && startOffset >= kEqualSpacing) {
        AcGeMatrix3d placement;
        AcGePoint3d barOrigin;
        AcGeVector3d zAxis;
        AcGePoint3d start;
        if (getBarPlacement(/*barIndex=*/0, &placement, &barOrigin, /*xAxis=*/nullptr,
                            /*yAxis=*/nullptr, &zAxis) == Acad::eOk &&
            path->getPointAtDist(/*dist=*/0.0, start) == Acad::eOk)
            factor = std::fabs(AcGePlane(barOrigin, zAxis).signedDistanceTo(start)) / startOffset;
    }
    reserveForBars(out);
    forEachGap([&](double spacing) {
        out->append(spacing * factor);
        return true;
    });
    return getGroupCount();
}

// With measured set to 1 this is the distance from the path's start to the plane of the first bar,
// smaller than the stored offset where the path runs at a slant. If that cannot be worked out, the
// stored offset is returned.
double OmRcBarRowReference::getStartOffset(int measured) {
    assertReadEnabled();
    if (measured != 1)
        return startOffset;
    AcGeMatrix3d placement;
    AcGePoint3d barOrigin;
    AcGeVector3d zAxis;
    AcGePoint3d start;
    if (path == nullptr ||
        getBarPlacement(/*barIndex=*/0, &placement, &barOrigin, /*xAxis=*/nullptr,
                        /*yAxis=*/nullptr, &zAxis) != Acad::eOk ||
        path->getPointAtDist(/*dist=*/0.0, start) != Acad::eOk)
        return startOffset;
    return std::fabs(AcGePlane(barOrigin, zAxis).signedDistanceTo(start));
}

double OmRcBarRowReference::getEndOffset(int measured) {
    assertReadEnabled();
    if (measured != 1)
        return endOffset;
    // The end offset runs from the last position, hidden or not.
    const int last = getBarCount(/*countHidden=*/true) - 1;
    AcGeMatrix3d placement;
    AcGePoint3d barOrigin;
    AcGeVector3d zAxis;
    AcGePoint3d end;
    // Measured like the start offset, but from the path's end to the plane of the last position,
    // with the stored value as fallback.
    if (path == nullptr ||
        getBarPlacement(last, &placement, &barOrigin, /*xAxis=*/nullptr, /*yAxis=*/nullptr,
                        &zAxis) != Acad::eOk ||
        path->getPointAtDist(getPathLength(), end) != Acad::eOk)
        return endOffset;
    return std::fabs(AcGePlane(barOrigin, zAxis).signedDistanceTo(end));
}

void OmRcBarRowReference::getMeasuredSpacings(AcGeDoubleArray* out, AcGeDoubleArray* measured) {
    recalcLength();
    getSpacingList(out, /*scaled=*/0);
    // The distance between two bar planes has one value only if the planes are parallel; otherwise
    // the spacings along the path serve as the measured ones.
    if (classify(kBarDirections) != kParallelBars) {
        measured->append(*out);
        return;
    }
    AcGePoint3dArray points;
    AcGeVector3dArray directions;
    if (getBarPositions(&points, &directions, /*firstOnly=*/0) != Acad::eOk)
        return;
    AcGePlane previous;
    bool havePlane = false;
    for (int k = 0; k < points.length(); ++k) {
        AcGeMatrix3d placement;
        AcGePoint3d barOrigin;
        AcGeVector3d zAxis;
        if (getBarPlacement(k, &placement, &barOrigin, /*xAxis=*/nullptr, /*yAxis=*/nullptr,
                            &zAxis) != Acad::eOk)
            continue;
        // The first bar only sets the plane, so five bars give four values. A bar whose placement
        // fails is passed over, and the next one is measured from the last good plane.
        if (k > 0 && havePlane)
            measured->append(std::fabs(previous.signedDistanceTo(barOrigin)));
        previous.set(barOrigin, zAxis);
        havePlane = true;
    }
}

// Groups.

void OmRcBarRowReference::clearSpacings() {
    assertWriteEnabled();
    spacings.reset();
}

// Adds a single raw value without merging or checking, so the caller has to supply count and
// spacing in turn.
void OmRcBarRowReference::appendListValue(const double* value) {
    if (spacings == nullptr)
        spacings = std::make_unique<AcGeDoubleArray>();
    spacings->append(*value);
}

void OmRcBarRowReference::appendSpacingPairs(const AcGeDoubleArray& values) {
    assertWriteEnabled();
    if (spacings == nullptr)
        spacings = std::make_unique<AcGeDoubleArray>();
    spacings->append(values);
}

// Compares with the last group only: gaps of 200, 200, 150, 200 become 2 at 200, 1 at 150 and 1 at
// 200. Values that are not above zero are ignored.
void OmRcBarRowReference::addSpacing(const double* count, const double* spacing) {
    if (spacings == nullptr)
        spacings = std::make_unique<AcGeDoubleArray>();
    if (!(*spacing > 0.0) || !(*count > 0.0))
        return;
    const int length = spacings->length();
    if (length > 1 && std::fabs(spacings->last() - *spacing) < kEqualSpacing) {
        (*spacings)[length - 2] += *count;
        return;
    }
    spacings->append(*count);
    spacings->append(*spacing);
}

// The index is a place in the flat list, so it should be even to fall between groups; the list's
// length appends.
void OmRcBarRowReference::insertSpacingPair(int index, const double* count, const double* spacing) {
    if (spacings == nullptr)
        spacings = std::make_unique<AcGeDoubleArray>();
    if (!(*spacing > 0.0 && *count > 0.0) || index < 0 || index > spacings->length())
        return;
    // The spacing goes in first and is then pushed back by the count, which leaves the pair in the
    // usual order.
    spacings->insertAt(index, *spacing);
    spacings->insertAt(index, *count);
}

void OmRcBarRowReference::removeSpacingPair(int index) {
    if (spacings == nullptr || index < 0 || index + 1 >= spacings->length())
        return;
    spacings->removeAt(index);
    // The same index again, because the spacing has moved into the place of the removed count.
    spacings->removeAt(index);
}

void OmRcBarRowReference::removeFirstSpacingPair() {
    removeSpacingPair(0);
}

void OmRcBarRowReference::removeLastSpacingPair() {
    // An empty list gives -2 here, which removeSpacingPair rejects.
    if (spacings != nullptr)
        removeSpacingPair(spacings->length() - 2);
}

// The gaps must be read out before the list is dropped. Rebuilding them one by one restores the
// groups in reverse order, and the two offsets change places.
void OmRcBarRowReference::reverseSpacings() {
    AcGeDoubleArray gaps;
    getSpacingList(&gaps, /*scaled=*/0);
    spacings.reset();
    gaps.reverse();
    const double one = 1.0;
    for (double gap : gaps)
        addSpacing(&one, &gap);
    const double oldStart = startOffset;
    startOffset = std::fabs(endOffset);
    endOffset = std::fabs(oldStart);
}

Acad::ErrorStatus OmRcBarRowReference::setSpacingGroups(const double* start,
                                                        const AcGeDoubleArray& counts,
                                                        const AcGeDoubleArray& spacingValues,
                                                        const double* end, int a, int b) {
    if (spacings == nullptr)
        spacings = std::make_unique<AcGeDoubleArray>();
    spacings->setLogicalLength(0);
    // Two numbers in descending order mean that the groups are given from the other end, so the
    // offsets swap as well.
    const bool reversed = b < a;
    startOffsetEntered = startOffset = reversed ? *end : *start;
    endOffsetEntered = endOffset = reversed ? *start : *end;
    for (int i = 0; i < counts.length() && i < spacingValues.length(); ++i) {
        // Inserting each pair at the front reverses the groups: counts 3, 2 with spacings 100, 150
        // become 2, 150, 3, 100. The pairs are taken as given, without merging, and surplus
        // entries of the longer array are ignored.
        if (reversed) {
            spacings->insertAt(0, spacingValues[i]);
            spacings->insertAt(0, counts[i]);
        } else {
            spacings->append(counts[i]);
            spacings->append(spacingValues[i]);
        }
    }
    return Acad::eOk;
}

// Converts distances square to the bars into distances along the path by cutting the path with
// planes parallel to the first bar's. Where the path runs at 60 degrees to that direction, 100
// becomes 200. The remainder up to the path's end goes to rest.
Acad::ErrorStatus OmRcBarRowReference::toPathDistances(const AcGeDoubleArray& distances,
                                                       AcGeDoubleArray* pathDistances,
                                                       double* rest) {
    if (path == nullptr || path->numVerts() < 1)
        return Acad::eInvalidInput;
    AcGePoint3d first;
    path->getPointAt(/*index=*/0, first);
    AcGeMatrix3d placement;
    AcGeVector3d zAxis;
    getBarPlacement(/*barIndex=*/0, &placement, /*origin=*/nullptr, /*xAxis=*/nullptr,
                    /*yAxis=*/nullptr, &zAxis);
    zAxis.normalize();
    AcGePoint3d origin0;
    AcGePoint3d origin1;
    getOrigin(&origin0, /*barIndex=*/0);
    getOrigin(&origin1, /*barIndex=*/1);
    // The first bar's axis may point either way; the step from its plane to the second bar gives
    // the direction in which the row runs.
    const AcGePoint3d projected = AcGePlane(origin0, zAxis).closestPointTo(origin1);
    const AcGeVector3d dir = (origin1 - projected).normal();
    AcGePlane pathPlane;
    getPathPlane(&pathPlane);
    AcGePoint3d cutPoint = first;
    double done = 0.0;
    const double pathLength = getPathLength();
    for (int i = 0; i < distances.length(); ++i) {
        // The distances add up from the path's first vertex, so the first one is the start offset
        // and the others are gaps.
        cutPoint += dir * distances[i];
        AcGeLine3d line;
        if (!AcGePlane(cutPoint, dir).intersectWith(pathPlane, line))
            return Acad::eInvalidInput;
        AcGePoint3d crossing;
        AcGePoint3d second;
        if (!intersectLinePolyline(line, *path, &crossing, &second, /*count=*/nullptr))
            return Acad::eInvalidInput;
        double distance = 0.0;
        double param = 0.0;
        if (path->getParamAtPoint(crossing, param) != Acad::eOk ||
            path->getDistAtParam(param, distance) != Acad::eOk) {
            // The last plane may meet the path right at its end, where the lookup can fail; the
            // full length is used then.
            if (i + 1 == distances.length())
                distance = pathLength;
        }
        // Stored as the step from the previous crossing, not as the distance from the start.
        pathDistances->append(distance - done);
        done = distance;
    }
    *rest = pathLength - done;
    return Acad::eOk;
}

// Hiding.

void OmRcBarRowReference::setOverlapHiding(const int* flag, const double* width) {
    assertWriteEnabled();
    // Half the width is kept, and zero when hiding is off, so getOverlapHiding then reports a
    // width of 0 and not the one passed in.
    halfOutlineWidth = *flag != 0 ? *width / 2.0 : 0.0;
    hiding = *flag;
}

void OmRcBarRowReference::getOverlapHiding(int* flag, double* width) const {
    assertReadEnabled();
    *flag = hiding;
    *width = 2.0 * halfOutlineWidth;
}

// Whole rows.

void OmRcBarRowReference::assignRow(OmRcBarRowReference* row) {
    assertWriteEnabled();
    // Has to come first, because the gaps below are added to whatever spacing list the row still
    // has.
    releaseRowOwned();
    fixedAngle = row->fixedAngle;
    rowLength = row->rowLength;
    startOffsetEntered = row->startOffsetEntered;
    endOffsetEntered = row->endOffsetEntered;
    startOffset = row->startOffset;
    endOffset = row->endOffset;
    startRemainder = row->startRemainder;
    endRemainder = row->endRemainder;
    AcGeDoubleArray gaps;
    row->getSpacingList(&gaps, /*scaled=*/0);
    const double one = 1.0;
    for (double gap : gaps)
        addSpacing(&one, &gap);
    AcDbPolyline* copy = nullptr;
    // copyPath hands over a new polyline that this row then owns. After a failure anything it did
    // produce is deleted, and the row's path is not replaced.
    if (row->copyPath(&copy) == Acad::eOk)
        path.reset(copy);
    else
        delete copy;
}

void OmRcBarRowReference::appendRow(OmRcBarRowReference* row) {
    assertWriteEnabled();
    AcArray<int> otherIndices;
    row->getVariantIndices(otherIndices);
    // The end offset of this row and the start offset of the other become one gap between the last
    // bar here and the first bar there: 50 and 75 give 125. It joins the neighbouring group if the
    // spacing is equal.
    const double joint = endOffset + row->startOffset;
    AcGeDoubleArray gaps;
    if (joint > 0.0)
        gaps.append(joint);
    row->getSpacingList(&gaps, /*scaled=*/0);
    const double one = 1.0;
    for (double gap : gaps)
        addSpacing(&one, &gap);
    variantIndices.append(otherIndices);
    if (row->path != nullptr)
        appendPath(row->path.get());
}

// The variants, the groups and the path all have to turn round together, otherwise the bars would
// change places along the path.
Acad::ErrorStatus OmRcBarRowReference::reverseRow() {
    assertWriteEnabled();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() == Acad::eOk && definition->isVariable() &&
        definition->upgradeOpen() == Acad::eOk)
        definition->reverseVariants();
    definition.close();
    // Comes before the path is reversed, because reading the gaps checks them against the path in
    // its present direction.
    reverseSpacings();
    return reversePath();
}

// Scales each gap by itself and checks it against the limits. Offsets, remainders and length are
// scaled only after all gaps have passed, so a refusal leaves them as they were.
Acad::ErrorStatus OmRcBarRowReference::rescale(double factor, bool check) {
    AcGeDoubleArray gaps;
    getSpacingList(&gaps, /*scaled=*/0);
    spacings.reset();
    const double one = 1.0;
    int flags = 0;
    for (double gap : gaps) {
        const double scaled = gap * factor;
        if (Acad::ErrorStatus es = checkSpacingAgainstLimits(this, scaled, &flags, check);
            es != Acad::eOk) {
            // Discards the gaps scaled so far and rebuilds the groups from the unscaled ones.
            spacings.reset();
            for (double kept : gaps)
                addSpacing(&one, &kept);
            return es;
        }
        addSpacing(&one, &scaled);
    }
    rowLength *= factor;
    startOffsetEntered *= factor;
    endOffsetEntered *= factor;
    startOffset *= factor;
    endOffset *= factor;
    startRemainder *= factor;
    endRemainder *= factor;
    halfOutlineWidth *= factor;
    return Acad::eOk;
}
