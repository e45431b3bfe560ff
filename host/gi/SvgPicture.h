// A picture of what a recording draw kept: the primitives seen from above
// (the world XY plane) or along another view, as an SVG document.
//
// The picture is for looking at, not for measuring. Curves become polylines
// of 72 segments per turn; clip boundaries are ignored; a pline record is
// drawn from the copy of the polyline it keeps, a segment with a width as a
// filled band. Layers and linetypes, which the records name by id only, are
// resolved through an SvgLookup.
#pragma once

#include "host/ge/AcGeMatrix3d.h"
#include "host/gi/RecordedPrimitive.h"
#include "host/gi/SvgLookup.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct SvgPictureOptions {
    /// The picture's width on screen (1 to 100000); its height follows the
    /// drawing's proportions, within the same bounds.
    int widthInPixels = 800;
    /// The most drawing units a pixel may show (none when 0): a picture
    /// that would show more at its width is made wider, so that the
    /// drawing's small details keep their size on screen, as far as its
    /// height stays within the bounds.
    double largestUnitsPerPixel = 0.0;
    /// The turn from world coordinates to the view's: what is drawn is its
    /// image's X and Y (a parallel projection along the view's Z, hidden
    /// lines not removed). The identity looks down on the world XY plane.
    AcGeMatrix3d worldToView;
};

/// The picture of primitives handed over one at a time, none of them kept,
/// so that a drawing drawn straight into it (a sink of the recording draw)
/// is never recorded whole: each primitive becomes its shapes at once, and
/// the shapes wait in a temporary file (in memory where none can be made)
/// until the extents of them all, and so the view box and the decimals of
/// every number, are known. It gives the bytes svgPicture gives for the same
/// primitives. Finish it once, with writeTo or document.
class SvgPictureWriter {
public:
    /// Where the shapes wait.
    enum class Spool { file, memory };

    /// `lookup` must outlive the writer.
    explicit SvgPictureWriter(const SvgLookup& lookup, const SvgPictureOptions& options = {},
                              Spool spool = Spool::file);
    ~SvgPictureWriter();
    SvgPictureWriter(const SvgPictureWriter&) = delete;
    SvgPictureWriter& operator=(const SvgPictureWriter&) = delete;

    void add(const RecordedPrimitive& primitive);

    /// Writes the document to a file; false when it cannot be written whole.
    bool writeTo(const std::string& path);
    /// The document.
    std::string document();

private:
    class Shapes;
    /// Hands the document to `put` in pieces, in order; false when the
    /// shapes could not be kept.
    bool finish(const std::function<void(std::string_view)>& put);

    std::unique_ptr<Shapes> shapes;
};

/// The SVG document of the primitives, in drawing order on a white sheet.
///
/// The view box holds the extents of everything drawn (infinite lines and
/// rays excepted: they cross the whole picture) with a margin of 5% of the
/// larger side; y points up as in the drawing. Colours by layer take the
/// layer's index or true colour. Colour 7 is drawn black, dark on the white
/// sheet, and so are colours by block: a recorded entity drawn by block
/// stands in no block that could lend it a colour. Lineweights are
/// drawn at their width on a 96 dpi screen (the default 0.25 mm when a record
/// has none of its own, and never thinner than a pixel), whatever the size
/// of the drawing, and dashes at their length in drawing units.
/// Fills are drawn where the fill type is kAcGiFillAlways (polygons, circles,
/// sector and chord arcs); mesh and shell faces are always filled. The
/// segments of a polyline that have a width are filled bands of that width
/// in drawing units, with no stroke around them.
///
/// The same primitives give the same bytes: numbers are written with a fixed
/// count of decimals, chosen so that one decimal step is below a tenth of a
/// pixel. A primitive with a coordinate that is not finite, or beyond the
/// drawing's reach, is left out: every number the picture holds is finite.
std::string svgPicture(std::span<const RecordedPrimitive> primitives, const SvgLookup& lookup,
                       const SvgPictureOptions& options = {});

/// Writes svgPicture to a file; false when the file cannot be written.
bool writeSvgPicture(const std::string& path, std::span<const RecordedPrimitive> primitives,
                     const SvgLookup& lookup, const SvgPictureOptions& options = {});
