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
    path->getPointAt(0, pathStart);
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

} // namespace

int OmRcBarRowReference::splitAtDistance(const AcGeVector3d&, const AcGePoint3d& pathStart,
                                         const AcGePoint3d& cutPoint, double distance,
                                         AcDbObjectId* id, AcDbObjectId* firstBarId,
                                         AcDbObjectId* secondBarId, int keepSingle) {
    assertWriteEnabled();
    for (AcDbObjectId* out : {id, firstBarId, secondBarId})
        if (out != nullptr)
            out->setNull();
    if (path == nullptr)
        return 0;

    const bool fixed = classify(kAngleRule) == kFixedAngle;
    AcGeVector3d startDirection;
    if (fixed)
        polylineTangentAt(*path, pathStart, &startDirection);

    // The gaps before the cut stay with the row, those after it go to the
    // second part; the gap the cut falls in goes to neither.
    const double start = startOffset;
    const bool barBeforeCut = !(start > distance || std::fabs(start - distance) <= kAtBarTolerance);
    bool barAfterCut = false;
    double secondStart = -1.0;
    double firstEnd = -1.0;
    std::vector<double> firstGaps;
    std::vector<double> secondGaps;
    int gaps = 0;
    if (!barBeforeCut) {
        secondStart = start - distance;
        barAfterCut = true;
        forEachGap([&](double gap) {
            secondGaps.push_back(gap);
            return true;
        });
    } else {
        double x = start;
        forEachGap([&](double gap) {
            if (barAfterCut) {
                secondGaps.push_back(gap);
                return true;
            }
            x += gap;
            if (x < distance) {
                firstGaps.push_back(gap);
            } else {
                secondStart = x - distance;
                firstEnd = gap - (x - distance);
                barAfterCut = true;
            }
            return true;
        });
        // A cut after the last bar: the row keeps every bar and ends at the
        // cut.
        if (!barAfterCut)
            firstEnd = distance - x;
    }
    forEachGap([&](double) {
        ++gaps;
        return true;
    });

    const AcArray<int> indices = variantIndices;
    const AcGeVector3dArray offsets = barOffsets != nullptr ? *barOffsets : AcGeVector3dArray();
    const bool newRowAfter = !secondGaps.empty() || (keepSingle != 0 && barAfterCut);
    const bool singleAfter = !newRowAfter && barAfterCut;
    const bool rowKeeps = !firstGaps.empty() || (keepSingle != 0 && barBeforeCut);
    const bool singleBefore = !rowKeeps && barBeforeCut;
    const int lastBar = gaps;
    BarFrame last;
    BarFrame first;
    AcGeMatrix3d unusedMatrix;
    if (singleAfter && getBarPlacement(lastBar, &unusedMatrix, &last.origin, &last.x, &last.y,
                                       &last.z) != Acad::eOk)
        return 0;
    if (singleBefore &&
        getBarPlacement(0, &unusedMatrix, &first.origin, &first.x, &first.y, &first.z) != Acad::eOk)
        return 0;

    // Everything below may fail after the row changed: the row goes back to
    // what it was, and what this call handed to the drawing is erased.
    AcDbDeepCloneFiler saved;
    dwgOutFields(&saved);
    std::vector<AcDbObjectId> handedOver;
    const auto fail = [&]() {
        saved.seek(0, AcDb::kSeekFromStart);
        dwgInFields(&saved);
        for (const AcDbObjectId& handed : handedOver)
            eraseHandedOver(handed);
        return 0;
    };
    AcDbObjectId madeRow;
    AcDbObjectId madeFirst;
    AcDbObjectId madeSecond;

    AcDbPolyline* secondPath = nullptr;
    AcArray<AcDbCurve*> firstCurves;
    AcArray<AcDbCurve*> secondCurves;
    AcArray<int> firstStates;
    AcArray<int> secondStates;
    const Acad::ErrorStatus divided = splitPathAtPoint(cutPoint, &secondPath, &firstCurves,
                                                       &secondCurves, &firstStates, &secondStates);
    const std::unique_ptr<AcDbPolyline> secondPart(secondPath);
    struct CurvesDeleter {
        AcArray<AcDbCurve*>* lists[2];
        ~CurvesDeleter() {
            deleteCurves(*lists[0]);
            deleteCurves(*lists[1]);
        }
    } curvesDeleter{{&firstCurves, &secondCurves}};
    if (divided != Acad::eOk || secondPart == nullptr)
        return fail();

    spacings.reset();

    // The second part.
    std::unique_ptr<OmRcBarRowReference> newRow;
    if (newRowAfter) {
        if (const OmRcBarRowVarReference* variable = OmRcBarRowVarReference::cast(this)) {
            auto copy = std::make_unique<OmRcBarRowVarReference>(*variable, 1, 1.0);
            const bool threeD = getGuideCurveMode(this) == OmRcBarRowVarReference::k3dCurves;
            copy->setGuideCurves(firstCurves, firstStates, threeD);
            copy->setGuideCurves(secondCurves, secondStates, threeD);
            newRow = std::move(copy);
        } else {
            newRow = std::make_unique<OmRcBarRowReference>(*this, 1, 1.0);
        }
        newRow->variantIndices.setLogicalLength(0);
        newRow->barOffsets.reset();
    } else if (singleAfter) {
        if (createBarReference(last.origin, last.x, last.y, last.z, lastBar, &madeSecond) !=
            Acad::eOk)
            return fail();
        handedOver.push_back(madeSecond);
    }

    // The variant indices and bar offsets follow their bars, in order.
    int next = 0;
    const auto moveNext = [&](OmRcBarRowReference* row) {
        if (next < indices.length())
            row->variantIndices.append(indices[next]);
        if (next < offsets.length())
            row->appendBarOffset(&offsets[next]);
        ++next;
    };

    // The first part.
    bool eraseRow = false;
    if (rowKeeps) {
        clearVariantIndices();
        clearBarOffsets();
        const double one = 1.0;
        for (double gap : firstGaps) {
            moveNext(this);
            addSpacing(&one, &gap);
        }
        moveNext(this);
        setOffset(&firstEnd, 0);
    } else {
        if (singleBefore) {
            ++next;
            if (createBarReference(first.origin, first.x, first.y, first.z, 0, &madeFirst) !=
                Acad::eOk)
                return fail();
            handedOver.push_back(madeFirst);
        }
        eraseRow = true;
    }

    // The new row.
    if (newRow != nullptr) {
        newRow->setPathFromPolyline(secondPart.get(), &referenceDirection, &normal);
        const double one = 1.0;
        for (double gap : secondGaps) {
            moveNext(newRow.get());
            newRow->addSpacing(&one, &gap);
        }
        moveNext(newRow.get());
        newRow->setOffset(&secondStart, 1);
        newRow->origin += cutPoint - pathStart;
        if (fixed) {
            AcGeVector3d newStart;
            if (newRow->path != nullptr &&
                polylineTangentAt(*newRow->path, cutPoint, &newStart) == Acad::eOk)
                newRow->fixedAngle =
                    newStart.angleTo(startDirection, newRow->path->normal()) + fixedAngle;
        }
        std::unique_ptr<OmRcBarReference> handed(newRow.release());
        const Acad::ErrorStatus added = addNewToOwner(handed.get(), &madeRow);
        if (settleHandOver(added, std::move(handed), &madeRow) != Acad::eOk)
            return fail();
    }

    const std::pair<AcDbObjectId*, AcDbObjectId> results[] = {
        {id, madeRow}, {firstBarId, madeFirst}, {secondBarId, madeSecond}};
    for (const auto& [out, made] : results)
        if (out != nullptr)
            *out = made;

    // The row keeps its bars before the cut, or goes when it keeps none.
    if (eraseRow)
        erase();
    else
        notifyModified(nullptr, true);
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
        if (Acad::ErrorStatus es = variable->splitGuideCurves(point, 0, firstCurves, secondCurves,
                                                              firstStates, secondStates);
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
    placement->setPropertiesFromEntity(this, true);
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
        placement->getOrigin(&moved, -1);
        placement->setOrigin(moved + turningOf(xAxis, yAxis, zAxis) * shift);
        placement->setDefinitionId(barDefinitionId, 0);
        placement->placeByMatrix(previous, nullptr, &matrix);
    }
    const Acad::ErrorStatus added = addNewToOwner(placement.get(), id);
    return settleHandOver(added, std::move(placement), id);
}
