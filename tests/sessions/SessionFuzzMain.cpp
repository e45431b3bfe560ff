// session_fuzz: the long run of the session fuzzer. Draws sessions from a
// range of seeds, checks every command, and shrinks each session that fails
// a check to the fewest commands that still fail it, written as a script.
//
//   session_fuzz [--sessions N] [--first-seed S] [--length L]
//                [--ignore CHECK,...] [--out DIR] [--shrink RUNS] [--keep-all 1]
//                [--time-limit SECONDS]
//   session_fuzz --replay SCRIPT [--ignore CHECK,...] [--time-limit SECONDS]
//
// N sessions (100) from seed S (1) on, each of L commands (60). Checks named
// by --ignore are made but not reported (faults known already). Found
// sessions go to DIR (sessions-found) as seed-S-CHECK.scr; the session
// running is kept in DIR/running.scr, so that a crash leaves it. The exit
// status is 1 when a check failed. A failing session is shrunk in at most
// RUNS runs of it (400; 0 keeps it whole). --keep-all 1 writes every
// session that held as seed-S.scr too, to see what the generator draws. A
// refused command stays in a session and in its script, marked "; refused".
// --replay runs one script so, every command checked but those --ignore
// names and each marked refused expected to be refused, and says what failed.
// A command that runs longer than SECONDS (10; 0 for no limit) is a hang:
// the process says which and ends with status 3, the session so far kept in
// running.scr. A run ends with a census: per command, how many were drawn,
// taken and refused, and in how many sessions a row was taken.
#include "tests/sessions/SessionFuzz.h"
#include "tests/support/EditorFixture.h"

#include "host/app/HostCommands.h"
#include "host/rx/AcRxDynamicLinker.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

struct Options {
    int sessions = 100;
    uint64_t firstSeed = 1;
    int length = 60;
    std::set<std::string> ignored;
    std::filesystem::path out = "sessions-found";
    std::filesystem::path replay;
    int shrinkRuns = 400;
    bool keepAll = false;
    double timeLimit = 10;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--sessions")
            options.sessions = std::atoi(value.c_str());
        else if (option == "--first-seed")
            options.firstSeed = std::strtoull(value.c_str(), nullptr, 10);
        else if (option == "--length")
            options.length = std::atoi(value.c_str());
        else if (option == "--keep-all")
            options.keepAll = value == "1";
        else if (option == "--shrink")
            options.shrinkRuns = std::atoi(value.c_str());
        else if (option == "--replay")
            options.replay = value;
        else if (option == "--out")
            options.out = value;
        else if (option == "--time-limit")
            options.timeLimit = std::atof(value.c_str());
        else if (option == "--ignore") {
            std::istringstream names(value);
            for (std::string name; std::getline(names, name, ',');)
                options.ignored.insert(name);
        } else
            return false;
    }
    return argc % 2 == 1 && options.sessions > 0 && options.length > 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace omrc::sessions;
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs("usage: session_fuzz [--sessions N] [--first-seed S] [--length L] "
                   "[--ignore CHECK,...] [--out DIR] [--shrink RUNS] [--keep-all 1] "
                   "[--time-limit SECONDS] | --replay SCRIPT\n",
                   stderr);
        return 2;
    }
    std::filesystem::create_directories(options.out);
    const std::filesystem::path out = std::filesystem::absolute(options.out);
    omrc::test::resetEditorState();
    registerHostCommands();
    if (!loadSessionModules()) {
        std::fputs("session_fuzz: a module did not load\n", stderr);
        return 2;
    }
    if (!options.replay.empty()) {
        const std::vector<SessionCommand> session = readSession(options.replay);
        std::optional<Finding> finding;
        {
            // The drawings close before the modules go.
            SessionRunner runner(out / "work");
            runner.ignore(options.ignored);
            runner.limitEachCommandTo(options.timeLimit);
            finding = runner.run(session, SessionRunner::Marks::held);
            if (finding)
                std::printf("session_fuzz: after command %zu the check \"%s\" fails: %s\n",
                            finding->command + 1, finding->check.c_str(), finding->detail.c_str());
            else
                std::printf("session_fuzz: %zu commands ran, every check holds\n",
                            runner.ran().size());
        }
        acrxDynamicLinker->unloadAllApps();
        removeHostCommands();
        return finding ? 1 : 0;
    }
    std::map<std::string, int> found;
    long commands = 0;
    long drawn = 0;
    Census census;
    {
        SessionRunner runner(out / "work");
        runner.ignore(options.ignored);
        runner.limitEachCommandTo(options.timeLimit);
        for (int index = 0; index < options.sessions; ++index) {
            const uint64_t seed = options.firstSeed + static_cast<uint64_t>(index);
            std::printf("session_fuzz: seed %llu\n", static_cast<unsigned long long>(seed));
            std::fflush(stdout);
            runner.keepSessionIn(out / "running.scr");
            const FuzzedSession session = fuzzSession(runner, seed, options.length);
            runner.keepSessionIn({});
            commands += static_cast<long>(runner.runCount());
            drawn += session.drawn;
            census.add(session.commands);
            if (!session.finding) {
                if (options.keepAll)
                    writeSession(out / ("seed-" + std::to_string(seed) + ".scr"),
                                 {"A session the session fuzzer drew from seed " +
                                  std::to_string(seed) + "; every check held."},
                                 session.commands);
                continue;
            }
            const Finding& finding = *session.finding;
            ++found[finding.check];
            std::printf("session_fuzz: seed %llu fails \"%s\" after command %zu: %s\n",
                        static_cast<unsigned long long>(seed), finding.check.c_str(),
                        finding.command + 1, finding.detail.c_str());
            std::fflush(stdout);
            const std::vector<SessionCommand> shrunk =
                shrinkSession(runner, session.commands, finding, options.shrinkRuns);
            Finding shown = finding;
            shown.command = shrunk.size() - 1;
            const std::optional<Finding> again = runner.run(shrunk, SessionRunner::Marks::held);
            if (again)
                shown = *again;
            const std::filesystem::path script =
                out / ("seed-" + std::to_string(seed) + "-" + finding.check + ".scr");
            writeSession(script, findingHeader(seed, shown, shrunk), shrunk);
            std::printf("session_fuzz: shrunk to %zu commands: %s\n", shrunk.size(),
                        script.string().c_str());
            // The script is run once more as --replay runs it: say when it
            // does not fail as the session did.
            if (!again || again->check != finding.check)
                std::printf("session_fuzz: replayed, the shrunk session %s\n",
                            again ? ("fails \"" + again->check + "\" instead").c_str()
                                  : "keeps every check");
        }
    }
    std::printf("session_fuzz: %d sessions, %ld commands run (%ld drawn)", options.sessions,
                commands, drawn);
    for (const auto& [check, count] : found)
        std::printf(", %d failing \"%s\"", count, check.c_str());
    std::printf("\n%s", census.text().c_str());
    std::filesystem::remove(out / "running.scr");
    acrxDynamicLinker->unloadAllApps();
    removeHostCommands();
    return found.empty() ? 0 : 1;
}
