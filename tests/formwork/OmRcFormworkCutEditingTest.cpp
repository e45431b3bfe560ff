// A formwork cut under the host's edits: which edit sets which change flag,
// whom the close tells, erase notices and their refusal on a locked layer,
// copies of a cut alone, explode and visibility.
#include "formwork/OmRcFormworkCut.h"

#include "formwork/OmRcFormwork.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using omrc::test::listOf;
using omrc::test::TestPlacement;
using omrc::test::UtilityFixture;

/// What a placement heard of its cut's change: the flags, the matrix, and
/// whether the old pieces came along.
struct Notice {
    // Read during the notice, since the cut's flags are back at 0 once its close is over.
    Adesk::Int32 flags;
    AcGeMatrix3d transform;
    // Keeps only whether the array pointer was non-null; the array itself is not held after the
    // notice.
    bool withSnapshot;
};

/// A placement that records the cut changes it is told of; it may run a
/// reaction while it is told.
class NoticePlacement : public TestPlacement {
public:
    // Sets the placement's side of the link only. The cut's side is its barReferences list, which
    // addNoticePlacement fills.
    NoticePlacement(AcDbObjectId definition, AcDbObjectId cut) : TestPlacement(definition) {
        ownerId = cut;
    }
    // Sources that are not cuts are ignored. The notice is recorded before the reaction runs, so a
    // reaction that queues more placements finds this one already counted as told.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override {
        const auto* cut = OmRcFormworkCut::cast(source);
        if (cut == nullptr)
            return;
        AcGeMatrix3d xform;
        cut->lastTransform(&xform);
        heard.push_back({cut->changeFlags(), xform, changes != nullptr});
        if (reaction)
            reaction();
    }
    std::vector<Notice> heard;
    // Skipped while empty. It runs in the middle of the cut's flush, so whatever it does to the
    // cut meets one that is still telling its placements.
    std::function<void()> reaction;
};

class OmRcFormworkCutEditingTest : public UtilityFixture {
protected:
    // Builds one formwork holding one cut with three placements. Each object is closed again after
    // its own step, because addNoticePlacement opens the cut for write anew for every placement.
    void SetUp() override {
        UtilityFixture::SetUp();
        cutId = addRectangleCut(L"Wall");
        formworkId = appendToModelSpace(new OmRcFormwork(/*depth=*/1.0, L"F"));
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        ASSERT_EQ(formwork->appendFormworkCutId(cutId, false), Acad::eOk);
        formwork.close();
        const AcDbObjectId shared = addDefinition();
        const AcDbObjectId own = addDefinition();
        // Placements 0 and 1 share a definition and 2 has its own, so a test can tell an effect on
        // one placement from an effect on all that share its definition.
        for (const AcDbObjectId definition : {shared, shared, own})
            placements.push_back(addNoticePlacement(definition));
    }

    /// A cut at the origin with world axes whose outline is the rectangle
    /// (0,0)-(4,2), in model space.
    AcDbObjectId addRectangleCut(const ACHAR* name) const {
        AcDbObjectIdArray lines;
        const AcGePoint3d p[4] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}};
        // The end index wraps: the fourth line runs from p[3] (0,2,0) back to p[0] (0,0,0) and
        // closes the outline.
        for (int i = 0; i < 4; ++i)
            lines.append(appendToModelSpace(new AcDbLine(p[i], p[(i + 1) % 4])));
        const AcDbObjectId id = appendToModelSpace(new OmRcFormworkCut(name, /*type=*/0));
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForWrite);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_EQ(cut->addEntities(lines, Adesk::kTrue), Acad::eOk);
        return id;
    }

    /// A NoticePlacement of `definition` listed by the cut.
    AcDbObjectId addNoticePlacement(AcDbObjectId definition) const {
        const AcDbObjectId id = appendToModelSpace(new NoticePlacement(definition, cutId));
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        // Goes straight to the list, without the refusal of an id already listed that
        // appendBarReferenceId gives.
        cut->barReferences.append(id);
        return id;
    }

    // The cast is unchecked, so the id must come from addNoticePlacement. Erased placements open
    // as well. Callers read the pointer after the close and rely on the database keeping the
    // object in memory.
    static NoticePlacement* placementOf(AcDbObjectId id) {
        AcDbObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead, true), Acad::eOk);
        auto* placement = static_cast<NoticePlacement*>(object);
        object->close();
        return placement;
    }

    /// The placements (by index) that heard a change.
    std::vector<int> told() const {
        // Filled in index order, so a test can compare it directly with an ascending list.
        std::vector<int> indices;
        for (size_t i = 0; i < placements.size(); ++i)
            if (!placementOf(placements[i])->heard.empty())
                indices.push_back(static_cast<int>(i));
        return indices;
    }

    static void setCommand(const ACHAR* name) {
        // CMDNAMES is the variable in which the host names the running command; it stays set until
        // a test sets it again.
        hostVariables().set(L"CMDNAMES", std::wstring(name));
    }

    /// Puts the entity on a new layer and locks the layer; its id.
    AcDbObjectId lockUnder(AcDbObjectId entityId) const {
        const AcDbObjectId layerId = addLayer(L"Locked");
        {
            // The entity has to change layers and close before the lock goes on, because an entity
            // on a locked layer is refused for write.
            AcDbObjectPointer<AcDbEntity> entity(entityId, AcDb::kForWrite);
            EXPECT_EQ(entity->setLayer(layerId, Adesk::kTrue, false), Acad::eOk);
        }
        AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForWrite);
        layer->setIsLocked(true);
        return layerId;
    }

    AcDbExtents extentsOfCut() const {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        AcDbExtents extents;
        EXPECT_EQ(cut->getGeomExtents(extents), Acad::eOk);
        return extents;
    }

    AcDbObjectId cutId;
    AcDbObjectId formworkId;
    std::vector<AcDbObjectId> placements;
};

// Each case sets a command and a selection, makes one edit, and checks the flag while the cut is
// open and the notices after its close. Under MOVE a selected placement is not told; under ROTATE
// the one sharing its definition is not told either, which leaves only placement 2.
TEST_F(OmRcFormworkCutEditingTest, EachEditSetsItsFlagAndTellsThePlacementsTheCommandLeaves) {
    enum Extra { none, formwork, firstPlacement };
    struct Case {
        const char* name;
        const ACHAR* command;
        // The cut itself is selected in every case; this names what is selected besides it.
        Extra selectedWithCut;
        std::function<void(OmRcFormworkCut*)> edit;
        // Compared for equality, so an edit that sets a second flag as well fails the case.
        Adesk::Int32 flags;
        std::vector<int> told;
        AcGeMatrix3d transform; // checked for a translation
        // Not compared for the rotation.
        AcGeVector3d outlineMovedBy;
    };
    // The part along Z, the cut's normal, separates two answers. Moved without its formwork, the
    // cut reports (10,0,0) although its outline goes by (10,0,5); moved with the formwork it
    // reports the full (10,0,5).
    const AcGeMatrix3d move = AcGeMatrix3d::translation({10, 0, 5});
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(/*angle=*/1.0, AcGeVector3d::kZAxis);
    const auto transform = [](const AcGeMatrix3d& xform) {
        // Holds its own copy of the matrix, so the edit does not depend on the argument's
        // lifetime.
        return [xform](OmRcFormworkCut* cut) { ASSERT_EQ(cut->transformBy(xform), Acad::eOk); };
    };
    AcDbIntArray first;
    first.append(0);
    const Case cases[] = {
        {"MoveAlone",
         L"MOVE",
         none,
         transform(move),
         1,
         {0, 1, 2},
         AcGeMatrix3d::translation({10, 0, 0}),
         {10, 0, 5}},
        {"MoveWithTheFormwork", L"MOVE", formwork, transform(move), 1, {0, 1, 2}, move, {10, 0, 5}},
        {"MoveWithAPlacement",
         L"MOVE",
         firstPlacement,
         transform(move),
         1,
         {1, 2},
         AcGeMatrix3d::translation({10, 0, 0}),
         {10, 0, 5}},
        {"RotateWithAPlacementSharingItsDefinition",
         L"ROTATE",
         firstPlacement,
         transform(turn),
         8,
         {2},
         turn,
         {}},
        {"GripDragAlongZ",
         L"GRIP_STRETCH",
         none,
         [&](OmRcFormworkCut* cut) {
             // A drag along the normal leaves the outline where it was, yet sets flag 2 and tells
             // all three placements.
             ASSERT_EQ(cut->moveGripPointsAt(first, {0, 0, 5}), Acad::eOk);
         },
         2,
         {0, 1, 2},
         {},
         {0, 0, 0}},
        {"StretchAlone",
         L"STRETCH",
         none,
         [&](OmRcFormworkCut* cut) {
             AcGePoint3dArray points;
             // The points are fetched before any is moved, the order in which the host calls the
             // two during a stretch.
             ASSERT_EQ(cut->getStretchPoints(points), Acad::eOk);
             ASSERT_EQ(cut->moveStretchPointsAt(first, {0, 0, 5}), Acad::eOk);
         },
         4,
         {},
         {},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the placements, so notices from the previous case would otherwise count
        // in this one.
        for (const AcDbObjectId id : placements) {
            AcDbObjectPointer<NoticePlacement> placement(id, AcDb::kForWrite);
            placement->heard.clear();
        }
        std::vector<AcDbObjectId> selection = {cutId};
        if (c.selectedWithCut == formwork)
            selection.push_back(formworkId);
        if (c.selectedWithCut == firstPlacement)
            selection.push_back(placements[0]);
        hostSelectionSets().setCurrent(selection);
        setCommand(c.command);
        // Measured afresh in each case because the edits add up: after the three moves the corner
        // stands at (30,0,15), not at (10,0,5).
        const AcGePoint3d before = extentsOfCut().minPoint();
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
            c.edit(cut.object());
            // Has to be read before the block ends, since the end closes the cut, which sends the
            // notices and clears the flags.
            EXPECT_EQ(cut->changeFlags(), c.flags);
        }
        EXPECT_EQ(told(), c.told);
        for (const int index : c.told) {
            const std::vector<Notice>& heard = placementOf(placements[index])->heard;
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0].flags, c.flags);
            EXPECT_TRUE(heard[0].withSnapshot) << "the outline as it was comes along";
            if (c.flags == 1) {
                EXPECT_TRUE(heard[0].transform.isEqualTo(c.transform));
            }
        }
        // A turned rectangle gets a bounding box of another shape, so its lowest corner does not
        // show the movement of the outline.
        if (c.flags != 8) {
            EXPECT_EQ(extentsOfCut().minPoint() - before, c.outlineMovedBy);
        }
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        EXPECT_EQ(cut->changeFlags(), 0) << "the close clears the flags";
    }
}

TEST_F(OmRcFormworkCutEditingTest, EveryCloseFlushesTheQueueAndANestedCloseReturnsAtOnce) {
    NoticePlacement* first = placementOf(placements[0]);
    first->reaction = [this] {
        // The cut is read by the placement it tells, and queues another.
        OmRcFormworkCut* cut = nullptr;
        // The outer close is still telling placement 0 here, so this open and close are nested in
        // it. The inner close must leave placement 1 queued instead of starting a second flush.
        ASSERT_EQ(acdbOpenObject(cut, cutId, AcDb::kForRead), Acad::eOk);
        cut->queueNotification(placements[1], Adesk::kFalse);
        cut->close();
    };
    {
        // Opened for read and not modified, so the notice below depends on the queue alone and not
        // on a change flag.
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        cut->queueNotification(placements[0], Adesk::kFalse);
    }
    EXPECT_EQ(told(), std::vector<int>{0}) << "an unmodified close flushes; the nested one not";
    EXPECT_FALSE(first->heard[0].withSnapshot);
    // Without this, a later notice to placement 0 would queue placement 1 again.
    first->reaction = nullptr;
    { AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead); }
    // Notices were not cleared in between, so placement 0 still counts from the first close.
    EXPECT_EQ(told(), (std::vector<int>{0, 1})) << "the next close tells the one queued meanwhile";
}

TEST_F(OmRcFormworkCutEditingTest, ErasingTellsThePlacementsAndTheFormwork) {
    struct Case {
        const char* name;
        const ACHAR* cutName;
        bool placementsTold;
    };
    // Only the cut with an ordinary name tells its placements of the erase. The formwork drops the
    // cut and takes it back in all three cases.
    for (const Case& c : {Case{"named", L"Wall", true}, Case{"temporary", L"OMRCTMPCUT", false},
                          Case{"unnamed", nullptr, false}}) {
        SCOPED_TRACE(c.name);
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
            cut->setName(c.cutName);
            ASSERT_EQ(cut->erase(), Acad::eOk);
        }
        EXPECT_EQ(placementOf(placements[2])->heardErasures.size(), c.placementsTold ? 1u : 0u);
        {
            AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
            EXPECT_EQ(formwork->formworkCutCount(), 0) << "the formwork lets the cut go";
        }
        // An erased object opens only when asked for as erased. The cut is still open when the
        // formwork is read below, so it is the unerase itself, not the close, that puts the cut
        // back.
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite, /*openErased=*/true);
        ASSERT_EQ(cut->erase(false), Acad::eOk);
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
        EXPECT_EQ(formwork->formworkCutCount(), 1) << "and takes it back";
        // The next case counts erase notices from zero.
        for (const AcDbObjectId id : placements) {
            AcDbObjectPointer<NoticePlacement> placement(id, AcDb::kForWrite);
            placement->heardErasures.clear();
        }
    }
}

TEST_F(OmRcFormworkCutEditingTest, APlacementOnALockedLayerRefusesTheEraseBeforeAnythingIsTold) {
    // The locked placement is the middle one. A cut that told each placement while checking it
    // would already have told placement 0 when it met the lock.
    lockUnder(placements[1]);
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        EXPECT_EQ(cut->erase(), Acad::eOnLockedLayer);
        EXPECT_FALSE(cut->isErased());
    }
    for (const AcDbObjectId id : placements)
        EXPECT_TRUE(placementOf(id)->heardErasures.empty()) << "before and after the locked one";
    AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
    EXPECT_EQ(listOf(formwork->cutIds), std::vector<AcDbObjectId>{cutId}) << "nothing told";
}

TEST_F(OmRcFormworkCutEditingTest, ACutHoldingPlacementsRefusesToExplode) {
    AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
    AcDbVoidPtrArray pieces;
    // The refusal must leave the output array empty, because the same array takes the pieces of
    // the second attempt.
    EXPECT_EQ(cut->explode(pieces), Acad::eNotApplicable);
    EXPECT_TRUE(pieces.isEmpty());
    cut->barReferences.removeAll();
    ASSERT_EQ(cut->explode(pieces), Acad::eOk);
    EXPECT_EQ(pieces.length(), 4);
    // Exploded pieces are not in a database and belong to the caller.
    for (void* piece : pieces)
        delete static_cast<AcDbEntity*>(piece);
}

TEST_F(OmRcFormworkCutEditingTest, ACutCopiedAloneJoinsItsFormworkWithThePlacementsCopiedAlong) {
    // Only placement 0 goes along, so the copy must list that placement's copy and neither of the
    // other two.
    hostSelectionSets().setCurrent({cutId, placements[0]});
    AcDbObjectIdArray sources;
    sources.append(cutId);
    sources.append(placements[0]);
    AcDbIdMapping map;
    AcDbObjectId spaceId;
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        spaceId = cut->ownerId();
    }
    ASSERT_EQ(db()->deepCloneObjects(sources, spaceId, map), Acad::eOk);
    // Only the key is filled in; compute looks it up and puts the copy's id into the value.
    AcDbIdPair pair(cutId, AcDbObjectId::kNull, /*isCloned=*/false);
    ASSERT_TRUE(map.compute(pair));
    const AcDbObjectId copyId = pair.value();
    AcDbIdPair placementPair(placements[0], AcDbObjectId::kNull, /*isCloned=*/false);
    ASSERT_TRUE(map.compute(placementPair));
    {
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
        // The copy is added behind its source, and its name becomes the source's name with a
        // number: Wall gives Wall1.
        EXPECT_EQ(listOf(formwork->cutIds), (std::vector<AcDbObjectId>{cutId, copyId}));
        AcDbObjectPointer<OmRcFormworkCut> copy(copyId, AcDb::kForRead);
        EXPECT_EQ(std::wstring(copy->getName()), L"Wall1") << "a further cut of the formwork";
        EXPECT_EQ(listOf(copy->barReferences), std::vector<AcDbObjectId>{placementPair.value()});
    }
    setCommand(L"COPY");
    AcDbObjectPointer<OmRcFormworkCut> copy(copyId, AcDb::kForWrite);
    // The same kind of edit sets flag 1 on the original under MOVE.
    ASSERT_EQ(copy->transformBy(AcGeMatrix3d::translation({0, 5, 0})), Acad::eOk);
    EXPECT_EQ(copy->changeFlags(), 0) << "a copy being placed tells no placement";
}

TEST_F(OmRcFormworkCutEditingTest, HidingTheCutHidesItsPlacementsAlsoOnLockedLayers) {
    // The lock is on before the cut is hidden, so placement 1 can be hidden only by getting past
    // it.
    const AcDbObjectId locked = lockUnder(placements[1]);
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        ASSERT_EQ(cut->setVisibility(AcDb::kInvisible, Adesk::kTrue), Acad::eOk);
    }
    for (const AcDbObjectId id : placements) {
        AcDbObjectPointer<AcDbEntity> placement(id, AcDb::kForRead);
        EXPECT_EQ(placement->visibility(), AcDb::kInvisible);
    }
    // Reaching the placement must not leave the user's layer unlocked.
    AcDbObjectPointer<AcDbLayerTableRecord> layer(locked, AcDb::kForRead);
    EXPECT_TRUE(layer->isLocked()) << "locked again";
}

} // namespace
