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

/// A walk over a script's text that reads one token at a time, so that a
/// script is held as its text alone, however many commands it runs. The
/// text is not copied: it must outlive the reader.
class ScriptTokenReader {
public:
    explicit ScriptTokenReader(std::wstring_view text) : text(text) {}

    /// Whether no token is left; passes over white space and comments.
    bool done();

    /// The next token (when not done()), or nothing when it is malformed:
    /// an unterminated quote or list, a list inside a list, or a "]"
    /// outside a list; then `problem` (when given) says which and where.
    std::optional<ScriptToken> next(ScriptProblem* problem);

private:
    std::wstring_view text;
    size_t position = 0;
    int line = 1;
};

/// The tokens of `text`, or the first problem (see ScriptTokenReader).
std::optional<std::vector<ScriptToken>> tokenizeScript(std::wstring_view text,
                                                       ScriptProblem* problem);

/// Whether every token of `text` is well formed; the first problem
/// otherwise. Keeps no token.
bool isWellFormedScript(std::wstring_view text, ScriptProblem* problem);
