// A script session that runs the example, examples/beam.scr, with the real
// modules: run in a folder of its own, where the example writes its files
// to out/.
#pragma once

#include "tests/support/ScriptSession.h"
#include "tests/support/TempFolder.h"

#include "host/app/CommandFrame.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace omrc::test {

class ExampleSession : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        for (const ACHAR* module : {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx",
                                    L"OmRcFormwork.arx", L"OmShDescription.arx"})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false)) << toUtf8(module);
        workingFolder = std::filesystem::current_path();
        std::filesystem::create_directory(folder.path() / "out");
        std::filesystem::current_path(folder.path());
    }
    void TearDown() override {
        std::filesystem::current_path(workingFolder);
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// Runs the host's command `name`, which takes no answer.
    static void runHostCommand(const ACHAR* name) {
        const CommandOutcome outcome = runCommand(*acedRegCmds->lookupCmd(name));
        EXPECT_FALSE(outcome.isFailed) << toUtf8(outcome.failure);
    }

    TempFolder folder;
    std::filesystem::path workingFolder;
};

} // namespace omrc::test
