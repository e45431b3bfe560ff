// Splitting a row: the three ways a cut is asked for, the division of the
// bars, offsets, variants and path at a distance along the path, and single
// placements for a part that holds one bar.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "core/PolylineIntersections.h"
#include "core/PolylineSplitting.h"
#include "core/ScalingAndRounding.h"

#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbObjectPointer.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

/// A distance that puts the cut at the first bar.
constexpr double kAtBarTolerance = 1e-6;

/// The answers a booking starts from when a bar gets a definition of its own.
constexpr int kBookingAnswers[3] = {1, -1, -1};

void deleteCurves(AcArray<AcDbCurve*>& curves) {
    for (AcDbCurve*& curve : curves) {
        delete curve;
        curve = nullptr;
    }
}

/// Erases an object a failed split already handed to the drawing.
void eraseHandedOver(AcDbObjectId id) {
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
    if (entity.openStatus() == Acad::eOk)
        entity->erase();
}

/// After a hand-over to the owner: on success the drawing holds the entity;
/// otherwise it is deleted when it never reached the drawing, else erased.
Acad::ErrorStatus settleHandOver(Acad::ErrorStatus status, std::unique_ptr<OmRcBarReference> entity,
                                 AcDbObjectId* id) {
    if (status == Acad::eOk) {
        entity.release();
        return status;
    }
    const AcDbObjectId added = entity->objectId();
    if (added.isNull())
        return status;
    entity.release();
    eraseHandedOver(added);
    if (id != nullptr)
        id->setNull();
    return status;
}

/// Adds a new placement to the row's owner and settles the hand-over.
Acad::ErrorStatus handOverToOwner(OmRcBarRowReference* row,
                                  std::unique_ptr<OmRcBarReference> placement, AcDbObjectId* id) {
    const Acad::ErrorStatus added = row->addNewToOwner(placement.get(), id);
    return settleHandOver(added, std::move(placement), id);
}

} // namespace

// The entry operations.

namespace {

/// Runs `search` from the path's first vertex and, when it finds a cut,
/// `split` there; `*found` receives the search's status.
template <class Search, class Split>
int searchThenSplit(const AcDbPolyline* path, Acad::ErrorStatus* found, Search search,
                    Split split) {
    *found = Acad::eInvalidInput;
    if (path == nullptr || path->numVerts() == 0)
        return 0;
    AcGePoint3d pathStart;
    path->getPointAt(/*index=*/0, pathStart);
    AcGePoint3d cutPoint;
    double distance = 0.0;
    *found = search(pathStart, &cutPoint, &distance);
    if (*found != Acad::eOk)
        return 0;
    return split(pathStart, cutPoint, distance);
}

/// `split` with the row open for write, orientation mode 2 turned into 0;
/// a split that fails leaves the mode as it was.
template <class Split> int splitInModeZero(OmRcBarRowReference* row, Split split) {
    if (!row->isWriteEnabled() && row->upgradeOpen() != Acad::eOk)
        return 0;
    const Adesk::UInt8 modeBefore = row->getMode();
    if (modeBefore == OmRcBarRowReference::kAlongPathOwnGrips)
        row->setMode(OmRcBarRowReference::kAlongPath);
    const int result = split();
    if (result != 1)
        row->setMode(modeBefore);
    return result;
}

} // namespace

int OmRcBarRowReference::splitAtPoints(const AcGePoint3d& first, const AcGePoint3d& second,
                                       const AcGeVector3d& viewDirection,
                                       const AcGePoint3dArray& trace, AcDbObjectId* id,
                                       AcDbObjectId* firstBarId, AcDbObjectId* secondBarId,
                                       int keepSingle) {
    Acad::ErrorStatus found = Acad::eOk;
    const int split = searchThenSplit(
        path.get(), &found,
        [&](const AcGePoint3d& pathStart, AcGePoint3d* cutPoint, double* distance) {
            return findSplitBetweenPoints(first, second, viewDirection, pathStart, trace, cutPoint,
                                          distance);
        },
        [&](const AcGePoint3d& pathStart, const AcGePoint3d& cutPoint, double distance) {
            return splitAtDistance(viewDirection, pathStart, cutPoint, distance, id, firstBarId,
                                   secondBarId, keepSingle);
        });
    // A cut at an end of the path leaves the row whole.
    if (found == Acad::eProductRefused) {
        *id = objectId();
        return 1;
    }
    return split;
}

int OmRcBarRowReference::splitAtEntity(AcDbEntity* entity, const AcGeVector3d& viewDirection,
                                       AcDbObjectIdArray* ids, int keepSingle) {
    Acad::ErrorStatus found = Acad::eOk;
    AcDbObjectId made[3];
    const int split = searchThenSplit(
        path.get(), &found,
        [&](const AcGePoint3d& pathStart, AcGePoint3d* cutPoint, double* distance) {
            return findSplitAtEntity(entity, viewDirection, pathStart, cutPoint, distance);
        },
        [&](const AcGePoint3d& pathStart, const AcGePoint3d& cutPoint, double distance) {
            return splitInModeZero(this, [&]() {
                return splitAtDistance(viewDirection, pathStart, cutPoint, distance, &made[0],
                                       &made[1], &made[2], keepSingle);
            });
        });
    if (found == Acad::eProductRefused)
        return 1;
    if (split != 1)
        return 0;
    for (const AcDbObjectId& id : made) {
        ids->remove(id);
        ids->append(id);
    }
    return ids->isEmpty() ? 0 : 1;
}

int OmRcBarRowReference::splitNearPoints(const AcGePoint3dArray& points,
                                         const AcGeVector3d& viewDirection, AcDbObjectId* id,
                                         AcDbObjectId* firstBarId, AcDbObjectId* secondBarId,
                                         int keepSingle) {
    Acad::ErrorStatus found = Acad::eOk;
    return searchThenSplit(
        path.get(), &found,
        [&](const AcGePoint3d& pathStart, AcGePoint3d* cutPoint, double* distance) {
            return findSplitNearPoints(points, viewDirection, pathStart, cutPoint, distance);
        },
        [&](const AcGePoint3d& pathStart, const AcGePoint3d& cutPoint, double distance) {
            return splitInModeZero(this, [&]() {
                return splitAtDistance(viewDirection, pathStart, cutPoint, distance, id, firstBarId,
                                       secondBarId, keepSingle);
            });
        });
}

// The split at a distance.

namespace {

/// A bar's placement as a single placement takes it.
struct BarFrame {
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
};

/// How a cut at a distance divides the row's gaps. The gaps before the cut
/// stay with the row, those after it go to the second part; the gap the cut
/// falls in goes to neither, its two pieces becoming the row's end offset and
/// the second part's start offset.
struct GapDivision {
    bool barBeforeCut = false;
    bool barAfterCut = false;
    double firstEnd = -1.0;
    double secondStart = -1.0;
    std::vector<double> firstGaps;
    std::vector<double> secondGaps;
};

GapDivision divideGapsAtCut(double startOffset, double distance, const std::vector<double>& gaps) {
    GapDivision division;
    division.barBeforeCut =
        !(startOffset > distance || std::fabs(startOffset - distance) <= kAtBarTolerance);
    if (!division.barBeforeCut) {
        division.secondStart = startOffset - distance;
        division.barAfterCut = true;
        division.secondGaps = gaps;
        return division;
    }
    double position = startOffset;
    for (double gap : gaps) {
        if (division.barAfterCut) {
            division.secondGaps.push_back(gap);
            continue;
        }
        position += gap;
        if (position < distance) {
            division.firstGaps.push_back(gap);
        } else {
            division.secondStart = position - distance;
            division.firstEnd = gap - (position - distance);
            division.barAfterCut = true;
        }
    }
    // A cut after the last bar: the row keeps every bar and ends at the cut.
    if (!division.barAfterCut)
        division.firstEnd = distance - position;
    return division;
}

/// What each side of the cut becomes: a side of two bars or more stays a
/// row, as does a side of one bar when the caller keeps single bars as rows;
/// any other side of one bar becomes a single placement.
struct SplitParts {
    bool rowKeeps = false;
    bool singleBefore = false;
    bool newRowAfter = false;
    bool singleAfter = false;
};

SplitParts choosePartsOfSplit(const GapDivision& division, bool keepSingle) {
    SplitParts parts;
    parts.newRowAfter = !division.secondGaps.empty() || (keepSingle && division.barAfterCut);
    parts.singleAfter = !parts.newRowAfter && division.barAfterCut;
    parts.rowKeeps = !division.firstGaps.empty() || (keepSingle && division.barBeforeCut);
    parts.singleBefore = !parts.rowKeeps && division.barBeforeCut;
    return parts;
}

/// The placement of bar `barIndex`, taken before the split changes the row.
bool getBarFrame(const OmRcBarRowReference& row, int barIndex, BarFrame* frame) {
    AcGeMatrix3d unusedMatrix;
    return row.getBarPlacement(barIndex, &unusedMatrix, &frame->origin, &frame->x, &frame->y,
                               &frame->z) == Acad::eOk;
}

/// The placements of the bars that become single placements: the first bar
/// before the cut, the last one after it.
bool getSingleBarFrames(const OmRcBarRowReference& row, const SplitParts& parts, int lastBar,
                        BarFrame* first, BarFrame* last) {
    if (parts.singleAfter && !getBarFrame(row, lastBar, last))
        return false;
    return !parts.singleBefore || getBarFrame(row, /*barIndex=*/0, first);
}

/// Everything after the path is divided may fail after the row changed: the
/// row then goes back to the fields saved at the start, and what the split
/// handed to the drawing is erased.
class SplitRollback {
public:
    explicit SplitRollback(OmRcBarRowReference& row) : row(row) { row.dwgOutFields(&saved); }

    void handedOver(AcDbObjectId id) { handed.push_back(id); }

    /// Puts the row back; 0, the split's failure.
    int undo() {
        saved.seek(/*offset=*/0, AcDb::kSeekFromStart);
        row.dwgInFields(&saved);
        for (const AcDbObjectId& id : handed)
            eraseHandedOver(id);
        return 0;
    }

private:
    OmRcBarRowReference& row;
    AcDbDeepCloneFiler saved;
    std::vector<AcDbObjectId> handed;
};

/// The path's part after the cut and a variable row's guide curves on both
/// sides of it, which the second part copies.
struct PathHalves {
    std::unique_ptr<AcDbPolyline> second;
    AcArray<AcDbCurve*> firstCurves;
    AcArray<AcDbCurve*> secondCurves;
    AcArray<int> firstStates;
    AcArray<int> secondStates;

    PathHalves() = default;
    PathHalves(const PathHalves&) = delete;
    PathHalves& operator=(const PathHalves&) = delete;
    ~PathHalves() {
        deleteCurves(firstCurves);
        deleteCurves(secondCurves);
    }
};

/// Divides the row's path (and guide curves) at the cut; the row keeps the
/// first half.
Acad::ErrorStatus dividePathAtCut(OmRcBarRowReference* row, const AcGePoint3d& cutPoint,
                                  PathHalves* halves) {
    AcDbPolyline* secondPath = nullptr;
    const Acad::ErrorStatus divided =
        row->splitPathAtPoint(cutPoint, &secondPath, &halves->firstCurves, &halves->secondCurves,
                              &halves->firstStates, &halves->secondStates);
    halves->second.reset(secondPath);
    if (divided != Acad::eOk)
        return divided;
    return halves->second != nullptr ? Acad::eOk : Acad::eInvalidInput;
}

/// What the split made: the second row and the single placements.
struct SplitMade {
    AcDbObjectId row;
    AcDbObjectId first;
    AcDbObjectId second;

    /// Gives the caller the ids it asked for.
    void giveTo(AcDbObjectId* rowId, AcDbObjectId* firstBarId, AcDbObjectId* secondBarId) const {
        const std::pair<AcDbObjectId*, AcDbObjectId> results[] = {
            {rowId, row}, {firstBarId, first}, {secondBarId, second}};
        for (const auto& [out, made] : results)
            if (out != nullptr)
                *out = made;
    }
};

/// A copy of the row for the bars after the cut, a variable row's with the
/// guide curves of both halves.
std::unique_ptr<OmRcBarRowReference> copyForSecondPart(const OmRcBarRowReference& row,
                                                       const PathHalves& halves) {
    const OmRcBarRowVarReference* variable = OmRcBarRowVarReference::cast(&row);
    if (variable == nullptr)
        return std::make_unique<OmRcBarRowReference>(row, 1, 1.0);
    auto copy = std::make_unique<OmRcBarRowVarReference>(*variable, 1, 1.0);
    const bool threeD = getGuideCurveMode(&row) == OmRcBarRowVarReference::k3dCurves;
    copy->setGuideCurves(halves.firstCurves, halves.firstStates, threeD);
    copy->setGuideCurves(halves.secondCurves, halves.secondStates, threeD);
    return copy;
}

/// The row's variant indices and bar offsets from before the split, handed
/// on bar by bar in order to the part each bar goes to.
class BarListsInOrder {
public:
    BarListsInOrder(const AcArray<int>& indices, const AcGeVector3dArray* offsets)
        : indices(indices), offsets(offsets != nullptr ? *offsets : AcGeVector3dArray()) {}

    /// Passes over a bar that goes to no row.
    void skipBar() { ++next; }

    /// Gives a part its bars: the first, then one per gap, each with its
    /// variant index and offset; `partIndices` is the part's index list.
    void fillPart(OmRcBarRowReference* part, AcArray<int>* partIndices,
                  const std::vector<double>& gaps) {
        const double one = 1.0;
        for (double gap : gaps) {
            moveNextBar(part, partIndices);
            part->addSpacing(&one, &gap);
        }
        moveNextBar(part, partIndices);
    }

private:
    void moveNextBar(OmRcBarRowReference* part, AcArray<int>* partIndices) {
        if (next < indices.length())
            partIndices->append(indices[next]);
        if (next < offsets.length())
            part->appendBarOffset(&offsets[next]);
        ++next;
    }

    const AcArray<int> indices;
    const AcGeVector3dArray offsets;
    int next = 0;
};

/// A single placement for the one bar a side keeps, recorded for the
/// rollback.
Acad::ErrorStatus placeSingleBar(OmRcBarRowReference* row, const BarFrame& frame, int barIndex,
                                 AcDbObjectId* made, SplitRollback* rollback) {
    const Acad::ErrorStatus es =
        row->createBarReference(frame.origin, frame.x, frame.y, frame.z, barIndex, made);
    if (es == Acad::eOk)
        rollback->handedOver(*made);
    return es;
}

/// A fixed angle is measured from the path's start: the second part turns it
/// by the angle between its own start direction and the row's.
void turnFixedAngleAtCut(const AcDbPolyline* secondPath, const AcGePoint3d& cutPoint,
                         const AcGeVector3d& rowStartDirection, double rowAngle,
                         double* secondAngle) {
    AcGeVector3d secondStartDirection;
    if (secondPath != nullptr &&
        polylineTangentAt(*secondPath, cutPoint, &secondStartDirection) == Acad::eOk)
        *secondAngle =
            secondStartDirection.angleTo(rowStartDirection, secondPath->normal()) + rowAngle;
}

} // namespace

int OmRcBarRowReference::splitAtDistance(const AcGeVector3d&, const AcGePoint3d& pathStart,
                                         const AcGePoint3d& cutPoint, double distance,
                                         AcDbObjectId* id, AcDbObjectId* firstBarId,
                                         AcDbObjectId* secondBarId, int keepSingle) {
    assertWriteEnabled();
    SplitMade made;
    made.giveTo(id, firstBarId, secondBarId);
    if (path == nullptr)
        return 0;

    const bool fixed = classify(kAngleRule) == kFixedAngle;
    AcGeVector3d startDirection;
    if (fixed)
        polylineTangentAt(*path, pathStart, &startDirection);

    std::vector<double> gaps;
    forEachGap([&](double gap) {
        gaps.push_back(gap);
        return true;
    });
    const GapDivision division = divideGapsAtCut(startOffset, distance, gaps);
    const SplitParts parts = choosePartsOfSplit(division, keepSingle != 0);
    const int lastBar = static_cast<int>(gaps.size());
    BarFrame first;
    BarFrame last;
    if (!getSingleBarFrames(*this, parts, lastBar, &first, &last))
        return 0;
    BarListsInOrder lists(variantIndices, barOffsets.get());

    SplitRollback rollback(*this);
    PathHalves halves;
    if (dividePathAtCut(this, cutPoint, &halves) != Acad::eOk)
        return rollback.undo();
    spacings.reset();

    std::unique_ptr<OmRcBarRowReference> newRow;
    if (parts.newRowAfter) {
        newRow = copyForSecondPart(*this, halves);
        newRow->variantIndices.setLogicalLength(0);
        newRow->barOffsets.reset();
    } else if (parts.singleAfter &&
               placeSingleBar(this, last, lastBar, &made.second, &rollback) != Acad::eOk) {
        return rollback.undo();
    }

    if (parts.rowKeeps) {
        clearVariantIndices();
        clearBarOffsets();
        lists.fillPart(this, &variantIndices, division.firstGaps);
        setOffset(&division.firstEnd, /*atStart=*/0);
    } else if (parts.singleBefore) {
        lists.skipBar();
        if (placeSingleBar(this, first, /*barIndex=*/0, &made.first, &rollback) != Acad::eOk)
            return rollback.undo();
    }

    if (newRow != nullptr) {
        newRow->setPathFromPolyline(halves.second.get(), &referenceDirection, &normal);
        lists.fillPart(newRow.get(), &newRow->variantIndices, division.secondGaps);
        newRow->setOffset(&division.secondStart, /*atStart=*/1);
        newRow->origin += cutPoint - pathStart;
        if (fixed)
            turnFixedAngleAtCut(newRow->path.get(), cutPoint, startDirection, fixedAngle,
                                &newRow->fixedAngle);
        if (handOverToOwner(this, std::move(newRow), &made.row) != Acad::eOk)
            return rollback.undo();
    }

    made.giveTo(id, firstBarId, secondBarId);

    // The row keeps its bars before the cut, or goes when it keeps none.
    if (parts.rowKeeps)
        notifyModified(/*source=*/nullptr, /*toCuts=*/true);
    else
        erase();
    return 1;
}

Acad::ErrorStatus OmRcBarRowReference::splitPathAtPoint(
    const AcGePoint3d& point, AcDbPolyline** second, AcArray<AcDbCurve*>* firstCurves,
    AcArray<AcDbCurve*>* secondCurves, AcArray<int>* firstStates, AcArray<int>* secondStates) {
    assertWriteEnabled();
    *second = nullptr;
    if (path == nullptr)
        return Acad::eInvalidInput;
    if (OmRcBarRowVarReference* variable = OmRcBarRowVarReference::cast(this))
        if (Acad::ErrorStatus es = variable->splitGuideCurves(
                point, /*unused=*/0, firstCurves, secondCurves, firstStates, secondStates);
            es != Acad::eOk)
            return es;
    AcDbPolyline* head = nullptr;
    AcDbPolyline* tail = nullptr;
    if (Acad::ErrorStatus es =
            splitPolylineAtPoint(point, path.get(), &head, &tail, normal, /*reverseFirst=*/false);
        es != Acad::eOk)
        return es;
    if (head == nullptr || tail == nullptr) {
        delete head;
        delete tail;
        return Acad::eInvalidInput;
    }
    path.reset(head);
    *second = tail;
    return Acad::eOk;
}

// Single placements.

Acad::ErrorStatus OmRcBarRowReference::createBarReference(const AcGePoint3d& origin,
                                                          const AcGeVector3d& xAxis,
                                                          const AcGeVector3d& yAxis,
                                                          const AcGeVector3d& zAxis, int barIndex,
                                                          AcDbObjectId* id) {
    auto placement = std::make_unique<OmRcBarReference>(*this, origin, xAxis, yAxis, zAxis);
    placement->setPropertiesFromEntity(this, /*doSubents=*/true);
    if (classify(kDefinitionKind) >= kVariableDefinition) {
        AcGeMatrix3d previous;
        {
            AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
            if (definition.openStatus() != Acad::eOk)
                return definition.openStatus();
            previous = definition->placementMatrix();
        }
        int item = 0;
        int answers[3] = {kBookingAnswers[0], kBookingAnswers[1], kBookingAnswers[2]};
        AcDbObjectId barDefinitionId;
        AcGeMatrix3d matrix;
        AcGeVector3d shift;
        if (Acad::ErrorStatus es =
                makeVariantDefinition(&item, barIndex, &barDefinitionId, &answers[0], &answers[1],
                                      &answers[2], &matrix, &shift, placement.get());
            es != Acad::eOk)
            return es;
        scaleVector(&shift, /*toDrawing=*/true);
        AcGePoint3d moved;
        placement->getOrigin(&moved, /*barIndex=*/-1);
        placement->setOrigin(moved + turningOf(xAxis, yAxis, zAxis) * shift);
        placement->setDefinitionId(barDefinitionId, /*unused=*/0);
        placement->placeByMatrix(previous, /*definition=*/nullptr, &matrix);
    }
    return handOverToOwner(this, std::move(placement), id);
}
