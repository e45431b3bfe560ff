// SETQ from a script: T, nil, numbers and text as a user types them; SETVAR
// and the undo step it keeps.
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/LispSymbols.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

namespace {

using namespace omrc::test;

class HostVariableCommandsTest : public ScriptSession {};

TEST_F(HostVariableCommandsTest, SetqBindsAndUnbindsASymbol) {
    struct Case {
        const wchar_t* script;
        int type;
    };
    for (const Case& c :
         {Case{L"SETQ POINTSONCUT T", RTT}, Case{L"SETQ POINTSONCUT 2.5", RTREAL},
          Case{L"SETQ POINTSONCUT yes", RTSTR}, Case{L"SETQ POINTSONCUT nil", RTNIL}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.script)));
        ASSERT_TRUE(runScript(c.script).isOk);
        resbuf* value = nullptr;
        ASSERT_EQ(acedGetSym(L"POINTSONCUT", &value), RTNORM);
        EXPECT_EQ(value->restype, c.type);
        acutRelRb(value);
    }
}

// A drawing's value that SETVAR changes is an undo step of its own, which U
// takes back; a value set to what it was, or an editor's value, keeps none,
// and U after it undoes the command before.
TEST_F(HostVariableCommandsTest, SetvarKeepsAnUndoStepOnlyForADrawingValueItChanges) {
    struct Case {
        const char* name;
        const wchar_t* setvar;
        const wchar_t* undone;
    };
    const Case cases[] = {
        {"ortho turned on", L"SETVAR ORTHOMODE 1", L"Undone: SETVAR\n"},
        {"ortho left off", L"SETVAR ORTHOMODE 0", L"Undone: LINE\n"},
        {"an editor's value", L"SETVAR PICKBOX 5", L"Undone: LINE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runScript(L"LINE 0,0 10,0 \"\"\n" + std::wstring(c.setvar)).isOk);
        hostTranscript().clear();
        ASSERT_TRUE(runScript(L"U").isOk);
        EXPECT_NE(hostTranscript().text().find(c.undone), std::wstring::npos)
            << testing::PrintToString(hostTranscript().text());
        EXPECT_FALSE(acdbHostApplicationServices()->workingDatabase()->orthomode());
    }
}

} // namespace
