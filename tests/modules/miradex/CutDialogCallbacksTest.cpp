// The cut-view module's dialog callbacks, compiled into the test with the
// shared core: GenCutView leaves everything alone without settings or cuts,
// and otherwise makes the given settings and a copy of the cuts the request
// of a creation from cuts given by id, which places the view at the point.
#include "tests/support/CutDrawing.h"

#include "core/ProductRelease.h"
#include "cutview/CutViewClasses.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexJig.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "modules/miradex/CutDialogCallbacks.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// The fixture's bar in a cut of the current formwork, and a formwork cut
/// across world X at x = 0.5, 3 deep, that crosses it.
class GenCutViewTest : public CutTest {
protected:
    void SetUp() override {
        // The base fixture comes first because the formwork whose id is used below is its work.
        CutTest::SetUp();
        registerCutViewClasses();
        // Answers left from elsewhere would be taken by this test's prompts and would upset the
        // count in TearDown.
        hostScriptedAnswers().clear();
        lastViewAngle = 0.0;
        lastTitleAngle = 0.0;
        setActualFormwork(formworkId);
        auto* cut = new OmRcFormworkCut();
        cut->setFormworkId(formworkId);
        // The axes Y, Z, X form a right-handed system whose normal is world X. With the depth
        // vector (3, 0, 0) the cut reaches from x = 0.5 to x = 3.5.
        cut->setCoordSystem(AcGePoint3d(0.5, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
        ASSERT_EQ(cut->setDepthVector(AcGeVector3d(3, 0, 0)), Acad::eOk);
        // The cut gets its id by being appended, so this has to come before the formwork lists it.
        crossCutId = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        formwork->cutIds.append(crossCutId);
    }
    // The settings pointer, mode and cut list are globals that outlive the fixture. The pointer
    // may refer to a local of the test body, which is gone by now, so it is set to null.
    void TearDown() override {
        setActualFormwork(AcDbObjectId::kNull);
        currentCutViewSettings = nullptr;
        cutViewCreationMode = 0;
        cutViewFormworkCuts.setLogicalLength(0);
        // An answer still waiting means that the code asked fewer prompts than the test scripted.
        // The clear comes after the check, so a failure here does not reach the next test.
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u) << "no prompt asked";
        hostScriptedAnswers().clear();
        CutTest::TearDown();
    }

    /// The cut views the formwork lists.
    AcDbObjectIdArray formworkViews() const {
        AcDbObjectIdArray views;
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead);
        EXPECT_EQ(formwork.openStatus(), Acad::eOk);
        formwork->getCutViews(&views);
        return views;
    }

    AcDbObjectId crossCutId;
};

TEST_F(GenCutViewTest, DoesNothingWithoutSettingsOrWithoutCuts) {
    CutViewSettings settings;
    CutViewSettings earlier;
    AcDbObjectIdArray cuts;
    cuts.append(crossCutId);
    AcDbObjectIdArray none;
    AcGePoint3d position(40, 10, 0);
    struct Case {
        const char* name;
        AcDbObjectIdArray* cuts;
        CutViewSettings* settings;
    };
    const Case cases[] = {
        {"no settings", &cuts, nullptr},
        {"an empty list", &none, &settings},
        {"no list", nullptr, &settings},
    };
    const AcDbObjectIdArray viewsBefore = formworkViews();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is filled with values a successful call would replace: other settings, a mode
        // other than 3 and one listed cut. Any write before the early return then shows.
        currentCutViewSettings = &earlier;
        cutViewCreationMode = 2;
        // Emptied first because the append of the case before is still in the list, and the check
        // below expects exactly one cut.
        cutViewFormworkCuts.setLogicalLength(0);
        cutViewFormworkCuts.append(formworkCutId);

        GenCutView(c.cuts, c.settings, &position);

        EXPECT_EQ(currentCutViewSettings, &earlier);
        EXPECT_EQ(cutViewCreationMode, 2);
        EXPECT_EQ(cutViewFormworkCuts.length(), 1);
        EXPECT_EQ(formworkViews(), viewsBefore) << "no view made";
    }
}

TEST_F(GenCutViewTest, MakesAViewFromTheGivenCutsAtThePositionInTheRecordsStyles) {
    CutViewSettings settings;
    // The four values differ from each other, so two styles stored in each other's place would
    // fail the comparison at the end.
    settings.barCutDrawMode = 2;
    settings.barCutEndStyle = 3;
    settings.barCutOption = 4;
    settings.barCutDashed = 1;
    AcDbObjectIdArray cuts;
    cuts.append(crossCutId);
    AcGePoint3d position(40, 10, 0);

    GenCutView(&cuts, &settings, &position);

    // The global points at the caller's own object, not at a copy, so that object has to live as
    // long as the global is in use.
    EXPECT_EQ(currentCutViewSettings, &settings);
    EXPECT_EQ(cutViewCreationMode, 3);
    EXPECT_EQ(cuts.length(), 1) << "the creation empties its own copy, not the caller's list";
    const AcDbObjectIdArray views = formworkViews();
    ASSERT_EQ(views.length(), 1);
    AcDbObjectPointer<Miradex> view(views[0], AcDb::kForRead);
    ASSERT_EQ(view.openStatus(), Acad::eOk);
    // The view refers to the cut it was given, which is why it has no cut of its own and no
    // section mark.
    EXPECT_EQ(view->definingCutId, crossCutId);
    EXPECT_TRUE(view->ownedCutId.isNull()) << "no section cut of its own";
    EXPECT_TRUE(view->sectionMarkId.isNull());
    EXPECT_EQ(view->barCutIds.length(), 1);
    EXPECT_TRUE(view->origin.isEqualTo(position));
    // The order is draw mode, end style, option and dashed, which go to cutStyle1 to cutStyle4.
    EXPECT_EQ(
        (std::array<int, 4>{view->cutStyle1, view->cutStyle2, view->cutStyle3, view->cutStyle4}),
        (std::array<int, 4>{2, 3, 4, 1}));
}

/// Two more cuts of the formwork: one facing the cross cut's way back, one
/// at an angle to it; every cut named.
class CallbacksTest : public GenCutViewTest {
protected:
    void SetUp() override {
        GenCutViewTest::SetUp();
        hostTranscript().clear();
        // The list is static, so it would otherwise still hold the names of the test before.
        received.clear();
        nameCut(crossCutId, L"A");
        backCutId = addCut(-AcGeVector3d::kXAxis, L"B");
        // Shares the name A with the cross cut on purpose: a search by name has to find both,
        // while a pick has to tell them apart by direction.
        obliqueCutId = addCut(AcGeVector3d(1, 1, 0), L"A");
    }

    AcDbObjectId addCut(const AcGeVector3d& zAxis, const ACHAR* name) {
        auto* cut = new OmRcFormworkCut();
        cut->setFormworkId(formworkId);
        // The y axis is fixed to world Z, so zAxis has to be horizontal for the three axes to be
        // perpendicular. Both callers in SetUp pass such a vector.
        cut->setCoordSystem(AcGePoint3d(2, 0, 0), zAxis.perpVector(), AcGeVector3d::kZAxis, zAxis);
        cut->setName(name);
        const AcDbObjectId id = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        // The position in this list matters: the search by name is expected to answer the cross
        // cut before the oblique one, the order in which they were added.
        formwork->cutIds.append(id);
        return id;
    }
    static void nameCut(AcDbObjectId id, const ACHAR* name) {
        AcDbObjectPointer<OmRcFormworkCut> cut(id, AcDb::kForWrite);
        cut->setName(name);
    }
    static EntityPick pickOf(AcDbObjectId id) { return EntityPick{id.handle().asUInt64(), {}}; }
    static bool isHighlighted(AcDbObjectId id) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        return entity->isHighlighted();
    }
    // Get3DCuts takes a plain function pointer, so the receiver and the list it fills are static
    // members.
    static void receive(const ACHAR* name) { received.emplace_back(name); }

    static inline std::vector<std::wstring> received;
    AcDbObjectId backCutId;
    AcDbObjectId obliqueCutId;
};

TEST_F(CallbacksTest, PickedCutsParallelToTheFirstAreReportedByNameAndForgotten) {
    // The cross cut is added, then the back cut, since an opposite normal still counts as
    // parallel. The oblique cut is refused, and the second pick of the cross cut is reported as
    // already chosen. After Remove the back cut leaves and the oblique one, never chosen, changes
    // nothing. Enter ends the choice with the cross cut alone.
    for (ScriptedAnswer answer : std::initializer_list<ScriptedAnswer>{
             pickOf(crossCutId), pickOf(backCutId), pickOf(obliqueCutId), 1, pickOf(crossCutId),
             KeywordAnswer{L"Remove"}, pickOf(backCutId), pickOf(obliqueCutId),
             KeywordAnswer{L"Add"}, EmptyAnswer{}})
        hostScriptedAnswers().push(answer);

    EXPECT_TRUE(Get3DCuts(&receive));

    EXPECT_EQ(received, std::vector<std::wstring>{L"A"}) << "the oblique and the removed cut left";
    // The names go out through the callback and the list is emptied afterwards, so the caller has
    // to keep the names if it wants the cuts again.
    EXPECT_TRUE(cutViewFormworkCuts.isEmpty());
    EXPECT_EQ(cutViewCreationMode, 1);
    // Covers the kept, the removed and the refused cut, so no way through the prompts leaves a
    // highlight behind.
    for (const AcDbObjectId id : {crossCutId, backCutId, obliqueCutId})
        EXPECT_FALSE(isHighlighted(id));
    const std::wstring text = hostTranscript().text();
    EXPECT_NE(text.find(L"Formwork cut B added."), std::wstring::npos) << "the antiparallel cut";
    EXPECT_NE(text.find(L"not parallel"), std::wstring::npos);
    EXPECT_NE(text.find(L"Formwork cut A is chosen already."), std::wstring::npos);
    EXPECT_NE(text.find(L"Formwork cut B removed."), std::wstring::npos);
    const auto& asked = hostScriptedAnswers().asked();
    ASSERT_GE(asked.size(), 2u);
    // The prompt depends on whether a cut is chosen yet: the first asks for a cut, the second for
    // another one.
    EXPECT_NE(asked[0].text.find(L"Pick a formwork cut to add"), std::wstring::npos);
    EXPECT_NE(asked[1].text.find(L"Pick another formwork cut"), std::wstring::npos);
}

TEST_F(CallbacksTest, ACancelledPickReportsNoNamesAndForgetsTheChoice) {
    // A cut chosen before the call, to show that cancelling drops the earlier choice too.
    cutViewFormworkCuts.append(crossCutId);
    hostScriptedAnswers().push(CancelAnswer{});

    // The result is true here as well, so it does not tell a cancelled choice from a finished one;
    // the missing names do.
    EXPECT_TRUE(Get3DCuts(&receive));

    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(cutViewFormworkCuts.isEmpty());
}

TEST_F(CallbacksTest, GetCutPlaneSetsTheCutOfTheDrawnLineOnTheCurrentElement) {
    CutViewSettings settings;
    currentCutViewSettings = &settings;
    {
        // The block closes the formwork before GetCutPlane runs. The actual cut set here is the
        // one expected as definingCutId below.
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        formwork->actualCut = crossCutId;
    }

    // An empty answer at the first point ends the call with 0 before the settings are touched.
    hostScriptedAnswers().push(EmptyAnswer{});
    EXPECT_EQ(GetCutPlane(), 0) << "Enter at the first point";
    EXPECT_TRUE(settings.elementId.isNull());

    // A choice and mode left from picking cuts; a successful call has to clear both, as checked
    // below.
    cutViewFormworkCuts.append(crossCutId);
    cutViewCreationMode = 1;
    // The second point falls onto the first once its height is dropped, so (4, 0, 0) becomes the
    // end of the line and (1, 3, 0) gives the depth.
    for (ScriptedAnswer answer : std::initializer_list<ScriptedAnswer>{
             AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 5), // the same point flattened: asked again
             AcGePoint3d(4, 0, 0), AcGePoint3d(1, 3, 0)})
        hostScriptedAnswers().push(answer);

    EXPECT_EQ(GetCutPlane(), 1);

    EXPECT_EQ(settings.elementId, formworkId);
    EXPECT_EQ(settings.definingCutId, crossCutId);
    EXPECT_TRUE(cutViewFormworkCuts.isEmpty());
    EXPECT_EQ(cutViewCreationMode, 0);
    EXPECT_TRUE(settings.markLineStart.isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(settings.markLineEnd.isEqualTo(AcGePoint3d(4, 0, 0)));
    // The middle of the line is (2, 0, 0), and from there to (1, 3, 0) is (-1, 3, 0). Without the
    // part along the line, (0, 3, 0) remains.
    EXPECT_TRUE(settings.markDepthVector.isEqualTo(AcGeVector3d(0, 3, 0)))
        << "from the middle, perpendicular to the line";
    // The settings are a local of this test, so the global lets go of them before they are
    // destroyed.
    currentCutViewSettings = nullptr;
}

TEST_F(CallbacksTest, SetFormworkCutsAppendsEveryCutOfTheName) {
    EXPECT_EQ(SetFormworkCuts(L"A"), Acad::eOk);
    // A name that no cut has is no error, and it leaves the two cuts found before in the list, so
    // calls add to the choice instead of replacing it.
    EXPECT_EQ(SetFormworkCuts(L"none"), Acad::eOk);
    EXPECT_EQ(cutViewCreationMode, 1);
    ASSERT_EQ(cutViewFormworkCuts.length(), 2);
    EXPECT_EQ(cutViewFormworkCuts[0], crossCutId);
    EXPECT_EQ(cutViewFormworkCuts[1], obliqueCutId);

    // Without a current formwork there are no cuts to search; the call fails and the list keeps
    // its two entries.
    setActualFormwork(AcDbObjectId::kNull);
    EXPECT_NE(SetFormworkCuts(L"A"), Acad::eOk) << "without a current element";
    EXPECT_EQ(cutViewFormworkCuts.length(), 2);
}

} // namespace
