// SAVEAS and OPEN in both forms, and SVGOUT: what a save holds comes back on
// opening, byte for byte; OPEN makes the opened drawing the working one
// after the command; a file that cannot be written or read fails the
// command and leaves the drawing open as it was.
#include "tests/support/ScriptSession.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/Transcript.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Reads in binary mode, so line ends arrive as they are in the file. A file that cannot be opened
// gives an empty string, which the searches in the tests then report.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test starts with one closed outline, 6,000 by 500, drawn by a script. Its handle and stream
// are kept to recognise it later, even in another database.
class HostFileCommandsTest : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        ASSERT_TRUE(runScript(L"PLINE 0,0 6000,0 6000,500 0,500 Close").isOk);
        outline = modelSpaceEntities().front();
        // Kept as a plain number, since the id belongs to the database that OPEN closes, while the
        // handle is saved with the drawing.
        outlineHandle = outline.handle().asUInt64();
        drawn = stateOf(outline);
    }

    /// A path in the test's folder, as a script names it.
    std::wstring fileIn(const char* name) const { return (folder.path() / name).wstring(); }

    // A folder for this test alone; the failure test relies on it being empty at the start.
    TempFolder folder;
    AcDbObjectId outline;
    Adesk::UInt64 outlineHandle = 0;
    // The outline's stream and erased flag as first drawn, the reference for later comparisons.
    std::pair<std::vector<Adesk::UInt8>, bool> drawn;
};

// The cases follow one another: each saves the drawing that the case before opened. The stream is
// still compared with the first one, so a loss in any form would show in the cases after it too.
TEST_F(HostFileCommandsTest, WhatIsSavedInEitherFormOpensAgainAsTheWorkingDrawing) {
    struct Case {
        const char* name;
        const wchar_t* form;
        const char* file;
    };
    // In the last case an empty answer, as if Enter were pressed, takes the default form in SAVEAS
    // and in OPEN alike.
    const Case cases[] = {
        {"DXF", L"Dxf", "beam.dxf"},
        {"binary", L"Binary", "beam.cdwg"},
        {"binary by Enter", L"\"\"", "default.cdwg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring file = L"\"" + fileIn(c.file) + L"\"";
        // Only compared later, not followed, because OPEN closes the document that this database
        // belongs to.
        AcDbDatabase* const saved = acdbHostApplicationServices()->workingDatabase();
        const Run run = runScript(std::wstring(L"SAVEAS ") + c.form + L" " + file + L"\nOPEN " +
                                  c.form + L" " + file);
        ASSERT_TRUE(run.isOk) << std::string(run.diagnostic.begin(), run.diagnostic.end());

        AcDbDatabase* const opened = acdbHostApplicationServices()->workingDatabase();
        ASSERT_NE(opened, saved) << "OPEN replaces the drawing";
        EXPECT_EQ(acDocManager->curDocument()->database(), opened);
        EXPECT_EQ(acDocManager->documentCount(), 1) << "the drawing saved is closed";
        // Asked for again after OPEN, as these are ids of the new database.
        const std::vector<AcDbObjectId> entities = modelSpaceEntities();
        ASSERT_EQ(entities.size(), 1u);
        EXPECT_EQ(entities[0].handle().asUInt64(), outlineHandle);
        EXPECT_EQ(stateOf(entities[0]), drawn) << "the outline's stream is kept whole";
    }
}

TEST_F(HostFileCommandsTest, AFileThatCannotBeWrittenOrReadFailsTheCommandAndKeepsTheDrawing) {
    // The folder is not created, so a save has nowhere to write.
    const std::wstring missingFolder = fileIn("no-such-folder/beam.dxf");
    struct Case {
        std::wstring script;
        std::wstring diagnosticStart;
    };
    // Only the start of each message is given, since for most cases the path follows. The last
    // name has 1,024 characters, one more than is allowed.
    const Case cases[] = {
        {L"SAVEAS Dxf \"" + missingFolder + L"\"",
         L"cadhost: test.scr:1: command SAVEAS failed: cannot save \""},
        {L"SAVEAS Binary \"" + missingFolder + L"\"",
         L"cadhost: test.scr:1: command SAVEAS failed: cannot save \""},
        {L"OPEN Dxf \"" + fileIn("missing.dxf") + L"\"",
         L"cadhost: test.scr:1: command OPEN failed: cannot open \""},
        {L"OPEN Binary \"" + fileIn("missing.cdwg") + L"\"",
         L"cadhost: test.scr:1: command OPEN failed: cannot open \""},
        {L"SAVEAS Dxf \"\"", L"cadhost: test.scr:1: command SAVEAS failed: no file name was given"},
        {L"SAVEAS Dxf " + std::wstring(1024, L'a'),
         L"cadhost: test.scr:1: command SAVEAS failed: the file name is longer than 1023 "
         L"characters"},
    };
    // One pointer serves all the cases: no failure, not even of OPEN, may change the working
    // drawing.
    AcDbDatabase* const drawing = acdbHostApplicationServices()->workingDatabase();
    for (const Case& c : cases) {
        const Run run = runScript(c.script);
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic.substr(0, c.diagnosticStart.size()), c.diagnosticStart)
            << std::string(run.diagnostic.begin(), run.diagnostic.end());
        EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), drawing);
        EXPECT_EQ(stateOf(outline), drawn);
    }
    // A failed save may not leave a partial or temporary file either.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "no file is left behind";
}

TEST_F(HostFileCommandsTest, SvgOutDrawsModelSpaceWithoutTheErasedOrInvisibleEntities) {
    // The point 50,2050 is the middle of the line from (0,2000) to (100,2100), so ERASE picks that
    // line and not the outline.
    ASSERT_TRUE(runScript(L"PLINE 0,2000 100,2100 \"\"\nERASE 50,2050").isOk);
    ASSERT_TRUE(runScript(L"PLINE 0,3000 100,3100 \"\"").isOk);
    AcDbEntity* hidden = nullptr;
    // The line drawn last is the last in the block, so this hides it and leaves the outline
    // visible.
    ASSERT_EQ(acdbOpenObject(hidden, modelSpaceEntities().back(), AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(hidden->setVisibility(AcDb::kInvisible), Acad::eOk);
    hidden->close();
    const std::filesystem::path picture = folder.path() / "beam.svg";
    ASSERT_TRUE(runScript(L"SVGOUT \"" + picture.wstring() + L"\"").isOk);
    const std::string svg = readText(picture);
    ASSERT_NE(svg.find("<svg"), std::string::npos);
    size_t paths = 0;
    // Each search starts one character after the last hit, so no path is counted twice.
    for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1))
        ++paths;
    EXPECT_EQ(paths, 4u) << "one per side of the outline, none for the erased or hidden line\n"
                         << svg;
    EXPECT_NE(hostTranscript().text().find(L"Picture written to "), std::wstring::npos);
    const Run again = runScript(L"SVGOUT \"" + folder.path().wstring() + L"/no/such.svg\"");
    // The 49 characters compared end inside the word "cannot"; the path comes later in the
    // message.
    EXPECT_EQ(again.diagnostic.substr(0, 49), L"cadhost: test.scr:1: command SVGOUT failed: canno");
}

TEST_F(HostFileCommandsTest, SvgOutMakesThePageWideEnoughForTheDrawingsSmallDetails) {
    // The outline, 6,000 wide, and its margin make 6,600 units across: a
    // pixel shows 2.5 of them in a metric drawing (millimetres), a tenth in
    // an imperial one (inches).
    struct Case {
        const char* name;
        const wchar_t* measurement;
        std::string width;
    };
    // 6,600 / 2.5 = 2,640 pixels for the metric drawing and 6,600 / 0.1 = 66,000 for the imperial
    // one.
    const Case cases[] = {{"Metric", L"1", "2640"}, {"Imperial", L"0", "66000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path picture = folder.path() / "outline.svg";
        ASSERT_TRUE(runScript(std::wstring(L"SETVAR MEASUREMENT ") + c.measurement +
                              L"\nSVGOUT \"" + picture.wstring() + L"\"")
                        .isOk);
        const std::string svg = readText(picture);
        // The closing quote is part of the search, so a width of 26400 would not pass for 2640.
        EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + c.width + "\""),
                  std::string::npos)
            << svg.substr(0, 200);
    }
}

// The same beam, 6 m long, drawn in millimetres, centimetres, decimetres and
// metres: a pixel shows at most 2.5 mm of it in each, so every picture is as
// wide (its 6.6 m with the margin in 2,640 pixels), and each is pictured in
// millimetres, the same picture as the one in millimetres.
TEST_F(HostFileCommandsTest, SvgOutShowsAtMostTwoAndAHalfMillimetresAPixelInEveryMetricUnit) {
    struct Case {
        const char* name;
        const wchar_t* units;
        const wchar_t* scaleFromThePrevious;
    };
    // Each factor applies to the size left by the case before: 6,000 mm, 600 cm, 60 dm and 6 m.
    // The cases therefore depend on their order.
    const Case cases[] = {{"millimetres", L"4", L"1"},
                          {"centimetres", L"5", L"0.1"},
                          {"decimetres", L"14", L"0.1"},
                          {"metres", L"6", L"0.1"}};
    // Picks by handle, which still finds the outline after it has shrunk; a point on its edge
    // would not.
    const std::wstring pick = L"[h:" + outline.handle().asText() + L"]";
    std::string inMillimetres;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path picture = folder.path() / "outline.svg";
        ASSERT_TRUE(runScript(std::wstring(L"SETVAR MEASUREMENT 1\nSETVAR INSUNITS ") + c.units +
                              L"\nSCALE " + pick + L" 0,0 " + c.scaleFromThePrevious +
                              L"\nSVGOUT \"" + picture.wstring() + L"\"")
                        .isOk);
        const std::string svg = readText(picture);
        EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2640\""),
                  std::string::npos)
            << svg.substr(0, 200);
        // The first case sets the picture that the others are compared with, so it must be the one
        // in millimetres.
        if (inMillimetres.empty())
            inMillimetres = svg;
        EXPECT_EQ(svg, inMillimetres);
    }
}

} // namespace
