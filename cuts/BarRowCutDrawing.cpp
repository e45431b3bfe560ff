// The row cut's drawing: every shown bar through its short-lived single cut,
// coinciding images once, a drag copy reduced to its outer bars; and the
// pieces of one bar's image.
#include "cuts/OmRcBarRowCut.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/placement/OmRcBarReference.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "core/ArrayGrowth.h"
#include "core/OmRcDrawContext.h"

#include "host/db/AcDbObjectPointer.h"

#include <algorithm>

namespace {

/// Whether two single cuts show the same image: equal drawn vertices with
/// equal slab flags.
bool sameImage(const OmRcBarCut& held, const OmRcBarCut& next) {
    if (held.drawVertices == nullptr || next.drawVertices == nullptr)
        return false;
    const OmRcBarVertexArray& a = *held.drawVertices;
    const OmRcBarVertexArray& b = *next.drawVertices;
    if (!a.isEqual(b))
        return false;
    for (int i = 0; i < a.length(); ++i)
        if (a[i]->onBoundary != b[i]->onBoundary)
            return false;
    return true;
}

} // namespace

Acad::ErrorStatus OmRcBarRowCut::definitionKind(bool* ring) const {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    *ring = OmRcBarDefinitionRing::cast(definition.object()) != nullptr;
    return Acad::eOk;
}

// A bar beyond a short flag list takes the last flag, as drawing pads it.
bool OmRcBarRowCut::isBarDrawn(int barIndex) const {
    if (barIndex < 0 || barIndex >= barMatrices.length() || barMatrices[barIndex] == nullptr)
        return false;
    if (barVisibility.isEmpty())
        return true;
    return barVisibility[std::min(barIndex, barVisibility.length() - 1)] == 1;
}

Acad::ErrorStatus OmRcBarRowCut::nextBarCutSegment(AcGePoint3d points[2], AcGeVector3d* halfWidth,
                                                   int* iterator, int barIndex) {
    const std::unique_ptr<OmRcBarCut> single = singleCutOf(barIndex);
    if (single == nullptr)
        return Acad::eProductRefused;
    return single->nextCutSegment(points, halfWidth, iterator, /*whole=*/false);
}

Acad::ErrorStatus OmRcBarRowCut::drawBars(OmRcDrawContext* context) {
    drawnPoints.setLogicalLength(0);
    drawnKinds.setLogicalLength(0);
    // A cut read from DXF could not compute while the drawing was being
    // read: it computes at its first drawing.
    if (computed == 0 && computeAtDrawing) {
        computeAtDrawing = false;
        rebuildGeometryFrom(nullptr);
    }
    if (computed == 0 || barMatrices.isEmpty())
        return Acad::eOk;
    // A short flag list is padded with its last flag; drawing keeps the
    // longer list even on a cut open for read.
    if (!barVisibility.isEmpty())
        while (barVisibility.length() < barMatrices.length())
            barVisibility.append(barVisibility.last());

    // A drag copy computes only its outer shown bars: both of a row seen
    // edge-on, the first of one seen along its bars.
    const int count = barMatrices.length();
    bool reduced = false;
    int first = -1;
    int last = -1;
    if (context->isDragging() && database() == nullptr) {
        for (int i = 0; i < count && first < 0; ++i)
            if (isBarDrawn(i))
                first = i;
        last = first;
        for (int i = count - 1; i > first && first >= 0; --i)
            if (isBarDrawn(i)) {
                last = i;
                break;
            }
        if (crossing == 0)
            last = first;
        reduced = true;
    }

    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    if (placement.openStatus() != Acad::eOk)
        return placement.openStatus();
    definitionId = placement->getDefinitionId();
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    const bool ring = OmRcBarDefinitionRing::cast(definition.object()) != nullptr;

    std::unique_ptr<OmRcBarCut> held;
    for (int i = 0; i < count; ++i) {
        if (!isBarDrawn(i) || (reduced && i != first && i != last))
            continue;
        std::unique_ptr<OmRcBarCut> single = makeBarCut(i, ring);
        single->drawSize = drawSize;
        if (dragMatrix != nullptr)
            single->transformDrawnPoints(*dragMatrix);
        single->setShown(visibleInView);
        // Bars seen along the row coincide: the image is drawn once.
        if (held != nullptr && sameImage(*held, *single))
            continue;
        single->draw(context, i + 1);
        makeRoomFor(drawnPoints, single->drawnPoints.length());
        makeRoomFor(drawnKinds, single->drawnKinds.length());
        drawnPoints.append(single->drawnPoints);
        drawnKinds.append(single->drawnKinds);
        held = std::move(single);
    }
    definition.close();
    held.reset();
    return placement.close();
}

Adesk::Boolean OmRcBarRowCut::subWorldDraw(AcGiWorldDraw* worldDraw) {
    OmRcDrawContext context(worldDraw);
    context.setSegmentwise(false);
    drawBars(&context);
    return Adesk::kTrue;
}

void OmRcBarRowCut::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    OmRcDrawContext context(viewportDraw);
    drawBars(&context);
}

void OmRcBarRowCut::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    OmRcDrawContext context(mode);
    context.setSegmentwise(false);
    drawBars(&context);
}

Acad::ErrorStatus OmRcBarRowCut::subOpen(AcDb::OpenMode mode) {
    return OmRcBarCut::subOpen(mode);
}
