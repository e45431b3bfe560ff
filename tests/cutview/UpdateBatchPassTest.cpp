// The end-of-command pass over a batch filled as the reactors fill it: a
// placement with two bar cuts in one view, a description and a row dimension
// of both, and listeners that keep what they are told.
#include "tests/support/CutDrawing.h"

#include "cutview/Miradex.h"
#include "cutview/UpdateBatch.h"
#include "description/OmShBarDescription.h"
#include "description/OmShBarRowDimension.h"

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace omrc::test {
namespace {

using Told = std::vector<std::pair<AcDbObjectId, bool>>;

/// Keeps every erasing or unerasing it is told of, in order.
template <class Base> class Listening : public Base {
public:
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override {
        // The base class is not called, so a listener only notes the call and does none of the
        // work the real object would do on it.
        told.emplace_back(source->objectId(), erasing != Adesk::kFalse);
    }
    // Grows over the whole test and is not cleared between passes; a test with several passes
    // compares the end of the list.
    Told told;
};

class ListeningDescription : public Listening<OmShBarDescription> {
public:
    // Answers with the ids the test put in, so the pass meets exactly the cuts chosen in SetUp.
    void getReferencedIds(AcDbObjectIdArray& ids, bool) const override { ids = referenced; }
    AcDbObjectIdArray referenced;
};

class UpdateBatchPass : public CutTest {
protected:
    // The order matters: addCut links its cut to listeningViewId, so the view has to be in the
    // drawing first, and the annotations need the ids of both cuts.
    void SetUp() override {
        CutTest::SetUp();
        auto* view = new Listening<Miradex>();
        view->formworkId = formworkId;
        // The view shows its title, so that it stays: the pass erases a view
        // that shows nothing, as a regeneration does.
        auto* title = new AcDbText(AcGePoint3d(1, 1, 0), L"A - A");
        title->setHeight(1.0);
        view->titleTextId = appendToModelSpace(title);
        listeningViewId = appendToModelSpace(view);
        firstCutId = addCut();
        secondCutId = addCut();
        auto* description = new ListeningDescription();
        description->referenced.append(firstCutId);
        description->referenced.append(secondCutId);
        descriptionId = appendToModelSpace(description);
        rowDimensionId = appendToModelSpace(new Listening<OmShBarRowDimension>());
        {
            AcDbObjectPointer<OmShBarRowDimension> dimension(rowDimensionId, AcDb::kForWrite);
            ASSERT_EQ(dimension.openStatus(), Acad::eOk);
            AcDbObjectIdArray cuts;
            cuts.append(firstCutId);
            cuts.append(secondCutId);
            dimension->setBarCutIds(cuts);
        }
        // Only the first cut knows the annotations: the second is reached
        // through them.
        AcDbObjectPointer<OmRcBarCut> first(firstCutId, AcDb::kForWrite);
        ASSERT_EQ(first.openStatus(), Acad::eOk);
        first->annotationIds->append(descriptionId);
        first->rowDimensionIds->append(rowDimensionId);
    }

    /// A bar cut of the placement in the listening view, listed by the
    /// placement.
    AcDbObjectId addCut() {
        const AcDbObjectId id = drawing.addBarCut(placementId);
        AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForWrite);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns an id.
        EXPECT_EQ(cut.openStatus(), Acad::eOk);
        cut->setCutViewId(listeningViewId);
        return id;
    }

    void record(const ACHAR* command, AcDbObjectId barCutId, Adesk::Int32 erased) {
        BarCutChange change;
        change.setName(command);
        change.barCutId = barCutId;
        change.erased = erased;
        batch.changes.addBarCutChange(change);
    }

    template <class T> static Told toldTo(AcDbObjectId id) {
        // Opens erased objects too, since the pass may have erased the listener. The list is
        // returned as a copy because the object closes when this returns; an object that is no
        // Listening<T> makes the reference cast throw.
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead, /*openErased=*/true);
        EXPECT_EQ(object.openStatus(), Acad::eOk);
        return dynamic_cast<const Listening<T>&>(*object.object()).told;
    }

    static bool isErased(AcDbObjectId id) {
        // An id that cannot be opened counts as not erased.
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead, /*openErased=*/true);
        return object.openStatus() == Acad::eOk && object->isErased();
    }

    void expectEmptied() const {
        EXPECT_TRUE(batch.cutViewsToUpdate.isEmpty());
        EXPECT_TRUE(batch.referenceChanges.isEmpty());
        const ChangeSet& changes = batch.changes;
        EXPECT_TRUE(changes.erasedCutViews.isEmpty());
        EXPECT_TRUE(changes.barCutChanges.isEmpty());
        EXPECT_TRUE(changes.descriptionLinks.isEmpty());
        EXPECT_TRUE(changes.touchedDescriptions.isEmpty());
        EXPECT_TRUE(changes.referencesToErase.isEmpty());
        EXPECT_TRUE(changes.referenceLinks.isEmpty());
        EXPECT_TRUE(changes.cutViewLinks.isEmpty());
        EXPECT_EQ(batch.registry.entries().length(), 0) << "nothing stays open";
        EXPECT_FALSE(batch.isRecordingSuspended());
    }

    UpdateBatch batch;
    AcDbObjectId listeningViewId;
    AcDbObjectId firstCutId;
    AcDbObjectId secondCutId;
    AcDbObjectId descriptionId;
    AcDbObjectId rowDimensionId;
};

TEST_F(UpdateBatchPass, ErasingOneCutOfAViewThatStaysErasesItsPlacementAndReportsItsOtherCuts) {
    // Only the first cut is recorded. The second is found through the annotations and reported all
    // the same, and each listener hears of each cut once, the recorded one first.
    record(L"ERASE", firstCutId, /*erased=*/1);
    batch.processChanges();

    EXPECT_TRUE(isErased(placementId));
    const Told both{{firstCutId, true}, {secondCutId, true}};
    EXPECT_EQ(toldTo<OmShBarDescription>(descriptionId), both);
    EXPECT_EQ(toldTo<OmShBarRowDimension>(rowDimensionId), both);
    EXPECT_EQ(toldTo<Miradex>(listeningViewId), both);
    expectEmptied();
}

TEST_F(UpdateBatchPass, ReportsOtherChangesToEveryLinkedObjectAndKeepsThePlacement) {
    struct Case {
        const char* what;
        const ACHAR* command;
        Adesk::Int32 erased;
        bool viewErased;
        Told toView;
    };
    // The ids in toView are blanks that the loop fills with firstCutId; what counts here is the
    // flags and the number of entries. In the first case the view is recorded as erased and hears
    // nothing, in the other three it hears of the cut once.
    const Case cases[] = {
        // The view goes with its cuts: the placement hears, the view does not.
        {"view erased", L"ERASE", 1, true, {}},
        {"undo unerases", L"#UNDO", 0, false, {{AcDbObjectId(), false}}},
        {"regenerated", L"OMRCMAKECUTVIEW", 1, false, {{AcDbObjectId(), true}}},
        {"no command", nullptr, 1, false, {{AcDbObjectId(), true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh placement for each case starts with an empty list, so exactly one entry is
        // expected; the first cut is then moved to it.
        const AcDbObjectId placementHearing =
            drawing.addPlacement(new Listening<PlacementProbe>(), formworkCutId);
        {
            AcDbObjectPointer<OmRcBarCut> cut(firstCutId, AcDb::kForWrite);
            ASSERT_EQ(cut.openStatus(), Acad::eOk);
            cut->setBarReferenceId(placementHearing);
        }
        // Only the batch is told that the view is erased; this loop does not erase the object
        // itself and uses it again in the later cases.
        if (c.viewErased)
            batch.changes.addErasedCutView(listeningViewId);
        record(c.command, firstCutId, c.erased);
        // The view's list carries over from case to case. In the third case it already holds the
        // one entry from the second, which is cut off before comparing.
        const Told toViewBefore = toldTo<Miradex>(listeningViewId);
        batch.processChanges();

        EXPECT_FALSE(isErased(placementHearing));
        EXPECT_EQ(toldTo<PlacementProbe>(placementHearing), (Told{{firstCutId, c.erased != 0}}));
        // The description gathers entries over the cases too, so its last one is compared.
        EXPECT_EQ(toldTo<OmShBarDescription>(descriptionId).back(),
                  std::make_pair(firstCutId, c.erased != 0));
        Told toView = toldTo<Miradex>(listeningViewId);
        toView.erase(toView.begin(), toView.begin() + static_cast<long>(toViewBefore.size()));
        Told expected = c.toView;
        for (auto& told : expected)
            told.first = firstCutId;
        EXPECT_EQ(toView, expected);
        expectEmptied();
    }
}

TEST_F(UpdateBatchPass, AViewLeftShowingNothingGoesAsARegenerationErasesIt) {
    AcDbObjectId titleId;
    {
        // Read in its own scope, so that the view is closed again before the pass needs it for
        // write.
        AcDbObjectPointer<Miradex> view(listeningViewId, AcDb::kForRead);
        ASSERT_EQ(view.openStatus(), Acad::eOk);
        titleId = view->titleTextId;
    }
    batch.addCutViewToRefit(listeningViewId);
    batch.processChanges();
    EXPECT_FALSE(isErased(listeningViewId)) << "its title keeps it";

    {
        AcDbObjectPointer<AcDbText> title(titleId, AcDb::kForWrite);
        ASSERT_EQ(title.openStatus(), Acad::eOk);
        // The view still holds the id of its title, but the text behind it is now erased, and an
        // erased text does not count as shown.
        ASSERT_EQ(title->erase(), Acad::eOk);
    }
    batch.addCutViewToRefit(listeningViewId);
    batch.processChanges();
    EXPECT_TRUE(isErased(listeningViewId));
    expectEmptied();
}

TEST_F(UpdateBatchPass, ADefinitionLearnsItsFormworkCutOnlyWhenItLacksIt) {
    const AcDbObjectId otherCutId = drawing.addCut(formworkId);
    ReferenceChange change;
    change.referenceId = drawing.addPlacement(definitionId, otherCutId);
    // Counts the entries rather than asking whether there is one, so that a cut listed twice would
    // show as 2.
    const auto ownerCount = [&] {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        EXPECT_EQ(definition.openStatus(), Acad::eOk);
        AcDbObjectIdArray owners;
        definition->getOwnerIds(owners);
        int count = 0;
        for (const AcDbObjectId owner : owners)
            count += owner == otherCutId ? 1 : 0;
        return count;
    };
    {
        // A placement made in code lists its cut at once; the command that
        // moved it in left the definition behind.
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        ASSERT_EQ(definition.openStatus(), Acad::eOk);
        definition->removeOwnerId(otherCutId);
    }
    ASSERT_EQ(ownerCount(), 0);
    /// Counts the definition's opens for write.
    struct ModifiedCount : AcDbDatabaseReactor {
        void objectOpenedForModify(const AcDbDatabase*, const AcDbObject* object) override {
            count += object->objectId() == watched ? 1 : 0;
        }
        AcDbObjectId watched;
        int count = 0;
    } modified;
    modified.watched = definitionId;
    ASSERT_EQ(drawing.db.addReactor(&modified), Acad::eOk);
    // Twice: the second pass finds the cut listed and does not even open the
    // definition for write.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Set back for each pass, so that the one open for write of pass 0 does not count in pass
        // 1.
        modified.count = 0;
        // Appended anew, as the pass empties the list.
        batch.referenceChanges.append(change);
        batch.processChanges();
        EXPECT_EQ(ownerCount(), 1);
        EXPECT_EQ(modified.count, pass == 0 ? 1 : 0);
        expectEmptied();
    }
    // The reactor is a local of this test, while the database belongs to the fixture and outlives
    // it, so the database must drop its pointer here.
    drawing.db.removeReactor(&modified);
}

TEST_F(UpdateBatchPass, AnEmptyBatchClosesNothingAndLeavesRecordingAsItWas) {
    batch.suspendRecording();
    batch.processChanges();
    // The pass must neither clear nor add to a suspension that was there before it. The resume
    // below brings the count back to 0, as expectEmptied requires.
    EXPECT_EQ(batch.recordingSuspended, 1);
    batch.resumeRecording();
    expectEmptied();
}

} // namespace
} // namespace omrc::test
