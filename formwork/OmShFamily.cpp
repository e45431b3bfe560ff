// The shared drawing entities' common bodies and lookups.
#include "formwork/OmShFamily.h"

#include "core/RegisteredClass.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "host/db/AcDbDwgFiler.h"

#include <memory>

namespace shfamily {

namespace {

// Carries the steps that the drawing pieces would otherwise repeat: filing a class mark and
// version, intersecting through exploded copies, cloning with a transform, and telling which class
// an object belongs to. The functions work on their arguments and keep nothing between calls. What
// they share is the point class handle below, which pointClass looks up by name and castToPoint
// tests against.
RegisteredClass pointRunTimeClass(L"OmShPoint");

/// Deletes the entities an explode appended.
void deleteAll(AcDbVoidPtrArray& entities) {
    for (int i = 0; i < entities.length(); ++i)
        delete static_cast<AcDbEntity*>(entities[i]);
    // The array still holds the deleted pointers, so it is emptied to keep them from being used or
    // deleted again.
    entities.setLogicalLength(0);
}

} // namespace

AcGeTol intersectionTolerance() {
    AcGeTol tol;
    tol.setEqualPoint(1e-6);
    tol.setEqualVector(1e-6);
    return tol;
}

Acad::ErrorStatus dwgOutClassHeader(AcDbDwgFiler* filer, Adesk::UInt32 version) {
    filer->writeUInt32(kClassMark);
    filer->writeUInt32(version);
    return filer->filerStatus();
}

Acad::ErrorStatus dwgInClassHeader(AcDbDwgFiler* filer, Adesk::UInt32 current,
                                   Adesk::UInt32& version) {
    // The mark is read only to step past its word; the version follows it in the stream.
    Adesk::UInt32 mark = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&version);
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    // With `current` 1, a filed version 1 passes and 2 is refused. `version` has been overwritten
    // by then in both cases.
    return version > current ? Acad::eNewerDataVersion : Acad::eOk;
}

bool isFamilyPiece(const AcDbEntity* entity) {
    return OmShLine::cast(entity) != nullptr || OmShArc::cast(entity) != nullptr ||
           OmShCircle::cast(entity) != nullptr || OmShEllipse::cast(entity) != nullptr;
}

Acad::ErrorStatus intersectExploded(const AcDbEntity* piece, const AcDbEntity* other,
                                    AcDb::Intersect intType, const AcGePlane& projPlane,
                                    AcGePoint3dArray& points, Adesk::LongPtr thisGsMarker,
                                    Adesk::LongPtr otherGsMarker) {
    AcDbVoidPtrArray mine;
    piece->explode(mine);
    if (mine.isEmpty())
        return Acad::eNotDone;
    AcDbVoidPtrArray theirs;
    // A host entity is intersected as it is and stays the caller's; only the exploded copies in
    // `mine` and `theirs` are deleted here.
    const AcDbEntity* against = other;
    if (isFamilyPiece(other)) {
        other->explode(theirs);
        if (theirs.isEmpty()) {
            deleteAll(mine);
            return Acad::eNotDone;
        }
        against = static_cast<const AcDbEntity*>(theirs[0]);
    }
    const auto* exploded = static_cast<const AcDbEntity*>(mine[0]);
    const Acad::ErrorStatus es =
        exploded->intersectWith(against, intType, projPlane, points, thisGsMarker, otherGsMarker);
    deleteAll(mine);
    deleteAll(theirs);
    return es;
}

Acad::ErrorStatus transformedClone(const AcDbEntity* piece, const AcGeMatrix3d& xform,
                                   AcDbEntity*& copy) {
    piece->assertReadEnabled();
    // The smart pointer owns the clone until it has been transformed. `copy` is set only on
    // success, and the caller then owns it.
    std::unique_ptr<AcDbEntity> clone(AcDbEntity::cast(piece->clone()));
    if (clone == nullptr)
        return Acad::eNotDone;
    clone->transformBy(xform);
    copy = clone.release();
    return Acad::eOk;
}

AcRxClass* pointClass() {
    return pointRunTimeClass.find();
}

// The point's class is known only by name, so the compiler cannot check this downcast: whatever
// registers under that name must derive from AcDbEntity.
AcDbEntity* castToPoint(const AcRxObject* object) {
    return object != nullptr && object->isKindOf(pointClass())
               ? static_cast<AcDbEntity*>(const_cast<AcRxObject*>(object))
               : nullptr;
}

} // namespace shfamily
