// The shared ellipse: an ellipse or elliptical arc kept by two axis vectors.
#pragma once

#include "core/HostEntityDefaults.h"
#include "core/OmShEntity.h"

#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

/// An ellipse with centre, unit normal, two free semi-axis vectors A and B
/// (either may be the longer) and, from class version 2, start and end
/// angles and the last tessellation step. The point at parameter t is
/// centre + cos t A + sin t B.
///
/// DWG: the host entity's fields, UInt32 23, the class version, then the
/// members; angles and step only from version 2.
///
/// TODO: the drawing, audit, listing, snaps, grips, stretch, transform,
/// explode and intersections are not built yet; until then the host's base
/// entity answers them, and the DXF form files the members only.
class OmShEllipse : public HostEntityDefaults<OmShEntity> {
    ACRX_DECLARE_MEMBERS(OmShEllipse);

    /// An empty ellipse, for a reader to fill.
    OmShEllipse() = default;
    ~OmShEllipse() override = default;

    /// Registers the class below "OmShEntity" (23/0, proxy flags 125,
    /// "OMSHELLIPSE") unless the kept class is still the one listed.
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    AcGePoint3d center() const;
    /// B when it is longer than A, else A.
    AcGeVector3d majorAxis() const;
    /// The other of the two.
    AcGeVector3d minorAxis() const;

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

    virtual Acad::ErrorStatus startAngle(double& angle) const;
    virtual Acad::ErrorStatus endAngle(double& angle) const;
    virtual Acad::ErrorStatus startPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus endPoint(AcGePoint3d& point) const;
    /// centre + cos t A + sin t B.
    virtual Acad::ErrorStatus pointAtAngle(double angle, AcGePoint3d& point) const;
    /// The angle of the point's direction from A about the normal, in
    /// [0, 2 pi); not the parameter.
    virtual Acad::ErrorStatus angleAtPoint(const AcGePoint3d& point, double& angle) const;
    /// Appends centre + B, centre - B, centre - A, centre + A and the centre.
    virtual Acad::ErrorStatus getAxisPoints(AcGePoint3dArray& points) const;

    AcGePoint3d centerPoint;
    AcGeVector3d normalVector{0.0, 0.0, 1.0};
    AcGeVector3d axisA;
    AcGeVector3d axisB;
    double startAngleValue = 0.0;
    double endAngleValue = 0.0;
    double tessellationStep = 0.0;
    Adesk::UInt32 classVersion = 2;

protected:
    Acad::ErrorStatus subClose() override;
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
};
