// The host's drags run from scripts: STRETCH with its crossing window and
// GRIP_STRETCH with its hot grips. Each edits a copy outside the database
// drawn as dragged, then the entity itself, with the selection as the
// current selection set; UNDO puts every stream back byte for byte.
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"
#include "host/gi/AcGiViewportDraw.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using omrc::test::handlePick;

/// One move of points a DragProbe received, or one drawing of it.
struct DragEvent {
    std::wstring event; // "stretch", "grip" or "draw"
    // False marks the copy that is being dragged, true the entity itself.
    bool inDatabase = false;
    std::vector<int> indices;
    // This is filled in for drawings alone; for a point move it stays false.
    bool isDragging = false;
    std::wstring command;
    // The current selection set at the moment of the event.
    std::vector<AcDbObjectId> current;
};

/// A line that records its point moves and viewport drawings.
class DragProbe : public AcDbLine {
public:
    // The descriptor is looked up by name in the class dictionary, so rxInit must have run before
    // it is asked for.
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"DragProbe")); }
    AcRxClass* isA() const override { return desc(); }
    static void rxInit() {
        // The factory returns a DragProbe, so an object created through the class descriptor
        // records its moves as well.
        newAcRxClass(L"DragProbe", L"AcDbLine", /*dwgVersion=*/1, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0, [] { return static_cast<AcRxObject*>(new DragProbe()); });
    }
    // The list is static because the dragged copy and the entity are different objects, and the
    // tests need the events of both in one order.
    static inline std::vector<DragEvent> events;

protected:
    DragEvent event(const wchar_t* name, const AcDbIntArray* indices) const {
        // A null object id means that the object belongs to no database, which is how the copy is
        // told from the entity.
        DragEvent e{name, !objectId().isNull(), {}, false, L"", hostSelectionSets().current()};
        if (indices != nullptr)
            for (int i = 0; i < indices->length(); ++i)
                e.indices.push_back((*indices)[i]);
        if (const auto* name = std::get_if<std::wstring>(hostVariables().find(L"CMDNAMES")))
            e.command = *name;
        return e;
    }
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override {
        // The event is noted before the base class moves the points, so a move is on record even
        // if the base refuses it.
        events.push_back(event(L"stretch", &indices));
        return AcDbLine::subMoveStretchPointsAt(indices, offset);
    }
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override {
        events.push_back(event(L"grip", &indices));
        return AcDbLine::subMoveGripPointsAt(indices, offset);
    }
    void subViewportDraw(AcGiViewportDraw* draw) override {
        DragEvent drawn = event(L"draw", /*indices=*/nullptr);
        drawn.isDragging = draw->isDragging();
        events.push_back(drawn);
        AcDbLine::subViewportDraw(draw);
    }
};

class HostDragCommandsTest : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        DragProbe::rxInit();
        // The events outlast a test because they are static, so they are emptied here.
        DragProbe::events.clear();
    }

    AcDbObjectId probe(AcGePoint3d start, AcGePoint3d end) {
        AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space,
                       AcDbSymbolTable::lookUpRecord(drawing->blockTableId(), L"*Model_Space"),
                       AcDb::kForWrite);
        auto* line = new DragProbe();
        line->setStartPoint(start);
        line->setEndPoint(end);
        AcDbObjectId id;
        // Once appended, the line belongs to the database and is closed, not deleted. Both objects
        // must be closed before a command runs, since one left open for write would refuse to be
        // opened again.
        space->appendAcDbEntity(id, line);
        space->close();
        line->close();
        return id;
    }

    static std::pair<AcGePoint3d, AcGePoint3d> endsOf(AcDbObjectId id) {
        AcDbLine* line = nullptr;
        // ASSERT_EQ needs a function that returns void, so a failed open is reported here and the
        // null check below returns a pair of origins.
        EXPECT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
        if (line == nullptr)
            return {};
        const std::pair ends{line->startPoint(), line->endPoint()};
        line->close();
        return ends;
    }
};

TEST_F(HostDragCommandsTest, DragsEditACopyDrawnAsDraggedThenTheEntityAndUndoPutsItBack) {
    struct Case {
        const char* name;
        std::wstring script; // "%" stands for the first line's pick
        std::wstring command;
        std::vector<int> indices;
        AcGePoint3d start;
        AcGePoint3d end;
    };
    // Point 0 is the line's start and point 1 its end. The window from 8,-1 to 12,1 holds only the
    // end at 10,0, and the move from 0,0 to 5,5 takes it to 15,5. The second window is given from
    // right to left and holds both ends, so the whole line rises by 5. In the last row 5,0 picks
    // the line, Point 0,0 makes its start hot, and the move takes it to -2,0.
    const Case cases[] = {
        {"STRETCH over the end",
         L"STRETCH 8,-1 12,1 0,0 5,5",
         L"STRETCH",
         {1},
         {0, 0, 0},
         {15, 5, 0}},
        {"STRETCH over the whole line",
         L"STRETCH 12,1 -1,-1 0,0 0,5",
         L"STRETCH",
         {0, 1},
         {0, 5, 0},
         {10, 5, 0}},
        {"GRIP_STRETCH by index",
         L"GRIP_STRETCH % 1 \"\" 0,0 0,3",
         L"GRIP_STRETCH",
         {1},
         {0, 0, 0},
         {10, 3, 0}},
        {"GRIP_STRETCH by point",
         L"GRIP_STRETCH 5,0 Point 0,0 \"\" 0,0 -2,0",
         L"GRIP_STRETCH",
         {0},
         {-2, 0, 0},
         {10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId line = probe({0, 0, 0}, {10, 0, 0});
        // This line lies 50 units off, outside the windows and picks of every row, and shows that
        // a drag leaves other entities as they were.
        const AcDbObjectId away = probe({0, 50, 0}, {10, 50, 0});
        const auto before = stateOf(line);
        const auto awayBefore = stateOf(away);
        // Cleared after both probes are made, so that the first event below belongs to this row's
        // command.
        DragProbe::events.clear();
        std::wstring script = c.script;
        // The handle exists only once the probe is in the drawing, so the pick is put into the
        // script here.
        if (const size_t at = script.find(L'%'); at != std::wstring::npos)
            script.replace(at, 1, handlePick(line));
        hostTranscript().clear();
        const Run done = runScript(script);
        ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());

        // The copy outside the database moves and is drawn as dragged, then
        // the entity moves; both under the command, with the line current.
        const std::wstring move = c.command == L"STRETCH" ? L"stretch" : L"grip";
        const auto& events = DragProbe::events;
        ASSERT_FALSE(events.empty());
        const auto drawn = std::ranges::find(events, std::wstring(L"draw"), &DragEvent::event);
        // This is the first event on the entity itself, the moment the drag is released. The first
        // drawing must come before it.
        const auto released = std::ranges::find(events, true, &DragEvent::inDatabase);
        ASSERT_NE(drawn, events.end());
        ASSERT_NE(released, events.end());
        EXPECT_LT(drawn, released);
        for (const DragEvent& e : events) {
            EXPECT_EQ(e.command, c.command);
            EXPECT_EQ(e.current, std::vector<AcDbObjectId>{line});
        }
        // The first event of all is a move of the copy and the released one a move of the entity.
        // Both must name the same points, or the preview would differ from the result.
        for (const auto& first : {events.front(), *released}) {
            EXPECT_EQ(first.event, move);
            EXPECT_EQ(first.indices, c.indices);
        }
        EXPECT_FALSE(events.front().inDatabase);
        EXPECT_FALSE(drawn->inDatabase);
        EXPECT_TRUE(drawn->isDragging);
        const auto [start, end] = endsOf(line);
        EXPECT_TRUE(start.isEqualTo(c.start));
        EXPECT_TRUE(end.isEqualTo(c.end));
        EXPECT_EQ(stateOf(away), awayBefore);

        ASSERT_TRUE(runScript(L"U").isOk);
        EXPECT_EQ(stateOf(line), before);
        // Both lines are erased so that the next row, which puts its probes in the same places,
        // cannot catch these too.
        ASSERT_TRUE(runScript(L"ERASE [" + handlePick(line) + L" " + handlePick(away) + L"]").isOk);
    }
}

TEST_F(HostDragCommandsTest, AWindowOverNoPointSelectsNothingAndAGripPointOffEveryGripFails) {
    const AcDbObjectId line = probe({0, 0, 0}, {10, 0, 0});
    const auto before = stateOf(line);
    hostTranscript().clear();
    // The window spans x from 4 to 6, while the line's points to stretch are at 0 and 10. Nothing
    // is caught, so the command ends without asking for a base point, and the script succeeds with
    // no further answers.
    ASSERT_TRUE(runScript(L"STRETCH 4,-1 6,1").isOk) << "the window crosses the line's middle";
    EXPECT_NE(hostTranscript().text().find(L"0 found"), std::wstring::npos);
    // 5,0 lies on the line but on none of its grips, so the command has to fail before it moves or
    // draws a copy.
    EXPECT_FALSE(runScript(L"GRIP_STRETCH " + handlePick(line) + L" Point 5,0 \"\" 0,0 1,0").isOk);
    EXPECT_TRUE(DragProbe::events.empty());
    EXPECT_EQ(stateOf(line), before);
}

TEST_F(HostDragCommandsTest, AStretchDragsEveryCaughtEntityBeforeReleasingAny) {
    const AcDbObjectId first = probe({0, 0, 0}, {10, 0, 0});
    const AcDbObjectId second = probe({0, 5, 0}, {10, 5, 0});
    DragProbe::events.clear();
    // The window reaches up to y = 6 and so holds the right ends of both lines, at y = 0 and y =
    // 5.
    ASSERT_TRUE(runScript(L"STRETCH 8,-1 12,6 0,0 5,0").isOk);
    std::vector<std::pair<std::wstring, bool>> order;
    // Drawings are left out, since how often a copy is drawn does not matter here, only the order
    // of the moves.
    for (const DragEvent& e : DragProbe::events)
        if (e.event == L"stretch")
            order.emplace_back(e.event, e.inDatabase);
    // Both copies move before either entity does. Handling the lines one after the other would
    // give false, true, false, true.
    const std::vector<std::pair<std::wstring, bool>> expected = {
        {L"stretch", false}, {L"stretch", false}, {L"stretch", true}, {L"stretch", true}};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(endsOf(first).second.isEqualTo({15, 0, 0}));
    EXPECT_TRUE(endsOf(second).second.isEqualTo({15, 5, 0}));
}

} // namespace
