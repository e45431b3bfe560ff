// The traits object of the recording draw.
#pragma once

#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/RecordedPrimitive.h"

#include <vector>

/// Holds the traits in force, which the recording geometry copies into each
/// primitive, and every selection marker set, in order. Owned by a
/// RecordingDraw.
class RecordingSubEntityTraits : public AcGiDrawableTraits {
public:
    /// An index above 256 is ignored, as the host's colour refuses it.
    void setColor(Adesk::UInt16 color) override;
    void setTrueColor(const AcCmEntityColor& color) override;
    void setLayer(AcDbObjectId layerId) override;
    void setLineType(AcDbObjectId linetypeId) override;
    void setSelectionMarker(Adesk::LongPtr marker) override;
    void setFillType(AcGiFillType fillType) override;
    void setLineWeight(AcDb::LineWeight lineWeight) override;
    void setLineTypeScale(double scale) override;
    void setThickness(double thickness) override;

    Adesk::UInt16 color() const override;
    AcCmEntityColor trueColor() const override;
    AcDbObjectId layerId() const override;
    AcDbObjectId lineTypeId() const override;
    AcGiFillType fillType() const override;
    AcDb::LineWeight lineWeight() const override;
    double lineTypeScale() const override;
    double thickness() const override;

    const RecordedTraits& current() const { return traits; }
    /// Puts back traits saved with current(); the markers set stay recorded.
    void restore(const RecordedTraits& saved) { traits = saved; }
    /// Back to the traits a drawing starts with.
    void reset() { traits = RecordedTraits(); }

    /// Every marker given to setSelectionMarker, in order.
    const std::vector<Adesk::LongPtr>& markersSet() const { return markers; }
    void clearMarkers() { markers.clear(); }

private:
    RecordedTraits traits;
    std::vector<Adesk::LongPtr> markers;
};
