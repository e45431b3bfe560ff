// Sessions run command by command, each command checked when it ends.
#include "tests/sessions/SessionRunner.h"

#include "tests/sessions/SessionGenerator.h"

#include "tests/support/DrawingFiles.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/ScriptSession.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "core/DictionaryUtilities.h"
#include "core/UnitsAndInputs.h"

#include "host/app/DrawingSession.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/Transcript.h"
#include "host/win/Utf8Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <utility>

namespace omrc::sessions {

namespace {

using test::DrawingForm;

/// The command's name: its first word, in capitals.
std::wstring commandName(const std::wstring& command) {
    // With no blank in the command, find_first_of gives npos and the whole line is the name. A
    // line that begins with a blank gives an empty name, so callers pass lines already trimmed at
    // the front.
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
    // mismatch stops at the end of the shorter text, so when one text is the beginning of the
    // other the parting place is that end. The offset taken from it is therefore within both
    // texts, and excerpt can use it on either.
    const auto [left, right] =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const size_t at = static_cast<size_t>(left - expected.begin());
    const size_t line = static_cast<size_t>(std::count(expected.begin(), left, '\n')) + 1;
    const auto excerpt = [at](const std::string& text) {
        size_t from = at;
        // The walk back stops on the fourth line break before the parting place, or at the start
        // of the text. The excerpt then runs 60 characters past that place, with line breaks
        // written as '|' so that the finding stays on one line.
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
    // Head is what both texts share, so the last record start in it is that of the record they
    // part in, even when the difference is several groups further on.
    const std::string head(expected.begin(), left);
    const size_t start = head.rfind("\n  0\n");
    if (start == std::string::npos)
        return {};
    // The five characters stepped over are the line break, "  0" and its own line break; the
    // type's name comes next. It is read from the expected text, so when the types themselves
    // differ the expected one is named.
    const size_t name = start + 5;
    return expected.substr(name, expected.find('\n', name) - name);
}

/// Where two containers part: the first byte of the content that differs
/// (the head's length and checksum differ with any byte, so the content
/// tells more), unless the heads part before them; and the handle of the
/// object record that holds it, if one does.
struct ContainerPart {
    size_t at = 0;
    std::optional<uint64_t> handle;
};
ContainerPart whereContainersPart(const std::vector<uint8_t>& expected,
                                  const std::vector<uint8_t>& actual) {
    // The length starts at byte 16 and the head ends at byte 28. A difference before byte 16 is
    // reported where it is; one at 16 or later is looked for again from byte 28 on. If the
    // contents agree there, the place given is the size of the expected bytes.
    constexpr size_t kLengthAt = 16;
    constexpr size_t kHeadSize = 28;
    const auto left =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
    // The min keeps both iterators inside containers shorter than a head, whose content then
    // counts as empty.
    const auto content =
        std::mismatch(expected.begin() + std::min(expected.size(), kHeadSize), expected.end(),
                      actual.begin() + std::min(actual.size(), kHeadSize), actual.end())
            .first;
    const auto at = static_cast<size_t>(
        (static_cast<size_t>(left - expected.begin()) < kLengthAt ? left : content) -
        expected.begin());
    return {at, test::containerRecordHandleAt(expected, at)};
}

/// A record's handle as a DXF file writes it.
std::string handleText(uint64_t handle) {
    // A 64-bit handle takes at most 16 hexadecimal digits and the closing null, so 24 characters
    // suffice. Capitals without leading zeros matter: formsAgree searches the DXF text for this
    // spelling, for instance 2F and not 02f.
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle));
    return text;
}

std::string whereBytesPart(const std::vector<uint8_t>& expected,
                           const std::vector<uint8_t>& actual) {
    // The place and the record are those of the expected bytes. Both sizes are given, since a
    // container that is merely cut short parts at its own end.
    const ContainerPart part = whereContainersPart(expected, actual);
    return "at byte " + std::to_string(part.at) + " of " + std::to_string(expected.size()) + " (" +
           std::to_string(actual.size()) + " found" +
           (part.handle ? ", in the record of h:" + handleText(*part.handle) : std::string()) + ")";
}

/// A container's bytes as they can be compared across an undo: handles
/// handed out are not handed out again after one, so the handle seed (and
/// the checksum over it) is left out.
std::vector<uint8_t> comparableContainer(std::vector<uint8_t> bytes) {
    // The head's checksum at 24, the content's handle seed first.
    if (bytes.size() >= 36)
        std::fill(bytes.begin() + 24, bytes.begin() + 36, 0);
    return bytes;
}

AcDbDatabase& drawing() {
    // The working database is asked for at each call because OPEN puts another one in its place. A
    // reference kept over a command may thus be to a drawing that is no longer the working one.
    return *acdbHostApplicationServices()->workingDatabase();
}

/// The records of a DXF text: where each starts (its group 0) and ends.
struct DxfRecord {
    // Both are offsets into the text the records were read from, with end one past the last
    // character, so they go stale as soon as that text is changed.
    size_t start = 0;
    size_t end = 0;
    std::string handle;
};
std::vector<DxfRecord> dxfRecords(const std::string& text) {
    std::vector<DxfRecord> records;
    // A record starts where a line holds group code 0. The first may stand at the very start of
    // the text, with no line break before it, which is why that case is tested apart and start
    // below adds nothing to an offset of 0.
    size_t at = text.starts_with("  0\n") ? 0 : text.find("\n  0\n");
    while (at != std::string::npos) {
        const size_t start = at == 0 ? 0 : at + 1;
        // The search begins after this record's own "  0" line, four characters long, or it would
        // find the same record again.
        const size_t next = text.find("\n  0\n", start + 4);
        DxfRecord record{start, next == std::string::npos ? text.size() : next + 1, {}};
        // Type is the line break that ends the type's name. A record counts here just when its
        // handle, group 5, follows at once: "  0", "LINE", "  5", "2F" gives the handle 2F.
        // SECTION and EOF have no such group and are left out, so an edit cannot choose them.
        const size_t type = text.find('\n', start + 4);
        if (type != std::string::npos && text.compare(type + 1, 4, "  5\n") == 0)
            record.handle = text.substr(type + 5, text.find('\n', type + 5) - type - 5);
        if (!record.handle.empty())
            records.push_back(record);
        at = next;
    }
    return records;
}

/// The groups of a record: where each value starts and ends, with its code.
struct DxfGroup {
    // Start and end enclose the value without its line break, so that a value can be replaced
    // without joining two lines.
    int code = 0;
    size_t start = 0;
    size_t end = 0;
};
std::vector<DxfGroup> dxfGroups(const std::string& text, const DxfRecord& record) {
    std::vector<DxfGroup> groups;
    size_t at = record.start;
    while (at < record.end) {
        // A group is two lines, the code and then the value. If either has no line break inside
        // the record the reading stops, and the half group is dropped.
        const size_t codeEnd = text.find('\n', at);
        if (codeEnd == std::string::npos || codeEnd >= record.end)
            break;
        const size_t valueEnd = text.find('\n', codeEnd + 1);
        if (valueEnd == std::string::npos || valueEnd >= record.end + 1)
            break;
        // The code is padded with blanks in the file; atoi passes over them, so "  5" is read as
        // 5.
        groups.push_back({std::atoi(text.substr(at, codeEnd - at).c_str()), codeEnd + 1, valueEnd});
        at = valueEnd + 1;
    }
    return groups;
}

/// Why a script of one line stopped: its diagnostic without the script's
/// name and line.
std::wstring reasonOf(const test::ScriptRun& run) {
    // The name and line are those of the one-line script that timed runs. When the diagnostic
    // lacks them it is kept whole, so that a reason is not lost.
    const std::wstring where = L"test.scr:1: ";
    const size_t at = run.diagnostic.find(where);
    return at == std::wstring::npos ? run.diagnostic : run.diagnostic.substr(at + where.size());
}

/// The drawing saved now in `form`, or why it could not be saved.
struct Saved {
    // Either bytes or failure is filled in, according to how the save went; callers test failure
    // first.
    std::vector<uint8_t> bytes;
    uint64_t seed = 0;
    std::string failure;
};
Saved saveNow(DrawingForm form, const std::filesystem::path& path) {
    AcDbDatabase& db = drawing();
    Saved saved;
    // The handle seed is read before the save and goes with the bytes, because comparableDxfText
    // needs the one that belongs to this text.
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
    // These are the names given to found, and so the ones that can be ignored. The list is built
    // once, and the reference stays good for the whole run.
    static const std::vector<std::string> names = {"drawn",  "forms",   "undo",   "redo",   "idle",
                                                   "reopen", "refused", "replay", "account"};
    return names;
}

// The current folder is changed for the whole process, because commands such as SVGOUT and SAVEAS
// are given bare file names while the checks read folder / name: both must mean the same file. A
// folder given relative to the old current folder would no longer resolve to the same place
// afterwards.
SessionRunner::SessionRunner(std::filesystem::path folder)
    : folder(std::move(folder)), workingFolder(std::filesystem::current_path()) {
    std::filesystem::create_directories(this->folder);
    std::filesystem::current_path(this->folder);
}

// The watch thread uses this object's members, so it has to end before they go. The flag is set
// under the lock the thread tests it under, and the wake spares the wait of up to 200
// milliseconds. Drawings are closed before the old current folder comes back.
SessionRunner::~SessionRunner() {
    if (watch.joinable()) {
        {
            const std::lock_guard lock(watched);
            isWatchEnding = true;
        }
        watchWakes.notify_all();
        watch.join();
    }
    test::closeEveryDrawing();
    std::filesystem::current_path(workingFolder);
}

void SessionRunner::limitEachCommandTo(double seconds) {
    timeLimit = seconds;
    // The thread is started once; a later call just changes the limit it reads. A limit of zero or
    // less starts none, and a thread already running then lets every command pass.
    if (seconds <= 0 || watch.joinable())
        return;
    watch = std::thread([this] {
        std::unique_lock lock(watched);
        while (!isWatchEnding) {
            // The wait gives up the lock, so that timed can note a command's start and end
            // meanwhile. Looking every 200 milliseconds means that a hang is told up to that much
            // after the limit.
            watchWakes.wait_for(lock, std::chrono::milliseconds(200));
            if (!isRunning || timeLimit <= 0 ||
                std::chrono::steady_clock::now() - runningSince <
                    std::chrono::duration<double>(timeLimit))
                continue;
            // A command that does not end: the session so far is kept
            // already (keepSessionIn); say which command it was.
            std::fprintf(stderr,
                         "session_fuzz: hang: %s ran past the time limit of %g s; the session "
                         "so far is in %s\n",
                         toUtf8(running).c_str(), timeLimit,
                         crashFile.empty() ? "no file" : crashFile.string().c_str());
            // _Exit need not flush the streams, so both are flushed by hand. It is used because
            // the main thread is still inside the command: it could not be stopped in order, and
            // an ordinary exit would run destructors under it.
            std::fflush(stderr);
            std::fflush(stdout);
            std::_Exit(3);
        }
    });
}

// The checks' own U, REDO, REGEN and SVGOUT go through here too, so that a hang in one of them is
// caught and named like a hang in a session's command.
test::ScriptRun SessionRunner::timed(const std::wstring& line) {
    // The lock is held just while the notes are written, not over the run. Held over the run it
    // would block the watch thread until the command had ended, and no hang would be seen.
    if (timeLimit > 0) {
        const std::lock_guard lock(watched);
        running = line;
        runningSince = std::chrono::steady_clock::now();
        isRunning = true;
    }
    test::ScriptRun run = test::runScriptText(line + L"\n");
    if (timeLimit > 0) {
        const std::lock_guard lock(watched);
        isRunning = false;
    }
    return run;
}

// Brings the runner back to an empty drawing, so that a session does not depend on the one run
// before it. Shrinking relies on this, as it runs many candidates with one runner.
void SessionRunner::startDrawing() {
    test::closeEveryDrawing();
    // A session opens only what it saved itself.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    test::resetEditorState();
    hostDrawingSession().open(std::make_unique<AcDbDatabase>(), L"new drawing");
    commands.clear();
    runs = 0;
    lastChange.reset();
    editedFiles.clear();
    // The empty drawing is what the first command is compared with. It is saved last, once the new
    // database is the working one.
    before = formsNow();
}

std::optional<Finding> SessionRunner::textsDiffer(const std::string& check, const std::string& lead,
                                                  const std::string& expected,
                                                  const std::string& actual) const {
    // The record's type goes along as the finding's part, so that a difference known in one type
    // can be ignored without ignoring the check. An empty result means that the finding is
    // ignored, not that the texts are equal.
    const std::string record = recordWhereTextsPart(expected, actual);
    return found(check,
                 "(in a " + record + " record) " + lead + " " + whereTextsPart(expected, actual),
                 record);
}

// A save that fails puts its message in the place of the content. Two drawings then compare as
// equal when they fail in the same way, and one that can no longer be saved differs from the one
// before it.
SessionRunner::Forms SessionRunner::formsNow() {
    const Saved binary = saveNow(DrawingForm::container, folder / "compared.cdwg");
    const Saved dxf = saveNow(DrawingForm::dxf, folder / "compared.dxf");
    Forms forms;
    forms.dxf = dxf.failure.empty() ? test::comparableDxfText(dxf.bytes, dxf.seed) : dxf.failure;
    forms.container = binary.failure.empty()
                          ? comparableContainer(binary.bytes)
                          : std::vector<uint8_t>(binary.failure.begin(), binary.failure.end());
    return forms;
}

std::optional<Finding> SessionRunner::formsDiffer(const std::string& check, const std::string& lead,
                                                  const Forms& expected,
                                                  const Forms& actual) const {
    // DXF comes first because it can name the record in which the drawings part. The container is
    // looked at when the DXF texts agree, so a DXF difference that is ignored also ends the
    // comparison.
    if (expected.dxf != actual.dxf)
        return textsDiffer(check, lead + " (DXF)", expected.dxf, actual.dxf);
    if (expected.container != actual.container)
        return found(check,
                     lead + " (the container, " +
                         whereBytesPart(expected.container, actual.container) + ")",
                     "container");
    return std::nullopt;
}

// Must be called while before still holds the drawing as it was ahead of the command, since that
// is what a later U is expected to give back. A command that changed nothing leaves the note
// alone: U would still undo the earlier one.
void SessionRunner::noteChange(const std::wstring& name, const Forms& now) {
    if (name == L"U" || name == L"UNDO" || name == L"REDO" || name == L"OPEN")
        lastChange.reset();
    else if (now != before)
        lastChange = Change{name, before};
}

// Gives the reason for a refusal, or nothing when the file was edited. It works on the file's text
// alone and leaves the working drawing as it is; the edit shows when a later OPEN reads the file.
std::optional<std::wstring> SessionRunner::editDxf(const std::wstring& command) {
    const std::vector<std::wstring> words = wordsOf(command);
    if (words.size() != 5)
        return L"EDITDXF takes a file, an action, a record and a number";
    const std::filesystem::path path = folder / toUtf8(words[1]);
    const std::vector<uint8_t> bytes = test::fileBytes(path);
    std::string text(bytes.begin(), bytes.end());
    const std::vector<DxfRecord> records = dxfRecords(text);
    if (records.empty())
        return L"no DXF file " + words[1] + L" to edit";
    const std::string record = toUtf8(words[3]);
    // A negative number or a word counts as 0. The number is reduced below to the count of what it
    // chooses from, so the same command still finds something to edit when a shorter session has
    // written a smaller file.
    const size_t which =
        static_cast<size_t>(std::max(0L, std::wcstol(words[4].c_str(), nullptr, 10)));
    const DxfRecord* chosen = nullptr;
    // "#7" is a place in the file, taken round its end: among 5 records it is the one at index 2.
    // Anything else is a handle, matched as it is spelled in the file; the loop below passes over
    // its candidates when a place has already chosen.
    if (record.starts_with("#"))
        chosen = &records[static_cast<size_t>(std::atol(record.c_str() + 1)) % records.size()];
    for (const DxfRecord& candidate : records)
        if (chosen == nullptr && candidate.handle == record)
            chosen = &candidate;
    if (chosen == nullptr)
        return L"no record " + words[3] + L" in " + words[1];
    const std::string action = toUtf8(words[2]);
    const std::vector<DxfGroup> groups = dxfGroups(text, *chosen);
    // These are the codes that hold numbers: coordinates, reals and integers, and the same in
    // extended data. Names, text and handles are left to the other actions, so that a value edit
    // leaves the record's identity and its links alone.
    const auto isValue = [](int code) {
        return (code >= 10 && code <= 99) || (code >= 170 && code <= 179) ||
               (code >= 270 && code <= 289) || (code >= 1010 && code <= 1071);
    };
    // These are the groups that point to other records. The record's own handle, group 5, is not
    // among them, so it can still be found by its handle after the edit.
    const auto isReference = [](int code) {
        return (code >= 330 && code <= 369) || (code >= 1005 && code <= 1005);
    };
    // "handle" and "lose" choose among the same groups and differ just in what they write: the
    // handle of a record in the file, or one that no record has.
    const bool isReferenceEdit = action == "handle" || action == "lose";
    std::vector<DxfGroup> edited;
    for (const DxfGroup& group : groups)
        if (action == "value" ? isValue(group.code) : isReferenceEdit && isReference(group.code))
            edited.push_back(group);
    if (action == "erase") {
        // The record goes from its own group 0 up to the next one, so the records around it stay
        // whole. References to it elsewhere in the file are left as they were.
        text.erase(chosen->start, chosen->end - chosen->start);
    } else if (action == "value" || isReferenceEdit) {
        if (edited.empty())
            return L"no " + words[2] + L" to edit in the record " + words[3];
        // One number chooses both the group and, for "handle", the record pointed to. With 3
        // groups and 5 records, 7 edits the group at index 1 and writes the handle of the record
        // at index 2.
        const DxfGroup& group = edited[which % edited.size()];
        const std::string value = text.substr(group.start, group.end - group.start);
        std::string changed;
        if (action == "handle") {
            changed = records[which % records.size()].handle;
        } else if (action == "lose") {
            // Past every handle of the file: no record has it.
            uint64_t last = 0;
            for (const DxfRecord& each : records)
                last = std::max<uint64_t>(last, std::strtoull(each.handle.c_str(), nullptr, 16));
            // With 2F as the highest handle of the file, 12F is written.
            changed = handleText(last + 0x100);
        } else if (group.code % 1000 < 40) {
            // The remainder treats extended data like ordinary groups: 10 and 1010 are both
            // coordinates, moved by 100, while 40 and 1040 are both reals, doubled. Codes such as
            // 70, 1070, 90 and 280 fall through to the integers, raised by one.
            changed = std::to_string(std::strtod(value.c_str(), nullptr) + 100);
        } else if (group.code % 1000 < 60) {
            const double real = std::strtod(value.c_str(), nullptr);
            // Doubling would leave a zero as it is and the edit would change nothing, so zero
            // becomes 1.
            changed = std::to_string(real == 0 ? 1 : 2 * real);
        } else {
            changed = std::to_string(std::atoll(value.c_str()) + 1);
        }
        // The new value may have another length, after which the offsets in records and groups no
        // longer fit the text. One edit is made in a call, and they are not used after it.
        text.replace(group.start, group.end - group.start, changed);
    } else {
        return L"no EDITDXF action " + words[2];
    }
    test::writeFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    // From now on an OPEN of this name is checked by a round trip rather than against the file, as
    // check cannot expect a file edited elsewhere to be written back byte for byte.
    editedFiles.insert(toUtf8(words[1]));
    return std::nullopt;
}

std::optional<Finding> SessionRunner::found(const std::string& check, std::string detail,
                                            const std::string& part) const {
    // The finding is laid to the last command noted, so step must add a command to commands before
    // it asks any check about it.
    const std::string command =
        commands.empty() ? std::string() : toUtf8(commandName(commands.back().line));
    // A check can be ignored altogether ("undo"), after one command ("undo@OMRCBAR") or in one
    // part ("forms:container"). An empty part is not looked up, so a finding that has none is
    // ignored by the first two ways alone.
    if (ignored.contains(check) || ignored.contains(check + "@" + command) ||
        (!part.empty() && ignored.contains(check + ":" + part)))
        return std::nullopt;
    return Finding{commands.empty() ? 0 : commands.size() - 1, check, std::move(detail)};
}

// Runs one command and chooses its checks by whether it was refused, whether it changed the
// drawing and whether it is chained. The first value given back tells whether it counts as having
// run, which a refused command does if it changed the drawing.
SessionRunner::Step SessionRunner::step(const std::wstring& command, bool isChained) {
    if (!crashFile.empty()) {
        // The file is written before the command runs, so it holds the command that crashes or
        // hangs. Whether that one is refused is not known yet, so it goes in as run.
        std::vector<SessionCommand> sofar = commands;
        sofar.push_back({command, false, {}, isChained});
        writeSession(crashFile, {"The session up to the command it was running."}, sofar);
    }
    const std::wstring name = commandName(command);
    if (name == L"EDITDXF") {
        // The host does not know this command. As it touches a file and not the drawing, before
        // and lastChange stay right and no check is made.
        const std::optional<std::wstring> refusal = editDxf(command);
        commands.push_back({command, refusal.has_value(), refusal.value_or(L""), isChained});
        return {!refusal, std::nullopt};
    }
    if (name == L"SAVEAS")
        editedFiles.erase(toUtf8(wordsOf(command).back()));
    // Noted before the run for undoStepsGrew: the address tells whether the command moved to
    // another drawing, the count whether it left an undo step. The transcript is cleared so that
    // the checks read what this command alone said.
    drawingBefore = &drawing();
    undoStepsBefore = UndoRecorder::instance().undoableGroups(drawingBefore);
    hostTranscript().clear();
    const test::ScriptRun run = timed(command);
    commands.push_back({command, !run.isOk, run.isOk ? std::wstring() : reasonOf(run), isChained});
    if (!run.isOk) {
        // A refused command leaves the drawing as it was, whole and in
        // both forms, and keeps no undo step; one that changed nothing did
        // not run.
        const Forms now = formsNow();
        if (now == before) {
            std::optional<Finding> finding = undoStepsGrew("refused", name);
            // The question with U and REDO is put when nothing was found and the command is not
            // chained. A chained one must not have commands of the runner's own put between it and
            // its neighbours.
            return {false, finding || isChained ? finding : refusedKeepsNoUndoStep(name)};
        }
        ++runs;
        std::optional<Finding> finding = formsDiffer(
            "refused",
            toUtf8(command) + " stopped (" + toUtf8(run.diagnostic) + ") and changed the drawing",
            before, now);
        if (isChained || finding) {
            // The changed drawing becomes the new base even when a finding is reported; otherwise
            // the next command would be blamed for this change.
            noteChange(name, now);
            before = now;
            return {true, finding};
        }
        // A refused command that changed the drawing, where that is ignored, is then checked like
        // one that ran, its undo included.
        return {true, check(command)};
    }
    ++runs;
    // What OPEN left out of a DXF file is named as it opens, chained or not.
    if (std::optional<Finding> finding = lossesNamed(command))
        return {true, finding};
    if (isChained) {
        // Unchecked but for what asks no command: a step kept for nothing.
        const Forms now = formsNow();
        // Comparing the forms costs two saves but runs no command, so it can be done within a
        // chain.
        if (now == before)
            if (std::optional<Finding> finding = undoStepsGrew("idle", name))
                return {true, finding};
        noteChange(name, now);
        before = now;
        return {true, std::nullopt};
    }
    return {true, check(command)};
}

std::optional<Finding> SessionRunner::refusedKeepsNoUndoStep(const std::wstring& name) {
    // U after it undoes the command that last changed the drawing, never
    // the refused one, and REDO gives the drawing back. Without such a
    // command (after OPEN, U, UNDO or REDO) a U may undo nothing and the
    // REDO redo what an earlier U undid: nothing is asked then.
    if (!lastChange)
        return std::nullopt;
    // The answer is cut from "Undone: " to the end of its line. If U undid nothing the answer is
    // empty, which differs from the expected one and is reported as such.
    hostTranscript().clear();
    timed(L"U");
    const std::string said = toUtf8(hostTranscript().text());
    const size_t at = said.find("Undone: ");
    const std::string answer =
        at == std::string::npos ? std::string() : said.substr(at, said.find('\n', at) - at);
    std::optional<Finding> finding;
    if (answer != "Undone: " + toUtf8(lastChange->name))
        finding = found("refused", "U after the refused " + toUtf8(name) + " answers \"" + answer +
                                       "\", not \"Undone: " + toUtf8(lastChange->name) + "\"");
    else
        finding = formsDiffer("refused",
                              "U after the refused command gives another drawing than the one "
                              "before " +
                                  toUtf8(lastChange->name),
                              lastChange->before, formsNow());
    // REDO runs even when U was already found wrong, so as to bring the drawing back to what the
    // refused command left. Its result is compared just when there is no finding yet, as the first
    // is the one reported.
    timed(L"REDO");
    if (!finding)
        finding = formsDiffer("refused",
                              "U and REDO after the refused command give another drawing than "
                              "the one it left",
                              before, formsNow());
    return finding;
}

std::optional<Finding> SessionRunner::formsAgree(const std::vector<uint8_t>& binary,
                                                 const std::vector<uint8_t>& dxf) {
    // Each form opened, saved in the other, opened again and saved in its
    // own form is the file it started from: neither form holds less than
    // the other.
    struct Crossing {
        // Form is the form a crossing starts and ends in, bytes what the file held at the start,
        // and file the name under which check saved it just before.
        DrawingForm form;
        const char* name;
        const char* other;
        const std::vector<uint8_t>* bytes;
        const char* file;
    };
    // The DXF crossing comes first because its differences can be laid to a record directly. Both
    // files must be the ones check has just written, as they are opened from the folder while the
    // comparison uses the bytes in memory.
    const Crossing crossings[] = {
        {DrawingForm::dxf, "DXF", "a container", &dxf, "undrawn.dxf"},
        {DrawingForm::container, "container", "DXF", &binary, "undrawn.cdwg"},
    };
    for (const Crossing& crossing : crossings) {
        const DrawingForm other =
            crossing.form == DrawingForm::dxf ? DrawingForm::container : DrawingForm::dxf;
        const std::string lead = std::string("the ") + crossing.name + " saved, opened, saved as " +
                                 crossing.other + ", opened and saved as " + crossing.name;
        Acad::ErrorStatus status = Acad::eOk;
        std::unique_ptr<AcDbDatabase> opened =
            test::openDrawing(crossing.form, folder / crossing.file, &status);
        if (!opened || status != Acad::eOk)
            return found("forms", lead + ": the first open fails");
        const std::filesystem::path across =
            folder / (crossing.form == DrawingForm::dxf ? "across.cdwg" : "across.dxf");
        if (test::trySaveDrawing(*opened, other, across) != Acad::eOk)
            return found("forms", lead + ": the save as " + crossing.other + " fails");
        // The second open reads the file that was just written across. The database from the first
        // open is let go here, so that nothing it still held in memory can make up for what the
        // other form dropped.
        opened = test::openDrawing(other, across, &status);
        if (!opened || status != Acad::eOk)
            return found("forms", lead + ": the second open fails");
        const std::filesystem::path back =
            folder / (crossing.form == DrawingForm::dxf ? "back.dxf" : "back.cdwg");
        if (test::trySaveDrawing(*opened, crossing.form, back) != Acad::eOk)
            return found("forms", lead + ": the last save fails");
        const std::vector<uint8_t> again = test::fileBytes(back);
        // The files are compared byte for byte, with the handle seed and checksum included: no
        // undo lies between them, so the reason to leave those out does not hold here.
        if (again == *crossing.bytes)
            continue;
        if (crossing.form == DrawingForm::dxf)
            return textsDiffer("forms", lead + ", differs", std::string(dxf.begin(), dxf.end()),
                               std::string(again.begin(), again.end()));
        // The record's type, from the DXF saved with it.
        std::string type;
        // A container names no types, but the DXF saved from the same drawing holds the same
        // handle. The line above its group 5 is the type: in "  0", "MIRADEX", "  5", "2F" the
        // handle 2F leads to MIRADEX. Without a match the finding's part stays "container".
        if (const std::optional<uint64_t> handle = whereContainersPart(binary, again).handle) {
            const std::string text(dxf.begin(), dxf.end());
            const size_t at = text.find("\n  5\n" + handleText(*handle) + "\n");
            const size_t start = at == std::string::npos ? at : text.rfind('\n', at - 1);
            if (start != std::string::npos)
                type = text.substr(start + 1, at - start - 1);
        }
        const std::string where = whereBytesPart(binary, again);
        return found("forms", lead + ", differs " + where + (type.empty() ? "" : ", a " + type),
                     type.empty() ? "container" : type);
    }
    return std::nullopt;
}

std::optional<Finding> SessionRunner::lossesNamed(const std::wstring& command) {
    const std::vector<std::wstring> words = wordsOf(command);
    // Asked just for "OPEN DXF file", in capitals or not. A container is not searched for lost
    // records here.
    if (commandName(command) != L"OPEN" || words.size() < 3 || commandName(words[1]) != L"DXF")
        return std::nullopt;
    // The transcript is read before the drawing is saved, so that it holds the words of the OPEN
    // and nothing a save might add.
    const std::string said = toUtf8(hostTranscript().text());
    const Saved opened = saveNow(DrawingForm::dxf, folder / "opened.dxf");
    const std::vector<uint8_t> file = test::fileBytes(folder / toUtf8(words.back()));
    const std::optional<std::string> lost =
        unnamedLoss(std::string(file.begin(), file.end()),
                    std::string(opened.bytes.begin(), opened.bytes.end()), said);
    // After a failed save there is no text to compare, and every record would look lost; so no
    // loss is reported.
    if (!opened.failure.empty() || !lost)
        return std::nullopt;
    return found("account", "OPEN left out the record " + *lost +
                                " of its file without naming it lost or erased");
}

std::optional<Finding> SessionRunner::undoStepsGrew(const std::string& check,
                                                    const std::wstring& name) const {
    // OPEN, U, UNDO and REDO start or walk the history; another drawing has
    // one of its own.
    if (name == L"OPEN" || name == L"U" || name == L"UNDO" || name == L"REDO" ||
        drawingBefore != &drawing())
        return std::nullopt;
    const size_t steps = UndoRecorder::instance().undoableGroups(drawingBefore);
    // Fewer steps than before are no finding; the check asks just whether a command that changed
    // nothing has added one. The count before comes from step, taken on the same drawing.
    if (steps <= undoStepsBefore)
        return std::nullopt;
    return found(check, toUtf8(name) + " left the drawing as it was, yet U has " +
                            std::to_string(steps) + " steps to undo, " +
                            std::to_string(undoStepsBefore) + " before it");
}

std::optional<Finding> SessionRunner::accountHolds(const std::wstring& command,
                                                   const std::string& said,
                                                   const Forms& after) const {
    const std::wstring name = commandName(command);
    // These two commands take the diameter as their first answer, which is why words[1] can be
    // read as one below. Others may say that an item was filed, but for them it is just looked up
    // in the dictionary.
    const bool isFiling = name == L"OMRCBAR" || name == L"OMRCRING";
    const std::vector<std::wstring> words = wordsOf(command);
    // Items filed as new bars: in the dictionary, with the diameter given.
    static const std::regex filed(R"(Item (\S+) filed as item (-?\d+) \(state 1: a new bar\))");
    // One command can file several items, so each such line of the transcript is followed up. The
    // second number, the item it was filed as, is the key in the dictionary.
    for (auto each = std::sregex_iterator(said.begin(), said.end(), filed);
         each != std::sregex_iterator(); ++each) {
        const std::string line = (*each)[0];
        AcDbObjectId id;
        if (getDefinitionIdByNumber(std::stoi((*each)[2]), &id, L"OMRC_BAR_DICT") != Acad::eOk)
            return found("account", "\"" + line + "\", but the bar dictionary holds no item " +
                                        std::string((*each)[2]));
        if (!isFiling || words.size() < 2)
            continue;
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
        // The cast gives null for an object of another class, so an item that cannot be opened and
        // one that is no bar definition end in the same finding.
        const OmRcBarDefinition* definition =
            object.openStatus() == Acad::eOk ? OmRcBarDefinition::cast(object.object()) : nullptr;
        if (definition == nullptr)
            return found("account", "\"" + line + "\", but its item opens as no bar definition");
        // Both in drawing units: the definition holds metres.
        const double given = std::wcstod(words[1].c_str(), nullptr);
        // With 1000 drawing units in a metre, a bar of 0.012 held in metres is compared as 12.
        const double held = definition->getDiameter() * UnitsAndInputs().sizeFactor();
        // The test is written as a negation so that a result that is not a number fails it. The
        // tolerance goes with the size given, so 0.012 in metres and 12 in millimetres are held
        // equally close.
        if (!(std::abs(held - given) <= 1e-9 * std::abs(given)))
            return found("account", "\"" + line + "\", given the diameter " + toUtf8(words[1]) +
                                        ", but the item's definition has " + std::to_string(held) +
                                        " in drawing units");
    }
    // An item given up leaves the drawing as it was.
    static const std::regex givenUp(R"(Item (\S+) is not filed: given up by the answer above)");
    if (std::smatch match; std::regex_search(said, match, givenUp) && after != before)
        return formsDiffer("account", "\"" + match.str(0) + "\", but the drawing changed", before,
                           after);
    // No to a message box of the filing commands gives the item up: the
    // script's refusal says so when the answer is refused.
    if (!isFiling)
        return std::nullopt;
    // Each No in the transcript is looked at by itself. A dialog can be closed with 7 as well, so
    // the nearest opening before the answer decides: if that is a dialog, or there is no message
    // box, the answer is passed over.
    for (size_t no = said.find("[answer 7]"); no != std::string::npos;
         no = said.find("[answer 7]", no + 1)) {
        const size_t box = said.rfind("[message box ", no);
        const size_t dialog = said.rfind("[dialog ", no);
        if (box == std::string::npos || (dialog != std::string::npos && dialog > box))
            continue;
        // The giving up may be said after the answer in the transcript, or just in the reason the
        // script stopped with, so both are searched. The reason is that of the command now
        // checked, which step has already noted.
        const std::string why = commands.empty() ? std::string() : toUtf8(commands.back().why);
        if (said.find("is not filed", no) == std::string::npos &&
            why.find("is not filed") == std::string::npos)
            return found("account", "a message box of " + toUtf8(name) +
                                        " answered No, and the item is not said to be given up");
    }
    return std::nullopt;
}

// Checks the working drawing after a command in a fixed order: the saves as the command left it,
// then drawing, then U and REDO. The later steps run commands that clear the transcript or may
// change the drawing, so what the earlier ones need is taken first.
std::optional<Finding> SessionRunner::check(const std::wstring& command) {
    const std::wstring name = commandName(command);
    // What the command said, before the checks run commands of their own.
    const std::string said = toUtf8(hostTranscript().text());
    std::optional<Finding> finding;
    const auto keep = [&finding](std::optional<Finding> found) {
        // The first finding is the one reported, but the calls whose results are dropped have
        // still run. U is thus followed by its REDO whatever was found before.
        if (!finding)
            finding = std::move(found);
    };
    if (name == L"OPEN") {
        // OPEN form file: the file saved again in its form; a file edited
        // elsewhere need not be saved as it was, but what it opened as is
        // saved the same after another round.
        const std::vector<std::wstring> words = wordsOf(command);
        const bool isDxf = words.size() > 1 && commandName(words[1]) == L"DXF";
        const DrawingForm form = isDxf ? DrawingForm::dxf : DrawingForm::container;
        const std::filesystem::path again = folder / (isDxf ? "reopened.dxf" : "reopened.cdwg");
        if (editedFiles.contains(toUtf8(words.back()))) {
            std::filesystem::create_directories(folder / "round");
            for (const DrawingForm each : test::kBothDrawingForms) {
                const test::DrawingRoundTrip round =
                    test::roundTripDrawing(drawing(), each, folder / "round");
                // First and second are the saves before and after the round. What the edit made
                // the drawing lose is not asked here, just that the drawing it opened as is
                // stable.
                if (round.first == round.second)
                    continue;
                keep(each == DrawingForm::dxf
                         ? textsDiffer("reopen",
                                       "the drawing opened from an edited file, saved, opened and "
                                       "saved again as DXF, differs",
                                       std::string(round.first.begin(), round.first.end()),
                                       std::string(round.second.begin(), round.second.end()))
                         : found("reopen", "the drawing opened from an edited file, saved, "
                                           "opened and saved again as a container, differs " +
                                               whereBytesPart(round.first, round.second)));
            }
        } else {
            // A file the session saved itself must come back byte for byte, so the bytes are
            // compared as they are, without leaving out the seed.
            const Saved saved = saveNow(form, again);
            const std::vector<uint8_t> file = test::fileBytes(folder / toUtf8(words.back()));
            if (!saved.failure.empty())
                keep(found("reopen", saved.failure));
            else if (saved.bytes != file)
                keep(isDxf ? textsDiffer("reopen",
                                         "saved again as DXF, the opened drawing differs "
                                         "from its file",
                                         std::string(file.begin(), file.end()),
                                         std::string(saved.bytes.begin(), saved.bytes.end()))
                           : found("reopen", "saved again as a container, the opened drawing "
                                             "differs from its file " +
                                                 whereBytesPart(file, saved.bytes)));
        }
    }

    // Saved as the command left it, before anything draws.
    const Saved binary = saveNow(DrawingForm::container, folder / "undrawn.cdwg");
    const Saved dxf = saveNow(DrawingForm::dxf, folder / "undrawn.dxf");
    // Without both files the checks below have nothing to compare. The return comes before
    // lastChange and before are brought up to date.
    if (!binary.failure.empty() || !dxf.failure.empty()) {
        keep(found("drawn", binary.failure + dxf.failure));
        return finding;
    }
    // Two versions are kept from here on: the comparable forms for what lies across an undo, and
    // the exact bytes for formsAgree and the drawing check, where the handle seed must stay the
    // same too.
    const Forms after{test::comparableDxfText(dxf.bytes, dxf.seed),
                      comparableContainer(binary.bytes)};
    // A drawing that did not change was crossed after an earlier command, so the two crossings are
    // spared. OPEN is the exception, since what it read may save alike and still be another
    // database.
    if (after != before || name == L"OPEN")
        keep(formsAgree(binary.bytes, dxf.bytes));
    keep(accountHolds(command, said, after));

    // Drawing the picture and regenerating may fill in what entities work out when drawn. None of
    // that may reach a file, so the saves after it must have the same bytes as those before.
    timed(L"SVGOUT look.svg");
    timed(L"REGEN");
    const Saved drawnBinary = saveNow(DrawingForm::container, folder / "drawn.cdwg");
    const Saved drawnDxf = saveNow(DrawingForm::dxf, folder / "drawn.dxf");
    if (drawnDxf.bytes != dxf.bytes)
        keep(textsDiffer("drawn", "DXF saved before a REGEN and after it differs",
                         std::string(dxf.bytes.begin(), dxf.bytes.end()),
                         std::string(drawnDxf.bytes.begin(), drawnDxf.bytes.end())));
    else if (drawnBinary.bytes != binary.bytes)
        keep(found("drawn", "the container saved before a REGEN and after it differs " +
                                whereBytesPart(binary.bytes, drawnBinary.bytes)));

    // U undoes the command (or, when it changed nothing, the command that
    // last did) and REDO redoes it, in both forms.
    const bool isReplay = name == L"U" || name == L"UNDO" || name == L"REDO";
    const bool isChange = after != before;
    // A replay and an OPEN change the history by nature; for other commands that left the drawing
    // alone, an added step is a finding of its own, asked before the U below takes a step away.
    if (!isChange && !isReplay && name != L"OPEN")
        keep(undoStepsGrew("idle", name));
    std::optional<Change> undone;
    // This is the change U is expected to undo: the command itself if it changed the drawing, else
    // the last one that did. After OMRCBAR and a command that changed nothing, U must answer
    // "Undone: OMRCBAR".
    if (isChange)
        undone = Change{name, before};
    else
        undone = lastChange;
    const std::string undoCheck = isChange ? "undo" : "idle";
    // After U, UNDO, REDO or OPEN there is no single command that a further U is bound to undo,
    // and it would upset the REDO the session may ask for next.
    if (undone && !isReplay && name != L"OPEN") {
        hostTranscript().clear();
        timed(L"U");
        const std::string said = toUtf8(hostTranscript().text());
        const std::string expected = "Undone: " + toUtf8(undone->name);
        const Forms now = formsNow();
        // The line break is part of what is searched for, so that "Undone: U" is not found in
        // "Undone: UCS".
        if (said.find(expected + "\n") == std::string::npos) {
            // When nothing was undone, the start of what was said stands in for the answer. What
            // follows its first blank becomes the finding's part, so "Undone: REGEN" can be
            // ignored as "undo:REGEN".
            const size_t at = said.find("Undone: ");
            const std::string answer = at == std::string::npos
                                           ? said.substr(0, 80)
                                           : said.substr(at, said.find('\n', at) - at);
            // Undone: REGEN says the REGEN changed what the command left: it
            // follows a save that differs from the one after a REGEN.
            keep(found(undoCheck,
                       "U after the command answers \"" + answer + "\", not \"" + expected + "\"",
                       answer.substr(answer.find(' ') + 1)));
        } else {
            keep(formsDiffer(undoCheck,
                             isChange ? "U gives another drawing than the one before the command"
                                      : "U after a command that changed nothing gives another "
                                        "drawing than the one before " +
                                            toUtf8(undone->name),
                             undone->before, now));
        }
        // REDO follows even a wrong U, and the drawing is then compared with what the command
        // left, since the session goes on from there.
        timed(L"REDO");
        keep(formsDiffer("redo", "REDO gives another drawing than the command left", after,
                         formsNow()));
    }
    // The note takes its drawing from before, so it must be made ahead of the next line.
    noteChange(name, after);
    before = after;
    return finding;
}

std::optional<Finding> SessionRunner::run(const std::vector<SessionCommand>& session, Marks marks) {
    // A replay starts from an empty drawing and an empty folder and stops at the first finding, so
    // ran ends with the command the finding is about.
    startDrawing();
    for (const SessionCommand& command : session) {
        // The generator looked at the drawing before each command it drew,
        // asking each entity for its extents: so does the replay.
        lookAtDrawing();
        const Step done = step(command.line, command.isChained);
        if (done.finding)
            return done.finding;
        const SessionCommand& ran = commands.back();
        // With the marks held, a command refused where the script has it run, or the other way
        // round, is a finding. Shrinking ignores the marks, because taking commands out changes
        // which later ones are refused.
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

// Gives the handle and type of the first record of the file that is missing from the opened
// drawing and is not named lost or erased, for instance "2F MIRADEX".
std::optional<std::string> unnamedLoss(const std::string& file, const std::string& opened,
                                       const std::string& said) {
    const auto typeOf = [](const std::string& text, const DxfRecord& record) {
        const size_t type = record.start + 4;
        return text.substr(type, text.find('\n', type) - type);
    };
    std::set<std::string> kept;
    // For each type, this is how many records the opened drawing has beyond those of the file. If
    // it is not negative, a missing handle is taken for a record made again under another one.
    // With 3 of a type in the file and 2 opened it is -1, and the missing handle must be named.
    std::map<std::string, int> remade;
    for (const DxfRecord& record : dxfRecords(opened)) {
        kept.insert(record.handle);
        ++remade[typeOf(opened, record)];
    }
    for (const DxfRecord& record : dxfRecords(file))
        --remade[typeOf(file, record)];
    // The records are gone through again because the balance of a type is right only once the
    // whole file has been counted.
    for (const DxfRecord& record : dxfRecords(file)) {
        const std::string type = typeOf(file, record);
        if (kept.contains(record.handle) || remade[type] >= 0)
            continue;
        // Two wordings count: a line that begins with the loss, or one that has the handle after
        // "h:" and then "erased". The blank after the handle keeps 2F from being found in 2F0.
        const std::regex named("(^|\\n)cadhost: lost object " + record.handle +
                               " |\\bh:" + record.handle + " [^\\n]*erased");
        if (!std::regex_search(said, named))
            return record.handle + " " + type;
    }
    return std::nullopt;
}

std::vector<SessionCommand> readSession(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<SessionCommand> session;
    const auto trimmed = [](std::string text) {
        // The cast is needed because isspace is undefined for negative values, which bytes of
        // UTF-8 text have where char is signed.
        const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)); };
        text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
        text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
        return text;
    };
    for (std::string line; std::getline(in, line);) {
        // The runner's own steps stand in comments cadhost passes by.
        if (line.starts_with(";@"))
            line = line.substr(2);
        // What follows the first semicolon is the note, so a command cannot hold one itself. Lines
        // that are empty before it, such as the header's, are passed over.
        const size_t comment = std::min(line.find(';'), line.size());
        const std::string command = trimmed(line.substr(0, comment));
        if (command.empty())
            continue;
        std::string note = trimmed(line.substr(std::min(comment + 1, line.size())));
        const bool isChained = note.starts_with("chained");
        if (isChained)
            note = trimmed(note.substr(std::min(note.find(';') + 1, note.size())));
        if (!note.starts_with("refused")) {
            session.push_back({fromUtf8(command), false, {}, isChained});
            continue;
        }
        // In "refused: no bar" the colon is at 7 and the reason starts at 8. Without a colon the
        // sum is the note's size, and the reason is empty.
        const size_t why = std::min(note.find(':'), note.size() - 1) + 1;
        session.push_back(
            {fromUtf8(command), true, fromUtf8(trimmed(note.substr(why))), isChained});
    }
    return session;
}

void writeSession(const std::filesystem::path& path, const std::vector<std::string>& header,
                  const std::vector<SessionCommand>& session) {
    // The file is closed when this function returns, which step counts on: the session must be
    // written out before the command that may crash is run.
    std::ofstream out(path);
    // readSession takes one line for one command, so a line break inside a reason or a header
    // would be read as a command of its own.
    const auto oneLine = [](std::string text) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    for (const std::string& line : header)
        out << "; " << oneLine(line) << "\n";
    for (const SessionCommand& command : session) {
        // The host passes by a line that begins with a semicolon, so the script can be run there
        // too; readSession takes the ";@" off and gets the command back.
        if (commandName(command.line) == L"EDITDXF")
            out << ";@ ";
        out << toUtf8(command.line);
        if (command.isChained)
            out << " ; chained";
        if (command.isRefused)
            out << (command.isChained ? "; refused: " : " ; refused: ")
                << oneLine(toUtf8(command.why));
        out << "\n";
    }
}

std::vector<SessionCommand> shrinkSession(SessionRunner& runner,
                                          std::vector<SessionCommand> session, const Finding& found,
                                          int budget) {
    // A candidate fails when the same check fails after a command of the
    // same name, so that the shrink keeps the fault it was given rather
    // than another one it meets; what the candidate is then is the commands
    // that ran, up to the one the check failed after.
    const std::wstring name =
        found.command < session.size() ? commandName(session[found.command].line) : std::wstring();
    const auto failing = [&](const std::vector<SessionCommand>& candidate)
        -> std::optional<std::vector<SessionCommand>> {
        // The budget counts replays, each of which runs a whole candidate with its checks. Once it
        // is spent, candidates count as not failing and the shortest session found so far stands.
        if (budget-- <= 0)
            return std::nullopt;
        const std::optional<Finding> finding = runner.run(candidate, SessionRunner::Marks::ignored);
        if (!finding || finding->check != found.check || finding->command >= runner.ran().size() ||
            commandName(runner.ran()[finding->command].line) != name)
            return std::nullopt;
        // What ran is taken rather than the candidate, so the refusal marks are those of this
        // replay and fit the shortened session. Commands after the failing one did not run and
        // drop out.
        std::vector<SessionCommand> ran = runner.ran();
        ran.resize(std::min(ran.size(), finding->command + 1));
        return ran;
    };
    // The session is replayed whole first. If the fault does not come back there is nothing to
    // shrink by, and it is returned unchanged; if it does, the session is already cut after the
    // failing command.
    if (const auto first = failing(session))
        session = *first;
    else
        return session;
    size_t parts = 2;
    while (session.size() >= 2 && budget > 0) {
        // Rounded up so that the parts cover the session: 7 commands in 2 parts give a chunk of 4,
        // and the cuts tried are the first four and the last three.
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
                // After a cut the search starts over on the shorter session with one part fewer,
                // which keeps the chunks about as large as the one just taken out.
                parts = std::max<size_t>(parts - 1, 2);
                isReduced = true;
            }
        }
        if (!isReduced) {
            // With as many parts as commands, leaving out each single command has been tried
            // without success, so the search ends. Before that the parts are doubled, up to one
            // for each command.
            if (parts >= session.size())
                break;
            parts = std::min(session.size(), parts * 2);
        }
    }
    return session;
}

} // namespace omrc::sessions
