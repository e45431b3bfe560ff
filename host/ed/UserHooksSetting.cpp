// The editor layer's answer to the lower layers' user hooks: text goes to the
// transcript and questions to the scripted answers. Set when the host library
// loads, before any module can be loaded or any message box shown.
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/UserHooks.h"

#include <algorithm>

namespace {

void showInTranscript(std::wstring_view text) {
    hostTranscript().append(text);
}

/// A number, or a word naming one of the allowed values (a message box's
/// "Yes"), matched as a keyword: without regard to case, the name's leading
/// capitals its shortest abbreviation.
std::optional<int> takeScriptedInteger(std::wstring_view question, std::span<const int> allowed,
                                       std::wstring_view names) {
    using Kind = ScriptedAnswers::Kind;
    if (names.empty())
        return hostScriptedAnswers().takeInteger(question, allowed);
    constexpr Kind kAccepted[] = {Kind::integer, Kind::keyword};
    const std::optional<ScriptedAnswer> answer =
        hostScriptedAnswers().takeOneOf({question, kAccepted, allowed, names});
    if (!answer)
        return std::nullopt;
    if (const int* number = std::get_if<int>(&*answer))
        return *number;
    const auto* keyword = std::get_if<KeywordAnswer>(&*answer);
    size_t index = 0;
    for (size_t start = 0; keyword != nullptr && start < names.size(); ++index) {
        const size_t end = std::min(names.find(L' ', start), names.size());
        if (names.substr(start, end - start) == keyword->word)
            return index < allowed.size() ? std::optional<int>(allowed[index]) : std::nullopt;
        start = end + 1;
    }
    return std::nullopt;
}

[[maybe_unused]] const bool userHooksSet = [] {
    UserHooks& hooks = hostUserHooks();
    hooks.show = showInTranscript;
    hooks.askInteger = takeScriptedInteger;
    return true;
}();

} // namespace
