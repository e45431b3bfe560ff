// The arrow marker: a temporary entity that points at something while a
// command runs.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

#include <optional>

/// A filled arrow in the plane of its normal. The plane's axes are the
/// normal's perpendicular vector (AcGeVector3d::perpVector) and the normal
/// crossed with it; the arrow's angle is measured from the first of them,
/// counter-clockwise about the normal, in [0, 2π). It keeps a constant size
/// on the screen, VIEWSIZE / 35 at each viewport drawing. The marker files
/// no data of its own: a saved marker keeps only the host entity's.
class OmCbArrow : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(OmCbArrow);

    // The arrow's styles: where the point is and how far the arrow reaches.

    /// An arrow of glyph size ending with its tip at the point.
    static constexpr Adesk::Int32 kStyleEndingAtPoint = 0;
    /// An arrow of glyph size starting at the point, pointing away from it.
    static constexpr Adesk::Int32 kStyleStartingAtPoint = 1;
    /// A double arrow from the point over the distance of the two points.
    static constexpr Adesk::Int32 kStyleDouble = 2;
    /// An arrow from the point over that distance, its tip at the far end.
    static constexpr Adesk::Int32 kStyleToSecondPoint = 3;

    OmCbArrow() = default;
    /// Both points at `point`. A null pointer keeps that value's default.
    OmCbArrow(const AcGePoint3d& point, const AcGeVector3d& normal, const double* angle,
              const Adesk::Int16* colorIndex, const Adesk::Int32* style);
    /// From `point` to `secondPoint`. With style 3 the angle is the direction
    /// of the second point from the first and `angle` is not read; otherwise
    /// `angle` is taken. A null pointer keeps that value's default.
    OmCbArrow(const AcGePoint3d& point, const AcGePoint3d& secondPoint, const AcGeVector3d& normal,
              const double* angle, const Adesk::Int16* colorIndex, const Adesk::Int32* style);
    /// Both points at `point`, pointing along `direction`. A null pointer
    /// keeps that value's default.
    OmCbArrow(const AcGePoint3d& point, const AcGeVector3d& normal, const AcGeVector3d& direction,
              const Adesk::Int16* colorIndex, const Adesk::Int32* style);

    /// Registers the class below "AcDbEntity" (23/0, proxy flags 0,
    /// "OMCBARROW") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// Turns the arrow round: the angle grows by π, less 2π once it reaches
    /// 2π.
    void reverse();
    /// Moves the first point only.
    void setPoint(const AcGePoint3d& point);
    void setAngle(const double* angle);
    /// The arrow's angle in its plane.
    double angle() const;

    /// Nothing is drawn for the world: the marker keeps a constant size on
    /// the screen, so it draws per viewport only.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// The arrow as one filled shell, sized from the current VIEWSIZE. When
    /// VIEWSIZE cannot be read the arrow keeps the size of its last drawing,
    /// and an arrow never drawn before draws nothing.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;

private:
    AcGePoint3d point;
    AcGePoint3d secondPoint;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    double arrowAngle = 0.0;
    Adesk::Int16 colorIndex = 7;
    /// Set at each viewport drawing; none before the first.
    std::optional<double> glyphSize;
    Adesk::Int32 style = kStyleEndingAtPoint;
};

/// The angle of `direction` in the plane of `normal`, measured from the
/// normal's perpendicular vector counter-clockwise about the normal, in
/// [0, 2π); the part of `direction` along the normal does not count.
double angleInPlaneOf(const AcGeVector3d& normal, const AcGeVector3d& direction);
