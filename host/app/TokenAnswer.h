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
//
// Every typed value passes one gate before any question takes it: a token
// that reads as a number that is not finite (nan, inf, 1e999) is refused
// wherever it is typed, unless it names a keyword of the prompt or is quoted
// (a quoted token is text); a point, or a pick at a point, that lies beyond
// the drawing's reach (1e150 from the origin), as typed in the current UCS
// or where it lands in the world, is refused. A refusal is the
// answer's, in words ("Invalid point: ..."), as a command refuses an answer
// it cannot take.
#pragma once

#include "host/app/ScriptToken.h"
#include "host/ed/ScriptedAnswers.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

/// Why a token answers nothing, in the words of a diagnostic (unknown
/// keyword "Stirup"). A refusal is a value the gate refuses: the host
/// shows it as it shows a command's refusal of an answer.
struct TokenProblem {
    std::wstring message;
    bool isRefusal = false;
};

/// The answer `token` gives to `request`, or the reason it gives none.
std::variant<ScriptedAnswer, TokenProblem> answerOfToken(const ScriptToken& token,
                                                         const ScriptedAnswers::Request& request);

/// The diagnostic for a prompt that found no token left to answer it.
std::wstring missingAnswer(const ScriptedAnswers::Request& request);

/// The keyword of `keywords` (as acedInitGet lists them) that `word` names;
/// nullopt when it names none.
std::optional<std::wstring> matchKeyword(std::wstring_view word, std::wstring_view keywords);
