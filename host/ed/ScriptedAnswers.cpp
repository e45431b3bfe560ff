// The queue of scripted answers and its record of questions.
#include "host/ed/ScriptedAnswers.h"

#include "host/ge/GeMath.h"
#include "host/ge/TypedGeometry.h"

#include <algorithm>
#include <type_traits>

// kindOf() casts the variant's index straight to Kind, so the two lists must run in step.
// Comparing the last pair catches an entry added to or taken from one list alone, since that
// shifts cancel off CancelAnswer. Two earlier entries swapped would still compile, so their order
// has to be kept by hand.
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<size_t>(ScriptedAnswers::Kind::cancel),
                                              ScriptedAnswer>,
                   CancelAnswer>,
    "Kind follows the order of ScriptedAnswer's alternatives");

namespace {

/// True when every coordinate the answer carries is finite and within the
/// drawing's reach: no question takes a point that would leave the drawing
/// unsaved or undrawn.
bool isFiniteAnswer(const ScriptedAnswer& answer) {
    const auto within = [](const AcGePoint3d& point) {
        return ge::isFinite(point) && ge::isWithinReach(point);
    };
    if (const AcGePoint3d* point = std::get_if<AcGePoint3d>(&answer))
        return within(*point);
    // A pick by handle is held to this as well: its point must be within reach even though the
    // handle already names the entity.
    if (const EntityPick* pick = std::get_if<EntityPick>(&answer))
        return within(pick->point);
    // A selection without picks passes, as all_of holds for an empty list.
    if (const SelectionAnswer* selection = std::get_if<SelectionAnswer>(&answer))
        return std::ranges::all_of(selection->picks,
                                   [&](const EntityPick& pick) { return within(pick.point); });
    return true;
}

/// True when the question can take the answer: one of its kinds, finite, and
/// for a number one of the values it allows.
bool fits(const ScriptedAnswer& answer, const ScriptedAnswers::Request& request) {
    if (!request.accepts(ScriptedAnswers::kindOf(answer)) || !isFiniteAnswer(answer))
        return false;
    const int* number = std::get_if<int>(&answer);
    return number == nullptr || request.allows(*number);
}

} // namespace

bool ScriptedAnswers::drawFromSource(const Request& request) {
    // Queued answers go first: while one is left the source is not asked, even if that answer does
    // not fit this question.
    if (!answers.empty() || source == nullptr)
        return false;
    std::optional<ScriptedAnswer> drawn = source->answer(request);
    if (!drawn)
        return false;
    // The queue is empty here, so the drawn answer becomes its front and takeFront tests it just
    // as it tests a scripted one.
    answers.push_back(std::move(*drawn));
    return true;
}

std::optional<ScriptedAnswer> ScriptedAnswers::takeFront(const Request& request, Kind asked) {
    // A sent Esc goes before the queue and the source and leaves both untouched. It is used up and
    // counted even by a question that does not accept a cancel, which is then recorded as
    // unanswered.
    if (takeSentCancel()) {
        const bool isTaken = request.accepts(Kind::cancel);
        questions.push_back({asked, std::wstring(request.question), isTaken, false});
        ++cancels;
        return isTaken ? std::optional<ScriptedAnswer>(CancelAnswer{}) : std::nullopt;
    }
    // Whether the front was drawn must be noted now, as the queue alone no longer tells where it
    // came from.
    const bool isDrawn = drawFromSource(request);
    std::optional<ScriptedAnswer> answer;
    if (!answers.empty() && fits(answers.front(), request))
        answer = std::move(answers.front());
    // Example: a question for a number meets the text "A". Queued by the script, the text stays
    // for the next question; drawn from the source, it is popped here and lost.
    if (answer || isDrawn)
        answers.pop_front();
    if (answer && kindOf(*answer) == Kind::cancel)
        ++cancels;
    // A taken Enter counts as the null response until the caller says otherwise through
    // takeLastEnterAsAnswer().
    const bool isNullResponse = answer && kindOf(*answer) == Kind::empty;
    questions.push_back(
        {asked, std::wstring(request.question), answer.has_value(), isNullResponse});
    return answer;
}

template <class T>
std::optional<T> ScriptedAnswers::take(Kind kind, std::wstring_view question,
                                       std::span<const int> allowed) {
    // The request only views this array, so it must live until takeFront returns. With one kind
    // listed, a queued Enter or cancel does not fit and stays in the queue.
    const Kind accepted[] = {kind};
    std::optional<ScriptedAnswer> answer = takeFront({question, accepted, allowed}, kind);
    T* value = answer ? std::get_if<T>(&*answer) : nullptr;
    if (value == nullptr)
        return std::nullopt;
    return std::optional<T>(std::move(*value));
}

// Nothing goes back into the queue and the question stays recorded as answered; without a source
// the call has no effect.
void ScriptedAnswers::refuseLast(std::wstring_view reason) {
    if (source != nullptr)
        source->refuse(reason);
}

void ScriptedAnswers::push(ScriptedAnswer answer) {
    answers.push_back(std::move(answer));
}

std::optional<int> ScriptedAnswers::takeInteger(std::wstring_view question,
                                                std::span<const int> allowed) {
    return take<int>(Kind::integer, question, allowed);
}

std::optional<std::wstring> ScriptedAnswers::takeText(std::wstring_view question) {
    return take<std::wstring>(Kind::text, question, {});
}

std::optional<AcGePoint3d> ScriptedAnswers::takePoint(std::wstring_view question) {
    return take<AcGePoint3d>(Kind::point, question, {});
}

std::optional<EntityPick> ScriptedAnswers::takePick(std::wstring_view question) {
    return take<EntityPick>(Kind::pick, question, {});
}

std::optional<ScriptedAnswer> ScriptedAnswers::takeOneOf(std::wstring_view question,
                                                         std::span<const Kind> accepted) {
    return takeOneOf(Request{question, accepted});
}

std::optional<ScriptedAnswer> ScriptedAnswers::takeOneOf(const Request& request) {
    // The question is recorded as the first kind it lists.
    return takeFront(request, request.accepted.empty() ? Kind::text : request.accepted.front());
}

// True as well when no question has been asked since the record was last emptied.
bool ScriptedAnswers::allAnswered() const {
    return std::ranges::all_of(questions, [](const Question& q) { return q.isAnswered; });
}

// The count of cancels is kept, since callers compare it over time, and so are the open dialogs,
// which take themselves off the list.
void ScriptedAnswers::clear() {
    answers.clear();
    forgetAsked();
    source = nullptr;
    isCancelSent = false;
}

void ScriptedAnswers::addOpenDialog(OpenDialog* dialog) {
    openDialogs.push_back(dialog);
}

void ScriptedAnswers::removeOpenDialog(OpenDialog* dialog) {
    std::erase(openDialogs, dialog);
}

bool ScriptedAnswers::pressOpenDialogButton(std::wstring_view name) {
    // A button's callback may close its dialog: walk a copy.
    const std::vector<OpenDialog*> open = openDialogs;
    // The search runs from the dialog opened last and stops at the first one that has the button,
    // so a dialog closed by its own callback is not touched again.
    return std::any_of(open.rbegin(), open.rend(),
                       [name](OpenDialog* dialog) { return dialog->press(name); });
}

ScriptedAnswers& hostScriptedAnswers() {
    // Made at the first call and never deleted, so it can still be used while other static objects
    // are destroyed at exit.
    static ScriptedAnswers* const answers = new ScriptedAnswers();
    return *answers;
}
