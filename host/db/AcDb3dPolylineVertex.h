// One vertex of a 3D polyline: a point in world coordinates.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"

/// A vertex belongs to the 3D polyline it was appended to and is reached
/// through the polyline's vertex iterator; it is never in a database by
/// itself. A vertex not yet appended belongs to its creator.
class AcDb3dPolylineVertex : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDb3dPolylineVertex);

    AcDb3dPolylineVertex() = default;
    explicit AcDb3dPolylineVertex(const AcGePoint3d& position);

    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);

    /// DWG: the position (point). DXF: 100 "AcDb3dPolylineVertex", 10
    /// position, 70 flags (32, a 3D polyline vertex).
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;

private:
    friend class AcDb3dPolyline;

    AcGePoint3d point{0.0, 0.0, 0.0};
    /// The polyline that owns the vertex; null until it is appended.
    const AcDbEntity* polyline = nullptr;
};
