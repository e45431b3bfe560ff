// What the host's entities draw into the recording draw: one primitive per
// polyline segment under markers 1 to n, the solid's outline order, the
// text's style, and the host's rule that a world draw answering false asks
// for the viewport draw.
#include "host/db/AcDbArc.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbText.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/ge/AcGeCircArc3d.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A closed triangle whose middle side bends: line, arc, line.
AcDbPolyline* bentTriangle() {
    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
    // A bulge belongs to the segment that starts at its vertex, so this one bends the side from
    // (4, 0) to (0, 3). It is the tangent of a quarter of the sweep: 0.5 gives 4 * atan(0.5),
    // about 1.855 radians or 106 degrees.
    polyline->addVertexAt(/*index=*/1, AcGePoint2d(4, 0), /*bulge=*/0.5);
    polyline->addVertexAt(/*index=*/2, AcGePoint2d(0, 3));
    // Closing adds the third segment, from vertex 2 back to vertex 0; the tests count on it for
    // marker 3.
    polyline->setClosed(Adesk::kTrue);
    return polyline;
}

// Reads the marker kept in each primitive's traits, in drawing order, so a marker that was set but
// did not reach its primitive shows up as a difference from the recorder's own list.
std::vector<Adesk::LongPtr> markersOf(const RecordingDraw& recorder) {
    std::vector<Adesk::LongPtr> markers;
    for (const RecordedPrimitive& primitive : recorder.primitives())
        markers.push_back(primitive.traits.selectionMarker);
    return markers;
}

TEST(HostEntityDraw, APolylineDrawsEachSegmentUnderItsOwnMarkerInTheViewportDraw) {
    AcDbPolyline* polyline = bentTriangle();
    // With the normal turned to -Z the polyline's plane coordinates need not be its world
    // coordinates, so the checks below compare with the curve queries instead of the literals in
    // bentTriangle().
    polyline->setNormal(-AcGeVector3d::kZAxis);
    RecordingDraw recorder;
    polyline->viewportDraw(&recorder.viewportDraw());
    const std::vector<RecordedPrimitive>& drawn = recorder.primitives();
    // Stops the test here on a wrong count, since the lines below index three primitives.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(recorder.markers(), (std::vector<Adesk::LongPtr>{1, 2, 3}));
    EXPECT_EQ(markersOf(recorder), (std::vector<Adesk::LongPtr>{1, 2, 3}));
    EXPECT_EQ(drawn[0].kind, RecordedKind::polyline);
    EXPECT_EQ(drawn[1].kind, RecordedKind::circularArc);
    EXPECT_EQ(drawn[2].kind, RecordedKind::polyline);

    // Every primitive lies where the polyline's curve queries say it is.
    AcGePoint3d vertex;
    polyline->getPointAt(/*index=*/1, vertex);
    EXPECT_TRUE(drawn[0].worldPoints()[1].isEqualTo(vertex));
    AcGeCircArc3d arc;
    polyline->getArcSegAt(/*index=*/1, arc);
    // An arc is recorded as its centre in points[0] and a vector from there to its start, so their
    // sum is the start point.
    EXPECT_TRUE((drawn[1].points[0] + drawn[1].startVector).isEqualTo(vertex))
        << "the arc starts at vertex 1";
    EXPECT_NEAR(drawn[1].sweepAngle, 4 * std::atan(0.5), 1e-12);
    EXPECT_TRUE(drawn[1].normal.isEqualTo(arc.normal()));
    polyline->close();
}

TEST(HostEntityDraw, APolylineDrawsTheSameInTheWorldDrawAndNeedsNoViewport) {
    AcDbPolyline* polyline = bentTriangle();
    RecordingDraw recorder;
    // draw() must not add a viewport pass after a world draw that answers true, or the markers
    // would run 1 to 3 twice. They are checked before the direct worldDraw() call, which draws
    // into the same recorder.
    recorder.draw(polyline);
    EXPECT_EQ(markersOf(recorder), (std::vector<Adesk::LongPtr>{1, 2, 3}));
    EXPECT_EQ(polyline->worldDraw(&recorder.worldDraw()), Adesk::kTrue);
    polyline->close();
}

TEST(HostEntityDraw, ASolidFillsItsOutlineInZigZagOrder) {
    // The solid takes its corners in rows: c2 lies above c0 and c3 above c1. Joined in that order
    // the outline would cross itself, so the last two are swapped when drawn: (0,0), (2,0), (2,1),
    // (0,1).
    const AcGePoint3d c0(0, 0, 0), c1(2, 0, 0), c2(0, 1, 0), c3(2, 1, 0);
    auto* quad = new AcDbSolid(c0, c1, c2, c3);
    auto* triangle = new AcDbSolid(c0, c1, c2);
    RecordingDraw recorder;
    recorder.draw(quad);
    recorder.draw(triangle);
    const std::vector<RecordedPrimitive>& drawn = recorder.primitives();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].kind, RecordedKind::polygon);
    EXPECT_EQ(drawn[0].traits.fillType, kAcGiFillAlways);
    EXPECT_EQ(drawn[0].points, (std::vector<AcGePoint3d>{c0, c1, c3, c2}));
    EXPECT_EQ(drawn[1].points, (std::vector<AcGePoint3d>{c0, c1, c2}))
        << "a triangle draws three corners";
    quad->close();
    triangle->close();
}

TEST(HostEntityDraw, ATextDrawsInItsStyleWithItsOwnSizeAlongItsRotation) {
    AcDbDatabase db;
    AcDbTextStyleTable* table = nullptr;
    acdbOpenObject(table, db.textStyleTableId(), AcDb::kForWrite);
    auto* style = new AcDbTextStyleTableRecord();
    style->setName(L"ISO");
    style->setFileName(L"isocp.shx");
    // Differs from the text's height of 2.5 on purpose, so the size check below can tell which of
    // the two was drawn.
    style->setTextSize(9.0);
    AcDbObjectId styleId;
    // Adding the record fills styleId, which the text below refers to.
    table->add(styleId, style);
    style->close();
    table->close();

    auto* text =
        new AcDbText(AcGePoint3d(1, 2, 0), L"A-A", styleId, /*height=*/2.5, std::numbers::pi / 2);
    text->setWidthFactor(0.8);
    RecordingDraw recorder;
    recorder.draw(text);
    ASSERT_EQ(recorder.primitives().size(), 1u);
    const RecordedPrimitive& drawn = recorder.primitives()[0];
    EXPECT_EQ(drawn.kind, RecordedKind::textWithStyle);
    EXPECT_EQ(drawn.text().string, L"A-A");
    EXPECT_STREQ(drawn.text().textStyle.fileName(), L"isocp.shx");
    EXPECT_EQ(drawn.text().textStyle.textSize(), 2.5) << "the text's height, not the style's";
    EXPECT_EQ(drawn.text().textStyle.xScale(), 0.8);
    // A rotation of pi / 2 turns the direction from the X axis to the Y axis.
    EXPECT_TRUE(drawn.text().direction.isEqualTo(AcGeVector3d::kYAxis));
    text->close();
}

// An entity that draws only per viewport, as the system's view-dependent
// entities do.
class ViewportOnlyEntity : public AcDbEntity {
public:
    // Only the viewport draw is overridden, so worldDraw() keeps the base class's answer, which
    // the test below expects to be false.
    void subViewportDraw(AcGiViewportDraw* viewportDraw) override {
        const AcGePoint3d points[2] = {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)};
        viewportDraw->geometry().polyline(/*nbPoints=*/2, points);
    }
};

TEST(HostEntityDraw, AnEntityWhoseWorldDrawAnswersFalseIsDrawnPerViewport) {
    auto* entity = new ViewportOnlyEntity();
    RecordingDraw recorder;
    EXPECT_EQ(entity->worldDraw(&recorder.worldDraw()), Adesk::kFalse);
    recorder.draw(entity);
    // The direct worldDraw() call above used the same recorder, so a count of one also shows that
    // it recorded nothing itself.
    EXPECT_EQ(recorder.primitives().size(), 1u);
    entity->close();

    auto* arc =
        new AcDbArc(AcGePoint3d(0, 0, 0), /*radius=*/1.0, /*startAngle=*/0.0, std::numbers::pi);
    // Without this the viewport entity's primitive would still be counted, and primitives()[0]
    // would not be the arc.
    recorder.clear();
    recorder.draw(arc);
    ASSERT_EQ(recorder.primitives().size(), 1u)
        << "drawn once: the world draw was the whole drawing";
    // Start angle 0 with radius 1 gives the vector (1, 0, 0), and the sweep is the end angle less
    // the start angle, pi - 0.
    EXPECT_TRUE(recorder.primitives()[0].startVector.isEqualTo(AcGeVector3d(1, 0, 0)));
    EXPECT_NEAR(recorder.primitives()[0].sweepAngle, std::numbers::pi, 1e-12);
    arc->close();
}

} // namespace
