// The lookup of a picture without a drawing behind it.
#include "host/gi/SvgLookup.h"

int SvgLookup::layerColorIndex(AcDbObjectId) const {
    return 7;
}

AcCmEntityColor SvgLookup::layerColor(AcDbObjectId layer) const {
    AcCmEntityColor color;
    color.setColorIndex(static_cast<Adesk::UInt16>(layerColorIndex(layer)));
    return color;
}

AcDb::LineWeight SvgLookup::layerLineWeight(AcDbObjectId) const {
    return AcDb::kLnWtByLwDefault;
}

std::vector<double> SvgLookup::dashPattern(AcDbObjectId, AcDbObjectId) const {
    return {};
}
