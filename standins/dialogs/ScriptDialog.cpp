// The stand-in dialogs' one frame: the transcript shows them, the script
// answers them.
#include "standins/dialogs/ScriptDialog.h"

#include "host/ge/TypedGeometry.h"
#include "host/rx/NumberText.h"
#include "host/rx/Utf16Text.h"
#include "host/win/UserHooks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

using Kind = ScriptedAnswers::Kind;

/// What a dialog takes from the script: its answer, or a field or button token.
constexpr Kind kDialogKinds[] = {Kind::integer, Kind::text};

/// "name[i]" split into the name and the index; the index is nothing for a
/// plain name, and the name empty for a malformed one.
std::pair<std::wstring_view, std::optional<std::size_t>> splitIndex(std::wstring_view target) {
    const std::size_t open = target.find(L'[');
    if (open == std::wstring_view::npos)
        return {target, std::nullopt};
    // At least one character must stand between the brackets: "a[]" has size 3 with the bracket at
    // 1, so 1 + 2 >= 3 refuses it, while "a[5]" with size 4 passes. The target holds a bracket
    // here, so back() has a character to read.
    if (target.back() != L']' || open + 2 >= target.size())
        return {{}, std::nullopt};
    std::size_t index = 0;
    for (const wchar_t c : target.substr(open + 1, target.size() - open - 2)) {
        // The bound is tested before the digit is added, so that index * 10 + 9 can't wrap round
        // to a small index that would name a real entry. Only digits pass, which rules out "a[-1]"
        // and "a[ 1]"; "a[007]" is entry 7.
        if (c < L'0' || c > L'9' || index > (std::numeric_limits<std::size_t>::max() - 9) / 10)
            return {{}, std::nullopt};
        index = index * 10 + static_cast<std::size_t>(c - L'0');
    }
    // "[3]" comes out with an empty name and the index 3; take() treats an empty name as naming no
    // field, whatever the index.
    return {target.substr(0, open), index};
}

/// What a number field within the drawing's reach takes, in words. No
/// number of a drawing lies beyond its reach: a value there could be
/// neither drawn nor saved once a figure is made of it.
constexpr const wchar_t* kWithinReach = L"a number from -1e150 up to 1e150";
/// The least such number is -1e150 itself: the bound below is the number
/// before it, which a field refuses.
const double kBelowReach =
    std::nextafter(-ge::kMostCoordinate, -std::numeric_limits<double>::infinity());

/// The number typed, when it lies above `least` and up to `most`.
std::optional<double> realWithin(std::wstring_view text, double least, double most) {
    const std::optional<double> typed = realValue(text);
    // The lower bound is exclusive and the upper inclusive: with 0 and 100, a typed 0 is refused
    // and 100 is taken. A caller that wants its least value taken must pass the number just below
    // it, as kBelowReach does.
    if (!typed || !(*typed > least && *typed <= most))
        return std::nullopt;
    return typed;
}

/// The whole number typed, when it lies from `least` to `most`.
std::optional<Adesk::Int32> wholeWithin(std::wstring_view text, Adesk::Int32 least,
                                        Adesk::Int32 most) {
    const std::optional<Adesk::Int32> typed = integerValue(text);
    // Both ends are taken here, unlike in realWithin: 0 to 1 accepts 0 and 1.
    if (!typed || *typed < least || *typed > most)
        return std::nullopt;
    return typed;
}

/// Stores the value typed, when there is one, and runs `edited` after it;
/// whether it stored.
template <class T, class Store>
bool stored(const std::optional<T>& typed, const Store& store,
            const std::function<void()>& edited) {
    if (!typed)
        return false;
    // The value is stored before `edited` runs, so the callback already sees the new one. A
    // refused value reaches neither, which leaves the field and its change mark as they were.
    store(*typed);
    if (edited)
        edited();
    return true;
}

/// The whole numbers from `least` to `most` in words.
std::wstring wholeRangeWords(Adesk::Int32 least, Adesk::Int32 most) {
    // These words end up in refusals: 4 and 4 give "4 only", 0 and 1 give "0 or 1", 1 and 5 give
    // "a whole number from 1 up to 5".
    if (least == most)
        return std::to_wstring(least) + L" only";
    if (most - least == 1)
        return std::to_wstring(least) + L" or " + std::to_wstring(most);
    return L"a whole number from " + std::to_wstring(least) + L" up to " + std::to_wstring(most);
}

} // namespace

std::optional<Adesk::Int32> integerValue(std::wstring_view text) {
    // The int limits keep the cast below from losing anything where long is wider than Int32.
    // Leading blanks are refused here, while the commands' prompts skip them, so "count= 5" does
    // not fit.
    const std::optional<long> value = wholeNumberIn(text, INT_MIN, INT_MAX, LeadingBlanks::refused);
    if (!value)
        return std::nullopt;
    return static_cast<Adesk::Int32>(*value);
}

std::optional<double> realValue(std::wstring_view text) {
    return finiteNumberIn(text, LeadingBlanks::refused);
}

DialogControls& DialogControls::line(std::wstring label, std::wstring value) {
    // With no setter, entry setter or callback, the control is only shown: a token that tries to
    // set it is refused as naming no field.
    controls.push_back({std::move(label), std::move(value), {}, {}, {}, {}, 0});
    return *this;
}

DialogControls& DialogControls::field(std::wstring name, std::wstring shown, Setter set) {
    controls.push_back({std::move(name), std::move(shown), std::move(set), {}, {}, {}, 0});
    return *this;
}

DialogControls& DialogControls::arrayField(std::wstring name, std::wstring shown, std::size_t count,
                                           EntrySetter set, std::wstring taken) {
    // The plain setter stays empty, so `name=value` without an index names no field. `taken` goes
    // into the refusal slot, where take() puts the entry's name before it.
    controls.push_back(
        {std::move(name), std::move(shown), {}, std::move(set), {}, std::move(taken), count});
    return *this;
}

DialogControls& DialogControls::intField(std::wstring name, Adesk::Int32* value,
                                         std::function<void()> edited) {
    // The empty refusal makes take() fall back on its general "does not fit the field" message.
    return boundedIntField(std::move(name), value, std::numeric_limits<Adesk::Int32>::min(),
                           std::numeric_limits<Adesk::Int32>::max(), {}, std::move(edited));
}

DialogControls& DialogControls::boundedIntField(std::wstring name, Adesk::Int32* value,
                                                Adesk::Int32 least, Adesk::Int32 most,
                                                std::wstring refusal,
                                                std::function<void()> edited) {
    // The setter keeps the pointer, so the value must live as long as this control can be set. The
    // shown text is made once, here, and does not follow later edits.
    field(std::move(name), std::to_wstring(*value),
          [value, least, most, edited = std::move(edited)](std::wstring_view text) {
              return stored(
                  wholeWithin(text, least, most), [value](Adesk::Int32 typed) { *value = typed; },
                  edited);
          });
    // field() has just appended its control, so back() is that one; nothing may be added in
    // between.
    controls.back().refusal = std::move(refusal);
    return *this;
}

DialogControls& DialogControls::flagOf(std::wstring name, std::wstring shown,
                                       std::function<void(bool)> store,
                                       std::function<void()> edited) {
    // The message is built before the next statement moves `name` away.
    std::wstring refusal = L"Invalid " + name + L": " + wholeRangeWords(0, 1);
    field(std::move(name), std::move(shown),
          [store = std::move(store), edited = std::move(edited)](std::wstring_view text) {
              return stored(
                  wholeWithin(text, 0, 1), [&](Adesk::Int32 typed) { store(typed != 0); }, edited);
          });
    controls.back().refusal = std::move(refusal);
    return *this;
}

DialogControls& DialogControls::realField(std::wstring name, double* value,
                                          std::function<void()> edited) {
    std::wstring refusal = L"Invalid " + name + L": " + kWithinReach;
    return boundedRealField(std::move(name), value, kBelowReach, ge::kMostCoordinate,
                            std::move(refusal), std::move(edited));
}

DialogControls& DialogControls::boundedRealField(std::wstring name, double* value, double least,
                                                 double most, std::wstring refusal,
                                                 std::function<void()> edited) {
    // to_wstring writes six decimals, so 2.5 is shown as 2.500000 and 1e-7 as 0.000000. Only the
    // shown text is rounded, not the value behind it.
    field(std::move(name), std::to_wstring(*value),
          [value, least, most, edited = std::move(edited)](std::wstring_view text) {
              return stored(
                  realWithin(text, least, most), [value](double typed) { *value = typed; }, edited);
          });
    controls.back().refusal = std::move(refusal);
    return *this;
}

DialogControls& DialogControls::realArrayField(std::wstring name, std::wstring shown,
                                               std::size_t count, EntryAt<double> entry,
                                               std::function<void()> edited) {
    return arrayField(
        std::move(name), std::move(shown), count,
        [entry = std::move(entry), edited = std::move(edited)](std::size_t index,
                                                               std::wstring_view text) {
            // The entry is looked up only once the number has passed, and take() has already
            // checked the index against the count, so `entry` is not called with an index past the
            // end.
            return stored(
                realWithin(text, kBelowReach, ge::kMostCoordinate),
                [&](double typed) { entry(index) = typed; }, edited);
        },
        kWithinReach);
}

DialogControls&
DialogControls::wholeEntries(std::wstring name, std::wstring shown, std::size_t count,
                             std::function<void(std::size_t index, Adesk::Int32 value)> store,
                             Adesk::Int32 least, Adesk::Int32 most, std::function<void()> edited) {
    return arrayField(
        std::move(name), std::move(shown), count,
        [store = std::move(store), least, most,
         edited = std::move(edited)](std::size_t index, std::wstring_view text) {
            return stored(
                wholeWithin(text, least, most), [&](Adesk::Int32 typed) { store(index, typed); },
                edited);
        },
        wholeRangeWords(least, most));
}

DialogControls& DialogControls::textField(std::wstring name, std::span<char16_t> text,
                                          std::function<void()> edited) {
    // The span is the whole buffer, so the text ends at the first null. Without one, find() gives
    // npos and min() falls back to the full size.
    const std::u16string_view units(text.data(), text.size());
    const std::wstring shown =
        fromUtf16(units.substr(0, std::min(units.find(u'\0'), units.size())));
    return field(std::move(name), L"\"" + shown + L"\"",
                 [text, edited = std::move(edited)](std::wstring_view typed) {
                     // The field takes what a prompt takes: a character above
                     // U+FFFF as its two units; a null character, which would
                     // end the text there, and a text without room for the
                     // terminator do not fit.
                     const std::u16string typedUnits = toUtf16(typed);
                     // A buffer of 4 units takes "ABC" but not "ABCD", as the fourth unit is kept
                     // for the terminator. An empty buffer takes nothing, not even an empty text.
                     if (typedUnits.size() >= text.size() || typed.find(L'\0') != typed.npos)
                         return false;
                     // Units past the new terminator keep their old content: "AB" typed over
                     // "WALL" leaves A, B, null, L, null. Readers must stop at the first null.
                     std::ranges::copy(typedUnits, text.begin());
                     text[typedUnits.size()] = u'\0';
                     if (edited)
                         edited();
                     return true;
                 });
}

DialogControls& DialogControls::button(std::wstring name, std::function<void()> press) {
    controls.push_back({std::move(name), {}, {}, {}, std::move(press), {}, 0});
    return *this;
}

std::wstring DialogControls::shownLines() const {
    std::wstring lines;
    for (const Control& control : controls) {
        // A callback is what marks a control as a button, here and in pressButton().
        if (control.press)
            lines += L"[" + control.name + L"]\n";
        else
            lines += control.name + L": " + control.shown + L"\n";
    }
    return lines;
}

const DialogControls::Control* DialogControls::find(std::wstring_view name) const {
    // The first match wins, and lines, fields and buttons share one set of names, so a later
    // control of the same name can't be reached. The pointer returned goes into the vector and
    // holds only until the controls change.
    for (const Control& control : controls)
        if (control.name == name)
            return &control;
    return nullptr;
}

bool DialogControls::pressButton(std::wstring_view name) {
    const Control* control = find(name);
    if (control == nullptr || !control->press)
        return false;
    // The callback may change the controls: call a copy.
    const std::function<void()> press = control->press;
    // `control` may dangle once this returns, so nothing after it may read it.
    press();
    return true;
}

bool DialogControls::take(std::wstring_view token, std::wstring* reason) {
    // All that follows the mark is the button's name, even an equals sign: "!a=b" presses "a=b".
    if (token.starts_with(L'!')) {
        if (pressButton(token.substr(1)))
            return true;
        *reason = L"no button \"" + std::wstring(token.substr(1)) + L"\"";
        return false;
    }
    // The first equals sign splits the token, so a value may hold more of them: "note=a=b" sets
    // note to "a=b". "note=" passes an empty value on to the setter.
    const std::size_t equals = token.find(L'=');
    if (equals == std::wstring_view::npos) {
        *reason = L"\"" + std::wstring(token) + L"\" is no field edit";
        return false;
    }
    // Only the part before the equals sign is split, so brackets in a value are plain text.
    const auto [name, index] = splitIndex(token.substr(0, equals));
    const std::wstring_view value = token.substr(equals + 1);
    const Control* control = name.empty() ? nullptr : find(name);
    // An index past an array's entries names no field, as a name the
    // dialog lacks does.
    const bool isField =
        control != nullptr && (index ? control->setEntry && *index < control->entryCount
                                     : static_cast<bool>(control->set));
    // With 3 entries, index 2 is taken and 3 is not. An index on a plain field fails too, as that
    // has no entry setter.
    if (!isField) {
        *reason = L"no field \"" + std::wstring(token.substr(0, equals)) + L"\"";
        return false;
    }
    if (index ? control->setEntry(*index, value) : control->set(value))
        return true;
    // The index is written from the parsed number, so a refused "matrix[03]" is reported as
    // "matrix[3]".
    if (index)
        *reason = L"Invalid " + std::wstring(name) + L"[" + std::to_wstring(*index) + L"]: " +
                  control->refusal;
    else if (!control->refusal.empty())
        *reason = control->refusal;
    else
        *reason = L"\"" + std::wstring(value) + L"\" does not fit the field \"" +
                  std::wstring(name) + L"\"";
    return false;
}

int ScriptDialog::run() {
    showToUser(L"[dialog " + name + L"]\n" + shownLines());
    ScriptedAnswers& answers = hostScriptedAnswers();
    const std::wstring question = L"dialog " + name;
    // Cleared for each run, so that a dialog run again does not report the earlier run's answer.
    answered = false;
    // Edits and button presses go round again; an integer, a missing answer or a refused token
    // ends the loop. Edits made before a refused token stay in place.
    for (;;) {
        ScriptedAnswers::Request request{question, kDialogKinds};
        request.isDialog = true;
        const std::optional<ScriptedAnswer> answer = answers.takeOneOf(request);
        if (const int* number = answer ? std::get_if<int>(&*answer) : nullptr) {
            showToUser(L"[answer " + std::to_wstring(*number) + L"]\n");
            answered = true;
            return *number;
        }
        const std::wstring* token = answer ? std::get_if<std::wstring>(&*answer) : nullptr;
        if (token == nullptr) {
            showToUser(L"[unanswered: 0]\n");
            // The script may also answer 0, so a caller that must tell the two apart asks
            // isAnswered().
            return 0;
        }
        std::wstring reason;
        if (!take(*token, &reason)) {
            showToUser(L"[refused: " + reason + L"]\n");
            answers.refuseLast(reason + L" in dialog " + name);
            return 0;
        }
    }
}

void ModelessScriptDialog::show() {
    showToUser(L"[dialog " + name + L" open]\n" + shownLines());
    // Showing an open dialog again writes its lines but does not register it twice, so the one
    // removal in hide() is enough.
    if (!open)
        hostScriptedAnswers().addOpenDialog(this);
    open = true;
}

void ModelessScriptDialog::hide() {
    if (!open)
        return;
    // The host was given `this`, so the dialog must be taken off its list before it goes away; the
    // destructor calls hide() for that.
    hostScriptedAnswers().removeOpenDialog(this);
    open = false;
    showToUser(L"[dialog " + name + L" closed]\n");
}

void ModelessScriptDialog::refresh() const {
    // The lines carry the texts given when the controls were added. To show edited values, the
    // controls must be cleared and added again first.
    showToUser(L"[dialog " + name + L"]\n" + shownLines());
}

bool ModelessScriptDialog::press(std::wstring_view button) {
    // A closed dialog answers false without looking for the button, just as an open one does for a
    // name it lacks.
    return open && pressButton(button);
}
