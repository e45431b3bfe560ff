// The cut-view module's reactors attached as the module attaches them,
// hearing the host's commands: what each command leaves in the batch when it
// ends, before the end-of-command pass empties it.
#include "tests/support/BarDrawing.h"
#include "tests/support/BarUsers.h"
#include "tests/support/ScriptSession.h"

#include "bar/placement/OmRcBarReference.h"
#include "cuts/BarCutClasses.h"
#include "cutview/CutViewClasses.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/UpdateBatch.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "modules/miradex/MiradexApplication.h"
#include "modules/miradex/MiradexDocReact.h"
#include "modules/miradex/MiradexReactors.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// Added after the module's editor reactor: keeps the number of placement
/// changes the batch holds when a command ends, and whether recording was
/// suspended while it ran.
class BatchProbe : public AcEditorReactor {
public:
    void commandWillStart(const ACHAR*) override { look(); }
    void commandEnded(const ACHAR*) override { look(); }
    void look() {
        const UpdateBatch& batch = cutViewDocReactor()->currentBatch();
        changes = batch.referenceChanges.length();
        suspended = batch.isRecordingSuspended();
    }
    // A length is not negative, so a -1 still here means that the probe heard no command.
    int changes = -1;
    bool suspended = false;
};

// A scripted session over a drawing with one formwork, one formwork cut and one bar placement.
// SetUp attaches the module's two reactors and the probe itself, and the tests then run commands
// as script text and look at what the reactors made of them.
class MiradexReactorsCommand : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        registerBarClasses();
        registerFormworkClasses();
        registerBarCutClasses();
        registerCutViewClasses();
        // The order follows the ids: the cut needs the id of the formwork, and the placement needs
        // those of the cut and the definition.
        const AcDbObjectId definitionId =
            fileDefinitionIn(db(), makeBar({{0, 0, 0}, {1000, 0, 0}}, L"5"));
        const AcDbObjectId formworkId = appendToModelSpace(new OmRcFormwork());
        auto* cut = new OmRcFormworkCut();
        cut->setFormworkId(formworkId);
        cut->setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis);
        const AcDbObjectId cutId = appendToModelSpace(cut);
        placementId = appendToModelSpace(new OmRcBarReference(
            AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
            cutId, definitionId, /*covers=*/nullptr, /*scale=*/1.0));
        {
            // The placement already names the cut; this fills the opposite link, so that the cut
            // lists the placement too. The inner scope closes the cut before the database reactor
            // is attached, and the set-up is therefore not heard as a modification.
            AcDbObjectPointer<OmRcFormworkCut> owner(cutId, AcDb::kForWrite);
            owner->barReferences.append(placementId);
        }
        initCutViewApplication();
        db()->addReactor(&refReactor);
        acedEditor->addReactor(&editorReactor);
        acedEditor->addReactor(&probe);
    }
    void TearDown() override {
        // The reactors are members of the fixture, so they must be off the host's lists before the
        // fixture is destroyed, or the host would call objects that are gone. They come off in the
        // reverse of the order they went on.
        acedEditor->removeReactor(&probe);
        acedEditor->removeReactor(&editorReactor);
        db()->removeReactor(&refReactor);
        unloadCutViewApplication();
        undoCommandRunning = false;
        ScriptSession::TearDown();
    }

    OmRcRefReactor refReactor;
    OmRcEdReactor editorReactor;
    BatchProbe probe;
    AcDbObjectId placementId;
};

// The rows run in order on one drawing, each starting from what the row before left. UNDO takes
// back the MOVE and must record nothing, and ERASE comes last because a later row could no longer
// pick the placement.
TEST_F(MiradexReactorsCommand, RecordingOneTable) {
    struct Case {
        std::wstring script;
        int changes;
    };
    const std::wstring placement = L"[" + handlePick(placementId) + L"]";
    const Case cases[] = {
        {L"MOVE " + placement + L" 0,0 0,100\n", 1}, {L"UNDO 1\n", 0},
        {L"ROTATE " + placement + L" 0,0 90\n", 1},  {L"COPY " + placement + L" 0,0 0,500\n", 1},
        {L"ERASE " + placement + L"\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script.begin(), c.script.end()));
        // Without this, a row whose command never reached the probe could pass on the count of the
        // row before: ROTATE and the COPY after it both expect 1.
        probe.changes = -1;
        const Run done = runScript(c.script);
        ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
        EXPECT_EQ(probe.changes, c.changes);
        EXPECT_FALSE(cutViewDocReactor()->currentBatch().isRecordingSuspended());
        EXPECT_FALSE(undoCommandRunning);
    }
}

/// COPY of a view alone copies its title text with it, and the copy takes
/// the next section name into its own title.
TEST_F(MiradexReactorsCommand, ACopiedViewBringsItsTitleTextWithTheNextName) {
    const AcDbObjectId titleId =
        appendToModelSpace(new AcDbText(AcGePoint3d(0, -10, 0), L"SECTION A"));
    auto* view = new Miradex();
    view->cut2dIds.append(
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(50, 20, 0))));
    view->setSectionName(new ACHAR[2]{L'A', L'\0'});
    view->setTitleStyle(3);
    view->setTitlePrefix(L"SECTION");
    view->setTitleBody(L"A");
    view->setTitleTextId(titleId);
    const AcDbObjectId viewId = appendToModelSpace(view);
    // Taken before the copy, so that new entities can be told from old ones by their ids.
    const std::vector<AcDbObjectId> before = modelSpaceEntities();

    const Run done = runScript(L"COPY [" + handlePick(viewId) + L"] 0,0 100,0\n");
    ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
    AcDbObjectId viewCopy;
    // The copied title is new as well, but it does not open as a Miradex, so only the copy of the
    // view ends up in viewCopy.
    for (const AcDbObjectId id : modelSpaceEntities())
        if (std::find(before.begin(), before.end(), id) == before.end() &&
            AcDbObjectPointer<Miradex>(id, AcDb::kForRead).openStatus() == Acad::eOk)
            viewCopy = id;
    AcDbObjectPointer<Miradex> copied(viewCopy, AcDb::kForRead);
    ASSERT_EQ(copied.openStatus(), Acad::eOk);
    EXPECT_EQ(std::wstring(copied->getSectionName()), L"B");
    const AcDbObjectId titleCopy = copied->getTitleTextId();
    // The script picked the view alone, so an unchanged id would mean that the copy still shares
    // the text of the original.
    ASSERT_NE(titleCopy, titleId);
    AcDbObjectPointer<AcDbText> title(titleCopy, AcDb::kForRead);
    ASSERT_EQ(title.openStatus(), Acad::eOk);
    EXPECT_EQ(std::wstring(title->textStringConst()), L"SECTION B");
}

/// REGEN erases every cut view whose limits collapse to a point.
TEST_F(MiradexReactorsCommand, RegenErasesTheViewsThatShowNothing) {
    // Adds a view whose one 2D cut is a line from (5, 5) to the given point. The same point again
    // gives an extent of zero, while (50, 20) gives one of 45 by 15.
    const auto addView = [this](const AcGePoint3d& to) {
        auto* view = new Miradex();
        view->cut2dIds.append(appendToModelSpace(new AcDbLine(AcGePoint3d(5, 5, 0), to)));
        return appendToModelSpace(view);
    };
    const AcDbObjectId collapsed = addView(AcGePoint3d(5, 5, 0));
    const AcDbObjectId shown = addView(AcGePoint3d(50, 20, 0));
    const Run done = runScript(L"REGEN\n");
    ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
    EXPECT_TRUE(stateOf(collapsed).second);
    EXPECT_FALSE(stateOf(shown).second);
    AcDbObjectPointer<Miradex> view(shown, AcDb::kForRead);
    ASSERT_NE(view->limits, nullptr);
    EXPECT_EQ(view->limits->length(), 4);
}

} // namespace
