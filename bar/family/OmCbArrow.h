// The arrow marker: a temporary entity that points at something while a
// command runs.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

/// An arrow in the plane of its normal. The plane's axes are the normal's
/// perpendicular vector (AcGeVector3d::perpVector) and the normal crossed
/// with it; the arrow's angle is measured from the first of them,
/// counter-clockwise about the normal, in [0, 2π). The marker files no data
/// of its own: a saved marker keeps only the host entity's.
class OmCbArrow : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(OmCbArrow);

    OmCbArrow() = default;
    /// Both points at `point`, with the given angle in radians.
    OmCbArrow(const AcGePoint3d& point, const AcGeVector3d& normal, double angle,
              Adesk::Int16 colorIndex, Adesk::Int32 style);
    /// From `point` to `secondPoint`. With style 3 the arrow points from the
    /// first point to the second and `angle` is not used; otherwise `angle`
    /// is kept.
    OmCbArrow(const AcGePoint3d& point, const AcGePoint3d& secondPoint, const AcGeVector3d& normal,
              double angle, Adesk::Int16 colorIndex, Adesk::Int32 style);
    /// Both points at `point`, pointing along `direction`.
    OmCbArrow(const AcGePoint3d& point, const AcGeVector3d& normal, const AcGeVector3d& direction,
              Adesk::Int16 colorIndex, Adesk::Int32 style);

    /// Registers the class below "AcDbEntity" (23/0, proxy flags 0,
    /// "OMCBARROW") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The arrow's angle in its plane.
    double angle() const;

    /// Nothing is drawn for the world: the marker keeps a constant size on
    /// the screen, so it draws per viewport only.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

    /// The style that points from the first point to the second.
    static constexpr Adesk::Int32 kStyleToSecondPoint = 3;

private:
    AcGePoint3d point;
    AcGePoint3d secondPoint;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    double arrowAngle = 0.0;
    // Kept for the marker's full record; nothing reads them yet.
    [[maybe_unused]] Adesk::Int16 faceColorIndex = 7;
    [[maybe_unused]] Adesk::Int32 style = 0;
};

/// The angle of `direction` in the plane of `normal`, measured from the
/// normal's perpendicular vector counter-clockwise about the normal, in
/// [0, 2π); the part of `direction` along the normal does not count.
double angleInPlaneOf(const AcGeVector3d& normal, const AcGeVector3d& direction);
