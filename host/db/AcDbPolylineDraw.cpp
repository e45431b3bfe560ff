// The polyline's drawing: one primitive per segment under its own marker, so
// a pick or snap on the drawing tells which segment was hit.
#include "host/db/AcDbPolyline.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

void AcDbPolyline::draw(AcGiGeometry& geometry, AcGiSubEntityTraits& traits) const {
    for (unsigned int i = 0; i < numSegments(); ++i) {
        // The marker follows the segment index, not the count of primitives drawn. A coincident
        // segment draws nothing yet still uses up its number, so later markers keep matching their
        // segments.
        traits.setSelectionMarker(static_cast<Adesk::LongPtr>(i) + 1);
        const SegType type = typeOf(i);
        if (type == kLine) {
            const AcGePoint3d ends[2] = {toWorld(vertices[i].point),
                                         toWorld(vertices[nextIndex(i)].point)};
            geometry.polyline(2, ends, &plineNormal);
        } else if (type == kArc) {
            // The arc's own normal is passed, not the polyline's: for a negative bulge worldArcOf
            // turns it round, which keeps the sweep positive. With plineNormal such an arc would
            // bend to the wrong side.
            const AcGeCircArc3d arc = worldArcOf(i);
            geometry.circularArc(arc.center(), arc.radius(), arc.normal(),
                                 arc.startPoint() - arc.center(), arc.endAng() - arc.startAng(),
                                 kAcGiArcSimple);
        }
    }
}

Adesk::Boolean AcDbPolyline::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    draw(worldDraw->geometry(), worldDraw->subEntityTraits());
    // True tells the graphics system that the world drawing is complete, so it does not ask for a
    // viewport draw as well.
    return Adesk::kTrue;
}

void AcDbPolyline::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    assertReadEnabled();
    draw(viewportDraw->geometry(), viewportDraw->subEntityTraits());
}
