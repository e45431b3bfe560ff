// Command scripts in-process: commands by name, prompts answered in order,
// the command frame's variables and lock, and the failures that stop a
// script with the line: a bad token, a missing answer, an unknown command or
// keyword, a command that throws or cannot add what it drew, a selection of
// an object that is no entity. The input call waiting for a bad token sees a
// cancel, so the command cleans up before the script stops.
#include "tests/support/ScriptSession.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocManagerReactor.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/AcEdUserInput.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// What the probe command saw: CMDNAMES, then the status of each prompt.
std::vector<std::wstring>& probeLog() {
    // The log lives in a static because probeCommand is a plain function with no way to reach the
    // fixture. It therefore outlasts a test, so SetUp and the table rows that compare the whole
    // log clear it first.
    static std::vector<std::wstring> log;
    return log;
}

std::wstring commandNames() {
    resbuf value{};
    if (acedGetVar(L"CMDNAMES", &value) != RTNORM)
        return L"(none)";
    // acedGetVar hands the string over to its caller. It has to be copied before the free, and
    // without the free each call would leak it.
    std::wstring name = value.resval.rstring;
    std::free(value.resval.rstring);
    return name;
}

/// Asks for points until Enter, which its prompt offers as "done", or three
/// times at most, noting each status.
void probeCommand() {
    // The name goes in before the first prompt, so entry 0 of a run is CMDNAMES and the statuses
    // follow from entry 1. The expected vectors in the tests rely on that layout.
    probeLog().push_back(commandNames());
    // Only Enter leaves the loop early. A cancel does not, so after a bad token the remaining
    // rounds still ask and note -5002 again: a good point and then a bad token give 5100, -5002,
    // -5002.
    for (int i = 0; i < 3; ++i) {
        ads_point point;
        // The keywords hold for the next input call alone, so they are set again in each round.
        // With flags 0 an empty answer is allowed and comes back as RTNONE, which is 5000 in the
        // log.
        acedInitGet(/*flags=*/0, L"Stirrup");
        const int status =
            acedGetPoint(/*basePoint=*/nullptr, L"\nNext point or [Stirrup] <done>: ", point);
        probeLog().push_back(std::to_wstring(status));
        if (status == RTNONE)
            return;
    }
}

// The exception leaves the command function itself. Its text must come out in the script's
// diagnostic, as "command THROW failed: the bar is broken".
void throwingCommand() {
    throw std::runtime_error("the bar is broken");
}

/// Records every lock change: modes and the command name.
class LockRecorder : public AcApDocManagerReactor {
public:
    void documentLockModeWillChange(AcApDocument*, AcAp::DocLockMode myCurrentMode,
                                    AcAp::DocLockMode myNewMode, AcAp::DocLockMode,
                                    const ACHAR* globalCommandName) override {
        // The modes are written as their raw enum numbers, so locking for PLINE reads "2>4 PLINE"
        // and releasing it "4>2 #PLINE". A null name is replaced because a null pointer cannot be
        // appended to a wstring.
        changes.push_back(std::to_wstring(myCurrentMode) + L">" + std::to_wstring(myNewMode) +
                          L" " + (globalCommandName != nullptr ? globalCommandName : L"(null)"));
    }
    std::vector<std::wstring> changes;
};

class CommandScriptTest : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        probeLog().clear();
        // The global name PROBE and the local name SONDE differ on purpose: a script may use
        // either, while CMDNAMES and the lock changes must show PROBE in both cases.
        acedRegCmds->addCommand(L"SCRIPTTESTS", L"PROBE", L"SONDE", ACRX_CMD_MODAL, probeCommand);
        acedRegCmds->addCommand(L"SCRIPTTESTS", L"THROW", L"THROW", ACRX_CMD_MODAL,
                                throwingCommand);
        acDocManager->addReactor(&locks);
    }
    void TearDown() override {
        // The manager was given a pointer to a member of this fixture, so the reactor has to be
        // taken out before the fixture is destroyed. The command group goes too, since the next
        // SetUp registers the same names again.
        acDocManager->removeReactor(&locks);
        acedRegCmds->removeGroup(L"SCRIPTTESTS");
        ScriptSession::TearDown();
    }

    LockRecorder locks;
};

TEST_F(CommandScriptTest, PlineDrawsTheOutlineTheScriptGives) {
    // The text after ";" is a comment, and the answers may run over a line break. Close ends the
    // command by itself, so no Enter token follows it.
    const Run run = runScript(L"; a beam\nPLINE 0,0 6000,0 6000,500\n 0,500 Close\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    const std::vector<AcDbObjectId> entities = modelSpaceEntities();
    ASSERT_EQ(entities.size(), 1u);
    AcDbPolyline* outline = nullptr;
    ASSERT_EQ(acdbOpenObject(outline, entities[0], AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(outline->isClosed());
    ASSERT_EQ(outline->numVerts(), 4u);
    AcGePoint3d corner;
    outline->getPointAt(/*index=*/2, corner);
    EXPECT_EQ(corner.x, 6000.0);
    EXPECT_EQ(corner.y, 500.0);
    outline->close();
    // The transcript must hold the command line, the prompt and then the answer as the script
    // wrote it, in that order.
    const std::wstring& transcript = hostTranscript().text();
    EXPECT_NE(transcript.find(L"Command: PLINE\n\nSpecify start point: \n0,0\n"),
              std::wstring::npos)
        << transcript;
}

TEST_F(CommandScriptTest, PlineKeepsWhatEnterEndsAndTakesBackWhatUndoRemoves) {
    struct Case {
        const wchar_t* script;
        unsigned int vertices;
        bool isClosed;
    };
    // The token "" is Enter. In the second row u drops 10,5 and 20,5 takes its place, which leaves
    // three vertices. In the third the start point survives the undo, so 0,0 and 10,0 remain. In
    // the last c sets the closed flag without adding a fourth vertex.
    const Case cases[] = {
        {L"PLINE 0,0 10,0 10,5 \"\"", 3, false},
        {L"PLINE 0,0 10,0 10,5 u 20,5 \"\"", 3, false},
        {L"PLINE 0,0 u 10,0 \"\"", 2, false},
        {L"PLINE 0,0 10,0 10,5 c", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script, c.script + std::wcslen(c.script)));
        // The drawing is set up once for the whole test and gathers the outline of each row, so a
        // row compares against the entities before it and opens the last one.
        const std::vector<AcDbObjectId> before = modelSpaceEntities();
        ASSERT_TRUE(runScript(c.script).isOk);
        const std::vector<AcDbObjectId> after = modelSpaceEntities();
        ASSERT_EQ(after.size(), before.size() + 1);
        AcDbPolyline* outline = nullptr;
        ASSERT_EQ(acdbOpenObject(outline, after.back(), AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(outline->numVerts(), c.vertices);
        EXPECT_EQ(bool(outline->isClosed()), c.isClosed);
        outline->close();
    }
    // One point draws nothing: Enter after it is refused at its line, and
    // the command after it does not run.
    const std::vector<AcDbObjectId> before = modelSpaceEntities();
    const Run one = runScript(L"PLINE 0,0\n\"\"\nPLINE 0,0 1,1 \"\"");
    EXPECT_FALSE(one.isOk);
    EXPECT_EQ(one.diagnostic, L"cadhost: test.scr:2: PLINE made nothing: Enter ended it at "
                              L"\"Specify next point or [Arc/Undo]:\" before it had what it "
                              L"needs; nothing is changed");
    EXPECT_EQ(modelSpaceEntities(), before);
}

TEST_F(CommandScriptTest, PlineArcKeepsTheArcThroughItsSecondPointAsABulge) {
    struct Case {
        const wchar_t* script;
        std::vector<double> bulges;
    };
    // A bulge is the tangent of a quarter of the arc's sweep, positive when counter-clockwise, and
    // is kept at the vertex where the segment starts. A half circle gives tan(45°) = 1, a
    // clockwise quarter -tan(22.5°), about -0.4142. The quarter's second point lies on the circle
    // of radius 10 around 10,0, since 10 - 7.071068 = 2.928932. The last vertex of an open path
    // starts no segment and holds 0.
    const Case cases[] = {
        // Counter-clockwise (below the chord) and clockwise half circles.
        {L"PLINE 0,0 Arc 10,-10 20,0 \"\"", {1.0, 0.0}},
        {L"PLINE 0,0 Arc 10,10 20,0 \"\"", {-1.0, 0.0}},
        // A quarter turn of sweep, then a line; Undo takes the arc back.
        {L"PLINE 0,0 Arc 2.928932,7.071068 10,10 30,10 \"\"",
         {-std::tan(std::numbers::pi / 8.0), 0.0, 0.0}},
        {L"PLINE 0,0 Arc 10,-10 20,0 u 20,5 \"\"", {0.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script, c.script + std::wcslen(c.script)));
        ASSERT_TRUE(runScript(c.script).isOk);
        AcDbPolyline* path = nullptr;
        ASSERT_EQ(acdbOpenObject(path, modelSpaceEntities().back(), AcDb::kForRead), Acad::eOk);
        // This has to stop the row on a mismatch, because the loop below indexes the expected
        // bulges by vertex number.
        ASSERT_EQ(path->numVerts(), c.bulges.size());
        for (unsigned int i = 0; i < path->numVerts(); ++i) {
            double bulge = 0.0;
            path->getBulgeAt(i, bulge);
            // The quarter arc's second point is given to six decimals, so its bulge cannot match
            // the tangent exactly.
            EXPECT_NEAR(bulge, c.bulges[i], 1e-6) << "vertex " << i;
        }
        path->close();
    }
}

TEST_F(CommandScriptTest, ABadOrMissingAnswerCancelsThePromptAndStopsTheScriptAtItsLine) {
    struct Case {
        const char* name;
        const wchar_t* script;
        std::wstring diagnostic;
        std::vector<std::wstring> probeSaw;
    };
    const Case cases[] = {
        {"a bad token",
         L"PROBE\n1,2\nh:2A\n3,4\nPROBE \"\"",
         L"cadhost: test.scr:3: \"h:2A\" is no answer to \"Next point or [Stirrup] <done>:\"",
         {L"PROBE", L"5100", L"-5002", L"-5002"}},
        {"an unknown keyword",
         L"PROBE Stirup",
         L"cadhost: test.scr:1: unknown keyword \"Stirup\"",
         {L"PROBE", L"-5002", L"-5002", L"-5002"}},
        {"a missing answer",
         L"sonde 1,2\n; the end\n",
         L"cadhost: test.scr:1: missing answer to \"Next point or [Stirrup] <done>:\"",
         {L"PROBE", L"5100", L"-5002", L"-5002"}},
        {"a keyword and Enter", L"PROBE s \"\"", L"", {L"PROBE", L"-5005", L"5000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probeLog().clear();
        const Run run = runScript(c.script);
        EXPECT_EQ(run.isOk, c.diagnostic.empty());
        EXPECT_EQ(run.diagnostic, c.diagnostic);
        EXPECT_EQ(probeLog(), c.probeSaw) << "the command after the failure never runs";
    }
}

TEST_F(CommandScriptTest, AMalformedTokenAnywhereStopsTheScriptBeforeItsFirstCommand) {
    // The script reads its tokens as the commands ask for them, but checks
    // its whole text first: a malformed token at the end runs nothing.
    struct Case {
        const wchar_t* lastLine;
        std::wstring problem;
    };
    // These problems are found while the text is checked, before a command is asked for anything,
    // so the expected diagnostics carry no script name or line.
    const Case cases[] = {
        {L"PROBE \"1,2", L"missing closing quote"},
        {L"ERASE [h:2A", L"missing \"]\" after the selection"},
        {L"ERASE [h:2A \"1,2\"]", L"a selection holds entity picks only"},
        {L"PROBE 1,2]", L"\"]\" without \"[\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLine);
        probeLog().clear();
        // The lines in front are valid, including a selection that runs over a line break. The
        // first would log a probe and the second draw a polyline, so an empty log and an empty
        // model space show that neither ran.
        const Run run =
            runScript(std::wstring(L"PROBE \"\"\nPLINE 0,0 10,0 \"\"\n[h:1\nh:2]\n") + c.lastLine);
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, c.problem);
        EXPECT_TRUE(probeLog().empty());
        EXPECT_TRUE(modelSpaceEntities().empty());
    }
}

TEST_F(CommandScriptTest, ACancelledPlineDrawsNothing) {
    // ERASE is a command name, but it stands where PLINE still waits for a point, so it is read as
    // an answer and fails as a keyword. The three points given before it are dropped.
    const Run run = runScript(L"PLINE 0,0 10,0 10,5 ERASE");
    EXPECT_FALSE(run.isOk);
    EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: unknown keyword \"ERASE\"");
    EXPECT_TRUE(modelSpaceEntities().empty());
}

TEST_F(CommandScriptTest, StopsAtAnUnknownCommandOrAFailedOne) {
    struct Case {
        const wchar_t* script;
        std::wstring diagnostic;
    };
    const Case cases[] = {
        {L"PLINE 0,0 1,0 \"\"\n\nPLNE 0,0", L"cadhost: test.scr:3: unknown command \"PLNE\""},
        {L"\"PLINE\"", L"cadhost: test.scr:1: unknown command \"PLINE\""},
        {L"U\nTHROW\nPROBE \"\"", L"cadhost: test.scr:2: command THROW failed: the bar is broken"},
        {L"UNDO 0",
         L"cadhost: test.scr:1: command UNDO failed: the number of operations must be positive"},
        // A failed command names the line of the answer it could not carry
        // out, not its own.
        {L"UNDO\n0",
         L"cadhost: test.scr:2: command UNDO failed: the number of operations must be positive"},
        {L"PLINE 0,0 1,0 \"\"\nCIRCLE\n0,0\n-5",
         L"cadhost: test.scr:4: command CIRCLE failed: the radius must be greater than 0"},
    };
    for (const Case& c : cases) {
        const Run run = runScript(c.script);
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, c.diagnostic);
    }
    EXPECT_TRUE(probeLog().empty());
    EXPECT_EQ(commandNames(), L"") << "a failed command still leaves the frame";
    // The "#" form is the release. Finding it for THROW shows that the lock falls even when the
    // command function is left by an exception.
    EXPECT_NE(std::ranges::find(locks.changes, L"4>2 #THROW"), locks.changes.end())
        << "and releases its lock";
}

TEST_F(CommandScriptTest, EraseSaysWhenItFindsNothingAndRefusesARecordThatIsNoEntity) {
    ASSERT_TRUE(runScript(L"PLINE 0,0 10,0 \"\"").isOk);
    const AcDbObjectId outline = modelSpaceEntities().front();
    hostTranscript().clear();
    ASSERT_TRUE(runScript(L"ERASE 500,500").isOk);
    EXPECT_NE(hostTranscript().text().find(L"0 found\n"), std::wstring::npos);

    // Layer 0 is a symbol table record: it has a handle and can be opened, but it is not an
    // entity.
    const AcDbObjectId layer = AcDbSymbolTable::lookUpRecord(db()->layerTableId(), L"0");
    const std::wstring handle = layer.handle().asText();
    // The record is tried alone and behind a valid pick. In the second form the outline comes
    // first, so its survival shows that a refused selection erases none of its members.
    for (const std::wstring& selection :
         {L"h:" + handle, L"[" + omrc::test::handlePick(outline) + L" h:" + handle + L"]"}) {
        SCOPED_TRACE(std::string(selection.begin(), selection.end()));
        const Run run = runScript(L"ERASE\n" + selection + L"\nPLINE 0,0 1,1 \"\"");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic,
                  L"cadhost: test.scr:2: handle " + handle + L": the object is not an entity");
        EXPECT_EQ(modelSpaceEntities(), std::vector<AcDbObjectId>{outline})
            << "nothing erased, and the script stopped before PLINE";
    }
}

TEST_F(CommandScriptTest, PlineFailsWhenItsPolylineCannotBeAdded) {
    AcDbObject* space = nullptr;
    // Holding model space open for write makes the command's own attempt to open it fail, which is
    // how the test forces the error.
    ASSERT_EQ(acdbOpenObject(space,
                             AcDbSymbolTable::lookUpRecord(db()->blockTableId(), L"*Model_Space"),
                             AcDb::kForWrite),
              Acad::eOk);
    const Run run = runScript(L"PLINE 0,0 10,0 \"\"\nPLINE 0,0 1,1 \"\"");
    space->close();
    EXPECT_FALSE(run.isOk);
    EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: command PLINE failed: cannot add the "
                              L"polyline to model space: the object is open for write");
    EXPECT_TRUE(modelSpaceEntities().empty());
}

TEST_F(CommandScriptTest, EachCommandRunsUnderItsNameAndReleasesItsLockOnce) {
    ASSERT_TRUE(runScript(L"PLINE 0,0 10,0 \"\"").isOk);
    // The outline is drawn by a script of its own, because its handle must be known before the
    // second script can be written. The recorder is not cleared between them, so the list below
    // begins with PLINE.
    const std::wstring outline = omrc::test::handlePick(modelSpaceEntities().front());
    const Run run = runScript(L"sonde \"\"\nERASE [" + outline + L"]\nU\nREDO\nUNDO \"\"");
    ASSERT_TRUE(run.isOk) << run.diagnostic;

    EXPECT_EQ(probeLog().front(), L"PROBE")
        << "CMDNAMES holds the global name while the command runs";
    EXPECT_EQ(commandNames(), L"");
    const std::vector<std::wstring> expected = {
        L"2>4 PLINE", L"4>2 #PLINE", L"2>4 PROBE", L"4>2 #PROBE", L"2>4 ERASE", L"4>2 #ERASE",
        L"2>4 U",     L"4>2 #U",     L"2>4 REDO",  L"4>2 #REDO",  L"2>4 UNDO",  L"4>2 #UNDO",
    };
    // Comparing the whole list, with one lock and one release for each of the six commands, also
    // catches a second release or a missing one.
    EXPECT_EQ(locks.changes, expected);
}

TEST_F(CommandScriptTest, AScriptForgetsTheQuestionsOfEachCommandBeforeTheNext) {
    const Run run = runScript(L"PROBE 1,1 2,2 \"\"\nPROBE \"\"");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    // A session of thousands of commands keeps the questions of its last alone.
    ASSERT_EQ(hostScriptedAnswers().asked().size(), 1U);
    EXPECT_EQ(hostScriptedAnswers().asked().front().text, L"\nNext point or [Stirrup] <done>: ");
}

} // namespace
