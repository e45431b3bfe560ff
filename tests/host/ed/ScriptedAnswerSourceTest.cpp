// The source behind the queue of scripted answers: asked only when the queue
// is empty, its answers never outlive the question that drew them, and
// clear() lets go of it.
#include "host/ed/ScriptedAnswers.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

/// Hands out its answers in order and counts the questions.
struct ListSource : ScriptedAnswers::Source {
    std::deque<ScriptedAnswer> pending;
    int questions = 0;
    std::optional<ScriptedAnswer> answer(const ScriptedAnswers::Request&) override {
        ++questions;
        if (pending.empty())
            return std::nullopt;
        ScriptedAnswer next = pending.front();
        pending.pop_front();
        return next;
    }
};

TEST(ScriptedAnswerSource, IsAskedOnlyWhenTheQueueIsEmpty) {
    ScriptedAnswers answers;
    ListSource source;
    source.pending = {std::wstring(L"from the source")};
    answers.setSource(&source);
    answers.push(std::wstring(L"queued"));

    EXPECT_EQ(answers.takeText(L"first"), L"queued");
    EXPECT_EQ(source.questions, 0);
    EXPECT_EQ(answers.takeText(L"second"), L"from the source");
    EXPECT_EQ(answers.takeText(L"third"), std::nullopt);
    EXPECT_EQ(source.questions, 2);
    EXPECT_FALSE(answers.allAnswered());
}

TEST(ScriptedAnswerSource, AnAnswerTheQuestionCannotTakeIsDroppedNotKept) {
    ScriptedAnswers answers;
    ListSource source;
    source.pending = {CancelAnswer{}, 7, std::wstring(L"next")};
    answers.setSource(&source);

    EXPECT_EQ(answers.takeText(L"a text"), std::nullopt) << "a cancel is no text";
    EXPECT_EQ(answers.takeInteger(L"a button", std::vector<int>{1, 2}), std::nullopt)
        << "7 is no button";
    EXPECT_EQ(answers.takeText(L"another text"), L"next");
    EXPECT_EQ(answers.remaining(), 0u);
}

TEST(ScriptedAnswerSource, ClearLetsGoOfTheSource) {
    ScriptedAnswers answers;
    ListSource source;
    source.pending = {std::wstring(L"unused")};
    answers.setSource(&source);
    answers.clear();
    EXPECT_EQ(answers.takeText(L"a text"), std::nullopt);
    EXPECT_EQ(source.questions, 0);
}

} // namespace
