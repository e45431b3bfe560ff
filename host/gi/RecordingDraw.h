// The recording draw: the host's drawing target in the stand-in. Whatever a
// drawable draws is kept as records, in order, for tests to examine and for
// the picture writer to turn into a drawing.
#pragma once

#include "host/gi/RecordedPrimitive.h"
#include "host/gi/RecordingContext.h"
#include "host/gi/RecordingDrawFacades.h"
#include "host/gi/RecordingDrawSettings.h"
#include "host/gi/RecordingGeometry.h"
#include "host/gi/RecordingSubEntityTraits.h"
#include "host/gi/RecordingViewport.h"

#include <functional>
#include <vector>

class AcGiDrawable;

/// A world draw and a viewport draw over one recording. Hand worldDraw() or
/// viewportDraw() to a drawing routine, or let draw() regenerate a drawable
/// as the host does; then read primitives(). The recording keeps growing
/// until clear(). The same calls give the same records on every run.
///
/// A nested draw (the geometry's draw()) records the nested drawable's
/// primitives in place, one nesting level deeper, under the model transforms
/// in force; afterwards the traits are as they were before it, and any
/// transform or clip boundary it left pushed is dropped. Nesting stops at
/// kMaxNesting levels, so a drawable that draws itself cannot exhaust the
/// stack: deeper draws record nothing.
class RecordingDraw {
public:
    static constexpr int kMaxNesting = 64;

    RecordingDraw();
    RecordingDraw(const RecordingDraw&) = delete;
    RecordingDraw& operator=(const RecordingDraw&) = delete;

    RecordingDrawSettings settings;

    AcGiWorldDraw& worldDraw() { return world; }
    AcGiViewportDraw& viewportDraw() { return view; }

    /// Draws one drawable as the host regenerates it: the traits start from
    /// their defaults with no model transform or clip boundary pushed, the
    /// drawable sets its own (setAttributes: an entity its colour, layer,
    /// linetype and lineweight), then worldDraw, then viewportDraw when
    /// worldDraw answers false. A null drawable draws nothing.
    void draw(AcGiDrawable* drawable);
    /// Draws one drawable as the host does for a save: the traits start as
    /// for draw() and the drawable sets its own, then `routine` draws it
    /// into the world draw (an entity's saveAs).
    template <class Routine> void drawForSave(AcGiDrawable* drawable, Routine&& routine) {
        if (drawable == nullptr)
            return;
        startDrawing(drawable);
        routine(world);
    }

    /// What a sink takes: each primitive as it is drawn, valid for the call.
    using Sink = std::function<void(const RecordedPrimitive&)>;
    /// Hands every primitive drawn from now on to `sink` instead of keeping
    /// it, so that a reader that takes them one at a time (a pick, a save's
    /// graphics, a regeneration) holds no recording of a large drawing. An
    /// empty sink keeps them again.
    void sendTo(Sink sink) { this->sink = std::move(sink); }

    const std::vector<RecordedPrimitive>& primitives() const { return geometry.records(); }
    /// The records of one kind, in drawing order; they point into
    /// primitives() and stay valid until the next primitive or clear().
    std::vector<const RecordedPrimitive*> primitivesOfKind(RecordedKind kind) const;
    /// Every selection marker set through the traits, in order, whether or
    /// not a primitive was drawn under it.
    const std::vector<Adesk::LongPtr>& markers() const { return traits.markersSet(); }
    /// Forgets the records and markers; the settings stay.
    void clear();

private:
    template <class> friend class RecordingCommonDraw;
    friend class RecordingGeometry;
    friend class RecordingViewportDraw;
    friend class RecordingWorldDraw;

    /// Resets the traits and stacks and lets the drawable set its traits.
    void startDrawing(AcGiDrawable* drawable);
    /// worldDraw, then viewportDraw when it answers false.
    void drawInBoth(AcGiDrawable* drawable);
    Adesk::Boolean drawNested(AcGiDrawable* drawable);

    RecordingSubEntityTraits traits;
    RecordingGeometry geometry;
    RecordingContext context;
    RecordingViewport viewport;
    RecordingWorldDraw world;
    RecordingViewportDraw view;
    Sink sink;
};
