// The recording draw: top-level and nested drawing over one recording.
#include "host/gi/RecordingDraw.h"

#include "host/gi/AcGiDrawable.h"

// Runs drawables over one set of traits and one geometry, shared by top-level and nested drawing.
// A top-level draw resets that state first; a nested one saves it and puts it back, so its parent
// draws on unaffected.
RecordingDraw::RecordingDraw()
    : geometry(*this, settings, traits), context(settings, traits), viewport(settings, geometry),
      world(*this), view(*this) {}

void RecordingDraw::draw(AcGiDrawable* drawable) {
    if (drawable == nullptr)
        return;
    startDrawing(drawable);
    drawInBoth(drawable);
}

void RecordingDraw::startDrawing(AcGiDrawable* drawable) {
    // The reset has to precede setAttributes, or it would wipe what the drawable sets.
    traits.reset();
    geometry.resetStacks();
    drawable->setAttributes(&traits);
}

void RecordingDraw::drawInBoth(AcGiDrawable* drawable) {
    if (!drawable->worldDraw(&world))
        drawable->viewportDraw(&view);
}

Adesk::Boolean RecordingDraw::drawNested(AcGiDrawable* drawable) {
    if (drawable == nullptr || geometry.nestingDepth() >= kMaxNesting)
        return Adesk::kFalse;
    // Held by value, because the nested drawable changes the same traits object.
    const RecordedTraits savedTraits = traits.current();
    const RecordingGeometry::Nesting before = geometry.enterNested();
    drawInBoth(drawable);
    geometry.leaveNested(before);
    traits.restore(savedTraits);
    return settings.regenAbort ? Adesk::kTrue : Adesk::kFalse;
}

std::vector<const RecordedPrimitive*> RecordingDraw::primitivesOfKind(RecordedKind kind) const {
    std::vector<const RecordedPrimitive*> ofKind;
    // Iterates by reference, so the addresses kept are those of the stored records.
    for (const RecordedPrimitive& primitive : primitives())
        if (primitive.kind == kind)
            ofKind.push_back(&primitive);
    return ofKind;
}

void RecordingDraw::clear() {
    geometry.clearRecords();
    traits.clearMarkers();
}
