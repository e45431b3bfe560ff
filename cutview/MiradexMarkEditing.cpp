// The section mark in the drawing: drawing, explode, snaps, grips, stretch,
// transform and extents.
#include "cutview/MiradexMark.h"

#include "core/AngleUtilities.h"
#include "core/OmRcDrawContext.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiTextStyle.h"

#include <array>
#include <cmath>

namespace {

// Draws the section mark and lets it be edited, then passes changes of position or direction on to
// the cut view it stands for. Viewport drawing, saving and exploding all run through one drawing
// routine and differ in the context they hand it. Snaps, grips and stretch work on the same start,
// end and inner points of the line. A grip edit or transform changes the mark's geometry at once
// but leaves a pending flag, and in some cases a pending transform or direction offset. When the
// mark is closed, these are turned into a new plane and direction for the view and then cleared.
// Erasing and cloning keep the links between the mark and its two views consistent.
AcGePoint2d flat(const AcGePoint3d& p) {
    return {p.x, p.y};
}

AcGePoint3d midpoint(const AcGePoint3d& a, const AcGePoint3d& b) {
    return a + (b - a) / 2.0;
}

// The whole text of the variable must equal the name, so a second name in the text or a difference
// in case gives false. A missing variable or one that holds no string gives false too.
bool commandIs(const ACHAR* name) {
    const HostVariables::Value* value = hostVariables().find(L"CMDNAMES");
    const auto* text = value != nullptr ? std::get_if<std::wstring>(value) : nullptr;
    return text != nullptr && *text == name;
}

/// The offset without its part along `axis` (the offset itself for a zero
/// axis).
AcGeVector3d across(const AcGeVector3d& offset, const AcGeVector3d& axis) {
    if (axis.isZeroLength())
        return offset;
    // The unit vector makes the dot product the length of the part along the axis. Offset (3,4,0)
    // with axis (0,2,0) gives unit (0,1,0) and dot product 4, which leaves (3,0,0).
    const AcGeVector3d unit = axis.normal();
    return offset - unit * offset.dotProduct(unit);
}

} // namespace

// Drawing.

Adesk::Boolean MiradexMark::subWorldDraw(AcGiWorldDraw*) {
    // Returning kFalse tells the graphics system that the drawing depends on the viewport, so it
    // goes on to call the viewport draw.
    return Adesk::kFalse;
}

void MiradexMark::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    OmRcDrawContext context(viewportDraw);
    drawMark(context);
}

void MiradexMark::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    OmRcDrawContext context(mode);
    drawMark(context);
}

Acad::ErrorStatus MiradexMark::subExplode(AcDbVoidPtrArray& entitySet) const {
    AcArray<AcDbEntity*> exploded;
    OmRcDrawContext context(&exploded);
    // The mark's own traits are set before drawing starts, so that the collected entities can
    // start from them.
    context.setEntityTraits(*this);
    // Drawing changes nothing of the mark.
    const_cast<MiradexMark*>(this)->drawMark(context);
    // The context filled a typed local array, and the caller expects untyped pointers. The
    // entities are not freed here: they pass to the caller with the array.
    for (AcDbEntity* entity : exploded)
        entitySet.append(entity);
    return Acad::eOk;
}

void MiradexMark::drawMark(OmRcDrawContext& context) {
    if (!shown)
        return;
    // Markers are counted over the parts that are drawn, so a part's number is not fixed. With end
    // marks and labels shown the section line gets 3, with one of them hidden 2, with both hidden
    // 1.
    Adesk::LongPtr marker = 1;
    if (endMarksShown) {
        context.setSelectionMarker(marker++);
        drawEndMarks(context);
    }
    if (labelsShown) {
        context.setSelectionMarker(marker++);
        drawLabels(context);
    }
    // The outline shows the depth while a new mark is placed. The copy a save
    // draws the proxy graphics from belongs to no database either, and draws
    // the mark as the drawing holds it.
    if (objectId().isNull() && context.regenType() != kAcGiSaveWorldDrawForProxy)
        drawDepthOutline(context);
    // This comes after the outline, so the outline does not use the section line's marker.
    context.setSelectionMarker(marker);
    drawSectionLine(context);
}

// Gives the vector from startPoint to the inner end of the first piece; the second piece uses it
// backwards from endPoint. Just the direction of lineVector counts: (10,0,0) with a length of 3
// gives (3,0,0). A zero line is returned as it is, because it has no direction to normalise.
AcGeVector3d MiradexMark::endPiece() const {
    return lineVector.isZeroLength() ? lineVector : lineVector.normal() * endPieceLength;
}

void MiradexMark::drawSectionLine(OmRcDrawContext& context) {
    AcDbPolyline line;
    line.setConstantWidth(lineWidth);
    // With the z axis as normal, the polyline's plane coordinates are the world x and y, so flat()
    // can pass them on unconverted. The z of the mark's points is dropped.
    line.setNormal(AcGeVector3d::kZAxis);
    line.setLinetypeScale(linetypeScale);
    AcGiSubEntityTraits& traits = context.subEntityTraits();
    traits.setLineType(sectionLinetypeId);
    // The end marks are drawn earlier and may have left the fill at kAcGiFillNever and the
    // linetype at continuous, so both are set again here.
    traits.setFillType(kAcGiFillAlways);
    if (wholeLine) {
        line.addVertexAt(/*index=*/0, flat(startPoint), /*bulge=*/0.0, /*startWidth=*/-1.0,
                         /*endWidth=*/-1.0);
        line.addVertexAt(/*index=*/1, flat(endPoint), /*bulge=*/0.0, /*startWidth=*/-1.0,
                         /*endWidth=*/-1.0);
        context.pline(line, /*fromIndex=*/0, /*numSegs=*/1);
        return;
    }
    const AcGeVector3d e = endPiece();
    line.addVertexAt(/*index=*/0, flat(startPoint), /*bulge=*/0.0, /*startWidth=*/-1.0,
                     /*endWidth=*/-1.0);
    line.addVertexAt(/*index=*/1, flat(startPoint + e), /*bulge=*/0.0, /*startWidth=*/-1.0,
                     /*endWidth=*/-1.0);
    context.pline(line, /*fromIndex=*/0, /*numSegs=*/1);
    // Vertices are inserted, not replaced. After the two calls the polyline holds endPoint - e,
    // endPoint, startPoint, startPoint + e, and drawing one segment from index 0 shows just the
    // second piece.
    line.addVertexAt(/*index=*/0, flat(endPoint - e), /*bulge=*/0.0, /*startWidth=*/-1.0,
                     /*endWidth=*/-1.0);
    line.addVertexAt(/*index=*/1, flat(endPoint), /*bulge=*/0.0, /*startWidth=*/-1.0,
                     /*endWidth=*/-1.0);
    context.pline(line, /*fromIndex=*/0, /*numSegs=*/1);
}

void MiradexMark::drawDepthOutline(OmRcDrawContext& context) {
    AcGiSubEntityTraits& traits = context.subEntityTraits();
    traits.setLineType(continuousLinetypeId);
    // The colour is not set back. The section line drawn next sets its linetype and fill but no
    // colour of its own.
    traits.setColor(2);
    // Four points give three segments. The side from endPoint back to startPoint stays open, as
    // the section line runs there.
    const AcGePoint3d outline[] = {startPoint, startPoint + depthVector, endPoint + depthVector,
                                   endPoint};
    context.polyline(/*count=*/4, outline);
}

void MiradexMark::drawLabels(OmRcDrawContext& context) {
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    AcGiTextStyle style(working);
    style.setStyleName(textStyleName);
    style.loadStyleRec(working);
    AcDbObjectId styleId;
    // The context takes the style's id besides the loaded style. It stays null when there is no
    // working database, the table does not open or the name is not found; erased records do not
    // count as found.
    if (working != nullptr) {
        AcDbTextStyleTable* table = nullptr;
        if (acdbOpenObject(table, working->textStyleTableId(), AcDb::kForRead) == Acad::eOk) {
            if (table->getAt(textStyleName, styleId, /*getErasedRecord=*/false) != Acad::eOk)
                styleId = AcDbObjectId::kNull;
            table->close();
        }
    }
    // Height and width factor are set after the style record is loaded, so the mark's own values
    // win over those in the record.
    style.setTextSize(textHeight);
    style.setXScale(widthFactor);
    for (const AcGePoint3d& position : {label1Position, label2Position})
        context.text(position, AcGeVector3d::kZAxis, textDirection, labelText, /*length=*/-1,
                     Adesk::kFalse, style, styleId);
}

void MiradexMark::drawEndMarks(OmRcDrawContext& context) {
    AcGiSubEntityTraits& traits = context.subEntityTraits();
    traits.setLineType(continuousLinetypeId);
    // The symbols are built from the mark size: with s = 6, a is 1 and b is 2. Half the line
    // width, h, moves several symbols off the centre line to the edge of a wide line. The value t
    // is half the side of an equilateral triangle of height b: for s = 6 the side is about 2.31
    // and t about 1.15.
    const double s = endMarkSize;
    const double a = s / 6.0;
    const double b = s / 3.0;
    const double h = lineWidth / 2.0;
    const double t = std::sqrt(4.0 * s * s / 27.0) / 2.0;
    const AcGeVector3d along = lineVector.isZeroLength() ? lineVector : lineVector.normal();
    // The marks sit half their size in from the ends. A line from x = 0 to x = 100 with s = 6 puts
    // them at 3 and 97.
    const AcGePoint3d e1 = startPoint + along * (s / 2.0);
    const AcGePoint3d e2 = endPoint - along * (s / 2.0);

    const AcGeMatrix3d rz = AcGeMatrix3d::rotation(
        kPi / 2.0 - lineVector.angleTo(AcGeVector3d::kYAxis), AcGeVector3d::kZAxis);
    // Symbols are defined for a depth to the left of the line. For a line along +x and depth along
    // +y the cross product points along +z and nothing is turned. With depth along -y the half
    // turn about x takes the point (0,s,0) to (0,-s,0).
    const AcGeMatrix3d rx =
        lineVector.crossProduct(depthVector).isCodirectionalTo(AcGeVector3d::kZAxis)
            ? AcGeMatrix3d::kIdentity
            : AcGeMatrix3d::rotation(kPi, AcGeVector3d::kXAxis);
    const AcGeMatrix3d ry = AcGeMatrix3d::rotation(kPi, AcGeVector3d::kYAxis);
    // The rightmost matrix acts first, so the symbol is turned about its own origin before it is
    // moved to its end of the line. With the translation applied earlier, the rotations would
    // swing the symbol around the world origin.
    const AcGeMatrix3d m1 = AcGeMatrix3d::translation(e1.asVector()) * rz * rx;
    // The extra half turn about y mirrors the symbol at the second end. In style 3 with s = 6 the
    // point (-1,4,0) becomes (1,4,0), so the one-sided arrows face opposite ways at the two ends.
    const AcGeMatrix3d m2 = AcGeMatrix3d::translation(e2.asVector()) * rz * rx * ry;

    std::array<AcGePoint3d, 3> symbol{};
    std::array<AcGePoint3d, 2> stem{};
    bool hasStem = false;
    switch (endMarkStyle) {
    case 0:
        // With s = 6 and a line width of 1 the points are (-1,-1.5), (0,6.5) and (1,-1.5). They
        // are drawn as an open polyline, so the base between the first and the last stays undrawn.
        symbol = {{{-a, -a - h, 0}, {0, s + h, 0}, {a, -a - h, 0}}};
        break;
    case 1:
        symbol = {{{-a, s - b, 0}, {0, s, 0}, {a, s - b, 0}}};
        stem = {{{0, s, 0}, {0, 0, 0}}};
        hasStem = true;
        break;
    case 2:
        symbol = {{{-a, -b - h, 0}, {0, -h, 0}, {a, -b - h, 0}}};
        stem = {{{0, -s - h, 0}, {0, -h, 0}}};
        hasStem = true;
        break;
    case 3:
        symbol = {{{-a, s - b, 0}, {0, s, 0}, {0, 0, 0}}};
        break;
    case 4:
        symbol = {{{-a, -b - h, 0}, {0, -h, 0}, {0, -s - h, 0}}};
        break;
    case 5:
    case 6:
        symbol = {{{-t, -b - h, 0}, {0, -h, 0}, {t, -b - h, 0}}};
        break;
    case 7:
    case 8:
        symbol = {{{-t, -b - h, 0}, {0, -h, 0}, {t, -b - h, 0}}};
        stem = {{{0, -s - h, 0}, {0, -b - h, 0}}};
        hasStem = true;
        break;
    default:
        break;
    }
    // These styles are drawn as closed triangles, but of the four just 5 and 7 are filled; 6 and 8
    // show the outline alone.
    const bool solid = endMarkStyle >= 5 && endMarkStyle <= 8;
    for (const AcGeMatrix3d& m : {m1, m2}) {
        // transformBy changes the points in place, so each end works on a fresh copy of the
        // symbol.
        std::array<AcGePoint3d, 3> placed = symbol;
        for (AcGePoint3d& p : placed)
            p.transformBy(m);
        if (solid) {
            traits.setFillType(endMarkStyle == 5 || endMarkStyle == 7 ? kAcGiFillAlways
                                                                      : kAcGiFillNever);
            context.polygon(/*count=*/3, placed.data());
        } else {
            context.polyline(/*count=*/3, placed.data());
        }
    }
    if (!hasStem)
        return;
    for (const AcGeMatrix3d& m : {m1, m2}) {
        std::array<AcGePoint3d, 2> placed = stem;
        for (AcGePoint3d& p : placed)
            p.transformBy(m);
        context.polyline(/*count=*/2, placed.data());
    }
}

// Snaps, grips and stretch.

Acad::ErrorStatus MiradexMark::subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr,
                                                 const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                 const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                                 AcDbIntArray&) const {
    assertReadEnabled();
    const AcGePoint3d& p = pickPoint;
    // An undivided line offers its two ends and its middle. Other snap modes add no point and
    // still return eOk, here as well as for the two pieces below.
    if (wholeLine) {
        if (osnapMode == AcDb::kOsModeEnd)
            snapPoints.append(startPoint.distanceTo(p) < endPoint.distanceTo(p) ? startPoint
                                                                                : endPoint);
        else if (osnapMode == AcDb::kOsModeMid)
            snapPoints.append(midpoint(startPoint, endPoint));
        return Acad::eOk;
    }
    const AcGeVector3d e = endPiece();
    if (osnapMode == AcDb::kOsModeEnd) {
        const std::array<AcGePoint3d, 4> ends = {startPoint, startPoint + e, endPoint - e,
                                                 endPoint};
        // A candidate must be strictly nearer than the other three to win. A tie for the smallest
        // distance has no winner, and endPoint stands.
        AcGePoint3d chosen = endPoint;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            bool nearest = true;
            for (std::size_t j = 0; j < ends.size(); ++j)
                if (j != i && !(ends[i].distanceTo(p) < ends[j].distanceTo(p)))
                    nearest = false;
            if (nearest) {
                chosen = ends[i];
                break;
            }
        }
        snapPoints.append(chosen);
    } else if (osnapMode == AcDb::kOsModeMid) {
        const AcGePoint3d mid1 = midpoint(startPoint, startPoint + e);
        const AcGePoint3d mid2 = midpoint(endPoint - e, endPoint);
        snapPoints.append(mid1.distanceTo(p) < mid2.distanceTo(p) ? mid1 : mid2);
    }
    return Acad::eOk;
}

// The order of this list is the numbering the host uses for grips, and movedRoles reads it back.
// Which index a role has depends on labelsShown and wholeLine: with labels and two pieces start is
// 1, centre 4 and depth 9; without labels and with a whole line they are 0, 1 and 3. A new grip
// must be added here, so that points and roles stay in step.
std::vector<std::pair<MiradexMark::Grip, AcGePoint3d>> MiradexMark::grips() const {
    const AcGeVector3d e = endPiece();
    std::vector<std::pair<Grip, AcGePoint3d>> list;
    if (labelsShown)
        list.emplace_back(Grip::label1, label1Position);
    list.emplace_back(Grip::start, startPoint);
    if (!wholeLine) {
        list.emplace_back(Grip::piece1Middle, midpoint(startPoint, startPoint + e));
        list.emplace_back(Grip::piece1Inner, startPoint + e);
    }
    list.emplace_back(Grip::centre, midpoint(startPoint, endPoint));
    if (!wholeLine) {
        list.emplace_back(Grip::piece2Inner, endPoint - e);
        list.emplace_back(Grip::piece2Middle, midpoint(endPoint - e, endPoint));
    }
    list.emplace_back(Grip::end, endPoint);
    if (labelsShown)
        list.emplace_back(Grip::label2, label2Position);
    list.emplace_back(Grip::depth, midpoint(startPoint + depthVector, endPoint + depthVector));
    return list;
}

// Turns host indices into one flag per role by building the grips() list again. This is right as
// long as labelsShown and wholeLine are the same as when the points were handed out.
std::array<bool, MiradexMark::kGripRoles>
MiradexMark::movedRoles(const AcDbIntArray& indices) const {
    const auto list = grips();
    std::array<bool, kGripRoles> moved{};
    // Indices outside the list are skipped, and a repeated index just sets its flag again.
    for (int i = 0; i < indices.length(); ++i)
        if (indices[i] >= 0 && static_cast<std::size_t>(indices[i]) < list.size())
            moved[static_cast<std::size_t>(list[static_cast<std::size_t>(indices[i])].first)] =
                true;
    return moved;
}

Acad::ErrorStatus MiradexMark::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                AcDbIntArray&) const {
    assertReadEnabled();
    for (const auto& [role, point] : grips())
        gripPoints.append(point);
    return Acad::eOk;
}

void MiradexMark::moveGrip(Grip role, const AcGeVector3d& offset) {
    // Dropping the part along the depth keeps the line's points from leaving the line sideways.
    // The signed length is positive when the drag goes the way of lineVector, negative when it
    // goes against it.
    const AcGeVector3d d = across(offset, depthVector);
    const double length = d.length();
    const double signedLength = d.isCodirectionalTo(lineVector) ? length : -length;
    switch (role) {
    case Grip::label1:
        label1Position += offset;
        break;
    case Grip::start:
        // The two ends move in opposite directions, so the centre stays, and the piece length
        // makes up for the move. For a line from 0 to 100 with pieces of 10, dragging start by +5
        // gives 5 to 95 with pieces of 5; the inner points remain at 10 and 90.
        startPoint += d;
        endPoint -= d;
        label1Position += d;
        label2Position -= d;
        endPieceLength -= signedLength;
        break;
    case Grip::piece1Middle:
        startPoint += d;
        label1Position += d;
        break;
    case Grip::piece1Inner:
        // Both pieces share endPieceLength, so dragging one inner point changes the other piece
        // too.
        endPieceLength += signedLength;
        break;
    case Grip::centre:
        // The full offset is used, including the part along the depth, because this moves the cut
        // plane. It is kept for subClose, which applies it to the cut view's plane.
        pendingTransform = AcGeMatrix3d::translation(offset);
        transformBy(pendingTransform);
        break;
    case Grip::piece2Inner:
        endPieceLength -= signedLength;
        break;
    case Grip::piece2Middle:
        endPoint += d;
        label2Position += d;
        break;
    case Grip::end:
        startPoint -= d;
        endPoint += d;
        label1Position -= d;
        label2Position += d;
        // The mirror case of the start grip: dragging end by +5 turns 0 to 100 with pieces of 10
        // into -5 to 105 with pieces of 15, so the inner points again stay at 10 and 90.
        endPieceLength += signedLength;
        break;
    case Grip::label2:
        label2Position += offset;
        break;
    case Grip::depth: {
        // Just the part of the drag across the line changes the depth. The same part is kept
        // apart, so that subClose can add it to the view direction.
        const AcGeVector3d e = across(offset, lineVector);
        pendingDirectionOffset = e;
        depthVector += e;
        break;
    }
    }
}

Acad::ErrorStatus MiradexMark::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                   const AcGeVector3d& offset) {
    assertWriteEnabled();
    const std::array<bool, kGripRoles> moved = movedRoles(indices);
    // One role is applied per call, the first flagged one in the order of the Grip values. Start
    // and end each move both ends, so applying both would cancel the moves of the ends.
    std::size_t first = 0;
    while (first < kGripRoles && !moved[first])
        ++first;
    if (first == kGripRoles)
        return Acad::eOk;
    moveGrip(static_cast<Grip>(first), offset);
    // Centre and depth change where the cut lies or how it looks. The other grips change the
    // mark's length or its labels, not the cut plane. A mark without an object id is in no
    // database and has nothing to report.
    if (!objectId().isNull() && (moved[static_cast<std::size_t>(Grip::centre)] ||
                                 moved[static_cast<std::size_t>(Grip::depth)]))
        planeChangePending = true;
    return Acad::eOk;
}

// The stretch points are the grip points in the same order, so movedRoles can decode the indices
// of a stretch as well.
Acad::ErrorStatus MiradexMark::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
    AcDbIntArray modes;
    AcDbIntArray ids;
    return getGripPoints(stretchPoints, modes, ids);
}

Acad::ErrorStatus MiradexMark::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                      const AcGeVector3d& offset) {
    assertWriteEnabled();
    const std::array<bool, kGripRoles> moved = movedRoles(indices);
    const auto has = [&moved](Grip role) { return moved[static_cast<std::size_t>(role)]; };
    const AcGeVector3d d = across(offset, depthVector);
    // A stretch window that holds both ends and both inner points moves the mark as a whole, by
    // the full offset. One that holds a single piece moves that piece and its label along the
    // line, with its length unchanged.
    if (has(Grip::start) && has(Grip::piece1Inner) && has(Grip::piece2Inner) && has(Grip::end)) {
        transformBy(AcGeMatrix3d::translation(offset));
    } else if (has(Grip::start) && has(Grip::piece1Inner)) {
        startPoint += d;
        label1Position += d;
    } else if (has(Grip::piece2Inner) && has(Grip::end)) {
        endPoint += d;
        label2Position += d;
    } else {
        // With no complete piece caught, the first of these four points is handled like a dragged
        // grip. Label, middle, centre and depth points have no effect in a stretch.
        for (Grip role : {Grip::start, Grip::piece1Inner, Grip::piece2Inner, Grip::end})
            if (has(role)) {
                moveGrip(role, offset);
                break;
            }
    }
    return Acad::eOk;
}

// Transform and extents.

Acad::ErrorStatus MiradexMark::subTransformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    // When MOVE acts on this mark alone, the matrix is kept so that subClose can move the view's
    // plane by it. With other objects selected too, the geometry moves but no transform is
    // recorded.
    if (commandIs(L"MOVE")) {
        AcDbObjectIdArray selected;
        if (acedGetCurrentSelectionSet(selected) == Acad::eOk && selected.length() == 1 &&
            selected[0] == objectId())
            pendingTransform = xform;
    }
    return transformGeometry(xform, /*pushToView=*/true);
}

Acad::ErrorStatus MiradexMark::transformGeometry(const AcGeMatrix3d& matrix, bool pushToView) {
    assertWriteEnabled();
    // The flag swallows exactly one transform: it is cleared, the mark stays as it is and the
    // caller gets eOk.
    if (skipNextTransform) {
        skipNextTransform = false;
        return Acad::eOk;
    }
    startPoint.transformBy(matrix);
    endPoint.transformBy(matrix);
    label1Position.transformBy(matrix);
    label2Position.transformBy(matrix);
    // A vector ignores the translation in a matrix, so a plain move leaves these three unchanged
    // while a rotation turns them with the points. Lengths held as numbers, such as endPieceLength
    // and textHeight, are not scaled by the matrix.
    depthVector.transformBy(matrix);
    lineVector.transformBy(matrix);
    textDirection.transformBy(matrix);
    if (!objectId().isNull() && pushToView)
        planeChangePending = true;
    return Acad::eOk;
}

// The mark reports no box: the argument is left untouched and the status tells callers that there
// are no extents to use.
Acad::ErrorStatus MiradexMark::subGetGeomExtents(AcDbExtents&) const {
    return Acad::eDegenerateGeometry;
}

// Close, erase and copies: the links to the two views.

Acad::ErrorStatus MiradexMark::subClose() {
    const Acad::ErrorStatus status = AcDbEntity::subClose();
    if (status != Acad::eOk)
        return status;
    if (commandIs(L"OMRCCOPYALL"))
        return Acad::eOk;
    // Most of the work below needs the cut view and a change to report; without either, the close
    // ends here.
    if (cutViewId.isNull() || !planeChangePending)
        return status;
    Miradex* defined = nullptr;
    if (acdbOpenObject(defined, cutViewId, AcDb::kForWrite) == Acad::eOk) {
        AcGePlane plane;
        AcGeVector3d direction;
        bool derived = false;
        Miradex* source = nullptr;
        if (acdbOpenObject(source, sourceViewId, AcDb::kForWrite) == Acad::eOk) {
            AcGeMatrix3d toView;
            source->getModelToViewMatrix(source->getDefiningCutId(), &toView,
                                         /*projectOrigin=*/false);
            const AcGeMatrix3d fromView = toView.inverse();
            plane = defined->getCutPlane();
            direction = defined->getViewDirection();
            if (pendingTransform != AcGeMatrix3d::kIdentity) {
                // Read from right to left, the plane goes from the model into the view, is moved
                // there as the mark was, and goes back into the model. The pending transform is in
                // drawing coordinates, so it cannot be applied to the model plane directly.
                const AcGeMatrix3d moved = fromView * pendingTransform * toView;
                plane.transformBy(moved);
                direction.transformBy(moved);
                pendingTransform = AcGeMatrix3d::kIdentity;
            }
            if (!pendingDirectionOffset.isZeroLength(AcGeTol())) {
                // The offset was dragged in the drawing, so the direction is carried into the
                // view, lengthened or shortened there, and carried back.
                AcGeVector3d inView = direction;
                inView.transformBy(toView);
                direction = inView + pendingDirectionOffset;
                direction.transformBy(fromView);
                pendingDirectionOffset = AcGeVector3d();
            }
            source->close();
            derived = true;
        }
        if (commandIs(L"GRIP_STRETCH")) {
            defined->setViewDirection(AcGeVector3d(depthVector));
            defined->markPlaneChanged(this);
        } else if (derived) {
            // Without the source view there is no plane to hand on.
            AcDbObjectIdArray selected;
            if (commandIs(L"MOVE"))
                acedGetCurrentSelectionSet(selected);
            // Outside MOVE the selection is empty and the view is told. In a MOVE that also
            // includes the cut view, it is not told, since mark and view move together.
            if (!selected.contains(cutViewId)) {
                // The array carries pointers to two locals, plane first and direction second. They
                // are valid just during the call, so the order and that lifetime are part of the
                // agreement with relatedObjectModified.
                AcDbVoidPtrArray changes;
                changes.append(&plane);
                changes.append(&direction);
                defined->relatedObjectModified(this, &changes);
            }
        }
        defined->close();
    }
    planeChangePending = false;
    return status;
}

Acad::ErrorStatus MiradexMark::subErase(Adesk::Boolean erasing) {
    // A mark that undo takes back was made by the command being undone: its
    // views are put back by the same replay.
    if (eraseGuard <= 0 && !isUndoing() && sourceViewId.isValid() && cutViewId.isValid() &&
        erasing) {
        // The mark may not be erased by itself while it has both views: one of them must be in the
        // selection, or eraseGuard must be above zero.
        AcDbObjectIdArray selected;
        acedGetCurrentSelectionSet(selected);
        if (!selected.contains(sourceViewId) && !selected.contains(cutViewId))
            return Acad::eInvalidInput;
    }
    // The base class goes first, so a refused erase leaves the lists of both views unchanged.
    if (Acad::ErrorStatus es = AcDbEntity::subErase(erasing); es != Acad::eOk)
        return es;
    if (undoCommandRunning)
        return Acad::eOk;
    Miradex* view = nullptr;
    if (!sourceViewId.isNull() &&
        acdbOpenObject(view, sourceViewId, AcDb::kForWrite) == Acad::eOk) {
        // Erasing can also mean taking an erase back. In that case the mark is registered again
        // with both views under the same id.
        if (erasing)
            view->removeShownMark(objectId());
        else
            view->addShownMark(objectId());
        view->close();
    }
    if (!cutViewId.isNull() && acdbOpenObject(view, cutViewId, AcDb::kForWrite) == Acad::eOk) {
        if (erasing)
            view->clearSectionMarkId();
        else
            view->setSectionMarkId(objectId());
        view->close();
    }
    return Acad::eOk;
}

Acad::ErrorStatus MiradexMark::subDeepClone(AcDbObject* owner, AcDbObject*& clone,
                                            AcDbIdMapping& idMap, Adesk::Boolean isPrimary) const {
    AcDbObjectIdArray selected;
    acedGetCurrentSelectionSet(selected);
    // A selected mark whose cut view is not selected is not copied: the call returns eOk and
    // leaves clone as it came in. In the other cases the base class makes the copy.
    if (objectId().isNull() || !selected.contains(objectId()) || selected.contains(cutViewId))
        return AcDbEntity::subDeepClone(owner, clone, idMap, isPrimary);
    return Acad::eOk;
}
