// The spatial summary's figure: the shape loaded and projected into the
// summary plane, its texts laid out, and its drawing, proxy graphics and
// explode with the projected arcs.
#include "summary/KorvaneSpatial.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/AngleUtilities.h"
#include "core/UnitsAndInputs.h"
#include "summary/Arrowheads.h"
#include "summary/SpatialView.h"
#include "summary/SummaryLabelLayout.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGeContext.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <new>
#include <span>

namespace {

/// The shape type whose last leg a side view folds into the second.
constexpr int kFoldedShapeType = 54;
/// Segments of a projected arc in an outline polyline.
constexpr Adesk::Int32 kArcSegments = 32;

// One override per bend, in the same order, giving roundCorners the tangent points and bulge of a
// corner as the view shows it. No bends give an empty list.
std::vector<FilletOverride> filletsOf(const std::vector<SpatialBendRecord>& bends) {
    std::vector<FilletOverride> fillets;
    fillets.reserve(bends.size());
    for (const SpatialBendRecord& bend : bends)
        fillets.push_back(FilletOverride{bend.vertexIndex, bend.firstTangentPoint,
                                         bend.secondTangentPoint, bend.bulge});
    return fillets;
}

// Drops z, since the vertices of an AcDbPolyline are two-dimensional.
AcGePoint2d planPoint(const AcGePoint3d& point) {
    return AcGePoint2d(point.x, point.y);
}

} // namespace

// Rebuilds the whole figure in a fixed order: load, project, fold where it applies, round and
// hook, place, then lay out the texts. A definition that cannot be opened returns before
// clearGeometry, so the previous figure stays as it was.
Acad::ErrorStatus KorvaneSpatial::rebuildGeometry() {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();

    clearGeometry();
    OutlineSource outline;
    // A failed load does not end the rebuild: the remaining steps run on what was loaded, and the
    // status is answered at the end.
    const Acad::ErrorStatus es = loadOutline(definition.object(), &outline);
    auto& [ends, values, arcRadii, cornerRadii, cornerAngles, segmentStep] = outline;

    std::vector<SpatialBendRecord> bends;
    // The bends found here replace the plain fillets in finishOutline, and the mirror answer
    // decides the side on which the hooks are added.
    const bool mirrored = project(viewMatrix, cornerRadii, &bends);

    // In a side view the last leg of this shape is folded into the second;
    // a shape too short for it is drawn as it is.
    const bool folded = definition->getShapeType() == kFoldedShapeType && isPlanarView() &&
                        vertices.size() >= 4 && values.size() >= 3 && !cornerRadii.empty() &&
                        !cornerAngles.empty();
    // The fold measures and labels the placed outline, so the placement is applied here, ahead of
    // its usual turn. The same flag skips the later applyPlacement call; without that the outline
    // would be placed twice.
    if (folded) {
        applyPlacement();
        // The second leg grows by the third value divided by pi. With values[1] = 300 and
        // values[2] = 314.159 the length becomes about 400, and the third vertex moves to 400 from
        // the second along the leg's old direction.
        const double length = values[1] + values[2] / kPi;
        values[1] = length;
        vertices[2] = vertices[1] + (vertices[2] - vertices[1]).normal() * length;
        // Three vertices leave two legs and one corner, so the parallel lists are cut to match:
        // three bulges and kinds, two values, one radius and one angle. The size tests in the
        // folded condition keep the indexing above in range.
        vertices.resize(3);
        bulges.resize(3);
        vertexKinds.resize(3);
        values.resize(2);
        cornerRadii.resize(1);
        cornerAngles.resize(1);
        // The leg that was dropped still has its direction in the list, so the directions are
        // renewed from the folded vertices before the labels use them.
        refreshLabelDirections();
        UnitsAndInputs units;
        SummaryTextList labelTexts;
        labelTexts.keepsFlags = false;
        buildObliqueLabels(&units, labelLengthUnit(), values, vertices, labelDirections,
                           &obliqueLabels, baseDirection, textStyle, textOffset, &labelTexts,
                           definition->measuredOnAxis != 0, definition->getDiameter(),
                           variableLengths.get(), segmentStep);
        // String, position and direction of a text share one index across the three member lists,
        // so they are appended together.
        for (std::size_t i = 0; i < labelTexts.strings.size(); ++i) {
            texts.push_back(labelTexts.strings[i]);
            textPositions.push_back(labelTexts.positions[i]);
            textDirections.push_back(labelTexts.directions[i]);
        }
    }

    // A bar exactly as thick as filletDiameter keeps sharp corners. Bend labels depend on
    // rounding, so labelBends alone does not bring them out.
    const bool rounding = barDiameter > filletDiameter;
    const bool bendLabels = rounding && labelBends;
    finishOutline(ends, rounding, mirrored, &values, cornerRadii, cornerAngles, segmentStep, bends);
    if (!folded)
        applyPlacement();
    // The bar's own origin, carried through the placement, serves as the first vertex point; it is
    // not read from the vertices list.
    firstVertex = AcGePoint3d::kOrigin;
    firstVertex.transformBy(placement);

    resizeDimensionItems(bendLabels);
    layoutTexts(bendLabels, rounding, values, arcRadii, cornerRadii, segmentStep);
    resizeTextArrays();
    return es;
}

// Unlike rebuildGeometry this neither clears the figure first nor applies the placement or lays
// out texts. The view angles and the scale of the placement still enter through project.
Acad::ErrorStatus KorvaneSpatial::rebuildOutline() {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    OutlineSource outline;
    const Acad::ErrorStatus es = loadOutline(definition.object(), &outline);
    auto& [ends, values, arcRadii, cornerRadii, cornerAngles, segmentStep] = outline;
    AcGeMatrix3d view;
    // The standard view is worked out from the loaded 3D vertices, so this must come after
    // loadOutline and before project flattens them.
    spatialViewMatrix(definition->getShapeType(), vertices, &view);
    std::vector<SpatialBendRecord> bends;
    project(view, cornerRadii, &bends);
    // The mirror answer of project is dropped: corners stay sharp here and the hooks take the
    // unflipped side.
    finishOutline(ends, /*rounding=*/false, /*flip=*/false, &values, cornerRadii, cornerAngles,
                  segmentStep, bends);
    return es;
}

// The vertices, bulges and kinds are handed over as members together with the 3D arcs of the load.
// Those arcs serve this one projection and are cleared after it, so that none remain for the next
// rebuild.
bool KorvaneSpatial::project(const AcGeMatrix3d& view, const std::vector<double>& cornerRadii,
                             std::vector<SpatialBendRecord>* bends) {
    bool mirrored = false;
    projectSpatialOutline(view, viewElevation, viewAzimuth, placement.scale(), vertices, bulges,
                          vertexKinds, cornerRadii, &shapeArcs, &arcs, bends, &mirrored);
    shapeArcs.clear();
    return mirrored;
}

// The overrides name corners by vertex index, so the corners are rounded before the hooks add to
// the outline. The step is this call's own copy, so a change made to it by roundCorners does not
// reach the caller.
void KorvaneSpatial::finishOutline(const OmRcBarEnd ends[2], bool rounding, bool flip,
                                   std::vector<double>* values,
                                   const std::vector<double>& cornerRadii,
                                   const std::vector<double>& cornerAngles, double step,
                                   const std::vector<SpatialBendRecord>& bends) {
    // An end of type 0 has no hook.
    hasStartHook = ends[0].type != 0;
    hasEndHook = ends[1].type != 0;
    const std::vector<FilletOverride> fillets = filletsOf(bends);
    roundCorners(rounding, values, cornerRadii, cornerAngles, &step, &fillets);
    if (hasStartHook)
        addStartHook(ends[0], values, flip);
    if (hasEndHook)
        addEndHook(ends[1], values, flip);
}

// ---- Drawing ----------------------------------------------------------------

Adesk::Boolean KorvaneSpatial::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    // Answers true with nothing drawn when the update fails or there is no segment to show.
    if (!updateForDrawing() || vertices.size() < 2)
        return Adesk::kTrue;
    worldDraw->subEntityTraits().setSelectionMarker(kOutlineMarker);
    UnitsAndInputs units;
    const double width = outlineWidth(&units);

    // The outline is drawn in pieces that end where a projected arc starts.
    AcDbPolyline piece;
    // Draws the collected piece and empties the polyline for the next one. A piece of a single
    // vertex has no segment and is only discarded.
    const auto drawPiece = [&] {
        if (piece.numVerts() > 1) {
            piece.setConstantWidth(width);
            worldDraw->geometry().pline(piece, /*fromIndex=*/0, piece.numVerts() - 1);
        }
        piece.reset(Adesk::kFalse, /*numVerts=*/0);
    };
    // With vertices A, B, C, D and B marked as an arc start, the pieces are A-B and C-D; the
    // projected arc drawn afterwards fills the gap from B to C.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const AcGePoint2d point = planPoint(vertices[i]);
        AcGePoint2d last;
        if (piece.numVerts() > 0)
            piece.getPointAt(piece.numVerts() - 1, last);
        if (piece.numVerts() == 0 || !point.isEqualTo(last, AcGeContext::gTol))
            piece.addVertexAt(piece.numVerts(), point, i < bulges.size() ? bulges[i] : 0.0);
        // Tested even when the point was dropped as a repeat, so an arc start ends its piece
        // either way.
        if (i < vertexKinds.size() && vertexKinds[i] == kShapeArc)
            drawPiece();
    }
    // The outline after the last arc start has nothing to end it inside the loop, so it is drawn
    // here.
    drawPiece();
    for (const std::unique_ptr<SpatialArc>& arc : arcs)
        if (arc != nullptr)
            arc->draw(worldDraw, width);
    drawTexts(worldDraw);
    drawDescription(worldDraw);
    return Adesk::kTrue;
}

// The answer of updateForDrawing is not used, so the proxy graphics show whatever figure is held
// at that point.
void KorvaneSpatial::saveAs(AcGiWorldDraw* worldDraw, AcDb::SaveType saveType) {
    assertReadEnabled();
    updateForDrawing();
    std::vector<const SpatialArc*> projected;
    projected.reserve(arcs.size());
    // Borrowed pointers; the summary keeps ownership. Null entries are passed on as well, so that
    // positions in the list still match the order of the arcs.
    for (const std::unique_ptr<SpatialArc>& arc : arcs)
        projected.push_back(arc.get());
    drawOutlineSegmentsWithArcs(worldDraw, vertices, bulges, vertexKinds, kShapeArc, projected);
    drawTexts(worldDraw);
    drawDescriptionProxy(worldDraw, static_cast<int>(saveType));
}

// The new polyline is handed over through entitySet. When memory runs out nothing is appended.
Acad::ErrorStatus KorvaneSpatial::makeOutlinePolyline(AcDbVoidPtrArray& entitySet) const {
    auto* outline = new (std::nothrow) AcDbPolyline(static_cast<unsigned int>(vertices.size()));
    if (outline == nullptr)
        return Acad::eOutOfMemory;
    outline->setColorIndex(256);
    outline->setLayer(layerId(), Adesk::kTrue, /*allowHiddenLayer=*/false);
    UnitsAndInputs units;
    outline->setConstantWidth(outlineWidth(&units));
    appendOutlineVertices(outline);
    entitySet.append(outline);
    return Acad::eOk;
}

// The answer counts outline vertices, not polyline vertices: four vertices with one repeat and one
// projected arc still answer 4, although the polyline lacks the repeat and has gained the arc's
// points.
int KorvaneSpatial::appendOutlineVertices(AcDbPolyline* polyline) const {
    std::size_t nextArc = 0;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const bool arcStart = i < vertexKinds.size() && vertexKinds[i] == kShapeArc;
        // An arc start gets no bulge, because its curve comes from the points appended after it; a
        // bulge would bend the first short segment too.
        const double bulge = arcStart || i >= bulges.size() ? 0.0 : bulges[i];
        if (i == 0 || !vertices[i].isEqualTo(vertices[i - 1], AcGeContext::gTol))
            polyline->addVertexAt(polyline->numVerts(), planPoint(vertices[i]), bulge);
        if (arcStart) {
            if (nextArc < arcs.size() && arcs[nextArc] != nullptr)
                arcs[nextArc]->appendPoints(polyline, kArcSegments);
            // Advances for a null or absent arc too, so that each later arc start still finds its
            // own entry.
            ++nextArc;
        }
    }
    return static_cast<int>(vertices.size());
}

Acad::ErrorStatus KorvaneSpatial::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    makeOutlinePolyline(entitySet);
    explodeTextsAndItems(entitySet);
    explodeDescription(entitySet);
    return Acad::eOk;
}
