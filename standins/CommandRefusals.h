// How the stand-in commands refuse an answer that cannot be meant (a depth
// of 0, an item that is no number, a group of no bars): the message goes to
// the transcript as the user sees it, and a running script stops at the
// answer's line, as at any bad answer. Nothing is made or changed.
#pragma once

#include "host/db/AcutPrintf.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/rx/AdsDefs.h"

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <optional>

namespace standin {

/// Refuses the answer just given with `message`.
inline void refuseAnswer(const ACHAR* message) {
    acutPrintf(L"\n*%ls*\n", message);
    hostScriptedAnswers().refuseLast(message);
}

/// The whole of `text` as a finite number; nothing for an empty text, a
/// text with more than a number, or a number out of range (NaN, infinity).
inline std::optional<double> finiteNumberOf(const ACHAR* text) {
    ACHAR* end = nullptr;
    const double value = std::wcstod(text, &end);
    if (end == text || *end != L'\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The whole of `text` as a whole number from `least` to `most`; nothing
/// otherwise (an empty text, letters, a number beyond the range).
inline std::optional<long> wholeNumberOf(const ACHAR* text, long least, long most) {
    ACHAR* end = nullptr;
    errno = 0;
    const long value = std::wcstol(text, &end, 10);
    if (end == text || *end != L'\0' || errno == ERANGE || value < least || value > most)
        return std::nullopt;
    return value;
}

} // namespace standin
