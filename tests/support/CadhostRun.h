// cadhost run as a user runs it: a separate program started in a folder of
// the test's own, its transcript read back line by line.
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace omrc::test {

struct CadhostRun {
    int status = -1;
    std::vector<std::string> lines;
};

/// Runs cadhost with arguments in folder, its transcript going to a file there.
inline CadhostRun runCadhost(const std::filesystem::path& folder,
                             std::vector<std::string> arguments) {
    const std::string program = std::string(OMRC_MODULE_DIR) + "/cadhost";
    const std::filesystem::path transcript = folder / "transcript.txt";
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

inline std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream text;
    for (const std::string& line : lines)
        text << line << '\n';
    return text.str();
}

/// True when expected appear in lines in this order, other lines between.
inline bool appearInOrder(const std::vector<std::string>& lines,
                          const std::vector<std::string>& expected) {
    auto next = lines.begin();
    for (const std::string& line : expected) {
        next = std::find(next, lines.end(), line);
        if (next == lines.end())
            return false;
        ++next;
    }
    return true;
}

/// The whole of a file the run wrote.
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The texts of a picture, in the order drawn.
inline std::vector<std::string> pictureTexts(const std::string& svg) {
    std::vector<std::string> texts;
    const std::regex text(R"(<text [^>]*>([^<]*)</text>)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it)
        texts.push_back((*it)[1]);
    return texts;
}

} // namespace omrc::test
