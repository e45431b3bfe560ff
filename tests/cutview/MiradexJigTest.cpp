// The placement drag of a new cut view: what construction takes from the
// reference cut and the settings, what each mode samples and updates, and
// who deletes what.
#include "tests/cuts/CutDrawing.h"

#include "cutview/CutViewClasses.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexJig.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/ed/ScriptedAnswers.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>

namespace {

using namespace omrc::test;

class PlacementJig : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        hostScriptedAnswers().clear();
        settings.scale = 2.0;
        settings.rotation = 0.125;
        currentCutViewSettings = &settings;
        lastViewAngle = 0.0;
        lastTitleAngle = 0.0;
        // The reference cut looks along world X.
        AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutId, AcDb::kForWrite);
        ASSERT_EQ(cut.openStatus(), Acad::eOk);
        cut->setCoordSystem(AcGePoint3d(3, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
    }
    void TearDown() override {
        currentCutViewSettings = nullptr;
        hostScriptedAnswers().clear();
        CutTest::TearDown();
    }

    /// A new view outside the drawing showing the reference cut, looking
    /// along `direction`.
    Miradex* newView(const AcGeVector3d& direction, bool showsCut = true) const {
        auto* view = new Miradex();
        view->viewDirection = direction;
        if (showsCut)
            view->formworkCutIds.append(formworkCutId);
        return view;
    }

    CutViewSettings settings;
};

TEST_F(PlacementJig, ConstructionTakesTheReferenceCutAndTheSettingsScale) {
    struct Case {
        const char* name;
        AcGeVector3d direction;
        bool showsCut;
        bool flipped;
        AcGePoint3d cutOrigin;
    };
    const Case cases[] = {
        {"looking along the cut's z", AcGeVector3d(5, 0, 0), true, true, AcGePoint3d(3, 0, 0)},
        {"looking against it", AcGeVector3d(-5, 0, 0), true, false, AcGePoint3d(3, 0, 0)},
        {"no cut that opens", AcGeVector3d(5, 0, 0), false, false, AcGePoint3d()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiradexJig jig(newView(c.direction, c.showsCut), 0.5);
        EXPECT_EQ(jig.startAngle, 0.5);
        EXPECT_EQ(jig.mode, 0);
        EXPECT_EQ(jig.flipped, c.flipped);
        EXPECT_EQ(jig.cutOrigin, c.cutOrigin);
        EXPECT_EQ(jig.view->scale, 2.0);
        EXPECT_EQ(jig.entity(), jig.view);
        jig.deleteView();
        EXPECT_EQ(jig.view, nullptr);
    }
}

TEST_F(PlacementJig, EachModeSamplesItsOwnValueAndUpdatesItsOwnEntity) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        int mode;
        ScriptedAnswer answer;
        AcEdJig::DragStatus expected;
        /// The title's rotation or the sample angle afterwards.
        double angle;
    };
    // The title starts at (1,1,0) turned by 0.25 + 0.5; the sample point is
    // (1,1,0); lastViewAngle is pi/2 and lastTitleAngle 0.5.
    const Case cases[] = {
        {"view position", 0, AcGePoint3d(4, 2, 0), AcEdJig::kNormal, 0.0},
        {"view position unchanged", 0, AcGePoint3d(1, 1, 0), AcEdJig::kNoChange, 0.0},
        {"view angle", 1, AcGePoint3d(1, 3, 0), AcEdJig::kNormal, pi / 2},
        {"Enter at the view angle", 1, EmptyAnswer{}, AcEdJig::kNormal, pi / 2},
        {"view angle unchanged", 1, AcGePoint3d(2, 1, 0), AcEdJig::kNoChange, 0.0},
        {"cancel at the view angle", 1, CancelAnswer{}, AcEdJig::kCancel, 0.0},
        {"title position", 2, AcGePoint3d(4, 2, 0), AcEdJig::kNormal, 0.75},
        {"title position unchanged", 2, AcGePoint3d(1, 1, 0), AcEdJig::kNoChange, 0.75},
        {"title angle", 3, AcGePoint3d(1, 3, 0), AcEdJig::kNormal, pi / 2 + 0.25},
        {"Enter at the title angle", 3, EmptyAnswer{}, AcEdJig::kNoChange, 0.75},
        {"cancel at the title angle", 3, CancelAnswer{}, AcEdJig::kCancel, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lastViewAngle = pi / 2;
        lastTitleAngle = 0.5;
        hostScriptedAnswers().clear();
        hostScriptedAnswers().push(c.answer);
        MiradexJig jig(newView(AcGeVector3d(5, 0, 0)), 0.25);
        jig.title = new AcDbText(AcGePoint3d(1, 1, 0), L"A-A");
        jig.title->setRotation(0.75);
        jig.samplePoint = AcGePoint3d(1, 1, 0);
        jig.mode = c.mode;
        EXPECT_EQ(jig.drag(), c.expected);
        const bool accepted = c.expected == AcEdJig::kNormal;
        if (c.mode == 0) {
            EXPECT_EQ(jig.viewPosition, accepted ? AcGePoint3d(4, 2, 0) : AcGePoint3d());
            // An update takes the settings' rotation as the start angle.
            EXPECT_EQ(jig.startAngle, accepted ? 0.125 : 0.25);
        }
        if (c.mode == 1) {
            EXPECT_NEAR(jig.sampleAngle, c.angle, 1e-12);
        }
        if (c.mode == 2) {
            EXPECT_EQ(jig.title->position(),
                      accepted ? AcGePoint3d(4, 2, 0) : AcGePoint3d(1, 1, 0));
        }
        if (c.mode >= 2) {
            EXPECT_NEAR(jig.title->rotation(), c.angle, 1e-12);
            EXPECT_EQ(jig.entity(), jig.title);
        }
        jig.deleteView();
        // The jig deletes the title it still owns: the sanitizers see no leak.
    }
}

TEST_F(PlacementJig, TheViewsTransientCutsFollowThePlacementAtZZero) {
    Miradex* view = newView(AcGeVector3d(-5, 0, 0));
    auto* following = new OmRcFormworkCut2d(formworkCutId, 0.5);
    auto* sourceless = new OmRcFormworkCut2d(AcDbObjectId(), 1.0);
    view->transientCuts2d.append(following);
    view->transientCuts2d.append(sourceless);
    MiradexJig jig(view, 0.0);
    hostScriptedAnswers().push(AcGePoint3d(4, 2, 7));
    ASSERT_EQ(jig.drag(), AcEdJig::kNormal);

    AcGeMatrix3d placement;
    ASSERT_EQ(view->getPlacementMatrix(&placement), Acad::eOk);
    const AcGePoint3d placed = placement * AcGePoint3d(3, 0, 0);
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    following->getCoordSystem(&origin, &x, &y, &z);
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(placed.x, placed.y, 0.0)));
    // The image's own scale is undone: the view's scale 2 over the image's 0.5.
    EXPECT_NEAR(x.length(), 4.0, 1e-9);
    EXPECT_TRUE(x.isParallelTo(placement * AcGeVector3d::kYAxis));
    sourceless->getCoordSystem(&origin, &x, &y, &z);
    EXPECT_EQ(origin, AcGePoint3d());
    EXPECT_EQ(x, AcGeVector3d::kXAxis);

    jig.deleteView(); // with its transient cuts
}

TEST_F(PlacementJig, TheTitleBeingDraggedIsForgottenWithTheJig) {
    {
        MiradexJig jig(newView(AcGeVector3d(5, 0, 0)), 0.0);
        jig.title = new AcDbText(AcGePoint3d(), L"A-A");
        currentJigTitle = jig.title;
        EXPECT_EQ(getJigTitleText(), jig.title);
        jig.deleteView();
    }
    EXPECT_EQ(getJigTitleText(), nullptr);
}

} // namespace
