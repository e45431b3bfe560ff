// Points, texts, keywords and integers from the scripted answers.
//
// The flags and keywords of acedInitGet go to the question, so a command
// script can refuse a word that is no keyword of the prompt before the
// command sees it.
#include "host/ed/AcEdUserInput.h"

#include "host/ed/AcEdInput.h"
#include "host/ed/ScriptedAnswers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = ScriptedAnswers::Kind;

InputSettings& pendingInitGet() {
    static InputSettings* const pending = new InputSettings();
    return *pending;
}

/// Asks one question for an input function whose answers are `kinds`
/// besides keywords, an empty answer and a cancel, as acedInitGet allows;
/// the settings of acedInitGet are used up.
std::optional<ScriptedAnswer> ask(const ACHAR* prompt, std::vector<Kind> kinds) {
    const InputSettings settings = takeInputSettings();
    const bool takesKeywords = !settings.keywords.empty() || (settings.flags & RSG_OTHER) != 0;
    if (takesKeywords && std::ranges::find(kinds, Kind::keyword) == kinds.end())
        kinds.push_back(Kind::keyword);
    if ((settings.flags & RSG_NONULL) == 0)
        kinds.push_back(Kind::empty);
    kinds.push_back(Kind::cancel);
    const std::wstring question = showInputPrompt(prompt, L"");
    return hostScriptedAnswers().takeOneOf(
        {question, kinds, {}, settings.keywords, (settings.flags & RSG_OTHER) != 0});
}

/// The status of an answer that is not of the function's own kind.
int statusOf(const std::optional<ScriptedAnswer>& answer) {
    if (!answer)
        return RTCAN;
    switch (ScriptedAnswers::kindOf(*answer)) {
    case Kind::empty:
        return RTNONE;
    case Kind::keyword:
        keepLastKeyword(std::get<KeywordAnswer>(*answer).word);
        return RTKWORD;
    case Kind::integer:
    case Kind::text:
    case Kind::point:
    case Kind::pick:
    case Kind::selection:
    case Kind::cancel:
        break;
    }
    return RTCAN;
}

/// Copies a whole text into the caller's buffer: RTNORM, or RTERROR with
/// the buffer emptied and the answer refused in words when it does not
/// fit, for a text cut short would be another (a file name, a cut's name).
int copyWhole(const std::wstring& text, ACHAR* result, size_t bufLen) {
    if (text.size() >= bufLen) {
        result[0] = L'\0';
        refuseAnswer(L"Invalid text: at most " + std::to_wstring(bufLen - 1) + L" characters");
        return RTERROR;
    }
    text.copy(result, text.size());
    result[text.size()] = L'\0';
    return RTNORM;
}

} // namespace

int acedInitGet(int flags, const ACHAR* keywords) {
    pendingInitGet() = InputSettings{flags, keywords != nullptr ? keywords : L""};
    return RTNORM;
}

InputSettings takeInputSettings() {
    return std::exchange(pendingInitGet(), InputSettings());
}

int acedGetPoint(const ads_point /*basePoint*/, const ACHAR* prompt, ads_point result) {
    if (result == nullptr)
        return RTERROR;
    const std::optional<ScriptedAnswer> answer = ask(prompt, {Kind::point});
    const AcGePoint3d* point = answer ? std::get_if<AcGePoint3d>(&*answer) : nullptr;
    if (point == nullptr)
        return statusOf(answer);
    result[0] = point->x;
    result[1] = point->y;
    result[2] = point->z;
    return RTNORM;
}

int acedGetCorner(const ads_point basePoint, const ACHAR* prompt, ads_point result) {
    if (basePoint == nullptr)
        return RTERROR;
    return acedGetPoint(basePoint, prompt, result);
}

int getWholeString(const ACHAR* prompt, std::wstring& result) {
    result.clear();
    const std::optional<ScriptedAnswer> answer = ask(prompt, {Kind::text});
    if (answer && ScriptedAnswers::kindOf(*answer) == Kind::empty) {
        hostScriptedAnswers().takeLastEnterAsAnswer();
        return RTNORM;
    }
    const std::wstring* text = answer ? std::get_if<std::wstring>(&*answer) : nullptr;
    if (text == nullptr)
        return statusOf(answer);
    // The caller's text ends at its first null character: a text holding
    // one would be cut short without a word.
    if (text->find(L'\0') != std::wstring::npos) {
        refuseAnswer(L"Invalid text: it holds a null character");
        return RTERROR;
    }
    result = *text;
    return RTNORM;
}

int acedGetString(int /*cronly*/, const ACHAR* prompt, ACHAR* result, size_t bufLen) {
    if (result == nullptr || bufLen == 0)
        return RTERROR;
    result[0] = L'\0';
    std::wstring text;
    const int status = getWholeString(prompt, text);
    return status == RTNORM ? copyWhole(text, result, bufLen) : status;
}

int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t bufLen) {
    if (result == nullptr || bufLen == 0)
        return RTERROR;
    result[0] = L'\0';
    const std::optional<ScriptedAnswer> answer = ask(prompt, {Kind::keyword});
    const KeywordAnswer* keyword = answer ? std::get_if<KeywordAnswer>(&*answer) : nullptr;
    if (keyword == nullptr)
        return statusOf(answer);
    return copyWhole(keyword->word, result, bufLen);
}

int acedGetInt(const ACHAR* prompt, int* result) {
    if (result == nullptr)
        return RTERROR;
    const std::optional<ScriptedAnswer> answer = ask(prompt, {Kind::integer});
    const int* number = answer ? std::get_if<int>(&*answer) : nullptr;
    if (number == nullptr)
        return statusOf(answer);
    *result = *number;
    return RTNORM;
}
