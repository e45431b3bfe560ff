// The shared circle: a full circle kept by its radius vector.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmShEntity.h"

#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

/// A full circle: centre, unit normal and a radius vector R from the centre
/// to a quadrant point, whose length is the radius.
///
/// DWG: the host entity's fields, UInt32 23, the class version, centre,
/// normal and R.
///
/// TODO: the drawing, audit, listing, snaps, grips, stretch, transform,
/// explode and intersections are not built yet; until then the host's base
/// entity answers them, and the DXF form files the members only.
class OmShCircle : public HostEntityDefaults<OmShEntity> {
    ACRX_DECLARE_MEMBERS(OmShCircle);

    /// An empty circle, for a reader to fill.
    OmShCircle() = default;
    ~OmShCircle() override = default;

    /// Registers the class below "OmShEntity" (23/0, proxy flags 125,
    /// "OMSHCIRCLE") unless the kept class is still the one listed.
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    AcGePoint3d center() const;
    AcGeVector3d normal() const;
    /// The length of R.
    double radius() const;

    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    /// 0.
    Adesk::Int32 capabilityA(void* argument) override;
    /// 0.
    Adesk::Int32 capabilityB(void* argument) override;
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override;
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    // Own virtual operations, in slot order.

    /// Appends centre + w, centre - w, centre - R, centre + R and the centre,
    /// with w = normal x R.
    virtual Acad::ErrorStatus getQuadrantPoints(AcGePoint3dArray& points) const;
    /// The rotations about the centre that turn the normal onto Z.
    virtual AcGeMatrix3d getPlaneMatrix() const;
    virtual AcGeMatrix3d getInversePlaneMatrix() const;

    AcGePoint3d centerPoint;
    AcGeVector3d normalVector{0.0, 0.0, 1.0};
    AcGeVector3d radiusVector;
    Adesk::UInt32 classVersion = 1;

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
};
