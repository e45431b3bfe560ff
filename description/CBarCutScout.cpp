// The bar cut scout: the cut's shape as drawing records, and the nearest
// positions and crossings of a bar.
#include "description/CBarCutScout.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "core/AngleUtilities.h"
#include "core/ErrorReports.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"

#include "host/db/AcDbObject.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGeLineSeg3d.h"

#include <limits>

namespace {

constexpr const ACHAR* kScoutPath =
    L"..\\..\\..\\..\\Shared module\\Description\\Description_ARX\\BarCutScout";

// Records and search points all pass through here, so distances and crossings are measured in the
// drawing plane, whatever height a bar has.
AcGePoint3d flat(AcGePoint3d p) {
    p.z = 0.0;
    return p;
}

// Flattens after the matrix, which may itself move the point off z = 0. A null matrix means no
// move.
AcGePoint3d moved(const AcGePoint3d& p, const AcGeMatrix3d* matrix) {
    return flat(matrix != nullptr ? *matrix * p : p);
}

// The type is kept even if the moved ends fall together, so a kSegment can have equal ends here;
// nearestOnSegment checks for that.
CutRecord movedRecord(const CutRecord& record, const AcGeMatrix3d* matrix) {
    CutRecord result = record;
    result.p1 = moved(record.p1, matrix);
    result.p2 = moved(record.p2, matrix);
    result.p3 = moved(record.p3, matrix);
    return result;
}

/// The saved drawn point in drawing units, carried by `matrix`.
AcGePoint3d loadedPoint(UnitsAndInputs& units, AcGePoint3d p, const AcGeMatrix3d& matrix) {
    // The units are converted before the matrix is applied; the other way round its translation
    // would be converted too. The caller must have run loadDimensionFunctions on `units`. The
    // height is kept, and the CutRecord makers flatten it.
    units.RozmerProNacteni(&p.x, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
    units.RozmerProNacteni(&p.y, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
    units.RozmerProNacteni(&p.z, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
    return matrix * p;
}

/// Whether the id names a bar cut of a variable-length definition, or such a
/// definition itself.
bool isVariableBar(AcDbObjectId id) {
    if (id.isNull())
        return false;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return false;
    // An id that is neither a bar cut nor a bar definition ends as a null definition id and so
    // answers false, as a failed open does.
    AcDbObjectId definitionId = id;
    if (auto* cut = OmRcBarCut::cast(object))
        definitionId = cut->barDefinitionId();
    else if (OmRcBarDefinition::cast(object) == nullptr)
        definitionId = AcDbObjectId::kNull;
    object->close();
    OmRcBarDefinition* definition = nullptr;
    if (definitionId.isNull() ||
        acdbOpenObject(definition, definitionId, AcDb::kForRead) != Acad::eOk)
        return false;
    const bool variable = definition->isVariable();
    definition->close();
    return variable;
}

// `infinite` lets the answer lie beyond the ends. For a (0,0), b (10,0) and q (12,3) it gives
// (12,0); without it the perpendicular misses the segment and the nearer end (10,0) is returned.
AcGePoint3d nearestOnSegment(const AcGePoint3d& q, const AcGePoint3d& a, const AcGePoint3d& b,
                             bool infinite) {
    // Equal ends give no direction for a line or a perpendicular.
    if (a.isEqualTo(b))
        return a;
    if (infinite)
        return AcGeLine3d(a, b).closestPointTo(q);
    // The perpendicular through q crosses the segment, or the nearer end serves.
    AcGeVector3d across = b - a;
    across.rotateBy(kQuarterTurn, AcGeVector3d::kZAxis);
    AcGePoint3d crossing;
    if (AcGeLine3d(q, across).intersectWith(AcGeLineSeg3d(a, b), crossing))
        return crossing;
    return q.distanceTo(a) < q.distanceTo(b) ? a : b;
}

AcGePoint3d nearestOnArc(const AcGePoint3d& q, const CutRecord& arc) {
    const AcGeLine3d chord(arc.p1, arc.p2);
    // Three points in one line define no circle, so the straight line through them is used
    // instead, without limiting it to the piece between them.
    if (chord.isOn(arc.p3))
        return chord.closestPointTo(q);
    const AcGeCircArc3d circle(arc.p1, arc.p2, arc.p3);
    const AcGePoint3d centre = circle.center();
    // From the centre every point of the arc is equally far, and a line from q to the centre would
    // have no direction; the middle point stands for them all.
    if (q.isEqualTo(centre))
        return arc.p2;
    int count = 0;
    AcGePoint3d first;
    AcGePoint3d second;
    // The points of a circle nearest to and farthest from q lie on the line through q and the
    // centre. The arc covers only part of the circle, so there can be two, one or no crossings.
    circle.intersectWith(AcGeLine3d(q, centre), count, first, second);
    if (count == 1)
        return first;
    if (count == 2)
        return q.distanceTo(second) < q.distanceTo(first) ? second : first;
    // The line misses the arc, so one of its three defining points serves. For the arc (1,0),
    // (0.707,0.707), (0,1) and q (2,-1) the distances are about 1.41, 2.14 and 2.83, which gives
    // (1,0).
    const double d1 = q.distanceTo(arc.p1);
    const double d2 = q.distanceTo(arc.p2);
    const double d3 = q.distanceTo(arc.p3);
    if (d1 < d2 && d1 < d3)
        return arc.p1;
    if (d2 < d1 && d2 < d3)
        return arc.p2;
    return arc.p3;
}

AcGePoint3d nearestOnRecord(const AcGePoint3d& q, const CutRecord& record, bool variable) {
    switch (record.type) {
    case CutRecord::kSegment:
        return nearestOnSegment(q, record.p1, record.p2, variable);
    case CutRecord::kArc:
        return nearestOnArc(q, record);
    default:
        return record.p1;
    }
}

// Appends to `points` and removes nothing. A line through the corner shared by two legs can
// therefore add that corner once for each leg.
void appendCrossings(const CutRecord& record, const AcGeLinearEnt3d& line,
                     AcGePoint3dArray& points) {
    switch (record.type) {
    case CutRecord::kPoint:
        if (line.isOn(record.p1))
            points.append(record.p1);
        break;
    case CutRecord::kSegment: {
        AcGePoint3d crossing;
        if (line.intersectWith(AcGeLineSeg3d(record.p1, record.p2), crossing))
            points.append(crossing);
        break;
    }
    default: {
        int count = 0;
        AcGePoint3d first;
        AcGePoint3d second;
        AcGeCircArc3d(record.p1, record.p2, record.p3).intersectWith(line, count, first, second);
        if (count >= 1)
            points.append(first);
        if (count >= 2)
            points.append(second);
        break;
    }
    }
}

/// Where a row cut's bars cross the view, when the row is offset across it.
std::optional<AcGePoint3d> rowCrossing(OmRcBarRowCut& rowCut) {
    AcGeVector3d offset;
    AcGePoint3d point;
    rowCut.crossingOffset(&offset);
    if (!offset.isZeroLength() && rowCut.crossingPoint(&point))
        return point;
    return std::nullopt;
}

/// The records of the definition's shape placed by `placement`: an arc
/// for each arc, else a segment for each leg, or the row's `crossing`
/// point for each leg when it has one.
void appendShapeRecords(OmRcBarDefinition& definition, const AcGeMatrix3d& placement,
                        const std::optional<AcGePoint3d>& crossing,
                        std::vector<CutRecord>& records) {
    // Walks the vertices with `taken` as the last one used and `prev` as its placed point. With
    // five vertices and arcStart set on vertex 1, the result is a segment 0-1, an arc through 1, 2
    // and 3, and a segment 3-4. A shape of fewer than two vertices adds no records.
    UnitsAndInputs units;
    units.loadDimensionFunctions();
    OmRcBarVertexArray shape;
    definition.getShapeCopy(shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                            /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    const int last = shape.length() - 1;
    AcGePoint3d prev =
        last >= 0 ? loadedPoint(units, shape[0]->drawnPoint, placement) : AcGePoint3d();
    const OmRcBarVertex* taken = last >= 0 ? shape[0] : nullptr;
    for (int i = 1; i <= last; ++i) {
        const AcGePoint3d point = loadedPoint(units, shape[i]->drawnPoint, placement);
        // An arc needs a middle and an end vertex after its start. When only one vertex is left,
        // the leg is handled like a straight one, and shape[i + 1] is not read past the end.
        if (taken->arcStart == 1 && i < last) {
            const AcGePoint3d end = loadedPoint(units, shape[i + 1]->drawnPoint, placement);
            records.push_back(CutRecord::arc(prev, point, end));
            // The arc used two vertices, so the index moves on by an extra one and `taken` becomes
            // the arc's end.
            ++i;
            prev = end;
        } else if (crossing) {
            records.push_back(CutRecord::point(*crossing));
            prev = *crossing;
        } else {
            records.push_back(CutRecord::segment(prev, point));
            prev = point;
        }
        taken = shape[i];
    }
}

/// For each bar of the row, the matrix from the scanned bar's frame
/// (`placement`) to that bar's; null for a bar without a matrix.
void appendRowBarMatrices(const OmRcBarRowCut& rowCut, const AcArray<AcGeMatrix3d*>& rowMatrices,
                          const AcGeMatrix3d& placement,
                          std::vector<std::unique_ptr<AcGeMatrix3d>>& barMatrices) {
    // The records are stored where the scanned bar lies, so each matrix has to lead from that bar
    // to another, not from the definition's own frame. With the scanned bar at x = 100 and
    // another, turned the same way, at x = 400, the matrix shifts by 300 and a record at x = 110
    // lands at 410.
    const AcGePoint3d origin = placement * AcGePoint3d::kOrigin;
    const AcGeVector3d xAxis = placement * AcGeVector3d::kXAxis;
    const AcGeVector3d yAxis = placement * AcGeVector3d::kYAxis;
    const AcGeVector3d zAxis = placement * AcGeVector3d::kZAxis;
    for (const AcGeMatrix3d* matrix : rowMatrices) {
        if (matrix == nullptr) {
            // The null keeps the list in step with the row, so an index into it is still the row's
            // bar index.
            barMatrices.push_back(nullptr);
            continue;
        }
        const AcGeMatrix3d bar = rowCut.viewPlacement * *matrix;
        barMatrices.push_back(std::make_unique<AcGeMatrix3d>(AcGeMatrix3d::alignCoordSys(
            origin, xAxis, yAxis, zAxis, bar * AcGePoint3d::kOrigin, bar * AcGeVector3d::kXAxis,
            bar * AcGeVector3d::kYAxis, bar * AcGeVector3d::kZAxis)));
    }
}

} // namespace

CutRecord CutRecord::point(const AcGePoint3d& p) {
    CutRecord record;
    record.type = kPoint;
    record.p1 = flat(p);
    return record;
}

// Begins as a point and becomes a segment only if the flattened ends differ. A leg from (5,5,0) to
// (5,5,80) stands upright on the drawing and stays a point at (5,5).
CutRecord CutRecord::segment(const AcGePoint3d& start, const AcGePoint3d& end) {
    CutRecord record = point(start);
    record.p2 = flat(end);
    if (!record.p1.isEqualTo(record.p2))
        record.type = kSegment;
    return record;
}

CutRecord CutRecord::arc(const AcGePoint3d& start, const AcGePoint3d& middle,
                         const AcGePoint3d& end) {
    CutRecord record;
    record.type = kArc;
    record.p1 = flat(start);
    record.p2 = flat(middle);
    record.p3 = flat(end);
    return record;
}

// The status is not kept. After a failed scan the records are empty, which getCutPoint and
// findNearest report as eProductRefused and intersectLine as false.
CBarCutScout::CBarCutScout(AcDbObjectId barCutId) {
    scanId(barCutId);
}

CBarCutScout::CBarCutScout(OmRcBarCut* barCut) {
    scan(barCut);
}

// Both lists go together, since the matrices only make sense for the records they move. The
// lookups take an empty matrix list to mean a single bar whose records are used as they stand.
void CBarCutScout::clear() {
    records.clear();
    barMatrices.clear();
}

void CBarCutScout::collectDrawnPieces(OmRcBarCut* barCut, bool row) {
    auto* rowCut = row ? OmRcBarRowCut::cast(barCut) : nullptr;
    int cursor = 0;
    for (;;) {
        AcGePoint3d points[2];
        AcGeVector3d halfWidth;
        const int before = cursor;
        const Acad::ErrorStatus es =
            rowCut != nullptr
                ? rowCut->nextBarCutSegment(points, &halfWidth, &cursor, /*barIndex=*/0)
                : barCut->nextCutSegment(points, &halfWidth, &cursor, /*whole=*/false);
        // Any status other than these two ends the pieces. The cursor check stops the loop if a
        // call succeeds without advancing, which would otherwise repeat forever.
        if ((es != Acad::eOk && es != Acad::eSinglePointPiece) || cursor == before)
            return;
        records.push_back(es == Acad::eOk ? CutRecord::segment(points[0], points[1])
                                          : CutRecord::point(points[0]));
    }
}

// The caller keeps barCut open, and it stays open on return. For a row cut the records describe
// one bar, the first with a matrix, and barMatrices carries them to the others; a row without any
// matrix gives eNotConcerned and an empty scout.
Acad::ErrorStatus CBarCutScout::scan(OmRcBarCut* barCut) {
    clear();
    auto* rowCut = OmRcBarRowCut::cast(barCut);
    AcGeMatrix3d placement = barCut->getDrawMatrix();
    AcArray<AcGeMatrix3d*> rowMatrices;
    if (rowCut != nullptr) {
        rowCut->getBarMatrices(rowMatrices);
        const AcGeMatrix3d* first = nullptr;
        for (const AcGeMatrix3d* matrix : rowMatrices)
            if (matrix != nullptr && first == nullptr)
                first = matrix;
        if (first == nullptr)
            return Acad::eNotConcerned;
        placement = rowCut->viewPlacement * *first;
    }
    OmRcBarDefinition* definition = nullptr;
    if (Acad::ErrorStatus es =
            acdbOpenObject(definition, barCut->barDefinitionId(), AcDb::kForRead);
        es != Acad::eOk)
        return es;

    const AcGeVector3d xAxis = placement * AcGeVector3d::kXAxis;
    const AcGeVector3d yAxis = placement * AcGeVector3d::kYAxis;
    const AcGeVector3d zAxis = placement * AcGeVector3d::kZAxis;
    // A bar whose plane stands edge-on to the drawing shows only as its cut.
    if (!zAxis.isParallelTo(AcGeVector3d::kZAxis) &&
        OmRcBarDefinitionSpatial::cast(definition) == nullptr &&
        (xAxis.isParallelTo(AcGeVector3d::kZAxis) || yAxis.isParallelTo(AcGeVector3d::kZAxis)))
        collectDrawnPieces(barCut, rowCut != nullptr);

    std::optional<AcGePoint3d> crossing;
    // Empty records mean that the bar is not edge-on or that no drawn piece was found; both cases
    // fall back to the definition's shape.
    if (rowCut != nullptr && records.empty())
        crossing = rowCrossing(*rowCut);
    if (records.empty())
        appendShapeRecords(*definition, placement, crossing, records);
    if (rowCut != nullptr)
        appendRowBarMatrices(*rowCut, rowMatrices, placement, barMatrices);
    definition->close();
    return Acad::eOk;
}

Acad::ErrorStatus CBarCutScout::scanId(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForRead); es != Acad::eOk) {
        // Drops the result of an earlier scan, so that a failure can't be mistaken for the new
        // cut's data. scan() does this itself.
        clear();
        return es;
    }
    auto* cut = OmRcBarCut::cast(object);
    if (cut == nullptr) {
        object->close();
        OMRC_ERROR_BOX(L"Wrong object type", kScoutPath, kScoutPath);
        clear();
        return Acad::eNotDone;
    }
    const Acad::ErrorStatus es = scan(cut);
    object->close();
    return es;
}

Acad::ErrorStatus CBarCutScout::getCutPoint(AcGePoint3d* point, std::optional<int> barIndex) const {
    if (records.empty())
        return Acad::eProductRefused;
    // A single bar has no matrices, and barIndex is ignored. For a row the index is required and
    // must lie within the matrix list.
    if (barMatrices.empty()) {
        *point = flat(records.front().p1);
        return Acad::eOk;
    }
    if (!barIndex || *barIndex < 0 || *barIndex >= barMatrixCount())
        return Acad::eProductRefused;
    *point = moved(records.front().p1, barMatrix(*barIndex));
    return Acad::eOk;
}

// Tries each record at each admitted bar and keeps the smallest distance; on a tie the one met
// first stays. The three outputs are optional. Without matrices the bar index is 0, and barFilter
// and variableId have no effect.
Acad::ErrorStatus CBarCutScout::findNearest(const AcGePoint3d& q, AcGePoint3d* nearest,
                                            double* distance, int* barIndex,
                                            std::optional<int> barFilter,
                                            AcDbObjectId variableId) const {
    if (records.empty())
        return Acad::eProductRefused;
    const AcGePoint3d target = flat(q);
    double best = std::numeric_limits<double>::max();
    AcGePoint3d bestPoint;
    int bestBar = 0;
    auto consider = [&](const AcGeMatrix3d* matrix, int bar, bool variable) {
        for (const CutRecord& record : records) {
            const AcGePoint3d candidate =
                nearestOnRecord(target, movedRecord(record, matrix), variable);
            const double d = target.distanceTo(candidate);
            if (d < best) {
                best = d;
                bestPoint = candidate;
                bestBar = bar;
            }
        }
    };
    if (barMatrices.empty()) {
        consider(nullptr, 0, false);
    } else {
        // Looked up once before the loop because it opens database objects. A variable bar has its
        // segments treated as endless lines.
        const bool variable = isVariableBar(variableId);
        // A filter outside the row, or on a bar without a matrix, is dropped and the whole row is
        // searched. In a row of three bars, a filter of 5 acts like none.
        const bool filtered = barFilter && *barFilter >= 0 && *barFilter < barMatrixCount() &&
                              barMatrix(*barFilter) != nullptr;
        for (int bar = 0; bar < barMatrixCount(); ++bar)
            if (barMatrix(bar) != nullptr && (!filtered || bar == *barFilter))
                consider(barMatrix(bar), bar, variable);
    }
    if (nearest != nullptr)
        *nearest = bestPoint;
    if (distance != nullptr)
        *distance = best;
    if (barIndex != nullptr)
        *barIndex = bestBar;
    return Acad::eOk;
}

// The return value tells whether this call added a point; points already in the array don't count.
// The records lie at z = 0, so the line has to meet them in that plane.
bool CBarCutScout::intersectLine(const AcGeLinearEnt3d& line, AcGePoint3dArray& points,
                                 std::optional<int> barIndex) const {
    const int before = points.length();
    if (barMatrices.empty()) {
        for (const CutRecord& record : records)
            appendCrossings(record, line, points);
    } else {
        for (int bar = 0; bar < barMatrixCount(); ++bar) {
            // Unlike the filter in findNearest, an index outside the row matches no bar here and
            // gives false.
            if (barMatrix(bar) == nullptr || (barIndex && bar != *barIndex))
                continue;
            for (const CutRecord& record : records)
                appendCrossings(movedRecord(record, barMatrix(bar)), line, points);
        }
    }
    return points.length() > before;
}
