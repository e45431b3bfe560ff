// Placements in a formwork cut under commands run from scripts: each of the
// host's editing commands reaches the placement under its own name, a copy
// joins the cut, and UNDO puts every stream back and takes the copies away;
// the bar module's placing command places into the actual cut of the current
// formwork element.
#include "tests/support/PlacementDrawing.h"
#include "tests/support/ScriptSession.h"

#include "core/ProductRelease.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"
#include "standins/omrcbar/BarFilingCommand.h"

#include "host/db/AcDbDatabase.h"
#include "host/ed/AcEdCommandStack.h"
#include "host/ed/HostVariables.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// What a CommandProbe heard: the operation and the command it ran under.
struct Heard {
    // One of "transform", "clone" or "explode", as passed by the overrides of CommandProbe.
    std::wstring operation;
    // The text of CMDNAMES at the moment of the call, or "(none)" if the variable is missing or
    // holds no string.
    std::wstring command;
    // Lets a whole recording be compared with an expected vector, which checks the order and the
    // number of calls as well.
    bool operator==(const Heard&) const = default;
};

/// A placement that records the command name it reads from `CMDNAMES` when
/// it is transformed, copied or exploded; copies are probes too.
class CommandProbe : public OmRcBarReference {
public:
    using OmRcBarReference::OmRcBarReference;

    // Looks the class up by name, so rxInit must have registered it before a probe is asked for
    // its class.
    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"CommandProbe")); }
    // Reports the probe's own class and not its base's, so that code creating an object by class
    // reaches the factory given in rxInit.
    AcRxClass* isA() const override { return desc(); }
    static void rxInit() {
        // The parent is given by name, which is why SetUp registers the bar classes before it
        // calls this.
        newAcRxClass(L"CommandProbe", L"OmRcBarReference", /*dwgVersion=*/1,
                     /*maintenanceVersion=*/0, /*proxyFlags=*/0,
                     [] { return static_cast<AcRxObject*>(new CommandProbe()); });
    }

    // Shared by all probes, since a copy is created by the host and could not be handed a recorder
    // of its own. It outlives a test, so it is cleared in SetUp and again before each case.
    static inline std::vector<Heard> heard;

protected:
    // Records first and then passes the call on, so an operation that the base class refuses, such
    // as a uniform scaling, is heard all the same.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override {
        hear(L"transform");
        return OmRcBarReference::subTransformBy(xform);
    }
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   Adesk::Boolean isPrimary) const override {
        // The source records the cloning, not the copy; a transform that follows is recorded by
        // whichever probe it is applied to.
        hear(L"clone");
        return OmRcBarReference::subDeepClone(owner, clone, idMap, isPrimary);
    }
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override {
        hear(L"explode");
        return OmRcBarReference::subExplode(entitySet);
    }

private:
    static void hear(const wchar_t* operation) {
        // Both steps can come up empty: the variable may be unset, or its value may be of another
        // type. Either way name is null and "(none)" is recorded.
        const HostVariables::Value* value = hostVariables().find(L"CMDNAMES");
        const auto* name = value != nullptr ? std::get_if<std::wstring>(value) : nullptr;
        heard.push_back({operation, name != nullptr ? *name : L"(none)"});
    }
};

/// The stand-in base module's setter of the current formwork element.
using SetActualFormworkFunction = void (*)(AcDbObjectId);

/// A script session whose drawing holds a filed bar of item 5, a formwork
/// and one of its cuts, which records what the placements tell it.
class PlacementCommandsTest : public ScriptSession {
protected:
    // The order matters: classes are registered before objects of them are created, the probe's
    // class after its base, and the formwork is filed before the cut because the cut stores its
    // id.
    void SetUp() override {
        ScriptSession::SetUp();
        registerBarClasses();
        registerFormworkClasses();
        CommandProbe::rxInit();
        CommandProbe::heard.clear();
        registerBarPlacingCommands(kCommandGroup);
        definitionId = fileDefinitionIn(db(), makeBar({{0, 0, 0}, {1000, 0, 0}}, L"5"));
        formworkId = appendToModelSpace(new OmRcFormwork());
        auto* cut = new ChangingCut();
        // Set while the cut is still a plain new object; once appended, it would have to be opened
        // for write.
        cut->setFormworkId(formworkId);
        cutId = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        ASSERT_EQ(formwork.openStatus(), Acad::eOk);
        // The second half of the link: the cut names the formwork, and the formwork lists the cut.
        formwork->cutIds.append(cutId);
    }

    void TearDown() override {
        // The group is registered anew by each SetUp, so it is taken off the command stack before
        // the session itself is torn down.
        acedRegCmds->removeGroup(kCommandGroup);
        ScriptSession::TearDown();
    }

    static constexpr const ACHAR* kCommandGroup = L"PLACEMENT_COMMANDS_TEST";

    Run run(const std::wstring& script) {
        // Text found in the transcript after a run therefore belongs to that script alone.
        hostTranscript().clear();
        return runScript(script);
    }

    /// A CommandProbe of the bar in the cut, listed by it, at `origin`.
    AcDbObjectId addProbe(const AcGePoint3d& origin) {
        // The probe gets the cut's id through its constructor, and the cut's own list is extended
        // by hand below, so both sides of the link are in place before a command runs.
        const AcDbObjectId id =
            appendToModelSpace(new CommandProbe(origin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                AcGeVector3d::kZAxis, cutId, definitionId,
                                                /*covers=*/nullptr, /*scale=*/1.0));
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        EXPECT_EQ(cut.openStatus(), Acad::eOk);
        cut->barReferences.append(id);
        return id;
    }

    AcDbObjectIdArray placementsOfCut() const {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        EXPECT_EQ(cut.openStatus(), Acad::eOk);
        // A cut that did not open gives an empty list, so that the failed expectation above is not
        // followed by a null dereference.
        return cut.openStatus() == Acad::eOk ? cut->barReferences : AcDbObjectIdArray();
    }

    /// Every object the commands may touch, with its stream and erased flag.
    std::map<AcDbObjectId, std::pair<std::vector<Adesk::UInt8>, bool>> snapshot() const {
        // The cut and the formwork are model space entities and come in through the loop; the
        // definition is added by its id. A change to the cut's list is therefore part of what UNDO
        // has to put back.
        std::map<AcDbObjectId, std::pair<std::vector<Adesk::UInt8>, bool>> states;
        for (const AcDbObjectId id : modelSpaceEntities())
            states[id] = stateOf(id);
        states[definitionId] = stateOf(definitionId);
        return states;
    }

    AcDbObjectId definitionId;
    AcDbObjectId formworkId;
    AcDbObjectId cutId;
};

// One probe serves all cases. Each case ends with U and a check that everything is as before, so
// the next one starts from the same state.
TEST_F(PlacementCommandsTest, EachEditingCommandReachesThePlacementUnderItsNameAndUndoesWhole) {
    struct Case {
        const char* name;
        std::wstring command;
        std::wstring script; // after the command name and the selection
        std::vector<std::wstring> operations;
        bool copies;
    };
    // MIRROR appears twice because its last answer decides what is heard: "Yes" transforms the
    // source itself, while the empty answer gives a clone followed by a transform. The refused
    // commands still expect one operation, since the probe records before the base class answers,
    // and they add no object.
    const Case cases[] = {
        {"MOVE", L"MOVE", L"0,0 5,7", {L"transform"}, false},
        {"ROTATE", L"ROTATE", L"0,0 90", {L"transform"}, false},
        {"MIRROR erasing the source", L"MIRROR", L"0,100 10,100 Yes", {L"transform"}, false},
        {"MIRROR keeping the source",
         L"MIRROR",
         L"0,100 10,100 \"\"",
         {L"clone", L"transform"},
         true},
        {"COPY", L"COPY", L"0,0 0,5", {L"clone", L"transform"}, true},
        {"SCALE (refused)", L"SCALE", L"0,0 2", {L"transform"}, false},
        {"EXPLODE (refused)", L"EXPLODE", L"", {L"explode"}, false},
    };
    const AcDbObjectId placement = addProbe({100, 200, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandProbe::heard.clear();
        // Taken right before the command. It serves twice: ids missing from it are the copies, and
        // its states are what UNDO must restore.
        const auto before = snapshot();
        const Run done = run(c.command + L" [" + handlePick(placement) + L"] " + c.script + L"\n");
        ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());

        std::vector<Heard> expected;
        // The command name is the same for all operations of a case: in a COPY, both the clone and
        // the transform must read "COPY".
        for (const std::wstring& operation : c.operations)
            expected.push_back({operation, c.command});
        EXPECT_EQ(CommandProbe::heard, expected);
        std::vector<AcDbObjectId> added;
        // Compares ids and not counts, so the new object itself is at hand for the checks below.
        for (const AcDbObjectId id : modelSpaceEntities())
            if (!before.contains(id))
                added.push_back(id);
        // Ends the test on a wrong count, before front() could be called on an empty vector.
        ASSERT_EQ(added.size(), c.copies ? 1U : 0U);
        if (c.copies) {
            EXPECT_TRUE(placementsOfCut().contains(added.front())) << "the copy joins the cut";
            // Scoped to this block so that the copy is closed again before U runs.
            AcDbObjectPointer<OmRcBarReference> copy(added.front(), AcDb::kForRead);
            ASSERT_EQ(copy.openStatus(), Acad::eOk);
            EXPECT_EQ(copy->getOwnerId(), cutId);
        }

        ASSERT_TRUE(run(L"U\n").isOk);
        // Compares the filed stream together with the erased flag, so an object that comes back
        // with other contents fails as well.
        for (const auto& [id, state] : before)
            EXPECT_EQ(stateOf(id), state);
        // An undone append leaves the object in the database with its erased flag set, so its id
        // can still be read here.
        for (const AcDbObjectId id : added)
            EXPECT_TRUE(stateOf(id).second) << "UNDO erases the copy";
    }
}

TEST_F(PlacementCommandsTest, ErasingANamedCutErasesItsPlacementsAndUndoBringsThemBack) {
    {
        // The block closes the cut before the script runs; ERASE could not open it while it is
        // held for write here.
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        cut->setName(L"Wall");
    }
    std::vector<AcDbObjectId> probes;
    // Several placements at different places, x = 0, 100, 200 and 300, so that the order of the
    // restored list can be checked too.
    for (int i = 0; i < 4; ++i)
        probes.push_back(addProbe({100.0 * i, 0, 0}));
    const Run erased = run(L"ERASE [" + handlePick(cutId) + L"]\n");
    ASSERT_TRUE(erased.isOk) << std::string(erased.diagnostic.begin(), erased.diagnostic.end());
    for (const AcDbObjectId id : probes)
        EXPECT_TRUE(stateOf(id).second) << "erased with the cut";
    ASSERT_TRUE(run(L"U\n").isOk);
    EXPECT_FALSE(stateOf(cutId).second);
    for (const AcDbObjectId id : probes)
        EXPECT_FALSE(stateOf(id).second) << "back with the cut";
    const AcDbObjectIdArray listed = placementsOfCut();
    // Compared as sequences: each placement must be listed once and in its old order, with no
    // duplicates added by the undo.
    EXPECT_EQ(std::vector<AcDbObjectId>(listed.begin(), listed.end()), probes);
}

/// Makes a formwork the current formwork element of the stand-in base
/// module while it lives; none afterwards.
class CurrentFormwork {
public:
    // The module is already loaded here, as base has a default initializer that runs before the
    // constructor's body. A missing setter fails the test without a call through null.
    explicit CurrentFormwork(AcDbObjectId formworkId) {
        const auto set = setter();
        EXPECT_NE(set, nullptr);
        if (set != nullptr)
            set(formworkId);
    }
    ~CurrentFormwork() {
        // The current element is reset first, because the setter is code inside the module and
        // cannot be called after FreeLibrary.
        if (const auto set = setter())
            set(AcDbObjectId::kNull);
        FreeLibrary(base);
    }
    // A copy would release the module a second time and clear the current element too early.
    CurrentFormwork(const CurrentFormwork&) = delete;
    CurrentFormwork& operator=(const CurrentFormwork&) = delete;

private:
    SetActualFormworkFunction setter() const {
        // Gives null both for a module that did not load and for a missing export; each caller
        // checks for it.
        return reinterpret_cast<SetActualFormworkFunction>(
            base != nullptr ? GetProcAddress(base, "SetActualFormwork") : nullptr);
    }

    HMODULE base = LoadLibraryW(baseModuleFileName());
};

TEST_F(PlacementCommandsTest, PlacingJoinsTheActualCutOfTheCurrentFormworkElement) {
    const CurrentFormwork current(formworkId);
    struct Case {
        const char* name;
        AcDbObjectId actualCut;
    };
    // Without an actual cut first: the definition lists the cut from the
    // first placement in it on.
    const Case cases[] = {
        {"a formwork without an actual cut", AcDbObjectId::kNull},
        {"the formwork's actual cut", cutId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The formwork is closed at the end of this block, before the command needs to read
            // its actual cut.
            AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
            ASSERT_EQ(formwork.openStatus(), Acad::eOk);
            formwork->actualCut = c.actualCut;
        }
        const std::vector<AcDbObjectId> before = modelSpaceEntities();
        // Item 5 is the bar filed in SetUp. The first point, 100,200, is the origin expected of
        // the placement below.
        ASSERT_TRUE(run(L"OMRCPLACE 5 100,200 100,300\n").isOk);
        EXPECT_NE(hostTranscript().text().find(L"Item 5 placed\n"), std::wstring::npos);
        const std::vector<AcDbObjectId> after = modelSpaceEntities();
        ASSERT_EQ(after.size(), before.size() + 1);
        // The new object was appended last, so it is the last one listed; the size check above
        // makes sure there is exactly one.
        const AcDbObjectId placed = after.back();
        {
            AcDbObjectPointer<OmRcBarReference> placement(placed, AcDb::kForRead);
            ASSERT_EQ(placement.openStatus(), Acad::eOk);
            EXPECT_EQ(placement->getOwnerId(), c.actualCut);
            AcGePoint3d origin;
            placement->getOrigin(&origin, /*barIndex=*/0);
            EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(100, 200, 0)));
        }
        // Membership has to follow the actual cut: without one the placement is in no list, with
        // one it is in that cut's list.
        EXPECT_EQ(placementsOfCut().contains(placed), !c.actualCut.isNull());
        AcDbObjectIdArray owners;
        {
            OpenDefinition definition(definitionId, AcDb::kForRead);
            definition->getOwnerIds(owners);
        }
        EXPECT_EQ(owners.contains(cutId), !c.actualCut.isNull())
            << "the definition lists the cut it is placed in";
    }
}

} // namespace
