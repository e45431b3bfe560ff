// Layer colours and linetype patterns of a picture, read from the drawing.
//
// A door up to host/db/ (LAYERS.md): that lookup, answered from the database's tables.
#include "host/gi/SvgDatabaseLookup.h"

#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLinetypeTableRecord.h"

int SvgDatabaseLookup::layerColorIndex(AcDbObjectId layer) const {
    return layerColor(layer).colorIndex();
}

AcCmEntityColor SvgDatabaseLookup::layerColor(AcDbObjectId layer) const {
    AcDbLayerTableRecord* record = nullptr;
    if (layer.isNull() || acdbOpenObject(record, layer, AcDb::kForRead) != Acad::eOk) {
        // The base's colour, asked without coming back here.
        AcCmEntityColor color;
        color.setColorIndex(static_cast<Adesk::UInt16>(SvgLookup::layerColorIndex(layer)));
        return color;
    }
    const AcCmEntityColor color = record->color().entityColor();
    record->close();
    return color;
}

std::vector<double> SvgDatabaseLookup::dashPattern(AcDbObjectId lineType,
                                                   AcDbObjectId layer) const {
    AcDbLinetypeTableRecord* record = nullptr;
    if (lineType.isNull() || acdbOpenObject(record, lineType, AcDb::kForRead) != Acad::eOk)
        return SvgLookup::dashPattern(lineType, layer);
    std::vector<double> pattern;
    for (int i = 0; i < record->numDashes(); ++i)
        pattern.push_back(record->dashLengthAt(i));
    record->close();
    return pattern;
}
