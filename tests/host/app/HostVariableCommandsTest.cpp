// SETQ from a script: T, nil, numbers and text as a user types them.
#include "tests/support/ScriptSession.h"

#include "host/db/ResultBuffers.h"
#include "host/ed/LispSymbols.h"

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

} // namespace
