// The depth drag of a cut: what the cursor's position becomes, what each
// ending answers, ORTHOMODE around the drag, and the outline drawn only while
// dragging.
#include "cutview/DepthJig.h"

#include "tests/support/CutDrawing.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace omrc::test;

// The scripted answers and the host variables live outside the fixture, behind global functions,
// so they are put back on both sides of a test: a leftover answer or ORTHOMODE value would
// otherwise steer the next drag.
class DepthJigTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        hostScriptedAnswers().clear();
        hostVariables().reset();
    }
    void TearDown() override {
        // Checked before the clear, which would hide it: a remaining answer means the drag asked
        // for fewer inputs than the test scripted.
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
        hostScriptedAnswers().clear();
        hostVariables().reset();
        CutTest::TearDown();
    }
    static void push(std::initializer_list<ScriptedAnswer> answers) {
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
    }
    static Adesk::Int16 orthoMode() {
        resbuf value{};
        EXPECT_EQ(acedGetVar(L"ORTHOMODE", &value), RTNORM);
        return value.resval.rint;
    }
};

TEST_F(DepthJigTest, EachEndingAnswersAsTheCallersExpect) {
    // A cut line along world X from (4,0) to (0,0): its middle is (2,0).
    const AcGePoint3d untouched(-9, -9, -9);
    // The offset from the line keeps just its part square to both the line and the UCS Z axis. For
    // (3, 5, 7) it is (1, 5, 7) from the middle (2, 0, 0); dropping the X and Z parts leaves (0,
    // 5, 0), which gives (2, 5, 0). Where nothing is left, the drag still ends with RTNORM but
    // answers the first point (4, 0, 0).
    const struct {
        const char* name;
        std::vector<ScriptedAnswer> answers;
        int result;
        std::optional<AcGePoint3d> point;
    } cases[] = {
        {"a cursor off the line", {AcGePoint3d(3, 5, 7)}, RTNORM, AcGePoint3d(2, 5, 0)},
        {"a cursor on the line: no change, the first point",
         {AcGePoint3d(3.5, 0, 0)},
         RTNORM,
         AcGePoint3d(4, 0, 0)},
        {"a cursor along the UCS Z axis: no change",
         {AcGePoint3d(2, 0, 6)},
         RTNORM,
         AcGePoint3d(4, 0, 0)},
        {"Esc", {CancelAnswer{}}, RTCAN, std::nullopt},
        {"Enter", {EmptyAnswer{}}, RTNONE, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ScriptedAnswer& answer : c.answers)
            hostScriptedAnswers().push(answer);
        DepthJig jig(AcGePoint3d(4, 0, 0), AcGePoint3d(0, 0, 0));
        AcGePoint3d point = untouched;
        EXPECT_EQ(jig.drag(L"\nDepth: ", point), c.result);
        // Cases without a point expect the preset (-9, -9, -9), which shows that a cancelled or
        // empty drag leaves the caller's point unwritten.
        EXPECT_EQ(point, c.point.value_or(untouched));
        hostScriptedAnswers().clear();
    }
}

TEST_F(DepthJigTest, TheDepthSideIsPerpendicularToTheCutLineInTheUcsPlane) {
    // The UCS turned about world X: its Z axis is world -Y, its origin far
    // away, which plays no part in the depth.
    ASSERT_EQ(
        drawing.db.setUcs(AcGePoint3d(100, 200, 300), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis),
        Acad::eOk);
    // The UCS normal is X cross Y, here world X cross world Z, which is (0, -1, 0).
    DepthJig jig(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 0, 4));
    EXPECT_EQ(jig.ucsNormal, AcGeVector3d(0, -1, 0));
    // From the middle (1.5, 0, 2) the cursor is (8.5, 7, -1) away. Without the part along the
    // normal that is (8.5, 0, -1), and without the 4.3 along the line it is (5.92, 0, -4.44), a
    // depth of 7.4.
    push({AcGePoint3d(10, 7, 1)});
    AcGePoint3d point;
    ASSERT_EQ(jig.drag(L"\nDepth: ", point), RTNORM);
    const std::array<AcGePoint3d, 5>& outline = jig.plane->outline();
    const AcGeVector3d side = outline[3] - outline[0];
    EXPECT_NEAR(side.dotProduct(AcGeVector3d(3, 0, 4)), 0.0, 1e-9);
    EXPECT_NEAR(side.y, 0.0, 1e-12);
    // A side of zero length would pass both checks above.
    EXPECT_GT(side.length(), 1.0);
    EXPECT_EQ(outline[4], outline[0]);
    EXPECT_EQ(outline[1], AcGePoint3d(3, 0, 4));
    EXPECT_EQ(point, jig.basePoint + side);
}

TEST_F(DepthJigTest, OrthoModeIsOffDuringTheDragAndOnAgainAfterItAlsoAfterEsc) {
    for (const ScriptedAnswer& answer :
         {ScriptedAnswer(AcGePoint3d(0, 3, 0)), ScriptedAnswer(CancelAnswer{})}) {
        resbuf on{};
        on.restype = RTSHORT;
        on.resval.rint = 1;
        ASSERT_EQ(acedSetVar(L"ORTHOMODE", &on), RTNORM);
        /// A jig that reads ORTHOMODE while it samples.
        struct ReadingJig : DepthJig {
            using DepthJig::DepthJig;
            DragStatus sampler() override {
                resbuf value{};
                acedGetVar(L"ORTHOMODE", &value);
                seen = value.resval.rint;
                return DepthJig::sampler();
            }
            // Neither value of ORTHOMODE, so a sampler that never ran fails the check for 0.
            int seen = -1;
        } jig(AcGePoint3d(1, 0, 0), AcGePoint3d(-1, 0, 0));
        hostScriptedAnswers().push(answer);
        AcGePoint3d point;
        jig.drag(L"\nDepth: ", point);
        EXPECT_EQ(jig.seen, 0);
        EXPECT_EQ(orthoMode(), 1);
    }
}

TEST_F(DepthJigTest, TheOutlineIsDrawnInColourTwoOnlyWhileDragging) {
    DraggCutPlane plane(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    plane.setDepth(AcGeVector3d(0, 1, 0));
    for (const bool dragging : {false, true}) {
        SCOPED_TRACE(dragging);
        RecordingDraw draw;
        draw.settings.isDragging = dragging;
        // The same plane is drawn twice and just the flag differs, so the missing outline comes
        // from the flag and not from a missing depth.
        draw.draw(&plane);
        const auto lines = draw.primitivesOfKind(RecordedKind::polyline);
        ASSERT_EQ(lines.size(), dragging ? 1u : 0u);
        if (!dragging)
            continue;
        EXPECT_EQ(lines[0]->traits.color.colorIndex(), 2);
        EXPECT_EQ(lines[0]->points, (std::vector<AcGePoint3d>{
                                        {0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}}));
    }
}

TEST(DepthJigClass, TheLookupAnswersNullUntilTheNameIsRegistered) {
    EXPECT_EQ(DepthJig::desc(), nullptr);
    EXPECT_EQ(DepthJig().isA(), nullptr);
}

} // namespace
