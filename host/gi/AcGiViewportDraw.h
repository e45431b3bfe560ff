// The draw object of view-dependent drawing.
//
// A door up to host/db/ (LAYERS.md): the viewport draw names its viewport by object id.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/gi/AcGiCommonDraw.h"

class AcGiViewport;
class AcGiViewportGeometry;

/// The draw passed to viewportDraw, once per viewport: the geometry, and the
/// viewport with its camera and pixel size.
class AcGiViewportDraw : public AcGiCommonDraw {
public:
    virtual AcGiViewport& viewport() const = 0;
    virtual AcGiViewportGeometry& geometry() const = 0;
    /// Counts the viewport drawings of the host's session.
    virtual Adesk::UInt32 sequenceNumber() const = 0;
    /// True when `viewportId` is the id of a viewport the host still shows.
    virtual Adesk::Boolean isValidId(Adesk::ULongPtr viewportId) const = 0;
    /// The database object of the viewport drawn into; may be null.
    virtual AcDbObjectId viewportObjectId() const = 0;
};
