// Layout of the bend-radius annotation: text inside or outside the figure,
// leaders, and the figure's point on the diagonal for circles and ellipses.
#include "summary/SummaryArcRecord.h"

#include "host/db/AcDbCircle.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbSolid.h"
#include "host/gi/RecordingDraw.h"
#include "tests/support/RecordFiling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Follows a bend-radius annotation from layout to output. From the figure and the text size,
// compute settles the mode (0 inside, 1 outside), the two points where the 45-degree diagonal
// meets the figure, and the leader ends. Filing stores those results with the inputs, and draw and
// explode turn them into lines, arrowheads and the figure, so the tests run compute before either.
// The figure is a circle of the given radius, squeezed by a ratio along its minor axis and turned
// by an angle.
constexpr double kHalfRoot2 = 0.5 * std::numbers::sqrt2;

// In-plane values get a tolerance for the sines and roots behind them, but z must be exactly 0:
// the layout may not leave the plane.
void expectPoint(const AcGePoint3d& actual, double x, double y) {
    EXPECT_NEAR(actual.x, x, 1e-12);
    EXPECT_NEAR(actual.y, y, 1e-12);
    EXPECT_EQ(actual.z, 0.0);
}

TEST(SummaryArcRecord, ATextThatFitsGoesInsideTheCircle) {
    SummaryArcRecord record;
    record.radius = 10.0;
    record.centre = AcGePoint3d(3.0, 4.0, 0.0);
    AcGePoint3d position;
    AcGeVector3d direction;

    // The width of 4 is set against a diameter of 20, so the text stays inside.
    record.compute(/*textWidth=*/4.0, /*textHeight=*/2.0, /*gap=*/0.5, &position, &direction);

    EXPECT_EQ(record.mode, 0);
    // Back by half the width along the diagonal, up by the gap across it.
    const double k = kHalfRoot2;
    // Across the diagonal means (-k, k), so the gap lowers x and raises y: 3 - 2.5k is about 1.23
    // and 4 - 1.5k about 2.94.
    expectPoint(position, 3.0 - 2.0 * k - 0.5 * k, 4.0 - 2.0 * k + 0.5 * k);
    EXPECT_NEAR(direction.x, k, 1e-15);
    EXPECT_NEAR(direction.y, k, 1e-15);
    expectPoint(record.upperPoint, 3.0 + 10.0 * k, 4.0 + 10.0 * k);
    expectPoint(record.lowerPoint, 3.0 - 10.0 * k, 4.0 - 10.0 * k);
}

TEST(SummaryArcRecord, ATextThatDoesNotFitGoesOutsideWithLeaders) {
    SummaryArcRecord record;
    record.radius = 2.0;
    AcGePoint3d position;
    AcGeVector3d direction;

    // Now the diameter is only 4, no more than the text's width, so the text moves out.
    record.compute(/*textWidth=*/4.0, /*textHeight=*/2.0, /*gap=*/0.5, &position, &direction);

    EXPECT_EQ(record.mode, 1);
    const double k = kHalfRoot2;
    expectPoint(record.upperPoint, 2.0 * k, 2.0 * k);
    // Distance alone would allow a leader in any direction. The lower end checked below fixes it
    // on the diagonal, 2 + 6 = 8 from the centre.
    EXPECT_NEAR(record.upperLeaderEnd.distanceTo(record.upperPoint), 6.0, 1e-12);
    EXPECT_NEAR(record.lowerLeaderEnd.distanceTo(record.lowerPoint), 6.0, 1e-12);
    expectPoint(record.lowerLeaderEnd, -2.0 * k - 6.0 * k, -2.0 * k - 6.0 * k);
    // Beyond the upper point by half the height and the gap, then across.
    const double along = 2.0 * k + k * 1.5;
    // The text starts 2 + 1 + 0.5 = 3.5 along the diagonal and then 0.5 across it, which gives
    // (3k, 4k), about (2.12, 2.83).
    expectPoint(position, along - 0.5 * k, along + 0.5 * k);
}

TEST(SummaryArcRecord, TheUpperPointLiesOnTheDrawnEllipse) {
    struct Case {
        const char* name;
        double ratio, angle;
    } cases[] = {
        {"circle", 1.0, 0.0},
        {"flat ellipse along X", 0.5, 0.0},
        {"ellipse turned a third", 0.3, 1.1},
        {"ellipse along the diagonal", 0.25, std::numbers::pi / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryArcRecord record;
        record.radius = 5.0;
        record.ratio = c.ratio;
        record.angle = c.angle;
        record.compute(/*textWidth=*/1.0, /*textHeight=*/1.0, /*gap=*/0.1, /*textPosition=*/nullptr,
                       /*textDirection=*/nullptr);

        const AcGeVector3d v = record.upperPoint - record.centre;
        // Turns the point back by the figure's angle, so that u lies along the major axis and w
        // along the minor one and the plain ellipse equation applies.
        const double u = v.x * std::cos(c.angle) + v.y * std::sin(c.angle);
        const double w = -v.x * std::sin(c.angle) + v.y * std::cos(c.angle);
        const double minor = record.radius * c.ratio;
        // This puts the point on the outline and the next check puts it on the diagonal; together
        // they settle it up to its sign. For the ratio 0.5 at angle 0, t²/25 + t²/6.25 = 1 gives x
        // = y = √5, about 2.24.
        EXPECT_NEAR(u * u / 25.0 + w * w / (minor * minor), 1.0, 1e-12);
        EXPECT_NEAR(v.x, v.y, 1e-12);
    }
}

TEST(SummaryArcRecord, ASqueezedFigureHasEveryPointAtTheCentre) {
    SummaryArcRecord record;
    record.radius = 3.0;
    // With no minor axis the figure is a segment along X, which meets the diagonal only at its
    // centre. Both points then coincide and give no direction between them.
    record.ratio = 0.0;
    record.centre = AcGePoint3d(1.0, 1.0, 0.0);
    AcGePoint3d position;
    record.compute(/*textWidth=*/1.0, /*textHeight=*/1.0, /*gap=*/0.2, &position,
                   /*textDirection=*/nullptr);

    EXPECT_EQ(record.mode, 1);
    expectPoint(record.upperPoint, 1.0, 1.0);
    expectPoint(record.lowerPoint, 1.0, 1.0);
    // The position must not be derived from the distance between the two equal points, as
    // normalising a zero vector would give NaN.
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y));
}

SummaryArcRecord sampleRecord() {
    SummaryArcRecord record;
    record.radius = 10.0;
    record.angle = 0.3;
    record.ratio = 0.5;
    record.centre = AcGePoint3d(5, 6, 0);
    record.compute(/*textWidth=*/4.0, /*textHeight=*/2.0, /*gap=*/0.5, /*textPosition=*/nullptr,
                   /*textDirection=*/nullptr);
    return record;
}

TEST(SummaryArcRecordFiling, TheRecordSurvivesBothFormats) {
    const SummaryArcRecord source = sampleRecord();
    SummaryArcRecord fromDwg, fromDxf;
    ASSERT_EQ(omrc::test::recordDwgRoundTrip(source, &fromDwg), Acad::eOk);
    ASSERT_EQ(omrc::test::recordDxfRoundTrip(source, &fromDxf), Acad::eOk);
    EXPECT_EQ(omrc::test::recordDwgBytes(fromDwg), omrc::test::recordDwgBytes(source));
    // Comparing the DXF copy by its DWG bytes demands identical doubles, so the text-side format
    // may not lose a digit either.
    EXPECT_EQ(omrc::test::recordDwgBytes(fromDxf), omrc::test::recordDwgBytes(source));

    DxfMemoryFiler filer;
    source.dxfOutFields(&filer);
    filer.rewind();
    std::vector<int> codes;
    resbuf item{};
    while (!filer.atEOF() && filer.readItem(&item) == Acad::eOk)
        codes.push_back(item.restype);
    // The version and the mode, three reals, then five points. The points share the code 10, so a
    // reader can tell them apart only by their order, which must not change.
    EXPECT_EQ(codes, (std::vector<int>{90, 91, 40, 41, 42, 10, 10, 10, 10, 10}));
}

TEST(SummaryArcRecordFiling, ALaterVersionIsRefusedAndNothingElseIsRead) {
    const SummaryArcRecord later = sampleRecord();
    {
        SCOPED_TRACE("DWG");
        std::vector<Adesk::UInt8> bytes = omrc::test::recordDwgBytes(later);
        // The version is a 32-bit integer at the very start, low byte first, so this one byte
        // makes it 2.
        bytes[0] = 2;
        DwgMemoryFiler filer;
        filer.setBytes(bytes);
        SummaryArcRecord record;
        EXPECT_EQ(record.dwgInFields(&filer), Acad::eNewerDataVersion);
        EXPECT_EQ(filer.filerStatus(), Acad::eNewerDataVersion);
        // Only the 4 bytes of the version are consumed, and the comparison below shows that the
        // record still equals a fresh one.
        EXPECT_EQ(filer.tell(), 4);
        EXPECT_EQ(omrc::test::recordDwgBytes(record),
                  omrc::test::recordDwgBytes(SummaryArcRecord()));
    }
    {
        SCOPED_TRACE("DXF");
        DxfMemoryFiler filer;
        filer.writeInt32(AcDb::kDxfInt32, /*value=*/2);
        // A mode of 0 differs from a fresh record's 1, so the mode check at the end would notice
        // if reading went on past the version.
        filer.writeInt32(static_cast<AcDb::DxfCode>(91), /*value=*/0);
        filer.rewind();
        SummaryArcRecord record;
        // Refused as a value its summary cannot hold: the reader leaves the
        // summary out, and the rest of the drawing opens.
        EXPECT_EQ(record.dxfInFields(&filer), Acad::eUndrawableFileValue);
        EXPECT_EQ(filer.takeRefusedValue(),
                  L"its bend annotation's data version 2 is newer than this program reads");
        EXPECT_EQ(record.mode, 1);
    }
}

TEST(SummaryArcRecordDraw, ArrowheadsPointOutFromAnInsideTextAndInToAnOutsideOne) {
    struct Case {
        const char* name;
        double radius;
        Adesk::Int32 mode;
        int strokes;
    } cases[] = {{"text inside: one diameter line", 10.0, 0, 1},
                 {"text outside: two leaders", 2.0, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryArcRecord record;
        record.radius = c.radius;
        record.compute(/*textWidth=*/4.0, /*textHeight=*/2.0, /*gap=*/0.5, /*textPosition=*/nullptr,
                       /*textDirection=*/nullptr);
        ASSERT_EQ(record.mode, c.mode);
        RecordingDraw recording;
        // Set beforehand so that a change shows: the arrowheads must switch filling on for
        // themselves, yet the circle is still drawn unfilled and the caller's setting is back
        // afterwards.
        recording.worldDraw().subEntityTraits().setFillType(kAcGiFillNever);

        record.draw(&recording.worldDraw(), AcDbObjectId(), /*arrowSize=*/1.0);

        EXPECT_EQ(recording.primitivesOfKind(RecordedKind::polyline).size(),
                  static_cast<size_t>(c.strokes));
        const auto arrows = recording.primitivesOfKind(RecordedKind::polygon);
        ASSERT_EQ(arrows.size(), 2u);
        for (const RecordedPrimitive* arrow : arrows)
            EXPECT_EQ(arrow->traits.fillType, kAcGiFillAlways);
        // The side points lie toward the centre for an outward arrow and
        // away from it for an inward one.
        const AcGePoint3d tip = arrows[0]->points[1];
        EXPECT_EQ(tip, record.upperPoint);
        // With the text inside, the line comes from the centre and the sides lie nearer to it than
        // the tip. With leaders the line comes from beyond the figure, and so the sides lie
        // farther out.
        const bool sidesTowardCentre =
            arrows[0]->points[0].distanceTo(record.centre) < tip.distanceTo(record.centre);
        EXPECT_EQ(sidesTowardCentre, c.mode == 0);
        const auto circles = recording.primitivesOfKind(RecordedKind::circle);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0]->traits.fillType, kAcGiFillNever);
        EXPECT_EQ(recording.worldDraw().subEntityTraits().fillType(), kAcGiFillNever);
    }
}

TEST(SummaryArcRecordDraw, AnEllipseIsTheCircleSqueezedAlongItsMinorAxis) {
    const SummaryArcRecord record = sampleRecord();
    RecordingDraw recording;
    record.draw(&recording.worldDraw(), AcDbObjectId(), /*arrowSize=*/1.0);

    const auto circles = recording.primitivesOfKind(RecordedKind::circle);
    ASSERT_EQ(circles.size(), 1u);
    // The ellipse is recorded as a circle under a transform, so its shape shows only when points
    // of the circle are sent through that transform.
    const AcGeMatrix3d& toWorld = circles[0]->transform;
    const AcGeVector3d major(std::cos(0.3), std::sin(0.3), 0.0);
    const AcGeVector3d minor(-std::sin(0.3), std::cos(0.3), 0.0);
    EXPECT_TRUE((toWorld * (record.centre + major * 10.0)).isEqualTo(record.centre + major * 10.0));
    // A minor-axis point 10 from the centre lands at 10 × 0.5 = 5, while the major-axis point
    // above stays put. Measuring both from the centre also shows that the squeeze is about the
    // centre, not the origin.
    EXPECT_TRUE((toWorld * (record.centre + minor * 10.0)).isEqualTo(record.centre + minor * 5.0));
}

TEST(SummaryArcRecordDraw, ExplodeGivesLinesSolidsAndTheFigure) {
    // At radius 2 the text goes outside, so each case gives two leaders and two arrowheads. A
    // ratio of 0 leaves out the figure alone.
    struct Case {
        const char* name;
        double ratio;
        bool circle, ellipse;
    } cases[] = {{"a circle", 1.0, true, false},
                 {"an ellipse", 0.5, false, true},
                 {"a figure squeezed to nothing", 0.0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryArcRecord record;
        record.radius = 2.0;
        record.ratio = c.ratio;
        record.angle = 0.5;
        record.compute(/*textWidth=*/4.0, /*textHeight=*/2.0, /*gap=*/0.5, /*textPosition=*/nullptr,
                       /*textDirection=*/nullptr);
        AcDbLine reference;
        // Differs from the 5 passed to explode, so the check in the loop shows that the argument
        // wins over the reference entity's colour.
        reference.setColorIndex(3);
        AcDbVoidPtrArray entities;

        record.explode(entities, &reference, AcDbObjectId(), /*colorIndex=*/5, /*arrowSize=*/1.0);

        int lines = 0, solids = 0, circles = 0, ellipses = 0;
        // The array holds bare pointers and frees nothing itself, so the loop deletes each entity
        // once its checks are done.
        for (void* pointer : entities) {
            auto* entity = static_cast<AcDbEntity*>(pointer);
            EXPECT_EQ(entity->colorIndex(), 5);
            lines += entity->isKindOf(AcDbLine::desc());
            solids += entity->isKindOf(AcDbSolid::desc());
            circles += entity->isKindOf(AcDbCircle::desc());
            if (auto* ellipse = AcDbEllipse::cast(entity)) {
                ++ellipses;
                EXPECT_DOUBLE_EQ(ellipse->radiusRatio(), 0.5);
                // The major axis is a vector that carries both length and direction: radius 2
                // turned by 0.5 radian. The end angle of 2π makes the ellipse closed.
                EXPECT_TRUE(ellipse->majorAxis().isEqualTo(
                    AcGeVector3d(2.0 * std::cos(0.5), 2.0 * std::sin(0.5), 0.0)));
                EXPECT_EQ(ellipse->endAngle(), 2.0 * std::numbers::pi);
            }
            delete entity;
        }
        EXPECT_EQ(lines, 2);
        EXPECT_EQ(solids, 2);
        EXPECT_EQ(circles, c.circle ? 1 : 0);
        EXPECT_EQ(ellipses, c.ellipse ? 1 : 0);
    }
}

} // namespace
