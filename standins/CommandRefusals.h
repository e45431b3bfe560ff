// How the stand-in commands refuse an answer that cannot be meant (a depth
// of 0, an item that is no number, a group of no bars): the message goes to
// the transcript as the user sees it, and a running script stops at the
// answer's line, as at any bad answer. Nothing is made or changed. A status
// a command reports goes out in words.
#pragma once

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ge/TypedGeometry.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/rx/AdsDefs.h"
#include "host/rx/NumberText.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

/// Refuses the answer just given with `message`, as the host does.
using ::refuseAnswer;

/// Refuses a pick of an entity of another kind than the prompt asks for,
/// as the host does.
using ::refusePickOfOtherKind;

/// Whether a size typed (a diameter, a width) lies within the drawing's
/// reach, where what it gives can still be drawn and saved; one beyond it
/// is refused as "Invalid WHAT: beyond the drawing's reach, ...".
inline bool isSizeWithinReach(double size, std::wstring_view what) {
    if (std::fabs(size) <= ge::kMostCoordinate)
        return true;
    refuseAnswer(L"Invalid " + std::wstring(what) + L": " + ge::kBeyondReach);
    return false;
}

/// The whole of an answer as a finite number; white space before it is
/// passed over, as the commands always have.
inline std::optional<double> finiteNumberOf(const ACHAR* text) {
    return finiteNumberIn(text, LeadingBlanks::skipped);
}

/// A number typed at `prompt`, taken whole however many digits it has;
/// nothing for a cancelled prompt, or for an answer that is no finite
/// number, which is refused as `refusal`.
inline std::optional<double> askNumber(const ACHAR* prompt, std::wstring_view refusal) {
    std::wstring text;
    if (getWholeString(prompt, text) != RTNORM)
        return std::nullopt;
    const std::optional<double> value = finiteNumberOf(text.c_str());
    if (!value)
        refuseAnswer(refusal);
    return value;
}

/// The whole of an answer as a whole number from `least` to `most`.
inline std::optional<long> wholeNumberOf(const ACHAR* text, long least, long most) {
    return wholeNumberIn(text, least, most, LeadingBlanks::skipped);
}

/// A status in words, its name and number beside it for a look-up:
/// "key not found (eKeyNotFound, 22)".
inline std::wstring statusInWords(Acad::ErrorStatus es) {
    return std::wstring(acadErrorStatusMeaning(es)) + L" (" + acadErrorStatusText(es) + L", " +
           std::to_wstring(static_cast<int>(es)) + L")";
}

} // namespace standin
