// The fitted bar scheme drawn into a world draw, or recorded as proxy
// graphics: the outline, the dashed leaders and radius marks, the ring's
// diameter, the spring's figure and dimensions, and the texts.
#include "modules/korvane/BarSchemeContext.h"

#include "core/DatabaseUtilities.h"
#include "summary/Arrowheads.h"
#include "summary/SpringDimensionRecord.h"

#include "host/db/AcDbAlignedDimension.h"
#include "host/db/AcDbPolyline.h"
#include "host/gi/AcCmColor.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

/// Segments per turn of a spring in proxy graphics.
constexpr int kProxySpringSegments = 16;
/// The colour that stands for a text colour of 0 in dimensions.
constexpr Adesk::UInt16 kDefaultDimensionColor = 7;

// A plain cast without mapping or range check, so the integer weights kept in the context must
// already be values of AcDb::LineWeight, where -1 is by layer.
AcDb::LineWeight lineWeightOf(Adesk::Int32 weight) {
    return static_cast<AcDb::LineWeight>(weight);
}

/// Keeps a draw's colour and line weight and gives them back at the end of
/// the scope.
class KeptTraits {
public:
    // Members are initialised in declaration order, so the traits reference is bound before the
    // colour and weight are read through it.
    explicit KeptTraits(AcGiWorldDraw* worldDraw)
        : traits(worldDraw->subEntityTraits()), color(traits.color()),
          lineWeight(traits.lineWeight()) {}
    ~KeptTraits() {
        traits.setColor(color);
        traits.setLineWeight(lineWeight);
    }
    // A copy would restore the same traits a second time, at the end of its own scope.
    KeptTraits(const KeptTraits&) = delete;
    KeptTraits& operator=(const KeptTraits&) = delete;

private:
    // A reference into the world draw, which must outlive this object.
    AcGiSubEntityTraits& traits;
    Adesk::UInt16 color;
    AcDb::LineWeight lineWeight;
};

} // namespace

// Makes the one dimension that drawSpringDimensions reuses for each record. A later call keeps the
// existing object and its settings, so text height, gap and text colour must be set before the
// first call. If the allocation fails the pointer stays null and the spring's dimensions are not
// drawn.
void BarSchemeContext::createLabelDimension() {
    if (labelDimension != nullptr)
        return;
    labelDimension.reset(new (std::nothrow) AcDbAlignedDimension(
        AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin));
    if (labelDimension == nullptr)
        return;
    AcDbAlignedDimension& dimension = *labelDimension;
    // The sizes follow the text height: a height of 2.5 gives arrows of 1.25, extension lines
    // starting 1.25 off the measured points and running 2.5 past the dimension line.
    dimension.setDimasz(textHeight / 2.0);
    dimension.setDimtxt(textHeight);
    dimension.setDimgap(gap / 2.0);
    // Text sits above the dimension line, may be moved freely without a leader, and stays
    // horizontal between the extension lines.
    dimension.setDimtad(1);
    dimension.setDimtmove(2);
    dimension.setDimtih(true);
    dimension.setDimexo(textHeight / 2.0);
    dimension.setDimexe(textHeight);
    dimension.setDimblk(L"Open30");
    // Index 0 would mean by block, so it is replaced before the entity, text, line and extension
    // line colours are set from the same value.
    const Adesk::UInt16 colorIndex =
        textColor != 0 ? static_cast<Adesk::UInt16>(textColor) : kDefaultDimensionColor;
    dimension.setColorIndex(colorIndex, Adesk::kTrue);
    AcCmColor color;
    color.setColorIndex(colorIndex);
    dimension.setDimclrt(color);
    dimension.setDimclrd(color);
    dimension.setDimclre(color);
    // With a scale of 1 the sizes set above count as drawing units unchanged.
    dimension.setDimscale(1.0);
    // Both ends take the dimblk arrow instead of separate blocks for each end.
    dimension.setDimsah(false);
}

// Draws the outline first, then the marks of the scheme's kind, then the texts. The steps change
// colour and weight as they go, and the kept traits undo that for the caller on return.
void BarSchemeContext::draw(AcGiWorldDraw* worldDraw) {
    const KeptTraits kept(worldDraw);
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    traits.setColor(static_cast<Adesk::UInt16>(outlineColor));
    traits.setLineWeight(lineWeightOf(outlineLineWeight));

    // A spatial arc's own segment is left out of the polylines: the arc is
    // drawn as its projection below.
    AcDbPolyline outline(static_cast<unsigned int>(outlinePoints.size()));
    for (std::size_t i = 0; i < outlinePoints.size(); ++i) {
        // Segments without a bulge entry are straight.
        const double bulge = i < bulges.size() ? bulges[i] : 0.0;
        outline.addVertexAt(outline.numVerts(), AcGePoint2d(outlinePoints[i].x, outlinePoints[i].y),
                            bulge, -1.0, -1.0);
        // The flag belongs to the vertex where the arc's segment starts. With vertices 0 to 4 and
        // vertex 1 flagged, the first polyline holds 0 and 1, the second 2, 3 and 4, and the
        // segment from 1 to 2 is left out.
        if (i < vertexFlags.size() && vertexFlags[i] == kSpatialArcVertex) {
            worldDraw->geometry().pline(outline);
            outline.reset(Adesk::kFalse, 0);
        }
    }
    // Nothing remains when the last vertex was flagged or there were no points.
    if (outline.numVerts() > 0)
        worldDraw->geometry().pline(outline);

    switch (kind) {
    case kPlainScheme:
        drawDashedItems(worldDraw);
        break;
    case kRingScheme:
        drawRingDiameter(worldDraw);
        break;
    case kSpringScheme:
        // The figure comes before the dimensions because it needs the outline's traits, which
        // drawSpringDimensions replaces with the texts' traits.
        drawSpringOutline(worldDraw, springHeights, springPitches, springFrame(), 0.0);
        drawSpringDimensions(worldDraw);
        break;
    case kSpatialScheme:
        for (const auto& arc : spatialArcs)
            arc->draw(worldDraw, 0.0);
        drawDashedItems(worldDraw);
        break;
    }
    drawTexts(worldDraw);
}

// Records the scheme as simple geometry. The traits stay as the last step set them, since nothing
// here gives them back.
void BarSchemeContext::saveAs(AcGiWorldDraw* worldDraw) {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    traits.setColor(static_cast<Adesk::UInt16>(outlineColor));
    traits.setLineWeight(lineWeightOf(outlineLineWeight));
    switch (kind) {
    case kPlainScheme:
        drawOutlineSegments(worldDraw, outlinePoints, bulges);
        drawDashedItems(worldDraw);
        drawTexts(worldDraw);
        break;
    case kRingScheme:
        drawOutlineSegments(worldDraw, outlinePoints, bulges);
        drawRingDiameter(worldDraw);
        drawTexts(worldDraw);
        break;
    case kSpringScheme: {
        // The polyline only collects the wave's vertices; what is recorded is a plain 3D polyline
        // through them, at 16 segments or 22.5 degrees each per turn.
        AcDbPolyline wave(0);
        addSpringVertices(&wave, springHeights, springPitches, springFrame(), kProxySpringSegments);
        std::vector<AcGePoint3d> points(wave.numVerts());
        for (unsigned int i = 0; i < wave.numVerts(); ++i)
            wave.getPointAt(i, points[i]);
        if (!points.empty())
            worldDraw->geometry().polyline(static_cast<Adesk::UInt32>(points.size()),
                                           points.data());
        drawSpringDimensions(worldDraw);
        break;
    }
    case kSpatialScheme: {
        // Borrowed pointers for this one call; spatialArcs keeps ownership.
        std::vector<const SpatialArc*> arcs;
        arcs.reserve(spatialArcs.size());
        for (const auto& arc : spatialArcs)
            arcs.push_back(arc.get());
        drawOutlineSegmentsWithArcs(worldDraw, outlinePoints, bulges, vertexFlags,
                                    kSpatialArcVertex, arcs);
        drawTexts(worldDraw);
        break;
    }
    }
}

void BarSchemeContext::drawTexts(AcGiWorldDraw* worldDraw) {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    traits.setColor(static_cast<Adesk::UInt16>(textColor));
    traits.setLineWeight(lineWeightOf(textLineWeight));
    // The three lists run in parallel, and the shortest sets the count so that no index passes the
    // end of another.
    const std::size_t count =
        std::min({texts.positions.size(), texts.strings.size(), texts.directions.size()});
    // A length of -1 means the string ends at its null, and the raw flag keeps percent codes from
    // being interpreted.
    for (std::size_t i = 0; i < count; ++i)
        worldDraw->geometry().text(texts.positions[i], AcGeVector3d::kZAxis, texts.directions[i],
                                   texts.strings[i].c_str(), -1, Adesk::kTrue, textStyle);
}

void BarSchemeContext::drawDashedItems(AcGiWorldDraw* worldDraw) {
    if (obliqueLabels.empty() && radiusMarks.empty())
        return;
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    const KeptTraits kept(worldDraw);
    // KeptTraits does not cover the linetype, so it is saved here and put back at the end.
    const AcDbObjectId keptLinetype = traits.lineTypeId();
    AcDbObjectId dashed;
    if (loadLinetype(L"DASHED", &dashed) != Acad::eOk)
        dashed = AcDbObjectId::kNull;
    traits.setColor(static_cast<Adesk::UInt16>(textColor));
    traits.setLineWeight(lineWeightOf(textLineWeight));
    for (const auto& label : obliqueLabels) {
        traits.setLineType(dashed);
        const AcGePoint3d leader[3] = {label->segmentStart, label->corner, label->segmentEnd};
        worldDraw->geometry().polyline(3, leader);
    }
    for (const auto& mark : radiusMarks) {
        // Set again for each mark, so each starts dashed whatever the one before left behind.
        traits.setLineType(dashed);
        mark->draw(worldDraw);
    }
    traits.setLineType(keptLinetype);
}

// Draws the diameter along xUnit, which must have length 1: a diameter of 100 puts the ends 50
// either side of the centre. Only the colour is given back; callers go on to drawTexts, which sets
// its own weight.
void BarSchemeContext::drawRingDiameter(AcGiWorldDraw* worldDraw) {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    const Adesk::UInt16 keptColor = traits.color();
    traits.setColor(static_cast<Adesk::UInt16>(textColor));
    traits.setLineWeight(lineWeightOf(textLineWeight));
    const AcGePoint3d ends[2] = {centre + xUnit * (diameter / 2.0),
                                 centre - xUnit * (diameter / 2.0)};
    // The arrow directions point away from the centre, one for each end.
    drawArrowhead(worldDraw, ends[0], xUnit, textStyle.textSize());
    drawArrowhead(worldDraw, ends[1], -xUnit, textStyle.textSize());
    worldDraw->geometry().polyline(2, ends);
    traits.setColor(keptColor);
}

void BarSchemeContext::drawSpringDimensions(AcGiWorldDraw* worldDraw) {
    if (labelDimension == nullptr)
        return;
    // The dimensions are drawn in the texts' traits, like every other mark.
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    traits.setColor(static_cast<Adesk::UInt16>(textColor));
    traits.setLineWeight(lineWeightOf(textLineWeight));
    const auto& records = springDimensions.items;
    for (std::size_t i = 0; i < records.size() && i < springDimensions.texts.size(); ++i) {
        // The dimension is shared by the records, so its text must be set just before each one is
        // drawn.
        labelDimension->setDimensionText(springDimensions.texts[i].c_str());
        alignedDimensionTextPoint(*records[i], worldDraw, labelDimension.get());
    }
}
