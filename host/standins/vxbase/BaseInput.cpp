// The base module's input functions, answered by the host's script: a text
// answer is what the user types at the prompt (numbers as the host shows
// them, angles in degrees), a point answer a picked point.
#include "core/UnitsAndInputs.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/WinTypes.h"

#include <cmath>
#include <cwchar>
#include <numbers>
#include <optional>
#include <string>
#include <type_traits>

namespace {

// The input statuses of the host.
constexpr Adesk::Int32 kInputNormal = 5100;
constexpr Adesk::Int32 kInputNone = 5000;
constexpr Adesk::Int32 kInputCancel = -5002;
constexpr Adesk::Int32 kInputKeyword = -5005;

/// Shows the prompt and answers it as the question the script answers.
std::wstring showPrompt(const ACHAR* prompt) {
    const std::wstring question = prompt != nullptr ? prompt : L"";
    hostTranscript().append(question + L"\n");
    return question;
}

/// Shows the prompt and takes the typed answer; nullopt when the script has none.
std::optional<std::wstring> takeTyped(const ACHAR* prompt) {
    return hostScriptedAnswers().takeText(showPrompt(prompt));
}

/// The number a typed text holds whole; nullopt for any other text.
std::optional<double> parseNumber(const std::wstring& text) {
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end == text.c_str() || *end != L'\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// Takes a number: kInputNormal with it stored, kInputNone for an empty
/// answer, kInputKeyword for a word, kInputCancel when the script has none.
Adesk::Int32 takeNumber(const ACHAR* prompt, double* result) {
    const std::optional<std::wstring> typed = takeTyped(prompt);
    if (!typed)
        return kInputCancel;
    if (typed->empty())
        return kInputNone;
    const std::optional<double> value = parseNumber(*typed);
    if (!value)
        return kInputKeyword;
    if (result != nullptr)
        *result = *value;
    return kInputNormal;
}

}  // namespace

/// The keywords are the host's business; the stand-in accepts any word.
OM_EXPORT Adesk::Int32 VXinitGet(Adesk::Int32 /*flags*/, const ACHAR* /*keywords*/) {
    return kInputNormal;
}

/// An angle typed in degrees, stored in radians.
OM_EXPORT Adesk::Int32 VXgetAngle(double* angle, const ACHAR* prompt, const double* /*basePoint*/,
                                  double /*referenceAngle*/) {
    double degrees = 0.0;
    const Adesk::Int32 status = takeNumber(prompt, &degrees);
    if (status == kInputNormal && angle != nullptr)
        *angle = degrees * std::numbers::pi / 180.0;
    return status;
}

OM_EXPORT Adesk::Int32 VXgetDist(double* distance, const ACHAR* prompt, const double* /*basePoint*/) {
    return takeNumber(prompt, distance);
}

/// A distance typed at the drawing's scale.
OM_EXPORT Adesk::Int32 VXgetDistScale(double* distance, const ACHAR* prompt,
                                      const double* basePoint, double scale) {
    const Adesk::Int32 status = VXgetDist(distance, prompt, basePoint);
    if (status == kInputNormal && distance != nullptr)
        *distance *= scale;
    return status;
}

OM_EXPORT Adesk::Int32 VXgetPoint(double* point, const ACHAR* prompt, const double* /*basePoint*/) {
    const std::optional<AcGePoint3d> picked = hostScriptedAnswers().takePoint(showPrompt(prompt));
    if (!picked)
        return kInputCancel;
    if (point != nullptr) {
        point[0] = picked->x;
        point[1] = picked->y;
        point[2] = picked->z;
    }
    return kInputNormal;
}

using Units = UnitsAndInputs;
static_assert(std::is_same_v<decltype(&VXinitGet), Units::VXinitGetFunction>);
static_assert(std::is_same_v<decltype(&VXgetAngle), Units::VXgetAngleFunction>);
static_assert(std::is_same_v<decltype(&VXgetDist), Units::VXgetDistFunction>);
static_assert(std::is_same_v<decltype(&VXgetDistScale), Units::VXgetDistScaleFunction>);
static_assert(std::is_same_v<decltype(&VXgetPoint), Units::VXgetPointFunction>);
