// The prompting input functions: what each answer kind gives each function,
// acedInitGet's flags and keywords for one call only, whole texts or none,
// and the question a script source is asked.
#include "host/ed/AcEdUserInput.h"

#include "host/ed/AcEdInput.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "tests/support/EditorFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace {

// Puts scripted answers in front of the prompting functions and checks the status and result each
// one hands back. callInput runs the function that a Call picks and folds what comes out into one
// Outcome, so a test compares status and text in one step. The queued answers, the acedInitGet
// settings and the transcript are shared by all calls, so an answer has to be pushed before the
// question is asked. A table test resets that state for each row. The last test installs a source
// of its own, which records the request instead of drawing on the queue.
enum class Call { point, string, keyword, integer };

// The defaulted comparison covers both members, so a text or keyword call that returns the right
// status but leaves characters in the buffer still fails.
struct Outcome {
    int status;
    std::wstring result;
    bool operator==(const Outcome&) const = default;
};

// googletest finds this by argument lookup and prints both sides of a failed comparison with it.
// Each wide character is narrowed to one char, so only ASCII results stay readable.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    return out << outcome.status << " \""
               << std::string(outcome.result.begin(), outcome.result.end()) << "\"";
}

/// Calls the function; the result as text (a point as x,y,z; after RTKWORD
/// the keyword acedGetInput hands out).
Outcome callInput(Call call, size_t bufferLength = 64) {
    // Zero-filled, so a function that writes nothing reads back as an empty text. bufferLength is
    // passed on as the room in this array and must not exceed 64.
    std::array<ACHAR, 64> text{};
    Outcome outcome{0, L""};
    switch (call) {
    case Call::point: {
        ads_point point = {0, 0, 0};
        outcome.status = acedGetPoint(/*basePoint=*/nullptr, L"Point: ", point);
        // The coordinates are read only after RTNORM; any other status leaves the result empty.
        // int() cuts off fractions, so the points in these tests have whole coordinates.
        if (outcome.status == RTNORM)
            outcome.result = std::to_wstring(int(point[0])) + L"," +
                             std::to_wstring(int(point[1])) + L"," + std::to_wstring(int(point[2]));
        break;
    }
    case Call::string:
        outcome.status = acedGetString(/*cronly=*/1, L"Text: ", text.data(), bufferLength);
        // Read whatever the status is, so a refused text that left a fragment behind would show up
        // in the Outcome.
        outcome.result = text.data();
        break;
    case Call::keyword:
        outcome.status = acedGetKword(L"Form: ", text.data(), bufferLength);
        outcome.result = text.data();
        break;
    case Call::integer: {
        int value = 0;
        outcome.status = acedGetInt(L"Count: ", &value);
        if (outcome.status == RTNORM)
            outcome.result = std::to_wstring(value);
        break;
    }
    }
    // After RTKWORD the function's own result is not the answer; the keyword waits for
    // acedGetInput. That call takes no length, so the keywords here have to fit the 64 characters.
    if (outcome.status == RTKWORD && acedGetInput(text.data()) == RTNORM)
        outcome.result = text.data();
    return outcome;
}

using UserInput = omrc::test::EditorFixture;

TEST_F(UserInput, EachAnswerGivesEachFunctionItsStatus) {
    struct Case {
        const char* name;
        Call call;
        int flags;
        const ACHAR* keywords;
        // Without a value nothing is queued, and the function meets a question with no answer.
        std::optional<ScriptedAnswer> answer;
        Outcome expected;
    };
    // The same Enter gives RTNONE at a point, a keyword or an integer, RTNORM with an empty text
    // at a string, and RTCAN once RSG_NONULL is set. A keyword counts only if it was offered or
    // RSG_OTHER lets any word in.
    const Case cases[] = {
        {"point", Call::point, 0, nullptr, AcGePoint3d(1, 2, 3), {RTNORM, L"1,2,3"}},
        {"Enter at a point", Call::point, 0, nullptr, EmptyAnswer{}, {RTNONE, L""}},
        {"point not finite",
         Call::point,
         0,
         nullptr,
         AcGePoint3d(1, std::numeric_limits<double>::quiet_NaN(), 3),
         {RTCAN, L""}},
        {"point at infinity",
         Call::point,
         0,
         nullptr,
         AcGePoint3d(std::numeric_limits<double>::infinity(), 2, 3),
         {RTCAN, L""}},
        {"Enter refused", Call::point, RSG_NONULL, nullptr, EmptyAnswer{}, {RTCAN, L""}},
        {"keyword at a point",
         Call::point,
         0,
         L"Close Undo",
         KeywordAnswer{L"Close"},
         {RTKWORD, L"Close"}},
        {"keyword nobody offered", Call::point, 0, nullptr, KeywordAnswer{L"Close"}, {RTCAN, L""}},
        {"any word with arbitrary input",
         Call::point,
         RSG_OTHER,
         nullptr,
         KeywordAnswer{L"x"},
         {RTKWORD, L"x"}},
        {"text at a point", Call::point, 0, nullptr, std::wstring(L"1,2"), {RTCAN, L""}},
        {"cancel", Call::point, 0, nullptr, CancelAnswer{}, {RTCAN, L""}},
        {"no answer", Call::point, 0, nullptr, std::nullopt, {RTCAN, L""}},
        {"text", Call::string, 0, nullptr, std::wstring(L"two words"), {RTNORM, L"two words"}},
        {"Enter at a text", Call::string, 0, nullptr, EmptyAnswer{}, {RTNORM, L""}},
        {"keyword", Call::keyword, 0, L"Dxf Binary", KeywordAnswer{L"Dxf"}, {RTNORM, L"Dxf"}},
        {"Enter at a keyword", Call::keyword, 0, L"Dxf Binary", EmptyAnswer{}, {RTNONE, L""}},
        {"integer", Call::integer, 0, nullptr, 3, {RTNORM, L"3"}},
        {"keyword at an integer",
         Call::integer,
         0,
         L"All",
         KeywordAnswer{L"All"},
         {RTKWORD, L"All"}},
        {"Enter at an integer", Call::integer, 0, nullptr, EmptyAnswer{}, {RTNONE, L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An answer that one row leaves unread would otherwise be given to the next row's
        // question.
        omrc::test::resetEditorState();
        if (c.answer)
            hostScriptedAnswers().push(*c.answer);
        acedInitGet(c.flags, c.keywords);
        EXPECT_EQ(callInput(c.call), c.expected);
    }
}

TEST_F(UserInput, InitGetHoldsForTheNextCallOnly) {
    hostScriptedAnswers().push(AcGePoint3d(1, 1, 0));
    hostScriptedAnswers().push(EmptyAnswer{});
    // Both answers are queued before this. The point uses up the settings, so the Enter meets a
    // call without RSG_NONULL and gives RTNONE; were the flag still set, it would give RTCAN.
    acedInitGet(RSG_NONULL, L"Close");
    EXPECT_EQ(callInput(Call::point).status, RTNORM);
    EXPECT_EQ(callInput(Call::point).status, RTNONE)
        << "Enter is refused only by the call after acedInitGet";
}

TEST_F(UserInput, ATextThatDoesNotFitIsRefusedWholeInWords) {
    hostScriptedAnswers().push(std::wstring(L"out/beam.dxf"));
    // The text has 12 characters and a buffer of 8 holds 7 and the terminating null. The result is
    // empty rather than the first 7 characters.
    EXPECT_EQ(callInput(Call::string, 8), (Outcome{RTERROR, L""}));
    EXPECT_NE(hostTranscript().text().find(L"\n*Invalid text: at most 7 characters*\n"),
              std::wstring::npos);
    // Exactly 7 characters, the longest text that still fits.
    hostScriptedAnswers().push(std::wstring(L"1234567"));
    EXPECT_EQ(callInput(Call::string, 8), (Outcome{RTNORM, L"1234567"}));
    // A caller that keeps a string of its own takes any text whole.
    const std::wstring digits = std::wstring(300, L'0') + L"5";
    // 301 characters, far beyond the 64 of callInput's buffer. The 5 at the very end would be
    // missing if the tail were cut off.
    hostScriptedAnswers().push(digits);
    std::wstring whole;
    EXPECT_EQ(getWholeString(L"Number: ", whole), RTNORM);
    EXPECT_EQ(whole, digits);
}

TEST_F(UserInput, TheSourceIsAskedTheQuestionWithItsKeywords) {
    // Copies each field of the request, so the test can look at them after the prompting call has
    // returned.
    struct Recorder : ScriptedAnswers::Source {
        std::wstring question;
        std::wstring keywords;
        bool arbitraryInput = false;
        std::vector<ScriptedAnswers::Kind> accepted;
        std::optional<ScriptedAnswer> answer(const ScriptedAnswers::Request& request) override {
            question = request.question;
            keywords = request.keywords;
            arbitraryInput = request.arbitraryInput;
            accepted.assign(request.accepted.begin(), request.accepted.end());
            return AcGePoint3d(5, 6, 0);
        }
    } source;
    hostScriptedAnswers().setSource(&source);
    acedInitGet(RSG_NONULL, L"Close Undo");
    // Nothing was pushed to the queue, so 5,6,0 can only have come from the source.
    EXPECT_EQ(callInput(Call::point), (Outcome{RTNORM, L"5,6,0"}));
    EXPECT_EQ(source.question, L"Point: ");
    EXPECT_EQ(source.keywords, L"Close Undo");
    EXPECT_FALSE(source.arbitraryInput);
    using Kind = ScriptedAnswers::Kind;
    // The order counts in this comparison. Keywords are accepted because acedInitGet offered some,
    // and no kind for Enter is listed because RSG_NONULL is in force.
    EXPECT_EQ(source.accepted, (std::vector<Kind>{Kind::point, Kind::keyword, Kind::cancel}));
    EXPECT_EQ(hostTranscript().text(), L"Point: \n");
}

} // namespace
