// The colour dialog, the text style command and entity updates, answered
// from the script and recorded.
#include "host/ed/EditorDialogs.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/WinCrt.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <optional>
#include <utility>

namespace {

using Kind = ScriptedAnswers::Kind;

constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
constexpr int kFirstTrueColor = 1;
constexpr int kLastTrueColor = 255;
// ERRNO after a command call the host refuses.
constexpr Adesk::Int16 kErrnoInvalidCall = 1;

// Set by acedInitDialog and used up by the next acedCommand, even a refused one, so a request
// never reaches a second command.
bool dialogRequested = false;

// Case is ignored, but the prefixes must match one of these spellings: "_style" is known,
// "'_STYLE" is not.
bool isStyleCommand(const std::wstring& name) {
    return std::ranges::any_of(
        std::array{L"STYLE", L"_STYLE", L"'STYLE", L"_'STYLE"},
        [&name](const wchar_t* known) { return _wcsicmp(name.c_str(), known) == 0; });
}

/// The style command: its dialog or its prompt takes one answer.
int runStyleCommand(bool withDialog) {
    if (withDialog) {
        hostTranscript().append(L"[dialog \"Text Style\"]\n");
        constexpr std::array kAccepted = {Kind::integer, Kind::cancel};
        const std::optional<ScriptedAnswer> answer =
            hostScriptedAnswers().takeOneOf(L"dialog \"Text Style\"", kAccepted);
        // A cancel has to leave before std::get below, which throws when the answer holds no int.
        if (answer && ScriptedAnswers::kindOf(*answer) == Kind::cancel)
            return RTCAN;
        // The number only reaches the transcript: whatever it is, the command returns RTNORM.
        const int closedWith = answer ? std::get<int>(*answer) : 0;
        hostTranscript().append(answer ? L"[answer " + std::to_wstring(closedWith) + L"]\n"
                                       : std::wstring(L"[unanswered: 0]\n"));
        return RTNORM;
    }
    hostTranscript().append(L"\nText style name: ");
    constexpr std::array kAccepted = {Kind::text, Kind::empty, Kind::cancel};
    const std::optional<ScriptedAnswer> answer =
        hostScriptedAnswers().takeOneOf(L"Text style name: ", kAccepted);
    // No answer cancels the prompt, whereas the dialog above takes it as 0 and succeeds.
    if (!answer || ScriptedAnswers::kindOf(*answer) == Kind::cancel)
        return RTCAN;
    // Enter names no style: an empty name, as the dialog would hand back.
    hostScriptedAnswers().takeLastEnterAsAnswer();
    return RTNORM;
}

int refuseCommand() {
    hostVariables().set(L"ERRNO", kErrnoInvalidCall);
    return RTREJ;
}

} // namespace

bool acedSetColorDialog(int& colorIndex, bool allowMetaColor, int currentLayerColor) {
    hostTranscript().append(L"[colour dialog on " + std::to_wstring(colorIndex) +
                            L", layer colour " + std::to_wstring(currentLayerColor) + L"]\n");
    constexpr std::array kAccepted = {Kind::integer, Kind::empty, Kind::cancel};
    const std::optional<ScriptedAnswer> answer =
        hostScriptedAnswers().takeOneOf(L"colour dialog", kAccepted);
    // Enter is accepted from the script but ends here as a cancel, since it names no colour.
    if (!answer || ScriptedAnswers::kindOf(*answer) != Kind::integer) {
        hostTranscript().append(L"[cancelled]\n");
        return false;
    }
    const int chosen = std::get<int>(*answer);
    const bool isTrueColor = chosen >= kFirstTrueColor && chosen <= kLastTrueColor;
    const bool isMetaColor = chosen == kByBlock || chosen == kByLayer;
    // 7 passes either way; 256 passes only with allowMetaColor; 300 is refused in both cases.
    if (!isTrueColor && !(allowMetaColor && isMetaColor)) {
        hostScriptedAnswers().refuseLast(L"colour " + std::to_wstring(chosen) + L" is not offered");
        return false;
    }
    hostTranscript().append(L"[colour " + std::to_wstring(chosen) + L"]\n");
    // The only write to the caller's index, reached once the choice has passed, so the other ways
    // out leave it unchanged.
    colorIndex = chosen;
    return true;
}

int acedInitDialog(int useDialog) {
    dialogRequested = useDialog != 0;
    return RTNORM;
}

// Walks the type and value pairs first, then records the call, and only then decides whether to
// run it. RTSTR "_STYLE", RTSTR "Standard", RTNONE is recorded as "_STYLE Standard" and runs under
// the name "_STYLE".
int acedCommand(int resultType, ...) {
    std::wstring call;
    std::optional<std::wstring> name;
    bool isValid = true;
    va_list values;
    va_start(values, resultType);
    for (int type = resultType; type != RTNONE && type != 0; type = va_arg(values, int)) {
        // The list can't be read past a value of unknown type. The loop breaks instead of
        // returning, so that va_end still runs and the texts read so far are recorded.
        if (type != RTSTR) {
            isValid = false;
            break;
        }
        const wchar_t* text = va_arg(values, const wchar_t*);
        // A null text counts as an empty one.
        const std::wstring part = text != nullptr ? text : L"";
        call += call.empty() ? part : L" " + part;
        // The first text is the command name, even an empty one; later texts are recorded but not
        // used as answers to its prompt.
        if (!name)
            name = part;
    }
    va_end(values);
    recordedCommandCalls().push_back(call);
    // Read and cleared before the validity check, so a refused call also uses up the request.
    const bool withDialog = std::exchange(dialogRequested, false);
    hostTranscript().append(L"Command: " + call + L"\n");
    if (!isValid || !name || !isStyleCommand(*name))
        return refuseCommand();
    return runStyleCommand(withDialog);
}

std::vector<std::wstring>& recordedCommandCalls() {
    // One list for the whole program, handed out by reference so that tests can clear it.
    static std::vector<std::wstring> calls;
    return calls;
}

int acdbEntUpd(const ads_name entity) {
    AcDbObjectId id;
    if (entity == nullptr || acdbGetObjectId(id, entity) != Acad::eOk)
        return RTERROR;
    // The pointer closes the entity on leaving the function, whichever return is taken.
    AcDbObjectPointer<AcDbEntity> opened(id, AcDb::kForRead);
    if (opened.openStatus() != Acad::eOk)
        return RTERROR;
    // The update is noted by handle, once per call, so an entity updated twice is listed twice.
    recordedEntityUpdates().push_back(id.handle().asUInt64());
    return RTNORM;
}

std::vector<Adesk::UInt64>& recordedEntityUpdates() {
    static std::vector<Adesk::UInt64> updates;
    return updates;
}
