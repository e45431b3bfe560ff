// Shape changes: new positions for the vertices of a definition, or a whole
// new vertex chain, made in place when every placement of the item takes
// part in the edit, else under a new item; an equal filed definition wins
// over both. The wrappers that placements call record the definition for
// undo first.
//
// A refused change leaves the definition as it was before the call: its
// chain, its end records and what normalising the shape into its own frame
// moves (placement, plane point, shape vectors).
#include "bar/definition/BarKindTraits.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "bar/definition/OmRcBarDefinitionHelpers.h"

#include "bar/items/OmRcItemsRegister.h"
#include "bar/placement/OmRcBarReference.h"
#include "core/AngleUtilities.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/SelectionSets.h"

#include <memory>
#include <optional>
#include <string>

namespace {

/// In place, without normalising the shape and without the length checks.
constexpr int kModeInPlaceUnchecked = -1;
/// Always a new item for the edited placement.
constexpr int kModeNewItem = 1;

/// The change kind that tells the summaries the vertices were shifted by a
/// vector.
constexpr Adesk::Int32 kChangeShifted = 2;

/// What an in-place change may alter, kept so a refused change can put the
/// definition back as it was.
class ShapeSnapshot {
public:
    explicit ShapeSnapshot(const OmRcBarDefinition& definition)
        : chain(definition.vertices != nullptr
                    ? std::make_unique<OmRcBarVertexArray>(*definition.vertices)
                    : std::make_unique<OmRcBarVertexArray>()),
          ends{definition.ends[0], definition.ends[1]}, placement(definition.placement),
          planePoint(definition.planePoint), startVector(definition.startVector),
          endVector(definition.endVector) {}

    /// Puts the kept state back and rebuilds; the snapshot is spent.
    void restore(OmRcBarDefinition& definition) {
        definition.vertices = std::move(chain);
        definition.ends[0] = ends[0];
        definition.ends[1] = ends[1];
        definition.placement = placement;
        definition.planePoint = planePoint;
        definition.startVector = startVector;
        definition.endVector = endVector;
        definition.rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    }

private:
    std::unique_ptr<OmRcBarVertexArray> chain;
    OmRcBarEnd ends[2];
    AcGeMatrix3d placement;
    AcGePoint3d planePoint;
    AcGeVector3d startVector;
    AcGeVector3d endVector;
};

/// The first and last point of a closed shape stay together: a moved first
/// point takes the last one with it; otherwise a moved last point takes the
/// first one with it.
void keepClosedEnds(OmRcBarVertexArray& changed, const OmRcBarVertexArray& current) {
    if (changed.isEmpty() || current.isEmpty())
        return;
    OmRcBarVertex& first = *changed.firstVertex();
    OmRcBarVertex& last = *changed.lastVertex();
    if (!first.point.isEqualTo(current.firstVertex()->point))
        last.point = first.point;
    if (!last.point.isEqualTo(current.lastVertex()->point))
        first.point = last.point;
}

bool changesInPlace(OmRcBarDefinition* definition, AcDbObjectId placementId, int mode) {
    if (mode == kModeInPlaceUnchecked)
        return true;
    if (mode == kModeNewItem)
        return false;
    return isUsedOnlyBySelection(definition, placementId);
}

/// The host's angle from `v` to the X axis, counter-clockwise about Z (0 to
/// 2π): below π for a vector below the X axis, above π for one above it.
double angleToXAxis(const AcGeVector3d& v) {
    return v.angleTo(AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
}

/// Whether `a` and `b` point to opposite sides of the X axis.
bool onOppositeSides(double a, double b) {
    return (a > 0.0 && a < kPi && b > kPi) || (b > 0.0 && b < kPi && a > kPi);
}

/// When a straight bar becomes bent, the side of the X axis where its plane
/// point lay and the side where the new bend lies decide whether the hooked
/// end must turn over: the half turn about the X axis, and in `end` the end
/// it applies to. Nothing when the shape keeps its side or was not straight.
std::optional<AcGeMatrix3d> sideTurnOfBending(const OmRcBarDefinition& definition,
                                              const OmRcBarVertexArray& chain, int* end) {
    if (chain.length() <= 2 || definition.getVertexCount() != 2)
        return std::nullopt;
    int k = 2;
    *end = 0;
    const AcGePoint3d currentFirst = definition.vertices->firstVertex()->point;
    if (!chain.firstVertex()->point.isEqualTo(currentFirst)) {
        // Vertices were put before the old start: the bend lies just before
        // the place where the old start now is.
        for (int i = 1; i < chain.length(); ++i)
            if (chain.at(i)->point.isEqualTo(currentFirst)) {
                k = i - 1;
                break;
            }
        *end = 1;
    }
    const double planeSide = angleToXAxis(definition.planePoint.asVector());
    const double bendSide = angleToXAxis(chain.at(k)->point.asVector());
    if (!onOppositeSides(planeSide, bendSide))
        return std::nullopt;
    return AcGeMatrix3d::rotation(kPi, AcGeVector3d::kXAxis);
}

void turnHookedEnd(OmRcBarEnd& end, const std::optional<AcGeMatrix3d>& turn) {
    if (turn.has_value() && end.type != 0)
        end.direction.transformBy(*turn);
}

/// The in-place change: `changed` becomes the chain, the shape is rebuilt
/// (normalised and checked unless unchecked or outside a drawing), an equal
/// filed definition or a refused conflict puts the definition back, and an
/// applied change is told to the summaries. `sidesSource`, when given, is
/// the definition as it was, whose hook sides the changed one keeps.
Acad::ErrorStatus changeShapeInPlace(OmRcBarDefinition& definition,
                                     std::unique_ptr<OmRcBarVertexArray> changed,
                                     ShapeSnapshot& before, const OmRcBarDefinition* sidesSource,
                                     int mode, AcDbObjectId* newId, AcGeMatrix3d* transform) {
    definition.vertices = std::move(changed);
    if (sidesSource != nullptr)
        sidesSource->keepEndSides(&definition);

    AcGeVector3d shift(0.0, 0.0, 0.0);
    const bool isFiled = !definition.objectId().isNull();
    Acad::ErrorStatus status = Acad::eOk;
    if (isFiled && mode != kModeInPlaceUnchecked) {
        definition.moveToOrigin(&shift);
        status = definition.rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
    } else {
        status = definition.rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    }

    const Acad::ErrorStatus equal =
        definition.findEqualDefinition(/*itemBuffer=*/nullptr, newId, transform);
    if (equal == Acad::eErrorShown || equal == Acad::eEqualExists) {
        before.restore(definition);
        return equal;
    }
    if (isLengthConflict(status)) {
        if (confirmDefinitionConflict(&definition, status, /*passObject=*/false) == 1) {
            status = Acad::eOk;
        } else {
            before.restore(definition);
            status = Acad::eProductRefused;
        }
    } else if (status == Acad::eSegmentShorterThanBends) {
        before.restore(definition);
        status = Acad::eProductRefused;
    } else if (!isAcceptedFiling(status)) {
        // A chain the rebuild cannot take (too few vertices, arcs back to
        // back, a turn back on itself, a length beyond reach) would leave
        // every placement of the item without a shape: it is not kept, and
        // the refusal is answered.
        before.restore(definition);
        return status;
    }

    if (isFiled && status != Acad::eProductRefused) {
        // The summaries read a change as its kind and its data.
        Adesk::Int32 kind = kChangeShifted;
        AcDbVoidPtrArray changes;
        changes.append(&kind);
        changes.append(&shift);
        definition.relatedObjectModified(&definition, &changes);
    }
    return status == Acad::eEqualShapeOtherText ? Acad::eOk : status;
}

/// The item text one above the highest booked item; the register's status
/// when it has none to give.
Acad::ErrorStatus nextItemText(std::wstring* text) {
    OmRcItemsRegister itemsRegister(nullptr);
    int last = 0;
    if (Acad::ErrorStatus es = itemsRegister.getLastItem(&last); es != Acad::eOk)
        return es;
    *text = std::to_wstring(last + 1);
    return Acad::eOk;
}

/// The new item's definition, of the source's kind when the kind keeps its
/// class for copies, else plain.
template <class Shape>
std::unique_ptr<OmRcBarDefinition> newItemDefinition(const OmRcBarDefinition& source,
                                                     const ACHAR* item, const Shape& shape) {
    std::unique_ptr<OmRcBarDefinition> made = copyOfKind(source, item, shape);
    // The closure of the new item is left undetermined: filing finds it
    // again from the chain.
    made->closure = -1;
    made->effectiveClosure = -1;
    return made;
}

/// Files `made` as the new item of the edited placement: 110 with its id,
/// the equal filed definition's 26 (the new one is dropped), or the refusal
/// of its length conflict (the new one is erased again). `sidesSource`,
/// when given, passes its hook sides on to the new item.
Acad::ErrorStatus fileNewItem(OmRcBarDefinition& source, std::unique_ptr<OmRcBarDefinition> made,
                              const OmRcBarDefinition* sidesSource, AcDbObjectId* newId,
                              AcGeMatrix3d* transform) {
    // The equality search opens every filed definition for read, this one
    // included.
    const bool reopen = source.isWriteEnabled() && source.downgradeOpen() == Acad::eOk;
    AcGeVector3d shift(0.0, 0.0, 0.0);
    Acad::ErrorStatus status =
        made->addToDictionary(/*itemBuffer=*/nullptr, newId, transform, &shift, /*checkKey=*/true);
    if (reopen)
        source.upgradeOpen();
    if (!isAcceptedFiling(status))
        return status;

    // Filed, the new definition belongs to the drawing: it is closed, never
    // deleted, from here on.
    OmRcBarDefinition* filed = made.release();
    if (isLengthConflict(status)) {
        if (confirmDefinitionConflict(filed, status, /*passObject=*/true) != 1) {
            // The refusal erases the new item, but a variable one that took
            // over several owner cuts would refuse the plain erase and stay
            // filed under a number nobody uses.
            if (!filed->isErased())
                filed->eraseDefinition(/*force=*/true);
            filed->close();
            return status;
        }
        status = Acad::eOk;
    }
    if (newId != nullptr)
        *newId = filed->objectId();
    if (sidesSource != nullptr)
        sidesSource->keepEndSides(filed);
    filed->close();
    return Acad::eNewItemMade;
}

bool usesDefinition(AcDbObjectId placementId, AcDbObjectId definitionId) {
    AcDbObjectPointer<AcDbObject> object(placementId, AcDb::kForRead);
    const OmRcBarReference* placement = OmRcBarReference::cast(object.object());
    return placement != nullptr && placement->getDefinitionId() == definitionId;
}

/// Runs a shape change for a placement that holds the definition open for
/// read or for write: the change is recorded for undo, then made with the
/// definition open for read (the search for an equal definition and the
/// summaries open it), and the definition is left in the mode it came in.
template <typename Change>
Acad::ErrorStatus changeInOpenMode(OmRcBarDefinition& definition, Change change) {
    const bool wasWritable = definition.isWriteEnabled();
    // Another reader holding the definition would make the write assertion
    // stop the host: the change is refused with the upgrade's status instead.
    if (!wasWritable)
        if (Acad::ErrorStatus es = definition.upgradeOpen(); es != Acad::eOk)
            return es;
    definition.assertWriteEnabled();
    const bool downgraded = definition.downgradeOpen() == Acad::eOk;
    const Acad::ErrorStatus status = change();
    if (wasWritable && downgraded)
        definition.upgradeOpen();
    return status;
}

} // namespace

OmRcBarVertexArray* replaceVertexArray(OmRcBarDefinition* definition,
                                       const OmRcBarVertexArray& chain) {
    definition->assertWriteEnabled();
    definition->vertices = std::make_unique<OmRcBarVertexArray>(chain);
    return definition->vertices.get();
}

bool isUsedOnlyBySelection(OmRcBarDefinition* definition, AcDbObjectId placementId) {
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    if (selected.isEmpty())
        selected.append(placementId);

    const AcDbObjectIdArray placements = placementsOfOwners(*definition);
    AcDbObjectIdArray retained;
    retained.setPhysicalLength(placements.length());
    for (const AcDbObjectId id : placements)
        if (usesDefinition(id, definition->objectId()))
            retained.append(id);

    for (const AcDbObjectId id : selected) {
        const std::optional<AcDbObjectId> placement = selectedPlacement(id);
        if (!placement.has_value())
            continue;
        retained.remove(*placement);
        if (retained.isEmpty())
            return true;
    }
    return retained.isEmpty();
}

Acad::ErrorStatus OmRcBarDefinition::applyPoints(const AcGePoint3dArray& points,
                                                 AcDbObjectId placementId, int mode,
                                                 AcDbObjectId* newId, AcGeMatrix3d* transform) {
    if (points.length() != getVertexCount())
        return Acad::eIndexOutOfRange;
    if (points.isEmpty())
        return Acad::eNothingChanged;
    auto changed = std::make_unique<OmRcBarVertexArray>(*vertices);
    bool moved = false;
    for (int i = 0; i < points.length(); ++i) {
        OmRcBarVertex* vertex = changed->at(i);
        moved = moved || !vertex->point.isEqualTo(points[i]);
        vertex->point = points[i];
    }
    if (!moved)
        return Acad::eNothingChanged;
    if (effectiveClosure >= 0)
        keepClosedEnds(*changed, *vertices);

    if (changesInPlace(this, placementId, mode)) {
        // The copy only answers for the hook sides of the shape as it was;
        // it takes this item text so that no register is asked for a number.
        const OmRcBarDefinition sidesSource(*this, getItem() != nullptr ? getItem() : L"0");
        ShapeSnapshot before(*this);
        return changeShapeInPlace(*this, std::move(changed), before, &sidesSource, mode, newId,
                                  transform);
    }

    std::wstring item;
    if (Acad::ErrorStatus es = nextItemText(&item); es != Acad::eOk)
        return es;
    AcGePoint3dArray changedPoints;
    for (const OmRcBarVertex* vertex : *changed)
        changedPoints.append(vertex->point);
    std::unique_ptr<OmRcBarDefinition> made =
        newItemDefinition(*this, item.c_str(), &changedPoints);
    if (made->isA() == OmRcBarDefinition::desc())
        made->countedByFormwork = countedByFormwork;
    return fileNewItem(*this, std::move(made), this, newId, transform);
}

Acad::ErrorStatus OmRcBarDefinition::applyVertices(const OmRcBarVertexArray& chain,
                                                   AcDbObjectId placementId, int mode,
                                                   AcDbObjectId* newId, AcGeMatrix3d* transform) {
    const OmRcBarVertexArray none;
    const OmRcBarVertexArray& current = vertices != nullptr ? *vertices : none;
    if (chain.isEqual(current))
        return Acad::eNothingChanged;

    int turnedEnd = 0;
    const std::optional<AcGeMatrix3d> turn = sideTurnOfBending(*this, chain, &turnedEnd);
    auto changed = std::make_unique<OmRcBarVertexArray>(chain);
    if (effectiveClosure >= 0)
        keepClosedEnds(*changed, current);

    if (changesInPlace(this, placementId, mode)) {
        ShapeSnapshot before(*this);
        turnHookedEnd(ends[turnedEnd], turn);
        return changeShapeInPlace(*this, std::move(changed), before, /*sidesSource=*/nullptr, mode,
                                  newId, transform);
    }

    std::wstring item;
    if (Acad::ErrorStatus es = nextItemText(&item); es != Acad::eOk)
        return es;
    std::unique_ptr<OmRcBarDefinition> made = newItemDefinition(*this, item.c_str(), *changed);
    turnHookedEnd(made->ends[turnedEnd], turn);
    return fileNewItem(*this, std::move(made), /*sidesSource=*/nullptr, newId, transform);
}

Acad::ErrorStatus OmRcBarDefinition::setPoints(const AcGePoint3dArray& points,
                                               AcDbObjectId placementId, int mode,
                                               AcDbObjectId* newId, AcGeMatrix3d* transform) {
    return changeInOpenMode(
        *this, [&] { return applyPoints(points, placementId, mode, newId, transform); });
}

Acad::ErrorStatus OmRcBarDefinition::setVertices(const OmRcBarVertexArray& chain,
                                                 AcDbObjectId placementId, int mode,
                                                 AcDbObjectId* newId, AcGeMatrix3d* transform) {
    return changeInOpenMode(
        *this, [&] { return applyVertices(chain, placementId, mode, newId, transform); });
}
