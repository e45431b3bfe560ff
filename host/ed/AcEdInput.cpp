// acedEntSel and the keyword it may leave for acedGetInput.
#include "host/ed/AcEdInput.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObjectId.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcutPrintf.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/EntityPicker.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>
#include <string>

namespace {

// ERRNO after a failed entity selection.
constexpr Adesk::Int16 kErrnoPickFailed = 7;
// Lets a caller tell an empty answer from a missed pick, since both return RTERROR.
constexpr Adesk::Int16 kErrnoEmptyAnswer = 52;

/// The longest keyword acedGetInput hands out, terminator excluded.
constexpr size_t kMostKeywordCharacters = 511;

// Made on first use and never deleted, so it can still be used while other statics are destroyed
// at exit. No value means no keyword was kept, which differs from a kept empty word.
std::optional<std::wstring>& lastKeyword() {
    static std::optional<std::wstring>* const keyword = new std::optional<std::wstring>();
    return *keyword;
}

int failWithErrno(Adesk::Int16 errorNumber) {
    hostVariables().set(L"ERRNO", errorNumber);
    return RTERROR;
}

} // namespace

// `standard` must not be null when `prompt` is. An empty prompt counts as given and does not fall
// back. The added line break goes only to the transcript, not into the returned question.
std::wstring showInputPrompt(const ACHAR* prompt, const ACHAR* standard) {
    const std::wstring question = prompt != nullptr ? prompt : standard;
    hostTranscript().append(question + L"\n");
    return question;
}

void keepLastKeyword(std::wstring_view word) {
    lastKeyword() = std::wstring(word);
}

// Trims only blanks and line breaks, at the ends: "\nSelect object: " becomes "Select object:".
// The empty test comes first because front() and back() need a character.
std::wstring promptInWords(std::wstring_view prompt) {
    while (!prompt.empty() && (prompt.front() == L'\n' || prompt.front() == L' '))
        prompt.remove_prefix(1);
    while (!prompt.empty() && (prompt.back() == L' ' || prompt.back() == L'\n'))
        prompt.remove_suffix(1);
    return std::wstring(prompt);
}

void refuseAnswer(std::wstring_view message) {
    // A view need not end in a terminator, which %ls relies on, so the text is copied first.
    const std::wstring shown(message);
    acutPrintf(L"\n*%ls*\n", shown.c_str());
    hostScriptedAnswers().refuseLast(message);
}

void refusePickOfOtherKind(AcDbObjectId id, const ACHAR* kind, const ACHAR* prompt) {
    // Opened only to read the class name; if that fails, the message still gives the handle.
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    const std::wstring found =
        entity.openStatus() == Acad::eOk
            ? std::wstring(entity->isA()->name()) + L" h:" + id.handle().asText()
            : L"h:" + id.handle().asText() + L", which cannot be opened";
    refuseAnswer(L"Not a " + std::wstring(kind) + L": the pick for \"" + promptInWords(prompt) +
                 L"\" found " + found);
}

int acedEntSel(const ACHAR* prompt, ads_name name, ads_point point) {
    // Tested first, so a bad call shows no prompt and uses up neither the input settings nor an
    // answer.
    if (name == nullptr || point == nullptr)
        return RTERROR;
    using Kind = ScriptedAnswers::Kind;
    constexpr std::array kAccepted = {Kind::pick, Kind::point, Kind::keyword, Kind::empty,
                                      Kind::cancel};
    const InputSettings settings = takeInputSettings();
    const std::wstring question = showInputPrompt(prompt, L"\nSelect object: ");
    const std::optional<ScriptedAnswer> answer = hostScriptedAnswers().takeOneOf(
        {question, kAccepted, {}, settings.keywords, (settings.flags & RSG_OTHER) != 0});
    if (!answer)
        return RTCAN;
    EntityPick pick;
    switch (ScriptedAnswers::kindOf(*answer)) {
    case Kind::pick:
        pick = std::get<EntityPick>(*answer);
        break;
    case Kind::point:
        // A point answer fills only the point and leaves the rest of the pick at its defaults.
        pick.point = std::get<AcGePoint3d>(*answer);
        break;
    case Kind::keyword:
        // Kept before returning, because RTKWORD tells the caller to fetch the word with
        // acedGetInput.
        keepLastKeyword(std::get<KeywordAnswer>(*answer).word);
        return RTKWORD;
    case Kind::empty:
        return failWithErrno(kErrnoEmptyAnswer);
    case Kind::cancel:
    // These kinds are not in kAccepted; they are listed with cancel so that the switch names them
    // too.
    case Kind::integer:
    case Kind::text:
    case Kind::selection:
        return RTCAN;
    }
    const std::optional<PickHit> hit = resolvePick(pick);
    if (!hit) {
        refuseMissedPick(pick, question);
        return failWithErrno(kErrnoPickFailed);
    }
    // The outputs are written only here, after a hit, so every other result leaves `name` and
    // `point` as the caller had them.
    acdbGetAdsName(name, hit->id);
    point[0] = pick.point.x;
    point[1] = pick.point.y;
    point[2] = pick.point.z;
    return RTNORM;
}

int acedGetInput(ACHAR* keyword) {
    if (keyword == nullptr || !lastKeyword())
        return RTERROR;
    const std::wstring& word = *lastKeyword();
    // The buffer must hold the word and its terminator, up to 512 characters: a word of 600 is cut
    // to 511 and the terminator goes at index 511. Reading does not clear the keyword, so a second
    // call gives it again.
    const size_t count = std::min(word.size(), kMostKeywordCharacters);
    std::wmemcpy(keyword, word.data(), count);
    keyword[count] = L'\0';
    return RTNORM;
}

void acedClearLastInput() {
    // After this acedGetInput returns RTERROR until another keyword is kept.
    lastKeyword().reset();
}
