// The placement drag of a new cut view: what construction takes from the
// reference cut and the settings, what each mode samples and updates, and
// who deletes what.
#include "tests/support/CutDrawing.h"

#include "core/BoundedText.h"
#include "cutview/CutViewClasses.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/CutViewTexts.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexJig.h"
#include "cutview/MiradexRegeneration.h"
#include "cutview/MiradexScale.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/WinUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <span>
#include <string>

namespace {

using namespace omrc::test;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the placement of a cut view with scripted answers in place of a user, while a transcript
// collects the prompts and messages. The first tests set the jig's fields and step a single mode
// through drag(); the later ones call run(), which goes through view position, view angle, title
// position and title angle and puts the view into the drawing. The settings pointer, the angles
// accepted last and the title being dragged are globals, so the fixtures set and clear them around
// each test. A view that was not placed must be freed with deleteView(), whereas the jig itself
// deletes a title it still owns.
class PlacementJig : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        hostScriptedAnswers().clear();
        // Scale and rotation differ from the values the tests pass to views and jigs, so a result
        // shows which source it came from.
        settings.scale = 2.0;
        settings.rotation = 0.125;
        currentCutViewSettings = &settings;
        // The accepted angles outlive a jig and would otherwise carry over from one test to the
        // next.
        lastViewAngle = 0.0;
        lastTitleAngle = 0.0;
        // The reference cut looks along world X.
        AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutId, AcDb::kForWrite);
        ASSERT_EQ(cut.openStatus(), Acad::eOk);
        // The axes are right-handed, Y x Z = X. The origin at x = 3 is what the jig must report as
        // its cut origin and what the placement is applied to later.
        cut->setCoordSystem(AcGePoint3d(3, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
    }
    void TearDown() override {
        // The settings are a member of this fixture, so the global pointer would dangle once the
        // test object is gone.
        currentCutViewSettings = nullptr;
        hostScriptedAnswers().clear();
        CutTest::TearDown();
    }

    /// A new view outside the drawing showing the reference cut, looking
    /// along `direction`.
    Miradex* newView(const AcGeVector3d& direction, bool showsCut = true) const {
        // The view is in no database, so whoever calls this owns it until a jig places it or
        // deletes it.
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
    // The sign of the viewing direction along the cut's z decides: (5,0,0) has the same sense as
    // (1,0,0) and flips, (-5,0,0) does not. Without a cut the jig keeps an unflipped view and a
    // default origin.
    const Case cases[] = {
        {"looking along the cut's z", AcGeVector3d(5, 0, 0), true, true, AcGePoint3d(3, 0, 0)},
        {"looking against it", AcGeVector3d(-5, 0, 0), true, false, AcGePoint3d(3, 0, 0)},
        {"no cut that opens", AcGeVector3d(5, 0, 0), false, false, AcGePoint3d()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiradexJig jig(newView(c.direction, c.showsCut), /*angle=*/0.5);
        EXPECT_EQ(jig.startAngle, 0.5);
        EXPECT_EQ(jig.mode, 0);
        EXPECT_EQ(jig.flipped, c.flipped);
        EXPECT_EQ(jig.cutOrigin, c.cutOrigin);
        // The scale comes from the settings even when there is no cut to read.
        EXPECT_EQ(jig.view->scale, 2.0);
        EXPECT_EQ(jig.entity(), jig.view);
        jig.deleteView();
        // deleteView also clears the pointer, so the jig keeps no address of a freed view.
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
        // Set anew for each case, so that no case depends on angles an earlier one left behind.
        lastViewAngle = pi / 2;
        lastTitleAngle = 0.5;
        hostScriptedAnswers().clear();
        // One drag() asks once, so a single answer is enough.
        hostScriptedAnswers().push(c.answer);
        MiradexJig jig(newView(AcGeVector3d(5, 0, 0)), /*angle=*/0.25);
        jig.title = new AcDbText(AcGePoint3d(1, 1, 0), L"A-A");
        // This equals the start angle 0.25 plus the last title angle 0.5. Enter at the title angle
        // therefore arrives at the rotation the title already has and counts as no change.
        jig.title->setRotation(0.75);
        // Angles are measured from (1,1,0): the answer (1,3,0) lies straight above it and gives
        // pi/2, while (2,1,0) lies to its right and gives 0, the angle the jig starts with. The
        // same point as an answer to a position prompt is no change.
        jig.samplePoint = AcGePoint3d(1, 1, 0);
        jig.mode = c.mode;
        EXPECT_EQ(jig.drag(), c.expected);
        // Only kNormal leads to an update. After no change or a cancel, the values must be those
        // from before the drag.
        const bool accepted = c.expected == AcEdJig::kNormal;
        if (c.mode == 0) {
            EXPECT_EQ(jig.viewPosition, accepted ? AcGePoint3d(4, 2, 0) : AcGePoint3d());
            // An update takes the settings' rotation as the start angle.
            EXPECT_EQ(jig.startAngle, accepted ? 0.125 : 0.25);
        }
        // The sampled view angle is the bare answer; unlike the title's rotation it does not
        // include the start angle.
        if (c.mode == 1) {
            EXPECT_NEAR(jig.sampleAngle, c.angle, 1e-12);
        }
        if (c.mode == 2) {
            EXPECT_EQ(jig.title->position(),
                      accepted ? AcGePoint3d(4, 2, 0) : AcGePoint3d(1, 1, 0));
        }
        // The start angle is still the 0.25 given to the jig here, because only an update in mode
        // 0 replaces it by the settings' rotation. From mode 2 on the jig drags the title instead
        // of the view.
        if (c.mode >= 2) {
            EXPECT_NEAR(jig.title->rotation(), c.angle, 1e-12);
            EXPECT_EQ(jig.entity(), jig.title);
        }
        jig.deleteView();
        // The jig deletes the title it still owns: the sanitizers see no leak.
    }
}

TEST_F(PlacementJig, TheViewsTransientCutsFollowThePlacementAtZZero) {
    // Looking against the cut's z keeps the placement unflipped.
    Miradex* view = newView(AcGeVector3d(-5, 0, 0));
    auto* following = new OmRcFormworkCut2d(formworkCutId, /*scale=*/0.5);
    // An image with a null source id has no cut to follow, so the update must pass over it and
    // leave its coordinate system at the default.
    auto* sourceless = new OmRcFormworkCut2d(AcDbObjectId(), /*scale=*/1.0);
    view->transientCuts2d.append(following);
    view->transientCuts2d.append(sourceless);
    MiradexJig jig(view, /*angle=*/0.0);
    // The answer has a height of 7 to show that it does not reach the image.
    hostScriptedAnswers().push(AcGePoint3d(4, 2, 7));
    ASSERT_EQ(jig.drag(), AcEdJig::kNormal);

    AcGeMatrix3d placement;
    ASSERT_EQ(view->getPlacementMatrix(&placement), Acad::eOk);
    // The expected origin is the reference cut's own origin carried through the view's placement;
    // z is dropped afterwards.
    const AcGePoint3d placed = placement * AcGePoint3d(3, 0, 0);
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    following->getCoordSystem(&origin, &x, &y, &z);
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(placed.x, placed.y, 0.0)));
    // The image's own scale is undone: the view's scale 2 over the image's 0.5.
    EXPECT_NEAR(x.length(), 4.0, 1e-9);
    // The reference cut's x axis is world Y, so the image's x axis must follow the placed Y and
    // not the placed X.
    EXPECT_TRUE(x.isParallelTo(placement * AcGeVector3d::kYAxis));
    sourceless->getCoordSystem(&origin, &x, &y, &z);
    EXPECT_EQ(origin, AcGePoint3d());
    EXPECT_EQ(x, AcGeVector3d::kXAxis);

    jig.deleteView(); // with its transient cuts
}

TEST_F(PlacementJig, TheTitleBeingDraggedIsForgottenWithTheJig) {
    {
        MiradexJig jig(newView(AcGeVector3d(5, 0, 0)), /*angle=*/0.0);
        jig.title = new AcDbText(AcGePoint3d(), L"A-A");
        // The test sets the global by hand here; createTitleText does it in a real run.
        currentJigTitle = jig.title;
        EXPECT_EQ(getJigTitleText(), jig.title);
        jig.deleteView();
    }
    // The title was deleted together with the jig at the end of the block, so the global must have
    // been cleared or it would point to freed memory.
    EXPECT_EQ(getJigTitleText(), nullptr);
}

// ---- Running the jig ---------------------------------------------------------

/// A regenerated view outside the drawing (the section x = 0.5 as deep as 3
/// holds the reference cut at x = 3 and crosses the fixture's bar), with a
/// title, a scale text and an element text asked for.
class PlacementJigRun : public PlacementJig {
protected:
    // The base set-up must come first, since it makes the settings current and creates the
    // reference cut that the views below refer to.
    void SetUp() override {
        PlacementJig::SetUp();
        hostTranscript().clear();
        cutViewCreationMode = 3;
        // The settings hold their texts in fixed buffers; the span passes the buffer's size along
        // with it.
        copyBounded(L"Section", std::span<char16_t>(settings.titlePrefix));
        copyBounded(L"A - A", std::span<char16_t>(settings.titleBody));
        copyBounded(L"M", std::span<char16_t>(settings.scaleText));
        copyBounded(L"Elements", std::span<char16_t>(settings.elementTextPrefix));
        settings.titleShown = 1;
        settings.scaleTextShown = 1;
        settings.elementTextShown = 1;
        settings.titleTextHeight = 2.0;
    }
    void TearDown() override {
        cutViewCreationMode = 0;
        // Whatever way a run ended, its jig is gone by now and must have left no title behind. The
        // base tear-down follows last because it withdraws the settings.
        EXPECT_EQ(getJigTitleText(), nullptr);
        PlacementJig::TearDown();
    }

    Miradex* regeneratedView() const {
        // The view starts at scale 1, so a scale of 2 found later can only come from the settings.
        auto* view = new Miradex(formworkId, formworkCutId, AcDbObjectId::kNull, L"A",
                                 /*anchorIndex=*/0, /*scale=*/1.0);
        // The section reaches from x = 0.5 to 0.5 + 3 = 3.5 and so takes in the cut at x = 3. It
        // looks the same way as that cut, which makes the jig mirror the view.
        EXPECT_EQ(view->regenerate(AcGePlane(AcGePoint3d(0.5, 0, 0), AcGeVector3d::kXAxis),
                                   AcGeVector3d(3, 0, 0), false),
                  Acad::eOk);
        EXPECT_EQ(view->barCutIds.length(), 1);
        return view;
    }

    /// Runs a jig over a new regenerated view; the view's id (null when it
    /// was not placed), the result and the title status.
    struct Outcome {
        AcDbObjectId viewId;
        Acad::ErrorStatus result;
        Acad::ErrorStatus titleStatus;
    };
    Outcome runJig(const AcGePoint3d* position) const {
        Miradex* view = regeneratedView();
        MiradexJig jig(view, /*angle=*/0.0);
        Outcome outcome{};
        // A null position makes the jig ask for everything; with a given one it asks for nothing.
        // The title has a status of its own, because the view can be placed although the title was
        // cancelled.
        outcome.result = jig.run(&outcome.titleStatus, position);
        // The id must be read before deleteView may free the view.
        outcome.viewId = view->objectId();
        // After a failure the view is still the test's to free. After success the drawing owns it
        // and it must not be deleted here.
        if (outcome.result != Acad::eOk)
            jig.deleteView();
        return outcome;
    }

    // The object is open only while the callback runs, so the callback must hand out copies such
    // as ids and not pointers into the object.
    template <class T, class Read> static auto read(AcDbObjectId id, Read readIt) {
        AcDbObjectPointer<T> object(id, AcDb::kForRead);
        EXPECT_EQ(object.openStatus(), Acad::eOk);
        return readIt(*object.object());
    }

    static AcDbObjectId elementTextOf(AcDbObjectId viewId) {
        return read<Miradex>(viewId, [](const Miradex& view) {
            AcDbObjectId id;
            // A null prefix with length 0 asks for the id alone, which stays null when the view
            // has no element text.
            view.getElementText(/*prefix=*/nullptr, /*length=*/0, &id);
            return id;
        });
    }
};

TEST_F(PlacementJigRun, AGivenPositionPlacesTheViewWithoutAskingAndStacksTheTextsAtTheOrigin) {
    const AcGePoint3d position(40, 10, 0);
    const Outcome outcome = runJig(&position);
    ASSERT_EQ(outcome.result, Acad::eOk);
    EXPECT_EQ(outcome.titleStatus, Acad::eOk);
    EXPECT_EQ(hostTranscript().text(), L"") << "no prompt";

    AcDbObjectId titleId, scaleId, barCutId, cut2dId;
    read<Miradex>(outcome.viewId, [&](const Miradex& view) {
        EXPECT_EQ(view.origin, position);
        // The settings' angle 0.125, mirrored: the reference cut looks along
        // the viewing direction.
        AcGeVector3d x = -AcGeVector3d::kXAxis;
        x.rotateBy(/*angle=*/0.125, AcGeVector3d::kZAxis);
        EXPECT_TRUE(view.xAxis.isEqualTo(x));
        // Mirroring turns both x and z over, so y = z x x keeps its sense: the view is turned half
        // way round its y axis, not reflected.
        EXPECT_TRUE(view.zAxis.isEqualTo(-AcGeVector3d::kZAxis));
        EXPECT_EQ(view.scale, 2.0);
        // The temporary images used for the drag have given way to one cut stored in the drawing.
        EXPECT_TRUE(view.transientCuts2d.isEmpty());
        ASSERT_EQ(view.cut2dIds.length(), 1);
        EXPECT_NE(view.limits, nullptr);
        EXPECT_STREQ(view.titlePrefix.get(), L"Section");
        EXPECT_STREQ(view.titleBody.get(), L"A - A");
        // The ids are copied out so that each object can be opened on its own after the view is
        // closed.
        titleId = view.titleTextId;
        scaleId = view.scaleTextId;
        barCutId = view.barCutIds[0];
        cut2dId = view.cut2dIds[0];
    });
    // The links must hold in both directions: the view lists its cuts, and each cut names its
    // view. The bar cut also carries the placed origin as its base point.
    read<OmRcBarCut>(barCutId, [&](const OmRcBarCut& cut) {
        EXPECT_EQ(cut.cutViewId, outcome.viewId);
        EXPECT_EQ(cut.viewBasePoint, position);
    });
    read<OmRcFormworkCut2d>(
        cut2dId, [&](const OmRcFormworkCut2d& cut) { EXPECT_EQ(cut.cutViewId(), outcome.viewId); });

    struct Line {
        const char* name;
        AcDbObjectId id;
        std::wstring text;
        double y;
    };
    // Title and body are joined by a blank. At a text height of 2 each text lies 3 below the one
    // before it, which gives 0, -3 and -6.
    const Line lines[] = {
        {"title", titleId, L"Section A - A", 0.0},
        {"scale text", scaleId, L"M", -3.0},
        {"element text", elementTextOf(outcome.viewId), L"Elements 1", -6.0},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        ASSERT_TRUE(line.id.isValid());
        read<AcDbText>(line.id, [&](const AcDbText& text) {
            EXPECT_EQ(text.textStringConst(), line.text);
            EXPECT_TRUE(text.position().isEqualTo(AcGePoint3d(0, line.y, 0)));
            // The texts stay level although the view itself is turned by 0.125.
            EXPECT_EQ(text.rotation(), 0.0);
            EXPECT_EQ(text.height(), 2.0);
        });
    }
    // The scale text is a text with a scale of its own: the string shows only "M", while the
    // number is kept beside it.
    read<MiradexScale>(scaleId, [](const MiradexScale& text) { EXPECT_EQ(text.getScale(), 2.0); });
}

TEST_F(PlacementJigRun, EnterAtEitherAnglePromptTakesTheAngleAcceptedLast) {
    const double pi = std::numbers::pi;
    lastViewAngle = pi / 2;
    lastTitleAngle = pi / 4;
    // The answers are used in the order of the prompts: view position, Enter for its angle, title
    // position, Enter for its angle.
    for (const ScriptedAnswer& answer : std::initializer_list<ScriptedAnswer>{
             AcGePoint3d(40, 10, 0), EmptyAnswer{}, AcGePoint3d(50, 0, 0), EmptyAnswer{}})
        hostScriptedAnswers().push(answer);
    const Outcome outcome = runJig(nullptr);
    ASSERT_EQ(outcome.result, Acad::eOk);
    EXPECT_EQ(outcome.titleStatus, Acad::eOk);
    // Nothing left over means that each of the four prompts was really asked.
    EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
    EXPECT_THAT(hostTranscript().text(), HasSubstr(L"Angle of the cut view <90.00>"));
    EXPECT_THAT(hostTranscript().text(), HasSubstr(L"Angle of the title <45.00>"));
    // The remembered angle must not take in the settings' 0.125, or each further Enter would turn
    // the next view by that much more.
    EXPECT_DOUBLE_EQ(lastViewAngle, pi / 2);
    EXPECT_DOUBLE_EQ(lastTitleAngle, pi / 4);

    const AcDbObjectId titleId = read<Miradex>(outcome.viewId, [&](const Miradex& view) {
        AcGeVector3d x = -AcGeVector3d::kXAxis;
        // The accepted angle and the settings' rotation add up, and the sum is applied to the
        // mirrored x axis.
        x.rotateBy(pi / 2 + 0.125, AcGeVector3d::kZAxis);
        EXPECT_TRUE(view.xAxis.isEqualTo(x));
        EXPECT_EQ(view.origin, AcGePoint3d(40, 10, 0));
        return view.titleTextId;
    });
    read<AcDbText>(titleId, [&](const AcDbText& text) {
        EXPECT_EQ(text.position(), AcGePoint3d(50, 0, 0));
        EXPECT_NEAR(text.rotation(), pi / 4 + 0.125, 1e-12) << "with the settings' angle";
    });
}

TEST_F(PlacementJigRun, WithoutATitleOrItsStyleTheViewIsCompletedWithoutTexts) {
    struct Case {
        const char* name;
        const ACHAR* prefix;
        const ACHAR* style;
        bool told;
    };
    const Case cases[] = {
        {"empty prefix", L"", L"STANDARD", false},
        {"missing text style", L"Section", L"NOSUCHSTYLE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostTranscript().clear();
        // Both settings are written for each case, because the first case leaves the prefix empty.
        copyBounded(c.prefix, std::span<char16_t>(settings.titlePrefix));
        copyBounded(c.style, std::span<char16_t>(settings.titleTextStyle));
        // The missing style brings up a message box that waits for an answer; the empty prefix
        // passes silently and must find none queued.
        if (c.told)
            hostScriptedAnswers().push(IDOK);
        const AcGePoint3d position(40, 10, 0);
        const Outcome outcome = runJig(&position);
        ASSERT_EQ(outcome.result, Acad::eOk);
        EXPECT_EQ(outcome.titleStatus, Acad::eOk);
        // The scale text and the element text depend on the title: without it neither is made,
        // though both are switched on. The cuts are completed all the same.
        read<Miradex>(outcome.viewId, [](const Miradex& view) {
            EXPECT_TRUE(view.titleTextId.isNull());
            EXPECT_TRUE(view.scaleTextId.isNull());
            EXPECT_EQ(view.barCutIds.length(), 1);
        });
        EXPECT_TRUE(elementTextOf(outcome.viewId).isNull());
        if (c.told)
            EXPECT_THAT(hostTranscript().text(),
                        HasSubstr(L"flags 48, no owner]\nThe text style NOSUCHSTYLE does not "
                                  L"exist; the standard style is used."));
        else
            EXPECT_EQ(hostTranscript().text(), L"");
    }
}

TEST_F(PlacementJigRun, ACancelledViewDragLeavesTheViewOutsideAndOneAtTheTitleKeepsTheView) {
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> answers;
        Acad::ErrorStatus result;
        Acad::ErrorStatus titleStatus;
    };
    // The border lies between the view's angle and the title's position. A cancel before it
    // refuses the whole run with the title status untouched; a cancel after it finds the view
    // already placed and is reported through the title status alone.
    const Case cases[] = {
        {"at the view position", {CancelAnswer{}}, Acad::eProductRefused, Acad::eOk},
        {"at the view angle",
         {AcGePoint3d(4, 2, 0), CancelAnswer{}},
         Acad::eProductRefused,
         Acad::eOk},
        {"at the title position",
         {AcGePoint3d(4, 2, 0), EmptyAnswer{}, CancelAnswer{}},
         Acad::eOk,
         Acad::eProductRefused},
        {"at the title angle",
         {AcGePoint3d(4, 2, 0), EmptyAnswer{}, AcGePoint3d(9, 9, 0), CancelAnswer{}},
         Acad::eOk,
         Acad::eProductRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostScriptedAnswers().clear();
        for (const ScriptedAnswer& answer : c.answers)
            hostScriptedAnswers().push(answer);
        const Outcome outcome = runJig(nullptr);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.titleStatus, c.titleStatus);
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
        // A view that was not placed never got an id, so there is nothing to open.
        if (c.result != Acad::eOk) {
            EXPECT_TRUE(outcome.viewId.isNull());
            continue;
        }
        // The links to the texts stay null instead of naming a title that was never stored, while
        // the view's cut is stored as usual.
        read<Miradex>(outcome.viewId, [](const Miradex& view) {
            EXPECT_TRUE(view.titleTextId.isNull());
            EXPECT_TRUE(view.scaleTextId.isNull());
            EXPECT_EQ(view.cut2dIds.length(), 1);
        });
        // The title the jig made and never appended is deleted: the
        // sanitizers see no leak.
    }
}

TEST_F(PlacementJigRun, TheDraggedTitleIsRestyledFromTheSettingsUnlessItsStyleIsMissing) {
    // With no title there is nothing to restyle, which counts as success.
    EXPECT_TRUE(restyleJigTitle()) << "no title being dragged";

    MiradexJig jig(regeneratedView(), /*angle=*/0.0);
    // Creating the title also makes it the current one, which is how restyleJigTitle finds it
    // without being given the jig.
    ASSERT_TRUE(jig.createTitleText());
    ASSERT_EQ(getJigTitleText(), jig.title);
    copyBounded(L"Cut", std::span<char16_t>(settings.titlePrefix));
    settings.titleTextHeight = 3.0;
    settings.titleWidthFactor = 0.5;
    EXPECT_TRUE(restyleJigTitle());
    // The string is built again from both settings: the new prefix "Cut" and the unchanged body "A
    // - A".
    EXPECT_STREQ(jig.title->textStringConst(), L"Cut A - A");
    EXPECT_EQ(jig.title->height(), 3.0);
    EXPECT_EQ(jig.title->widthFactor(), 0.5);

    copyBounded(L"Other", std::span<char16_t>(settings.titlePrefix));
    copyBounded(L"NOSUCHSTYLE", std::span<char16_t>(settings.titleTextStyle));
    hostScriptedAnswers().push(IDOK);
    // The style is looked up before the title is touched, so the new prefix "Other" must not show
    // after the failure.
    EXPECT_FALSE(restyleJigTitle());
    EXPECT_STREQ(jig.title->textStringConst(), L"Cut A - A") << "the title as it was";
    EXPECT_THAT(hostTranscript().text(), HasSubstr(L"NOSUCHSTYLE"));
    jig.deleteView();
}

} // namespace
