// The base module's input functions, answered by the host's script: a text
// answer is what the user types at the prompt (numbers as the host shows
// them, angles in degrees), a point answer a picked point. A word is a
// keyword only where the host's acedInitGet before the call offers it.
#include "core/AngleUtilities.h"
#include "core/UnitsAndInputs.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ge/TypedGeometry.h"
#include "host/rx/AdsDefs.h"
#include "host/rx/NumberText.h"
#include "host/win/WinTypes.h"

#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace {

using Kind = ScriptedAnswers::Kind;

/// Takes a number typed at `prompt`: RTNORM with it stored, RTNONE for an
/// empty answer, RTKWORD for a keyword of the acedInitGet before it (kept
/// for acedGetInput; with arbitrary input, any word), RTCAN when the script
/// has none. Any other answer is no number and no keyword: it is refused
/// as `refusal`, RTERROR. The settings of acedInitGet are used up, as by
/// the host's own input.
Adesk::Int32 takeNumber(const ACHAR* prompt, double* result, const ACHAR* refusal) {
    const InputSettings settings = takeInputSettings();
    const bool arbitrary = (settings.flags & RSG_OTHER) != 0;
    constexpr Kind kKinds[] = {Kind::text, Kind::keyword, Kind::cancel};
    const std::optional<ScriptedAnswer> answer = hostScriptedAnswers().takeOneOf(
        {showInputPrompt(prompt, L""), kKinds, {}, settings.keywords, arbitrary});
    if (!answer || ScriptedAnswers::kindOf(*answer) == Kind::cancel)
        return RTCAN;
    if (const KeywordAnswer* keyword = std::get_if<KeywordAnswer>(&*answer)) {
        keepLastKeyword(keyword->word);
        return RTKWORD;
    }
    const std::wstring& typed = std::get<std::wstring>(*answer);
    if (typed.empty())
        return RTNONE;
    const std::optional<double> value = finiteNumberIn(typed, LeadingBlanks::skipped);
    if (!value) {
        refuseAnswer(refusal);
        return RTERROR;
    }
    if (result != nullptr)
        *result = *value;
    return RTNORM;
}

} // namespace

/// The keywords are the host's business; the stand-in accepts any word.
OM_EXPORT Adesk::Int32 VXinitGet(Adesk::Int32 /*flags*/, const ACHAR* /*keywords*/) {
    return RTNORM;
}

/// An angle typed in degrees, stored in radians; the commands that ask
/// for one check its range.
OM_EXPORT Adesk::Int32 VXgetAngle(double* angle, const ACHAR* prompt, const double* /*basePoint*/,
                                  double /*referenceAngle*/) {
    double degrees = 0.0;
    const Adesk::Int32 status = takeNumber(prompt, &degrees, L"Invalid angle");
    if (status == RTNORM && angle != nullptr)
        *angle = radiansFromDegrees(degrees);
    return status;
}

/// A distance within the drawing's reach; one beyond it is refused.
OM_EXPORT Adesk::Int32 VXgetDist(double* distance, const ACHAR* prompt,
                                 const double* /*basePoint*/) {
    double typed = 0.0;
    const Adesk::Int32 status = takeNumber(prompt, &typed, L"Invalid distance");
    if (status == RTNORM && std::fabs(typed) > ge::kMostCoordinate) {
        refuseAnswer(std::wstring(L"Invalid distance: ") + ge::kBeyondReach);
        return RTERROR;
    }
    if (status == RTNORM && distance != nullptr)
        *distance = typed;
    return status;
}

/// A distance typed at the drawing's scale.
OM_EXPORT Adesk::Int32 VXgetDistScale(double* distance, const ACHAR* prompt,
                                      const double* basePoint, double scale) {
    const Adesk::Int32 status = VXgetDist(distance, prompt, basePoint);
    if (status == RTNORM && distance != nullptr)
        *distance *= scale;
    return status;
}

OM_EXPORT Adesk::Int32 VXgetPoint(double* point, const ACHAR* prompt, const double* /*basePoint*/) {
    const std::optional<AcGePoint3d> picked =
        hostScriptedAnswers().takePoint(showInputPrompt(prompt, L""));
    if (!picked)
        return RTCAN;
    if (point != nullptr) {
        point[0] = picked->x;
        point[1] = picked->y;
        point[2] = picked->z;
    }
    return RTNORM;
}

using Units = UnitsAndInputs;
static_assert(std::is_same_v<decltype(&VXinitGet), Units::VXinitGetFunction>);
static_assert(std::is_same_v<decltype(&VXgetAngle), Units::VXgetAngleFunction>);
static_assert(std::is_same_v<decltype(&VXgetDist), Units::VXgetDistFunction>);
static_assert(std::is_same_v<decltype(&VXgetDistScale), Units::VXgetDistScaleFunction>);
static_assert(std::is_same_v<decltype(&VXgetPoint), Units::VXgetPointFunction>);
