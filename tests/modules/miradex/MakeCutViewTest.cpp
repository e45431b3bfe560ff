// The command that makes a cut view, from scripts with the stand-in dialog
// library answering: which dialog comes when, how the cut line's inputs end,
// the messages of a missing library or function with the layers locked
// again, and the cut geometry the cut line gives.
#include "modules/miradex/MakeCutView.h"

#include "tests/support/CutDrawing.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "core/ProductRelease.h"
#include "cutview/CutViewClasses.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexMark.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "modules/miradex/CutDialogCallbacks.h"
#include "modules/miradex/CutDialogLibrary.h"

#include "core/VxDataFormworkDraw.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"
#include "host/win/ModuleTable.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace {

using namespace omrc::test;

class MakeCutViewTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        hostScriptedAnswers().clear();
        hostTranscript().clear();
        // The command looks for the cut views of the current formwork, so the fixture's element is
        // made current here. Tests that need the case without an element set it back to null.
        setActualFormwork(formworkId);
    }
    void TearDown() override {
        // These globals survive a command and would carry over into the next test. They are reset
        // before the base class takes the drawing down, so that no id or pointer into it is kept.
        setActualFormwork(AcDbObjectId::kNull);
        currentCutViewSettings = nullptr;
        cutViewCreationMode = 0;
        cutViewFormworkCuts.setLogicalLength(0);
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
        hostScriptedAnswers().clear();
        CutTest::TearDown();
    }
    static void push(std::initializer_list<ScriptedAnswer> answers) {
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
    }
    /// How often the transcript shows `text`.
    static int countInTranscript(std::wstring_view text) {
        const std::wstring& all = hostTranscript().text();
        int count = 0;
        // The search goes on one character after the last hit, so a text that stands several times
        // in the transcript is counted each time.
        for (auto at = all.find(text); at != std::wstring::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }
    /// A view of the current formwork, made from its cut at `position`.
    void makeViewOfTheElement(AcGePoint3d position = AcGePoint3d(40, 10, 0)) {
        CutViewSettings settings;
        AcDbObjectIdArray cuts;
        cuts.append(formworkCutId);
        // GenCutView is called directly with a finished position, so no answers need to be
        // scripted for the placement of the view.
        GenCutView(&cuts, &settings, &position);
        // The settings are a local of this helper, so the global pointer must not keep pointing at
        // them after it returns. The transcript is cleared below for the same kind of reason: a
        // test should count what its own command prints.
        currentCutViewSettings = nullptr;
        ASSERT_TRUE(hasCutViewOfActualElement());
        hostTranscript().clear();
    }
    /// The texts of the questions asked, in order.
    static std::vector<std::wstring> asked() {
        std::vector<std::wstring> texts;
        for (const ScriptedAnswers::Question& question : hostScriptedAnswers().asked())
            texts.push_back(question.text);
        return texts;
    }
};

TEST_F(MakeCutViewTest, WithoutAViewOfTheElementTheDrawingCutDialogComesStraightAway) {
    // Without a current formwork there is no view a cut line could cross, so the command skips the
    // cut line and goes to the dialog. The single 0 is its answer.
    setActualFormwork(AcDbObjectId::kNull);
    EXPECT_FALSE(hasCutViewOfActualElement());
    push({0});
    MakeCutView();
    EXPECT_EQ(countInTranscript(L"[dialog DrawCutDlg]"), 1);
    EXPECT_EQ(asked().size(), 1u) << "only the dialog asks";
    EXPECT_EQ(currentCutViewSettings, nullptr);
}

TEST_F(MakeCutViewTest, EnterAtAnyInputOpensTheDrawingCutDialog) {
    makeViewOfTheElement();
    const struct {
        const char* name;
        std::vector<ScriptedAnswer> answers;
        // The number of point prompts before the dialog. In the third case the points (1, 1, 0)
        // and (1, 1, 5) count as equal although their heights differ, so the second point is asked
        // for twice: one prompt for the first point and two for the second make 3.
        std::size_t pointQuestions;
    } cases[] = {
        {"at the first point", {EmptyAnswer{}}, 1},
        {"at the second point", {AcGePoint3d(1, 1, 0), EmptyAnswer{}}, 2},
        {"a second point equal to the first is asked again",
         {AcGePoint3d(1, 1, 0), AcGePoint3d(1, 1, 5), EmptyAnswer{}},
         3},
        {"in the depth drag", {AcGePoint3d(1, 1, 0), AcGePoint3d(5, 1, 0), EmptyAnswer{}}, 3},
        {"after a keyword at the second point, which goes back to the first",
         {AcGePoint3d(1, 1, 0), KeywordAnswer{L"Back"}, EmptyAnswer{}},
         3},
        // The depth drag ends on a keyword without a depth, as on Enter.
        {"a keyword in the depth drag",
         {AcGePoint3d(1, 1, 0), AcGePoint3d(5, 1, 0), KeywordAnswer{L"Back"}},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostScriptedAnswers().clear();
        hostTranscript().clear();
        for (const ScriptedAnswer& answer : c.answers)
            hostScriptedAnswers().push(answer);
        // The answer that closes the dialog, pushed last because the point prompts use theirs
        // first. It also explains the + 1 in the count of questions below.
        hostScriptedAnswers().push(0);
        MakeCutView();
        EXPECT_EQ(countInTranscript(L"[dialog DrawCutDlg]"), 1);
        EXPECT_EQ(asked().size(), c.pointQuestions + 1);
        EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    }
}

TEST_F(MakeCutViewTest, EscAtTheFirstPointEndsWithoutADialog) {
    makeViewOfTheElement();
    push({CancelAnswer{}});
    MakeCutView();
    EXPECT_EQ(countInTranscript(L"[dialog"), 0);
}

TEST_F(MakeCutViewTest, TheDrawingCutDialogComesAgainWhileTheCreationFails) {
    // Nothing defines a cut, so every creation fails.
    setActualFormwork(AcDbObjectId::kNull);
    // After each 14 the creation fails and the dialog returns, and the 0 closes it for good: three
    // answers, three dialogs.
    push({14, 14, 0});
    MakeCutView();
    EXPECT_EQ(countInTranscript(L"[dialog DrawCutDlg]"), 3);
}

TEST_F(MakeCutViewTest, AMissingLibraryIsToldAndTheLockedLayersAreLockedAgain) {
    AcDbObjectId layerId;
    {
        // The layer is locked in a scope of its own, so that both the formwork and the layer are
        // closed again before the command opens them.
        AcDbObjectPointer<AcDbEntity> formwork(formworkId, AcDb::kForRead);
        layerId = formwork->layerId();
        AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForWrite);
        ASSERT_EQ(layer.openStatus(), Acad::eOk);
        layer->setIsLocked(true);
    }
    const TempFolder empty;
    const std::wstring folder = ModuleTable::instance().moduleFolder();
    // An empty folder makes the load fail. The old folder is restored directly after the command
    // and before the checks, so a failed expectation cannot leave the table changed for other
    // tests.
    ModuleTable::instance().setModuleFolder(empty.path().wstring());
    MakeCutView();
    ModuleTable::instance().setModuleFolder(folder);
    EXPECT_EQ(hostTranscript().text(), L"\nLibrary 'Miradex.dll' not found!");
    // The command has already unlocked the layers by the time it finds the library missing, so
    // this early way out has to lock them again as well.
    AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
    EXPECT_TRUE(layer->isLocked());
}

Adesk::Int32 answerOne(CutViewSettings*) {
    return 1;
}

TEST_F(MakeCutViewTest, WithoutEndCutDlgTheCutDialogStillComesAndItsMessageOnce) {
    const ScopedInProcessModule library(kCutDialogLibrary,
                                        {{"CutDlg", reinterpret_cast<FARPROC>(&answerOne)}});
    CutViewSettings settings;
    // showCutDialog is called here without the command around it, so the settings it hands to the
    // dialog have to be provided. TearDown sets the pointer back to null.
    currentCutViewSettings = &settings;
    {
        // The inner scope destroys the library before the transcript is read, so a message printed
        // while it is let go would be counted too.
        const CutDialogLibrary loaded;
        showCutDialog(loaded);
    }
    EXPECT_EQ(countInTranscript(L"\nFunction 'EndCutDlg' not found!"), 1);
    EXPECT_EQ(countInTranscript(L"\nFunction 'CutDlg' not found!"), 0);
}

TEST_F(MakeCutViewTest, TheHighestSectionNameGoesToTheFormworkDrawingRecord) {
    makeViewOfTheElement();
    {
        AcDbObjectPointer<Miradex> view(
            [&] {
                // The lambda closes the formwork when it returns, before the view is opened for
                // write; only the id leaves it.
                AcDbObjectIdArray views;
                AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
                formwork->getCutViews(&views);
                return views.first();
            }(),
            AcDb::kForWrite);
        ASSERT_EQ(view.openStatus(), Acad::eOk);
        view->setSectionName(new ACHAR[2]{L'C', L'\0'});
    }
    // Enter at the first point and a 0 in the dialog are enough: no new view is made, yet the name
    // C of the existing view has to reach the record.
    push({EmptyAnswer{}, 0});
    MakeCutView();
    // The record is reached through an export of the base module, as another module would do it.
    // The handle is given back after the text has been read, because the record belongs to that
    // module.
    const HMODULE base = LoadLibraryW(baseModuleFileName());
    const auto record =
        reinterpret_cast<VxDataFormworkDraw* (*)()>(GetProcAddress(base, "getDataFormworkDraw"));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record()->text, L"C");
    FreeLibrary(base);
}

/// The element's cut outlined by one line, so that its 2D images in the
/// views can be crossed: a view made at (40, 10) shows it from (40, 9) to
/// (42, 10). The cut lines drawn below run across it from (39, 9.5) to
/// (43, 9.5), unless they are drawn elsewhere.
class MakeCutViewInAView : public MakeCutViewTest {
protected:
    void SetUp() override {
        MakeCutViewTest::SetUp();
        // The line is 1 high and 2 wide. In a view at (40, 10) its image ends at the height of the
        // view's origin and starts 1 below, so a cut line at 9.5 meets it at its middle, (41,
        // 9.5).
        const AcDbObjectId line =
            appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 1, 0)));
        AcDbObjectIdArray pieces;
        pieces.append(line);
        AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutId, AcDb::kForWrite);
        ASSERT_EQ(cut->addEntities(pieces, true), Acad::eOk);
        // Closed by hand, since the pointer would otherwise hold the cut open for write until the
        // end of SetUp, while making the view below has to read it.
        cut.close();
        makeViewOfTheElement();
        firstViewId = viewsOfTheElement().last();
    }
    AcDbObjectIdArray viewsOfTheElement() const {
        AcDbObjectIdArray views;
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
        formwork->getCutViews(&views);
        return views;
    }
    /// The view in which the section mark of `viewId` is drawn.
    static AcDbObjectId markedIn(AcDbObjectId viewId) {
        // Goes from the view to its section mark and from there to the view the mark is drawn in.
        // A mark that does not open gives a null id besides the failure, so that the caller's
        // comparison fails without reading through a bad pointer.
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        EXPECT_EQ(view.openStatus(), Acad::eOk);
        AcDbObjectPointer<MiradexMark> mark(view->sectionMarkId, AcDb::kForRead);
        EXPECT_EQ(mark.openStatus(), Acad::eOk);
        return mark.openStatus() == Acad::eOk ? mark->sourceViewId : AcDbObjectId();
    }
    /// The cut line at the height `y`, and a depth dragged to `depthPoint`.
    static void drawCutLine(const AcGePoint3d& depthPoint, double y = 9.5) {
        push({AcGePoint3d(39, y, 0), AcGePoint3d(43, y, 0), depthPoint});
    }
    /// The cut dialog's 1, the bar cuts kept although no formwork cut lies
    /// in the depth, and the view dragged to (60, 10) unturned.
    static void createFromTheCutDialog() {
        // The order follows the prompts: dialog, question, position, direction. The last point
        // lies along X from the position, at angle 0, which leaves the view unturned.
        push({1, 6, AcGePoint3d(60, 10, 0), AcGePoint3d(61, 10, 0)});
    }
    AcDbObjectId firstViewId;
};

TEST_F(MakeCutViewInAView, ACutLineAcrossOneViewOpensTheCutDialogAndTheNewViewIsMarkedInIt) {
    drawCutLine(AcGePoint3d(41, 11, 0));
    // The first run answers 0, which must leave the element with its one view. The second run
    // repeats the same cut line and confirms it, so the added view can come from that run alone.
    push({0});
    MakeCutView();
    EXPECT_EQ(countInTranscript(L"[dialog CutDlg]"), 1);
    EXPECT_EQ(countInTranscript(L"[dialog DrawCutDlg]"), 0);
    EXPECT_EQ(viewsOfTheElement().length(), 1) << "the dialog answered 0";

    hostTranscript().clear();
    drawCutLine(AcGePoint3d(41, 11, 0));
    createFromTheCutDialog();
    MakeCutView();
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    const AcDbObjectIdArray views = viewsOfTheElement();
    ASSERT_EQ(views.length(), 2);
    // The new view is last in the formwork's list, and its mark belongs in the view that the cut
    // line crossed, not in the new view itself.
    EXPECT_EQ(markedIn(views.last()), firstViewId);
    AcDbObjectPointer<Miradex> made(views.last(), AcDb::kForRead);
    EXPECT_TRUE(made->origin.isEqualTo(AcGePoint3d(60, 10, 0)));
}

TEST_F(MakeCutViewInAView, TheNewViewsMarkDrawsItsWholeCutLineAndTheSectionNameAtBothEnds) {
    // The dialog names the section and leaves the mark's fields alone.
    drawCutLine(AcGePoint3d(41, 11, 0));
    // This answer is used by the cut dialog before the 1 that confirms it, so it is pushed ahead
    // of the helper's answers.
    push({std::wstring(L"sectionName=B")});
    createFromTheCutDialog();
    MakeCutView();
    const AcDbObjectIdArray views = viewsOfTheElement();
    ASSERT_EQ(views.length(), 2);
    AcDbObjectPointer<Miradex> made(views.last(), AcDb::kForRead);
    ASSERT_EQ(made.openStatus(), Acad::eOk);
    AcDbObjectPointer<MiradexMark> mark(made->sectionMarkId, AcDb::kForRead);
    ASSERT_EQ(mark.openStatus(), Acad::eOk);
    RecordingDraw draw;
    draw.draw(mark.object());
    const auto lines = draw.primitivesOfKind(RecordedKind::pline);
    ASSERT_EQ(lines.size(), 1U) << "the cut line drawn whole";
    ASSERT_EQ(lines[0]->points.size(), 2U);
    // The cut line runs from x = 39 to x = 43 at one height, so the line drawn whole is 4 long.
    EXPECT_NEAR(lines[0]->points[0].distanceTo(lines[0]->points[1]), 4.0, 1e-9);
    const auto labels = draw.primitivesOfKind(RecordedKind::textWithStyle);
    ASSERT_EQ(labels.size(), 2U);
    for (const RecordedPrimitive* label : labels)
        EXPECT_EQ(label->text().string, L"B");
}

TEST_F(MakeCutViewInAView, ACutLineAcrossTwoViewsAsksForAPickAmongTheirEntities) {
    // A second view at (40, 12) shows the cut from (40, 11) to (42, 12).
    makeViewOfTheElement(AcGePoint3d(40, 12, 0));
    // The second view's image lies between the heights 11 and 12. A cut line at 9.5 with its depth
    // dragged to 12.5 covers both images, while the depth to 11 used in the other tests is meant
    // for one view.
    const AcDbObjectId secondViewId = viewsOfTheElement().last();
    AcDbObjectId barCutOfTheSecond;
    {
        AcDbObjectPointer<Miradex> second(secondViewId, AcDb::kForRead);
        ASSERT_FALSE(second->barCutIds.isEmpty());
        barCutOfTheSecond = second->barCutIds.first();
    }
    const auto pickOf = [](AcDbObjectId id) {
        return EntityPick{id.handle().asUInt64(), AcGePoint3d()};
    };
    // The depth reaches over both images. The element's own cut lies
    // outside the crossing polygon: picking it asks again.
    drawCutLine(AcGePoint3d(41, 12.5, 0));
    // The first pick is refused and the prompt repeated, hence two prompts but one message about
    // several views. The second pick is a bar cut, and the view that lists it becomes the one to
    // cut.
    push({pickOf(formworkCutId), pickOf(barCutOfTheSecond)});
    createFromTheCutDialog();
    MakeCutView();
    EXPECT_EQ(countInTranscript(L"The cut line crosses several cut views."), 1);
    EXPECT_EQ(countInTranscript(L"Pick the cut view to cut: "), 2);
    const AcDbObjectIdArray views = viewsOfTheElement();
    ASSERT_EQ(views.length(), 3);
    EXPECT_EQ(markedIn(views.last()), secondViewId);

    // Any answer but a pick ends the command.
    hostTranscript().clear();
    // The view just made stands at (60, 10), outside the cut line's range from 39 to 43, so the
    // line still crosses the same two views and the question comes again.
    drawCutLine(AcGePoint3d(41, 12.5, 0));
    push({CancelAnswer{}});
    MakeCutView();
    EXPECT_EQ(countInTranscript(L"[dialog"), 0);
}

TEST_F(MakeCutViewInAView, ACutLineAcrossNoViewAsksWhetherTheDrawingCutDialogShouldCome) {
    const struct {
        const char* name;
        int answer;
        int drawCutDialogs;
    } cases[] = {{"OK", 1, 1}, {"Cancel", 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostTranscript().clear();
        // A cut line above the image, its depth dragged further up.
        drawCutLine(AcGePoint3d(41, 25, 0), 20.0);
        // This answers the question whether to go on. With 1 the drawing-cut dialog follows and
        // needs the extra 0 below; with 2 the command ends, and a pushed 0 would be left over and
        // fail TearDown.
        push({c.answer});
        if (c.drawCutDialogs > 0)
            push({0});
        MakeCutView();
        EXPECT_EQ(countInTranscript(L"flags 33"), 1);
        EXPECT_EQ(countInTranscript(L"The cut line crosses no cut view."), 1);
        EXPECT_EQ(countInTranscript(L"[dialog DrawCutDlg]"), c.drawCutDialogs);
        EXPECT_EQ(countInTranscript(L"[dialog CutDlg]"), 0);
    }
}

TEST(AngleDifference, BringsTheDifferenceIntoOneTurn) {
    constexpr double pi = std::numbers::pi;
    const struct {
        // The result is a minus b, moved by whole turns into one turn from 0. For 0.5 and 1.0 the
        // difference is -0.5, so a turn is added; for 7 pi three turns are taken off, which leaves
        // pi. Equal angles give 0, not a full turn.
        double a, b, expected;
    } cases[] = {{1.0, 0.5, 0.5}, {0.5, 1.0, 2 * pi - 0.5}, {7 * pi, 0.0, pi}, {0.0, 0.0, 0.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(angleDifference(c.a, c.b), c.expected, 1e-12) << c.a << " " << c.b;
}

class ComputeCutPlaneTest : public MakeCutViewTest {
protected:
    void SetUp() override {
        MakeCutViewTest::SetUp();
        // The plane is computed into the current settings, with the coordinate system of the
        // defining cut as reference. Axes along the world's make the expected vectors easy to
        // read. The base class's TearDown clears the pointer while the settings member still
        // exists.
        currentCutViewSettings = &settings;
        settings.definingCutId = formworkCutId;
        AcDbObjectPointer<OmRcFormworkCut> cut(formworkCutId, AcDb::kForWrite);
        cut->setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis);
    }
    CutViewSettings settings;
};

TEST_F(ComputeCutPlaneTest, TheDepthPointMovesOntoThePerpendicularOnTheDraggedSide) {
    // The cut line from (0,0) to (4,0), its middle (2,0); the element lies
    // 100 along world X from the world.
    AcGeMatrix3d toElement;
    // The shift tells the two sets of results apart: the mark's fields stay in world coordinates,
    // while the cut line and the plane are moved into those of the element.
    toElement.setToTranslation(AcGeVector3d(-100, 0, 0));
    const struct {
        const char* name;
        AcGePoint3d depthPoint;
        AcGeVector3d depth;
        AcGeVector3d planeU;
    } cases[] = {
        // l = (4,0,0), z = Z: l x z = (0,-4,0); a depth down is codirectional.
        {"dragged below, off the middle", {3, -5, 0}, {0, -std::hypot(1.0, 5.0), 0}, {0, 0, 1}},
        {"dragged above", {2, 3, 0}, {0, 3, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The depth is as long as the distance from the middle (2, 0) to the depth point, but is
        // laid along the perpendicular. From (3, -5) that distance is hypot(1, 5), about 5.1,
        // pointing straight down; from (2, 3) it is 3, pointing up.
        computeCutPlane({0, 0, 0}, {4, 0, 0}, c.depthPoint, {2, 0, 0}, /*dragStatus=*/0, toElement);
        EXPECT_TRUE(settings.markLineStart.isEqualTo({0, 0, 0}));
        EXPECT_TRUE(settings.markLineEnd.isEqualTo({4, 0, 0}));
        EXPECT_TRUE(settings.markDepthVector.isEqualTo(c.depth));
        // The translation by -100 turns x = 0 into -100 and x = 4 into -96. The depth is a vector,
        // which a translation does not change, so it equals the mark's depth.
        EXPECT_TRUE(settings.cutLineStart.isEqualTo({-100, 0, 0}));
        EXPECT_TRUE(settings.cutLineEnd.isEqualTo({-96, 0, 0}));
        EXPECT_TRUE(settings.depthVector.isEqualTo(c.depth));
        AcGePoint3d origin;
        AcGeVector3d u, v;
        settings.cutPlane.getCoordSystem(origin, u, v);
        EXPECT_TRUE(origin.isEqualTo({-100, 0, 0}));
        // The first axis of the plane depends on the side dragged to: Z for a depth below the line
        // and X for one above. It is normalised first, so its length is not part of the test.
        EXPECT_TRUE(u.normal().isEqualTo(c.planeU)) << u.x << " " << u.y << " " << u.z;
    }
}

/// The drawing-cut dialog's GenCutView button makes a view of the fixture's
/// formwork cut, dragged to (40, 10) and unturned; the dialog then closes.
class MakeCutViewDrawingFiles : public MakeCutViewTest,
                                public testing::WithParamInterface<DrawingForm> {};

TEST_P(MakeCutViewDrawingFiles, AViewMadeByTheCommandSurvivesSaveOpenAndSave) {
    // The button calls its function by name in the cut-view module, so the real GenCutView is
    // registered under that name. The module also has to be loaded while the command runs, which
    // the LoadLibraryW and FreeLibrary pair around it sees to.
    const ScopedInProcessModule cutViewModule(
        kCutViewModule, {{"GenCutView", reinterpret_cast<FARPROC>(&GenCutView)}});
    const HMODULE loaded = LoadLibraryW(kCutViewModule);
    const AcGePoint3d position(40, 10, 0);
    // Enter at the cut line's first point opens the drawing-cut dialog.
    push({EmptyAnswer{}, std::wstring(L"!GenCutView"),
          EntityPick{formworkCutId.handle().asUInt64(), AcGePoint3d()}, EmptyAnswer{}, position,
          position + AcGeVector3d::kXAxis, 0});
    MakeCutView();
    FreeLibrary(loaded);
    // The transcript is attached to the failures from here on, so a script that went out of step
    // can be seen in the report.
    SCOPED_TRACE(testing::PrintToString(hostTranscript().text()));
    AcDbObjectIdArray views;
    {
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
        formwork->getCutViews(&views);
    }
    ASSERT_FALSE(views.isEmpty());
    const AcDbObjectId viewId = views.last();

    TempFolder folder;
    // The fixture's bar definition holds values filing never makes, so the
    // drawing goes through a file once before the comparison.
    const DrawingRoundTrip trip = settledRoundTrip(drawing.db, GetParam(), folder.path());
    // Two empty files would compare as equal, so the first save is checked to hold something
    // before the comparison counts.
    ASSERT_FALSE(trip.first.empty());
    // The comparison sits inside EXPECT_TRUE because EXPECT_EQ would print both files in full when
    // they differ.
    EXPECT_TRUE(trip.first == trip.second) << "the second save differs from the first";
    AcDbObjectId id;
    // Object ids are not kept from one opened database to another, but handles are stored in the
    // file. The view is therefore found again in the reopened drawing by its handle.
    ASSERT_EQ(trip.reopened->getAcDbObjectId(id, false, viewId.handle()), Acad::eOk);
    AcDbObjectPointer<Miradex> view(id, AcDb::kForRead);
    ASSERT_EQ(view.openStatus(), Acad::eOk);
    EXPECT_TRUE(view->origin.isEqualTo(position));

    // The audit reads DXF, so the other form ends here with the round trip checked.
    if (GetParam() != DrawingForm::dxf)
        return;
    const std::string output = ezdxfAuditOf(folder.path() / "second.dxf");
    SCOPED_TRACE(output);
    // The line breaks on both sides make the text match a whole line of the report. The one put in
    // front of the output lets its first line match as well.
    for (const char* expected : {"errors 0", "fixes 0"})
        EXPECT_NE(("\n" + output).find(std::string("\n") + expected + "\n"), std::string::npos)
            << expected;
}

// Runs the round trip once for each drawing form, with the form in the test's name so that a
// failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(BothForms, MakeCutViewDrawingFiles,
                         testing::ValuesIn(omrc::test::kBothDrawingForms),
                         omrc::test::formTestName<testing::TestParamInfo<DrawingForm>>);

} // namespace
