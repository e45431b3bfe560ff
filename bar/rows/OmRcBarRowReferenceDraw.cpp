// Drawing a bar row and its extents. A row owns no graphics of its own:
// each bar is the definition drawn at the bar's position, and with overlap
// hiding on a bar whose outline crosses that of the last bar drawn is left
// out. The definition is opened once per draw and once per extents query.
#include "bar/rows/BarLocalOffset.h"
#include "bar/rows/OmRcBarRowReference.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "core/ErasuresNamed.h"
#include "core/ErrorReports.h"
#include "core/UnitsAndInputs.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ge/AcGePlane.h"

#include <string>

namespace {

constexpr const ACHAR* kSourcePath = L"..\\..\\..\\..\\Concrete\\Bar\\Arx\\OmRcBarRowReference";
constexpr int kExtentsCenterLine = 3078;

// Starts at the minimum corner and adds half the diagonal, so a box from (0, 0, 0) to (4, 2, 0)
// gives (2, 1, 0).
AcGePoint3d centreOf(const AcDbExtents& extents) {
    return extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
}

/// An open (two points) or closed outline as a polyline in the plane of
/// `normal` through the world origin.
void makeOutline(AcDbPolyline& polyline, const AcGePoint3dArray& points,
                 const AcGeVector3d& normal) {
    // The polyline stores only x and y, so the distance along the normal is dropped here. Two
    // outlines built with the same normal therefore end up in one plane and can cross even when
    // their bars lie at different heights along it.
    const AcGeMatrix3d toPlane = AcGeMatrix3d::worldToPlane(normal);
    for (const AcGePoint3d& point : points) {
        const AcGePoint3d local = toPlane * point;
        polyline.addVertexAt(polyline.numVerts(), AcGePoint2d(local.x, local.y));
    }
    polyline.setNormal(normal);
    polyline.setClosed(points.length() > 2 ? Adesk::kTrue : Adesk::kFalse);
}

} // namespace

// Both outlines are flattened along the row's normal and tested for crossing edges. An outline
// lying wholly inside the other has no crossing and so does not count as overlapping. A failed
// intersection also answers false, which leaves the bar shown rather than hidden.
bool OmRcBarRowReference::overlaps(const AcGePoint3dArray& outline,
                                   const AcGePoint3dArray& lastShown) const {
    AcDbPolyline current;
    AcDbPolyline shown;
    makeOutline(current, outline, normal);
    makeOutline(shown, lastShown, normal);
    // Neither outline is extended for the test, so a crossing has to lie on both as drawn.
    AcGePoint3dArray crossings;
    if (current.intersectWith(&shown, AcDb::kOnBothOperands,
                              AcGePlane(AcGePoint3d::kOrigin, normal), crossings) != Acad::eOk)
        return false;
    return !crossings.isEmpty();
}

// Repeats the hiding walk of the drawing without drawing anything. With hiding off, or with
// countHidden set, the result is the number of positions; otherwise only bars that stay visible
// count. A row whose positions cannot be worked out counts as 0.
int OmRcBarRowReference::countBars(OmRcBarDefinition*, bool countHidden) const {
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    if (getBarPositions(&positions, &directions, /*firstOnly=*/0) != Acad::eOk)
        return 0;
    if (hiding == 0)
        return positions.length();
    double width = 0.0;
    AcGePoint3d shapeCentre;
    getOutlineShape(&width, &shapeCentre);
    int count = 0;
    AcGePoint3dArray lastShown;
    for (int i = 0; i < positions.length(); ++i) {
        AcGePoint3dArray outline;
        placeOutline(&outline, positions[i], getBarTurning(positions[i], directions[i]), width,
                     shapeCentre);
        // Only a bar that is shown becomes the one to compare with. If bar 2 crosses bar 1, and
        // bar 3 crosses bar 2 but not bar 1, bar 3 is still shown: the count is 2, or 3 with
        // countHidden.
        if (lastShown.isEmpty() || !overlaps(outline, lastShown)) {
            ++count;
            lastShown = outline;
        } else if (countHidden) {
            ++count;
        }
    }
    return count;
}

// Returning false tells the host that the graphics depend on the view, so it calls subViewportDraw
// for each viewport.
Adesk::Boolean OmRcBarRowReference::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kFalse;
}

void OmRcBarRowReference::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    const Acad::ErrorStatus placed = getBarPositions(&positions, &directions, /*firstOnly=*/0);
    // The row leaves the drawing, with what hangs on it, each named.
    auto eraseSelf = [this](const ACHAR* why) {
        // Read before the erase, because both the naming and the message afterwards use it.
        const std::wstring handle = objectId().handle().asText();
        const ErasuresNamed named(database(), objectId(), L"bar row " + handle);
        AcDbObjectPointer<OmRcBarRowReference> self(objectId(), AcDb::kForWrite);
        if (self.openStatus() == Acad::eOk && self->erase() == Acad::eOk)
            acutPrintf(L"\nBar row %s erased: %s.\n", handle.c_str(), why);
    };
    // Only this status means that the path can hold no bars, and only it erases the row here. Any
    // other failure below just skips this draw and leaves the row in the drawing.
    if (placed == Acad::eInconsistentPathData) {
        eraseSelf(L"its path places none of its bars");
        return;
    }
    if (placed != Acad::eOk)
        return;
    AcDbObjectPointer<OmRcBarDefinition> opened;
    // A definition set for dragging takes precedence. The stored id is then not opened at all, so
    // a null id cannot get the row erased while such a definition is set.
    OmRcBarDefinition* definition = dragDefinition;
    if (definition == nullptr) {
        // Only a null id counts as a lost definition. One that fails to open for another reason,
        // or that is a proxy, leaves the row in place and undrawn.
        if (opened.open(definitionId, AcDb::kForRead) == Acad::eNullObjectId) {
            eraseSelf(L"its bar definition is gone");
            return;
        }
        if (opened.openStatus() != Acad::eOk || opened->isAProxy())
            return;
        definition = opened.object();
    }
    AcGePoint3d shapeCentre;
    getShapeCenterOf(definition, &shapeCentre);
    const bool variable = definition->isVariable() && !variantIndices.isEmpty();
    const double sizeFactor = UnitsAndInputs().sizeFactor();
    double width = 0.0;
    AcGePoint3d outlineCentre;
    if (hiding != 0)
        getOutlineShape(&width, &outlineCentre);
    AcGePoint3dArray lastShown;
    int marker = 1;
    for (int i = 0; i < positions.length(); ++i) {
        // -1 asks for the plain shape; bars past the end of the index list get it too.
        const int variant = variable && i < variantIndices.length() ? variantIndices[i] : -1;
        AcGeVector3d x;
        AcGeVector3d y;
        AcGeVector3d z;
        const AcGeMatrix3d turning = getBarTurning(positions[i], directions[i], &x, &y, &z);
        // The drawing moves each bar by its offset in every mode.
        const AcGeVector3d local =
            barLocalOffset(mode, shapeCentre.asVector() * scale, barOffsets.get(), i, sizeFactor);
        // The offset is in the bar's own axes, so it is turned into the world before it is
        // subtracted. With a quarter turn about z, an offset of (10, 0, 0) becomes (0, 10, 0), and
        // a bar at (100, 50, 0) is drawn from (100, 40, 0).
        const AcGePoint3d drawOrigin = positions[i] - turning * local;
        if (hiding != 0) {
            AcGePoint3dArray outline;
            placeOutline(&outline, positions[i], turning, width, outlineCentre);
            if (!lastShown.isEmpty() && overlaps(outline, lastShown))
                continue;
            lastShown = outline;
        }
        // One marker variable serves all bars of the draw and is not restarted per bar; hidden
        // bars never reach this call.
        definition->viewportDrawShape(viewportDraw, drawOrigin, x, y, z, &marker, variant, scale);
    }
}

// Appends one flag per bar in path order, 1 for hidden and 0 for shown, without clearing the array
// first. With hiding off every flag is 0. If a replacement spacing list is given, the row takes it
// on for the duration of the question, which is why it must then be open for write.
Acad::ErrorStatus OmRcBarRowReference::getHiddenBars(AcArray<int>* flags,
                                                     const AcGeDoubleArray* replacement) {
    AcGeDoubleArray saved;
    const double one = 1.0;
    if (replacement != nullptr) {
        assertWriteEnabled();
        // Saved before the reset, and unscaled, since these values are fed back through addSpacing
        // at the end.
        getSpacingList(&saved, /*scaled=*/0);
        spacings.reset();
        for (double gap : *replacement)
            addSpacing(&one, &gap);
    }
    Acad::ErrorStatus status = Acad::eOk;
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    AcGePoint3d shapeCentre;
    if (getBarPositions(&positions, &directions, /*firstOnly=*/0) == Acad::eOk) {
        // The centre itself is not used below; a failure to get it ends the query with that status
        // and no flags.
        status = getShapeCenter(&shapeCentre);
        if (status == Acad::eOk) {
            double width = 0.0;
            AcGePoint3d outlineCentre;
            if (hiding != 0)
                getOutlineShape(&width, &outlineCentre);
            AcGePoint3dArray lastShown;
            for (int i = 0; i < positions.length(); ++i) {
                int hidden = 0;
                if (hiding != 0) {
                    AcGePoint3dArray outline;
                    placeOutline(&outline, positions[i], getBarTurning(positions[i], directions[i]),
                                 width, outlineCentre);
                    if (!lastShown.isEmpty() && overlaps(outline, lastShown))
                        hidden = 1;
                    else
                        lastShown = outline;
                }
                flags->append(hidden);
            }
        }
    }
    // Reached on failure as well, because nothing returns after the swap above. An early return
    // added in between would leave the row with the replacement spacings.
    if (replacement != nullptr) {
        spacings.reset();
        for (double gap : saved)
            addSpacing(&one, &gap);
    }
    return status;
}

Acad::ErrorStatus OmRcBarRowReference::getBarCenter(OmRcBarDefinition* definition,
                                                    AcGePoint3d* result, int barIndex) const {
    // The placement's box centre, carried by this row's placement of the bar
    // (the placement asks for it through its virtual slot).
    return OmRcBarReference::getBarCenter(definition, result, barIndex);
}

// An index of -1 asks for the centre of the whole row's extents; any other index asks for the
// centre of that single bar's box.
Acad::ErrorStatus OmRcBarRowReference::getExtentsCenter(AcGePoint3d* result, int barIndex) const {
    if (barIndex == -1) {
        AcDbExtents extents;
        getGeomExtents(extents);
        *result = centreOf(extents);
        return Acad::eOk;
    }
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getShapeVertices(/*definition=*/nullptr, &vertices);
        es != Acad::eOk) {
        showErrorBox(es, kExtentsCenterLine, kSourcePath, L"" __DATE__, L"" __TIME__,
                     L"OmRcBarRowReference");
        return es;
    }
    // Scaled before the box is built, so that the placement afterwards moves a box already at
    // drawing size.
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    AcDbExtents box;
    addDrawnBoxPoints(vertices, AcGeMatrix3d::kIdentity, &box);
    AcGeMatrix3d placement;
    getBarPlacement(barIndex, &placement);
    // The box is built in the shape's own frame and then carried to the bar. The placed box is
    // bounded afresh along the world axes, which leaves its centre where the placement puts the
    // old one.
    box.transformBy(placement);
    *result = centreOf(box);
    return Acad::eOk;
}

// Fetches and scales the shape's vertices once, then adds them to the extents under each bar's
// placement. The caller's box is only extended, never reset, so a row without bars returns eOk and
// leaves it as it came.
Acad::ErrorStatus OmRcBarRowReference::subGetGeomExtents(AcDbExtents& extents) const {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return definition.openStatus();
    OmRcBarVertexArray vertices;
    if (Acad::ErrorStatus es = getShapeVertices(definition.object(), &vertices); es != Acad::eOk)
        return es;
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    // Each bar placed as getPlacement places it, from one walk along the
    // path rather than one per bar.
    const int bars = countBars(definition.object(), /*countHidden=*/false);
    AcGePoint3d shapeCentre;
    getShapeCenterOf(definition.object(), &shapeCentre);
    AcGePoint3dArray positions;
    AcGeVector3dArray directions;
    getBarPositions(&positions, &directions, /*firstOnly=*/0);
    for (int i = 0; i < bars && i < positions.length(); ++i) {
        AcGeMatrix3d placement;
        placeBar(shapeCentre, i, positions[i], directions[i], &placement, /*outOrigin=*/nullptr,
                 /*outX=*/nullptr, /*outY=*/nullptr,
                 /*outZ=*/nullptr);
        addDrawnBoxPoints(vertices, placement, &extents);
    }
    return Acad::eOk;
}
