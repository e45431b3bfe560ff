// Editing several summaries at once against the real dialog library and
// layer manager: the common settings and both lists the dialog is shown, the
// filters rebuilt only when the dialog took both lists over, and the record
// written to every summary.
#include "modules/korvane/EditSummary.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "core/VxConcreteLayer.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/win/HostStringEntry.h"
#include "host/win/ModuleTestHook.h"
#include "modules/korvane/ModelSpaceFormworks.h"
#include "summary/SummaryClasses.h"
#include "summary/SummaryParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;
using P = SummaryParameters;

/// The resource texts without the one for a missing dialog library.
const HostStringEntry* textsButLibrary(size_t* count) {
    // The array is static because the caller gets a bare pointer to it. Its length goes out
    // separately through count, so an entry can be added here without any other change.
    static const HostStringEntry kTexts[] = {{5930, L"A dialog function is missing in "}};
    *count = std::size(kTexts);
    return kTexts;
}

// Two formworks, two layers and two summaries form the common ground. One summary is filtered on A
// and TOP, the other has empty filters, and their text heights differ, so a test can tell whose
// value reached the dialog or was written back.
class EditSummaryTest : public KorvaneModuleTest {
protected:
    // The formworks and layers are made before the summaries because addSummary takes their ids
    // for the filters. A comes before B, and that order gives them the indices 0 and 1 that the
    // tests use in formworkFlags.
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        registerFormworkClasses();
        registerSummaryClasses();
        useModules({L"Korvane.dll", L"OmRcLayerManager.arx"});
        acdbHostApplicationServices()->setWorkingDatabase(document->database());
        formworkA = addFormwork(L"A");
        formworkB = addFormwork(L"B");
        VxConcreteLayer layers;
        top = layers.makeConcreteLayer(L"TOP", /*group=*/2, /*value=*/0, /*extra=*/nullptr);
        bottom = layers.makeConcreteLayer(L"BOTTOM", /*group=*/2, /*value=*/0, /*extra=*/nullptr);
        filtered = addSummary(/*textHeight=*/0.002, {formworkA}, {top});
        plain = addSummary(/*textHeight=*/0.003, {}, {});
    }
    // The working database is a setting of the host services, not of this fixture, so it is
    // pointed back at the fixture's drawing before the base class tidies up.
    void TearDown() override {
        acdbHostApplicationServices()->setWorkingDatabase(&drawing.db);
        KorvaneModuleTest::TearDown();
    }

    static AcDbObjectId addFormwork(const ACHAR* name) {
        const AcDbObjectId id = appendToModelSpace(new OmRcFormwork(/*depth=*/0.0, name));
        addModelSpaceFormwork(id);
        return id;
    }

    /// A summary with this text height and these filters.
    static AcDbObjectId addSummary(double textHeight, std::vector<AcDbObjectId> formworks,
                                   std::vector<AcDbObjectId> layerIds) {
        // The raw pointer is not used again after the append. The summary is reopened by its id
        // for writing, and the smart pointer closes it when the function returns.
        auto* summary = new Korvane();
        const AcDbObjectId id = appendToModelSpace(summary);
        AcDbObjectPointer<Korvane> open(id, AcDb::kForWrite);
        P settings;
        // Everything not set here keeps the default of the record, so summaries made this way
        // differ in text height and the two filters alone.
        settings.textHeight = textHeight;
        for (const AcDbObjectId f : formworks)
            settings.formworkFilter.append(f);
        for (const AcDbObjectId l : layerIds)
            settings.layerFilter.append(l);
        open->setParameters(&settings);
        return id;
    }

    // The part of the record the tests compare. The defaulted equality is exact for the height and
    // depends on order for both lists, so the same ids in another order count as different.
    struct Settings {
        double textHeight;
        std::vector<AcDbObjectId> formworks;
        std::vector<AcDbObjectId> layerIds;
        bool operator==(const Settings&) const = default;
    };
    static std::vector<AcDbObjectId> idsOf(const AcDbObjectIdArray& ids) {
        return std::vector<AcDbObjectId>(ids.begin(), ids.end());
    }
    // The values come from the stored object and not from the dialog transcript, so a check sees
    // what was really written to the summary.
    static Settings settingsOf(AcDbObjectId id) {
        AcDbObjectPointer<Korvane> open(id, AcDb::kForRead);
        P read;
        open->getParameters(&read);
        return {read.textHeight, idsOf(read.formworkFilter), idsOf(read.layerFilter)};
    }

    /// Edits the summaries with these dialog tokens; the transcript.
    static std::wstring edit(std::vector<AcDbObjectId> ids, std::vector<ScriptedAnswer> answers) {
        // Answers and transcript are shared host state. Without clearing both, a leftover answer
        // of an earlier run would be used up here and the returned text would cover more than this
        // run.
        hostScriptedAnswers().clear();
        hostTranscript().clear();
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        AcDbObjectIdArray array;
        for (const AcDbObjectId id : ids)
            array.append(id);
        EditSummary(&array);
        return hostTranscript().text();
    }

    // Matches a whole line by requiring a line break on both sides. A search for "layerChecks: 1"
    // therefore does not succeed on "layerChecks: 1 0".
    static bool shows(const std::wstring& shown, const std::wstring& line) {
        return shown.find(L"\n" + line + L"\n") != std::wstring::npos;
    }

    AcDbObjectId formworkA, formworkB, top, bottom, filtered, plain;
};

TEST_F(EditSummaryTest, TheDialogShowsTheCommonSettingsAndLists) {
    // With several summaries the height shown is 0.003, that of the last one, and the choices fall
    // back to 0 with all entries ticked although the first summary has filters. The unfiltered
    // case lists no changeMask line, so its mask is not checked.
    const struct {
        const char* name;
        std::vector<AcDbObjectId> ids;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"one filtered summary",
         {filtered},
         {L"formworkChoice: 1", LR"(formworkFlags: [0] "A" 1, [1] "B" 0)", L"layerChoice: 1",
          L"layerChecks: 1 0",
          L"changeMask: " + std::to_wstring(P::kFormworkFilterBit | P::kLayerFilterBit)}},
        {"a non-summary before it is skipped",
         {formworkB, filtered},
         {L"formworkChoice: 1", LR"(formworkFlags: [0] "A" 1, [1] "B" 0)", L"layerChoice: 1",
          L"layerChecks: 1 0",
          L"changeMask: " + std::to_wstring(P::kFormworkFilterBit | P::kLayerFilterBit)}},
        {"one unfiltered summary",
         {plain},
         {L"formworkChoice: 0", LR"(formworkFlags: [0] "A" 1, [1] "B" 1)", L"layerChoice: 0",
          L"layerChecks: 1 1"}},
        {"several summaries",
         {filtered, plain},
         {L"formworkChoice: 0", LR"(formworkFlags: [0] "A" 1, [1] "B" 1)", L"layerChoice: 0",
          L"layerChecks: 1 1", L"textHeight: 0.003000",
          L"changeMask: " + std::to_wstring(P::kTextHeightBit | P::kViewAzimuthBit |
                                            P::kViewElevationBit | P::kFormworkFilterBit |
                                            P::kLayerFilterBit)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Answer 0 leaves the dialog without taking anything over, so the cases can share the same
        // two summaries without disturbing one another.
        const std::wstring shown = edit(c.ids, {0});
        for (const std::wstring& line : c.lines)
            EXPECT_TRUE(shows(shown, line)) << testing::PrintToString(line) << "\n"
                                            << testing::PrintToString(shown);
    }
    EXPECT_EQ(settingsOf(filtered), (Settings{0.002, {formworkA}, {top}})) << "answer 0";
}

TEST_F(EditSummaryTest, BothListsTakenOverRebuildBothFilters) {
    // The third id is a formwork and must be passed over. Both lists open fully ticked, so
    // clearing index 0 turns 1 1 into 0 1, which leaves B and BOTTOM as the new filters.
    edit({filtered, plain, formworkA},
         {std::wstring(L"formworkChoice=1"), std::wstring(L"formworkFlags[0]=0"),
          std::wstring(L"layerChoice=1"), std::wstring(L"layerChecks[0]=0"),
          std::wstring(L"textHeight=0.005"), 1});
    for (const AcDbObjectId id : {filtered, plain})
        EXPECT_EQ(settingsOf(id), (Settings{0.005, {formworkB}, {bottom}}));
    EXPECT_EQ(std::wstring(AcDbObjectPointer<OmRcFormwork>(formworkA, AcDb::kForRead)->getName()),
              L"A");
}

TEST_F(EditSummaryTest, OneListTakenOverRebuildsNeitherFilter) {
    // The formwork list as the last summary read had it goes to both; the
    // layer list stays each summary's own.
    edit({filtered, plain}, {std::wstring(L"formworkChoice=1"), 1});
    // The filtered summary loses formwork A because the plain one, read last, has an empty list.
    // No text height was entered, so 0.002 and 0.003 stay apart instead of being made equal.
    EXPECT_EQ(settingsOf(filtered), (Settings{0.002, {}, {top}}));
    EXPECT_EQ(settingsOf(plain), (Settings{0.003, {}, {}}));
}

TEST_F(EditSummaryTest, AMissingLibraryOrDialogShowsItsMessage) {
    using Messages = std::vector<std::pair<std::wstring, unsigned>>;
    const struct {
        const char* name;
        bool hasLibrary;
        bool hasLibraryText;
        Messages shown;
    } cases[] = {
        {"no library", false, true, {{L"The library cannot be loaded: Korvane.dll", MB_ICONERROR}}},
        {"no dialog", true, true, {{L"A dialog function is missing in Korvane.dll", MB_ICONERROR}}},
        {"no library and no text saying so", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleTable::instance().setModuleFolder(L"");
        useModules({L"OmRcConcrete.vxr", L"OmRcLayerManager.arx"});
        // SetUp asked for Korvane.dll, and the call above leaves it out. Removing the file as well
        // makes sure that only the in-process module below can stand in for it.
        std::filesystem::remove(modules.path() / L"Korvane.dll");
        InProcessBaseModule::messages.clear();
        std::optional<ScopedInProcessModule> library;
        // A module without exports loads but offers no dialog function, which leads to the second
        // message and not the first. The optional ends the registration with each pass of the
        // loop.
        if (c.hasLibrary)
            library.emplace(L"Korvane.dll", ModuleTable::Exports{});
        std::optional<ScopedInProcessModule> texts;
        if (!c.hasLibraryText)
            texts.emplace(L"OmRcConcrete.vxr", ModuleTable::Exports{{kHostStringTableExport,
                                                                     asExport(&textsButLibrary)}});
        // The queued answers would set the height to 1 and confirm. The stored 0.002 further down
        // therefore shows that no dialog took them.
        const std::wstring shown = edit({filtered}, {std::wstring(L"textHeight=1"), 1});
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(shown.find(L"[dialog"), std::wstring::npos);
        EXPECT_EQ(settingsOf(filtered), (Settings{0.002, {formworkA}, {top}}));
    }
    InProcessBaseModule::messages.clear();
    // The library is still absent here, so an attempt to load it would bring up a message. None
    // appears, which means the empty list is dealt with before that.
    edit({}, {});
    EXPECT_TRUE(messages().empty()) << "an empty list does nothing";
}

} // namespace
