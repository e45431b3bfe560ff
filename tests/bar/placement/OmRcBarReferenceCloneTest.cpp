// The placement copied by a deep clone: into which owner, with which cuts,
// and joined to its source's owner cut.
#include "tests/support/PlacementDrawing.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbIdMapping.h"
#include "host/ed/Transcript.h"

#include <gtest/gtest.h>

namespace {

using namespace omrc::test;

// Each test runs deepClone directly on a filed placement, with the mapping's context in place of a
// command, and then reads both ends of the link: the owner id held by the clone and the list held
// by the cut.
class OmRcBarReferenceClone : public PlacementTest {
protected:
    /// Deep-clones the placement into model space (or `owner`) in `context`;
    /// the clone, closed, or null.
    AcDbObjectId cloneOf(AcDbObjectId placementId, AcDb::DeepCloneType context,
                         Acad::ErrorStatus expected = Acad::eOk, AcDbObjectId owner = {}) {
        // A default argument cannot call a member function, so a null id stands for model space
        // and is resolved here.
        if (owner.isNull())
            owner = modelSpaceId();
        AcDbObjectPointer<AcDbObject> into(owner, AcDb::kForWrite);
        AcDbObjectPointer<OmRcBarReference> source(placementId, AcDb::kForRead);
        AcDbIdMapping map(context);
        AcDbObject* clone = nullptr;
        // The status is compared without ending the test, so an expected refusal still reaches the
        // null check below. The last argument makes this a primary clone.
        EXPECT_EQ(source->deepClone(into.object(), clone, map, Adesk::kTrue), expected);
        if (clone == nullptr)
            return {};
        // The id is read while the clone is still open; after close() the pointer must not be
        // used, and callers reopen the clone by id.
        const AcDbObjectId id = clone->objectId();
        clone->close();
        return id;
    }

    AcDbObjectId modelSpaceId() {
        AcDbObjectPointer<AcDbBlockTable> table(drawing.db.blockTableId(), AcDb::kForRead);
        AcDbObjectId id;
        EXPECT_EQ(table->getAt(L"*Model_Space", id), Acad::eOk);
        return id;
    }

    AcDbObjectIdArray placementsOfCut() {
        // Returned by value, so the list outlives the cut's read open, which ends with this scope.
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        return cut->barReferences;
    }
};

TEST_F(OmRcBarReferenceClone, ACopyJoinsItsSourcesCutWithoutBarCuts) {
    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId, {3, 0, 0});
    // The single bar cut tells the contexts apart: a plain copy ends with 0 cuts, explode and
    // insert with 1.
    drawing.addBarCut(placementId);
    struct Case {
        const char* name;
        AcDb::DeepCloneType context;
        int cuts;
    };
    // The three clones come from one source and stay in the drawing, so the cut's list grows from
    // case to case. That is why membership is checked below and not the length.
    for (const Case& c : {Case{"copy", AcDb::kDcCopy, 0}, Case{"explode", AcDb::kDcExplode, 1},
                          Case{"insert", AcDb::kDcInsert, 1}}) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId cloneId = cloneOf(placementId, c.context);
        ASSERT_FALSE(cloneId.isNull());
        AcDbObjectPointer<OmRcBarReference> clone(cloneId, AcDb::kForRead);
        EXPECT_EQ(clone->getCutIds()->length(), c.cuts);
        AcGePoint3d origin;
        clone->getOrigin(&origin, /*barIndex=*/0);
        EXPECT_EQ(origin, AcGePoint3d(3, 0, 0));
        // The link has two sides that must agree: the clone names the cut, and the cut lists the
        // clone.
        EXPECT_EQ(clone->getOwnerId(), cutId);
        EXPECT_TRUE(placementsOfCut().contains(cloneId)) << "the clone joins the cut's list";
    }
}

TEST_F(OmRcBarReferenceClone, RefusesAPrimaryCloneIntoAnotherKindOfOwner) {
    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId);
    // The definition is a database object but no block table record, which makes it the wrong kind
    // of owner. The status is checked inside cloneOf, and the null id shows that no clone came
    // back with the refusal.
    EXPECT_TRUE(
        cloneOf(placementId, AcDb::kDcCopy, Acad::eIllegalCloneOwner, definitionId).isNull());
}

// A placement outside every cut (the example's five bars): its copy joins
// no cut either.
TEST_F(OmRcBarReferenceClone, ACopyWithoutAnOwnerCutJoinsNoCut) {
    const AcDbObjectId placementId = drawing.addPlacement(definitionId);
    // Cleared after the placement is filed, so that a failure text found below can only come from
    // the cloning.
    hostTranscript().clear();
    const AcDbObjectId cloneId = cloneOf(placementId, AcDb::kDcCopy);
    ASSERT_FALSE(cloneId.isNull());
    AcDbObjectPointer<OmRcBarReference> clone(cloneId, AcDb::kForRead);
    EXPECT_TRUE(clone->getOwnerId().isNull());
    EXPECT_EQ(hostTranscript().text().find(L"-> Failed"), std::wstring::npos);
    // The fixture's cut exists but was not given to addPlacement, so an entry here would mean that
    // the copy joined a cut its source is not in.
    EXPECT_TRUE(placementsOfCut().isEmpty());
}

// Written out without cloneOf, because the mapping needs both databases and the target space lies
// in the second one.
TEST_F(OmRcBarReferenceClone, ACopyForAnotherDrawingStaysOutOfItsSourcesCut) {
    const AcDbObjectId placementId = drawing.addPlacement(definitionId, cutId);
    AcDbDatabase other;
    AcDbObjectPointer<AcDbBlockTable> table(other.blockTableId(), AcDb::kForRead);
    AcDbObjectId otherSpace;
    ASSERT_EQ(table->getAt(L"*Model_Space", otherSpace), Acad::eOk);
    table.close();
    AcDbObjectPointer<AcDbBlockTableRecord> into(otherSpace, AcDb::kForWrite);
    AcDbObjectPointer<OmRcBarReference> source(placementId, AcDb::kForRead);
    AcDbIdMapping map(AcDb::kDcWblock);
    // The mapping carries the source and the destination database, which differ here; the clone's
    // database is compared with the destination further down.
    map.setOrigDb(&drawing.db);
    map.setDestDb(&other);
    AcDbObject* clone = nullptr;
    ASSERT_EQ(source->deepClone(into.object(), clone, map, Adesk::kTrue), Acad::eOk);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->database(), &other);
    // deepClone hands the clone back open, and no smart pointer holds it, so it is closed by hand.
    clone->close();
    // The source accounts for the one entry. A clone that added itself would make it two, and the
    // cut would then hold an id from another database.
    EXPECT_EQ(placementsOfCut().length(), 1) << "only the source stays listed";
}

} // namespace
