// Parallels of polylines: the side taken from the first segment, the ends
// joined to the base polyline's normals, the copy for a target on the base
// point, and the same-count rule when the host's offset swallows a vertex.
#include "core/PolylineOffsetting.h"

#include "tests/support/EditorFixture.h"
#include "tests/support/GeExpect.h"
#include "tests/support/PlanPolyline.h"

#include "host/db/AcDbPolyline.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/WinUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using omrc::test::planPolyline;
using omrc::test::PlanVertex;

using ::testing::HasSubstr;

/// The world vertices and bulges of a polyline, compared as a whole.
void expectVertices(const AcDbPolyline& polyline, const std::vector<AcGePoint3d>& points,
                    const std::vector<double>& bulges = {}) {
    // The count check is fatal and leaves this helper before the loop could read past the expected
    // points. It does not end the calling test.
    ASSERT_EQ(polyline.numVerts(), points.size());
    for (unsigned int i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        AcGePoint3d point;
        double bulge = 0.0;
        polyline.getPointAt(i, point);
        polyline.getBulgeAt(i, bulge);
        EXPECT_TRUE(getest::near(point, points[i]));
        // An empty bulge list means that all segments are straight. A list that is not empty needs
        // one value per vertex, the last included.
        EXPECT_NEAR(bulge, bulges.empty() ? 0.0 : bulges[i], 1e-9);
    }
}

/// An L from the origin along X, turning left up to (10, 10).
std::unique_ptr<AcDbPolyline> ell() {
    return planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
}

/// A path with a short chamfer that an offset on its inner (left) side
/// swallows: the parallel at 1 keeps three of the four vertices.
std::unique_ptr<AcDbPolyline> chamfered() {
    return planPolyline({{0, 0, 0}, {10, 0, 0}, {10.2, 0.2, 0}, {10.2, 5, 0}});
}

using PolylineOffsetting = omrc::test::EditorFixture;

// The base point (5, 0, 0) lies on the first leg, and its plan distance to the target is the
// offset. To the left the corner moves in to (8, 2), giving 8 + 8 = 16. To the right it moves out
// to (12, -2), giving 12 + 12 = 24. A target 3 higher lifts the result without changing the
// distance or the length.
TEST_F(PolylineOffsetting, ParallelThroughATargetOnEitherSideOrAbove) {
    const auto path = ell();
    const struct {
        const char* name;
        AcGePoint3d target;
        std::vector<AcGePoint3d> points;
        double length;
    } cases[] = {
        {"left", {5, 2, 0}, {{0, 2, 0}, {8, 2, 0}, {8, 10, 0}}, 16.0},
        {"right", {5, -2, 0}, {{0, -2, 0}, {12, -2, 0}, {12, 10, 0}}, 24.0},
        {"left and above", {5, 2, 3}, {{0, 2, 3}, {8, 2, 3}, {8, 10, 3}}, 16.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbPolyline* made = nullptr;
        double length = 0.0;
        ASSERT_EQ(
            offsetPolylineToPoint(path.get(), AcGePoint3d(5, 0, 0), c.target, &made, &length, true),
            Acad::eOk);
        // The function hands over a new object, and the caller has to delete it.
        const std::unique_ptr<AcDbPolyline> parallel(made);
        expectVertices(*parallel, c.points);
        EXPECT_FALSE(parallel->isClosed());
        EXPECT_NEAR(length, c.length, 1e-9);
    }
}

// The distance goes in as a size and comes out signed: positive to the right of the first segment,
// negative to the left. The size is kept, so a target at 2.15 still gives 2.0, as it is 0.15 from
// the parallel and a tenth of the distance allows 0.2. A target at 7 is beside neither parallel
// and is refused.
TEST_F(PolylineOffsetting, TheSideComesFromTheFirstSegment) {
    const auto path = ell();
    const struct {
        const char* name;
        double given;
        AcGePoint3d target;
        Acad::ErrorStatus status;
        double distance;
    } cases[] = {
        {"right as given", 2.0, {5, -2, 0}, Acad::eOk, 2.0},
        {"left turns the sign", 2.0, {5, 2, 0}, Acad::eOk, -2.0},
        {"right from a negative guess", -2.0, {5, -2, 0}, Acad::eOk, 2.0},
        {"within a tenth of the distance", 2.0, {5, -2.15, 0}, Acad::eOk, 2.0},
        {"beside neither parallel", 2.0, {5, 7, 0}, Acad::eInvalidInput, 2.0},
        // The first segment carried on past its end still decides.
        {"beyond the first segment", 2.0, {30, 2, 0}, Acad::eOk, -2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double distance = c.given;
        EXPECT_EQ(
            offsetDistanceToPoint(path.get(), AcGePoint3d(5, 0, 0), c.target, &distance, false),
            c.status);
        // The size is checked in all cases, but the sign only on success, since a refusal may
        // leave it turned.
        EXPECT_DOUBLE_EQ(std::fabs(distance), std::fabs(c.distance));
        if (c.status == Acad::eOk) {
            EXPECT_DOUBLE_EQ(distance, c.distance);
        }
    }
}

// A distance of -1 offsets to the left. The parallels of the two long legs, y = 1 and x = 9.2,
// meet at (9.2, 1) and leave no room for the chamfer, so four vertices become three. With the flag
// the direct call answers eInvalidInput, the call through a target answers eProductRefused, and
// neither hands out a polyline.
TEST_F(PolylineOffsetting, ASwallowedVertexFailsOnlyWithTheSameCountFlag) {
    const auto path = chamfered();
    AcDbPolyline* made = nullptr;
    EXPECT_EQ(offsetPolyline(path.get(), -1.0, &made, true), Acad::eInvalidInput);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(offsetPolylineToPoint(path.get(), AcGePoint3d(5, 0, 0), AcGePoint3d(5, 1, 0), &made,
                                    nullptr, true),
              Acad::eProductRefused);
    EXPECT_EQ(made, nullptr);

    ASSERT_EQ(offsetPolyline(path.get(), -1.0, &made, false), Acad::eOk);
    // One owner serves the successive results. Each reset deletes the previous polyline before the
    // next is compared.
    std::unique_ptr<AcDbPolyline> shorter(made);
    expectVertices(*shorter, {{0, 1, 0}, {9.2, 1, 0}, {9.2, 5, 0}});
    ASSERT_EQ(offsetPolylineToPoint(path.get(), AcGePoint3d(5, 0, 0), AcGePoint3d(5, 1, 0), &made,
                                    nullptr, false),
              Acad::eOk);
    shorter.reset(made);
    expectVertices(*shorter, {{0, 1, 0}, {9.2, 1, 0}, {9.2, 5, 0}});

    // On the outer side every vertex stays, so the flag lets it through.
    ASSERT_EQ(offsetPolyline(path.get(), 1.0, &made, true), Acad::eOk);
    shorter.reset(made);
    EXPECT_EQ(shorter->numVerts(), 4u);
    EXPECT_EQ(offsetPolyline(nullptr, 1.0, &made, false), Acad::eProductRefused);
}

// In plan the target is 0.005 from the base point, which counts as being on it, and its height of
// 4 is ignored. The copy is open, so a closed path needs its first vertex added at the end to keep
// the closing side: three vertices become four. If the first vertex was already repeated, the
// result is the same and not one longer.
TEST_F(PolylineOffsetting, ATargetOnTheBasePointGivesAnOpenCopy) {
    const struct {
        const char* name;
        std::unique_ptr<AcDbPolyline> path;
        std::vector<AcGePoint3d> points;
    } cases[] = {
        {"open", ell(), {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
        {"closed",
         planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, /*closed=*/true),
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}},
        // A closing vertex that repeats the first is dropped before opening.
        {"closed with its first vertex repeated",
         planPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}, /*closed=*/true),
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbPolyline* made = nullptr;
        // A length cannot be negative, so -1 surviving the call shows that nothing was written.
        double length = -1.0;
        ASSERT_EQ(offsetPolylineToPoint(c.path.get(), AcGePoint3d(5, 0, 0),
                                        AcGePoint3d(5.005, 0, 4), &made, &length, true),
                  Acad::eOk);
        const std::unique_ptr<AcDbPolyline> copy(made);
        // If the path itself were returned, two owners would delete the same object.
        ASSERT_NE(copy.get(), c.path.get());
        expectVertices(*copy, c.points);
        EXPECT_FALSE(copy->isClosed());
        EXPECT_EQ(length, -1.0) << "a copy is neither lifted nor measured";
    }
    AcDbPolyline* made = nullptr;
    EXPECT_EQ(offsetPolylineToPoint(nullptr, AcGePoint3d(), AcGePoint3d(), &made, nullptr, false),
              Acad::eProductRefused);
}

/// A polyline the host cannot copy.
class UncopyablePolyline : public AcDbPolyline {
public:
    // A null clone is the one change from a normal polyline, and it drives the copying branch into
    // its failure.
    AcRxObject* clone() const override { return nullptr; }
};

TEST_F(PolylineOffsetting, ACopyThatCannotBeMadeShowsTheErrorBox) {
    UncopyablePolyline path;
    path.addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
    path.addVertexAt(/*index=*/1, AcGePoint2d(1, 0));
    // The answer is queued before the call because the message box opens inside it.
    hostScriptedAnswers().push(IDOK);
    AcDbPolyline* made = nullptr;
    // Base point and target coincide, which selects the copying branch and so reaches the failing
    // clone.
    EXPECT_EQ(offsetPolylineToPoint(&path, AcGePoint3d(), AcGePoint3d(), &made, nullptr, false),
              Acad::eOutOfMemory);
    EXPECT_EQ(made, nullptr);
    EXPECT_THAT(hostTranscript().text(),
                HasSubstr(L"[message box \"..\\..\\..\\..\\Concrete\\Bar\\Arx\\VXBarLibUtil\", "
                          L"flags 48, main window]\n"
                          L"Error 'eOutOfMemory' on line 545.\n"
                          L"File '..\\..\\..\\..\\Concrete\\Bar\\Arx\\VXBarLibUtil'\n"));
}

// Each end of the offset is moved along its own segment until it meets the normal at the matching
// end of the base. In the first case the start goes from x = 2 back to 0 and the end from y = 7 on
// to 10; the middle vertex stays.
TEST_F(PolylineOffsetting, EndsAreCarriedToTheNormalsOfTheBasePolyline) {
    const double degree = std::acos(-1.0) / 180.0;
    // The arc runs from 200 to 360 degrees, so its bulge is tan(160 / 4) = tan(40). Carried back
    // to 180 degrees it becomes a half circle with bulge tan(45) = 1, which means the bulge must
    // change along with the point. In the last case the offset runs along Y, parallel to the
    // base's normal at its start, so no meeting point exists.
    const struct {
        const char* name;
        std::unique_ptr<AcDbPolyline> base;
        std::unique_ptr<AcDbPolyline> offset;
        Acad::ErrorStatus status;
        std::vector<AcGePoint3d> points;
        std::vector<double> bulges;
    } cases[] = {
        {"short and long straight ends",
         ell(),
         planPolyline({{2, 1, 0}, {9, 1, 0}, {9, 7, 0}}),
         Acad::eOk,
         {{0, 1, 0}, {9, 1, 0}, {9, 10, 0}},
         {}},
        // A half circle about (5, 0); its parallel of radius 6 starts 20
        // degrees short and is carried round to the normal at (0, 0).
        {"arc start on its circle",
         planPolyline({{0, 0, 1}, {10, 0, 0}}),
         planPolyline(
             {{5 + 6 * std::cos(200 * degree), 6 * std::sin(200 * degree), std::tan(40 * degree)},
              {11, 0, 0}}),
         Acad::eOk,
         {{-1, 0, 0}, {11, 0, 0}},
         {1.0, 0.0}},
        {"an end along the normal",
         planPolyline({{0, 0, 0}, {10, 0, 0}}),
         planPolyline({{0, 5, 0}, {0, 6, 0}}),
         Acad::eInvalidInput,
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset polyline is changed in place. The case is constant, but that protects the
        // pointer and not the polyline behind it.
        EXPECT_EQ(joinOffsetEnds(c.base.get(), c.offset.get()), c.status);
        if (c.status == Acad::eOk)
            expectVertices(*c.offset, c.points, c.bulges);
    }
}

} // namespace
