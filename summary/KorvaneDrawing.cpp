// How a summary shows itself: brought up to date, then its outline as a
// polyline of the bar's width, its texts, items, labels and description,
// each with its selection marker; its proxy graphics, its listing and its
// explode into plain entities.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/UnitsAndInputs.h"
#include "summary/Arrowheads.h"
#include "summary/SummaryArcRecord.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbText.h"
#include "host/db/AcutPrintf.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <new>

namespace {

/// A new polyline through the points, without bulges, with the summary's
/// properties, the colour index and the linetype; null when it cannot be
/// made.
AcDbPolyline* itemPolyline(std::initializer_list<AcGePoint2d> points, const AcDbEntity& source,
                           Adesk::Int16 colorIndex, AcDbObjectId linetype) {
    // The count given here reserves room and adds no vertices, so the loop appends at numVerts,
    // starting from 0. The caller owns the polyline until it goes into an entity set.
    auto* polyline = new (std::nothrow) AcDbPolyline(static_cast<unsigned int>(points.size()));
    if (polyline == nullptr)
        return nullptr;
    polyline->setPropertiesFrom(&source);
    for (const AcGePoint2d& point : points)
        polyline->addVertexAt(polyline->numVerts(), point);
    // Colour and linetype come after setPropertiesFrom, which copies the source's own and would
    // overwrite them.
    polyline->setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
    polyline->setLinetype(linetype);
    return polyline;
}

AcGePoint2d planPoint(const AcGePoint3d& point) {
    return AcGePoint2d(point.x, point.y);
}

} // namespace

// Answers whether the text is to be shown, but fills both outputs for a hidden one too. The index
// must lie within the positions and directions, which callers ensure by looping to the shortest
// list. The matrix and flag lists may be shorter: a missing matrix leaves the text in place and a
// missing flag leaves it visible.
bool Korvane::textPlacement(std::size_t index, AcGePoint3d* position,
                            AcGeVector3d* direction) const {
    *position = textPositions[index];
    *direction = textDirections[index];
    if (index < textMatrices.size() && textMatrices[index] != nullptr) {
        position->transformBy(*textMatrices[index]);
        // A vector ignores the matrix's translation, so a text that was merely shifted by its grip
        // keeps its direction.
        direction->transformBy(*textMatrices[index]);
    }
    const bool hidden =
        index < textFlags.size() && (textFlags[index] & kTextHidden) != 0 && !showHiddenTexts;
    return !hidden;
}

namespace {

/// The summary's figure: its outline as a polyline of the bar's width.
void drawOutline(const Korvane& summary, AcGiWorldDraw* worldDraw) {
    AcDbPolyline outline;
    summary.appendOutlineVertices(&outline);
    UnitsAndInputs units;
    outline.setConstantWidth(summary.outlineWidth(&units));
    // saveAs comes here without a vertex minimum, and an empty outline would give a last index
    // below zero.
    if (outline.numVerts() > 0)
        worldDraw->geometry().pline(outline, /*fromIndex=*/0, outline.numVerts() - 1);
}

} // namespace

// Answering true tells the host that the drawing is complete and that no separate drawing for each
// viewport is needed. Two vertices are the least that make a segment.
Adesk::Boolean Korvane::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    drawFigure(worldDraw, /*minimumVertices=*/2);
    return Adesk::kTrue;
}

// Answers whether the summary should be drawn. The erased test follows the update, so a summary
// erased in the course of updating is not drawn. A definition that cannot be opened does not hide
// the summary; an opened one that is hidden does.
bool Korvane::updateForDrawing() {
    reloadTextStyle();
    updateIfFlagged();
    if (isErased())
        return false;
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    return definition.openStatus() != Acad::eOk || !definition->isHidden();
}

// Below the minimum of vertices the texts and the description are left out together with the
// outline.
void Korvane::drawFigure(AcGiWorldDraw* worldDraw, std::size_t minimumVertices) {
    if (!updateForDrawing())
        return;
    worldDraw->subEntityTraits().setSelectionMarker(kOutlineMarker);
    if (vertices.size() < minimumVertices)
        return;
    drawOutline(*this, worldDraw);
    drawTexts(worldDraw);
    drawDescription(worldDraw);
}

void Korvane::drawSegmentTexts(AcGiWorldDraw* worldDraw) const {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    // The three lists are read side by side, so the shortest one bounds the loop.
    const std::size_t textCount =
        std::min({texts.size(), textPositions.size(), textDirections.size()});
    for (std::size_t i = 0; i < textCount; ++i) {
        AcGePoint3d position;
        AcGeVector3d direction;
        const bool shown = textPlacement(i, &position, &direction);
        // The marker is taken from the text's index and counts hidden texts as well. If the second
        // of three texts is hidden, the third still has kOutlineMarker + 3, so a marker leads back
        // to the same text whatever is shown.
        traits.setSelectionMarker(static_cast<Adesk::LongPtr>(kOutlineMarker + 1 + i));
        if (shown)
            worldDraw->geometry().text(position, AcGeVector3d::kZAxis, direction, texts[i].c_str(),
                                       /*length=*/-1, Adesk::kTrue, textStyle);
    }
}

// Draws the segment texts, the dimension items, the oblique labels and the arc records in the item
// colour, then restores the colour found on entry. drawDescription runs after this and so starts
// from the entry colour.
void Korvane::drawTexts(AcGiWorldDraw* worldDraw) {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    const Adesk::UInt16 colour = traits.color();
    traits.setColor(static_cast<Adesk::UInt16>(itemColor));
    drawSegmentTexts(worldDraw);
    traits.setColor(colour);

    // The qualified call is needed because the member `linetypeId`, which holds the items'
    // linetype, hides the entity's function of that name.
    const AcDbObjectId ownLinetype = AcDbEntity::linetypeId();
    // Without this the dimension items would carry the marker of the last segment text.
    traits.setSelectionMarker(0);
    traits.setColor(static_cast<Adesk::UInt16>(itemColor));
    // A null item linetype leaves the current one in force. It is set afresh before each item or
    // label, so that a linetype changed by one item's drawing does not carry over.
    const auto useItemLinetype = [&] {
        if (!linetypeId.isNull())
            traits.setLineType(linetypeId);
    };
    for (const auto* items : {&arcDimensions, &bendDimensions})
        for (const std::unique_ptr<DimensionItem>& item : *items) {
            useItemLinetype();
            if (item != nullptr)
                item->draw(worldDraw);
        }
    for (std::size_t j = 0; j < obliqueLabels.size(); ++j) {
        // Label markers follow those of the texts. With four texts, the last text has
        // kOutlineMarker + 4 and the first label kOutlineMarker + 5. The full size of `texts` is
        // used, so the ranges stay apart even when a shorter list ended the text loop early.
        traits.setSelectionMarker(
            static_cast<Adesk::LongPtr>(kOutlineMarker + 1 + texts.size() + j));
        useItemLinetype();
        if (const ObliqueLabel* label = obliqueLabels[j].get()) {
            const AcGePoint3d points[3] = {label->segmentStart, label->corner, label->segmentEnd};
            worldDraw->geometry().polyline(/*nbPoints=*/3, points);
        }
    }
    // The summary's own linetype is back in force before the arc records are drawn; they receive
    // the items' linetype as an argument instead.
    traits.setLineType(ownLinetype);
    for (const std::unique_ptr<SummaryArcRecord>& record : arcRecords)
        if (record != nullptr)
            record->draw(worldDraw, linetypeId, textHeight);
    traits.setColor(colour);
}

void Korvane::saveAs(AcGiWorldDraw* worldDraw, AcDb::SaveType saveType) {
    assertReadEnabled();
    // What a save shows is the summary as it draws now: an edit since its
    // last drawing is followed first. Its figure is a band of the bar's
    // width, as drawn.
    updateForDrawing();
    // The answer of updateForDrawing is not consulted, so a summary whose definition is hidden
    // still writes its graphics.
    drawOutline(*this, worldDraw);
    drawTexts(worldDraw);
    drawDescriptionProxy(worldDraw, static_cast<int>(saveType));
}

void Korvane::subList() const {
    assertReadEnabled();
    AcDbEntity::subList();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return;
    const ACHAR* name = definition->getName();
    // A null name is replaced, since the %s format must not be given a null pointer.
    acutPrintf(L"\n%14s Item : %d     Name : %s\n%14s Diameter : %.4f     Length : %.4f\n", L"",
               definition->itemAsInt(), name != nullptr ? name : L"", L"",
               definition->getDiameter(),
               definition->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                     /*variant=*/0));
}

// Works from the figure as last built, without the update that drawing starts with. Ownership of
// the appended entities passes to the caller; when a leader cannot be made, those appended before
// it remain in the set.
Acad::ErrorStatus Korvane::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    makeOutlinePolyline(entitySet);
    explodeTextsAndItems(entitySet);
    for (const std::unique_ptr<ObliqueLabel>& label : obliqueLabels) {
        if (label == nullptr)
            continue;
        AcDbPolyline* leader =
            itemPolyline({planPoint(label->segmentStart), planPoint(label->corner),
                          planPoint(label->segmentEnd)},
                         *this, itemColor, linetypeId);
        if (leader == nullptr)
            return Acad::eOutOfMemory;
        entitySet.append(leader);
    }
    explodeDescription(entitySet);
    return Acad::eOk;
}

// A dimension item becomes up to two separate polylines of two points. One that cannot be made is
// left out and the rest go on.
void Korvane::explodeTextsAndItems(AcDbVoidPtrArray& entitySet) const {
    explodeTexts(entitySet);
    for (const auto* items : {&arcDimensions, &bendDimensions})
        for (const std::unique_ptr<DimensionItem>& item : *items) {
            if (item == nullptr)
                continue;
            AcGePoint2d start, end;
            item->firstStroke2d(&start, &end);
            if (AcDbPolyline* stroke = itemPolyline({start, end}, *this, itemColor, linetypeId))
                entitySet.append(stroke);
            item->secondStroke2d(&start, &end);
            if (AcDbPolyline* stroke = itemPolyline({start, end}, *this, itemColor, linetypeId))
                entitySet.append(stroke);
        }
    for (const std::unique_ptr<SummaryArcRecord>& record : arcRecords)
        if (record != nullptr)
            record->explode(entitySet, this, linetypeId, itemColor, textHeight);
}

void Korvane::explodeTexts(AcDbVoidPtrArray& entitySet) const {
    const std::size_t textCount =
        std::min({texts.size(), textPositions.size(), textDirections.size()});
    for (std::size_t i = 0; i < textCount; ++i) {
        AcGePoint3d position;
        AcGeVector3d direction;
        // Hidden texts are left out as they are in drawing. A zero direction has no angle to turn
        // into a rotation.
        if (!textPlacement(i, &position, &direction) || direction.isZeroLength())
            continue;
        auto* text = new (std::nothrow) AcDbText();
        if (text == nullptr)
            continue;
        text->setColorIndex(static_cast<Adesk::UInt16>(itemColor));
        text->setLayer(layerId(), Adesk::kTrue, /*allowHiddenLayer=*/false);
        text->setTextString(texts[i].c_str());
        text->setPosition(position);
        // Measured counter-clockwise from X about Z, so a direction of (0, -1, 0) gives three
        // quarters of a turn, not a negative quarter.
        text->setRotation(AcGeVector3d::kXAxis.angleTo(direction, AcGeVector3d::kZAxis));
        // Drawing takes the size from `textStyle`, but the text entity refers to its style by id,
        // so height and width factor are set on the entity itself.
        text->setHeight(textHeight);
        text->setWidthFactor(textWidthFactor);
        text->setTextStyle(textStyleId);
        entitySet.append(text);
    }
}

Acad::ErrorStatus Korvane::makeOutlinePolyline(AcDbVoidPtrArray& entitySet) const {
    auto* outline = new (std::nothrow) AcDbPolyline(static_cast<unsigned int>(vertices.size()));
    if (outline == nullptr)
        return Acad::eOutOfMemory;
    outline->setPropertiesFrom(this);
    UnitsAndInputs units;
    outline->setConstantWidth(outlineWidth(&units));
    appendOutlineVertices(outline);
    entitySet.append(outline);
    return Acad::eOk;
}

// Appends after the vertices the polyline already has, dropping z, and answers how many were
// added. Bulge i shapes the segment from vertex i to the next; where the bulge list is shorter,
// the segment is straight.
int Korvane::appendOutlineVertices(AcDbPolyline* polyline) const {
    for (std::size_t i = 0; i < vertices.size(); ++i)
        polyline->addVertexAt(polyline->numVerts(), planPoint(vertices[i]),
                              i < bulges.size() ? bulges[i] : 0.0);
    return static_cast<int>(vertices.size());
}
