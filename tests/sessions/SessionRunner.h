// Whole command sessions run in-process with the real modules, one command
// at a time, and what must hold after each command checked:
//
//   drawn     the drawing saved when the command ends, in both forms, is the
//             one saved after a picture (SVGOUT) and a REGEN;
//   forms     the drawing a command changed, saved as a container, opened
//             and saved as DXF, is the DXF it saves; saved as DXF, opened
//             and saved as a container, the container;
//   undo      U undoes that very command (not the picture nor the REGEN)
//             and gives back the drawing saved before it, in both forms;
//   redo      REDO then gives back the drawing saved after it, in both;
//   idle      a command that changes nothing keeps no undo step: the
//             history U undoes holds no more steps, U after it undoes the
//             command before, and REDO redoes it;
//   reopen    a drawing the session opens, saved again in its form, is the
//             file it was opened from; one opened from a file the session
//             edited as another program would (EDITDXF), saved, opened and
//             saved again, is the same file both times;
//   refused   a command that fails or refuses an answer leaves the whole
//             drawing as it was, every section, in both forms, and keeps no
//             undo step: the history holds no more steps, and U after it
//             undoes the command before;
//   replay    a session replayed from a script runs as it was written: each
//             command is refused where it is marked so, and only there;
//   account   what a command says of the bars it filed holds in the drawing:
//             an item it says is filed as a new bar is in the bar
//             dictionary, with the diameter OMRCBAR or OMRCRING was given;
//             one it says is given up left the drawing as it was; and a
//             message box of OMRCBAR or OMRCRING answered No gives the item
//             up; every record of a DXF file OPEN opens is in the drawing
//             it opened (under another handle when the host makes it
//             afresh), or named: lost ("cadhost: lost object H ...") or
//             erased ("... h:H is erased ...").
//
// A command may be chained to the next: the two run back to back, without
// a check (nor a picture, a REGEN, U or REDO) between them; the checks run
// after the last command of the chain, but for those that run no command:
// the count of undo steps (idle, refused) and OPEN's losses (account).
//
// EDITDXF FILE ACTION RECORD N is the runner's own step, no command: it
// edits a DXF file the session saved as another program would. RECORD is
// a handle, or #K, the K-th record that has one (modulo their count);
// ACTION is erase (the record goes), value (the N-th value of the record,
// modulo their count, changes: a coordinate moves by 100, a real doubles, an
// integer grows by 1), handle (the N-th handle reference of the record
// names the N-th record of the file instead) or lose (the N-th handle
// reference, the owner first, names a handle no record of the file has). A script writes it as the
// comment ";@ EDITDXF ...", which cadhost passes by.
//
// Each command may run for a time limit at most: past it, the process says
// which command ran too long and ends (status 3), the session so far kept
// where keepSessionIn asked.
//
// A refused command stops a script, but not a session: it stays in the
// session, marked, for what it did besides (a prompt's default, an undo
// mark, a setting) may matter to the commands after it. A session written
// as a script gives such a command the comment "; refused", which the
// replay reads: it runs the command as the session did and expects it to
// be refused again.
//
// A crash or a sanitizer's report ends the process: the session so far is
// written where the caller asked first, so that it stays.
#pragma once

#include "tests/support/ScriptSession.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class AcDbDatabase;

namespace omrc::sessions {

/// A check that failed: after which command of the session, which check,
/// and what differed.
struct Finding {
    size_t command = 0;
    std::string check;
    std::string detail;
};

/// The names of the checks above, in their order.
const std::vector<std::string>& checkNames();

/// One command of a session, with its answers, as a script's line, and
/// whether it was refused.
struct SessionCommand {
    std::wstring line;
    bool isRefused = false;
    /// Why it was refused: the script's diagnostic.
    std::wstring why;
    /// Run back to back with the next command, unchecked between them.
    bool isChained = false;
};

class SessionRunner {
public:
    /// Sessions save their files in `folder`, which becomes the current
    /// folder until the runner goes. The modules must be loaded.
    explicit SessionRunner(std::filesystem::path folder);
    ~SessionRunner();
    SessionRunner(const SessionRunner&) = delete;
    SessionRunner& operator=(const SessionRunner&) = delete;

    /// Checks named here ("undo"), named after one command ("drawn@ROTATE")
    /// after the DXF record where the drawings part ("drawn:MIRADEX"),
    /// "container" where only the containers part ("refused:container"), or
    /// the step a U undid instead of the command ("undo:REGEN"),
    /// are still made (the session runs the same) but
    /// never reported: for long runs past faults known already.
    void ignore(std::set<std::string> checks) { ignored = std::move(checks); }

    /// Before each command, the session so far is written to this file as
    /// a script, so that a crash leaves it behind; empty writes nothing.
    void keepSessionIn(std::filesystem::path path) { crashFile = std::move(path); }

    /// Ends the process when a command runs longer than `seconds` (0: no
    /// limit), saying which.
    void limitEachCommandTo(double seconds);

    /// Closes every drawing and opens a new one: a session starts there.
    void startDrawing();

    /// What one command did: whether it ran (a refused command that left
    /// the drawing as it was did not; one that changed it did), and the
    /// first check that failed after it.
    struct Step {
        bool isRun = false;
        std::optional<Finding> finding;
    };
    /// Runs `command` (one command with its answers, as a script's line)
    /// on the drawing open now, then checks it; a chained command is
    /// checked only with the last command of its chain.
    Step step(const std::wstring& command, bool isChained = false);

    /// The commands given since startDrawing, in order, those refused
    /// included and marked.
    const std::vector<SessionCommand>& ran() const { return commands; }
    /// How many of them ran, as `Step::isRun` counts.
    size_t runCount() const { return runs; }

    /// How `run` takes the marks of refused commands.
    enum class Marks {
        /// A command refused where the session has it run, or run where
        /// the session has it refused, is the finding "replay": the
        /// session no longer runs as it was written.
        held,
        /// The commands are run as they come, whatever they are marked.
        ignored,
    };
    /// Runs `session` on a new drawing, command after command, and answers
    /// the first finding.
    std::optional<Finding> run(const std::vector<SessionCommand>& session, Marks marks);

private:
    /// The drawing as it can be compared across an undo, in both forms.
    struct Forms {
        std::string dxf;
        std::vector<uint8_t> container;
        bool operator==(const Forms&) const = default;
    };
    std::optional<Finding> check(const std::wstring& command);
    /// After the command `name` was refused and left the drawing as it was:
    /// whether it kept an undo step all the same.
    std::optional<Finding> refusedKeepsNoUndoStep(const std::wstring& name);
    /// After `command` ran, when it is OPEN of a DXF file: a record of the
    /// file neither in the drawing it opened nor named (unnamedLoss).
    std::optional<Finding> lossesNamed(const std::wstring& command);
    /// After the command `name` left the drawing as it was: the finding of
    /// `check` when the history U undoes holds more steps than before it.
    std::optional<Finding> undoStepsGrew(const std::string& check, const std::wstring& name) const;

    /// Whether the drawing saved in both forms (as undrawn.cdwg and
    /// undrawn.dxf, these bytes) opens from each form and saves in the other
    /// as that other file.
    std::optional<Finding> formsAgree(const std::vector<uint8_t>& binary,
                                      const std::vector<uint8_t>& dxf);
    /// Whether what `command` said (`said`, its transcript) of the bars it
    /// filed holds in the drawing it left (`after`).
    std::optional<Finding> accountHolds(const std::wstring& command, const std::string& said,
                                        const Forms& after) const;
    std::optional<Finding> formsDiffer(const std::string& check, const std::string& lead,
                                       const Forms& expected, const Forms& actual) const;
    Forms formsNow();
    /// Runs one line as a script, under the time limit.
    test::ScriptRun timed(const std::wstring& line);
    /// EDITDXF: why the edit could not be made, or nothing.
    std::optional<std::wstring> editDxf(const std::wstring& command);
    /// Notes what the command `name` did, from `before` to `now`, for the
    /// idle check.
    void noteChange(const std::wstring& name, const Forms& now);
    /// The finding of `check`, unless it is ignored (after this command, or
    /// at `part`: the DXF record type where the drawings part, the step U
    /// undid).
    std::optional<Finding> found(const std::string& check, std::string detail,
                                 const std::string& part = {}) const;
    std::optional<Finding> textsDiffer(const std::string& check, const std::string& lead,
                                       const std::string& expected,
                                       const std::string& actual) const;

    std::filesystem::path folder;
    std::filesystem::path workingFolder;
    std::set<std::string> ignored;
    std::filesystem::path crashFile;
    std::vector<SessionCommand> commands;
    size_t runs = 0;
    /// The drawing as it stood before the command running now.
    Forms before;
    /// The working drawing before the command running now, and how many
    /// steps U could undo in it then.
    const AcDbDatabase* drawingBefore = nullptr;
    size_t undoStepsBefore = 0;
    /// The last command that changed the drawing, with the drawing before
    /// it, while U would undo it; none after U, UNDO, REDO and OPEN.
    struct Change {
        std::wstring name;
        Forms before;
    };
    std::optional<Change> lastChange;
    /// The files EDITDXF edited.
    std::set<std::string> editedFiles;

    // The time limit's watch.
    double timeLimit = 0;
    std::thread watch;
    std::mutex watched;
    std::wstring running;
    std::chrono::steady_clock::time_point runningSince;
    bool isRunning = false;
    bool isWatchEnding = false;
    std::condition_variable watchWakes;
};

/// The first record of the DXF text `file` that the drawing opened from it
/// (saved as the DXF text `opened`) does not hold, and the OPEN's
/// transcript `said` does not name lost ("cadhost: lost object H ...") nor
/// erased ("... h:H is erased ..."): its handle and type ("1A
/// OMRCBARREFERENCE"); nothing when there is none. A record the drawing
/// holds under another handle, as the host makes its own dictionaries,
/// layouts and block ends afresh, is no loss: the drawing holds as many
/// records of its type as the file.
std::optional<std::string> unnamedLoss(const std::string& file, const std::string& opened,
                                       const std::string& said);

/// The commands of a session script: each line that holds a command, its
/// comment cut off; a comment that starts with "refused" marks it refused.
std::vector<SessionCommand> readSession(const std::filesystem::path& path);

/// Writes `session` as a script: the comment lines `header`, then a command
/// a line, each refused one with the comment "; refused: WHY". cadhost runs
/// it up to the first refused command.
void writeSession(const std::filesystem::path& path, const std::vector<std::string>& header,
                  const std::vector<SessionCommand>& session);

/// The fewest commands of `session` found so far that still fail the check
/// of `finding` after a command of the same name as the one it failed after
/// in `session`, when run by `runner` (delta debugging over whole commands,
/// refused ones among them), marked as they ran last; at most `budget` runs
/// are tried.
std::vector<SessionCommand> shrinkSession(SessionRunner& runner,
                                          std::vector<SessionCommand> session,
                                          const Finding& finding, int budget);

} // namespace omrc::sessions
