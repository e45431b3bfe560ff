// The row cut following its row: by command and selection, directly from the
// row and from a change a cut view hands on; bar counts that change; and its
// grips and stretch. The rows stand along world X, one bar every 200 units
// from x = 100; the view's section crosses the bars left of x = 600.
#include "cuts/OmRcBarRowCut.h"

#include "cuts/RowCutExplodeStyles.h"
#include "cutview/Miradex.h"
#include "cutview/UpdateBatch.h"
#include "description/DescriptionClasses.h"
#include "description/OmShBarRowDimension.h"
#include "formwork/OmRcFormwork.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/GeExpect.h"
#include "tests/support/RowFixtures.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace omrc::test {
namespace {

using getest::near;

/// A view whose section crosses the bars whose origin lies left of x = 600.
class CrossingView : public Miradex {
public:
    // The matrix is inverted before the origin goes through it, so the placement is expected to
    // arrive inverted. Bars at x = 100, 300 and 500 give 1, those at 700 and 900 give 0, and x =
    // 600 itself counts as not crossing.
    int testBarCrossingRef(const AcGeMatrix3d& matrix, AcDbObject*, Adesk::UInt8*) override {
        AcGePoint3d origin = AcGePoint3d::kOrigin;
        return origin.transformBy(matrix.inverse()).x < 600.0 ? 1 : 0;
    }
};

/// A row that reports no bars.
class EmptyRow : public RowProbe {
public:
    // Overrides the count alone. The row still has the line and start it was made with, so a cut
    // that is told of it sees a valid, open row with nothing to place.
    int getBarCount(bool) const override { return 0; }
};

/// A row that keeps the grip and stretch moves it is handed and the open
/// state of its cut meanwhile.
class EditedRow : public RowProbe {
public:
    // One recorded call: `grip` is true for a grip move and false for a stretch, and the indices
    // are copied in the order they were handed over.
    struct Move {
        bool grip;
        std::vector<int> indices;
        AcGeVector3d offset;
    };
    // Static, so a test can read the moves without opening the row. It is shared by all rows of
    // this class and grows until cleared, so tests clear it before the step they count.
    static inline std::vector<Move> moves;

protected:
    // Records the call and reports success without calling the base, so the row's geometry stays
    // put and repeated moves in one test start from the same bars.
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override {
        moves.push_back({true, {indices.begin(), indices.end()}, offset});
        return Acad::eOk;
    }
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices,
                                             const AcGeVector3d& offset) override {
        moves.push_back({false, {indices.begin(), indices.end()}, offset});
        return Acad::eOk;
    }
};

/// A row that keeps the explode record in force while it explodes and the
/// entities its explode made; it makes none when `giveNothing` is set.
class WatchedRow : public RowProbe {
public:
    // Empty after an explode means that no record was in force, since subExplode resets it first.
    // That differs from a record that is present but lists no views.
    static inline std::optional<RowCutExplodeStyles> seen;
    // Plain pointers that this list does not own. They add up over several explodes, so a test
    // with more than one case clears the list each time.
    static inline std::vector<AcDbEntity*> made;
    static inline bool giveNothing = false;
    // Has to be called before the row goes into the drawing in these tests, while they still hold
    // it directly.
    void setOwner(AcDbObjectId id) { ownerId = id; }

protected:
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override {
        // The record is copied, not pointed to, because the global pointer is back to null by the
        // time a test looks at it.
        seen.reset();
        if (rowCutExplodeStyles != nullptr)
            seen = *rowCutExplodeStyles;
        // Success with an empty set is a case of its own: the caller has to notice the missing
        // entities, as the status does not tell it.
        if (giveNothing)
            return Acad::eOk;
        const Acad::ErrorStatus es = RowProbe::subExplode(entitySet);
        for (void* entity : entitySet)
            made.push_back(static_cast<AcDbEntity*>(entity));
        return es;
    }
};

// Each test starts with one crossing view, two listeners that count what they hear, and a row of
// five bars at x = 100, 300, 500, 700 and 900. addCut makes its cuts from whatever `rowId` names
// at that moment, so a test that needs another kind of row replaces `rowId` first.
class BarRowCutFollowing : public RowTest {
protected:
    void SetUp() override {
        RowTest::SetUp();
        registerDescriptionClasses();
        auto* view = new CrossingView();
        view->formworkId = formworkId;
        viewId = appendToModelSpace(view);
        annotationId = appendToModelSpace(new HearingAnnotation());
        rowDimensionId = appendToModelSpace(new HearingAnnotation());
        rowId = addRow(/*bars=*/5, AcGeVector3d());
    }
    // The editor state, the recordings of the row classes and the list of stretched placements are
    // static or global and outlive the fixture. Left alone, they would leak into the next test,
    // for example as a row id that counts as stretched already.
    void TearDown() override {
        resetEditorState();
        EditedRow::moves.clear();
        WatchedRow::seen.reset();
        WatchedRow::made.clear();
        WatchedRow::giveNothing = false;
        OmRcBarCut::stretchedPlacementIds().setLogicalLength(0);
        RowTest::TearDown();
    }

    /// A row of `bars` bars (none: a row that reports none), shifted.
    AcDbObjectId addRow(int bars, const AcGeVector3d& shift) {
        // Each bar takes 200 units of length: five bars give a line to x = 1000 with the last bar
        // at 900. The branch for no bars uses a fixed line and ignores the shift.
        const AcGePoint3d end(200.0 * bars, 0, 0);
        if (bars == 0)
            return appendToModelSpace(
                makeRow<EmptyRow>({AcGePoint3d::kOrigin, {1000, 0, 0}}, /*start=*/100).release());
        auto row = makeRow({AcGePoint3d::kOrigin + shift, end + shift}, /*start=*/100);
        // makeRow already supplies the first bar, so the group adds one fewer than asked for: five
        // bars are 1 + 4. A single bar needs no group.
        if (bars > 1)
            addGroup(*row, bars - 1, /*spacing=*/200);
        return appendToModelSpace(row.release());
    }

    // Returns the placements by value, so they stay usable after the row is closed at the end of
    // this function.
    static std::vector<AcGeMatrix3d> barsOf(AcDbObjectId id) {
        AcDbObjectPointer<OmRcBarRowReference> row(id, AcDb::kForRead);
        std::vector<AcGeMatrix3d> bars(row->getBarCount(false));
        for (size_t i = 0; i < bars.size(); ++i)
            row->getBarPlacement(static_cast<int>(i), &bars[i]);
        return bars;
    }

    /// A row cut of the fixture's row in the drawing: the bars `present`
    /// (1) or absent (0), `flags` its visibility flags.
    AcDbObjectId addCut(const std::vector<int>& present, const std::vector<int>& flags) {
        const auto bars = barsOf(rowId);
        AcArray<AcGeMatrix3d*> entries;
        // The loop runs over `present`, not over the bars, so a cut may have fewer entries than
        // its row has bars: {1, 0, 1} on the five-bar row gives three. A list longer than the row
        // would index past the end of `bars`.
        for (size_t i = 0; i < present.size(); ++i)
            entries.append(present[i] != 0 ? const_cast<AcGeMatrix3d*>(&bars[i]) : nullptr);
        auto* cut = new OmRcBarRowCut(definitionId, rowId, cutId, entries,
                                      AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis),
                                      AcGePlane({0, 0, -1}, AcGeVector3d::kZAxis),
                                      -AcGeVector3d::kZAxis, AcDbObjectId());
        cut->setCutViewId(viewId);
        // The image is set off by 2000 in y, so a cut whose view placement got lost or reset
        // differs visibly from one that kept it.
        cut->viewPlacement.setToTranslation({0, 2000, 0});
        cut->annotationIds->append(annotationId);
        cut->rowDimensionIds->append(rowDimensionId);
        for (int flag : flags)
            cut->barVisibility.append(flag);
        return appendToModelSpace(cut);
    }

    // Both settings are global and stay in force until the next call or TearDown. The selection is
    // replaced, not extended, so an empty list means nothing is selected.
    static void runAs(const ACHAR* command, std::vector<AcDbObjectId> selection) {
        hostVariables().set(L"CMDNAMES", std::wstring(command));
        hostSelectionSets().setCurrent(std::move(selection));
    }

    /// How many times the annotation and the row dimension heard of a cut.
    std::pair<size_t, size_t> heard() const {
        // The counts run over the whole test, so a caller with several cases has to compare a
        // count before with a count after. The casts rely on both ids naming HearingAnnotation
        // objects, as SetUp makes them.
        AcDbObjectPointer<OmVxEntity> annotation(annotationId, AcDb::kForRead);
        AcDbObjectPointer<OmVxEntity> rowDimension(rowDimensionId, AcDb::kForRead);
        return {static_cast<HearingAnnotation*>(annotation.object())->heard.size(),
                static_cast<HearingAnnotation*>(rowDimension.object())->heard.size()};
    }

    /// Tells the cut of the row `sourceRowId`: directly, or through the view
    /// with a recorded change of that row under `command`.
    void tell(OmRcBarRowCut& cut, AcDbObjectId sourceRowId, bool throughView, const ACHAR* command,
              bool wholeFormwork) {
        // The direct route passes no change record, so `command` and `wholeFormwork` go unused
        // here. The cut can learn them only from the editor state, and callers must have set that
        // with runAs beforehand.
        if (!throughView) {
            AcDbObjectPointer<OmRcBarRowReference> row(sourceRowId, AcDb::kForRead);
            cut.relatedObjectModified(row.object(), /*changes=*/nullptr);
            return;
        }
        UpdateBatch batch;
        ReferenceChange change;
        change.referenceId = sourceRowId;
        change.wholeFormworkSelected = wholeFormwork;
        // On this route the command and the selection travel in the change record as well, so
        // callers keep them equal to what runAs set.
        change.setName(command);
        AcDbVoidPtrArray changes;
        // The array holds untyped pointers, so position is all that tells them apart: the change
        // comes first, the registry second. Both are locals that outlive the call below.
        changes.append(&change);
        changes.append(&batch.registry);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        cut.relatedObjectModified(view.object(), &changes);
        EXPECT_TRUE(batch.registry.entries().isEmpty()) << "the row was handed back";
    }

    // Reduces the entries to 1 for a matrix and 0 for null, the same notation addCut takes, so
    // expectations read like the input.
    static std::vector<int> presentOf(const OmRcBarRowCut& cut) {
        std::vector<int> present;
        for (const AcGeMatrix3d* matrix : cut.barMatrices)
            present.push_back(matrix != nullptr ? 1 : 0);
        return present;
    }

    AcDbObjectId viewId;
    AcDbObjectId annotationId;
    AcDbObjectId rowDimensionId;
    AcDbObjectId rowId;
};

TEST_F(BarRowCutFollowing, FollowsTheRowByCommandAndSelection) {
    // With `untouched` nothing changes. With `rigid` the same bars stay present, take the new
    // placements, and the section goes along. With `crossing` the view is asked afresh which bars
    // its section meets, and the view placement stays.
    enum class Outcome { untouched, rigid, crossing };
    using enum Outcome;
    struct Case {
        const char* name;
        const ACHAR* command;
        bool wholeFormwork;
        Outcome outcome;
        // How many more times the annotation (first) and the row dimension (second) are told in
        // this case.
        std::pair<size_t, size_t> told;
    } cases[] = {
        {"whole formwork copied", L"COPY", true, untouched, {0, 0}},
        {"whole formwork mirrored", L"MIRROR", true, untouched, {0, 0}},
        {"whole formwork moved", L"MOVE", true, rigid, {1, 0}},
        {"whole formwork turned", L"ROTATE", true, rigid, {1, 1}},
        {"the row moved alone", L"MOVE", false, crossing, {1, 1}},
        {"the row arrayed alone", L"ARRAY", false, crossing, {0, 0}},
    };
    // The row lifted by 50: a whole formwork moved keeps the image where it
    // was, the section goes up with the row.
    const AcDbObjectId movedId = addRow(/*bars=*/5, AcGeVector3d(0, 0, 50));
    const auto moved = barsOf(movedId);
    for (bool throughView : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (throughView ? " (through the view)" : ""));
            // A fresh cut for each case, because the previous one may have been changed. The local
            // name hides the fixture's `cutId`, which addCut still uses for the new cut.
            const AcDbObjectId cutId = addCut({1, 0, 1, 1, 1}, {1, 1, 0, 1, 1});
            // A whole formwork counts as selected when its own id is in the selection; the empty
            // list stands for a change to the row alone.
            runAs(c.command,
                  c.wholeFormwork ? std::vector{formworkId} : std::vector<AcDbObjectId>{});
            const auto before = heard();
            AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForWrite);
            // Copies, because the cut may replace its matrices and its view placement while it is
            // being told.
            const AcGeMatrix3d firstBefore = *cut->barMatrices[0];
            const AcGeMatrix3d viewBefore = cut->viewPlacement;
            tell(*cut.object(), movedId, throughView, c.command, c.wholeFormwork);

            const auto told = heard();
            EXPECT_EQ(told.first - before.first, c.told.first);
            EXPECT_EQ(told.second - before.second, c.told.second);
            EXPECT_EQ(cut->barVisibility.length(), 5) << "the count is unchanged";
            switch (c.outcome) {
            case untouched:
                EXPECT_EQ(presentOf(*cut.object()), (std::vector{1, 0, 1, 1, 1}));
                EXPECT_TRUE(near(*cut->barMatrices[0], firstBefore));
                EXPECT_EQ(cut->viewPlacement, viewBefore);
                break;
            case rigid:
                EXPECT_EQ(presentOf(*cut.object()), (std::vector{1, 0, 1, 1, 1}));
                // Entry 1 is skipped because it is null and stays so; dereferencing it would crash
                // the test.
                for (int i : {0, 2, 3, 4})
                    EXPECT_TRUE(near(*cut->barMatrices[i], moved[i]));
                // The row rose by 50, so the view placement has to take 50 off again: the new
                // placement times the new first bar must equal the old placement times the old
                // one.
                EXPECT_TRUE(near(cut->viewPlacement * moved[0], viewBefore * firstBefore))
                    << "the image stays";
                // Only z matters for these planes, so 7 and 3 are arbitrary. The cut plane goes
                // from z = 0 to 50 and the depth plane from -1 to 49, which keeps the depth of 1.
                EXPECT_TRUE(cut->cutPlane.isOn({7, 3, 50}));
                EXPECT_TRUE(cut->depthPlane.isOn({7, 3, 49}));
                EXPECT_TRUE(near(cut->viewDirection, -AcGeVector3d::kZAxis));
                break;
            case crossing:
                // The old pattern 1, 0, 1, 1, 1 plays no part: the bars at 100, 300 and 500 lie
                // left of 600, so entry 1 gains a matrix, while entries 3 and 4, at 700 and 900,
                // lose theirs.
                EXPECT_EQ(presentOf(*cut.object()), (std::vector{1, 1, 1, 0, 0}));
                for (int i : {0, 1, 2})
                    EXPECT_TRUE(near(*cut->barMatrices[i], moved[i]));
                EXPECT_EQ(cut->viewPlacement, viewBefore);
                break;
            }
        }
    }
}

// The cut starts with five entries and five flags. Flags are tied to bar positions, so they are
// dropped when the count differs, and an empty list shows every bar. With six bars the last stands
// at 1100, and again the first three cross. A row without bars clears the flags too but leaves the
// entries as they were.
TEST_F(BarRowCutFollowing, ARowOfAnotherCountRebuildsTheEntriesAndShowsEveryBar) {
    struct Case {
        const char* name;
        int bars;
        std::vector<int> present;
        int flagsAfter;
    } cases[] = {
        {"five bars become six", 6, {1, 1, 1, 0, 0, 0}, 0},
        {"the same count keeps the flags", 5, {1, 1, 1, 0, 0}, 5},
        {"no bars keeps the matrices", 0, {1, 0, 1, 1, 1}, 0},
    };
    runAs(L"MOVE", {});
    for (bool throughView : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (throughView ? " (through the view)" : ""));
            // This is not the row the cut was made from. The cut takes the bars of the row it is
            // told of, which lets one helper stand in for a changed row.
            const AcDbObjectId sourceId = addRow(c.bars, AcGeVector3d());
            const AcDbObjectId cutId = addCut({1, 0, 1, 1, 1}, {1, 1, 0, 1, 1});
            AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForWrite);
            tell(*cut.object(), sourceId, throughView, L"MOVE", /*wholeFormwork=*/false);
            EXPECT_EQ(presentOf(*cut.object()), c.present);
            EXPECT_EQ(cut->barVisibility.length(), c.flagsAfter);
        }
    }
}

TEST_F(BarRowCutFollowing, AClonedCutOrAViewThatDoesNotOpenLeavesTheCut) {
    runAs(L"MOVE", {});
    // Six bars against the cut's five: had the cut followed, both its entries and its flags would
    // have changed, so the checks below cannot pass by chance.
    const AcDbObjectId otherId = addRow(/*bars=*/6, AcGeVector3d());
    for (bool cloned : {true, false}) {
        SCOPED_TRACE(cloned ? "cloned" : "no view");
        const AcDbObjectId cutId = addCut({1, 0, 1, 1, 1}, {1, 1, 0, 1, 1});
        AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForWrite);
        if (cloned)
            cut->cloned = 1;
        else
            cut->setCutViewId(AcDbObjectId::kNull);
        tell(*cut.object(), otherId, /*throughView=*/false, L"MOVE", /*wholeFormwork=*/false);
        EXPECT_EQ(presentOf(*cut.object()), (std::vector{1, 0, 1, 1, 1}));
        EXPECT_EQ(cut->barVisibility.length(), 5);
    }
    // No baseline is needed, as nothing earlier in this test could have told the listeners.
    EXPECT_EQ(heard(), (std::pair<size_t, size_t>(0, 0)));
}

TEST_F(BarRowCutFollowing, AGripHandsTheRowItsFirstIndexAndReopensTheCutAsItWas) {
    // Has to come before addCut, which takes the cut's row from `rowId`.
    rowId = appendToModelSpace(
        makeRow<EditedRow>({AcGePoint3d::kOrigin, {1000, 0, 0}}, /*start=*/100).release());
    const AcDbObjectId cutId = addCut({1}, {});
    for (AcDb::OpenMode mode : {AcDb::kForRead, AcDb::kForWrite}) {
        SCOPED_TRACE(mode == AcDb::kForRead ? "open for read" : "open for write");
        EditedRow::moves.clear();
        AcDbObjectPointer<OmRcBarRowCut> cut(cutId, mode);
        // Only the pass that is open for write can set the scale. The read pass comes first and so
        // still sees the plain translation, which leaves an offset of 10 as it is; at half size
        // the same 10 in the drawing becomes 10 / 0.5 = 20 in the model.
        if (mode == AcDb::kForWrite)
            cut->viewPlacement.setToScaling(0.5);
        AcDbIntArray indices;
        for (int index : {4, 1, 2})
            indices.append(index);
        EXPECT_EQ(cut->moveGripPointsAt(indices, AcGeVector3d(10, 0, 0)), Acad::eOk);
        ASSERT_EQ(EditedRow::moves.size(), 1U);
        EXPECT_TRUE(EditedRow::moves[0].grip);
        // The first index as listed is passed on, not the smallest: of 4, 1, 2 the row gets 4.
        EXPECT_EQ(EditedRow::moves[0].indices, std::vector{4});
        EXPECT_TRUE(
            near(EditedRow::moves[0].offset, AcGeVector3d(mode == AcDb::kForRead ? 10 : 20, 0, 0)))
            << "the offset carried into the model";
        // The cut may change its open state while the row is edited, but the caller must find it
        // in the mode it was opened in.
        EXPECT_EQ(cut->isWriteEnabled(), mode == AcDb::kForWrite);
        EXPECT_EQ(cut->editMode, 0);
    }
    // The host's drag copy moves nothing.
    OmRcBarRowCut copy;
    // The copy names a real row, so the empty record below is due to the copy not being in the
    // drawing and not to a missing row.
    copy.placementId = rowId;
    EditedRow::moves.clear();
    AcDbIntArray first;
    first.append(0);
    EXPECT_EQ(copy.moveGripPointsAt(first, AcGeVector3d(10, 0, 0)), Acad::eOk);
    EXPECT_TRUE(EditedRow::moves.empty());
}

// Both cuts receive the host's stretch, yet the row must move once, or it would go twice as far as
// asked. The second round shows that the memory of stretched rows is cleared when a new stretch
// begins.
TEST_F(BarRowCutFollowing, TwoCutsOfOneRowStretchItOnceAndApartFromSingleCuts) {
    rowId = appendToModelSpace(
        makeRow<EditedRow>({AcGePoint3d::kOrigin, {1000, 0, 0}}, /*start=*/100).release());
    const AcDbObjectId cuts[] = {addCut({1}, {}), addCut({1}, {})};
    runAs(L"STRETCH", {});
    AcDbIntArray indices;
    indices.append(0);
    indices.append(3);
    for (int command = 0; command < 2; ++command) {
        SCOPED_TRACE(command == 0 ? "first stretch" : "second stretch");
        EditedRow::moves.clear();
        // The host's drag copy starts each stretch.
        OmRcBarRowCut copy;
        copy.placementId = rowId;
        // The moves were cleared just before, so the single move counted below also proves that
        // the copy itself moved nothing.
        EXPECT_EQ(copy.moveStretchPointsAt(indices, AcGeVector3d(1, 0, 0)), Acad::eOk);
        // A single cut's stretch of the same id has no say here.
        OmRcBarCut::stretchedPlacementIds().append(rowId);
        for (const AcDbObjectId id : cuts) {
            AcDbObjectPointer<OmRcBarRowCut> cut(id, AcDb::kForWrite);
            // The second cut reports success too, although it hands nothing on; a skipped move is
            // not an error for the host.
            EXPECT_EQ(cut->moveStretchPointsAt(indices, AcGeVector3d(1, 0, 0)), Acad::eOk);
            EXPECT_EQ(cut->editMode, 0);
        }
        ASSERT_EQ(EditedRow::moves.size(), 1U);
        EXPECT_FALSE(EditedRow::moves[0].grip);
        // Unlike a grip move, a stretch passes on the full index list.
        EXPECT_EQ(EditedRow::moves[0].indices, (std::vector{0, 3}));
    }
    // Nothing moves while the whole formwork is selected.
    runAs(L"STRETCH", {formworkId});
    EditedRow::moves.clear();
    OmRcBarRowCut copy;
    copy.moveStretchPointsAt(indices, AcGeVector3d(1, 0, 0));
    AcDbObjectPointer<OmRcBarRowCut> cut(cuts[0], AcDb::kForWrite);
    // This cut does have a row and is in the drawing, so the selected formwork is what holds the
    // move back.
    cut->moveStretchPointsAt(indices, AcGeVector3d(1, 0, 0));
    EXPECT_TRUE(EditedRow::moves.empty());
}

TEST_F(BarRowCutFollowing, ATransformMovesTheBarMatricesAsTheMoveAsks) {
    // The view draws the model at half size: 10 in the drawing is 20 in the
    // model.
    const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
    const AcGeMatrix3d inModel = AcGeMatrix3d::translation(AcGeVector3d(20, 0, 0));
    struct Case {
        const char* name;
        const ACHAR* command;
        bool viewSelected;
        bool insertClone;
        // The motion expected in front of each bar matrix. Moving the image alone shifts the model
        // by 20, moving it with its view leaves the bars alone, and the first transform of an
        // insert clone applies the raw 10 without the view's scale.
        AcGeMatrix3d motion;
    } cases[] = {
        {"the image moved alone", L"MOVE", false, false, inModel},
        {"moved with its view", L"MOVE", true, false, AcGeMatrix3d()},
        {"an insert clone's first transform", L"INSERT", false, true, move},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId cutId = addCut({1, 0, 1}, {});
        runAs(c.command, c.viewSelected ? std::vector{viewId, cutId} : std::vector{cutId});
        AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForWrite);
        // The right factor acts first: the bars are halved, then set off by 2000 in y. The offset
        // has no effect on a direction, so only the scale turns 10 into 20.
        cut->viewPlacement =
            AcGeMatrix3d::translation(AcGeVector3d(0, 2000, 0)) * AcGeMatrix3d::scaling(0.5);
        // Sets by hand the marks a deep clone for an insert leaves, so the transform can be tested
        // without a clone. The transform has to clear both, or a later move would be taken for the
        // first one again.
        cut->cloned = c.insertClone ? 1 : 0;
        cut->insertClone = c.insertClone ? 1 : 0;
        const AcGeMatrix3d first = *cut->barMatrices[0];
        const AcGeMatrix3d third = *cut->barMatrices[2];
        EXPECT_EQ(cut->transformBy(move), Acad::eOk);
        EXPECT_EQ(presentOf(*cut.object()), (std::vector{1, 0, 1}));
        EXPECT_TRUE(near(*cut->barMatrices[0], c.motion * first));
        EXPECT_TRUE(near(*cut->barMatrices[2], c.motion * third));
        EXPECT_EQ(cut->cloned, 0);
        EXPECT_EQ(cut->insertClone, 0);
        EXPECT_EQ(cut->clonePending, 0) << "the view's move consumed it";
        EXPECT_EQ(cut->dragMatrix, nullptr);
    }
}

// A copy outside the drawing keeps the motion in `dragMatrix` and leaves its bar matrices alone.
// It does so when some bar is both present and not hidden. In the second case bar 0 has its flag
// set but is absent, and bar 1 is present but hidden, so nothing is left to drag.
TEST_F(BarRowCutFollowing, ADragCopyKeepsTheMoveWhileABarIsShown) {
    const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
    struct Case {
        const char* name;
        std::vector<int> present;
        std::vector<int> flags;
        bool kept;
    } cases[] = {
        {"a bar shown", {0, 1}, {}, true},
        {"the present bar hidden", {0, 1}, {1, 0}, false},
        {"no bar present", {0, 0}, {}, false},
    };
    runAs(L"MOVE", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarRowCut copy;
        AcArray<AcGeMatrix3d*> entries;
        // The array takes pointers to non-const matrices, hence the cast; the loop at the end
        // checks that the entries still read as identity.
        for (int present : c.present)
            entries.append(present != 0 ? const_cast<AcGeMatrix3d*>(&AcGeMatrix3d::kIdentity)
                                        : nullptr);
        copy.setBarMatrices(entries);
        for (int flag : c.flags)
            copy.barVisibility.append(flag);
        EXPECT_EQ(copy.transformBy(move), Acad::eOk);
        ASSERT_EQ(copy.dragMatrix != nullptr, c.kept);
        if (c.kept) {
            EXPECT_TRUE(near(*copy.dragMatrix, move));
        }
        EXPECT_EQ(presentOf(copy), c.present);
        for (const AcGeMatrix3d* matrix : copy.barMatrices) {
            if (matrix != nullptr) {
                EXPECT_TRUE(near(*matrix, AcGeMatrix3d())) << "nothing else changes";
            }
        }
    }
}

TEST_F(BarRowCutFollowing, ADeepCloneTakesItsRowDimensionsAlongListingTheCopy) {
    AcDbObjectId modelSpace;
    {
        // The inner scope closes the block table before any block is opened for write.
        AcDbObjectPointer<AcDbBlockTable> table(drawing.db.blockTableId(), AcDb::kForRead);
        table->getAt(L"*Model_Space", modelSpace);
    }
    struct Case {
        const char* name;
        AcDb::DeepCloneType context;
        Adesk::UInt8 insertClone;
    };
    // The second mark is set for explode and insert but not for a plain copy, and it decides how
    // the clone treats its first transform.
    for (const Case& c : {Case{"copy", AcDb::kDcCopy, 0}, Case{"explode", AcDb::kDcExplode, 1},
                          Case{"insert", AcDb::kDcInsert, 1}}) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId cutId = addCut({1, 0, 1}, {});
        const AcDbObjectId otherCutId = addCut({1}, {});
        auto* dimension = new OmShBarRowDimension();
        AcDbObjectIdArray listed;
        // The other cut is listed first, so the copied cut sits at index 1 and a replacement at
        // the wrong position would show.
        listed.append(otherCutId);
        listed.append(cutId);
        dimension->setBarCutIds(listed);
        const AcDbObjectId dimensionId = appendToModelSpace(dimension);
        {
            AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForWrite);
            // Drops the listener addCut put in, leaving a real dimension whose list of cuts can be
            // followed through the clone. The scope ends the write access before the cut is opened
            // for read below.
            cut->rowDimensionIds->setLogicalLength(0);
            cut->rowDimensionIds->append(dimensionId);
        }
        AcDbObjectPointer<AcDbObject> into(modelSpace, AcDb::kForWrite);
        AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForRead);
        AcDbIdMapping map(c.context);
        AcDbObject* clone = nullptr;
        ASSERT_EQ(cut->deepClone(into.object(), clone, map, Adesk::kTrue), Acad::eOk);
        auto* copy = OmRcBarRowCut::cast(clone);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->cloned, 1);
        EXPECT_EQ(copy->insertClone, c.insertClone);
        EXPECT_EQ(presentOf(*copy), (std::vector{1, 0, 1}));
        // The id is taken before the clone is closed, since the pointer must not be used after
        // that.
        const AcDbObjectId copyId = copy->objectId();
        clone->close();
        {
            AcDbIdPair pair(dimensionId, AcDbObjectId::kNull, /*isCloned=*/false);
            // compute fills the pair from the map: the dimension was never cloned by this test
            // itself, so its entry shows that the cut took it along.
            ASSERT_TRUE(map.compute(pair) && pair.isCloned() && pair.isPrimary());
            AcDbObjectPointer<OmShBarRowDimension> dimensionCopy(pair.value(), AcDb::kForRead);
            AcDbObjectIdArray cutIds;
            dimensionCopy->getBarCutIds(&cutIds);
            EXPECT_EQ(cutIds.length(), 2);
            // This cut was not part of the clone, so the copied dimension goes on pointing at the
            // original.
            EXPECT_EQ(cutIds[0], otherCutId);
            EXPECT_EQ(cutIds[1], copyId) << "the copy stands in for the row cut";
        }
        // Copied once: a second clone with the same map makes nothing.
        AcDbObject* again = nullptr;
        EXPECT_EQ(cut->deepClone(into.object(), again, map, Adesk::kTrue), Acad::eOk);
        EXPECT_EQ(again, nullptr);
    }

    // A primary clone into an owner that cannot take it leaves nothing.
    const AcDbObjectId cutId = addCut({1}, {});
    // A bar definition is no block, so it cannot own an entity.
    AcDbObjectPointer<AcDbObject> definition(definitionId, AcDb::kForWrite);
    AcDbObjectPointer<OmRcBarRowCut> cut(cutId, AcDb::kForRead);
    AcDbIdMapping map;
    AcDbObject* clone = nullptr;
    EXPECT_EQ(cut->deepClone(definition.object(), clone, map, Adesk::kTrue),
              Acad::eIllegalCloneOwner);
    EXPECT_EQ(clone, nullptr);
    AcDbIdPair pair(cutId, AcDbObjectId::kNull, /*isCloned=*/false);
    // Either no entry or one with a null target is fine; what must not remain is an entry that
    // names an object.
    EXPECT_FALSE(map.compute(pair) && !pair.value().isNull());
}

// On success the row is replaced: its placements go into model space and the row is erased. On
// failure the row must survive and the caller's set stays empty. The styles reach the row's
// explode through the global record, which WatchedRow copies while it is in force.
TEST_F(BarRowCutFollowing, ExplodeReplacesTheRowBySinglePlacementsInItsStyle) {
    struct Case {
        const char* name;
        bool inFormwork;
        bool giveNothing;
        Acad::ErrorStatus status;
        bool recordHoldsTheView;
    } cases[] = {
        {"shown in a view of its formwork", true, false, Acad::eOk, true},
        // Such a row makes no placements either.
        {"without a formwork", false, false, Acad::eNotApplicable, false},
        {"the row's explode gives nothing", true, true, Acad::eNotApplicable, true},
    };
    AcDbObjectId modelSpace;
    {
        AcDbObjectPointer<AcDbBlockTable> table(drawing.db.blockTableId(), AcDb::kForRead);
        table->getAt(L"*Model_Space", modelSpace);
    }
    runAs(L"EXPLODE", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedRow::made.clear();
        WatchedRow::giveNothing = c.giveNothing;
        auto row = makeRow<WatchedRow>({AcGePoint3d::kOrigin, {600, 0, 0}}, /*start=*/100);
        addGroup(*row, /*count=*/2, /*spacing=*/200);
        // The formwork lists the view in every case, so in the one without an owner the record
        // stays empty because the row leads to no formwork.
        if (c.inFormwork)
            row->setOwner(cutId);
        rowId = appendToModelSpace(row.release());
        const AcDbObjectId rowCutId = addCut({1, 0, 1}, {});
        {
            AcDbObjectPointer<OmRcBarRowCut> cut(rowCutId, AcDb::kForWrite);
            cut->initDisplayStyle(/*wide=*/1, /*mode=*/4, /*ends=*/5, /*option=*/6, /*dashed=*/7);
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            // Drops the row cut of the previous case, which would otherwise stay listed in the
            // shared view.
            view->barCutIds.setLogicalLength(0);
            view->barCutIds.append(rowCutId);
            AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
            formwork->cutViewIds.setLogicalLength(0);
            formwork->cutViewIds.append(viewId);
        }
        AcDbVoidPtrArray entities;
        {
            AcDbObjectPointer<OmRcBarRowCut> cut(rowCutId, AcDb::kForRead);
            EXPECT_EQ(cut->explode(entities), c.status);
        }
        EXPECT_TRUE(entities.isEmpty());
        EXPECT_EQ(rowCutExplodeStyles, nullptr) << "the record lives only during the explode";
        // Holds in every case, even without a formwork: a record is in force then too, merely
        // without views.
        ASSERT_TRUE(WatchedRow::seen.has_value());
        const RowCutExplodeStyles& seen = *WatchedRow::seen;
        if (c.recordHoldsTheView) {
            ASSERT_EQ(seen.cutViewIds.length(), 1);
            EXPECT_EQ(seen.cutViewIds[0], viewId);
            // The value lists run parallel to `cutViewIds`, so index 0 belongs to the one view
            // checked above.
            EXPECT_EQ(seen.modeValues[0], 4);
            EXPECT_EQ(seen.endsValues[0], 5);
            EXPECT_EQ(seen.optionValues[0], 6);
            EXPECT_EQ(seen.dashedValues[0], 7);
        } else {
            EXPECT_TRUE(seen.cutViewIds.isEmpty());
        }
        // An erased row does not open normally, so erased objects are let in here to tell an
        // erased row from one that was kept.
        AcDbObjectPointer<OmRcBarReference> opened(rowId, AcDb::kForRead, /*openErased=*/true);
        ASSERT_EQ(opened.openStatus(), Acad::eOk);
        EXPECT_EQ(opened->isErased(), c.status == Acad::eOk);
        EXPECT_EQ(WatchedRow::made.empty(), c.status != Acad::eOk);
        for (AcDbEntity* placement : WatchedRow::made) {
            EXPECT_NE(OmRcBarReference::cast(placement), nullptr);
            EXPECT_EQ(placement->ownerId(), modelSpace);
        }
    }

    // A row that does not open.
    const AcDbObjectId rowCutId = addCut({1}, {});
    // The erase has to follow addCut, which reads the bars from this row.
    drawing.erase(rowId);
    AcDbVoidPtrArray entities;
    AcDbObjectPointer<OmRcBarRowCut> cut(rowCutId, AcDb::kForRead);
    EXPECT_EQ(cut->explode(entities), Acad::eProductRefused);
}

// New cuts take mode, ends, option and dashed from the row cut in a view that showed the row, and
// from the view's own settings elsewhere. Whether they are wide comes from the view in both.
TEST_F(BarRowCutFollowing, CutsOfTheExplodedPlacementsTakeTheRowCutsStyleInTheViewsOfTheRow) {
    runAs(L"EXPLODE", {});
    auto row = makeRow<WatchedRow>({AcGePoint3d::kOrigin, {600, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/2, /*spacing=*/200);
    row->setOwner(cutId);
    rowId = appendToModelSpace(row.release());
    const AcDbObjectId rowCutId = addCut({1, 0, 1}, {});
    // A second view of the formwork, not showing the row.
    auto* other = new CrossingView();
    other->formworkId = formworkId;
    const AcDbObjectId otherId = appendToModelSpace(other);
    {
        AcDbObjectPointer<OmRcBarRowCut> cut(rowCutId, AcDb::kForWrite);
        // Values differ from the view's on purpose: the first view should yield 4 to 7 and not 11
        // to 14, yet wide 1 from the view and not the 0 given here.
        cut->initDisplayStyle(/*wide=*/0, /*mode=*/4, /*ends=*/5, /*option=*/6, /*dashed=*/7);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->barCutIds.setLogicalLength(0);
        view->barCutIds.append(rowCutId);
        view->setBarCutDisplay(/*style1=*/11, /*style2=*/12, /*style3=*/13, /*style4=*/14);
        view->cutsWide = 1;
        AcDbObjectPointer<Miradex> otherView(otherId, AcDb::kForWrite);
        otherView->setBarCutDisplay(/*style1=*/21, /*style2=*/22, /*style3=*/23, /*style4=*/24);
        otherView->cutsWide = 0;
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        formwork->cutViewIds.setLogicalLength(0);
        formwork->cutViewIds.append(viewId);
        formwork->cutViewIds.append(otherId);
    }
    {
        AcDbVoidPtrArray entities;
        AcDbObjectPointer<OmRcBarRowCut> cut(rowCutId, AcDb::kForRead);
        ASSERT_EQ(cut->explode(entities), Acad::eOk);
    }
    ASSERT_FALSE(WatchedRow::made.empty());
    struct Expected {
        AcDbObjectId view;
        // Wide comes first in this list but last among the arguments of getDisplayStyle, which is
        // why `display[0]` is passed at the end below.
        std::vector<int> display; // wide, mode, ends, option, dashed
    };
    for (const Expected& e :
         {Expected{viewId, {1, 4, 5, 6, 7}}, Expected{otherId, {0, 21, 22, 23, 24}}}) {
        AcDbObjectIdArray cutIds;
        {
            AcDbObjectPointer<Miradex> view(e.view, AcDb::kForRead);
            // The list is copied so that the view can be closed before its cuts are opened.
            cutIds = view->barCutIds;
        }
        int madeCuts = 0;
        for (const AcDbObjectId id : cutIds) {
            // Skips the cut of the exploded row itself, recognised by its placement id, as well as
            // entries that do not open; what remains was made for the new placements.
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            if (cut.openStatus() != Acad::eOk || cut->getPlacementId() == rowId)
                continue;
            ++madeCuts;
            std::vector<int> display(5);
            cut->getDisplayStyle(&display[1], &display[2], &display[3], &display[4], &display[0]);
            EXPECT_EQ(display, e.display);
        }
        // Without this count an empty list would pass, since the loop would compare nothing. The
        // three placements at 100, 300 and 500 all cross, so both views must have gained cuts.
        EXPECT_GT(madeCuts, 0) << "the crossing placements got cuts";
    }
}

} // namespace
} // namespace omrc::test
