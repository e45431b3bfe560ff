// The cross marker: a temporary entity that marks a point while a command runs.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

/// A cross in the plane of its normal, upright (+) or diagonal (×). The
/// marker files no data of its own: a saved marker keeps only the host
/// entity's.
class OmCbCross : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(OmCbCross);

    OmCbCross() = default;
    OmCbCross(const AcGePoint3d& point, const AcGeVector3d& normal, Adesk::Int16 colorIndex,
              bool diagonal);

    /// Registers the class below "AcDbEntity" (23/0, proxy flags 0,
    /// "OMCBCROSS") unless the kept class is still the one listed; another
    /// class under the name stops the host ("Class mismatch").
    static void rxInit();
    static void rxInit(AppNameChangeFuncPtr appNameChange);
    static AcRxObject* createObject();

    /// The marked point.
    AcGePoint3d point() const;

    /// Nothing is drawn for the world: the marker keeps a constant size on
    /// the screen, so it draws per viewport only.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;

private:
    AcGePoint3d center;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    // Kept for the marker's full record; nothing reads them yet.
    [[maybe_unused]] Adesk::Int16 faceColorIndex = 7;
    [[maybe_unused]] bool diagonal = false;
};
