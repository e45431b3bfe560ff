// The editor layer's answer to the lower layers' user hooks: text goes to the
// transcript and questions to the scripted answers. Set when the host library
// loads, before any module can be loaded or any message box shown.
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/UserHooks.h"

namespace {

void showInTranscript(std::wstring_view text) {
    hostTranscript().append(text);
}

std::optional<int> takeScriptedInteger(std::wstring_view question, std::span<const int> allowed) {
    return hostScriptedAnswers().takeInteger(question, allowed);
}

[[maybe_unused]] const bool userHooksSet = [] {
    UserHooks& hooks = hostUserHooks();
    hooks.show = showInTranscript;
    hooks.askInteger = takeScriptedInteger;
    return true;
}();

} // namespace
