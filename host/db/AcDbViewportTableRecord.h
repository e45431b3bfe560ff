// A viewport configuration record: the view one viewport of the editor
// shows. The editor writes its current viewports as records named "*Active"
// (acedVports2VportTableRecords); a record filed out and in again gives the
// same view. Callers can rely on: the view direction points from the target
// towards the viewer; height and width are the view's extent in drawing
// units around the centre point; the corners place the viewport on the
// screen in fractions (0 to 1) of the drawing window.
#pragma once

#include "host/db/AcDbSymbolTableRecord.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"

class AcDbViewportTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbViewportTableRecord);

    AcDbViewportTableRecord() = default;

    AcGePoint2d lowerLeftCorner() const;
    void setLowerLeftCorner(const AcGePoint2d& corner);
    AcGePoint2d upperRightCorner() const;
    void setUpperRightCorner(const AcGePoint2d& corner);

    AcGePoint2d centerPoint() const;
    void setCenterPoint(const AcGePoint2d& centre);
    double height() const;
    /// eInvalidInput at 0 or below, and for a height the readers refuse
    /// with the width: not finite, or the width over it not finite.
    Acad::ErrorStatus setHeight(double viewHeight);
    double width() const;
    /// eInvalidInput as setHeight, for the width.
    Acad::ErrorStatus setWidth(double viewWidth);

    AcGePoint3d target() const;
    void setTarget(const AcGePoint3d& point);
    AcGeVector3d viewDirection() const;
    /// eInvalidInput for a vector without length or not finite.
    Acad::ErrorStatus setViewDirection(const AcGeVector3d& direction);
    double viewTwist() const;
    void setViewTwist(double angle);
    bool perspectiveEnabled() const;
    void setPerspectiveEnabled(bool enabled);
    double lensLength() const;
    /// eInvalidInput at 0 or below.
    Acad::ErrorStatus setLensLength(double length);

    /// DWG: the corners and the centre (2D points), height, width (doubles),
    /// target (point), view direction (vector), twist, lens length (doubles),
    /// perspective (bool). DXF: 100 "AcDbViewportTableRecord", 2 name, 70
    /// flags (0), 10 lower-left corner, 11 upper-right corner, 12 centre, 16
    /// view direction, 17 target, 40 height, 41 aspect ratio (width over
    /// height), 42 lens length, 51 twist in degrees, 71 view mode (1 when
    /// perspective).
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    AcGePoint2d lowerLeft{0.0, 0.0};
    AcGePoint2d upperRight{1.0, 1.0};
    AcGePoint2d centre{0.0, 0.0};
    double viewHeight = 100.0;
    double viewWidth = 100.0;
    AcGePoint3d viewTarget{0.0, 0.0, 0.0};
    AcGeVector3d direction{0.0, 0.0, 1.0};
    double twist = 0.0;
    double lens = 50.0;
    bool perspective = false;
};
