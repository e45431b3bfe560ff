// What a picture of a recording needs to know of the drawing behind it: the
// records name layers and linetypes by id only.
//
// A door up to host/db/ (LAYERS.md): the picture looks up layers and linetypes by id.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/gi/AcCmEntityColor.h"

#include <vector>

/// Answers the picture writer's questions about layers and linetypes. This
/// base knows no drawing: every layer is colour 7 with the default
/// lineweight, and every line is continuous. A subclass over a database
/// answers from its tables.
class SvgLookup {
public:
    virtual ~SvgLookup() = default;

    /// The colour index (1 to 255) of a layer, for what is drawn by layer.
    virtual int layerColorIndex(AcDbObjectId layer) const;
    /// The colour of a layer, a true colour or an index; by default the
    /// index layerColorIndex gives.
    virtual AcCmEntityColor layerColor(AcDbObjectId layer) const;
    /// The lineweight of a layer, for what is drawn with the lineweight by
    /// layer; kLnWtByLwDefault when it has none of its own.
    virtual AcDb::LineWeight layerLineWeight(AcDbObjectId layer) const;
    /// The dash pattern of a line drawn with `lineType` on `layer`, as a
    /// linetype keeps it: lengths in drawing units, positive for a dash,
    /// negative for a gap, 0 for a dot. Empty for a continuous line.
    virtual std::vector<double> dashPattern(AcDbObjectId lineType, AcDbObjectId layer) const;
};
