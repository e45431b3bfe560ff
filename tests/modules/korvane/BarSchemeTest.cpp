// The bar summary command from scripted answers: the angle typed at the
// selection prompt, the cut views of one formwork, the summary dialog of the
// real or a recording dialog library, and what a confirmed dialog writes
// back into the formworks and makes.
#include "modules/korvane/BarScheme.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "cuts/OmRcBarCut.h"
#include "cutview/CutViewClasses.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormwork.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include "core/BoundedText.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Compared as a whole with the warning box the command raises, so a change of wording in the
// command has to be made here too.
constexpr const wchar_t* kNoCommonFormwork =
    L"The selected objects name no cut view, or cut views of different formworks.";

/// A summary dialog that records what it was shown, lets the test change
/// the lists, and answers `answer`.
struct RecordingDialog {
    // Static, because the command reaches `show` as a plain exported function and there is no
    // object to carry the test's settings. In these tests 1 confirms the dialog and 0 cancels it.
    static inline Adesk::Int32 answer = 0;
    static inline int shown = 0;
    // -1 here and in `state` is a value no test expects from the command, so a dialog that was not
    // shown cannot pass for one shown with angle 0.
    static inline double angle = -1.0;
    static inline Adesk::Int32 state = -1;
    static inline std::vector<std::wstring> names;
    // Called after the recording, so the recorded values are the ones the command passed in, and
    // the changes reach only what the command reads back.
    static inline std::function<void(SummaryDialogLists*)> edit;

    // Has to keep the signature the command calls through the export name "showSummaryDlg";
    // `asExport` only hands over the address.
    static Adesk::Int32 show(SummaryDialogLists* lists, SummaryParameters*, VxDataItemingBar*) {
        ++shown;
        angle = lists->definitionAngle;
        state = lists->selectionState;
        // Emptied first, so that after several dialogs the list holds the names of the last one
        // alone.
        names.clear();
        for (const char16_t* name : lists->formworkNames)
            names.push_back(textOfField(std::span(name, SummaryParameters::kTextUnits)));
        if (edit)
            edit(lists);
        return answer;
    }
    // The statics outlive each test, and `edit` may hold a lambda of a finished test, so both
    // SetUp and TearDown come through here.
    static void reset() {
        answer = 0;
        shown = 0;
        angle = -1.0;
        state = -1;
        names.clear();
        edit = nullptr;
    }
};

/// Two named formworks, "Beam" (the fixture's) and "Column", each with a
/// cut holding one placement (items 5 and 6) and a cut view showing its bar
/// cut, and a third formwork without a name.
class BarSchemeTest : public KorvaneModuleTest {
protected:
    // The base fixture goes first, since it supplies `formworkId`, `cutId` and `drawing`; the cut
    // view classes are registered before the first Miradex is made. Placements need their
    // definitions, and bar cuts need both a placement and a view, which fixes the order of the
    // rest.
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        registerCutViewClasses();
        // Without this module the command shows an error box instead of the dialog, as
        // NoDialogIsShownAfterACancelOrWithoutTheLayerManager checks.
        useModules({L"OmRcLayerManager.arx"});
        // The module keeps its resource library loaded.
        texts = LoadLibraryW(L"OmRcConcrete.vxr");
        RecordingDialog::reset();
        nameFormwork(formworkId, cutId, L"Beam");
        otherFormworkId = drawing.addFormwork(1.0);
        const AcDbObjectId otherCutId = drawing.addChangingCut(otherFormworkId);
        nameFormwork(otherFormworkId, otherCutId, L"Column");
        // The unnamed formwork, whose id is not kept: it exists so that the dialog's name list can
        // be seen to leave it out.
        drawing.addFormwork(1.0);
        beamDefinition = fileBar(L"5");
        columnDefinition = fileBar(L"6");
        beamPlacement = drawing.addPlacement(beamDefinition, cutId);
        columnPlacement = drawing.addPlacement(columnDefinition, otherCutId);
        beamView = addView(formworkId);
        columnView = addView(otherFormworkId);
        beamCut = addBarCut(beamPlacement, beamView);
        columnCut = addBarCut(columnPlacement, columnView);
    }
    void TearDown() override {
        RecordingDialog::reset();
        // Balances the LoadLibraryW in SetUp.
        FreeLibrary(texts);
        KorvaneModuleTest::TearDown();
    }

    void nameFormwork(AcDbObjectId formwork, AcDbObjectId cut, const wchar_t* name) {
        AcDbObjectPointer<OmRcFormwork> open(formwork, AcDb::kForWrite);
        open->setName(name);
        open->cutIds.append(cut);
    }
    static AcDbObjectId addView(AcDbObjectId formwork) {
        auto* view = new Miradex();
        view->formworkId = formwork;
        return appendToModelSpace(view);
    }
    // Makes a bar cut of the placement and links it with its view in both directions: the cut
    // stores the view's id, and the view lists the cut in `barCutIds`.
    AcDbObjectId addBarCut(AcDbObjectId placement, AcDbObjectId view) {
        AcDbObjectId definition;
        {
            // The inner block closes the placement again as soon as its definition id is read.
            AcDbObjectPointer<OmRcBarReference> open(placement, AcDb::kForRead);
            definition = open->getDefinitionId();
        }
        // A default AcGeMatrix3d is the identity, so the cut is not moved.
        const AcGeMatrix3d inPlane;
        auto* cut = new OmRcBarCut(definition, placement, cutId, &inPlane, AcGePlane(), AcGePlane(),
                                   AcGeVector3d(), AcDbObjectId::kNull);
        cut->setCutViewId(view);
        const AcDbObjectId id = appendToModelSpace(cut);
        AcDbObjectPointer<Miradex> owner(view, AcDb::kForWrite);
        owner->barCutIds.append(id);
        return id;
    }

    /// Runs the command with these answers; the transcript it wrote.
    std::wstring scheme(std::initializer_list<ScriptedAnswer> answers) {
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        // Transcript and messages are emptied so that the checks after a run see that run alone,
        // also when a test calls this in a loop.
        hostTranscript().clear();
        InProcessBaseModule::messages.clear();
        BarScheme();
        // An answer left in the queue means the command asked fewer questions than the test
        // foresaw, and it would otherwise be taken by the next run.
        EXPECT_TRUE(hostScriptedAnswers().allAnswered());
        return hostTranscript().text();
    }
    /// The dialog's tokens after the selection of `selected`, or Enter.
    std::wstring schemeWith(std::optional<AcDbObjectId> selected,
                            const std::vector<std::wstring>& tokens, int answer) {
        // The answers are queued in the order they are used up: the selection first, then the
        // dialog's tokens, and last the number that closes the dialog.
        if (selected)
            hostScriptedAnswers().push(selectionOf({*selected}));
        else
            hostScriptedAnswers().push(EmptyAnswer{});
        for (const std::wstring& token : tokens)
            hostScriptedAnswers().push(token);
        return scheme({answer});
    }

    // Turns object ids into scripted picks by their handles; the pick points stay at their
    // default.
    static SelectionAnswer selectionOf(const std::vector<AcDbObjectId>& ids) {
        SelectionAnswer selection;
        for (const AcDbObjectId id : ids)
            selection.picks.push_back(EntityPick{id.handle().asUInt64(), {}});
        return selection;
    }
    /// The summaries listed by the definitions of items 5 and 6.
    int summaryCount() const {
        int count = 0;
        for (const AcDbObjectId id : {beamDefinition, columnDefinition}) {
            AcDbObjectPointer<OmRcBarDefinition> definition(id, AcDb::kForRead);
            // A definition can be without a list, which gives null here and counts as no
            // summaries.
            if (const AcDbObjectIdArray* summaries = definition->getSummaryIds())
                count += summaries->length();
        }
        return count;
    }
    // Element count first, then summary flag, the order the tests build with std::make_pair.
    static std::pair<double, Adesk::Int32> valuesOf(AcDbObjectId formwork) {
        AcDbObjectPointer<OmRcFormwork> open(formwork, AcDb::kForRead);
        return {open->elementCount(), open->summaryFlag()};
    }
    // Puts a formwork back to known values; a confirmed dialog writes into the drawing, so tests
    // that loop call this before each pass.
    static void setValues(AcDbObjectId formwork, double count, Adesk::Int32 flag) {
        AcDbObjectPointer<OmRcFormwork> open(formwork, AcDb::kForWrite);
        open->setElementCount(count);
        open->setSummaryFlag(flag);
    }
    // Counts how often the selection prompt was written: one for a selection taken at once, two
    // when the command warned and asked again.
    static int promptCount(const std::wstring& shown) {
        int count = 0;
        for (size_t at = shown.find(L"type the angle"); at != std::wstring::npos;
             at = shown.find(L"type the angle", at + 1))
            ++count;
        return count;
    }

    HMODULE texts = nullptr;
    AcDbObjectId otherFormworkId;
    AcDbObjectId beamDefinition, columnDefinition;
    AcDbObjectId beamPlacement, columnPlacement;
    AcDbObjectId beamView, columnView;
    AcDbObjectId beamCut, columnCut;
    // Registers the recorder under the name "Korvane.dll" for as long as the fixture lives. Tests
    // that want the real dialog unregister that name first and then call `useModules`.
    ScopedInProcessModule recordingLibrary{L"Korvane.dll",
                                           {{"showSummaryDlg", asExport(&RecordingDialog::show)}}};
};

TEST_F(BarSchemeTest, TextTypedAtTheSelectionIsTheAngleInDegreesAndEndsInStateTwo) {
    // 30 degrees is 30 * pi / 180 = 0.5235987755982983 radians. Text that is no number gives 0 and
    // still leads to the dialog, with no second prompt.
    const struct {
        const wchar_t* typed;
        double angle;
    } cases[] = {{L"30", 0.5235987755982983}, {L"abc", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        const std::wstring shown = scheme({std::wstring(c.typed)});
        // The default stays 0.000 in the second pass as well, so the 30 typed in the first is not
        // carried over to the next run.
        EXPECT_NE(shown.find(L"type the angle of the summaries <0.000>:\n"), std::wstring::npos)
            << testing::PrintToString(shown);
        EXPECT_EQ(RecordingDialog::shown, 1);
        EXPECT_NEAR(RecordingDialog::angle, c.angle, 1e-15);
        EXPECT_EQ(RecordingDialog::state, 2);
        // Only the named formworks are offered.
        EXPECT_EQ(RecordingDialog::names, (std::vector<std::wstring>{L"Beam", L"Column"}));
        // Sets `shown` back to 0, so that the next case can again expect exactly one dialog.
        RecordingDialog::reset();
    }
}

TEST_F(BarSchemeTest, ASelectionWithoutOneCommonFormworkIsWarnedOfAndAskedAgain) {
    // Bar cuts stand for the formwork of their view: two cuts of Beam and Column disagree, while a
    // view and a cut of Beam agree. A placement is neither a view nor a bar cut and names no
    // formwork.
    const struct {
        const char* name;
        std::vector<AcDbObjectId> selected;
        bool warned;
    } cases[] = {
        {"bar cuts of two formworks", {beamCut, columnCut}, true},
        {"plain entities only", {beamPlacement}, true},
        {"a view and a bar cut of one formwork", {beamView, beamCut}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostScriptedAnswers().push(selectionOf(c.selected));
        // The Enter answers the second prompt, which only a refused selection brings up; in the
        // accepted case it would stay unused and fail `allAnswered`.
        if (c.warned)
            hostScriptedAnswers().push(EmptyAnswer{});
        const std::wstring shown = scheme({});
        EXPECT_EQ(promptCount(shown), c.warned ? 2 : 1);
        using Shown = std::vector<std::pair<std::wstring, unsigned>>;
        EXPECT_EQ(messages(), (c.warned ? Shown{{kNoCommonFormwork, MB_ICONWARNING}} : Shown{}));
        // State 1 means a formwork was found from the selection. After the warning the Enter ends
        // in state 2, as typed text does.
        EXPECT_EQ(RecordingDialog::state, c.warned ? 2 : 1);
        RecordingDialog::reset();
    }
}

TEST_F(BarSchemeTest, AConfirmedDialogWritesChangedCountsAndFlagsIntoTheFormworks) {
    // Takes the recorder away, so that the name leads to the real dialog library, which reads the
    // scripted tokens.
    ModuleTable::instance().unregisterInProcess(L"Korvane.dll");
    useModules({L"Korvane.dll"});
    // Each case gives the tokens, the closing answer and the values Beam must end with. Count 3 or
    // flag 0 arrives only with `formworkChoice=1` and answer 1; without the choice, or with answer
    // 0, Beam keeps 1.0 and 1.
    const struct {
        std::vector<std::wstring> tokens;
        int answer;
        double count;
        Adesk::Int32 flag;
    } cases[] = {
        {{L"formworkChoice=1", L"elementCounts[0]=3"}, 1, 3.0, 1},
        {{L"formworkChoice=1", L"formworkFlags[0]=0"}, 1, 1.0, 0},
        {{L"formworkFlags[0]=0", L"elementCounts[0]=3"}, 1, 1.0, 1},
        {{L"formworkChoice=1", L"formworkFlags[0]=0", L"elementCounts[0]=3"}, 0, 1.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.tokens));
        // The first case leaves a count of 3 in the drawing, so each pass starts again from 1.0
        // and 1.
        setValues(formworkId, /*count=*/1.0, /*flag=*/1);
        schemeWith(std::nullopt, c.tokens, c.answer);
        EXPECT_EQ(valuesOf(formworkId), std::make_pair(c.count, c.flag));
        // The tokens address entry 0 only, so Column, the second entry, must keep its values.
        EXPECT_EQ(valuesOf(otherFormworkId), std::make_pair(1.0, 1));
    }
}

// The command writes back no element count the dialog hands back that is
// not above 0 or a step of 0.001 or less from the count the element had.
TEST_F(BarSchemeTest, ACountHandedBackBelowAStepOrNotAbove0IsNotWritten) {
    RecordingDialog::answer = 1;
    // 1.0005 differs from 1.0 by 0.0005, less than the step of 0.001; 0.0 and -2.0 differ by more
    // but are not above 0.
    for (const double count : {1.0005, 0.0, -2.0}) {
        SCOPED_TRACE(count);
        setValues(formworkId, /*count=*/1.0, /*flag=*/1);
        RecordingDialog::edit = [count](SummaryDialogLists* lists) {
            // With the choice set, a changed count would be written, so the unchanged value below
            // is due to the count itself.
            lists->formworkChoice = 1;
            lists->elementCounts[0] = count;
        };
        scheme({EmptyAnswer{}});
        EXPECT_EQ(valuesOf(formworkId), std::make_pair(1.0, 1));
    }
}

TEST_F(BarSchemeTest, TheScopeAndTheFormworkFlagsChooseTheSummariesMade) {
    ModuleTable::instance().unregisterInProcess(L"Korvane.dll");
    useModules({L"Korvane.dll"});
    // `made` is the number of summaries added. With nothing selected, scope 0 takes the flagged
    // formworks: clearing entry 1 leaves Beam and gives one, clearing both entries gives two. With
    // Beam's view selected, scope 0 adds the other definition for two, and scope 2 keeps to the
    // view for one.
    const struct {
        const char* name;
        std::optional<AcDbObjectId> selected;
        std::vector<std::wstring> tokens;
        int answer;
        int made;
    } cases[] = {
        {"scope 2 in state 2", std::nullopt, {L"scope=2"}, 1, 0},
        {"a cancelled dialog", std::nullopt, {L"scope=0"}, 0, 0},
        {"no flag set: every formwork",
         std::nullopt,
         {L"scope=0", L"formworkChoice=1", L"formworkFlags[0]=0", L"formworkFlags[1]=0"},
         1,
         2},
        {"the flagged formwork",
         std::nullopt,
         {L"scope=0", L"formworkChoice=1", L"formworkFlags[1]=0"},
         1,
         1},
        {"the view's bars and the other definitions", beamView, {L"scope=0"}, 1, 2},
        {"the view's bars only", beamView, {L"scope=2"}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Flags cleared in one case are written into the formworks, so both are set again or the
        // next case would start with them cleared.
        setValues(formworkId, /*count=*/1.0, /*flag=*/1);
        setValues(otherFormworkId, /*count=*/1.0, /*flag=*/1);
        // Summaries made by earlier cases stay in the drawing, so only the difference counts.
        const int before = summaryCount();
        schemeWith(c.selected, c.tokens, c.answer);
        EXPECT_EQ(summaryCount() - before, c.made);
    }
}

TEST_F(BarSchemeTest, ADialogHandingBackFewerCountsThanFormworksIsReadWithinThem) {
    RecordingDialog::answer = 1;
    RecordingDialog::edit = [](SummaryDialogLists* lists) {
        lists->formworkChoice = 1;
        // No count is left for either formwork and a flag only for Beam. Beam's flag 0 must still
        // be written, while its count and both of Column's values, having no entry, stay as they
        // were.
        lists->elementCounts.setLogicalLength(0);
        lists->formworkFlags.setLogicalLength(1);
        lists->formworkFlags[0] = 0;
    };
    scheme({EmptyAnswer{}});
    EXPECT_EQ(valuesOf(formworkId), std::make_pair(1.0, 0));
    EXPECT_EQ(valuesOf(otherFormworkId), std::make_pair(1.0, 1));
}

TEST_F(BarSchemeTest, NoDialogIsShownAfterACancelOrWithoutTheLayerManager) {
    // A cancel at the prompt ends the command without a dialog and without a message.
    scheme({CancelAnswer{}});
    EXPECT_EQ(RecordingDialog::shown, 0);
    EXPECT_TRUE(messages().empty());
    // Removes the module's file from the test's module folder, so that the second run cannot find
    // it.
    std::filesystem::remove(modules.path() / "OmRcLayerManager.arx");
    scheme({EmptyAnswer{}});
    EXPECT_EQ(RecordingDialog::shown, 0);
    // Asserted, because the next line reads the first message.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].first.find(L"OmRcLayerManager.arx"), std::wstring::npos);
}

TEST_F(BarSchemeTest, AMissingDialogLibraryIsNamedInAnErrorBox) {
    // The fixture put only the layer manager into the module folder, so with the recorder gone
    // nothing answers to this name.
    ModuleTable::instance().unregisterInProcess(L"Korvane.dll");
    scheme({EmptyAnswer{}});
    EXPECT_EQ(messages(), (std::vector<std::pair<std::wstring, unsigned>>{
                              {L"The library cannot be loaded: Korvane.dll", MB_ICONERROR}}));
}

} // namespace
