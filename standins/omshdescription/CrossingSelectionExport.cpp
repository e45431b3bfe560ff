// The description module's crossing selection: the user selects items (one
// pick each, or a bracketed list), and those of the item class or of one of
// the further classes are kept; a word typed instead is handed back to a
// caller that takes one.
#include "host/db/AcDbObject.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/EntityPicker.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/win/WinTypes.h"
#include "modules/korvane/CrossingSelection.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace {

/// Results that end the caller's selection: Enter, and a cancel.
constexpr Adesk::Int32 kEnded = -5001;
constexpr Adesk::Int32 kCancelled = -5002;

bool isWanted(AcDbObjectId id, AcRxClass* itemClass, const AcArray<AcRxClass*>* classes) {
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return false;
    bool isWanted = itemClass != nullptr && object->isKindOf(itemClass);
    if (classes != nullptr)
        for (AcRxClass* aClass : *classes)
            isWanted = isWanted || (aClass != nullptr && object->isKindOf(aClass));
    object->close();
    return isWanted;
}

/// Copies the typed word into the caller's buffer of kCrossingTextUnits.
void handBack(const std::wstring& word, ACHAR* typedText) {
    if (typedText == nullptr)
        return;
    const std::size_t length = std::min(word.size(), kCrossingTextUnits - 1);
    std::copy_n(word.begin(), length, typedText);
    typedText[length] = L'\0';
}

} // namespace

OM_EXPORT Adesk::Int32 SelectByCrossing(const ACHAR* prompt, AcDbObjectIdArray* picked,
                                        AcGePoint3d* pickPoint, void*, void*, bool,
                                        AcRxClass* itemClass, bool, bool,
                                        const AcArray<AcRxClass*>* classes, const ACHAR* keywords,
                                        ACHAR* typedText, void*, bool, void*, Adesk::Int32) {
    using Kind = ScriptedAnswers::Kind;
    constexpr std::array kAccepted = {Kind::selection, Kind::pick,  Kind::keyword,
                                      Kind::text,      Kind::empty, Kind::cancel};
    // A caller without a buffer for a typed word takes none: a word is no
    // answer to its prompt, rather than one that ends its selection unsaid.
    constexpr std::array kOnlyPicks = {Kind::selection, Kind::pick, Kind::empty, Kind::cancel};
    const std::wstring question =
        showInputPrompt(/*prompt=*/nullptr, prompt != nullptr ? prompt : L"\nSelect objects: ");
    ScriptedAnswers::Request request{question, typedText != nullptr
                                                   ? std::span<const Kind>(kAccepted)
                                                   : std::span<const Kind>(kOnlyPicks)};
    request.keywords = keywords != nullptr ? keywords : L"";
    const std::optional<ScriptedAnswer> answer = hostScriptedAnswers().takeOneOf(request);
    if (!answer)
        return kCancelled;
    std::vector<EntityPick> picks;
    switch (ScriptedAnswers::kindOf(*answer)) {
    case Kind::selection:
        picks = std::get<SelectionAnswer>(*answer).picks;
        break;
    case Kind::pick:
        picks.push_back(std::get<EntityPick>(*answer));
        break;
    case Kind::keyword:
        handBack(std::get<KeywordAnswer>(*answer).word, typedText);
        return kCrossingTyped;
    case Kind::text:
        handBack(std::get<std::wstring>(*answer), typedText);
        return kCrossingTyped;
    case Kind::empty:
        return kEnded;
    case Kind::cancel:
    case Kind::integer:
    case Kind::point:
        return kCancelled;
    }
    for (const EntityPick& pick : picks) {
        if (pick.named != EntityPick::Named::none) {
            for (const AcDbObjectId id : entitiesNamed(pick.named))
                if (picked != nullptr && isWanted(id, itemClass, classes) && !picked->contains(id))
                    picked->append(id);
            continue;
        }
        const std::optional<PickHit> hit = resolvePick(pick);
        if (!hit || !isWanted(hit->id, itemClass, classes))
            continue;
        if (picked != nullptr && !picked->contains(hit->id)) {
            if (picked->isEmpty() && pickPoint != nullptr)
                *pickPoint = pick.point;
            picked->append(hit->id);
        }
    }
    return kCrossingSelected;
}

static_assert(std::is_same_v<decltype(&SelectByCrossing), SelectByCrossingFunction>);
