// The world draw and the viewport draw that a RecordingDraw hands to the
// drawables it draws. They share everything but their geometry type, so the
// common answers are written once, for both interfaces.
#pragma once

#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiWorldDraw.h"

class RecordingDraw;

/// The answers both draws give, from their RecordingDraw's settings, traits,
/// geometry and context.
template <class DrawInterface> class RecordingCommonDraw : public DrawInterface {
public:
    explicit RecordingCommonDraw(RecordingDraw& owner) : owner(owner) {}

    AcGiRegenType regenType() const override;
    Adesk::Boolean regenAbort() const override;
    AcGiSubEntityTraits& subEntityTraits() const override;
    AcGiGeometry* rawGeometry() const override;
    Adesk::Boolean isDragging() const override;
    double deviation(AcGiDeviationType type, const AcGePoint3d& point) const override;
    Adesk::UInt32 numberOfIsolines() const override;
    AcGiContext* context() override;

protected:
    RecordingDraw& owner;
};

extern template class RecordingCommonDraw<AcGiWorldDraw>;
extern template class RecordingCommonDraw<AcGiViewportDraw>;

/// The world draw of a RecordingDraw.
class RecordingWorldDraw final : public RecordingCommonDraw<AcGiWorldDraw> {
public:
    using RecordingCommonDraw::RecordingCommonDraw;

    AcGiWorldGeometry& geometry() const override;
};

/// The viewport draw of a RecordingDraw: one viewport, as its settings say.
class RecordingViewportDraw final : public RecordingCommonDraw<AcGiViewportDraw> {
public:
    using RecordingCommonDraw::RecordingCommonDraw;

    AcGiViewport& viewport() const override;
    AcGiViewportGeometry& geometry() const override;
    Adesk::UInt32 sequenceNumber() const override;
    /// True for the viewport id of the settings only.
    Adesk::Boolean isValidId(Adesk::ULongPtr viewportId) const override;
    AcDbObjectId viewportObjectId() const override;
};
