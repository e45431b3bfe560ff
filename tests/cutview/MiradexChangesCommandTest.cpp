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
        const AcDbObjectId definitionId =
            fileDefinitionIn(db(), makeBar({{0, 0, 0}, {1000, 0, 0}}, L"5"));
        const AcDbObjectId formworkId = appendToModelSpace(new OmRcFormwork());
        const AcDbObjectId ownerCutId =
            addCut(formworkId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
        addCut(formworkId, AcGePoint3d(500, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        placementId = appendToModelSpace(new OmRcBarReference(
            AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
            ownerCutId, definitionId, /*covers=*/nullptr, /*scale=*/1.0));
        {
            AcDbObjectPointer<OmRcFormworkCut> owner(ownerCutId, AcDb::kForWrite);
            owner->barReferences.append(placementId);
        }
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
        {
            AcDbObjectPointer<Miradex> opened(viewId, AcDb::kForWrite);
            ASSERT_EQ(opened->regenerate(AcGePlane(AcGePoint3d(500, 0, 0), AcGeVector3d::kXAxis),
                                         AcGeVector3d(10, 0, 0), false),
                      Acad::eOk);
            ASSERT_EQ(opened->barCutIds.length(), 1);
            barCutId = opened->barCutIds[0];
        }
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

} // namespace
