// The queue of scripted answers: answers go to the questions in order, only
// to a question of their kind, and every question is kept with its outcome.
#include "host/ed/ScriptedAnswers.h"

#include <gtest/gtest.h>

namespace {

// Queues four answers of different kinds and puts seven questions to them, three of which get
// nothing. A question that doesn't fit leaves the front answer in place for the next one, so the
// order of the calls decides every result. The log of questions is then compared row by row, and
// clear() empties it.
TEST(ScriptedAnswersTest, AnswersGoInOrderToQuestionsOfTheirKind) {
    ScriptedAnswers answers;
    answers.push(6);
    answers.push(std::wstring(L"KW1"));
    answers.push(AcGePoint3d(1.0, 2.0, 3.0));
    answers.push(EntityPick{0x2A, AcGePoint3d(4.0, 5.0, 0.0)});

    EXPECT_EQ(answers.takeText(L"keyword"), std::nullopt) << "the next answer is a number";
    // The 6 is still at the front after the text question, and stays there again because {1, 2}
    // lacks it; the next call, allowing {6, 7}, takes it.
    EXPECT_EQ(answers.takeInteger(L"button", std::vector<int>{1, 2}), std::nullopt)
        << "6 is none of the values allowed";
    EXPECT_EQ(answers.takeInteger(L"button", std::vector<int>{6, 7}), 6);
    EXPECT_EQ(answers.takeText(L"keyword"), L"KW1");
    const std::optional<AcGePoint3d> point = answers.takePoint(L"point");
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->y, 2.0);
    const std::optional<EntityPick> pick = answers.takePick(L"entity");
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->handle, 0x2Au);
    EXPECT_EQ(pick->point.x, 4.0);
    EXPECT_EQ(answers.takeInteger(L"one more"), std::nullopt) << "the queue is empty";
    EXPECT_EQ(answers.remaining(), 0u);

    using Kind = ScriptedAnswers::Kind;
    const std::vector<std::tuple<Kind, std::wstring, bool>> expected = {
        {Kind::text, L"keyword", false},     {Kind::integer, L"button", false},
        {Kind::integer, L"button", true},    {Kind::text, L"keyword", true},
        {Kind::point, L"point", true},       {Kind::pick, L"entity", true},
        {Kind::integer, L"one more", false},
    };
    // Stops the test on a wrong count, since the loop indexes asked() by the expected rows.
    ASSERT_EQ(answers.asked().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ScriptedAnswers::Question& question = answers.asked()[i];
        EXPECT_EQ(std::tuple(question.kind, question.text, question.isAnswered), expected[i])
            << "question " << i;
    }
    EXPECT_FALSE(answers.allAnswered());
    answers.clear();
    // With the log emptied no unanswered question remains, so the three misses no longer count.
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_TRUE(answers.asked().empty());
}

} // namespace
