// The cut-view module's dialog callbacks, compiled into the test with the
// shared core: GenCutView leaves everything alone without settings or cuts,
// and otherwise makes the given settings and a copy of the cuts the request
// of a creation from cuts given by id, which places the view at the point.
#include "tests/cuts/CutDrawing.h"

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
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace omrc::test;

/// Makes the formwork the stand-in base module's current formwork element.
void setActualFormwork(AcDbObjectId formworkId) {
    const HMODULE base = LoadLibraryW(baseModuleFileName());
    ASSERT_NE(base, nullptr);
    const auto set =
        reinterpret_cast<void (*)(AcDbObjectId)>(GetProcAddress(base, "SetActualFormwork"));
    ASSERT_NE(set, nullptr);
    set(formworkId);
    FreeLibrary(base);
}

/// The fixture's bar in a cut of the current formwork, and a formwork cut
/// across world X at x = 0.5, 3 deep, that crosses it.
class GenCutViewTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        hostScriptedAnswers().clear();
        lastViewAngle = 0.0;
        lastTitleAngle = 0.0;
        setActualFormwork(formworkId);
        auto* cut = new OmRcFormworkCut();
        cut->setFormworkId(formworkId);
        cut->setCoordSystem(AcGePoint3d(0.5, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
        ASSERT_EQ(cut->setDepthVector(AcGeVector3d(3, 0, 0)), Acad::eOk);
        crossCutId = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        formwork->cutIds.append(crossCutId);
    }
    void TearDown() override {
        setActualFormwork(AcDbObjectId::kNull);
        currentCutViewSettings = nullptr;
        cutViewCreationMode = 0;
        cutViewFormworkCuts.setLogicalLength(0);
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
        currentCutViewSettings = &earlier;
        cutViewCreationMode = 2;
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
    settings.barCutDrawMode = 2;
    settings.barCutEndStyle = 3;
    settings.barCutOption = 4;
    settings.barCutDashed = 1;
    AcDbObjectIdArray cuts;
    cuts.append(crossCutId);
    AcGePoint3d position(40, 10, 0);

    GenCutView(&cuts, &settings, &position);

    EXPECT_EQ(currentCutViewSettings, &settings);
    EXPECT_EQ(cutViewCreationMode, 3);
    EXPECT_EQ(cuts.length(), 1) << "the creation empties its own copy, not the caller's list";
    const AcDbObjectIdArray views = formworkViews();
    ASSERT_EQ(views.length(), 1);
    AcDbObjectPointer<Miradex> view(views[0], AcDb::kForRead);
    ASSERT_EQ(view.openStatus(), Acad::eOk);
    EXPECT_EQ(view->definingCutId, crossCutId);
    EXPECT_TRUE(view->ownedCutId.isNull()) << "no section cut of its own";
    EXPECT_TRUE(view->sectionMarkId.isNull());
    EXPECT_EQ(view->barCutIds.length(), 1);
    EXPECT_TRUE(view->origin.isEqualTo(position));
    EXPECT_EQ(
        (std::array<int, 4>{view->cutStyle1, view->cutStyle2, view->cutStyle3, view->cutStyle4}),
        (std::array<int, 4>{2, 3, 4, 1}));
}

} // namespace
