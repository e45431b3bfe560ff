// Running a command script: commands by name, answers from the tokens.
#include "host/app/CommandScript.h"

#include "host/app/CommandFrame.h"
#include "host/app/DrawingSession.h"
#include "host/app/TokenAnswer.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/Transcript.h"
#include "host/win/Utf8Text.h"

#include <fstream>
#include <sstream>

namespace {

std::wstring located(const std::wstring& name, int line, const std::wstring& message) {
    return L"cadhost: " + name + L":" + std::to_wstring(line) + L": " + message;
}

} // namespace

CommandScript::CommandScript(std::wstring name, std::unique_ptr<const std::wstring> text)
    : name(std::move(name)), text(std::move(text)), tokens(*this->text) {}

std::optional<CommandScript> CommandScript::ofText(std::wstring name, std::wstring text,
                                                   ScriptProblem* problem) {
    if (!isWellFormedScript(text, problem))
        return std::nullopt;
    return CommandScript(std::move(name), std::make_unique<const std::wstring>(std::move(text)));
}

ScriptToken CommandScript::nextToken() {
    std::optional<ScriptToken> token = tokens.next(nullptr);
    return token ? std::move(*token) : ScriptToken{};
}

bool CommandScript::stop(int atLine, const std::wstring& message) {
    failure = located(name, atLine, message);
    return false;
}

std::optional<ScriptedAnswer> CommandScript::answer(const ScriptedAnswers::Request& request) {
    // After the first bad answer every prompt is cancelled, so that loops
    // which ask again wind down.
    if (answerProblem)
        return CancelAnswer{};
    // A command stopped at an answer it did not get fails: it is taken back
    // whole, as a refused one is, rather than kept as far as it went.
    if (tokens.done()) {
        answerProblem = ScriptProblem{line, missingAnswer(request)};
        failCurrentCommand(answerProblem->message);
        return CancelAnswer{};
    }
    const ScriptToken token = nextToken();
    line = token.line;
    hostTranscript().append(token.display() + L"\n");
    // A dialog open beside the command takes its button tokens at any
    // prompt; the prompt then waits for the token after them.
    if (!request.isDialog && !token.isQuoted && !token.isList && token.text.starts_with(L'!') &&
        hostScriptedAnswers().pressOpenDialogButton(std::wstring_view(token.text).substr(1))) {
        // A button that sent Esc to the editor cancels the prompt.
        if (hostScriptedAnswers().takeSentCancel())
            return CancelAnswer{};
        return answer(request);
    }
    std::variant<ScriptedAnswer, TokenProblem> converted = answerOfToken(token, request);
    if (TokenProblem* problem = std::get_if<TokenProblem>(&converted)) {
        // A value the gate refuses is refused as a command refuses an
        // answer: in words in the transcript, the command failed.
        if (problem->isRefusal)
            refuseAnswer(problem->message);
        else {
            answerProblem = ScriptProblem{token.line, std::move(problem->message)};
            failCurrentCommand(answerProblem->message);
        }
        return CancelAnswer{};
    }
    return std::get<ScriptedAnswer>(std::move(converted));
}

void CommandScript::refuse(std::wstring_view reason) {
    failCurrentCommand(reason);
    if (!answerProblem)
        answerProblem = ScriptProblem{line, std::wstring(reason)};
}

bool CommandScript::run() {
    ScriptedAnswers& answers = hostScriptedAnswers();
    answers.setSource(this);
    struct Detach {
        ScriptedAnswers& answers;
        ~Detach() { answers.setSource(nullptr); }
    } detach{answers};

    while (!tokens.done()) {
        const ScriptToken token = nextToken();
        line = token.line;
        const AcEdCommand* command =
            token.isQuoted || token.isList ? nullptr : acedRegCmds->lookupCmd(token.text.c_str());
        if (command == nullptr)
            return stop(token.line, L"unknown command " + token.quoted());
        const int commandLine = token.line;
        answerProblem.reset();
        answers.forgetAsked();
        const CommandOutcome outcome = runCommand(*command);
        if (answerProblem)
            return stop(answerProblem->line, answerProblem->message);
        // A command fails at the last answer it took, which is the one it
        // could not carry out (a radius below 0, a file that cannot be
        // written); at its own line when it took none.
        if (outcome.isFailed)
            return stop(line, L"command " + token.text + L" failed: " + outcome.failure);
        if (!hostDrawingSession().afterCommand())
            return stop(commandLine,
                        L"an application refused the drawing " + token.text + L" opened");
        if (afterEachCommand)
            afterEachCommand(token.text);
    }
    return true;
}

std::optional<CommandScript> loadCommandScript(const std::string& path, std::wstring* diagnostic) {
    const std::wstring name = fromUtf8(path);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in || in.bad()) {
        *diagnostic = L"cadhost: cannot read the script " + name;
        return std::nullopt;
    }
    ScriptProblem problem;
    std::optional<CommandScript> script =
        CommandScript::ofText(name, fromUtf8(std::move(bytes).str()), &problem);
    if (!script)
        *diagnostic = located(name, problem.line, problem.message);
    return script;
}
