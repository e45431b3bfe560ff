// The bar scheme's layout in its local frame: the outline, texts and figure
// data of a plain bar, a ring, a spring or a spatial bar, the opened stirrup,
// and the variable-length list of a variable plain bar.
#include "core/AngleUtilities.h"
#include "modules/korvane/BarSchemeContext.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "core/UnitsAndInputs.h"
#include "core/ValueTexts.h"
#include "summary/HooksAndOpening.h"
#include "summary/SpatialView.h"
#include "summary/SummaryVertices.h"
#include "summary/VariableLengthList.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeCircArc3d.h"

#include <cmath>
#include <new>

namespace {

/// The shape whose first three vertices turn together when it is opened.
constexpr Adesk::Int32 kThreeVertexOpeningShape = 17;
/// The room the base module's dimension text is written into.
constexpr int kLengthTextSize = 300;
/// Sections of a spring that a scheme shows.
constexpr int kSpringSections = 3;

/// `matrix` laid into the XY plane: no Z coupling, Z scaled by its scale.
AcGeMatrix3d flattened(AcGeMatrix3d matrix) {
    // The scale is read first because it is taken from the entries changed below. The in-plane
    // part and the translation stay as they are, so with a positive Z scale the determinant keeps
    // the sign of the in-plane part; layoutPlain relies on that to detect a mirrored placement.
    const double scale = std::fabs(matrix.scale());
    matrix(0, 2) = 0.0;
    matrix(1, 2) = 0.0;
    matrix(2, 0) = 0.0;
    matrix(2, 1) = 0.0;
    matrix(2, 2) = scale;
    return matrix;
}

/// The quarter turn that lays a vertical figure horizontally: X goes to Y,
/// Y to -X.
AcGeMatrix3d quarterTurn() {
    AcGeMatrix3d turn;
    turn.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                        AcGeVector3d::kZAxis);
    return turn;
}

} // namespace

// Callers pass `length` in the definition's units, not multiplied by sizeFactor. The buffer starts
// zeroed and its last unit is zeroed again after the call, so the string ends inside it.
std::optional<std::wstring> BarSchemeContext::lengthText(double length) const {
    ACHAR buffer[kLengthTextSize] = {};
    units()->loadDimensionTextFunctions().RozmerTextuKotyProNacteni(&length, buffer);
    buffer[kLengthTextSize - 1] = L'\0';
    return std::wstring(buffer);
}

// Fills the scheme's members largely by appending, so the outline and texts are expected to be
// empty on entry. If the definition cannot be opened or is of another class, the status comes back
// before any member or output is written.
Acad::ErrorStatus BarSchemeContext::layoutFromDefinition(OmRcBarEnd* startEnd, OmRcBarEnd* endEnd,
                                                         double* barDiameterOut,
                                                         std::vector<double>* lengths,
                                                         std::vector<double>* radii) {
    AcDbObjectPointer<AcDbObject> opened(definitionId, AcDb::kForRead);
    if (opened.openStatus() != Acad::eOk)
        return opened.openStatus();
    auto* definition = OmRcBarDefinition::cast(opened.object());
    if (definition == nullptr)
        return Acad::eNotThatKindOfClass;

    // The tests run in turn and a later match replaces an earlier one; a definition that matches
    // none stays plain.
    kind = kPlainScheme;
    if (definition->isKindOf(OmRcBarDefinitionSpatial::desc()))
        kind = kSpatialScheme;
    if (definition->isKindOf(OmRcBarDefinitionRing::desc()))
        kind = kRingScheme;
    if (definition->isKindOf(OmRcBarDefinitionSpring::desc()))
        kind = kSpringScheme;

    *barDiameterOut = definition->getDiameter();
    OmRcBarEnd ends[2];
    definition->getEnds(ends);
    *startEnd = ends[0];
    *endEnd = ends[1];
    if (definition->closureValue() == 0)
        closedOutline = 1;

    Acad::ErrorStatus es = Acad::eOk;
    switch (kind) {
    case kPlainScheme:
        es = layoutPlain(definition, lengths, radii);
        break;
    case kRingScheme:
        startEnd->direction = endEnd->direction = AcGeVector3d::kYAxis;
        es = layoutRing(definition);
        break;
    case kSpringScheme:
        layoutSpring(definition);
        break;
    case kSpatialScheme:
        es = layoutSpatial(definition, lengths, radii);
        break;
    }
    // Read while the definition is still open, because openStirrup needs the shape type after the
    // object is closed.
    shapeType = definition->getShapeType();
    opened.close();

    // The opening turns points that already lie in the scheme's frame, so it follows the layout.
    // layoutPlain has by then computed the label directions from the unopened outline.
    if (stirrupOpening != 0)
        openStirrup();
    return es;
}

// Turns one end of the outline, the counts giving the vertices that move at the start and at the
// end. The side with count 0 gets local zeros, so the opening angle members go with the side that
// turns.
void BarSchemeContext::openStirrup() {
    Adesk::Int32 unusedAbsolute = 0;
    double unusedAngle = 0.0;
    if (shapeType == kThreeVertexOpeningShape)
        applyStirrupOpening(outlinePoints, /*firstCount=*/3, &openingAngleAbsolute, &openingAngle,
                            /*secondCount=*/0, &unusedAbsolute, &unusedAngle);
    else if (openingAtStart != 0)
        applyStirrupOpening(outlinePoints, /*firstCount=*/1, &openingAngleAbsolute, &openingAngle,
                            /*secondCount=*/0, &unusedAbsolute, &unusedAngle);
    else
        applyStirrupOpening(outlinePoints, /*firstCount=*/0, &unusedAbsolute, &unusedAngle,
                            /*secondCount=*/1, &openingAngleAbsolute, &openingAngle);
}

namespace {

/// Whether the shape's last leg turns clockwise from the one before it (or
/// from the definition's plane point for a single leg): the end hook is
/// then drawn reversed.
bool endTurnsClockwise(const OmRcBarVertexArray& shape, const OmRcBarDefinition& definition) {
    // Both legs are seen from the last vertex. With third (0, 0), before (10, 0) and last (10, 5),
    // the cross product is (5, 0) and its dot product with (-10, -5) is -50, so the answer is
    // true: the turn is clockwise when the bar is walked from its end back to its start. Legs in
    // one line give 0 and false.
    const int n = shape.length();
    if (n <= 1)
        return false;
    const AcGePoint3d last = shape.at(n - 1)->drawnPoint;
    const AcGePoint3d before = shape.at(n - 2)->drawnPoint;
    const AcGePoint3d third = n >= 3 ? shape.at(n - 3)->drawnPoint : definition.getPlanePoint();
    return AcGeVector3d::kZAxis.crossProduct(before - last).dotProduct(third - last) < 0.0;
}

/// A straight bar standing more upright than flat turned a quarter to lie
/// along the scheme.
void layStraightBarFlat(std::vector<AcGePoint3d>& outlinePoints) {
    // A direction of (1, 4) becomes (-4, 1); at exactly 45 degrees the bar stays as it is. The
    // caller places the points first, so the test sees the direction the scheme would show.
    if (outlinePoints.size() != 2)
        return;
    const AcGeVector3d v = outlinePoints[1] - outlinePoints[0];
    if (std::fabs(v.y) > std::fabs(v.x)) {
        const AcGeMatrix3d turn = quarterTurn();
        for (AcGePoint3d& point : outlinePoints)
            point.transformBy(turn);
    }
}

} // namespace

// Walks the vertices once to collect the outline, bulges, flags, texts and radii, then places the
// points. Texts and radii stay in the definition's units; bulges hold no length, so scaling leaves
// them alone.
Acad::ErrorStatus BarSchemeContext::layoutPlain(OmRcBarDefinition* definition,
                                                std::vector<double>* lengths,
                                                std::vector<double>* radii) {
    OmRcBarVertexArray shape;
    buildVertexArrayFromDefinition(*definition, &shape, lengths);
    const int n = shape.length();
    startHookReversed = 0;
    endHookReversed = 0;
    if (endTurnsClockwise(shape, *definition))
        endHookReversed = 1;

    const bool base = OmRcBarBaseDefinition::cast(definition) != nullptr;
    // The text of segment k, which starts at vertex i: a label on the vertex comes first, then the
    // fixed text of a base definition, then the measured length. Labels count from 1 because 0
    // means none.
    const auto segmentText = [&](int i, std::size_t k) -> std::optional<std::wstring> {
        const Adesk::Int32 label = shape.at(i)->onBoundary;
        if (label != 0)
            return makeItemLabel(label - 1, numberingStyle);
        if (base)
            return std::wstring(L"lx");
        return lengthText((*lengths)[k]);
    };

    // i counts shape vertices and k counts segments; an arc takes two steps of i but one of k.
    // Five vertices with an arc starting at vertex 1 give i = 0, 1, 3, 4 and k = 0, 1, 2, 3, so
    // four outline points. placeSegmentTexts depends on text k belonging to the segment from
    // outline point k to k + 1.
    std::size_t k = 0;
    for (int i = 0; i < n; ++i, ++k) {
        // An arc needs its middle and its end vertex; a flag on one of the
        // last two vertices starts none.
        const bool arc = shape.at(i)->isArcStart() && i + 2 < n;
        if (k < lengths->size()) {
            std::optional<std::wstring> text = segmentText(i, k);
            if (!text)
                return kLayoutTextFailed;
            texts.strings.push_back(std::move(*text));
        }
        const AcGePoint3d start = shape.at(i)->drawnPoint;
        if (!arc) {
            outlinePoints.push_back(start);
            bulges.push_back(0.0);
            vertexFlags.push_back(kStraightVertex);
            continue;
        }
        double bulge = 0.0, radius = 0.0;
        arcThroughThree(start, shape.at(i + 1)->drawnPoint, shape.at(i + 2)->drawnPoint, &bulge,
                        &radius);
        radii->push_back(radius);
        outlinePoints.push_back(start);
        bulges.push_back(bulge);
        vertexFlags.push_back(kArcVertex);
        ++i;
    }

    // The right factor acts first: the bar is placed, then scaled.
    const AcGeMatrix3d placed =
        flattened(AcGeMatrix3d::scaling(units()->sizeFactor()) * definition->placementMatrix());
    for (AcGePoint3d& point : outlinePoints)
        point.transformBy(placed);

    if (straightBarFlag != 0 && n == 2)
        layStraightBarFlat(outlinePoints);
    // A mirror image runs each arc the other way, so a bulge of 0.5 becomes -0.5 and both hook
    // flags flip. The quarter turn above is a rotation and leaves the bulges valid.
    if (placed.det() < 0.0) {
        for (double& bulge : bulges)
            bulge = -bulge;
        startHookReversed = startHookReversed != 0 ? 0 : 1;
        endHookReversed = endHookReversed != 0 ? 0 : 1;
    }

    const bool opened = stirrupOpening != 0;
    computeObliqueLabelDirections(outlinePoints, bulges, xUnit, &directionRecords,
                                  opened && openingAtStart != 0, opened && openingAtStart == 0);
    // Comes after the label directions, since the list takes its flags from directionRecords.
    buildVariableLengthList(definition);
    barDiameter = definition->getDiameter();
    lengthsOnAxis = definition->measuredOnAxis;
    return Acad::eOk;
}

// Draws the ring as two equal arcs through three points at drawing scale, while the texts use the
// unscaled diameters. layoutFromDefinition comes here after isKindOf has matched, so the cast
// holds.
Acad::ErrorStatus BarSchemeContext::layoutRing(OmRcBarDefinition* definition) {
    const auto* ring = OmRcBarDefinitionRing::cast(definition);
    const double sweep = ring->getSweepAngle();
    const double start = ring->getStartAngle();
    const double ringDiameter = ring->getRingDiameter();
    const double drawn = ringDiameter * units()->sizeFactor();
    ringSweep = sweep;
    centre = AcGePoint3d::kOrigin;
    for (double angle : {start, start + sweep / 2.0, start + sweep})
        outlinePoints.emplace_back(centre.x + drawn / 2.0 * std::cos(angle),
                                   centre.y + drawn / 2.0 * std::sin(angle), 0.0);
    // A bulge is the tangent of a quarter of the arc's angle, and each arc covers half the sweep.
    // A full turn gives tan(pi / 4) = 1, a half circle each.
    const double bulge = std::tan(sweep / 8.0);
    bulges = {bulge, bulge, 0.0};
    vertexFlags = {kArcVertex, kArcVertex, kLastVertex};

    const double bar = definition->getDiameter();
    const double measured = definition->measuredOnAxis != 0 ? ringDiameter : ringDiameter + bar;
    // placeSegmentTexts tells these texts apart by their order: overlap length, inner diameter,
    // circumference. With ring diameter 1000, bar 10, lengths not on the axis and a sweep 0.5
    // beyond the full turn, they are 0.5 * 0.5 * 1010 = 252.5, 990 and about 3173. The absolute
    // value keeps the first one positive when the sweep falls short of a turn.
    for (double value : {std::fabs((sweep - kFullTurn) * 0.5 * measured), ringDiameter - bar,
                         kHalfTurn * measured}) {
        std::optional<std::wstring> text = lengthText(value);
        if (!text)
            return kLayoutTextFailed;
        texts.strings.push_back(std::move(*text));
    }
    diameter = drawn;
    return Acad::eOk;
}

// Adds no outline and no texts. Unlike the ring's, the diameter stays in the definition's units
// here.
void BarSchemeContext::layoutSpring(OmRcBarDefinition* definition) {
    const auto* spring = OmRcBarDefinitionSpring::cast(definition);
    diameter = spring->getRingDiameter();
    // A spring with fewer sections keeps zeros in the rest, and sections past the third are not
    // read.
    springPitches.assign(kSpringSections, 0.0);
    springHeights.assign(kSpringSections, 0.0);
    for (int i = 0; i < kSpringSections; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (i < spring->pitchCount())
            spring->getPitch(i, &springPitches[at]);
        if (i < spring->heightCount())
            spring->getHeight(i, &springHeights[at]);
    }
}

Acad::ErrorStatus BarSchemeContext::layoutSpatial(OmRcBarDefinition* definition,
                                                  std::vector<double>* lengths,
                                                  std::vector<double>* radii) {
    OmRcBarVertexArray shape;
    definition->getShapeCopy(shape, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    const int segments = definition->getSegmentCount();
    const int n = shape.length();
    SpatialArcs arcs;

    // Holds the last length read, so a segment past the definition's count shows that length
    // again.
    double current = 0.0;
    int k = 0;
    for (int i = 0; i < n; ++i, ++k) {
        if (k < segments) {
            current = definition->getSegmentLength(k, /*stored=*/true, /*variant=*/-1);
            lengths->push_back(current);
        }
        const AcGePoint3d start = shape.at(i)->drawnPoint;
        const bool arc = shape.at(i)->isArcStart() && i + 2 < n;
        if (!arc) {
            if (i < n - 1) {
                std::optional<std::wstring> text = lengthText(current);
                if (!text)
                    return kLayoutTextFailed;
                texts.strings.push_back(std::move(*text));
            }
            outlinePoints.push_back(start);
            bulges.push_back(0.0);
            vertexFlags.push_back(kStraightVertex);
            continue;
        }
        const AcGePoint3d middle = shape.at(i + 1)->drawnPoint;
        const AcGePoint3d end = shape.at(i + 2)->drawnPoint;
        auto bend =
            std::unique_ptr<AcGeCircArc3d>(new (std::nothrow) AcGeCircArc3d(start, middle, end));
        if (bend == nullptr)
            return kLayoutTextFailed;
        // The radius in space, taken before scaling and projection, so the text gives the bend
        // itself and not its foreshortened view.
        radii->push_back(bend->radius());
        arcs.push_back(std::move(bend));
        double bulge = 0.0, radius = 0.0;
        arcThroughThree(start, middle, end, &bulge, &radius);
        std::optional<std::wstring> text = lengthText(current);
        if (!text)
            return kLayoutTextFailed;
        texts.strings.push_back(std::move(*text));
        outlinePoints.push_back(start);
        bulges.push_back(bulge);
        vertexFlags.push_back(kSpatialArcVertex);
        ++i;
    }

    // Points and arcs get the same factor before the view is worked out, so the arcs still meet
    // the outline.
    const AcGeMatrix3d unitScale = AcGeMatrix3d::scaling(units()->sizeFactor());
    for (AcGePoint3d& point : outlinePoints)
        point.transformBy(unitScale);
    for (auto& bend : arcs)
        bend->transformBy(unitScale);

    AcGeMatrix3d view;
    spatialViewMatrix(definition->getShapeType(), outlinePoints, &view);
    bool mirrored = false;
    projectSpatialSegments(view, kSchemeViewElevation, kSchemeViewAzimuth, outlinePoints, bulges,
                           &arcs, &spatialArcs, &mirrored);
    projectionMirrored = mirrored ? 1 : 0;
    return Acad::eOk;
}

void BarSchemeContext::buildVariableLengthList(OmRcBarDefinition* definition) {
    // A list that already exists is kept, and a bar that is not variable gets none.
    if (variableLengths != nullptr || !definition->isVariable())
        return;
    AcArray<int> table;
    definition->getVariantTable(table);
    variableLengths = std::make_unique<VariableLengthList>();
    // One entry with group 0 stands before those of the table, so a table of three groups gives
    // four entries.
    variableLengths->append(/*minimum=*/0.0, /*maximum=*/0.0, /*group=*/0);
    for (int i = 0; i < table.length(); ++i)
        variableLengths->append(/*minimum=*/0.0, /*maximum=*/0.0, table[i]);
    for (std::size_t i = 0; i < directionRecords.size(); ++i) {
        const auto& record = directionRecords[i];
        variableLengths->setFlag(static_cast<Adesk::Int32>(i),
                                 record != nullptr && record->isLabelled() ? 1 : 0);
    }
}
