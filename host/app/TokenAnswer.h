// How a typed script token answers a question of the host.
//
// The question decides what a token means. At a point prompt 10,5 is a
// point; at an entity prompt it is a pick at that point, and h:2A picks the
// entity of handle 2A; at a selection prompt a bracketed list is the
// selection, and a single pick selects one entity. A number is an integer
// where integers are asked (a message-box button) and text where text is;
// a word is a keyword where keywords are asked (matched without regard to
// case, the keyword's capitals being its shortest abbreviation), else text;
// a quoted token is text, and "" is Enter. A token that fits none of the
// kinds the question takes is no answer. A question whose numbers have names
// (a message box's buttons: "Yes", "No") takes a name as a keyword, and a
// token that is none of them is no answer to it.
#pragma once

#include "host/app/ScriptToken.h"
#include "host/ed/ScriptedAnswers.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

/// Why a token answers nothing, in the words of a diagnostic (unknown
/// keyword "Stirup").
struct TokenProblem {
    std::wstring message;
};

/// The answer `token` gives to `request`, or the reason it gives none.
std::variant<ScriptedAnswer, TokenProblem> answerOfToken(const ScriptToken& token,
                                                         const ScriptedAnswers::Request& request);

/// The diagnostic for a prompt that found no token left to answer it.
std::wstring missingAnswer(const ScriptedAnswers::Request& request);

/// The keyword of `keywords` (as acedInitGet lists them) that `word` names;
/// nullopt when it names none.
std::optional<std::wstring> matchKeyword(std::wstring_view word, std::wstring_view keywords);
