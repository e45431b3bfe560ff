// Extracting summaries from scripted answers, with the real dialog library,
// description module and layer manager: which items are offered, where an
// extraction takes its item from, and how the loop of selection and drag
// ends.
#include "modules/korvane/ExtractBar.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "modules/korvane/SchemeDrag.h"

#include "core/VxDataItemingBar.h"
#include "summary/KorvaneCut.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "description/OmShBarDescription.h"
#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/SelectionSets.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace omrc::test;

// Runs the command on queued answers and judges it by its traces: the prompts asked, the
// transcript, the messages, the document activation calls and the summary ids left on the bar
// definitions.
class ExtractBarTest : public KorvaneModuleTest {
protected:
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        useModules({L"Korvane.dll", L"OmShDescription.arx", L"OmRcLayerManager.arx", L"support"});
        // The module keeps its texts' library loaded.
        texts = LoadLibraryW(L"OmRcConcrete.vxr");
        // The calls are recorded in the document manager, which outlives a test. They are cleared
        // so that a comparison with the exact sequence false, true sees this test's calls alone.
        acDocManager->activationCalls().clear();
    }
    // Gives back the library reference taken in SetUp, empties the current selection and restores
    // the description allocator, since all of these would otherwise carry over into the next test.
    void TearDown() override {
        FreeLibrary(texts);
        hostSelectionSets().setCurrent({});
        allocateDragDescription = savedAllocator;
        KorvaneModuleTest::TearDown();
    }

    /// A definition filed under `item`, owned by the formwork cut.
    template <class Definition = OmRcBarDefinition> AcDbObjectId ownedBar(const wchar_t* item) {
        // The template argument picks the class to file, so yard definitions get an owner in the
        // same way as plain ones. The base definitions in these tests are filed directly with
        // fileBar and get no owner from here.
        return fileBar<Definition>(item,
                                   [this](OmRcBarDefinition& d) { d.ownerIds->append(cutId); });
    }

    // Answers are added behind those still queued, so a test that runs the command in a loop with
    // answers clears the queue first. The transcript is emptied here, and the result covers this
    // run alone.
    std::wstring extract(std::initializer_list<ScriptedAnswer> answers) {
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        hostTranscript().clear();
        ExtractBar();
        return hostTranscript().text();
    }

    bool wasAsked(std::wstring_view words) const {
        return std::ranges::any_of(hostScriptedAnswers().asked(), [words](const auto& q) {
            return q.text.find(words) != std::wstring::npos;
        });
    }
    // Counts prompts, not occurrences: a prompt that contained the words twice would still count
    // once.
    int timesAsked(std::wstring_view words) const {
        return static_cast<int>(
            std::ranges::count_if(hostScriptedAnswers().asked(), [words](const auto& q) {
                return q.text.find(words) != std::wstring::npos;
            }));
    }

    // The list is returned as a copy because the definition is closed again on return. A
    // definition without a list gives an empty array, so callers can ask for the length without a
    // null check.
    AcDbObjectIdArray summariesOf(AcDbObjectId definition) const {
        AcDbObjectPointer<OmRcBarDefinition> open(definition, AcDb::kForRead);
        return open->getSummaryIds() != nullptr ? *open->getSummaryIds() : AcDbObjectIdArray();
    }

    // The pick names its entity by the numeric handle, not by the object id. The point matters
    // only to callers that pass one; otherwise it is the origin.
    static EntityPick pickOf(AcDbObjectId id, AcGePoint3d point = {}) {
        return EntityPick{id.handle().asUInt64(), point};
    }

    // Taken when the fixture object is built, before a test body can replace the allocator, so
    // TearDown has the right value to put back.
    DragDescriptionAllocator savedAllocator = allocateDragDescription;
    HMODULE texts = nullptr;
};

TEST_F(ExtractBarTest, OnlyDefinitionsPlacedInAFormworkCutAndWithoutAParameterSummaryAreOffered) {
    const AcDbObjectId placed = ownedBar(L"1");
    drawing.addPlacement(placed, cutId, {0, 0, 0});
    const AcDbObjectId summarised = ownedBar(L"2");
    drawing.addPlacement(summarised, cutId, {0, 50, 0});
    {
        auto* summary = new Korvane();
        // The link is made in both directions: the summary names its definition here, and the
        // definition lists the summary below. That makes item 2 an already summarised one, which
        // must not be offered although it is placed.
        summary->definitionId = summarised;
        const AcDbObjectId id = appendToModelSpace(summary);
        // The definition is open for writing only up to the closing brace, so it is closed again
        // before the collection below has to read it.
        AcDbObjectPointer<OmRcBarDefinition> open(summarised, AcDb::kForWrite);
        open->addSummaryId(id);
    }
    const AcDbObjectId unplaced = ownedBar(L"3");
    const AcDbObjectId yard = ownedBar<OmRcBarYardDefinition>(L"4");
    drawing.addPlacement(yard, cutId, {0, 80, 0});
    const AcDbObjectId base = fileBar<OmRcBarBaseDefinition>(L"5");
    {
        // The base gets no placement of its own. What it has is the link to yard item 4, which is
        // placed, and the expectations below count that as enough for it to be offered.
        AcDbObjectPointer<OmRcBarBaseDefinition> open(base, AcDb::kForWrite);
        ASSERT_EQ(open->linkYardDefinitionId(yard, 1), Acad::eOk);
    }

    AcDbObjectIdArray definitions;
    AcDbObjectIdArray offered;
    // The first array receives all five definitions and the second the offered ones. Items 2
    // (summarised) and 3 (not placed) drop out, which leaves 1, 4 and 5 in the order they were
    // filed.
    ASSERT_EQ(collectExtractItems(&definitions, &offered), Acad::eOk);
    EXPECT_EQ(definitions.length(), 5);
    EXPECT_TRUE(definitions.contains(unplaced));
    ASSERT_EQ(offered.length(), 3);
    EXPECT_EQ(offered[0], placed);
    EXPECT_EQ(offered[1], yard);
    EXPECT_EQ(offered[2], base);

    AcDbObjectId source;
    // Without a placement the search fails and the output id stays null. Once two placements
    // exist, the one added first is the source.
    EXPECT_EQ(findExtractSource(unplaced, &source), Acad::eNullObjectId);
    EXPECT_TRUE(source.isNull());
    const AcDbObjectId first = drawing.addPlacement(unplaced, cutId, {0, 90, 0});
    drawing.addPlacement(unplaced, cutId, {0, 95, 0});
    EXPECT_EQ(findExtractSource(unplaced, &source), Acad::eOk);
    EXPECT_EQ(source, first);
}

TEST_F(ExtractBarTest, TheNearerEndDecidesWhichVertexIsDraggedExceptForARowCut) {
    OmRcBarCut cut;
    EXPECT_TRUE(nearerBarEnd(&cut, {5, 5, 0})) << "no vertices";
    // Fatal on failure, because the next lines go through this pointer.
    ASSERT_NE(cut.drawVertices, nullptr);
    cut.drawVertices->append(new OmRcBarVertex(AcGePoint3d(0, 0, 0)));
    cut.drawVertices->append(new OmRcBarVertex(AcGePoint3d(10, 0, 0)));
    // The ends lie at x 0 and x 10. A point at x 2 is 2 and 8 away, so the first end wins; at x 8
    // the distances are 8 and 2, and the answer turns false.
    EXPECT_TRUE(nearerBarEnd(&cut, {2, 0, 0}));
    EXPECT_TRUE(nearerBarEnd(&cut, {5, 0, 0})) << "a tie keeps the first";
    EXPECT_FALSE(nearerBarEnd(&cut, {8, 0, 0}));
    OmRcBarRowCut row;
    // The same point at x 8 gave false for the plain cut above. A row cut answers true, so the
    // first end is taken regardless of the position.
    EXPECT_TRUE(nearerBarEnd(&row, {8, 0, 0}));
}

TEST_F(ExtractBarTest, APreselectedBarCutIsExtractedWithoutASelectionPromptAndTheOthersIgnored) {
    const AcDbObjectId bar = ownedBar(L"11");
    const AcDbObjectId other = ownedBar(L"12");
    const AcDbObjectId cut = drawing.addBarCut(drawing.addPlacement(bar, cutId, {0, 0, 0}));
    const AcDbObjectId otherCut = drawing.addBarCut(drawing.addPlacement(other, cutId, {0, 40, 0}));
    // Both cuts could be extracted, but only item 11, the first in the set, gets a summary. The
    // second is dropped and not kept for the next round.
    hostSelectionSets().setCurrent({cut, otherCut});
    // The two points place the summary and its description. The last empty answer meets the prompt
    // for the next bar cut and ends the loop.
    const std::wstring shown =
        extract({AcGePoint3d(300, 300, 0), AcGePoint3d(320, 280, 0), EmptyAnswer{}, EmptyAnswer{}});
    EXPECT_EQ(summariesOf(bar).length(), 1);
    EXPECT_TRUE(summariesOf(other).isEmpty());
    EXPECT_FALSE(wasAsked(L"Select a bar cut"));
    EXPECT_EQ(timesAsked(L"Select the next bar cut"), 1);
    EXPECT_NE(shown.find(L"[removed item 11]"), std::wstring::npos)
        << testing::PrintToString(shown);
    EXPECT_NE(shown.find(L"[dialog showDlgItemExt closed]"), std::wstring::npos);
    // One deactivation at the start and one activation at the end. A missing second call would
    // mean that the command left document activation switched off.
    EXPECT_EQ(acDocManager->activationCalls(), (std::vector<bool>{false, true}));
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
}

TEST_F(ExtractBarTest, ACutSummaryStandsForItsBarCutAndAYardCutGivesItsBase) {
    const AcDbObjectId bar = ownedBar(L"13");
    const AcDbObjectId barCut = drawing.addBarCut(drawing.addPlacement(bar, cutId, {0, 0, 0}));
    auto* cutSummary = new KorvaneCut();
    // The cut summary refers to the bar cut through sourceId. Picking it must therefore lead over
    // that cut and its placement to definition 13.
    cutSummary->sourceId = barCut;
    const AcDbObjectId cutSummaryId = appendToModelSpace(cutSummary);

    const AcDbObjectId base = fileBar<OmRcBarBaseDefinition>(L"14");
    const AcDbObjectId yard = ownedBar<OmRcBarYardDefinition>(L"15");
    {
        AcDbObjectPointer<OmRcBarBaseDefinition> open(base, AcDb::kForWrite);
        ASSERT_EQ(open->linkYardDefinitionId(yard, 1), Acad::eOk);
    }
    const AcDbObjectId yardCut = drawing.addBarCut(drawing.addPlacement(yard, cutId, {0, 40, 0}));

    const struct {
        const char* name;
        AcDbObjectId picked;
        AcDbObjectId summarised;
        // For the yard case the two columns differ on purpose: the new summary goes to base 14,
        // while the item taken out of the dialog is 15, the one that was picked.
        const wchar_t* removed;
    } cases[] = {
        {"cut summary", cutSummaryId, bar, L"[removed item 13]"},
        {"yard cut", yardCut, base, L"[removed item 15]"},
    };
    double x = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostScriptedAnswers().clear();
        // Raised before each run, so the two summaries are placed at x 400 and x 500 and do not
        // land on the same spot.
        x += 100;
        const std::wstring shown =
            extract({SelectionAnswer{{pickOf(c.picked)}}, AcGePoint3d(x, 0, 0),
                     AcGePoint3d(x, 50, 0), EmptyAnswer{}, EmptyAnswer{}});
        EXPECT_EQ(summariesOf(c.summarised).length(), 1);
        EXPECT_NE(shown.find(c.removed), std::wstring::npos) << testing::PrintToString(shown);
    }
    // The base received the summary in place of the yard, so the yard's own list has to stay
    // empty.
    EXPECT_TRUE(summariesOf(yard).isEmpty());
}

TEST_F(ExtractBarTest, ATypedItemIsExtractedFromItsDefinitionAndUnknownOrYardItemsEndSilently) {
    const AcDbObjectId bar = ownedBar(L"21");
    drawing.addPlacement(bar, cutId, {0, 0, 0});
    const AcDbObjectId yard = ownedBar<OmRcBarYardDefinition>(L"22");
    drawing.addPlacement(yard, cutId, {0, 60, 0});
    const struct {
        const wchar_t* typed;
        AcDbObjectId definition;
        int summaries;
        bool dragged;
    } cases[] = {{L"21", bar, 1, true}, {L"99", bar, 1, false}, {L"22", yard, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        hostScriptedAnswers().clear();
        InProcessBaseModule::messages.clear();
        // The same answers are queued for all three cases. Where no drag starts, the points stay
        // unused and are thrown away by the clear at the top of the next pass.
        extract({std::wstring(c.typed), AcGePoint3d(300, 300, 0), AcGePoint3d(320, 280, 0),
                 EmptyAnswer{}, EmptyAnswer{}});
        EXPECT_EQ(summariesOf(c.definition).length(), c.summaries);
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(wasAsked(L"Place the summary"), c.dragged);
    }
}

TEST_F(ExtractBarTest, DboxOpensTheParameterDialogAndTheSameItemIsDraggedAgain) {
    const AcDbObjectId bar = ownedBar(L"31");
    const AcDbObjectId cut = drawing.addBarCut(drawing.addPlacement(bar, cutId, {0, 0, 0}));
    // The keyword is tried at two stages. At the selection the dialog is cancelled and the same
    // prompt returns; during the description drag it is confirmed with a new height, and the drag
    // is run again.
    const std::wstring shown = extract({
        KeywordAnswer{L"DBOX"}, 0,                        // at the selection: dialog, cancelled
        SelectionAnswer{{pickOf(cut)}},                   // the cut
        AcGePoint3d(300, 300, 0), KeywordAnswer{L"DBOX"}, // in the description drag
        std::wstring(L"textHeight=0.005"), 1,             // confirmed
        AcGePoint3d(320, 280, 0), EmptyAnswer{},          // the repeat: description only
        EmptyAnswer{},                                    // next selection ends
    });
    EXPECT_EQ(timesAsked(L"Select a bar cut"), 2) << "the first prompt until a drag ran";
    // The summary keeps its position when the drag is repeated, so it is asked for once. The
    // description is asked for twice, first answered by the keyword and then by the point 320,
    // 280.
    EXPECT_EQ(timesAsked(L"Place the summary"), 1);
    EXPECT_EQ(timesAsked(L"Place the description"), 2);
    EXPECT_EQ(timesAsked(L"Select the next bar cut"), 1);
    // Fatal on failure, because the list is indexed right after. A length of 1 also shows that the
    // repeated drag did not create a second summary.
    ASSERT_EQ(summariesOf(bar).length(), 1);
    AcDbObjectPointer<Korvane> summary(summariesOf(bar)[0], AcDb::kForRead);
    EXPECT_DOUBLE_EQ(summary->textHeight, 0.005);
    EXPECT_TRUE(hostScriptedAnswers().allAnswered()) << testing::PrintToString(shown);
}

TEST_F(ExtractBarTest, SetUpFailuresEndTheCommandWithTheirMessages) {
    const auto answerMinusTwo = [](SummaryDialogLists*, SummaryParameters*, VxDataItemingBar*,
                                   const AcDbObjectIdArray*) -> Adesk::Int32 { return -2; };
    const auto nothing = []() -> Adesk::Int32 { return 0; };
    const auto deleteItem = [](const ACHAR*) -> Adesk::Int32 { return 0; };
    const auto parameters = [](SummaryDialogLists*, SummaryParameters*,
                               VxDataItemingBar*) -> Adesk::Int32 { return 0; };
    const ModuleTable::Exports failingDialog = {{"showDlgItemExt", asExport(+answerMinusTwo)},
                                                {"hideDlgItemExt", asExport(+nothing)},
                                                {"showDlgParamExt", asExport(+parameters)},
                                                {"deleteBarItem", asExport(+deleteItem)},
                                                {"enableDlgParameters", asExport(+nothing)}};
    // A copy of the full table with one function taken out, so a difference in behaviour can come
    // from that function alone. This case expects the command to end without a message.
    ModuleTable::Exports noDelete = failingDialog;
    noDelete.erase("deleteBarItem");
    // The bar dictionary is made with the first bar filed.
    const struct {
        const char* name;
        ModuleTable::Exports library;
        bool withBarDictionary;
        std::vector<std::pair<std::wstring, unsigned>> shown;
    } cases[] = {
        {"no bar dictionary",
         failingDialog,
         false,
         {{L"The bar items cannot be listed.", MB_ICONERROR}}},
        {"dialog answers -2",
         failingDialog,
         true,
         {{L"The item dialog could not be shown.", MB_ICONERROR}}},
        {"a function missing", noDelete, true, {}},
    };
    // A filed bar stays for the rest of the test, so the case without a dictionary has to come
    // first. The flag makes sure that item 51 is filed once, although two cases need it.
    bool filed = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessBaseModule::messages.clear();
        const ScopedInProcessModule module(L"Korvane.dll", c.library);
        if (c.withBarDictionary && !filed) {
            fileBar(L"51");
            filed = true;
        }
        // No answers are queued, as each of these failures has to come before the first prompt.
        extract({});
        EXPECT_EQ(messages(), c.shown);
        // The command must give up before it touches document activation, so there is nothing to
        // switch back.
        EXPECT_TRUE(acDocManager->activationCalls().empty());
    }
}

TEST_F(ExtractBarTest, AMissingCrossingSelectionEndsTheLoopAndTidiesUp) {
    // Files a bar so that the bar dictionary exists. Without it the command would already stop at
    // the message that the items cannot be listed.
    ownedBar(L"61");
    // Takes the place of the description module until the end of the test and exports nothing, so
    // the crossing selection cannot be found.
    const ScopedInProcessModule withoutSelection(L"OmShDescription.arx", {});
    const std::wstring shown = extract({});
    EXPECT_NE(shown.find(L"[dialog showDlgItemExt closed]"), std::wstring::npos)
        << testing::PrintToString(shown) << testing::PrintToString(messages());
    // The failure comes after the dialog is up and activation is off. Both have to be undone on
    // this path too, not just after a normal end.
    EXPECT_EQ(acDocManager->activationCalls(), (std::vector<bool>{false, true}));
}

// The jig keeps the summary whose description could not be made; the
// command's end frees it (the leak checker sees the rest).
TEST_F(ExtractBarTest, AFailedDescriptionLeavesNoSummaryBehind) {
    const AcDbObjectId bar = ownedBar(L"41");
    const AcDbObjectId cut = drawing.addBarCut(drawing.addPlacement(bar, cutId, {0, 0, 0}));
    // Makes the description fail at its allocation, after the summary has been placed. TearDown
    // puts the real allocator back.
    allocateDragDescription = [] { return static_cast<OmShBarDescription*>(nullptr); };
    // One point is queued, the one for the summary. The command must stop there, and an empty
    // queue at the end confirms that the point was used.
    extract({SelectionAnswer{{pickOf(cut)}}, AcGePoint3d(300, 300, 0)});
    EXPECT_TRUE(summariesOf(bar).isEmpty());
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
}

} // namespace
