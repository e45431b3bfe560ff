// Answers at the prompts of the command reference that no room, no number
// and no saved drawing can take: each is taken whole or refused at its
// prompt in words, the script stops at that line, and the drawing still
// saves in both forms. A number of many digits is the number it writes, and
// an angle turns as far as its remainder of a turn does.
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbCircle.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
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
        {"a copy carried to 1e308", L"COPY " + outline + L" 0,0 1e308,1e308,1e308",
         L"Invalid answer: it would carry entity " + outlineHandle + L" " + beyond},
        {"a bar moved to 1e308", L"MOVE " + placement + L" 0,0 1e308,0",
         L"Invalid answer: it would carry entity " + placement.substr(2) + L" " + beyond},
        {"a scale factor of 1e300", L"SCALE " + outline + L" 0,0 1e300",
         L"Invalid answer: it would carry entity " + outlineHandle + L" " + beyond},
        {"a stretch to 1e308", L"STRETCH 2900,-10 3100,600 0,0 1e308,0",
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
        {"a row offset of a word", row + L"NaN", L"Invalid number"},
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

} // namespace
