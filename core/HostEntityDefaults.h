// The host's own answers for the operations OmVxEntity leaves pure, for an
// entity class that does not give its own listing, snaps, grips, transforms,
// explode or extents.
#pragma once

#include "host/db/AcDbEntity.h"

/// Placed between an entity class and its base (OmRcEntity, OmShEntity or a
/// class below them), it answers each host operation the base leaves pure as
/// AcDbEntity answers it: no grips, snaps or extents (status 30), explode and
/// transforms refused (eNotApplicable), the host's stretch rule, the host's
/// listing header, audit and save-as. A class that gives one of these
/// overrides it as usual; a class that gives them all derives from its base
/// directly.
template <class Base> class HostEntityDefaults : public Base {
public:
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override {
        return AcDbEntity::audit(auditInfo);
    }
    void saveAs(AcGiWorldDraw* mode, AcDb::SaveType saveType) override {
        AcDbEntity::saveAs(mode, saveType);
    }

protected:
    void subList() const override { AcDbEntity::subList(); }
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override {
        return AcDbEntity::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint,
                                             viewXform, snapPoints, geomIds);
    }
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override {
        return AcDbEntity::subTransformBy(xform);
    }
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override {
        return AcDbEntity::subExplode(entitySet);
    }
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override {
        return AcDbEntity::subGetGripPoints(gripPoints, osnapModes, geomIds);
    }
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override {
        return AcDbEntity::subMoveGripPointsAt(indices, offset);
    }
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override {
        return AcDbEntity::subGetStretchPoints(stretchPoints);
    }
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override {
        return AcDbEntity::subMoveStretchPointsAt(indices, offset);
    }
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override {
        return AcDbEntity::subGetGeomExtents(extents);
    }
};
