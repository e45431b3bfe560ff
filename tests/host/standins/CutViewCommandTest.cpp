// The formwork module's cut-view command, run from a script against a
// cut-view module that records what it is handed: the record is filled from
// its defaults and the answers, the picked entities and the position go
// along, and the status says whether GenCutView was there to call. The
// cut-view module takes the current element from the base module of its own
// host release, so the formwork command makes its formwork current in both.
#include "tests/host/app/ScriptSession.h"

#include "cutview/CutViewSettings.h"
#include "host/db/AcDbLine.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGePoint3d.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// What the recording GenCutView was handed, copied while it ran.
struct Handed {
    // Counts the calls, so a test can tell one call from none or from several.
    int calls = 0;
    std::vector<AcDbObjectId> formworkCuts;
    AcGePoint3d position;
    double scale = 0.0;
    std::u16string sectionName;
    std::u16string titlePrefix;
    std::u16string titleBody;
    double titleTextHeight = 0.0;
    int titleShown = 0;
    int scaleTextShown = 0;
    std::u16string titleTextStyle;
    double labelTextHeight = 0.0;
    // Starts at -1 because 0 is the value a test expects; a field that was not recorded would
    // otherwise pass unnoticed.
    int anchorPosition = -1;
};
// Shared by the whole file, since the export is a plain function pointer and cannot carry a
// fixture along. SetUp resets it before each test.
Handed handed;

// Stands in for the real export. The parameter list has to agree with the type the command calls
// it through, because asExport hands it over as a bare address.
void recordGenCutView(AcDbObjectIdArray* formworkCuts, CutViewSettings* settings,
                      AcGePoint3d* position) {
    ++handed.calls;
    // Entities are appended, so a second call without a reset in between would add to the first
    // call's list.
    for (int i = 0; i < formworkCuts->length(); ++i)
        handed.formworkCuts.push_back(formworkCuts->at(i));
    handed.position = *position;
    handed.scale = settings->scale;
    // Builds an owned string, so the later comparison does not depend on the settings record still
    // existing after the call.
    handed.sectionName = std::u16string(settings->sectionName);
    handed.titlePrefix = std::u16string(settings->titlePrefix);
    handed.titleBody = std::u16string(settings->titleBody);
    handed.titleTextHeight = settings->titleTextHeight;
    handed.titleShown = settings->titleShown;
    handed.scaleTextShown = settings->scaleTextShown;
    handed.titleTextStyle = std::u16string(settings->titleTextStyle);
    handed.labelTextHeight = settings->labelTextHeight;
    handed.anchorPosition = settings->anchorPosition;
}

class CutViewCommandTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        // Wipes what an earlier test recorded; otherwise its calls would be counted here too.
        handed = Handed();
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
        // Cleared after loading, so transcript searches see only what is written from here on.
        hostTranscript().clear();
    }
    void TearDown() override {
        // The session is torn down before the modules are unloaded, so objects it still holds can
        // run module code while they are destroyed.
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// Runs the script with "Miradex.arx" loaded from the test's exports.
    Run runWithCutViewModule(const std::wstring& script, ModuleTable::Exports exports) {
        // Makes the exports available under the module's name for this scope only. It must outlive
        // the handle below, which is why the library is freed before the function returns.
        ScopedInProcessModule cutViewModule(L"Miradex.arx", std::move(exports));
        // Loads the module ahead of the script, so it is already present when the command looks
        // for it.
        const HMODULE loaded = LoadLibraryW(L"Miradex.arx");
        EXPECT_NE(loaded, nullptr);
        const Run run = runScript(script);
        // Gives back the one reference taken above, whatever the result of the script.
        FreeLibrary(loaded);
        return run;
    }

    // Finds the text anywhere in the transcript, so a caller that needs the end of a line must
    // include the newline, as in "status 0\n".
    bool transcriptHas(const wchar_t* line) const {
        return hostTranscript().text().find(line) != std::wstring::npos;
    }
};

TEST_F(CutViewCommandTest, HandsTheAnswersAndThePickedCutsToGenCutView) {
    const AcDbObjectId first = appendToModelSpace(new AcDbLine({0, 0, 0}, {10, 0, 0}));
    const AcDbObjectId second = appendToModelSpace(new AcDbLine({0, 5, 0}, {10, 5, 0}));
    // The answers in order: two picks in brackets, the position, the scale 20, the section name A,
    // the title prefix Section, the title body in quotes and the text height 50. The quotes keep
    // "A - A" one answer although it contains spaces.
    const Run run =
        runWithCutViewModule(L"OMRCGENCUTVIEW [" + handlePick(first) + L" " + handlePick(second) +
                                 L"] 9000,-2000 20 A Section \"A - A\" 50\n",
                             {{"GenCutView", asExport(&recordGenCutView)}});
    ASSERT_TRUE(run.isOk) << run.diagnostic;

    // Asserted before the fields are compared, because without a call they would hold only their
    // starting values.
    ASSERT_EQ(handed.calls, 1);
    EXPECT_EQ(handed.formworkCuts, (std::vector<AcDbObjectId>{first, second}));
    // The script types two coordinates, and the point arrives with a z of 0.
    EXPECT_EQ(handed.position, AcGePoint3d(9000, -2000, 0));
    EXPECT_EQ(handed.scale, 20.0);
    EXPECT_EQ(handed.sectionName, u"A");
    EXPECT_EQ(handed.titlePrefix, u"Section");
    EXPECT_EQ(handed.titleBody, u"A - A") << "the body keeps its spaces";
    EXPECT_EQ(handed.titleTextHeight, 50.0);
    EXPECT_EQ(handed.titleShown, 1);
    EXPECT_EQ(handed.scaleTextShown, 1);
    EXPECT_EQ(handed.titleTextStyle, u"STANDARD");
    EXPECT_EQ(handed.labelTextHeight, 0.25) << "what is not asked keeps its default";
    EXPECT_EQ(handed.anchorPosition, 0);
    EXPECT_TRUE(transcriptHas(L"Cut view: status 0\n"));
}

TEST_F(CutViewCommandTest, CallsNothingForARefusedNumberAndSays76WithoutGenCutView) {
    struct Case {
        const char* name;
        std::wstring script;
        ModuleTable::Exports exports;
        bool isOk;
        const wchar_t* status;
    };
    // Cases share this table, and each run gets its own copy, since runWithCutViewModule moves its
    // parameter into the module.
    const ModuleTable::Exports recording = {{"GenCutView", asExport(&recordGenCutView)}};
    // A refused number ends the command without failing the script, so isOk is true in these rows
    // too. The first row stops at the scale and supplies no later answers; the second gets as far
    // as the height, where "5mm" has letters after its digits. A null status means that no status
    // line may appear.
    const Case cases[] = {
        {"a scale of zero", L"OMRCGENCUTVIEW \"\" 0,0 0\n", recording, true, nullptr},
        {"a text height that is no number", L"OMRCGENCUTVIEW \"\" 0,0 1 A B C 5mm\n", recording,
         true, nullptr},
        {"a module without the export",
         L"OMRCGENCUTVIEW \"\" 0,0 1 A B C 5\n",
         {},
         true,
         L"Cut view: status 76\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's output, which could otherwise satisfy or spoil the search
        // below.
        hostTranscript().clear();
        const Run run = runWithCutViewModule(c.script, c.exports);
        EXPECT_EQ(run.isOk, c.isOk) << run.diagnostic;
        // The record is not reset between cases, so the zero also confirms that no earlier case
        // made a call.
        EXPECT_EQ(handed.calls, 0);
        if (c.status != nullptr)
            EXPECT_TRUE(transcriptHas(c.status)) << c.status;
        else
            EXPECT_FALSE(transcriptHas(L"Cut view: status"));
    }
}

TEST_F(CutViewCommandTest, AFormworkMadeCurrentIsCurrentInTheBaseModulesOfBothReleases) {
    using GetActualFormworkFunction = AcDbObjectId (*)();
    // The base modules are looked at only afterwards: the command must reach
    // one that no module had loaded yet, and keep it loaded.
    const Run run = runScript(L"OMRCFORMWORK 2000 CurrentInBoth \"\"\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    // The two host releases have separate base modules, each with its own current formwork, so
    // both are asked.
    const HMODULE bases[] = {LoadLibraryW(L"OmVxBase18.dbx"), LoadLibraryW(L"OmVxBase17.dbx")};
    const std::vector<AcDbObjectId> made = modelSpaceEntities();
    // Guards made[0] below and shows that the command added exactly one entity.
    ASSERT_EQ(made.size(), 1u);
    for (const HMODULE base : bases) {
        ASSERT_NE(base, nullptr);
        // GetProcAddress returns an untyped function address; the cast must name the export's real
        // signature for the call to be valid.
        const auto actual =
            reinterpret_cast<GetActualFormworkFunction>(GetProcAddress(base, "GetActualFormwork"));
        ASSERT_NE(actual, nullptr);
        EXPECT_EQ(actual(), made[0]);
        // Clears the current formwork in each base, so the id from this test's drawing is not left
        // behind in module state.
        reinterpret_cast<void (*)(AcDbObjectId)>(GetProcAddress(base, "SetActualFormwork"))(
            AcDbObjectId::kNull);
        FreeLibrary(base);
    }
}

} // namespace
