// The session fuzzer in the test command: sessions drawn from a fixed set
// of seeds, every command checked (SessionRunner.h), and the sessions it
// found, shrunk, replayed with the same checks. A seed that fails prints
// its session shrunk, as a script to keep in tests/fixtures/sessions.
#include "tests/sessions/SessionFuzz.h"
#include "tests/support/ExampleSession.h"

#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace omrc::sessions;
using omrc::test::ExampleSession;

/// The seeds the test command replays, and how many commands each runs.
/// Seeds whose sessions keep every check, among them each that once met a
/// fault mended since; a seed that meets a fault being mended joins once it
/// keeps them. More seeds keep them than the list holds: it stays a few
/// CPU-minutes long.
constexpr uint64_t kSeeds[] = {1, 3, 4, 5, 6, 7, 10, 12, 16, 17, 20, 23, 35, 36, 41, 49, 56};
constexpr int kLength = 60;

class SessionFuzzTest : public ExampleSession, public testing::WithParamInterface<uint64_t> {};

TEST_P(SessionFuzzTest, EveryCommandOfTheSeedsSessionKeepsTheChecks) {
    SessionRunner runner(folder.path() / "session");
    const FuzzedSession session = fuzzSession(runner, GetParam(), kLength);
    EXPECT_EQ(session.commands.size(), static_cast<size_t>(kLength))
        << "the session ran short: most commands drawn did not run";
    if (!session.finding)
        return;
    const Finding& finding = *session.finding;
    const std::vector<std::wstring> shrunk =
        shrinkSession(runner, session.commands, finding.check, 150);
    std::ostringstream script;
    for (const std::string& line :
         findingHeader(GetParam(), {shrunk.size() - 1, finding.check, finding.detail}, shrunk))
        script << "; " << line << "\n";
    for (const std::wstring& command : shrunk)
        script << toUtf8(command) << "\n";
    ADD_FAILURE() << "after command " << finding.command + 1 << " the check \"" << finding.check
                  << "\" fails: " << finding.detail << "\nshrunk:\n"
                  << script.str();
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, SessionFuzzTest, testing::ValuesIn(kSeeds));

/// The sessions the fuzzer found, each kept as a script.
std::vector<std::string> foundSessions() {
    std::vector<std::string> names;
    const std::filesystem::path folder =
        std::filesystem::path(OMRC_SOURCE_DIR) / "tests/fixtures/sessions";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".scr")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FoundSessionTest : public ExampleSession, public testing::WithParamInterface<std::string> {};

TEST_P(FoundSessionTest, EveryCommandKeepsTheChecks) {
    const std::filesystem::path script =
        std::filesystem::path(OMRC_SOURCE_DIR) / "tests/fixtures/sessions" / (GetParam() + ".scr");
    const std::vector<std::wstring> session = readSession(script);
    ASSERT_FALSE(session.empty());
    SessionRunner runner(folder.path() / "session");
    // The last command may be one that stopped the script: refused, it
    // must leave the entities as they were.
    const std::optional<Finding> finding = runner.run(session, /*skipRefused=*/true);
    EXPECT_GE(runner.ran().size() + 1, session.size()) << "a command before the last was refused";
    if (finding)
        ADD_FAILURE() << "after command " << finding->command + 1 << " ("
                      << toUtf8(session.at(finding->command)) << ") the check \"" << finding->check
                      << "\" fails: " << finding->detail;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FoundSessionTest, testing::ValuesIn(foundSessions()));

} // namespace
