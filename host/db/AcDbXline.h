// The host's construction line: an infinite line through a base point along a
// unit direction. Callers can rely on: the direction is always a unit vector
// (the X axis until one is set); it is drawn as an infinite line, also while
// dragged outside any database.
#pragma once

#include "host/db/AcDbCurve.h"

class AcDbXline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbXline);

    AcDbXline() = default;

    AcGePoint3d basePoint() const;
    void setBasePoint(const AcGePoint3d& point);
    AcGeVector3d unitDir() const;
    /// eInvalidInput, nothing changed, for a vector without length or not
    /// finite; otherwise kept normalised.
    Acad::ErrorStatus setUnitDir(const AcGeVector3d& direction);

    /// One infinite line through the base point and the next point along the
    /// direction.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

private:
    AcGePoint3d base;
    AcGeVector3d direction = AcGeVector3d::kXAxis;
};
