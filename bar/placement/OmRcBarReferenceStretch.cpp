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
#include "bar/placement/OmRcBarReferenceOpen.h"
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
#include "host/db/AcutPrintf.h"
#include "host/ge/GeMath.h"

#include <cmath>
#include <cwchar>
#include <memory>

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

/// Tells the user that the bar cannot be edited because its definition does
/// not open (gone, or of another class in a damaged file): what the user
/// can act on, not where in the code it was found.
Acad::ErrorStatus reportNoDefinition(AcDbObjectId definitionId, Acad::ErrorStatus es) {
    acutPrintf(L"\nThe bar's definition %ls cannot be opened (%ls): the bar is not edited.\n",
               definitionId.handle().asText().c_str(), acadErrorStatusMeaning(es));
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
    filer.seek(0, AcDb::kSeekFromStart);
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
    int shared = definition->getOwnerIdAt(1, &second) == Acad::eOk ? 1 : 0;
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
        setDefinitionId(newId, 0);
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
                survivor->renameItem(savedItem.c_str(), false);
        }
    }
    // Outside a drawing the private copy is the definition the axes come from.
    placeByMatrix(previousMatrix, database() == nullptr ? dragDefinition : nullptr, &change);
    keepReshapedBarInYard(newId, oldId, this);
    notifyModified(nullptr, false);
    return Acad::eOk;
}

bool OmRcBarReference::beginEdit(const AcDbIntArray& indices, const AcGeVector3d& offset,
                                 EditFrame* frame, Acad::ErrorStatus* status) {
    getBarPlacement(0, &frame->toWorld);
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
        acutPrintf(L"\nThe bar's placement or its move is not finite: the bar is not edited.\n");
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
    notifyModified(nullptr, false);
    return false;
}

// The stretch.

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
    const AcGeMatrix3d& toWorld = frame.toWorld;
    const AcGeVector3d& localOffset = frame.localOffset;
    const AcGeVector3d& placedOffset = frame.placedOffset;
    const int shared = frame.shared;

    if (placement_grips::isGeneratedYardShape(definition)) {
        // Only a stretch of all its defining points moves it, as a whole;
        // a part of them would reach the generated chain and be lost.
        OmRcBarVertexArray defining;
        definition->getDefiningShapeCopy(defining, nullptr, nullptr, nullptr, nullptr, nullptr);
        const bool whole = indices.length() >= defining.length();
        releaseEditedDefinition();
        if (!whole)
            return Acad::eOk;
        setOrigin(origin + offset);
        notifyModified(nullptr, false);
        return Acad::eOk;
    }

    OmRcBarVertexArray vertices;
    definition->getShapeCopy(vertices, nullptr, nullptr, nullptr, nullptr, nullptr);
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    const int n = vertices.length();
    AcGePoint3dArray points;
    AcGePoint3dArray corners;
    AcArray<Adesk::Int32> kinds;
    kinds.setLogicalLength(n);
    for (int i = 0; i < n; ++i)
        kinds[i] = kPlain;
    int cornerCount = 0;
    int j = 0;
    while (j < n - 1) {
        points.append(vertices[j]->point);
        corners.append(vertices[j]->point);
        if (vertices[j]->arcStart == 1 && j + 1 < n - 1) {
            ++j;
            points.append(vertices[j]->point);
            // A vertex that ends one arc and starts this one is marked a start.
            kinds[j - 1] = kArcStart;
            kinds[j] = kArcMiddle;
            if (j + 1 < n)
                kinds[j + 1] = kArcEnd;
        }
        ++j;
        ++cornerCount;
    }
    if (n > 0) {
        points.append(vertices[n - 1]->point);
        corners.append(vertices[n - 1]->point);
        ++cornerCount;
    }

    const int shapeType = definition->getShapeType();
    if (shapeType == kShapeCode22 || shapeType == kShapeOvalStirrup) {
        AcDbIntArray grips;
        if (shapeType == kShapeOvalStirrup) {
            // The solver reads grips: a vertex becomes its corner number, an
            // arc middle the middle grip of its segment.
            for (int index : indices) {
                int middlesBefore = 0;
                for (int i = 0; i < index && i < n; ++i)
                    middlesBefore += kinds[i] == kArcMiddle ? 1 : 0;
                const bool middle = index >= 0 && index < n && kinds[index] == kArcMiddle;
                grips.append(middle ? cornerCount + (index - 1 - middlesBefore)
                                    : index - middlesBefore);
            }
        } else {
            grips = indices;
        }
        const Acad::ErrorStatus es =
            shapeType == kShapeCode22
                ? moveShape22Grips(definition, cornerCount, toWorld, points, corners, grips,
                                   localOffset, placedOffset, shared)
                : moveShape17Grips(definition, cornerCount, toWorld, points, corners, grips,
                                   localOffset, placedOffset, shared);
        releaseEditedDefinition();
        return es;
    }

    AcGePoint3d newOrigin = origin;
    if (indices.length() == points.length()) {
        newOrigin += offset;
        setOrigin(newOrigin);
        releaseEditedDefinition();
        notifyModified(nullptr, false);
        return Acad::eOk;
    }

    const AcGeVector3d none;
    for (int entry = 0; entry < indices.length() && indices.length() < points.length(); ++entry) {
        const int k = indices[entry];
        if (k < 0 || k >= points.length())
            continue;
        if (k == 0 && !(isRow(this) && n == 2))
            newOrigin += placedOffset;
        switch (kinds[k]) {
        case kArcStart: {
            if (k + 2 >= points.length())
                break;
            const AcGePoint3d before = points[k];
            const bool middleListed = listedIn(indices, k + 1);
            const bool endListed = listedIn(indices, k + 2);
            AcGeVector3d a = localOffset;
            AcGeVector3d b = middleListed ? localOffset : none;
            AcGeVector3d c = endListed ? localOffset : none;
            AcGePoint3d s = points[k], m = points[k + 1], e = points[k + 2];
            stretchArcPoints(&s, &m, &e, &a, &b, &c);
            if (middleListed)
                ++entry;
            if (endListed && kinds[k + 2] == kArcEnd)
                ++entry;
            points[k] = s;
            points[k + 1] = m;
            if (endListed && kinds[k + 2] == kArcEnd)
                points[k + 2] = e;
            if (k > 1 && !listedIn(indices, k - 1) && kinds[k - 1] == kArcMiddle) {
                AcGePoint3d ps = points[k - 2], pm = points[k - 1], pe = before;
                AcGeVector3d z1, z2, moved = localOffset;
                stretchArcPoints(&ps, &pm, &pe, &z1, &z2, &moved);
                points[k - 1] = pm;
            }
            break;
        }
        case kArcMiddle: {
            if (k < 1 || k + 1 >= points.length() || !listedIn(indices, k + 1))
                break;
            AcGeVector3d a, b = localOffset, c = localOffset;
            if (kinds[k + 1] == kArcEnd)
                ++entry;
            AcGePoint3d s = points[k - 1], m = points[k], e = points[k + 1];
            stretchArcPoints(&s, &m, &e, &a, &b, &c);
            points[k - 1] = s;
            points[k] = m;
            if (kinds[k + 1] == kArcEnd)
                points[k + 1] = e;
            break;
        }
        case kArcEnd: {
            if (k < 2)
                break;
            AcGeVector3d a, b, c = localOffset;
            AcGePoint3d s = points[k - 2], m = points[k - 1], e = points[k];
            stretchArcPoints(&s, &m, &e, &a, &b, &c);
            points[k - 2] = s;
            points[k - 1] = m;
            points[k] = e;
            break;
        }
        default:
            points[k] += localOffset;
            break;
        }
    }

    const AcGeMatrix3d previousMatrix = definition->placementMatrix();
    const AcDbObjectId oldId = definitionId;
    AcDbObjectId newId = definitionId;
    AcGeMatrix3d change;
    const Acad::ErrorStatus committed =
        submitShapePoints(definition, points, shared, &newId, &change);
    releaseEditedDefinition();
    return adoptCommittedDefinition(committed, oldId, newId, newOrigin, previousMatrix, change,
                                    frame.savedItem, !frame.others.isEmpty(),
                                    /*moveCounts=*/true);
}
