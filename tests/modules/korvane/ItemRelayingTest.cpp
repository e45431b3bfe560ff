// Item relaying from scripted answers: the source item pre-selected or picked
// by crossing, the checks of the source, and the dialog of the real dialog
// library answered field by field, with its list, pick and check buttons
// calling the command back.
#include "modules/korvane/ItemRelaying.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace omrc::test;

/// A tilted placement frame: turned about the world X axis.
const AcGeMatrix3d kTilted =
    AcGeMatrix3d::rotation(0.3, AcGeVector3d::kXAxis) * AcGeMatrix3d::translation({0, 0, 7});

// Item 61 is placed once and item 62 is filed as a possible target. A relay shows in
// definitionOf(placement), which moves from source to target on success and stays at source
// otherwise.
class ItemRelayingTest : public KorvaneModuleTest {
protected:
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        useModules({L"Korvane.dll", L"OmShDescription.arx"});
        source = fileBar(L"61");
        target = fileBar(L"62");
        placement = drawing.addPlacement(source, cutId, {40, 40, 0});
    }
    void TearDown() override {
        // The current selection belongs to the host and not to the fixture. Left in place, it
        // would serve the next test as a pre-selected source.
        hostSelectionSets().setCurrent({});
        KorvaneModuleTest::TearDown();
    }

    static EntityPick pickOf(AcDbObjectId id) { return EntityPick{id.handle().asUInt64(), {}}; }

    /// Runs the command with these answers; the transcript it wrote.
    std::wstring relay(std::initializer_list<ScriptedAnswer> answers) {
        // Answers are added to the queue without clearing it, so a test that loops has to clear it
        // between runs, as the one for refused sources does.
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        hostTranscript().clear();
        ItemRelaying();
        return hostTranscript().text();
    }

    bool wasAsked(std::wstring_view words) const {
        return std::ranges::any_of(hostScriptedAnswers().asked(), [words](const auto& q) {
            return q.text.find(words) != std::wstring::npos;
        });
    }

    AcDbObjectId source;
    AcDbObjectId target;
    AcDbObjectId placement;
};

TEST_F(ItemRelayingTest, APreselectedBarCutIsTheSourceWithoutACrossingPrompt) {
    const AcDbObjectId cut = drawing.addBarCut(placement);
    hostSelectionSets().setCurrent({cut});
    // The empty answer goes to the prompt for further items, the text fills the target field and 1
    // confirms. The placement behind the pre-selected cut is relinked although no further item was
    // selected.
    const std::wstring shown = relay({EmptyAnswer{}, std::wstring(L"target=62"), 1});
    EXPECT_FALSE(wasAsked(L"Select a bar item")) << testing::PrintToString(shown);
    EXPECT_TRUE(wasAsked(L"Select the bar items to relay"));
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    EXPECT_NE(shown.find(L"[dialog showDlgItemRelaying]\nsource item: 61\n"), std::wstring::npos);
    EXPECT_EQ(definitionOf(placement), target);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ItemRelayingTest, ASourceThatCannotBeRelayedIsRefused) {
    const struct {
        const char* name;
        // A callable and not an id, so each definition is filed inside the loop when its case
        // runs.
        std::function<AcDbObjectId()> makeSource;
        const wchar_t* message;
    } cases[] = {
        {"variable",
         [this] { return fileBar(L"71", [](OmRcBarDefinition& d) { d.variable = 1; }); },
         L"The bar definition has variable lengths and cannot be relayed."},
        {"yard", [this] { return fileBar<OmRcBarYardDefinition>(L"72"); },
         L"A yard or base definition cannot be relayed."},
        {"base", [this] { return fileBar<OmRcBarBaseDefinition>(L"73"); },
         L"A yard or base definition cannot be relayed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InProcessBaseModule::messages.clear();
        hostScriptedAnswers().clear();
        const AcDbObjectId bar = c.makeSource();
        const AcDbObjectId item = drawing.addPlacement(bar, cutId, {90, 0, 0});
        // The 1 would confirm a dialog if one came up. It must still be in the queue afterwards,
        // which is why exactly one remaining answer is expected.
        const std::wstring shown = relay({SelectionAnswer{{pickOf(item)}}, 1});
        EXPECT_TRUE(wasAsked(L"Select a bar item"));
        EXPECT_EQ(messages(),
                  (std::vector<std::pair<std::wstring, unsigned>>{{c.message, MB_ICONERROR}}));
        EXPECT_EQ(shown.find(L"[dialog"), std::wstring::npos);
        EXPECT_EQ(hostScriptedAnswers().remaining(), 1u) << "nothing asked after the message";
        // The refused item has to keep the definition it was placed with.
        EXPECT_EQ(definitionOf(item), bar);
    }
}

TEST_F(ItemRelayingTest, OnlyPlacementsOfTheSourceJoinFromTheItemSelection) {
    const AcDbObjectId same = drawing.addPlacement(source, cutId, {0, 100, 0});
    const AcDbObjectId sameByCut = drawing.addPlacement(source, cutId, {0, 150, 0});
    const AcDbObjectId cutOfSame = drawing.addBarCut(sameByCut);
    const AcDbObjectId foreign = drawing.addPlacement(target, cutId, {0, 120, 0});
    // A third definition as the target keeps the outcomes apart. The foreign item already belongs
    // to 62, so with 62 as the target it would look the same whether it was skipped or relinked.
    const AcDbObjectId third = fileBar(L"63");
    // The first item's placement moves though the item selection leaves it out.
    relay({SelectionAnswer{{pickOf(placement)}},
           SelectionAnswer{{pickOf(same), pickOf(foreign), pickOf(cutOfSame)}},
           std::wstring(L"target=63"), 1});
    EXPECT_EQ(definitionOf(placement), third);
    EXPECT_EQ(definitionOf(same), third);
    EXPECT_EQ(definitionOf(sameByCut), third);
    EXPECT_EQ(definitionOf(foreign), target);
}

TEST_F(ItemRelayingTest, ATargetNotFiledRelinksNothing) {
    // The dialog is confirmed, so it is the lookup of item 99 that finds nothing, and the
    // placement has to stay on 61.
    relay({SelectionAnswer{{pickOf(placement)}}, EmptyAnswer{}, std::wstring(L"target=99"), 1});
    EXPECT_EQ(definitionOf(placement), source);
}

TEST_F(ItemRelayingTest, ASpatialTargetKeepsItsFrameAndThePlainSourceIsFlattened) {
    const AcDbObjectId tiltedSource =
        fileBar(L"81", [](OmRcBarDefinition& d) { d.placement = kTilted; });
    const AcDbObjectId spatial = fileBar<OmRcBarDefinitionSpatial>(
        L"82", [](OmRcBarDefinition& d) { d.placement = kTilted; });
    const AcDbObjectId item = drawing.addPlacement(tiltedSource, cutId, {0, 90, 0});
    // Attached to the source definition, this summary records the matrix it is told during the
    // relay, which makes the change of frame visible to the test.
    const AcDbObjectId summary = addRecordingSummary(tiltedSource);
    relay({SelectionAnswer{{pickOf(item)}}, EmptyAnswer{}, std::wstring(L"target=82"), 1});
    EXPECT_EQ(definitionOf(item), spatial);
    const auto told = toldOf(summary);
    // Fatal on failure, because the first entry is read next. One relinked item must lead to one
    // notification.
    ASSERT_EQ(told.size(), 1u);
    // The source frame is flattened and the target frame is not. If both or neither were
    // flattened, the product would be the identity, so this value also proves that the two sides
    // are treated differently.
    EXPECT_TRUE(told[0].second.isEqualTo(flattenedPlacement(kTilted).inverse() * kTilted));
}

TEST_F(ItemRelayingTest, TheDialogsButtonsListPickAndCheckTargets) {
    // Items 91 (variable lengths) and 92 (yard) exist to be left out of the list. The spatial item
    // 93 is listed with its mark.
    fileBar(L"91", [](OmRcBarDefinition& d) { d.variable = 1; });
    const AcDbObjectId yard = fileBar<OmRcBarYardDefinition>(L"92");
    fileBar<OmRcBarDefinitionSpatial>(L"93");
    const AcDbObjectId targetCut =
        drawing.addBarCut(drawing.addPlacement(target, cutId, {0, 200, 0}));
    const AcDbObjectId yardItem = drawing.addPlacement(yard, cutId, {0, 300, 0});
    // The buttons run in this order: list, check 92 (rejected), check 62 (accepted), pick the yard
    // item (nothing taken), pick the cut of 62, confirm. The last pick decides the target.
    const std::wstring shown =
        relay({SelectionAnswer{{pickOf(placement)}}, EmptyAnswer{}, std::wstring(L"!list"),
               std::wstring(L"!check"), std::wstring(L"92"), std::wstring(L"!check"),
               std::wstring(L"62"), std::wstring(L"!pick"), SelectionAnswer{{pickOf(yardItem)}},
               std::wstring(L"!pick"), SelectionAnswer{{pickOf(targetCut)}}, 1});
    // Searched as one connected piece, so an entry for 91 or 92 between these lines would make the
    // check fail. The source's own item 61 is part of the list.
    EXPECT_NE(shown.find(L"target: 61\ntarget: 62\ntarget: 93 (spatial)\n"), std::wstring::npos)
        << testing::PrintToString(shown);
    EXPECT_NE(shown.find(L"[92 rejected]"), std::wstring::npos);
    EXPECT_NE(shown.find(L"[62 accepted]"), std::wstring::npos);
    EXPECT_NE(shown.find(L"target: \"\"\n"), std::wstring::npos) << "a yard item picks nothing";
    EXPECT_NE(shown.find(L"target: \"62\"\n"), std::wstring::npos);
    const std::wstring yardMessage = L"A yard or base definition cannot be relayed.";
    // One warning comes from checking 92 and one from picking the yard item. They carry the
    // warning icon, while the same text for an unsuitable source is shown as an error.
    EXPECT_EQ(messages(), (std::vector<std::pair<std::wstring, unsigned>>{
                              {yardMessage, MB_ICONWARNING}, {yardMessage, MB_ICONWARNING}}));
    EXPECT_EQ(definitionOf(placement), target);
}

TEST_F(ItemRelayingTest, ALongItemTextReachesTheDialogCutTo199Units) {
    // With 300 equal characters only the length can give the cut away. The line break after the
    // 199 units in the search below makes a longer text fail.
    const std::wstring item(300, L'7');
    const AcDbObjectId longBar = fileBar(item.c_str());
    const AcDbObjectId longItem = drawing.addPlacement(longBar, cutId, {0, 400, 0});
    const std::wstring shown = relay({SelectionAnswer{{pickOf(longItem)}}, EmptyAnswer{}, 0});
    EXPECT_NE(shown.find(L"source item: " + item.substr(0, 199) + L"\n"), std::wstring::npos)
        << testing::PrintToString(shown.substr(0, 400));
}

TEST_F(ItemRelayingTest, AMissingLibraryOrDialogEndsWithItsMessage) {
    ModuleTable::instance().setModuleFolder(L"");
    // This folder gets links to the text library and the description module but not to
    // Korvane.dll, so selection and messages still work while the dialog library cannot be loaded.
    const TempFolder only;
    std::error_code error;
    std::filesystem::create_symlink(std::filesystem::path(OMRC_MODULE_DIR) / "OmRcConcrete.vxr",
                                    only.path() / "OmRcConcrete.vxr", error);
    std::filesystem::create_symlink(std::filesystem::path(OMRC_MODULE_DIR) / "OmShDescription.arx",
                                    only.path() / "OmShDescription.arx", error);
    ModuleTable::instance().setModuleFolder(only.path().wstring());
    relay({SelectionAnswer{{pickOf(placement)}}, EmptyAnswer{}});
    EXPECT_EQ(messages(), (std::vector<std::pair<std::wstring, unsigned>>{
                              {L"The library cannot be loaded: Korvane.dll", MB_ICONERROR}}));
    {
        // Now the library loads but exports nothing, which brings the message about the missing
        // function. The module is withdrawn at the closing brace.
        const ScopedInProcessModule empty(L"Korvane.dll", {});
        InProcessBaseModule::messages.clear();
        relay({SelectionAnswer{{pickOf(placement)}}, EmptyAnswer{}});
    }
    EXPECT_EQ(messages(), (std::vector<std::pair<std::wstring, unsigned>>{
                              {L"A dialog function is missing in Korvane.dll", MB_ICONERROR}}));
    // Checked once after both runs, as neither may relink the placement.
    EXPECT_EQ(definitionOf(placement), source);
}

TEST_F(ItemRelayingTest, FlatteningKeepsTheTranslation) {
    const AcGeMatrix3d flat = flattenedPlacement(kTilted);
    // Column 3 holds the translation. The frame is moved by 7 along Z and then turned by 0.3,
    // which gives about 0, -2.07 and 6.69, and flattening must leave these values as they are.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(flat(row, 3), kTilted(row, 3));
    // The tilted frame has the cosine of 0.3 here, about 0.955, and flattening replaces it by
    // exactly 1.
    EXPECT_EQ(flat(2, 2), 1.0);
    EXPECT_EQ(flat(0, 2) + flat(1, 2) + flat(2, 0) + flat(2, 1), 0.0);
    // This entry keeps its 0.955. Flattening does not stretch the shortened Y axis back to unit
    // length, so the result is in general no pure rotation.
    EXPECT_EQ(flat(1, 1), kTilted(1, 1));
}

} // namespace
