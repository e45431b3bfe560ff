// cadhost run as a separate program, from another working directory: it must
// find its modules in its own folder, start them, show them a drawing and
// stop them, in that order, and fail when a module is missing. With a script
// it runs the commands: the example leaves a DXF that an independent reader
// accepts and a picture of the outline; a script with a bad token stops at
// its line with a failure and leaves the drawing saved before it intact.
#include "tests/support/BeamWithCutView.h"
#include "tests/support/CadhostRun.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ScriptUnits.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using omrc::test::appearInOrder;
using omrc::test::CadhostRun;
using omrc::test::fileText;
using omrc::test::joined;
using omrc::test::pictureTexts;
using omrc::test::runCadhost;
using omrc::test::scriptInUnits;

TEST(CadhostTest, StartsItsModulesShowsThemADrawingAndStopsThem) {
    TempFolder workingFolder;
    const CadhostRun run = runCadhost(workingFolder.path(), {});
    EXPECT_EQ(run.status, 0) << joined(run.lines);
    const std::vector<std::string> expected = {
        "cadhost: loaded OmRcBar.arx (interface 18)",
        "cadhost: loaded Korvane.arx (interface 18)",
        "cadhost: loaded Miradex.arx (interface 17)",
        "cadhost: loaded OmRcFormwork.arx (interface 18)",
        "cadhost: loaded OmShDescription.arx (interface 18)",
        "cadhost: new drawing",
        "cadhost: drawing closed",
        "cadhost: unloaded OmShDescription.arx",
        "cadhost: unloaded OmRcFormwork.arx",
        "cadhost: unloaded Miradex.arx",
        "cadhost: unloaded Korvane.arx",
        "cadhost: unloaded OmRcBar.arx",
    };
    EXPECT_TRUE(appearInOrder(run.lines, expected)) << joined(run.lines);
    EXPECT_EQ(run.lines.back(), expected.back()) << "nothing may run after the last unload";
    for (const std::string& line : run.lines)
        EXPECT_EQ(line.find(" answered "), std::string::npos) << "only with --verbose: " << line;

    // Asked for, every answer of the modules is written too.
    const CadhostRun verbose = runCadhost(workingFolder.path(), {"--verbose"});
    EXPECT_EQ(verbose.status, 0) << joined(verbose.lines);
    EXPECT_TRUE(appearInOrder(
        verbose.lines,
        {"cadhost: loaded OmRcBar.arx (interface 18)",
         "cadhost: OmRcBar.arx answered 0 to message 1, kInitAppMsg", "cadhost: new drawing",
         "cadhost: Korvane.arx answered 0 to message 3, kLoadDwgMsg",
         "cadhost: Miradex.arx answered 0 to message 3, kLoadDwgMsg",
         "cadhost: Korvane.arx answered 0 to message 4, kUnloadDwgMsg", "cadhost: drawing closed",
         "cadhost: OmRcBar.arx answered 0 to message 2, kUnloadAppMsg",
         "cadhost: unloaded OmRcBar.arx"}))
        << joined(verbose.lines);
}

TEST(CadhostTest, FailsWithoutItsModules) {
    TempFolder workingFolder;
    TempFolder emptyModules;
    const CadhostRun run =
        runCadhost(workingFolder.path(), {"--module-dir", emptyModules.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(appearInOrder(run.lines, {"cadhost: cannot load Korvane.arx",
                                          "cadhost: cannot load Miradex.arx",
                                          "cadhost: cannot load OmRcFormwork.arx",
                                          "cadhost: cannot load OmShDescription.arx"}))
        << joined(run.lines);
    EXPECT_FALSE(appearInOrder(run.lines, {"cadhost: new drawing"}));
}

TEST(CadhostTest, RefusesUnknownArguments) {
    TempFolder workingFolder;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"no-such-script.scr"},
                                               {"a.scr", "b.scr"},
                                               {"--module-dir"},
                                               {"--module-dir", "/no/such/folder"},
                                               {"--quiet"}}) {
        EXPECT_EQ(runCadhost(workingFolder.path(), arguments).status, 2) << arguments.front();
    }
}

/// Runs Debian's python (the one with python3-ezdxf) on `program`; its exit
/// status and what it printed.
std::pair<int, std::string> runPython(const fs::path& folder, const std::string& program) {
    const fs::path output = folder / "python.txt";
    const std::string command = "cd '" + folder.string() + "' && /usr/bin/python3 -c \"" + program +
                                "\" > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText(output)};
}

/// The example session, run once for the tests of what it leaves.
class CadhostExample : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        fs::create_directory(folder->path() / "out");
        run = runCadhost(folder->path(), {std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr"});
    }
    static void TearDownTestSuite() { folder.reset(); }

    static std::unique_ptr<TempFolder> folder;
    static CadhostRun run;
};

std::unique_ptr<TempFolder> CadhostExample::folder;
CadhostRun CadhostExample::run;

TEST_F(CadhostExample, RunsTheExampleSessionAndLeavesItsFiles) {
    const TempFolder& workingFolder = *folder;
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    EXPECT_TRUE(
        appearInOrder(run.lines,
                      {
                          "cadhost: new drawing",
                          "Command: SETVAR",
                          "MEASUREMENT set to 1",
                          "Command: OMRCUNITS",
                          "Drawing units per metre set to 1000",
                          "Command: PLINE",
                          "Command: OMRCCUT",
                          "Formwork cut \"Elevation\": 1 piece taken",
                          "Command: OMRCFORMWORK",
                          "Formwork \"Beam\": 1 cut",
                          "Command: OMRCBAR",
                          "Item 1 filed as item 1 (state 1: a new bar)",
                          "Item 2 filed as item 2 (state 1: a new bar)",
                          "Item 3 filed as item 3 (state 1: a new bar)",
                          "Item 5 filed as item 5 (state 1: a new bar)",
                          "Command: OMRCRING",
                          "Item 4 filed as item 4 (state 1: a new bar)",
                          "Command: OMRCPLACE",
                          "Item 1 placed",
                          "Item 1 placed",
                          "Item 2 placed",
                          "Item 2 placed",
                          "Item 3 placed",
                          "Item 4 placed",
                          "Item 5 placed",
                          "Command: MOVE",
                          "Command: ROTATE",
                          "Command: MIRROR",
                          "Command: SCALE",
                          "Entity 1E refused (1: refused or not done)",
                          "Command: EXPLODE",
                          "Entity 1B refused (2: not applicable or refused)",
                          "Item 6 filed as item 6 (state 1: a new bar)",
                          "[dialog WarningDlg]",
                          "item: 6",
                          "[answer 6]",
                          "Item 6 filed as item 6 (state 1: a new bar)",
                          "Item 7 is the same bar as item 1, which serves it: nothing new is "
                          "filed; place item 1 (state 2)",
                          "Command: SAVEAS",
                          "Saved out/beam-01-bars.dxf",
                          "Command: OPEN",
                          "cadhost: drawing closed",
                          "cadhost: opened out/beam-01-bars.dxf",
                          "Command: ERASE",
                          "1 found",
                          "Command: U",
                          "Undone: ERASE",
                          "Command: SVGOUT",
                          "Picture written to out/beam-01-bars.svg",
                          "Command: PLINE",
                          "Command: LINE",
                          "Command: ARC",
                          "Command: OMRCCUT",
                          "Formwork cut \"B-B\": 3 pieces taken",
                          "Saved out/beam-02-section.dxf",
                          "Saved out/beam-02-section.cdwg",
                          "cadhost: opened out/beam-02-section.cdwg",
                          "Command: ERASE",
                          "1 found",
                          "Undone: ERASE",
                          "Command: OMRCSECTION",
                          "Section made: a cut of \"Beam\" across the line",
                          "OmRcFormworkCut filed as h:28",
                          "Command: OMRCCURRENTFORMWORK",
                          "Formwork \"Beam\" is current; its cut \"Section\" is actual, the UCS "
                          "and the view turned to it",
                          "Item 8 filed as item 8 (state 1: a new bar)",
                          "Item 8 placed",
                          "OmRcBarReference filed as h:2B",
                          "Command: UCS",
                          "Command: PLAN",
                          "Command: OMRCROW",
                          "Row of 34 bars, 34 shown, placed",
                          "The row takes the place of the bar h:2B",
                          "Row of 81 bars, 41 shown, placed",
                          "Saved out/beam-03-rows.dxf",
                          "Saved out/beam-03-rows.cdwg",
                          "cadhost: opened out/beam-03-rows.dxf",
                          "Picture written to out/beam-03-rows.svg",
                          "Command: OMRCFORMWORK",
                          "Formwork \"Section\": 1 cut",
                          "Item 13 filed as item 13 (state 1: a new bar)",
                          "Item 13 placed",
                          "Command: COPY",
                          "Section made: a cut of \"Section\" across the line",
                          "Saved out/beam-04-formwork.dxf",
                          "cadhost: opened out/beam-04-formwork.cdwg",
                          "Picture written to out/beam-04-formwork.svg",
                          "Command: MOVE",
                          "Command: STRETCH",
                          "Command: ERASE",
                          "Undone: ERASE",
                          "Row of 5 bars, 5 shown, placed",
                          "Command: MIRROR",
                          "Saved out/beam-05-fixed-row.dxf",
                          "cadhost: opened out/beam-05-fixed-row.dxf",
                          "Command: OMRCCURRENTFORMWORK",
                          "Formwork \"Beam\" is current",
                          "Row of 9 bars, 9 shown, placed",
                          "Variable row of 9 bars, its bars ending on the guide curves",
                          "Saved out/beam-06-variable-row.dxf",
                          "cadhost: opened out/beam-06-variable-row.cdwg",
                          "Command: GRIP_STRETCH",
                          "Command: STRETCH",
                          "1 found",
                          "Undone: STRETCH",
                          "Redone: STRETCH",
                          "Saved out/beam-07-grips.dxf",
                          "Saved out/beam-07-grips.cdwg",
                          "Picture written to out/beam-07-grips.svg",
                          "Command: OMRCROW",
                          "Row of 4 bars, 4 shown, placed",
                          "Command: VPOINT",
                          "Command: GRIP_STRETCH",
                          "Command: STRETCH",
                          "1 found",
                          "Command: VPOINT",
                          "Saved out/beam-08-row-grips.dxf",
                          "Saved out/beam-08-row-grips.cdwg",
                          "cadhost: opened out/beam-08-row-grips.dxf",
                          "Row of 6 bars, 6 shown, placed",
                          "Command: MOVE",
                          "Command: EXPLODE",
                          "1 found",
                          "Saved out/beam-09-exploded-row.dxf",
                          "Saved out/beam-09-exploded-row.cdwg",
                          "cadhost: opened out/beam-09-exploded-row.cdwg",
                          "Picture written to out/beam-09-exploded-row.svg",
                          "Command: OMRCCURRENTFORMWORK",
                          "Formwork \"Section\" is current",
                          "Section made: a cut of \"Section\" across the line",
                          "Command: OMRCMAKECUTVIEW",
                          "[dialog DrawCutDlg]",
                          "[answer 0]",
                          "Command: OMRCMAKECUTVIEW",
                          "[dialog CutDlg]",
                          "[answer 1]",
                          "[EndCutDlg]",
                          "Command: MOVE",
                          "1 found",
                          // The view of the beam's section cuts the four
                          // longitudinal bars and the row of stirrups.
                          "Command: OMRCCURRENTFORMWORK",
                          "Formwork \"Beam\" is current",
                          "Command: OMRCMAKECUTVIEW",
                          "[dialog DrawCutDlg]",
                          "[answer 0]",
                          "OmRcBarCut filed as h:69",
                          "OmRcBarCut filed as h:6A",
                          "OmRcBarCut filed as h:6B",
                          "OmRcBarCut filed as h:6C",
                          "OmRcBarRowCut filed as h:6D",
                          "Saved out/beam-10-cut-views.dxf",
                          "Saved out/beam-10-cut-views.cdwg",
                          "cadhost: opened out/beam-10-cut-views.cdwg",
                          "Picture written to out/beam-10-cut-views.svg",
                          "Command: OMRCSCALE",
                          "Drawing scale set to 1:20",
                          "Command: OMRCBDESC",
                          "Bar description made: it follows the bar cut",
                          "Command: MOVE",
                          "1 found",
                          "cadhost: opened out/beam-11-description.cdwg",
                          "Picture written to out/beam-11-description.svg",
                          "Formwork cut \"C-C\": 3 pieces taken",
                          "Formwork \"Column\": 1 cut",
                          "Item 10 filed as item 10 (state 1: a new bar)",
                          "Item 10 placed",
                          "Item 11 filed as item 11 (state 1: a new bar)",
                          "Item 11 placed",
                          "Item 12 filed as item 12 (state 1: a new bar)",
                          "Item 12 placed",
                          "Item 8 placed",
                          "Command: OMRCBARSCHEME",
                          "[dialog showSummaryDlg]",
                          "[answer 1]",
                          "Command: MOVE",
                          "1 found",
                          "Command: MOVE",
                          "10 found",
                          "Command: OMRCEXTRACTBAR",
                          "[dialog showDlgItemExt open]",
                          "[dialog showDlgItemExt closed]",
                          "Command: MOVE",
                          "1 found",
                          "Command: ROTATE",
                          "1 found",
                          "Picture written to out/beam-12-summaries.svg",
                          "Command: STRETCH",
                          "1 found",
                          "Saved out/beam-13-stretched-summary.dxf",
                          "Saved out/beam-13-stretched-summary.cdwg",
                          "cadhost: opened out/beam-13-stretched-summary.cdwg",
                          "Picture written to out/beam-13-stretched-summary.svg",
                          "Command: OMRCEXTRACTBAR",
                          "[dialog showDlgItemExt open]",
                          "[dialog showDlgItemExt closed]",
                          "Command: OMRCEDITSUMMARY",
                          "[dialog showDlgForEdit]",
                          "textHeight=0.003",
                          "[answer 1]",
                          "Command: OMRCSCHEMEDESC",
                          "Select a text of the summary to hide or show, or type anything "
                          "to hide all: ",
                          "Select a further text: ",
                          "Command: OMRCOBLIQUEDESC",
                          "Direction angle of all labels [Remove]: ",
                          "Command: OMRCSTIRRUPOPENING",
                          "[dialog showDlgOpening]",
                          "[answer 1]",
                          "The opening dialog is done; the summary keeps what it set (answer 1).",
                          "Command: OMRCSUMMARYALIGN",
                          "Angle of the alignment line <0>: ",
                          "Saved out/beam.dxf",
                          "Saved out/beam.cdwg",
                          "cadhost: opened out/beam.dxf",
                          "cadhost: opened out/beam.cdwg",
                          "Picture written to out/beam.svg",
                          "cadhost: drawing closed",
                      }))
        << joined(run.lines);
    // Every picture is a stage's own, named for it, and the last one is
    // out/beam.svg; each stays in the folder.
    const std::string written = "Picture written to ";
    std::vector<std::string> pictures;
    for (const std::string& line : run.lines)
        if (line.starts_with(written))
            pictures.push_back(line.substr(written.size()));
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.back(), "out/beam.svg");
    for (const std::string& picture : pictures) {
        EXPECT_EQ(std::count(pictures.begin(), pictures.end(), picture), 1) << picture;
        EXPECT_TRUE(fs::exists(workingFolder.path() / picture)) << picture;
    }

    // The schedule counts every element with bars, the column among them, so
    // it gives every item placed its summary: the item dialog of
    // OMRCEXTRACTBAR lists no item left without one, and loses none.
    const auto schedule = std::find(run.lines.begin(), run.lines.end(), "Command: OMRCBARSCHEME");
    ASSERT_NE(schedule, run.lines.end());
    for (auto line = schedule; line != run.lines.end(); ++line)
        EXPECT_FALSE(line->starts_with("item: ") || line->starts_with("[removed item")) << *line;

    // No answer refused or left over, and no command warned of anything.
    for (const std::string& line : run.lines)
        EXPECT_FALSE(line.starts_with("[refused") || line.starts_with("[unanswered") ||
                     line.starts_with("[message box"))
            << line;

    // The DXF as an independent reader sees it: the straight row's open path
    // first (the beam's outline went into the elevation's cut), the other
    // paths, the placements (the six of the exploded row among them), the
    // formwork cuts (the elevation and the section, whose PLINE, LINE and ARC
    // went into the cut, the sections' outlines into their cuts; the copied
    // formwork has cuts of its own, and so has the column) and the rows (the
    // edited one among them), the variable row, the L-bar's summary and the
    // ring's in model space, and no audit errors; and the cut view with its 8
    // bar cuts, its 2D cut and its title moved below it; and the bar
    // description of one of its bar cuts; the second view, cut from the
    // first, with its own title; the third view, of the beam's section, with
    // its own; the summaries of the bending schedule (one
    // per item of the four elements), the extracted bars and the
    // ring, with their class records; and the summary settings that
    // OMRCBARSCHEME's dialog wrote into the drawing.
    const auto [status, printed] =
        runPython(workingFolder.path(),
                  "import ezdxf\n"
                  "doc = ezdxf.readfile('out/beam.dxf')\n"
                  "auditor = doc.audit()\n"
                  "lines = [e for e in doc.modelspace() if e.dxftype() == 'LWPOLYLINE']\n"
                  "bars = [e for e in doc.modelspace() if e.dxftype() == 'OMRCBARREFERENCE']\n"
                  "cuts = [e for e in doc.modelspace() if e.dxftype() == 'OMRCFORMWORKCUT']\n"
                  "others = [e for e in doc.modelspace() if e.dxftype() in ('LINE', 'ARC')]\n"
                  "rows = [e for e in doc.modelspace() if e.dxftype() == 'OMRCBARROWREFERENCE']\n"
                  "variable = [e for e in doc.modelspace() if e.dxftype() == "
                  "'OMRCBARROWVARREFERENCE']\n"
                  "summaries = [e for e in doc.modelspace() if e.dxftype() == 'KORVANE']\n"
                  "rings = [e for e in doc.modelspace() if e.dxftype() == 'KORVANERING']\n"
                  "views = [e for e in doc.modelspace() if e.dxftype() == 'MIRADEX']\n"
                  "barCuts = [e for e in doc.modelspace() if e.dxftype() == 'OMRCBARCUT']\n"
                  "cuts2d = [e for e in doc.modelspace() if e.dxftype() == 'OMRCFORMWORKCUT2D']\n"
                  "descriptions = [e for e in doc.modelspace() if e.dxftype() == "
                  "'OMSHBARDESCRIPTION']\n"
                  "titles = [(e.dxf.text, tuple(e.dxf.insert)[:2]) for e in doc.modelspace() if "
                  "e.dxftype() == 'TEXT']\n"
                  "print(len(auditor.errors), len(lines), lines[0].closed, [tuple(p[:2]) for p in "
                  "lines[0].get_points()], len(bars), len(cuts), len(others), len(rows), "
                  "len(variable), len(summaries), len(rings), len(views), len(barCuts), "
                  "len(cuts2d), "
                  "len(descriptions), titles)\n"
                  "classes = {c.dxf.name for c in doc.classes}\n"
                  "settings = doc.rootdict.get('OmRc_SummaryDict')\n"
                  "print('KORVANE' in classes, 'KORVANERING' in classes, "
                  "[(key, record.dxftype(), [tag.code for tag in record.tags]) for key, record in "
                  "settings.items()])\n");
    EXPECT_EQ(status, 0) << printed;
    // 20 bars: the four longitudinal bars among them, the copy of the
    // element carries copies of the two bars of its cut, and the three
    // placements rows were made from gave them their places. 9 formwork cuts:
    // the beam's section at x 700 among them. 12 summaries and 3 ring
    // summaries: the schedule's 9 and its 2 rings (the beam's full ring and
    // the column's), and, extracted beside the column, its 3 other bars'
    // and its ring's. Three views, the beam's section's
    // with the cuts of the four longitudinal bars among the 18 bar cuts.
    EXPECT_EQ(printed, "0 7 False [(50.0, 38.0), (5950.0, 38.0)] 20 9 0 4 1 12 3 3 18 3 1 "
                       "[('Section A - A', (9000.0, -3000.0)), ('Section B - B', (7300.0, "
                       "-5750.0)), ('Section D - D', (6400.0, -150.0))]\n"
                       "True True [('Mask_EURO', 'XRECORD', [90, 1, 91, 2])]\n");

    // What the format asks for, which the host's files once lacked.
    const std::string format = omrc::test::runEzdxfScript(
        "ezdxf_format.py", {(workingFolder.path() / "out/beam.dxf").string()});
    for (const char* line : {
             "errors 0 fixes 0",
             "tables VPORT LTYPE LAYER STYLE VIEW UCS APPID DIMSTYLE BLOCK_RECORD",
             "appids ACAD OMRC_CUTVIEW_ELEM",
             "insunits 4",
             "lwpolyline codes 0 5 6 8 10 20 38 42 43 48 60 62 70 90 100 210 220 230 330 370",
             "block markers without a handle 0",
         })
        EXPECT_NE(("\n" + format).find(std::string("\n") + line + "\n"), std::string::npos)
            << line << "\n"
            << format;
    EXPECT_EQ(format.find("class AcDb"), std::string::npos)
        << "no class record for a class of the host\n"
        << format;

    // The picture, the sheet seen from above: the outline's four sides
    // first, then the bars, among them the bottom bars shortened by their end
    // grips, the mirrored L-bar's leg at the right end and its long leg
    // stretched to 4700, and the moved ring's top. The stirrups of the
    // straight row stand across the beam, so the elevation shows each one
    // edge-on: 8 wide and 424 high from y 38, the first at x 100 (the path's
    // start 50 and the start offset 50), then every 150 to 1600 (the one at
    // 700 among them), every 200 to 4200 and every 150 to the last at 5700.
    const std::string svg = fileText(workingFolder.path() / "out/beam.svg");
    EXPECT_NE(svg.find("<path d=\"M6000 0L6000 -500\""), std::string::npos) << svg;
    for (const char* bar :
         {"M50 -58L5450 -58", "M5944 -450L", "L4700 -56\"", "M2200 -454L", "M96 -38L96 -462",
          "M104 -38L104 -462", "M696 -38L696 -462", "M1796 -38L1796 -462", "M5704 -38L5704 -462"})
        EXPECT_NE(svg.find(bar), std::string::npos) << bar << "\n" << svg;
    // The cut view of the beam's section at x 700, right of the elevation:
    // the section 300 deep (to the right) and 500 high from 6400,500, its
    // outline drawn; the stirrup there face-on, its legs' outlines at depths
    // 38 and 262 (each 8 wide) between heights 38 and 462, the corner where
    // it starts and ends filled outside as its other corners are; and inside its
    // corners the cuts of the longitudinal bars at depths 50 and 250 from
    // the face: the bottom bars of 16 (circles of radius 8 from their right
    // end) 50 above the bottom, the top bars, relaid to 10 (radius 5), 50
    // below the top.
    for (const char* drawn :
         {"M6400 0L6400 -500", "M6442 -462L6442 -38L6434 -38L6434 -462Z",
          "M6658 -38L6658 -462L6666 -462L6666 -38Z", "M6438 -38L6434 -38L6434 -34L6438 -34Z",
          "M6458 -50L", "M6658 -50L", "M6455 -450L", "M6655 -450L"})
        EXPECT_NE(svg.find(drawn), std::string::npos) << drawn << "\n" << svg;
    // The formwork cut drawn through its pieces, moved 1300 down in two moves
    // with its right side stretched 100 further: the section's polyline, its
    // line and the top arc; a bar placed in the cut, moved along with it and
    // then 20 up and 40 down on its own; and the first and last of the placements that
    // the row exploded into, which followed the second move as the row.
    for (const char* piece :
         {"M7000 1300L7400 1300", "M7000 1300L7000 900", "M7000 900L7005 883.1L",
          "M7050 1264L7200 1264", "M7050 1144L7200 1144", "M7050 894L7200 894"})
        EXPECT_NE(svg.find(piece), std::string::npos) << piece << "\n" << svg;
    // The row of a fixed angle carried by MIRROR across x 3000, from 1000 to
    // 3000 over to 3000 to 5000 inside the beam: a stirrup of it standing
    // across its path at the fixed angle, its 424 side at 60 degrees to the
    // path mirrored to 120, from 4447.5,435.6 to 4659.5,68.4 across the path
    // at the beam's mid-height, y 250.
    EXPECT_NE(svg.find("M4447.5 -435.6L4659.5 -68.4"), std::string::npos) << svg;
    // The column from above: the bars standing in it edge-on inside C-C,
    // the L-bar's foot stretched back to 8250 at y 1950, the oblique bar's
    // leg from 8050 to 8250 at y 1550, each 12 wide.
    for (const char* bar : {"M8050 1956L8250 1956", "M8050 1556L8250 1556"})
        EXPECT_NE(svg.find(bar), std::string::npos) << bar << "\n" << svg;
    // The variable row's last bar: its legs end on the falling guide line.
    for (const char* leg : {"M5704 -280L", "M5796 -44L5796 -270"})
        EXPECT_NE(svg.find(leg), std::string::npos) << leg << "\n" << svg;
    // The cut view below the section: its frame around its 2D cut, 2000 deep
    // and as high as the arched section, from 2056 to 2612 (the section made
    // across the cut in stage 4 went with the cut each time it moved on its
    // own, so the element's box keeps nothing of where the cut was), and
    // around the title and scale text below it; the bars it cuts, 50 inside
    // the face (at x 9050), drawn as segments once OMRCEDITCUTVIEW set the
    // view's bar cut draw mode, and the
    // title with the scale text: the drawing's scale 1:20 over the view's own 1, drawn once.
    for (const char* drawn :
         {"M8800 3275L11200 3275L11200 1856.2L8800 1856.2L8800 3275", "M9000 2056.2L11000 2056.2",
          "M9000 2612.3L9000 2056.2", "M9050 2206.3L9050.5 2206.3", "M9050 2356.3L9050.5 2356.3",
          "M9050 2456.3L9050.5 2456.3",
          "translate(9000 3000) rotate(0) scale(0.65625 1)\" font-size=\"71.4\" fill=\"#000000\" "
          "stroke=\"none\" "
          "xml:space=\"preserve\">Section A - A<",
          "translate(9000 3075) rotate(0) scale(0.65625 1)\" font-size=\"71.4\" fill=\"#000000\" "
          "stroke=\"none\" "
          "xml:space=\"preserve\"> 1:20<"})
        EXPECT_NE(svg.find(drawn), std::string::npos) << drawn << "\n" << svg;
    // The moved bar's cut: its dot, 50 below the one above it when the view
    // was made, followed the bar 20 up and then 40 down, and the
    // description's leader runs from its bubble to the dot's centre. The
    // bubble holds the item number and the description line stands beside
    // it, both in texts of 5 and 2.5 mm drawn at 1:20 (a font size of 1/0.7
    // of the text height) narrowed to 0.8: one bar of 12.
    EXPECT_EQ(svg.find("M9050 2556.3L9050.5 2556.3"), std::string::npos)
        << "the dot left where it was\n"
        << svg;
    for (const char* described :
         {"M9050 2576.3L9050.5 2576.3", "M8273.5 2370.1L9050 2582.3\"",
          "translate(8152 2400) rotate(0) scale(0.8 1) scale(0.65625 1)\" "
          "font-size=\"142.9\" fill=\"#000000\" "
          "stroke=\"none\" xml:space=\"preserve\">13<",
          "translate(8296.2 2375) rotate(0) scale(0.8 1) scale(0.65625 1)\" "
          "font-size=\"71.4\" fill=\"#000000\" "
          "stroke=\"none\" xml:space=\"preserve\">1\u2300"
          "12<"})
        EXPECT_NE(svg.find(described), std::string::npos) << described << "\n" << svg;
    // The summaries, drawn from the binary form, which carries their
    // labels. Each text below: its place, its turn and its font size (1/0.7
    // of the text height), then the text.
    const auto text = [](const std::string& place, const std::string& size) {
        return "translate(" + place + " scale(0.65625 1)\" font-size=\"" + size +
               "\" fill=\"#000000\" stroke=\"none\" xml:space=\"preserve\">";
    };
    for (const std::string& piece : {
             // The bending schedule of the first cut view, moved below the
             // beam: the straight bar of item 13 from 1000 to 1150, 12 wide,
             // its length above it, its label below it counting the 7 bars
             // of "Section" and the 2 of its copy "Section1".
             std::string("M1150 2506L1000 2506L1000 2494L1150 2494Z"),
             std::string(">150<"),
             text("981.2 2631.7) rotate(0) scale(0.8 1)", "71.4") + "1\u2300"
                                                                    "12/150 - 9 ks<",
             // The schedule's summaries of the column's items, last in its
             // column moved left of the beam, each counting its one bar: the
             // L-bar of item 10 (its foot stretched back, 300 + 200), the
             // ring of item 11 and the oblique bar of item 12.
             text("-6443.8 4199.7) rotate(0) scale(0.8 1)", "71.4") + "1\u2300"
                                                                      "12/500 - 1 ks<",
             text("-6481.8 4642.7) rotate(0) scale(0.8 1)", "71.4") + "1\u2300"
                                                                      "8/628 - 1 ks<",
             text("-6493.8 5171.7) rotate(0) scale(0.8 1)", "71.4") + "1\u2300"
                                                                      "12/530 - 1 ks<",
             // The L-bar's summary, moved to (7600, 1000), turned
             // counterclockwise by 90 degrees and rebuilt after its bar was
             // stretched: the 300 leg leftwards, the second leg upwards and
             // 200 long, both 12 wide; the second leg's length and the label
             // beside it reading upwards, a second summary of item 10,
             // without a count: the schedule's counts the bar.
             std::string("M7600 -1006L7900 -1006L7900 -994L7600 -994Z"),
             std::string("M7894 -1000L7894 -1200L7906 -1200L7906 -1000Z"),
             text("7884 -1064) rotate(-90)", "57.1") + "200<",
             text("7825 -1396.2) rotate(-90) scale(0.8 1)", "71.4") + "1\u2300"
                                                                      "12/500<",
             // The ring's summary where it was extracted: the diameter line
             // between its arrowheads and the diameter text above it. The
             // labels of the ring, the oblique bar and the stirrup aligned on
             // one line at y 1600 (the ring's the reference), each a second
             // summary of its item, without a count.
             // The ring of 200 centred at 10000,1500.
             std::string("M10100 -1500L9900 -1500\""),
             text("9964 -1516) rotate(0)", "57.1") + "192<",
             text("10346.2 -1625) rotate(0) scale(0.8 1)", "71.4") + "1\u2300"
                                                                     "8/628<",
             text("12596.2 -1625) rotate(0) scale(0.8 1)", "71.4") + "1\u2300"
                                                                     "12/530<",
             text("10202 -1600) rotate(0) scale(0.8 1)", "142.9") + "11<",
             text("12452 -1600) rotate(0) scale(0.8 1)", "142.9") + "12<",
             text("14376 -1600) rotate(0) scale(0.8 1)", "142.9") + "8<",
             // The leg of 200 across and 200 up keeps its own label, 282.8
             // filed to the figure's 10 (280), and OMRCOBLIQUEDESC 30 adds
             // its measures along 30 degrees and across them: 200 cos 30 +
             // 200 sin 30 = 273.2 and 200 cos 30 - 200 sin 30 = 73.2, both
             // rounded to the figure's 10.
             text("12063.2 -1685.9) rotate(-45)", "57.1") + "280<",
             text("12115.1 -1601.8) rotate(-30)", "57.1") + "270<",
             text("12220.2 -1797.1) rotate(60)", "57.1") + "70<",
             // The stirrup's figure opened by OMRCSTIRRUPOPENING: its first
             // side, 224 (written 220), turned 60 degrees off the second, 424
             // high from the corner at 14224,2274: 224 cos 60 = 112 across
             // and 224 sin 60 = 194 up.
             std::string("M14108.5 -1658L14220.5 -1852L14227.5 -1848L14115.5 -1654Z"),
             text("14198.5 -1693.8) rotate(-60)", "57.1") + "220<",
         })
        EXPECT_NE(svg.find(piece), std::string::npos) << piece << "\n" << svg;
    // The column's tie: a bar of 8, 1280 long, of item 8, which the
    // schedule's summary counts; a second summary of an item labels it
    // without a count, with the bars of the item's first placement, the
    // straight row of 34.
    EXPECT_NE(svg.find(text("14495 -1625) rotate(0) scale(0.8 1)", "71.4") + "34\u2300"
                                                                             "8/1280<"),
              std::string::npos)
        << svg;
    // The schedule, moved left of the beam: the stirrups' summary counts
    // the 86 the elevation shows and the column's tie, the first row's 34
    // per placement.
    EXPECT_NE(svg.find(text("-6373 3138) rotate(0) scale(0.8 1)", "71.4") + "34\u2300"
                                                                            "8/1280 - 87 ks<"),
              std::string::npos)
        << svg;
    // The oblique bar's "250" text, on its vertical leg, hidden in its
    // extracted summary: the one "250" left is the schedule's summary's,
    // left of the beam.
    const std::size_t shown250 = svg.find(">250<");
    ASSERT_NE(shown250, std::string::npos) << svg;
    EXPECT_EQ(svg.find(">250<", shown250 + 1), std::string::npos) << svg;
    EXPECT_NE(svg.find(text("-6516 4895) rotate(-90)", "57.1") + "250<"), std::string::npos) << svg;
    EXPECT_FALSE(fileText(workingFolder.path() / "out/beam.cdwg").empty());
}

/// A schedule label "&N&P&S&D1/&L1 - &T ks" read back: bars per placement,
/// diameter, length in millimetres (the shortest and the longest of a row of
/// varying bars, "570-890"), count.
struct Label {
    int bars = 0;
    double diameter = 0.0;
    double length = 0.0;
    double longest = 0.0;
    int count = 0;
};

std::vector<Label> labelsOf(const std::vector<std::string>& texts) {
    std::vector<Label> labels;
    const std::regex label(R"(^(\d+)\xE2\x8C\x80([0-9.]+)/([0-9.]+)(-([0-9.]+))? - (\d+) ks$)");
    for (const std::string& text : texts) {
        std::smatch parts;
        if (!std::regex_match(text, parts, label))
            continue;
        const double length = std::stod(parts[3]);
        labels.push_back({std::stoi(parts[1]), std::stod(parts[2]), length,
                          parts[5].matched ? std::stod(parts[5]) : length, std::stoi(parts[6])});
    }
    return labels;
}

/// Checks the figures of a picture of the example's finished drawing, its
/// schedule's labels, second summaries, bubbles and segment texts, against
/// the values worked out by hand from the script, in millimetres.
void expectTheHandWorkedFigures(const std::string& svg) {
    // By hand. The bending schedule of "Beam", "Section", its copy
    // "Section1" and "Column", in the order it lays its summaries out: item
    // 13 of 12, 0 to 150 across the section, 9 bars: 7 in the section (the
    // placement and the 6 of the exploded row, whose row took the place of
    // the placement's copy) and the 2 the copy "Section1" carries; item 1 of 16, the two
    // bottom bars at depths 50 and 250, 50 to 5950 and each end grip 500 back
    // (5400, 2 bars: the first took another item, the second joined it, and
    // item 1 stayed); the two top bars, relaid together to item 6 of 10, 50 to
    // 3000 (2950, 2 bars, and no item 2 left); item 3 of 12, legs 400 and
    // 950, the long one stretched 300 (400 + 1250 = 1650); the full ring of
    // item 4, of 8 on a circle of 400 (1256.637, written 1257, its drawn
    // diameter 400 - 8), without an overlap text; item 5 of 10, 400; item 8
    // of 8, the stirrup standing across the beam, 224 x 424 on its axis (the
    // beam's 300 x 500 less 2 x 38), each side filed to 10 mm steps: 220 +
    // 420 + 220 + 420 = 1280, 87: the column's tie and the 86 the elevation
    // shows, 34 of the
    // straight row (whose 34 bars the label's "&N" gives: 10 x 150 + 13 x 200
    // + 10 x 150 from x 100), 41 of the arc row's 81 (standing across the
    // arc, each one's outline reaches 40 along the arc either side, so it
    // overlaps the next one's, 50 on, and overlap hiding shows the 1st, 3rd,
    // ... 81st: 1 + 80 / 2 = 41), 5 of
    // the row of a fixed angle and 6 of the row edited by its grips, the
    // placement the first row was made from having given it its place; item 9 of 8, its
    // variable row of 9 alone (its placement gave the row its place, so the
    // varying bars keep the item), the legs' tops on the guide falling 0.1
    // per mm from 450 at x 4000: the first bar at x 4100, 400 + 100 + 390 =
    // 890, the last at x 5700, 240 + 100 + 230 = 570. Then the column's: item
    // 10 of 12, legs 300 and 300 inside the column, the second stretched 100
    // back (300 + 200 = 500); item 11 of 8 on a circle of 200 (628.319, written
    // 628, its drawn diameter 200 - 8); item 12 of 12, down 250 and an oblique leg of
    // 282.8 filed to 10 mm steps (280, 530 in all). The summaries extracted
    // beside the column are second summaries of their items, whose labels
    // give no count: "1⌀12/500", "1⌀8/628", "1⌀12/530" and the column's tie's
    // "34⌀8/1280". The oblique leg's measures along 30 degrees and across
    // them, which OMRCOBLIQUEDESC adds: 273.2 and 73.2 filed to 10.
    //
    // The stirrups shown are counted in every picture: the overlap hiding
    // hides the same ones in every unit, so each counts 87.
    const std::vector<Label> expectedLabels = {
        {1, 12, 150, 150, 9},    {1, 16, 5400, 5400, 2}, {1, 10, 2950, 2950, 2},
        {1, 12, 1650, 1650, 1},  {1, 8, 1257, 1257, 1},  {1, 10, 400, 400, 1},
        {34, 8, 1280, 1280, 87}, {9, 8, 570, 890, 9},    {1, 12, 500, 500, 1},
        {1, 8, 628, 628, 1},     {1, 12, 530, 530, 1}};
    const std::vector<double> segments = {150, 5400, 2950, 1250, 300, 200, 1257, 392,
                                          628, 192,  280,  270,  70,  220, 420,  400};
    const std::vector<std::string> texts = pictureTexts(svg);
    const std::vector<Label> labels = labelsOf(texts);
    ASSERT_EQ(labels.size(), expectedLabels.size()) << ::testing::PrintToString(texts);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i].bars, expectedLabels[i].bars);
        EXPECT_EQ(labels[i].diameter, expectedLabels[i].diameter);
        EXPECT_EQ(labels[i].length, expectedLabels[i].length) << "to the millimetre";
        EXPECT_EQ(labels[i].longest, expectedLabels[i].longest) << "to the millimetre";
        EXPECT_EQ(labels[i].count, expectedLabels[i].count);
    }
    // The description line of item 13's bar cut, the labels of the
    // second summaries, and the item bubbles.
    for (const char* text : {"1\u2300"
                             "12",
                             "1\u2300"
                             "12/500",
                             "1\u2300"
                             "8/628",
                             "1\u2300"
                             "12/530",
                             "34\u2300"
                             "8/1280",
                             "13", "1", "6", "3", "4", "5", "9", "10", "11", "12", "8"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    // The schedule's segment texts, in the labels' millimetres, to the
    // millimetre.
    for (double millimetres : segments) {
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const std::string& text) {
                                    char* end = nullptr;
                                    const double value = std::strtod(text.c_str(), &end);
                                    return end != text.c_str() && *end == '\0' &&
                                           value == millimetres;
                                }))
            << millimetres << " mm\n"
            << ::testing::PrintToString(texts);
    }
    // No count written as a length, and no length with zeros it does
    // not need ("8.000 ks", "5900.000").
    for (const std::string& text : texts)
        EXPECT_EQ(text.find(".000"), std::string::npos) << text;
}

// Every figure of the example's labels, schedule and description is the
// hand-worked one: as the session leaves the drawing (1000 units per metre,
// 1:20); after OMRCUNITS 1 makes it a drawing in metres and OMRCUNITS 100 one
// in centimetres, the summaries written anew each time; and back in
// millimetres at 1:25. Every text of a figure reads in the unit of its label,
// the millimetre, whatever the drawing's units, and to the millimetre, a
// ring's circumference too.
TEST(CadhostTest, TheExamplesFiguresAreTheHandWorkedOnesInEveryUnitAndScale) {
    TempFolder workingFolder;
    fs::create_directory(workingFolder.path() / "out");
    const std::string summaries =
        "OMRCEDITSUMMARY [h:86 h:87 h:88 h:89 h:8A h:8B h:8C h:8D h:8E h:8F h:90 h:91 h:92 h:96 "
        "h:97] ";
    std::ofstream(workingFolder.path() / "units.scr")
        << fileText(fs::path(OMRC_SOURCE_DIR) / "examples/beam.scr") << "\nOMRCUNITS 1\n"
        << summaries << "textHeight=0.0025 1\nSVGOUT out/metres.svg\nOMRCUNITS 100\n"
        << summaries << "textHeight=0.0028 1\nSVGOUT out/centimetres.svg\n"
        << "OMRCUNITS 1000\nOMRCSCALE 25\n"
        << summaries << "textHeight=0.0026 1\nSVGOUT out/scale25.svg\n";
    const CadhostRun run = runCadhost(workingFolder.path(), {"units.scr"});
    ASSERT_EQ(run.status, 0) << joined(run.lines);

    for (const char* picture :
         {"out/beam.svg", "out/metres.svg", "out/centimetres.svg", "out/scale25.svg"}) {
        SCOPED_TRACE(picture);
        expectTheHandWorkedFigures(fileText(workingFolder.path() / picture));
    }
}

/// What a picture shows a viewer, read back from its SVG: its page in
/// pixels, its view box, how many elements of each kind it holds, and each
/// dash pattern and text size in pixels, in the order drawn.
struct PictureMeasures {
    int width = 0;
    int height = 0;
    std::vector<double> viewBoxPixels;
    std::map<std::string, int> elements;
    std::vector<std::vector<double>> dashPixels;
    std::vector<double> fontPixels;
};

PictureMeasures measuresOf(const std::string& svg) {
    PictureMeasures measures;
    std::smatch page;
    const std::string head = svg.substr(0, svg.find('>', svg.find("<svg ")) + 1);
    const std::regex pageRegex(R"re(<svg [^>]*width="(\d+)" height="(\d+)" viewBox="([^"]*)")re");
    if (!std::regex_search(head, page, pageRegex))
        return measures;
    measures.width = std::stoi(page[1]);
    measures.height = std::stoi(page[2]);
    const auto numbers = [](const std::string& list) {
        std::vector<double> values;
        std::istringstream in(list);
        for (double value = 0.0; in >> value;)
            values.push_back(value);
        return values;
    };
    const std::vector<double> viewBox = numbers(page[3]);
    if (viewBox.size() != 4 || viewBox[2] <= 0.0)
        return measures;
    const double pixelsPerUnit = measures.width / viewBox[2];
    for (double value : viewBox)
        measures.viewBoxPixels.push_back(value * pixelsPerUnit);
    // A picture runs to megabytes: read with plain searches.
    for (std::size_t open = svg.find('<'); open != std::string::npos;
         open = svg.find('<', open + 1)) {
        std::size_t end = open + 1;
        while (end < svg.size() && std::isalpha(static_cast<unsigned char>(svg[end])))
            ++end;
        if (end > open + 1)
            ++measures.elements[svg.substr(open + 1, end - open - 1)];
    }
    const auto each = [&](const std::string& attribute, const auto& take) {
        const std::string opening = " " + attribute + "=\"";
        for (std::size_t at = svg.find(opening); at != std::string::npos;
             at = svg.find(opening, at + 1)) {
            const std::size_t value = at + opening.size();
            take(svg.substr(value, svg.find('"', value) - value));
        }
    };
    each("stroke-dasharray", [&](const std::string& pattern) {
        std::vector<double> dashes = numbers(pattern);
        for (double& dash : dashes)
            dash *= pixelsPerUnit;
        measures.dashPixels.push_back(dashes);
    });
    each("font-size", [&](const std::string& size) {
        measures.fontPixels.push_back(std::stod(size) * pixelsPerUnit);
    });
    return measures;
}

/// The lines that name what the session made, in order.
std::vector<std::string> filedLines(const std::vector<std::string>& lines) {
    std::vector<std::string> filed;
    std::copy_if(
        lines.begin(), lines.end(), std::back_inserter(filed),
        [](const std::string& line) { return line.find(" filed as h:") != std::string::npos; });
    return filed;
}

// The example run in centimetres and in metres: its script with every
// length divided by 10 or by 1000, its unit line with them. The session
// makes the same objects in the same order, its figures are the hand-worked
// ones, and each of its pictures shows what the picture in millimetres
// shows: the same page and view box, as many elements of each kind, and
// every dash and text as large in pixels.
TEST_F(CadhostExample, TheExampleInCentimetresAndMetresDrawsTheMillimetresPictures) {
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    // The picture writes its numbers to a tenth of a unit where a pixel
    // shows 2.5: a tenth is 0.04 pixels.
    constexpr double kRounding = 0.05;
    const std::string script = fileText(fs::path(OMRC_SOURCE_DIR) / "examples/beam.scr");
    ASSERT_NE(script.find("\nOMRCUNITS 1000\n"), std::string::npos) << "a script in millimetres";
    struct Unit {
        const char* name;
        double divisor;
        const char* insunits;
    };
    for (const Unit& unit : {Unit{"centimetres", 10.0, "5"}, Unit{"metres", 1000.0, "6"}}) {
        SCOPED_TRACE(unit.name);
        TempFolder unitFolder;
        fs::create_directory(unitFolder.path() / "out");
        std::ofstream(unitFolder.path() / "beam.scr") << scriptInUnits(script, unit.divisor);
        const CadhostRun converted = runCadhost(unitFolder.path(), {"beam.scr"});
        ASSERT_EQ(converted.status, 0) << joined(converted.lines);
        EXPECT_NE(fileText(unitFolder.path() / "out/beam.dxf")
                      .find(std::string("$INSUNITS\n 70\n") + unit.insunits + "\n"),
                  std::string::npos);
        EXPECT_EQ(filedLines(converted.lines), filedLines(run.lines));
        expectTheHandWorkedFigures(fileText(unitFolder.path() / "out/beam.svg"));

        int pictures = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder->path() / "out")) {
            if (entry.path().extension() != ".svg")
                continue;
            ++pictures;
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(name);
            const PictureMeasures millimetres = measuresOf(fileText(entry.path()));
            const PictureMeasures measures = measuresOf(fileText(unitFolder.path() / "out" / name));
            EXPECT_EQ(measures.width, millimetres.width);
            EXPECT_EQ(measures.height, millimetres.height);
            ASSERT_EQ(measures.viewBoxPixels.size(), 4u);
            ASSERT_EQ(millimetres.viewBoxPixels.size(), 4u);
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(measures.viewBoxPixels[i], millimetres.viewBoxPixels[i], kRounding);
            EXPECT_EQ(measures.elements, millimetres.elements);
            ASSERT_EQ(measures.dashPixels.size(), millimetres.dashPixels.size());
            for (std::size_t i = 0; i < measures.dashPixels.size(); ++i) {
                ASSERT_EQ(measures.dashPixels[i].size(), millimetres.dashPixels[i].size());
                for (std::size_t j = 0; j < measures.dashPixels[i].size(); ++j)
                    EXPECT_NEAR(measures.dashPixels[i][j], millimetres.dashPixels[i][j], kRounding)
                        << "dash pattern " << i;
            }
            ASSERT_EQ(measures.fontPixels.size(), millimetres.fontPixels.size());
            for (std::size_t i = 0; i < measures.fontPixels.size(); ++i)
                EXPECT_NEAR(measures.fontPixels[i], millimetres.fontPixels[i], kRounding)
                    << "text " << i;
        }
        EXPECT_EQ(pictures, 12);
    }
}

// The README lets the example run at another scale: at 1:25 in place of
// 1:20 its texts grow, and each pick of a text still finds it, as it picks
// inside the text's box rather than at its corner: the oblique bar's "250"
// is hidden all the same, and only the schedule's summary of the bar shows
// one.
TEST(CadhostTest, TheExampleRunsToItsEndAtAnotherScale) {
    TempFolder workingFolder;
    fs::create_directory(workingFolder.path() / "out");
    std::string script = fileText(fs::path(OMRC_SOURCE_DIR) / "examples/beam.scr");
    const std::size_t scale = script.find("\nOMRCSCALE 20\n");
    ASSERT_NE(scale, std::string::npos);
    script.replace(scale, std::string("\nOMRCSCALE 20\n").size(), "\nOMRCSCALE 25\n");
    std::ofstream(workingFolder.path() / "scale.scr") << script;
    const CadhostRun run = runCadhost(workingFolder.path(), {"scale.scr"});
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    EXPECT_TRUE(appearInOrder(run.lines, {"Drawing scale set to 1:25", "Command: OMRCSCHEMEDESC",
                                          "Picture written to out/beam.svg"}))
        << joined(run.lines);
    const std::vector<std::string> texts =
        pictureTexts(fileText(workingFolder.path() / "out/beam.svg"));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "250"), 1);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "270"), texts.end());
}

// A section across the column at x 8150 and its view, the column 3000 deep
// to the right of 8800 and 500 high from 1500: each bar the plane crosses is
// cut inside the concrete where it was placed (a circle starts at its centre
// plus its radius), the tie's sides at depth 100, 38 inside the faces, the
// ring's at 200, 100 either side of the centre, the oblique leg at 200,
// halfway up from 300 to 100, and the L-bar's foot at 350.
TEST_F(CadhostExample, ASectionAcrossTheColumnCutsItsBarsInsideTheConcrete) {
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    std::ofstream(folder->path() / "column.scr")
        << "OPEN Binary out/beam.cdwg\nOMRCCURRENTFORMWORK [8150,-2000]\n"
           "OMRCSECTION 8150,-2100 8150,-1400\nOMRCMAKECUTVIEW scale=1 sectionName=E "
           "!GenCutView h:98 \"\" 8800,-1500 0 0\nSVGOUT column.svg\n";
    const CadhostRun section = runCadhost(folder->path(), {"column.scr"});
    ASSERT_EQ(section.status, 0) << joined(section.lines);
    const std::string svg = fileText(folder->path() / "column.svg");
    for (const char* drawn : {"M8800 1500L11800 1500", "M8904 1538L", "M8904 1962L", "M9004 1650L",
                              "M9004 1850L", "M9006 1550L", "M9156 1950L"})
        EXPECT_NE(svg.find(drawn), std::string::npos) << drawn << "\n" << svg;
}

TEST_F(CadhostExample, AnotherProgramDrawsEveryCustomEntityFromItsProxyGraphics) {
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    // Each kind of the system's entities in the example's model space: how
    // many there are, how many carry proxy graphics and how many of them
    // ezdxf's drawing add-on drew; then the layouts an R2000 reader finds.
    // Every entity carries its drawing, the second view's section mark too.
    const std::string drawn = omrc::test::runEzdxfScript(
        "ezdxf_proxy_graphics.py", {(folder->path() / "out/beam.dxf").string()});
    EXPECT_EQ(drawn, "KORVANE entities 12 graphics 12 drawn 12\n"
                     "KORVANERING entities 3 graphics 3 drawn 3\n"
                     "MIRADEX entities 3 graphics 3 drawn 3\n"
                     "MIRADEXMARK entities 1 graphics 1 drawn 1\n"
                     "MIRADEXSCALE entities 2 graphics 2 drawn 2\n"
                     "OMRCBARCUT entities 18 graphics 18 drawn 18\n"
                     "OMRCBARREFERENCE entities 20 graphics 20 drawn 20\n"
                     "OMRCBARROWCUT entities 1 graphics 1 drawn 1\n"
                     "OMRCBARROWREFERENCE entities 4 graphics 4 drawn 4\n"
                     "OMRCBARROWVARREFERENCE entities 1 graphics 1 drawn 1\n"
                     "OMRCFORMWORK entities 4 graphics 4 drawn 4\n"
                     "OMRCFORMWORKCUT entities 9 graphics 9 drawn 9\n"
                     "OMRCFORMWORKCUT2D entities 3 graphics 3 drawn 3\n"
                     "OMSHBARDESCRIPTION entities 1 graphics 1 drawn 1\n"
                     "layouts Model Layout1\n");
}

/// The entities of a DXF file's ENTITIES section by handle: for each, its
/// record type and the proxy graphics it carries (the 310 groups joined).
struct SavedEntity {
    std::string type;
    std::string graphics;
};
std::map<std::string, SavedEntity> savedEntities(const std::string& dxf) {
    std::istringstream in(dxf);
    std::map<std::string, SavedEntity> entities;
    bool inEntities = false;
    std::string type;
    std::string handle;
    SavedEntity* current = nullptr;
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        const auto trimmed = [](std::string text) {
            text.erase(0, text.find_first_not_of(" \r"));
            text.erase(text.find_last_not_of(" \r") + 1);
            return text;
        };
        code = trimmed(code);
        value = trimmed(value);
        if (code == "2" && value == "ENTITIES")
            inEntities = true;
        if (!inEntities)
            continue;
        if (code == "0") {
            if (value == "ENDSEC")
                break;
            type = value;
            current = nullptr;
        } else if (code == "5" && current == nullptr) {
            current = &entities[value];
            current->type = type;
        } else if (code == "310" && current != nullptr) {
            current->graphics += value;
        }
    }
    return entities;
}

// The example saves right after OMRCSUMMARYALIGN moved three summaries, with
// no drawing in between: the proxy graphics of that save show them where a
// drawing shows them, as the same drawing saved after a regeneration does,
// and they hold the summaries' labels and bubbles.
TEST_F(CadhostExample, ProxyGraphicsSavedBeforeAnyRedrawShowTheEditedSummaries) {
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    std::ofstream(folder->path() / "redraw.scr")
        << "OPEN Dxf out/beam.dxf\nREGEN\nSAVEAS Dxf redrawn.dxf\n";
    const CadhostRun redraw = runCadhost(folder->path(), {"redraw.scr"});
    ASSERT_EQ(redraw.status, 0) << joined(redraw.lines);

    const auto saved = savedEntities(fileText(folder->path() / "out/beam.dxf"));
    const auto redrawn = savedEntities(fileText(folder->path() / "redrawn.dxf"));
    int summaries = 0;
    for (const auto& [handle, entity] : saved) {
        if (entity.type != "KORVANE" && entity.type != "KORVANERING")
            continue;
        ++summaries;
        SCOPED_TRACE(entity.type + " " + handle);
        ASSERT_EQ(redrawn.count(handle), 1u);
        EXPECT_FALSE(entity.graphics.empty());
        EXPECT_EQ(entity.graphics, redrawn.at(handle).graphics);
    }
    EXPECT_EQ(summaries, 15);

    // Another program reads the labels from the graphics, with the item
    // numbers of their bubbles: the stirrups' of item 8 among them, its
    // diameter sign in the text format's own code.
    const std::string texts = omrc::test::runEzdxfScript(
        "ezdxf_proxy_texts.py", {(folder->path() / "out/beam.dxf").string(), "KORVANE"});
    EXPECT_NE(texts.find("\n8\n34%%c8/1280 - 87 ks\n"), std::string::npos) << texts;
}

// A drawing read back from the DXF form draws what the same drawing read back
// from the binary form draws: the summaries' labels and bubbles, the bar
// description's bubble and its leader, every outline.
TEST_F(CadhostExample, BothFormsOfTheExampleDrawTheSame) {
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    std::ofstream(folder->path() / "forms.scr")
        << "OPEN Dxf out/beam.dxf\nSVGOUT from-dxf.svg\n"
           "OPEN Binary out/beam.cdwg\nSVGOUT from-binary.svg\n";
    const CadhostRun forms = runCadhost(folder->path(), {"forms.scr"});
    ASSERT_EQ(forms.status, 0) << joined(forms.lines);
    const std::string fromDxf = fileText(folder->path() / "from-dxf.svg");
    const std::string fromBinary = fileText(folder->path() / "from-binary.svg");
    const auto count = [](const std::string& svg, const std::string& piece) {
        std::size_t found = 0;
        for (std::size_t at = svg.find(piece); at != std::string::npos;
             at = svg.find(piece, at + 1))
            ++found;
        return found;
    };
    // Among them the letters of the views A and D at their sections' lines.
    EXPECT_EQ(count(fromDxf, "<text"), 77u);
    EXPECT_EQ(count(fromDxf, "<path"), count(fromBinary, "<path"));
    EXPECT_NE(fromDxf.find(">34\u23008/1280 - 87 ks<"), std::string::npos);
    EXPECT_TRUE(fromDxf == fromBinary) << "the pictures differ";
}

TEST(CadhostTest, ABadTokenStopsTheScriptAtItsLineAndKeepsTheDrawingSavedBefore) {
    TempFolder workingFolder;
    const fs::path folder = workingFolder.path();
    fs::create_directory(folder / "out");
    std::ofstream(folder / "bad.scr")
        << "PLINE 0,0 10,0 10,5 \"\"\nSAVEAS Dxf out/first.dxf\n"
           "; the outline again, with a slip\nPLINE 0,0\nh:2A\nSAVEAS Dxf out/first.dxf\n";
    std::ofstream(folder / "good.scr") << "PLINE 0,0 10,0 10,5 \"\"\nSAVEAS Dxf out/again.dxf\n";

    const CadhostRun bad = runCadhost(folder, {"bad.scr"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(appearInOrder(
        bad.lines,
        {"cadhost: bad.scr:5: \"h:2A\" is no answer to \"Specify next point or [Arc/Undo]:\"",
         "cadhost: drawing closed"}))
        << joined(bad.lines);
    const CadhostRun good = runCadhost(folder, {"good.scr"});
    ASSERT_EQ(good.status, 0) << joined(good.lines);

    const std::string saved = fileText(folder / "out/first.dxf");
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, fileText(folder / "out/again.dxf"))
        << "the drawing saved before the failure is whole";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "out"), fs::directory_iterator()), 2)
        << "no other file is left in the folder";
}

/// True when a line of `lines` starts with `start`.
bool hasLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

/// The handle of each record of a DXF text, in the file's order.
std::vector<std::string> recordHandles(const std::string& text) {
    std::vector<std::string> handles;
    std::istringstream lines(text);
    bool inRecord = false;
    for (std::string code, value; std::getline(lines, code) && std::getline(lines, value);) {
        const int number = std::atoi(code.c_str());
        if (number == 0)
            inRecord = true;
        else if (number == 5 && inRecord) {
            handles.push_back(value);
            inRecord = false;
        }
    }
    return handles;
}

// A bar definition left out of the example's file, in either form: every
// object the drawing loses, or that loses a link to an object the file
// lacks, is named by its handle, and the session ends with status 3.
TEST(CadhostTest, ADrawingOpenedWithLossesNamesEveryObjectItLosesAndEndsWithStatusThree) {
    TempFolder workingFolder;
    const fs::path folder = workingFolder.path();
    const std::vector<uint8_t> example = omrc::test::readFixture("fuzz/dxf_file/beam-example.dxf");
    const std::string whole(example.begin(), example.end());
    const std::string damaged = omrc::test::withoutDxfRecord(whole, "13");
    ASSERT_NE(damaged.size(), example.size());
    std::ofstream(folder / "damaged.dxf") << damaged;
    // The same drawing in the container, without the same record.
    std::ofstream(folder / "whole.dxf") << whole;
    std::ofstream(folder / "convert.scr") << "OPEN Dxf whole.dxf\nSAVEAS Binary whole.cdwg\n";
    ASSERT_EQ(runCadhost(folder, {"convert.scr"}).status, 0);
    const std::vector<uint8_t> container = omrc::test::fileBytes(folder / "whole.cdwg");
    const std::vector<uint8_t> damagedContainer =
        omrc::test::withoutContainerRecord(container, 0x13);
    ASSERT_NE(damagedContainer.size(), container.size());
    omrc::test::writeFileBytes(folder / "damaged.cdwg", damagedContainer);

    for (const std::string opened : {"Dxf damaged.dxf", "Binary damaged.cdwg"}) {
        SCOPED_TRACE(opened);
        std::ofstream(folder / "open.scr")
            << "OPEN " << opened << "\nSVGOUT opened.svg\nSAVEAS Dxf saved.dxf\n";
        const CadhostRun run = runCadhost(folder, {"open.scr"});
        EXPECT_EQ(run.status, 3) << joined(run.lines);
        std::vector<std::string> kept = recordHandles(fileText(folder / "saved.dxf"));
        std::sort(kept.begin(), kept.end());
        std::vector<std::string> named;
        for (const std::string& line : run.lines)
            if (line.starts_with("cadhost: lost ") || line.find(" erased") != std::string::npos)
                named.push_back(line);
        EXPECT_FALSE(named.empty()) << joined(run.lines);
        EXPECT_TRUE(
            appearInOrder(run.lines, {"cadhost: opened " + opened.substr(opened.find(' ') + 1)}));
        for (const std::string& handle : recordHandles(damaged)) {
            if (std::binary_search(kept.begin(), kept.end(), handle))
                continue;
            const std::regex word("\\b" + handle + "\\b");
            EXPECT_TRUE(
                std::any_of(named.begin(), named.end(),
                            [&](const std::string& line) { return std::regex_search(line, word); }))
                << "object " << handle << " is gone without a word\n"
                << joined(run.lines);
        }
    }
}

// The example's final drawing without one of its two bars of item 1, as
// another program that reads the file might leave it: opened in either
// form, the drawing is what an ERASE of the bar leaves. The bar's cut goes,
// the summary drops the bar and counts the one left, each said in the
// transcript, and a REGEN after it changes nothing.
TEST_F(CadhostExample, ADrawingOpenedWithoutABarCountsAndCutsOnlyTheBarsItHas) {
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    const fs::path out = folder->path() / "out";
    const std::string whole = fileText(out / "beam.dxf");
    const std::string damaged = omrc::test::withoutDxfRecord(whole, "1B");
    ASSERT_NE(damaged.size(), whole.size());
    std::ofstream(out / "lost.dxf") << damaged;
    const std::vector<uint8_t> container = omrc::test::fileBytes(out / "beam.cdwg");
    const std::vector<uint8_t> damagedContainer =
        omrc::test::withoutContainerRecord(container, 0x1B);
    ASSERT_NE(damagedContainer.size(), container.size());
    omrc::test::writeFileBytes(out / "lost.cdwg", damagedContainer);

    for (const std::string opened : {"Dxf lost.dxf", "Binary lost.cdwg"}) {
        SCOPED_TRACE(opened);
        std::ofstream(out / "open.scr") << "OPEN " << opened
                                        << "\nSAVEAS Dxf opened.dxf\nSVGOUT opened.svg\n"
                                           "REGEN\nSAVEAS Dxf drawn.dxf\n";
        const CadhostRun reopened = runCadhost(out, {"open.scr"});
        EXPECT_EQ(reopened.status, 3) << joined(reopened.lines);
        EXPECT_TRUE(appearInOrder(
            reopened.lines,
            {"cadhost: lost the link from object 69 (OmRcBarCut) to object 1B, which the file "
             "lacks",
             "cadhost: lost the link from object 87 (Korvane) to object 1B, which the file lacks",
             "The summary h:87 no longer counts a bar that is not in the drawing",
             "The bar cut h:69 is erased: its bar is not in the drawing"}))
            << joined(reopened.lines);
        const std::string saved = fileText(out / "opened.dxf");
        const std::vector<std::string> handles = recordHandles(saved);
        EXPECT_EQ(std::count(handles.begin(), handles.end(), "69"), 0);
        EXPECT_TRUE(saved == fileText(out / "drawn.dxf"));
        const std::vector<std::string> texts = pictureTexts(fileText(out / "opened.svg"));
        // One bar counts without a figure before its diameter.
        EXPECT_EQ(std::count(texts.begin(), texts.end(),
                             "\u2300"
                             "16/5400 - 1 ks"),
                  1)
            << joined(texts);
        EXPECT_EQ(std::count(texts.begin(), texts.end(),
                             "1\u2300"
                             "16/5400 - 2 ks"),
                  0)
            << joined(texts);
    }
}

// A small element whose schedule counts through it, opened from a file that
// another program left without one of its bars: opened in either form, the
// drawing is the one an ERASE of that bar in the host leaves, saved and
// opened again, byte for byte. The section "Beam" holds two bars of item 1
// (h:19, h:1A) and has a cut view (h:21); the schedule of the view and the
// element (h:2B, the main summary of item 1) names h:19 and counts through
// the element, and a second summary of item 1 (h:2C) names h:19 too. Each
// change is said in the transcript, a REGEN after the OPEN changes nothing,
// neither form, and U after the first command takes nothing the OPEN did.
class CadhostLostBar : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<TempFolder>();
        std::ofstream(folder->path() / "make.scr")
            << "SETVAR MEASUREMENT 1\nOMRCUNITS 1000\n"
               "OMRCBAR 16 1 0,0 1000,0 \"\"\n"
               "PLINE 7000,0 7300,0 7300,400 \"\"\n"
               "LINE 7000,0 7000,400 \"\"\nLINE 7000,400 7300,400 \"\"\n"
               "OMRCCUT B-B 1 [7150,0 7000,200 7150,400]\n"
               "OMRCFORMWORK 2000 Beam [7150,0]\n"
               "OMRCPLACE 1 7050,50 7051,50\nOMRCPLACE 1 7050,350 7051,350\n"
               "OMRCSECTION 7150,-100 7150,500\n"
               "OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 scaleTextShown=1 "
               "titlePrefix=Section \"titleBody=A - A\" titleTextHeight=50 !GenCutView "
               "7150,200 \"\" 9000,-3000 0 9000,-3950 0 0\n"
               "OMRCBARSCHEME [h:21] scope=1 formworkChoice=1 \"formworkFlags[0]=1\" 1\n"
               "OMRCEXTRACTBAR 1 12000,1500 12500,1300 0 \"\"\n"
               "SAVEAS Dxf base.dxf\nSAVEAS Binary base.cdwg\n"
               // A row of two bars and a description of a bar cut, for the
               // other kinds a user may delete in another program.
               "OMRCPLACE 1 7050,200 7051,200\nPLINE 7050,150 7050,250 \"\"\n"
               "OMRCROW h:2D h:2F 0 0 1 0 0 2 100 \"\"\nOMRCBDESC h:1E 8200,-3300\n"
               "SAVEAS Dxf full.dxf\nSAVEAS Binary full.cdwg\n"
               // A cut summary of the bar cut h:1F, of the described one
               // h:1E, owned by its description, and of the row's cut, made
               // through the summary module's export as the product's other
               // modules make them.
               "ARX Load CutSummaryProbe.arx\nPROBECUTSUMMARY h:1F \"\"\n"
               "PROBECUTSUMMARY h:1E h:32\nPROBECUTSUMMARY h:31 \"\"\n"
               "SAVEAS Dxf cut-summaries.dxf\nSAVEAS Binary cut-summaries.cdwg\n"
               "OPEN Dxf full.dxf\n"
               // A second view, cut across the first one: a section mark
               // drawn in the first view links the two.
               "OMRCMAKECUTVIEW 9100,-3500 9100,-2900 8900,-3200 sectionName=B titleShown=1 "
               "titlePrefix=Section \"titleBody=B - B\" titleTextHeight=50 labelTextHeight=50 "
               "1 "
               "13000,-3000 0 13000,-4000 0\n"
               "SAVEAS Dxf marked.dxf\nSAVEAS Binary marked.cdwg\n";
        made = runCadhost(folder->path(), {"make.scr"});
    }
    static void TearDownTestSuite() { folder.reset(); }

    /// Writes lost.dxf and lost.cdwg, the files of `name` without the object
    /// of `handle`, and answers, for the script's name of each form ("Dxf",
    /// "Binary"), the DXF save of an ERASE of that object in the drawing
    /// opened from that form, saved in it and opened again: a drawing keeps
    /// the classes its DXF file lists, where the binary form lists those of
    /// its objects only.
    static std::map<std::string, std::string> loseAndErase(const std::string& name,
                                                           const std::string& handle) {
        const fs::path at = folder->path();
        std::map<std::string, std::string> references;
        for (const auto& [form, extension] :
             {std::pair<std::string, std::string>{"Dxf", ".dxf"}, {"Binary", ".cdwg"}}) {
            // The ERASE ends as a REGEN after it leaves the drawing.
            std::ofstream(at / "erase.scr")
                << "OPEN " << form << ' ' << name << extension << "\nERASE [h:" << handle
                << "]\nSAVEAS " << form << " erased" << extension << "\nREGEN\nSAVEAS " << form
                << " regenerated" << extension << "\nOPEN " << form << " erased" << extension
                << "\nSAVEAS Dxf reference.dxf\n";
            EXPECT_EQ(runCadhost(at, {"erase.scr"}).status, 0) << form;
            EXPECT_TRUE(omrc::test::fileBytes(at / ("erased" + extension)) ==
                        omrc::test::fileBytes(at / ("regenerated" + extension)))
                << form << ": a REGEN changes what the ERASE of " << handle << " left";
            references[form] = fileText(at / "reference.dxf");
        }
        std::ofstream(at / "lost.dxf")
            << omrc::test::withoutDxfRecord(fileText(at / (name + ".dxf")), handle);
        const std::vector<uint8_t> container = omrc::test::fileBytes(at / (name + ".cdwg"));
        const std::vector<uint8_t> lostContainer =
            omrc::test::withoutContainerRecord(container, std::stoull(handle, nullptr, 16));
        EXPECT_NE(lostContainer.size(), container.size()) << "no record " << handle;
        omrc::test::writeFileBytes(at / "lost.cdwg", lostContainer);
        return references;
    }

    /// The DXF text `saved` without the record of `handle` and, when
    /// `reference` lists no class of that record's type, without its class
    /// record: a drawing lists the classes of the objects it has.
    static std::string withoutKept(const std::string& saved, const std::string& handle,
                                   const std::string& reference) {
        const size_t handleAt = saved.find("\n  5\n" + handle + "\n");
        const size_t typeAt = handleAt == std::string::npos ? 0 : saved.rfind('\n', handleAt - 1);
        std::string text = omrc::test::withoutDxfRecord(saved, handle);
        if (handleAt == std::string::npos || typeAt == std::string::npos)
            return text;
        const std::string classRecord =
            "  0\nCLASS\n  1\n" + saved.substr(typeAt + 1, handleAt - typeAt - 1) + "\n";
        const size_t classAt = text.find(classRecord);
        if (classAt == std::string::npos || reference.find(classRecord) != std::string::npos)
            return text;
        return text.erase(classAt, text.find("  0\n", classAt + classRecord.size()) - classAt);
    }

    /// The form an OPEN line of a script names.
    static std::string formOf(const std::string& opened) {
        return opened.substr(0, opened.find(' '));
    }

    static std::unique_ptr<TempFolder> folder;
    static CadhostRun made;
};

std::unique_ptr<TempFolder> CadhostLostBar::folder;
CadhostRun CadhostLostBar::made;

TEST_F(CadhostLostBar, ADrawingOpenedWithoutABarIsWhatAnEraseOfTheBarLeaves) {
    ASSERT_EQ(made.status, 0) << joined(made.lines);
    ASSERT_TRUE(appearInOrder(
        made.lines, {"OmRcBarReference filed as h:19", "OmRcBarReference filed as h:1A",
                     "Miradex filed as h:21", "Korvane filed as h:2B", "Korvane filed as h:2C"}))
        << joined(made.lines);
    const fs::path at = folder->path();
    struct Case {
        std::string lost;
        std::vector<std::string> said;
        std::string label;
    };
    const std::vector<Case> cases = {
        // A bar only the element lists: the schedule counts the element again.
        {"1A",
         {"cadhost: lost the link from object 16 (OmRcFormworkCut) to object 1A, which the file "
          "lacks",
          "cadhost: lost the link from object 1F (OmRcBarCut) to object 1A, which the file lacks",
          "The formwork cut h:16 lost 1 of its bars, which the file lacks",
          "The summary h:2B counts again: a bar of its element is not in the drawing",
          "The summary h:2C counts again: a bar of its element is not in the drawing",
          "The bar cut h:1F is erased: its bar is not in the drawing"},
         "1\u2300"
         "16/1000 - 1 ks"},
        // The only bar both summaries name: the main summary hands its role
        // to the other one and, left counting nothing, is erased.
        {"19",
         {"cadhost: lost the link from object 2B (Korvane) to object 19, which the file lacks",
          "cadhost: lost the link from object 2C (Korvane) to object 19, which the file lacks",
          "The summary h:2B no longer counts a bar that is not in the drawing",
          "The summary h:2C no longer counts a bar that is not in the drawing",
          "The summary h:2C counts its item now in place of one that lost all its bars",
          "The summary h:2B is erased: it counts no bar that is in the drawing",
          "The formwork cut h:16 lost 1 of its bars, which the file lacks",
          "The bar cut h:1E is erased: its bar is not in the drawing"},
         "\u2300"
         "16/1000 - 1 ks"},
    };
    for (const Case& lostBar : cases) {
        SCOPED_TRACE(lostBar.lost);
        const std::map<std::string, std::string> references = loseAndErase("base", lostBar.lost);

        for (const std::string opened : {"Dxf lost.dxf", "Binary lost.cdwg"}) {
            SCOPED_TRACE(opened);
            // The reads make no undo step; U after an edit takes only it.
            std::ofstream(at / "open.scr")
                << "OPEN " << opened
                << "\nSAVEAS Dxf opened.dxf\nSAVEAS Binary opened.cdwg\nSVGOUT opened.svg\nU\n"
                   "MOVE [h:22] 0,0 10,0\nU\nSAVEAS Dxf undone.dxf\n"
                   "REGEN\nSAVEAS Dxf drawn.dxf\nSAVEAS Binary drawn.cdwg\n";
            const CadhostRun run = runCadhost(at, {"open.scr"});
            EXPECT_EQ(run.status, 3) << joined(run.lines);
            EXPECT_TRUE(appearInOrder(run.lines, lostBar.said)) << joined(run.lines);
            EXPECT_TRUE(appearInOrder(run.lines, {"Command: U", "Nothing to undo", "Command: MOVE",
                                                  "Command: U", "Undone: MOVE"}))
                << joined(run.lines);
            const std::string saved = fileText(at / "opened.dxf");
            EXPECT_TRUE(saved == references.at(formOf(opened)))
                << "the save of an ERASE of the bar";
            EXPECT_TRUE(saved == fileText(at / "undone.dxf"));
            EXPECT_TRUE(saved == fileText(at / "drawn.dxf"));
            EXPECT_TRUE(omrc::test::fileBytes(at / "opened.cdwg") ==
                        omrc::test::fileBytes(at / "drawn.cdwg"));
            const std::vector<std::string> texts = pictureTexts(fileText(at / "opened.svg"));
            EXPECT_EQ(std::count(texts.begin(), texts.end(), lostBar.label), 1) << joined(texts);
            EXPECT_EQ(
                std::count_if(texts.begin(), texts.end(),
                              [](const std::string& text) { return text.ends_with(" - 2 ks"); }),
                0)
                << joined(texts);
        }
    }
}

// Each kind of object a user may delete in another program that reads the
// file, deleted from the element with its row and its description: opened
// in either form, the drawing is the one an ERASE of that object in the
// host leaves, saved and opened again, byte for byte, the transcript names
// each loss and change, a REGEN changes nothing and U takes nothing back.
// The bar's definition is not among them: it is no entity, and ERASE
// cannot pick it.
TEST_F(CadhostLostBar, ADrawingOpenedWithoutAnyKindOfObjectIsWhatAnEraseOfItLeaves) {
    ASSERT_EQ(made.status, 0) << joined(made.lines);
    ASSERT_TRUE(appearInOrder(made.lines,
                              {"OmRcBarRowReference filed as h:30", "OmRcBarRowCut filed as h:31",
                               "OmShBarDescription filed as h:32", "Miradex filed as h:39",
                               "AcDbText filed as h:3A", "MiradexMark filed as h:3B"}))
        << joined(made.lines);
    ASSERT_TRUE(appearInOrder(made.lines, {"KorvaneCut filed as h:33", "KorvaneCut filed as h:34",
                                           "KorvaneCut filed as h:35"}))
        << joined(made.lines);
    const fs::path at = folder->path();
    struct Case {
        std::string lost;
        std::vector<std::string> said;
        /// Whether a REGEN leaves the opened drawing as it is: it does for
        /// every kind here.
        bool regenHolds = true;
        /// The objects the opened drawing keeps where the ERASE takes them:
        /// only the lost object named them, so nothing in the file ties
        /// them to it. The saves are compared without them.
        std::vector<std::string> kept = {};
        /// The drawing the object is deleted from: "full", or "marked" with
        /// a second view cut across the first.
        std::string drawing = "full";
    };
    const std::vector<Case> cases = {
        // A row: its cut goes, and the schedule counts its element again.
        {"30",
         {"cadhost: lost the link from object 16 (OmRcFormworkCut) to object 30, which the file "
          "lacks",
          "cadhost: lost the link from object 31 (OmRcBarRowCut) to object 30, which the file "
          "lacks",
          "The formwork cut h:16 lost 1 of its bars, which the file lacks",
          "The summary h:2B counts again: a bar of its element is not in the drawing",
          "The bar cut h:31 is erased: its bar is not in the drawing"}},
        // A bar cut takes its placement, as ERASE of the cut does.
        {"1F",
         {"cadhost: lost the link from object 1A (OmRcBarReference) to object 1F, which the file "
          "lacks",
          "cadhost: lost the link from object 21 (Miradex) to object 1F, which the file lacks",
          "The bar h:1A is erased: its cut in a view is not in the drawing"}},
        // A row's cut takes the row.
        {"31",
         {"cadhost: lost the link from object 30 (OmRcBarRowReference) to object 31, which the "
          "file lacks",
          "The bar h:30 is erased: its cut in a view is not in the drawing"}},
        // A described bar cut takes its placement and its description.
        {"1E",
         {"cadhost: lost the link from object 32 (OmShBarDescription) to object 1E, which the file "
          "lacks",
          "The bar h:19 is erased: its cut in a view is not in the drawing",
          "Bar description 32 erased with the bar cut it labels."}},
        // The main summary hands its role to the second one.
        {"2B",
         {"cadhost: lost the link from object 11 (OmRcBarDefinition) to object 2B, which the file "
          "lacks",
          "The summary h:2C counts its item now in place of one that is not in the drawing"}},
        // A description: nothing else names it but its bar cut.
        {"32",
         {"cadhost: lost the link from object 1E (OmRcBarCut) to object 32, which the file lacks"}},
        // A second summary: its definition forgets it.
        {"2C",
         {"cadhost: lost the link from object 11 (OmRcBarDefinition) to object 2C, which the file "
          "lacks"}},
        // The view's title text.
        {"22",
         {"cadhost: lost the link from object 21 (Miradex) to object 22, which the file lacks"}},
        // The view's scale text.
        {"23",
         {"cadhost: lost the link from object 21 (Miradex) to object 23, which the file lacks"}},
        // The section: the element and the view forget it.
        {"1B",
         {"cadhost: lost the link from object 18 (OmRcFormwork) to object 1B, which the file lacks",
          "cadhost: lost the link from object 21 (Miradex) to object 1B, which the file lacks"}},
        // A bar with a cut summary: the summary goes, taking the bar's cut.
        {"1A",
         {"cadhost: lost the link from object 33 (KorvaneCut) to object 1A, which the file lacks",
          "The cut summary h:33 is erased: its bar is not in the drawing",
          "The bar cut h:1F is erased with its cut summary",
          "The summary h:2B counts again: a bar of its element is not in the drawing"},
         true,
         {},
         "cut-summaries"},
        // The same where the summary's owner goes with the bar cut.
        {"19",
         {"cadhost: lost the link from object 34 (KorvaneCut) to object 19, which the file lacks",
          "The cut summary h:34 is erased: its bar is not in the drawing",
          "The bar cut h:1E is erased with its cut summary",
          "Bar description 32 erased: nothing it labels is left."},
         true,
         {},
         "cut-summaries"},
        // A row with a cut summary of its cut.
        {"30",
         {"cadhost: lost the link from object 35 (KorvaneCut) to object 30, which the file lacks",
          "The cut summary h:35 is erased: its bar is not in the drawing",
          "The bar cut h:31 is erased with its cut summary"},
         true,
         {},
         "cut-summaries"},
        // A bar cut with a cut summary: the summary and the bar go.
        {"1F",
         {"cadhost: lost the link from object 33 (KorvaneCut) to object 1F, which the file lacks",
          "The cut summary h:33 is erased: its bar cut is not in the drawing",
          "The bar h:1A is erased: its cut in a view is not in the drawing"},
         true,
         {},
         "cut-summaries"},
        // A described bar cut whose description owns its cut summary.
        {"1E",
         {"cadhost: lost the link from object 34 (KorvaneCut) to object 1E, which the file lacks",
          "The cut summary h:34 is erased: its bar cut is not in the drawing",
          "The bar h:19 is erased: its cut in a view is not in the drawing",
          "Bar description 32 erased with the bar cut it labels."},
         true,
         {},
         "cut-summaries"},
        // A row's cut with a cut summary.
        {"31",
         {"cadhost: lost the link from object 35 (KorvaneCut) to object 31, which the file lacks",
          "The cut summary h:35 is erased: its bar cut is not in the drawing",
          "The bar h:30 is erased: its cut in a view is not in the drawing"},
         true,
         {},
         "cut-summaries"},
        // The element's formwork cut: its bars go with their cuts and the
        // description, and the summaries, left counting nothing, go too.
        {"16",
         {"cadhost: lost the link from object 11 (OmRcBarDefinition) to object 16, which the file "
          "lacks",
          "The bar h:19 is erased: its formwork cut is not in the drawing",
          "The bar h:1A is erased: its formwork cut is not in the drawing",
          "The bar h:30 is erased: its formwork cut is not in the drawing",
          "Bar description 32 erased with the bar cut it labels."}},
        // The view's 2D cut: the view's frame fits what is left.
        {"20",
         {"cadhost: lost the link from object 21 (Miradex) to object 20, which the file lacks",
          "The cut view h:21 fits its frame again: a 2D cut it showed is not in the drawing"}},
        // The cut view: its bar cuts and 2D cut go, the bars stay. Its
        // title and scale text name no view, and stay; the drawing lists
        // the scale text's class, which the ERASE took with its last object.
        {"21",
         {"cadhost: lost the link from object 1E (OmRcBarCut) to object 21, which the file lacks",
          "The bar cut h:1E is erased: its cut view is not in the drawing",
          "The bar cut h:1F is erased: its cut view is not in the drawing",
          "The bar cut h:31 is erased: its cut view is not in the drawing",
          "The 2D cut h:20 is erased: its cut view is not in the drawing",
          "Bar description 32 erased with the bar cut it labels."},
         true,
         {"22", "23"}},
        // The first of two views: the section mark drawn in it goes, and
        // the second view forgets it.
        {"21",
         {"cadhost: lost the link from object 3B (MiradexMark) to object 21, which the file lacks",
          "The section mark h:3B is erased: a cut view it links is not in the drawing"},
         true,
         {"22", "23"},
         "marked"},
        // The second view: its section mark goes, and the first view no
        // longer shows it.
        {"39",
         {"cadhost: lost the link from object 3B (MiradexMark) to object 39, which the file lacks",
          "The bar cut h:35 is erased: its cut view is not in the drawing",
          "The 2D cut h:38 is erased: its cut view is not in the drawing",
          "The section mark h:3B is erased: a cut view it links is not in the drawing"},
         true,
         {"3A"},
         "marked"},
    };
    for (const Case& lost : cases) {
        SCOPED_TRACE(lost.lost + " from " + lost.drawing);
        const std::map<std::string, std::string> references = loseAndErase(lost.drawing, lost.lost);
        for (const std::string opened : {"Dxf lost.dxf", "Binary lost.cdwg"}) {
            SCOPED_TRACE(opened);
            std::ofstream(at / "open.scr") << "OPEN " << opened
                                           << "\nSAVEAS Dxf opened.dxf\nSAVEAS Binary opened.cdwg\n"
                                              "U\nREGEN\nSAVEAS Dxf drawn.dxf\n"
                                              "SAVEAS Binary drawn.cdwg\n";
            const CadhostRun run = runCadhost(at, {"open.scr"});
            EXPECT_EQ(run.status, 3) << joined(run.lines);
            EXPECT_TRUE(appearInOrder(run.lines, lost.said)) << joined(run.lines);
            EXPECT_TRUE(appearInOrder(run.lines, {"Command: U", "Nothing to undo"}))
                << joined(run.lines);
            const std::string saved = fileText(at / "opened.dxf");
            std::string followed = saved;
            for (const std::string& handle : lost.kept)
                followed = withoutKept(followed, handle, references.at(formOf(opened)));
            EXPECT_TRUE(followed == references.at(formOf(opened)))
                << "the save of an ERASE of the object";
            EXPECT_TRUE(!lost.regenHolds || saved == fileText(at / "drawn.dxf"));
            EXPECT_TRUE(!lost.regenHolds || omrc::test::fileBytes(at / "opened.cdwg") ==
                                                omrc::test::fileBytes(at / "drawn.cdwg"));
        }
    }
}

// An ERASE of what a cut summary shows (its bar, a row, its bar cut, the
// view of its cut) takes the cut summary in the same command, as the
// drawing saved and opened again holds it: that reopened drawing saves as
// the ERASE's save in either form, a REGEN changes nothing, U gives back
// the drawing as it was opened and REDO the ERASE's.
TEST_F(CadhostLostBar, AnEraseOfWhatACutSummaryShowsTakesTheCutSummaryAlong) {
    ASSERT_EQ(made.status, 0) << joined(made.lines);
    const fs::path at = folder->path();
    const struct {
        std::string erased;
        std::vector<std::string> said;
    } cases[] = {
        {"1A", {"The cut summary h:33 is erased with the bar cut it shows"}},
        {"30", {"The cut summary h:35 is erased with the bar cut it shows"}},
        {"1F", {"The cut summary h:33 is erased with the bar cut it shows"}},
        {"21",
         {"The cut summary h:33 is erased with the bar cut it shows",
          "The cut summary h:34 is erased with the bar cut it shows",
          "The cut summary h:35 is erased with the bar cut it shows"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.erased);
        std::ofstream(at / "erase.scr")
            << "OPEN Dxf cut-summaries.dxf\nSAVEAS Dxf before.dxf\nERASE [h:" << c.erased
            << "]\nSAVEAS Dxf erased.dxf\nSAVEAS Binary erased.cdwg\nREGEN\n"
               "SAVEAS Dxf drawn.dxf\nU\nSAVEAS Dxf undone.dxf\nREDO\nSAVEAS Dxf redone.dxf\n"
               "OPEN Dxf erased.dxf\nSAVEAS Dxf reopened.dxf\n"
               "OPEN Binary erased.cdwg\nSAVEAS Binary reopened.cdwg\n";
        const CadhostRun run = runCadhost(at, {"erase.scr"});
        ASSERT_EQ(run.status, 0) << joined(run.lines);
        EXPECT_TRUE(appearInOrder(run.lines, c.said)) << joined(run.lines);
        const std::string erased = fileText(at / "erased.dxf");
        EXPECT_TRUE(erased == fileText(at / "reopened.dxf")) << "the ERASE's save opened again";
        EXPECT_TRUE(omrc::test::fileBytes(at / "erased.cdwg") ==
                    omrc::test::fileBytes(at / "reopened.cdwg"));
        EXPECT_TRUE(erased == fileText(at / "drawn.dxf"));
        EXPECT_TRUE(fileText(at / "before.dxf") == fileText(at / "undone.dxf"));
        EXPECT_TRUE(erased == fileText(at / "redone.dxf"));
    }
}

// A bar cut erased from the example's final drawing: the cut views' update
// at the command's end erases its placement, whose summary follows in the
// same command, so that each command's undo step holds what it changed.
// Undone with the REGEN after it and redone, then drawn again, the drawing
// saves as ERASE and REGEN alone left it, where the summary kept its count,
// a link to the erased placement and no update flags when the REGEN's pass
// had taken the summary's update into the REGEN's step.
TEST(CadhostTest, UAndRedoAcrossARegenSaveWhatTheCommandsAloneSave) {
    TempFolder workingFolder;
    const fs::path folder = workingFolder.path();
    omrc::test::writeFileBytes(folder / "beam.cdwg",
                               omrc::test::readFixture("fuzz/dwg_file/beam-example.cdwg"));
    const auto savedLines = [&](const std::string& commands) {
        std::ofstream(folder / "chain.scr") << "OPEN Binary beam.cdwg\nERASE [h:4C]\n"
                                            << commands << "SAVEAS Dxf saved.dxf\n";
        const CadhostRun run = runCadhost(folder, {"chain.scr"});
        EXPECT_EQ(run.status, 0) << joined(run.lines);
        std::vector<std::string> lines;
        std::istringstream text(fileText(folder / "saved.dxf"));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> alone = savedLines("REGEN\n");
    ASSERT_FALSE(alone.empty());
    const std::vector<std::string> chain = savedLines("REGEN\nU\nU\nREDO\nREGEN\n");
    size_t same = 0;
    while (same < chain.size() && same < alone.size() && chain[same] == alone[same])
        ++same;
    EXPECT_TRUE(chain == alone) << "line " << same + 1 << " reads \""
                                << (same < chain.size() ? chain[same] : "") << "\" where \""
                                << (same < alone.size() ? alone[same] : "") << "\" stands alone";
}

TEST(CadhostTest, TheDescriptionModulesCommandTakesOnlyABarCut) {
    TempFolder workingFolder;
    const fs::path folder = workingFolder.path();
    std::ofstream(folder / "describe.scr")
        << "PLINE 0,0 10,0 10,5 \"\"\nOMRCBDESC 5,0\n5450,-500\n";
    const CadhostRun run = runCadhost(folder, {"describe.scr"});
    EXPECT_EQ(run.status, 1) << joined(run.lines);
    EXPECT_TRUE(hasLineStartingWith(run.lines, "cadhost: describe.scr:2: Not a bar cut: the pick "
                                               "for \"Select bar cut:\" found AcDbPolyline h:"))
        << joined(run.lines);
    for (const std::string& line : run.lines)
        EXPECT_EQ(line.find("unknown command"), std::string::npos) << line;
}

/// Runs `script` as the file test.scr of a folder of its own.
CadhostRun runScriptText(const std::string& script) {
    TempFolder workingFolder;
    std::ofstream(workingFolder.path() / "test.scr") << script;
    return runCadhost(workingFolder.path(), {"test.scr"});
}

/// The handles of the lines "<className> filed as h:<handle>", in order.
std::vector<std::string> handlesFiled(const CadhostRun& run, const std::string& className) {
    std::vector<std::string> handles;
    const std::regex filed("^" + className + " filed as (h:[0-9A-F]+)$");
    for (const std::string& line : run.lines) {
        std::smatch parts;
        if (std::regex_match(line, parts, filed))
            handles.push_back(parts[1]);
    }
    return handles;
}

/// A beam outline and a bar of 16 along its bottom, its axis at y 50 (its
/// outline at 42 and 58), in millimetres; a path below it at y 20.
constexpr const char* kBarScript = "SETVAR MEASUREMENT 1\n"
                                   "OMRCUNITS 1000\n"
                                   "PLINE 0,0 6000,0 6000,500 0,500 Close\n"
                                   "OMRCBAR 16 1 50,50 5950,50 \"\"\n"
                                   "OMRCPLACE 1 50,50 51,50\n"
                                   "PLINE 1000,20 5000,20 \"\"\n";

TEST(CadhostScripts, EachEntityACommandMakesIsNamedByTheHandleANextScriptPicks) {
    const CadhostRun first = runScriptText(kBarScript);
    ASSERT_EQ(first.status, 0) << joined(first.lines);
    const std::vector<std::string> outlines = handlesFiled(first, "AcDbPolyline");
    const std::vector<std::string> placements = handlesFiled(first, "OmRcBarReference");
    ASSERT_EQ(outlines.size(), 2u) << joined(first.lines);
    ASSERT_EQ(placements.size(), 1u) << joined(first.lines);
    EXPECT_TRUE(appearInOrder(
        first.lines, {"Command: PLINE", "AcDbPolyline filed as " + outlines[0], "Command: OMRCBAR",
                      "Command: OMRCPLACE", "OmRcBarReference filed as " + placements[0]}))
        << joined(first.lines);

    // The handles are the drawing's own: the same script picks them next time.
    const CadhostRun second =
        runScriptText(std::string(kBarScript) + "MOVE [" + placements[0] + "] 0,0 0,100\nERASE [" +
                      outlines[1] + "]\nERASE [" + placements[0] + "]\n");
    ASSERT_EQ(second.status, 0) << joined(second.lines);
    EXPECT_TRUE(appearInOrder(second.lines, {"Command: MOVE", "1 found", "Command: ERASE",
                                             "1 found", "Command: ERASE", "1 found"}))
        << joined(second.lines);
    EXPECT_EQ(handlesFiled(second, "OmRcBarReference"), placements) << "a move makes nothing";
}

TEST(CadhostScripts, APointOnABarsAxisOrOutlinePicksTheBar) {
    // The axis, then the outline on either side (the bar is 16 thick).
    for (const char* point : {"3000,50", "3000,58", "3000,42"}) {
        SCOPED_TRACE(point);
        const CadhostRun run = runScriptText(std::string(kBarScript) + "OMRCROW " + point +
                                             " 3000,20 0 0 0 0 0 2 100 \"\"\n");
        ASSERT_EQ(run.status, 0) << joined(run.lines);
        EXPECT_TRUE(appearInOrder(run.lines, {"Row of 3 bars, 3 shown, placed"}))
            << joined(run.lines);
    }
}

// A point picks what lies within the pick box, PICKBOX pixels each way of a
// viewport 800 pixels high that shows the view's 100 drawing units: 0.375
// units by default.
TEST(CadhostScripts, APointPicksWhatLiesWithinThePickBox) {
    struct Case {
        const char* pick;
        const char* found;
    };
    const Case cases[] = {
        {"ERASE 50,0.3", "1 found"},
        {"ERASE 50,-0.35", "1 found"},
        {"ERASE 50,0.5", "0 found"},
        {"SETVAR PICKBOX 5\nERASE 50,0.5", "1 found"}, // 0.625 units
        {"SETVAR PICKBOX 0\nERASE 50,0.01", "0 found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        const CadhostRun run = runScriptText(std::string("LINE 0,0 100,0 \"\"\n") + c.pick + "\n");
        ASSERT_EQ(run.status, 0) << joined(run.lines);
        EXPECT_TRUE(appearInOrder(run.lines, {"Command: ERASE", c.found})) << joined(run.lines);
    }
}

// At a selection prompt L selects the last entity made that is still there,
// P the entities of the previous selection, alone or in a list.
TEST(CadhostScripts, LastAndPreviousAnswerASelectionPrompt) {
    const CadhostRun run = runScriptText("LINE 0,0 10,0 \"\"\n"
                                         "LINE 0,5 10,5 \"\"\n"
                                         "CIRCLE 50,50 5\n"
                                         "MOVE L 0,0 0,100\n" // the circle
                                         "ERASE [0,0 0,5]\n"  // both lines
                                         "U\n"
                                         "MOVE p 0,0 100,0\n"       // both lines again
                                         "ERASE l\n"                // the circle
                                         "ERASE L\n"                // the second line
                                         "ERASE [Previous 100,0]\n" // the second line is gone
                                         "ERASE L\n");              // nothing is left
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    EXPECT_TRUE(appearInOrder(
        run.lines, {"Command: MOVE", "1 found", "Command: ERASE", "2 found", "Command: U",
                    "Command: MOVE", "2 found", "Command: ERASE", "1 found", "Command: ERASE",
                    "1 found", "Command: ERASE", "1 found", "Command: ERASE", "0 found"}))
        << joined(run.lines);
}

// An answer a prompt cannot take stops the script at its own line with the
// prompt's message; the answers after it are never read as commands.
TEST(CadhostScripts, AnAnswerAPromptCannotTakeStopsTheScriptAtItsLine) {
    struct Case {
        const char* name;
        std::string lines;
        std::string diagnostic;
    };
    const Case cases[] = {
        {"APointOnNothing", "OMRCROW\n3000,300\n3000,20 0 0 0 0 0 2 100 \"\"\n",
         "cadhost: test.scr:8: nothing to pick at 3000,300 for \"Placement:\""},
        {"APathForAPlacement", "OMRCROW\n3000,20\n3000,20 0 0 0 0 0 2 100 \"\"\n",
         "cadhost: test.scr:8: Not a bar placement: the pick for \"Placement:\" found "
         "AcDbPolyline h:"},
        {"AHandleOfNothing", "OMRCROW\nh:FFF\n3000,20 0 0 0 0 0 2 100 \"\"\n",
         "cadhost: test.scr:8: nothing to pick at h:FFF for \"Placement:\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CadhostRun run = runScriptText(std::string(kBarScript) + c.lines);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(hasLineStartingWith(run.lines, c.diagnostic)) << joined(run.lines);
        EXPECT_TRUE(appearInOrder(run.lines, {"cadhost: drawing closed"})) << joined(run.lines);
        for (const std::string& line : run.lines)
            EXPECT_EQ(line.find("unknown command"), std::string::npos) << line;
    }
}

// A bar longer than the 12 m the concrete library allows asks whether it may
// stand, in a message box of Yes and No.
TEST(CadhostScripts, AMessageBoxTakesItsButtonsByWordOrByCode) {
    struct Case {
        const char* answer;
        std::string line;
    };
    const Case cases[] = {
        {"Yes", "[answer 6]"}, {"no", "[answer 7]"}, {"N", "[answer 7]"}, {"6", "[answer 6]"}};
    const std::string longBar = "SETVAR MEASUREMENT 1\nOMRCUNITS 1000\n"
                                "OMRCBAR 16 1 0,0 13000,0 \"\"\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const CadhostRun run = runScriptText(longBar + c.answer + "\n");
        ASSERT_EQ(run.status, 0) << joined(run.lines);
        EXPECT_TRUE(
            appearInOrder(run.lines, {"[message box buttons: Yes (6) or No (7)]",
                                      "[message box \"OmRcBar\", flags 36, main window]", c.line}))
            << joined(run.lines);
    }
    const CadhostRun refused = runScriptText(longBar + "Maybe\n");
    EXPECT_EQ(refused.status, 1);
    const std::string lines = joined(refused.lines);
    EXPECT_NE(lines.find("cadhost: test.scr:4: \"Maybe\" is no answer to \"message box \"OmRcBar\" "
                         "(Yes (6) or No (7)): "),
              std::string::npos)
        << lines;
}

// The account of the example session in docs/example.md names, in
// backticks, the commands each stage runs: every one of them is a command
// of the example.
TEST(CadhostTest, EveryCommandTheExamplesStagesNameIsOneTheExampleRuns) {
    const std::string stages = fileText(fs::path(OMRC_SOURCE_DIR) / "docs/example.md");
    const std::string example = fileText(fs::path(OMRC_SOURCE_DIR) / "examples/beam.scr");
    ASSERT_NE(stages.find("# The example session"), std::string::npos)
        << "docs/example.md tells the example's stages";
    const std::regex named("`([A-Z][A-Z_]*)( [^`]*)?`");
    int commands = 0;
    for (auto it = std::sregex_iterator(stages.begin(), stages.end(), named);
         it != std::sregex_iterator(); ++it) {
        const std::string command = (*it)[1];
        const std::regex run("(^|\n)[ \t]*" + command + "([ \t\n]|$)");
        EXPECT_TRUE(std::regex_search(example, run)) << command << " is not run by the example";
        ++commands;
    }
    EXPECT_GT(commands, 10) << "the stages name their commands in backticks";
}

// The README's first script, as printed there, runs from a folder with an
// out/ folder and leaves the drawing and the picture it names.
TEST(CadhostTest, TheReadmesFirstScriptRunsAsPrinted) {
    const std::string readme = fileText(fs::path(OMRC_SOURCE_DIR) / "README.md");
    const size_t section = readme.find("\n## A first script\n");
    ASSERT_NE(section, std::string::npos) << "the README has a first script";
    // Its first indented block is the script.
    std::istringstream lines(readme.substr(section, readme.find("\n## ", section + 1) - section));
    std::string script;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("    "))
            script += line.substr(4) + "\n";
        else if (!script.empty())
            break;
    }
    ASSERT_FALSE(script.empty());
    TempFolder workingFolder;
    fs::create_directory(workingFolder.path() / "out");
    std::ofstream(workingFolder.path() / "first.scr") << script;
    const CadhostRun run = runCadhost(workingFolder.path(), {"first.scr"});
    ASSERT_EQ(run.status, 0) << script << joined(run.lines);
    EXPECT_TRUE(appearInOrder(run.lines, {"Formwork \"Beam\": 1 cut", "Item 1 placed",
                                          "Item 1 placed", "Picture written to out/first.svg"}))
        << joined(run.lines);
    EXPECT_TRUE(fs::exists(workingFolder.path() / "out/first.dxf"));
    EXPECT_TRUE(fs::exists(workingFolder.path() / "out/first.svg"));
}

} // namespace
