// Fuzzed sessions: the generator and the runner taking turns.
#include "tests/sessions/SessionFuzz.h"

#include "tests/sessions/SessionGenerator.h"

#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

namespace omrc::sessions {

FuzzedSession fuzzSession(SessionRunner& runner, uint64_t seed, int length) {
    FuzzedSession session;
    SessionGenerator generator(seed);
    runner.startDrawing();
    // Commands that do not run are drawn again, a few times over at most.
    while (static_cast<int>(runner.runCount()) < length && session.drawn < 3 * length) {
        const std::wstring command = generator.next(lookAtDrawing());
        ++session.drawn;
        const SessionRunner::Step step = runner.step(command);
        generator.ran(step.isRun);
        if (step.finding) {
            session.finding = step.finding;
            break;
        }
    }
    session.commands = runner.ran();
    return session;
}

std::vector<std::string> findingHeader(uint64_t seed, const Finding& finding,
                                       const std::vector<SessionCommand>& commands) {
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
    for (const wchar_t* module : {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx",
                                  L"OmRcFormwork.arx", L"OmShDescription.arx"})
        isOk = acrxDynamicLinker->loadModule(module, false) && isOk;
    return isOk;
}

} // namespace omrc::sessions
