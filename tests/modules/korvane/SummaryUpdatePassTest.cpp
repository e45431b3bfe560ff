// The end-of-command pass: it runs when a command's write lock is released,
// but not after PARTIALREGEN or an undo command, whose changes wait, nor
// while nothing it looks at can have changed; it
// flags the summaries of what changed, hands the main role on, keeps the
// definitions' summary lists in order, and leaves the record empty.
#include "tests/modules/korvane/SummaryModuleFixture.h"

#include "modules/korvane/ModelSpaceFormworks.h"

#include "bar/placement/OmRcBarReference.h"
#include "summary/KorvaneCut.h"
#include "tests/support/BarUsers.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/UndoRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace omrc::test;

class SummaryUpdatePassTest : public SummaryModuleTest {
public:
    void SetUp() override {
        SummaryModuleTest::SetUp();
        definition = addDefinition(L"1");
        main = addSummary(definition, definition);
        endCommand(L"SETUP");
        clearFlags(main);
    }

    bool recordIsEmpty() const {
        const SummaryChangeRecord& r = record();
        return r.modifiedDefinitions.isEmpty() && r.modifiedReferences.isEmpty() &&
               r.modifiedFormworks.isEmpty() && r.erasedDefinitions.isEmpty() &&
               r.erasedReferences.isEmpty() && r.erasedSummaries.isEmpty() &&
               r.replacements.empty() && r.appeared.isEmpty() && !r.definitionsUndone;
    }

    /// Takes the main summary off its definition's list the way only the
    /// pass writes lists: with the definition open for read, unheard.
    void unlistMain() const {
        AcDbObjectPointer<OmRcBarDefinition> open(definition, AcDb::kForRead);
        ASSERT_EQ(open.openStatus(), Acad::eOk);
        open->getSummaryIds()->remove(main);
    }

    bool mainIsListed() const {
        const std::vector<AcDbObjectId> listed = summariesOf(definition);
        return std::ranges::find(listed, main) != listed.end();
    }

    AcDbObjectId definition, main;
};

TEST_F(SummaryUpdatePassTest, RunsAtTheEndOfACommandButNotAfterUndoOrPartialRegen) {
    touch(definition);
    for (const ACHAR* waiting : {L"PARTIALREGEN", L"U", L"undo", L"Redo", L"MREDO"}) {
        endCommand(waiting);
        EXPECT_EQ(updateFlagsOf(main), 0u) << waiting;
        EXPECT_FALSE(recordIsEmpty()) << waiting;
    }
    ASSERT_EQ(acDocManager->lockDocument(document, AcAp::kWrite), Acad::eOk);
    ASSERT_EQ(acDocManager->unlockDocument(document), Acad::eOk);
    EXPECT_EQ(updateFlagsOf(main), 0u) << "a lock taken by code has no command name";

    endCommand(L"UNDOX");
    EXPECT_EQ(updateFlagsOf(main), 11u);
    EXPECT_TRUE(recordIsEmpty());
}

// The pass is skipped while nothing it looks at can have changed: an undo
// that put nothing back needs none. Whether a pass that ran read the main
// summary's definition or model space whole shows in the main summary,
// taken off its list unheard, listed again: a pass after an append or an
// undo that put a formwork back takes what appeared alone.
TEST_F(SummaryUpdatePassTest, RunsOnlyWhenSomethingChangedOrMayHaveChangedModelSpace) {
    struct Case {
        const char* name;
        std::function<void(SummaryUpdatePassTest&)> change;
        bool runs;
        bool relistsMain;
    };
    const Case cases[] = {
        {"nothing changed", [](auto& t) { t.unlistMain(); }, false, false},
        {"a summary appended",
         [](auto& t) {
             t.unlistMain();
             t.addSummary(t.definition, {});
         },
         true, false},
        {"a formwork appended",
         [](auto& t) {
             t.unlistMain();
             t.addFormwork();
         },
         true, false},
        {"a definition modified",
         [](auto& t) {
             t.unlistMain();
             touch(t.definition);
         },
         true, true},
        {"an erased summary unerased",
         [](auto& t) {
             const AcDbObjectId erased = t.addSummary(t.definition, t.definition);
             erase(erased);
             t.endCommand(L"ERASE");
             t.unlistMain();
             erase(erased, /*erasing=*/false);
         },
         true, true},
        {"an undo command put nothing back",
         [](auto& t) {
             t.unlistMain();
             t.endCommand(L"U");
         },
         false, false},
        {"an undo put a formwork back",
         [](auto& t) {
             const AcDbObjectId formwork = t.addFormwork();
             t.endCommand(L"SETUP");
             UndoRecorder& recorder = UndoRecorder::instance();
             recorder.beginGroup(t.db(), L"ERASE");
             erase(formwork);
             recorder.endGroup();
             t.endCommand(L"ERASE");
             t.unlistMain();
             recorder.undo(t.db(), /*count=*/1);
         },
         true, false},
        {"an undo put a definition's list back",
         [](auto& t) {
             UndoRecorder& recorder = UndoRecorder::instance();
             recorder.beginGroup(t.db(), L"OMRCBAR");
             t.addSummary(t.definition, t.definition);
             recorder.endGroup();
             t.endCommand(L"OMRCBAR");
             t.unlistMain();
             recorder.undo(t.db(), /*count=*/1);
         },
         true, true},
        // Last: the summary no definition can list keeps every pass running.
        {"the last pass left a summary unlisted",
         [](auto& t) {
             t.addSummary(AcDbObjectId(), {});
             t.endCommand(L"SETUP");
             t.unlistMain();
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(record().needsPass());
        c.change(*this);
        EXPECT_EQ(record().needsPass(), c.runs);
        endCommand(L"REGEN");
        EXPECT_EQ(mainIsListed(), c.relistsMain);
        EXPECT_TRUE(recordIsEmpty());
        record().modelSpaceChanged = true;
        endCommand(L"SETUP");
        ASSERT_TRUE(mainIsListed());
    }
    EXPECT_TRUE(record().needsPass());
}

TEST_F(SummaryUpdatePassTest, EveryCommandRunsThePassWhileTheDrawingIsNotHeard) {
    removeSummaryReactor(db());
    unlistMain();
    endCommand(L"REGEN");
    EXPECT_TRUE(mainIsListed());
    addSummaryReactor(db());
    unlistMain();
    endCommand(L"REGEN");
    EXPECT_TRUE(mainIsListed()) << "what changed while unheard is looked for once more";
    unlistMain();
    endCommand(L"REGEN");
    EXPECT_FALSE(mainIsListed());
}

TEST_F(SummaryUpdatePassTest, FlagsTheSummariesOfWhatChanged) {
    struct Case {
        const char* name;
        std::function<void(SummaryUpdatePassTest&)> run;
    };
    const Case cases[] = {
        {"a yard definition flags its base's summaries",
         [](auto& t) {
             const AcDbObjectId yard = t.addYardDefinition(t.definition, L"Y1");
             t.endCommand(L"SETUP");
             clearFlags(t.main);
             touch(yard);
             t.endCommand(L"STRETCH");
             EXPECT_EQ(updateFlagsOf(t.main), 11u);
         }},
        {"a moved placement flags its current and its previous definition's summaries",
         [](auto& t) {
             const AcDbObjectId other = t.addDefinition(L"2");
             const AcDbObjectId otherSummary = t.addSummary(other, other);
             const AcDbObjectId placement = t.addPlacement(t.definition);
             {
                 AcDbObjectPointer<OmRcBarReference> swapped(placement, AcDb::kForWrite);
                 ASSERT_EQ(swapped.openStatus(), Acad::eOk);
                 swapped->setDefinitionId(other, /*unused=*/0);
             }
             t.endCommand(L"SWAP");
             clearFlags(t.main);
             clearFlags(otherSummary);
             touch(placement);
             t.endCommand(L"MOVE");
             EXPECT_EQ(updateFlagsOf(t.main), 1u);
             EXPECT_EQ(updateFlagsOf(otherSummary), 1u);
         }},
        {"a modified formwork flags every summary counted by formwork",
         [](auto& t) {
             const AcDbObjectId counted = t.addDefinition(L"3", /*countedByFormwork=*/true);
             const AcDbObjectId countedSummary = t.addSummary(counted, counted);
             const AcDbObjectId formwork = t.addFormwork();
             t.endCommand(L"SETUP");
             clearFlags(countedSummary);
             clearFlags(t.main);
             touch(formwork);
             t.endCommand(L"MOVE");
             EXPECT_EQ(updateFlagsOf(countedSummary), 1u);
             EXPECT_EQ(updateFlagsOf(t.main), 0u) << "not counted by formwork, not placed";
             EXPECT_TRUE(std::ranges::find(modelSpaceFormworks(), formwork) !=
                         modelSpaceFormworks().end());
             EXPECT_TRUE(modelSpaceFormworksComplete());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*this);
        EXPECT_TRUE(recordIsEmpty());
    }
}

TEST_F(SummaryUpdatePassTest, AnErasedMainSummaryHandsItsRoleToTheFirstOfTheRest) {
    const AcDbObjectId second = addSummary(definition, definition, /*secondary=*/true);
    const AcDbObjectId third = addSummary(definition, definition, /*secondary=*/true);
    endCommand(L"SETUP");

    erase(third);
    endCommand(L"ERASE");
    EXPECT_EQ(summariesOf(definition), (std::vector<AcDbObjectId>{main, second}));
    EXPECT_FALSE(isSecondary(main)) << "a secondary one only leaves the list";
    EXPECT_TRUE(isSecondary(second));

    const AcDbObjectId fourth = addSummary(definition, definition, /*secondary=*/true);
    endCommand(L"SETUP");
    // The main summary goes, and the definition, whose list changes, is
    // modified too: its summaries rebuild as well.
    erase(main);
    endCommand(L"ERASE");
    EXPECT_EQ(summariesOf(definition), (std::vector<AcDbObjectId>{second, fourth}));
    EXPECT_FALSE(isSecondary(second));
    EXPECT_EQ(updateFlagsOf(second) & 1u, 1u);
    EXPECT_TRUE(isSecondary(fourth));
    EXPECT_TRUE(recordIsEmpty());
}

TEST_F(SummaryUpdatePassTest, AMainSummaryLeftWithoutPlacementsHandsItsRoleOn) {
    const AcDbObjectId placement = addPlacement(definition);
    const AcDbObjectId other = addSummary(definition, definition, /*secondary=*/true);
    {
        AcDbObjectPointer<Korvane> counting(main, AcDb::kForWrite);
        ASSERT_EQ(counting.openStatus(), Acad::eOk);
        counting->referenceIds.append(placement);
    }
    endCommand(L"SETUP");

    erase(placement);
    endCommand(L"ERASE");
    EXPECT_TRUE(isSecondary(main));
    EXPECT_FALSE(isSecondary(other));
    EXPECT_TRUE(recordIsEmpty());
}

TEST_F(SummaryUpdatePassTest, KeepsTheDefinitionsSummaryListsInOrder) {
    const AcDbObjectId other = addDefinition(L"2");
    const AcDbObjectId unlisted = addSummary(other, AcDbObjectId());
    auto* cutSummary = new KorvaneCut();
    cutSummary->definitionId = other;
    appendToModelSpace(cutSummary);
    endCommand(L"SETUP");
    EXPECT_EQ(summariesOf(other), std::vector<AcDbObjectId>{unlisted})
        << "the unlisted summary joins its definition's list, the cut summary never";

    // A summary listed by a definition it does not link leaves that list
    // when the definition changes.
    {
        AcDbObjectPointer<OmRcBarDefinition> listing(definition, AcDb::kForWrite);
        ASSERT_EQ(listing.openStatus(), Acad::eOk);
        listing->assertWriteEnabled();
        listing->getSummaryIds()->append(unlisted);
    }
    endCommand(L"LIST");
    EXPECT_EQ(summariesOf(definition), std::vector<AcDbObjectId>{main});
    EXPECT_EQ(updateFlagsOf(main), 11u);
    EXPECT_TRUE(recordIsEmpty());
}

// A pass that walks model space opens only its summaries and formworks:
// the class of every other entity is read from its id. A line held open
// for write, which would refuse a read open and have the next pass walk
// model space again, leaves the pass as it is; a summary held so does not.
TEST_F(SummaryUpdatePassTest, WalkingModelSpaceOpensOnlySummariesAndFormworks) {
    const AcDbObjectId line = appendToModelSpace(new AcDbLine());
    const AcDbObjectId summary = addSummary(definition, definition);
    endCommand(L"SETUP");
    for (const auto& [held, walksAgain] : {std::pair{line, false}, std::pair{summary, true}}) {
        AcDbObjectPointer<AcDbEntity> open(held, AcDb::kForWrite);
        ASSERT_EQ(open.openStatus(), Acad::eOk);
        record().modelSpaceChanged = true;
        endCommand(L"REGEN");
        EXPECT_EQ(record().modelSpaceChanged, walksAgain) << (walksAgain ? "summary" : "line");
    }
    endCommand(L"REGEN");
    EXPECT_FALSE(record().modelSpaceChanged);
    EXPECT_EQ(summariesOf(definition), (std::vector<AcDbObjectId>{main, summary}));
}

// After an undo, the pass takes what the undo put back and nothing else: a
// summary held open for write elsewhere, which a walk of model space could
// not read, is left as it is, and the summary the undo brought back joins
// its definition's list again.
TEST_F(SummaryUpdatePassTest, APassAfterAnUndoTakesWhatTheUndoPutBackAlone) {
    const AcDbObjectId held = addSummary(definition, definition);
    const AcDbObjectId erased = addSummary(definition, definition);
    endCommand(L"SETUP");
    UndoRecorder& recorder = UndoRecorder::instance();
    recorder.beginGroup(db(), L"ERASE");
    erase(erased);
    recorder.endGroup();
    endCommand(L"ERASE");
    ASSERT_EQ(summariesOf(definition), (std::vector<AcDbObjectId>{main, held}));
    recorder.undo(db(), /*count=*/1);
    endCommand(L"U");
    ASSERT_TRUE(record().needsPass());
    {
        AcDbObjectPointer<AcDbEntity> open(held, AcDb::kForWrite);
        ASSERT_EQ(open.openStatus(), Acad::eOk);
        endCommand(L"REGEN");
    }
    EXPECT_FALSE(record().modelSpaceChanged) << "model space was walked";
    EXPECT_EQ(summariesOf(definition), (std::vector<AcDbObjectId>{main, held, erased}));
    EXPECT_FALSE(record().needsPass());
}

// While model space stays as the last pass found it, a pass reads again only
// the definitions changed since, its own changes of the pass before
// included: a summary that no list holds any more joins its definition's
// list, in model space's order, and one another definition lists does not.
TEST_F(SummaryUpdatePassTest, ListsChangedSinceTheLastPassAreReadAgain) {
    const auto setList = [](AcDbObjectId definitionId, std::initializer_list<AcDbObjectId> ids) {
        AcDbObjectPointer<OmRcBarDefinition> open(definitionId, AcDb::kForWrite);
        ASSERT_EQ(open.openStatus(), Acad::eOk);
        open->assertWriteEnabled();
        open->getSummaryIds()->removeAll();
        for (const AcDbObjectId id : ids)
            open->getSummaryIds()->append(id);
    };
    const AcDbObjectId other = addDefinition(L"2");
    const AcDbObjectId first = addSummary(other, other);
    const AcDbObjectId second = addSummary(other, other);
    endCommand(L"SETUP");

    setList(other, {});
    endCommand(L"EDIT");
    EXPECT_EQ(summariesOf(other), (std::vector<AcDbObjectId>{first, second}));

    // The third lists the first: it stays off its own definition's list,
    // and the pass takes it off the third's, which does not link it.
    const AcDbObjectId third = addDefinition(L"3");
    setList(third, {first});
    setList(other, {second});
    endCommand(L"EDIT");
    EXPECT_EQ(summariesOf(other), std::vector<AcDbObjectId>{second});
    EXPECT_TRUE(summariesOf(third).empty());

    touch(definition);
    endCommand(L"EDIT");
    EXPECT_EQ(summariesOf(other), (std::vector<AcDbObjectId>{second, first}));
}

} // namespace
