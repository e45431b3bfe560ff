// The SVG picture of a recording, in two passes: the records become plan
// shapes with their paint and extents, set aside in a spool, and once the
// view box and so the scale are known, the shapes are read back and written.
#include "host/gi/SvgPicture.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeExtents2d.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePoint2d.h"
#include "host/ge/AcGeVector2d.h"
#include "host/ge/GeMath.h"
#include "host/ge/TypedGeometry.h"
#include "host/gi/PlineBands.h"
#include "host/win/Utf8Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMarginFraction = 0.05;
constexpr double kDefaultLineWeightMm = 0.25;
constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr double kMaxPixels = 100000.0;
/// A text's height is the height of its capitals, about 0.7 of the font
/// size of a sans-serif face.
constexpr double kFontSizePerHeight = 1.0 / 0.7;
/// The glyphs of a sans-serif face, figures about 0.64 of the font size
/// wide, narrowed to the host's fixed character width (0.6 of the text
/// height), so that a viewer that ignores a text's length still draws it
/// about as wide as the host measures it: 0.6 / (0.64 / 0.7).
constexpr double kGlyphNarrowing = 0.65625;
constexpr const char* kGlyphNarrowingText = " scale(0.65625 1)";

/// How a shape is painted. Sizes stay in drawing units or millimetres until
/// the picture's scale is known.
struct Paint {
    Adesk::UInt32 rgb = 0;
    double lineWeightMm = kDefaultLineWeightMm;
    /// The linetype's pattern scaled to the line, in drawing units: positive
    /// a dash, negative a gap, 0 a dot. Empty for a continuous line.
    std::vector<double> dashes;
    bool filled = false;
    /// False for the band of a wide polyline segment: the band's fill is
    /// its width, which a stroke around it would widen.
    bool stroked = true;
};

using PlanPoints = std::vector<AcGePoint2d>;

/// Runs of plan points, open or each closed; closed ones may be filled, and
/// then the later runs are holes in the first.
struct PathShape {
    std::vector<PlanPoints> parts;
    bool closed = false;
    Paint paint;
};

struct TextShape {
    AcGePoint2d position;
    double angle = 0.0; // of the baseline, counter-clockwise from the X axis
    double height = 0.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    /// The width the host measures the text at, before its width factor:
    /// the picture stretches or squeezes its glyphs to it, so that a text
    /// fills the room a layout gave it, whatever face the viewer has.
    double length = 0.0;
    /// Mirrored about the vertical through the position (the glyphs run
    /// against the baseline's direction) and about the baseline.
    bool backward = false;
    bool upsideDown = false;
    std::wstring text;
    Paint paint;
};

/// An infinite line or a ray: it crosses the whole picture and has no
/// extents of its own.
struct EndlessShape {
    AcGePoint2d base;
    AcGeVector2d direction;
    bool bothWays = false;
    Paint paint;
};

AcGePoint2d plan(const AcGePoint3d& point) {
    return {point.x, point.y};
}

bool allFinite(const std::vector<AcGePoint3d>& points) {
    return std::all_of(points.begin(), points.end(),
                       [](const AcGePoint3d& p) { return ge::isFinite(p); });
}

/// Colour 7 is white on a black screen and black on a white sheet; by block
/// cannot be resolved from a record, and index 0 has no colour of its own.
Adesk::UInt32 paletteRgb(int colorIndex) {
    if (colorIndex < 1 || colorIndex > 255 || colorIndex == 7)
        return 0x000000;
    return AcCmEntityColor::lookUpRGB(static_cast<Adesk::UInt8>(colorIndex));
}

/// A colour that is neither by layer nor by block.
Adesk::UInt32 ownRgb(const AcCmEntityColor& color) {
    if (color.colorMethod() != AcCmEntityColor::kByColor)
        return paletteRgb(color.colorIndex());
    return (Adesk::UInt32(color.red()) << 16) | (Adesk::UInt32(color.green()) << 8) | color.blue();
}

Adesk::UInt32 colorRgb(const AcCmEntityColor& color, AcDbObjectId layer, const SvgLookup& lookup) {
    switch (color.colorMethod()) {
    case AcCmEntityColor::kByLayer:
        return ownRgb(lookup.layerColor(layer));
    case AcCmEntityColor::kByBlock:
        return 0x000000;
    case AcCmEntityColor::kByColor:
    case AcCmEntityColor::kByACI:
        return ownRgb(color);
    }
    return 0x000000;
}

/// A face colour given as an index: 256 by layer, 0 by block.
Adesk::UInt32 indexRgb(short colorIndex, AcDbObjectId layer, const SvgLookup& lookup) {
    if (colorIndex == AcCmEntityColor::kACIbyLayer)
        return ownRgb(lookup.layerColor(layer));
    return paletteRgb(colorIndex);
}

double lineWeightMm(AcDb::LineWeight weight, AcDbObjectId layer, const SvgLookup& lookup) {
    if (weight == AcDb::kLnWtByLayer)
        weight = lookup.layerLineWeight(layer);
    if (weight < 0)
        return kDefaultLineWeightMm;
    return static_cast<int>(weight) / 100.0;
}

/// A linetype's pattern scaled to the line, or nothing for a pattern that
/// cannot be drawn.
std::vector<double> scaledPattern(const std::vector<double>& pattern, double scale) {
    std::vector<double> scaled;
    for (const double entry : pattern) {
        if (!std::isfinite(entry * scale))
            return {};
        scaled.push_back(entry * scale);
    }
    return scaled;
}

/// A linetype's pattern as SVG's alternating dashes and gaps, a dash first.
/// Dots get `dotLength`; runs of dashes (or of gaps) merge; a pattern that
/// starts with a gap gets a dash of length 0 before it, and one that ends
/// with a dash a gap of 0 after it, since SVG reads an odd list twice over.
std::vector<double> dashArray(const std::vector<double>& pattern, double dotLength) {
    std::vector<double> dashes;
    bool lastWasGap = true;
    for (const double entry : pattern) {
        const bool gap = entry < 0.0;
        const double length = entry == 0.0 ? dotLength : std::fabs(entry);
        if (!dashes.empty() && gap == lastWasGap)
            dashes.back() += length;
        else if (dashes.empty() && gap)
            dashes.insert(dashes.end(), {0.0, length});
        else
            dashes.push_back(length);
        lastWasGap = gap;
    }
    if (dashes.size() % 2 == 1)
        dashes.push_back(0.0);
    return dashes;
}

/// The plan points of an arc under the primitive's model transform.
PlanPoints planSamples(const AcGeCircArc3d& arc, const AcGeMatrix3d& transform) {
    const double sweep = arc.endAng() - arc.startAng();
    const int segments = plinebands::arcSegments(sweep);
    PlanPoints points;
    points.reserve(segments + 1);
    for (int i = 0; i <= segments; ++i)
        points.push_back(plan(transform * arc.evalPoint(arc.startAng() + sweep * i / segments)));
    return points;
}

PlanPoints planOf(const std::vector<AcGePoint3d>& points, const AcGeMatrix3d& transform) {
    PlanPoints plane;
    plane.reserve(points.size());
    for (const AcGePoint3d& point : points)
        plane.push_back(plan(transform * point));
    return plane;
}

/// The shapes of a picture set aside, in the order made, until the view
/// box is known: in binary, in a temporary file where one can be made, so
/// that the picture of a large drawing is not held in memory, else in
/// memory.
class ShapeSpool {
public:
    explicit ShapeSpool(bool onDisk) : file(onDisk ? std::tmpfile() : nullptr) {}
    ~ShapeSpool() {
        if (file != nullptr)
            std::fclose(file);
    }
    ShapeSpool(const ShapeSpool&) = delete;
    ShapeSpool& operator=(const ShapeSpool&) = delete;

    void put(const PathShape& path);
    void put(const TextShape& text);
    void put(const EndlessShape& endless);
    /// Hands every shape set aside to `take`, in order; false when the
    /// spool could not keep them all.
    template <class Take> bool replay(Take& take);

private:
    enum class Tag : Adesk::UInt8 { path, text, endless };

    template <class T> void write(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        writeBytes(&value, sizeof value);
    }
    template <class T> void writeList(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        write(values.size());
        writeBytes(values.data(), values.size() * sizeof(T));
    }
    void writeBytes(const void* data, std::size_t size);
    void writePaint(const Paint& paint);
    /// Writes what is pending to the file.
    void flush();

    template <class T> T read() {
        T value{};
        readBytes(&value, sizeof value);
        return value;
    }
    template <class T> void readList(std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        values.resize(read<std::size_t>());
        readBytes(values.data(), values.size() * sizeof(T));
    }
    void readBytes(void* data, std::size_t size);
    Paint readPaint();
    /// Starts reading at the first shape; false when the file failed.
    bool rewind();

    std::FILE* file;
    std::size_t count = 0;
    /// The bytes not yet in the file, or all of them without one; while
    /// replaying, the piece being read.
    std::string pending;
    std::size_t readPosition = 0;
    bool failed = false;
};

/// Turns records into shapes and gathers their extents.
class ShapeCollector {
public:
    ShapeCollector(const SvgLookup& lookup, ShapeSpool& spool) : spool(spool), lookup(lookup) {}

    void add(const RecordedPrimitive& primitive);

    ShapeSpool& spool;
    AcGeExtents2d extents;

private:
    Paint paintOf(const RecordedPrimitive& primitive, bool filled) const;
    Paint bandPaint(const RecordedPrimitive& primitive) const;
    void addPath(PathShape shape);
    void addArc(const RecordedPrimitive& primitive, const AcGeCircArc3d& arc, bool closed,
                bool filled);
    void addArcOfType(const RecordedPrimitive& primitive, const AcGeCircArc3d& arc);
    void addCircle(const RecordedPrimitive& primitive, const AcGePoint3d& centre, double radius,
                   const AcGeVector3d& normal);
    void addCentredArc(const RecordedPrimitive& primitive);
    void addThreePointArc(const RecordedPrimitive& primitive);
    void addFace(const RecordedPrimitive& primitive, std::vector<PlanPoints> parts,
                 std::size_t face);
    void addMesh(const RecordedPrimitive& primitive);
    void addShell(const RecordedPrimitive& primitive);
    void addText(const RecordedPrimitive& primitive);
    void addEndless(const RecordedPrimitive& primitive, bool bothWays);
    void addPline(const RecordedPrimitive& primitive);

    const SvgLookup& lookup;
};

/// The spool writes to its file and reads from it in pieces of this size.
constexpr std::size_t kSpoolPiece = std::size_t{1} << 20;

void ShapeSpool::writeBytes(const void* data, std::size_t size) {
    pending.append(static_cast<const char*>(data), size);
    if (file != nullptr && pending.size() >= kSpoolPiece)
        flush();
}

void ShapeSpool::flush() {
    if (!pending.empty() && std::fwrite(pending.data(), 1, pending.size(), file) != pending.size())
        failed = true;
    pending.clear();
}

void ShapeSpool::writePaint(const Paint& paint) {
    write(paint.rgb);
    write(paint.lineWeightMm);
    writeList(paint.dashes);
    write(paint.filled);
    write(paint.stroked);
}

void ShapeSpool::put(const PathShape& path) {
    write(Tag::path);
    write(path.parts.size());
    for (const PlanPoints& part : path.parts)
        writeList(part);
    write(path.closed);
    writePaint(path.paint);
    ++count;
}

void ShapeSpool::put(const TextShape& text) {
    write(Tag::text);
    write(text.position);
    for (const double value :
         {text.angle, text.height, text.widthFactor, text.oblique, text.length})
        write(value);
    write(text.backward);
    write(text.upsideDown);
    write(text.text.size());
    writeBytes(text.text.data(), text.text.size() * sizeof(wchar_t));
    writePaint(text.paint);
    ++count;
}

void ShapeSpool::put(const EndlessShape& endless) {
    write(Tag::endless);
    write(endless.base);
    write(endless.direction);
    write(endless.bothWays);
    writePaint(endless.paint);
    ++count;
}

void ShapeSpool::readBytes(void* data, std::size_t size) {
    auto* out = static_cast<char*>(data);
    while (size > 0) {
        if (readPosition == pending.size()) {
            // Only a file has more to read: the spool in memory is read whole.
            pending.resize(kSpoolPiece);
            const std::size_t read =
                file == nullptr ? 0 : std::fread(pending.data(), 1, pending.size(), file);
            pending.resize(read);
            readPosition = 0;
            if (read == 0) {
                failed = true;
                std::memset(out, 0, size);
                return;
            }
        }
        const std::size_t taken = std::min(size, pending.size() - readPosition);
        std::memcpy(out, pending.data() + readPosition, taken);
        readPosition += taken;
        out += taken;
        size -= taken;
    }
}

Paint ShapeSpool::readPaint() {
    Paint paint;
    paint.rgb = read<Adesk::UInt32>();
    paint.lineWeightMm = read<double>();
    readList(paint.dashes);
    paint.filled = read<bool>();
    paint.stroked = read<bool>();
    return paint;
}

bool ShapeSpool::rewind() {
    if (file != nullptr) {
        flush();
        failed = failed || std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0;
        pending.clear();
    }
    readPosition = 0;
    return !failed;
}

template <class Take> bool ShapeSpool::replay(Take& take) {
    if (!rewind())
        return false;
    PathShape path;
    TextShape text;
    EndlessShape endless;
    for (std::size_t i = 0; i < count && !failed; ++i) {
        switch (read<Tag>()) {
        case Tag::path:
            path.parts.resize(read<std::size_t>());
            for (PlanPoints& part : path.parts)
                readList(part);
            path.closed = read<bool>();
            path.paint = readPaint();
            take(path);
            break;
        case Tag::text:
            text.position = read<AcGePoint2d>();
            for (double* value :
                 {&text.angle, &text.height, &text.widthFactor, &text.oblique, &text.length})
                *value = read<double>();
            text.backward = read<bool>();
            text.upsideDown = read<bool>();
            text.text.resize(read<std::size_t>());
            readBytes(text.text.data(), text.text.size() * sizeof(wchar_t));
            text.paint = readPaint();
            take(text);
            break;
        case Tag::endless:
            endless.base = read<AcGePoint2d>();
            endless.direction = read<AcGeVector2d>();
            endless.bothWays = read<bool>();
            endless.paint = readPaint();
            take(endless);
            break;
        default:
            failed = true;
        }
    }
    return !failed;
}

Paint ShapeCollector::paintOf(const RecordedPrimitive& primitive, bool filled) const {
    const RecordedTraits& traits = primitive.traits;
    Paint paint;
    paint.rgb = colorRgb(traits.color, traits.layer, lookup);
    paint.lineWeightMm = lineWeightMm(traits.lineWeight, traits.layer, lookup);
    paint.dashes =
        scaledPattern(lookup.dashPattern(traits.lineType, traits.layer), traits.lineTypeScale);
    paint.filled = filled;
    return paint;
}

/// A wide polyline's band or joint: filled, in the polyline's colour, no
/// stroke.
Paint ShapeCollector::bandPaint(const RecordedPrimitive& primitive) const {
    Paint paint = paintOf(primitive, /*filled=*/true);
    paint.stroked = false;
    return paint;
}

void ShapeCollector::addPath(PathShape shape) {
    // Beyond the drawing's reach the extents, and the view box and stroke
    // widths measured on them, would leave the finite numbers.
    for (const PlanPoints& part : shape.parts)
        for (const AcGePoint2d& point : part)
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || !ge::isWithinReach(point))
                return;
    for (const PlanPoints& part : shape.parts)
        for (const AcGePoint2d& point : part)
            extents.addPoint(point);
    spool.put(shape);
}

void ShapeCollector::addArc(const RecordedPrimitive& primitive, const AcGeCircArc3d& arc,
                            bool closed, bool filled) {
    addPath({{planSamples(arc, primitive.transform)}, closed, paintOf(primitive, filled)});
}

/// An arc drawn as the primitive's arc type says: open, closed by its chord,
/// or closed through its centre as a sector; only a closed one is filled.
void ShapeCollector::addArcOfType(const RecordedPrimitive& primitive, const AcGeCircArc3d& arc) {
    const bool closed = primitive.arcType != kAcGiArcSimple;
    PlanPoints points = planSamples(arc, primitive.transform);
    if (primitive.arcType == kAcGiArcSector)
        points.push_back(plan(primitive.transform * arc.center()));
    const bool filled = closed && primitive.traits.fillType == kAcGiFillAlways;
    addPath({{std::move(points)}, closed, paintOf(primitive, filled)});
}

void ShapeCollector::addCircle(const RecordedPrimitive& primitive, const AcGePoint3d& centre,
                               double radius, const AcGeVector3d& normal) {
    if (!ge::isFinite(centre) || !ge::isFinite(normal) || !std::isfinite(radius))
        return;
    addArc(primitive, AcGeCircArc3d(centre, normal, std::fabs(radius)), /*closed=*/true,
           primitive.traits.fillType == kAcGiFillAlways);
}

void ShapeCollector::addCentredArc(const RecordedPrimitive& primitive) {
    const AcGePoint3d& centre = primitive.points[0];
    if (!ge::isFinite(centre) || !ge::isFinite(primitive.normal) ||
        !ge::isFinite(primitive.startVector) || !std::isfinite(primitive.radius) ||
        !std::isfinite(primitive.sweepAngle))
        return;
    // A negative sweep runs clockwise about the normal, which is
    // counter-clockwise about the reversed normal from the same start.
    const bool clockwise = primitive.sweepAngle < 0.0;
    const double sweep = std::min(std::fabs(primitive.sweepAngle), 2.0 * kPi);
    const AcGeVector3d normal = clockwise ? -primitive.normal : primitive.normal;
    addArcOfType(primitive, AcGeCircArc3d(centre, normal, primitive.startVector,
                                          std::fabs(primitive.radius), /*startAngle=*/0.0, sweep));
}

void ShapeCollector::addThreePointArc(const RecordedPrimitive& primitive) {
    const AcGeCircArc3d arc(primitive.points[0], primitive.points[1], primitive.points[2]);
    if (arc.isDegenerate()) {
        addPath({{planOf(primitive.points, primitive.transform)},
                 false,
                 paintOf(primitive, /*filled=*/false)});
        return;
    }
    addArcOfType(primitive, arc);
}

/// One filled face of a mesh or shell, in its face colour when the face data
/// gives one; a face whose visibility is 0 is not drawn.
void ShapeCollector::addFace(const RecordedPrimitive& primitive, std::vector<PlanPoints> parts,
                             std::size_t face) {
    const RecordedFaceData& data = primitive.surface().faceData;
    if (face < data.visibility.size() && data.visibility[face] == 0)
        return;
    Paint paint = paintOf(primitive, /*filled=*/true);
    if (face < data.trueColors.size())
        paint.rgb = colorRgb(data.trueColors[face], primitive.traits.layer, lookup);
    else if (face < data.colors.size())
        paint.rgb = indexRgb(data.colors[face], primitive.traits.layer, lookup);
    paint.dashes.clear();
    addPath({std::move(parts), true, std::move(paint)});
}

void ShapeCollector::addMesh(const RecordedPrimitive& primitive) {
    const std::size_t rows = primitive.surface().rows;
    const std::size_t columns = primitive.surface().columns;
    if (rows < 2 || columns < 2 || primitive.points.size() < rows * columns)
        return;
    const PlanPoints points = planOf(primitive.points, primitive.transform);
    std::size_t face = 0;
    for (std::size_t r = 0; r + 1 < rows; ++r) {
        for (std::size_t c = 0; c + 1 < columns; ++c, ++face) {
            const std::size_t at = r * columns + c;
            addFace(primitive,
                    {{points[at], points[at + 1], points[at + columns + 1], points[at + columns]}},
                    face);
        }
    }
}

/// Each entry of the face list is a count and that many vertex indices; a
/// negative count makes the entry a hole in the face before it.
void ShapeCollector::addShell(const RecordedPrimitive& primitive) {
    const PlanPoints points = planOf(primitive.points, primitive.transform);
    const std::vector<Adesk::Int32>& list = primitive.surface().faceList;
    std::vector<PlanPoints> face;
    std::size_t faceIndex = 0;
    std::size_t entry = 0;
    const auto flush = [&] {
        if (!face.empty())
            addFace(primitive, std::move(face), faceIndex);
        face.clear();
    };
    for (std::size_t position = 0; position < list.size(); ++entry) {
        const Adesk::Int32 count = list[position];
        const std::size_t corners =
            static_cast<std::size_t>(std::abs(static_cast<long long>(count)));
        if (corners == 0 || corners > list.size() - position - 1)
            break;
        PlanPoints loop;
        for (std::size_t k = 1; k <= corners; ++k) {
            const Adesk::Int32 index = list[position + k];
            if (index >= 0 && static_cast<std::size_t>(index) < points.size())
                loop.push_back(points[index]);
        }
        if (count > 0 || face.empty()) {
            flush();
            faceIndex = entry;
        }
        face.push_back(std::move(loop));
        position += corners + 1;
    }
    flush();
}

void ShapeCollector::addText(const RecordedPrimitive& primitive) {
    const RecordedText& drawn = primitive.text();
    if (!ge::isFinite(primitive.points[0]) || !ge::isFinite(drawn.direction) ||
        !ge::isFinite(primitive.normal) || !std::isfinite(drawn.height) ||
        !std::isfinite(drawn.widthFactor) || !std::isfinite(drawn.oblique))
        return;
    const AcGeMatrix3d& transform = primitive.transform;
    const AcGeVector3d up = primitive.normal.crossProduct(drawn.direction).normal() * drawn.height;
    const AcGeVector3d baseline = transform * drawn.direction;
    TextShape text;
    text.position = plan(transform * primitive.points[0]);
    text.angle = std::atan2(baseline.y, baseline.x);
    text.height = (transform * up).length();
    text.widthFactor = drawn.widthFactor == 0.0 ? 1.0 : drawn.widthFactor;
    text.oblique = drawn.oblique;
    text.backward = drawn.textStyle.isBackward();
    text.upsideDown = drawn.textStyle.isUpsideDown();
    text.text = shownCharacters(drawn.string, drawn.raw);
    text.paint = paintOf(primitive, /*filled=*/true);
    if (!std::isfinite(text.position.x) || !std::isfinite(text.position.y) ||
        !std::isfinite(text.angle) || !std::isfinite(text.height) ||
        !ge::isWithinReach(text.position) || !(text.height <= ge::kMostCoordinate))
        return;

    AcGiTextStyle metric = drawn.textStyle;
    metric.setTextSize(text.height);
    metric.setXScale(text.widthFactor);
    const AcGePoint2d size =
        metric.extents(text.text.c_str(), Adesk::kTrue, /*length=*/-1, Adesk::kTrue);
    text.length = std::abs(size.x / text.widthFactor);
    const AcGeVector2d along =
        AcGeVector2d(std::cos(text.angle), std::sin(text.angle)) * (text.backward ? -1.0 : 1.0);
    const AcGeVector2d rise =
        AcGeVector2d(-std::sin(text.angle), std::cos(text.angle)) * (text.upsideDown ? -1.0 : 1.0);
    extents.addPoint(text.position);
    extents.addPoint(text.position + along * size.x);
    extents.addPoint(text.position + rise * size.y);
    extents.addPoint(text.position + along * size.x + rise * size.y);
    spool.put(text);
}

void ShapeCollector::addEndless(const RecordedPrimitive& primitive, bool bothWays) {
    const std::vector<AcGePoint3d> world = primitive.worldPoints();
    const AcGePoint2d base = plan(world[0]);
    const AcGeVector2d direction = (plan(world[1]) - base).normal();
    if (!allFinite(world) || direction.isZeroLength() || !ge::isWithinReach(base))
        return;
    spool.put(EndlessShape{base, direction, bothWays, paintOf(primitive, /*filled=*/false)});
}

void ShapeCollector::add(const RecordedPrimitive& primitive) {
    if (!allFinite(primitive.points) || primitive.points.empty())
        return;
    const bool fillAlways = primitive.traits.fillType == kAcGiFillAlways;
    switch (primitive.kind) {
    case RecordedKind::circle:
        addCircle(primitive, primitive.points[0], primitive.radius, primitive.normal);
        return;
    case RecordedKind::circleThreePoints: {
        const AcGeCircArc3d arc(primitive.points[0], primitive.points[1], primitive.points[2]);
        if (!arc.isDegenerate())
            addCircle(primitive, arc.center(), arc.radius(), arc.normal());
        return;
    }
    case RecordedKind::circularArc:
        addCentredArc(primitive);
        return;
    case RecordedKind::circularArcThreePoints:
        addThreePointArc(primitive);
        return;
    case RecordedKind::polyline:
    case RecordedKind::worldLine:
        addPath({{planOf(primitive.points, primitive.transform)},
                 false,
                 paintOf(primitive, /*filled=*/false)});
        return;
    case RecordedKind::polygon:
        addPath({{planOf(primitive.points, primitive.transform)},
                 true,
                 paintOf(primitive, fillAlways)});
        return;
    case RecordedKind::polypoint: {
        PathShape dots{{}, false, paintOf(primitive, /*filled=*/false)};
        for (const AcGePoint2d& point : planOf(primitive.points, primitive.transform))
            dots.parts.push_back({point});
        addPath(std::move(dots));
        return;
    }
    case RecordedKind::mesh:
        addMesh(primitive);
        return;
    case RecordedKind::shell:
        addShell(primitive);
        return;
    case RecordedKind::text:
    case RecordedKind::textWithStyle:
        addText(primitive);
        return;
    case RecordedKind::xline:
        addEndless(primitive, /*bothWays=*/true);
        return;
    case RecordedKind::ray:
        addEndless(primitive, /*bothWays=*/false);
        return;
    case RecordedKind::pline:
        addPline(primitive);
        return;
    }
}

/// A pline record: its thin segments as lines and arcs, each segment that
/// has a width as a filled band of that width, as the host shows a wide
/// polyline, with a joint where two bands meet at an angle.
void ShapeCollector::addPline(const RecordedPrimitive& primitive) {
    PathShape thin{{}, false, paintOf(primitive, /*filled=*/false)};
    PlanPoints run;
    const auto endRun = [&] {
        if (!run.empty())
            thin.parts.push_back(std::move(run));
        run.clear();
    };
    if (primitive.points.size() == 1)
        run.push_back(plan(primitive.transform * primitive.points[0]));
    plinebands::walk(
        primitive,
        [&](std::size_t, const plinebands::SegmentSamples& samples) {
            PlanPoints segment = planOf(samples.points, primitive.transform);
            run.insert(run.end(), segment.begin() + (run.empty() ? 0 : 1), segment.end());
        },
        [&](const std::vector<AcGePoint3d>& outline) {
            endRun();
            addPath({{planOf(outline, primitive.transform)}, true, bandPaint(primitive)});
        });
    endRun();
    if (!thin.parts.empty())
        addPath(std::move(thin));
}

/// Writes numbers, colours and texts of the document. Every number goes
/// through number(), with the decimals the picture's scale needs, so the
/// same drawing always gives the same bytes.
class SvgText {
public:
    explicit SvgText(double unitsPerPixel) {
        const double digits = std::ceil(1.0 - std::log10(unitsPerPixel));
        decimals = static_cast<int>(std::clamp(digits, 0.0, 12.0));
    }

    std::string number(double value) const { return fixed(value, decimals); }

    /// An angle in degrees or a scale factor: these do not grow with the
    /// picture, so the decimals of its coordinates (none in a large one)
    /// would turn a width factor of 0.8 into 1.
    static std::string factor(double value) { return fixed(value, kFactorDecimals); }

    static std::string fixed(double value, int decimals) {
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                          std::chars_format::fixed, decimals);
        if (result.ec != std::errc())
            return "0";
        std::string text(buffer, result.ptr);
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        return text == "-0" ? "0" : text;
    }

    static std::string color(Adesk::UInt32 rgb) {
        static const char kHex[] = "0123456789abcdef";
        std::string text = "#";
        for (int shift = 20; shift >= 0; shift -= 4)
            text += kHex[(rgb >> shift) & 0xF];
        return text;
    }

    /// The text's characters as XML content; characters XML cannot carry
    /// become U+FFFD.
    static std::string escaped(const std::wstring& text) {
        std::wstring safe;
        for (const wchar_t c : text) {
            const bool control = c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r';
            safe += control || c == 0xFFFE || c == 0xFFFF ? wchar_t(0xFFFD) : c;
        }
        std::string out;
        for (const char c : toUtf8(safe)) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
            }
        }
        return out;
    }

private:
    static constexpr int kFactorDecimals = 6;
    int decimals = 4;
};

/// Paints shapes into the document once the view box is fixed.
class SvgShapeWriter {
public:
    SvgShapeWriter(const SvgText& text, double unitsPerPixel, const AcGeExtents2d& view)
        : text(text), unitsPerPixel(unitsPerPixel), view(view) {}

    void operator()(const PathShape& shape);
    void operator()(const TextShape& shape);
    void operator()(const EndlessShape& shape);

    std::string out;

private:
    /// A point of the drawing as the picture takes it: y runs down.
    std::string point(const AcGePoint2d& p) const {
        return text.number(p.x) + " " + text.number(-p.y);
    }
    std::string strokeAttributes(const Paint& paint) const;

    const SvgText& text;
    double unitsPerPixel;
    AcGeExtents2d view;
};

std::string SvgShapeWriter::strokeAttributes(const Paint& paint) const {
    if (!paint.stroked)
        return " stroke=\"none\" fill=\"" + SvgText::color(paint.rgb) + "\"";
    const double widthPixels = std::max(1.0, paint.lineWeightMm * kPixelsPerMm);
    std::string attributes = " stroke=\"";
    attributes += SvgText::color(paint.rgb);
    attributes += "\" stroke-width=\"";
    attributes += text.number(widthPixels * unitsPerPixel);
    attributes += '"';
    if (paint.filled)
        attributes += " fill=\"" + SvgText::color(paint.rgb) + "\"";
    if (!paint.dashes.empty()) {
        // A dot is drawn one pixel long, as a screen shows it.
        const std::vector<double> dashes = dashArray(paint.dashes, unitsPerPixel);
        attributes += " stroke-linecap=\"butt\" stroke-dasharray=\"";
        for (std::size_t i = 0; i < dashes.size(); ++i) {
            if (i != 0)
                attributes += ' ';
            attributes += text.number(dashes[i]);
        }
        attributes += "\"";
    }
    return attributes;
}

void SvgShapeWriter::operator()(const PathShape& shape) {
    std::string d;
    for (const PlanPoints& part : shape.parts) {
        if (part.empty())
            continue;
        d += 'M';
        d += point(part[0]);
        // A single point is drawn as a zero-length line, which the round
        // caps show as a dot.
        for (std::size_t i = part.size() == 1 ? 0 : 1; i < part.size(); ++i) {
            d += 'L';
            d += point(part[i]);
        }
        if (shape.closed)
            d += "Z";
    }
    if (d.empty())
        return;
    out += "<path d=\"" + d + "\"" + strokeAttributes(shape.paint);
    if (shape.paint.filled && shape.parts.size() > 1)
        out += " fill-rule=\"evenodd\"";
    out += "/>\n";
}

void SvgShapeWriter::operator()(const TextShape& shape) {
    std::string transform = "translate(" + point(shape.position) + ") rotate(" +
                            SvgText::factor(-shape.angle * 180.0 / kPi) + ")";
    if (shape.backward || shape.upsideDown)
        transform += std::string(" scale(") + (shape.backward ? "-1" : "1") + " " +
                     (shape.upsideDown ? "-1" : "1") + ")";
    if (shape.oblique != 0.0)
        transform += " skewX(" + SvgText::factor(-shape.oblique * 180.0 / kPi) + ")";
    if (shape.widthFactor != 1.0)
        transform += " scale(" + SvgText::factor(shape.widthFactor) + " 1)";
    transform += kGlyphNarrowingText;
    out += "<text ";
    if (shape.length > 0.0 && std::isfinite(shape.length))
        out += "textLength=\"" + text.number(shape.length / kGlyphNarrowing) +
               "\" lengthAdjust=\"spacingAndGlyphs\" ";
    out += "transform=\"" + transform + "\" font-size=\"" +
           text.number(shape.height * kFontSizePerHeight) + "\" fill=\"" +
           SvgText::color(shape.paint.rgb) + "\" stroke=\"none\" xml:space=\"preserve\">" +
           SvgText::escaped(shape.text) + "</text>\n";
}

void SvgShapeWriter::operator()(const EndlessShape& shape) {
    // Long enough to leave the view box from any base point.
    const AcGePoint2d centre = view.minPoint() + (view.maxPoint() - view.minPoint()) * 0.5;
    const double reach =
        2.0 * ((view.maxPoint() - view.minPoint()).length() + shape.base.distanceTo(centre));
    const AcGePoint2d from = shape.bothWays ? shape.base - shape.direction * reach : shape.base;
    const AcGePoint2d to = shape.base + shape.direction * reach;
    out += "<path d=\"M" + point(from) + "L" + point(to) + "\"" + strokeAttributes(shape.paint) +
           "/>\n";
}

/// The drawn extents with the margin; a picture of nothing or of a single
/// point still gets a box of one unit.
AcGeExtents2d viewBoxOf(const AcGeExtents2d& extents) {
    if (!extents.isValidExtents())
        return AcGeExtents2d(AcGePoint2d(0, 0), AcGePoint2d(1, 1));
    const AcGeVector2d size = extents.maxPoint() - extents.minPoint();
    const double larger = std::max(size.x, size.y);
    const double margin = larger > 0.0 ? larger * kMarginFraction : 0.5;
    const AcGeVector2d grow(margin, margin);
    return AcGeExtents2d(extents.minPoint() - grow, extents.maxPoint() + grow);
}

/// The options' width, widened where a pixel would show more than the
/// options allow, as far as the height stays within the largest size.
int pictureWidth(const SvgPictureOptions& options, const AcGeVector2d& size) {
    const double asked = std::clamp(options.widthInPixels, 1, static_cast<int>(kMaxPixels));
    if (!(options.largestUnitsPerPixel > 0.0))
        return static_cast<int>(asked);
    // A width a hair over a whole count of pixels (the rounding of a drawing
    // in metres pictured in millimetres) needs no further pixel, so that the
    // page is as wide in every unit.
    constexpr double kNoise = 1e-9;
    const double pixels = size.x / options.largestUnitsPerPixel;
    double wide = std::ceil(pixels * (1.0 - kNoise));
    const double ratio = size.y / size.x;
    if (std::isfinite(ratio) && ratio > 1.0)
        wide = std::min(wide, kMaxPixels / ratio);
    if (!std::isfinite(wide))
        return static_cast<int>(asked);
    return static_cast<int>(std::clamp(wide, asked, kMaxPixels));
}

/// The picture's units per drawing unit the options give.
double unitScale(const SvgPictureOptions& options) {
    const double scale = options.pictureUnitsPerDrawingUnit;
    return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

/// From world coordinates to the picture's.
AcGeMatrix3d pictureMatrix(const SvgPictureOptions& options) {
    const double scale = unitScale(options);
    return scale == 1.0 ? options.worldToView : AcGeMatrix3d::scaling(scale) * options.worldToView;
}

/// A picture large enough to be written in pieces leaves its writer's
/// buffer at about this size, rather than doubling it with the drawing.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

} // namespace

class SvgPictureWriter::Shapes {
public:
    Shapes(const SvgLookup& lookup, const SvgPictureOptions& options, bool onDisk)
        : options(options), toPicture(pictureMatrix(options)),
          fromAbove(toPicture.isEqualTo(AcGeMatrix3d::kIdentity)), spool(onDisk),
          collector(lookup, spool) {}

    SvgPictureOptions options;
    /// From world coordinates to the picture's: the view's turn, and the
    /// drawing's unit to the picture's.
    AcGeMatrix3d toPicture;
    bool fromAbove;
    ShapeSpool spool;
    ShapeCollector collector;
};

SvgPictureWriter::SvgPictureWriter(const SvgLookup& lookup, const SvgPictureOptions& options,
                                   Spool spool)
    : shapes(std::make_unique<Shapes>(lookup, options, spool == Spool::file)) {}

SvgPictureWriter::~SvgPictureWriter() = default;

void SvgPictureWriter::add(const RecordedPrimitive& primitive) {
    if (shapes->fromAbove) {
        shapes->collector.add(primitive);
        return;
    }
    RecordedPrimitive seen = primitive;
    seen.transform = shapes->toPicture * primitive.transform;
    shapes->collector.add(seen);
}

bool SvgPictureWriter::finish(const std::function<void(std::string_view)>& put) {
    const AcGeExtents2d view = viewBoxOf(shapes->collector.extents);
    const AcGeVector2d size = view.maxPoint() - view.minPoint();
    const int widthPixels = pictureWidth(shapes->options, size);
    // A drawing far taller than wide must not overflow the height, nor one
    // whose extents overflow the doubles leave it undefined.
    const double ratio = size.y / size.x;
    const double height =
        std::isfinite(ratio) ? std::clamp(widthPixels * ratio, 1.0, kMaxPixels) : widthPixels;
    const int heightPixels = static_cast<int>(std::lround(height));
    const double unitsPerPixel = size.x / widthPixels;
    const SvgText text(unitsPerPixel);

    const std::string box = text.number(view.minPoint().x) + " " + text.number(-view.maxPoint().y) +
                            " " + text.number(size.x) + " " + text.number(size.y);
    SvgShapeWriter writer(text, unitsPerPixel, view);
    std::string& out = writer.out;
    out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + text.number(widthPixels) +
           "\" height=\"" + text.number(heightPixels) + "\" viewBox=\"" + box + "\">\n";
    out += "<rect x=\"" + text.number(view.minPoint().x) + "\" y=\"" +
           text.number(-view.maxPoint().y) + "\" width=\"" + text.number(size.x) + "\" height=\"" +
           text.number(size.y) + "\" fill=\"#ffffff\"/>\n";
    out += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
           "font-family=\"sans-serif\">\n";
    const auto take = [&](const auto& shape) {
        writer(shape);
        if (out.size() >= kPieceBytes) {
            put(out);
            out.clear();
        }
    };
    if (!shapes->spool.replay(take))
        return false;
    out += "</g>\n</svg>\n";
    put(out);
    return true;
}

std::string SvgPictureWriter::document() {
    std::string document;
    finish([&document](std::string_view piece) { document += piece; });
    return document;
}

bool SvgPictureWriter::writeTo(const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    const bool isWhole = finish([&file](std::string_view piece) {
        file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    });
    return static_cast<bool>(file.flush()) && isWhole;
}

std::string svgPicture(std::span<const RecordedPrimitive> primitives, const SvgLookup& lookup,
                       const SvgPictureOptions& options) {
    SvgPictureWriter writer(lookup, options, SvgPictureWriter::Spool::memory);
    for (const RecordedPrimitive& primitive : primitives)
        writer.add(primitive);
    return writer.document();
}

bool writeSvgPicture(const std::string& path, std::span<const RecordedPrimitive> primitives,
                     const SvgLookup& lookup, const SvgPictureOptions& options) {
    SvgPictureWriter writer(lookup, options);
    for (const RecordedPrimitive& primitive : primitives)
        writer.add(primitive);
    return writer.writeTo(path);
}
