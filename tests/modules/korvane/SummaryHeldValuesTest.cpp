// Values a summary cannot hold, whichever door they come through. A dialog's
// fields each within their range can compose one (a text height times a
// width factor, a gap ratio times a height, an element count times the bars
// of an element): the command that would leave it is refused at its last
// answer in the summary's words and changes nothing, where it once saved
// a label of "inf" bars. A file another program edited can hold one: OPEN
// leaves that summary out, naming it, with exit status 3. Sound values are
// taken as before.
#include "summary/Korvane.h"
#include "tests/support/BeamWithCutView.h"
#include "tests/support/CadhostRun.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace omrc::test;

/// The beam with its cut view and the schedule of the view: two summaries.
class SummaryDialogValuesTest : public BeamWithCutViewSession {
protected:
    void SetUp() override {
        BeamWithCutViewSession::SetUp();
        if (HasFatalFailure())
            return;
        view = handlePick(modelSpaceEntitiesOf(L"Miradex").at(0));
        const Run made = runScript(L"OMRCBARSCHEME [" + view + L"] scope=0 1\n");
        ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
        summaries = modelSpaceEntitiesOf(L"Korvane");
        ASSERT_EQ(summaries.size(), 2u);
    }

    std::wstring view;
    std::vector<AcDbObjectId> summaries;
};

TEST_F(SummaryDialogValuesTest,
       ACommandThatWouldLeaveAValueNoSummaryHoldsIsRefusedAndChangesNothing) {
    const std::wstring summary = handlePick(summaries[0]);
    const std::wstring scheme =
        L"OMRCBARSCHEME [" + view + L"] scope=1 formworkChoice=1 \"formworkFlags[0]=1\" ";
    struct Case {
        const char* name;
        std::wstring script;
        /// What the summary cannot hold; empty for values it takes.
        std::wstring fault;
    };
    const Case cases[] = {
        // Each bar is placed once in the beam.
        {"1e149 elements of the beam", scheme + L"\"elementCounts[0]=1e149\" 1",
         L"its label's count of bars 1e+149 is no whole number from 0 to 2147483647"},
        {"3e9 elements, more bars than a drawing counts", scheme + L"\"elementCounts[0]=3e9\" 1",
         L"its label's count of bars 3e+09 is no whole number from 0 to 2147483647"},
        {"the highest text at the widest factor",
         L"OMRCEDITSUMMARY [" + summary + L"] textHeight=1000000 textWidthFactor=1e149 1",
         L"its text height times width factor"},
        {"a gap of 1e150 text heights", L"OMRCEDITSUMMARY [" + summary + L"] gapRatio=1e150 1",
         L"its text gap"},
        // Sound values: a part of an element counts up to whole bars.
        {"2.5 elements", scheme + L"\"elementCounts[0]=2.5\" 1", L""},
        {"a narrow text", L"OMRCEDITSUMMARY [" + summary + L"] textWidthFactor=0.5 1", L""},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = comparableDxf(*db(), folder.path() / "before.dxf");
        const Run run = runScript(c.script + L"\nCIRCLE 0,0 1\n");
        if (c.fault.empty()) {
            EXPECT_TRUE(run.isOk) << toUtf8(run.diagnostic);
            continue;
        }
        EXPECT_FALSE(run.isOk);
        // Refused at the command's line, naming a summary and its fault;
        // the script stops there.
        const std::wstring said = L"cadhost: test.scr:1: h:";
        EXPECT_TRUE(run.diagnostic.starts_with(said)) << toUtf8(run.diagnostic);
        EXPECT_NE(
            run.diagnostic.find(L" (Korvane) cannot hold what the command gives it: " + c.fault),
            std::wstring::npos)
            << toUtf8(run.diagnostic);
        EXPECT_NE(run.diagnostic.find(L"; nothing is changed"), std::wstring::npos);
        EXPECT_TRUE(modelSpaceEntitiesOf(L"AcDbCircle").empty());
        EXPECT_EQ(comparableDxf(*db(), folder.path() / "after.dxf"), before);
    }
}

// The program's own statuses for the same doors: the drawing saved and
// opened again by cadhost, a count of elements that passes the dialog's
// field ends the script at its command with status 1, where its labels
// once counted "inf" bars and the save wrote 1e+308; and a file whose
// summary holds a point at 1e200, which opened without a word, opens
// without that summary with status 3.
TEST_F(SummaryDialogValuesTest, TheProgramEndsWithStatus1AtTheCommandAnd3AtTheFile) {
    TempFolder folder;
    const fs::path at = folder.path();
    saveDrawing(*db(), DrawingForm::dxf, at / "beam.dxf");
    std::ofstream(at / "scheme.scr")
        << "OPEN Dxf beam.dxf\n"
           "OMRCBARSCHEME \"\" scope=1 formworkChoice=1 \"formworkFlags[0]=1\" "
           "\"elementCounts[0]=1e149\" 1\n"
           "SAVEAS Dxf schemed.dxf\n";
    const CadhostRun schemed = runCadhost(at, {"scheme.scr"});
    EXPECT_EQ(schemed.status, 1) << joined(schemed.lines);
    EXPECT_TRUE(std::ranges::any_of(schemed.lines, [](const std::string& line) {
        return line.starts_with("cadhost: scheme.scr:2: h:") &&
               line.find(" (Korvane) cannot hold what the command gives it: its label's count "
                         "of bars 1e+149 is no whole number") != std::string::npos;
    })) << joined(schemed.lines);
    EXPECT_FALSE(fs::exists(at / "schemed.dxf"));

    const std::string handle = toUtf8(summaries[0].handle().asText());
    {
        // The module's class, reached through the entity it made.
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, summaries[0], AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(std::wstring(entity->isA()->name()), L"Korvane");
        static_cast<Korvane*>(entity)->vertices.at(0).x = 1e200;
        entity->close();
    }
    for (const auto& [form, file] :
         {std::pair(DrawingForm::dxf, "far.dxf"), std::pair(DrawingForm::container, "far.cdwg")}) {
        SCOPED_TRACE(file);
        saveDrawing(*db(), form, at / file);
        std::ofstream(at / "open.scr") << "OPEN " << (form == DrawingForm::dxf ? "Dxf " : "Binary ")
                                       << file << "\nSAVEAS Dxf opened.dxf\n";
        const CadhostRun opened = runCadhost(at, {"open.scr"});
        EXPECT_EQ(opened.status, 3) << joined(opened.lines);
        EXPECT_TRUE(appearInOrder(opened.lines,
                                  {"cadhost: lost object " + handle +
                                       " (Korvane): its outline vertex is beyond the drawing's "
                                       "reach; the drawing opens without it",
                                   std::string("cadhost: opened ") + file}))
            << joined(opened.lines);
        EXPECT_TRUE(fs::exists(at / "opened.dxf"));
    }
}

} // namespace
