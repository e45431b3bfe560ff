// Splitting scripts into tokens: separators, comments, quotes, lists over
// several lines, the line each token starts on, and the malformed scripts
// refused with the line of the fault.
#include "host/app/ScriptToken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Each token as "line:display".
std::vector<std::wstring> shown(const std::vector<ScriptToken>& tokens) {
    std::vector<std::wstring> result;
    // The display form keeps the quotes and brackets, so an empty quoted answer shows as "" and a
    // list as one token with its items parted by single spaces.
    for (const ScriptToken& token : tokens)
        result.push_back(std::to_wstring(token.line) + L":" + token.display());
    return result;
}

TEST(ScriptToken, SplitsAScriptIntoTokensWithTheirLines) {
    struct Case {
        const char* name;
        const wchar_t* script;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"white space of every kind",
         L"PLINE\t0,0  10,0\r\n\n  Close\n",
         {L"1:PLINE", L"1:0,0", L"1:10,0", L"3:Close"}},
        {"comments to the end of the line",
         L"; a beam\nPLINE 0,0;start\n1,1 ; end\n",
         {L"2:PLINE", L"2:0,0", L"3:1,1"}},
        {"quoted answers keep spaces and ;",
         L"SAVEAS Dxf \"my beam; 1.dxf\"",
         {L"1:SAVEAS", L"1:Dxf", L"1:\"my beam; 1.dxf\""}},
        {"an empty quoted answer is a token",
         L"PLINE 0,0 1,0 \"\"",
         {L"1:PLINE", L"1:0,0", L"1:1,0", L"1:\"\""}},
        {"a list runs over lines",
         L"ERASE [h:2A\n 5,5 ; a pick\n h:2B]\nU",
         {L"1:ERASE", L"1:[h:2A 5,5 h:2B]", L"4:U"}},
        {"an empty list", L"ERASE []", {L"1:ERASE", L"1:[]"}},
        {"a quote ends a word", L"abc\"d e\"", {L"1:abc", L"1:\"d e\""}},
        {"nothing but comments", L"; only\n;comments", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptProblem problem;
        const std::optional<std::vector<ScriptToken>> tokens = tokenizeScript(c.script, &problem);
        // Must stop the test here, as the optional is dereferenced below.
        ASSERT_TRUE(tokens.has_value())
            << std::string(problem.message.begin(), problem.message.end());
        EXPECT_EQ(shown(*tokens), c.expected);
    }
}

TEST(ScriptToken, RefusesAMalformedScriptNamingTheLine) {
    struct Case {
        const wchar_t* script;
        int line;
        std::wstring message;
    };
    const Case cases[] = {
        {L"PLINE\nSAVEAS Dxf \"out/beam.dxf\nOPEN", 2, L"missing closing quote"},
        {L"ERASE [h:2A\n h:2B", 1, L"missing \"]\" after the selection"},
        {L"ERASE [h:2A\n [h:2B]]", 2, L"a selection holds entity picks only"},
        {L"ERASE [\"h:2A\"]", 1, L"a selection holds entity picks only"},
        {L"U\n\nERASE h:2A]", 3, L"\"]\" without \"[\""},
    };
    for (const Case& c : cases) {
        // Made anew for each script, so a line or message left by the case before cannot satisfy
        // the checks.
        ScriptProblem problem;
        EXPECT_FALSE(tokenizeScript(c.script, &problem).has_value());
        // These cases have no name, so a failure prints the script's length to tell which one it
        // was.
        EXPECT_EQ(problem.line, c.line) << std::wstring(c.script).size();
        EXPECT_EQ(problem.message, c.message);
    }
}

} // namespace
