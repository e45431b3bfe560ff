// A viewport draw that hands an owner's embedded pieces to the host's
// viewport draw, renumbering their selection markers on the way.
#pragma once

#include "core/VxSubEntityTraits.h"
#include "host/gi/AcGiViewportDraw.h"

/// Stands between an entity that embeds plain drawing pieces and the host's
/// viewport draw. Everything is forwarded to the wrapped draw, so the pieces
/// draw straight into the host's geometry; only the traits pass through
/// VxSubEntityTraits, which keeps host markers unique across the pieces.
/// The owner keeps one for its lifetime and calls setDraw at the start of
/// every viewport drawing; the wrapped draw belongs to the host and is valid
/// only during that drawing, while the marker mapping stays for the picks
/// and snaps that follow.
class VxViewportDraw : public AcGiViewportDraw {
public:
    VxViewportDraw() = default;
    VxViewportDraw(const VxViewportDraw&) = delete;
    VxViewportDraw& operator=(const VxViewportDraw&) = delete;

    AcGiRegenType regenType() const override;
    Adesk::Boolean regenAbort() const override;
    /// The renumbering traits, never the host's own.
    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    Adesk::Boolean isDragging() const override;
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override;
    Adesk::UInt32 numberOfIsolines() const override;
    AcGiContext* context() override;
    AcGiViewport& viewport() const override;
    AcGiViewportGeometry& geometry() const override;
    Adesk::UInt32 sequenceNumber() const override;
    Adesk::Boolean isValidId(Adesk::ULongPtr viewportId) const override;
    AcDbObjectId viewportObjectId() const override;

    /// Wraps the host's draw for one drawing and starts a new marker mapping.
    void setDraw(AcGiViewportDraw* draw);
    /// The traits with their marker mapping, for the owner's decoding.
    VxSubEntityTraits& traits() { return forwardingTraits; }
    const VxSubEntityTraits& traits() const { return forwardingTraits; }

private:
    AcGiViewportDraw* wrapped = nullptr;
    // The host's interface hands out traits from a const draw.
    mutable VxSubEntityTraits forwardingTraits;
};
