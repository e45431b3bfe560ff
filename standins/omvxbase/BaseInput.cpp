// The base module's input functions, answered by the host's script: a text
// answer is what the user types at the prompt (numbers as the host shows
// them, angles in degrees), a point answer a picked point.
#include "core/AngleUtilities.h"
#include "core/UnitsAndInputs.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/rx/AdsDefs.h"
#include "host/rx/NumberText.h"
#include "host/win/WinTypes.h"

#include <optional>
#include <string>
#include <type_traits>

namespace {

/// Shows the prompt and takes the typed answer; nullopt when the script has
/// none. The settings of acedInitGet are used up, as by the host's own input.
std::optional<std::wstring> takeTyped(const ACHAR* prompt) {
    takeInputSettings();
    return hostScriptedAnswers().takeText(showInputPrompt(prompt, L""));
}

/// Takes a number: RTNORM with it stored, RTNONE for an empty
/// answer, RTKWORD for a word, RTCAN when the script has none.
Adesk::Int32 takeNumber(const ACHAR* prompt, double* result) {
    const std::optional<std::wstring> typed = takeTyped(prompt);
    if (!typed)
        return RTCAN;
    if (typed->empty())
        return RTNONE;
    const std::optional<double> value = finiteNumberIn(*typed, LeadingBlanks::skipped);
    if (!value)
        return RTKWORD;
    if (result != nullptr)
        *result = *value;
    return RTNORM;
}

} // namespace

/// The keywords are the host's business; the stand-in accepts any word.
OM_EXPORT Adesk::Int32 VXinitGet(Adesk::Int32 /*flags*/, const ACHAR* /*keywords*/) {
    return RTNORM;
}

/// An angle typed in degrees, stored in radians.
OM_EXPORT Adesk::Int32 VXgetAngle(double* angle, const ACHAR* prompt, const double* /*basePoint*/,
                                  double /*referenceAngle*/) {
    double degrees = 0.0;
    const Adesk::Int32 status = takeNumber(prompt, &degrees);
    if (status == RTNORM && angle != nullptr)
        *angle = radiansFromDegrees(degrees);
    return status;
}

OM_EXPORT Adesk::Int32 VXgetDist(double* distance, const ACHAR* prompt,
                                 const double* /*basePoint*/) {
    return takeNumber(prompt, distance);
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
