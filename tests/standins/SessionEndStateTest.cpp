// Sessions off the example's path, with the real modules: a wall with a row
// of standing bars, a section along it and its view, and a view cut from
// that view. Whatever a command changed, the drawing it leaves saves as it
// does after a REGEN, which is no undo step; U after a variable row gives
// back the drawing of before it, the row's bar cuts and their description
// with it, and the description the row takes away is named.
#include "tests/support/DrawingFiles.h"
#include "tests/support/ExampleSession.h"

#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class SessionEndStateTest : public ExampleSession {
protected:
    void run(const std::wstring& script) {
        const Run done = runScript(script);
        ASSERT_TRUE(done.isOk) << toUtf8(done.diagnostic);
    }
    /// The pick of the entity of `className` at `index` among those of
    /// model space.
    std::wstring pickOf(const wchar_t* className, size_t index) const {
        const std::vector<AcDbObjectId> ids = modelSpaceEntitiesOf(className);
        return index < ids.size() ? handlePick(ids[index]) : L"none";
    }
    /// A wall 6000 long and 500 high, a bar of 400 standing in it made a
    /// row of `count` bars 300 apart from x 250, and a section along the
    /// wall at height 250, across the bars, with its view A hanging from
    /// 7000,-3000.
    void makeWallWithRowAndView(int count) {
        // The modules follow the drawings they see opened: the session
        // starts from an empty drawing opened once they are loaded, as
        // cadhost's new drawing is.
        run(L"SAVEAS Binary empty.cdwg\nOPEN Binary empty.cdwg\n");
        run(L"SETVAR MEASUREMENT 1\nOMRCUNITS 1000\n"
            L"PLINE 0,0 6000,0 6000,500 0,500 Close\n"
            L"OMRCCUT Elevation 1 [3000,0]\nOMRCFORMWORK 400 Wall [3000,0]\n"
            L"OMRCBAR 12 1 0,0 0,400 \"\"\nOMRCPLACE 1 250,50 250,51\n"
            L"PLINE 250,150 " +
            std::to_wstring(250 + 300 * (count - 1)) + L",150 \"\"\n");
        run(L"OMRCROW " + pickOf(L"OmRcBarReference", 0) + L" " + pickOf(L"AcDbPolyline", 0) +
            L" 0 0 1 0 0 " + std::to_wstring(count) + L" 300 \"\"\n");
        run(L"OMRCSECTION -100,250 6100,250\n"
            L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 titlePrefix=Section "
            L"\"titleBody=A - A\" titleTextHeight=50 !GenCutView 3000,250 \"\" 7000,-3000 0 "
            L"7000,-4000 0 0\n");
        ASSERT_EQ(modelSpaceEntitiesOf(L"Miradex").size(), 1u);
    }
    /// View B, cut from view A along the bars' cuts: it shows the bars
    /// standing, higher than the wall, so its frame follows the row.
    void cutViewFromView() {
        run(L"OMRCMAKECUTVIEW 6900,-3394 13100,-3394 10000,-3000 sectionName=B titleShown=1 "
            L"titlePrefix=Section \"titleBody=B - B\" titleTextHeight=50 labelTextHeight=50 1 "
            L"7000,-6000 0 7000,-7000 0\n");
        ASSERT_EQ(modelSpaceEntitiesOf(L"Miradex").size(), 2u);
    }
    /// The drawing open now as its DXF file, handles made for the file left out.
    std::string savedDxf(const char* name) {
        return comparableDxf(*acdbHostApplicationServices()->workingDatabase(),
                             folder.path() / (std::string(name) + ".dxf"));
    }
};

// A row's end dragged changes what the view cut from a view shows, and a
// view turned carries its frame: saved at once, in either form, the drawing
// is the one saved after a REGEN, and U then undoes the command itself.
TEST_F(SessionEndStateTest, EachCommandSavesWhatARegenMakesAndTheRegenIsNoUndoStep) {
    const struct {
        const char* name;
        const wchar_t* command;
        /// What the command picks: the entity of this class, at this place
        /// among those of model space.
        const wchar_t* picked;
        size_t index;
        const wchar_t* answers;
    } cases[] = {
        {"the row's end dragged", L"GRIP_STRETCH", L"OmRcBarRowReference", 0,
         L"1 \"\" 3850,150 3600,150"},
        {"view B turned by 90", L"ROTATE", L"Miradex", 1, L"7000,-6000 90"},
        {"view A turned by 30", L"ROTATE", L"Miradex", 0, L"7000,-3000 30"},
        {"the row exploded", L"EXPLODE", L"OmRcBarRowReference", 0, L""},
        {"the row erased", L"ERASE", L"OmRcBarRowReference", 0, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        makeWallWithRowAndView(13);
        cutViewFromView();
        run(std::wstring(c.command) + L" " + pickOf(c.picked, c.index) + L" " + c.answers + L"\n");
        AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
        for (const DrawingForm form : kBothDrawingForms) {
            SCOPED_TRACE(formName(form));
            const std::vector<uint8_t> undrawn =
                saveDrawing(*drawing, form, folder.path() / "undrawn");
            run(L"REGEN\n");
            EXPECT_EQ(saveDrawing(*drawing, form, folder.path() / "drawn"), undrawn);
        }
        hostTranscript().clear();
        run(L"U\n");
        EXPECT_NE(hostTranscript().text().find(std::wstring(L"Undone: ") + c.command + L"\n"),
                  std::wstring::npos)
            << toUtf8(hostTranscript().text());
    }
}

// The row made variable takes its bar cut away, and the description on it,
// which the transcript names; U brings both back as they were, and a
// picture and REDO after it find them there.
TEST_F(SessionEndStateTest, UAfterAVariableRowGivesBackTheRowsBarCutAndItsDescription) {
    makeWallWithRowAndView(10);
    ASSERT_EQ(modelSpaceEntitiesOf(L"OmRcBarRowCut").size(), 1u);
    run(L"OMRCBDESC " + pickOf(L"OmRcBarRowCut", 0) + L" 9000,-2500\n");
    const std::wstring description = pickOf(L"OmShBarDescription", 0);
    const std::string before = savedDxf("before");

    hostTranscript().clear();
    run(L"OMRCVARROW " + pickOf(L"OmRcBarRowReference", 0) + L" \"\"\n");
    EXPECT_NE(hostTranscript().text().find(L"Bar description " + description.substr(2) +
                                           L" erased with the bar cut it labels."),
              std::wstring::npos)
        << toUtf8(hostTranscript().text());
    const std::string after = savedDxf("after");

    run(L"U\n");
    EXPECT_EQ(savedDxf("undone"), before);
    EXPECT_EQ(modelSpaceEntitiesOf(L"OmShBarDescription").size(), 1u);
    run(L"SVGOUT " + fromUtf8((folder.path() / "look.svg").string()) + L"\n");
    EXPECT_EQ(savedDxf("looked"), before);
    hostTranscript().clear();
    run(L"REDO\n");
    EXPECT_NE(hostTranscript().text().find(L"Redone: OMRCVARROW"), std::wstring::npos);
    EXPECT_EQ(savedDxf("redone"), after);
}

} // namespace
