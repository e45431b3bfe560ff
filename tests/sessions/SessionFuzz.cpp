// Fuzzed sessions: the generator and the runner taking turns.
#include "tests/sessions/SessionFuzz.h"

#include "tests/sessions/SessionGenerator.h"

#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace omrc::sessions {

// Each turn draws one command for the drawing as the last step left it, runs it, and tells the
// generator whether it ran. The session ends at length commands run, at 3 times length drawn, or
// at the first finding.
FuzzedSession fuzzSession(SessionRunner& runner, uint64_t seed, int length, bool isChecked) {
    FuzzedSession session;
    SessionGenerator generator(seed);
    // Which commands run back to back: a source of its own, so that the
    // commands drawn stay those of the seed.
    SessionRandom chains(seed ^ 0x5EC7105u);
    int chained = 0;
    runner.startDrawing();
    // Commands that do not run are drawn again, a few times over at most.
    while (static_cast<int>(runner.runCount()) < length && session.drawn < 3 * length) {
        const std::wstring command = generator.next(lookAtDrawing());
        ++session.drawn;
        if (chained == 0 && chains.oneIn(8))
            chained = chains.between(1, 3);
        // While checking, the command that would bring the run count to length is not chained: at
        // length 10 with 9 run, 9 + 1 < 10 is false. Without checking, each step is chained.
        const bool isChained =
            !isChecked || (chained > 0 && static_cast<int>(runner.runCount()) + 1 < length);
        chained = std::max(0, chained - 1);
        const SessionRunner::Step step = runner.step(command, isChained);
        generator.ran(step.isRun);
        if (step.finding) {
            session.finding = step.finding;
            break;
        }
    }
    session.commands = runner.ran();
    return session;
}

void Census::add(const std::vector<SessionCommand>& session) {
    ++sessions;
    bool hasRow = false;
    for (const SessionCommand& command : session) {
        // Without a space, find gives npos and substr takes the whole line.
        std::string name = toUtf8(command.line.substr(0, command.line.find(L' ')));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        Count& count = commands[name];
        ++count.drawn;
        // The conditional picks the counter itself to raise, so drawn stays the sum of taken and
        // refused.
        ++(command.isRefused ? count.refused : count.taken);
        hasRow = hasRow || (name == "OMRCROW" && !command.isRefused);
    }
    // A session counts once, however many rows it took.
    sessionsWithRows += hasRow ? 1 : 0;
}

std::string Census::text() const {
    std::string text = "command                  drawn  taken  refused\n";
    for (const auto& [name, count] : commands) {
        char line[128];
        // snprintf stops at the size of line, so an overlong name cuts its row short instead of
        // writing past the buffer.
        std::snprintf(line, sizeof line, "%-24s %6d %6d %8d\n", name.c_str(), count.drawn,
                      count.taken, count.refused);
        text += line;
    }
    return text + "rows taken in " + std::to_string(sessionsWithRows) + " of " +
           std::to_string(sessions) + " sessions\n";
}

std::vector<std::string> findingHeader(uint64_t seed, const Finding& finding,
                                       const std::vector<SessionCommand>& commands) {
    // finding.command counts from 0 and the header from 1, so index 0 reads as command 1. An index
    // outside commands makes at throw.
    const std::wstring& last = commands.at(finding.command).line;
    return {"A session the session fuzzer drew from seed " + std::to_string(seed) + ", shrunk.",
            "After command " + std::to_string(finding.command + 1) + " (" +
                toUtf8(last.substr(0, last.find(L' '))) + ") the check \"" + finding.check +
                "\" fails:",
            finding.detail,
            "The checks run after every command (tests/sessions/SessionRunner.h); cadhost",
            "runs the commands alone, up to the first one marked refused."};
}

bool loadSessionModules() {
    bool isOk = true;
    // loadModule stands before isOk in the condition, so a module that fails does not keep the
    // later ones from being tried; one failure still makes the result false.
    for (const wchar_t* module : {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx",
                                  L"OmRcFormwork.arx", L"OmShDescription.arx"})
        isOk = acrxDynamicLinker->loadModule(module, false) && isOk;
    return isOk;
}

} // namespace omrc::sessions
