// UNDO, U and REDO run as commands: after ERASE and after a change made in a
// command the objects' DWG streams come back byte for byte, REDO re-applies
// them, and the transcript says what was undone.
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbPolyline.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

namespace {

/// Picks a polyline and moves its first vertex to the point given.
void moveFirstVertexCommand() {
    ads_name picked;
    ads_point at;
    ads_point to;
    // The picks are asked in the order a script line gives them, as in "MOVEFIRST <pick> 100,100".
    // Any result but RTNORM returns before the polyline is opened, so a cancelled prompt edits
    // nothing.
    if (acedEntSel(/*prompt=*/nullptr, picked, at) != RTNORM ||
        acedGetPoint(/*basePoint=*/nullptr, L"\nTo: ", to) != RTNORM)
        return;
    AcDbObjectId id;
    acdbGetObjectId(id, picked);
    AcDbPolyline* outline = nullptr;
    // An entity that does not open as a polyline ends the command without a change.
    if (acdbOpenObject(outline, id, AcDb::kForWrite) != Acad::eOk)
        return;
    // Only x and y are used, because a polyline's vertices are 2D points; a typed z is dropped.
    outline->setPointAt(/*index=*/0, AcGePoint2d(to[0], to[1]));
    outline->close();
}

/// Picks an entity and opens it for write, changing nothing: an edit the
/// entity refused.
void openForWriteCommand() {
    ads_name picked;
    ads_point at;
    if (acedEntSel(/*prompt=*/nullptr, picked, at) != RTNORM)
        return;
    AcDbObjectId id;
    acdbGetObjectId(id, picked);
    AcDbObject* object = nullptr;
    // The open for write is the whole point here: no setter runs between it and close, so the
    // stream stays equal while the object was still opened as an edit would open it.
    if (acdbOpenObject(object, id, AcDb::kForWrite) == Acad::eOk)
        object->close();
}

// Starts each test with one closed outline of 6000 by 500, drawn by a PLINE command that is itself
// a step U can take back, and with the two commands above registered.
class HostUndoCommandsTest : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        // Both commands share the group UNDOTESTS, since TearDown removes them by that one name.
        acedRegCmds->addCommand(L"UNDOTESTS", L"MOVEFIRST", L"MOVEFIRST", ACRX_CMD_MODAL,
                                moveFirstVertexCommand);
        acedRegCmds->addCommand(L"UNDOTESTS", L"OPENFORWRITE", L"OPENFORWRITE", ACRX_CMD_MODAL,
                                openForWriteCommand);
        ASSERT_TRUE(runScript(L"PLINE 0,0 6000,0 6000,500 0,500 Close").isOk);
        // The first entity is taken to be the PLINE's, so nothing else may be drawn before it.
        outline = modelSpaceEntities().front();
        drawn = stateOf(outline);
        // Tests search the transcript for messages, so what PLINE wrote must not be in it.
        hostTranscript().clear();
    }
    void TearDown() override {
        acedRegCmds->removeGroup(L"UNDOTESTS");
        ScriptSession::TearDown();
    }

    // A failed ASSERT_TRUE leaves only this helper, not the test that called it; the test goes on
    // with its next line.
    void run(const std::wstring& script) {
        const Run result = runScript(script);
        ASSERT_TRUE(result.isOk) << std::string(result.diagnostic.begin(), result.diagnostic.end());
    }

    AcDbObjectId outline;
    // The outline's stream bytes and whether it is erased, as PLINE left it.
    std::pair<std::vector<Adesk::UInt8>, bool> drawn;
};

TEST_F(HostUndoCommandsTest, UndoAfterEraseOrAChangeRestoresTheStreamAndRedoReappliesIt) {
    struct Case {
        const char* name;
        std::wstring command;
        std::wstring undo;
    };
    const std::wstring pick = omrc::test::handlePick(outline);
    // The point 3000,0 lies midway on the lower edge, from 0,0 to 6000,0, so it picks the outline
    // without its handle.
    const Case cases[] = {
        {"ERASE, U", L"ERASE [" + pick + L"]", L"U"},
        {"ERASE picked at a point, UNDO 1", L"ERASE 3000,0", L"UNDO 1"},
        {"a change, UNDO with Enter", L"MOVEFIRST " + pick + L" 100,100", L"UNDO \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = stateOf(outline);
        run(c.command);
        const auto after = stateOf(outline);
        // Without this, a command that did nothing would let each comparison below pass.
        ASSERT_NE(after, before);

        run(c.undo);
        EXPECT_EQ(stateOf(outline), before);
        run(L"REDO");
        EXPECT_EQ(stateOf(outline), after);
        // Shows that a redone command can be undone again, and leaves the outline as the next case
        // expects to find it.
        run(L"U");
        EXPECT_EQ(stateOf(outline), before);
    }
}

TEST_F(HostUndoCommandsTest, UndoCountsCommandsAndSaysWhatItUndid) {
    const std::wstring pick = omrc::test::handlePick(outline);
    // With the PLINE of SetUp this makes four steps. UNDO 2 takes back ERASE and the move to
    // 20,20, UNDO 1 the move to 10,10, the first U the PLINE, and the last U finds none left.
    run(L"MOVEFIRST " + pick + L" 10,10\nMOVEFIRST " + pick + L" 20,20\nERASE [" + pick + L"]");
    hostTranscript().clear();
    run(L"UNDO 2");
    // One search for both lines also checks their order: the newest command is undone first.
    EXPECT_NE(hostTranscript().text().find(L"Undone: ERASE\nUndone: MOVEFIRST\n"),
              std::wstring::npos)
        << std::string(hostTranscript().text().begin(), hostTranscript().text().end());
    run(L"UNDO 1");
    EXPECT_EQ(stateOf(outline), drawn) << "back to the outline as PLINE drew it";
    run(L"U");
    EXPECT_TRUE(stateOf(outline).second) << "the PLINE itself is undone: its outline is erased";
    hostTranscript().clear();
    run(L"U");
    EXPECT_NE(hostTranscript().text().find(L"Nothing to undo\n"), std::wstring::npos);
}

TEST_F(HostUndoCommandsTest, ACommandWithChangesEndsTheRedo) {
    // U leaves ERASE ready to be redone; the PLINE after it adds an entity and so must drop that.
    run(L"ERASE [" + omrc::test::handlePick(outline) + L"]\nU\nPLINE 0,0 1,1 \"\"");
    hostTranscript().clear();
    run(L"REDO");
    EXPECT_NE(hostTranscript().text().find(L"Nothing to redo\n"), std::wstring::npos);
    // Had REDO erased the outline again, the erased flag would differ from the drawn state.
    EXPECT_EQ(stateOf(outline), drawn);
}

TEST_F(HostUndoCommandsTest, AnEditThatChangedNothingEndsTheRedoAndALookDoesNot) {
    // U after such an edit undoes the command before it: REDO after that U
    // gives back the drawing that U found, never the state after a command
    // undone before the edit.
    struct Case {
        const char* name;
        std::wstring between;
        bool redoes;
    };
    const std::wstring pick = omrc::test::handlePick(outline);
    const Case cases[] = {
        {"an open for write that changed nothing", L"OPENFORWRITE " + pick, false},
        {"a REGEN, which only looks", L"REGEN", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = stateOf(outline);
        run(L"MOVEFIRST " + pick + L" 100,100");
        const auto moved = stateOf(outline);
        // The command under test runs between U and REDO, the one place where it can end the redo.
        run(L"U\n" + c.between);
        ASSERT_EQ(stateOf(outline), before);
        hostTranscript().clear();
        run(L"REDO");
        EXPECT_EQ(stateOf(outline), c.redoes ? moved : before);
        // The message must agree with the state: it is absent exactly when the move was redone.
        EXPECT_EQ(hostTranscript().text().find(L"Nothing to redo\n") == std::wstring::npos,
                  c.redoes);
        // Only a redone move needs taking back. In the other case the outline is already as
        // before, and one more U would undo an earlier command.
        if (c.redoes)
            run(L"U");
    }
}

} // namespace
