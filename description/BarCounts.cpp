// Bar counts in cut views.
//
// A door up to cutview/ (LAYERS.md): bars are counted over the bar cuts of a view.
#include "description/BarCounts.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/ErrorReports.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"
#include "description/DescriptionLibrary.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeContext.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

/// Where a bar lies in the drawing and how it is turned.
struct Pose {
    AcGePoint3d point;
    AcGeVector3d xAxis = AcGeVector3d::kXAxis;
    AcGeVector3d yAxis = AcGeVector3d::kYAxis;
};

Pose poseOf(const AcGeMatrix3d& matrix) {
    Pose pose;
    pose.point = matrix * AcGePoint3d::kOrigin;
    pose.point.z = 0.0;
    pose.xAxis = matrix * AcGeVector3d::kXAxis;
    pose.yAxis = matrix * AcGeVector3d::kYAxis;
    return pose;
}

bool samePose(const Pose& a, const Pose& b, const AcGeTol& tolerance) {
    return a.point.isEqualTo(b.point, tolerance) && a.xAxis.isEqualTo(b.xAxis, tolerance) &&
           a.yAxis.isEqualTo(b.yAxis, tolerance);
}

/// The bars of a row cut lying at the pose (parallel axes will do), plus its
/// bars without a matrix when any does; 0 when none does.
int rowBarsAt(const OmRcBarRowCut& cut, const Pose& reference) {
    AcArray<AcGeMatrix3d*> matrices;
    cut.getBarMatrices(matrices);
    int matching = 0;
    int absent = 0;
    for (const AcGeMatrix3d* matrix : matrices) {
        if (matrix == nullptr) {
            ++absent;
            continue;
        }
        const Pose pose = poseOf(cut.viewPlacement * *matrix);
        if (pose.point.isEqualTo(reference.point) && pose.xAxis.isParallelTo(reference.xAxis) &&
            pose.yAxis.isParallelTo(reference.yAxis))
            ++matching;
    }
    return matching > 0 ? matching + absent : 0;
}

/// The pose of a row cut's bar `barIndex` (its first bar with a matrix
/// when that one has none) and, in `*count`, the row's bars lying there
/// within `tolerance` plus those without a matrix; 1 and the pose left as
/// it is when no bar has a matrix.
void rowReference(const OmRcBarRowCut& row, int barIndex, const AcGeTol& tolerance, Pose* reference,
                  int* count) {
    AcArray<AcGeMatrix3d*> matrices;
    row.getBarMatrices(matrices);
    int chosen = -1;
    if (barIndex >= 0 && barIndex < matrices.length() && matrices[barIndex] != nullptr)
        chosen = barIndex;
    for (int k = 0; chosen < 0 && k < matrices.length(); ++k)
        if (matrices[k] != nullptr)
            chosen = k;
    *count = 1;
    if (chosen < 0)
        return;
    *reference = poseOf(row.viewPlacement * *matrices[chosen]);
    int matching = 0;
    int absent = 0;
    for (const AcGeMatrix3d* matrix : matrices) {
        if (matrix == nullptr)
            ++absent;
        else if (samePose(poseOf(row.viewPlacement * *matrix), *reference, tolerance))
            ++matching;
    }
    *count = matching > 0 ? matching + absent : matching;
}

/// The bar cut's definition, the pose its bar (or row bar `barIndex`) lies
/// at with the count of its bars there, and the views it is shown in.
Acad::ErrorStatus referenceOfCut(AcDbObjectId barCutId, int barIndex, AcDbObjectId* definitionId,
                                 Pose* reference, int* count, AcDbObjectIdArray* viewIds) {
    AcDbObjectPointer<OmRcBarCut> cut(barCutId, AcDb::kForRead);
    if (cut.openStatus() != Acad::eOk)
        return cut.openStatus();
    *definitionId = cut->barDefinitionId();
    UnitsAndInputs units;
    const double size = 0.8 * units.sizeFactor() * cut->diameter;
    AcGeTol tolerance;
    tolerance.setEqualPoint(size);
    tolerance.setEqualVector(size);
    if (auto* row = OmRcBarRowCut::cast(cut.object())) {
        rowReference(*row, barIndex, tolerance, reference, count);
    } else {
        *count = 1;
        *reference = poseOf(cut->getDrawMatrix());
    }
    cut->getCutViewIds(viewIds);
    return Acad::eOk;
}

/// The bars another bar cut `id` of the definition shows at the reference
/// pose in the view `viewId`: a row cut's there, or 1 for a single bar at
/// the pose (its Y axis either way); 0 for none or for a cut of another
/// view, and a failed open's status in `*status`.
int barsOfOtherCutAt(AcDbObjectId id, AcDbObjectId definitionId, AcDbObjectId viewId,
                     const Pose& reference, Acad::ErrorStatus* status) {
    *status = Acad::eOk;
    AcDbObjectPointer<OmRcBarCut> other(id, AcDb::kForRead);
    if (other.openStatus() == Acad::eWasErased)
        return 0;
    if (other.openStatus() != Acad::eOk) {
        *status = other.openStatus();
        return 0;
    }
    AcDbObjectIdArray otherViews;
    other->getCutViewIds(&otherViews);
    if (other->barDefinitionId() != definitionId || !otherViews.contains(viewId))
        return 0;
    if (auto* row = OmRcBarRowCut::cast(other.object()))
        return rowBarsAt(*row, reference);
    const Pose pose = poseOf(other->getDrawMatrix());
    const bool same =
        pose.point.isEqualTo(reference.point) && pose.xAxis.isEqualTo(reference.xAxis) &&
        (pose.yAxis.isEqualTo(reference.yAxis) || pose.yAxis.isEqualTo(-reference.yAxis));
    return same ? 1 : 0;
}

/// The bar cuts of the placements of definition `definitionId`, which are
/// every cut that may show it, each once, in the placements' order (as
/// their owner cuts list them, each owner answering from its index by
/// definition) and each placement's order of its cuts. None when the
/// definition does not open.
std::vector<AcDbObjectId> cutsOfDefinition(AcDbObjectId definitionId) {
    std::vector<AcDbObjectId> cuts;
    AcDbObjectIdArray placementIds;
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        if (definition.openStatus() != Acad::eOk)
            return cuts;
        definition->collectPlacementIds(placementIds);
    }
    std::set<AcDbObjectId> met;
    for (const AcDbObjectId placementId : placementIds) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        if (placement.openStatus() != Acad::eOk)
            continue;
        if (const AcDbObjectIdArray* listed = placement->getCutIds())
            for (const AcDbObjectId id : *listed)
                if (met.insert(id).second)
                    cuts.push_back(id);
    }
    return cuts;
}

} // namespace

int countBarsInCutViews(int& count, const AcDbObjectId& barCutId, int barIndex,
                        AcDbObjectIdArray& foundCuts, AcGePoint3d& referencePoint) {
    AcDbObjectIdArray viewIds;
    AcDbObjectId definitionId;
    Pose reference;
    if (Acad::ErrorStatus es =
            referenceOfCut(barCutId, barIndex, &definitionId, &reference, &count, &viewIds);
        es != Acad::eOk)
        return es;
    if (viewIds.length() != 1) {
        showErrorBox(L"Cannot get a cutView", __LINE__, kDescriptionLibraryPath, L"" __DATE__,
                     L"" __TIME__, kDescriptionLibraryPath);
        return Acad::eNotThatKindOfClass;
    }
    {
        AcDbObjectPointer<Miradex> view(viewIds[0], AcDb::kForRead);
        if (view.openStatus() != Acad::eOk)
            return view.openStatus();
    }
    // Only the cuts of the definition's placements can show its bars, each
    // in the view it names: the others stay closed, and the view's list of
    // every cut is not read.
    for (const AcDbObjectId id : cutsOfDefinition(definitionId)) {
        if (id == barCutId || id.isNull() || !id.isValid())
            continue;
        Acad::ErrorStatus status = Acad::eOk;
        const int bars = barsOfOtherCutAt(id, definitionId, viewIds[0], reference, &status);
        if (status != Acad::eOk)
            return status;
        if (bars > 0) {
            count += bars;
            foundCuts.append(id);
        }
    }
    referencePoint = reference.point;
    return Acad::eOk;
}

bool countCutBars(unsigned& total, const AcDbObjectIdArray& referencedIds,
                  const AcArray<int>& barIndices, AcArray<int>* groupCounts, bool countRepeated,
                  int referencePointCount) {
    total = 1;
    AcDbObjectIdArray found;
    AcDbObjectIdArray seen;
    AcGePoint3d current;
    AcGePoint3d previous;
    bool countsDiffer = false;
    int n = 0;
    if (groupCounts != nullptr)
        groupCounts->removeAll();
    const int lines = std::min(referencedIds.length(), barIndices.length());
    for (int i = 0; i < lines; ++i) {
        const AcDbObjectId id = referencedIds[i];
        if (id.isNull())
            continue;
        if (!seen.contains(id) || countRepeated)
            if (countBarsInCutViews(n, id, barIndices[i], found, current) != Acad::eOk)
                return false;
        bool newGroup = !seen.contains(id);
        seen.append(found);
        if (i > 0 && !newGroup && !previous.isEqualTo(current))
            newGroup = true;
        previous = current;
        if (groupCounts != nullptr && newGroup)
            groupCounts->append(n);
        if (i == 0) {
            total = static_cast<unsigned>(n);
        } else if (static_cast<unsigned>(n) != total) {
            total = 0;
            countsDiffer = true;
        }
    }
    if (countsDiffer)
        total = 0;

    // Regrouping by bar indices when the places did not separate the lines.
    if (groupCounts == nullptr || referencePointCount <= 0 ||
        referencePointCount == groupCounts->length() || barIndices.isEmpty())
        return true;
    int largest = 0;
    for (int index : barIndices)
        largest = std::max(largest, index);
    if (groupCounts->length() == largest + 1)
        return true;
    groupCounts->removeAll();
    for (int v = 0; v < barIndices.length(); ++v) {
        const int lineCount = static_cast<int>(std::count(barIndices.begin(), barIndices.end(), v));
        if (lineCount > 0)
            groupCounts->append(lineCount);
    }
    const int unindexed = static_cast<int>(std::count(barIndices.begin(), barIndices.end(), -1));
    if (unindexed > 0) {
        int sum = unindexed;
        for (int entry : *groupCounts)
            sum += entry;
        groupCounts->removeAll();
        groupCounts->append(sum);
    }
    return true;
}
