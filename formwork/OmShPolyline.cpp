// The shared polyline's class, its DWG fields, and the conversion of a host
// polyline into one.
#include "formwork/OmShPolyline.h"

#include "core/ClassRegistration.h"
#include "core/MyAcDbDeepCloneFiler.h"
#include "core/OmRcOwnerDeepCloneFiler.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/HeldValues.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeLineSeg3d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace {

/// The number of segments: one per vertex but the last of an open polyline.
unsigned int segmentCount(const AcDbPolyline& polyline) {
    const unsigned int count = polyline.numVerts();
    // Without this test the unsigned `count - 1` of an empty open polyline would wrap to a huge
    // number, and the loops over segments would run far past the vertices.
    if (count == 0)
        return 0;
    // Four vertices give four segments when closed, the last running back to vertex 0, and three
    // when open.
    return polyline.isClosed() ? count : count - 1;
}

/// The vertex that ends segment `index`.
unsigned int endVertex(const AcDbPolyline& polyline, unsigned int index) {
    // Wraps for the closing segment: with four vertices, segment 3 ends at vertex 0. An open
    // polyline does not get there while callers stay below segmentCount.
    return index + 1 < polyline.numVerts() ? index + 1 : 0;
}

bool isArcSegment(const AcDbPolyline& polyline, unsigned int index) {
    double bulge = 0.0;
    polyline.getBulgeAt(index, bulge);
    // The comparison is exact, so even a tiny bulge of either sign makes the segment an arc.
    // Drawing, midpoint grips and grip numbering all use this test and must agree on it.
    return bulge != 0.0;
}

/// The vertices of the `ordinal`-th straight segment (0-based, vertex order).
std::optional<std::pair<unsigned int, unsigned int>> straightSegment(const AcDbPolyline& polyline,
                                                                     int ordinal) {
    for (unsigned int i = 0; i < segmentCount(polyline); ++i) {
        if (isArcSegment(polyline, i))
            continue;
        // The count drops only on straight segments. For straight, arc, straight and ordinal 1,
        // segment 0 lowers it to 0, the arc is skipped, and segment 2 is returned. An ordinal past
        // the last straight segment gives no value.
        if (ordinal-- == 0)
            return std::make_pair(i, endVertex(polyline, i));
    }
    return std::nullopt;
}

/// The host's grip of vertex `vertex`: the vertices come in order, each arc
/// segment adding one grip after its start vertex.
int hostGripOf(const AcDbPolyline& polyline, unsigned int vertex) {
    // Starts from the vertex number and adds one for each arc before it: with an arc in segment 0
    // and a straight segment 1, the grips are vertex 0, arc, vertex 1, vertex 2, so vertex 2 has
    // grip 3.
    int grip = static_cast<int>(vertex);
    for (unsigned int i = 0; i < vertex && i < segmentCount(polyline); ++i)
        if (isArcSegment(polyline, i))
            ++grip;
    return grip;
}

AcDbIntArray gripList(std::initializer_list<int> grips) {
    AcDbIntArray list;
    for (int grip : grips)
        list.append(grip);
    return list;
}

} // namespace

OMRC_DEFINE_MEMBERS(OmShPolyline)
OMRC_DEFINE_REGISTRATION(OmShPolyline, L"AcDbPolyline", 1, 0, 125, createObject, L"OMSHPOLYLINE",
                         L"OmShPolyline")

OmShPolyline::OmShPolyline(bool skipNextRead) : skipNextRead(skipNextRead) {}

AcRxObject* OmShPolyline::createObject() {
    return new OmShPolyline();
}

Acad::ErrorStatus OmShPolyline::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbPolyline::dwgInFields(filer); es != Acad::eOk)
        return es;
    // The flag serves a single read, for a stream written by a plain host polyline, which ends
    // without a grip count. Later reads expect the count again unless the filer is a file filer.
    if (skipNextRead)
        skipNextRead = false;
    else if (filer->filerType() != AcDb::kFileFiler)
        filer->readInt32(&baseGripCount);
    return filer->filerStatus();
}

std::wstring OmShPolyline::heldValueFault() const {
    HeldValues held(AcDbPolyline::heldValueFault());
    // The loop also stops once a check has failed, so the remaining vertices are not examined
    // after a fault.
    for (unsigned int i = 0; i < numVerts() && held.isHeld(); ++i) {
        AcGePoint3d point;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
        getPointAt(i, point);
        getBulgeAt(i, bulge);
        getWidthsAt(i, startWidth, endWidth);
        held.point(L"vertex", point)
            .real(L"bulge", bulge)
            .real(L"start width", startWidth)
            .real(L"end width", endWidth);
    }
    return std::move(held).fault();
}

Acad::ErrorStatus OmShPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbPolyline::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // A piece an owner embeds in a drawing file goes there through a copy
    // stream, which carries the count: there it is the unknown -1, as a
    // drawing file holds no grip cache, so that what is saved does not
    // depend on whether a command asked for grips first.
    const auto* embedding = dynamic_cast<const OmRcOwnerDeepCloneFiler*>(filer);
    // The file-filer test must match the one in dwgInFields. Other filers get one Int32 in either
    // case, so the stream keeps its layout, and a -1 makes subMoveGripPointsAt count the grips
    // afresh.
    if (filer->filerType() != AcDb::kFileFiler)
        filer->writeInt32(embedding != nullptr && embedding->isIntoDrawingFile() ? -1
                                                                                 : baseGripCount);
    return filer->filerStatus();
}

void OmShPolyline::drawSegments(AcGiGeometry& geometry, AcGiSubEntityTraits& traits) const {
    for (unsigned int i = 0; i < segmentCount(*this); ++i) {
        // Markers start at 1, so segment 0 carries marker 1 and zero is not used for a segment.
        traits.setSelectionMarker(static_cast<Adesk::LongPtr>(i) + 1);
        if (isArcSegment(*this, i)) {
            AcGeCircArc3d arc;
            getArcSegAt(i, arc);
            // The arc is passed as start, middle and end point. The middle one, at the mean of the
            // two angles, settles the side and direction of the curve, so the bulge's sign needs
            // no separate handling.
            geometry.circularArc(arc.startPoint(),
                                 arc.evalPoint((arc.startAng() + arc.endAng()) / 2.0),
                                 arc.endPoint(), kAcGiArcSimple);
        } else {
            AcGePoint3d ends[2];
            getPointAt(i, ends[0]);
            getPointAt(endVertex(*this, i), ends[1]);
            geometry.polyline(2, ends);
        }
    }
}

Adesk::Boolean OmShPolyline::subWorldDraw(AcGiWorldDraw* worldDraw) {
    assertReadEnabled();
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    traits.setColor(colorIndex());
    traits.setLayer(layerId());
    traits.setLineType(linetypeId());
    traits.setLineTypeScale(linetypeScale());
    drawSegments(worldDraw->geometry(), traits);
    // kTrue tells the host that the drawing is complete and no viewport pass is needed.
    return Adesk::kTrue;
}

void OmShPolyline::subViewportDraw(AcGiViewportDraw* viewportDraw) {
    assertReadEnabled();
    drawSegments(viewportDraw->geometry(), viewportDraw->subEntityTraits());
}

void OmShPolyline::saveAs(AcGiWorldDraw* mode, AcDb::SaveType) {
    subWorldDraw(mode);
}

Acad::ErrorStatus OmShPolyline::subGetGripPoints(AcGePoint3dArray& gripPoints,
                                                 AcDbIntArray& osnapModes,
                                                 AcDbIntArray& geomIds) const {
    // The host's grips are collected in an array of their own, so that baseGripCount counts them
    // alone, whatever `gripPoints` already held.
    AcGePoint3dArray hostGrips;
    AcDbPolyline::subGetGripPoints(hostGrips, osnapModes, geomIds);
    baseGripCount = hostGrips.length();
    gripPoints.append(hostGrips);
    for (unsigned int i = 0; i < segmentCount(*this); ++i) {
        if (isArcSegment(*this, i))
            continue;
        AcGePoint3d start, end;
        getPointAt(i, start);
        getPointAt(endVertex(*this, i), end);
        // Midpoints of straight segments follow all host grips, in segment order. For an arc and
        // then a straight segment, the host gives grips 0 to 3 and the midpoint becomes grip 4;
        // subMoveGripPointsAt relies on this numbering.
        gripPoints.append(start + (end - start) / 2.0);
    }
    return Acad::eOk;
}

Acad::ErrorStatus OmShPolyline::subMoveGripPointsAt(const AcDbIntArray& indices,
                                                    const AcGeVector3d& offset) {
    // -1 means the count is unknown, as after a copy made for a drawing file, so it is taken from
    // the host before an index is judged against it.
    if (baseGripCount == -1) {
        AcGePoint3dArray hostGrips;
        AcDbIntArray osnapModes, geomIds;
        AcDbPolyline::subGetGripPoints(hostGrips, osnapModes, geomIds);
        baseGripCount = hostGrips.length();
    }
    if (indices.length() != 1) {
        for (int i = 0; i < indices.length(); ++i)
            AcDbPolyline::subMoveGripPointsAt(gripList({indices[i]}), offset);
        return Acad::eOk;
    }
    if (indices[0] < baseGripCount) {
        AcDbPolyline::subMoveGripPointsAt(indices, offset);
        return Acad::eOk;
    }
    // Moving both end vertices by the same offset shifts the segment parallel to itself. With four
    // host grips, index 4 is straight segment 0; if that runs from vertex 1 to 2 behind one arc,
    // host grips 2 and 3 move. An index beyond the last midpoint changes nothing and still returns
    // eOk.
    if (const auto segment = straightSegment(*this, indices[0] - baseGripCount))
        AcDbPolyline::subMoveGripPointsAt(
            gripList({hostGripOf(*this, segment->first), hostGripOf(*this, segment->second)}),
            offset);
    return Acad::eOk;
}

Acad::ErrorStatus OmShPolyline::subMoveStretchPointsAt(const AcDbIntArray& indices,
                                                       const AcGeVector3d& offset) {
    AcGePoint3dArray stretchPoints;
    getStretchPoints(stretchPoints);
    int named = 0;
    int largest = -1;
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] >= 0)
            ++named;
        largest = std::max(largest, indices[i]);
    }
    // When the indices cover all stretch points, the polyline is translated as a whole instead of
    // vertex by vertex. With four points, indices 0 to 3 qualify, while 1 to 4 do not, because 4
    // is out of range, and go to the host.
    if (named == stretchPoints.length() && largest < stretchPoints.length()) {
        transformBy(AcGeMatrix3d::translation(offset));
        return Acad::eOk;
    }
    return AcDbPolyline::subMoveStretchPointsAt(indices, offset);
}

Acad::ErrorStatus convertToShPolyline(const AcDbPolyline* polyline, OmShPolyline** shared) {
    if (polyline == nullptr)
        return Acad::eProductRefused;
    // The flag makes the first read skip the grip count, which a plain host polyline does not
    // write.
    auto converted = std::make_unique<OmShPolyline>(true);
    MyAcDbDeepCloneFiler filer(AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent);
    polyline->dwgOut(&filer);
    // Writing leaves the filer at the end of the data, so it must be rewound before the new
    // polyline can read it from the start.
    filer.seek(0, AcDb::kSeekFromStart);
    const Acad::ErrorStatus es = converted->dwgIn(&filer);
    *shared = es == Acad::eOk ? converted.release() : nullptr;
    // On success the caller owns the new polyline. If the read fails, `*shared` is null and the
    // half-filled object is deleted with `converted`; a null input returns earlier and leaves
    // `*shared` as it was.
    return es;
}
