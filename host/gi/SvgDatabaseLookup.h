// The picture writer's lookup over a database's layer and linetype tables.
#pragma once

#include "host/gi/SvgLookup.h"

/// Answers from the records the ids name, opened for read for each question.
/// A layer's colour is its palette index or its true colour (layerColorIndex
/// gives a true colour's nearest index); a linetype's pattern is its dash
/// list. Layers have no linetype or
/// lineweight of their own here, so a line by layer is continuous and of the
/// default weight. An id that cannot be opened gets the base's answer.
class SvgDatabaseLookup : public SvgLookup {
public:
    int layerColorIndex(AcDbObjectId layer) const override;
    AcCmEntityColor layerColor(AcDbObjectId layer) const override;
    std::vector<double> dashPattern(AcDbObjectId lineType, AcDbObjectId layer) const override;
};
