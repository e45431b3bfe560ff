// The cut view as a drawing entity: its frame (the limits around what it
// shows), how it draws, snaps to the frame, its grip and its explode.
#include "core/OmRcDrawContext.h"
#include "cutview/CutViewState.h"
#include "cutview/FrameCorners.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/gi/AcGiTextStyle.h"

#include <algorithm>
#include <cwchar>

namespace {

/// The limits point `index`, flattened to z = 0.
AcGePoint3d limitPoint(const AcGePoint3dArray& limits, int index) {
    // Works on a copy, so the stored corner keeps its own z; the caller supplies an index inside
    // the array.
    AcGePoint3d point = limits.at(index);
    point.z = 0.0;
    return point;
}

// A null pointer and an empty array both count as no limits, and callers test this before they
// dereference the pointer. It says nothing about how many corners there are, which is why the grip
// and the explode check the length as well.
bool hasLimits(const std::unique_ptr<AcGePoint3dArray>& limits) {
    return limits != nullptr && !limits->isEmpty();
}

/// The ends of the line a formwork cut standing edge-on to the drawing's
/// plane draws there, and the unit vector from the first to the second;
/// false for a cut that lies across that plane or has no extents.
bool edgeOnLine(const OmRcFormworkCut& cut, AcGePoint3d ends[2], AcGeVector3d* along) {
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    cut.getCoordSystem(&origin, &x, &y, &z);
    AcDbExtents extents;
    // A cut whose normal is perpendicular to the Z axis stands upright, so from above it is seen
    // as a line. The cross product is then horizontal and not zero: a normal of (0, 1, 0) gives
    // the direction (1, 0, 0).
    if (!z.isPerpendicularTo(AcGeVector3d::kZAxis) || cut.getGeomExtents(extents) != Acad::eOk)
        return false;
    *along = z.crossProduct(AcGeVector3d::kZAxis).normal();
    const AcGePoint3d low = extents.minPoint();
    const AcGePoint3d high = extents.maxPoint();
    double first = 0.0;
    double last = 0.0;
    // The extents' four corners in the drawing's plane.
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of `i` chooses the x and bit 1 the y, so 0 to 3 visit low-low, high-low, low-high
        // and high-high.
        const AcGePoint3d corner((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, 0.0);
        const double at = (corner - AcGePoint3d::kOrigin).dotProduct(*along);
        // The first corner seeds the range; starting from 0 would stretch the line towards the
        // origin for a cut that lies far from it.
        first = i == 0 ? at : std::min(first, at);
        last = i == 0 ? at : std::max(last, at);
    }
    // The middle fixes where the line lies sideways, and the range along the direction fixes its
    // ends. For extents from (2, 5) to (10, 5) and direction (1, 0), the range is 2 to 10 and the
    // centre 6, so the ends are 4 to either side of (6, 5).
    const AcGePoint3d middle((low.x + high.x) / 2.0, (low.y + high.y) / 2.0, 0.0);
    const double centre = (middle - AcGePoint3d::kOrigin).dotProduct(*along);
    ends[0] = middle + *along * (first - centre);
    ends[1] = middle + *along * (last - centre);
    return true;
}

/// A view made from a formwork cut has no section mark of its own. Where
/// that cut stands edge-on in the drawing (a section across an element
/// drawn in it), its line there is the view's mark: the view writes its
/// name beyond both ends of it, in the look of its title.
void drawSectionLetters(const Miradex& view, OmRcDrawContext& context) {
    const ACHAR* name = view.sectionName.get();
    // A view with a section mark shows its name through that mark, whose label drawView keeps
    // equal to the name; letters here would repeat it.
    if (!view.sectionMarkId.isNull() || name == nullptr || name[0] == L'\0')
        return;
    AcDbObjectPointer<OmRcFormworkCut> cut(view.definingCutId, AcDb::kForRead);
    AcDbObjectPointer<AcDbText> title(view.titleTextId, AcDb::kForRead);
    AcGePoint3d ends[2];
    AcGeVector3d along;
    if (cut.openStatus() != Acad::eOk || title.openStatus() != Acad::eOk ||
        !edgeOnLine(*cut.object(), ends, &along))
        return;
    // The style takes the title's height and width factor before the name is measured, since the
    // centring and the gap below depend on the measured size.
    AcGiTextStyle style(view.database());
    style.setTextSize(title->height());
    style.setXScale(title->widthFactor());
    const AcGePoint2d size = style.extents(name, Adesk::kTrue, /*length=*/-1, Adesk::kFalse);
    // Steps from the centre of the name to its lower left corner, from which the text is drawn.
    const AcGeVector3d toCorner(-size.x / 2.0, -size.y / 2.0, 0.0);
    // The larger dimension keeps the name off the line in whatever direction the line runs. A name
    // 6 wide and 4 high is centred 6 beyond the end, which leaves 3 free next to a horizontal
    // line.
    const double gap = std::max(size.x, size.y);
    context.text(ends[0] - along * gap + toCorner, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, name,
                 /*length=*/-1, Adesk::kFalse, style, title->textStyle());
    context.text(ends[1] + along * gap + toCorner, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, name,
                 /*length=*/-1, Adesk::kFalse, style, title->textStyle());
}

/// The limits around a view's `extents`: grown on every side by a tenth of
/// their larger size, counter-clockwise from the lower left, at z = 0.
AcGePoint3dArray limitsAround(const AcDbExtents& extents) {
    const AcGePoint3d& low = extents.minPoint();
    const AcGePoint3d& high = extents.maxPoint();
    // One margin serves both axes. Extents from (0, 0) to (100, 40) give a margin of 10 and a
    // frame from (-10, -10) to (110, 50). Extents without size give no margin, so the four corners
    // coincide, which is what showsNothing looks for.
    const double margin = std::max(high.x - low.x, high.y - low.y) / 10.0;
    AcGePoint3dArray corners(4, 8);
    // Other methods rely on this order: snapping takes side i to run from corner i to the next,
    // and the grip takes corners 0 and 1 as the bottom and 2 and 3 as the top.
    corners.append(AcGePoint3d(low.x - margin, low.y - margin, 0.0));
    corners.append(AcGePoint3d(high.x + margin, low.y - margin, 0.0));
    corners.append(AcGePoint3d(high.x + margin, high.y + margin, 0.0));
    corners.append(AcGePoint3d(low.x - margin, high.y + margin, 0.0));
    return corners;
}

/// The limits of `view` as its contents give them.
AcGePoint3dArray limitsOfContents(const Miradex& view) {
    AcDbExtents extents;
    view.getGeomExtents(extents);
    return limitsAround(extents);
}

} // namespace

// Coordinates are compared exactly, without a tolerance. Missing or empty limits match nothing, so
// fitLimitsTo goes on to store a frame for a view that has none.
bool sameCorners(const std::unique_ptr<AcGePoint3dArray>& limits, const AcGePoint3dArray& fitted) {
    if (!hasLimits(limits) || fitted.length() != limits->length())
        return false;
    for (int i = 0; i < fitted.length(); ++i) {
        const AcGePoint3d& kept = limits->at(i);
        if (fitted[i].x != kept.x || fitted[i].y != kept.y || fitted[i].z != kept.z)
            return false;
    }
    return true;
}

Adesk::Boolean Miradex::subWorldDraw(AcGiWorldDraw* worldDraw) {
    OmRcDrawContext context(worldDraw);
    context.setSegmentwise(false);
    drawView(context);
    // The result tells the graphics system that this drawing serves every viewport, so no separate
    // viewport draw is asked for.
    return Adesk::kTrue;
}

void Miradex::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    OmRcDrawContext context(viewportDraw);
    drawView(context);
}

void Miradex::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    OmRcDrawContext context(mode);
    drawView(context);
}

// Besides drawing, this brings stored data up to date: the limits, the mark's label and the
// element text. The limits come first because the frame is drawn from them. The mark and the text
// are opened for reading and upgraded only when they differ, so a plain redraw leaves them
// unmodified.
void Miradex::drawView(OmRcDrawContext& context) {
    // The limits follow the contents while commands that rebuild views run,
    // unless a placement transform just carried them along (a view with bar
    // cuts recomputes anyway).
    bool recompute = !cutViewLimitsTransformed || !barCutIds.isEmpty();
    bool rebuilding = isRunningCommand(L"REGEN") || isRunningCommand(L"OMRCNEWELEMENT") ||
                      isRunningCommand(L"OMRCFORMWORK");
    // This command forces a new frame even when a transform has just carried the old one along.
    if (isRunningCommand(L"OMRCMAKECUTVIEW"))
        rebuilding = recompute = true;
    const bool dragging = context.isDragging();
    // A drag redraws repeatedly, so the limits are left alone until it is over.
    if (recompute && !dragging && rebuilding)
        computeLimits();

    // Without a frame the view is represented by its transient cuts, as while it is being placed.
    // Limits computed here are first drawn by the next draw. An explode leaves the cuts out.
    if (!hasLimits(limits)) {
        if (!dragging)
            computeLimits();
        if (context.mode() != OmRcDrawContext::kExplode)
            for (OmRcFormworkCut2d* cut : transientCuts2d)
                context.draw(cut);
    } else {
        AcGePoint3d frame[5];
        for (int i = 0; i < 4; ++i)
            frame[i] = limits->at(i);
        // The first corner is repeated to close the polyline.
        frame[4] = frame[0];
        context.polyline(/*count=*/5, frame, /*normal=*/nullptr, /*baseSubEntMarker=*/0);
    }

    if (!sectionMarkId.isNull()) {
        // A draw changes the mark only when its label is not the view's name.
        const ACHAR* const name = sectionName.get() != nullptr ? sectionName.get() : L"";
        AcDbObjectPointer<MiradexMark> mark(sectionMarkId, AcDb::kForRead);
        if (mark.openStatus() == Acad::eOk && std::wcscmp(mark->getLabelText(), name) != 0 &&
            mark->upgradeOpen() == Acad::eOk)
            mark->setSectionName(sectionName.get());
    }

    drawSectionLetters(*this, context);

    // A view that is not yet in a database, such as one being dragged into place, has no element
    // text to refresh.
    if (objectId().isNull())
        return;
    ACHAR prefix[100] = {};
    AcDbObjectId textId;
    if (getElementText(prefix, /*length=*/100, &textId) != Acad::eOk)
        return;
    ACHAR built[201] = {};
    if (formatElementText(prefix, built, /*length=*/201) != Acad::eOk)
        return;
    AcDbObjectPointer<AcDbText> text(textId, AcDb::kForRead);
    if (text.openStatus() != Acad::eOk || std::wcscmp(text->textStringConst(), built) == 0)
        return;
    if (text->upgradeOpen() == Acad::eOk)
        text->setTextString(built);
}

void Miradex::computeLimits() {
    // Replaces the whole array, so references into the previous limits must not be kept across
    // this call.
    limits = std::make_unique<AcGePoint3dArray>(limitsOfContents(*this));
}

bool Miradex::isFitted() const {
    assertReadEnabled();
    return hasLimits(limits) && sameCorners(limits, limitsOfContents(*this));
}

bool Miradex::fitLimitsTo(const AcDbExtents& extents) {
    assertReadEnabled();
    AcGePoint3dArray fitted = limitsAround(extents);
    // Compared before the upgrade, so a view whose frame already fits is neither opened for
    // writing nor marked as changed.
    if (sameCorners(limits, fitted))
        return false;
    const Acad::ErrorStatus upgraded = upgradeOpen();
    // A view that is already open for writing counts as upgraded; with other failures the old
    // limits stay and the caller gets false.
    if (upgraded != Acad::eOk && upgraded != Acad::eWasOpenForWrite)
        return false;
    assertWriteEnabled();
    limits = std::make_unique<AcGePoint3dArray>(std::move(fitted));
    return true;
}

bool Miradex::showsNothing() const {
    assertReadEnabled();
    // A view without limits has not been measured, so it is not reported as empty; refresh would
    // otherwise erase it.
    if (!hasLimits(limits))
        return false;
    const AcGePoint3dArray& corners = *limits;
    return corners.length() == 4 && corners[1] == corners[0] && corners[2] == corners[0] &&
           corners[3] == corners[0];
}

void Miradex::refresh() {
    assertWriteEnabled();
    // The limits must be computed anew first, because showsNothing judges the view by them alone.
    computeLimits();
    if (showsNothing())
        erase();
}

void Miradex::subList() const {
    AcDbEntity::subList();
}

Acad::ErrorStatus Miradex::audit(AcDbAuditInfo* auditInfo) {
    return AcDbEntity::audit(auditInfo);
}

Acad::ErrorStatus Miradex::subGetOsnapPoints(AcDb::OsnapMode osnapMode,
                                             Adesk::LongPtr gsSelectionMark,
                                             const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                             const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray&) const {
    assertReadEnabled();
    if (!hasLimits(limits))
        return Acad::eOk;
    const int count = limits->length();
    // The selection mark is used as the index of a side. A negative mark falls back to side 0, and
    // one past the last side yields no snap point, which is still a success.
    const Adesk::LongPtr edge = std::max<Adesk::LongPtr>(gsSelectionMark, 0);
    if (edge >= count)
        return Acad::eOk;
    const int start = static_cast<int>(edge);
    // The remainder closes the ring: with four corners, side 3 runs from corner 3 back to corner
    // 0.
    const AcGeLineSeg3d side(limitPoint(*limits, start), limitPoint(*limits, (start + 1) % count));
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        // The end nearer to the pick wins; at equal distances it is the start point.
        snapPoints.append(pickPoint.distanceTo(side.endPoint()) <
                                  pickPoint.distanceTo(side.startPoint())
                              ? side.endPoint()
                              : side.startPoint());
        break;
    case AcDb::kOsModeMid:
        snapPoints.append(side.midPoint());
        break;
    case AcDb::kOsModeNear:
        snapPoints.append(side.closestPointTo(pickPoint));
        break;
    default:
        break;
    }
    return Acad::eOk;
}

Acad::ErrorStatus Miradex::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                            AcDbIntArray&) const {
    assertReadEnabled();
    if (hasLimits(limits) && limits->length() >= 4) {
        const AcGePoint3dArray& corners = *limits;
        // The single grip is the frame's centre, halfway between the middles of bottom and top.
        // For corners from (-10, -10) to (110, 50) these are (50, -10) and (50, 50), so the grip
        // is at (50, 20).
        const AcGePoint3d bottom = corners[0] + (corners[1] - corners[0]) / 2.0;
        const AcGePoint3d top = corners[2] + (corners[3] - corners[2]) / 2.0;
        gripPoints.append(bottom + (top - bottom) / 2.0);
    }
    return Acad::eOk;
}

Acad::ErrorStatus Miradex::subMoveGripPointsAt(const AcDbIntArray& indices,
                                               const AcGeVector3d& offset) {
    assertWriteEnabled();
    // Index 0 is the one grip handed out above; a move that does not include it changes nothing.
    if (indices.contains(0))
        transformPlacement(AcGeMatrix3d::translation(offset), /*thisViewOnly=*/true,
                           /*keepOrigin=*/false);
    return Acad::eOk;
}

// No stretch points are offered and the move below ignores its input, so stretching leaves the
// frame as it is.
Acad::ErrorStatus Miradex::subGetStretchPoints(AcGePoint3dArray&) const {
    return Acad::eOk;
}

Acad::ErrorStatus Miradex::subMoveStretchPointsAt(const AcDbIntArray&, const AcGeVector3d&) {
    return Acad::eOk;
}

Acad::ErrorStatus Miradex::subExplode(AcDbVoidPtrArray& entitySet) const {
    assertReadEnabled();
    AcArray<AcDbEntity*> exploded;
    {
        // The context lives in its own block, so it is destroyed before the array it fills is
        // read. Only the frame is produced, with this view's traits; fewer than four corners give
        // an empty result.
        OmRcDrawContext context(&exploded);
        context.setEntityTraits(*this);
        if (hasLimits(limits) && limits->length() >= 4)
            context.polygon(/*count=*/4, limits->asArrayPtr());
    }
    for (AcDbEntity* entity : exploded)
        entitySet.append(entity);
    return Acad::eOk;
}

// Both overloads succeed without adding points, so the frame yields no intersections with other
// entities.
Acad::ErrorStatus Miradex::subIntersectWith(const AcDbEntity*, AcDb::Intersect, const AcGePlane&,
                                            AcGePoint3dArray&, Adesk::LongPtr,
                                            Adesk::LongPtr) const {
    return Acad::eOk;
}

Acad::ErrorStatus Miradex::subIntersectWith(const AcDbEntity*, AcDb::Intersect, AcGePoint3dArray&,
                                            Adesk::LongPtr, Adesk::LongPtr) const {
    return Acad::eOk;
}
