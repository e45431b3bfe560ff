// Sessions run command by command, each command checked when it ends.
#include "tests/sessions/SessionRunner.h"

#include "tests/sessions/SessionGenerator.h"

#include "tests/support/DrawingFiles.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/ScriptSession.h"

#include "host/app/DrawingSession.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/Transcript.h"
#include "host/win/Utf8Text.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace omrc::sessions {

namespace {

using test::DrawingForm;

/// The command's name: its first word, in capitals.
std::wstring commandName(const std::wstring& command) {
    std::wstring name = command.substr(0, command.find_first_of(L" \t"));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return name;
}

/// The words of a command line, split at white space.
std::vector<std::wstring> wordsOf(const std::wstring& command) {
    std::wistringstream in(command);
    std::vector<std::wstring> words;
    for (std::wstring word; in >> word;)
        words.push_back(word);
    return words;
}

/// Where two texts part: the lines around the first that differs.
std::string whereTextsPart(const std::string& expected, const std::string& actual) {
    const auto [left, right] =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const size_t at = static_cast<size_t>(left - expected.begin());
    const size_t line = static_cast<size_t>(std::count(expected.begin(), left, '\n')) + 1;
    const auto excerpt = [at](const std::string& text) {
        size_t from = at;
        for (int lines = 0; from > 0 && lines < 4; --from)
            lines += text[from - 1] == '\n' ? 1 : 0;
        std::string part = text.substr(from, at - from + 60);
        std::replace(part.begin(), part.end(), '\n', '|');
        return part;
    };
    (void)right;
    return "at line " + std::to_string(line) + ": expected \"" + excerpt(expected) +
           "\", found \"" + excerpt(actual) + "\"";
}

/// The type of the DXF record in which two texts part ("MIRADEX"), or the
/// section's name before the first record.
std::string recordWhereTextsPart(const std::string& expected, const std::string& actual) {
    const auto left =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
    const std::string head(expected.begin(), left);
    const size_t start = head.rfind("\n  0\n");
    if (start == std::string::npos)
        return {};
    const size_t name = start + 5;
    return expected.substr(name, expected.find('\n', name) - name);
}

std::string whereBytesPart(const std::vector<uint8_t>& expected,
                           const std::vector<uint8_t>& actual) {
    const auto left =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
    return "at byte " + std::to_string(left - expected.begin()) + " of " +
           std::to_string(expected.size()) + " (" + std::to_string(actual.size()) + " found)";
}

/// The ENTITIES section of a DXF text.
std::string entitiesOf(const std::string& dxf) {
    const size_t start = dxf.find("\nENTITIES\n");
    if (start == std::string::npos)
        return {};
    return dxf.substr(start, dxf.find("\nENDSEC\n", start) - start);
}

AcDbDatabase& drawing() {
    return *acdbHostApplicationServices()->workingDatabase();
}

/// Runs `command` as a script of one line; its diagnostic when it stops.
test::ScriptRun runLine(const std::wstring& command) {
    return test::runScriptText(command + L"\n");
}

/// Why a script of one line stopped: its diagnostic without the script's
/// name and line.
std::wstring reasonOf(const test::ScriptRun& run) {
    const std::wstring where = L"test.scr:1: ";
    const size_t at = run.diagnostic.find(where);
    return at == std::wstring::npos ? run.diagnostic : run.diagnostic.substr(at + where.size());
}

/// The drawing saved now in `form`, or why it could not be saved.
struct Saved {
    std::vector<uint8_t> bytes;
    uint64_t seed = 0;
    std::string failure;
};
Saved saveNow(DrawingForm form, const std::filesystem::path& path) {
    AcDbDatabase& db = drawing();
    Saved saved;
    saved.seed = db.handseed().asUInt64();
    if (test::trySaveDrawing(db, form, path) != Acad::eOk)
        saved.failure = "the " + std::string(test::formName(form)) +
                        " save failed: " + toUtf8(db.lastFileMessage());
    else
        saved.bytes = test::fileBytes(path);
    return saved;
}

} // namespace

const std::vector<std::string>& checkNames() {
    static const std::vector<std::string> names = {"drawn",  "undo",    "redo",
                                                   "reopen", "refused", "replay"};
    return names;
}

SessionRunner::SessionRunner(std::filesystem::path folder)
    : folder(std::move(folder)), workingFolder(std::filesystem::current_path()) {
    std::filesystem::create_directories(this->folder);
    std::filesystem::current_path(this->folder);
}

SessionRunner::~SessionRunner() {
    test::closeEveryDrawing();
    std::filesystem::current_path(workingFolder);
}

void SessionRunner::startDrawing() {
    test::closeEveryDrawing();
    // A session opens only what it saved itself.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    test::resetEditorState();
    hostDrawingSession().open(std::make_unique<AcDbDatabase>(), L"new drawing");
    commands.clear();
    runs = 0;
    before = comparableNow();
}

std::optional<Finding> SessionRunner::textsDiffer(const std::string& check, const std::string& lead,
                                                  const std::string& expected,
                                                  const std::string& actual) const {
    const std::string record = recordWhereTextsPart(expected, actual);
    return found(check,
                 "(in a " + record + " record) " + lead + " " + whereTextsPart(expected, actual),
                 record);
}

std::string SessionRunner::comparableNow() {
    const Saved saved = saveNow(DrawingForm::dxf, folder / "compared.dxf");
    return saved.failure.empty() ? test::comparableDxfText(saved.bytes, saved.seed) : saved.failure;
}

std::optional<Finding> SessionRunner::found(const std::string& check, std::string detail,
                                            const std::string& part) const {
    const std::string command =
        commands.empty() ? std::string() : toUtf8(commandName(commands.back().line));
    if (ignored.contains(check) || ignored.contains(check + "@" + command) ||
        (!part.empty() && ignored.contains(check + ":" + part)))
        return std::nullopt;
    return Finding{commands.empty() ? 0 : commands.size() - 1, check, std::move(detail)};
}

SessionRunner::Step SessionRunner::step(const std::wstring& command) {
    if (!crashFile.empty()) {
        std::vector<SessionCommand> sofar = commands;
        sofar.push_back({command, false, {}});
        writeSession(crashFile, {"The session up to the command it was running."}, sofar);
    }
    hostTranscript().clear();
    const test::ScriptRun run = runLine(command);
    commands.push_back({command, !run.isOk, run.isOk ? std::wstring() : reasonOf(run)});
    if (!run.isOk) {
        // A refused command may leave what a command sets up before it
        // asks (a layer, the drawing's dictionary of items), but no entity
        // it did not take back; what it leaves is checked as any command's.
        const std::string now = comparableNow();
        if (now == before)
            return {false, std::nullopt};
        ++runs;
        std::optional<Finding> finding;
        if (entitiesOf(now) != entitiesOf(before))
            finding = textsDiffer("refused",
                                  toUtf8(command) + " stopped (" + toUtf8(run.diagnostic) +
                                      ") and changed the drawing's entities",
                                  before, now);
        std::optional<Finding> checked = check(command);
        return {true, finding ? finding : checked};
    }
    ++runs;
    return {true, check(command)};
}

std::optional<Finding> SessionRunner::check(const std::wstring& command) {
    const std::wstring name = commandName(command);
    std::optional<Finding> finding;
    const auto keep = [&finding](std::optional<Finding> found) {
        if (!finding)
            finding = std::move(found);
    };
    if (name == L"OPEN") {
        // OPEN form file: the file saved again in its form.
        const std::vector<std::wstring> words = wordsOf(command);
        const bool isDxf = words.size() > 1 && commandName(words[1]) == L"DXF";
        const DrawingForm form = isDxf ? DrawingForm::dxf : DrawingForm::container;
        const Saved again = saveNow(form, folder / (isDxf ? "reopened.dxf" : "reopened.cdwg"));
        const std::vector<uint8_t> file = test::fileBytes(folder / toUtf8(words.back()));
        if (!again.failure.empty())
            keep(found("reopen", again.failure));
        else if (again.bytes != file)
            keep(isDxf ? textsDiffer("reopen",
                                     "saved again as DXF, the opened drawing differs "
                                     "from its file",
                                     std::string(file.begin(), file.end()),
                                     std::string(again.bytes.begin(), again.bytes.end()))
                       : found("reopen", "saved again as a container, the opened drawing "
                                         "differs from its file " +
                                             whereBytesPart(file, again.bytes)));
    }

    // Saved as the command left it, before anything draws.
    const Saved binary = saveNow(DrawingForm::container, folder / "undrawn.cdwg");
    const Saved dxf = saveNow(DrawingForm::dxf, folder / "undrawn.dxf");
    if (!binary.failure.empty() || !dxf.failure.empty()) {
        keep(found("drawn", binary.failure + dxf.failure));
        return finding;
    }
    const std::string after = test::comparableDxfText(dxf.bytes, dxf.seed);

    runLine(L"SVGOUT look.svg");
    runLine(L"REGEN");
    const Saved drawnBinary = saveNow(DrawingForm::container, folder / "drawn.cdwg");
    const Saved drawnDxf = saveNow(DrawingForm::dxf, folder / "drawn.dxf");
    if (drawnDxf.bytes != dxf.bytes)
        keep(textsDiffer("drawn", "DXF saved before a REGEN and after it differs",
                         std::string(dxf.bytes.begin(), dxf.bytes.end()),
                         std::string(drawnDxf.bytes.begin(), drawnDxf.bytes.end())));
    else if (drawnBinary.bytes != binary.bytes)
        keep(found("drawn", "the container saved before a REGEN and after it differs " +
                                whereBytesPart(binary.bytes, drawnBinary.bytes)));

    const bool isReplay = name == L"U" || name == L"UNDO" || name == L"REDO";
    if (after != before && !isReplay && name != L"OPEN") {
        hostTranscript().clear();
        runLine(L"U");
        const std::string undone = toUtf8(hostTranscript().text());
        const std::string expected = "Undone: " + toUtf8(name);
        const std::string now = comparableNow();
        if (undone.find(expected + "\n") == std::string::npos) {
            const size_t at = undone.find("Undone: ");
            const std::string answer = at == std::string::npos
                                           ? undone.substr(0, 80)
                                           : undone.substr(at, undone.find('\n', at) - at);
            // Undone: REGEN says the REGEN changed what the command left: it
            // follows a save that differs from the one after a REGEN.
            keep(found("undo",
                       "U after the command answers \"" + answer + "\", not \"" + expected + "\"",
                       answer.substr(answer.find(' ') + 1)));
        } else if (now != before) {
            keep(textsDiffer("undo", "U gives another drawing than the one before the command",
                             before, now));
        }
        runLine(L"REDO");
        const std::string redone = comparableNow();
        if (redone != after)
            keep(textsDiffer("redo", "REDO gives another drawing than the command left", after,
                             redone));
    }
    before = after;
    return finding;
}

std::optional<Finding> SessionRunner::run(const std::vector<SessionCommand>& session, Marks marks) {
    startDrawing();
    for (const SessionCommand& command : session) {
        // The generator looked at the drawing before each command it drew,
        // asking each entity for its extents: so does the replay.
        lookAtDrawing();
        const Step done = step(command.line);
        if (done.finding)
            return done.finding;
        const SessionCommand& ran = commands.back();
        if (marks == Marks::held && ran.isRefused != command.isRefused) {
            const std::string how =
                ran.isRefused ? "was refused (" + toUtf8(ran.why) + ")" : std::string("ran");
            if (std::optional<Finding> finding =
                    found("replay", toUtf8(ran.line) + " " + how + ", where the script has it " +
                                        (command.isRefused ? "refused" : "run")))
                return finding;
        }
    }
    return std::nullopt;
}

std::vector<SessionCommand> readSession(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<SessionCommand> session;
    const auto trimmed = [](std::string text) {
        const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)); };
        text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
        text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
        return text;
    };
    for (std::string line; std::getline(in, line);) {
        const size_t comment = std::min(line.find(';'), line.size());
        const std::string command = trimmed(line.substr(0, comment));
        if (command.empty())
            continue;
        const std::string note = trimmed(line.substr(std::min(comment + 1, line.size())));
        if (!note.starts_with("refused")) {
            session.push_back({fromUtf8(command), false, {}});
            continue;
        }
        const size_t why = std::min(note.find(':'), note.size() - 1) + 1;
        session.push_back({fromUtf8(command), true, fromUtf8(trimmed(note.substr(why)))});
    }
    return session;
}

void writeSession(const std::filesystem::path& path, const std::vector<std::string>& header,
                  const std::vector<SessionCommand>& session) {
    std::ofstream out(path);
    const auto oneLine = [](std::string text) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    for (const std::string& line : header)
        out << "; " << oneLine(line) << "\n";
    for (const SessionCommand& command : session) {
        out << toUtf8(command.line);
        if (command.isRefused)
            out << " ; refused: " << oneLine(toUtf8(command.why));
        out << "\n";
    }
}

std::vector<SessionCommand> shrinkSession(SessionRunner& runner,
                                          std::vector<SessionCommand> session,
                                          const std::string& check, int budget) {
    // A candidate fails when it meets the same check; what it is then is
    // the commands that ran, up to the one the check failed after.
    const auto failing = [&](const std::vector<SessionCommand>& candidate)
        -> std::optional<std::vector<SessionCommand>> {
        if (budget-- <= 0)
            return std::nullopt;
        const std::optional<Finding> finding = runner.run(candidate, SessionRunner::Marks::ignored);
        if (!finding || finding->check != check)
            return std::nullopt;
        std::vector<SessionCommand> ran = runner.ran();
        ran.resize(std::min(ran.size(), finding->command + 1));
        return ran;
    };
    if (const auto first = failing(session))
        session = *first;
    else
        return session;
    size_t parts = 2;
    while (session.size() >= 2 && budget > 0) {
        const size_t chunk = (session.size() + parts - 1) / parts;
        bool isReduced = false;
        for (size_t start = 0; start < session.size() && !isReduced; start += chunk) {
            std::vector<SessionCommand> candidate(session.begin(),
                                                  session.begin() + static_cast<long>(start));
            candidate.insert(candidate.end(),
                             session.begin() +
                                 static_cast<long>(std::min(session.size(), start + chunk)),
                             session.end());
            if (const auto smaller = failing(candidate);
                smaller && smaller->size() < session.size()) {
                session = *smaller;
                parts = std::max<size_t>(parts - 1, 2);
                isReduced = true;
            }
        }
        if (!isReduced) {
            if (parts >= session.size())
                break;
            parts = std::min(session.size(), parts * 2);
        }
    }
    return session;
}

} // namespace omrc::sessions
