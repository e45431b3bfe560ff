// The proxy graphics stream of an entity, from its recorded drawing.
#include "host/db/ProxyGraphics.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DrawnCopy.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/ProxyContent.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/gi/PlineBands.h"
#include "host/gi/RecordingDraw.h"
#include "host/rx/AcRxClass.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>

namespace proxygraphics {

namespace {

// The commands of the stream.
enum Command : Adesk::UInt32 {
    kCircle = 2,
    kCircularArc = 4,
    kPolyline = 6,
    kPolygon = 7,
    kMesh = 8,
    kShell = 9,
    kText = 10,
    kXline = 12,
    kRay = 13,
    kColor = 14,
    kLayer = 16,
    kLinetype = 18,
    kFill = 20,
    kTrueColor = 22,
    kLineWeight = 23,
    kLinetypeScale = 24,
    kPolylineWithNormal = 32,
    kUnicodeText = 36,
};

// The shortest chord of an arc, relative to the size of its coordinates.
constexpr double kShortestChord = 1e-9;

// A true colour: its kind in the high byte, the red, green and blue below.
constexpr Adesk::UInt32 kTrueColorRgb = 0xC2000000u;

class Stream {
public:
    /// Writes into `room`, keeping its capacity.
    explicit Stream(std::vector<Adesk::UInt8>& room) : bytes(room) {
        bytes.clear();
        bytes.resize(8);
    }

    void begin(Command command) {
        start = bytes.size();
        put(Adesk::UInt32{0});
        put(static_cast<Adesk::UInt32>(command));
    }
    void end() {
        const auto length = static_cast<Adesk::UInt32>(bytes.size() - start);
        std::memcpy(bytes.data() + start, &length, sizeof length);
        ++count;
    }
    template <class T> void put(T value) {
        Adesk::UInt8 raw[sizeof value];
        std::memcpy(raw, &value, sizeof value);
        bytes.insert(bytes.end(), raw, raw + sizeof value);
    }
    void put(const AcGePoint3d& point) {
        put(point.x);
        put(point.y);
        put(point.z);
    }
    void put(const AcGeVector3d& vector) {
        put(vector.x);
        put(vector.y);
        put(vector.z);
    }
    /// A text of bytes or of UTF-16 code units, ended by a zero unit and
    /// padded to four bytes.
    template <class Unit> void putPadded(const std::basic_string<Unit>& text) {
        for (Unit unit : text)
            put(unit);
        put(Unit{0});
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    /// Finishes the stream, which is left empty when no command was written.
    void finish() {
        if (count == 0) {
            bytes.clear();
            return;
        }
        const auto length = static_cast<Adesk::UInt32>(bytes.size());
        std::memcpy(bytes.data(), &length, sizeof length);
        std::memcpy(bytes.data() + 4, &count, sizeof count);
    }

private:
    std::vector<Adesk::UInt8>& bytes;
    size_t start = 0;
    Adesk::UInt32 count = 0;
};

/// The traits the stream has set so far. A reader starts from the linetype
/// "ByLayer" and the linetype scale 1, which the stream leaves unsaid.
struct StreamTraits {
    std::optional<Adesk::UInt32> color;
    std::optional<Adesk::UInt32> layer;
    std::optional<Adesk::UInt32> linetype;
    std::optional<bool> fill;
    std::optional<Adesk::Int32> lineWeight;
    std::optional<double> linetypeScale = 1.0;
};

template <class T> bool changes(std::optional<T>& current, T value) {
    if (current == value)
        return false;
    current = value;
    return true;
}

/// The fill goes on before every filled primitive, as some readers take it
/// for the next primitive alone, and off where the one before was filled.
void setFill(Stream& out, StreamTraits& current, bool fill) {
    if (changes(current.fill, fill) || fill) {
        out.begin(kFill);
        out.put(Adesk::UInt32{fill ? 1u : 0u});
        out.end();
    }
}

/// Whether the host fills what `drawn` draws: a shape that closes, drawn
/// with the fill on. Lines are never filled (a reader would fill those of
/// three points and more), nor the thin parts of a pline, whose bands are
/// filled on their own.
bool isFilled(const RecordedPrimitive& drawn) {
    switch (drawn.kind) {
    case RecordedKind::polyline:
    case RecordedKind::worldLine:
    case RecordedKind::polypoint:
    case RecordedKind::pline:
    case RecordedKind::text:
    case RecordedKind::textWithStyle:
    case RecordedKind::xline:
    case RecordedKind::ray:
        return false;
    default:
        return drawn.traits.fillType == kAcGiFillAlways;
    }
}

void setTraits(Stream& out, StreamTraits& current, const RecordedPrimitive& drawn,
               const TableIndex& tables) {
    const RecordedTraits& traits = drawn.traits;
    const AcCmEntityColor& color = traits.color;
    if (color.isByColor()) {
        const Adesk::UInt32 raw = kTrueColorRgb | (Adesk::UInt32{color.red()} << 16) |
                                  (Adesk::UInt32{color.green()} << 8) | color.blue();
        if (changes(current.color, raw)) {
            out.begin(kTrueColor);
            out.put(raw);
            out.end();
        }
    } else if (const Adesk::UInt32 index = color.colorIndex(); changes(current.color, index)) {
        out.begin(kColor);
        out.put(index);
        out.end();
    }
    if (const std::optional<Adesk::UInt32> layer = tables.placeOf(traits.layer))
        if (changes(current.layer, *layer)) {
            out.begin(kLayer);
            out.put(*layer);
            out.end();
        }
    if (const std::optional<Adesk::UInt32> linetype = tables.placeOf(traits.lineType))
        if (changes(current.linetype, *linetype)) {
            out.begin(kLinetype);
            out.put(*linetype);
            out.end();
        }
    if (changes(current.linetypeScale, traits.lineTypeScale)) {
        out.begin(kLinetypeScale);
        out.put(traits.lineTypeScale);
        out.end();
    }
    setFill(out, current, isFilled(drawn));
    if (changes(current.lineWeight, static_cast<Adesk::Int32>(traits.lineWeight))) {
        out.begin(kLineWeight);
        out.put(*current.lineWeight);
        out.end();
    }
}

/// Whether the chord from `from` to `to` is too short for an arc that
/// other programs can tell from a point.
bool isPointLike(const AcGePoint3d& from, const AcGePoint3d& to) {
    return from.distanceTo(to) <= kShortestChord * (1.0 + from.asVector().length());
}

void putPoints(Stream& out, const std::vector<AcGePoint3d>& points) {
    out.put(static_cast<Adesk::UInt32>(points.size()));
    for (const AcGePoint3d& point : points)
        out.put(point);
}

void polyline(Stream& out, const std::vector<AcGePoint3d>& points) {
    if (points.empty())
        return;
    out.begin(kPolyline);
    putPoints(out, points);
    out.end();
}

/// The three points of a bulged segment: start, middle of the arc, end.
AcGePoint3d arcMiddle(const AcGePoint3d& from, const AcGePoint3d& to, double bulge,
                      const AcGeVector3d& normal) {
    const AcGeVector3d chord = to - from;
    // A positive bulge turns counter-clockwise about the normal, so the
    // middle lies on the right of the chord, at the sagitta.
    return from + chord / 2.0 +
           chord.crossProduct(normal).normal() * (bulge * chord.length() / 2.0);
}

/// The arc from `start` through `middle` to `end`, by its centre, radius,
/// normal, start vector and sweep: a reader that takes three points in the
/// plane of the drawing alone draws the arc of a bar bent out of that plane
/// too. Three points in a line give the line.
void arcThrough(Stream& out, const AcGePoint3d& start, const AcGePoint3d& middle,
                const AcGePoint3d& end, Adesk::UInt32 arcType) {
    const AcGeVector3d turn = (middle - start).crossProduct(end - middle);
    const AcGeCircArc3d arc(start, middle, end);
    if (turn.isZeroLength() || arc.isDegenerate()) {
        polyline(out, {start, middle, end});
        return;
    }
    const AcGeVector3d normal = turn.normal();
    const AcGeVector3d from = start - arc.center();
    const AcGeVector3d to = end - arc.center();
    double sweep = std::atan2(normal.dotProduct(from.crossProduct(to)), from.dotProduct(to));
    if (sweep <= 0.0)
        sweep += 2.0 * std::numbers::pi;
    out.begin(kCircularArc);
    out.put(arc.center());
    out.put(arc.radius());
    out.put(normal);
    out.put(from.normal());
    out.put(sweep);
    out.put(arcType);
    out.end();
}

/// A polyline with bulges, as the host shows it: its thin straight runs as
/// polylines and its thin arcs by three points, unfilled; each
/// segment with a width a filled band, and each joint where two bands meet
/// at an angle, as filled polygons.
void pline(Stream& out, StreamTraits& current, const RecordedPrimitive& primitive) {
    const std::vector<AcGePoint3d> points = primitive.worldPoints();
    const AcGeVector3d normal = (primitive.transform * primitive.normal).normal();
    std::vector<AcGePoint3d> run;
    const auto endRun = [&] {
        polyline(out, run);
        run.clear();
    };
    plinebands::walk(
        primitive,
        [&](std::size_t i, const plinebands::SegmentSamples&) {
            setFill(out, current, false);
            const double bulge = primitive.pline().bulges[i];
            if (bulge == 0.0 || isPointLike(points[i], points[i + 1]) || normal.isZeroLength()) {
                if (run.empty())
                    run.push_back(points[i]);
                run.push_back(points[i + 1]);
                return;
            }
            endRun();
            arcThrough(out, points[i], arcMiddle(points[i], points[i + 1], bulge, normal),
                       points[i + 1], /*arcType=*/0);
        },
        [&](const std::vector<AcGePoint3d>& outline) {
            endRun();
            setFill(out, current, true);
            out.begin(kPolygon);
            out.put(static_cast<Adesk::UInt32>(outline.size()));
            for (const AcGePoint3d& point : outline)
                out.put(primitive.transform * point);
            out.end();
        });
    endRun();
}

/// The mesh and shell commands end with the flags of their edge, face and
/// vertex data: none.
void noMeshData(Stream& out) {
    for (int i = 0; i < 3; ++i)
        out.put(Adesk::UInt32{0});
}

void text(Stream& out, const RecordedPrimitive& primitive) {
    const RecordedText& drawn = primitive.text();
    const double scale = primitive.transform.scale();
    bool ascii = true;
    for (wchar_t c : drawn.string)
        ascii = ascii && c > 0 && c < 0x80;
    out.begin(ascii ? kText : kUnicodeText);
    out.put(primitive.transform * primitive.points.front());
    out.put((primitive.transform * primitive.normal).normal());
    out.put(primitive.transform * drawn.direction);
    out.put(drawn.height * scale);
    out.put(drawn.widthFactor);
    out.put(drawn.oblique);
    if (ascii) {
        out.putPadded(std::string(drawn.string.begin(), drawn.string.end()));
    } else {
        std::u16string units;
        for (wchar_t c : drawn.string) {
            const auto code = static_cast<char32_t>(c);
            if (code < 0x10000) {
                units.push_back(static_cast<char16_t>(code));
            } else {
                units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
            }
        }
        out.putPadded(units);
    }
    out.end();
}

/// A circle or circular arc, by centre and radius or by three points.
void circleOrArc(Stream& out, const RecordedPrimitive& drawn,
                 const std::vector<AcGePoint3d>& points) {
    const AcGeMatrix3d& transform = drawn.transform;
    if (drawn.kind == RecordedKind::circle) {
        out.begin(kCircle);
        out.put(points.front());
        out.put(drawn.radius * transform.scale());
        out.put((transform * drawn.normal).normal());
    } else if (drawn.kind == RecordedKind::circleThreePoints) {
        const AcGeCircArc3d circle(points[0], points[1], points[2]);
        if (circle.isDegenerate())
            return;
        out.begin(kCircle);
        out.put(circle.center());
        out.put(circle.radius());
        out.put(circle.normal());
    } else if (drawn.kind == RecordedKind::circularArc) {
        out.begin(kCircularArc);
        out.put(points.front());
        out.put(drawn.radius * transform.scale());
        out.put((transform * drawn.normal).normal());
        out.put((transform * drawn.startVector).normal());
        out.put(drawn.sweepAngle);
        out.put(static_cast<Adesk::UInt32>(drawn.arcType));
    } else {
        // An arc whose ends meet is none that other programs can draw: a
        // bend of no radius draws nothing.
        if (!isPointLike(points[0], points[2]))
            arcThrough(out, points[0], points[1], points[2],
                       static_cast<Adesk::UInt32>(drawn.arcType));
        return;
    }
    out.end();
}

/// A polyline (with its normal when it has one), a world line, points as
/// polylines of one point each, or a polygon.
void lines(Stream& out, const RecordedPrimitive& drawn, const std::vector<AcGePoint3d>& points) {
    if (drawn.kind == RecordedKind::polyline && drawn.hasNormal) {
        out.begin(kPolylineWithNormal);
        putPoints(out, points);
        out.put((drawn.transform * drawn.normal).normal());
        out.end();
    } else if (drawn.kind == RecordedKind::polypoint) {
        for (const AcGePoint3d& point : points)
            polyline(out, {point});
    } else if (drawn.kind == RecordedKind::polygon) {
        out.begin(kPolygon);
        putPoints(out, points);
        out.end();
    } else {
        polyline(out, points);
    }
}

/// A mesh by its rows and columns, or a shell by its face list; neither
/// carries edge, face or vertex data.
void meshOrShell(Stream& out, const RecordedPrimitive& drawn,
                 const std::vector<AcGePoint3d>& points) {
    if (drawn.kind == RecordedKind::mesh) {
        out.begin(kMesh);
        out.put(drawn.surface().rows);
        out.put(drawn.surface().columns);
        for (const AcGePoint3d& point : points)
            out.put(point);
    } else {
        out.begin(kShell);
        putPoints(out, points);
        out.put(static_cast<Adesk::UInt32>(drawn.surface().faceList.size()));
        for (Adesk::Int32 entry : drawn.surface().faceList)
            out.put(entry);
    }
    noMeshData(out);
    out.end();
}

void primitive(Stream& out, StreamTraits& current, const RecordedPrimitive& drawn) {
    const std::vector<AcGePoint3d> points = drawn.worldPoints();
    switch (drawn.kind) {
    case RecordedKind::circle:
    case RecordedKind::circleThreePoints:
    case RecordedKind::circularArc:
    case RecordedKind::circularArcThreePoints:
        circleOrArc(out, drawn, points);
        return;
    case RecordedKind::polyline:
    case RecordedKind::worldLine:
    case RecordedKind::polypoint:
    case RecordedKind::polygon:
        lines(out, drawn, points);
        return;
    case RecordedKind::mesh:
    case RecordedKind::shell:
        meshOrShell(out, drawn, points);
        return;
    case RecordedKind::text:
    case RecordedKind::textWithStyle:
        text(out, drawn);
        return;
    case RecordedKind::xline:
    case RecordedKind::ray:
        out.begin(drawn.kind == RecordedKind::xline ? kXline : kRay);
        out.put(points[0]);
        out.put(points[1]);
        out.end();
        return;
    case RecordedKind::pline:
        pline(out, current, drawn);
        return;
    }
}

/// The stream of what `entity` draws for a save, into `graphics`.
void drawn(AcDbEntity* entity, AcDbDatabase* database, const TableIndex& tables,
           std::vector<Adesk::UInt8>& graphics) {
    // Each primitive goes into the stream as it is drawn: an entity of many
    // bars leaves no recording behind.
    Stream out(graphics);
    StreamTraits current;
    current.linetype = tables.byLayerLinetype();
    bool drewAny = false;
    RecordingDraw recording;
    recording.settings.database = database;
    recording.settings.regenType = kAcGiSaveWorldDrawForProxy;
    recording.sendTo([&](const RecordedPrimitive& drawn) {
        drewAny = true;
        setTraits(out, current, drawn, tables);
        primitive(out, current, drawn);
    });
    recording.drawForSave(
        entity, [entity](AcGiWorldDraw& world) { entity->saveAs(&world, AcDb::kR13Save); });
    if (!drewAny) {
        // A class that draws only for a viewport: its plan view.
        recording.settings.regenType = kAcGiStandardDisplay;
        recording.draw(entity);
    }
    out.finish();
}

} // namespace

TableIndex::TableIndex() : places(std::make_shared<std::map<AcDbObjectId, Adesk::UInt32>>()) {}

TableIndex::TableIndex(const AcDbDatabase& db) {
    auto made = std::make_shared<std::map<AcDbObjectId, Adesk::UInt32>>();
    for (const AcDbObjectId tableId : {db.layerTableId(), db.linetypeTableId()}) {
        const auto* table = AcDbSymbolTable::cast(AcDbStub::objectOf(tableId.stub()));
        if (table == nullptr)
            continue;
        Adesk::UInt32 place = 0;
        for (AcDbObjectId recordId : DrawingFileAccess::recordsOf(table)) {
            const AcDbObject* record = AcDbStub::objectOf(recordId.stub());
            if (record == nullptr || record->isErased())
                continue;
            made->emplace(recordId, place++);
        }
    }
    places = std::move(made);
    byLayer = placeOf(AcDbSymbolTable::lookUpRecord(db.linetypeTableId(), L"ByLayer"));
}

std::optional<Adesk::UInt32> TableIndex::placeOf(AcDbObjectId record) const {
    const auto found = places->find(record);
    return found != places->end() ? std::optional<Adesk::UInt32>(found->second) : std::nullopt;
}

void of(AcDbEntity* entity, Form form, const TableIndex& tables,
        std::vector<Adesk::UInt8>& graphics) {
    graphics.clear();
    // A copy of what the file holds of the entity draws, so that a drawing
    // read back draws the same, and a save leaves the drawing as it was even
    // where an entity brings itself up to date while it draws. The copy
    // belongs to no database and is deleted after.
    std::unique_ptr<AcDbEntity> copy(AcDbEntity::cast(entity->isA()->create()));
    if (copy == nullptr)
        return;
    AcDbDatabase* database = entity->database();
    if (form == Form::dxf) {
        DxfMemoryFiler filed(database, AcDb::kFileFiler);
        if (entity->dxfOut(&filed) != Acad::eOk)
            return;
        filed.rewind();
        if (copy->dxfIn(&filed) != Acad::eOk)
            return;
    } else {
        std::unique_ptr<DwgMemoryFiler> filed = DwgMemoryFiler::reused(database, AcDb::kFileFiler);
        const bool isCopied = entity->dwgOut(filed.get()) == Acad::eOk &&
                              filed->seek(0, AcDb::kSeekFromStart) == Acad::eOk &&
                              copy->dwgIn(filed.get()) == Acad::eOk;
        DwgMemoryFiler::giveBack(std::move(filed));
        if (!isCopied)
            return;
    }
    // The copy draws for the entity's drawing, as the entity does there.
    const DrawnCopy drawnFor(*copy, database);
    drawn(copy.get(), database, tables, graphics);
}

bool isDrawnForOthers(const AcDbEntity* entity) {
    DxfBuiltInClasses builtIn;
    return isDrawnForOthers(entity, builtIn);
}

bool isDrawnForOthers(const AcDbEntity* entity, DxfBuiltInClasses& builtIn) {
    return ProxyContent::of(entity) == nullptr && !builtIn.contains(entity->isA());
}

} // namespace proxygraphics
