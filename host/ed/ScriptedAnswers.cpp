// The queue of scripted answers and its record of questions.
#include "host/ed/ScriptedAnswers.h"

#include <algorithm>
#include <type_traits>

static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(ScriptedAnswers::Kind::cancel),
                                                        ScriptedAnswer>,
                             CancelAnswer>,
              "Kind follows the order of ScriptedAnswer's alternatives");

template <class T>
std::optional<T> ScriptedAnswers::take(Kind kind, std::wstring_view question,
                                       std::span<const int> allowed) {
    std::optional<T> answer;
    if (!answers.empty()) {
        if (const T* next = std::get_if<T>(&answers.front())) {
            if constexpr (std::is_same_v<T, int>) {
                if (allowed.empty() || std::ranges::find(allowed, *next) != allowed.end())
                    answer = *next;
            } else {
                answer = *next;
            }
        }
    }
    if (answer)
        answers.pop_front();
    questions.push_back({kind, std::wstring(question), answer.has_value()});
    return answer;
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
    std::optional<ScriptedAnswer> answer;
    if (!answers.empty() && std::ranges::find(accepted, kindOf(answers.front())) != accepted.end()) {
        answer = std::move(answers.front());
        answers.pop_front();
    }
    const Kind asked = accepted.empty() ? Kind::text : accepted.front();
    questions.push_back({asked, std::wstring(question), answer.has_value()});
    return answer;
}

bool ScriptedAnswers::allAnswered() const {
    return std::ranges::all_of(questions, [](const Question& q) { return q.isAnswered; });
}

void ScriptedAnswers::clear() {
    answers.clear();
    questions.clear();
}

ScriptedAnswers& hostScriptedAnswers() {
    static ScriptedAnswers* const answers = new ScriptedAnswers();
    return *answers;
}
