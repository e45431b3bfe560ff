// Answers at the prompts of the command reference that no room, no number
// and no saved drawing can take: each is taken whole or refused at its
// prompt in words, the script stops at that line, and the drawing still
// saves in both forms. A number of many digits is the number it writes, and
// an angle turns as far as its remainder of a turn does. Every prompt and
// dialog field, reached on a small drawing by a command's first answers, is
// given each hostile answer: a text longer than any room, a number of many
// digits, 1e308 and -1e308, a point beyond the drawing's reach, nan, inf,
// -1, 0, Enter, a word and a control character; each is either taken, and
// the drawing then saves in both forms and draws a picture of finite
// numbers, or refused at its own line with exit 1. A dialog's list is given
// them entry by entry, as a script that reaches the entry writes it; a case
// whose script stops before its field (at an earlier line, or for a reason
// that is not the field's own refusal) fails.
#include "tests/support/CadhostRun.h"
#include "tests/support/CaseTimeLimit.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbCircle.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"
#include "host/win/WinModule.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace omrc::test;

std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

class AnswerRefusalsTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        for (const ACHAR* module : {L"OmRcBar.arx", L"OmRcFormwork.arx"})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false));
        // An outline, a bar placed beside it and a path for a row.
        ASSERT_TRUE(runScript(L"OMRCUNITS 1000\nPLINE 0,0 3000,0 3000,500 0,500 Close\n"
                              L"OMRCBAR 12 5 0,0 1000,0 \"\"\nOMRCPLACE 5 0,-100 1,-100\n"
                              L"PLINE 0,-100 3000,-100 \"\"\n")
                        .isOk);
        const std::vector<AcDbObjectId> made = modelSpaceEntities();
        ASSERT_EQ(made.size(), 3u);
        outline = handlePick(made[0]);
        placement = handlePick(made[1]);
        path = handlePick(made[2]);
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// Saves the drawing in both forms; the diagnostic of a save that fails.
    Run saveBothForms() {
        const std::wstring file = L"\"" + (folder.path() / "drawing").wstring();
        return runScript(L"SAVEAS Binary " + file + L".cdwg\"\nSAVEAS Dxf " + file + L".dxf\"\n");
    }

    std::wstring outline;
    std::wstring placement;
    std::wstring path;
    TempFolder folder;
};

TEST_F(AnswerRefusalsTest, AnAnswerNoPromptCanTakeIsRefusedInWordsAndTheDrawingStillSaves) {
    struct Case {
        const char* name;
        std::wstring script;
        std::wstring refusal;
    };
    const std::wstring row = L"OMRCROW " + placement + L" " + path + L" ";
    const std::wstring beyond = L"beyond the drawing's reach, 1e150 from the origin";
    // The handle as a refusal names it, without "h:".
    const std::wstring outlineHandle = outline.substr(2);
    const Case cases[] = {
        // Over the room of the prompt's caller.
        {"a cut name of 256 characters", L"OMRCCUT " + std::wstring(256, L'C'),
         L"Invalid text: at most 255 characters"},
        {"a formwork name of 300 emoji", L"OMRCFORMWORK 300 " + std::wstring(300, L'\U0001F600'),
         L"Invalid text: at most 255 characters"},
        {"an item of 64 digits", L"OMRCBAR 12 " + std::wstring(64, L'7'),
         L"Invalid text: at most 63 characters"},
        {"a variable name of 64 characters", L"SETVAR " + std::wstring(64, L'P') + L" 1",
         L"Invalid text: at most 63 characters"},
        {"a module name of 260 characters", L"ARX Load " + std::wstring(260, L'm'),
         L"Invalid text: at most 259 characters"},
        // A huge value whose result could not be drawn or saved.
        {"a circle of radius 1e308", L"CIRCLE 0,3000 1e308",
         L"Invalid radius: the circle would reach " + beyond},
        {"an ellipse of 1e308 across", L"ELLIPSE 0,0 100,0 1e308",
         L"Invalid distance: the ellipse would reach " + beyond},
        {"a copy carried 2e150 away", L"COPY " + outline + L" -1e150,0 1e150,0",
         L"Invalid answer: it would carry entity " + outlineHandle + L" " + beyond},
        {"a bar moved 2e150 away", L"MOVE " + placement + L" -1e150,0 1e150,0",
         L"Invalid answer: it would carry entity " + placement.substr(2) + L" " + beyond},
        {"a scale factor of 1e300", L"SCALE " + outline + L" 0,0 1e300",
         L"Invalid answer: it would carry entity " + outlineHandle + L" " + beyond},
        {"a stretch 2e150 away", L"STRETCH 2900,-10 3100,600 -1e150,0 1e150,0",
         L"Invalid answer: it would carry entity " + outlineHandle + L" " + beyond},
        {"a bar point at 1e308", L"OMRCBAR 12 20 0,0 1e308,1e308,1e308",
         L"Invalid point: " + beyond},
        {"drawing units of 1e308", L"OMRCUNITS 1e308",
         L"Invalid units: a factor from 0.000001 up to 1000000"},
        {"a drawing scale of 1e-300", L"OMRCSCALE 1e-300",
         L"Invalid scale: a factor from 0.000001 up to 1000000"},
        // Out of the range the reference gives.
        {"a row start offset of -1", row + L"-1 50",
         L"Invalid start offset: a length of 0 or "
         L"more is needed"},
        {"a row end offset of -1", row + L"50 -1",
         L"Invalid end offset: a length of 0 or more "
         L"is needed"},
        // A word where a number is asked.
        {"units of a word", L"OMRCUNITS mm",
         L"Invalid units: a factor from 0.000001 up to "
         L"1000000"},
        {"a row offset of a word", row + L"abc", L"Invalid number"},
        {"a row offset of NaN", row + L"NaN", L"Invalid number: \"NaN\" is not finite"},
        {"a replaced item not filed", L"OMRCREPLACEALL 9", L"No bar is filed under the item 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostTranscript().clear();
        const size_t entitiesBefore = modelSpaceEntities().size();
        const Run run = runScript(c.script + L"\nCIRCLE 0,0 1\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: " + c.refusal);
        EXPECT_NE(hostTranscript().text().find(L"*" + c.refusal + L"*"), std::wstring::npos)
            << narrow(hostTranscript().text());
        EXPECT_EQ(modelSpaceEntities().size(), entitiesBefore)
            << "nothing is made, and the script stopped before CIRCLE";
        const Run saved = saveBothForms();
        EXPECT_TRUE(saved.isOk) << narrow(saved.diagnostic);
    }
}

TEST_F(AnswerRefusalsTest, ANumberOfManyDigitsIsTakenWhole) {
    const std::wstring five = std::wstring(70, L'0') + L"5";
    const Run run = runScript(L"CIRCLE 0,0 " + five + L"\nROTATE " + outline + L" 0,0 " + five +
                              L"\nSCALE " + outline + L" 0,0 " + five + L"\nSETVAR PICKBOX " +
                              five + L"\nUCS Z " + five + L"\nUCS World\nOMRCSCALE " + five +
                              L"\nOMRCUNITS " + std::wstring(70, L'0') + L"1000\n");
    ASSERT_TRUE(run.isOk) << narrow(run.diagnostic);
    AcDbObjectPointer<AcDbCircle> circle(modelSpaceEntitiesOf(L"AcDbCircle").front(),
                                         AcDb::kForRead);
    ASSERT_EQ(circle.openStatus(), Acad::eOk);
    EXPECT_EQ(circle->radius(), 5.0);
    const HostVariables::Value* pickbox = hostVariables().find(L"PICKBOX");
    ASSERT_NE(pickbox, nullptr);
    EXPECT_EQ(*pickbox, HostVariables::Value(Adesk::Int16{5}));
    EXPECT_TRUE(saveBothForms().isOk);
}

TEST_F(AnswerRefusalsTest, AnAngleTurnsAsItsRemainderOfATurnDoes) {
    const Run run = runScript(L"ROTATE " + outline + L" 0,0 1e308\nOMRCROW " + placement + L" " +
                              path + L" 50 50 Fixed 1e308 1 0 0 5 150 \"\"\nUCS X 1e308\n");
    ASSERT_TRUE(run.isOk) << narrow(run.diagnostic);
    const Run saved = saveBothForms();
    EXPECT_TRUE(saved.isOk) << narrow(saved.diagnostic);
}

TEST_F(AnswerRefusalsTest, ATakenFormworkNameStopsTheScriptAndMakesNothing) {
    ASSERT_TRUE(runScript(L"OMRCCUT Elevation 1 " + outline + L"\nOMRCFORMWORK 300 Beam L\n").isOk);
    const size_t entitiesBefore = modelSpaceEntities().size();
    const std::wstring refusal = L"The formwork name \"Beam\" is taken by another element (code "
                                 L"15002): no formwork is made; give the element another name";
    const Run run = runScript(L"OMRCFORMWORK 1000 Beam L\nCIRCLE 0,0 1\n");
    EXPECT_FALSE(run.isOk);
    EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: " + refusal);
    EXPECT_EQ(modelSpaceEntities().size(), entitiesBefore)
        << "nothing is made, and the script stopped before CIRCLE";
}

/// One prompt: the answers that reach it (`@` stands for the hostile one),
/// and the script that puts back what a taken answer changed beside the
/// drawing's entities (the UCS, the view, the units).
struct Prompt {
    std::wstring script;
    std::wstring reset = {};
};

class HostileAnswers : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        for (const ACHAR* module : {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx",
                                    L"OmRcFormwork.arx", L"OmShDescription.arx"})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false)) << toUtf8(module);
        // An element with a cut, a bar placed in it, a row of it, a path,
        // a line and a summary of the bar.
        ASSERT_TRUE(runScript(L"OMRCUNITS 1000\nPLINE 0,0 3000,0 3000,500 0,500 Close\n").isOk);
        const std::wstring outline = handlePick(modelSpaceEntities().back());
        ASSERT_TRUE(runScript(L"OMRCCUT Elevation 1 [" + outline + L"]\n").isOk);
        const std::wstring cut = handlePick(modelSpaceEntities().back());
        const Run base = runScript(L"OMRCFORMWORK 300 Beam [" + cut +
                                   L"]\nOMRCBAR 12 5 0,0 1000,0 \"\"\n"
                                   L"OMRCBAR 8 8 0,0 200,0 200,400 0,400 0,0 \"\"\n"
                                   L"OMRCPLACE 5 100,100 101,100\n");
        ASSERT_TRUE(base.isOk) << toUtf8(base.diagnostic);
        placement = handlePick(modelSpaceEntities().back());
        ASSERT_TRUE(runScript(L"OMRCPLACE 5 100,200 101,200\nPLINE 0,-100 3000,-100 \"\"\n").isOk);
        const std::vector<AcDbObjectId> made = modelSpaceEntities();
        rowPlacement = handlePick(made[made.size() - 2]);
        path = handlePick(made.back());
        ASSERT_TRUE(runScript(L"OMRCROW " + rowPlacement + L" " + path +
                              L" 50 50 1 0 0 5 150 \"\"\nPLINE 0,-300 3000,-300 \"\"\n")
                        .isOk);
        row = handlePick(modelSpaceEntitiesOf(L"OmRcBarRowReference").front());
        guide = handlePick(modelSpaceEntities().back());
        ASSERT_TRUE(runScript(L"LINE 0,-500 100,-500 \"\"\n").isOk);
        line = handlePick(modelSpaceEntities().back());
        hostTranscript().clear();
        const Run summary = runScript(L"OMRCEXTRACTBAR 5 500,1500 800,1300 30 \"\"\n");
        ASSERT_TRUE(summary.isOk) << toUtf8(summary.diagnostic);
        ASSERT_FALSE(modelSpaceEntitiesOf(L"Korvane").empty()) << toUtf8(hostTranscript().text());
        summaryPick = handlePick(modelSpaceEntitiesOf(L"Korvane").front());
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// Saves the drawing in both forms and draws it; the first failure, or
    /// the picture's first number that is not finite.
    std::string savedAndDrawn() {
        const std::wstring file = L"\"" + (folder.path() / "drawing").wstring();
        const Run run = runScript(L"SAVEAS Binary " + file + L".cdwg\"\nSAVEAS Dxf " + file +
                                  L".dxf\"\nSVGOUT " + file + L".svg\"\n");
        if (!run.isOk)
            return toUtf8(run.diagnostic);
        std::ifstream in(folder.path() / "drawing.svg");
        std::stringstream picture;
        picture << in.rdbuf();
        // A scan of the picture's words, where a search by pattern takes
        // long over a picture of many figures.
        std::string text = picture.str();
        std::ranges::transform(text, text.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* word : {"inf", "nan"})
            for (size_t at = text.find(word, 1); at != std::string::npos;
                 at = text.find(word, at + 1))
                if (std::string_view("-\"= ,(").find(text[at - 1]) != std::string_view::npos)
                    return "the picture holds " + text.substr(at - 1, 4);
        return {};
    }

    std::wstring placement;
    std::wstring rowPlacement;
    std::wstring path;
    std::wstring row;
    std::wstring guide;
    std::wstring line;
    std::wstring summaryPick;
    TempFolder folder;
};

std::wstring replaced(std::wstring script, const std::wstring& answer) {
    const size_t at = script.find(L'@');
    return script.replace(at, 1, answer);
}

/// The values no number and no text of a prompt or a field may hold
/// without a check: a text longer than any room, a number of many digits,
/// the largest numbers, a huge angle, no numbers, -1, 0, a word and a
/// control character.
std::vector<std::wstring> hostileValues() {
    return {std::wstring(300, L'x'),
            std::wstring(70, L'0') + L"5",
            L"1e308",
            L"-1e308",
            L"1e16",
            L"-1e16",
            L"nan",
            L"inf",
            L"-1",
            L"0",
            L"xyz",
            L"\x01"};
}

/// Long enough for any case of the tables below on a loaded machine; a
/// case that runs past it hangs.
constexpr std::chrono::seconds kCaseTimeLimit{120};

/// Whether a script that did not run to its end stopped where a hostile
/// answer on its line 2 may stop it: refused at that line, its command
/// failed with the reason in words, or an answer taken (Enter ending a
/// command early) left the answers after it to stop the script there.
bool stoppedAtOrAfterItsAnswer(const std::wstring& diagnostic) {
    return diagnostic.starts_with(L"cadhost: test.scr:2: ") ||
           diagnostic.starts_with(L"cadhost: test.scr:1: command ") ||
           diagnostic.starts_with(L"cadhost: test.scr:3: ");
}

TEST_F(HostileAnswers, EachIsTakenAndTheDrawingSavesAndDrawsOrItIsRefusedAtItsLine) {
    // Besides the values, points beyond the reach and Enter.
    std::vector<std::wstring> hostile = hostileValues();
    hostile.insert(hostile.end(), {L"1e308,1e308", L"-1e308,-1e308,-1e308", L"\"\""});
    const std::wstring l = L"[" + line + L"]";
    // Each script puts the hostile answer, @, on a line of its own; the
    // answers after it, on the next line, finish the command soundly. A
    // row picked as the placement lends its bar and stays.
    const Prompt prompts[] = {
        {L"PLINE\n@\n100,100 \"\""},
        {L"PLINE 0,0\n@\n\"\""},
        {L"LINE\n@\n10,10 \"\""},
        {L"LINE 0,0\n@\n\"\""},
        {L"ARC\n@\n10,10 20,0"},
        {L"ARC 0,0\n@\n20,0"},
        {L"ARC 0,0 10,10\n@\n"},
        {L"CIRCLE\n@\n5"},
        {L"CIRCLE 0,0\n@\n"},
        {L"ELLIPSE\n@\n100,0 40"},
        {L"ELLIPSE 0,0\n@\n40"},
        {L"ELLIPSE 0,0 100,0\n@\n"},
        {L"ERASE\n@\n"},
        {L"MOVE\n@\n0,0 1,0"},
        {L"MOVE " + l + L"\n@\n1,0"},
        {L"MOVE " + l + L" 0,0\n@\n"},
        {L"COPY " + l + L" 0,0\n@\n"},
        {L"ROTATE " + l + L"\n@\n0"},
        {L"ROTATE " + l + L" 0,0\n@\n"},
        {L"SCALE " + l + L" 0,0\n@\n"},
        {L"MIRROR " + l + L"\n@\n0,1 No"},
        {L"MIRROR " + l + L" 0,0\n@\nNo"},
        {L"MIRROR " + l + L" 0,0 0,1\n@\n"},
        {L"EXPLODE\n@\n"},
        {L"STRETCH\n@\n1e6,1e6 0,0 1,0"},
        {L"STRETCH -1e6,-1e6\n@\n0,0 1,0"},
        {L"STRETCH -1e6,-1e6 1e6,1e6\n@\n1,0"},
        {L"STRETCH -1e6,-1e6 1e6,1e6 0,0\n@\n"},
        {L"GRIP_STRETCH\n@\n0 \"\" 0,0 1,0"},
        {L"GRIP_STRETCH " + line + L"\n@\n\"\" 0,0 1,0"},
        {L"GRIP_STRETCH " + line + L" Point\n@\n\"\" 0,0 1,0"},
        {L"GRIP_STRETCH " + line + L" 0 \"\"\n@\n1,0"},
        {L"GRIP_STRETCH " + line + L" 0 \"\" 0,0\n@\n"},
        {L"UNDO\n@\n"},
        {L"SAVEAS\n@\n"},
        {L"SETVAR\n@\n1"},
        {L"SETVAR PICKBOX\n@\n", L"SETVAR PICKBOX 3\n"},
        {L"SETQ\n@\n1"},
        {L"SETQ POINTSONCUT\n@\n", L"SETQ POINTSONCUT nil\n"},
        {L"UCS\n@\n\"\" \"\"", L"UCS World\n"},
        {L"UCS Origin\n@\n", L"UCS World\n"},
        {L"UCS Z\n@\n", L"UCS World\n"},
        {L"UCS 0,0\n@\n\"\"", L"UCS World\n"},
        {L"UCS 0,0 1,0\n@\n", L"UCS World\n"},
        {L"PLAN\n@\n", L"PLAN World\n"},
        {L"VPOINT\n@\n", L"VPOINT 0,0,1\n"},
        {L"ARX\n@\nxyz.arx"},
        {L"OMRCUNITS\n@\n", L"OMRCUNITS 1000\n"},
        {L"OMRCSCALE\n@\n", L"OMRCSCALE 1\n"},
        {L"OMRCBAR\n@\n71 0,0 100,0 \"\""},
        {L"OMRCBAR 12\n@\n0,0 100,0 \"\""},
        {L"OMRCBAR 12 73\n@\n100,0 \"\""},
        {L"OMRCBAR 12 74 0,0\n@\n\"\""},
        {L"OMRCRING\n@\n75 400"},
        {L"OMRCRING 8\n@\n400"},
        {L"OMRCRING 8 77\n@\n"},
        {L"OMRCPLACE\n@\n0,0 1,0"},
        {L"OMRCPLACE 5\n@\n1,0"},
        {L"OMRCPLACE 5 0,0\n@\n"},
        {L"OMRCROW\n@\n" + path + L" 50 50 1 0 0 5 150 \"\""},
        {L"OMRCROW " + row + L"\n@\n50 50 1 0 0 5 150 \"\""},
        {L"OMRCROW " + row + L" " + path + L"\n@\n50 1 0 0 5 150 \"\""},
        {L"OMRCROW " + row + L" " + path + L" 50\n@\n1 0 0 5 150 \"\""},
        {L"OMRCROW " + row + L" " + path + L" 50 50\n@\n0 0 5 150 \"\""},
        {L"OMRCROW " + row + L" " + path + L" 50 50 Fixed\n@\n1 0 0 5 150 \"\""},
        {L"OMRCROW " + row + L" " + path + L" 50 50 1\n@\n0 5 150 \"\""},
        {L"OMRCROW " + row + L" " + path + L" 50 50 1 0\n@\n5 150 \"\""},
        {L"OMRCROW " + row + L" " + path + L" 50 50 1 0 0\n@\n150 \"\""},
        {L"OMRCROW " + row + L" " + path + L" 50 50 1 0 0 5\n@\n\"\""},
        {L"OMRCVARROW\n@\n\"\""},
        {L"OMRCCUT\n@\n1 [" + guide + L"]"},
        {L"OMRCCUT Plan\n@\n[" + guide + L"]"},
        {L"OMRCCUT Plan 1\n@\n"},
        {L"OMRCFORMWORK\n@\nSlab [" + guide + L"]"},
        {L"OMRCFORMWORK 300\n@\n[" + guide + L"]"},
        {L"OMRCFORMWORK 300 Slab\n@\n"},
        {L"OMRCCURRENTFORMWORK\n@\n"},
        {L"OMRCSECTION\n@\n1500,600"},
        {L"OMRCSECTION 1500,-100\n@\n"},
        {L"OMRCMAKECUTVIEW\nscale=@\n0"},
        {L"OMRCMAKECUTVIEW\ntitleTextHeight=@\n0"},
        {L"OMRCMAKECUTVIEW\ntitleBody=@\n0"},
        {L"OMRCEDITCUTVIEW\n@\n"},
        {L"OMRCEDITCUTVIEWDRAWING\n@\n\"\" !exit"},
        {L"OMRCBDESC\n@\n0,0"},
        {L"OMRCBARSCHEME\n@\nscope=0 1"},
        {L"OMRCBARSCHEME \"\"\ngapRatio=@\nscope=0 1"},
        {L"OMRCBARSCHEME \"\"\nrowAngle=@\nscope=0 1"},
        {L"OMRCBARSCHEME \"\"\ntextHeight=@\nscope=0 1"},
        {L"OMRCBARSCHEME \"\"\nviewAzimuth=@\nscope=0 1"},
        {L"OMRCBARSCHEME \"\"\nscope=@\n1"},
        {L"OMRCEXTRACTBAR\n@\n\"\""},
        {L"OMRCEXTRACTBAR 5\n@\n800,1300 0 \"\""},
        {L"OMRCEXTRACTBAR 5 4000,1500\n@\n0 \"\""},
        {L"OMRCEXTRACTBAR 5 4000,1500 4300,1300\n@\n\"\""},
        {L"OMRCEDITSUMMARY\n@\n"},
        {L"OMRCEDITSUMMARY [" + summaryPick + L"]\ntextHeight=@\n1"},
        {L"OMRCEDITSUMMARY [" + summaryPick + L"]\ngapRatio=@\n1"},
        {L"OMRCSCHEMEDESC\n@\n\"\""},
        {L"OMRCSCHEMEDESC " + summaryPick + L"\n@\n\"\""},
        {L"OMRCOBLIQUEDESC\n@\n30"},
        {L"OMRCOBLIQUEDESC [" + summaryPick + L"]\n@\n"},
        {L"OMRCSTIRRUPOPENING\n@\n\"\" 0"},
        {L"OMRCSTIRRUPOPENING " + summaryPick + L"\n@\n0"},
        {L"OMRCSTIRRUPOPENING " + summaryPick + L" \"\"\nfirstSideAngle=@\n0"},
        {L"OMRCSUMMARYALIGN\n@\n\"\""},
        {L"OMRCSUMMARYALIGN [" + summaryPick + L"]\n@\n"},
        {L"OMRCITEMRELAYING\n@\n\"\" target=8 1"},
        {L"OMRCITEMRELAYING [" + row + L"]\ntarget=@\n1"},
        {L"OMRCREPLACEALL\n@\n8 1"},
        {L"OMRCREPLACEALL 5\n@\n1"},
    };
    // The values the gate refuses: at whatever prompt, they stop the script
    // at their own line unless the prompt takes them as a text.
    const auto isGated = [](const std::wstring& answer) {
        return answer == L"nan" || answer == L"inf";
    };
    for (const Prompt& prompt : prompts) {
        for (const std::wstring& answer : hostile) {
            const std::wstring script = replaced(prompt.script, answer);
            SCOPED_TRACE(toUtf8(script.substr(0, 120)));
            const CaseTimeLimit limit(toUtf8(script.substr(0, 120)), kCaseTimeLimit);
            const Run run = runScript(script + L"\n");
            if (run.isOk)
                continue;
            if (isGated(answer))
                EXPECT_TRUE(run.diagnostic.starts_with(L"cadhost: test.scr:2: "))
                    << toUtf8(run.diagnostic);
            else
                EXPECT_TRUE(stoppedAtOrAfterItsAnswer(run.diagnostic)) << toUtf8(run.diagnostic);
        }
        SCOPED_TRACE(toUtf8(prompt.script.substr(0, 120)));
        EXPECT_EQ(savedAndDrawn(), "");
        if (!prompt.reset.empty())
            runScript(prompt.reset);
    }
}

TEST_F(HostileAnswers, TheSmallestCasesOfValuesOnceTakenAreRefusedAtTheirLine) {
    const std::wstring beyond = L"Invalid point: beyond the drawing's reach, 1e150 from the origin";
    struct Case {
        std::wstring script;
        std::wstring refusal;
    };
    const Case cases[] = {
        {L"OMRCBARSCHEME nan scope=0 1", L"Invalid number: \"nan\" is not finite"},
        {L"OMRCBARSCHEME inf scope=0 1", L"Invalid number: \"inf\" is not finite"},
        {L"OMRCBARSCHEME xyz scope=0 1",
         L"Invalid angle: a number of degrees is needed, or a selection"},
        {L"OMRCPLACE 5 -1e308,-1e308 1e308,1e308", beyond},
        {L"PLINE 1e308,1e308 -1e308,-1e308 \"\"", beyond},
        {L"UCS 1e308,0 \"\"", beyond},
        {L"OMRCSECTION 1e308,1e308 3000,3010", beyond},
        // A size whose bar or outline could not be drawn: the ring's stroke
        // and outline would leave the finite numbers.
        {L"OMRCRING 1e308", L"Invalid diameter: beyond the drawing's reach, 1e150 from the origin"},
        {L"OMRCRING 8 77 1.7e308",
         L"Invalid diameter: beyond the drawing's reach, 1e150 from the origin"},
        {L"OMRCBAR 1e151", L"Invalid diameter: beyond the drawing's reach, 1e150 from the origin"},
        {L"OMRCROW " + row + L" " + path + L" 50 50 1 1 1e308",
         L"Invalid outline width: beyond the drawing's reach, 1e150 from the origin"},
        {L"OMRCEXTRACTBAR xyz", L"No bar is filed under the item xyz; no summary is made"},
        // The next command's name is no item: the command is refused there,
        // and the summary it made before is taken back with it.
        {L"OMRCEXTRACTBAR 5 3000,1500 3300,1300 0 CIRCLE 0,0 1",
         L"No bar is filed under the item CIRCLE; no summary is made"},
        {L"GRIP_STRETCH " + line + L" -1 \"\" 0,0 1,0",
         L"Invalid grip index: the entity's grips are 0 to "},
        {L"GRIP_STRETCH " + line + L" 3 \"\" 0,0 1,0",
         L"Invalid grip index: the entity's grips are 0 to "},
        {L"GRIP_STRETCH " + line + L" Point 5000,5000 \"\" 0,0 1,0",
         L"No grip of the entity lies at the point"},
        // Answers a command once took and then made nothing of, in silence
        // or with the script going on past them.
        {L"OMRCBAR 12 72 0,0 0,0 \"\" OK",
         L"Invalid point: it is the point before it again, and a leg needs a length"},
        {L"OMRCBAR 12 72 0,0 \"\"", L"Invalid bar: a bar needs two points or more, and has 1"},
        {L"OMRCBAR 2000 72 0,0 1000,0 \"\" OK",
         L"Invalid bar: no leg of it is longer than its diameter, and filing drops such a leg at "
         L"an end, which leaves it none"},
        {L"OMRCSTIRRUPOPENING " + placement + L" \"\" enabled=1 1",
         L"Not a summary: the pick for \""},
        {L"OMRCVARROW " + row + L" 5 " + guide + L" 0 \"\"",
         L"Invalid segment: the row's bar has segments 0 to 0"},
        {L"OMRCVARROW " + row + L" 1 " + guide + L" 0 \"\"",
         L"Invalid segment: the row's bar has segments 0 to 0"},
        {L"OMRCEDITSUMMARY [" + line + L"] textHeight=0.003 1",
         L"No summary is picked (the selection found AcDbLine " + line + L"): nothing is edited"},
        {L"OMRCEDITSUMMARY \"\" textHeight=0.003 1", L"No summary is picked: nothing is edited"},
        {L"OMRCITEMRELAYING [" + line + L"] \"\" target=5 1",
         L"No bar is picked: a bar placement, a bar cut or a cut summary is needed; nothing is "
         L"relayed"},
        {L"OMRCPLACE 5 100,100,-5 100,100,-6",
         L"Invalid point: it lies on the origin or straight along the UCS's Z axis from it, which "
         L"gives the bar's first leg no direction in the UCS's XY plane"},
        // Enter that ended a command before it made anything, in silence,
        // the script going on past it.
        {L"ARC 0,0 10,10 \"\"", L"ARC made nothing: Enter ended it at \"Specify end point of "
                                L"arc:\" before it had what it needs; nothing is changed"},
        {L"PLINE 0,0 \"\"", L"PLINE made nothing: Enter ended it at \"Specify next point or "
                            L"[Arc/Undo]:\" before it had what it needs; nothing is changed"},
        {L"LINE 0,0 \"\"", L"LINE made nothing: Enter ended it at \"Specify next point:\" before "
                           L"it had what it needs; nothing is changed"},
        {L"OMRCPLACE 5 0,0 \"\"", L"OMRCPLACE made nothing: Enter ended it at \"Point on the X "
                                  L"axis:\" before it had what it needs; nothing is changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.script));
        hostTranscript().clear();
        const size_t entitiesBefore = modelSpaceEntities().size();
        const Run run = runScript(c.script + L"\nCIRCLE 0,0 1\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_TRUE(run.diagnostic.starts_with(L"cadhost: test.scr:1: " + c.refusal))
            << toUtf8(run.diagnostic);
        EXPECT_NE(hostTranscript().text().find(L"*" + c.refusal), std::wstring::npos)
            << toUtf8(hostTranscript().text());
        EXPECT_EQ(modelSpaceEntities().size(), entitiesBefore);
        EXPECT_EQ(savedAndDrawn(), "");
    }
}

// Enter that ended a command before it made anything let the script go on:
// ARC's third point left out, the LINE after it was drawn and the script
// ended well. It stops at the Enter's line; where Enter finishes what the
// command made, or takes what its prompt offers in angle brackets, the
// script goes on.
TEST_F(HostileAnswers, AnEnterThatEndsACommandBeforeItMadeAnythingStopsTheScript) {
    const size_t entitiesBefore = modelSpaceEntities().size();
    const Run stopped = runScript(L"ARC 0,0 10,10\n\"\"\nLINE 0,0 10,0 \"\"\n");
    EXPECT_FALSE(stopped.isOk);
    EXPECT_EQ(stopped.diagnostic,
              L"cadhost: test.scr:2: ARC made nothing: Enter ended it at \"Specify end point of "
              L"arc:\" before it had what it needs; nothing is changed");
    EXPECT_EQ(modelSpaceEntities().size(), entitiesBefore) << "the LINE after it ran";
    const std::wstring l = L"[" + line + L"]";
    const std::wstring goesOn[] = {
        L"LINE 0,0 10,0 \"\"",
        L"PLINE 0,0 10,0 \"\"",
        L"MIRROR " + l + L" 0,0 0,1 \"\"",
        L"GRIP_STRETCH " + line + L" 0 \"\" 0,0 1,0",
        L"UNDO \"\"",
        L"UCS \"\"",
        L"PLAN \"\"",
    };
    for (const std::wstring& script : goesOn) {
        SCOPED_TRACE(toUtf8(script));
        const Run run = runScript(script + L"\n");
        EXPECT_TRUE(run.isOk) << toUtf8(run.diagnostic);
    }
    EXPECT_EQ(savedAndDrawn(), "");
}

// A dialog's flag took any whole number: enabled=1000000000 opened a
// summary as 1 does, and a cut view's shown flag took up to 255. Each flag
// takes 0 or 1 alone, refused otherwise at its line in its own words.
TEST_F(HostileAnswers, AFlagOfADialogTakesOnly0Or1) {
    ASSERT_TRUE(
        runScript(L"OMRCPLACE 8 500,100 501,100\nOMRCEXTRACTBAR 8 1500,1500 1800,1300 30 \"\"\n")
            .isOk);
    const std::wstring stirrup = handlePick(modelSpaceEntities().back());
    const struct {
        std::wstring command;
        std::wstring entry;
        std::wstring refusal;
    } cases[] = {
        {L"OMRCSTIRRUPOPENING " + stirrup + L" \"\"", L"enabled=1000000000 1",
         L"Invalid enabled: 0 or 1 in dialog showDlgOpening"},
        {L"OMRCMAKECUTVIEW", L"titleShown=2 0", L"Invalid titleShown: 0 or 1 in dialog DrawCutDlg"},
        {L"OMRCBARSCHEME \"\"", L"showMainLabel=-1 scope=0 1",
         L"Invalid showMainLabel: 0 or 1 in dialog showSummaryDlg"},
        {L"OMRCEDITSUMMARY [" + summaryPick + L"]", L"drawBarWidth=5 1",
         L"Invalid drawBarWidth: 0 or 1 in dialog showDlgForEdit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.command));
        const size_t entitiesBefore = modelSpaceEntities().size();
        const Run run = runScript(c.command + L"\n" + c.entry + L"\nCIRCLE 0,0 1\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:2: " + c.refusal);
        EXPECT_EQ(modelSpaceEntities().size(), entitiesBefore);
    }
    EXPECT_EQ(savedAndDrawn(), "");
}

TEST_F(HostileAnswers, AnAngleOfAnyMagnitudeEndsAtOnce) {
    // The summary's description angle was brought into a turn a turn at a
    // time: 1e16 degrees never ended.
    for (const wchar_t* angle : {L"1e16", L"-1e16", L"1e150", L"1e300"}) {
        const std::wstring script = L"OMRCEDITSUMMARY [" + summaryPick + L"] descriptionAngle=" +
                                    angle + L" textHeight=" + angle + L" 1\n";
        SCOPED_TRACE(toUtf8(script));
        const Run run = [&] {
            const CaseTimeLimit limit(toUtf8(script), kCaseTimeLimit);
            return runScript(script);
        }();
        if (!run.isOk)
            EXPECT_TRUE(run.diagnostic.starts_with(L"cadhost: test.scr:1: "))
                << toUtf8(run.diagnostic);
        EXPECT_EQ(savedAndDrawn(), "");
    }
    const std::wstring angleOnly =
        L"OMRCEDITSUMMARY [" + summaryPick + L"] descriptionAngle=1e16 1\n";
    const CaseTimeLimit limit(toUtf8(angleOnly), kCaseTimeLimit);
    const Run run = runScript(angleOnly);
    EXPECT_TRUE(run.isOk) << toUtf8(run.diagnostic);
    EXPECT_EQ(savedAndDrawn(), "");
}

TEST_F(HostileAnswers, APointIsWithinReachInTheWorldNotOnlyInTheUcs) {
    const std::wstring beyond = L"Invalid point: beyond the drawing's reach, 1e150 from the origin";
    struct Case {
        const char* name;
        std::wstring script;
        int refusedAt;
    };
    const Case cases[] = {
        // 9e149 in the UCS lands at 1.8e150 in the world.
        {"a polyline's point", L"UCS Origin 9e149,9e149,0\nPLINE 9e149,9e149 100,100 \"\"", 2},
        {"a pick", L"UCS Origin 9e149,9e149,0\nERASE [9e149,0]", 2},
        // Each origin typed within the reach of the UCS before it.
        {"a chained UCS origin", L"UCS Origin 9e149,9e149,0\nUCS Origin 9e149,9e149,0", 2},
        {"a UCS by three points", L"UCS Origin 9e149,0,0\nUCS 9e149,0 \"\"", 2},
        {"a bar's point", L"UCS Origin -9e149,0,0\nOMRCBAR 12 70 0,0 -9e149,0 \"\"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostTranscript().clear();
        const size_t entitiesBefore = modelSpaceEntities().size();
        const Run run = runScript(c.script + L"\nCIRCLE 0,0 1\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic,
                  L"cadhost: test.scr:" + std::to_wstring(c.refusedAt) + L": " + beyond);
        EXPECT_EQ(modelSpaceEntities().size(), entitiesBefore);
        EXPECT_EQ(savedAndDrawn(), "");
        ASSERT_TRUE(runScript(L"UCS World\n").isOk);
    }
    // At the edge of the reach both ways, a point is taken.
    const Run edge = runScript(L"UCS Origin 5e149,0,0\nLINE 5e149,0 0,0 \"\"\nUCS World\n");
    EXPECT_TRUE(edge.isOk) << toUtf8(edge.diagnostic);
    EXPECT_EQ(savedAndDrawn(), "");
}

// A word where the relaying asks for the bar to change is no answer: the
// script stops at it, and the line after it never runs as a command.
TEST_F(HostileAnswers, AWordAtTheRelayingsFirstPromptStopsTheScript) {
    const size_t entitiesBefore = modelSpaceEntities().size();
    const Run run = runScript(L"OMRCITEMRELAYING xyz\nLINE 0,0 1,1 \"\"\n");
    EXPECT_FALSE(run.isOk);
    EXPECT_TRUE(run.diagnostic.starts_with(L"cadhost: test.scr:1: \"xyz\" is no answer to "))
        << toUtf8(run.diagnostic);
    EXPECT_EQ(modelSpaceEntities().size(), entitiesBefore);
}

/// A way into one dialog a command opens. `prepare` runs once first;
/// `open` runs the command up to the dialog, `answer` closes it and
/// `after` finishes the command. In them {cut} stands for the element's
/// cut, {placement} for a placement of item 5, {summary} for its summary,
/// {made} for the last entity `prepare` made and {barcut} for a bar cut.
/// `reset` runs after each case. What the cases change is saved and drawn
/// after each field, or with `makesNothing` (a dialog closed without
/// making anything) once after them all; with `makesOne`, each case that
/// goes through makes one entity, and what a field's cases made is undone.
struct DialogOpening {
    const wchar_t* dialog;
    const wchar_t* prepare;
    const wchar_t* open;
    const wchar_t* answer;
    const wchar_t* after;
    const wchar_t* reset = L"";
    bool makesOne = false;
    bool makesNothing = false;
};

void PrintTo(const DialogOpening& opening, std::ostream* out) {
    *out << toUtf8(opening.dialog);
}

/// A cut view of the element, made at 5000,1000.
constexpr const wchar_t* kCutView = L"OMRCMAKECUTVIEW !GenCutView {cut} \"\" 5000,1000 0 0";

/// Each dialog the commands open, reached with settings that put most of
/// its fields to use (a title shown, an opening enabled). The two dialogs
/// that make a cut view are closed without one: the first view would turn
/// the next OMRCMAKECUTVIEW to the cut line, and a section made in each
/// case would take a second or more a field. The view's settings are drawn
/// through the edit dialog, which takes the same fields.
constexpr DialogOpening kDialogOpenings[] = {
    {L"showSummaryDlg", L"", L"OMRCBARSCHEME \"\" scope=0", L"1", L"", L"", true},
    {L"showDlgItemExt", L"", L"OMRCEXTRACTBAR", L"5", L"3000,1500 3300,1300 0 \"\""},
    {L"showDlgParamExt", L"", L"OMRCEXTRACTBAR !param", L"1", L"5 3000,1500 3300,1300 0 \"\"", L"",
     true},
    {L"showDlgForEdit", L"", L"OMRCEDITSUMMARY [{summary}]", L"1", L""},
    {L"showDlgOpening",
     L"OMRCPLACE 8 500,100 501,100\nOMRCEXTRACTBAR 8 1500,1500 1800,1300 30 \"\"",
     L"OMRCSTIRRUPOPENING {made} \"\" enabled=1", L"1", L""},
    {L"showDlgReplaceAll", L"", L"OMRCREPLACEALL 5 8", L"1", L""},
    {L"showDlgItemRelaying", L"", L"OMRCITEMRELAYING [{placement}] \"\" target=8", L"1", L""},
    {L"DrawCutDlg", L"", L"OMRCMAKECUTVIEW titleShown=1 titlePrefix=Section", L"0", L"", L"", false,
     true},
    {L"CutDlg", kCutView,
     L"OMRCMAKECUTVIEW 6000,900 6000,1600 5900,1000 titleShown=1 titlePrefix=Section", L"0", L"",
     L"", false, true},
    {L"CutDlgEdit", kCutView, L"OMRCEDITCUTVIEW [{made}] titleShown=1 titlePrefix=Section", L"1",
     L""},
    {L"VisibilityInCutDlg", kCutView, L"OMRCEDITCUTVIEWDRAWING {barcut} \"\"", L"!exit", L""},
    {L"WarningDlg", L"OMRCBAR 12 9 0,0 1500,0 \"\"", L"OMRCBAR 12 9 0,0 1700,0 \"\"", L"6", L""},
    // An answer that renumbers the placed bar leaves item 5 unplaced: it is
    // placed again, so that the next case finds the same clash.
    {L"BarWarningDlg", L"", L"OMRCBAR 12 5 0,0 2000,0 \"\"", L"17", L"",
     L"OMRCPLACE 5 100,300 101,300"},
};

/// The dialogs of the libraries that no command opens: they ask about the
/// yard's bars, which no command files.
constexpr const wchar_t* kDialogsOfNoCommand[] = {L"SelectLMPosNum", L"BmWarningDlg"};

/// The names the stand-in dialog libraries give their dialogs, read from
/// their sources: each dialog is a frame dialog, or one a helper of a name
/// ending in "Dialog" makes, constructed with its name.
std::vector<std::wstring> definedDialogs() {
    const std::regex named(R"re((?:Dialog\s+\w+\s*[({]|Dialog\s*\()\s*L"(\w+)")re");
    std::vector<std::wstring> names;
    const std::filesystem::path standins = std::filesystem::path(OMRC_SOURCE_DIR) / "standins";
    for (const auto& library : std::filesystem::directory_iterator(standins)) {
        if (!library.is_directory() || !library.path().filename().string().ends_with("dialogs"))
            continue;
        for (const auto& source : std::filesystem::directory_iterator(library.path())) {
            if (source.path().extension() != ".cpp")
                continue;
            std::ifstream in(source.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string code = text.str();
            for (std::sregex_iterator found(code.begin(), code.end(), named), end; found != end;
                 ++found)
                names.push_back(fromUtf8((*found)[1].str()));
        }
    }
    return names;
}

TEST(HostileDialogCensus, TheTableReachesEveryDialogOfTheLibraries) {
    const std::vector<std::wstring> defined = definedDialogs();
    ASSERT_GT(defined.size(), 10u) << "the dialog libraries' sources were not read";
    for (const std::wstring& name : defined) {
        const bool isReached = std::ranges::any_of(
            kDialogOpenings, [&](const DialogOpening& o) { return name == o.dialog; });
        const bool isOfNoCommand =
            std::ranges::find(kDialogsOfNoCommand, name) != std::end(kDialogsOfNoCommand);
        EXPECT_TRUE(isReached || isOfNoCommand)
            << toUtf8(name) << " is a dialog no case of the dialog table reaches";
    }
}

/// One entry a dialog shows: its name and its value as shown.
struct ShownEntry {
    std::wstring name;
    std::wstring shown;
};

/// The entries of the dialog `name` as the transcript shows it first, and
/// whether it is modeless; nothing when it does not show.
std::optional<std::pair<std::vector<ShownEntry>, bool>> shownDialog(const std::wstring& transcript,
                                                                    const std::wstring& name) {
    bool isModeless = false;
    size_t at = transcript.find(L"[dialog " + name + L"]\n");
    if (at == std::wstring::npos) {
        at = transcript.find(L"[dialog " + name + L" open]\n");
        isModeless = true;
    }
    if (at == std::wstring::npos)
        return std::nullopt;
    std::vector<ShownEntry> entries;
    std::wistringstream lines(transcript.substr(transcript.find(L'\n', at) + 1));
    for (std::wstring line; std::getline(lines, line);) {
        if (line.starts_with(L'[') && line.ends_with(L']'))
            continue; // a button
        const size_t colon = line.find(L": ");
        if (colon == std::wstring::npos)
            break;
        entries.push_back({line.substr(0, colon), line.substr(colon + 2)});
    }
    return std::pair{entries, isModeless};
}

/// The hostile values a field's reader tells apart, by what the field
/// shows. A number field reads with one parser, to which nan, inf, a word,
/// a control character and a long text are all no finite number: nan
/// stands for them. A whole-number field takes nothing beyond its 32 bits,
/// so one magnitude past them stands for all, and its own extremes join. A
/// text field takes any text within its room: a text over it, an empty
/// one, a control character, a placeholder's mark alone, and a number.
std::vector<std::wstring> hostileValuesOfField(const std::wstring& shown) {
    const std::wstring five = std::wstring(70, L'0') + L"5";
    if (shown.starts_with(L'"'))
        return {std::wstring(300, L'x'), L"", L"\x01", L"&", L"-1"};
    if (shown.find(L'.') != std::wstring::npos)
        return {five,     L"1e308",  L"-1e308", L"1e16", L"-1e16",
                L"1e150", L"-1e150", L"nan",    L"-1",   L"0"};
    return {five, L"1e308", L"2147483647", L"-2147483648", L"nan", L"-1", L"0"};
}

/// How many entries a list field shows: each after its index
/// (`[0] "Beam" 1, [1] "Column" 0`), or one after another (`1 0 1`).
size_t listedEntries(const std::wstring& shown) {
    if (shown.starts_with(L'[')) {
        size_t count = 1;
        for (size_t at = shown.find(L", ["); at != std::wstring::npos;
             at = shown.find(L", [", at + 1))
            ++count;
        return count;
    }
    std::wistringstream listed(shown);
    return static_cast<size_t>(std::distance(std::istream_iterator<std::wstring, wchar_t>(listed),
                                             std::istream_iterator<std::wstring, wchar_t>()));
}

class HostileDialogFields : public HostileAnswers,
                            public testing::WithParamInterface<DialogOpening> {
protected:
    void SetUp() override {
        HostileAnswers::SetUp();
        // A layer of the bar group, which the summary dialogs offer by its
        // keyword: their layer checks have an entry to try.
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(acdbOpenObject(layers, db()->layerTableId(), AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"RC2_BARS");
        EXPECT_EQ(layers->add(layer), Acad::eOk);
        layer->close();
        layers->close();
        // The dialog libraries stay loaded between the commands that call
        // them, which would otherwise load and unload them each time.
        for (const ACHAR* library : {L"Korvane.dll", L"Miradex.dll", L"OmRcBar.dll"})
            held.push_back(LoadLibraryW(library));
    }
    void TearDown() override {
        for (const HMODULE library : held)
            if (library != nullptr)
                FreeLibrary(library);
        HostileAnswers::TearDown();
    }

    /// `script` with its placeholders put in.
    std::wstring expanded(std::wstring script) const {
        const std::pair<const wchar_t*, std::wstring> names[] = {{L"{cut}", cut},
                                                                 {L"{placement}", placement},
                                                                 {L"{summary}", summaryPick},
                                                                 {L"{made}", made},
                                                                 {L"{barcut}", barCut}};
        for (const auto& [name, value] : names)
            for (size_t at; (at = script.find(name)) != std::wstring::npos;)
                script.replace(at, std::wcslen(name), value);
        return script;
    }

    /// Runs `script` with `value` in place of @ under the time limit, and
    /// expects the dialog to open; how it ended.
    Run runCase(const std::wstring& script, const std::wstring& value) {
        const std::wstring run = replaced(script, value);
        const std::string name = toUtf8(run.substr(0, 160));
        SCOPED_TRACE(name);
        hostTranscript().clear();
        const Run ran = [&] {
            const CaseTimeLimit limit(name, kCaseTimeLimit);
            return runScript(run + L"\n");
        }();
        EXPECT_NE(hostTranscript().text().find(std::wstring(L"[dialog ") + GetParam().dialog),
                  std::wstring::npos)
            << "the dialog did not open";
        if (*GetParam().reset != L'\0')
            EXPECT_TRUE(runScript(std::wstring(GetParam().reset) + L"\n").isOk);
        return ran;
    }

    /// Runs the answer case: the value in place of the dialog's answer,
    /// taken or refused at its line.
    void runAnswerCase(const std::wstring& script, const std::wstring& value) {
        const Run ran = runCase(script, value);
        SCOPED_TRACE(toUtf8(replaced(script, value).substr(0, 160)));
        if (ran.isOk)
            return;
        if (value == L"nan")
            EXPECT_TRUE(ran.diagnostic.starts_with(L"cadhost: test.scr:2: "))
                << toUtf8(ran.diagnostic);
        else
            EXPECT_TRUE(stoppedAtOrAfterItsAnswer(ran.diagnostic)) << toUtf8(ran.diagnostic);
    }

    /// The reason the dialog gives for the token it refused at line 2;
    /// nothing for a stop anywhere else or by anything else (a line the
    /// script reader could not read).
    std::optional<std::wstring> dialogRefusal(const std::wstring& diagnostic) const {
        const std::wstring atLine = L"cadhost: test.scr:2: ";
        const std::wstring inDialog = std::wstring(L" in dialog ") + GetParam().dialog;
        if (!diagnostic.starts_with(atLine) || !diagnostic.ends_with(inDialog))
            return std::nullopt;
        std::wstring reason =
            diagnostic.substr(atLine.size(), diagnostic.size() - atLine.size() - inDialog.size());
        if (hostTranscript().text().find(L"[refused: " + reason + L"]\n") == std::wstring::npos)
            return std::nullopt;
        return reason;
    }

    /// Expects the field case that ended as `ran` to have reached its field
    /// on line 2: the field took the value (the script ran through, or the
    /// answers after it stopped it), or refused it there in its own words;
    /// a number field refuses nan.
    void expectReachedItsField(const Run& ran, const std::wstring& value) {
        if (ran.isOk) {
            EXPECT_NE(value, L"nan") << "a number field took nan";
            return;
        }
        // The field's own refusal: its words, or that the value does not
        // fit it; not a token that names no field.
        const std::optional<std::wstring> reason = dialogRefusal(ran.diagnostic);
        const bool isItsRefusal = reason && !reason->starts_with(L"no field ") &&
                                  !reason->starts_with(L"no button ") &&
                                  !reason->ends_with(L" is no field edit");
        const bool isAfterIt = ran.diagnostic.starts_with(L"cadhost: test.scr:3: ");
        EXPECT_TRUE(isItsRefusal || (isAfterIt && value != L"nan"))
            << "the script stopped before the field: " << toUtf8(ran.diagnostic);
    }

    std::wstring cut;
    std::wstring made;
    std::wstring barCut;
    std::vector<HMODULE> held;
};

TEST_P(HostileDialogFields, EachFieldTakesEachValueOrRefusesItAtItsLine) {
    const DialogOpening& opening = GetParam();
    cut = handlePick(modelSpaceEntitiesOf(L"OmRcFormworkCut").front());
    if (*opening.prepare != L'\0') {
        const Run prepared = runScript(expanded(opening.prepare) + L"\n");
        ASSERT_TRUE(prepared.isOk) << toUtf8(prepared.diagnostic);
    }
    made = handlePick(modelSpaceEntities().back());
    if (const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcBarCut"); !cuts.empty())
        barCut = handlePick(cuts.front());
    const std::wstring open = expanded(opening.open);
    const std::wstring rest = expanded(std::wstring(opening.answer) + L" " + opening.after);
    // The dialog's entries, as it shows them when it opens.
    hostTranscript().clear();
    const Run plain = runScript(open + L"\n" + rest + L"\n");
    ASSERT_TRUE(plain.isOk) << toUtf8(plain.diagnostic);
    const auto shown = shownDialog(hostTranscript().text(), opening.dialog);
    ASSERT_TRUE(shown) << toUtf8(opening.dialog) << " does not open:\n"
                       << toUtf8(hostTranscript().text());
    const auto& [entries, isModeless] = *shown;
    // The answer that closes it, or for a dialog beside the command, the
    // answer at the prompt where its buttons are pressed.
    for (const std::wstring& value : hostileValues())
        runAnswerCase(open + L"\n@\n" + expanded(opening.after), value);
    EXPECT_EQ(savedAndDrawn(), "");
    // A dialog beside the command takes no field edits, only its buttons.
    if (isModeless)
        return;
    for (const ShownEntry& entry : entries) {
        if (entry.name.find(L' ') != std::wstring::npos)
            continue; // a line the dialog shows
        SCOPED_TRACE(toUtf8(entry.name));
        const size_t entitiesBefore = modelSpaceEntities().size();
        const std::vector<std::wstring> values = hostileValuesOfField(entry.shown);
        size_t makingCases = 0;
        // The case of `value` in the token `edited`=@; an array's entry is
        // quoted, so that the script reader takes its brackets as text.
        const auto runValue = [&](const std::wstring& edited, const std::wstring& value) {
            const size_t before = modelSpaceEntities().size();
            const std::wstring token =
                edited.ends_with(L']') ? L"\"" + edited + L"=@\"" : edited + L"=@";
            const Run ran = runCase(open + L"\n" + token + L"\n" + rest, value);
            makingCases += modelSpaceEntities().size() > before ? 1 : 0;
            return ran;
        };
        // A field is set by its name, a list entry by entry; a name that is
        // neither a field nor a list with entries is a line the dialog
        // shows. The first value's case tells which: the form the dialog
        // lacks names no field, and the other is held to its line.
        std::optional<std::wstring> token;
        for (const std::wstring& tried : {entry.name, entry.name + L"[0]"}) {
            const Run ran = runValue(tried, values.front());
            if (dialogRefusal(ran.diagnostic) == L"no field \"" + tried + L"\"")
                continue;
            SCOPED_TRACE(toUtf8(tried) + " = " + toUtf8(values.front().substr(0, 20)));
            expectReachedItsField(ran, values.front());
            token = tried;
            break;
        }
        if (!token)
            continue;
        const bool isList = *token != entry.name;
        for (size_t index = 0; index < (isList ? listedEntries(entry.shown) : 1); ++index) {
            const std::wstring edited =
                isList ? entry.name + L"[" + std::to_wstring(index) + L"]" : entry.name;
            for (const std::wstring& value : values) {
                if (index == 0 && value == values.front())
                    continue; // the first case, run above
                SCOPED_TRACE(toUtf8(edited) + " = " + toUtf8(value.substr(0, 20)));
                expectReachedItsField(runValue(edited, value), value);
            }
        }
        if (!opening.makesNothing)
            EXPECT_EQ(savedAndDrawn(), "");
        // What the cases made goes, so that the drawing stays small.
        if (!opening.makesOne)
            continue;
        if (makingCases > 0)
            ASSERT_TRUE(runScript(L"UNDO " + std::to_wstring(makingCases) + L"\n").isOk);
        ASSERT_EQ(modelSpaceEntities().size(), entitiesBefore)
            << "a case that made an entity made more than one step";
    }
    if (opening.makesNothing)
        EXPECT_EQ(savedAndDrawn(), "");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HostileDialogFields, testing::ValuesIn(kDialogOpenings),
                         [](const testing::TestParamInfo<DialogOpening>& info) {
                             return toUtf8(info.param.dialog);
                         });

TEST_F(HostileAnswers, ASummaryAtTheAngleOfferedIsMadeAsAtAnyOther) {
    for (const wchar_t* angle : {L"0", L"30", L"\"\""}) {
        SCOPED_TRACE(toUtf8(angle));
        const size_t before = modelSpaceEntitiesOf(L"Korvane").size();
        const Run run =
            runScript(L"OMRCEXTRACTBAR 5 3000,1500 3300,1300 " + std::wstring(angle) + L" \"\"\n");
        ASSERT_TRUE(run.isOk) << toUtf8(run.diagnostic);
        EXPECT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), before + 1);
    }
    EXPECT_EQ(savedAndDrawn(), "");
}

/// The example's final drawing, out/beam.dxf, made once by the example run
/// as a user runs it; each case opens it in the session.
class ExampleDialogEntries : public ScriptSession {
protected:
    static void SetUpTestSuite() {
        exampleFolder = std::make_unique<TempFolder>();
        std::filesystem::create_directory(exampleFolder->path() / "out");
        example = runCadhost(exampleFolder->path(),
                             {std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr"});
    }
    static void TearDownTestSuite() { exampleFolder.reset(); }

    void SetUp() override {
        ScriptSession::SetUp();
        for (const ACHAR* module : {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx",
                                    L"OmRcFormwork.arx", L"OmShDescription.arx"})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false)) << toUtf8(module);
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    static std::unique_ptr<TempFolder> exampleFolder;
    static CadhostRun example;
    TempFolder folder;
};

std::unique_ptr<TempFolder> ExampleDialogEntries::exampleFolder;
CadhostRun ExampleDialogEntries::example;

// A dialog's array entry beyond the drawing's reach was taken: a placement
// moved by a matrix entry of 1e308 left a drawing no save could write, and
// an element counted 1e308 times labelled its bars "inf ks". Each entry is
// refused at its own line, in the words of its field, as a plain field's
// value is, and the drawing stays as it was and saves.
TEST_F(ExampleDialogEntries, AnEntryBeyondItsFieldIsRefusedAtItsLineAndChangesNothing) {
    ASSERT_EQ(example.status, 0) << joined(example.lines);
    const struct {
        std::wstring command;
        std::wstring entry;
        std::wstring refusal;
    } cases[] = {
        {L"OMRCREPLACEALL 6 1", L"\"matrix[0]=1e308\" 1",
         L"Invalid matrix[0]: a number from -1e150 up to 1e150 in dialog showDlgReplaceAll"},
        {L"OMRCITEMRELAYING [h:1E] \"\" target=6", L"\"matrix[0]=1e308\" 1",
         L"Invalid matrix[0]: a number from -1e150 up to 1e150 in dialog showDlgItemRelaying"},
        {L"OMRCBARSCHEME \"\" scope=1 formworkChoice=1 \"formworkFlags[0]=1\" "
         L"\"formworkFlags[1]=0\" \"formworkFlags[2]=0\" \"formworkFlags[3]=0\"",
         L"\"elementCounts[0]=1e308\" 1",
         L"Invalid elementCounts[0]: a number from -1e150 up to 1e150 in dialog showSummaryDlg"},
    };
    const std::wstring drawing = fromUtf8((exampleFolder->path() / "out" / "beam.dxf").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.command));
        ASSERT_TRUE(runScript(L"OPEN Dxf \"" + drawing + L"\"\n").isOk);
        AcDbDatabase& db = *acdbHostApplicationServices()->workingDatabase();
        const std::string before = comparableDxf(db, folder.path() / "before.dxf");
        hostTranscript().clear();
        const Run run = runScript(c.command + L"\n" + c.entry + L"\nCIRCLE 0,0 1\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:2: " + c.refusal);
        EXPECT_EQ(comparableDxf(db, folder.path() / "after.dxf"), before)
            << "the drawing changed:\n"
            << toUtf8(hostTranscript().text());
        const std::wstring saved = fromUtf8((folder.path() / "saved").string());
        const Run saves = runScript(L"SAVEAS Binary \"" + saved + L".cdwg\"\nSAVEAS Dxf \"" +
                                    saved + L".dxf\"\n");
        EXPECT_TRUE(saves.isOk) << toUtf8(saves.diagnostic);
    }
}

} // namespace
