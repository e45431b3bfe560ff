// The context of an explode draw.
#pragma once

#include "host/gi/AcGiContext.h"

/// Stateless; embedded in VxExplodeDraw. Explode is neither a plot nor a
/// display, so only the working database is of interest.
class VxExplodeContext : public AcGiContext {
public:
    /// The host's working database.
    AcDbDatabase* database() const override;
    Adesk::Boolean isPsOut() const override;
    Adesk::Boolean isPlotGeneration() const override;
    /// Black, by colour.
    AcCmEntityColor effectiveColor() const override;
};
