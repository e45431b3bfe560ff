// The session fuzzer in the test command: sessions drawn from a fixed set
// of seeds, every command checked (SessionRunner.h), and the sessions it
// found, shrunk, replayed with the same checks. A seed that fails prints
// its session shrunk, as a script to keep in tests/fixtures/sessions.
#include "tests/sessions/SessionFuzz.h"
#include "tests/sessions/SessionGenerator.h"
#include "tests/support/CommandReferenceHeadings.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/ExampleSession.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace omrc::sessions;
using omrc::test::ExampleSession;

/// The seeds the test command replays, and how many commands each runs: a
/// plain range, not seeds chosen because they pass, as long as a few
/// CPU-minutes allow.
constexpr uint64_t kFirstSeed = 1;
constexpr uint64_t kSeedCount = 32;
constexpr int kLength = 60;
/// A command that runs longer is a hang (the sanitizers slow it down).
constexpr double kTimeLimit = 60;
constexpr int kShrinkRuns = 12;

class SessionFuzzTest : public ExampleSession, public testing::WithParamInterface<uint64_t> {};

TEST_P(SessionFuzzTest, EveryCommandOfTheSeedsSessionKeepsTheChecks) {
    SessionRunner runner(folder.path() / "session");
    runner.limitEachCommandTo(kTimeLimit);
    const FuzzedSession session = fuzzSession(runner, GetParam(), kLength);
    EXPECT_EQ(runner.runCount(), static_cast<size_t>(kLength))
        << "the session ran short: most commands drawn did not run";
    if (!session.finding)
        return;
    const Finding& finding = *session.finding;
    // A few runs shrink it, so that a failing seed costs the test command
    // little more; session_fuzz --first-seed S --sessions 1 shrinks further.
    const std::vector<SessionCommand> shrunk =
        shrinkSession(runner, session.commands, finding, kShrinkRuns);
    const std::filesystem::path script = folder.path() / "shrunk.scr";
    writeSession(
        script,
        findingHeader(GetParam(), {shrunk.size() - 1, finding.check, finding.detail}, shrunk),
        shrunk);
    std::ifstream written(script);
    ADD_FAILURE() << "after command " << finding.command + 1 << " the check \"" << finding.check
                  << "\" fails: " << finding.detail << "\nshrunk:\n"
                  << written.rdbuf();
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, SessionFuzzTest,
                         testing::Range(kFirstSeed, kFirstSeed + kSeedCount));

// The replayed seeds' sessions take every command of the reference at least
// once, so that no command goes unchecked: the list is the reference's own
// headings. The sessions run unchecked here, as the seeds draw them.
TEST_F(ExampleSession, TheReplayedSeedsTakeEveryCommandOfTheReference) {
    const std::vector<std::string> reference =
        omrc::test::referenceCommands(std::filesystem::path(OMRC_SOURCE_DIR) / "docs/commands.md");
    ASSERT_GT(reference.size(), 40u) << "the reference's headings were not read";
    Census census;
    {
        SessionRunner runner(folder.path() / "session");
        runner.limitEachCommandTo(kTimeLimit);
        for (uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeedCount; ++seed)
            census.add(fuzzSession(runner, seed, kLength, false).commands);
    }
    for (const std::string& name : reference) {
        const auto count = census.commands.find(name);
        EXPECT_TRUE(count != census.commands.end() && count->second.taken > 0)
            << name << " is never taken by the replayed seeds (drawn "
            << (count == census.commands.end() ? 0 : count->second.drawn) << " times)";
    }
    EXPECT_GT(census.sessionsWithRows * 2, census.sessions) << census.text();
}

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
    const std::vector<SessionCommand> session = readSession(script);
    ASSERT_FALSE(session.empty());
    SessionRunner runner(folder.path() / "session");
    // Commands marked refused run as the session ran them, and must be
    // refused again.
    const std::optional<Finding> finding = runner.run(session, SessionRunner::Marks::held);
    if (finding)
        ADD_FAILURE() << "after command " << finding->command + 1 << " ("
                      << toUtf8(session.at(finding->command).line) << ") the check \""
                      << finding->check << "\" fails: " << finding->detail;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FoundSessionTest, testing::ValuesIn(foundSessions()));

// A cut view given up after it made its bar cuts, at each point it gives up
// there, leaves every object as it was: the bar cuts it made leave their
// placements, and the command's end cuts no placement again in the other
// view of the element (which lost its cut of one bar to EXPLODE).
TEST_F(ExampleSession, ACutViewGivenUpAfterItsBarCutsLeavesTheDrawingAsItWas) {
    const std::vector<SessionCommand> session =
        readSession(std::filesystem::path(OMRC_SOURCE_DIR) /
                    "tests/fixtures/sessions/a-cut-view-given-up-cuts-no-bar-in-another-view.scr");
    ASSERT_FALSE(session.empty());
    // The kept session's last command up to the question it gives up at.
    const std::wstring& last = session.back().line;
    const size_t question = last.find(L" 9000,-6000");
    ASSERT_NE(question, std::wstring::npos);
    std::wstring prefix;
    for (size_t i = 0; i + 1 < session.size(); ++i)
        prefix += session[i].line + L"\n";
    struct Case {
        const char* name;
        const wchar_t* answers;
    };
    const Case cases[] = {
        {"left unanswered at the question", L" 9000,-6000 0 9000,-6700 0"},
        {"answered no at the question", L" No"},
        {"cancelled at the view's position", L" Yes nowhere"},
    };
    SessionRunner runner(folder.path() / "session");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.startDrawing();
        ASSERT_TRUE(omrc::test::runScriptText(prefix).isOk);
        const std::string before = omrc::test::comparableDxf(
            *acdbHostApplicationServices()->workingDatabase(), folder.path() / "before.dxf");
        omrc::test::runScriptText(last.substr(0, question) + c.answers + L"\n");
        const std::string after = omrc::test::comparableDxf(
            *acdbHostApplicationServices()->workingDatabase(), folder.path() / "after.dxf");
        const auto parted = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
        EXPECT_TRUE(after == before)
            << "the DXF saves part at line " << std::count(before.begin(), parted.first, '\n') + 1;
    }
}

/// A refused command stays in the session it was given in, marked, and a
/// replay of the session's script runs it and expects it refused again.
class KeptSessionTest : public ExampleSession {};

TEST_F(KeptSessionTest, ARefusedCommandIsKeptMarkedAndReplayedAsItRan) {
    SessionRunner runner(folder.path() / "session");
    runner.startDrawing();
    for (const wchar_t* line : {L"LINE 0,0 100,0 \"\"", L"CIRCLE 0,0 nan", L"CIRCLE 0,0 5"})
        EXPECT_FALSE(runner.step(line).finding) << toUtf8(line);
    const std::vector<SessionCommand> ran = runner.ran();
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(runner.runCount(), 2u) << "a refused command that changed nothing counts as no run";
    EXPECT_FALSE(ran[0].isRefused);
    EXPECT_TRUE(ran[1].isRefused);
    EXPECT_EQ(toUtf8(ran[1].why), "Invalid number: \"nan\" is not finite");

    const std::filesystem::path script = folder.path() / "kept.scr";
    writeSession(script, {"kept"}, ran);
    const std::vector<SessionCommand> read = readSession(script);
    ASSERT_EQ(read.size(), ran.size());
    for (size_t i = 0; i < ran.size(); ++i) {
        EXPECT_EQ(read[i].line, ran[i].line);
        EXPECT_EQ(read[i].isRefused, ran[i].isRefused) << toUtf8(ran[i].line);
        EXPECT_EQ(read[i].why, ran[i].why);
    }
    const std::optional<Finding> replayed = runner.run(read, SessionRunner::Marks::held);
    EXPECT_FALSE(replayed) << replayed->detail;
    EXPECT_EQ(runner.ran().size(), 3u);

    // A script that no longer runs as it is marked: the replay says where.
    struct Case {
        size_t flipped;
        const char* said;
    };
    for (const Case& c : {Case{1, "was refused (Invalid number"}, Case{2, "ran, where"}}) {
        std::vector<SessionCommand> marked = read;
        marked[c.flipped].isRefused = !marked[c.flipped].isRefused;
        const std::optional<Finding> finding = runner.run(marked, SessionRunner::Marks::held);
        ASSERT_TRUE(finding) << c.flipped;
        EXPECT_EQ(finding->check, "replay");
        EXPECT_EQ(finding->command, c.flipped);
        EXPECT_NE(finding->detail.find(c.said), std::string::npos) << finding->detail;
        EXPECT_FALSE(runner.run(marked, SessionRunner::Marks::ignored)) << c.flipped;
    }
}

// Commands run back to back and a file's edit are kept in a script and
// replayed as they ran: the edit as the runner's own step, which cadhost
// passes by, and the file it edited opened as another program left it.
TEST_F(KeptSessionTest, ChainedCommandsAndAFilesEditAreKeptAndReplayed) {
    SessionRunner runner(folder.path() / "session");
    runner.startDrawing();
    EXPECT_FALSE(runner.step(L"LINE 0,0 100,0 \"\"", true).finding);
    EXPECT_FALSE(runner.step(L"LINE 0,50 100,50 \"\"").finding);
    const std::vector<SeenEntity> lines = lookAtDrawing();
    ASSERT_EQ(lines.size(), 2u);
    const std::wstring first = lines[0].pick.substr(2);
    for (const std::wstring& line :
         {L"SAVEAS Dxf e.dxf", L"EDITDXF e.dxf erase h:0 0", L"EDITDXF e.dxf value 7FFF 0"})
        EXPECT_FALSE(runner.step(line).finding) << toUtf8(line);
    EXPECT_TRUE(runner.step(L"EDITDXF e.dxf erase " + first + L" 0", true).isRun);
    const SessionRunner::Step opened = runner.step(L"OPEN Dxf e.dxf");
    EXPECT_FALSE(opened.finding) << opened.finding->check << ": " << opened.finding->detail;
    EXPECT_EQ(lookAtDrawing().size(), 1u) << "the edited file opens without the line it lost";

    const std::vector<SessionCommand> ran = runner.ran();
    ASSERT_EQ(ran.size(), 7u);
    EXPECT_TRUE(ran[3].isRefused && ran[4].isRefused) << "an edit that finds nothing to edit";
    const std::filesystem::path script = folder.path() / "kept.scr";
    writeSession(script, {"kept"}, ran);
    std::ifstream written(script);
    const std::string text((std::istreambuf_iterator<char>(written)), {});
    EXPECT_NE(text.find("\n;@ EDITDXF e.dxf erase " + toUtf8(first) + " 0 ; chained\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nLINE 0,0 100,0 \"\" ; chained\n"), std::string::npos) << text;
    const std::vector<SessionCommand> read = readSession(script);
    ASSERT_EQ(read.size(), ran.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].line, ran[i].line);
        EXPECT_EQ(read[i].isChained, ran[i].isChained) << toUtf8(read[i].line);
        EXPECT_EQ(read[i].isRefused, ran[i].isRefused) << toUtf8(read[i].line);
    }
    const std::optional<Finding> replayed = runner.run(read, SessionRunner::Marks::held);
    EXPECT_FALSE(replayed) << replayed->check << ": " << replayed->detail;
}

TEST_F(KeptSessionTest, AReplayWithoutItsRefusedCommandsNoLongerRunsAsWritten) {
    // The kept session's refused cut view used up handles that the last
    // command's picks name.
    const std::vector<SessionCommand> session = readSession(
        std::filesystem::path(OMRC_SOURCE_DIR) /
        "tests/fixtures/sessions/a-refused-cut-view-uses-up-handles-later-picks-name.scr");
    std::vector<SessionCommand> unrefused;
    std::copy_if(session.begin(), session.end(), std::back_inserter(unrefused),
                 [](const SessionCommand& command) { return !command.isRefused; });
    ASSERT_EQ(unrefused.size() + 1, session.size());
    SessionRunner runner(folder.path() / "session");
    const std::optional<Finding> finding = runner.run(unrefused, SessionRunner::Marks::held);
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->check, "replay");
    EXPECT_EQ(finding->command + 1, unrefused.size());
    EXPECT_NE(finding->detail.find("nothing to pick at h:2C"), std::string::npos)
        << finding->detail;
}

} // namespace

// A record of a DXF file that the drawing opened from it lacks is accounted
// for only by a line that names it as the object lost or erased: a lost
// link that points at it, or another object's loss, leaves it unnamed.
TEST(UnnamedLossTest, ARecordTheOpenedDrawingLacksIsNamedLostOrErased) {
    const auto record = [](const std::string& type, const std::string& handle) {
        return "  0\n" + type + "\n  5\n" + handle + "\n330\n1F\n";
    };
    const std::string file = record("LINE", "1E") + record("OMRCBARREFERENCE", "1A") + "  0\nEOF\n";
    const std::string withoutBar = record("LINE", "1E") + "  0\nEOF\n";
    const std::string renumbered =
        record("LINE", "1E") + record("OMRCBARREFERENCE", "2A") + "  0\nEOF\n";
    struct Case {
        const char* name;
        const std::string& opened;
        std::string said;
        std::optional<std::string> unnamed;
    };
    const Case cases[] = {
        {"kept", file, "", std::nullopt},
        {"made afresh under another handle", renumbered, "", std::nullopt},
        {"named lost", withoutBar,
         "cadhost: new drawing\ncadhost: lost object 1A (OmRcBarReference): its record cannot be "
         "read; the drawing opens without it\n",
         std::nullopt},
        {"named erased", withoutBar,
         "cadhost: opened e1.dxf\nThe bar h:1A is erased: its cut in a view is not in the "
         "drawing\n",
         std::nullopt},
        {"said nothing of", withoutBar, "cadhost: opened e1.dxf\n", "1A OMRCBARREFERENCE"},
        {"only linked to", withoutBar,
         "cadhost: lost the link from object 11 (OmRcFormworkCut) to object 1A, which the file "
         "lacks\n",
         "1A OMRCBARREFERENCE"},
        {"another object lost", withoutBar, "cadhost: lost object 1AB (OmRcBarReference): x\n",
         "1A OMRCBARREFERENCE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unnamedLoss(file, c.opened, c.said), c.unnamed) << c.name;
}
