// The summary under the host's editing calls: transforms, grips, object
// snaps, deep clone and the definition's change notification. Each leaves
// the figure stale and flags it; the next drawing rebuilds it.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "description/OmShBarDescription.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbIdMapping.h"
#include "host/ge/AcGeVector3d.h"

#include <cmath>
#include <memory>

namespace {

// The kinds of change that relatedObjectModified reads from the first entry of a change list;
// whoever sends the list must use the same numbers.
constexpr Adesk::Int32 kTransformed = 1;
constexpr Adesk::Int32 kShifted = 2;

AcGePoint3d middleOf(const AcGePoint3d& a, const AcGePoint3d& b) {
    return AcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0);
}

} // namespace

// Carries the transform into the placement and into what is kept beside it: text sizes, text
// shifts, label directions and the description. The vertices are not touched here; the geometry
// flag has them rebuilt. `keepDescription` leaves the description where it is.
Acad::ErrorStatus Korvane::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    const double factor = xform.scale();
    textHeight *= factor;
    textOffset *= factor;
    textStyle.setTextSize(textHeight);
    // Multiplied from the left, because the transform acts in drawing coordinates on what the
    // placement has already placed.
    placement = xform * placement;
    for (const auto& matrix : textMatrices) {
        if (matrix == nullptr)
            continue;
        // A text's shift is treated as a vector, so it turns and scales but does not take up the
        // translation. A quarter turn makes (2, 0) into (0, 2), while moving the summary by (10,
        // 0) leaves it (2, 0); the text already moves with the figure.
        AcGeVector3d offset((*matrix)(0, 3), (*matrix)(1, 3), 0.0);
        offset.transformBy(xform);
        (*matrix)(0, 3) = offset.x;
        (*matrix)(1, 3) = offset.y;
    }
    for (const auto& record : labelDirections) {
        if (record == nullptr)
            continue;
        record->direction.transformBy(xform);
        // A scaling transform would otherwise change the direction's length.
        record->direction.normalize();
    }
    if (description != nullptr && !keepDescription) {
        const double angle = OmShDescription::readableTextAngle(*description);
        if (OmShDescription::isTextFlippedByTransform(*description, xform)) {
            double width = 0.0;
            double height = 0.0;
            description->getTextSize(&width, &height);
            // The position lies half a text height in from one end of the text. When the transform
            // flips the reading direction, it is first moved to the matching point at the other
            // end: for width 5 and height 1, from 0.5 to 4.5, a shift of 4. This happens in the
            // old coordinates, so it must precede the transform below.
            const double shift = width - height;
            description->setPosition(description->position + AcGeVector3d(shift * std::cos(angle),
                                                                          shift * std::sin(angle),
                                                                          0.0));
        }
        // The change list takes pointers to non-const data, hence the copy. It lives on the stack
        // and is valid during the call only.
        AcGeMatrix3d matrix = xform;
        AcDbVoidPtrArray changes;
        changes.append(&matrix);
        description->relatedObjectModified(this, &changes);
    }
    updateFlags |= kUpdateGeometry;
    return Acad::eOk;
}

// The order of the grips is a contract with subMoveGripPointsAt: the description's grips, then the
// centre of the figure, then one for each text position.
Acad::ErrorStatus Korvane::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                            AcDbIntArray& geomIds) const {
    assertReadEnabled();
    getDescriptionGrips(gripPoints, osnapModes, geomIds);
    const std::size_t count = vertices.size();
    // A hook takes two vertices at its end and is left out of the centre. Requiring two more than
    // the hooks use keeps the divisor below from being zero: with both hooks and six vertices, the
    // mean is taken over vertices 2 and 3.
    const std::size_t needed = 2 + (hasStartHook ? 2 : 0) + (hasEndHook ? 2 : 0);
    if (count < needed)
        return Acad::eOk;
    const std::size_t first = hasStartHook ? 2 : 0;
    const std::size_t last = hasEndHook ? count - 2 : count;
    double x = 0.0;
    double y = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        x += vertices[i].x;
        y += vertices[i].y;
    }
    const double n = static_cast<double>(last - first);
    gripPoints.append(AcGePoint3d(x / n, y / n, 0.0));
    // Texts that are hidden or have no matrix get a grip as well, so that grip numbers keep
    // matching text indices.
    for (std::size_t i = 0; i < textPositions.size(); ++i) {
        AcGePoint3d point = textPositions[i];
        if (i < textMatrices.size() && textMatrices[i] != nullptr)
            point.transformBy(*textMatrices[i]);
        gripPoints.append(point);
    }
    return Acad::eOk;
}

Acad::ErrorStatus Korvane::subMoveGripPointsAt(const AcDbIntArray& indices,
                                               const AcGeVector3d& offset) {
    assertWriteEnabled();
    AcGePoint3dArray descriptionGrips;
    AcDbIntArray modes;
    AcDbIntArray ids;
    getDescriptionGrips(descriptionGrips, modes, ids);
    // The description's grip count is the base for decoding the rest. With d = 2, index 2 is the
    // centre, 3 is text 0 and 5 is text 2.
    const int d = descriptionGrips.length();
    AcDbIntArray below;
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] < d)
            below.append(indices[i]);
    }
    if (!below.isEmpty())
        moveDescriptionGrips(below, offset);
    // The centre grip moves the whole summary, texts included. Text grips picked along with it are
    // passed over, as their texts would otherwise move twice.
    if (indices.contains(d)) {
        transformBy(AcGeMatrix3d::translation(offset));
        updateFlags |= kUpdateGeometry;
        return Acad::eOk;
    }
    for (int i = 0; i < indices.length(); ++i) {
        // Negative for the description's grips and the centre. A text without a matrix has nowhere
        // to keep a shift and stays put.
        const int t = indices[i] - d - 1;
        if (t < 0 || t >= static_cast<int>(textMatrices.size()) || textMatrices[t] == nullptr)
            continue;
        AcGeMatrix3d& matrix = *textMatrices[t];
        matrix(0, 3) += offset.x;
        matrix(1, 3) += offset.y;
        matrix(2, 3) = 0.0;
    }
    return Acad::eOk;
}

Acad::ErrorStatus Korvane::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                             const AcGePoint3d&, const AcGePoint3d&,
                                             const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray&) const {
    assertReadEnabled();
    if (osnapMode == AcDb::kOsModeEnd) {
        for (const AcGePoint3d& vertex : vertices)
            snapPoints.append(vertex);
        for (const auto& label : obliqueLabels) {
            if (label == nullptr)
                continue;
            snapPoints.append(label->segmentStart);
            snapPoints.append(label->corner);
            snapPoints.append(label->segmentEnd);
        }
    } else if (osnapMode == AcDb::kOsModeMid) {
        for (std::size_t i = 1; i < vertices.size(); ++i) {
            AcGePoint3d middle = middleOf(vertices[i - 1], vertices[i]);
            const double bulge = i - 1 < bulges.size() ? bulges[i - 1] : 0.0;
            // The middle of an arc lies off the chord by bulge times half the chord length, to the
            // right of the direction of travel when the bulge is positive. From (0, 0) to (10, 0)
            // with bulge 1, a half circle, the point is (5, -5).
            if (std::fabs(bulge) > 1e-6) {
                const AcGeVector3d chord(vertices[i].x - vertices[i - 1].x,
                                         vertices[i].y - vertices[i - 1].y, 0.0);
                const double length = chord.length();
                // Coinciding vertices have no chord direction, and dividing by the length would
                // fail.
                if (length > 0.0) {
                    const AcGeVector3d side = (chord / length).crossProduct(AcGeVector3d::kZAxis);
                    middle += side * (bulge * length / 2.0);
                }
            }
            snapPoints.append(middle);
        }
        for (const auto& label : obliqueLabels) {
            if (label == nullptr)
                continue;
            snapPoints.append(middleOf(label->segmentStart, label->corner));
            snapPoints.append(middleOf(label->corner, label->segmentEnd));
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus Korvane::subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        Adesk::Boolean isPrimary) const {
    assertReadEnabled();
    AcDbDeepCloneFiler filer;
    Korvane* copy = nullptr;
    const Acad::ErrorStatus es = cloneIntoOwner(owner, clone, idMap, isPrimary, filer, &copy);
    // A successful answer with a null copy means the mapping already had a clone, so there is
    // nothing new to attach.
    if (es == Acad::eOk && copy != nullptr)
        copy->attachToDefinition(true);
    return es;
}

Acad::ErrorStatus Korvane::cloneIntoOwner(AcDbObject* owner, AcDbObject*& clone,
                                          AcDbIdMapping& idMap, Adesk::Boolean isPrimary,
                                          AcDbDeepCloneFiler& filer, Korvane** copy) const {
    clone = nullptr;
    *copy = nullptr;
    AcDbIdPair pair(objectId(), AcDbObjectId::kNull, /*isCloned=*/false, isPrimary,
                    /*isOwnerXlated=*/true);
    // The summary was cloned earlier in this operation: no second copy is made and `clone` stays
    // null.
    if (idMap.compute(pair) && !pair.value().isNull())
        return Acad::eOk;
    // Creates an object of the actual class, so a derived summary is cloned as its own kind.
    AcRxObject* created = isA()->create();
    if (created == nullptr)
        return Acad::eOutOfMemory;
    // The language's cast: a subclass can be registered while the base's
    // class is not, and the registry then knows no parent to walk to.
    std::unique_ptr<Korvane> made(dynamic_cast<Korvane*>(created));
    if (made == nullptr) {
        // The failed cast left the owning pointer empty, so the created object has to be deleted
        // by hand.
        delete created;
        return Acad::eWrongObjectType;
    }
    auto* record = AcDbBlockTableRecord::cast(owner);
    if (record == nullptr)
        return Acad::eIllegalCloneOwner;
    // The copy belongs to the database only once appending succeeds; until the release, every
    // early return destroys it.
    if (Acad::ErrorStatus es = record->appendAcDbEntity(made.get()); es != Acad::eOk)
        return es;
    *copy = made.release();
    clone = *copy;

    dwgOut(&filer);
    // Reading must start where writing did, so the filer is rewound before the copy loads from it.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    (*copy)->dwgIn(&filer);
    (*copy)->setAcDbObjectIdsInFlux();
    // The new id exists only after appending. The references just read are still those of the
    // original; recording the pair lets the host translate references to it.
    pair.setValue((*copy)->objectId());
    pair.setIsCloned(true);
    idMap.assign(pair);
    return Acad::eOk;
}

// Expects the kind in the first entry of the list and a pointer to its data, or null, in the
// second. Write access is obtained first, and the change is dropped if that fails. A null source
// is accepted; a source other than a bar definition is ignored.
void Korvane::relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) {
    if (!isWriteEnabled()) {
        const Acad::ErrorStatus es = upgradeOpen();
        if (es != Acad::eOk && es != Acad::eWasOpenForWrite)
            return;
    }
    if (source != nullptr && !source->isKindOf(OmRcBarDefinition::desc()))
        return;
    if (changes == nullptr || changes->length() < 2 || (*changes)[0] == nullptr)
        return;
    const Adesk::Int32 kind = *static_cast<const Adesk::Int32*>((*changes)[0]);
    const void* data = (*changes)[1];
    switch (kind) {
    case kTransformed:
        updateFlags |= kUpdateGeometry | kUpdateText;
        if (data != nullptr)
            setSourceTransform(*static_cast<const AcGeMatrix3d*>(data));
        updateFromReferences();
        return;
    case kShifted:
        updateFlags |= kUpdateGeometry | kUpdateText;
        if (data != nullptr) {
            const AcGeVector3d& shift = *static_cast<const AcGeVector3d*>(data);
            // Multiplied from the right, so the shift acts in the definition's own coordinates.
            // Its negative cancels the definition's move: a point that went from p to p + shift
            // lands where p did before.
            placement =
                placement * AcGeMatrix3d::translation(AcGeVector3d(-shift.x, -shift.y, 0.0));
        }
        return;
    default:
        return;
    }
}
