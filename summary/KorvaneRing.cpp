// The ring's summary: construction and registration, its outline of two arcs
// with hooks, its texts, drawing, explode, grips, transform and filing.
#include "summary/KorvaneRing.h"

#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "core/AngleUtilities.h"
#include "core/ClassRegistration.h"
#include "core/PositionalDxf.h"
#include "core/UnitsAndInputs.h"
#include "summary/Arrowheads.h"
#include "summary/HooksAndOpening.h"
#include "summary/SummaryLabelLayout.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/HeldValues.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <cmath>
#include <new>

// Draws a ring bar's summary from its definition. A rebuild reads the definition, builds the
// outline about the origin as two arcs plus hooks, carries it into the drawing with the placement,
// and then places the texts from the placed centre, diameter and axes. Drawing and exploding
// derive the diameter line and arrowheads from those same members, so they agree after any
// transform. The outline's vertices, kinds and bulges are parallel arrays that the hook code must
// extend together. Grip numbering and the order of filed values are each shared by a pair of
// methods that must change together.
OMRC_DEFINE_MEMBERS(KorvaneRing)
OMRC_DEFINE_REGISTRATION(KorvaneRing, L"Korvane", 23, 0, 1, createObject, L"KORVANERING",
                         L"KorvaneRing")

namespace {

/// The bulge of a quarter arc.
constexpr double kQuarterBulge = 0.41421;

/// Whether `placement` mirrors the figure in the drawing plane.
bool mirrors(const AcGeMatrix3d& placement) {
    // The determinant alone is not enough, because a figure turned over also runs backwards when
    // seen from above. Half a turn about X has determinant 1 and entry (2,2) of -1, so the product
    // is -1 and the figure counts as mirrored. A reflection in Z alone has -1 for both, and the
    // product 1 leaves the arcs' sense as it was.
    return placement.det() * placement(2, 2) < 0.0;
}

/// A new polyline through the points with the entity's layer and colour
/// ByLayer; null when it cannot be made.
AcDbPolyline* ringPolyline(const AcDbEntity& source, std::initializer_list<AcGePoint3d> points) {
    // The caller owns the polyline until it is appended to an entity set.
    auto* polyline = new (std::nothrow) AcDbPolyline(static_cast<unsigned int>(points.size()));
    if (polyline == nullptr)
        return nullptr;
    polyline->setLayer(source.layerId(), Adesk::kTrue, /*allowHiddenLayer=*/false);
    polyline->setColorIndex(256);
    // Only x and y are taken over; a point's z is dropped, because the polyline's vertices are
    // two-dimensional.
    for (const AcGePoint3d& point : points)
        polyline->addVertexAt(polyline->numVerts(), AcGePoint2d(point.x, point.y));
    return polyline;
}

/// The arrowhead's three points as a polyline.
AcDbPolyline* arrowheadPolyline(const AcDbEntity& source, const AcGePoint3d& tip,
                                const AcGeVector3d& direction, double size) {
    AcGePoint3d points[3];
    arrowheadPoints(points, tip, direction, size);
    return ringPolyline(source, {points[0], points[1], points[2]});
}

} // namespace

KorvaneRing::KorvaneRing() = default;

// The axes can be taken from `baseDirection` in the initializer list because the base is
// constructed before this class's own members. A base direction of (1,0,0) gives a `yAxis` of
// (0,1,0). The diameter of 1 holds until the first rebuild.
KorvaneRing::KorvaneRing(const SummaryParameters& parameters, const SchemeGroup& group,
                         const AcGeMatrix3d& placementMatrix, AcDbObjectId textStyle,
                         AcDbObjectId linetype)
    : Korvane(parameters, group, placementMatrix, textStyle, linetype), xAxis(baseDirection),
      yAxis(AcGeVector3d::kZAxis.crossProduct(baseDirection)), diameter(1.0) {}

KorvaneRing::KorvaneRing(AcDbObjectId id)
    : Korvane(id), xAxis(AcGeVector3d::kXAxis), yAxis(AcGeVector3d::kYAxis), diameter(1.0) {}

KorvaneRing::~KorvaneRing() = default;

AcRxObject* KorvaneRing::createObject() {
    return new KorvaneRing();
}

// The figure.

void KorvaneRing::appendRing(double s, double w, const OmRcBarEnd ends[2],
                             std::vector<double>* values) {
    // `diameter` must already hold the drawn size here, and `centrePoint` the centre the outline
    // is to be built about.
    const double r = diameter / 2.0;
    const auto onCircle = [&](double angle) {
        return centrePoint + AcGeVector3d(r * std::cos(angle), r * std::sin(angle), 0.0);
    };
    // A bulge is the tangent of a quarter of the arc's angle, and each arc covers w/2, hence w/8.
    // A full turn gives tan(pi/4) = 1, two half circles. One arc could not draw it, since its two
    // ends would coincide. The tangent grows without bound as w nears two full turns.
    const double bulge = std::tan(w / 8.0);
    appendVertex(onCircle(s), kShapeArc, bulge);
    appendVertex(onCircle(s + w / 2.0), kShapeArc, bulge);
    // A bulge describes the segment after its vertex, so the last vertex has none to describe.
    appendVertex(onCircle(s + w), kLastVertex, /*bulge=*/0.0);
    // One value per vertex, zero for the ring itself; the hooks later insert their lengths so that
    // this array stays in step with the vertices.
    values->assign(vertices.size(), 0.0);

    // A type of 0 means the end has no hook. The flags are kept as members because the text
    // placement in `rebuildGeometry` reads them again.
    hasStartHook = ends[0].type != 0;
    hasEndHook = ends[1].type != 0;
    if (hasStartHook)
        addStartHook(ends[0], values, /*flip=*/false);
    if (hasEndHook)
        addEndHook(ends[1], values, /*flip=*/false);
}

Acad::ErrorStatus KorvaneRing::rebuildGeometry() {
    AcDbObjectPointer<OmRcBarDefinitionRing> ring(definitionId, AcDb::kForRead);
    if (ring.openStatus() != Acad::eOk) {
        // A definition that opens but is no ring is answered with success.
        AcDbObjectPointer<AcDbObject> other(definitionId, AcDb::kForRead);
        return other.openStatus();
    }
    std::vector<double> values;
    UnitsAndInputs units;
    // The old figure is cleared only after the definition has opened, so a failed open leaves it
    // standing.
    clearGeometry();

    const double s = ring->getStartAngle();
    const double w = ring->getSweepAngle();
    // `r0` stays in the definition's own size and feeds the lengths written in the texts, while
    // `diameter` below carries the size factor and serves the drawing.
    const double r0 = ring->getRingDiameter() / 2.0;
    barDiameter = ring->getDiameter();
    const double d = barDiameter;
    OmRcBarEnd ends[2];
    ring->getEnds(ends);
    centrePoint = AcGePoint3d::kOrigin;
    diameter = ring->getRingDiameter() * units.sizeFactor();
    // The outline is built flat about the origin, where the hook code can work with directions
    // along Y; the placement comes after it.
    appendRing(s, w, ends, &values);

    applyPlacement();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    placement.getCoordSystem(origin, x, y, z);
    // This is the placement's origin, the same point `getEndPoint` answers with, and not a vertex
    // of the outline.
    firstVertex = origin;
    const double r = diameter / 2.0;
    // Drawn ends of the ring before any hook: the placement applied.
    const AcGePoint3d p0 =
        AcGePoint3d(r * std::cos(s), r * std::sin(s), 0.0).transformBy(placement);
    const AcGePoint3d pe =
        AcGePoint3d(r * std::cos(s + w), r * std::sin(s + w), 0.0).transformBy(placement);

    const auto append = [&](const SummaryTextList& list) {
        for (std::size_t i = 0; i < list.strings.size(); ++i)
            appendText(list.strings[i], list.positions[i], list.directions[i]);
    };
    const std::size_t n = vertices.size();
    if (hasStartHook && n >= 3) {
        SummaryTextList hookText;
        hookText.keepsFlags = false;
        // With a start hook in place, vertices 0, 1 and 2 are the hook's free tip, the point where
        // its straight part meets the bend, and the point where the bend joins the ring.
        addSegmentText(&units, labelLengthUnit(), vertices[0], vertices[1], vertices[2],
                       baseDirection, ends[0].roundedLength, textStyle, textOffset, &hookText);
        append(hookText);
    }
    if (hasEndHook && n >= 3) {
        SummaryTextList hookText;
        hookText.keepsFlags = false;
        // The same three points counted from the back: the free tip is the last vertex, so the
        // order again runs from the tip towards the ring.
        addSegmentText(&units, labelLengthUnit(), vertices[n - 1], vertices[n - 2], vertices[n - 3],
                       baseDirection, ends[1].roundedLength, textStyle, textOffset, &hookText);
        append(hookText);
    }

    // The measuring radius is either that of the ring diameter or half a bar further out. For a
    // ring of 500 with a bar of 10 that is 250 or 255, and the circumference text gives about
    // 1570.8 or 1602.2.
    const double ra = ring->measuredOnAxis != 0 ? r0 : r0 + d / 2.0;

    // A full ring has no overlap and no chord to write one along: its
    // figure goes without that text, so that the schedule still counts it.
    if (p0.distanceTo(pe) >= 1e-6) {
        // The arc from the first end to the second covers what the sweep has beyond a full turn.
        // An excess of 0.4 gives tan(0.1), about 0.1003, and at radius 250 a text of 100. A sweep
        // 0.4 short of a turn gives the negative bulge, so the arc spans the gap the other way,
        // and the text takes the absolute length.
        double overlapBulge = std::tan((w - kTwoPi) / 4.0);
        // In a mirrored figure the arcs run in the opposite sense, so the bulge changes sign with
        // them.
        if (mirrors(placement))
            overlapBulge = -overlapBulge;
        placeArcText(p0, pe, overlapBulge, r,
                     lengthText(&units, std::fabs((w - kTwoPi) * ra)).c_str(),
                     /*inside=*/false);
    }

    // The circle's length outside its quarter arc: inside it, the text would
    // cross the diameter line and run into the diameter's text.
    const AcGePoint3d pa = centrePoint - r * yAxis;
    // The quarter arc runs from the negative `yAxis` side to the positive `xAxis` side, a quarter
    // turn, whose bulge is tan(pi/8).
    const AcGePoint3d pb = centrePoint + r * xAxis;
    // The sign follows the handedness of the axes. With X (1,0,0) and Y (0,-1,0) the cross product
    // points down, the arc runs from (0,r) to (r,0), and that is clockwise, hence negative.
    const double quarter = xAxis.crossProduct(yAxis).z < 0.0 ? -kQuarterBulge : kQuarterBulge;
    placeArcText(pa, pb, quarter, r, lengthText(&units, kTwoPi * ra).c_str(), /*inside=*/false);

    // The text gives the ring diameter less one bar: 490 for a ring of 500 and a bar of 10.
    placeStraightText(centrePoint - r * xAxis, centrePoint + r * xAxis,
                      lengthText(&units, 2.0 * r0 - d).c_str(), /*side=*/nullptr);

    // This comes last because the number of texts is settled only here: the hook texts and the
    // overlap text depend on the definition.
    resizeTextArrays();
    return Acad::eOk;
}

// Neither clears the old outline nor calls `applyPlacement`. The result lies about the origin,
// unturned and unmoved.
Acad::ErrorStatus KorvaneRing::rebuildOutline() {
    AcDbObjectPointer<OmRcBarDefinitionRing> ring(definitionId, AcDb::kForRead);
    if (ring.openStatus() != Acad::eOk) {
        AcDbObjectPointer<AcDbObject> other(definitionId, AcDb::kForRead);
        return other.openStatus();
    }
    UnitsAndInputs units;
    double ringDiameter = ring->getRingDiameter();
    units.RozmerProNacteni(&ringDiameter, /*text=*/nullptr, /*format=*/-1, /*unit=*/0);
    barDiameter = ring->getDiameter();
    OmRcBarEnd ends[2];
    ring->getEnds(ends);
    centrePoint = AcGePoint3d::kOrigin;
    // The placement's scale enters directly here, since no later step applies it.
    diameter = ringDiameter * placement.scale();
    // `appendRing` needs somewhere to put the segment values; this path has no use for them
    // afterwards.
    std::vector<double> values;
    appendRing(ring->getStartAngle(), ring->getSweepAngle(), ends, &values);
    return Acad::eOk;
}

// The diameter and the axes are left alone. A rebuild sets the diameter anew, but it could not
// recover the axes, which record the transforms the figure has been through.
void KorvaneRing::clearGeometry() {
    Korvane::clearGeometry();
    centrePoint = AcGePoint3d::kOrigin;
}

void KorvaneRing::addStartHook(OmRcBarEnd end, std::vector<double>* values, bool flip) {
    addRingHook(end, values, flip, /*start=*/true);
}

void KorvaneRing::addEndHook(OmRcBarEnd end, std::vector<double>* values, bool flip) {
    addRingHook(end, values, flip, /*start=*/false);
}

// Both ends share this code. The end record comes by value, so overwriting its direction does not
// reach the caller. With fewer than two vertices there is no segment to attach a hook to, and
// nothing changes.
void KorvaneRing::addRingHook(OmRcBarEnd end, std::vector<double>* values, bool flip, bool start) {
    const std::size_t n = vertices.size();
    if (n < 2)
        return;
    const bool up = end.direction.y > 0.0;
    // The far end is worked from its last vertex backwards, which swaps the sides, so its
    // direction is reversed. An upward hook becomes +Y at the start and -Y at the end, a downward
    // one the opposite. A y of exactly 0 counts as downward.
    end.direction = (up == start) ? AcGeVector3d(0, 1, 0) : AcGeVector3d(0, -1, 0);
    UnitsAndInputs units;
    const double factor = units.sizeFactor() * placement.scale();
    AcGePoint3d points[3];
    double hookBulge = 0.0;
    if (start) {
        computeHookVertices(end, vertices[0], vertices[1], bulges[0], barDiameter, factor, flip,
                            points, &hookBulge);
        // The computed join replaces the ring's own end vertex, so that the bend and the ring's
        // arc share one point.
        vertices[0] = points[0];
        // The tip goes in first, so that the outline runs from the tip through the bend into the
        // ring. All four arrays grow by two at the front: three vertices become five, with bulges
        // 0, hook, arc, arc, 0 and the hook's length on vertex 0.
        vertices.insert(vertices.begin(), {points[2], points[1]});
        vertexKinds.insert(vertexKinds.begin(), {kHookStraight, kHookArc});
        bulges.insert(bulges.begin(), {0.0, hookBulge});
        values->insert(values->begin(), {end.roundedLength, 0.0});
        return;
    }
    // The last segment's bulge sits on the vertex before it, at n - 2. It is negated because the
    // segment is walked backwards here.
    computeHookVertices(end, vertices[n - 1], vertices[n - 2], -bulges[n - 2], barDiameter, factor,
                        flip, points, &hookBulge);
    vertices[n - 1] = points[0];
    // The computed bulge is meant for walking from the hook into the ring, as at the start. Here
    // the outline leaves the ring, so the sign turns.
    bulges[n - 1] = -hookBulge;
    // The former last vertex now begins the bend, and the closing kind moves to the new tip below.
    vertexKinds[n - 1] = kHookArc;
    appendVertex(points[1], kHookStraight, /*bulge=*/0.0);
    values->push_back(0.0);
    appendVertex(points[2], kLastVertex, /*bulge=*/0.0);
    // The length belongs to the free tip, as at the start, so it is the last value and the bend's
    // is 0.
    values->push_back(end.roundedLength);
}

// Each call moves the centre and multiplies the diameter again, so it must follow a freshly built
// outline and run once for it.
void KorvaneRing::applyPlacement() {
    Korvane::applyPlacement();
    centrePoint.transformBy(placement);
    diameter *= placement.scale();
}

// Answers.

AcGePoint3d& KorvaneRing::centre(AcGePoint3d& point) const {
    assertReadEnabled();
    point = centrePoint;
    return point;
}

bool KorvaneRing::getEndPoint(AcGePoint3d* point, bool) const {
    assertReadEnabled();
    AcGeVector3d x, y, z;
    // `point` must not be null. The axes are fetched only because the origin comes together with
    // them.
    placement.getCoordSystem(*point, x, y, z);
    return true;
}

// `u` and `v` are expected to have unit length, since lengths are multiplied onto them. The box
// leaves a text height free on each side along `u` and half of one along `v`. Diameter 100 and
// text height 5 give 110 by 105, with the corner 55 and 52.5 from the centre; the outline's corner
// lies 50 and 50 away.
void KorvaneRing::getOrientedSize(const AcGeVector3d& u, const AcGeVector3d& v, double size[2],
                                  AcGePoint3d* corner, AcGePoint3d* outlineCorner, bool) const {
    const double t = textHeight;
    const double r = diameter / 2.0;
    size[0] = diameter + 2.0 * t;
    size[1] = diameter + t;
    if (corner != nullptr) {
        *corner = centrePoint - (r + t) * u - (r + t / 2.0) * v;
        corner->z = 0.0;
    }
    if (outlineCorner != nullptr) {
        *outlineCorner = centrePoint - r * u - r * v;
        outlineCorner->z = 0.0;
    }
}

bool KorvaneRing::canSummarize(AcRxClass* definitionClass) const {
    return definitionClass == OmRcBarDefinitionRing::desc();
}

// Drawing.

Adesk::Boolean KorvaneRing::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    // Unlike the base's, any outline is drawn, however short.
    drawFigure(worldDraw, /*minimumVertices=*/0);
    return Adesk::kTrue;
}

void KorvaneRing::drawTexts(AcGiWorldDraw* worldDraw) {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    // The colour is remembered and put back at the end, so that whatever is drawn next does not
    // inherit the items' colour.
    const Adesk::UInt16 colour = traits.color();
    traits.setColor(static_cast<Adesk::UInt16>(itemColor));

    const double r = diameter / 2.0;
    // The first tip lies on the positive side, and each arrowhead gets the direction from the
    // centre to its own tip.
    const AcGePoint3d tips[2] = {centrePoint + r * xAxis, centrePoint - r * xAxis};
    drawArrowhead(worldDraw, tips[0], xAxis, textHeight);
    drawArrowhead(worldDraw, tips[1], -xAxis, textHeight);
    worldDraw->geometry().polyline(/*nbPoints=*/2, tips);
    drawSegmentTexts(worldDraw);
    traits.setColor(colour);
}

Acad::ErrorStatus KorvaneRing::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    makeOutlinePolyline(entitySet);
    explodeTexts(entitySet);
    // Along the drawn diameter line: `xAxis` turns with the figure.
    const double r = diameter / 2.0;
    // The order is the reverse of that in `drawTexts`: the first end is on the negative side, so
    // its arrowhead takes the negated axis.
    const AcGePoint3d ends[2] = {centrePoint - r * xAxis, centrePoint + r * xAxis};
    for (AcDbPolyline* polyline : {ringPolyline(*this, {ends[0], ends[1]}),
                                   arrowheadPolyline(*this, ends[0], -xAxis, textHeight),
                                   arrowheadPolyline(*this, ends[1], xAxis, textHeight)}) {
        if (polyline == nullptr)
            return Acad::eOutOfMemory;
        entitySet.append(polyline);
    }
    explodeDescription(entitySet);
    return Acad::eOk;
}

// Editing.

Acad::ErrorStatus KorvaneRing::subTransformBy(const AcGeMatrix3d& xform) {
    const Acad::ErrorStatus es = Korvane::subTransformBy(xform);
    assertWriteEnabled();
    centrePoint.transformBy(xform);
    diameter *= xform.scale();
    for (AcGeVector3d* axis : {&xAxis, &yAxis}) {
        axis->transformBy(xform);
        if (!axis->isZeroLength())
            axis->normalize();
    }
    return es;
}

// The order is a contract with `subMoveGripPointsAt`: with c description grips, the centre is
// number c and text i is number c + 1 + i.
Acad::ErrorStatus KorvaneRing::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                AcDbIntArray& osnapModes,
                                                AcDbIntArray& geomIds) const {
    assertReadEnabled();
    getDescriptionGrips(gripPoints, osnapModes, geomIds);
    gripPoints.append(centrePoint);
    const std::size_t textCount = std::min(texts.size(), textPositions.size());
    for (std::size_t i = 0; i < textCount; ++i) {
        AcGePoint3d position = textPositions[i];
        // A text's matrix holds the shift it was dragged by, so the grip shows where the text
        // stands now; without a matrix the computed position serves.
        if (i < textMatrices.size() && textMatrices[i] != nullptr)
            position.transformBy(*textMatrices[i]);
        gripPoints.append(position);
    }
    return Acad::eOk;
}

Acad::ErrorStatus KorvaneRing::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                   const AcGeVector3d& offset) {
    assertWriteEnabled();
    const int c = moveDescriptionGripsAmong(indices, offset);

    // Moving the centre takes the texts along, so text grips selected with it are not moved a
    // second time.
    if (indices.contains(c)) {
        const Acad::ErrorStatus es = transformBy(AcGeMatrix3d::translation(offset));
        updateFlags |= kUpdateGeometry;
        return es;
    }
    for (int index : indices) {
        if (index < c + 1)
            continue;
        // With four description grips the centre is 4, and grip 6 gives 6 - 4 - 1 = 1, the second
        // text.
        const std::size_t t = static_cast<std::size_t>(index - c - 1);
        if (t >= textMatrices.size() || textMatrices[t] == nullptr)
            continue;
        AcGeMatrix3d& matrix = *textMatrices[t];
        // The fourth column is the translation, so successive drags add up. Its z is held at 0 to
        // keep the text in the drawing plane.
        matrix(0, 3) += offset.x;
        matrix(1, 3) += offset.y;
        matrix(2, 3) = 0.0;
    }
    return Acad::eOk;
}

// The count comes from asking for the grips afresh, before any is moved; modes and ids are
// discarded.
int KorvaneRing::moveDescriptionGripsAmong(const AcDbIntArray& indices,
                                           const AcGeVector3d& offset) {
    AcGePoint3dArray descriptionGrips;
    AcDbIntArray modes, ids;
    getDescriptionGrips(descriptionGrips, modes, ids);
    const int c = descriptionGrips.length();

    AcDbIntArray own;
    for (int index : indices)
        if (index < c)
            own.append(index);
    if (!own.isEmpty())
        moveDescriptionGrips(own, offset);
    return c;
}

// Filing.

std::wstring KorvaneRing::heldValueFault() const {
    return HeldValues(Korvane::heldValueFault())
        .point(L"centre", centrePoint)
        .notBelowZero(L"ring diameter", diameter)
        .direction(L"X axis", xAxis)
        .direction(L"Y axis", yAxis)
        .fault();
}

// DWG values carry no names, so the order is the format: centre, diameter, X axis, Y axis, after
// the base's data. `dwgInFields` must read in the same order.
Acad::ErrorStatus KorvaneRing::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = Korvane::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writePoint3d(centrePoint);
    filer->writeDouble(diameter);
    filer->writeVector3d(xAxis);
    filer->writeVector3d(yAxis);
    return filer->filerStatus();
}

Acad::ErrorStatus KorvaneRing::dwgInFields(AcDbDwgFiler* filer) {
    // The base asserts the write open, except for the translation of a
    // copy's ids, which reads into a clone open for read.
    if (Acad::ErrorStatus es = Korvane::dwgInFields(filer); es != Acad::eOk)
        return es;
    filer->readPoint3d(&centrePoint);
    filer->readDouble(&diameter);
    filer->readVector3d(&xAxis);
    filer->readVector3d(&yAxis);
    // The single reads are not tested; the filer's status after the last one answers for all four.
    return filer->filerStatus();
}

Acad::ErrorStatus KorvaneRing::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = Korvane::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(L"KorvaneRing");
    filer->writePoint3d(AcDb::kDxfXCoord, centrePoint);
    filer->writeDouble(AcDb::kDxfReal, diameter);
    // Both axes go out under the same group code, so only their order tells them apart.
    filer->writeVector3d(AcDb::kDxfNormalX, xAxis);
    filer->writeVector3d(AcDb::kDxfNormalX, yAxis);
    return filer->filerStatus();
}

Acad::ErrorStatus KorvaneRing::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = Korvane::dxfInFields(filer); es != Acad::eOk)
        return es;
    // Without this class's marker the ring's members keep the values they had.
    if (!filer->atSubclassData(L"KorvaneRing"))
        return filer->filerStatus();
    // Reading stops at the first group that does not fit, and the members read before it keep
    // their new values.
    if (readPositional(filer, AcDb::kDxfXCoord, &centrePoint) != Acad::eOk ||
        readPositional(filer, AcDb::kDxfReal, &diameter) != Acad::eOk ||
        readPositional(filer, AcDb::kDxfNormalX, &xAxis) != Acad::eOk ||
        readPositional(filer, AcDb::kDxfNormalX, &yAxis) != Acad::eOk)
        return Acad::eUnexpectedDxfGroup;
    return filer->filerStatus();
}
