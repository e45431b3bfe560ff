// One vertex of a 2D polyline: a point in the polyline's object coordinate
// system (ECS), the bulge of the segment it starts and the widths there.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"

/// A vertex belongs to the 2D polyline it was appended to and is reached
/// through the polyline's vertex iterator; it is never in a database by
/// itself, and its fields are filed inside the polyline's record. A vertex
/// not yet appended belongs to its creator.
class AcDb2dVertex : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDb2dVertex);

    AcDb2dVertex() = default;
    explicit AcDb2dVertex(const AcGePoint3d& position, double bulge = 0.0, double startWidth = 0.0,
                          double endWidth = 0.0);

    /// The ECS point. Its z is not used: every vertex lies at the
    /// polyline's elevation (AcDb2dPolyline::vertexPosition gives the
    /// world point).
    AcGePoint3d position() const;
    /// eInvalidInput for a point that is not finite.
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    /// tan(sweep / 4) of the segment to the next vertex, positive for an arc
    /// counter-clockwise about the polyline's normal, 0 for a straight one.
    double bulge() const;
    /// eInvalidInput for a bulge that is not finite.
    Acad::ErrorStatus setBulge(double bulge);
    double startWidth() const;
    double endWidth() const;
    /// eInvalidInput for a width below 0 or not finite.
    Acad::ErrorStatus setStartWidth(double width);
    Acad::ErrorStatus setEndWidth(double width);

private:
    friend class AcDb2dPolyline;

    AcGePoint3d point{0.0, 0.0, 0.0};
    double bulgeValue = 0.0;
    double startWidthValue = 0.0;
    double endWidthValue = 0.0;
    /// The polyline that owns the vertex; null until it is appended.
    const AcDbEntity* polyline = nullptr;
};
