// The context of the recording draw.
#pragma once

#include "host/gi/AcGiContext.h"
#include "host/gi/RecordingDrawSettings.h"
#include "host/gi/RecordingSubEntityTraits.h"

/// Answers from the recording draw's settings: the database set there, never
/// a plot, and as effective colour the colour of the traits in force (layer
/// and block colours are not resolved).
class RecordingContext : public AcGiContext {
public:
    RecordingContext(const RecordingDrawSettings& settings, const RecordingSubEntityTraits& traits)
        : settings(settings), traits(traits) {}

    AcDbDatabase* database() const override { return settings.database; }
    Adesk::Boolean isPsOut() const override { return Adesk::kFalse; }
    Adesk::Boolean isPlotGeneration() const override { return Adesk::kFalse; }
    AcCmEntityColor effectiveColor() const override { return traits.trueColor(); }

private:
    const RecordingDrawSettings& settings;
    const RecordingSubEntityTraits& traits;
};
