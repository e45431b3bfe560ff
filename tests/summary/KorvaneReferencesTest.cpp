// A summary's ties to its definition and its placements: the bar count over
// the formworks, the main and secondary roles, placements moved to another
// definition, the variable lengths and the label template chosen.
#include "summary/Korvane.h"

#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "summary/BarCensus.h"
#include "summary/VariableLengthList.h"
#include "tests/support/PlacementDrawing.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/UndoRecorder.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace omrc::test;

// Copies the host's id array into a vector, so that EXPECT_EQ compares whole lists: order, length
// and duplicates all matter.
std::vector<AcDbObjectId> listOf(const AcDbObjectIdArray& ids) {
    return std::vector<AcDbObjectId>(ids.begin(), ids.end());
}

// GoogleTest builds a new fixture for each test, so every test starts with its own drawing and its
// own document. Ids and counts can't carry over from one test to the next, but cases looped inside
// one test do share the drawing.
class KorvaneReferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerBarClasses();
        // Attaching runs in the current document's transaction; the objects
        // stay in the test's drawing.
        document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        // The document was opened on an empty database of its own; from here the working database
        // is the test's drawing instead.
        acdbHostApplicationServices()->setWorkingDatabase(&drawing.db);
    }
    void TearDown() override { acDocManager->closeDocument(document); }

    /// A definition listing no summary, prepared as the case needs.
    AcDbObjectId addBar(const std::function<void(OmRcBarDefinition&)>& prepare = {}) {
        // Builds a straight bar from x = 0 to x = 1. The definition is the caller's to shape only
        // through `prepare`; afterwards the drawing owns it and tests go through the returned id.
        auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}});
        definition->diameter = 0.01;
        definition->item = std::wstring(L"1");
        // Both lists must exist even when empty: summariesOf dereferences the summary list, and a
        // test appends to it directly.
        definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
        definition->summaryIds = std::make_unique<AcDbObjectIdArray>();
        // An empty std::function tests false, and calling one would throw. The preparation comes
        // before the rebuild so that the geometry is made from the prepared values.
        if (prepare)
            prepare(*definition);
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return drawing.addDefinition(std::move(definition));
    }

    /// A summary of kind 1 of the definition in model space, counting over
    /// `formworks`.
    AcDbObjectId addSummary(AcDbObjectId definitionId, std::vector<AcDbObjectId> formworks = {},
                            std::vector<AcDbObjectId> placements = {}) {
        // Sets the summary's side of the tie only. A test that needs the definition to list the
        // summary calls attachToDefinition itself.
        auto* summary = new Korvane();
        summary->definitionId = definitionId;
        for (AcDbObjectId id : formworks)
            summary->formworkIds.append(id);
        for (AcDbObjectId id : placements)
            summary->referenceIds.append(id);
        return appendToModelSpace(summary);
    }

    // Opens the definition for read just for the copy, so a caller must have closed any write-open
    // pointer to it. The open is checked with EXPECT because ASSERT can't be used in a function
    // that returns a value.
    std::vector<AcDbObjectId> summariesOf(AcDbObjectId definitionId) {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        EXPECT_EQ(definition.openStatus(), Acad::eOk);
        return listOf(*definition->getSummaryIds());
    }

    PlacementDrawing drawing;
    AcApDocument* document = nullptr;
};

// Each case is counted alone and again with a census open, as a schedule
// counts: the census reads each formwork once for every definition, and
// another bar placed in the same cuts must not count.
TEST_F(KorvaneReferencesTest, BarsAreCountedPerFormworkTimesItsElements) {
    // The total is the sum of elements times count over the formworks. In the first case 2.0 * 3 +
    // 0.5 * 3 = 7.5, expected as 8. In the second, 3 * (1 + 4e-7 / 3) = 3.0000004 exceeds a whole
    // number by only 4e-7, so it isn't raised to 4.
    struct Case {
        const char* name;
        bool byFormwork;
        std::vector<double> elements;
        int placementsPerFormwork;
        int perElement; // the formworks' own count when counted by formwork
        bool secondCutListsTheSame;
        double total;
        std::vector<int> counts;
    } cases[] = {
        {"7.5 raised to 8", false, {2.0, 0.5}, 3, 0, false, 8.0, {3, 3}},
        {"a fraction up to 1e-6 stays", false, {1.0 + 4e-7 / 3.0}, 3, 0, false, 3.0000004, {3}},
        {"a placement listed by two cuts counts once", false, {1.0}, 2, 0, true, 2.0, {2}},
        {"the formwork's own count first", true, {2.0}, 1, 5, false, 10.0, {5}},
        {"an own count of 0 walks the cuts", true, {2.0}, 1, 0, false, 2.0, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each case, since the drawing keeps the formworks and placements of the
        // cases before.
        const AcDbObjectId bar =
            addBar([&](OmRcBarDefinition& d) { d.countedByFormwork = c.byFormwork; });
        const AcDbObjectId other = addBar();
        std::vector<AcDbObjectId> formworks;
        for (double elements : c.elements) {
            const AcDbObjectId formwork = drawing.addFormwork(elements);
            const AcDbObjectId cut = drawing.addCut(formwork);
            // Every formwork gets this second cut. It stays empty unless the case lists the same
            // placements in it, so the other cases also cover a cut that adds nothing.
            const AcDbObjectId again = drawing.addCut(formwork);
            for (int i = 0; i < c.placementsPerFormwork; ++i) {
                // One foreign placement goes in before each of the bar's own. With three per
                // formwork the cut holds six entries, of which three may count.
                drawing.addPlacement(other, cut);
                const AcDbObjectId placement = drawing.addPlacement(bar, cut);
                // The same id goes into the second cut, not a new placement: two placements make
                // four entries and must still count as 2.
                if (c.secondCutListsTheSame) {
                    AcDbObjectPointer<OmRcFormworkCut> second(again, AcDb::kForWrite);
                    second->barReferences.append(placement);
                }
            }
            // The own count is stored for this bar on the formwork. In the fourth case it is 5, so
            // 5 * 2.0 = 10 although the cut holds a single placement of the bar; in the last case
            // it is 0, and that one placement gives 1 * 2.0 = 2. The pointer closes at the end of
            // the pass, before the count reads the formwork.
            AcDbObjectPointer<OmRcFormwork> open(formwork, AcDb::kForWrite);
            open->setBarCount(bar, c.perElement);
            formworks.push_back(formwork);
        }
        const AcDbObjectId summaryId = addSummary(bar, formworks);
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
        for (const bool withCensus : {false, true}) {
            SCOPED_TRACE(withCensus ? "with a census" : "alone");
            // The census is handed to nothing: being alive while countBars runs is what brings it
            // into play. It ends with each pass of the loop.
            std::optional<BarCensus> census;
            if (withCensus)
                census.emplace();
            std::vector<double> multipliers;
            std::vector<int> counts;
            // Starts as true so that the check below proves countBars writes the flag, not merely
            // leaves it alone.
            bool incomplete = true;
            EXPECT_DOUBLE_EQ(summary->countBars(&multipliers, &counts, &incomplete), c.total);
            EXPECT_EQ(multipliers, c.elements);
            EXPECT_EQ(counts, c.counts);
            EXPECT_FALSE(incomplete);
        }
    }
}

// Without a census of its own, a count reads the one its drawing keeps from
// count to count: each step changes what was counted before it, and the
// next count must see the drawing as the step left it.
TEST_F(KorvaneReferencesTest, ACountFollowsEachChangeOfWhatTheCountBeforeRead) {
    // Both bars exist from the start, so that a placement can change definition without anything
    // else in the drawing changing.
    const AcDbObjectId bar = addBar();
    const AcDbObjectId other = addBar();
    const AcDbObjectId formwork = drawing.addFormwork(1.0);
    const AcDbObjectId cut = drawing.addCut(formwork);
    const AcDbObjectId first = drawing.addPlacement(bar, cut);
    const AcDbObjectId second = drawing.addPlacement(bar, cut);
    const AcDbObjectId summaryId = addSummary(bar, {formwork});
    // Opens the summary anew for each count and closes it again, so nothing is held open while the
    // next step changes the drawing.
    const auto count = [&] {
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
        std::vector<double> multipliers;
        std::vector<int> counts;
        bool incomplete = false;
        return summary->countBars(&multipliers, &counts, &incomplete);
    };
    // assertWriteEnabled has to come before the assignment: it is what announces the change to the
    // database and lets undo record the old value.
    const auto setDefinition = [](AcDbObjectId placementId, AcDbObjectId definitionId) {
        AcDbObjectPointer<PlacementProbe> placement(placementId, AcDb::kForWrite);
        ASSERT_EQ(placement.openStatus(), Acad::eOk);
        placement->assertWriteEnabled();
        placement->definitionId = definitionId;
    };
    // The placements of `bar` the cut lists, in the order placed: the third
    // is the last.
    const auto third = [&] {
        AcDbObjectPointer<OmRcFormworkCut> open(cut, AcDb::kForRead);
        // Holds only until a later step appends `first` to this cut again; from then on the last
        // entry is `first`, so third() must not be used after that step.
        return open->barReferences.last();
    };
    AcDbObjectId madeCut;
    // Makes the second cut on first use and returns the same one afterwards. The steps before that
    // must run with a single cut in the formwork.
    const auto secondCut = [&] {
        if (madeCut.isNull())
            madeCut = drawing.addCut(formwork);
        return madeCut;
    };
    // Appends without looking for the id first, which is how the steps get one placement into two
    // cuts.
    const auto listIn = [](AcDbObjectId cutId, AcDbObjectId placementId) {
        AcDbObjectPointer<OmRcFormworkCut> open(cutId, AcDb::kForWrite);
        ASSERT_EQ(open.openStatus(), Acad::eOk);
        open->assertWriteEnabled();
        open->barReferences.append(placementId);
    };
    UndoRecorder& recorder = UndoRecorder::instance();
    // Lives outside the steps because the placement has to stay open for write while the count
    // after the step runs; a pointer local to the step would close too early.
    std::optional<AcDbObjectPointer<PlacementProbe>> held;
    // The steps build on each other, so neither their order nor a step's effect can change without
    // working out the expected values after it again. Each value is the full count at that point,
    // not a difference.
    struct Step {
        const char* name;
        std::function<void()> change;
        double expected;
    };
    const Step steps[] = {
        {"as placed", [] {}, 2.0},
        {"a third placed", [&] { drawing.addPlacement(bar, cut); }, 3.0},
        {"one erased", [&] { drawing.erase(first); }, 2.0},
        {"unerased", [&] { drawing.erase(first, /*erasing=*/false); }, 3.0},
        {"one moved to another definition", [&] { setDefinition(second, other); }, 2.0},
        {"back, in an undone command",
         [&] {
             // The count between the end of the group and the undo matters: it makes the kept
             // census read the moved placement as 3, so the 2 expected afterwards shows that the
             // undo is noticed as well.
             recorder.beginGroup(&drawing.db, L"CHANGE");
             setDefinition(second, bar);
             recorder.endGroup();
             EXPECT_DOUBLE_EQ(count(), 3.0);
             recorder.undo(&drawing.db, /*count=*/1);
         },
         2.0},
        {"one open for write elsewhere", [&] { held.emplace(first, AcDb::kForWrite); }, 1.0},
        {"closed again", [&] { held.reset(); }, 2.0},
        {"the cut lists one no more",
         [&] {
             // The placement itself stays alive and keeps its definition; only its entry in the
             // cut goes. The cut is left with `second`, now of the other bar, and the third, which
             // gives 1.
             AcDbObjectPointer<OmRcFormworkCut> open(cut, AcDb::kForWrite);
             open->assertWriteEnabled();
             open->barReferences.remove(first);
         },
         1.0},
        {"a second cut lists the one left again", [&] { listIn(secondCut(), third()); }, 1.0},
        {"and the one taken out", [&] { listIn(secondCut(), first); }, 2.0},
        {"the first cut lists it too", [&] { listIn(cut, first); }, 2.0},
        {"the first cut goes from the formwork",
         [&] {
             // The cut isn't erased, just no longer listed by the formwork. The second cut still
             // lists the third and `first`, so the count stays at 2.
             AcDbObjectPointer<OmRcFormwork> open(formwork, AcDb::kForWrite);
             open->assertWriteEnabled();
             open->cutIds.remove(cut);
         },
         2.0},
        {"the second cut is erased", [&] { drawing.erase(secondCut()); }, 0.0},
        {"and unerased", [&] { drawing.erase(secondCut(), /*erasing=*/false); }, 2.0},
        {"a new cut joins the formwork", [&] { drawing.addCut(formwork); }, 2.0},
        {"a placement of the other definition moved to this one",
         [&] { setDefinition(second, bar); }, 2.0},
        {"listed by a cut of the formwork", [&] { listIn(secondCut(), second); }, 3.0},
        {"one placed and listed again at the start of its cut, as an undo puts it back",
         [&] {
             // The new placement is appended and then put back at the front, so the cut reads:
             // placed, third, first, second. That makes 4, while the last entry is the same as
             // before the step.
             const AcDbObjectId placed = drawing.addPlacement(bar, secondCut());
             // Opened only now, because addPlacement has to list the placement in this cut itself.
             AcDbObjectPointer<OmRcFormworkCut> open(secondCut(), AcDb::kForWrite);
             ASSERT_EQ(open.openStatus(), Acad::eOk);
             open->barReferences.remove(placed);
             open->barReferences.insertAt(0, placed);
         },
         4.0},
        {"the one before the last taken off that cut",
         [&] {
             AcDbObjectPointer<OmRcFormworkCut> open(secondCut(), AcDb::kForWrite);
             ASSERT_EQ(open.openStatus(), Acad::eOk);
             // With four entries this is index 2, `first`. The cut keeps placed, third and second,
             // and both ends of the list are unchanged.
             open->barReferences.removeAt(open->barReferences.length() - 2);
         },
         3.0},
        {"and the one after the first",
         [&] {
             AcDbObjectPointer<OmRcFormworkCut> open(secondCut(), AcDb::kForWrite);
             ASSERT_EQ(open.openStatus(), Acad::eOk);
             // Index 1 is the third, which leaves placed and second: a count of 2, again with both
             // ends as they were.
             open->barReferences.removeAt(1);
         },
         2.0},
        {"a placement of the other definition listed in its place",
         [&] {
             // The new placement belongs to the other bar and enters the second cut in exchange
             // for `second`. The list keeps its length of 2, yet only one entry is still of this
             // bar. The first cut, where it is placed, no longer belongs to the formwork.
             const AcDbObjectId placed = drawing.addPlacement(other, cut);
             AcDbObjectPointer<OmRcFormworkCut> open(secondCut(), AcDb::kForWrite);
             open->assertWriteEnabled();
             open->barReferences.remove(second);
             open->barReferences.append(placed);
         },
         1.0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_DOUBLE_EQ(count(), step.expected);
    }
}

TEST_F(KorvaneReferencesTest, TheFormworksComeFromTheSummaryModuleWithoutLoadingIt) {
    // Static because the export below must be a plain function pointer: a lambda converts to one
    // only without captures, so it can't reach locals of the test.
    static AcDbObjectId listed;
    static bool incompleteAnswer = false;
    const auto getAllForms = +[](AcApDocument*, AcDbObjectIdArray* ids, bool* incomplete) {
        // Empties the list before filling it, so that repeated calls with the same array give one
        // id and not a growing list.
        ids->setLogicalLength(0);
        ids->append(listed);
        *incomplete = incompleteAnswer;
    };
    listed = drawing.addFormwork(1.0);
    // The summary gets no formworks of its own, so an id in the answer can come only from the
    // module's export.
    const AcDbObjectId summaryId = addSummary(addBar());
    AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
    AcDbObjectIdArray ids;
    // Without the module: a complete, empty list.
    EXPECT_TRUE(summary->getFormworkIds(&ids));
    EXPECT_TRUE(ids.isEmpty());
    ScopedInProcessModule module(L"Korvane.arx", {{"getAllForms", asExport(getAllForms)}});
    // Registered but not loaded: still none.
    EXPECT_TRUE(summary->getFormworkIds(&ids));
    EXPECT_TRUE(ids.isEmpty());
    // Registering makes the module available by name; this call is what counts as loading it, and
    // the same summary must then start to get an answer.
    HMODULE loaded = LoadLibraryW(L"Korvane.arx");
    ASSERT_NE(loaded, nullptr);
    for (bool incomplete : {false, true}) {
        incompleteAnswer = incomplete;
        // The result is the opposite of the module's incomplete flag. The ids are still delivered
        // when the answer is incomplete, as the two checks below show.
        EXPECT_EQ(summary->getFormworkIds(&ids), !incomplete);
        ASSERT_EQ(ids.length(), 1);
        EXPECT_EQ(ids[0], listed);
    }
    FreeLibrary(loaded);
}

TEST_F(KorvaneReferencesTest, TheFirstKindOneSummaryIsMainAndHandsTheRoleOnWhenDetached) {
    const AcDbObjectId bar = addBar();
    {
        // Puts a null id into the list before anything is attached. The list compared further down
        // no longer has it. The inner scope closes the definition before attaching needs it.
        AcDbObjectPointer<OmRcBarDefinition> definition(bar, AcDb::kForWrite);
        definition->summaryIds->append(AcDbObjectId::kNull);
    }
    const AcDbObjectId first = addSummary(bar);
    const AcDbObjectId second = addSummary(bar);
    // The second summary is attached twice on purpose: it must be listed once, and stay second.
    for (AcDbObjectId id : {first, second, second}) {
        AcDbObjectPointer<Korvane> summary(id, AcDb::kForWrite);
        EXPECT_EQ(summary->attachToDefinition(true), Acad::eOk);
    }
    EXPECT_EQ(summariesOf(bar), (std::vector<AcDbObjectId>{first, second}));
    {
        AcDbObjectPointer<Korvane> main(first, AcDb::kForRead);
        AcDbObjectPointer<Korvane> other(second, AcDb::kForWrite);
        EXPECT_FALSE(main->secondary);
        EXPECT_TRUE(other->secondary);
        // Becoming secondary asks for a text update, since the label may come from another
        // template. Other flags may be set too, so only this bit is tested here.
        EXPECT_NE(other->updateFlags & Korvane::kUpdateText, 0u);
        // Cleared so that the flags found after the promotion come from the promotion alone.
        other->updateFlags = 0;
    }
    {
        // The summary is open only for read, yet detaching edits the definition's list and the
        // other summary. Both must be closed by then, which is why the checks above sit in a scope
        // of their own.
        AcDbObjectPointer<Korvane> main(first, AcDb::kForRead);
        EXPECT_EQ(main->detachFromDefinition(), Acad::eOk);
    }
    EXPECT_EQ(summariesOf(bar), std::vector<AcDbObjectId>{second});
    AcDbObjectPointer<Korvane> promoted(second, AcDb::kForRead);
    EXPECT_FALSE(promoted->secondary);
    EXPECT_EQ(promoted->updateFlags, Korvane::kUpdateText);
}

TEST_F(KorvaneReferencesTest, ObsoleteWithoutCountedBarsOrAsASecondaryFollowingNothing) {
    const AcDbObjectId bar = addBar();
    const AcDbObjectId formwork = drawing.addFormwork(1.0);
    const AcDbObjectId cut = drawing.addCut(formwork);
    const AcDbObjectId placement = drawing.addPlacement(bar, cut);
    const AcDbObjectId unplaced = addBar();
    // Two separate reasons make a summary obsolete: nothing counted, or being secondary with no
    // placement to follow. The fourth case has bars counted and is obsolete all the same; the last
    // has a placement but no definition, hence nothing to count.
    struct Case {
        const char* name;
        AcDbObjectId definition;
        bool secondary;
        bool followsPlacement;
        bool obsolete;
    } cases[] = {
        {"counted bars", bar, false, false, false},
        {"no bars", unplaced, false, false, true},
        {"secondary following its placement", bar, true, true, false},
        {"secondary following nothing, bars counted", bar, true, false, true},
        {"no definition", AcDbObjectId::kNull, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId summaryId =
            addSummary(c.definition, {formwork},
                       c.followsPlacement ? std::vector<AcDbObjectId>{placement}
                                          : std::vector<AcDbObjectId>{});
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
        // The role is set directly, without attaching, so each case decides it alone and the order
        // of the cases has no influence.
        summary->secondary = c.secondary;
        bool incomplete = true;
        EXPECT_EQ(summary->isObsolete(&incomplete), c.obsolete);
        EXPECT_FALSE(incomplete);
    }
}

TEST_F(KorvaneReferencesTest, EqualVariableLengthsGiveTheirStep) {
    // The step is the common difference of neighbouring lengths, and -1 stands for lengths without
    // one: 1.0, 1.1, 1.25 differ by 0.1 and then 0.15.
    struct Case {
        const char* name;
        std::vector<double> offsets;
        double step;
    } cases[] = {
        {"1.0, 1.1, 1.2, 1.3", {0.0, 0.1, 0.2, 0.3}, 0.1},
        {"1.0, 1.1, 1.25", {0.0, 0.1, 0.25}, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}});
        definition->diameter = 0.01;
        definition->item = std::wstring(L"1");
        definition->variable = 1;
        definition->variants = std::make_unique<OmRcBarVariantList>();
        for (double offset : c.offsets) {
            auto variant = std::make_unique<OmRcBarVariant>(definition->vertices.get());
            // Index 1 is the far end of the bar at x = 1, so moving it along X makes the length 1
            // + offset. The first variant has offset 0 and keeps the base length.
            variant->offsets[1] = AcGeVector3d(offset, 0, 0);
            definition->variants->push_back(std::move(variant));
        }
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        // Neither the summary nor the definition is in a database here; the list is built from the
        // definition passed in.
        Korvane summary;
        summary.buildVariableLengthList(definition.get());
        ASSERT_NE(summary.variableLengths, nullptr);
        // Compared with a tolerance because differences such as 1.3 - 1.2 aren't exactly 0.1 in
        // binary.
        EXPECT_NEAR(summary.variableLengths->stepValue(), c.step, 1e-9);
        EXPECT_EQ(summary.variableLengths->word(), L"po");
    }
}

TEST_F(KorvaneReferencesTest, ASecondaryWithoutLayerFilterTakesTheTemplateWithoutCount) {
    const AcDbObjectId bar = addBar();
    const AcDbObjectId formwork = drawing.addFormwork(1.0);
    const AcDbObjectId placement = drawing.addPlacement(bar, drawing.addCut(formwork));
    const AcDbObjectId layer = drawing.db.clayer();
    struct Case {
        const char* name;
        bool secondary;
        bool filtered;
        const ACHAR* text;
    } cases[] = {
        {"main", false, false, L"main"},
        {"secondary", true, false, L"second"},
        {"secondary with a layer filter", true, true, L"main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId summaryId = addSummary(bar, {formwork}, {placement});
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
        // The templates are plain words, so the finished text tells directly which of the two was
        // taken.
        summary->labelTemplate = L"main";
        summary->secondaryLabelTemplate = L"second";
        summary->secondary = c.secondary;
        // One layer in the filter is enough to bring a secondary summary back to the main
        // template.
        if (c.filtered)
            summary->layerFilter.append(layer);
        std::wstring text;
        summary->buildLabelText(&text);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(KorvaneReferencesTest, ASummaryFollowsItsPlacementsOnlyWhenAllMovedToOneDefinition) {
    struct Case {
        const char* name;
        bool splitBetweenTwo;
        bool relinked;
    } cases[] = {
        {"all moved to one definition: relinked", false, true},
        {"moved to two definitions: dropped", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId bar = addBar();
        const AcDbObjectId target = addBar();
        const AcDbObjectId third = addBar();
        // The placements name their new definition from the start while the summary still names
        // `bar`, the same state that moving them afterwards would leave.
        const AcDbObjectId one = drawing.addPlacement(target);
        const AcDbObjectId two = drawing.addPlacement(c.splitBetweenTwo ? third : target);
        const AcDbObjectId summaryId = addSummary(bar, {}, {one, two});
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
        // Attached to the old definition first, so that relinking has an entry to take off one
        // list and add to the other.
        summary->attachToDefinition(true);
        // The two translations lie on different axes to show that both are applied: (5, 0, 0) and
        // (0, 7, 0) give the (5, 7, 0) expected after relinking. When the placements are dropped,
        // neither reaches the placement, but both are cleared.
        summary->setSourceTransform(AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)));
        summary->setPendingTransform(AcGeMatrix3d::translation(AcGeVector3d(0, 7, 0)));
        summary->updateFromReferences();
        EXPECT_EQ(summary->sourceTransform, nullptr);
        EXPECT_EQ(summary->pendingTransform, nullptr);
        if (c.relinked) {
            EXPECT_EQ(summary->definitionId, target);
            EXPECT_EQ(listOf(summary->referenceIds), (std::vector<AcDbObjectId>{one, two}));
            EXPECT_EQ(summary->placement.translation(), AcGeVector3d(5, 7, 0));
            EXPECT_TRUE(summariesOf(bar).empty());
            EXPECT_EQ(summariesOf(target), std::vector<AcDbObjectId>{summaryId});
        } else {
            // With two candidates the summary picks neither: it keeps its old definition and loses
            // all its placements, including the one at `target`.
            EXPECT_EQ(summary->definitionId, bar);
            EXPECT_TRUE(summary->referenceIds.isEmpty());
            EXPECT_EQ(summary->placement.translation(), AcGeVector3d(0, 0, 0));
        }
    }
}

} // namespace
