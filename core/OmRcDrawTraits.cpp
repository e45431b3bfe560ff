// The explode traits store.
#include "core/OmRcDrawTraits.h"

// Holds the latest value of each trait until an entity is made from it. Index and true colour
// share one stored colour, so the later of the two calls wins. Drawing starts at colour ByLayer,
// while layer and linetype ids stay null until set.
OmRcDrawTraits::OmRcDrawTraits() {
    colour.setColorIndex(AcCmEntityColor::kACIbyLayer);
}

OmRcDrawTraits::~OmRcDrawTraits() = default;

void OmRcDrawTraits::setColor(Adesk::UInt16 color) {
    colour.setColorIndex(color);
}

void OmRcDrawTraits::setTrueColor(const AcCmEntityColor& color) {
    colour = color;
}

void OmRcDrawTraits::setLayer(AcDbObjectId layerId) {
    layer = layerId;
}

void OmRcDrawTraits::setLineType(AcDbObjectId linetypeId) {
    linetype = linetypeId;
}

// Dropped on purpose; OmRcDrawContext keeps its own copy of a marker set through it.
void OmRcDrawTraits::setSelectionMarker(Adesk::LongPtr) {}

void OmRcDrawTraits::setFillType(AcGiFillType fillType) {
    fill = fillType;
}

void OmRcDrawTraits::setLineWeight(AcDb::LineWeight lineWeight) {
    weight = lineWeight;
}

void OmRcDrawTraits::setLineTypeScale(double scale) {
    linetypeScale = scale;
}

void OmRcDrawTraits::setThickness(double thickness) {
    extrusion = thickness;
}

// Reads the index out of the shared colour, whichever setter wrote it last.
Adesk::UInt16 OmRcDrawTraits::color() const {
    return colour.colorIndex();
}

AcCmEntityColor OmRcDrawTraits::trueColor() const {
    return colour;
}

AcDbObjectId OmRcDrawTraits::layerId() const {
    return layer;
}

AcDbObjectId OmRcDrawTraits::lineTypeId() const {
    return linetype;
}

AcGiFillType OmRcDrawTraits::fillType() const {
    return fill;
}

AcDb::LineWeight OmRcDrawTraits::lineWeight() const {
    return weight;
}

double OmRcDrawTraits::lineTypeScale() const {
    return linetypeScale;
}

double OmRcDrawTraits::thickness() const {
    return extrusion;
}
