// A world draw whose geometry makes entities instead of drawing: how an
// entity with a plain world-draw routine explodes itself.
#pragma once

#include "core/VxExplodeContext.h"
#include "core/VxExplodeGeometry.h"
#include "core/VxExplodeSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"

/// Made on the stack of one subExplode over its output list; the routine
/// draws into it as into the host's world draw, and every primitive becomes
/// an entity in the list, owned by the list's owner. Answers as a standard
/// display of 15 isolines whatever the host's settings.
class VxExplodeDraw : public AcGiWorldDraw {
public:
    explicit VxExplodeDraw(AcArray<AcDbEntity*>* entitySet);
    ~VxExplodeDraw() override;
    VxExplodeDraw(const VxExplodeDraw&) = delete;
    VxExplodeDraw& operator=(const VxExplodeDraw&) = delete;

    AcGiRegenType regenType() const override;
    Adesk::Boolean regenAbort() const override;
    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    Adesk::Boolean isDragging() const override;
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override;
    Adesk::UInt32 numberOfIsolines() const override;
    AcGiContext* context() override;
    bool secondaryCall() const override;
    AcGiWorldGeometry& geometry() const override;

private:
    // The host's interface hands out geometry and traits from a const draw.
    mutable VxExplodeGeometry explodeGeometry;
    mutable VxExplodeSubEntityTraits traits;
    VxExplodeContext explodeContext;
};
