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

#include <memory>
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

/// The surface of a mesh or shell record.
struct RecordedSurface {
    /// mesh: the grid's size; the vertices are the record's points.
    Adesk::UInt32 rows = 0;
    Adesk::UInt32 columns = 0;
    /// shell: the face list as given.
    std::vector<Adesk::Int32> faceList;
    RecordedVertexData vertexData;
    RecordedEdgeData edgeData;
    RecordedFaceData faceData;
    bool autoGenerateNormals = false;
};

/// What a text record drew. The styled form keeps its style (height = its
/// text size, width factor = its x scale) and the string cut to the length
/// given. The position is the record's one point and the normal its normal.
struct RecordedText {
    AcGeVector3d direction;
    double height = 0.0;
    double widthFactor = 0.0;
    double oblique = 0.0;
    std::wstring string;
    bool raw = false;
    AcGiTextStyle textStyle;
};

/// pline: the range drawn, as given, and a copy of what it draws, since the
/// caller's polyline may not outlive the call. The record's points hold the
/// range's vertices in order (a range that closes the polyline ends with its
/// first vertex again), so segment i runs from point i to point i + 1;
/// `bulges`, `startWidths` and `endWidths` hold one entry per segment, widths
/// resolved (the constant width where the vertex has none), and the record's
/// normal is the polyline's normal, about which the bulges turn.
struct RecordedPlineRange {
    Adesk::UInt32 fromIndex = 0;
    Adesk::UInt32 numSegs = 0;
    std::vector<double> bulges;
    std::vector<double> startWidths;
    std::vector<double> endWidths;
};

/// A part of a record that only some kinds have. It is kept on the heap, so
/// that the records of the other kinds (the circles and polylines that most
/// drawings are made of) do not carry its room; it is made at the first
/// edit and reads as T's defaults before. Copies are deep.
template <class T> class RecordedPart {
public:
    RecordedPart() = default;
    RecordedPart(const RecordedPart& source)
        : value(source.value ? std::make_unique<T>(*source.value) : nullptr) {}
    RecordedPart(RecordedPart&&) noexcept = default;
    RecordedPart& operator=(const RecordedPart& source) {
        if (this != &source)
            value = source.value ? std::make_unique<T>(*source.value) : nullptr;
        return *this;
    }
    RecordedPart& operator=(RecordedPart&&) noexcept = default;
    ~RecordedPart() = default;

    const T& get() const {
        static const T defaults;
        return value ? *value : defaults;
    }
    T& edit() {
        if (!value)
            value = std::make_unique<T>();
        return *value;
    }

private:
    std::unique_ptr<T> value;
};

/// A recorded primitive. Only the fields of its kind are set; the others keep
/// their defaults. A drawing of many bars keeps many records, so the parts of
/// texts, surfaces and plines are held apart (text(), surface(), pline()).
struct RecordedPrimitive {
    RecordedKind kind = RecordedKind::polyline;
    AcGiArcType arcType = kAcGiArcSimple;
    /// 0 for what the drawable handed to the recorder drew itself, 1 for what
    /// a drawable it drew through draw() drew, and so on.
    int depth = 0;
    /// The number of clip boundaries pushed when the primitive was drawn.
    int clipDepth = 0;
    bool hasNormal = false;

    /// circle, circularArc: the centre. The three-point forms: the three
    /// points. polyline, polygon, polypoint, shell: the vertices; mesh: rows x
    /// columns vertices, row by row. Texts: the position. xline, ray,
    /// worldLine: the two points. pline: the range's vertices.
    std::vector<AcGePoint3d> points;

    double radius = 0.0;
    /// circle, circularArc, texts, pline; polyline and polypoint when given.
    AcGeVector3d normal;
    AcGeVector3d startVector;
    double sweepAngle = 0.0;

    /// polyline's base marker; polypoint's markers, one per point, when given;
    /// pline's markers as they reached its drawing stream, one per segment.
    Adesk::LongPtr baseSubEntMarker = -1;
    std::vector<Adesk::LongPtr> subEntMarkers;

    RecordedTraits traits;
    /// Maps `points` (and the vectors) to world coordinates: the model
    /// transform in force, or the identity for worldLine, whose points are
    /// world points already.
    AcGeMatrix3d transform;

    /// The parts of mesh and shell, text and textWithStyle, and pline
    /// records; the edit forms make the part when the record has none.
    const RecordedSurface& surface() const { return surfacePart.get(); }
    RecordedSurface& editSurface() { return surfacePart.edit(); }
    const RecordedText& text() const { return textPart.get(); }
    RecordedText& editText() { return textPart.edit(); }
    const RecordedPlineRange& pline() const { return plinePart.get(); }
    RecordedPlineRange& editPline() { return plinePart.edit(); }

    /// `points` in world coordinates.
    std::vector<AcGePoint3d> worldPoints() const;

private:
    RecordedPart<RecordedSurface> surfacePart;
    RecordedPart<RecordedText> textPart;
    RecordedPart<RecordedPlineRange> plinePart;
};
