// The insertion workflow in a drawing with the product's stand-ins: a free
// number, the clash dialogs' answers, a reused definition, the remembered
// conflict answers, a bar given up before it is filed; the placement test; the recent insertions
// and the string list.
#include "bar/insertion/DefinitionInsertion.h"

#include "bar/insertion/GlobalStruct.h"
#include "bar/insertion/VxSStrings.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "core/DatabaseUtilities.h"
#include "core/DictionaryUtilities.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/win/WinUser.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/RingFamilyFixtures.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;
using ::testing::HasSubstr;
using ::testing::Not;

// The exported function is a plain function pointer and can capture nothing, so the calls are kept
// in a static. It outlives each test, which is why SetUp and the clash loop clear it. Each pair
// holds the new id first and the old one second.
std::vector<std::pair<AcDbObjectId, AcDbObjectId>>& replacements() {
    static std::vector<std::pair<AcDbObjectId, AcDbObjectId>> calls;
    return calls;
}

// Takes the place of the product's replaceAllItems: it changes no placement, copies both ids out
// of the caller's pointers and answers 1.
Adesk::Int32 recordReplacement(const AcDbObjectId* newId, const AcDbObjectId* oldId) {
    replacements().emplace_back(*newId, *oldId);
    return 1;
}

// The tests recognise a message by the text given here, so the three texts must stay distinct. The
// array is static because the caller keeps reading it through the returned pointer.
const HostStringEntry* insertionTexts(size_t* count) {
    static const HostStringEntry entries[] = {
        {5337, L"Other text."}, {6401, L"Closure."}, {6402, L"Not filed."}};
    *count = std::size(entries);
    return entries;
}

class DefinitionInsertionTest : public RingFamilyTest {
protected:
    void SetUp() override {
        RingFamilyTest::SetUp();
        registerModule(L"Korvane.arx", {{"replaceAllItems", asExport(&recordReplacement)}});
        // Calls recorded by an earlier test would otherwise be counted here.
        replacements().clear();
        // The placement test looks in the current document's drawing.
        document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
    }
    void TearDown() override {
        // Closed before the base fixture is torn down, the reverse of the order in SetUp.
        acDocManager->closeDocument(document);
        RingFamilyTest::TearDown();
    }

    /// A straight bar of `length` under `item`, filed through the workflow quietly.
    int insert(const ACHAR* item, double length, Adesk::Int32* out = nullptr,
               Adesk::Int32* tooLong = nullptr, bool reuse = false) {
        // Receives the number when the caller passes no `out`, so the workflow gets a valid
        // pointer either way.
        Adesk::Int32 number = 0;
        // The bar runs along x from the origin, so its single segment is exactly `length` long.
        auto bar = makeBar({{0, 0, 0}, {length, 0, 0}}, item);
        // release() hands the bar over before the call, so the test must not touch it afterwards,
        // whatever the result. The number is parsed from the item text, so `item` has to begin
        // with digits: "7" gives 7.
        return insertDefinition(bar.release(), std::stoi(item), out != nullptr ? out : &number,
                                tooLong, /*answerSegmentTooShort=*/nullptr,
                                /*answerRingTooSmall=*/nullptr, /*outMatrix=*/nullptr,
                                /*quiet=*/true,
                                /*retryAsOpenShape=*/false, reuse);
    }

    // The status of the lookup is dropped; an id that is still null afterwards is how the tests
    // see that nothing is filed under the number.
    static AcDbObjectId filedAs(int number) {
        AcDbObjectId id;
        getDefinitionIdByNumber(number, &id, L"OMRC_BAR_DICT");
        return id;
    }

    /// A placement of the definition in the named space; its id.
    static AcDbObjectId place(AcDbObjectId definitionId, const ACHAR* space) {
        AcDbObjectId id;
        // A failed append is reported but does not stop the helper, which then returns whatever id
        // it has.
        EXPECT_EQ(appendToSpace(new TestRow(definitionId, AcDbObjectId::kNull, {0}), &id, space,
                                true, false),
                  Acad::eOk);
        return id;
    }

    // Both limits ignore their arguments, so the limit is the same for any bar. Against 2000, the
    // bars of 5000 and 6000 are too long and the one of 1000 fits.
    static double shortMaximum(Adesk::Int32, double) { return 2000.0; }
    // Lets the clash test use 2500 as a length that fits and 5000 as one that raises the too-long
    // box.
    static double longMaximum(Adesk::Int32, double) { return 4000.0; }

    /// Files the definition under its item in the working drawing; its id.
    static AcDbObjectId fileInWorkingDrawing(std::unique_ptr<OmRcBarDefinition> definition) {
        EXPECT_EQ(definition->addToDictionary(nullptr, nullptr, nullptr, nullptr, true), Acad::eOk);
        // Read while the unique_ptr still holds the definition; the next line gives the pointer
        // up.
        const AcDbObjectId id = definition->objectId();
        // Once filed, the object belongs to the drawing. It is closed instead of deleted, so the
        // unique_ptr has to let go of it first.
        definition.release()->close();
        return id;
    }

    /// The formwork the base module names as the current element.
    static AcDbObjectId& currentFormwork() {
        // Static for the same reason as the recorded replacements: the export below cannot
        // capture. A test that sets it must put it back to null, as other tests register the same
        // export.
        static AcDbObjectId id;
        return id;
    }
    // Reads the id at the time of the call, so a test may set the formwork after registering the
    // function.
    static AcDbObjectId actualFormwork() { return currentFormwork(); }

    // Closed through the document manager, not deleted here. The clash test points it at a new
    // document for each case, and TearDown closes the last one.
    AcApDocument* document = nullptr;
};

TEST_F(DefinitionInsertionTest, AFreeNumberIsFiledAndAnnouncedUnlessQuiet) {
    Adesk::Int32 number = 0;
    auto bar = makeBar({{0, 0, 0}, {1000, 0, 0}}, L"5");
    // The first `false` after the null pointers is the quiet flag, which is why this call goes
    // past the insert() helper that sets it.
    EXPECT_EQ(insertDefinition(bar.release(), 5, &number, nullptr, nullptr, nullptr, nullptr, false,
                               false, false),
              1);
    EXPECT_EQ(number, 5);
    EXPECT_FALSE(filedAs(5).isNull());
    EXPECT_THAT(transcript(), HasSubstr(L"Bar item 5 is filed."));
    // Without this the transcript would still hold the announcement of the first bar.
    hostTranscript().clear();
    EXPECT_EQ(insert(L"6", 800), 1);
    EXPECT_THAT(transcript(), Not(HasSubstr(L"Bar item 6")));
}

// Each case files a bar as 7, places it or not, and inserts a second bar as 7. Whether the first
// is placed decides which dialog appears and so what an answer means: 2 refuses for an unplaced
// bar, but moves a placed one to the first free number.
TEST_F(DefinitionInsertionTest, ATakenNumberIsSettledByTheClashDialogs) {
    struct Case {
        const char* name;
        bool placed;
        int answer;
        // What insertDefinition returns: 1 when the new bar is filed, 0 when it is given up.
        int state;
        int oldNumber; // where the older definition is afterwards; 0: erased
        bool newFiledAs7;
        // Whether replaceAllItems is called, which among these cases happens just for the accepted
        // "first free" answer.
        bool replaced;
        // The answer to the too-long box of a new bar longer than the
        // standard allows; none for one that fits.
        std::optional<int> tooLong = std::nullopt;
    };
    // With 7 as the sole number in use, the next number is 8 and the first free one is 1. So
    // answer 1 leaves the older bar at 8, and answer 2 leaves it at 1 with its placements passed
    // to the new definition.
    const Case cases[] = {
        {"unplaced, replace", false, 6, 1, 0, true, false},
        {"unplaced, refuse", false, 2, 0, 7, false, false},
        {"placed, next number", true, 1, 1, 8, true, false},
        {"placed, first free", true, 2, 1, 1, true, true},
        {"placed, cancel", true, 17, 0, 7, false, false},
        // Closed without a choice, or not shown for a missing library: the
        // placed bars keep their number and nothing is filed.
        {"placed, closed unanswered", true, 0, 0, 7, false, false},
        {"placed, no dialog", true, -1, 0, 7, false, false},
        // The length is settled before the answer frees the number: a bar
        // given up there leaves the number's holder as it was.
        {"unplaced, replace, too long declined", false, 6, 0, 7, false, false, IDNO},
        {"placed, next number, too long declined", true, 1, 0, 7, false, false, IDNO},
        {"placed, first free, too long declined", true, 2, 0, 7, false, false, IDNO},
        {"placed, first free, too long accepted", true, 2, 1, 1, true, true, IDYES},
    };
    registerModule(L"OmRcConcrete.dll", {{"ReadMaxLength", asExport(&longMaximum)}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, because the first insertion below needs 7 to be free and
        // the last case may have left 1, 7 or 8 in use.
        acDocManager->closeDocument(document);
        document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        replacements().clear();
        ASSERT_EQ(insert(L"7", 1000), 1);
        // Kept to follow the older definition: renumbering moves it to another key but leaves its
        // id unchanged.
        const AcDbObjectId old = filedAs(7);
        if (c.placed)
            place(old, L"*Model_Space");
        // The clash answer is queued ahead of the one for the length, matching the order in which
        // the two boxes appear.
        answerNextBox(c.answer);
        if (c.tooLong)
            answerNextBox(*c.tooLong);
        Adesk::Int32 number = 0;
        // 5000 exceeds the limit of 4000 and raises the length box; 2500 stays below it, so the
        // clash dialog is the one box to answer.
        EXPECT_EQ(insert(L"7", c.tooLong ? 5000 : 2500, &number), c.state);
        // Fails if a box came up for which no answer was queued.
        EXPECT_TRUE(hostScriptedAnswers().allAnswered());
        if (c.oldNumber != 0) {
            EXPECT_EQ(filedAs(c.oldNumber), old);
        } else {
            // The number may be held by the new definition, but no longer by the old one.
            EXPECT_NE(filedAs(7), old);
        }
        const AcDbObjectId now = filedAs(7);
        // A refused insertion leaves `old` under 7, so a filled number alone does not show that
        // the new bar was filed.
        EXPECT_EQ(!now.isNull() && now != old, c.newFiledAs7);
        if (c.replaced) {
            ASSERT_EQ(replacements().size(), 1u);
            EXPECT_EQ(replacements()[0], std::make_pair(now, old));
        } else {
            EXPECT_TRUE(replacements().empty());
        }
        // Keeps the script of this case from reaching the next one.
        hostScriptedAnswers().clear();
    }
}

// The name is found step by step: GetActualFormwork gives the formwork, its actualCut gives the
// cut, and the cut's name ends up in the definition's memberName.
TEST_F(DefinitionInsertionTest, AFiledDefinitionIsNamedAfterTheCurrentCut) {
    registerRecordingBaseModule({{"GetActualFormwork", asExport(&actualFormwork)}});
    currentFormwork() = drawing->addFormwork(1.0);
    const AcDbObjectId cutId = drawing->addCut(currentFormwork());
    {
        // The pointers opened for write live in this inner block, so both objects are closed again
        // before the insertion has to read them.
        AcDbObjectPointer<OmRcFormwork> formwork(currentFormwork(), AcDb::kForWrite);
        formwork->actualCut = cutId;
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        cut->setName(L"Wall W1");
    }
    ASSERT_EQ(insert(L"5", 1000), 1);
    AcDbObjectPointer<OmRcBarDefinition> filed(filedAs(5), AcDb::kForRead);
    ASSERT_EQ(filed.openStatus(), Acad::eOk);
    EXPECT_EQ(filed->memberName, L"Wall W1");
    // The id is static and would otherwise name an object of a drawing that is gone when the next
    // test runs.
    currentFormwork() = AcDbObjectId::kNull;
}

TEST_F(DefinitionInsertionTest, ReplacingABaseItemErasesItsYardDefinitionsFirst) {
    // Serves as the pattern for the base and the yard definitions and is itself never filed.
    const auto plain = makeBar({{0, 0, 0}, {1000, 0, 0}}, L"7");
    const AcDbObjectId baseId =
        fileInWorkingDrawing(std::make_unique<OmRcBarBaseDefinition>(*plain, L"7"));
    AcDbObjectIdArray yardIds;
    for (const ACHAR* item : {L"1", L"2"}) {
        yardIds.append(fileInWorkingDrawing(std::make_unique<OmRcBarYardDefinition>(*plain, item)));
        // Opened anew in each round and closed at its end, so the base is not held open for write
        // while the next yard definition is filed.
        AcDbObjectPointer<OmRcBarBaseDefinition> base(baseId, AcDb::kForWrite);
        ASSERT_EQ(base->linkYardDefinitionId(yardIds.last(), 1), Acad::eOk);
    }
    // The base is not placed, so the dialog for unplaced bars appears, where 6 means replace.
    answerNextBox(6);
    EXPECT_EQ(insert(L"7", 2500), 1);
    EXPECT_NE(filedAs(7), baseId);
    // Opening an erased object by its id answers eWasErased, which tells these three apart from
    // objects that were merely renumbered.
    for (const AcDbObjectId id : {baseId, yardIds[0], yardIds[1]}) {
        AcDbObjectPointer<OmRcBarDefinition> erased(id, AcDb::kForRead);
        EXPECT_EQ(erased.openStatus(), Acad::eWasErased);
    }
}

TEST_F(DefinitionInsertionTest, ReusingAnExistingDefinitionAnswersTheTakenNumber) {
    ASSERT_EQ(insert(L"7", 1000), 1);
    const AcDbObjectId old = filedAs(7);
    Adesk::Int32 number = 0;
    // The result 2 stands for a reused definition, next to 1 for a filed bar and 0 for one given
    // up. The bar of 2500 is dropped, and no box answer is queued for the taken number.
    EXPECT_EQ(insert(L"7", 2500, &number, nullptr, /*reuse=*/true), 2);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(filedAs(7), old);
}

TEST_F(DefinitionInsertionTest, ARememberedRefusalIsAskedOnceAndRefusesLaterCalls) {
    registerModule(L"OmRcConcrete.dll", {{"ReadMaxLength", asExport(&shortMaximum)}});
    // Carries the answer from call to call: -1 means not asked yet, and the refusal turns it into
    // 0, which the second call takes as its answer.
    Adesk::Int32 tooLong = -1;
    Adesk::Int32 number = 0;
    answerNextBox(IDNO);
    EXPECT_EQ(insert(L"3", 5000, &number, &tooLong), 0);
    EXPECT_EQ(tooLong, 0);
    EXPECT_EQ(insert(L"4", 6000, &number, &tooLong), 0) << "not asked again";
    // One box for two bars beyond the limit of 2000 shows that the second refusal came from the
    // remembered value.
    EXPECT_EQ(hostScriptedAnswers().asked().size(), 1u);
    EXPECT_TRUE(filedAs(3).isNull());
    EXPECT_TRUE(filedAs(4).isNull());
}

// A bar given up over what its filing found (a length conflict declined or
// its box closed, the same shape under another text) is given up before it
// is filed: the drawing is saved to the same bytes, handle seed included, and
// keeps no undo step, on an empty drawing (no bar dictionary, no register)
// as beside a filed bar.
TEST_F(DefinitionInsertionTest, ABarGivenUpOverItsFilingLeavesTheDrawingAsItWas) {
    registerModule(L"OmRcConcrete.dll", {{"ReadMaxLength", asExport(&shortMaximum)}});
    registerRecordingBaseModule({{"GetActualFormwork", asExport(&actualFormwork)}});
    registerConcreteTexts(&insertionTexts);
    AcDbDatabase& db = *acdbHostApplicationServices()->workingDatabase();
    UndoRecorder& recorder = UndoRecorder::instance();
    TempFolder folder;
    // Saves the drawing and counts its undo steps, runs one insertion that must fail, and compares
    // both afterwards. Comparing saved bytes also catches a dictionary or register created on the
    // way.
    const auto expectGivenUp = [&](const char* name, std::unique_ptr<OmRcBarDefinition> bar,
                                   std::optional<int> box) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> before =
            saveDrawing(db, DrawingForm::dxf, folder.path() / "before.dxf");
        const size_t steps = recorder.undoableGroups(&db);
        // A box without an answer is closed unanswered, as a script that
        // stops at it leaves it.
        if (box)
            answerNextBox(*box);
        Adesk::Int32 number = 0;
        // Read before release(), since the bar is no longer the test's once it is passed on.
        const int item = bar->itemAsInt();
        // The group is opened around the insertion as a command would do it. It must add no step
        // when nothing in the drawing changed.
        recorder.beginGroup(&db, L"OMRCBAR");
        EXPECT_EQ(insertDefinition(bar.release(), item, &number, nullptr, nullptr, nullptr, nullptr,
                                   /*quiet=*/true, /*retryAsOpenShape=*/false,
                                   /*reuseExisting=*/false),
                  0);
        recorder.endGroup();
        EXPECT_TRUE(filedAs(item).isNull());
        EXPECT_EQ(recorder.undoableGroups(&db), steps) << "a step for a drawing as it was";
        EXPECT_EQ(saveDrawing(db, DrawingForm::dxf, folder.path() / "after.dxf"), before);
    };
    expectGivenUp("too long, declined, first bar", makeBar({{0, 0, 0}, {5000, 0, 0}}, L"1"), IDNO);
    expectGivenUp("too long, box closed, first bar", makeBar({{0, 0, 0}, {5000, 0, 0}}, L"1"),
                  std::nullopt);
    // The box closed without an answer is remembered by the script, so it is cleared before the
    // bars that follow.
    EXPECT_FALSE(hostScriptedAnswers().allAnswered());
    hostScriptedAnswers().clear();
    // From here on the drawing has its dictionary and register, the second of the two starting
    // states.
    ASSERT_EQ(insert(L"1", 1000), 1);
    expectGivenUp("too long, declined, beside a bar", makeBar({{0, 0, 0}, {6000, 0, 0}}, L"2"),
                  IDNO);
    // Same points as bar 1, but with B420 as its text. At 1000 it is within the length limit, so
    // it is refused with a message and no box.
    expectGivenUp("same shape, other text", makeBar({{0, 0, 0}, {1000, 0, 0}}, L"2", L"B420"),
                  std::nullopt);
    // One message after four refusals: the three over the length recorded none.
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, L"Other text.");
}

TEST_F(DefinitionInsertionTest, OnlyAPlacementInModelSpaceCountsAsPlaced) {
    ASSERT_EQ(insert(L"2", 1000), 1);
    ASSERT_EQ(insert(L"3", 1200), 1);
    ASSERT_EQ(insert(L"4", 1400), 1);
    ASSERT_EQ(insert(L"5", 1600), 1);
    place(filedAs(2), L"*Model_Space");
    place(filedAs(3), L"*Paper_Space");
    {
        // The block table is opened for write and has to be closed again before a placement can be
        // appended to the new block.
        AcDbBlockTable* blocks = nullptr;
        ASSERT_EQ(acdbOpenObject(blocks,
                                 acdbHostApplicationServices()->workingDatabase()->blockTableId(),
                                 AcDb::kForWrite),
                  Acad::eOk);
        // The table takes over the record with add(), so the record is closed here and not
        // deleted.
        auto* detail = new AcDbBlockTableRecord();
        detail->setName(L"Detail");
        blocks->add(detail);
        detail->close();
        blocks->close();
    }
    place(filedAs(5), L"Detail");
    // Item 4 is placed in model space like item 2 and then erased, so the erasing alone makes the
    // difference.
    const AcDbObjectId erased = place(filedAs(4), L"*Model_Space");
    AcDbObject* placement = nullptr;
    ASSERT_EQ(acdbOpenObject(placement, erased, AcDb::kForWrite), Acad::eOk);
    placement->erase();
    placement->close();
    EXPECT_TRUE(isItemPlaced(2));
    EXPECT_FALSE(isItemPlaced(3)) << "paper space";
    EXPECT_FALSE(isItemPlaced(4)) << "erased";
    EXPECT_FALSE(isItemPlaced(5)) << "in a block";
    EXPECT_FALSE(isItemPlaced(9)) << "no such item";
}

TEST_F(DefinitionInsertionTest, AFailedBookingShowsItsMessageAndFilesNothing) {
    registerRecordingBaseModule({{"GetActualFormwork", asExport(&actualFormwork)}});
    registerConcreteTexts(&insertionTexts);
    // The twin in shape for the first case below; the remaining cases do not depend on it.
    ASSERT_EQ(insert(L"1", 1000), 1);
    struct Case {
        const char* name;
        // Makes Case movable but not copyable, so the array is not const and the loop can take
        // each bar out.
        std::unique_ptr<OmRcBarDefinition> bar;
        bool retryAsOpenShape;
        int state;
        const wchar_t* message;
    };
    // The points end at (900, 300) and not at the origin, so a closure of 1 does not fit the
    // chain.
    auto closedOpenChain = [] {
        auto bar = makeBar({{0, 0, 0}, {900, 0, 0}, {900, 300, 0}}, L"3");
        bar->closure = 1;
        return bar;
    };
    // The two closure rows use the same item 3 and differ in the retry flag alone. The refused one
    // must come first, as the retried one files the number.
    Case cases[] = {
        {"same shape, other text", makeBar({{0, 0, 0}, {1000, 0, 0}}, L"2", L"B420"), false, 0,
         L"Other text."},
        {"one point", makeBar({{0, 0, 0}}, L"2"), false, 0, L"Not filed."},
        {"closure not fitting", closedOpenChain(), false, 0, L"Closure."},
        {"closure not fitting, retried open", closedOpenChain(), true, 1, nullptr},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordedMessages().clear();
        Adesk::Int32 number = 0;
        OmRcBarDefinition* bar = c.bar.release();
        // Taken from the bar before the call, after which the pointer may no longer be used.
        const int item = bar->itemAsInt();
        EXPECT_EQ(insertDefinition(bar, item, &number, nullptr, nullptr, nullptr, nullptr, true,
                                   c.retryAsOpenShape, false),
                  c.state);
        // The row without a message is the one that succeeds. The retry files the bar as an open
        // shape, yet the filed definition must still carry its closure of 1.
        if (c.message == nullptr) {
            EXPECT_TRUE(recordedMessages().empty());
            OmRcBarDefinition* filed = nullptr;
            ASSERT_EQ(acdbOpenObject(filed, filedAs(item), AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(filed->closure, 1) << "the closure is put back";
            filed->close();
            continue;
        }
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].text, c.message);
        EXPECT_TRUE(filedAs(item).isNull());
    }
}

TEST(InsertionState, TheLastFiveInsertionsAreKeptTheNewestUnderTheIndex) {
    // Number n lands in slot (n - 1) % 5: 1 to 5 fill the slots, 6 overwrites slot 0 and 7
    // overwrites slot 1. That leaves 6, 7, 3, 4, 5 with the index at 1.
    GlobalStruct state;
    for (int number = 1; number <= 7; ++number)
        state.logInsertion(AcGeMatrix3d::kIdentity, number);
    std::vector<int> kept;
    for (const auto& record : state.recentInsertions)
        kept.push_back(record->itemNumber);
    EXPECT_EQ(kept, (std::vector<int>{6, 7, 3, 4, 5}));
    EXPECT_EQ(state.recentIndex, 1);
}

TEST(InsertionState, TheStringListKeepsItsStringsInOneBuffer) {
    VxSStrings list;
    ASSERT_TRUE(list.append(L"Wall"));
    // The append that forces the buffer to grow sits between two short ones, so the walk below
    // shows both that the old content survives and that appending still works afterwards.
    ASSERT_TRUE(list.append(std::wstring(300, L'x').c_str())) << "grows past 200";
    ASSERT_TRUE(list.append(L"slab"));
    std::vector<std::wstring> seen;
    for (list.rewind(); !list.atEnd(); list.next())
        seen.emplace_back(list.current());
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Wall", std::wstring(300, L'x'), L"slab"}));
    EXPECT_TRUE(list.contains(L"slab", true));
    // The list holds "slab", so neither the start of a string nor a different case counts as a
    // match when the flag is true.
    EXPECT_FALSE(list.contains(L"Sla", true));
    EXPECT_TRUE(list.contains(L"Wall", false)) << "collation in the C locale";
    EXPECT_FALSE(list.append(nullptr));

    VxSStrings copy;
    // Puts the cursor on the second string, a position a fresh copy would not have by itself.
    list.rewind();
    list.next();
    ASSERT_TRUE(copy.assign(list));
    EXPECT_EQ(copy.size(), list.size());
    EXPECT_EQ(std::wstring(copy.current()), std::wstring(300, L'x')) << "the cursor comes along";

    VxSStrings empty;
    ASSERT_TRUE(empty.append(L""));
    ASSERT_TRUE(empty.append(L"hidden"));
    EXPECT_FALSE(empty.contains(L"hidden", true)) << "the empty string ends the list";

    VxSStrings loaded;
    // The buffer form is one zero, then each string with its own zero, then one more zero as the
    // end. The leading zero yields no string, so the walk gives "a" and "bc".
    ASSERT_TRUE(loaded.load(L"\0a\0bc\0\0"));
    seen.clear();
    for (loaded.rewind(); !loaded.atEnd(); loaded.next())
        seen.emplace_back(loaded.current());
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"a", L"bc"}));
}

} // namespace
