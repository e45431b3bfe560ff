// The tokens of a command script, as cadhost reads it.
//
// Tokens are separated by white space. ";" starts a comment that runs to
// the end of the line. A quoted token ("two words", or "" for Enter) holds
// anything but a quote and ends on its own line. A selection is a list in
// brackets, [h:2A 10,5], whose items are entity picks separated by white
// space; it may run over several lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One token, with the line it starts on (counted from 1).
struct ScriptToken {
    std::wstring text;
    bool isQuoted = false;
    /// A bracketed list; its items are in `items`, and `text` is empty.
    bool isList = false;
    std::vector<std::wstring> items;
    int line = 0;

    /// The token as it is echoed to the transcript: quotes and brackets kept.
    std::wstring display() const;
    /// The token as a diagnostic quotes it: in quotes, once.
    std::wstring quoted() const;
};

/// What is wrong with a script, and on which line.
struct ScriptProblem {
    int line = 0;
    std::wstring message;
};

/// The tokens of `text`, or the first problem: an unterminated quote or
/// list, a list inside a list, or a "]" outside a list.
std::optional<std::vector<ScriptToken>> tokenizeScript(std::wstring_view text,
                                                       ScriptProblem* problem);
