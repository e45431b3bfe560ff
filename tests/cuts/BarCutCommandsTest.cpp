// Bar cuts under the host's own commands: moving the image alone moves the
// bar by the model-space equivalent, a stretch reaches each placement once
// however many of its cuts it catches, and a grip drag hands the placement
// its first hot grip, seen along the section.
#include "tests/support/GeExpect.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/ScriptSession.h"

#include "cuts/BarCutClasses.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewClasses.h"
#include "cutview/Miradex.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;
using getest::near;

/// What an EditProbe heard: the edit, its indices and offset, its stored
/// view direction then, and the edit mode of its cuts then (-1 for a cut
/// that was open).
struct Edit {
    std::wstring kind;
    std::vector<int> indices;
    AcGeVector3d offset;
    AcGeVector3d viewDirection;
    std::vector<int> cutModes;
};

/// A placement that records its edits and moves by their offset; its grips
/// and stretch points are (10, 0, 0) and (20, 0, 0).
class EditProbe : public OmRcBarReference {
public:
    using OmRcBarReference::OmRcBarReference;
    using OmRcBarReference::origin;
    using OmRcBarReference::viewDirection;

    static AcRxClass* desc() { return AcRxClass::cast(acrxClassDictionary->at(L"EditProbe")); }
    AcRxClass* isA() const override { return desc(); }
    static void rxInit() {
        newAcRxClass(L"EditProbe", L"OmRcBarReference", /*dwgVersion=*/1, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0, [] { return static_cast<AcRxObject*>(new EditProbe()); });
    }

    static inline std::vector<Edit> edits;
    static inline std::vector<AcGeVector3d> askedAlong;

protected:
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& points, AcDbIntArray&,
                                       AcDbIntArray&) const override {
        return subGetStretchPoints(points);
    }
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override {
        askedAlong.push_back(viewDirection);
        points.append({10, 0, 0});
        points.append({20, 0, 0});
        return Acad::eOk;
    }
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override {
        return record(L"grip", indices, offset);
    }
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override {
        return record(L"stretch", indices, offset);
    }
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override {
        AcGePoint3d moved = origin;
        moved.transformBy(xform);
        return record(L"transform", AcDbIntArray(), moved - origin);
    }

private:
    Acad::ErrorStatus record(const wchar_t* kind, const AcDbIntArray& indices,
                             const AcGeVector3d& offset) {
        assertWriteEnabled();
        Edit edit{kind, {indices.begin(), indices.end()}, offset, viewDirection, {}};
        for (const AcDbObjectId id : *getCutIds()) {
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            edit.cutModes.push_back(cut.openStatus() == Acad::eOk ? cut->editMode : -1);
        }
        edits.push_back(edit);
        origin += offset;
        return Acad::eOk;
    }
};

/// A script session with a bar placed in a formwork cut, a cut view and
/// cuts of the bar drawn by the view at half size around (5000, 5000).
class BarCutCommands : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        registerBarClasses();
        registerFormworkClasses();
        registerBarCutClasses();
        registerCutViewClasses();
        EditProbe::rxInit();
        EditProbe::edits.clear();
        EditProbe::askedAlong.clear();
        OmRcBarCut::stretchedPlacementIds().setLogicalLength(0);
        const AcDbObjectId definitionId =
            fileDefinitionIn(db(), makeBar({{0, 0, 0}, {1000, 0, 0}}, L"5"));
        formworkId = appendToModelSpace(new OmRcFormwork());
        auto* formworkCut = new ChangingCut();
        formworkCut->setFormworkId(formworkId);
        const AcDbObjectId formworkCutId = appendToModelSpace(formworkCut);
        placementId = appendToModelSpace(new EditProbe(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                                       formworkCutId, definitionId, nullptr, 1.0));
        viewId = appendToModelSpace(new Miradex());
        AcGeMatrix3d half;
        half.setToScaling(0.5);
        viewPlacement.setToTranslation({5000, 5000, 0});
        viewPlacement *= half;
    }
    void TearDown() override {
        OmRcBarCut::stretchedPlacementIds().setLogicalLength(0);
        ScriptSession::TearDown();
    }

    /// A cut of the bar in the view, listed by the placement.
    AcDbObjectId addCut() {
        auto* cut = new OmRcBarCut(AcDbObjectId::kNull, placementId, AcDbObjectId::kNull,
                                   /*placementMatrix=*/nullptr, AcGePlane(),
                                   AcGePlane({0, 0, -1}, AcGeVector3d::kZAxis),
                                   -AcGeVector3d::kYAxis, AcDbObjectId::kNull);
        cut->setCutViewId(viewId);
        cut->viewPlacement = viewPlacement;
        const AcDbObjectId id = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        placement->getCutIds()->append(id);
        return id;
    }

    Run run(const std::wstring& script) {
        const Run done = runScript(script);
        EXPECT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
        return done;
    }

    AcGeVector3d storedDirection() const {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        return static_cast<EditProbe*>(placement.object())->viewDirection;
    }

    AcDbObjectId formworkId;
    AcDbObjectId placementId;
    AcDbObjectId viewId;
    AcGeMatrix3d viewPlacement;
};

TEST_F(BarCutCommands, MovingTheImageAloneMovesTheBarByTheModelEquivalent) {
    const AcDbObjectId cut = addCut();
    run(L"MOVE [" + handlePick(cut) + L"] 0,0 10,0\n");
    ASSERT_EQ(EditProbe::edits.size(), 1U);
    EXPECT_EQ(EditProbe::edits[0].kind, L"transform");
    EXPECT_TRUE(near(EditProbe::edits[0].offset, AcGeVector3d(20, 0, 0)));

    // With its view the image is the view's to move: the bar stays.
    run(L"MOVE [" + handlePick(cut) + L" " + handlePick(viewId) + L"] 0,0 10,0\n");
    EXPECT_EQ(EditProbe::edits.size(), 1U);
}

TEST_F(BarCutCommands, OneStretchMovesThePlacementOnceForAllItsCuts) {
    const AcDbObjectId cuts[] = {addCut(), addCut(), addCut()};
    // The cuts show the stretch points at (5005, 5000) and (5010, 5000).
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        run(L"STRETCH 4900,4900 5100,5100 0,0 10,0\n");
        ASSERT_EQ(EditProbe::edits.size(), static_cast<size_t>(pass))
            << "one move per stretch, and each stretch moves it";
        const Edit& edit = EditProbe::edits.back();
        EXPECT_EQ(edit.kind, L"stretch");
        EXPECT_EQ(edit.indices, (std::vector<int>{0, 1}));
        EXPECT_TRUE(near(edit.offset, AcGeVector3d(20, 0, 0)));
        EXPECT_TRUE(near(edit.viewDirection, -AcGeVector3d::kYAxis)) << "seen along the section";
        // The cut that moved it stepped aside, marked as stretching.
        EXPECT_EQ(edit.cutModes, (std::vector<int>{OmRcBarCut::kStretchEdit, 0, 0}));
    }
    EXPECT_TRUE(storedDirection().isZeroLength());
    for (const AcDbObjectId id : cuts) {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
        ASSERT_EQ(cut.openStatus(), Acad::eOk) << "every cut is closed again";
        EXPECT_EQ(cut->editMode, 0);
    }

    // Nothing moves through a cut while a whole formwork is selected.
    hostVariables().set(L"CMDNAMES", std::wstring(L"STRETCH"));
    hostSelectionSets().setCurrent({cuts[0], formworkId});
    AcDbObjectPointer<OmRcBarCut> cut(cuts[0], AcDb::kForWrite);
    OmRcBarCut::stretchedPlacementIds().setLogicalLength(0);
    EXPECT_EQ(cut->moveStretchPointsAt(AcDbIntArray(), AcGeVector3d(1, 0, 0)), Acad::eOk);
    EXPECT_EQ(EditProbe::edits.size(), 2U);
}

TEST_F(BarCutCommands, AGripDragHandsThePlacementItsFirstHotGrip) {
    const AcDbObjectId id = addCut();
    {
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
        AcGePoint3dArray grips;
        AcDbIntArray modes;
        AcDbIntArray geomIds;
        ASSERT_EQ(cut->getGripPoints(grips, modes, geomIds), Acad::eOk);
        ASSERT_EQ(grips.length(), 2);
        EXPECT_TRUE(near(grips[0], AcGePoint3d(5005, 5000, 0)));
        EXPECT_TRUE(near(grips[1], AcGePoint3d(5010, 5000, 0)));
        ASSERT_EQ(EditProbe::askedAlong.size(), 1U);
        EXPECT_TRUE(near(EditProbe::askedAlong[0], -AcGeVector3d::kYAxis));
    }
    EXPECT_TRUE(storedDirection().isZeroLength());

    run(L"GRIP_STRETCH " + handlePick(id) + L" 1 0 \"\" 0,0 0,10\n");
    ASSERT_EQ(EditProbe::edits.size(), 1U);
    const Edit& edit = EditProbe::edits[0];
    EXPECT_EQ(edit.kind, L"grip");
    EXPECT_EQ(edit.indices, std::vector<int>{1});
    EXPECT_TRUE(near(edit.offset, AcGeVector3d(0, 20, 0)));
    EXPECT_TRUE(near(edit.viewDirection, -AcGeVector3d::kYAxis));
    EXPECT_EQ(edit.cutModes, std::vector<int>{OmRcBarCut::kGripEdit});
    EXPECT_TRUE(storedDirection().isZeroLength());
    AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
    ASSERT_EQ(cut.openStatus(), Acad::eOk);
    EXPECT_EQ(cut->editMode, 0);
}

} // namespace
