// A cut view following its bars through the host's commands: a moved
// placement takes its bar cut along, and UNDO restores what the move changed.
#include "tests/support/BarDrawing.h"
#include "tests/support/BarUsers.h"
#include "tests/support/ScriptSession.h"

#include "bar/placement/OmRcBarReference.h"
#include "cuts/BarCutClasses.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewClasses.h"
#include "cutview/Miradex.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/UndoRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// A bar along world X from the origin to (1000, 0, 0), placed in a
/// formwork cut lying in z = 0, and a view of the formwork across it at
/// x = 500, 10 deep, showing a formwork cut in that plane.
class MiradexChangesCommand : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        registerBarClasses();
        registerFormworkClasses();
        registerBarCutClasses();
        registerCutViewClasses();
        definitionId = fileDefinitionIn(db(), makeBar({{0, 0, 0}, {1000, 0, 0}}, L"5"));
        const AcDbObjectId formworkId = appendToModelSpace(new OmRcFormwork());
        ownerCutId =
            addCut(formworkId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
        addCut(formworkId, AcGePoint3d(500, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        placementId = addPlacement(AcGePoint3d::kOrigin);
        auto* view = new Miradex();
        view->formworkId = formworkId;
        view->origin = AcGePoint3d(0, 3000, 0);
        view->xAxis = AcGeVector3d::kXAxis;
        view->yAxis = AcGeVector3d::kYAxis;
        view->zAxis = AcGeVector3d::kZAxis;
        viewId = appendToModelSpace(view);
        {
            AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
            formwork->cutViewIds.append(viewId);
        }
        ASSERT_EQ(regenerate(), 1);
        AcDbObjectPointer<Miradex> opened(viewId, AcDb::kForRead);
        barCutId = opened->barCutIds[0];
    }

    /// A placement of the bar at `at`, along world X, in the owner cut.
    AcDbObjectId addPlacement(const AcGePoint3d& at) {
        const AcDbObjectId id = appendToModelSpace(new OmRcBarReference(
            at, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, ownerCutId,
            definitionId, /*covers=*/nullptr, /*scale=*/1.0));
        AcDbObjectPointer<OmRcFormworkCut> owner(ownerCutId, AcDb::kForWrite);
        owner->barReferences.append(id);
        return id;
    }

    /// Cuts the bars anew across x = 500; how many bar cuts the view lists.
    int regenerate() {
        AcDbObjectPointer<Miradex> opened(viewId, AcDb::kForWrite);
        EXPECT_EQ(opened->regenerate(AcGePlane(AcGePoint3d(500, 0, 0), AcGeVector3d::kXAxis),
                                     AcGeVector3d(10, 0, 0), false),
                  Acad::eOk);
        return opened->barCutIds.length();
    }

    AcDbObjectId addCut(AcDbObjectId formworkId, const AcGePoint3d& origin, const AcGeVector3d& x,
                        const AcGeVector3d& y) {
        auto* cut = new OmRcFormworkCut();
        cut->setFormworkId(formworkId);
        cut->setCoordSystem(origin, x, y, x.crossProduct(y));
        const AcDbObjectId cutId = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        formwork->cutIds.append(cutId);
        return cutId;
    }

    void run(const std::wstring& script) {
        const Run done = runScript(script);
        ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
    }

    std::vector<std::pair<std::vector<Adesk::UInt8>, bool>> streams() const {
        return {stateOf(placementId), stateOf(barCutId), stateOf(viewId)};
    }

    AcDbObjectId definitionId;
    AcDbObjectId ownerCutId;
    AcDbObjectId placementId;
    AcDbObjectId viewId;
    AcDbObjectId barCutId;
};

TEST_F(MiradexChangesCommand, AMovedPlacementKeepsItsBarCutWhichFollowsAndUndoRestoresThem) {
    const auto before = streams();
    run(L"MOVE [" + handlePick(placementId) + L"] 0,0 0,100\n");
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        EXPECT_EQ(std::vector<AcDbObjectId>(view->barCutIds.begin(), view->barCutIds.end()),
                  std::vector<AcDbObjectId>{barCutId});
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        AcGeMatrix3d moved;
        placement->getBarPlacement(/*barIndex=*/0, &moved);
        EXPECT_TRUE(moved.translation().isEqualTo(AcGeVector3d(0, 100, 0)));
        AcDbObjectPointer<OmRcBarCut> cut(barCutId, AcDb::kForRead);
        ASSERT_EQ(cut.openStatus(), Acad::eOk);
        EXPECT_TRUE(cut->placementMatrix.isEqualTo(moved)) << "the cut follows its bar";
        EXPECT_EQ(std::vector<AcDbObjectId>(placement->getCutIds()->begin(),
                                            placement->getCutIds()->end()),
                  std::vector<AcDbObjectId>{barCutId});
    }
    ASSERT_NE(stateOf(barCutId), before[1]);

    run(L"UNDO 1\n");
    EXPECT_EQ(streams(), before);
}

// A command that changes one bar of a viewed element writes that bar's cuts
// alone, whatever it is named: the cuts of the bars it left are neither
// opened for write nor filed in its undo step, however many the view shows.
TEST_F(MiradexChangesCommand, AnEditOfOneBarWritesItsOwnCutsAloneWhateverItsName) {
    std::vector<AcDbObjectId> placements{placementId};
    for (int i = 1; i <= 4; ++i)
        placements.push_back(addPlacement(AcGePoint3d(0, 200.0 * i, 0)));
    ASSERT_EQ(regenerate(), 5);
    const AcDbObjectId edited = placements[2];
    const std::wstring picked = L"[" + handlePick(edited) + L"]";
    for (const std::wstring& script :
         {L"COPY " + picked + L" 0,0 0,100\n", L"ROTATE " + picked + L" 500,400 1\n",
          L"MIRROR " + picked + L" 0,450 1000,450 \"\"\n", L"MOVE " + picked + L" 0,0 0,10\n"}) {
        SCOPED_TRACE(std::string(script.begin(), script.end()));
        const Adesk::UInt64 handlesBefore = db()->handseed().asUInt64();
        run(script);
        std::vector<AcDbObjectId> writtenCuts;
        for (const AcDbObjectId id : UndoRecorder::instance().recordedInLastGroup()) {
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk)
                continue;
            const AcDbObjectId of = cut->getPlacementId();
            EXPECT_TRUE(of == edited || of.handle().asUInt64() >= handlesBefore)
                << "a cut of an untouched bar was written";
            writtenCuts.push_back(id);
        }
        EXPECT_FALSE(writtenCuts.empty()) << "the edited bar's cut follows it";
    }
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    EXPECT_EQ(view->barCutIds.length(), 7) << "the copy and the mirrored copy are cut";
}

} // namespace
