// The bar description's drawing: the marker, the bubble texts and the
// description lines, then the landings and reference lines of the first two
// nodes, each piece under a selection marker of its own. The colours follow
// the description's layers where the entity is by layer.
#include "description/OmShBarDescription.h"

#include "description/DescriptionLibrary.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/ed/AcedAlert.h"
#include "host/ed/SelectionSets.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Used in two directions: an entity colour of 256 means "look the colour up on a layer", and
// getLayerColorIndex returns it when that lookup fails.
constexpr Adesk::UInt16 kByLayer = 256;

/// Sets the next selection marker.
void nextMarker(AcGiWorldDraw* worldDraw, int* marker) {
    // The count is raised before use, so a counter starting at 0 hands out 1 first.
    ++*marker;
    worldDraw->subEntityTraits().setSelectionMarker(*marker);
}

/// Whether the current selection set holds a description (the first found
/// ends the search).
bool selectionHoldsDescription(const AcDbObjectIdArray& ids) {
    for (const AcDbObjectId& id : ids) {
        AcDbObject* object = nullptr;
        // An object that cannot be opened counts as no description and the search goes on.
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
            continue;
        const bool description = OmShDescription::cast(object) != nullptr;
        // The answer is taken before closing, so both ways out of the loop body leave the object
        // closed.
        object->close();
        if (description)
            return true;
    }
    return false;
}

/// While MIRROR, COPY or ARRAY drags a selection without a description, the
/// copies of the description's cuts take their lines along: the dragged
/// description itself draws nothing.
bool isDraggedWithoutDescription(AcGiWorldDraw* worldDraw) {
    // The drag test comes first, so an ordinary regeneration never asks for the running commands
    // or the selection.
    if (!worldDraw->isDragging())
        return false;
    const std::wstring names = runningCommandNames();
    if (!isRunningCommand(names, L"MIRROR") && !isRunningCommand(names, L"COPY") &&
        !isRunningCommand(names, L"ARRAY"))
        return false;
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    // An empty selection proves nothing about what is dragged, so the description is still drawn
    // then.
    return !selected.isEmpty() && !selectionHoldsDescription(selected);
}

} // namespace

Adesk::Boolean OmShBarDescription::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    drawDescription(worldDraw, /*explode=*/false);
    return Adesk::kTrue;
}

// Whatever the save type, the saved graphics take the screen's path: worldDraw leads to
// subWorldDraw and so to drawDescription without explode.
void OmShBarDescription::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    worldDraw(mode);
}

void OmShBarDescription::drawDescription(AcGiWorldDraw* worldDraw, bool explode) {
    if (worldDraw->regenAbort())
        return;
    // Exploded pieces go on the entity's own layer, screen graphics on the description's. The
    // by-layer colour is read from the description's layer in both cases.
    const AcDbObjectId layer = explode ? layerId() : descriptionLayerId;
    if (isDraggedWithoutDescription(worldDraw))
        return;
    try {
        updateTextStyle();
        // The layout must be current before any piece is drawn, since the texts and reference
        // lines read their positions from it. A drag does not force the update.
        updateLayout(layout, !worldDraw->isDragging());
        Adesk::UInt16 colour = colorIndex();
        if (colour == kByLayer)
            colour = getLayerColorIndex(descriptionLayerId);
        AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
        traits.setLayer(layer);
        traits.setColor(colour);
        // One counter runs through all pieces. The bubble takes 1 and layout text i takes i + 2,
        // so with five texts the reference lines start after 6.
        int marker = 0;
        drawBubble(worldDraw, &marker);
        traits.setColor(colorIndex());
        drawTexts(worldDraw, &marker);
        // Hiding the texts also drops the reference lines; the bubble and its own texts stay.
        if (!hideTexts) {
            traits.setColor(colorIndex());
            drawReferenceLines(worldDraw, &marker);
        }
    } catch (...) {
        acedAlert(L"Unhandled exception in OmShBarDescription::worldDraw");
    }
}

void OmShBarDescription::drawBubble(AcGiWorldDraw* worldDraw, int* marker) {
    nextMarker(worldDraw, marker);
    // bubbleRadius serves both shapes: the radius of the circle, or half the height of the box, as
    // moveGripPoint sets it.
    if (circleMode) {
        worldDraw->geometry().circle(position, bubbleRadius, AcGeVector3d::kZAxis);
        return;
    }
    const std::array<AcGePoint3d, 4> corners = markerCorners();
    worldDraw->geometry().polygon(/*nbPoints=*/4, corners.data());
}

void OmShBarDescription::drawTexts(AcGiWorldDraw* worldDraw, int* marker) {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    const double angle = layoutTextAngle();
    AcDbObjectId colourLayer = traits.layerId();
    for (int i = 0; i < layout.getTextCount(); ++i) {
        // The colour layer changes only where a group begins. With bubbleTextCount 2, texts 0 and
        // 1 use the bubble text layer and text 2 onwards the text layer; with 0, the first text
        // already uses the text layer.
        if (i == bubbleTextCount || i == 0) {
            colourLayer = i == bubbleTextCount ? textLayerId : bubbleTextLayerId;
            if (colourLayer.isNull())
                colourLayer = traits.layerId();
        }
        Adesk::UInt16 colour = colorIndex();
        if (colour == kByLayer)
            colour = getLayerColorIndex(colourLayer);
        // The marker advances before any skip, so a missing or hidden text still uses its number
        // and later markers keep theirs.
        nextMarker(worldDraw, marker);

        if (i < bubbleTextCount) {
            if (i >= bubbleTexts.length())
                continue;
            AcDbText* text = bubbleTexts[i];
            // The colour is the drawing's: the text keeps its own, which is
            // what both forms of the file hold.
            const AcCmColor ownColour = text->color();
            text->setColorIndex(colour);
            text->setTextStyle(bubbleTextStyleId);
            text->setRotation(angle);
            // Style and rotation change the text's extents, so a justified text needs its
            // insertion point worked out again before it is drawn.
            text->adjustAlignment(acdbHostApplicationServices()->workingDatabase());
            traits.setColor(colour);
            text->worldDraw(worldDraw);
            text->setColor(ownColour);
            continue;
        }
        if (hideTexts)
            continue;
        traits.setColor(colour);
        // The angle is in radians in the XY plane: 0 gives (1, 0, 0), a quarter turn (0, 1, 0).
        const AcGeVector3d direction(std::cos(angle), std::sin(angle), 0.0);
        worldDraw->geometry().text(getTextPosition(i), AcGeVector3d::kZAxis, direction,
                                   layout.getText(i), /*length=*/-1, Adesk::kFalse, textStyle);
    }
}

void OmShBarDescription::drawReferenceLines(AcGiWorldDraw* worldDraw, int* marker) {
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    Adesk::UInt16 colour = colorIndex();
    if (colour == kByLayer)
        colour = getLayerColorIndex(lineLayerId.isNull() ? traits.layerId() : lineLayerId);
    const int nodes = std::min(referenceLines.getNodeCount(), 2);
    for (int i = 0; i < nodes; ++i) {
        OmShRefLineNode* node = referenceLines.getNode(i);
        if (node == nullptr)
            continue;
        const AcGeLineSeg3d* segment = layout.getSegment(i);
        // Only leader mode needs the segment, as the landing and as the start of the node's lines.
        // Without leader mode a null segment is harmless, because the lines then end at the
        // bubble's shape.
        if (leaderMode && segment == nullptr)
            continue;
        if (leaderMode) {
            nextMarker(worldDraw, marker);
            traits.setColor(colour);
            const AcGePoint3d ends[2] = {segment->startPoint(), segment->endPoint()};
            worldDraw->geometry().polyline(/*nbPoints=*/2, ends);
        }
        traits.setColor(colour);
        const LineEndShape shape =
            leaderMode ? LineEndShape::atPoint(segment->endPoint()) : getBubbleShape();
        // Without separate styles the common mark is passed twice, for the assigned and the free
        // end alike.
        if (referenceLines.hasSeparateStyles())
            node->draw(worldDraw, referenceLines.getAssignedEndMark(),
                       referenceLines.getFreeEndMark(), referenceLines.getMarkSize(), shape,
                       marker);
        else
            node->draw(worldDraw, referenceLines.getCommonEndMark(),
                       referenceLines.getCommonEndMark(), referenceLines.getMarkSize(), shape,
                       marker);
    }
}

Adesk::UInt16 OmShBarDescription::getLayerColorIndex(AcDbObjectId layerId) {
    AcDbLayerTableRecord* layer = nullptr;
    // A null or unopenable layer yields by-layer, so the piece takes the colour of the layer set
    // in the traits.
    if (acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk)
        return kByLayer;
    const Adesk::UInt16 colour = layer->color().colorIndex();
    layer->close();
    return colour;
}
