// Forwarding of every draw query to the wrapped host draw. The owner sets the
// draw before drawing, as the host's own draws are always set; the queries
// assume it.
#include "core/VxViewportDraw.h"

AcGiRegenType VxViewportDraw::regenType() const {
    return wrapped->regenType();
}

Adesk::Boolean VxViewportDraw::regenAbort() const {
    return wrapped->regenAbort();
}

AcGiSubEntityTraits& VxViewportDraw::subEntityTraits() const {
    return forwardingTraits;
}

AcGiGeometry* VxViewportDraw::rawGeometry() const {
    return wrapped->rawGeometry();
}

Adesk::Boolean VxViewportDraw::isDragging() const {
    return wrapped->isDragging();
}

double VxViewportDraw::deviation(AcGiDeviationType type, const AcGePoint3d& point) const {
    return wrapped->deviation(type, point);
}

Adesk::UInt32 VxViewportDraw::numberOfIsolines() const {
    return wrapped->numberOfIsolines();
}

AcGiContext* VxViewportDraw::context() {
    return wrapped->context();
}

AcGiViewport& VxViewportDraw::viewport() const {
    return wrapped->viewport();
}

AcGiViewportGeometry& VxViewportDraw::geometry() const {
    return wrapped->geometry();
}

Adesk::UInt32 VxViewportDraw::sequenceNumber() const {
    return wrapped->sequenceNumber();
}

Adesk::Boolean VxViewportDraw::isValidId(Adesk::ULongPtr viewportId) const {
    return wrapped->isValidId(viewportId);
}

AcDbObjectId VxViewportDraw::viewportObjectId() const {
    return wrapped->viewportObjectId();
}

void VxViewportDraw::setDraw(AcGiViewportDraw* draw) {
    wrapped = draw;
    forwardingTraits.setDraw(draw);
}
