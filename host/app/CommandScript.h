// A command script run by cadhost, in the manner of the host's script files:
// the first token names a command, the tokens after it answer the command's
// prompts in order, and the first token after a finished command names the
// next one (see ScriptToken.h for the tokens, TokenAnswer.h for what a token
// means at a prompt).
//
// The script answers through the host's one queue of scripted answers: it
// is that queue's source while it runs, so message boxes, dialogs, picks
// and input functions all read from it. A token that is no answer to the
// prompt waiting for it, or a prompt the script has no token left for,
// reaches the waiting input call as a cancel, so the command's own clean-up
// runs; then the script stops with a diagnostic naming the line, in the form
// "cadhost: beam.scr:14: unknown keyword "Stirup"". An answer the command
// itself refuses (a negative diameter), or a value the gate of TokenAnswer.h
// refuses before any command sees it (a point beyond the drawing's reach),
// does the same with the refusal's message, and fails the command. Nothing of the drawing is saved
// on the way out.
#pragma once

#include "host/app/ScriptToken.h"
#include "host/ed/ScriptedAnswers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CommandScript : public ScriptedAnswers::Source {
public:
    /// The script `text`, checked whole before any command runs: nothing,
    /// and `problem` says why, when a token of it is malformed. `name` is
    /// how diagnostics name the script (its path as given). The script
    /// keeps its text and reads each token as the commands ask for it, so
    /// that a long script holds no token it has read or not yet reached.
    static std::optional<CommandScript> ofText(std::wstring name, std::wstring text,
                                               ScriptProblem* problem);

    /// Runs the commands in order until the end or the first failure: an
    /// unknown command, a bad or missing answer, a command that failed, or
    /// a drawing that could not be replaced after OPEN. True when every
    /// command ran.
    bool run();

    /// The diagnostic of the failure that stopped the script; empty when
    /// none did.
    const std::wstring& diagnostic() const { return failure; }

    /// Called after each command that ran, with its name as the script
    /// gave it, before the next command is read (tests look at the drawing
    /// between commands there).
    void setAfterEachCommand(std::function<void(const std::wstring& command)> hook) {
        afterEachCommand = std::move(hook);
    }

    std::optional<ScriptedAnswer> answer(const ScriptedAnswers::Request& request) override;
    void refuse(std::wstring_view reason) override;

private:
    CommandScript(std::wstring name, std::unique_ptr<const std::wstring> text);

    bool stop(int line, const std::wstring& message);
    /// The next token of the text, checked when the script was made.
    ScriptToken nextToken();

    std::wstring name;
    /// Apart from the script, so that the reader's view of it stays where
    /// it is when the script is moved.
    std::unique_ptr<const std::wstring> text;
    ScriptTokenReader tokens;
    /// The line of the last token read.
    int line = 0;
    /// The first answer the running command could not be given.
    std::optional<ScriptProblem> answerProblem;
    std::wstring failure;
    std::function<void(const std::wstring& command)> afterEachCommand;
};

/// Reads a command script: the whole file as UTF-8, split into tokens. On
/// failure `diagnostic` says why (a file that cannot be read, or the line of
/// a malformed token) and nothing is returned.
std::optional<CommandScript> loadCommandScript(const std::string& path, std::wstring* diagnostic);
