// One primitive kept by the recording draw: what was drawn, with a copy of
// every argument, and the traits and model transform in force at the call.
//
// A door up to host/db/ (LAYERS.md): a recorded primitive keeps the traits' ids.
#pragma once

#include "host/db/AcDb.h"
#include "host/db/AcDbObjectId.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint3d.h"
#include "host/ge/AcGeVector3d.h"
#include "host/gi/AcCmEntityColor.h"
#include "host/gi/AcGi.h"
#include "host/gi/AcGiTextStyle.h"

#include <string>
#include <vector>

/// The primitive a record holds, named after the geometry call.
enum class RecordedKind {
    circle,                 // circle(center, radius, normal)
    circleThreePoints,      // circle(first, second, third)
    circularArc,            // circularArc(center, radius, normal, startVector, sweep, type)
    circularArcThreePoints, // circularArc(start, point, end, type)
    polyline,
    polygon,
    mesh,
    shell,
    text,          // text(position, normal, direction, height, width, oblique, string)
    textWithStyle, // text(position, normal, direction, string, length, raw, style)
    xline,
    ray,
    pline,
    worldLine,
    polypoint,
};

/// The traits in force when a primitive was drawn.
struct RecordedTraits {
    AcCmEntityColor color; // by layer unless set; colorIndex() gives the index
    AcDbObjectId layer;
    AcDbObjectId lineType;
    AcGiFillType fillType = kAcGiFillNever;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
    double lineTypeScale = 1.0;
    double thickness = 0.0;
    Adesk::LongPtr selectionMarker = 0;
};

/// Per-vertex, per-edge and per-face data of a mesh or shell, copied; an
/// empty array was not given.
struct RecordedVertexData {
    std::vector<AcGeVector3d> normals;
    std::vector<AcCmEntityColor> trueColors;
};

struct RecordedEdgeData {
    std::vector<short> colors;
    std::vector<AcCmEntityColor> trueColors;
    std::vector<Adesk::UInt8> visibility;
};

struct RecordedFaceData {
    std::vector<short> colors;
    std::vector<AcCmEntityColor> trueColors;
    std::vector<AcGeVector3d> normals;
    std::vector<Adesk::UInt8> visibility;
};

/// A recorded primitive. Only the fields of its kind are set; the others keep
/// their defaults.
struct RecordedPrimitive {
    RecordedKind kind = RecordedKind::polyline;

    /// circle, circularArc: the centre. The three-point forms: the three
    /// points. polyline, polygon, polypoint, shell: the vertices; mesh: rows x
    /// columns vertices, row by row. Texts: the position. xline, ray,
    /// worldLine: the two points.
    std::vector<AcGePoint3d> points;

    double radius = 0.0;
    /// circle, circularArc, texts; polyline and polypoint when given.
    AcGeVector3d normal;
    bool hasNormal = false;
    AcGeVector3d startVector;
    double sweepAngle = 0.0;
    AcGiArcType arcType = kAcGiArcSimple;

    /// polyline's base marker; polypoint's markers, one per point, when given;
    /// pline's markers as they reached its drawing stream, one per segment.
    Adesk::LongPtr baseSubEntMarker = -1;
    std::vector<Adesk::LongPtr> subEntMarkers;

    Adesk::UInt32 rows = 0;
    Adesk::UInt32 columns = 0;
    std::vector<Adesk::Int32> faceList;
    RecordedVertexData vertexData;
    RecordedEdgeData edgeData;
    RecordedFaceData faceData;
    bool autoGenerateNormals = false;

    /// Texts. The styled form keeps its style (height = its text size, width
    /// factor = its x scale) and the string cut to the length given.
    AcGeVector3d direction;
    double height = 0.0;
    double widthFactor = 0.0;
    double oblique = 0.0;
    std::wstring string;
    bool raw = false;
    AcGiTextStyle textStyle;

    /// pline: the range drawn, as given, and a copy of what it draws, since
    /// the caller's polyline may not outlive the call. `points` holds the
    /// range's vertices in order (a range that closes the polyline ends with
    /// its first vertex again), so segment i runs from point i to point
    /// i + 1; `bulges`, `startWidths` and `endWidths` hold one entry per
    /// segment, widths resolved (the constant width where the vertex has
    /// none), and `normal` is the polyline's normal, about which the bulges
    /// turn.
    Adesk::UInt32 fromIndex = 0;
    Adesk::UInt32 numSegs = 0;
    std::vector<double> bulges;
    std::vector<double> startWidths;
    std::vector<double> endWidths;

    RecordedTraits traits;
    /// Maps `points` (and the vectors) to world coordinates: the model
    /// transform in force, or the identity for worldLine, whose points are
    /// world points already.
    AcGeMatrix3d transform;
    /// 0 for what the drawable handed to the recorder drew itself, 1 for what
    /// a drawable it drew through draw() drew, and so on.
    int depth = 0;
    /// The number of clip boundaries pushed when the primitive was drawn.
    int clipDepth = 0;

    /// `points` in world coordinates.
    std::vector<AcGePoint3d> worldPoints() const;
};
