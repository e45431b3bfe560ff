// A small drawing made by the real modules from a script: the section of a
// beam made an element "Beam", two bars placed in it, a section across them
// and its cut view below.
#pragma once

#include "tests/support/ScriptSession.h"

#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

namespace omrc::test {

inline constexpr const wchar_t* kBeamWithCutView =
    L"SETVAR MEASUREMENT 1\n"
    L"OMRCUNITS 1000\n"
    L"OMRCBAR 16 1 0,0 1000,0 \"\"\n"
    L"OMRCBAR 12 2 0,0 1000,0 \"\"\n"
    L"PLINE 7000,0 7300,0 7300,400 \"\"\n"
    L"LINE 7000,0 7000,400 \"\"\n"
    L"LINE 7000,400 7300,400 \"\"\n"
    L"OMRCCUT B-B 1 [7150,0 7000,200 7150,400]\n"
    L"OMRCFORMWORK 2000 Beam [7150,0]\n"
    L"OMRCPLACE 1 7050,50 7051,50\n"
    L"OMRCPLACE 2 7050,350 7051,350\n"
    L"OMRCSECTION 7150,-100 7150,500\n"
    L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 scaleTextShown=1 titlePrefix=Section "
    L"\"titleBody=A - A\" titleTextHeight=50 !GenCutView 7150,200 \"\" 9000,-3000 0 9000,-3950 0 "
    L"0\n";

/// A script session with the bar, summary, cut-view and formwork modules
/// loaded.
class CutViewModulesSession : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        for (const wchar_t* module :
             {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx", L"OmRcFormwork.arx"})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false)) << toUtf8(module);
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }
};

/// The modules loaded and the beam with its cut view drawn.
class BeamWithCutViewSession : public CutViewModulesSession {
protected:
    void SetUp() override {
        CutViewModulesSession::SetUp();
        if (HasFatalFailure())
            return;
        const Run made = runScript(kBeamWithCutView);
        ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    }
};

} // namespace omrc::test
