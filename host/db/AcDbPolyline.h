// The host's lightweight polyline: a chain of 2D vertices in the object
// coordinate system (ECS) of its normal, at its elevation, joined by straight
// or circular segments. Callers can rely on:
// - world point = ECS-to-world matrix of the normal (arbitrary-axis rule,
//   AcGeMatrix3d::planeToWorld) applied to (x, y, elevation);
// - the bulge of vertex i shapes segment i: tan(sweep / 4), positive for an
//   arc counter-clockwise about the normal, 0 for a straight segment;
// - a width below 0 means the polyline's constant width;
// - segment i runs from vertex i to vertex i + 1; a closed polyline has one
//   more segment, from the last vertex back to the first;
// - the curve parameter is the vertex index plus the fraction of the
//   segment (of its length, which for an arc is the fraction of its sweep);
// - an index that names no vertex (or no segment) gives eInvalidInput; a
//   segment query of the wrong kind (getArcSegAt on a line) gives
//   eNotApplicable; a curve query on a polyline without vertices gives
//   eDegenerateGeometry.
#pragma once

#include "host/db/AcDbCurve.h"
#include "host/ge/AcGePoint2d.h"

#include <vector>

class AcGeCircArc2d;
class AcGeCircArc3d;
class AcGeLineSeg2d;
class AcGeLineSeg3d;
class AcGiGeometry;
class AcGiSubEntityTraits;

class AcDbPolyline : public AcDbCurve {
    ACRX_DECLARE_MEMBERS(AcDbPolyline);

    /// What segment `index` is: kLine, kArc; kCoincident when it joins two
    /// equal vertices (any bulge); kPoint for the only vertex of a one-vertex
    /// polyline and for the last vertex of an open one (it starts no
    /// segment); kEmpty for a polyline without vertices or an index past the
    /// last vertex.
    enum SegType { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };

    AcDbPolyline() = default;
    /// Empty, with room for `numVerts` vertices.
    explicit AcDbPolyline(unsigned int numVerts);

    // Vertices.

    /// Inserts a vertex before `index` (numVerts() appends).
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    unsigned int numVerts() const;
    /// The vertex as a world point.
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;
    /// The vertex in the ECS.
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& point);
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    /// The widths segment `index` starts and ends with, the constant width
    /// taken for a width below 0.
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    /// The constant width; eNotApplicable (and the width last set as
    /// constant) when some segment has widths of its own that differ.
    Acad::ErrorStatus getConstantWidth(double& width) const;
    /// Gives every segment the width `width`; eInvalidInput below 0.
    Acad::ErrorStatus setConstantWidth(double width);
    /// With `reuse`, keeps the first `numVerts` vertices; otherwise removes
    /// every vertex and makes room for `numVerts`.
    void reset(Adesk::Boolean reuse, unsigned int numVerts);

    /// Takes the shape of a 2D polyline: its plane, closure and vertices
    /// (points, bulges, widths) replace this polyline's, and its entity
    /// properties become this polyline's. The 2D polyline is only read and
    /// stays as it is; `polyline` is not changed. This polyline must be
    /// writable. eInvalidInput for null, eNotThatKindOfClass for an entity
    /// that is no 2D polyline, eNotApplicable for a fitted or spline kind
    /// (its curve is no chain of lines and arcs); each leaves this polyline
    /// as it was. The stand-in does not hand the 2D polyline's id and place
    /// in its drawing over: `transferId` set answers eNotImplemented.
    Acad::ErrorStatus convertFrom(AcDbEntity*& polyline, Adesk::Boolean transferId = Adesk::kTrue);

    // The plane.

    Adesk::Boolean isClosed() const override;
    void setClosed(Adesk::Boolean closed);
    AcGeVector3d normal() const;
    /// eInvalidInput for a vector without length; kept as a unit vector. The
    /// ECS coordinates stay, so the vertices move with the plane.
    Acad::ErrorStatus setNormal(const AcGeVector3d& value);
    double elevation() const;
    void setElevation(double value);

    // Segments.

    SegType segType(unsigned int index) const;
    /// A line or coincident segment; in the ECS, or in world coordinates.
    Acad::ErrorStatus getLineSegAt(unsigned int index, AcGeLineSeg2d& segment) const;
    Acad::ErrorStatus getLineSegAt(unsigned int index, AcGeLineSeg3d& segment) const;
    /// An arc segment: in the ECS (clockwise for a negative bulge), or in
    /// world coordinates with the polyline's normal, turned round for a
    /// negative bulge so the arc always runs counter-clockwise about its own
    /// normal from vertex `index` to the next.
    Acad::ErrorStatus getArcSegAt(unsigned int index, AcGeCircArc2d& arc) const;
    Acad::ErrorStatus getArcSegAt(unsigned int index, AcGeCircArc3d& arc) const;
    /// True when the ECS point lies on segment `index` (point tolerance);
    /// `param` then receives the polyline's parameter there.
    Adesk::Boolean onSegAt(unsigned int index, const AcGePoint2d& point, double& param) const;

    // Curve queries (world points).

    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    /// With `extend` on an open polyline, the first segment is carried on
    /// before the start and the last one past the end (a line along its
    /// direction, an arc along its circle).
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& givenPoint, AcGePoint3d& pointOnCurve,
                                        Adesk::Boolean extend = Adesk::kFalse) const override;
    /// The polyline's plane: kLinear when every segment is straight and every
    /// vertex lies on one line (fewer than two distinct vertices included),
    /// kPlanar otherwise.
    Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const override;

    // Editing (ECS work, world points at the interface).

    /// One polyline, in the plane and at the elevation of this one, with
    /// the entity properties and widths of this one: each segment moved
    /// sideways by `offsetDist`, to the right of the direction of travel seen
    /// from the normal (outwards for a counter-clockwise closed polyline; an
    /// arc turning counter-clockwise grows). Neighbouring segments are
    /// trimmed or carried on to meet; where they cannot meet, a round corner
    /// about the shared vertex (or a straight link) closes the gap. An arc
    /// whose radius would vanish, and a segment that the joins turn inside
    /// out, drop out and their neighbours are joined instead. Parts of the
    /// offset far apart that cross each other are left as they are. Nothing is
    /// appended (eOk) when no segment is left; eDegenerateGeometry for a
    /// polyline without a segment of length.
    Acad::ErrorStatus getOffsetCurves(double offsetDist,
                                      AcDbVoidPtrArray& offsetCurves) const override;
    using AcDbCurve::getSplitCurves;
    /// Parameters are sorted; those at the ends of an open polyline, and
    /// repeats, make no piece (a polyline split only there comes back as one
    /// whole piece). On a closed polyline the last piece runs on through the
    /// first vertex to the first parameter, so one parameter opens it there.
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    /// Moves the first (or last) vertex of an open polyline along its
    /// segment's line or circle: the point must lie there (point tolerance)
    /// and leave the segment some length; a line may not pass its other end.
    /// eInvalidInput otherwise, eNotApplicable for a closed polyline.
    Acad::ErrorStatus extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint) override;

    // Drawing.

    /// Each segment as its own primitive (a two-point polyline or an arc),
    /// under selection marker index + 1, so markers run 1 to the number of
    /// segments; widths are not drawn. The same in world and viewport draw.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override;
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override;

    // Filing.

    /// DWG: elevation (double), normal (vector), closed (bool), constant
    /// width (double), vertex count (UInt32), then per vertex its ECS point
    /// (2D point), bulge, start and end width (doubles, below 0 for the
    /// constant width). DXF: 100 "AcDbPolyline", 90 vertex count, 70 flags
    /// (1 closed), 43 constant width, 38 elevation, per vertex 10 its ECS
    /// point, 40 and 41 its widths (when some vertex has widths of its own)
    /// and 42 its bulge, then 210 normal.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    /// Carries the vertices, normal and elevation into the transformed
    /// plane; widths scale with it. A transform that would turn arcs into
    /// ellipses (a non-uniform scale within the plane) gives eNotApplicable
    /// and leaves the polyline as it was.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    /// Grips at the vertices, each arc segment adding one at its middle
    /// after its start vertex; extents; snaps to the vertices, the segment
    /// middles and the arc centres; explodes into one line or arc per
    /// segment with the polyline's properties (widths are lost), eNotDone
    /// without a segment of length (AcDbPolylineGrips.cpp).
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

private:
    struct Vertex {
        AcGePoint2d point;
        double bulge = 0.0;
        double startWidth = -1.0;
        double endWidth = -1.0;
    };

    unsigned int numSegments() const;
    /// eDegenerateGeometry without vertices, eInvalidInput for a parameter
    /// outside the polyline.
    Acad::ErrorStatus checkParam(double param) const;
    unsigned int nextIndex(unsigned int index) const;
    /// segType without the read assertion.
    SegType typeOf(unsigned int index) const;
    AcGePoint3d toWorld(const AcGePoint2d& point) const;
    AcGeCircArc2d arcOf(unsigned int index) const;
    AcGeCircArc3d worldArcOf(unsigned int index) const;
    /// Length of segment `index` (0 for a coincident one).
    double segmentLength(unsigned int index) const;
    /// The ECS point at `fraction` of segment `index`.
    AcGePoint2d pointOnSegment(unsigned int index, double fraction) const;
    /// The fraction of segment `index` at an ECS point on it.
    double fractionAt(unsigned int index, const AcGePoint2d& point) const;
    /// The ECS point of segment `index` nearest to `point`, carried on
    /// before its start and past its end as asked.
    AcGePoint2d closestOnSegment(unsigned int index, const AcGePoint2d& point, bool before,
                                 bool after) const;
    bool hasOwnWidths() const;
    /// A new open polyline along this one from parameter `from` to `to`
    /// (`to` past the end param runs on through the first vertex of a
    /// closed polyline), arcs cut in proportion to their sweep.
    AcDbPolyline* newPieceBetween(double from, double to) const;
    void draw(AcGiGeometry& geometry, AcGiSubEntityTraits& traits) const;

    std::vector<Vertex> vertices;
    AcGeVector3d plineNormal = AcGeVector3d::kZAxis;
    double plineElevation = 0.0;
    double constantWidth = 0.0;
    bool closed = false;
};
