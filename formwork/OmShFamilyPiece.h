// What the shared drawing entities (line, arc, circle, ellipse) answer
// alike, written once instead of in each of them.
#pragma once

#include "core/OmShEntity.h"
#include "formwork/OmShFamily.h"

/// The base of a piece of the family, placed between it and OmShEntity
/// (under HostEntityDefaults for a piece that leaves operations to the
/// host). It adds no virtual operation, so the piece's slots stay where
/// they are. `kCapability` is the piece's answer to both capability
/// queries: 1 for the line, 0 for the curves.
template <Adesk::Int32 kCapability> class OmShFamilyPiece : public OmShEntity {
public:
    Adesk::Int32 capabilityA(void* /*argument*/) override { return kCapability; }
    Adesk::Int32 capabilityB(void* /*argument*/) override { return kCapability; }
    /// A piece keeps no link to another object, so it follows none.
    void relatedObjectModified(const AcDbObject* /*source*/,
                               AcDbVoidPtrArray* /*changes*/) override {}
    void relatedObjectErased(const AcDbObject* /*source*/, Adesk::Boolean /*erasing*/) override {}

protected:
    Acad::ErrorStatus subClose() override { return AcDbEntity::subClose(); }
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override {
        return AcDbObject::subErase(erasing);
    }
    /// Along a plane, through the exploded pieces (shfamily::intersectExploded).
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                       const AcGePlane& projPlane, AcGePoint3dArray& points,
                                       Adesk::LongPtr thisGsMarker,
                                       Adesk::LongPtr otherGsMarker) const override {
        assertReadEnabled();
        return shfamily::intersectExploded(this, entity, intType, projPlane, points, thisGsMarker,
                                           otherGsMarker);
    }
};
