// What a typed token answers at each kind of prompt, and what it is told
// when it answers nothing; keyword abbreviations.
#include "host/app/TokenAnswer.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kind = ScriptedAnswers::Kind;

// A handle other than 0 decides the text, and the point is shown only when the handle is 0.
// Handles print in upper case hex, so h:2a and h:2A both read h2A.
std::wstring pickText(const EntityPick& pick) {
    std::wostringstream out;
    if (pick.handle != 0)
        out << L"h" << std::hex << std::uppercase << pick.handle;
    else
        out << L"at " << pick.point.x << L"," << pick.point.y << L"," << pick.point.z;
    return out.str();
}

/// An answer, or a diagnostic, as one line of text.
std::wstring describe(const std::variant<ScriptedAnswer, TokenProblem>& result) {
    // The problem is tested first because std::get for the answer would throw on a result that
    // holds a problem.
    if (const TokenProblem* problem = std::get_if<TokenProblem>(&result))
        return L"problem: " + problem->message;
    const ScriptedAnswer& answer = std::get<ScriptedAnswer>(result);
    std::wostringstream out;
    // Each case reads the alternative that belongs to its kind; a kind that does not match the
    // value held makes std::get throw.
    switch (ScriptedAnswers::kindOf(answer)) {
    case Kind::integer:
        out << L"integer " << std::get<int>(answer);
        break;
    case Kind::text:
        out << L"text " << std::get<std::wstring>(answer);
        break;
    case Kind::point: {
        const AcGePoint3d& p = std::get<AcGePoint3d>(answer);
        out << L"point " << p.x << L"," << p.y << L"," << p.z;
        break;
    }
    case Kind::pick:
        out << L"pick " << pickText(std::get<EntityPick>(answer));
        break;
    case Kind::keyword:
        out << L"keyword " << std::get<KeywordAnswer>(answer).word;
        break;
    case Kind::selection:
        out << L"selection";
        // A selection without picks prints the bare word "selection", which keeps it apart from
        // "empty".
        for (const EntityPick& pick : std::get<SelectionAnswer>(answer).picks)
            out << L" [" << pickText(pick) << L"]";
        break;
    case Kind::empty:
        out << L"empty";
        break;
    case Kind::cancel:
        out << L"cancel";
        break;
    }
    return out.str();
}

ScriptToken plain(std::wstring text) {
    return ScriptToken{std::move(text), false, false, {}, 1};
}
ScriptToken quoted(std::wstring text) {
    return ScriptToken{std::move(text), true, false, {}, 1};
}
ScriptToken list(std::vector<std::wstring> items) {
    return ScriptToken{L"", false, true, std::move(items), 1};
}

const std::vector<Kind> kPointPrompt = {Kind::point, Kind::keyword, Kind::empty, Kind::cancel};
// Takes both picks and points, and here 10,5 answers as a point. The selection prompt below takes
// no points, so there 3,4 becomes a pick at that place.
const std::vector<Kind> kEntityPrompt = {Kind::pick, Kind::point, Kind::keyword, Kind::empty,
                                         Kind::cancel};
const std::vector<Kind> kSelectPrompt = {Kind::selection, Kind::pick, Kind::empty, Kind::cancel};
const std::vector<Kind> kTextPrompt = {Kind::text, Kind::empty, Kind::cancel};
// Leaves out the empty kind, so a quoted empty token gives an empty text here where the other text
// prompt could take it as Enter.
const std::vector<Kind> kTextOnly = {Kind::text};
const std::vector<Kind> kButton = {Kind::integer};
const std::vector<Kind> kNumberOrKeyword = {Kind::integer, Kind::keyword, Kind::empty,
                                            Kind::cancel};
const std::vector<int> kYesNo = {6, 7};

/// A token at a prompt that takes `accepted` (buttons 6 and 7 where
/// integers are asked) and `keywords`, and what it should give.
struct Case {
    ScriptToken token;
    // A pointer, not a copy: expectAnswers compares this address with that of kButton to decide
    // whether the numbers are limited.
    const std::vector<Kind>* accepted;
    const wchar_t* keywords;
    std::wstring expected;
};

void expectAnswers(std::span<const Case> cases) {
    for (const Case& c : cases) {
        // Only kButton passes the allowed numbers, which is why 8 is refused there. Another list
        // gets an empty span, which sets no limit: 3 is accepted at kNumberOrKeyword. A separate
        // list with the same contents as kButton would go unlimited too.
        const ScriptedAnswers::Request request{L"\nPrompt: ", *c.accepted,
                                               c.accepted == &kButton ? std::span<const int>(kYesNo)
                                                                      : std::span<const int>(),
                                               c.keywords};
        EXPECT_EQ(describe(answerOfToken(c.token, request)), c.expected) << c.token.display();
    }
}

TEST(TokenAnswer, TheQuestionDecidesWhatATokenMeans) {
    // The same token changes meaning with the prompt: 10,5 is a point or plain text, and 12 is
    // text where no integer is asked. A missing z becomes 0. Quotes do not stop a word from naming
    // a keyword, and keywords come back in the spelling of the prompt's list, so cl gives Close.
    const Case cases[] = {
        {plain(L"10,5"), &kPointPrompt, L"", L"point 10,5,0"},
        {plain(L"-1.5,2e3,4"), &kPointPrompt, L"", L"point -1.5,2000,4"},
        {plain(L"10,5"), &kEntityPrompt, L"", L"point 10,5,0"},
        {plain(L"h:2a"), &kEntityPrompt, L"", L"pick h2A"},
        {plain(L"h:2A"), &kSelectPrompt, L"", L"pick h2A"},
        {plain(L"3,4"), &kSelectPrompt, L"", L"pick at 3,4,0"},
        {list({L"h:2A", L"3,4"}), &kSelectPrompt, L"", L"selection [h2A] [at 3,4,0]"},
        {list({}), &kSelectPrompt, L"", L"selection"},
        {quoted(L""), &kPointPrompt, L"", L"empty"},
        {quoted(L""), &kTextOnly, L"", L"text "},
        {plain(L"cl"), &kPointPrompt, L"Close Undo", L"keyword Close"},
        {plain(L"UNDO"), &kPointPrompt, L"Close Undo", L"keyword Undo"},
        {quoted(L"close"), &kPointPrompt, L"Close Undo", L"keyword Close"},
        {plain(L"out/beam.dxf"), &kTextPrompt, L"", L"text out/beam.dxf"},
        {plain(L"10,5"), &kTextPrompt, L"", L"text 10,5"},
        {plain(L"12"), &kTextPrompt, L"", L"text 12"},
        {quoted(L"two words"), &kTextPrompt, L"", L"text two words"},
        {plain(L"6"), &kButton, L"", L"integer 6"},
        {plain(L"3"), &kNumberOrKeyword, L"", L"integer 3"},
    };
    expectAnswers(cases);
}

TEST(TokenAnswer, ATokenThatFitsNoKindIsNoAnswer) {
    // Two messages are told apart: a word that matches none of the offered keywords is called
    // unknown, while other misfits are no answer to the prompt, quoted without its line break and
    // trailing space. In a selection the message names the bad item alone, not the list. 1e999 is
    // beyond the range of a double, so the point is refused rather than made infinite.
    const Case cases[] = {
        {plain(L"Stirup"), &kPointPrompt, L"Close Stirrup", L"problem: unknown keyword \"Stirup\""},
        {plain(L"C"), &kPointPrompt, L"CLose", L"problem: unknown keyword \"C\""},
        {plain(L"oops"), &kSelectPrompt, L"", L"problem: \"oops\" is no answer to \"Prompt:\""},
        {plain(L"10"), &kPointPrompt, L"", L"problem: \"10\" is no answer to \"Prompt:\""},
        {plain(L"1,2,3,4"), &kPointPrompt, L"",
         L"problem: \"1,2,3,4\" is no answer to \"Prompt:\""},
        {plain(L"h:2A"), &kPointPrompt, L"Close", L"problem: \"h:2A\" is no answer to \"Prompt:\""},
        {plain(L"8"), &kButton, L"", L"problem: \"8\" is no answer to \"Prompt:\""},
        {list({L"h:2A"}), &kPointPrompt, L"", L"problem: \"[h:2A]\" is no answer to \"Prompt:\""},
        {list({L"h:2A", L"nothing"}), &kSelectPrompt, L"",
         L"problem: \"nothing\" in a selection is no entity pick"},
        {list({L"h:0"}), &kSelectPrompt, L"", L"problem: \"h:0\" in a selection is no entity pick"},
        {quoted(L""), &kButton, L"", L"problem: \"\" is no answer to \"Prompt:\""},
        {plain(L"1e999,0"), &kPointPrompt, L"",
         L"problem: \"1e999,0\" is no answer to \"Prompt:\""},
    };
    expectAnswers(cases);
}

TEST(TokenAnswer, AKeywordIsNamedByAnyPrefixAsLongAsItsCapitals) {
    struct Abbreviation {
        const wchar_t* word;
        std::optional<std::wstring> expected;
    };
    // LType has two capitals, so LT is enough and L is too short, while LTYPES runs past the word.
    // Binary needs only b. The word all has no capitals to abbreviate to and must be typed whole,
    // so al matches nothing. An empty word and one typed with an underscore match nothing either.
    const Abbreviation cases[] = {
        {L"LT", L"LType"},         {L"ltyp", L"LType"},     {L"L", std::nullopt},
        {L"LTYPES", std::nullopt}, {L"b", L"Binary"},       {L"dxf", L"Dxf"},
        {L"x", std::nullopt},      {L"", std::nullopt},     {L"all", L"all"},
        {L"al", std::nullopt},     {L"_Dxf", std::nullopt},
    };
    for (const Abbreviation& c : cases)
        EXPECT_EQ(matchKeyword(c.word, L"LType Dxf Binary all _LType Dxf Binary all"), c.expected)
            << std::wstring(c.word).size();
}

} // namespace
