// The change record as the database reactor fills it: each change in its own
// list once, in order; placements derived from or replacing others under the
// entry of the placement they replace; nothing for undone objects or a
// drawing without a document. The add operations refuse invalid and
// repeated ids.
#include "tests/modules/korvane/SummaryModuleFixture.h"

#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "description/DescriptionClasses.h"
#include "description/OmShBarRowDimension.h"
#include "formwork/OmRcFormwork.h"
#include "summary/KorvaneCut.h"
#include "tests/support/BarUsers.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/UndoRecorder.h"
#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace omrc::test;

/// The record's lists, for comparison.
struct Lists {
    // listsOf fills these fields by position, and designated initializers have to follow their
    // declared order. All share one type, so swapping two would still compile and compare the
    // wrong lists. The empty defaults let a case name just the lists it expects to fill.
    std::vector<AcDbObjectId> modifiedDefinitions = {};
    std::vector<AcDbObjectId> modifiedReferences = {};
    std::vector<AcDbObjectId> modifiedFormworks = {};
    std::vector<AcDbObjectId> erasedDefinitions = {};
    std::vector<AcDbObjectId> erasedReferences = {};
    std::vector<AcDbObjectId> erasedSummaries = {};
    // Vector equality counts order and repeats, so an id listed twice or out of turn fails the
    // comparison.
    bool operator==(const Lists&) const = default;
};

// Leaves the record's replacements out; a test that cares about them has to look at them
// separately.
Lists listsOf(const SummaryChangeRecord& record) {
    return {idsOf(record.modifiedDefinitions), idsOf(record.modifiedReferences),
            idsOf(record.modifiedFormworks),   idsOf(record.erasedDefinitions),
            idsOf(record.erasedReferences),    idsOf(record.erasedSummaries)};
}

// The members are public because the case tables' lambdas reach them through a reference to this
// class, which the language forbids a derived test class for protected members.
class SummaryChangeRecordTest : public SummaryModuleTest {
public:
    // The base goes first, since it opens the document the objects are added to and attaches the
    // reactors. These are therefore already listening while the drawing is built, and the record
    // is cleared last so that a test starts with nothing from the building in it.
    void SetUp() override {
        SummaryModuleTest::SetUp();
        definition = addDefinition(L"1");
        source = addPlacement(definition);
        placement = addPlacement(definition);
        // The one placement here with a valid auxiliary id: it names source as the placement it
        // derives from.
        derived = addPlacement(definition, source);
        formwork = addFormwork();
        // The first argument is the definition the summary is for, the second the one whose list
        // takes the summary's id.
        summary = addSummary(definition, definition);
        record().clearChanges();
    }

    AcDbObjectId definition, source, placement, derived, formwork, summary;
};

// The cases share one drawing and run in table order, so a case sees what the earlier ones left.
// The erasing case stands last because it leaves objects erased.
TEST_F(SummaryChangeRecordTest, EachChangeGoesToItsListOnce) {
    struct Case {
        const char* name;
        std::function<void(SummaryChangeRecordTest&)> change;
        // A function and not a value, because a change may replace one of the fixture's ids, as
        // the row case does; it is called after the change.
        std::function<Lists(SummaryChangeRecordTest&)> expected;
    };
    const Case cases[] = {
        {"a definition modified twice is listed once",
         [](auto& t) {
             touch(t.definition);
             touch(t.definition);
         },
         [](auto& t) { return Lists{.modifiedDefinitions = {t.definition}}; }},
        {"placements and a formwork in order of change",
         [](auto& t) {
             // The formwork is touched between the two placements to show that each list keeps its
             // own order: placement, then source, with the formwork elsewhere.
             touch(t.placement);
             touch(t.formwork);
             touch(t.source);
         },
         [](auto& t) {
             return Lists{.modifiedReferences = {t.placement, t.source},
                          .modifiedFormworks = {t.formwork}};
         }},
        {"a row is a placement",
         [](auto& t) {
             // The row is added with the reactors listening, so the record is cleared again before
             // the touch that counts. The row then takes over as t.placement, for the expectation
             // here and also for the erasing case that follows.
             const AcDbObjectId row = appendToModelSpace(new TestRow(t.definition, {}, {0, 1}));
             t.record().clearChanges();
             touch(row);
             t.placement = row;
         },
         [](auto& t) { return Lists{.modifiedReferences = {t.placement}}; }},
        {"erasing a placement, a definition and a summary; an unerase is not recorded",
         [](auto& t) {
             erase(t.placement);
             erase(t.placement, /*erasing=*/false);
             erase(t.summary);
             erase(t.definition);
         },
         [](auto& t) {
             // An erased definition or placement is expected in both its modified and its erased
             // list, a summary in the erased list alone. The unerase neither takes the placement
             // out again nor adds it a second time.
             return Lists{.modifiedDefinitions = {t.definition},
                          .modifiedReferences = {t.placement},
                          .erasedDefinitions = {t.definition},
                          .erasedReferences = {t.placement},
                          .erasedSummaries = {t.summary}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record alone; the drawing keeps the changes of the cases before.
        record().clearChanges();
        c.change(*this);
        EXPECT_EQ(listsOf(record()), c.expected(*this));
    }
}

// Entries in replacements are keyed by the id of the placement being replaced, here source,
// whether the news is a derived placement, an erasure or an explosion.
TEST_F(SummaryChangeRecordTest, PlacementsAreFiledUnderThePlacementTheyReplace) {
    touch(placement);
    EXPECT_TRUE(record().replacements.empty()) << "no auxiliary id, no entry";

    touch(derived);
    touch(derived);
    ASSERT_EQ(record().replacements.size(), 1u);
    EXPECT_EQ(idsOf(record().replacements[source].derivedReferences),
              std::vector<AcDbObjectId>{derived});
    EXPECT_FALSE(record().replacements[source].erased);

    // The erasure sets the flag in the entry that the derived placement has already made; no
    // second entry appears.
    erase(source);
    erase(source, /*erasing=*/false);
    EXPECT_TRUE(record().replacements[source].erased) << "the unerase leaves it erased";

    // The parts hold a null id and placement twice, and are announced twice over. Of the four,
    // placement and derived remain, in order of first appearance.
    AcDbObjectIdArray parts;
    for (AcDbObjectId id : {placement, AcDbObjectId(), derived, placement})
        parts.append(id);
    notifySummaryRfrExploded(&source, &parts);
    notifySummaryRfrExploded(&source, &parts);
    EXPECT_EQ(idsOf(record().replacements[source].newReferences),
              (std::vector<AcDbObjectId>{placement, derived}));
    // Neither a null id nor a null pointer can serve as a key, so the count stays at the single
    // entry for source.
    const AcDbObjectId none;
    notifySummaryRfrExploded(&none, &parts);
    notifySummaryRfrExploded(/*explodedPlacement=*/nullptr, &parts);
    EXPECT_EQ(record().replacements.size(), 1u);
}

// Uses a record of its own, fed directly, so no reactor plays a part in the results. An accepted
// id returns its index in the list, a refused one -1.
TEST_F(SummaryChangeRecordTest, AddOperationsRefuseInvalidAndRepeatedIds) {
    SummaryChangeRecord fresh;
    EXPECT_EQ(fresh.addModifiedDefinition(definition), 0);
    // A placement's id is accepted among the definitions: the operation checks that an id is valid
    // and new, not what class it belongs to.
    EXPECT_EQ(fresh.addModifiedDefinition(placement), 1);
    EXPECT_EQ(fresh.addModifiedDefinition(definition), -1);
    EXPECT_EQ(fresh.addModifiedDefinition(AcDbObjectId()), -1);
    EXPECT_EQ(fresh.markReferenceErased(nullptr), -1);
    EXPECT_EQ(fresh.addSourceModification(nullptr), -1);
    // An invalid key is refused before an entry is made. With a valid key and no list, further
    // down, the result is again -1 but the entry exists.
    EXPECT_EQ(fresh.addExplodedReferences(AcDbObjectId(), nullptr), -1);
    EXPECT_TRUE(fresh.replacements.empty());
    EXPECT_EQ(fresh.addExplodedReferences(placement, nullptr), -1);
    EXPECT_EQ(fresh.replacements.size(), 1u) << "the entry is made all the same";
}

// The group's own touch and erase are ordinary changes, so the record is cleared after the group
// closes; what is checked is that undoing and redoing them adds nothing.
TEST_F(SummaryChangeRecordTest, UndoneObjectsAndDrawingsWithoutADocumentRecordNothing) {
    UndoRecorder& recorder = UndoRecorder::instance();
    recorder.beginGroup(db(), L"TOUCH");
    touch(definition);
    erase(placement);
    recorder.endGroup();
    record().clearChanges();
    recorder.undo(db(), /*count=*/1);
    recorder.redo(db());
    EXPECT_EQ(listsOf(record()), Lists{});
    EXPECT_TRUE(record().replacements.empty());

    // This database never went through the document manager, so no document belongs to it. The
    // reactor is attached by hand to make sure the change is noticed and still reaches no record,
    // the fixture's included.
    AcDbDatabase elsewhere;
    addSummaryReactor(&elsewhere);
    auto* outside = new OmRcFormwork();
    ASSERT_EQ(elsewhere.addAcDbObject(outside), Acad::eOk);
    outside->assertWriteEnabled();
    outside->close();
    EXPECT_EQ(listsOf(record()), Lists{});
    // The database is a local object, so the reactor comes off before it is destroyed.
    removeSummaryReactor(&elsewhere);
}

// setOwnerEntity is never called on this cut summary, so there is no owner to open. The lists also
// show that the touched summary itself is not recorded.
TEST_F(SummaryChangeRecordTest, ACutSummaryWhoseOwnerDoesNotOpenChangesNothing) {
    auto* cutSummary = new KorvaneCut();
    cutSummary->definitionId = definition;
    const AcDbObjectId id = appendToModelSpace(cutSummary);
    record().clearChanges();
    touch(id);
    EXPECT_EQ(listsOf(record()), Lists{});
}

// The chain runs from the cut summary to its owner, the row dimension, from there to the
// dimension's cuts, and ends at the visibility flags of the row cut.
TEST_F(SummaryChangeRecordTest, ACutSummaryOfARowDimensionHidesTheBarsOfItsRowCuts) {
    registerDescriptionClasses();
    removeSummaryReactor(db()); // while the objects are made
    auto* rowCut = new OmRcBarRowCut();
    for (int shown : {1, 0, 1})
        rowCut->barVisibility.append(shown);
    const AcDbObjectId rowCutId = appendToModelSpace(rowCut);
    // A cut without row flags stands in the same list, so the reactor also meets an entry that is
    // no row cut.
    const AcDbObjectId plainCutId = appendToModelSpace(new OmRcBarCut());
    auto* dimension = new OmShBarRowDimension();
    AcDbObjectIdArray cuts;
    cuts.append(rowCutId);
    cuts.append(plainCutId);
    dimension->setBarCutIds(cuts);
    const AcDbObjectId dimensionId = appendToModelSpace(dimension);
    auto* cutSummary = new KorvaneCut();
    cutSummary->setOwnerEntity(dimensionId);
    const AcDbObjectId summaryId = appendToModelSpace(cutSummary);

    // Opens the cut anew on each call and lets it go on return, so the next touch finds it free to
    // be written. A failed open gives an empty list, which no expectation matches.
    const auto visibilityOf = [rowCutId] {
        AcDbObjectPointer<OmRcBarRowCut> shown(rowCutId, AcDb::kForRead);
        EXPECT_EQ(shown.openStatus(), Acad::eOk);
        std::vector<int> flags;
        if (shown.openStatus() == Acad::eOk)
            flags.assign(shown->barVisibility.begin(), shown->barVisibility.end());
        return flags;
    };
    // A control run: the same touch without the reactor leaves 1, 0, 1, so the zeros further down
    // must come from the reactor.
    touch(summaryId);
    EXPECT_EQ(visibilityOf(), (std::vector<int>{1, 0, 1})) << "no reactor, no change";
    addSummaryReactor(db());
    touch(summaryId);
    EXPECT_EQ(visibilityOf(), (std::vector<int>{0, 0, 0}));
}

// Needs no drawing, only the class registry: the name is taken by an unrelated class first, and
// rxInit must then throw instead of accepting it.
TEST(OmRcSummaryReactTest, AnotherClassUnderItsNameStopsTheHost) {
    AcRxClass* other =
        newAcRxClass(L"OmRcSummaryReact", L"AcRxObject", /*dwgVersion=*/0, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0, /*pseudoConstructor=*/nullptr, /*dxfName=*/nullptr,
                     /*appName=*/nullptr, /*appNameChange=*/nullptr);
    try {
        OmRcSummaryReact::rxInit();
        ADD_FAILURE() << "registered over another class";
    } catch (const AcRxFatalError& error) {
        EXPECT_EQ(error.message(), L"Class mismatch");
    }
    // Frees the name again, so that later tests in the same process can register the real class.
    deleteAcRxClass(other);
}

} // namespace
