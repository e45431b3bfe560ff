// A session at building scale through the host, in-process with the real
// modules as cadhost runs them: N straight bars of distinct items filed and
// each placed once into one formwork cut, a section and a cut view of their
// N bar cuts, then MOVE of all placements, U, REGEN, OMRCBARSCHEME of the
// view (N summaries), SVGOUT, and the drawing saved and reopened in both
// forms; then a row of N bars in the cut through the same commands; then the
// N bars filed and placed one command each into a formwork whose cut view
// was made first. For N = 100, 1,000 and 10,000 it prints the CPU time of
// each command and the ratio of each N's time to the tenth's: a linear
// command costs about 10 times as much for 10 times the work.
//
//   command_bench [LARGEST_N]
//
// LARGEST_N (10,000 unless given) ends the series 100, 1,000, 10,000...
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
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/Utf8Text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const wchar_t* kModules[] = {L"OmRcBar.arx", L"Korvane.arx", L"Miradex.arx",
                                       L"OmRcFormwork.arx", L"OmShDescription.arx"};

/// Spacing of the bars across the cut, in drawing units (millimetres).
constexpr int kPitch = 40;

/// The diameters of the bars filed, in turn (mm).
constexpr int kDiameters[] = {6, 8, 10, 12, 14, 16, 20, 25, 28, 32};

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

/// Each labelled step's CPU time of one session, in the order first run.
struct Timings {
    std::vector<std::string> order;
    std::map<std::string, double> seconds;
};

class Session {
public:
    Session(int barCount, std::filesystem::path folder)
        : count(barCount), files(std::move(folder)) {}

    /// Runs `script` as one step called `label`; false (and a message) when
    /// the script stops.
    bool step(const std::string& label, const std::wstring& script) {
        ScriptProblem problem;
        std::optional<std::vector<ScriptToken>> tokens = tokenizeScript(script, &problem);
        if (!tokens) {
            std::fprintf(stderr, "%s: %s\n", label.c_str(), toUtf8(problem.message).c_str());
            return false;
        }
        CommandScript commands(L"bench.scr", std::move(*tokens));
        const double start = cpuSeconds();
        const bool isOk = commands.run();
        const double spent = cpuSeconds() - start;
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
        return true;
    }

    /// The commands after the drawing is filled: the placements to move are
    /// found by their class, the cut view by its own.
    bool editSaveAndReopen(const std::string& kind, std::wstring_view movedClass) {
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
        return step(kind + " MOVE", L"MOVE " + pickList(moved) + L" 0,0 5,0\n") &&
               step(kind + " U", L"U\n") && step(kind + " REGEN", L"REGEN\n") &&
               step(kind + " ERASE cuts", L"ERASE " + pickList(barCuts) + L"\n") &&
               step(kind + " U of ERASE", L"U\n") &&
               step(kind + " ERASE placed", L"ERASE " + pickList(moved) + L"\n") &&
               step(kind + " U of ERASE", L"U\n") &&
               step(kind + " OMRCBARSCHEME",
                    L"OMRCBARSCHEME [" + views.front() + L"] scope=2 1\n") &&
               tell(kind) &&
               step(kind + " SVGOUT", L"SVGOUT \"" + (files / "bench.svg").wstring() + L"\"\n") &&
               step(kind + " SAVEAS Dxf", L"SAVEAS Dxf \"" + dxf + L"\"\n") &&
               step(kind + " SAVEAS Binary", L"SAVEAS Binary \"" + container + L"\"\n") &&
               step(kind + " OPEN Dxf", L"OPEN Dxf \"" + dxf + L"\"\n") &&
               step(kind + " OPEN Binary", L"OPEN Binary \"" + container + L"\"\n");
    }

    /// Says on standard error how many bar cuts and summaries the session
    /// made, so that a script that went astray shows.
    bool tell(const std::string& kind) const {
        std::fprintf(stderr, "N = %d, %s: %zu bar cuts, %zu summaries\n", count, kind.c_str(),
                     handlesOf(L"OmRcBarCut").size() + handlesOf(L"OmRcBarRowCut").size(),
                     handlesOf(L"Korvane").size());
        return true;
    }

    /// The formwork element "Beam" of one cut, a rectangle wide enough for
    /// the longest bar and high enough for `count` bars `kPitch` apart; it
    /// is the current element and its cut the actual one.
    bool makeFormwork() {
        const std::wstring top = std::to_wstring(kPitch * (count + 1));
        return step("setup", L"SETVAR MEASUREMENT 1\nOMRCUNITS 1000\n"
                             L"PLINE 0,0 12000,0 12000," +
                                 top + L" 0," + top +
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

    /// N straight bars of items 1 to N, each placed once along X at its own
    /// height in the cut. No two are alike: filing rounds lengths to 10 mm,
    /// so the diameter changes from one to the next and the length every
    /// tenth (10,490 mm at most for 10,000 items, under the 12 m a bar may
    /// be).
    bool fileAndPlaceBars(const std::string& kind) {
        std::wstring filing;
        std::wstring placing;
        for (int item = 1; item <= count; ++item) {
            const std::wstring number = std::to_wstring(item);
            const std::wstring y = std::to_wstring(kPitch * item);
            const int diameter = kDiameters[static_cast<size_t>(item) % std::size(kDiameters)];
            const int length = 500 + 10 * (item / static_cast<int>(std::size(kDiameters)));
            filing += L"OMRCBAR " + std::to_wstring(diameter) + L" " + number + L" 0,0 " +
                      std::to_wstring(length) + L",0 \"\"\n";
            placing += L"OMRCPLACE " + number + L" 10," + y + L" 11," + y + L"\n";
        }
        return step(kind + " OMRCBAR", filing) && step(kind + " OMRCPLACE", placing);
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

    Timings timings;

private:
    int count;
    std::filesystem::path files;
};

/// Runs the sessions for `count` bars, each on a new drawing.
bool runSessions(int count, const std::filesystem::path& folder, Timings* timings) {
    DrawingSession& drawings = hostDrawingSession();
    Session session(count, folder);
    bool isOk = drawings.open(std::make_unique<AcDbDatabase>(), L"new drawing") &&
                session.makeFormwork() && session.fileAndPlaceBars("bars") &&
                session.makeCutView("bars") &&
                session.editSaveAndReopen("bars", L"OmRcBarReference");
    isOk = drawings.closeCurrent() && isOk;
    isOk = isOk && drawings.open(std::make_unique<AcDbDatabase>(), L"new drawing") &&
           session.makeFormwork() && session.makeRow() && session.makeCutView("row") &&
           session.editSaveAndReopen("row", L"OmRcBarRowReference");
    isOk = drawings.closeCurrent() && isOk;
    // The bars placed one command at a time into a formwork already shown
    // in a cut view, which cuts each as it comes; last, so that the other
    // sessions run as they always did.
    isOk = isOk && drawings.open(std::make_unique<AcDbDatabase>(), L"new drawing") &&
           session.makeFormwork() && session.makeCutView("viewed") &&
           session.fileAndPlaceBars("viewed") && session.tell("viewed");
    isOk = drawings.closeCurrent() && isOk;
    *timings = std::move(session.timings);
    return isOk;
}

void printTable(const std::vector<int>& counts, const std::vector<Timings>& runs) {
    std::printf("%-26s", "CPU seconds");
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
            std::printf(" %11.4f", run.seconds.contains(label) ? run.seconds.at(label) : 0.0);
        for (size_t i = 1; i < runs.size(); ++i) {
            const double before = runs[i - 1].seconds.at(label);
            std::printf(" %8.1f", before > 0 ? runs[i].seconds.at(label) / before : 0.0);
        }
        std::printf("\n");
    }
    std::printf("x1, x2...: each N's time over the previous N's (10 times the work)\n");
}

} // namespace

int main(int argc, char** argv) {
    int largest = 10000;
    if (argc > 2 || (argc == 2 && (largest = std::atoi(argv[1])) < 100)) {
        std::fputs("usage: command_bench [LARGEST_N] (100 or more)\n", stderr);
        return 2;
    }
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
    std::vector<int> counts;
    std::vector<Timings> runs;
    for (int count = 100; isOk && count <= largest; count *= 10) {
        Timings timings;
        isOk = runSessions(count, folder, &timings);
        counts.push_back(count);
        runs.push_back(std::move(timings));
        std::fprintf(stderr, "N = %d done\n", count);
    }
    if (isOk)
        printTable(counts, runs);
    acrxDynamicLinker->unloadAllApps();
    removeHostCommands();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return isOk ? 0 : 1;
}
