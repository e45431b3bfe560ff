// The command reference, docs/commands.md, has an entry for every command
// the host registers once it has loaded every module cadhost loads: a
// heading "### NAME", or one that names several commands ("### MOVE, COPY").
#include "tests/support/CommandReferenceHeadings.h"
#include "tests/support/ScriptSession.h"

#include "host/ed/AcEdCommand.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// The command names the reference's "### " headings give.
std::set<std::string> namesDocumented() {
    const std::vector<std::string> names =
        referenceCommands(std::filesystem::path(OMRC_SOURCE_DIR) / "docs/commands.md");
    return {names.begin(), names.end()};
}

class CommandReference : public ScriptSession {
protected:
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }
};

TEST_F(CommandReference, EveryRegisteredCommandHasItsEntry) {
    for (const ACHAR* module : {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx", L"OmRcFormwork.arx",
                                L"OmShDescription.arx"})
        ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false)) << toUtf8(module);
    const std::set<std::string> documented = namesDocumented();
    ASSERT_FALSE(documented.empty()) << "docs/commands.md has no command headings";
    std::set<std::string> registered;
    for (const AcEdCommand* command : acedRegCmds->registeredCommands())
        registered.insert(toUtf8(command->globalName()));
    EXPECT_GT(registered.size(), 40u) << "the host's and the modules' commands";
    for (const std::string& name : registered)
        EXPECT_TRUE(documented.contains(name)) << name << " has no entry in docs/commands.md";
}

} // namespace
