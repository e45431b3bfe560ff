// The summary's figure rebuilt from its definition: the outline with its
// arcs, rounded corners and hooks, placed in the drawing, and the lazy
// update that rebuilds it at the next drawing after a change.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "core/AngleUtilities.h"
#include "core/UnitsAndInputs.h"
#include "description/OmShBarDescription.h"
#include "summary/HooksAndOpening.h"
#include "summary/SummaryArcRecord.h"
#include "summary/SummaryLabelLayout.h"
#include "summary/SummaryVertices.h"
#include "summary/VariableLengthList.h"

#include "host/db/AcDbObjectPointer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

/// The size factor of the current unit settings: definition units times it
/// give drawing units.
double unitSizeFactor() {
    // The settings are read anew at each call, so one rebuild asks for them several times instead
    // of keeping a factor from an earlier drawing.
    UnitsAndInputs units;
    return units.sizeFactor();
}

/// The rotation part of `placement`: its axes normalised, about the origin.
AcGeMatrix3d rotationOf(const AcGeMatrix3d& placement) {
    // Translation and scale are dropped, but a mirrored placement stays mirrored here, and
    // computeHook relies on that sign.
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    placement.getCoordSystem(origin, x, y, z);
    AcGeMatrix3d rotation;
    rotation.setCoordSystem(AcGePoint3d::kOrigin, x.normal(), y.normal(), z.normal());
    return rotation;
}

} // namespace

// Runs in a fixed order: load the outline, place it, read off the side, first vertex and oblique
// labels while the corners are still sharp, then round, add the hooks and lay out the texts. Each
// later step changes the vertex count that the earlier ones depend on.
Acad::ErrorStatus Korvane::rebuildGeometry() {
    // A cached definition is used as it stands and is not closed here; `opened` stays null in that
    // case and tells the end of the method whether there is something to close.
    OmRcBarDefinition* definition = cachedDefinition;
    AcDbObject* opened = nullptr;
    if (definition == nullptr) {
        const Acad::ErrorStatus es = acdbOpenObject(opened, definitionId, AcDb::kForRead);
        if (es != Acad::eOk)
            return es;
        definition = OmRcBarDefinition::cast(opened);
        // This return comes before clearGeometry, so the figure built earlier stays in place when
        // the id leads to some other class.
        if (definition == nullptr) {
            opened->close();
            return Acad::eOk;
        }
    }

    // loadOutline appends to the member arrays, so they have to be emptied first, and only after
    // the definition is known to be usable.
    clearGeometry();
    OutlineSource outline;
    loadOutline(definition, &outline);
    // The names are references into `outline`: roundCorners and the hook methods rewrite `values`
    // in place, and layoutTexts then reads the result.
    auto& [ends, values, arcRadii, cornerRadii, cornerAngles, segmentStep] = outline;

    if (auto* base = OmRcBarBaseDefinition::cast(definition)) {
        isBaseDefinition = 1;
        AcDbObjectIdArray formworks;
        // The length is renewed only for a summary with an id and a complete formwork list;
        // otherwise lengthInForms keeps its former value.
        if (objectId().isValid() && getFormworkIds(&formworks)) {
            lengthInForms =
                layerFilter.length() > 0
                    ? base->lengthInForms(formworks, layerFilter)
                    : base->getLengthInForms(formworks, /*stored=*/true, /*withEnds=*/true);
        }
    } else {
        isBaseDefinition = 0;
    }

    // Up to here the vertices are in the definition's own axes, already in drawing units. The
    // winding, the labels and the fillets below all need them where they lie in the drawing.
    applyPlacement();

    // 2 remains for a definition with a closure value or for fewer than three vertices; otherwise
    // the sign of the winding picks 1 or 0.
    textSide = 2;
    if (definition->closureValue() == 0 && vertices.size() > 2)
        textSide = windingSum(vertices) > 0.0 ? 1 : 0;
    // Taken before addStartHook puts two vertices in front of it; an empty outline leaves the
    // former point.
    if (!vertices.empty())
        firstVertex = vertices.front();

    refreshLabelDirections();
    if (openingOn)
        applyStirrupOpening(vertices, openingCount1, &openingFlag1, &openingAngle1, openingCount2,
                            &openingFlag2, &openingAngle2);
    {
        // The oblique labels need `values` and `vertices` as loaded, with sharp corners. After
        // roundCorners both arrays have grown, and no longer by the same count in every case.
        UnitsAndInputs units;
        SummaryTextList labelTexts;
        labelTexts.keepsFlags = false;
        buildObliqueLabels(&units, labelLengthUnit(), values, vertices, labelDirections,
                           &obliqueLabels, baseDirection, textStyle, textOffset, &labelTexts,
                           definition->measuredOnAxis != 0, definition->getDiameter(),
                           variableLengths.get(), segmentStep);
        for (std::size_t i = 0; i < labelTexts.strings.size(); ++i)
            appendText(labelTexts.strings[i], labelTexts.positions[i], labelTexts.directions[i]);
    }

    // The comparison is strict: with a filletDiameter of 20, a bar of 20 keeps its full leg
    // lengths, while a bar of 25 has each bend split off as a value of its own.
    const bool showBends = barDiameter > filletDiameter;
    const bool bendLabels = showBends && labelBends;
    hasStartHook = ends[0].type != 0;
    hasEndHook = ends[1].type != 0;
    // Corners come before hooks, because roundCorners checks its array sizes against the bare
    // outline. With the hook vertices already added the sizes would differ and it would return
    // without rounding a corner.
    roundCorners(showBends, &values, cornerRadii, cornerAngles, &segmentStep,
                 /*overrides=*/nullptr);
    // On an outline of two vertices the start hook moves the very point that addEndHook then takes
    // as its neighbour, so the order of the two calls matters there.
    if (hasStartHook)
        addStartHook(ends[0], &values, /*flip=*/false);
    if (hasEndHook)
        addEndHook(ends[1], &values, /*flip=*/false);

    resizeDimensionItems(bendLabels);
    layoutTexts(bendLabels, showBends, values, arcRadii, cornerRadii, segmentStep);
    resizeTextArrays();
    if (opened != nullptr)
        opened->close();
    return Acad::eOk;
}

// The vertices, kinds and bulges are parallel arrays and have to be emptied together. The variable
// length list is dropped too, since buildVariableLengthList makes none for a definition that is
// not variable and the old one would survive.
void Korvane::clearGeometry() {
    vertices.clear();
    textPositions.clear();
    textDirections.clear();
    bulges.clear();
    vertexKinds.clear();
    texts.clear();
    obliqueLabels.clear();
    arcRecords.clear();
    variableLengths.reset();
}

// Rebuilds vertices, bulges and hooks alone, without labels or texts. It opens the definition
// itself whatever cachedDefinition holds, and it appends to the vertex arrays without clearing
// them, so they must be empty at the call.
Acad::ErrorStatus Korvane::rebuildOutline() {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    OutlineSource outline;
    const Acad::ErrorStatus es = loadOutline(definition.object(), &outline);
    auto& [ends, values, arcRadii, cornerRadii, cornerAngles, segmentStep] = outline;
    hasStartHook = ends[0].type != 0;
    hasEndHook = ends[1].type != 0;
    applyPlacement();
    // The values are local to this method and are not read once the hooks are on, so the legs need
    // no shortening.
    roundCorners(/*adjustValues=*/false, &values, cornerRadii, cornerAngles, &segmentStep,
                 /*overrides=*/nullptr);
    if (hasStartHook)
        addStartHook(ends[0], &values, /*flip=*/false);
    if (hasEndHook)
        addEndHook(ends[1], &values, /*flip=*/false);
    return es;
}

// Of the three rounding steps the outline keeps just the one for segments; the rest comes from the
// longer overload.
Acad::ErrorStatus Korvane::loadOutline(OmRcBarDefinition* definition, OutlineSource* outline) {
    double totalStep = 0.0, arcStep = 0.0;
    definition->getRoundingSteps(&totalStep, &outline->segmentStep, &arcStep);
    return loadOutline(definition, &outline->ends[0], &outline->ends[1], &outline->values,
                       &outline->arcRadii, &outline->cornerRadii, &outline->cornerAngles);
}

// Loads the definition's vertices, scales them to drawing units and appends them to the member
// arrays, while the lengths and radii it hands out stay in definition units. An arc's three points
// become one vertex with a bulge followed by the arc's end.
Acad::ErrorStatus Korvane::loadOutline(OmRcBarDefinition* definition, OmRcBarEnd* startEnd,
                                       OmRcBarEnd* endEnd, std::vector<double>* values,
                                       std::vector<double>* arcRadii,
                                       std::vector<double>* cornerRadii,
                                       std::vector<double>* cornerAngles) {
    OmRcBarVertexArray shape;
    // The middle variant is loaded without a variable length list; the other branch builds one
    // when the definition is variable.
    if (madeFrom() == kMadeFromDefinition)
        loadMiddleVariant(definition, &shape, values);
    else
        loadDefinitionVertices(definition, &shape, values);
    const int n = shape.length();

    // Tells on which side of the last segment the outline lies, and addEndHook turns its direction
    // by it. With the last points (0,5), (0,0), (10,0) the product is -50 and the flag is set;
    // with (0,-5) first it is 50 and the flag stays 0. Two vertices alone have no third point, so
    // the definition's plane point stands in.
    endHookMirrored = 0;
    if (n > 1) {
        const AcGePoint3d a = shape.at(n - 1)->drawnPoint;
        const AcGePoint3d b = shape.at(n - 2)->drawnPoint;
        const AcGePoint3d c = n > 2 ? shape.at(n - 3)->drawnPoint : definition->getPlanePoint();
        endHookMirrored = AcGeVector3d::kZAxis.crossProduct(b - a).dotProduct(c - a) < 0.0;
    }
    barDiameter = definition->getDiameter();
    OmRcBarEnd ends[2];
    definition->getEnds(ends);
    *startEnd = ends[0];
    *endEnd = ends[1];

    // A zero factor leaves the points unscaled and also skips the division of the radius further
    // down.
    const double s = unitSizeFactor();
    std::vector<AcGePoint3d> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        points.push_back(s != 0.0 ? AcGePoint3d::kOrigin +
                                        (shape.at(j)->drawnPoint - AcGePoint3d::kOrigin) * s
                                  : shape.at(j)->drawnPoint);

    for (int j = 0; j < n; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        // One radius and one angle go in for each inner vertex that the loop visits. An arc's
        // middle point is skipped below, so both arrays stay two shorter than the member vertices,
        // as roundCorners demands: five points with an arc starting at index 1 give four vertices
        // and two radii.
        if (j > 0 && j < n - 1) {
            cornerRadii->push_back(shape.at(j)->bendRadius);
            cornerAngles->push_back((points[k - 1] - points[k])
                                        .angleTo(points[k + 1] - points[k], AcGeVector3d::kZAxis));
        }
        // An arc needs its middle and its end; a flag on one of the last two
        // vertices starts none.
        if (shape.at(j)->isArcStart() && j + 2 < n) {
            addArcSegment(points[k], points[k + 1], points[k + 2]);
            double bulge = 0.0, radius = 0.0;
            arcThroughThree(points[k], points[k + 1], points[k + 2], &bulge, &radius);
            // The radius was measured on scaled points. Dividing brings it back to definition
            // units, the units of bendRadius: with a factor of 0.1, a measured 50 is stored as
            // 500.
            if (s != 0.0)
                radius /= s;
            appendVertex(points[k], kShapeArc, bulge);
            arcRadii->push_back(radius);
            // Steps over the middle point, so that the loop's own increment lands on the arc's
            // end, which may itself start another arc.
            ++j;
            continue;
        }
        appendVertex(points[k], kStraight, /*bulge=*/0.0);
    }
    return Acad::eOk;
}

namespace {

/// A corner's fillet arc: where it leaves the leg before the corner, its
/// bulge, and where it joins the leg after.
struct CornerFillet {
    AcGePoint3d start;
    double bulge = 0.0;
    AcGePoint3d end;
};

/// The fillet of radius `r` at `corner` between the legs from `before` and
/// to `after`, set back along each leg no farther than its length; an
/// override gives its points and the size of its bulge.
CornerFillet filletAt(const AcGePoint3d& before, const AcGePoint3d& corner,
                      const AcGePoint3d& after, double r, const AcGeTol& tol,
                      const FilletOverride* override) {
    const AcGeVector3d a = before - corner;
    const AcGeVector3d b = after - corner;
    double setback = r;
    CornerFillet fillet;
    // Parallel legs have no turn to round: the bulge stays 0 and the setback stays `r`. Otherwise
    // `e` is the signed turn at the corner. For legs at 90 degrees it is -90 degrees, which gives
    // a setback of r * tan(45) = r and a bulge of tan(-22.5) = -0.414, a clockwise arc.
    if (!a.crossProduct(b).isZeroLength(tol)) {
        const double e = a.angleTo(b, AcGeVector3d::kZAxis) - kHalfTurn;
        setback = std::fabs(e - kHalfTurn) <= 1e-6 ? r : r * std::tan(std::fabs(e) / 2.0);
        fillet.bulge = std::tan(e / 4.0);
    }
    fillet.start = corner;
    // The zero-length test keeps a vertex that coincides with its neighbour from being normalised.
    // A setback longer than the leg stops at the neighbour, and the bulge is not adapted to that.
    if (!a.isZeroLength())
        fillet.start += a.normal() * std::min(a.length(), setback);
    fillet.end = corner;
    if (!b.isZeroLength())
        fillet.end += b.normal() * std::min(b.length(), setback);
    if (override != nullptr) {
        fillet.start = override->first;
        // Only the size comes from the override; the sign follows the turn computed from the legs,
        // so the arc keeps bending the right way.
        fillet.bulge = std::copysign(std::fabs(override->bulge), fillet.bulge);
        fillet.end = override->second;
    }
    return fillet;
}

} // namespace

// Replaces each corner outside an arc by two vertices, the fillet's start with its bulge and the
// fillet's end. The results go to new arrays because the loop still reads the old neighbours, and
// they are swapped in together at the end.
void Korvane::roundCorners(bool adjustValues, std::vector<double>* values,
                           const std::vector<double>& cornerRadii,
                           const std::vector<double>& cornerAngles, const double* step,
                           const std::vector<FilletOverride>* overrides) {
    const double sizeFactor = unitSizeFactor();
    AcGeTol tol;
    makeTolerance(&tol, sizeFactor);
    const std::size_t n = vertices.size();
    // The sizes must fit an outline without hooks; if one does not, everything is left untouched.
    if (n < 3 || cornerRadii.size() != n - 2 || cornerAngles.size() != n - 2 ||
        values->size() != n - 1)
        return;

    std::vector<AcGePoint3d> newVertices{vertices[0]};
    std::vector<double> newBulges{bulges[0]};
    std::vector<int> newKinds{vertexKinds[0]};
    std::vector<double> newValues{(*values)[0]};
    // Stays true from an arc's first vertex through the vertex after it, so neither end of an arc
    // is rounded. With kinds arc, straight, straight at 1, 2 and 3, vertices 1 and 2 are copied
    // and 3 is the first to get a fillet.
    bool inArc = vertexKinds[0] == kShapeArc;
    std::size_t nextOverride = 0;
    const double placementScale = placement.scale();

    for (std::size_t i = 1; i + 1 < n; ++i) {
        const std::size_t j = i - 1;
        const FilletOverride* override = nullptr;
        // Overrides are taken strictly in order, so they must be sorted by vertexIndex, counted
        // before rounding. One that names a vertex of an arc is passed over without effect.
        if (overrides != nullptr && nextOverride < overrides->size() &&
            (*overrides)[nextOverride].vertexIndex == static_cast<int>(i))
            override = &(*overrides)[nextOverride++];
        if (vertexKinds[i] == kShapeArc)
            inArc = true;
        if (inArc) {
            newVertices.push_back(vertices[i]);
            newKinds.push_back(vertexKinds[i]);
            newBulges.push_back(bulges[i]);
            newValues.push_back((*values)[i]);
        } else {
            // The tangent is capped at 5 so that a very sharp corner cannot take an endless cut:
            // at 90 degrees it is 1, and at 10 degrees 11.4 becomes 5. The cut stays in definition
            // units like the values, while the fillet's radius below is scaled for the drawing.
            const double t = std::fabs(std::tan(0.5 * (kHalfTurn - cornerAngles[j])));
            double cut = std::min(t, 5.0) * cornerRadii[j];
            roundToMultiple(step != nullptr ? *step : 0.0, &cut);
            const CornerFillet fillet =
                filletAt(vertices[i - 1], vertices[i], vertices[i + 1],
                         cornerRadii[j] * placementScale * sizeFactor, tol, override);
            // The cut is taken from both legs and given to the bend, so the sum holds: legs of
            // 1000 and 600 with a cut of 100 become 900, 200 and 500. Without adjustment the bend
            // gets no entry, and the values count legs, not segments.
            if (adjustValues)
                newValues.back() -= cut;
            newVertices.push_back(fillet.start);
            newKinds.push_back(kBendFillet);
            newBulges.push_back(fillet.bulge);
            if (adjustValues)
                newValues.push_back(2.0 * cut);
            newVertices.push_back(fillet.end);
            newKinds.push_back(kStraight);
            newBulges.push_back(0.0);
            newValues.push_back((*values)[i] - (adjustValues ? cut : 0.0));
        }
        if (vertexKinds[i] != kShapeArc)
            inArc = false;
    }
    newVertices.push_back(vertices[n - 1]);
    newKinds.push_back(kLastVertex);
    newBulges.push_back(bulges[n - 1]);
    vertices = std::move(newVertices);
    vertexKinds = std::move(newKinds);
    bulges = std::move(newBulges);
    *values = std::move(newValues);
}

void Korvane::addStartHook(OmRcBarEnd end, std::vector<double>* values, bool flip) {
    if (vertices.size() < 2)
        return;
    // The points run outwards: the bar's new end, the end of the hook's arc, then the free tip.
    // They go in reversed here, since the tip becomes the first vertex, and the bulge holds for
    // the way from arc end to bar.
    AcGePoint3d points[3];
    const double bulge = computeHook(end, vertices[0], vertices[1], bulges[0], flip, points);
    vertices[0] = points[0];
    vertices.insert(vertices.begin(), {points[2], points[1]});
    vertexKinds.insert(vertexKinds.begin(), {kHookStraight, kHookArc});
    bulges.insert(bulges.begin(), {0.0, bulge});
    values->insert(values->begin(), {end.roundedLength, 0.0});
}

void Korvane::addEndHook(OmRcBarEnd end, std::vector<double>* values, bool flip) {
    const std::size_t n = vertices.size();
    if (n < 2)
        return;
    const std::size_t m = n - 1;
    // `end` is a copy, so turning its direction leaves the caller's data alone.
    if (endHookMirrored)
        end.direction = -end.direction;
    AcGePoint3d points[3];
    // The last segment is looked at backwards, from the end to its neighbour, so its bulge changes
    // sign on the way in. The hook's own bulge is negated below for the opposite reason: the arc
    // is now run from the bar outwards.
    const double bulge =
        computeHook(end, vertices[m], vertices[m - 1], -bulges[m - 1], flip, points);
    vertices[m] = points[0];
    bulges[m] = -bulge;
    vertexKinds[m] = kHookArc;
    appendVertex(points[1], kHookStraight, /*bulge=*/0.0);
    values->push_back(0.0);
    appendVertex(points[2], kLastVertex, /*bulge=*/0.0);
    values->push_back(end.roundedLength);
}

double Korvane::computeHook(const OmRcBarEnd& end, const AcGePoint3d& endPoint,
                            const AcGePoint3d& neighbour, double bulge, bool flip,
                            AcGePoint3d points[3]) const {
    // The hook is worked out in unrotated axes and then turned back. The scale is still in the
    // points, so it is passed along with the unit factor. A mirrored placement reverses arcs,
    // hence the change of sign both going in and coming out.
    const AcGeMatrix3d rotation = rotationOf(placement);
    const AcGeMatrix3d unrotate = rotation.inverse();
    if (unrotate.det() < 0.0)
        bulge = -bulge;
    double hookBulge = 0.0;
    computeHookVertices(end, unrotate * endPoint, unrotate * neighbour, bulge, barDiameter,
                        unitSizeFactor() * placement.scale(), flip, points, &hookBulge);
    for (int i = 0; i < 3; ++i)
        points[i] = rotation * points[i];
    return rotation.det() < 0.0 ? -hookBulge : hookBulge;
}

void Korvane::applyPlacement() {
    for (AcGePoint3d& vertex : vertices)
        vertex.transformBy(placement);
    // For a matrix that does not tie the plane to Z, this product has the sign of the plane's own
    // mirroring. A mirror in X alone gives -1 and turns the bulges; a flip of Z alone gives -1 *
    // -1 = 1 and leaves them.
    if (placement.det() * placement(2, 2) < 0.0)
        for (double& bulge : bulges)
            bulge = -bulge;
}

void Korvane::addArcSegment(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&) {}

void Korvane::appendVertex(const AcGePoint3d& point, int kind, double bulge) {
    vertices.push_back(point);
    vertexKinds.push_back(kind);
    bulges.push_back(bulge);
}

// Follows the references first, since that can change the definition and the placement, then
// rebuilds the figure, and last the label, which uses what the figure's rebuild worked out.
void Korvane::updateIfFlagged() {
    if (updateFlags == 0)
        return;
    // Only an upgrade made here is undone by downgradeOpen; a summary that was already open for
    // write stays so. If the upgrade fails for another reason, the references are skipped but the
    // figure is still rebuilt.
    const Acad::ErrorStatus upgrade = upgradeOpen();
    const bool upgraded = upgrade == Acad::eOk;
    // A summary outside the drawing (the copy a save draws its graphics
    // with) rebuilds its figure and label alone: the bookkeeping of its
    // references would change the definitions and the other summaries.
    if (!objectId().isNull() && (upgraded || upgrade == Acad::eWasOpenForWrite)) {
        updateFromReferences();
        bool incomplete = false;
        const bool obsolete = isObsolete(&incomplete);
        // With an incomplete formwork list the bar count may be too low, so the summary is not
        // erased on its strength. updateFlags stays set on this return, and the next call tries
        // again.
        if (incomplete || obsolete) {
            if (obsolete && !incomplete)
                erase();
            if (upgraded)
                downgradeOpen();
            return;
        }
    }
    // A text update rebuilds the figure as well, because the label draws on lengthInForms and
    // variableLengths, which rebuildGeometry renews. The definition's matrix is followed first, as
    // it alters the placement used there.
    if ((updateFlags & (kUpdateText | kUpdateGeometry)) != 0) {
        followDefinitionMatrix();
        rebuildGeometry();
    }
    if ((updateFlags & kUpdateText) != 0) {
        std::wstring label;
        LabelFigures figures;
        buildLabelText(&label, &figures);
        if (description != nullptr) {
            shownFigures = figures;
            // The label is split at its last backslash: `a\b\c` gives `a\b` and `c`. The second
            // part is copied out before the label is cut short.
            const std::size_t slash = label.rfind(L'\\');
            if (slash == std::wstring::npos) {
                description->setTextLines(label.c_str(), /*second=*/nullptr);
            } else {
                const std::wstring second = label.substr(slash + 1);
                label.resize(slash);
                description->setTextLines(label.c_str(), second.c_str());
            }
        }
    }
    // This also clears the text flag that attachToDefinition may have raised during this call; it
    // was set before the tests above and has been served by them.
    updateFlags = 0;
    if (upgraded)
        downgradeOpen();
}

void Korvane::setUpdateFlags(Adesk::UInt32 bits) {
    assertWriteEnabled();
    // Bits are added to those already waiting, so a request for text does not cancel an earlier
    // one for geometry.
    updateFlags |= bits;
}

void Korvane::clearUpdateFlags() {
    assertWriteEnabled();
    updateFlags = 0;
}

void Korvane::setCurrentVersion() {
    assertWriteEnabled();
    version = kCurrentVersion;
}
