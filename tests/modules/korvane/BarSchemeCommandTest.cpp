// OMRCBARSCHEME run from a script with the real modules: a formwork with two
// bars, cut by a section and shown in a cut view, gets its bending schedule
// from the cut view.
#include "tests/support/BarUsers.h"
#include "tests/support/BeamWithCutView.h"
#include "tests/support/RingFamilyFixtures.h"
#include "tests/support/ScriptSession.h"
#include "tests/support/TempFolder.h"

#include "description/OmShBarDescription.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbExtents.h"
#include "host/ed/Transcript.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace omrc::test;

using BarSchemeCommandTest = BeamWithCutViewSession;

TEST_F(BarSchemeCommandTest, MakesTheSummariesOfTheSelectedCutView) {
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1u);
    hostTranscript().clear();
    const Run run = runScript(L"OMRCBARSCHEME [" + handlePick(views[0]) + L"] scope=0 1\n");
    ASSERT_TRUE(run.isOk) << toUtf8(run.diagnostic);
    const std::wstring shown = hostTranscript().text();
    EXPECT_NE(shown.find(L"type the angle of the summaries <0.000>:\n"), std::wstring::npos);
    EXPECT_NE(shown.find(L"[dialog showSummaryDlg]\n"), std::wstring::npos);
    EXPECT_EQ(shown.find(L"no cut view"), std::wstring::npos) << toUtf8(shown);
    // The two bars are seen end-on in the view: one summary each.
    EXPECT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), 2u) << toUtf8(shown);
}

// A number typed at the selection is the summaries' angle and ends the
// selection as Enter does: the dialog opens next, so a view picked after
// the angle is no answer to it and stops the script.
TEST_F(BarSchemeCommandTest, AnAngleTypedAtTheSelectionEndsItAndTheDialogOpensNext) {
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1u);
    hostTranscript().clear();
    const Run angleOnly = runScript(L"OMRCBARSCHEME 30 scope=0 1\n");
    ASSERT_TRUE(angleOnly.isOk) << toUtf8(angleOnly.diagnostic);
    const std::wstring shown = hostTranscript().text();
    const std::wstring prompt = L"type the angle of the summaries <";
    const size_t asked = shown.find(prompt);
    ASSERT_NE(asked, std::wstring::npos) << toUtf8(shown);
    EXPECT_EQ(shown.find(prompt, asked + 1), std::wstring::npos) << "asked once: " << toUtf8(shown);
    EXPECT_NE(shown.find(L"[dialog showSummaryDlg]\n"), std::wstring::npos) << toUtf8(shown);

    const Run viewAfter =
        runScript(L"OMRCBARSCHEME 30 [" + handlePick(views[0]) + L"] scope=0 1\nCIRCLE 0,0 1\n");
    EXPECT_FALSE(viewAfter.isOk);
    EXPECT_TRUE(viewAfter.diagnostic.starts_with(L"cadhost: test.scr:1: "))
        << toUtf8(viewAfter.diagnostic);
    EXPECT_TRUE(modelSpaceEntitiesOf(L"AcDbCircle").empty());
}

// The dialog's own check: a scope it does not offer is refused with its
// message, the script stops there and no summary is made.
TEST_F(BarSchemeCommandTest, TheSummaryDialogRefusesAScopeItDoesNotOffer) {
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1u);
    for (const wchar_t* scope : {L"99", L"-1"}) {
        SCOPED_TRACE(toUtf8(scope));
        const Run run =
            runScript(L"OMRCBARSCHEME [" + handlePick(views[0]) + L"] scope=" + scope + L" 1\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_NE(run.diagnostic.find(L"cadhost: test.scr:1: Invalid scope: 0 or 1 with the "
                                      L"chosen formworks, 2 the cut views alone"),
                  std::wstring::npos)
            << toUtf8(run.diagnostic);
        EXPECT_TRUE(modelSpaceEntitiesOf(L"Korvane").empty());
    }
}

TEST_F(BarSchemeCommandTest, APlainEntityIsWarnedOfAndACancelledDialogMakesNothing) {
    const std::vector<AcDbObjectId> placements = modelSpaceEntitiesOf(L"OmRcBarReference");
    ASSERT_FALSE(placements.empty());
    hostTranscript().clear();
    const Run run = runScript(L"OMRCBARSCHEME [" + handlePick(placements[0]) + L"] 1 \"\" 0\n");
    ASSERT_TRUE(run.isOk) << toUtf8(run.diagnostic);
    const std::wstring shown = hostTranscript().text();
    EXPECT_NE(shown.find(L"The selected objects name no cut view, or cut views of different "
                         L"formworks."),
              std::wstring::npos)
        << toUtf8(shown);
    EXPECT_NE(shown.find(L"[answer 0]"), std::wstring::npos) << toUtf8(shown);
    EXPECT_TRUE(modelSpaceEntitiesOf(L"Korvane").empty());
}

// A bar cut picked by its handle anchors the description's leader on the cut,
// as a pick of a point on it does, not at the drawing's origin; the position
// is typed in the UCS. In World, and in a UCS moved to the view and turned a
// quarter about Z (X along world Y, Y along world -X), where the world point
// (9500,-2500) is typed as (500,-500): the leader still starts on the cut
// where it lies in the world, and the description stands at that point.
TEST_F(BarSchemeCommandTest, ABarCutPickedByItsHandleAnchorsTheLeaderOnIt) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmShDescription.arx", false));
    const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcBarCut");
    ASSERT_FALSE(cuts.empty());
    AcDbExtents box;
    {
        AcDbEntity* cut = nullptr;
        ASSERT_EQ(acdbOpenObject(cut, cuts[0], AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(cut->getGeomExtents(box), Acad::eOk);
        cut->close();
    }
    const AcGePoint3d low = box.minPoint();
    const AcGePoint3d high = box.maxPoint();
    struct Case {
        const char* name;
        const wchar_t* ucs;
        const wchar_t* position;
    };
    const Case cases[] = {{"World", L"UCS W\n", L"9500,-2500"},
                          {"MovedAndTurned", L"UCS 9000,-3000 \"\"\nUCS Z 90\n", L"500,-500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = modelSpaceEntitiesOf(L"OmShBarDescription").size();
        const Run run = runScript(std::wstring(L"UCS W\n") + c.ucs + L"OMRCBDESC " +
                                  handlePick(cuts[0]) + L" " + c.position + L"\n");
        ASSERT_TRUE(run.isOk) << toUtf8(run.diagnostic);
        const std::vector<AcDbObjectId> described = modelSpaceEntitiesOf(L"OmShBarDescription");
        ASSERT_EQ(described.size(), before + 1);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, described.back(), AcDb::kForRead), Acad::eOk);
        // The module's class, reached through the entity it made.
        ASSERT_EQ(std::wcscmp(entity->isA()->name(), L"OmShBarDescription"), 0);
        const auto* description = static_cast<OmShBarDescription*>(entity);
        ASSERT_GT(description->referenceLines.getNodeCount(), 0);
        const AcGePoint3d anchor = description->referenceLines.getNode(0)->getLine(0)->getPoint(0);
        const AcGePoint3d placed = description->position;
        entity->close();
        EXPECT_TRUE(anchor.x >= low.x - 1e-6 && anchor.x <= high.x + 1e-6 &&
                    anchor.y >= low.y - 1e-6 && anchor.y <= high.y + 1e-6)
            << anchor.x << "," << anchor.y << " outside " << low.x << "," << low.y << " - "
            << high.x << "," << high.y;
        EXPECT_NEAR(placed.x, 9500.0, 1e-6);
        EXPECT_NEAR(placed.y, -2500.0, 1e-6);
    }
}

/// A drawing of one element, "Beam", in which a test places bars of every
/// kind, and its schedule.
class EveryKindOfBarTest : public CutViewModulesSession {
protected:
    /// Runs the script, which must succeed.
    void run(const std::wstring& script) {
        const Run done = runScript(script);
        ASSERT_TRUE(done.isOk) << toUtf8(done.diagnostic);
    }

    /// The entity last made in model space.
    std::wstring last() const { return handlePick(modelSpaceEntities().back()); }

    /// The counts "&T" of the schedule's labels as the picture of model
    /// space shows them, summed.
    int scheduledBars(const std::filesystem::path& picture) {
        run(L"SVGOUT \"" + picture.wstring() + L"\"\n");
        std::ifstream in(picture);
        const std::string svg((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        const std::regex label(R"(<text [^>]*>[^<]* - (\d+) ks</text>)");
        int sum = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label);
             it != std::sregex_iterator(); ++it)
            sum += std::stoi((*it)[1].str());
        return sum;
    }
};

// Every kind of bar placed in an element is counted once by its schedule:
// a straight and a bent bar, a stirrup, a closed ring, a spring, a row made
// from a placed bar (which takes the bar's place), a variable row, and a row
// made after the drawing was opened again, in the element kept current.
TEST_F(EveryKindOfBarTest, TheSchedulesCountsAddUpToTheBarsPlaced) {
    TempFolder folder;
    const std::wstring file = L"\"" + (folder.path() / L"kinds.cdwg").wstring() + L"\"";
    run(L"SETVAR MEASUREMENT 1\nOMRCUNITS 1000\n"
        L"PLINE 7000,0 7600,0 7600,600 7000,600 Close\n"
        L"OMRCCUT B-B 1 [7300,0]\n"
        L"OMRCFORMWORK 2000 Beam [7300,0]\n"
        L"OMRCBAR 16 1 0,0 500,0 \"\"\n"
        L"OMRCBAR 12 3 0,300 0,0 200,0 \"\"\n"
        L"OMRCBAR 8 8 0,0 200,0 200,300 0,300 0,0 \"\"\n"
        L"OMRCRING 8 4 100\n"
        L"OMRCBAR 12 5 0,0 100,0 \"\"\n"
        L"OMRCBAR 8 9 0,100 0,0 100,0 100,100 \"\"\n"
        L"OMRCBAR 10 6 0,0 150,0 \"\"\n");
    // Built as filing a definition builds it: a spring's shape is made from
    // its sections by the rebuild, which the drawing's filing runs.
    auto spring = makeSpring(0.1, {{0.05, 0.3}}, L"15");
    spring->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    fileDefinitionIn(db(), std::move(spring));
    // One bar each: straight, bent, stirrup, ring, spring.
    run(L"OMRCPLACE 1 7050,50 7051,50\n"
        L"OMRCPLACE 3 7050,550 7050,549\n"
        L"OMRCPLACE 8 7050,100 7051,100\n"
        L"OMRCPLACE 4 7300,300 7301,300\n"
        L"OMRCPLACE 15 7450,300 7451,300\n");
    int placed = 5;
    // A row of 5 from a placed bar, in its place.
    run(L"OMRCPLACE 5 7100,150 7101,150\n");
    const std::wstring bar = last();
    run(L"PLINE 7100,150 7100,450 \"\"\n");
    run(L"OMRCROW " + bar + L" " + last() + L" 0 0 1 0 0 4 50 \"\"\n");
    placed += 5;
    // A row of 4 made variable.
    run(L"OMRCPLACE 9 7200,150 7201,150\n");
    const std::wstring uBar = last();
    run(L"PLINE 7200,150 7400,150 \"\"\n");
    run(L"OMRCROW " + uBar + L" " + last() + L" 0 0 1 0 0 3 50 \"\"\n");
    run(L"OMRCVARROW " + last() + L" \"\"\n");
    placed += 4;
    // A row of 3 after the drawing is opened again.
    run(L"SAVEAS Binary " + file + L"\nOPEN Binary " + file + L"\n" +
        L"OMRCPLACE 6 7100,500 7101,500\n");
    const std::wstring later = last();
    run(L"PLINE 7100,500 7500,500 \"\"\n");
    run(L"OMRCROW " + later + L" " + last() + L" 0 0 1 0 0 2 100 \"\"\n");
    placed += 3;
    EXPECT_EQ(hostTranscript().text().find(L"placed into no formwork element"), std::wstring::npos)
        << toUtf8(hostTranscript().text());

    run(L"OMRCSECTION 7300,-100 7300,700\n"
        L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 scaleTextShown=1 "
        L"titlePrefix=Section \"titleBody=A - A\" titleTextHeight=50 !GenCutView 7300,300 \"\" "
        L"9000,-3000 0 9000,-3950 0 0\n");
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1u);
    run(L"OMRCBARSCHEME [" + handlePick(views[0]) +
        L"] scope=1 formworkChoice=1 \"formworkFlags[0]=1\" 1\n");
    EXPECT_EQ(scheduledBars(folder.path() / "kinds.svg"), placed)
        << toUtf8(hostTranscript().text());
}

// Bent bars thicker than the schedule's thick-bar diameter (32 mm), filed
// without bend radii, get their summaries as the thinner one does: their
// corners stay sharp, where they were left out without a word.
TEST_F(EveryKindOfBarTest, BentBarsThickerThanTheThickBarDiameterAreScheduled) {
    TempFolder folder;
    run(L"SETVAR MEASUREMENT 1\nOMRCUNITS 1000\n"
        L"PLINE 7000,0 7800,0 7800,600 7000,600 Close\n"
        L"OMRCCUT B-B 1 [7300,0]\n"
        L"OMRCFORMWORK 2000 Beam [7300,0]\n"
        L"OMRCBAR 32 1 0,0 600,0 600,400 \"\"\n"
        L"OMRCBAR 34 2 0,0 600,0 600,400 \"\"\n"
        L"OMRCBAR 36 3 0,0 600,0 600,400 \"\"\n"
        L"OMRCPLACE 1 7050,100 7051,100\n"
        L"OMRCPLACE 2 7050,150 7051,150\n"
        L"OMRCPLACE 3 7050,200 7051,200\n"
        L"OMRCSECTION 7300,-100 7300,700\n"
        L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 scaleTextShown=1 "
        L"titlePrefix=Section \"titleBody=A - A\" titleTextHeight=50 !GenCutView 7300,300 \"\" "
        L"9000,-3000 0 9000,-3950 0 0\n");
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1u);
    run(L"OMRCBARSCHEME [" + handlePick(views[0]) +
        L"] scope=1 formworkChoice=1 \"formworkFlags[0]=1\" 1\n");
    EXPECT_EQ(hostTranscript().text().find(L"No summary"), std::wstring::npos)
        << toUtf8(hostTranscript().text());
    EXPECT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), 3u);
    EXPECT_EQ(scheduledBars(folder.path() / "thick.svg"), 3) << toUtf8(hostTranscript().text());
}

} // namespace
