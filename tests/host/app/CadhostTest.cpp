// cadhost run as a separate program, from another working directory: it must
// find the two deliverables in its own folder, start them, show them a drawing
// and stop them, in that order, and fail when a module is missing.
#include "tests/host/win/TempFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct CadhostRun {
    int status = -1;
    std::vector<std::string> lines;
};

/// Runs cadhost with arguments in folder, its transcript going to a file there.
CadhostRun runCadhost(const fs::path& folder, std::vector<std::string> arguments) {
    const std::string program = std::string(OMRC_MODULE_DIR) + "/cadhost";
    const fs::path transcript = folder / "transcript.txt";
    arguments.insert(arguments.begin(), {program, "--transcript", transcript.string()});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    CadhostRun run;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << program;
    int waitStatus = 0;
    if (spawned == 0 && waitpid(pid, &waitStatus, 0) == pid && WIFEXITED(waitStatus))
        run.status = WEXITSTATUS(waitStatus);
    std::ifstream in(transcript);
    for (std::string line; std::getline(in, line);)
        run.lines.push_back(line);
    return run;
}

std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream text;
    for (const std::string& line : lines)
        text << line << '\n';
    return text.str();
}

/// True when expected appear in lines in this order, other lines between.
bool appearInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    auto next = lines.begin();
    for (const std::string& line : expected) {
        next = std::find(next, lines.end(), line);
        if (next == lines.end())
            return false;
        ++next;
    }
    return true;
}

TEST(CadhostTest, StartsBothModulesShowsThemADrawingAndStopsThem) {
    TempFolder workingFolder;
    const CadhostRun run = runCadhost(workingFolder.path(), {});
    EXPECT_EQ(run.status, 0) << joined(run.lines);
    const std::vector<std::string> expected = {
        "cadhost: loaded Korvane.arx (interface 18)",
        "cadhost: Korvane.arx answered 0 to message 1",
        "cadhost: loaded Miradex.arx (interface 17)",
        "cadhost: Miradex.arx answered 0 to message 1",
        "cadhost: new drawing",
        "cadhost: Korvane.arx answered 0 to message 3",
        "cadhost: Miradex.arx answered 0 to message 3",
        "cadhost: Korvane.arx answered 0 to message 4",
        "cadhost: Miradex.arx answered 0 to message 4",
        "cadhost: drawing closed",
        "cadhost: Miradex.arx answered 0 to message 2",
        "cadhost: unloaded Miradex.arx",
        "cadhost: Korvane.arx answered 0 to message 2",
        "cadhost: unloaded Korvane.arx",
    };
    EXPECT_TRUE(appearInOrder(run.lines, expected)) << joined(run.lines);
    EXPECT_EQ(run.lines.back(), expected.back()) << "nothing may run after the last unload";
}

TEST(CadhostTest, FailsWithoutItsModules) {
    TempFolder workingFolder;
    TempFolder emptyModules;
    const CadhostRun run = runCadhost(workingFolder.path(), {"--module-dir", emptyModules.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(appearInOrder(run.lines, {"cadhost: cannot load Korvane.arx",
                                          "cadhost: cannot load Miradex.arx"}))
        << joined(run.lines);
    EXPECT_FALSE(appearInOrder(run.lines, {"cadhost: new drawing"}));
}

TEST(CadhostTest, RefusesUnknownArguments) {
    TempFolder workingFolder;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"script.txt"},
                                               {"--module-dir"},
                                               {"--module-dir", "/no/such/folder"},
                                               {"--verbose"}}) {
        EXPECT_EQ(runCadhost(workingFolder.path(), arguments).status, 2) << arguments.front();
    }
}

}  // namespace
