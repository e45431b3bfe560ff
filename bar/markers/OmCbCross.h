// The cross marker: a temporary entity that marks a point while a command runs.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/rx/AcRxClass.h"

#include <optional>

/// A filled cross with rounded arm ends in the plane of its normal, upright
/// (+) or diagonal (×). It keeps a constant size on the screen, VIEWSIZE /
/// 70 at each viewport drawing. The marker files no data of its own: a
/// saved marker keeps only the host entity's.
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

    void setPoint(const AcGePoint3d& point);
    /// The marked point.
    AcGePoint3d point() const;

    /// The glyph size becomes VIEWSIZE / 70; it stays as it was when
    /// VIEWSIZE cannot be read.
    void updateGlyphSize();

    /// Nothing is drawn for the world: the marker keeps a constant size on
    /// the screen, so it draws per viewport only.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    /// The cross as one filled shell and four filled chord arcs at its arm
    /// ends, sized from the current VIEWSIZE; nothing while it has no size
    /// (VIEWSIZE never read).
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;
    /// The point, for the endpoint, midpoint, centre, node, quadrant,
    /// insertion and nearest snaps; nothing for the others. The answer is
    /// eInvalidInput (3) in every case, with or without a point.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    AcGePoint3d center;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    Adesk::Int16 colorIndex = 7;
    /// Set at each viewport drawing; none before the first.
    std::optional<double> glyphSize;
    bool diagonal = false;
};
