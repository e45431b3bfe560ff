// The explode draw's traits store.
#include "core/VxExplodeSubEntityTraits.h"

// Holds the current drawing properties between the routine that sets them and the geometry that
// reads them when it makes an entity. Each value stays in force until it is set again, so one
// setting covers all primitives drawn after it. Nothing is checked or converted on the way in, and
// the constructor leaves the starting values to the class's member initialisers.
VxExplodeSubEntityTraits::VxExplodeSubEntityTraits() = default;

VxExplodeSubEntityTraits::~VxExplodeSubEntityTraits() = default;

void VxExplodeSubEntityTraits::setColor(Adesk::UInt16 color) {
    colorIndex = color;
}

// The colour index is left alone: after setColor(1) and then a true colour, color() still answers
// 1.
void VxExplodeSubEntityTraits::setTrueColor(const AcCmEntityColor&) {}

void VxExplodeSubEntityTraits::setLayer(AcDbObjectId layerId) {
    layer = layerId;
}

void VxExplodeSubEntityTraits::setLineType(AcDbObjectId linetypeId) {
    linetype = linetypeId;
}

void VxExplodeSubEntityTraits::setSelectionMarker(Adesk::LongPtr) {}

void VxExplodeSubEntityTraits::setFillType(AcGiFillType fillType) {
    fill = fillType;
}

void VxExplodeSubEntityTraits::setLineWeight(AcDb::LineWeight lineWeight) {
    weight = lineWeight;
}

void VxExplodeSubEntityTraits::setLineTypeScale(double scale) {
    linetypeScale = scale;
}

void VxExplodeSubEntityTraits::setThickness(double thickness) {
    extrusion = thickness;
}

Adesk::UInt16 VxExplodeSubEntityTraits::color() const {
    return colorIndex;
}

AcCmEntityColor VxExplodeSubEntityTraits::trueColor() const {
    return AcCmEntityColor(0, 0, 0);
}

AcDbObjectId VxExplodeSubEntityTraits::layerId() const {
    return layer;
}

AcDbObjectId VxExplodeSubEntityTraits::lineTypeId() const {
    return linetype;
}

AcGiFillType VxExplodeSubEntityTraits::fillType() const {
    return fill;
}

AcDb::LineWeight VxExplodeSubEntityTraits::lineWeight() const {
    return weight;
}

double VxExplodeSubEntityTraits::lineTypeScale() const {
    return linetypeScale;
}

double VxExplodeSubEntityTraits::thickness() const {
    return extrusion;
}
