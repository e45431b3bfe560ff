// A session at building scale through the host, in-process with the real
// modules as cadhost runs them: N straight bars of distinct items filed and
// each placed once into one formwork cut, a section and a cut view of their
// N bar cuts, then MOVE of all placements, U, REGEN, the ERASEs and their U,
// the schedule (OMRCBARSCHEME of the view, N summaries) in each scope, and
// the user's own session after it: the schedule as the example asks it
// (scope 1), U, the schedule again, REGEN, SVGOUT, and the drawing saved and
// reopened in both forms; then a row of N bars in the cut through the same
// commands; then the N bars filed and placed one command each into a
// formwork whose cut view was made first; then single commands (OMRCPLACE,
// MOVE, a MOVE by nothing of the bar picked at a point, GRIP_STRETCH, U) of
// one bar into an element whose view shows N bar cuts, with a REGEN of that
// drawing; then N bars of mixed shapes (six straight bars, three L-bars and
// a stirrup in ten, over 30 diameters) of which a cut view shows every
// other one, scheduled with the element chosen (scope 1, as the example
// asks it: the view's summaries share a row with the element's), and the
// drawing of N summaries saved and opened; then N straight bars, N L-bars
// (two legs and a bend) and N stirrups (a closed shape of four bends), each
// filed, placed, drawn (REGEN, SVGOUT), saved and opened; and last
// SETVAR PICKBOX 3 run 200 and 3,200 times, a command that changes nothing,
// with the bytes the drawing keeps for each on standard error; and the
// single edits of one object (COPY, MOVE, ROTATE, a grip, U, REDO, ERASE,
// EXPLODE, OMRCPLACE, OMRCBDESC, OMRCITEMRELAYING of one row and the rest)
// in an element of N bars, a row and a cut view, scheduled.
//
//   command_bench [--instructions [--counted STEPS]] [--sessions LIST] [N...]
//
// Without N the sizes are 100, 1,000, 10,000 and 30,000; one N ends the
// series 100, 1,000, 10,000... with it; two or more are the sizes run. Each
// N runs in a process of its own (this program again, with --only N), so
// that one N's memory is not counted in the next; a command's peak is the
// process's resident peak while it runs, the drawing it works on included.
// The tables give each step's CPU time and peak for each N and each N's
// figure over the previous N's.
//
// --instructions runs each N under callgrind (valgrind must be on the
// path) and adds a table of each step's instructions: callgrind counts only
// while a step runs (it starts with its instrumentation off, and each step
// turns it on, zeroes the count, dumps it and turns it off again), so a
// step counts its own work alone and the work between steps runs at
// valgrind's uninstrumented speed. --counted names the steps to count
// (their labels as the tables give them, comma-separated); the others run
// uninstrumented and count 0, so a large N can be counted for the steps
// that matter in a fraction of the time.
// A machine without instruction counters for perf (`perf stat -e
// instructions true` says "not supported") measures growth this way.
// --sessions runs only the sessions named (comma-separated): bars, row,
// viewed, single, half, shapes, setvar, edits, and schedule (the bars' session
// without its edits, saves and opens, run only when named).
// The scripts' files go to a temporary folder, removed at the end.
#include "host/app/CommandScript.h"
#include "host/app/DrawingSession.h"
#include "host/app/HostCommands.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define OMRC_BENCH_CALLGRIND 1
#endif

namespace {

/// Whether each step zeroes callgrind's count before it and dumps it after
/// it (this process runs under callgrind).
bool gDumpEachStep = false;
/// The sessions to run, by name and comma-separated; all but "schedule"
/// when empty.
std::string gSessions;
/// The labels of the steps counted under callgrind, comma-separated; every
/// step when empty.
std::string gCounted;

/// Whether `name` is one of the comma-separated `list`.
bool listed(const std::string& list, std::string_view name) {
    return ("," + list + ",").find("," + std::string(name) + ",") != std::string::npos;
}

constexpr const wchar_t* kModules[] = {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx",
                                       L"OmRcFormwork.arx", L"OmShDescription.arx"};

/// Spacing of the bars across the cut, in drawing units (millimetres).
constexpr int kPitch = 40;
/// Where a bar starts along the cut: near its left edge, in front of the
/// section's plane at x 250, or past it.
constexpr int kNearStart = 10;
constexpr int kPastSection = 400;

/// The diameters of the bars filed, in turn (mm): the first set for the
/// first 11,500 items, each further set for the next as their lengths
/// start again.
constexpr int kDiameters[][10] = {{6, 8, 10, 12, 14, 16, 20, 25, 28, 32},
                                  {7, 9, 11, 13, 15, 18, 22, 24, 30, 36},
                                  {5, 17, 19, 21, 23, 26, 27, 29, 34, 40}};

/// The shapes filed: a straight bar, an L-bar (a leg, a bend, a leg of
/// 400 mm) and a stirrup (a closed rectangle 300 mm high); or the three
/// mixed as a drawing has them, of each ten items six straight bars, three
/// L-bars and a stirrup, the diameters taken in turn over all 30.
enum class Shape { kStraight, kL, kStirrup, kMixed };

/// The shape of `item` among mixed shapes.
Shape mixedShape(int item) {
    const int tenth = item % 10;
    return tenth < 6 ? Shape::kStraight : tenth < 9 ? Shape::kL : Shape::kStirrup;
}

/// The length of a shape's axis (mm): 10 mm apart from its shortest, up to
/// 11,990 mm, under the 12 m a bar may be. Each diameter takes the lengths
/// in turn.
struct ShapeLengths {
    int shortest;
    int steps;
};

ShapeLengths lengthsOf(Shape shape) {
    switch (shape) {
    case Shape::kL:
        return {1000, 1100};
    case Shape::kStirrup:
        return {1200, 1080};
    default:
        return {500, 1150};
    }
}

/// The points of a shape whose axis is `length` long, for OMRCBAR.
std::wstring shapePoints(Shape shape, int length) {
    switch (shape) {
    case Shape::kL: {
        const std::wstring leg = std::to_wstring(length - 400);
        return L"0,0 " + leg + L",0 " + leg + L",400";
    }
    case Shape::kStirrup: {
        const std::wstring width = std::to_wstring(length / 2 - 300);
        return L"0,0 " + width + L",0 " + width + L",300 0,300 0,0";
    }
    default:
        return L"0,0 " + std::to_wstring(length) + L",0";
    }
}

/// A figure in KiB of the process's status (`format` reads it from its
/// line: "VmRSS: %ld kB" now, "VmHWM: %ld kB" the peak since the last
/// reset); 0 where the system does not tell.
long statusKib(const char* format) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, format, &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

long residentKib() {
    return statusKib("VmRSS: %ld kB");
}

long peakKib() {
    return statusKib("VmHWM: %ld kB");
}

/// Starts a new resident peak at what the process holds now.
void resetPeak() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The handles of the model-space entities of the working drawing whose
/// class is named `className`, as a script picks them ("h:2A").
std::vector<std::wstring> handlesOf(std::wstring_view className) {
    std::vector<std::wstring> handles;
    AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* space = nullptr;
    const AcDbObjectId spaceId =
        AcDbSymbolTable::lookUpRecord(drawing->blockTableId(), L"*Model_Space");
    if (acdbOpenObject(space, spaceId, AcDb::kForRead) != Acad::eOk)
        return handles;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    space->newIterator(iterator);
    for (; iterator != nullptr && !iterator->done(); iterator->step()) {
        AcDbObjectId id;
        iterator->getEntityId(id);
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
        if (object.openStatus() != Acad::eOk || className != object->isA()->name())
            continue;
        std::wostringstream pick;
        pick << L"h:" << std::hex << std::uppercase << id.handle().asUInt64();
        handles.push_back(pick.str());
    }
    delete iterator;
    space->close();
    return handles;
}

std::wstring pickList(const std::vector<std::wstring>& handles) {
    std::wstring list = L"[";
    for (const std::wstring& handle : handles)
        list += handle + L" ";
    list.back() = L']';
    return list;
}

/// Each labelled step's CPU time and resident peak of one session, in the
/// order first run; a step run twice adds its times and keeps the higher
/// peak.
struct Timings {
    std::vector<std::string> order;
    std::map<std::string, double> seconds;
    std::map<std::string, long> peakKib;
    /// Each step's instructions, when the run counted them.
    std::map<std::string, double> instructions;
};

class Session {
public:
    Session(int barCount, std::filesystem::path folder)
        : count(barCount), files(std::move(folder)) {}

    /// Runs `script` as one step called `label`; false (and a message) when
    /// the script stops.
    bool step(const std::string& label, std::wstring script) {
        ScriptProblem problem;
        std::optional<CommandScript> made =
            CommandScript::ofText(L"bench.scr", std::move(script), &problem);
        if (!made) {
            std::fprintf(stderr, "%s: %s\n", label.c_str(), toUtf8(problem.message).c_str());
            return false;
        }
        CommandScript& commands = *made;
        resetPeak();
#ifdef OMRC_BENCH_CALLGRIND
        const bool isCounted = gDumpEachStep && (gCounted.empty() || listed(gCounted, label));
        if (isCounted) {
            CALLGRIND_START_INSTRUMENTATION;
            CALLGRIND_ZERO_STATS;
        }
#endif
        const double start = cpuSeconds();
        const bool isOk = commands.run();
        const double spent = cpuSeconds() - start;
#ifdef OMRC_BENCH_CALLGRIND
        if (isCounted) {
            CALLGRIND_DUMP_STATS_AT(label.c_str());
            CALLGRIND_STOP_INSTRUMENTATION;
        }
#endif
        const long peak = peakKib();
        const std::wstring said = hostTranscript().text();
        hostTranscript().clear();
        if (!isOk) {
            // The end of the transcript shows where the script went astray.
            const size_t tail = said.size() > 2000 ? said.size() - 2000 : 0;
            std::fprintf(stderr, "%s\nN = %d, %s: %s\n", toUtf8(said.substr(tail)).c_str(), count,
                         label.c_str(), toUtf8(commands.diagnostic()).c_str());
            return false;
        }
        if (!timings.seconds.contains(label))
            timings.order.push_back(label);
        timings.seconds[label] += spent;
        timings.peakKib[label] = std::max(timings.peakKib[label], peak);
        return true;
    }

    /// The commands after the drawing is filled: the placements to move are
    /// found by their class, the cut view by its own.
    bool editSaveAndReopen(const std::string& kind, std::wstring_view movedClass,
                           bool edits = true) {
        const std::vector<std::wstring> moved = handlesOf(movedClass);
        const std::vector<std::wstring> views = handlesOf(L"Miradex");
        if (moved.empty() || views.size() != 1) {
            std::fprintf(stderr, "N = %d, %s: %zu to move, %zu cut views\n", count, kind.c_str(),
                         moved.size(), views.size());
            return false;
        }
        const std::wstring dxf = (files / "bench.dxf").wstring();
        const std::wstring container = (files / "bench.cdwg").wstring();
        const std::vector<std::wstring> barCuts =
            handlesOf(kind == "bars" ? L"OmRcBarCut" : L"OmRcBarRowCut");
        const std::wstring schedule = L"OMRCBARSCHEME [" + views.front() + L"] scope=";
        const bool edited =
            !edits || (step(kind + " MOVE", L"MOVE " + pickList(moved) + L" 0,0 5,0\n") &&
                       step(kind + " U", L"U\n") && step(kind + " REGEN", L"REGEN\n") &&
                       step(kind + " ERASE cuts", L"ERASE " + pickList(barCuts) + L"\n") &&
                       step(kind + " U of ERASE", L"U\n") &&
                       step(kind + " ERASE placed", L"ERASE " + pickList(moved) + L"\n") &&
                       step(kind + " U of ERASE", L"U\n"));
        const bool scheduled = edited && step(kind + " SCHEME scope=0", schedule + L"0 1\n") &&
                               tell(kind + " scope 0") && step(kind + " U of scope=0", L"U\n") &&
                               step(kind + " SCHEME scope=2", schedule + L"2 1\n") &&
                               tell(kind + " scope 2") && step(kind + " U of scope=2", L"U\n") &&
                               step(kind + " SCHEME scope=1", schedule + L"1 1\n") &&
                               step(kind + " U of scope=1", L"U\n") &&
                               step(kind + " SCHEME again", schedule + L"1 1\n") &&
                               tell(kind + " scope 1") &&
                               step(kind + " REGEN scheduled", L"REGEN\n");
        return scheduled &&
               (!edits ||
                (pictureAddingNoHistory(kind) &&
                 step(kind + " SAVEAS Dxf", L"SAVEAS Dxf \"" + dxf + L"\"\n") &&
                 step(kind + " SAVEAS Binary", L"SAVEAS Binary \"" + container + L"\"\n") &&
                 step(kind + " OPEN Dxf", L"OPEN Dxf \"" + dxf + L"\"\n") &&
                 step(kind + " OPEN Binary", L"OPEN Binary \"" + container + L"\"\n")));
    }

    /// SVGOUT as a step, and on standard error the drawing's undo history
    /// before and after it: a picture changes nothing, so it adds nothing.
    bool pictureAddingNoHistory(const std::string& kind) {
        const UndoRecorder& history = UndoRecorder::instance();
        AcDbDatabase* const drawing = acdbHostApplicationServices()->workingDatabase();
        const size_t before = history.historyBytes(drawing);
        if (!step(kind + " SVGOUT", L"SVGOUT \"" + (files / "bench.svg").wstring() + L"\"\n"))
            return false;
        const size_t after = history.historyBytes(drawing);
        std::fprintf(stderr,
                     "N = %d, %s: undo history %zu bytes before SVGOUT, %zu after (%zu added)\n",
                     count, kind.c_str(), before, after, after > before ? after - before : 0);
        return true;
    }

    /// Says on standard error how many bar cuts and summaries the session
    /// made, so that a script that went astray shows.
    bool tell(const std::string& kind) const {
        std::fprintf(stderr, "N = %d, %s: %zu bar cuts, %zu summaries\n", count, kind.c_str(),
                     handlesOf(L"OmRcBarCut").size() + handlesOf(L"OmRcBarRowCut").size(),
                     handlesOf(L"Korvane").size());
        return true;
    }

    /// The formwork element "Beam" of one cut, a rectangle `width` wide,
    /// enough for the longest bar, and high enough for `count` bars
    /// `kPitch` apart; it is the current element and its cut the actual
    /// one.
    bool makeFormwork(int width = 12000) {
        const std::wstring top = std::to_wstring(kPitch * (count + 1));
        const std::wstring right = std::to_wstring(width);
        return step("setup", L"SETVAR MEASUREMENT 1\nOMRCUNITS 1000\n"
                             L"PLINE 0,0 " +
                                 right + L",0 " + right + L"," + top + L" 0," + top +
                                 L" Close\n"
                                 L"OMRCCUT A-A 1 [6000,0]\n"
                                 L"OMRCFORMWORK 2000 Beam [6000,0]\n");
    }

    /// A section across the cut at x 250 and a cut view of it, dragged
    /// clear of the cut.
    bool makeCutView(const std::string& kind) {
        const std::wstring top = std::to_wstring(kPitch * (count + 1) + 10);
        return step(kind + " OMRCSECTION", L"OMRCSECTION 250,-10 250," + top + L"\n") &&
               step(kind + " OMRCMAKECUTVIEW",
                    L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 scaleTextShown=1 "
                    L"titlePrefix=Section \"titleBody=A - A\" titleTextHeight=50 !GenCutView "
                    L"250,0 \"\" 20000,0 0 20000,-500 0 0\n");
    }

    /// N bars of `shape` of items 1 to N, each placed once along X at its
    /// own height in the cut. No two are alike: filing rounds lengths to 10
    /// mm, so the diameter changes from one to the next and the length every
    /// tenth (a straight bar 10,490 mm at most for 10,000 items); past the
    /// shape's lengths (11,500 items of a straight bar) the lengths start
    /// again with other diameters. Mixed shapes take all 30 diameters in
    /// turn, and the length every thirtieth item.
    /// With `oddPastSection` the odd items start at `kPastSection`, past
    /// the section's plane, so that a cut view shows the even items alone.
    bool fileAndPlaceBars(const std::string& kind, Shape shape = Shape::kStraight,
                          bool oddPastSection = false) {
        const int setSize = static_cast<int>(std::size(kDiameters[0]));
        const int setCount = static_cast<int>(std::size(kDiameters));
        const int diameterCount = shape == Shape::kMixed ? setSize * setCount : setSize;
        std::wstring filing;
        std::wstring placing;
        for (int item = 1; item <= count; ++item) {
            const std::wstring number = std::to_wstring(item);
            const std::wstring y = std::to_wstring(kPitch * item);
            const Shape itemShape = shape == Shape::kMixed ? mixedShape(item) : shape;
            const ShapeLengths lengths = lengthsOf(itemShape);
            const int turn = item / diameterCount;
            // The diameter's place among all of them: its place in the
            // turn, past the sets whose lengths the earlier turns used up.
            const int cycle = item % diameterCount + diameterCount * (turn / lengths.steps);
            if (cycle >= setSize * setCount) {
                std::fprintf(stderr, "N = %d: more bars than distinct shapes\n", count);
                return false;
            }
            const int diameter = kDiameters[cycle / setSize][cycle % setSize];
            const int length = lengths.shortest + 10 * (turn % lengths.steps);
            filing += L"OMRCBAR " + std::to_wstring(diameter) + L" " + number + L" " +
                      shapePoints(itemShape, length) + L" \"\"\n";
            const int x = oddPastSection && item % 2 == 1 ? kPastSection : kNearStart;
            placing += L"OMRCPLACE " + number + L" " + std::to_wstring(x) + L"," + y + L" " +
                       std::to_wstring(x + 1) + L"," + y + L"\n";
        }
        return step(kind + " OMRCBAR", filing) && step(kind + " OMRCPLACE", placing);
    }

    /// The schedule as the example asks it, of a cut view that shows half
    /// the element's bars: scope 1 with the element chosen, so that its
    /// row holds the view's summaries beside the element's; then the
    /// drawing of N summaries saved and opened in both forms.
    bool scheduleHalfViewed() {
        const std::vector<std::wstring> views = handlesOf(L"Miradex");
        if (views.size() != 1) {
            std::fprintf(stderr, "N = %d, half: %zu cut views\n", count, views.size());
            return false;
        }
        const std::wstring dxf = (files / "half.dxf").wstring();
        const std::wstring container = (files / "half.cdwg").wstring();
        return step("half SCHEME element", L"OMRCBARSCHEME [" + views.front() +
                                               L"] scope=1 formworkChoice=1 "
                                               L"\"formworkFlags[0]=1\" 1\n") &&
               tell("half") && step("half SAVEAS Dxf", L"SAVEAS Dxf \"" + dxf + L"\"\n") &&
               step("half SAVEAS Binary", L"SAVEAS Binary \"" + container + L"\"\n") &&
               step("half OPEN Dxf", L"OPEN Dxf \"" + dxf + L"\"\n") &&
               step("half OPEN Binary", L"OPEN Binary \"" + container + L"\"\n");
    }

    /// The placed bars of one shape drawn, pictured, saved and opened.
    bool drawSaveAndReopen(const std::string& kind) {
        const std::wstring dxf = (files / "shapes.dxf").wstring();
        return step(kind + " REGEN", L"REGEN\n") &&
               step(kind + " SVGOUT", L"SVGOUT \"" + (files / "shapes.svg").wstring() + L"\"\n") &&
               step(kind + " SAVEAS Dxf", L"SAVEAS Dxf \"" + dxf + L"\"\n") &&
               step(kind + " OPEN Dxf", L"OPEN Dxf \"" + dxf + L"\"\n") &&
               step(kind + " REGEN opened", L"REGEN\n");
    }

    /// SETVAR PICKBOX 3, which changes nothing, `times` times in one step;
    /// on standard error the drawing's undo history and the process's
    /// resident memory it added, per command. The transcript is not kept in
    /// memory meanwhile, as cadhost keeps none (it writes it to its file as
    /// it goes), so that the figures are what the host keeps; the script's
    /// own text, 68 bytes a command, is in them.
    bool settingNothing(int times) {
        const UndoRecorder& history = UndoRecorder::instance();
        AcDbDatabase* const drawing = acdbHostApplicationServices()->workingDatabase();
        const size_t before = history.historyBytes(drawing);
        const long residentBefore = residentKib();
        constexpr std::wstring_view kCommand = L"SETVAR PICKBOX 3\n";
        std::wstring script;
        script.reserve(kCommand.size() * static_cast<size_t>(times));
        for (int i = 0; i < times; ++i)
            script += kCommand;
        const std::string label = "SETVAR PICKBOX x" + std::to_string(times);
        hostTranscript().keepInMemory(false);
        const bool isOk = step(label, std::move(script));
        hostTranscript().keepInMemory(true);
        if (!isOk)
            return false;
        const size_t after = history.historyBytes(drawing);
        const long resident = residentKib() - residentBefore;
        std::fprintf(stderr,
                     "N = %d, %s: undo history %.1f bytes a command, resident memory %.1f "
                     "bytes a command\n",
                     count, label.c_str(),
                     static_cast<double>(after > before ? after - before : 0) / times,
                     static_cast<double>(resident) * 1024.0 / times);
        return true;
    }

    /// One straight bar placed at the bottom of the cut and a row of N of
    /// it up the cut, `kPitch` apart, along a polyline; both picked by
    /// their handles.
    bool makeRow() {
        const std::wstring top = std::to_wstring(kPitch * count);
        if (!step("row OMRCBAR+OMRCPLACE", L"OMRCBAR 12 1 0,0 1000,0 \"\"\n"
                                           L"OMRCPLACE 1 10,10 11,10\n"
                                           L"PLINE 10,10 10," +
                                               top + L" \"\"\n"))
            return false;
        const std::vector<std::wstring> placement = handlesOf(L"OmRcBarReference");
        const std::vector<std::wstring> path = handlesOf(L"AcDbPolyline");
        if (placement.size() != 1 || path.size() != 1) {
            std::fprintf(stderr, "N = %d: %zu placements, %zu paths for the row\n", count,
                         placement.size(), path.size());
            return false;
        }
        return step("row OMRCROW", L"OMRCROW " + placement.front() + L" " + path.front() +
                                       L" 0 0 1 0 0 " + std::to_wstring(count - 1) + L" " +
                                       std::to_wstring(kPitch) + L" \"\"\n");
    }

    /// Single commands into the element a cut view of its N bar cuts shows:
    /// one bar filed, placed half-way up the cut, moved, its end dragged by
    /// a grip, the drag undone, then copied, stretched at its start, turned
    /// and mirrored into a copy, and a REGEN of the whole drawing to weigh
    /// them against. A command that changes one bar of a viewed element
    /// costs what it changes, not what the view shows.
    bool singleCommands(const std::string& kind = "one") {
        const std::wstring item = std::to_wstring(count + 1);
        const std::wstring y = std::to_wstring(kPitch * (count / 2) + kPitch / 2);
        // A shape no bar of the session has (theirs are straight), so that
        // filing makes a new item rather than answering with an equal bar.
        if (!step(kind + " OMRCBAR", L"OMRCBAR 12 " + item + L" 0,0 1005,0 1005,300 \"\"\n") ||
            !step(kind + " OMRCPLACE", L"OMRCPLACE " + item + L" 10," + y + L" 11," + y + L"\n"))
            return false;
        const std::vector<std::wstring> placed = handlesOf(L"OmRcBarReference");
        if (placed.size() < static_cast<size_t>(count) + 1) {
            std::fprintf(stderr, "N = %d, %s: %zu placements\n", count, kind.c_str(),
                         placed.size());
            return false;
        }
        const std::wstring& bar = placed.back();
        return step(kind + " MOVE", L"MOVE [" + bar + L"] 0,0 5,0\n") &&
               step(kind + " pick", L"MOVE [500," + y + L"] 0,0 0,0\n") &&
               step(kind + " GRIP_STRETCH",
                    L"GRIP_STRETCH " + bar + L" 1 \"\" 1020," + y + L" 920," + y + L"\n") &&
               step(kind + " U", L"U\n") && singleEdits(kind, bar, y) &&
               (kind != "one" || (tell("single") && step("one REGEN", L"REGEN\n")));
    }

    /// The edits of the one bar `bar`, its start at (15, `y`) once moved,
    /// that a command names otherwise than MOVE: each leaves the bar
    /// crossing the section.
    bool singleEdits(const std::string& kind, const std::wstring& bar, const std::wstring& y) {
        const std::wstring picked = L"[" + bar + L"]";
        const std::wstring below = std::to_wstring(std::stoi(y) - 5);
        const std::wstring above = std::to_wstring(std::stoi(y) + 5);
        return step(kind + " COPY", L"COPY " + picked + L" 0,0 0,10\n") &&
               step(kind + " STRETCH",
                    L"STRETCH 10," + below + L" 20," + above + L" 15," + y + L" 25," + y + L"\n") &&
               step(kind + " ROTATE", L"ROTATE " + picked + L" 250," + y + L" 1\n") &&
               step(kind + " MIRROR",
                    L"MIRROR " + picked + L" 0," + y + L" 1000," + y + L" \"\"\n");
    }

    /// The element of N bars cut by a view and scheduled as the example
    /// asks it, with a row of three bars beside them; then each edit
    /// command of one object, each weighed against a REGEN of the whole
    /// drawing. A command costs what it changes, not what the element holds.
    bool scheduledEdits() {
        const std::wstring row = std::to_wstring(count + 2);
        if (!step("edits row", L"OMRCBAR 16 " + row +
                                   L" 0,0 700,0 700,150 \"\"\n"
                                   L"OMRCPLACE " +
                                   row +
                                   L" 10,12 11,12\n"
                                   L"PLINE 10,12 10,92 \"\"\n"))
            return false;
        const std::vector<std::wstring> rowPlacement = handlesOf(L"OmRcBarReference");
        const std::vector<std::wstring> path = handlesOf(L"AcDbPolyline");
        if (rowPlacement.size() != static_cast<size_t>(count) + 1 || path.empty()) {
            std::fprintf(stderr, "N = %d, edits: %zu placements, %zu polylines\n", count,
                         rowPlacement.size(), path.size());
            return false;
        }
        if (!step("edits OMRCROW", L"OMRCROW " + rowPlacement.back() + L" " + path.back() +
                                       L" 0 0 1 0 0 2 40 \"\"\n") ||
            !makeCutView("edits"))
            return false;
        const std::vector<std::wstring> views = handlesOf(L"Miradex");
        const std::vector<std::wstring> rows = handlesOf(L"OmRcBarRowReference");
        if (views.size() != 1 || rows.size() != 1) {
            std::fprintf(stderr, "N = %d, edits: %zu cut views, %zu rows\n", count, views.size(),
                         rows.size());
            return false;
        }
        if (!step("edits SCHEME", L"OMRCBARSCHEME [" + views.front() +
                                      L"] scope=1 formworkChoice=1 \"formworkFlags[0]=1\" 1\n") ||
            !tell("edits"))
            return false;
        // A new item filed, and a scheduled one placed once more half-way up
        // the cut, so that its summary counts one bar more; that placement
        // is then edited.
        const std::wstring item = std::to_wstring(count / 2);
        const std::wstring y = std::to_wstring(kPitch * (count / 2) + kPitch / 2);
        if (!step("edit OMRCBAR",
                  L"OMRCBAR 12 " + std::to_wstring(count + 1) + L" 0,0 1005,0 1005,300 \"\"\n") ||
            !step("edit OMRCPLACE", L"OMRCPLACE " + item + L" 10," + y + L" 11," + y + L"\n"))
            return false;
        const std::wstring bar = handlesOf(L"OmRcBarReference").back();
        if (!step("edit MOVE", L"MOVE [" + bar + L"] 0,0 5,0\n") ||
            !step("edit pick", L"MOVE [500," + y + L"] 0,0 0,0\n") ||
            !step("edit GRIP_STRETCH",
                  L"GRIP_STRETCH " + bar + L" 1 \"\" 1020," + y + L" 920," + y + L"\n") ||
            !step("edit U", L"U\n") || !singleEdits("edit", bar, y))
            return false;
        const std::vector<std::wstring> placed = handlesOf(L"OmRcBarReference");
        const std::vector<std::wstring> summaries = handlesOf(L"Korvane");
        if (summaries.empty()) {
            std::fprintf(stderr, "N = %d, edits: no summary\n", count);
            return false;
        }
        const std::wstring picked = L"[" + placed.back() + L"]";
        if (!step("edit SCALE", L"SCALE [" + summaries.back() + L"] 0,0 1.5\n") ||
            !step("edit ERASE", L"ERASE " + picked + L"\n") || !step("edit U of ERASE", L"U\n") ||
            !step("edit REDO", L"REDO\n"))
            return false;
        const std::vector<std::wstring> barCuts = handlesOf(L"OmRcBarCut");
        return step("edit OMRCBDESC", L"OMRCBDESC " + barCuts.back() + L" 30000,-600\n") &&
               step("edit OMRCEDITSUMMARY",
                    L"OMRCEDITSUMMARY [" + summaries.back() + L"] textHeight=0.003 1\n") &&
               step("edit OMRCITEMRELAYING", L"OMRCITEMRELAYING [" + rows.front() +
                                                 L"] \"\" target=" + std::to_wstring(count + 1) +
                                                 L" 1\n") &&
               step("edit EXPLODE", L"EXPLODE [" + rows.front() + L"]\n") &&
               step("edit REGEN", L"REGEN\n");
    }

    Timings timings;

private:
    int count;
    std::filesystem::path files;
};

/// Runs the sessions for `count` bars, each on a new drawing.
bool runSessions(int count, const std::filesystem::path& folder, Timings* timings) {
    const auto wanted = [](std::string_view name) {
        return gSessions.empty() ? name != "schedule" : listed(gSessions, name);
    };
    DrawingSession& drawings = hostDrawingSession();
    Session session(count, folder);
    bool isOk = true;
    const auto inNewDrawing = [&](std::string_view name, auto&& steps) {
        if (!isOk || !wanted(name))
            return;
        isOk = drawings.open(std::make_unique<AcDbDatabase>(), L"new drawing") && steps();
        isOk = drawings.closeCurrent() && isOk;
    };
    inNewDrawing("bars", [&] {
        return session.makeFormwork() && session.fileAndPlaceBars("bars") &&
               session.makeCutView("bars") &&
               session.editSaveAndReopen("bars", L"OmRcBarReference");
    });
    // The bars' schedules alone, without the edits, saves and opens.
    inNewDrawing("schedule", [&] {
        return session.makeFormwork() && session.fileAndPlaceBars("bars") &&
               session.makeCutView("bars") &&
               session.editSaveAndReopen("bars", L"OmRcBarReference", /*edits=*/false);
    });
    inNewDrawing("row", [&] {
        return session.makeFormwork() && session.makeRow() && session.makeCutView("row") &&
               session.editSaveAndReopen("row", L"OmRcBarRowReference");
    });
    // The bars placed one command at a time into a formwork already shown
    // in a cut view, which cuts each as it comes.
    inNewDrawing("viewed", [&] {
        return session.makeFormwork() && session.makeCutView("viewed") &&
               session.fileAndPlaceBars("viewed") && session.tell("viewed");
    });
    // Single commands into an element whose N bar cuts a view shows.
    inNewDrawing("single", [&] {
        return session.makeFormwork() && session.fileAndPlaceBars("single") &&
               session.makeCutView("single") && session.singleCommands();
    });
    // A cut view of half the element's bars, of mixed shapes, and the
    // schedule as the example asks it, saved and opened with its N
    // summaries.
    inNewDrawing("half", [&] {
        return session.makeFormwork(kPastSection + 12000) &&
               session.fileAndPlaceBars("half", Shape::kMixed, /*oddPastSection=*/true) &&
               session.makeCutView("half") && session.scheduleHalfViewed();
    });
    // Each edit command on one object of a scheduled element whose N bar
    // cuts a view shows.
    inNewDrawing("edits", [&] {
        return session.makeFormwork() && session.fileAndPlaceBars("edits") &&
               session.scheduledEdits();
    });
    // Each shape in a drawing of its own: straight bars, L-bars, stirrups.
    const std::pair<const char*, Shape> shapes[] = {
        {"straight", Shape::kStraight}, {"L-bars", Shape::kL}, {"stirrups", Shape::kStirrup}};
    for (const auto& [kind, shape] : shapes)
        inNewDrawing("shapes", [&] {
            return session.makeFormwork() && session.fileAndPlaceBars(kind, shape) &&
                   session.drawSaveAndReopen(kind);
        });
    // Commands that change nothing, on a new drawing.
    inNewDrawing("setvar",
                 [&] { return session.settingNothing(200) && session.settingNothing(3200); });
    *timings = std::move(session.timings);
    return isOk;
}

/// Prints one figure of every step for each N and each N's over the previous
/// N's.
template <typename Figure>
void printTable(const char* title, const std::vector<int>& counts, const std::vector<Timings>& runs,
                Figure figure) {
    std::printf("%-26s", title);
    char heading[32];
    for (const int count : counts) {
        std::snprintf(heading, sizeof heading, "N=%d", count);
        std::printf(" %11s", heading);
    }
    for (size_t i = 1; i < counts.size(); ++i) {
        std::snprintf(heading, sizeof heading, "x%zu", i);
        std::printf(" %8s", heading);
    }
    std::printf("\n");
    for (const std::string& label : runs.back().order) {
        std::printf("%-26s", label.c_str());
        for (const Timings& run : runs)
            std::printf(" %11.4f", figure(run, label));
        for (size_t i = 1; i < runs.size(); ++i) {
            const double before = figure(runs[i - 1], label);
            std::printf(" %8.1f", before > 0 ? figure(runs[i], label) / before : 0.0);
        }
        std::printf("\n");
    }
}

/// Runs the sessions of `count` bars in this process and writes each step
/// to standard output as a line: label, CPU seconds, resident peak in KiB,
/// separated by tabs.
int runOne(int count) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "omrc-commands-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fputs("command_bench: cannot make a temporary folder\n", stderr);
        return 1;
    }
    const std::filesystem::path folder = pattern;
    registerHostCommands();
    bool isOk = true;
    for (const wchar_t* module : kModules)
        isOk = acrxDynamicLinker->loadModule(module, /*printit=*/false) && isOk;
    Timings timings;
    isOk = isOk && runSessions(count, folder, &timings);
    if (isOk)
        for (const std::string& label : timings.order)
            std::printf("%s\t%.6f\t%ld\n", label.c_str(), timings.seconds.at(label),
                        timings.peakKib.at(label));
    acrxDynamicLinker->unloadAllApps();
    removeHostCommands();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return isOk ? 0 : 1;
}

/// Each step's instructions from the dumps callgrind wrote to `folder`,
/// one file a step, the step's label in the dump's description; a step run
/// twice adds its counts.
void readInstructions(const std::filesystem::path& folder, Timings* timings) {
    const std::string trigger = "desc: Trigger: Client Request: ";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::ifstream dump(entry.path());
        std::string line;
        std::string label;
        double count = -1.0;
        while (std::getline(dump, line)) {
            if (line.starts_with(trigger))
                label = line.substr(trigger.size());
            else if (line.starts_with("totals: ") || line.starts_with("summary: "))
                count = std::atof(line.c_str() + line.find(' ') + 1);
        }
        if (!label.empty() && count >= 0.0)
            timings->instructions[label] += count;
    }
}

/// The steps of `count` bars, run by this program in a process of its own
/// (under callgrind when `instructions` is set); false when that process
/// fails.
bool runInProcess(int count, bool instructions, Timings* timings) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return false;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "omrc-instructions-XXXXXX").string();
    if (instructions && ::mkdtemp(pattern.data()) == nullptr)
        return false;
    std::string command;
    if (instructions)
        command =
            "valgrind -q --tool=callgrind --instr-atstart=no '--callgrind-out-file=" + pattern +
            "/callgrind.%p' ";
    command += "'";
    command += self.string();
    command += instructions ? "' --instructions" : "'";
    if (instructions && !gCounted.empty())
        command += " --counted '" + gCounted + "'";
    if (!gSessions.empty())
        command += " --sessions '" + gSessions + "'";
    command += " --only ";
    command += std::to_string(count);
    std::FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr)
        return false;
    char line[512];
    while (std::fgets(line, sizeof line, output) != nullptr) {
        std::string text = line;
        const size_t first = text.find('\t');
        const size_t second = text.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string label = text.substr(0, first);
        timings->order.push_back(label);
        timings->seconds[label] = std::atof(text.c_str() + first + 1);
        timings->peakKib[label] = std::atol(text.c_str() + second + 1);
    }
    const bool isOk = ::pclose(output) == 0 && !timings->order.empty();
    if (instructions) {
        readInstructions(pattern, timings);
        std::filesystem::remove_all(pattern, error);
    }
    return isOk;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const bool instructions = !args.empty() && args.front() == "--instructions";
    if (instructions)
        args.erase(args.begin());
    if (instructions && args.size() >= 2 && args.front() == "--counted") {
        gCounted = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() >= 2 && args.front() == "--sessions") {
        gSessions = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
#ifndef OMRC_BENCH_CALLGRIND
    if (instructions) {
        std::fputs("command_bench: built without valgrind's callgrind.h, no --instructions\n",
                   stderr);
        return 2;
    }
#endif
    if (args.size() == 2 && args.front() == "--only") {
        gDumpEachStep = instructions;
        return runOne(std::atoi(std::string(args[1]).c_str()));
    }
    std::vector<int> counts;
    for (const std::string_view arg : args)
        counts.push_back(std::atoi(std::string(arg).c_str()));
    if (std::any_of(counts.begin(), counts.end(), [](int count) { return count < 100; })) {
        std::fputs(
            "usage: command_bench [--instructions [--counted STEPS]] [--sessions LIST] [N...] "
            "(each 100 or more)\n",
            stderr);
        return 2;
    }
    if (counts.empty()) {
        counts = {100, 1000, 10000, 30000};
    } else if (counts.size() == 1) {
        const int largest = counts.front();
        counts.clear();
        for (int count = 100; count <= largest; count *= 10)
            counts.push_back(count);
        if (counts.back() != largest)
            counts.push_back(largest);
    }
    std::vector<Timings> runs;
    for (const int count : counts) {
        Timings timings;
        if (!runInProcess(count, instructions, &timings)) {
            std::fprintf(stderr, "command_bench: the run of N = %d failed\n", count);
            return 1;
        }
        runs.push_back(std::move(timings));
        std::fprintf(stderr, "N = %d done\n", count);
    }
    printTable("CPU seconds", counts, runs, [](const Timings& run, const std::string& label) {
        return run.seconds.contains(label) ? run.seconds.at(label) : 0.0;
    });
    printTable("peak MiB", counts, runs, [](const Timings& run, const std::string& label) {
        return run.peakKib.contains(label) ? static_cast<double>(run.peakKib.at(label)) / 1024
                                           : 0.0;
    });
    if (instructions)
        printTable("instructions, millions", counts, runs,
                   [](const Timings& run, const std::string& label) {
                       return run.instructions.contains(label) ? run.instructions.at(label) / 1e6
                                                               : 0.0;
                   });
    for (size_t i = 0; i < counts.size(); ++i) {
        long peak = 0;
        for (const auto& [label, kib] : runs[i].peakKib)
            peak = std::max(peak, kib);
        std::printf("N=%d: the run's peak %.0f MiB\n", counts[i], static_cast<double>(peak) / 1024);
    }
    std::printf("x1, x2...: each N's figure over the previous N's\n");
    return 0;
}
