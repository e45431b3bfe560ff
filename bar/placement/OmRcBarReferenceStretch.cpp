// The stretch edit: the host's STRETCH hands over the stretch points inside
// its window, which for a generic bar are the defining vertices. The points
// move in the definition's coordinates, arcs are recomputed so that they
// stay circular, and the definition decides whether the new shape is its
// own, another item's or a new item's. The frame around it (holding the
// definition, the shared test and the adoption of the answer) is shared with
// the grip edit.
#include "bar/placement/OmRcBarReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/insertion/BarLibrary.h"
#include "bar/placement/PlacementKindTraits.h"
#include "bar/placement/SpatialShapeCases.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"
#include "core/ArcStretching.h"
#include "core/DictionaryUtilities.h"
#include "core/ErrorReports.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ge/GeMath.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <string>

namespace {

constexpr const ACHAR* kSourcePath = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarReference";

/// Vertex kinds of the stretch's point model.
enum VertexKind : Adesk::Int32 { kPlain = 0, kArcStart = 1, kArcMiddle = 2, kArcEnd = 3 };

bool listedIn(const AcDbIntArray& indices, int value) {
    return indices.contains(value);
}

} // namespace

// The frame shared by the grip and stretch edits.

namespace {

/// The warning box of a refused edit: why the bar is not edited and what
/// the user can do, in words alone.
void showRefusedEdit(const std::wstring& reason) {
    showRefusal((L"The bar is not edited: " + reason).c_str(), L"OmRcBarReference");
}

/// Tells the user that the bar cannot be edited because its definition does
/// not open (gone, or of another class in a damaged file).
Acad::ErrorStatus reportNoDefinition(AcDbObjectId definitionId, Acad::ErrorStatus es) {
    showRefusedEdit(L"its definition h:" + definitionId.handle().asText() + L" does not open (" +
                    acadErrorStatusMeaning(es) + L"). Erase the bar and place its item again.");
    return es;
}

} // namespace

Acad::ErrorStatus OmRcBarReference::holdDefinitionForEdit() {
    if (database() != nullptr) {
        OmRcBarDefinition* opened = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(opened, definitionId, AcDb::kForWrite);
        if (es != Acad::eOk)
            return reportNoDefinition(definitionId, es);
        dragDefinition = opened;
        return Acad::eOk;
    }
    if (dragDefinition != nullptr)
        return Acad::eOk;
    AcDbObjectPointer<OmRcBarDefinition> source(definitionId, AcDb::kForRead);
    if (source.openStatus() != Acad::eOk)
        return reportNoDefinition(definitionId, source.openStatus());
    std::unique_ptr<OmRcBarDefinition> copy = privateCopyOf(*source.object());
    if (copy == nullptr)
        return Acad::eOutOfMemory;
    dragDefinition = copy.release();
    return Acad::eOk;
}

std::unique_ptr<OmRcBarDefinition>
OmRcBarReference::privateCopyOf(const OmRcBarDefinition& source) {
    std::unique_ptr<OmRcBarDefinition> copy(OmRcBarDefinition::cast(source.isA()->create()));
    if (copy == nullptr)
        return nullptr;
    AcDbDeepCloneFiler filer;
    source.dwgOut(&filer);
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    copy->dwgIn(&filer);
    return copy;
}

void OmRcBarReference::releaseEditedDefinition() {
    if (database() == nullptr || dragDefinition == nullptr)
        return;
    dragDefinition->close();
    dragDefinition = nullptr;
}

int OmRcBarReference::findOtherPlacements(OmRcBarDefinition* definition,
                                          AcDbObjectIdArray* others) const {
    AcDbObjectId second;
    int shared = definition->getOwnerIdAt(/*index=*/1, &second) == Acad::eOk ? 1 : 0;
    AcDbObjectIdArray owners;
    definition->getOwnerIds(owners);
    for (const AcDbObjectId& ownerCutId : owners) {
        AcDbObjectPointer<OmRcFormworkCut> cut(ownerCutId, AcDb::kForRead);
        if (cut.openStatus() != Acad::eOk)
            continue;
        AcDbObjectIdArray found;
        cut->getBarReferencesOfDefinition(definitionId, &found);
        others->append(found);
        if (ownerCutId == ownerId && !found.isEmpty())
            shared = 1;
    }
    return shared;
}

Acad::ErrorStatus OmRcBarReference::adoptCommittedDefinition(
    Acad::ErrorStatus committed, AcDbObjectId oldId, AcDbObjectId newId,
    const AcGePoint3d& newOrigin, const AcGeMatrix3d& previousMatrix, const AcGeMatrix3d& change,
    const std::wstring& savedItem, bool othersFound, bool moveCounts) {
    if (committed != Acad::eOk && committed != Acad::eNothingChanged &&
        committed != Acad::eEqualExists && committed != Acad::eNewItemMade)
        return committed;
    if (!newOrigin.isEqualTo(origin))
        setOrigin(newOrigin);
    if ((committed == Acad::eEqualExists || committed == Acad::eNewItemMade) && newId != oldId) {
        setDefinitionId(newId, /*unused=*/0);
        if (committed == Acad::eEqualExists && !othersFound && database() != nullptr) {
            // Nobody else placed the old item: it goes, and the survivor
            // takes its number when that is the lower one.
            AcDbObjectId entryId;
            if (getDictionaryEntry(savedItem.c_str(), &entryId, L"OMRC_BAR_DICT") == Acad::eOk) {
                AcDbObjectPointer<AcDbObject> entry(entryId, AcDb::kForWrite);
                if (entry.openStatus() != Acad::eOk) {
                    OMRC_ERROR_BOX(entry.openStatus(), kSourcePath, isA()->name());
                    return entry.openStatus();
                }
                entry->erase();
            }
            AcDbObjectPointer<OmRcBarDefinition> survivor(newId, AcDb::kForWrite);
            if (survivor.openStatus() != Acad::eOk) {
                OMRC_ERROR_BOX(survivor.openStatus(), kSourcePath, isA()->name());
                return survivor.openStatus();
            }
            if (moveCounts)
                survivor->copyFormworkCounts(oldId);
            int survivorNumber = 0;
            survivor->getItemNumber(&survivorNumber);
            const long savedNumber = std::wcstol(savedItem.c_str(), nullptr, 10);
            if (savedNumber < survivorNumber)
                survivor->renameItem(savedItem.c_str(), /*viaTemporaryEntry=*/false);
        }
    }
    // Outside a drawing the private copy is the definition the axes come from.
    placeByMatrix(previousMatrix, database() == nullptr ? dragDefinition : nullptr, &change);
    keepReshapedBarInYard(newId, oldId, this);
    notifyModified(/*source=*/nullptr, /*toCuts=*/false);
    return Acad::eOk;
}

bool OmRcBarReference::beginEdit(const AcDbIntArray& indices, const AcGeVector3d& offset,
                                 EditFrame* frame, Acad::ErrorStatus* status) {
    getBarPlacement(/*barIndex=*/0, &frame->toWorld);
    frame->toDefinition = frame->toWorld.inverse();
    frame->localOffset = AcGeVector3d(offset).transformBy(frame->toDefinition);
    frame->placedOffset = AcGeVector3d(frame->localOffset).transformBy(frame->toWorld);
    // A placement that is not finite (a damaged file's NaN origin, which
    // reading keeps) or a move that is not would carry its NaN into the
    // definition: the edit is refused before anything changes.
    const auto isFiniteMatrix = [](const AcGeMatrix3d& m) {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                if (!std::isfinite(m(row, column)))
                    return false;
        return true;
    };
    if (!isFiniteMatrix(frame->toWorld) || !isFiniteMatrix(frame->toDefinition) ||
        !ge::isFinite(frame->localOffset) || !ge::isFinite(frame->placedOffset)) {
        showRefusedEdit(L"its placement or its move is not finite. Erase the bar and place it "
                        L"again.");
        *status = Acad::eInvalidInput;
        return false;
    }
    *status = holdDefinitionForEdit();
    if (*status != Acad::eOk)
        return false;
    OmRcBarDefinition* definition = dragDefinition;
    frame->definition = definition;
    frame->savedItem = definition->getItem() != nullptr ? definition->getItem() : L"";
    frame->shared = findOtherPlacements(definition, &frame->others);
    const AcGeMatrix3d& toDefinition = frame->toDefinition;
    const AcGeMatrix3d& toWorld = frame->toWorld;
    const int shared = frame->shared;
    // A spring is also a ring: the spring comes first.
    if (placement_grips::hasSpatialGrips(definition))
        *status = moveSpatialGrips(definition, indices, offset, toDefinition, toWorld, shared);
    else if (definition->isKindOf(OmRcBarDefinitionSpring::desc()))
        *status = moveSpringGrips(definition, indices, offset, toDefinition, toWorld, shared);
    else if (definition->isKindOf(OmRcBarDefinitionRing::desc()))
        *status = moveRingGrips(definition, indices, offset, toDefinition, toWorld, shared);
    else
        return true;
    releaseEditedDefinition();
    notifyModified(/*source=*/nullptr, /*toCuts=*/false);
    return false;
}

// The stretch.

namespace {

/// The stretch's point model of a shape: every vertex as a point, the
/// corners (the points that are no arc middles), and each point's kind.
struct StretchPoints {
    AcGePoint3dArray points;
    AcGePoint3dArray corners;
    AcArray<Adesk::Int32> kinds;
    int cornerCount = 0;
};

StretchPoints stretchPointModel(const OmRcBarVertexArray& vertices) {
    StretchPoints model;
    const int vertexCount = vertices.length();
    model.kinds.setLogicalLength(vertexCount);
    for (int index = 0; index < vertexCount; ++index)
        model.kinds[index] = kPlain;
    int index = 0;
    while (index < vertexCount - 1) {
        model.points.append(vertices[index]->point);
        model.corners.append(vertices[index]->point);
        if (vertices[index]->arcStart == 1 && index + 1 < vertexCount - 1) {
            ++index;
            model.points.append(vertices[index]->point);
            // A vertex that ends one arc and starts this one is marked a start.
            model.kinds[index - 1] = kArcStart;
            model.kinds[index] = kArcMiddle;
            if (index + 1 < vertexCount)
                model.kinds[index + 1] = kArcEnd;
        }
        ++index;
        ++model.cornerCount;
    }
    if (vertexCount > 0) {
        model.points.append(vertices[vertexCount - 1]->point);
        model.corners.append(vertices[vertexCount - 1]->point);
        ++model.cornerCount;
    }
    return model;
}

/// The grips the oval stirrup's solver reads for the stretched vertices: a vertex
/// becomes its corner number, an arc middle the middle grip of its segment.
AcDbIntArray ovalStirrupGripsOf(const AcDbIntArray& indices, const StretchPoints& model) {
    const int vertexCount = model.kinds.length();
    AcDbIntArray grips;
    for (int index : indices) {
        int middlesBefore = 0;
        for (int before = 0; before < index && before < vertexCount; ++before)
            middlesBefore += model.kinds[before] == kArcMiddle ? 1 : 0;
        const bool middle = index >= 0 && index < vertexCount && model.kinds[index] == kArcMiddle;
        grips.append(middle ? model.cornerCount + (index - 1 - middlesBefore)
                            : index - middlesBefore);
    }
    return grips;
}

/// Moves the listed points of the model by the offset in definition space,
/// each arc kept circular through stretchArcPoints. Each step answers how
/// many further entries of the list it took care of.
class ListedPointsStretch {
public:
    ListedPointsStretch(const AcDbIntArray& indices, const AcArray<Adesk::Int32>& kinds,
                        const AcGeVector3d& offset, AcGePoint3dArray* points)
        : indices(indices), kinds(kinds), offset(offset), points(*points) {}

    int stretchAt(int vertex) {
        switch (kinds[vertex]) {
        case kArcStart:
            return stretchFromArcStart(vertex);
        case kArcMiddle:
            return stretchFromArcMiddle(vertex);
        case kArcEnd:
            stretchArcEnd(vertex);
            return 0;
        default:
            points[vertex] += offset;
            return 0;
        }
    }

private:
    /// The arc's start moves, with its middle and end when they are listed
    /// too; an arc that ends at the start and whose middle is not listed
    /// follows the start with its end.
    int stretchFromArcStart(int vertex) {
        if (vertex + 2 >= points.length())
            return 0;
        const AcGePoint3d before = points[vertex];
        const bool middleListed = listedIn(indices, vertex + 1);
        const bool endListed = listedIn(indices, vertex + 2) && kinds[vertex + 2] == kArcEnd;
        AcGeVector3d startMove = offset;
        AcGeVector3d middleMove = middleListed ? offset : AcGeVector3d();
        AcGeVector3d endMove = listedIn(indices, vertex + 2) ? offset : AcGeVector3d();
        AcGePoint3d start = points[vertex];
        AcGePoint3d middle = points[vertex + 1];
        AcGePoint3d end = points[vertex + 2];
        stretchArcPoints(&start, &middle, &end, &startMove, &middleMove, &endMove);
        points[vertex] = start;
        points[vertex + 1] = middle;
        if (endListed)
            points[vertex + 2] = end;
        if (vertex > 1 && !listedIn(indices, vertex - 1) && kinds[vertex - 1] == kArcMiddle)
            followWithArcBefore(vertex, before);
        return (middleListed ? 1 : 0) + (endListed ? 1 : 0);
    }

    /// The arc that ends at `vertex`, which was at `before`, follows it.
    void followWithArcBefore(int vertex, const AcGePoint3d& before) {
        AcGePoint3d start = points[vertex - 2];
        AcGePoint3d middle = points[vertex - 1];
        AcGePoint3d end = before;
        AcGeVector3d startMove;
        AcGeVector3d middleMove;
        AcGeVector3d endMove = offset;
        stretchArcPoints(&start, &middle, &end, &startMove, &middleMove, &endMove);
        points[vertex - 1] = middle;
    }

    /// A middle moves only with the end after it: the arc's middle and end
    /// move, its start stays.
    int stretchFromArcMiddle(int vertex) {
        if (vertex < 1 || vertex + 1 >= points.length() || !listedIn(indices, vertex + 1))
            return 0;
        const bool endFollows = kinds[vertex + 1] == kArcEnd;
        AcGeVector3d startMove;
        AcGeVector3d middleMove = offset;
        AcGeVector3d endMove = offset;
        AcGePoint3d start = points[vertex - 1];
        AcGePoint3d middle = points[vertex];
        AcGePoint3d end = points[vertex + 1];
        stretchArcPoints(&start, &middle, &end, &startMove, &middleMove, &endMove);
        points[vertex - 1] = start;
        points[vertex] = middle;
        if (endFollows)
            points[vertex + 1] = end;
        return endFollows ? 1 : 0;
    }

    /// The arc's end moves alone.
    void stretchArcEnd(int vertex) {
        if (vertex < 2)
            return;
        AcGeVector3d startMove;
        AcGeVector3d middleMove;
        AcGeVector3d endMove = offset;
        AcGePoint3d start = points[vertex - 2];
        AcGePoint3d middle = points[vertex - 1];
        AcGePoint3d end = points[vertex];
        stretchArcPoints(&start, &middle, &end, &startMove, &middleMove, &endMove);
        points[vertex - 2] = start;
        points[vertex - 1] = middle;
        points[vertex] = end;
    }

    const AcDbIntArray& indices;
    const AcArray<Adesk::Int32>& kinds;
    const AcGeVector3d offset;
    AcGePoint3dArray& points;
};

/// Stretches the listed points of the model, a part of them: answers where
/// the placement's origin goes, which the first vertex carries unless
/// `firstMovesOrigin` is false.
AcGePoint3d stretchListedPoints(const AcDbIntArray& indices, const AcGeVector3d& localOffset,
                                const AcGeVector3d& placedOffset, bool firstMovesOrigin,
                                AcGePoint3d origin, StretchPoints* model) {
    if (indices.length() >= model->points.length())
        return origin;
    ListedPointsStretch stretch(indices, model->kinds, localOffset, &model->points);
    for (int entry = 0; entry < indices.length(); ++entry) {
        const int vertex = indices[entry];
        if (vertex < 0 || vertex >= model->points.length())
            continue;
        if (vertex == 0 && firstMovesOrigin)
            origin += placedOffset;
        entry += stretch.stretchAt(vertex);
    }
    return origin;
}

} // namespace

Acad::ErrorStatus OmRcBarReference::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                           const AcGeVector3d& offset) {
    assertWriteEnabled();
    stretching = 1;
    return stretchVertices(indices, offset);
}

Acad::ErrorStatus OmRcBarReference::stretchVertices(const AcDbIntArray& indices,
                                                    const AcGeVector3d& offset) {
    EditFrame frame;
    if (Acad::ErrorStatus status = Acad::eOk; !beginEdit(indices, offset, &frame, &status))
        return status;
    OmRcBarDefinition* definition = frame.definition;

    if (placement_grips::isGeneratedYardShape(definition)) {
        // Only a stretch of all its defining points moves it, as a whole;
        // a part of them would reach the generated chain and be lost.
        OmRcBarVertexArray defining;
        definition->getDefiningShapeCopy(defining, /*startVector=*/nullptr, /*endVector=*/nullptr,
                                         /*startValue=*/nullptr, /*endValue=*/nullptr,
                                         /*closure=*/nullptr);
        const bool whole = indices.length() >= defining.length();
        releaseEditedDefinition();
        if (!whole)
            return Acad::eOk;
        setOrigin(origin + offset);
        notifyModified(/*source=*/nullptr, /*toCuts=*/false);
        return Acad::eOk;
    }

    OmRcBarVertexArray vertices;
    definition->getShapeCopy(vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    StretchPoints model = stretchPointModel(vertices);

    // The oval stirrup and shape 22 have solvers of their own.
    const int shapeType = definition->getShapeType();
    if (shapeType == kShapeCode22 || shapeType == kShapeOvalStirrup) {
        AcDbIntArray grips =
            shapeType == kShapeOvalStirrup ? ovalStirrupGripsOf(indices, model) : indices;
        const Acad::ErrorStatus es =
            shapeType == kShapeCode22
                ? moveShape22Grips(definition, model.cornerCount, frame.toWorld, model.points,
                                   model.corners, grips, frame.localOffset, frame.placedOffset,
                                   frame.shared)
                : moveShape17Grips(definition, model.cornerCount, frame.toWorld, model.points,
                                   model.corners, grips, frame.localOffset, frame.placedOffset,
                                   frame.shared);
        releaseEditedDefinition();
        return es;
    }

    // Every point stretched moves the bar whole.
    if (indices.length() == model.points.length()) {
        setOrigin(origin + offset);
        releaseEditedDefinition();
        notifyModified(/*source=*/nullptr, /*toCuts=*/false);
        return Acad::eOk;
    }

    const bool firstMovesOrigin =
        placementKindTraits(*this).barEditsMoveOrigin || vertices.length() != 2;
    const AcGePoint3d newOrigin = stretchListedPoints(
        indices, frame.localOffset, frame.placedOffset, firstMovesOrigin, origin, &model);
    const AcGeMatrix3d previousMatrix = definition->placementMatrix();
    const AcDbObjectId oldId = definitionId;
    AcDbObjectId newId = definitionId;
    AcGeMatrix3d change;
    const Acad::ErrorStatus committed =
        submitShapePoints(definition, model.points, frame.shared, &newId, &change);
    releaseEditedDefinition();
    return adoptCommittedDefinition(committed, oldId, newId, newOrigin, previousMatrix, change,
                                    frame.savedItem, !frame.others.isEmpty(),
                                    /*moveCounts=*/true);
}
