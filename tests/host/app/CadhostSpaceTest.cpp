// A beam detailed in space, run in cadhost as a user runs it: stirrups
// standing across the beam, a view of its section with the longitudinal
// bars inside them, and the schedule that counts each bar once.
#include "tests/support/BeamWithCutView.h"
#include "tests/support/CadhostRun.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FootingWithCutView.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// A beam detailed in space, as a detailer lays it out. The elevation in the
// world's plane, 6000 long and 500 deep, the element "Beam" 300 deep behind
// it; its longitudinal bars placed in the elevation at depths 50 and 250
// (two of 16 at the bottom, two of 12 at the top). OMRCSECTION cuts the
// element across at x 3000, a cut in the vertical plane there (X along the
// depth, Y up); OMRCCURRENTFORMWORK picks that cut, which turns the UCS and
// the view to it, and a closed stirrup typed in its UCS, 224 x 424 from 38,38,
// stands across the beam with the longitudinal bars in its corners. Back in
// the world, a row of 34 of it along the beam's axis, and a cut view of the
// section beside the beam.
constexpr const char* kBeamInSpace =
    "SETVAR MEASUREMENT 1\n"
    "OMRCUNITS 1000\n"
    "PLINE 0,0 6000,0 6000,500 0,500 Close\n"
    "OMRCCUT Elevation 1 [h:10]\n"
    "OMRCFORMWORK 300 Beam [h:11]\n"
    "OMRCBAR 16 1 50,50 5950,50 \"\"\n"
    "OMRCPLACE 1 50,50,-50 51,50,-50\n"
    "OMRCPLACE 1 50,50,-250 51,50,-250\n"
    "OMRCBAR 12 2 50,450 5950,450 \"\"\n"
    "OMRCPLACE 2 50,450,-50 51,450,-50\n"
    "OMRCPLACE 2 50,450,-250 51,450,-250\n"
    "OMRCSECTION 3000,-100 3000,600\n"
    "OMRCCURRENTFORMWORK [h:1C]\n"
    "OMRCBAR 8 8 0,0 224,0 224,424 0,424 0,0 \"\"\n"
    "OMRCPLACE 8 38,38 39,38\n"
    "UCS W\n"
    "PLAN W\n"
    "PLINE 50,38,-38 5950,38,-38 \"\"\n"
    "OMRCROW h:1F h:20 50 50 1 0 0 10 150 13 200 10 150 \"\"\n"
    "OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 titlePrefix=Section \"titleBody=A - A\" "
    "titleTextHeight=50 !GenCutView h:1C \"\" 7000,0 0 7000,-700 0 0\n"
    "OMRCBARSCHEME [h:29] scope=1 formworkChoice=1 \"formworkFlags[0]=1\" 1\n"
    "SVGOUT space.svg\n";

TEST(CadhostSpace, StirrupsStandAcrossTheBeamAndTheSectionsViewShowsTheBarsInsideThem) {
    TempFolder workingFolder;
    std::ofstream(workingFolder.path() / "space.scr") << kBeamInSpace;
    const CadhostRun run = runCadhost(workingFolder.path(), {"space.scr"});
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    EXPECT_TRUE(appearInOrder(
        run.lines,
        {"Section made: a cut of \"Beam\" across the line", "OmRcFormworkCut filed as h:1C",
         "Formwork \"Beam\" is current; its cut \"Section\" is actual, the UCS and the view "
         "turned to it",
         "Item 8 placed", "OmRcBarReference filed as h:1F", "Row of 34 bars, 34 shown, placed",
         "The row takes the place of the bar h:1F",
         // The view across the section cuts the four longitudinal bars and
         // the row.
         "OmRcBarCut filed as h:23", "OmRcBarCut filed as h:24", "OmRcBarCut filed as h:25",
         "OmRcBarCut filed as h:26", "OmRcBarRowCut filed as h:27", "Miradex filed as h:29"}))
        << joined(run.lines);

    const std::string svg = fileText(workingFolder.path() / "space.svg");
    // The elevation, seen from the front of the world: each stirrup edge-on,
    // 8 wide and 424 high, the first at x 100 (path start 50, offset 50),
    // 10 x 150 to 1600, 13 x 200 to 4200 and 10 x 150 to the last at 5700.
    for (const char* edge : {"M96 -38L96 -462", "M104 -38L104 -462", "M1796 -38L1796 -462",
                             "M4354 -38L4354 -462", "M5704 -38L5704 -462"})
        EXPECT_NE(svg.find(edge), std::string::npos) << edge << "\n" << svg;
    // The section's view beside the beam, 300 x 500 hanging from 7000,0 with
    // the depth to the right: the stirrup's legs at depths 38 and 262, and
    // the longitudinal bars' cuts inside its corners (circles of radius 6 at
    // depths 50 and 250, 50 from the top; of radius 8, 450 from it). The
    // corner where the closed stirrup starts and ends, at 7038,462, is
    // filled outside as its other corners are: the band's 4 x 4 square
    // beyond the two legs' ends.
    for (const char* drawn :
         {"M7042 38L7042 462L7034 462L7034 38Z", "M7258 462L7258 38L7266 38L7266 462Z", "M7056 50L",
          "M7256 50L", "M7058 450L", "M7258 450L", "M7038 462L7034 462L7034 466L7038 466Z"})
        EXPECT_NE(svg.find(drawn), std::string::npos) << drawn << "\n" << svg;
    // The schedule counts each stirrup once, standing, and each longitudinal
    // bar once; the stirrup's sides read inside its bends.
    const std::vector<std::string> texts = pictureTexts(svg);
    for (const char* label : {"34\u2300"
                              "8/1280 - 34 ks",
                              "1\u2300"
                              "16/5900 - 2 ks",
                              "1\u2300"
                              "12/5900 - 2 ks"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end())
            << label << "\n"
            << ::testing::PrintToString(texts);
}

// The same beam with a stirrup open at the top and the left, its bottom leg
// at height 38 from depth 38 to 262 and its right leg at depth 262 up to 462:
// the section's view draws its outline and the longitudinal bars' cuts in
// one system, the bottom leg beside the bottom bars (of 16), the right leg
// beside the bars at depth 250, unturned and with the view turned a quarter.
TEST(CadhostSpace, AnOpenStirrupsLegsLieBesideTheBarsTheyHoldInTheSectionsView) {
    struct Case {
        const char* name;
        const char* viewAngle;
        std::vector<const char*> drawn;
    };
    const Case cases[] = {
        // Hanging from 7000,0 with the depth to the right: the bottom leg's
        // band at 462 (8 wide, 458 to 466) from 7038 to 7262, the right leg's
        // at 7262 from 462 up to 38; the circles of radius 8 at 450, of
        // radius 6 at 50, both at depths 50 and 250.
        {"Unturned",
         "0",
         {"M7038 458L7262 458L7262 466L7038 466Z", "M7258 462L7258 38L7266 38L7266 462Z",
          "M7058 450L", "M7258 450L", "M7056 50L", "M7256 50L"}},
        // Turned a quarter anticlockwise about 7000,0: a point (d, -h) of the
        // unturned view goes to (h, d), so the bottom leg stands at x 7462
        // from 38 to 262 up, the right leg lies at 262 up from 7038 to 7462,
        // the bars of 16 at x 7450 and those of 12 at 7050.
        {"TurnedAQuarter",
         "90",
         {"M7458 -38L7458 -262L7466 -262L7466 -38Z", "M7462 -258L7038 -258L7038 -266L7462 -266Z",
          "M7458 -50L", "M7458 -250L", "M7056 -50L", "M7056 -250L"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = kBeamInSpace;
        const std::string closed = "OMRCBAR 8 8 0,0 224,0 224,424 0,424 0,0 \"\"\n";
        script.replace(script.find(closed), closed.size(), "OMRCBAR 8 8 0,0 224,0 224,424 \"\"\n");
        const std::string placed = "7000,0 0 7000,-700 0 0";
        script.replace(script.find(placed), placed.size(),
                       std::string("7000,0 ") + c.viewAngle + " 7000,-700 0 0");
        TempFolder workingFolder;
        std::ofstream(workingFolder.path() / "space.scr") << script;
        const CadhostRun run = runCadhost(workingFolder.path(), {"space.scr"});
        ASSERT_EQ(run.status, 0) << joined(run.lines);
        const std::string svg = fileText(workingFolder.path() / "space.svg");
        for (const char* drawn : c.drawn)
            EXPECT_NE(svg.find(drawn), std::string::npos) << drawn << "\n" << svg;
    }
}

// A footing 1600 long, 500 high and 1600 deep behind its elevation: a row
// of 11 bars of 12 along it, 40 apart up a line 62 behind the face, and a
// row of 11 bars of 12 running back into it, 150 apart along its bottom, the
// sixth at x 800. The view of the section at x 800, hanging from 3000,500
// with the depth to the right, shows the first row as 11 cuts 62 deep, from
// 70 to 470 up, and the sixth bar of the second row lying in the plane 50
// up. One description labels a cut of the first row: it counts the one bar
// its line points at. Another labels the bar in the plane: it counts the
// 11 bars of its row, which lie one behind the other along the view and
// show as that one bar.
TEST(CadhostSpace, ADescriptionOfARowsCutCountsTheBarsItsLineShows) {
    TempFolder workingFolder;
    std::ofstream(workingFolder.path() / "footing.scr")
        << toUtf8(kFootingWithCutView)
        << "OMRCBDESC 3062,76 2600,200\nOMRCBDESC 3800,50 3800,-300\nSVGOUT footing.svg\n";
    const CadhostRun run = runCadhost(workingFolder.path(), {"footing.scr"});
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    const std::vector<std::string> texts =
        pictureTexts(fileText(workingFolder.path() / "footing.svg"));
    for (const char* label : {"1\u2300"
                              "12",
                              "11\u2300"
                              "12"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end())
            << label << "\n"
            << ::testing::PrintToString(texts);
}

// A bar of item 1 shortened by its grip takes an item no summary shows: the
// command names the bar that left the schedule.
TEST(CadhostTest, ABarThatLeavesTheScheduleIsNamed) {
    TempFolder workingFolder;
    std::ofstream(workingFolder.path() / "left.scr")
        << toUtf8(omrc::test::kBeamWithCutView)
        << "OMRCPLACE 1 7050,200 7051,200\nOMRCBARSCHEME [h:22] scope=0 1\n"
           "GRIP_STRETCH h:25 1 \"\" 8050,200 7950,200\n";
    const CadhostRun run = runCadhost(workingFolder.path(), {"left.scr"});
    EXPECT_EQ(run.status, 0) << joined(run.lines);
    EXPECT_TRUE(appearInOrder(run.lines, {"Command: GRIP_STRETCH",
                                          "The bar h:25 left the schedule of item 1: it is item 3 "
                                          "now, which has no summary"}))
        << joined(run.lines);
}

} // namespace
