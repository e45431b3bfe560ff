// A view record: what a view shows, as the editor's current view takes it.
#pragma once

#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

/// The view a caller hands to acedSetCurrentView. The stand-in keeps no
/// table of named views, so the record is a plain value outside any
/// drawing.
class AcDbViewTableRecord {
public:
    AcGePoint2d centerPoint() const { return centre; }
    void setCenterPoint(const AcGePoint2d& point) { centre = point; }
    double height() const { return viewHeight; }
    void setHeight(double value) { viewHeight = value; }
    double width() const { return viewWidth; }
    void setWidth(double value) { viewWidth = value; }
    AcGePoint3d target() const { return viewTarget; }
    void setTarget(const AcGePoint3d& point) { viewTarget = point; }
    /// From the target towards the viewer.
    AcGeVector3d viewDirection() const { return direction; }
    void setViewDirection(const AcGeVector3d& value) { direction = value; }
    double viewTwist() const { return twist; }
    void setViewTwist(double angle) { twist = angle; }
    bool perspectiveEnabled() const { return perspective; }
    void setPerspectiveEnabled(bool enabled) { perspective = enabled; }

private:
    AcGePoint2d centre{0.0, 0.0};
    double viewHeight = 100.0;
    double viewWidth = 100.0;
    AcGePoint3d viewTarget{0.0, 0.0, 0.0};
    AcGeVector3d direction{0.0, 0.0, 1.0};
    double twist = 0.0;
    bool perspective = false;
};
