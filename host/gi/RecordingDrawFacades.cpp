// The recording draw's world and viewport draws: every answer comes from the
// RecordingDraw that owns them.
#include "host/gi/RecordingDrawFacades.h"

#include "host/gi/RecordingDraw.h"

// Answers a drawable's queries by reading the owning RecordingDraw at call time, so a changed
// setting shows in the next answer and nothing is cached here. The shared template serves both the
// world and the viewport draw, and the two final classes add their geometry type and the viewport
// queries. The owner is held by reference, so it must outlive its draws.
template <class DrawInterface> AcGiRegenType RecordingCommonDraw<DrawInterface>::regenType() const {
    return owner.settings.regenType;
}

template <class DrawInterface>
Adesk::Boolean RecordingCommonDraw<DrawInterface>::regenAbort() const {
    return owner.settings.regenAbort ? Adesk::kTrue : Adesk::kFalse;
}

template <class DrawInterface>
AcGiSubEntityTraits& RecordingCommonDraw<DrawInterface>::subEntityTraits() const {
    return owner.traits;
}

template <class DrawInterface>
AcGiGeometry* RecordingCommonDraw<DrawInterface>::rawGeometry() const {
    // The recorder inherits both the world and the viewport geometry interface, so the cast names
    // the path to the AcGiGeometry base. The viewport draw also answers with the world side here.
    return static_cast<AcGiWorldGeometry*>(&owner.geometry);
}

template <class DrawInterface>
Adesk::Boolean RecordingCommonDraw<DrawInterface>::isDragging() const {
    return owner.settings.isDragging ? Adesk::kTrue : Adesk::kFalse;
}

template <class DrawInterface>
double RecordingCommonDraw<DrawInterface>::deviation(AcGiDeviationType, const AcGePoint3d&) const {
    return owner.settings.deviation;
}

template <class DrawInterface>
Adesk::UInt32 RecordingCommonDraw<DrawInterface>::numberOfIsolines() const {
    return owner.settings.isolines;
}

template <class DrawInterface> AcGiContext* RecordingCommonDraw<DrawInterface>::context() {
    return &owner.context;
}

// These pair with the extern template declarations in the header; another DrawInterface needs a
// line in both places.
template class RecordingCommonDraw<AcGiWorldDraw>;
template class RecordingCommonDraw<AcGiViewportDraw>;

AcGiWorldGeometry& RecordingWorldDraw::geometry() const {
    return owner.geometry;
}

AcGiViewport& RecordingViewportDraw::viewport() const {
    return owner.viewport;
}

AcGiViewportGeometry& RecordingViewportDraw::geometry() const {
    return owner.geometry;
}

Adesk::UInt32 RecordingViewportDraw::sequenceNumber() const {
    return owner.settings.sequenceNumber;
}

Adesk::Boolean RecordingViewportDraw::isValidId(Adesk::ULongPtr viewportId) const {
    return viewportId == owner.settings.viewportId ? Adesk::kTrue : Adesk::kFalse;
}

AcDbObjectId RecordingViewportDraw::viewportObjectId() const {
    return owner.settings.viewportObjectId;
}
