// The recording draw's traits: plain storage, since the geometry copies them
// into every primitive.
#include "host/gi/RecordingSubEntityTraits.h"

// Keeps one set of current traits for the recording draw. Each setter overwrites its own part and
// the getters read it back, so a value stays in force for later primitives until it is set again
// or restore() or reset() replaces the whole set. Selection markers also go into a separate list.
void RecordingSubEntityTraits::setColor(Adesk::UInt16 color) {
    traits.color.setColorIndex(color);
}

void RecordingSubEntityTraits::setTrueColor(const AcCmEntityColor& color) {
    // Shares one field with setColor(), so a later accepted colour index replaces this colour for
    // both color() and trueColor().
    traits.color = color;
}

void RecordingSubEntityTraits::setLayer(AcDbObjectId layerId) {
    traits.layer = layerId;
}

void RecordingSubEntityTraits::setLineType(AcDbObjectId linetypeId) {
    traits.lineType = linetypeId;
}

void RecordingSubEntityTraits::setSelectionMarker(Adesk::LongPtr marker) {
    traits.selectionMarker = marker;
    // Appended even when equal to the marker in force: setting 5 twice records two entries.
    // reset() leaves this list alone; only clearMarkers() empties it.
    markers.push_back(marker);
}

void RecordingSubEntityTraits::setFillType(AcGiFillType fillType) {
    traits.fillType = fillType;
}

void RecordingSubEntityTraits::setLineWeight(AcDb::LineWeight lineWeight) {
    traits.lineWeight = lineWeight;
}

void RecordingSubEntityTraits::setLineTypeScale(double scale) {
    traits.lineTypeScale = scale;
}

void RecordingSubEntityTraits::setThickness(double thickness) {
    traits.thickness = thickness;
}

Adesk::UInt16 RecordingSubEntityTraits::color() const {
    return traits.color.colorIndex();
}

AcCmEntityColor RecordingSubEntityTraits::trueColor() const {
    return traits.color;
}

AcDbObjectId RecordingSubEntityTraits::layerId() const {
    return traits.layer;
}

AcDbObjectId RecordingSubEntityTraits::lineTypeId() const {
    return traits.lineType;
}

AcGiFillType RecordingSubEntityTraits::fillType() const {
    return traits.fillType;
}

AcDb::LineWeight RecordingSubEntityTraits::lineWeight() const {
    return traits.lineWeight;
}

double RecordingSubEntityTraits::lineTypeScale() const {
    return traits.lineTypeScale;
}

double RecordingSubEntityTraits::thickness() const {
    return traits.thickness;
}
