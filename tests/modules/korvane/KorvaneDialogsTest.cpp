// The summary dialog library as the module loads it for one command, and its
// stand-in answering from the script: the record dialogs edit their records
// by member name and mark the change bits (the edit dialog clears them), and
// the extension dialog stays
// open with the offered items' texts until it is hidden.
#include "modules/korvane/KorvaneDialogs.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "core/VxDataItemingBar.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"
#include "summary/OpeningParameters.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace omrc::test;

// Setup order matters. The base SetUp links OmRcConcrete.vxr into the test's own module folder and
// makes bare names resolve there, so the load that follows it finds the link. The handle is held
// until TearDown, which releases it before the base closes the document.
class KorvaneDialogsTest : public KorvaneModuleTest {
protected:
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        // The module keeps its texts loaded while it runs.
        texts = LoadLibraryW(L"OmRcConcrete.vxr");
    }
    // The load in SetUp is not asserted, so the handle can still be null here.
    void TearDown() override {
        if (texts != nullptr)
            FreeLibrary(texts);
        KorvaneModuleTest::TearDown();
    }
    HMODULE texts = nullptr;
};

TEST_F(KorvaneDialogsTest, AMissingLibraryOrFunctionShowsItsResourceMessage) {
    const struct {
        const char* name;
        std::optional<ModuleTable::Exports> library;
        const wchar_t* message;
    } cases[] = {
        {"no library", std::nullopt, L"The library cannot be loaded: Korvane.dll"},
        {"no function", ModuleTable::Exports{}, L"A dialog function is missing in Korvane.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The message list is static and shared by the cases, so what the last case showed has to
        // go first.
        InProcessBaseModule::messages.clear();
        // Declared before the library object, so it is destroyed after it: the in-process module
        // is still registered when the library object goes.
        std::optional<ScopedInProcessModule> module;
        if (c.library)
            module.emplace(L"Korvane.dll", *c.library);
        const SummaryDialogLibrary library;
        EXPECT_EQ(library.isLoaded(), c.library.has_value());
        EXPECT_EQ(library.function<ShowSummaryDlgFunction>("showSummaryDlg"), nullptr);
        // Exactly one message is expected in both cases. The first comes from the failed load, and
        // the lookup on the unloaded library adds no second one; the other comes from the lookup
        // alone.
        EXPECT_EQ(messages(),
                  (std::vector<std::pair<std::wstring, unsigned>>{{c.message, MB_ICONERROR}}));
    }
}

TEST_F(KorvaneDialogsTest, TheStandInsRecordDialogsEditTheirRecords) {
    useModules({L"Korvane.dll"});
    const SummaryDialogLibrary library;
    ASSERT_TRUE(library.isLoaded());
    // The lookup is by plain export name, so a renamed or dropped export shows here by name before
    // a dialog is run.
    const char* const present[] = {"showSummaryDlg",     "showDlgItemExt", "hideDlgItemExt",
                                   "showDlgParamExt",    "deleteBarItem",  "enableDlgParameters",
                                   "showDlgForEdit",     "showDlgOpening", "showDlgReplaceAll",
                                   "showDlgItemRelaying"};
    for (const char* name : present)
        EXPECT_NE(library.function<FARPROC>(name), nullptr) << name;

    SummaryDialogLists lists;
    SummaryParameters parameters;
    VxDataItemingBar iteming;
    // The dialog reads the script in order: three texts each set one member, then the number 1
    // closes it and becomes its return value.
    for (const ScriptedAnswer& answer :
         {ScriptedAnswer(std::wstring(L"textHeight=2.5")), ScriptedAnswer(std::wstring(L"scope=1")),
          ScriptedAnswer(std::wstring(L"summaryTextStyle=ISO")), ScriptedAnswer(1)})
        hostScriptedAnswers().push(answer);
    EXPECT_EQ(
        library.function<ShowSummaryDlgFunction>("showSummaryDlg")(&lists, &parameters, &iteming),
        1);
    EXPECT_EQ(parameters.textHeight, 2.5);
    EXPECT_EQ(lists.scope, 1);
    // Three members were edited but two bits are set: scope belongs to the lists record and marks
    // no change.
    EXPECT_EQ(parameters.changeMask,
              SummaryParameters::kTextHeightBit | SummaryParameters::kSummaryTextStyleBit);
    EXPECT_EQ(parameters.summaryTextStyle[0], u'I');

    OpeningParameters opening;
    // No closing number follows this edit, so the dialog runs out of answers and returns -1. The
    // edit made before that still stands in the record.
    hostScriptedAnswers().push(std::wstring(L"secondSideAngle=0.5"));
    EXPECT_EQ(library.function<ShowDlgOpeningFunction>("showDlgOpening")(nullptr, &opening), -1)
        << "unanswered, it never closed";
    EXPECT_EQ(opening.secondSideAngle, 0.5);
}

// Each case starts with the whole mask set, makes one edit and looks for the bit that went out.
// Starting from zero would hide a cleared bit.
TEST_F(KorvaneDialogsTest, TheEditDialogClearsTheBitOfAnEditedSetting) {
    useModules({L"Korvane.dll"});
    const SummaryDialogLibrary library;
    ASSERT_TRUE(library.isLoaded());
    const auto edit = library.function<ShowDlgForEditFunction>("showDlgForEdit");
    ASSERT_NE(edit, nullptr);
    using P = SummaryParameters;
    constexpr Adesk::UInt32 kAll = 0xFFFFFFFF;
    // Several members share a bit: formworkChoice, formworkFlags and elementCounts clear the
    // formwork filter bit, layerChoice and layerChecks the layer filter bit. Editing scope or
    // itemMask clears none. A changeMask token replaces the mask itself: 201326592 is 0x0C000000,
    // the two filter bits together.
    const struct {
        const wchar_t* token;
        Adesk::UInt32 mask;
    } cases[] = {
        {L"textHeight=2.5", kAll & ~P::kTextHeightBit},
        {L"summaryTextStyle=ISO", kAll & ~P::kSummaryTextStyleBit},
        {L"showBendAnnotation=1", kAll & ~P::kShowBendAnnotationBit},
        {L"formworkChoice=1", kAll & ~P::kFormworkFilterBit},
        {L"formworkFlags[0]=0", kAll & ~P::kFormworkFilterBit},
        {L"elementCounts[0]=4", kAll & ~P::kFormworkFilterBit},
        {L"layerChoice=1", kAll & ~P::kLayerFilterBit},
        {L"layerChecks[0]=0", kAll & ~P::kLayerFilterBit},
        {L"scope=1", kAll},
        {L"itemMask=4", kAll},
        {L"changeMask=201326592", P::kFormworkFilterBit | P::kLayerFilterBit},
        {L"changeMask=-1", kAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.token)));
        // The script is shared by the process, so each case starts from an empty one and reads
        // just its own token and closing answer.
        hostScriptedAnswers().clear();
        SummaryDialogLists lists;
        // One entry per list gives the tokens indexed with [0] an element to edit. The starting
        // values 1, 2 and 1 differ from the 0, 4 and 0 they write.
        lists.formworkFlags.append(1);
        lists.elementCounts.append(2.0);
        lists.layerChecks.append(1);
        SummaryParameters parameters;
        parameters.changeMask = kAll;
        VxDataItemingBar iteming;
        Adesk::Int32 itemMask = 0;
        hostScriptedAnswers().push(std::wstring(c.token));
        hostScriptedAnswers().push(1);
        // A refused token stops the script and the dialog answers 0.
        const bool refused = std::wstring_view(c.token) == L"changeMask=-1";
        // The refused token makes the dialog return 0 before it reaches the pushed 1, and the mask
        // keeps its starting value.
        EXPECT_EQ(edit(&lists, &parameters, &iteming, &itemMask), refused ? 0 : 1);
        EXPECT_EQ(parameters.changeMask, c.mask);
    }
}

// The dialog is modeless: the show call returns while it stays open, and later calls and button
// presses act on that open dialog. The order of the calls below is therefore the order of the
// transcript lines checked at the end.
TEST_F(KorvaneDialogsTest, TheExtensionDialogListsItsItemsAndEditsItsParametersUntilHidden) {
    useModules({L"Korvane.dll"});
    AcDbObjectIdArray offered;
    offered.append(fileBar(L"5"));
    offered.append(fileBar(L"6"));
    const SummaryDialogLibrary library;
    ASSERT_TRUE(library.isLoaded());
    SummaryParameters parameters;
    EXPECT_EQ(library.function<ShowDlgItemExtFunction>("showDlgItemExt")(nullptr, &parameters,
                                                                         nullptr, &offered),
              1);
    // Takes item 5 out of the open dialog, which then lists itself again with item 6 alone.
    library.function<DeleteBarItemFunction>("deleteBarItem")(L"5");
    EXPECT_TRUE(hostScriptedAnswers().pressOpenDialogButton(L"rows"));
    // The parameter button edits the records the dialog was shown with.
    hostScriptedAnswers().push(std::wstring(L"textHeight=4"));
    // Closes the parameter dialog opened by the button; it is the answer 1 found in the
    // transcript.
    hostScriptedAnswers().push(1);
    EXPECT_TRUE(hostScriptedAnswers().pressOpenDialogButton(L"param"));
    EXPECT_EQ(parameters.textHeight, 4.0);
    library.function<HideDlgItemExtFunction>("hideDlgItemExt")();
    // After hiding, no dialog is open to own the button, so the same press that worked before now
    // fails.
    EXPECT_FALSE(hostScriptedAnswers().pressOpenDialogButton(L"rows"));
    // One unbroken string is searched for, so the order of the lines is checked along with their
    // presence. The closing lines are matched on their own, which leaves the text between the two
    // parts open.
    EXPECT_NE(hostTranscript().text().find(L"[dialog showDlgItemExt open]\nitem: 5\nitem: 6\n"
                                           L"[rows]\n[param]\n[removed item 5]\n"
                                           L"[dialog showDlgItemExt]\nitem: 6\n[rows]\n[param]\n"
                                           L"[dialog showDlgParamExt]\n"),
              std::wstring::npos)
        << testing::PrintToString(hostTranscript().text());
    EXPECT_NE(hostTranscript().text().find(L"[answer 1]\n[dialog showDlgItemExt closed]\n"),
              std::wstring::npos);
}

} // namespace
