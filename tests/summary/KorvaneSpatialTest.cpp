// The spatial summary: registration, view, settings exchange, projected arcs
// and their texts, the outline polyline, the rebuild and both saved forms.
#include "summary/KorvaneSpatial.h"

#include "summary/SchemeGroup.h"
#include "summary/SummaryArcRecord.h"
#include "summary/SummaryClasses.h"
#include "summary/SummaryParameters.h"
#include "tests/support/BothForms.h"
#include "tests/support/GripShapes.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/SummaryBaseModule.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbText.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

// Converts degrees to radians. The summary holds its view angles in radians, so the cases below
// write 90 * kDegree.
constexpr double kDegree = std::numbers::pi / 180.0;

/// A quarter of a unit circle about (5, 0): from (6, 0) to (5, 1).
std::unique_ptr<SpatialArc> quarterArc(double radius = 1.0) {
    // The radius only sets the length of the major axis, so quarterArc(2.0) keeps the same centre
    // and the same sweep from 0 to pi / 2.
    auto arc = std::make_unique<SpatialArc>();
    arc->centre.set(5, 0, 0);
    arc->majorAxis.set(radius, 0, 0);
    arc->ratio = 0.5;
    arc->startAngle = 0.0;
    arc->endAngle = std::numbers::pi / 2;
    return arc;
}

// Gives each test fresh members and registered classes. SetUp runs before every test, so both
// registrations must tolerate being repeated within one process.
class KorvaneSpatialTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerBarClasses();
        registerSummaryClasses();
    }

    /// A summary with two projected arcs and a turned view.
    std::unique_ptr<KorvaneSpatial> filledSummary() const {
        auto summary = std::make_unique<KorvaneSpatial>();
        summary->vertices = {{0, 0, 0}, {10, 0, 0}};
        summary->bulges = {0.0, 0.0};
        summary->vertexKinds = {1, 32};
        summary->arcs.push_back(quarterArc());
        // The second arc differs from the first in both size and centre, so a reader that swaps
        // the arcs or reads one of them twice fails the comparison. Its centre values are exact in
        // binary, which lets the filing test spell out their bytes.
        summary->arcs.push_back(quarterArc(2.0));
        summary->arcs[1]->centre.set(-1.5, 2.25, 3.125);
        summary->viewAzimuth = 1.25;
        summary->viewElevation = -0.5;
        // A quarter turn about Z combined with a shift to (1, 2, 3), so losing either the axes or
        // the origin in a round trip shows up.
        summary->viewMatrix.setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis,
                                           -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        return summary;
    }

    // Members are built in this order before SetUp runs and destroyed in reverse, so units is
    // there for the whole life of drawing.
    SummaryBaseModule units;
    PlacementDrawing drawing;
};

void expectSameArcs(const KorvaneSpatial& actual, const KorvaneSpatial& expected) {
    // A failed ASSERT leaves only this helper, not the calling test. It is needed here because the
    // loop indexes both lists with the same i.
    ASSERT_EQ(actual.arcs.size(), expected.arcs.size());
    for (std::size_t i = 0; i < actual.arcs.size(); ++i) {
        ASSERT_NE(actual.arcs[i], nullptr);
        // Compares the raw bytes, so each double must come back bit for bit; even 0.0 against -0.0
        // would fail. This works only while SpatialArc is plain doubles with no padding and no
        // pointers.
        EXPECT_EQ(std::memcmp(actual.arcs[i].get(), expected.arcs[i].get(), sizeof(SpatialArc)), 0)
            << i;
    }
    // The angles must match exactly, while the matrix is compared by the host's isEqualTo, which
    // applies a tolerance.
    EXPECT_EQ(actual.viewAzimuth, expected.viewAzimuth);
    EXPECT_EQ(actual.viewElevation, expected.viewElevation);
    EXPECT_TRUE(actual.viewMatrix.isEqualTo(expected.viewMatrix));
}

TEST_F(KorvaneSpatialTest, IsRegisteredBelowTheSummary) {
    AcRxClass* registered = KorvaneSpatial::desc();
    ASSERT_NE(registered, nullptr);
    // Starts at -1 so that the later check for 0 proves dwgVersion filled it in.
    int maintenance = -1;
    EXPECT_STREQ(registered->name(), L"KorvaneSpatial");
    EXPECT_STREQ(registered->myParent()->name(), L"Korvane");
    EXPECT_EQ(registered->dwgVersion(maintenance), 23);
    EXPECT_EQ(maintenance, 0);
    EXPECT_EQ(registered->proxyFlags(), 1);
    EXPECT_STREQ(registered->dxfName(), L"KORVANESPATIAL");
    // create returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<AcRxObject> made(registered->create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), registered);
    const auto* summary = KorvaneSpatial::cast(made.get());
    ASSERT_NE(summary, nullptr);
    // The defaults are 330 and 30 degrees in radians, cut to the digits shown. The comparison is
    // exact, so writing them as 330 * kDegree, which gives 5.759586531581287, would fail.
    EXPECT_EQ(summary->viewAzimuth, 5.759586531581);
    EXPECT_EQ(summary->viewElevation, 0.5235987755983);
    EXPECT_TRUE(summary->viewMatrix.isEqualTo(AcGeMatrix3d()));
    // The spatial definition class is accepted and OmRcBarDefinition itself is refused, although a
    // spatial definition can be opened as one.
    EXPECT_TRUE(summary->canSummarize(OmRcBarDefinitionSpatial::desc()));
    EXPECT_FALSE(summary->canSummarize(OmRcBarDefinition::desc()));
}

TEST_F(KorvaneSpatialTest, OnlyAHorizontalViewAlongYIsPlanar) {
    // The cases bracket the angular tolerance: 5e-7 off still counts as planar and 2e-6 off does
    // not, for either angle. The last row has a fitting azimuth but looks straight along the
    // vertical, so both conditions must hold together.
    struct Case {
        double azimuth, elevation;
        bool planar;
    } cases[] = {
        {90 * kDegree, 0.0, true},
        {270 * kDegree, 0.0, true},
        {90 * kDegree + 5e-7, -5e-7, true},
        {90 * kDegree + 2e-6, 0.0, false},
        {90 * kDegree, 2e-6, false},
        {0.0, 0.0, false},
        {180 * kDegree, 0.0, false},
        {330 * kDegree, 30 * kDegree, false},
        {270 * kDegree, 90 * kDegree, false},
    };
    for (const Case& c : cases) {
        KorvaneSpatial summary;
        summary.viewAzimuth = c.azimuth;
        summary.viewElevation = c.elevation;
        EXPECT_EQ(summary.isPlanarView(), c.planar) << c.azimuth << " " << c.elevation;
    }
}

TEST_F(KorvaneSpatialTest, MadeFromSettingsTheViewTakesTheAxesOfTheFirstPlacement) {
    SummaryParameters parameters;
    parameters.viewAzimuth = 0.25;
    parameters.viewElevation = 0.75;
    const AcDbObjectId definitionId =
        drawing.addPrepared(makeSpatial(/*type=*/54, {{0, 0, 0}, {1, 0, 0}}, {}));
    // The probe stands at (4, 5, 6) so that the expected view can show that only its axes are
    // taken and its origin is dropped.
    auto* turned = new PlacementProbe();
    turned->definitionId = definitionId;
    turned->origin = AcGePoint3d(4, 5, 6);
    turned->xAxis = AcGeVector3d::kYAxis;
    turned->yAxis = -AcGeVector3d::kXAxis;
    turned->zAxis = AcGeVector3d::kZAxis;
    const AcDbObjectId placementId = drawing.addPlacement(turned, AcDbObjectId());
    AcGeMatrix3d turnedView;
    turnedView.setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                              AcGeVector3d::kZAxis);
    struct Case {
        const char* name;
        std::vector<AcDbObjectId> placements;
        AcGeMatrix3d view;
    } cases[] = {
        {"no counted placement: the identity", {}, AcGeMatrix3d()},
        {"the first placement's axes about the origin", {placementId}, turnedView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SchemeGroup group;
        group.definitionId = definitionId;
        for (const AcDbObjectId& id : c.placements)
            group.countedIds.append(id);
        // This shift by (3, 4, 0) is handed to the constructor but must not show in the new
        // summary, whose placement is checked to be the identity.
        const AcGeMatrix3d placement = AcGeMatrix3d::translation(AcGeVector3d(3, 4, 0));
        KorvaneSpatial summary(parameters, group, placement, AcDbObjectId(), AcDbObjectId());
        EXPECT_TRUE(summary.placement.isEqualTo(AcGeMatrix3d()));
        EXPECT_TRUE(summary.viewMatrix.isEqualTo(c.view));
        EXPECT_EQ(summary.viewAzimuth, 0.25);
        EXPECT_EQ(summary.viewElevation, 0.75);
    }
}

TEST_F(KorvaneSpatialTest, TheViewAnglesAreExchangedWithTheirChangeBits) {
    constexpr Adesk::UInt32 kAzimuth = SummaryParameters::kViewAzimuthBit;
    constexpr Adesk::UInt32 kElevation = SummaryParameters::kViewElevationBit;
    // The base marks both angles in every case, as it does the formwork and
    // layer lists, so they are applied only when the dialog clears the bits;
    // the summary's own angles are copied into the record whatever it held.
    for (const double recordAzimuth : {1.0, 1.1}) {
        SCOPED_TRACE(recordAzimuth);
        KorvaneSpatial summary;
        summary.viewAzimuth = 1.0;
        summary.viewElevation = 0.5;
        // The record starts with an empty mask and an elevation of 0.4, so the bits and the 0.5
        // found afterwards can only come from getParameters. The azimuth is tried both equal to
        // the summary's and different, since the bit must be set either way.
        SummaryParameters record;
        record.viewAzimuth = recordAzimuth;
        record.viewElevation = 0.4;
        record.changeMask = 0;
        summary.getParameters(&record);
        // Only the two view bits are compared, because the base may set others in the same mask.
        EXPECT_EQ(record.changeMask & (kAzimuth | kElevation), kAzimuth | kElevation);
        EXPECT_EQ(record.viewAzimuth, 1.0);
        EXPECT_EQ(record.viewElevation, 0.5);
    }

    // A set bit means that the record's value is left unused. With only kAzimuth set, the azimuth
    // stays at the summary's 1.0 while the elevation takes the record's 0.25.
    struct SetCase {
        Adesk::UInt32 mask;
        double azimuth, elevation;
    } setCases[] = {
        {0, 2.0, 0.25},
        {kAzimuth, 1.0, 0.25},
        {kElevation, 2.0, 0.5},
        {kAzimuth | kElevation, 1.0, 0.5},
    };
    for (const SetCase& c : setCases) {
        KorvaneSpatial summary;
        summary.viewAzimuth = 1.0;
        summary.viewElevation = 0.5;
        SummaryParameters record;
        record.viewAzimuth = 2.0;
        record.viewElevation = 0.25;
        record.changeMask = c.mask;
        summary.setParameters(&record);
        EXPECT_EQ(summary.viewAzimuth, c.azimuth) << c.mask;
        EXPECT_EQ(summary.viewElevation, c.elevation) << c.mask;
    }
}

TEST_F(KorvaneSpatialTest, ArcRecordsAndTextsComeFromTheProjectedArcs) {
    KorvaneSpatial summary;
    summary.arcs.push_back(quarterArc(3.0));
    summary.arcs[0]->majorAxis.set(0, 3, 0);
    // An empty entry keeps its place in the list, so index 1 is within range yet has no arc.
    summary.arcs.push_back(nullptr);
    const double extents[2] = {1.0, 0.5};
    const AcGePoint3d a(0, 0, 0), b(1, 0, 0);

    AcGePoint3d position;
    AcGeVector3d direction;
    std::unique_ptr<SummaryArcRecord> record =
        summary.getArcRecord(a, b, /*bulge=*/0.5, /*width=*/0.4, extents, /*textOffset=*/0.1,
                             &position, &direction, /*arcIndex=*/0);
    ASSERT_NE(record, nullptr);
    // The record follows the projected arc and not the segment passed in. The radius is the length
    // of the major axis less half the width, 3.0 - 0.4 / 2 = 2.8, and the angle is the arc's own
    // sweep. A bulge of 0.5 would mean 4 * atan(0.5), about 1.85, instead of pi / 2.
    EXPECT_NEAR(record->radius, 3.0 - 0.2, 1e-12);
    EXPECT_NEAR(record->angle, std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(record->ratio, 0.5);
    EXPECT_TRUE(record->centre.isEqualTo(AcGePoint3d(5, 0, 0)));
    // Below the range, an empty entry and one past the end: all three yield no record.
    for (int index : {-1, 1, 2})
        EXPECT_EQ(summary.getArcRecord(a, b, 0.5, 0.4, extents, 0.1, &position, &direction, index),
                  nullptr)
            << index;

    // A text on a projected arc goes where the arc places it; one without a
    // projected arc goes to the origin with no direction.
    summary.baseDirection = AcGeVector3d::kXAxis;
    summary.textOffset = 0.1;
    summary.placeSegmentText(a, b, /*bulge=*/0.5, /*radius=*/3.0, L"R3", /*arcIndex=*/0);
    summary.placeSegmentText(a, b, /*bulge=*/0.5, /*radius=*/3.0, L"R4", /*arcIndex=*/1);
    summary.placeSegmentText(a, b, /*bulge=*/0.5, /*radius=*/3.0, L"R5", /*arcIndex=*/7);
    // A text is kept even when its arc is absent, so that texts, textPositions and textDirections
    // stay parallel and share one index.
    ASSERT_EQ(summary.texts, (std::vector<std::wstring>{L"R3", L"R4", L"R5"}));
    // A length of -1 measures up to the terminating null. The expected place is worked out with
    // the same style, direction and gap as the summary uses, so this checks what placeSegmentText
    // passes on, not the arithmetic of placeText.
    const AcGePoint2d size =
        summary.textStyle.extents(L"R3", Adesk::kTrue, /*length=*/-1, Adesk::kFalse);
    AcGePoint3d expectedPosition;
    AcGeVector3d expectedDirection;
    summary.arcs[0]->placeText(AcGeVector3d::kXAxis, size.x, size.y, /*gap=*/0.1, &expectedPosition,
                               &expectedDirection);
    EXPECT_TRUE(summary.textPositions[0].isEqualTo(expectedPosition));
    EXPECT_TRUE(summary.textDirections[0].isEqualTo(expectedDirection));
    for (std::size_t i : {1u, 2u}) {
        EXPECT_TRUE(summary.textPositions[i].isEqualTo(AcGePoint3d::kOrigin)) << i;
        EXPECT_TRUE(summary.textDirections[i].isZeroLength()) << i;
    }
    // Absent arcs do not mark the summary as degenerate. Only the next call does, because its
    // segment starts and ends at the same point, even though arc 0 exists.
    EXPECT_EQ(summary.summaryKind & Korvane::kDegenerateSegment, 0u);
    summary.placeSegmentText(a, a, /*bulge=*/0.5, /*radius=*/3.0, L"R6", /*arcIndex=*/0);
    EXPECT_NE(summary.summaryKind & Korvane::kDegenerateSegment, 0u);
}

TEST_F(KorvaneSpatialTest, TheOutlinePolylineCarriesTheArcsAndDropsRepeatedPoints) {
    KorvaneSpatial summary;
    // The first point is repeated, and (6, 0) has kind 2, which marks the start of a projected arc
    // ending at (5, 1). Its bulge of 0.75 must not reach the polyline, because the arc's points
    // replace the curve there.
    summary.vertices = {{0, 0, 0}, {0, 0, 0}, {6, 0, 0}, {5, 1, 0}, {5, 5, 0}};
    summary.bulges = {0.25, 0.0, 0.75, 0.0, 0.0};
    summary.vertexKinds = {1, 1, 2, 1, 32};
    summary.arcs.push_back(quarterArc());
    AcDbVoidPtrArray entities;
    ASSERT_EQ(summary.makeOutlinePolyline(entities), Acad::eOk);
    ASSERT_EQ(entities.length(), 1);
    // The array holds plain pointers, so the test takes over the polyline here to have it freed.
    std::unique_ptr<AcDbPolyline> outline(static_cast<AcDbPolyline*>(entities[0]));
    // Colour index 256 is ByLayer in the host.
    EXPECT_EQ(outline->colorIndex(), 256);
    // (0,0) once, (6,0) with no bulge, then the arc's 33 points, then the
    // arc's end and the last vertex.
    ASSERT_EQ(outline->numVerts(), 1u + 1u + 33u + 2u);
    // An impossible start value for this figure shows that getBulgeAt really wrote the 0.25
    // carried by the first of the two repeated points.
    double bulge = -1.0;
    outline->getBulgeAt(/*index=*/0, bulge);
    EXPECT_EQ(bulge, 0.25);
    outline->getBulgeAt(/*index=*/1, bulge);
    EXPECT_EQ(bulge, 0.0);
    AcGePoint2d point;
    outline->getPointAt(outline->numVerts() - 1, point);
    EXPECT_TRUE(point.isEqualTo(AcGePoint2d(5, 5)));
    AcDbPolyline other;
    // The result matches the summary's own five vertices, the repeated one included, and not the
    // 37 vertices of the polyline above.
    EXPECT_EQ(summary.appendOutlineVertices(&other), 5);
}

/// A figure of two straight pieces joined by a projected arc, with one text
/// on a direction, one without, and an oblique label.
std::unique_ptr<KorvaneSpatial> splitFigure() {
    auto summary = std::make_unique<KorvaneSpatial>();
    summary->vertices = {{0, 0, 0}, {6, 0, 0}, {5, 1, 0}, {5, 5, 0}};
    summary->bulges = {0.0, 0.0, 0.0, 0.0};
    summary->vertexKinds = {1, 2, 1, 32};
    summary->arcs.push_back(quarterArc());
    // The three text lists are read by a shared index. Text b has a zero direction, the same mark
    // placeSegmentText leaves for a text without a projected arc.
    summary->texts = {L"a", L"b"};
    summary->textPositions = {{1, 1, 0}, {0, 0, 0}};
    summary->textDirections = {AcGeVector3d::kXAxis, AcGeVector3d(0, 0, 0)};
    summary->textHeight = 0.1;
    summary->textWidthFactor = 1.0;
    auto label = std::make_unique<ObliqueLabel>();
    label->segmentStart = AcGePoint3d(0, 0, 0);
    label->corner = AcGePoint3d(1, 0, 0);
    label->segmentEnd = AcGePoint3d(1, 1, 0);
    summary->obliqueLabels.push_back(std::move(label));
    return summary;
}

TEST_F(KorvaneSpatialTest, TheOutlineIsDrawnInPiecesSplitWhereAnArcStarts) {
    std::unique_ptr<KorvaneSpatial> summary = splitFigure();
    RecordingDraw draw;
    draw.draw(summary.get());
    const auto plines = draw.primitivesOfKind(RecordedKind::pline);
    // The straight pieces come first, (0, 0) to (6, 0) and (5, 1) to (5, 5), and the arc follows.
    // No straight line may bridge the gap between (6, 0) and (5, 1).
    ASSERT_EQ(plines.size(), 3u);
    EXPECT_EQ(plines[0]->points.size(), 2u); // up to the arc's start
    EXPECT_EQ(plines[1]->points.size(), 2u); // from the arc's end on
    EXPECT_GT(plines[2]->points.size(), 2u); // the projected arc
    EXPECT_TRUE(plines[1]->points.front().isEqualTo(AcGePoint3d(5, 1, 0)));

    // One vertex is too few for an outline. The arc, the texts and the label are still filled in,
    // yet nothing at all may be drawn.
    summary->vertices.resize(1);
    RecordingDraw none;
    none.draw(summary.get());
    EXPECT_TRUE(none.primitives().empty());
}

TEST_F(KorvaneSpatialTest, TheExplodeLeavesOutTheLeadersAndTextsWithoutADirection) {
    std::unique_ptr<KorvaneSpatial> summary = splitFigure();
    AcDbVoidPtrArray entities;
    ASSERT_EQ(summary->explode(entities), Acad::eOk);
    // Each entity gets an owner before the first check, so a failed ASSERT does not leak them.
    std::vector<std::unique_ptr<AcDbEntity>> owned;
    for (void* entity : entities)
        owned.emplace_back(static_cast<AcDbEntity*>(entity));
    // Of the outline, two texts and a label, only the outline and text a come out, in that order.
    ASSERT_EQ(owned.size(), 2u);
    const auto* outline = AcDbPolyline::cast(owned[0].get());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->numVerts(), 1u + 1u + 33u + 1u + 1u);
    const auto* text = AcDbText::cast(owned[1].get());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->textStringConst(), L"a");
}

// ---- Rebuild ---------------------------------------------------------------

TEST_F(KorvaneSpatialTest, AFoldedShapeInASideViewKeepsThreeVerticesWithTheFoldedLeg) {
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> points;
        double azimuth;
        bool folds;
    } cases[] = {
        {"four vertices in a side view fold",
         {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 2}},
         90 * kDegree,
         true},
        {"four vertices in an oblique view stay",
         {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 2}},
         330 * kDegree,
         false},
        // Too short to fold: drawn as it is, nothing read past its ends.
        {"three vertices in a side view stay",
         {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}},
         90 * kDegree,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId definitionId =
            drawing.addPrepared(makeSpatial(/*type=*/54, c.points, {}));
        KorvaneSpatial summary;
        summary.definitionId = definitionId;
        summary.viewAzimuth = c.azimuth;
        summary.viewElevation = 0.0;

        // The definition's own lengths, as the rebuild loads them.
        std::vector<double> lengths, arcRadii, radii, angles;
        {
            // The inner block closes the definition again before rebuildGeometry has to open it.
            // The outline is loaded through a separate probe, so the summary under test starts
            // untouched.
            AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
            ASSERT_EQ(definition.openStatus(), Acad::eOk);
            KorvaneSpatial probe;
            OmRcBarEnd ends[2];
            probe.loadOutline(definition.object(), &ends[0], &ends[1], &lengths, &arcRadii, &radii,
                              &angles);
        }

        ASSERT_EQ(summary.rebuildGeometry(), Acad::eOk);
        // Each inner corner is rounded into two vertices (kind 4 and 1).
        std::vector<int> kinds = {Korvane::kStraight};
        // Counts the inner corners. Four unfolded points have two, giving six kinds, whereas a
        // folded shape counts as three points with one corner, giving four kinds.
        for (std::size_t i = 1; i + 1 < (c.folds ? 3 : c.points.size()); ++i)
            kinds.insert(kinds.end(), {Korvane::kBendFillet, Korvane::kStraight});
        kinds.push_back(Korvane::kLastVertex);
        EXPECT_EQ(summary.vertexKinds, kinds);
        if (c.folds) {
            ASSERT_EQ(summary.vertices.size(), 4u);
            // The last leg is the middle length plus the final length divided by pi. If both were
            // 1, it would measure 1 + 1 / pi, about 1.318.
            const double folded = lengths[1] + lengths[2] / std::numbers::pi;
            EXPECT_NEAR(summary.vertices[2].distanceTo(summary.vertices[3]), folded, 1e-9);
        }
        for (const AcGePoint3d& vertex : summary.vertices)
            EXPECT_EQ(vertex.z, 0.0);
    }
}

TEST_F(KorvaneSpatialTest, ARebuildProjectsTheArcsAndOpensFromThePlacement) {
    const AcDbObjectId definitionId = drawing.addPrepared(
        makeSpatial(/*type=*/1, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 0, 0}}, {1}));
    KorvaneSpatial summary;
    summary.definitionId = definitionId;
    summary.placement = AcGeMatrix3d::translation(AcGeVector3d(10, 20, 0));
    ASSERT_EQ(summary.rebuildGeometry(), Acad::eOk);
    ASSERT_EQ(summary.arcs.size(), 1u);
    ASSERT_NE(summary.arcs[0], nullptr);
    // The first vertex falls on the placement's shift of (10, 20, 0), not on (9, 20, 0), which
    // adding the shape's first point (-1, 0, 0) would give.
    EXPECT_TRUE(summary.firstVertex.isEqualTo(AcGePoint3d(10, 20, 0)));
    EXPECT_TRUE(summary.shapeArcs.empty());

    // The outline alone is seen in the shape's own position: the view
    // matrix does not turn it, as it turns the full figure.
    KorvaneSpatial plain, turned;
    for (KorvaneSpatial* outline : {&plain, &turned})
        outline->definitionId = definitionId;
    turned.viewMatrix = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis);
    ASSERT_EQ(plain.rebuildOutline(), Acad::eOk);
    ASSERT_EQ(turned.rebuildOutline(), Acad::eOk);
    ASSERT_EQ(turned.vertices.size(), plain.vertices.size());
    for (std::size_t i = 0; i < plain.vertices.size(); ++i)
        EXPECT_TRUE(turned.vertices[i].isEqualTo(plain.vertices[i])) << i;
    EXPECT_EQ(plain.arcs.size(), 1u);
    // The same summaries are rebuilt in full, so the earlier outline has to be replaced. Now the
    // quarter turn must move the first vertex.
    ASSERT_EQ(plain.rebuildGeometry(), Acad::eOk);
    ASSERT_EQ(turned.rebuildGeometry(), Acad::eOk);
    EXPECT_FALSE(turned.vertices[0].isEqualTo(plain.vertices[0]));

    // Without a definition id there is nothing to open, and both rebuilds must report an error.
    KorvaneSpatial missing;
    EXPECT_NE(missing.rebuildGeometry(), Acad::eOk);
    EXPECT_NE(missing.rebuildOutline(), Acad::eOk);
}

// ---- Filing ----------------------------------------------------------------

TEST_F(KorvaneSpatialTest, BothFormsKeepTheArcsAndTheView) {
    const std::unique_ptr<KorvaneSpatial> source = filledSummary();
    forBothForms([&](FilerForm form) {
        // A fresh target for each form keeps values read from one from hiding a loss in the other.
        KorvaneSpatial target;
        ASSERT_EQ(roundTripOn(form, *source, target, AcDb::kFileFiler, &drawing.db), Acad::eOk);
        expectSameArcs(target, *source);
    });
}

TEST_F(KorvaneSpatialTest, TheDwgFormFilesEachArcAsNineLittleEndianDoubles) {
    const std::unique_ptr<KorvaneSpatial> source = filledSummary();
    DwgMemoryFiler base(&drawing.db);
    // The qualified call writes only the base part. Its length tells where the derived fields
    // begin in the full output.
    source->Korvane::dwgOutFields(&base);
    DwgMemoryFiler full(&drawing.db);
    ASSERT_EQ(source->dwgOutFields(&full), Acad::eOk);
    std::vector<Adesk::UInt8> own(full.bytes().begin() + base.bytes().size(), full.bytes().end());
    // The count takes 4 bytes, each arc nine doubles or 72 bytes, the two view angles 16, and the
    // matrix four triples of 24. That makes 260 bytes, and any change to this layout breaks
    // existing streams.
    ASSERT_EQ(own.size(), 4u + 2u * 72u + 2u * 8u + 4u * 24u);
    Adesk::Int32 count = 0;
    std::memcpy(&count, own.data(), 4);
    EXPECT_EQ(count, 2);
    // The second arc's centre y, 2.25, is 0x4002000000000000 little-endian.
    const std::size_t centreY = 4 + 72 + 8;
    const Adesk::UInt8 expected[8] = {0, 0, 0, 0, 0, 0, 0x02, 0x40};
    EXPECT_EQ(std::memcmp(own.data() + centreY, expected, 8), 0);
}

TEST_F(KorvaneSpatialTest, AnArcValueThatIsNotFiniteIsNoticedInBothDirections) {
    const std::unique_ptr<KorvaneSpatial> source = filledSummary();
    // The bad value sits in the second arc, so checking only the first one is not enough.
    source->arcs[1]->ratio = std::numeric_limits<double>::infinity();
    KorvaneSpatial target;
    expectNonFiniteNoticedBothWays(*source, target, &drawing.db);
}

TEST_F(KorvaneSpatialTest, ABadArcCountEndsTheReadAndAllocatesNothingBeyondTheStream) {
    const std::unique_ptr<KorvaneSpatial> source = filledSummary();
    DwgMemoryFiler base(&drawing.db);
    source->Korvane::dwgOutFields(&base);
    // The arc count is the first derived field, so it starts right where the base part ends.
    const std::size_t countAt = base.bytes().size();
    DwgMemoryFiler written(&drawing.db);
    ASSERT_EQ(source->dwgOutFields(&written), Acad::eOk);

    // The groups' texts stay owned by the filer they were read from.
    DxfMemoryFiler text(&drawing.db);
    ASSERT_EQ(source->dxfOutFields(&text), Acad::eOk);
    text.rewind();
    std::vector<resbuf> groups;
    resbuf item{};
    while (!text.atEOF() && text.readResBuf(&item) == Acad::eOk)
        groups.push_back(item);
    // Finds the group that opens the derived section. The count is the group after it, followed by
    // five groups for each arc. Zero stands for not found, which the ASSERT rules out before the
    // index is used.
    std::size_t marker = 0;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].restype == AcDb::kDxfSubclass &&
            std::wstring(groups[i].resval.rstring) == L"KorvaneSpatial")
            marker = i;
    ASSERT_GT(marker, 0u);

    // A negative count, one arc too many, and two counts far beyond the data, the last being the
    // largest 32-bit value.
    for (Adesk::Int32 count : {-1, 3, 1000000, 0x7fffffff}) {
        SCOPED_TRACE(count);
        std::vector<Adesk::UInt8> bytes = written.bytes();
        std::memcpy(bytes.data() + countAt, &count, sizeof count);
        DwgMemoryFiler in(&drawing.db);
        in.setBytes(bytes);
        KorvaneSpatial dwgTarget;
        EXPECT_NE(dwgTarget.dwgInFields(&in), Acad::eOk);
        // At most the blocks the stream holds: the two arcs and the view's
        // bytes read as a third.
        EXPECT_LE(dwgTarget.arcs.size(), 3u);

        std::vector<resbuf> changed = groups;
        changed[marker + 1].resval.rlong = count;
        DxfMemoryFiler dxfIn(&drawing.db);
        for (const resbuf& group : changed)
            dxfIn.writeResBuf(group);
        dxfIn.rewind();
        KorvaneSpatial dxfTarget;
        EXPECT_EQ(dxfTarget.dxfInFields(&dxfIn), Acad::eUnexpectedDxfGroup);
        // In the text form the groups show where the arcs end, so the view's values cannot pass
        // for a third arc.
        EXPECT_LE(dxfTarget.arcs.size(), 2u);
    }

    // The second arc without one of its five groups is refused.
    for (std::size_t missing = 0; missing < 5; ++missing) {
        std::vector<resbuf> changed = groups;
        // The second arc starts at marker + 7: the marker, the count and the first arc's five
        // groups come before it. Erasing one group moves all later ones up, so the reader meets
        // the wrong group in its place.
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(marker + 2 + 5 + missing));
        DxfMemoryFiler dxfIn(&drawing.db);
        for (const resbuf& group : changed)
            dxfIn.writeResBuf(group);
        dxfIn.rewind();
        KorvaneSpatial target;
        EXPECT_EQ(target.dxfInFields(&dxfIn), Acad::eUnexpectedDxfGroup) << missing;
    }

    // An empty entry cannot be written as text.
    source->arcs[1].reset();
    DxfMemoryFiler out(&drawing.db);
    EXPECT_EQ(source->dxfOutFields(&out), Acad::eOutOfMemory);
}

} // namespace
