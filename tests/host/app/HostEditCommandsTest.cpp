// The host's editing commands run from scripts: MOVE, ROTATE, SCALE,
// MIRROR (both forms), COPY, EXPLODE, REGEN and VPOINT. UNDO after each
// puts every object's stream back byte for byte and erases what the command
// added; copies are closed with their ids in flux and transformed only
// once their ids are translated; a refusal is written and changes nothing.
#include "tests/support/HostTestClasses.h"
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbEllipse.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/HostVariables.h"
#include "host/ed/Transcript.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using omrc::test::handlePick;
using omrc::test::TestEntity;

/// What an EditProbe saw at its close or its transform.
struct Moment {
    // Either "close" or "transform"; the tests compare these words.
    std::wstring event;
    // The value of CMDNAMES at a transform. A close leaves it empty, and so does a transform that
    // finds no string under that name.
    std::wstring command;
    // Asked of the object at the moment of recording, so a test can tell what came before the ids
    // were translated from what came after.
    bool inFlux = false;
    // The probe's own reference at that moment, which shows whether a copy still names the
    // original or already names the other copy.
    AcDbObjectId target;
};

/// A test entity that records its closes and transforms, refuses any
/// scaling (status 1), refuses to explode (the base), and, when asked to,
/// fails its deep clone after its copy is in the drawing, fails the
/// translation of its copy's ids, erases itself when it is drawn, or keeps
/// a move pending and follows it when next drawn (as a summary rebuilds
/// from its bars), drawing a short line from its position.
class EditProbe : public TestEntity {
public:
    // Looks the class up by name at each call, so rxInit must have registered it before any probe
    // is asked for its class.
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"EditProbe")); }
    AcRxClass* isA() const override { return desc(); }
    // Names TestEntity as its parent, which is why SetUp registers TestEntity first. The factory
    // builds a plain EditProbe, with no move pending.
    static void rxInit() {
        newAcRxClass(L"EditProbe", L"TestEntity", /*dwgVersion=*/1, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0, [] { return static_cast<AcRxObject*>(new EditProbe()); });
    }

    // Shared by all probes, the copies a command makes included, so the list gives the order of
    // events across objects and not only within one.
    static inline std::vector<Moment> moments;
    // The switches are static because a command makes its copies itself: a test has no pointer
    // through which it could set one on a copy beforehand.
    static inline bool failsClone = false;
    static inline bool failsTranslation = false;
    static inline bool erasesWhenDrawn = false;
    static inline bool catchesUpWhenDrawn = false;

protected:
    // Only a close from a write open is recorded, so the reads a test or a snapshot makes do not
    // add moments. It is recorded before the base closes the object, while its state can still be
    // read.
    Acad::ErrorStatus subClose() override {
        if (isWriteEnabled())
            moments.push_back({L"close", L"", isAcDbObjectIdsInFlux(), target});
        return TestEntity::subClose();
    }
    // Records the call before deciding on it, so a scaling that is refused leaves a moment too. A
    // move is either applied to the position at once or, under catchesUpWhenDrawn, kept for
    // subWorldDraw.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override {
        const auto* name = std::get_if<std::wstring>(hostVariables().find(L"CMDNAMES"));
        moments.push_back(
            {L"transform", name != nullptr ? *name : L"", isAcDbObjectIdsInFlux(), target});
        // The refusal comes before assertWriteEnabled and before any field is touched, so a
        // scaling by 2 leaves the probe's stream as it was. Moves, rotations and mirrors of scale
        // 1 pass.
        if (xform.scale() != 1.0)
            return Acad::eNotDone;
        // Must come before the first change: it is what lets undo keep the state the object had
        // until now.
        assertWriteEnabled();
        if (catchesUpWhenDrawn) {
            // The new transform is multiplied on the left, so the moves pending from before act
            // first. Moves by (5,5) and then (1,0) wait as a single move by (6,5).
            pendingMove = xform * pendingMove;
            isBehind = true;
        } else {
            position.transformBy(xform);
        }
        return Acad::eOk;
    }
    // The base runs first, so by the time the failure is reported the copy has already been made
    // and appended; the caller is left with a copy to take back. An error of the base's own is
    // passed on as it is.
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary) const override {
        const Acad::ErrorStatus es = TestEntity::subDeepClone(owner, clone, idMap, isPrimary);
        return es == Acad::eOk && failsClone ? Acad::eNotApplicable : es;
    }
    // Fails only for the filer that translates ids. Reads through a filer of any other type still
    // reach the base, so the copying before the translation works as usual.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
        if (failsTranslation && filer->filerType() == AcDb::kIdXlateFiler)
            return Acad::eNotApplicable;
        return TestEntity::dwgInFields(filer);
    }
    // The order matters: the erasing comes first, then the pending move is followed, and only then
    // is the line drawn, so that it starts from the new position.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* draw) override {
        if (erasesWhenDrawn) {
            AcDbObject* self = nullptr;
            // Opens itself through its id, as any other code would, instead of using the open it
            // is drawn under. If that open is refused, nothing is erased and the drawing goes on.
            if (acdbOpenObject(self, objectId(), AcDb::kForWrite) == Acad::eOk) {
                self->erase();
                self->close();
            }
        }
        // The position can change only under a write open. If the upgrade is refused, isBehind
        // stays set and the next drawing tries again.
        if (isBehind && upgradeOpen() == Acad::eOk) {
            position.transformBy(pendingMove);
            // Back to the identity, or the next transform would be combined with a move already
            // made and shift the probe twice.
            pendingMove = AcGeMatrix3d();
            isBehind = false;
            // Gives back the read open the caller drew it under, since the caller still has to
            // close it.
            downgradeOpen();
        }
        if (catchesUpWhenDrawn) {
            // One unit along X, from the caught-up position: a probe moved from (0,0) by (5,5)
            // draws from (5,5) to (6,5), which gives a command that measures by drawing something
            // to find.
            const AcGePoint3d line[2] = {position, position + AcGeVector3d(1, 0, 0)};
            draw->geometry().polyline(2, line);
        }
        return TestEntity::subWorldDraw(draw);
    }

private:
    // Neither this nor isBehind is filed, as EditProbe writes no fields of its own. A stream
    // therefore shows a move only once it has been followed, and a snapshot taken before and one
    // taken after differ.
    AcGeMatrix3d pendingMove;
    bool isBehind = false;
};

// Puts entities into model space directly, runs commands on them by handle and compares their
// streams. The tests read results from the drawing, the transcript and EditProbe::moments.
class HostEditCommandsTest : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        // The parent class must be registered before EditProbe, which names it.
        TestEntity::rxInit();
        EditProbe::rxInit();
        // The probe's statics outlive a test, so what one test recorded or switched on would
        // otherwise reach the next.
        EditProbe::moments.clear();
        EditProbe::failsClone = false;
        EditProbe::failsTranslation = false;
        EditProbe::erasesWhenDrawn = false;
        EditProbe::catchesUpWhenDrawn = false;
        // The viewport is global as well, and VPOINT changes it.
        hostActiveViewport() = ActiveViewport{};
    }

    // Hands the entity to model space of the working drawing and closes it. From then on the
    // caller should go through the returned id and no longer use the pointer.
    AcDbObjectId append(AcDbEntity* entity) {
        AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space,
                       AcDbSymbolTable::lookUpRecord(drawing->blockTableId(), L"*Model_Space"),
                       AcDb::kForWrite);
        AcDbObjectId id;
        space->appendAcDbEntity(id, entity);
        // Both the block and the entity are open for write here; left open, they would stand in
        // the way of the command that the script runs next.
        space->close();
        entity->close();
        return id;
    }
    // Without a target the probe holds a null id, which stays null in its copy.
    AcDbObjectId probe(AcGePoint3d position, AcDbObjectId target = {}) {
        auto* entity = new EditProbe();
        entity->position = position;
        entity->target = target;
        return append(entity);
    }

    // Empties the transcript first, so that what a test finds in it was written by this script and
    // not by one before it.
    Run run(const std::wstring& script) {
        hostTranscript().clear();
        return runScript(script);
    }

    /// Every object of model space with its stream and erased flag.
    std::map<AcDbObjectId, std::pair<std::vector<Adesk::UInt8>, bool>> snapshot() const {
        std::map<AcDbObjectId, std::pair<std::vector<Adesk::UInt8>, bool>> states;
        for (const AcDbObjectId id : modelSpaceEntities())
            states[id] = stateOf(id);
        return states;
    }

    // Opens erased entities too, so an end can be read whatever the command did. An id that is no
    // line fails the expectation and gives the origin, without stopping the test.
    static AcGePoint3d lineEnd(AcDbObjectId id) {
        AcDbLine* line = nullptr;
        EXPECT_EQ(acdbOpenObject(line, id, AcDb::kForRead, true), Acad::eOk);
        if (line == nullptr)
            return {};
        const AcGePoint3d end = line->endPoint();
        line->close();
        return end;
    }
};

// Each case works on a line of its own, from (0,0) to (10,0), and checks the source, the lines
// added and then the undo.
TEST_F(HostEditCommandsTest, EachCommandChangesTheDrawingAndUndoPutsEveryStreamBack) {
    struct Case {
        const char* name;
        std::wstring script; // after the command name and the selection
        std::wstring command;
        AcGePoint3d sourceEnd;
        bool sourceErased;
        std::vector<AcGePoint3d> addedEnds; // the ends of the lines added
    };
    // Worked from the end (10,0): the move by (5,5) gives (15,5), a quarter turn about the origin
    // (0,10), doubling (20,0), and the mirror line y = 5 takes it to (10,10). The copy moved by
    // (0,5) ends at (10,5), while its source stays.
    const Case cases[] = {
        {"MOVE", L"0,0 5,5", L"MOVE", {15, 5, 0}, false, {}},
        {"ROTATE", L"0,0 90", L"ROTATE", {0, 10, 0}, false, {}},
        {"SCALE", L"0,0 2", L"SCALE", {20, 0, 0}, false, {}},
        {"MIRROR erasing the source", L"0,5 10,5 Yes", L"MIRROR", {10, 10, 0}, false, {}},
        {"MIRROR keeping the source",
         L"0,5 10,5 \"\"",
         L"MIRROR",
         {10, 0, 0},
         false,
         {{10, 10, 0}}},
        {"COPY", L"0,0 0,5", L"COPY", {10, 0, 0}, false, {{10, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
        // Taken after the append, so the source counts as already there and an id missing from the
        // map can only come from the command.
        const auto before = snapshot();
        const Run done = run(c.command + L" [" + handlePick(line) + L"] " + c.script);
        ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
        EXPECT_TRUE(lineEnd(line).isEqualTo(c.sourceEnd));
        std::vector<AcGePoint3d> added;
        for (const AcDbObjectId id : modelSpaceEntities())
            if (!before.contains(id))
                added.push_back(lineEnd(id));
        // Must stop the test when the counts differ, because the loop below indexes both lists.
        ASSERT_EQ(added.size(), c.addedEnds.size());
        for (size_t i = 0; i < added.size(); ++i)
            EXPECT_TRUE(added[i].isEqualTo(c.addedEnds[i]));

        // A single U has to take back the whole command, both the change to the source and the
        // entities added.
        ASSERT_TRUE(run(L"U").isOk);
        for (const auto& [id, state] : before)
            EXPECT_EQ(stateOf(id), state);
        // An added entity passes if it is gone from the block or is still listed but erased.
        for (const AcDbObjectId id : modelSpaceEntities())
            EXPECT_TRUE(before.contains(id) || stateOf(id).second) << "an added entity stays";
        ASSERT_TRUE(run(L"ERASE [" + handlePick(line) + L"]").isOk);
    }
}

// The outline is left open, so its three vertices make two lines, (0,0) to (10,0) and (10,0) to
// (10,5).
TEST_F(HostEditCommandsTest, ExplodeAddsThePartsToTheBlockAndErasesTheSourceUndoTakesThemBack) {
    auto* outline = new AcDbPolyline(3);
    outline->addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
    outline->addVertexAt(/*index=*/1, AcGePoint2d(10, 0));
    outline->addVertexAt(/*index=*/2, AcGePoint2d(10, 5));
    const AcDbObjectId polyline = append(outline);
    // Holds the erased flag along with the stream, so the comparison after the undo also shows
    // that the source is no longer erased.
    const auto before = snapshot();

    ASSERT_TRUE(run(L"EXPLODE [" + handlePick(polyline) + L"]").isOk);
    EXPECT_TRUE(stateOf(polyline).second);
    std::vector<AcGePoint3d> ends;
    for (const AcDbObjectId id : modelSpaceEntities())
        if (!before.contains(id))
            ends.push_back(lineEnd(id));
    ASSERT_EQ(ends.size(), 2u);
    // The parts come in the order of the vertices, so the second one ends at the last vertex.
    // lineEnd also fails here if a part is not a line.
    EXPECT_TRUE(ends[1].isEqualTo(AcGePoint3d(10, 5, 0)));

    ASSERT_TRUE(run(L"U").isOk);
    EXPECT_EQ(stateOf(polyline), before.at(polyline));
    for (const AcDbObjectId id : modelSpaceEntities())
        EXPECT_TRUE(before.contains(id) || stateOf(id).second);
}

TEST_F(HostEditCommandsTest, ARefusalIsWrittenAndLeavesTheEntityAsItWas) {
    const AcDbObjectId refusing = probe({1, 2, 0});
    const auto before = stateOf(refusing);
    struct Case {
        const char* name;
        std::wstring script;
        std::wstring status;
    };
    // Only the start of the status is compared, its number and the colon: 1 is what the probe
    // returns for a scaling, 2 what its base returns for exploding.
    const Case cases[] = {
        {"SCALE", L"SCALE [" + handlePick(refusing) + L"] 0,0 2", L"(1: "},
        {"EXPLODE", L"EXPLODE [" + handlePick(refusing) + L"]", L"(2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t entities = modelSpaceEntities().size();
        // A refusal by an entity is not a failure of the command: the script goes on and only the
        // transcript tells of it.
        ASSERT_TRUE(run(c.script).isOk);
        const std::wstring& transcript = hostTranscript().text();
        EXPECT_NE(
            transcript.find(L"Entity " + refusing.handle().asText() + L" refused " + c.status),
            std::wstring::npos)
            << std::string(transcript.begin(), transcript.end());
        EXPECT_EQ(stateOf(refusing), before);
        // An equal count shows that the refused EXPLODE added no parts.
        EXPECT_EQ(modelSpaceEntities().size(), entities);
    }
}

// The selection puts `pointing` before `partner`, so its copy is made before the copy it must name
// exists. That reference can be put right only after all the copies are made.
TEST_F(HostEditCommandsTest, CopiesCloseInFluxAndAreTransformedWithTheirIdsTranslated) {
    const AcDbObjectId outside = probe({9, 9, 0});
    const AcDbObjectId partner = probe({1, 0, 0});
    const AcDbObjectId pointing = probe({2, 0, 0}, partner);
    const AcDbObjectId pointingOut = probe({3, 0, 0}, outside);
    // Drops the closes that append itself caused, which would shift every index used below.
    EditProbe::moments.clear();
    const auto existing = snapshot();

    ASSERT_TRUE(run(L"COPY [" + handlePick(pointing) + L" " + handlePick(partner) + L" " +
                    handlePick(pointingOut) + L"] 0,0 0,5")
                    .isOk);
    std::vector<AcDbObjectId> copies;
    for (const AcDbObjectId id : modelSpaceEntities())
        if (!existing.contains(id))
            copies.push_back(id);
    ASSERT_EQ(copies.size(), 3u);
    // Each copy closes in flux, before any transform, once made and once
    // more from the write open its translation takes, its ids translated
    // then; each transform comes after, under COPY, out of the flux: the
    // copy of `pointing` names the copy of `partner`, the copy of
    // `pointingOut` still `outside`.
    ASSERT_EQ(EditProbe::moments.size(), 12u);
    // In the order of the selection: copies[0] is made from `pointing` and must name copies[1],
    // made from `partner`, which names nothing. `outside` was not selected, so copies[2] keeps it.
    const std::vector<AcDbObjectId> targets = {copies[1], AcDbObjectId::kNull, outside};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(EditProbe::moments[i].event, L"close");
        EXPECT_TRUE(EditProbe::moments[i].inFlux);
    }
    // Moments 0 to 2 are the closes after the making, 3 to 5 those after the translation, so the
    // targets are checked in the second group.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(EditProbe::moments[3 + i].target, targets[i]);
    // From 6 on each transform is followed by the close of the same copy, so the transforms stand
    // at 6, 8 and 10. With the six closes in flux that makes 12.
    for (size_t i = 0; i < 3; ++i) {
        const Moment& transform = EditProbe::moments[6 + 2 * i];
        EXPECT_EQ(transform.event, L"transform");
        EXPECT_EQ(transform.command, L"COPY");
        EXPECT_FALSE(transform.inFlux);
        EXPECT_EQ(transform.target, targets[i]);
    }
    TestEntity* copy = nullptr;
    ASSERT_EQ(acdbOpenObject(copy, copies[0], AcDb::kForRead), Acad::eOk);
    // The source stands at (2,0) and the copy is moved by (0,5).
    EXPECT_TRUE(copy->position.isEqualTo(AcGePoint3d(2, 5, 0)));
    copy->close();
}

// The first probe is named by the second, so there is a reference to translate. The failure comes
// at a different stage in each case, but must leave the same result.
TEST_F(HostEditCommandsTest, ACopyThatFailsAfterItsAppendLeavesNoCopyAndTransformsNothing) {
    const AcDbObjectId first = probe({1, 0, 0});
    const AcDbObjectId second = probe({2, 0, 0}, first);
    struct Case {
        const char* name;
        bool failsClone;
        bool failsTranslation;
    };
    const Case cases[] = {
        {"a clone fails", true, false},
        {"a translation fails", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProbe::failsClone = c.failsClone;
        EditProbe::failsTranslation = c.failsTranslation;
        EditProbe::moments.clear();
        // Taken anew for each case, so that whatever the case before left in the block is not
        // counted as a new copy.
        const auto before = snapshot();

        const Run done =
            run(L"COPY [" + handlePick(first) + L" " + handlePick(second) + L"] 0,0 0,5");
        // Switched off before anything is checked, so the failure is confined to the command.
        EditProbe::failsClone = false;
        EditProbe::failsTranslation = false;
        // Unlike an entity that refuses a transform, a copy that cannot be completed fails the
        // whole command.
        EXPECT_FALSE(done.isOk);
        for (const AcDbObjectId id : modelSpaceEntities())
            EXPECT_TRUE(before.contains(id) || stateOf(id).second) << "a copy is left";
        // No transform may be seen even for the copy that was made without trouble: moving begins
        // only when all copies are complete.
        for (const Moment& moment : EditProbe::moments)
            EXPECT_NE(moment.event, L"transform");
        for (const auto& [id, state] : before)
            EXPECT_EQ(stateOf(id), state);
    }
}

TEST_F(HostEditCommandsTest, RotateTurnsAboutTheZAxisOfTheCurrentUcs) {
    // A UCS whose Z axis is the world Y: a quarter turn about it takes the world X to -Z.
    AcGeMatrix3d ucs;
    // The UCS axes X, Y and Z are the world Z, X and Y. Z cross X is Y, so the system is
    // right-handed.
    ucs.setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0),
                       AcGeVector3d(0, 1, 0));
    // Emptied so that the count below covers this one call.
    recordedUcsChanges().clear();
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    ASSERT_EQ(recordedUcsChanges().size(), 1u);
    AcGeMatrix3d current;
    ASSERT_EQ(acedGetCurrentUCS(current), Acad::eOk);
    EXPECT_TRUE(current.isEqualTo(ucs));

    const AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    ASSERT_TRUE(run(L"ROTATE [" + handlePick(line) + L"] 0,0 90").isOk);
    // A turn about the world Z would have ended at (0,10,0), so this end shows that the axis came
    // from the UCS.
    EXPECT_TRUE(lineEnd(line).isEqualTo(AcGePoint3d(0, 0, -10)));
}

TEST_F(HostEditCommandsTest, AnEntityDrawnByRegenMayEraseItselfAndUndoBringsItBack) {
    const AcDbObjectId self = probe({1, 1, 0});
    const auto before = stateOf(self);
    EditProbe::erasesWhenDrawn = true;
    ASSERT_TRUE(run(L"REGEN").isOk);
    EXPECT_TRUE(stateOf(self).second);
    // Switched off before the undo, so that a drawing made during it or after it cannot erase the
    // probe again.
    EditProbe::erasesWhenDrawn = false;
    ASSERT_TRUE(run(L"U").isOk);
    EXPECT_EQ(stateOf(self), before);
}

TEST_F(HostEditCommandsTest, AStretchThatFindsNothingChangesNoEntityThatCatchesUpWhenDrawn) {
    // What follows an edit only when next drawn follows it when the command
    // that edited it ends, hidden or not. A stretch draws every entity to
    // learn its reach: one whose window finds nothing ends having changed
    // nothing, and the point after it is refused.
    EditProbe::catchesUpWhenDrawn = true;
    const AcDbObjectId hidden = probe({0, 0, 0});
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, hidden, AcDb::kForWrite), Acad::eOk);
    // Hidden, so an ordinary redraw is not what makes it follow the move.
    entity->setVisibility(AcDb::kInvisible);
    entity->close();
    ASSERT_TRUE(run(L"MOVE [" + handlePick(hidden) + L"] 0,0 5,5").isOk);
    // The move must have been followed by now. Were it still pending, the drawing that STRETCH
    // does to measure would change the position from (0,0) to (5,5), and the snapshots would
    // differ.
    const auto moved = snapshot();
    // The window from (100,100) to (110,110) lies far from the probe's line, (5,5) to (6,5), so
    // the command ends without asking for a base point.
    EXPECT_FALSE(run(L"STRETCH 100,100 110,110 105,105").isOk);
    EXPECT_EQ(snapshot(), moved);
}

TEST_F(HostEditCommandsTest, VpointSetsTheViewDirection) {
    ASSERT_TRUE(run(L"VPOINT 1,-1,1").isOk);
    // The direction is kept at unit length, here about (0.577, -0.577, 0.577).
    EXPECT_TRUE(hostActiveViewport().viewDirection.isEqualTo(AcGeVector3d(1, -1, 1).normal()));
    // A zero vector has no direction, so the command has to fail.
    EXPECT_FALSE(run(L"VPOINT 0,0,0").isOk);
}

TEST_F(HostEditCommandsTest, LineArcCircleAndEllipseAddTheirCurves) {
    // Six entities: two lines from three points, ended by Enter, then an arc, a circle and two
    // ellipses. Each ellipse takes its centre, the end of one axis and the half-length of the
    // other.
    ASSERT_TRUE(run(L"LINE 0,0 4,0 4,3 \"\"\nARC 0,0 1,1 2,0\nCIRCLE 5,5 2\n"
                    L"ELLIPSE 0,0 4,0 1\nELLIPSE 0,0 1,0 2\n")
                    .isOk);
    const std::vector<AcDbObjectId> ids = modelSpaceEntities();
    ASSERT_EQ(ids.size(), 6u);
    std::vector<std::wstring> made;
    for (const AcDbObjectId id : ids) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
        // Added before the checks, so made.size() is the place of this entity counted from 1. The
        // checks below rely on it.
        made.emplace_back(entity->isA()->name());
        if (const AcDbLine* line = AcDbLine::cast(entity); line && made.size() == 2) {
            EXPECT_EQ(line->startPoint(), AcGePoint3d(4, 0, 0));
            EXPECT_EQ(line->endPoint(), AcGePoint3d(4, 3, 0));
        }
        if (const AcDbArc* arc = AcDbArc::cast(entity)) {
            // The circle through (0,0), (1,1) and (2,0) has its centre at (1,0) and a radius of 1.
            EXPECT_TRUE(arc->center().isEqualTo(AcGePoint3d(1, 0, 0)));
            EXPECT_NEAR(arc->radius(), 1.0, 1e-12);
            AcGePoint3d start;
            arc->getStartPoint(start);
            // Either end may be the start, since that depends on the direction in which the arc is
            // stored.
            EXPECT_TRUE(start.isEqualTo(AcGePoint3d(2, 0, 0)) ||
                        start.isEqualTo(AcGePoint3d(0, 0, 0)));
        }
        if (const AcDbCircle* circle = AcDbCircle::cast(entity)) {
            EXPECT_EQ(circle->center(), AcGePoint3d(5, 5, 0));
            EXPECT_EQ(circle->radius(), 2.0);
        }
        if (const AcDbEllipse* ellipse = AcDbEllipse::cast(entity)) {
            // The first ellipse has half-axes 4 and 1, a ratio of 0.25. The second is given 1 and
            // then 2: the longer becomes the major axis, so it turns to Y, and the ratio is 0.5
            // rather than 2.
            const bool first = made.size() == 5;
            EXPECT_TRUE(ellipse->majorAxis().isEqualTo(first ? AcGeVector3d(4, 0, 0)
                                                             : AcGeVector3d(0, 2, 0)));
            EXPECT_NEAR(ellipse->radiusRatio(), first ? 0.25 : 0.5, 1e-12);
        }
        entity->close();
    }
    EXPECT_EQ(made, (std::vector<std::wstring>{L"AcDbLine", L"AcDbLine", L"AcDbArc", L"AcDbCircle",
                                               L"AcDbEllipse", L"AcDbEllipse"}));
    EXPECT_FALSE(run(L"CIRCLE 0,0 0").isOk) << "a radius of 0";
}

} // namespace
