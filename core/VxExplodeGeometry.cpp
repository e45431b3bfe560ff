// Entities from the primitives of an explode draw.
//
// Angles of arcs and styled texts are taken in the XY plane, where the
// drawing routines that explode this way draw; a three-point arc whose normal
// points down gets the angles of its mirrored plane.
#include "core/VxExplodeGeometry.h"

#include "core/AngleUtilities.h"
#include "core/VxExplodeSubEntityTraits.h"
#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbText.h"
#include "host/db/AcDbTextStyleConversion.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/gi/AcGiTextStyle.h"

#include <new>

// Turns each supported primitive into a new database entity that takes its colour, layer and
// linetype from the shared traits store. Simple entities go through addEntity, which applies the
// traits and hands the entity to the output list; texts call applyTraits and append separately and
// fill in their fields in between. Points and most polygons are passed on to polyline, which makes
// the lines. The drawing routine must therefore set a trait before it draws the primitive that
// needs it.
VxExplodeGeometry::VxExplodeGeometry(AcArray<AcDbEntity*>* entitySet,
                                     const VxExplodeSubEntityTraits* traits)
    : traits(traits), entitySet(entitySet) {}

bool VxExplodeGeometry::applyTraits(AcDbEntity* entity) const {
    // Entities are made with the non-throwing new, so a failed allocation arrives here as null,
    // and callers then skip the primitive.
    if (entity == nullptr)
        return false;
    // The traits are read at this moment, so a later change in the store leaves the entities
    // already made as they are.
    entity->setColorIndex(traits->color(), Adesk::kTrue);
    entity->setLayer(traits->layerId(), Adesk::kTrue, /*allowHiddenLayer=*/false);
    entity->setLinetype(traits->lineTypeId(), Adesk::kTrue);
    entity->setLinetypeScale(traits->lineTypeScale(), Adesk::kTrue);
    return true;
}

void VxExplodeGeometry::append(AcDbEntity* entity) const {
    if (entitySet != nullptr)
        entitySet->append(entity);
    else
        delete entity;
}

void VxExplodeGeometry::addEntity(AcDbEntity* entity) const {
    if (applyTraits(entity))
        append(entity);
}

// A freshly constructed matrix is the identity, so a caller passing one reads back that model and
// world coordinates agree.
void VxExplodeGeometry::getModelToWorldTransform(AcGeMatrix3d&) const {}

void VxExplodeGeometry::getWorldToModelTransform(AcGeMatrix3d&) const {}

Adesk::Boolean VxExplodeGeometry::pushModelTransform(const AcGeVector3d&) {
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::pushModelTransform(const AcGeMatrix3d&) {
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::popModelTransform() {
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::circle(const AcGePoint3d& center, double radius,
                                         const AcGeVector3d& normal) const {
    // Any other fill type, including the store's initial kAcGiFillNever, gives a plain outline.
    if (traits->fillType() != kAcGiFillAlways) {
        addEntity(new (std::nothrow) AcDbCircle(center, normal, radius));
        return Adesk::kTrue;
    }
    // A circle of half the radius drawn as wide as the radius covers the
    // disc. Its vertices are in the plane's own coordinates.
    const AcGeVector3d xAxis = normal.perpVector().normal();
    const AcGeVector3d yAxis = normal.crossProduct(xAxis).normal();
    // Expresses the centre in the plane's axes about the world origin. Its x and y place the
    // vertices, and its z, the plane's distance from the origin along the normal, becomes the
    // elevation.
    const AcGePoint3d planar =
        AcGeMatrix3d()
            .setCoordSystem(AcGePoint3d::kOrigin, xAxis, yAxis, normal.normal())
            .inverse() *
        center;
    auto* disc = new (std::nothrow) AcDbPolyline(2);
    if (disc == nullptr)
        return Adesk::kTrue;
    // A bulge of 1 is a half circle, so two vertices on opposite sides of the centre and the
    // closing segment make the full ring. For radius 4 the vertices lie 2 either side of the
    // centre, and a width of 4 reaches from the centre out to 4.
    disc->addVertexAt(/*index=*/0, AcGePoint2d(planar.x + radius / 2.0, planar.y), /*bulge=*/1.0);
    disc->addVertexAt(/*index=*/1, AcGePoint2d(planar.x - radius / 2.0, planar.y), /*bulge=*/1.0);
    disc->setNormal(normal);
    disc->setElevation(planar.z);
    disc->setClosed(Adesk::kTrue);
    disc->setConstantWidth(radius);
    addEntity(disc);
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::circle(const AcGePoint3d&, const AcGePoint3d&,
                                         const AcGePoint3d&) const {
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::circularArc(const AcGePoint3d& center, double radius,
                                              const AcGeVector3d& normal,
                                              const AcGeVector3d& startVector, double sweepAngle,
                                              AcGiArcType) const {
    // With the normal along Z, a start vector along Y gives 90 degrees, and a sweep of 90 degrees
    // ends the arc at 180.
    const double startAngle = AcGeVector3d::kXAxis.angleTo(startVector, normal);
    addEntity(new (std::nothrow)
                  AcDbArc(center, normal, radius, startAngle, startAngle + sweepAngle));
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::circularArc(const AcGePoint3d& start, const AcGePoint3d& point,
                                              const AcGePoint3d& end, AcGiArcType) const {
    const AcGeCircArc3d arc(start, point, end);
    // Points on one line have no circle through them, so there would be no centre or normal to
    // build an arc from.
    if (arc.isDegenerate())
        return Adesk::kTrue;
    // The arc's own angles count from its reference vector, while the entity's count from the X
    // axis of its plane. The lambda turns the reference vector to the wanted angle and measures
    // the resulting direction afresh.
    const auto planAngle = [&arc](double angle) {
        AcGeVector3d direction = arc.refVec();
        direction.rotateBy(angle, arc.normal());
        // This angle is taken about Z even for a normal pointing down. The host's plane for such a
        // normal has its X axis along negative world X, hence the subtraction from 180 degrees: a
        // direction at 30 degrees becomes 150, and one at 270 becomes -90.
        const double fromX = AcGeVector3d::kXAxis.angleTo(direction, AcGeVector3d::kZAxis);
        return arc.normal().isCodirectionalTo(AcGeVector3d::kZAxis) ? fromX : kPi - fromX;
    };
    addEntity(new (std::nothrow) AcDbArc(arc.center(), arc.normal(), arc.radius(),
                                         planAngle(arc.startAng()), planAngle(arc.endAng())));
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                           const AcGeVector3d*, Adesk::LongPtr) const {
    if (vertexList == nullptr)
        return Adesk::kTrue;
    AcDbLine* run = nullptr;
    // Starting at 1 pairs each point with the one before it, so zero points or a single point make
    // no line.
    for (Adesk::UInt32 i = 1; i < nbPoints; ++i) {
        const AcGeVector3d direction = vertexList[i] - vertexList[i - 1];
        // Only the previous segment is compared. For (0,0), (1,0), (3,0), (3,2) the second segment
        // extends the first line to (3,0), and the third turns and starts a new line. After a
        // failed allocation run is null, and the next segment starts afresh.
        if (i > 1 && run != nullptr &&
            direction.isCodirectionalTo(vertexList[i - 1] - vertexList[i - 2])) {
            run->setEndPoint(vertexList[i]);
            continue;
        }
        run = new (std::nothrow) AcDbLine(vertexList[i - 1], vertexList[i]);
        addEntity(run);
    }
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::polygon(Adesk::UInt32 nbPoints,
                                          const AcGePoint3d* vertexList) const {
    if (vertexList == nullptr)
        return Adesk::kTrue;
    // Four points become a solid whatever the fill type, while three depend on it.
    if (nbPoints == 4) {
        addEntity(new (std::nothrow)
                      AcDbSolid(vertexList[0], vertexList[1], vertexList[2], vertexList[3]));
        return Adesk::kTrue;
    }
    if (nbPoints == 3 && traits->fillType() == kAcGiFillAlways) {
        addEntity(new (std::nothrow) AcDbSolid(vertexList[0], vertexList[1], vertexList[2]));
        return Adesk::kTrue;
    }
    // polyline ignores its normal and marker arguments, so the values passed here have no effect.
    return polyline(nbPoints, vertexList, /*normal=*/nullptr, /*baseSubEntMarker=*/-1);
}

Adesk::Boolean VxExplodeGeometry::mesh(Adesk::UInt32, Adesk::UInt32, const AcGePoint3d*,
                                       const AcGiEdgeData*, const AcGiFaceData*,
                                       const AcGiVertexData*, bool) const {
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::shell(Adesk::UInt32, const AcGePoint3d*, Adesk::UInt32,
                                        const Adesk::Int32*, const AcGiEdgeData*,
                                        const AcGiFaceData*, const AcGiVertexData*, const resbuf*,
                                        bool) const {
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                       const AcGeVector3d& direction, double height, double width,
                                       double oblique, const ACHAR* string) const {
    auto* text = new (std::nothrow) AcDbText();
    // Doubles as the check for a failed allocation, so it has to come before the first use of the
    // pointer.
    if (!applyTraits(text))
        return Adesk::kTrue;
    text->setPosition(position);
    text->setHeight(height);
    text->setWidthFactor(width);
    text->setOblique(oblique);
    text->setTextString(string);
    text->setNormal(normal);
    // Measured about the normal, so that a text running down to the right
    // turns clockwise rather than mirroring to the upper side.
    text->setRotation(AcGeVector3d::kXAxis.angleTo(direction, normal));
    append(text);
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::text(const AcGePoint3d& position, const AcGeVector3d& normal,
                                       const AcGeVector3d& direction, const ACHAR* string,
                                       Adesk::Int32, Adesk::Boolean,
                                       const AcGiTextStyle& textStyle) const {
    auto* text = new (std::nothrow) AcDbText();
    if (!applyTraits(text))
        return Adesk::kTrue;
    text->setPosition(position);
    text->setNormal(normal);
    // Unlike the other text overload, this measures about Z whatever the normal is.
    text->setRotation(AcGeVector3d::kXAxis.angleTo(direction, AcGeVector3d::kZAxis));
    text->setTextString(string);
    AcDbObjectId styleId;
    // When the conversion fails, the text keeps the style it was constructed with.
    if (toAcDbTextStyle(textStyle, styleId, acdbHostApplicationServices()->workingDatabase()) ==
        Acad::eOk)
        text->setTextStyle(styleId);
    // Height and width factor come from the style passed in, whether or not a style record was set
    // above.
    text->setHeight(textStyle.textSize());
    text->setWidthFactor(textStyle.xScale());
    append(text);
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::xline(const AcGePoint3d&, const AcGePoint3d&) const {
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::ray(const AcGePoint3d&, const AcGePoint3d&) const {
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::pline(const AcDbPolyline& polyline, Adesk::UInt32,
                                        Adesk::UInt32) const {
    auto* copy = new (std::nothrow) AcDbPolyline();
    if (copy == nullptr)
        return Adesk::kTrue;
    AcDbDeepCloneFiler filer;
    polyline.dwgOut(&filer);
    // Writing leaves the filer at its end; without going back to the start, dwgIn would not read
    // what was just written.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    copy->dwgIn(&filer);
    // The copy arrives with the source's own properties, and addEntity then overwrites colour,
    // layer, linetype and linetype scale with the traits in force.
    addEntity(copy);
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::draw(AcGiDrawable*) const {
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::polypoint(Adesk::UInt32 nbPoints, const AcGePoint3d* vertexList,
                                            const AcGeVector3d* normal,
                                            const Adesk::LongPtr*) const {
    if (vertexList == nullptr)
        return Adesk::kTrue;
    for (Adesk::UInt32 i = 0; i < nbPoints; ++i) {
        const AcGePoint3d twice[2] = {vertexList[i], vertexList[i]};
        // Two equal points pass through polyline's loop once, giving one line per point. A
        // separate call for each point keeps neighbouring points from being joined by lines.
        polyline(/*nbPoints=*/2, twice, normal, /*baseSubEntMarker=*/-1);
    }
    return Adesk::kTrue;
}

Adesk::Boolean VxExplodeGeometry::pushClipBoundary(AcGiClipBoundary*) {
    return Adesk::kTrue;
}

void VxExplodeGeometry::popClipBoundary() {}
