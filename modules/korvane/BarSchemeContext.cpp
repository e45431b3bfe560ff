// The bar scheme context: its defaults, the definition's flags, and the build
// that lays the scheme out in a local frame, measures it with its texts and
// fits it into the caller's box with the texts kept at their size.
#include "modules/korvane/BarSchemeContext.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/AngleUtilities.h"
#include "core/UnitsAndInputs.h"
#include "summary/SummaryVertices.h"
#include "summary/VariableLengthList.h"

#include "host/db/AcDbAlignedDimension.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTextStyleConversion.h"
#include "host/db/AcDbTextStyleTableRecord.h"
#include "host/ge/AcGeContext.h"
#include "host/ge/AcGePlane.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// The text style a scheme starts with: the host's default at the text
/// height, narrowed to 0.8.
constexpr double kDefaultWidthFactor = 0.8;
/// Room below which the box counts as too small for the scheme's texts.
constexpr double kLeastRoom = 1e-6;
/// A bulge whose arc widens the shape's box.
constexpr double kLeastBulge = 1e-6;

/// A box in the XY plane, widened point by point.
struct PlaneBox {
    // Both bounds are tested for each point, so the first one sets minimum and maximum alike.
    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void add(const AcGePoint3d& point) { add(point.x, point.y); }
    AcGePoint2d size() const { return AcGePoint2d(maxX - minX, maxY - minY); }
    AcGePoint3d minimum() const { return AcGePoint3d(minX, minY, 0.0); }

    // The box starts inside out. size() and minimum() have meaning only after one add, which
    // measureExtents ensures even for an empty outline.
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    // lowest() is the most negative double; min() would be a tiny positive number and hide
    // negative coordinates.
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = std::numeric_limits<double>::lowest();
};

/// Widens the box by the arc from `start` to `end` with `bulge`: its ends
/// and the extreme points of its circle that the arc passes. A degenerate
/// chord adds nothing.
void addArcExtents(PlaneBox* box, const AcGePoint3d& start, const AcGePoint3d& end, double bulge) {
    // `bulge` must not be zero, as it divides below; the caller passes only those above
    // kLeastBulge in size. The chord test guards the division by the chord length in the same way.
    const double cx = end.x - start.x;
    const double cy = end.y - start.y;
    const double chord = std::hypot(cx, cy);
    if (chord <= AcGeContext::gTol.equalPoint())
        return;
    // Centre of the arc: from the chord's middle along the left normal by
    // chord (1 - b^2) / (4 b); the arc runs counter-clockwise for b > 0.
    const double along = chord * (1.0 - bulge * bulge) / (4.0 * bulge);
    const double mx = (start.x + end.x) / 2.0 - cy / chord * along;
    const double my = (start.y + end.y) / 2.0 + cx / chord * along;
    const double radius = std::hypot(start.x - mx, start.y - my);
    // A bulge is the tangent of a quarter of the arc's angle, so 1 gives a half circle, and a
    // negative one a clockwise sweep.
    const double sweep = 4.0 * std::atan(bulge);
    const double from = std::atan2(start.y - my, start.x - mx);
    box->add(start);
    box->add(end);
    // Tests the circle's four axis points by how far they lie from the start in the arc's own
    // direction. From (0,0) to (2,0) with bulge 1 the centre is (1,0) and the radius 1; the point
    // at three quarter turns lies a quarter turn on, inside the half-turn sweep, so (1,-1) widens
    // the box. The point (1,1) lies three quarters on and is left out.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * kHalfTurn / 2.0;
        double turned = sweep >= 0.0 ? angle - from : from - angle;
        turned = std::fmod(turned, kFullTurn);
        if (turned < 0.0)
            turned += kFullTurn;
        if (turned <= std::fabs(sweep))
            box->add(mx + radius * std::cos(angle), my + radius * std::sin(angle));
    }
}

/// s of the fit: the smaller of the two ratios of free room to shape size;
/// a side without size does not limit it.
double fitScale(double freeX, double width, double freeY, double height) {
    // With room 100 by 30 for a shape of 50 by 20 the ratios are 2 and 1.5, and 1.5 is taken. A
    // flat shape is limited by its one side, and a shape without any size keeps scale 1.
    double scale = std::numeric_limits<double>::max();
    if (width > 0.0)
        scale = freeX / width;
    if (height > 0.0)
        scale = std::min(scale, freeY / height);
    return scale == std::numeric_limits<double>::max() ? 1.0 : scale;
}

} // namespace

BarSchemeContext::BarSchemeContext(AcDbObjectId definition, const AcGePoint3d& boxOrigin,
                                   const AcGeVector3d& x, const AcGeVector3d& y, double height,
                                   Adesk::Int32 straightBar)
    : gap(0.25 * height), textHeight(height), origin(boxOrigin), xUnit(x.normal()),
      yUnit(y.normal()), xRaw(x), yRaw(y), definitionId(definition), straightBarFlag(straightBar),
      unitFacade(std::make_unique<UnitsAndInputs>()) {
    // The remaining members come from the parameters or their defaults. The flags are read last,
    // from the definition id set above.
    textStyle.setTextSize(height);
    textStyle.setXScale(kDefaultWidthFactor);
    readDefinitionFlags();
}

// Defined here because the header only forward-declares classes held by unique_ptr, and deleting
// them needs their full types.
BarSchemeContext::~BarSchemeContext() = default;

UnitsAndInputs* BarSchemeContext::units() const {
    return unitFacade.get();
}

void BarSchemeContext::readDefinitionFlags() {
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    if (definition.openStatus() != Acad::eOk)
        return;
    // A closure value of 0 turns the stirrup opening on; any other value turns it off.
    stirrupOpening = definition->closureValue() == 0 ? 1 : 0;
    countedByFormworks = definition->isCountedByFormwork() ? 1 : 0;
}

void BarSchemeContext::setTextStyle(AcDbObjectId styleId, double widthFactor) {
    // The conversion replaces the whole style, so the context's own height and the caller's width
    // factor are put back last. The inner block closes the record before loadStyleRec runs, and
    // the font name is used while the record is still open.
    fromAcDbTextStyle(textStyle, styleId);
    {
        AcDbObjectPointer<AcDbTextStyleTableRecord> record(styleId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            const ACHAR* font = nullptr;
            if (record->fileName(font) == Acad::eOk && font != nullptr)
                textStyle.setFileName(font);
        }
    }
    textStyle.loadStyleRec();
    textStyle.setTextSize(textHeight);
    textStyle.setXScale(widthFactor);
}

// Measured at the context's text height, not the figure's scale, so the size is the same before
// and after the fit; transformScheme depends on that.
AcGePoint2d BarSchemeContext::textSize(const std::wstring& text) const {
    return textStyle.extents(text.c_str(), Adesk::kTrue, /*length=*/-1, Adesk::kTrue);
}

// Empties the outline and text lists together, so a failed layout leaves no half-filled set whose
// indexes disagree.
void BarSchemeContext::clearLayout() {
    outlinePoints.clear();
    bulges.clear();
    vertexFlags.clear();
    texts.strings.clear();
    texts.flags.clear();
    texts.directions.clear();
    texts.positions.clear();
}

void BarSchemeContext::build() {
    OmRcBarEnd ends[2];
    double diameterOfBar = 0.0;
    std::vector<double> lengths;
    std::vector<double> radii;
    // The box size is held only by the raw sides, as the unit vectors have lost their lengths.
    const double lengthX = xRaw.length();
    const double lengthY = yRaw.length();

    const Acad::ErrorStatus es =
        layoutFromDefinition(&ends[0], &ends[1], &diameterOfBar, &lengths, &radii);
    // Bulge i and flag i describe the segment from point i to point i + 1, so lists of unequal
    // length cannot be drawn and count as a failed layout.
    if (es != Acad::eOk || outlinePoints.size() != bulges.size() ||
        outlinePoints.size() != vertexFlags.size()) {
        clearLayout();
        status = kSchemeFailed;
        return;
    }

    turning = 2;
    if (closedOutline != 0 && outlinePoints.size() > 2)
        turning = windingSum(outlinePoints) > 0.0 ? 1 : 0;

    // Texts, labels, hooks and radius marks are all placed in the local frame before measuring,
    // because the fit must leave room for them.
    placeSegmentTexts();
    if (kind == kPlainScheme)
        buildObliqueLabels(units(), kFigureLengthUnit, lengths, outlinePoints, directionRecords,
                           &obliqueLabels, AcGeVector3d::kXAxis, textStyle, gap, &texts,
                           lengthsOnAxis != 0, barDiameter, variableLengths.get());
    addHooks(&ends[0], &ends[1], diameterOfBar);
    addRadiusMarks(radii);

    AcGePoint2d shape, total;
    AcGePoint3d shapeMinimum, totalMinimum;
    measureExtents(&shape, &shapeMinimum, &total, &totalMinimum);
    // What the texts add around the shape does not scale and is taken off the box first. With a
    // box 100 wide, a shape of 40 and a total of 50, 90 is left and the scale can be at most 2.25.
    const double freeX = lengthX - (total.x - shape.x);
    const double freeY = lengthY - (total.y - shape.y);
    // The scheme stays unfitted, in its local frame, when the texts leave no room.
    if (freeX < kLeastRoom || freeY < kLeastRoom) {
        status = kSchemeBoxTooSmall;
        return;
    }
    const double s = fitScale(freeX, shape.x, freeY, shape.y);

    // Centres the fitted scheme. In the example above, scale 2.25 fills the width and the sideways
    // move is 0; if the height limits the scale to 1, the total stays 50 wide and moves by 25.
    const AcGeVector3d shift = (origin - totalMinimum) +
                               xUnit * ((lengthX - total.x + shape.x * (1.0 - s)) / 2.0) +
                               yUnit * ((lengthY - total.y + shape.y * (1.0 - s)) / 2.0);
    // Each preMultBy adds a step that acts after the earlier ones: scale, turn, mirror, move. The
    // first three leave shapeMinimum in place, so the shift can be computed separately.
    AcGeMatrix3d fit = AcGeMatrix3d::scaling(s, shapeMinimum);
    fit.preMultBy(AcGeMatrix3d::rotation(AcGeVector3d::kXAxis.angleTo(xUnit, AcGeVector3d::kZAxis),
                                         AcGeVector3d::kZAxis, shapeMinimum));
    // Turning X onto xUnit cannot match a box whose Y side lies clockwise from X, such as (1,0)
    // with (0,-1); the mirroring flips Y.
    if (xUnit.crossProduct(yUnit).dotProduct(AcGeVector3d::kZAxis) < 0.0)
        fit.preMultBy(AcGeMatrix3d::mirroring(AcGePlane(shapeMinimum, yUnit)));
    fit.preMultBy(AcGeMatrix3d::translation(shift));
    transformScheme(fit);
}

// The shape is what the fit scales; the total adds room for what keeps its size. build needs both
// to separate the two.
void BarSchemeContext::measureExtents(AcGePoint2d* shapeSize, AcGePoint3d* shapeMinimum,
                                      AcGePoint2d* totalSize, AcGePoint3d* totalMinimum) const {
    // A ring reserves no text room, so a diameter of 20 in a 60 by 40 box is scaled by 2.
    if (kind == kRingScheme) {
        *shapeSize = *totalSize = AcGePoint2d(diameter, diameter);
        *shapeMinimum = *totalMinimum =
            AcGePoint3d(centre.x - diameter / 2.0, centre.y - diameter / 2.0, 0.0);
        return;
    }
    // A coil reserves 12 text heights across and 2 along: with height 2.5, a 100 by 60 box leaves
    // 70 by 55 for it.
    if (kind == kSpringScheme) {
        double height = 0.0;
        for (double section : springHeights)
            height += section;
        // Measured in the local frame, where the coil runs along world Y: the
        // fit then turns it onto the box's axes.
        *shapeMinimum = *totalMinimum = centre - AcGeVector3d::kXAxis * (diameter / 2.0);
        *shapeSize = AcGePoint2d(diameter, height);
        *totalSize = AcGePoint2d(diameter + 12.0 * textHeight, height + 2.0 * textHeight);
        return;
    }

    PlaneBox shape;
    if (!outlinePoints.empty())
        shape.add(outlinePoints[0]);
    else
        shape.add(0.0, 0.0);
    const std::size_t n = std::min({outlinePoints.size(), bulges.size(), vertexFlags.size()});
    // The flag and bulge at i - 1 belong to the segment ending at point i; the last entry of both
    // lists is not read.
    for (std::size_t i = 1; i < n; ++i) {
        shape.add(outlinePoints[i]);
        if ((vertexFlags[i - 1] & kArcVertex) != 0 && std::fabs(bulges[i - 1]) > kLeastBulge)
            addArcExtents(&shape, outlinePoints[i - 1], outlinePoints[i], bulges[i - 1]);
    }
    for (const auto& label : obliqueLabels)
        shape.add(label->corner);

    // Copied before the text positions widen the shape. The total still covers them, since each
    // text box below contains its own position.
    PlaneBox total = shape;
    const std::size_t textCount =
        std::min({texts.strings.size(), texts.positions.size(), texts.directions.size()});
    for (std::size_t i = 0; i < textCount; ++i) {
        const AcGePoint3d& position = texts.positions[i];
        shape.add(position);
        const AcGePoint2d size = textSize(texts.strings[i]);
        const AcGeVector3d& d = texts.directions[i];
        // The reserved box runs from half a text width before the position to a full width after
        // it: a text 10 by 2.5 placed at 0 along X takes -5 to 15 and rises 2.5.
        const AcGeVector3d up = AcGeVector3d::kZAxis.crossProduct(d) * size.y;
        const AcGePoint3d before = position - d * (size.x / 2.0);
        const AcGePoint3d after = position + d * size.x;
        for (const AcGePoint3d& corner : {before, after, before + up, after + up})
            total.add(corner);
    }
    *shapeSize = shape.size();
    *shapeMinimum = shape.minimum();
    *totalSize = total.size();
    *totalMinimum = total.minimum();
}

void BarSchemeContext::transformScheme(const AcGeMatrix3d& fit) {
    const double s = fit.scale();
    const bool mirrors = fit.det() < 0.0;
    for (AcGePoint3d& point : outlinePoints)
        point.transformBy(fit);
    // Mirroring reverses the direction in which arcs turn, so their bulges change sign.
    if (mirrors)
        for (double& bulge : bulges)
            bulge = -bulge;
    for (auto& label : obliqueLabels)
        transformThreePoints(label.get(), fit);
    for (auto& mark : radiusMarks)
        mark->transformBy(fit);

    // Spring dimensions are not shifted here; they are built below, already at the fitted scale.
    if (kind != kSpringScheme) {
        const std::size_t count =
            std::min({texts.strings.size(), texts.positions.size(), texts.directions.size()});
        for (std::size_t i = 0; i < count; ++i) {
            // The matrix scales a text's distance from its line by s, though its size and gap
            // should stay. Each correction below restores the missing share, 1 - s. A centred text
            // 8 wide starts 4 before its anchor; at s = 0.5 that shrinks to 2, and moving back 0.5
            // * 8 / 2 = 2 restores it. Above s = 1 the corrections change direction.
            const AcGePoint2d size = textSize(texts.strings[i]);
            AcGePoint3d& position = texts.positions[i];
            AcGeVector3d& direction = texts.directions[i];
            position.transformBy(fit);
            direction.transformBy(fit);
            // The matrix also scales the direction, and the offsets below are multiplied by it, so
            // it must have unit length again.
            direction.normalize();
            const AcGeVector3d across = AcGeVector3d::kZAxis.crossProduct(direction);
            const Adesk::Int32 flags = i < texts.flags.size() ? texts.flags[i] : 0;
            // The far side counts the text's height as well as the gap, because the text lies
            // beyond its line by both.
            if ((flags & kTextFarSide) != 0)
                position -= across * ((1.0 - s) * (size.y + gap));
            else
                position += across * ((1.0 - s) * gap);
            if ((flags & kTextStartsAtAnchor) != 0)
                position += direction * ((1.0 - s) * gap);
            else if ((flags & kTextEndsAtAnchor) != 0)
                position -= direction * ((1.0 - s) * (gap + size.x));
            else
                position -= direction * ((1.0 - s) * size.x / 2.0);
        }
    }

    switch (kind) {
    case kRingScheme:
        diameter *= s;
        centre.transformBy(fit);
        break;
    case kSpatialScheme:
        for (auto& arc : spatialArcs)
            arc->transformBy(fit);
        diameter *= s;
        centre.transformBy(fit);
        break;
    case kSpringScheme: {
        // The centre must be fitted before springFrame reads it, while the diameter, heights and
        // pitches are still unscaled: buildSpringTurns receives the scale separately as `k`.
        // Scaling them first would apply the fit twice.
        centre.transformBy(fit);
        // The dimension items place the lengths converted into drawing units;
        // dividing by that conversion (not by the size factor, which may
        // differ from it) lays them on the coil, which is fitted unconverted.
        double unitLength = 1.0;
        // Sending 1.0 through the conversion yields its factor. With a factor of 1000 and s = 0.5,
        // k becomes 0.0005; a factor of 0 falls back to s.
        units()->loadDimensionFunctions().RozmerProNacteni(&unitLength, /*text=*/nullptr,
                                                           /*format=*/-1, /*unit=*/0);
        const double k = unitLength != 0.0 ? s / unitLength : s;
        createLabelDimension();
        buildSpringTurns(&springDimensions, springHeights, springPitches, springFrame(), textHeight,
                         k, units());
        diameter *= s;
        for (double& height : springHeights)
            height *= s;
        for (double& pitch : springPitches)
            pitch *= s;
        break;
    }
    case kPlainScheme:
        break;
    }
}

// Reads the centre and diameter as they are at the call, so the result depends on how far
// transformScheme has come. The axes are those of the box, not of the local frame.
SpringFrame BarSchemeContext::springFrame() const {
    SpringFrame frame;
    frame.base = centre;
    frame.across = xUnit;
    frame.axis = yUnit;
    frame.coilDiameter = diameter;
    return frame;
}
