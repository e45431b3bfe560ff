// UCS, PLAN and VPOINT run from scripts: the UCS each form of UCS sets,
// where points typed in it land in the world, how U and "Previous" take it
// back, picks typed in a UCS, and the views PLAN and VPOINT set, which the
// drawing's view record follows at once and U takes back with it.
#include "tests/support/ScriptSession.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbViewportTable.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/PreviousUcs.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

class HostViewCommandsTest : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        hostActiveViewport() = ActiveViewport{};
    }

    static AcDbDatabase* drawing() { return acdbHostApplicationServices()->workingDatabase(); }

    Run run(const std::wstring& script) {
        hostTranscript().clear();
        return runScript(script);
    }

    /// The view direction and twist of the drawing's "*Active" record, which
    /// the drawing saves.
    static std::pair<AcGeVector3d, double> savedView() {
        AcDbViewportTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, drawing()->viewportTableId(), AcDb::kForRead), Acad::eOk);
        AcDbViewportTableRecord* record = nullptr;
        std::pair<AcGeVector3d, double> view{AcGeVector3d(), 1.0};
        if (table != nullptr && table->getAt(L"*Active", record, AcDb::kForRead) == Acad::eOk) {
            view = {record->viewDirection(), record->viewTwist()};
            record->close();
        }
        if (table != nullptr)
            table->close();
        return view;
    }

    /// The ends of the last line of model space.
    std::pair<AcGePoint3d, AcGePoint3d> lastLine() const {
        const std::vector<AcDbObjectId> lines = modelSpaceEntitiesOf(L"AcDbLine");
        AcDbLine* line = nullptr;
        if (lines.empty() || acdbOpenObject(line, lines.back(), AcDb::kForRead) != Acad::eOk) {
            ADD_FAILURE() << "no line";
            return {};
        }
        const std::pair ends{line->startPoint(), line->endPoint()};
        line->close();
        return ends;
    }
};

TEST_F(HostViewCommandsTest, EachFormOfUcsSetsTheSystemTypedPointsAreTakenIn) {
    struct Case {
        const char* name;
        const wchar_t* script;
        AcGePoint3d origin;
        AcGeVector3d xAxis;
        AcGeVector3d yAxis;
    };
    const AcGeVector3d x = AcGeVector3d::kXAxis;
    const AcGeVector3d y = AcGeVector3d::kYAxis;
    const AcGeVector3d z = AcGeVector3d::kZAxis;
    const Case cases[] = {
        {"OriginMoved", L"UCS 100,50,7 \"\"", {100, 50, 7}, x, y},
        {"OriginKeyword", L"UCS O 100,50", {100, 50, 0}, x, y},
        // A vertical plane across a beam running along X: X down, Y up.
        {"ThreePointsInAVerticalPlane",
         L"UCS 20150,0,0 20150,0,-1 20150,1,0",
         {20150, 0, 0},
         -z,
         y},
        {"ThreePointKeyword", L"UCS 3point 0,0,5 0,1,5 0,0,6", {0, 0, 5}, y, z},
        // A second point alone turns X about the Z axis.
        {"XAxisTurnedInThePlane", L"UCS 10,0 10,5 \"\"", {10, 0, 0}, y, -x},
        {"AboutXByDefault", L"UCS X \"\"", {0, 0, 0}, x, z},
        {"AboutY", L"UCS Y -90", {0, 0, 0}, z, y},
        {"AboutZ", L"UCS 5,5 \"\"\nUCS Z 90", {5, 5, 0}, y, -x},
        {"WorldBack", L"UCS 5,5 \"\"\nUCS X 90\nUCS W", {0, 0, 0}, x, y},
        {"EnterIsWorld", L"UCS 5,5 \"\"\nUCS \"\"", {0, 0, 0}, x, y},
        {"PreviousBack", L"UCS 5,5 \"\"\nUCS X 90\nUCS P", {5, 5, 0}, x, y},
        {"PreviousTwice", L"UCS 5,5 \"\"\nUCS X 90\nUCS P\nUCS P", {0, 0, 0}, x, y},
        {"UndoneByU", L"UCS 5,5 \"\"\nUCS X 90\nU", {5, 5, 0}, x, y},
        {"RedoneByRedo", L"UCS 5,5 \"\"\nU\nREDO", {5, 5, 0}, x, y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run(L"UCS W\n").isOk);
        previousUcsList(drawing()).clear();
        const Run result = run(c.script);
        ASSERT_TRUE(result.isOk) << std::string(result.diagnostic.begin(), result.diagnostic.end());
        EXPECT_TRUE(drawing()->ucsorg().isEqualTo(c.origin));
        EXPECT_TRUE(drawing()->ucsxdir().isEqualTo(c.xAxis));
        EXPECT_TRUE(drawing()->ucsydir().isEqualTo(c.yAxis));

        // A line typed in the UCS lands where its axes say.
        ASSERT_TRUE(run(L"LINE 0,0,0 2,3,4 \"\"").isOk);
        const AcGeVector3d zAxis = c.xAxis.crossProduct(c.yAxis);
        const auto [start, end] = lastLine();
        EXPECT_TRUE(start.isEqualTo(c.origin));
        EXPECT_TRUE(end.isEqualTo(c.origin + c.xAxis * 2 + c.yAxis * 3 + zAxis * 4));
    }
}

// U and REDO give the UCS back bit for bit: axes held as a file gave them,
// which making unit vectors again would change in their last bits.
TEST_F(HostViewCommandsTest, UAndRedoGiveTheUcsAxesBackBitForBit) {
    const AcGeVector3d x(-0.0005513785422254691, 0.6357073494944597, -0.7719299591157424);
    ASSERT_NE(x.normal().y, x.y) << "an axis whose making unit changes its bits";
    const AcGeVector3d y = x.crossProduct(AcGeVector3d::kXAxis).normal();
    ASSERT_TRUE(DrawingFileAccess::setUcs(*drawing(), {1, 2, 3}, x, y));
    const AcGeVector3d heldX = drawing()->ucsxdir();
    const AcGeVector3d heldY = drawing()->ucsydir();
    ASSERT_TRUE(run(L"UCS O 10,0\nU\n").isOk);
    EXPECT_TRUE(drawing()->ucsxdir().x == heldX.x && drawing()->ucsxdir().y == heldX.y &&
                drawing()->ucsxdir().z == heldX.z)
        << "U";
    EXPECT_TRUE(drawing()->ucsydir().x == heldY.x && drawing()->ucsydir().y == heldY.y &&
                drawing()->ucsydir().z == heldY.z)
        << "U";
    ASSERT_TRUE(run(L"UCS Z 90\n").isOk);
    const AcGeVector3d leftX = drawing()->ucsxdir();
    ASSERT_TRUE(run(L"U\nREDO\n").isOk);
    EXPECT_TRUE(drawing()->ucsxdir().x == leftX.x && drawing()->ucsxdir().y == leftX.y &&
                drawing()->ucsxdir().z == leftX.z)
        << "REDO";
}

TEST_F(HostViewCommandsTest, UcsRefusesPointsThatMakeNoSystemAndPreviousWithNothingKept) {
    struct Case {
        const char* name;
        const wchar_t* script;
    };
    const Case cases[] = {
        {"XPointOnTheOrigin", L"UCS 5,5 5,5 \"\""},
        {"PlanePointOnTheXAxis", L"UCS 0,0 1,0 2,0"},
        {"NoPrevious", L"UCS P"},
        {"AngleNoNumber", L"UCS X ninety"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run(L"UCS W\n").isOk);
        previousUcsList(drawing()).clear();
        EXPECT_FALSE(run(c.script).isOk);
        EXPECT_TRUE(drawing()->ucsorg().isEqualTo(AcGePoint3d::kOrigin));
        EXPECT_TRUE(drawing()->ucsxdir().isEqualTo(AcGeVector3d::kXAxis));
    }
}

TEST_F(HostViewCommandsTest, APickTypedInAUcsFindsWhatLiesThereInTheWorld) {
    // A line standing in the plane x = 20150, picked in that plane's UCS
    // while the view looks at it straight on.
    ASSERT_TRUE(run(L"LINE 20150,0,0 20150,0,-300 \"\"").isOk);
    ASSERT_TRUE(run(L"UCS 20150,0,0 20150,0,-1 20150,1,0\nPLAN \"\"").isOk);
    ASSERT_TRUE(run(L"ERASE 100,100").isOk);
    EXPECT_EQ(modelSpaceEntitiesOf(L"AcDbLine").size(), 1u) << "nothing lies there";
    ASSERT_TRUE(run(L"ERASE 100,0").isOk);
    EXPECT_TRUE(modelSpaceEntitiesOf(L"AcDbLine").empty());
}

TEST_F(HostViewCommandsTest, PlanShowsTheUcsXAxisToTheRightAndVpointLooksFromAWorldPoint) {
    ASSERT_TRUE(run(L"UCS 20150,0,0 20150,0,-1 20150,1,0\nPLAN C").isOk);
    const ActiveViewport& view = hostActiveViewport();
    EXPECT_TRUE(view.viewDirection.isEqualTo(AcGeVector3d::kXAxis));
    const AcGeMatrix3d seen = worldToView(view.viewDirection, view.viewTwist);
    EXPECT_TRUE((seen * AcGeVector3d(0, 0, -1)).isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE((seen * AcGeVector3d::kYAxis).isEqualTo(AcGeVector3d::kYAxis));

    ASSERT_TRUE(run(L"PLAN W").isOk);
    EXPECT_TRUE(view.viewDirection.isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(worldToView(view.viewDirection, view.viewTwist).isEqualTo(AcGeMatrix3d()));

    // VPOINT takes its point in the world whatever the UCS, and untwists.
    ASSERT_TRUE(run(L"PLAN C\nVPOINT 0,-1,0").isOk);
    EXPECT_TRUE(view.viewDirection.isEqualTo(-AcGeVector3d::kYAxis));
    EXPECT_EQ(view.viewTwist, 0.0);
    const AcGeMatrix3d front = worldToView(view.viewDirection, view.viewTwist);
    EXPECT_TRUE((front * AcGeVector3d::kXAxis).isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE((front * AcGeVector3d::kZAxis).isEqualTo(AcGeVector3d::kYAxis));
}

// A drawing already seen in plan keeps a twist of +0 through PLAN: a -0
// would be saved as -0.0 where the drawing read 0.0.
TEST_F(HostViewCommandsTest, PlanOfAViewAlreadyInPlanKeepsItsTwistZero) {
    const auto savedTwist = [] { return savedView().second; };
    for (const wchar_t* plan : {L"PLAN W", L"PLAN C", L"PLAN \"\"", L"PLAN W"}) {
        SCOPED_TRACE(std::wstring(plan));
        ASSERT_TRUE(run(plan).isOk);
        EXPECT_EQ(hostActiveViewport().viewTwist, 0.0);
        EXPECT_FALSE(std::signbit(hostActiveViewport().viewTwist));
        EXPECT_EQ(savedTwist(), 0.0);
        EXPECT_FALSE(std::signbit(savedTwist()));
    }
}

TEST_F(HostViewCommandsTest, TheSavedViewFollowsTheEditorsViewAsItChangesAndUndoTakesBothBack) {
    const auto saved = [] { return savedView().first; };
    UndoRecorder& undo = UndoRecorder::instance();
    const size_t steps = undo.undoableGroups(drawing());
    ASSERT_TRUE(run(L"VPOINT 0,-1,0").isOk);
    EXPECT_TRUE(saved().isEqualTo(-AcGeVector3d::kYAxis)) << "the change is saved at once";
    EXPECT_EQ(undo.undoableGroups(drawing()), steps + 1) << "the change is an undo step";

    // Module code that asks the view in a command that changes nothing
    // else finds the record as the editor's view: the command keeps no step.
    undo.beginGroup(drawing(), L"LOOK");
    ASSERT_EQ(acedVports2VportTableRecords(), Acad::eOk);
    undo.endGroup();
    EXPECT_EQ(undo.undoableGroups(drawing()), steps + 1);

    struct Step {
        const wchar_t* command;
        AcGeVector3d direction;
    };
    const Step replays[] = {{L"U", AcGeVector3d::kZAxis},
                            {L"REDO", -AcGeVector3d::kYAxis},
                            {L"PLAN W", AcGeVector3d::kZAxis},
                            {L"U", -AcGeVector3d::kYAxis}};
    for (const Step& step : replays) {
        SCOPED_TRACE(std::wstring(step.command));
        ASSERT_TRUE(run(step.command).isOk);
        EXPECT_TRUE(saved().isEqualTo(step.direction));
        EXPECT_TRUE(hostActiveViewport().viewDirection.isEqualTo(step.direction))
            << "the editor shows the view its drawing saves";
    }
}

// An opened drawing brings the view it saves into the editor: PLAN then
// sets the direction and twist, and the centre, height and width the file
// held stay (the editor's own, another drawing's, are not written over
// them), in both forms.
TEST_F(HostViewCommandsTest, PlanAfterOpenKeepsTheCentreAndHeightTheFileHeld) {
    const auto place = [] {
        AcDbViewportTable* table = nullptr;
        EXPECT_EQ(acdbOpenObject(table, drawing()->viewportTableId(), AcDb::kForRead), Acad::eOk);
        AcDbViewportTableRecord* record = nullptr;
        std::vector<double> values;
        if (table != nullptr && table->getAt(L"*Active", record, AcDb::kForRead) == Acad::eOk) {
            values = {record->centerPoint().x, record->centerPoint().y, record->height(),
                      record->width()};
            record->close();
        }
        if (table != nullptr)
            table->close();
        return values;
    };
    ActiveViewport shown;
    shown.centerPoint = AcGePoint2d(150.0, 250.0);
    shown.height = 550.0;
    shown.width = 330.0;
    ASSERT_EQ(setEditorView(shown), Acad::eOk);
    const std::vector<double> saved = place();
    const TempFolder folder;
    for (const wchar_t* form : {L"Dxf", L"Binary"}) {
        SCOPED_TRACE(std::wstring(form));
        const std::wstring file = (folder.path() / (std::wstring(L"viewed.") + form)).wstring();
        ASSERT_TRUE(run(L"SAVEAS " + std::wstring(form) + L" " + file).isOk);
        hostActiveViewport() = ActiveViewport{};
        ASSERT_TRUE(run(L"OPEN " + std::wstring(form) + L" " + file + L"\nPLAN W").isOk);
        EXPECT_EQ(place(), saved);
    }
}

} // namespace
