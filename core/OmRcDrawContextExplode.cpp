// The draw context in explode mode: each primitive becomes a new entity,
// outside any database, with the recorded traits, appended to the output
// list. Nothing here consults the host's draws.
#include "core/OmRcDrawContext.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbText.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/gi/AcGiTextStyle.h"

#include <new>

// Builds entities from primitives in one pattern: a method returns early when the output list is
// missing or the input gives no shape, allocates without throwing, fills in the geometry and
// passes the result to addEntity, which applies the traits and appends. addEntity does not test
// the list itself, so a new caller must do so first. Traits are read at that moment, so they have
// to be set before the primitive they are meant for. Flat entities hold plane coordinates plus a
// normal and an elevation, and the methods answer true even when nothing was made.
void OmRcDrawContext::addEntity(AcDbEntity* entity) const {
    if (entity == nullptr)
        return;
    // The colour is taken by index, so one recorded through setTrueColor reaches the entity as no
    // more than its index.
    entity->setColorIndex(traits.color(), Adesk::kTrue);
    entity->setLayer(traits.layerId(), Adesk::kTrue, /*allowHiddenLayer=*/false);
    entity->setLinetype(traits.lineTypeId(), Adesk::kTrue);
    entity->setLinetypeScale(traits.lineTypeScale(), Adesk::kTrue);
    entity->setLineWeight(traits.lineWeight(), Adesk::kTrue);
    entitySet->append(entity);
}

// With fill off the result is a true circle; otherwise it is a closed polyline of two wide half
// circles.
Adesk::Boolean OmRcDrawContext::explodeCircle(const AcGePoint3d& center, double radius,
                                              const AcGeVector3d& normal) const {
    if (entitySet == nullptr)
        return Adesk::kTrue;
    if (traits.fillType() == kAcGiFillNever) {
        addEntity(new (std::nothrow) AcDbCircle(center, normal, radius));
        return Adesk::kTrue;
    }
    // A circle of half the radius drawn as wide as the radius covers the
    // whole disc.
    const AcGePoint3d planar = AcGeMatrix3d::worldToPlane(normal) * center;
    auto* disc = new (std::nothrow) AcDbPolyline(2);
    if (disc == nullptr)
        return Adesk::kTrue;
    // For radius 4 around x = 10 the vertices lie at 12 and 8. Bulge 1 makes each segment a half
    // circle of radius 2, and width 4 reaches 2 to either side of it, so the band covers distances
    // 0 to 4 from the centre.
    disc->addVertexAt(0, AcGePoint2d(planar.x + radius / 2.0, planar.y), 1.0, radius, radius);
    disc->addVertexAt(1, AcGePoint2d(planar.x - radius / 2.0, planar.y), 1.0, radius, radius);
    // The vertices are in plane coordinates; the normal and elevation put them back in world
    // space. Without the elevation the disc would lie in the plane through the origin.
    disc->setNormal(normal);
    disc->setElevation(planar.z);
    // The second half circle is the closing segment, so an open polyline would show half the disc.
    disc->setClosed(Adesk::kTrue);
    addEntity(disc);
    return Adesk::kTrue;
}

// Points that fix no circle, such as three on one line, make no entity. The fill type is not read
// here.
Adesk::Boolean OmRcDrawContext::explodeCircle3Points(const AcGePoint3d& first,
                                                     const AcGePoint3d& second,
                                                     const AcGePoint3d& third) const {
    if (entitySet == nullptr)
        return Adesk::kTrue;
    const AcGeCircArc3d arc(first, second, third);
    if (!arc.isDegenerate())
        addEntity(new (std::nothrow) AcDbCircle(arc.center(), arc.normal(), arc.radius()));
    return Adesk::kTrue;
}

Adesk::Boolean OmRcDrawContext::explodeArc3Points(const AcGePoint3d& start,
                                                  const AcGePoint3d& point,
                                                  const AcGePoint3d& end) const {
    if (entitySet == nullptr)
        return Adesk::kTrue;
    const AcGeCircArc3d arc(start, point, end);
    if (!arc.isDegenerate())
        addEntity(new (std::nothrow) AcDbArc(arc.center(), arc.normal(), arc.radius(),
                                             arc.startAng(), arc.endAng()));
    return Adesk::kTrue;
}

// Two points become a line, three or four filled points a solid, and unfilled ones from three up a
// closed outline. A filled polygon of five or more points makes no entity.
Adesk::Boolean OmRcDrawContext::explodePolygon(Adesk::UInt32 count,
                                               const AcGePoint3d* points) const {
    if (entitySet == nullptr || points == nullptr || count < 2)
        return Adesk::kTrue;
    if (count == 2) {
        addEntity(new (std::nothrow) AcDbLine(points[0], points[1]));
        return Adesk::kTrue;
    }
    // The square (0,0), (1,0), (1,1), (0,1) is passed on as (0,0), (1,0), (0,1), (1,1); in outline
    // order the solid would cross itself like a bow tie.
    if (traits.fillType() == kAcGiFillAlways) {
        // A solid's corners zig-zag, so a polygon given around its outline
        // swaps its last two.
        if (count == 3)
            addEntity(new (std::nothrow) AcDbSolid(points[0], points[1], points[2]));
        else if (count == 4)
            addEntity(new (std::nothrow) AcDbSolid(points[0], points[1], points[3], points[2]));
        return Adesk::kTrue;
    }
    auto* outline = new (std::nothrow) AcDbPolyline(count);
    if (outline == nullptr)
        return Adesk::kTrue;
    for (Adesk::UInt32 i = 0; i < count; ++i)
        outline->addVertexAt(i, AcGePoint2d(points[i].x, points[i].y));
    // The outline keeps the default normal and one height, so it matches the polygon only when
    // that lies parallel to the XY plane.
    outline->setElevation(points[0].z);
    outline->setClosed(Adesk::kTrue);
    addEntity(outline);
    return Adesk::kTrue;
}

Adesk::Boolean OmRcDrawContext::explodePolyline(Adesk::UInt32 count, const AcGePoint3d* points,
                                                const AcGeVector3d* normal) const {
    if (entitySet == nullptr || points == nullptr || count < 2)
        return Adesk::kTrue;
    const AcGeVector3d planeNormal = normal != nullptr ? *normal : AcGeVector3d::kZAxis;
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(planeNormal);
    auto* chain = new (std::nothrow) AcDbPolyline(count);
    if (chain == nullptr)
        return Adesk::kTrue;
    // Declared outside the loop because the last point's z becomes the elevation. The count is at
    // least 2 here, so it has been set by then.
    AcGePoint3d planar;
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        planar = toPlane * points[i];
        chain->addVertexAt(i, AcGePoint2d(planar.x, planar.y));
    }
    chain->setNormal(planeNormal);
    chain->setElevation(planar.z);
    addEntity(chain);
    return Adesk::kTrue;
}

// The source's plane coordinates are copied as they are, with no matrix, which holds because the
// copy also takes the source's normal and elevation.
Adesk::Boolean OmRcDrawContext::explodePline(const AcDbPolyline& source, Adesk::UInt32 fromIndex,
                                             Adesk::UInt32 numSegs) const {
    if (entitySet == nullptr)
        return Adesk::kTrue;
    const std::optional<VertexRange> range = plineRange(source.numVerts(), fromIndex, numSegs);
    if (!range)
        return Adesk::kTrue;
    auto* copy = new (std::nothrow) AcDbPolyline(range->last - range->first + 1);
    if (copy == nullptr)
        return Adesk::kTrue;
    // Both ends are included: range 1 to 3 copies three vertices, matching the size asked for
    // above.
    for (Adesk::UInt32 i = range->first; i <= range->last; ++i) {
        AcGePoint2d point;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
        source.getPointAt(i, point);
        source.getBulgeAt(i, bulge);
        source.getWidthsAt(i, startWidth, endWidth);
        // Vertices are added at the copy's own end, since `i` would lie past it whenever the range
        // starts after vertex 0.
        copy->addVertexAt(copy->numVerts(), point, bulge, startWidth, endWidth);
    }
    copy->setNormal(source.normal());
    copy->setElevation(source.elevation());
    addEntity(copy);
    return Adesk::kTrue;
}

Adesk::Boolean OmRcDrawContext::explodeText(const AcGePoint3d& position, const AcGeVector3d& normal,
                                            const AcGeVector3d& direction, const ACHAR* string,
                                            Adesk::Int32 length, const AcGiTextStyle& style,
                                            AcDbObjectId styleId) const {
    // AcDbText gets the string without a length, so a counted string, which need not end in a
    // zero, is not turned into text.
    if (entitySet == nullptr || string == nullptr || length >= 0)
        return Adesk::kTrue;
    // AcDbText wants an angle, measured about the normal from the plane's own x direction. For a
    // normal along Z that is the X axis, so text running along Y gets a quarter turn.
    const double rotation = normal.perpVector().angleTo(direction, normal);
    auto* text = new (std::nothrow) AcDbText(position, string, styleId, style.textSize(), rotation);
    if (text == nullptr)
        return Adesk::kTrue;
    text->setWidthFactor(style.xScale());
    text->setNormal(normal);
    addEntity(text);
    return Adesk::kTrue;
}
