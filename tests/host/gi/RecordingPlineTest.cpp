// The recording of a pline keeps a copy of the range it draws, so the record
// stays readable after the caller's polyline is gone, and the SVG picture
// draws it: thin segments as lines and arcs, wide ones as filled bands.
#include "host/gi/RecordingDraw.h"

#include "host/db/AcDbPolyline.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/gi/SvgPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// Four vertices along X at elevation 2; the second starts a half circle,
/// the third has widths 0.5 to 0.25, and the polyline may be closed.
std::unique_ptr<AcDbPolyline> samplePolyline(bool closed) {
    auto polyline = std::make_unique<AcDbPolyline>();
    polyline->addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
    polyline->addVertexAt(/*index=*/1, AcGePoint2d(2, 0), /*bulge=*/1.0);
    polyline->addVertexAt(/*index=*/2, AcGePoint2d(4, 0), /*bulge=*/0.0, /*startWidth=*/0.5,
                          /*endWidth=*/0.25);
    polyline->addVertexAt(/*index=*/3, AcGePoint2d(6, 0));
    polyline->setElevation(2.0);
    polyline->setClosed(closed ? Adesk::kTrue : Adesk::kFalse);
    return polyline;
}

TEST(RecordingPline, TheRecordKeepsACopyOfTheRangeItDraws) {
    struct Case {
        const char* name;
        bool closed;
        Adesk::UInt32 fromIndex;
        Adesk::UInt32 numSegs;
        std::vector<double> xs; // of the points kept
        std::vector<double> bulges;
        std::vector<double> startWidths;
    } cases[] = {
        {"the whole open polyline", false, 0, 0, {0, 2, 4, 6}, {0, 1, 0}, {0, 0, 0.5}},
        {"a closed one ends where it starts",
         true,
         0,
         0,
         {0, 2, 4, 6, 0},
         {0, 1, 0, 0},
         {0, 0, 0.5, 0}},
        {"a range of two segments", false, 1, 2, {2, 4, 6}, {1, 0}, {0, 0.5}},
        {"a range cut at the last segment", false, 2, 5, {4, 6}, {0}, {0.5}},
        {"a range without segments keeps its vertex", false, 3, 0, {6}, {}, {}},
        {"a range past the end keeps nothing", false, 7, 1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDraw recorder;
        {
            const std::unique_ptr<AcDbPolyline> polyline = samplePolyline(c.closed);
            recorder.worldDraw().geometry().pline(*polyline, c.fromIndex, c.numSegs);
        }
        ASSERT_EQ(recorder.primitives().size(), 1u);
        const RecordedPrimitive& record = recorder.primitives()[0];
        std::vector<double> xs;
        for (const AcGePoint3d& point : record.points) {
            xs.push_back(point.x);
            EXPECT_EQ(point.z, 2.0);
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(record.pline().bulges, c.bulges);
        EXPECT_EQ(record.pline().startWidths, c.startWidths);
        ASSERT_EQ(record.pline().endWidths.size(), c.startWidths.size());
        EXPECT_TRUE(record.hasNormal);
        EXPECT_EQ(record.normal, AcGeVector3d::kZAxis);
    }
}

/// The `d` attributes of the picture's paths, with whether each is filled.
std::vector<std::pair<std::string, bool>> pathsOf(const std::string& picture) {
    std::vector<std::pair<std::string, bool>> paths;
    for (std::size_t at = picture.find("<path "); at != std::string::npos;
         at = picture.find("<path ", at + 1)) {
        const std::size_t end = picture.find("/>", at);
        const std::string element = picture.substr(at, end - at);
        const std::size_t d = element.find(" d=\"") + 4;
        paths.emplace_back(element.substr(d, element.find('"', d) - d),
                           element.find(" fill=\"") != std::string::npos);
    }
    return paths;
}

TEST(RecordingPline, ThePictureDrawsThinSegmentsAsLinesAndWideOnesAsBands) {
    RecordingDraw recorder;
    {
        const std::unique_ptr<AcDbPolyline> polyline = samplePolyline(false);
        recorder.worldDraw().geometry().pline(*polyline);
    }
    const std::string picture = svgPicture(recorder.primitives(), SvgLookup());
    const auto paths = pathsOf(picture);
    ASSERT_EQ(paths.size(), 2u);

    // The band of the third segment: 0.5 wide at x 4, 0.25 at x 6, filled,
    // and with no stroke, which would widen it by a pixel's width.
    EXPECT_EQ(paths[0].first, "M4 -0.25L6 -0.125L6 0.125L4 0.25Z");
    EXPECT_TRUE(paths[0].second);
    EXPECT_NE(picture.find("0.25Z\" stroke=\"none\" fill=\"#000000\"/>"), std::string::npos)
        << picture;

    // The thin run: a line, then the half circle below the X axis (a
    // positive bulge turns counter-clockwise), drawn through (3, -1), which
    // the picture shows at y 1.
    const std::string& thin = paths[1].first;
    EXPECT_FALSE(paths[1].second);
    EXPECT_EQ(thin.rfind("M0 0L2 0L", 0), 0u) << thin;
    EXPECT_NE(thin.find("L3 1L"), std::string::npos) << thin;
    EXPECT_EQ(thin.substr(thin.size() - 4), "L4 0") << thin;
}

// Two bands meeting at a corner keep their width round it: a mitre fills the
// outside of the turn, also across a segment of no length between them (a
// bend of no radius), and a band that runs straight on gets none.
TEST(RecordingPline, WideSegmentsMeetingAtACornerAreJoinedOnItsOutside) {
    struct Case {
        const char* name;
        std::vector<AcGePoint2d> points;
        std::string joint;
    };
    const Case cases[] = {
        {"a corner", {{0, 0}, {10, 0}, {10, 10}}, "M10 0L10 1L11 1L11 0Z"},
        {"a corner with a bend of no radius",
         {{0, 0}, {10, 0}, {10, 0}, {10, 10}},
         "M10 0L10 1L11 1L11 0Z"},
        {"a turn the other way", {{0, 0}, {10, 0}, {10, -10}}, "M10 0L10 -1L11 -1L11 0Z"},
        {"straight on", {{0, 0}, {10, 0}, {20, 0}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbPolyline polyline;
        for (const AcGePoint2d& point : c.points)
            polyline.addVertexAt(polyline.numVerts(), point);
        polyline.setConstantWidth(2.0);
        RecordingDraw recorder;
        recorder.worldDraw().geometry().pline(polyline);
        const auto paths = pathsOf(svgPicture(recorder.primitives(), SvgLookup()));
        std::vector<std::string> joints;
        for (const auto& [d, filled] : paths)
            if (filled && d.find("M10 0L") == 0 && d.find("L11 ") != std::string::npos)
                joints.push_back(d);
        EXPECT_EQ(joints,
                  c.joint.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.joint});
    }
}

} // namespace
