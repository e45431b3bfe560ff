// The queue of scripted answers and its record of questions.
#include "host/ed/ScriptedAnswers.h"

#include <algorithm>
#include <type_traits>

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
