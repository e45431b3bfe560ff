// The bar cut following what it shows: a changed definition, a placement
// moved alone or with its whole formwork, and the changes a cut view hands
// on from the registry of its update; the transforms of the image.
#include "tests/cuts/CutTestSupport.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/GeExpect.h"

#include "cutview/Miradex.h"
#include "cutview/UpdateBatch.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace omrc::test {
namespace {

using getest::near;

/// A counting cut that also keeps the source of its last recompute.
class SourceCut : public CountingCut {
public:
    using CountingCut::CountingCut;
    // The source is noted before the counting base runs, so it is known whatever that returns.
    Acad::ErrorStatus recomputeGeometry(int barIndex, AcDbObject* source) override {
        lastSource = source;
        return CountingCut::recomputeGeometry(barIndex, source);
    }
    // Borrowed from the caller and only compared by address; null means the last recompute had no
    // source.
    AcDbObject* lastSource = nullptr;
};

/// The bar's place after the placement moved: turned a quarter about the
/// world Y axis and set at (3, 0, 0).
AcGeMatrix3d movedBar() {
    // A point (x, y, z) of the bar lands at (3 + z, y, -x): the origin goes to (3, 0, 0) and (1,
    // 0, 0) to (3, 0, -1).
    AcGeMatrix3d matrix;
    matrix.setCoordSystem({3, 0, 0}, -AcGeVector3d::kZAxis, AcGeVector3d::kYAxis,
                          AcGeVector3d::kXAxis);
    return matrix;
}

// The cut's own placement matrix still holds the old place after the placement has moved. Each
// test sets up that gap, notifies the cut and checks how it closes it: by carrying its section
// along, by recomputing, or not at all.
class BarCutFollowing : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        viewPlacement.setToTranslation({100, 0, 0});
        auto* annotation = new HearingAnnotation();
        annotationId = appendToModelSpace(annotation);
        auto* rowDimension = new HearingAnnotation();
        rowDimensionId = appendToModelSpace(rowDimension);
        auto* cut = new SourceCut(definitionId, placementId, formworkCutId, nullptr, AcGePlane(),
                                  AcGePlane(), AcGeVector3d(), AcDbObjectId::kNull);
        cut->answer = Acad::eOk;
        cut->setCutViewId(viewId);
        setLevelSection(*cut);
        cut->viewPlacement = viewPlacement;
        // The annotation and the row dimension sit in separate lists of the cut, so each needs its
        // own listener to show that both lists are told.
        cut->annotationIds->append(annotationId);
        cut->rowDimensionIds->append(rowDimensionId);
        cutId = appendToModelSpace(cut);
    }
    void TearDown() override {
        resetEditorState();
        // This list is static and shared by all cuts, so entries left by one test would be seen by
        // the next.
        OmRcBarCut::stretchedPlacementIds().setLogicalLength(0);
    }

    /// Sets the running command and the current selection.
    static void runAs(const ACHAR* command, std::vector<AcDbObjectId> selection) {
        hostVariables().set(L"CMDNAMES", std::wstring(command));
        hostSelectionSets().setCurrent(std::move(selection));
    }

    /// Moves the fixture's placement to movedBar(); `stretching` as given.
    void movePlacement(bool stretching) {
        // The place is set outright, not added to, so a second call changes nothing more. That is
        // why the loops below put back only the cut and leave the placement moved. The stretch
        // mark is written each time, so it cannot linger from an earlier case.
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        ASSERT_EQ(placement.openStatus(), Acad::eOk);
        probe(placement)->origin = {3, 0, 0};
        probe(placement)->xAxis = -AcGeVector3d::kZAxis;
        probe(placement)->zAxis = AcGeVector3d::kXAxis;
        probe(placement)->stretching = stretching ? 1 : 0;
    }

    /// How many times each annotation heard of the cut.
    std::pair<int, int> heard() const {
        // The counts grow over the whole test; callers take them before a call and compare the
        // difference.
        AcDbObjectPointer<OmVxEntity> annotation(annotationId, AcDb::kForRead);
        AcDbObjectPointer<OmVxEntity> rowDimension(rowDimensionId, AcDb::kForRead);
        return {
            static_cast<int>(static_cast<HearingAnnotation*>(annotation.object())->heard.size()),
            static_cast<int>(static_cast<HearingAnnotation*>(rowDimension.object())->heard.size())};
    }

    // Following carries the section with the bar and leaves the image still; recomputing leaves
    // the section where it was and cuts the moved bar anew.
    enum class Outcome { untouched, followed, recomputed };

    /// Checks the cut against `before` for the outcome.
    void expectOutcome(const SourceCut& cut, const OmRcBarCut& before, Outcome outcome) {
        // The copy to compare with must be taken after the case is set up and before the cut is
        // notified, or the setup itself would count as a change.
        switch (outcome) {
        case Outcome::untouched:
            EXPECT_EQ(cut.compareTo(&before), Acad::eOk);
            EXPECT_EQ(cut.recomputes, 0);
            break;
        case Outcome::followed: {
            // The section went along with the bar; the image stays.
            EXPECT_EQ(cut.recomputes, 0);
            EXPECT_TRUE(near(cut.placementMatrix, movedBar()));
            // The placement matrix has changed, so an equal draw matrix means that the view
            // placement took up the opposite of the bar's move.
            EXPECT_TRUE(near(cut.getDrawMatrix(), before.getDrawMatrix()));
            EXPECT_TRUE(near(cut.cutPlane.normal(), AcGeVector3d::kXAxis));
            // The bar's move takes the plane z = 0 to x = 3 and z = -1 to x = 2. The other two
            // coordinates of the test points are arbitrary, as the planes run through all of them.
            EXPECT_TRUE(cut.cutPlane.isOn({3, 5, 7}));
            EXPECT_TRUE(cut.depthPlane.isOn({2, -5, 1}));
            EXPECT_TRUE(near(cut.viewDirection, -AcGeVector3d::kXAxis));
            break;
        }
        case Outcome::recomputed:
            EXPECT_EQ(cut.recomputes, 1);
            EXPECT_TRUE(near(cut.placementMatrix, movedBar()));
            // Compared exactly: a recompute must not touch the view placement, while following has
            // to change it.
            EXPECT_EQ(cut.viewPlacement, before.viewPlacement);
            EXPECT_TRUE(cut.cutPlane.isEqualTo(before.cutPlane));
            EXPECT_TRUE(near(cut.viewDirection, before.viewDirection));
            break;
        }
    }

    AcGeMatrix3d viewPlacement;
    AcDbObjectId annotationId;
    AcDbObjectId rowDimensionId;
    AcDbObjectId cutId;
};

// Shared by the two tables below, one for changes sent by the placement and one for those sent by
// the view; each adds its own expectations.
struct FollowCase {
    const char* name;
    const ACHAR* command;
    bool wholeFormwork;
    bool stretching;
};

// Here the placement itself is the notifier, so the cut must learn the command and whether the
// whole formwork is moving from the host's state.
TEST_F(BarCutFollowing, APlacementChangeFollowsByCommandAndSelection) {
    using enum Outcome;
    struct Case : FollowCase {
        Outcome outcome;
    };
    // Only a move or turn of the whole formwork lets the section follow. A stretch or a scaling of
    // it falls back to a recompute, and so does a placement changed alone, even by a copy, which
    // leaves the cut untouched when the whole formwork is selected.
    const Case cases[] = {
        {{"whole formwork copied", L"COPY", true, false}, untouched},
        {{"whole formwork mirrored", L"MIRROR", true, false}, untouched},
        {{"whole formwork moved", L"MOVE", true, false}, followed},
        {{"whole formwork turned", L"ROTATE", true, false}, followed},
        {{"whole formwork moved by a stretch", L"MOVE", true, true}, recomputed},
        {{"whole formwork scaled", L"SCALE", true, false}, recomputed},
        {{"the placement moved alone", L"MOVE", false, false}, recomputed},
        {{"the placement copied alone", L"COPY", false, false}, recomputed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto heardBefore = heard();
        // Selecting the formwork is what marks the change as one of the whole; an empty selection
        // stands for the placement alone.
        runAs(c.command, c.wholeFormwork ? std::vector{formworkId} : std::vector<AcDbObjectId>{});
        movePlacement(c.stretching);
        AcDbObjectPointer<OmRcBarCut> opened(cutId, AcDb::kForWrite);
        auto& cut = static_cast<SourceCut&>(*opened.object());
        const OmRcBarCut before(cut);
        // The counter runs on from case to case, while the outcome check expects exactly 0 or 1.
        cut.recomputes = 0;
        {
            AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
            cut.relatedObjectModified(placement.object(), /*changes=*/nullptr);
        }
        expectOutcome(cut, before, c.outcome);
        // Following and recomputing both tell each annotation once; an untouched cut tells none.
        const int told = c.outcome == untouched ? 0 : 1;
        EXPECT_EQ(heard(), std::pair(heardBefore.first + told, heardBefore.second + told));
        // Back to the old place for the next case.
        cut.placementMatrix = before.placementMatrix;
        cut.viewPlacement = before.viewPlacement;
        // A followed section was turned with the bar, so its planes must be rebuilt or the next
        // case would start from a section facing along X.
        setLevelSection(cut);
    }
}

TEST_F(BarCutFollowing, APlacementChangeWithoutTheViewChangesNothing) {
    movePlacement(false);
    AcDbObjectPointer<OmRcBarCut> opened(cutId, AcDb::kForWrite);
    auto& cut = static_cast<SourceCut&>(*opened.object());
    // With no view the cut ignores the move, although its placement matrix no longer matches the
    // placement.
    cut.setCutViewId(AcDbObjectId::kNull);
    const OmRcBarCut before(cut);
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    cut.relatedObjectModified(placement.object(), /*changes=*/nullptr);
    expectOutcome(cut, before, Outcome::untouched);
    EXPECT_EQ(heard(), std::pair(0, 0));
}

TEST_F(BarCutFollowing, AFormworkCutWithThePlacementIsTheCoordinateSource) {
    movePlacement(false);
    AcDbObjectPointer<OmRcBarCut> opened(cutId, AcDb::kForWrite);
    auto& cut = static_cast<SourceCut&>(*opened.object());
    // Cleared so that the id found afterwards can only have come from the source handed in.
    cut.formworkCutId = AcDbObjectId::kNull;
    cut.cloned = 1;
    AcDbObjectPointer<OmRcFormworkCut> formworkCut(formworkCutId, AcDb::kForRead);
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    AcDbVoidPtrArray changes;
    changes.append(formworkCut.object());
    // For a placement the list needs two entries, though the second may be null; the first is the
    // source.
    changes.append(nullptr);
    cut.relatedObjectModified(placement.object(), &changes);
    EXPECT_EQ(cut.lastSource, formworkCut.object());
    EXPECT_EQ(cut.formworkCutId, formworkCutId);
    EXPECT_EQ(heard(), std::pair(0, 0)) << "a clone keeps its annotations out of it";

    // One element is no source.
    changes.removeLast();
    // The same notifier with the list cut to one entry still recomputes, but the source must now
    // be null and not the one left from the call before.
    cut.relatedObjectModified(placement.object(), &changes);
    EXPECT_EQ(cut.lastSource, nullptr);
}

// Unlike a placement change, a definition change takes its source from a list of one, and a list
// without a usable first entry stops the recompute altogether.
TEST_F(BarCutFollowing, ADefinitionChangeRecomputesAgainstTheGivenObject) {
    AcDbObjectPointer<OmRcBarCut> opened(cutId, AcDb::kForWrite);
    auto& cut = static_cast<SourceCut&>(*opened.object());
    cut.formworkCutId = AcDbObjectId::kNull;
    AcDbObjectPointer<OmRcFormworkCut> formworkCut(formworkCutId, AcDb::kForRead);
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    AcDbVoidPtrArray changes;
    changes.append(formworkCut.object());
    cut.relatedObjectModified(definition.object(), &changes);
    EXPECT_EQ(cut.recomputes, 1);
    EXPECT_EQ(cut.lastSource, formworkCut.object());
    EXPECT_EQ(cut.formworkCutId, formworkCutId);
    EXPECT_EQ(cut.computed, 1) << "the draw size follows a good recompute";

    // A definition without a list, or with a null first entry, is no change
    // of shape; no notifier at all recomputes without a source.
    cut.relatedObjectModified(definition.object(), /*changes=*/nullptr);
    // The list still has one entry, so this shows that the entry itself is checked and not just
    // the length.
    changes[0] = nullptr;
    cut.relatedObjectModified(definition.object(), &changes);
    EXPECT_EQ(cut.recomputes, 1);
    cut.relatedObjectModified(/*source=*/nullptr, /*changes=*/nullptr);
    EXPECT_EQ(cut.recomputes, 2);
    EXPECT_EQ(cut.lastSource, nullptr);
    // None of these calls tells the annotations, although two of them recomputed the cut.
    EXPECT_EQ(heard(), std::pair(0, 0));
}

// The view is the notifier here, and the command and the whole-formwork mark travel in the change
// record. The host's command and selection are never set in this test, so the outcomes must come
// from the record.
TEST_F(BarCutFollowing, AChangeHandedOnByTheViewTakesThePlacementFromTheRegistry) {
    using enum Outcome;
    struct Case : FollowCase {
        Outcome outcome;
        int told;
    };
    const Case cases[] = {
        {{"whole formwork copied", L"COPY", true, false}, untouched, 0},
        {{"whole formwork mirrored", L"MIRROR", true, false}, untouched, 0},
        {{"whole formwork moved", L"MOVE", true, false}, followed, 1},
        {{"whole formwork turned", L"ROTATE", true, false}, followed, 1},
        {{"whole formwork moved by a stretch", L"MOVE", true, true}, recomputed, 1},
        {{"the placement moved alone", L"MOVE", false, false}, recomputed, 1},
        {{"no command", nullptr, true, false}, recomputed, 1},
    };
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto heardBefore = heard();
        movePlacement(c.stretching);
        // A new batch for each case, so an empty registry at the end speaks for this case alone.
        UpdateBatch batch;
        ReferenceChange change;
        change.referenceId = placementId;
        change.wholeFormworkSelected = c.wholeFormwork;
        // The name may be null: with no command the cut is recomputed even though the whole
        // formwork is marked.
        change.setName(c.command);
        AcDbObjectPointer<OmRcBarCut> opened(cutId, AcDb::kForWrite);
        auto& cut = static_cast<SourceCut&>(*opened.object());
        // Cleared in every round, because a followed or recomputed cut fills it in again. It is
        // done before the copy is taken, so an untouched cut still compares equal.
        cut.formworkCutId = AcDbObjectId::kNull;
        const OmRcBarCut before(cut);
        cut.recomputes = 0;
        AcDbVoidPtrArray changes;
        // The list holds plain pointers to locals of this round, in a fixed order: the change
        // first, then the registry. Both must outlive the call.
        changes.append(&change);
        changes.append(&batch.registry);
        cut.relatedObjectModified(view.object(), &changes);

        expectOutcome(cut, before, c.outcome);
        EXPECT_TRUE(batch.registry.entries().isEmpty()) << "the placement was handed back";
        EXPECT_EQ(cut.formworkCutId, c.outcome == untouched ? AcDbObjectId::kNull : formworkCutId)
            << "the placement's owner stands in for a missing formwork cut";
        EXPECT_EQ(heard(), std::pair(heardBefore.first + c.told, heardBefore.second + c.told));
        cut.placementMatrix = before.placementMatrix;
        cut.viewPlacement = before.viewPlacement;
        setLevelSection(cut);
    }
}

// With the placement erased there is nothing to follow or recompute from, so the cut keeps its
// state, yet both annotations still hear of the change once.
TEST_F(BarCutFollowing, AViewChangeOfAPlacementThatIsGoneStillTellsTheAnnotations) {
    drawing.erase(placementId);
    UpdateBatch batch;
    ReferenceChange change;
    change.referenceId = placementId;
    AcDbVoidPtrArray changes;
    changes.append(&change);
    changes.append(&batch.registry);
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    AcDbObjectPointer<OmRcBarCut> opened(cutId, AcDb::kForWrite);
    auto& cut = static_cast<SourceCut&>(*opened.object());
    const OmRcBarCut before(cut);
    cut.relatedObjectModified(view.object(), &changes);
    expectOutcome(cut, before, Outcome::untouched);
    EXPECT_EQ(heard(), std::pair(1, 1));
    // Marked as a clone only after the comparison above, so the mark cannot disturb it. The second
    // call then has to leave both counts at 1.
    cut.cloned = 1;
    cut.relatedObjectModified(view.object(), &changes);
    EXPECT_EQ(heard(), std::pair(1, 1)) << "a clone's annotations are not told";
}

} // namespace
} // namespace omrc::test
