// A cut view's frame made by the command with the real modules: it holds
// all the view shows, its title where it was placed among it, and so stays
// as it is through commands that frame views anew for other reasons.
#include "tests/support/BeamWithCutView.h"

#include "cutview/Miradex.h"

#include "host/db/AcDbEntity.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class CutViewFrameTest : public CutViewModulesSession {
protected:
    /// The view's frame, its four corners.
    static std::vector<AcGePoint3d> frameOf(AcDbObjectId viewId) {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        EXPECT_EQ(view.openStatus(), Acad::eOk);
        if (view.openStatus() != Acad::eOk || view->limits == nullptr)
            return {};
        return {view->limits->begin(), view->limits->end()};
    }
};

// The beam's view made with its title placed 5 m left of its image, as a
// user may place it: the frame holds the title from the start, and another
// element made afterwards, which frames every view anew, leaves it as it is.
TEST_F(CutViewFrameTest, AViewsFrameHoldsItsTitleFromTheStartAndStaysThroughAnotherElement) {
    std::wstring script = kBeamWithCutView;
    const std::wstring title = L"9000,-3950";
    script.replace(script.find(title), title.size(), L"4000,-3950");
    const Run made = runScript(script);
    ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1U);
    const std::vector<AcGePoint3d> madeFrame = frameOf(views[0]);
    ASSERT_EQ(madeFrame.size(), 4U);
    AcDbExtents titleBox;
    {
        AcDbObjectPointer<Miradex> view(views[0], AcDb::kForRead);
        ASSERT_EQ(view.openStatus(), Acad::eOk);
        AcDbObjectPointer<AcDbText> text(view->titleTextId, AcDb::kForRead);
        ASSERT_EQ(text.openStatus(), Acad::eOk);
        ASSERT_EQ(text->getGeomExtents(titleBox), Acad::eOk);
    }
    EXPECT_LT(madeFrame[0].x, titleBox.minPoint().x) << "the title lies in the frame";
    EXPECT_LT(madeFrame[0].y, titleBox.minPoint().y);
    EXPECT_GT(madeFrame[2].x, 9000.0) << "and so does the image";

    const Run other = runScript(L"PLINE 12000,0 12400,0 12400,400 12000,400 Close\n"
                                L"OMRCCUT C-C 1 [12200,0]\n"
                                L"OMRCFORMWORK 3000 Column [12200,0]\n"
                                L"REGEN\n");
    ASSERT_TRUE(other.isOk) << toUtf8(other.diagnostic);
    const std::vector<AcGePoint3d> after = frameOf(views[0]);
    ASSERT_EQ(after.size(), 4U);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(after[i].isEqualTo(madeFrame[i]))
            << i << ": " << after[i].x << "," << after[i].y << " was " << madeFrame[i].x << ","
            << madeFrame[i].y;
}

// A view placed with its points typed at an elevation lies in the drawing's
// plane, as its images always do: its title and scale text stand there with
// them, not at the elevation typed.
TEST_F(CutViewFrameTest, AViewPlacedAtAnElevationLiesWithItsTextsInTheDrawingsPlane) {
    std::wstring script = kBeamWithCutView;
    for (const std::wstring point : {L"9000,-3000", L"9000,-3950"})
        script.replace(script.find(point + L" "), point.size(), point + L",600");
    const Run made = runScript(script);
    ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    for (const wchar_t* kind :
         {L"OmRcFormworkCut2d", L"OmRcBarCut", L"AcDbText", L"MiradexScale"}) {
        const std::vector<AcDbObjectId> made = modelSpaceEntitiesOf(kind);
        EXPECT_FALSE(made.empty()) << toUtf8(kind);
        for (const AcDbObjectId id : made) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            ASSERT_EQ(entity.openStatus(), Acad::eOk);
            AcDbExtents box;
            ASSERT_EQ(entity->getGeomExtents(box), Acad::eOk);
            EXPECT_NEAR(box.minPoint().z, 0.0, 1e-9) << toUtf8(kind);
            EXPECT_NEAR(box.maxPoint().z, 0.0, 1e-9) << toUtf8(kind);
        }
    }
}

// A view cut from a view has a title only with a title prefix: without
// one no title is made and neither title prompt is asked, so the answers
// after the view's angle name the next command.
TEST_F(CutViewFrameTest, AViewCutFromAViewWithoutATitlePrefixAsksForNoTitle) {
    const Run made = runScript(
        L"SETVAR MEASUREMENT 1\nOMRCUNITS 1000\nPLINE 0,0 6000,0 6000,500 0,500 Close\n"
        L"OMRCCUT Elevation 1 [3000,0]\nOMRCFORMWORK 400 Wall [3000,0]\n"
        L"OMRCBAR 12 1 0,0 0,400 \"\"\nOMRCPLACE 1 250,50 250,51\nPLINE 250,150 1750,150 \"\"\n"
        L"OMRCROW 250,300 1000,150 0 0 1 0 0 6 300 \"\"\nOMRCSECTION -100,250 6100,250\n"
        L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 titlePrefix=Section "
        L"\"titleBody=A - A\" titleTextHeight=50 !GenCutView 3000,250 \"\" 7000,-3000 0 "
        L"7000,-4000 0 0\n"
        L"OMRCMAKECUTVIEW 6900,-3394 13100,-3394 10000,-3000 sectionName=B titleShown=1 "
        L"labelTextHeight=50 1 7000,-6000 0\n"
        L"CIRCLE 0,0 1\n");
    ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 2U);
    AcDbObjectPointer<Miradex> cutFromView(views[1], AcDb::kForRead);
    ASSERT_EQ(cutFromView.openStatus(), Acad::eOk);
    EXPECT_TRUE(cutFromView->titleTextId.isNull());
    EXPECT_EQ(modelSpaceEntitiesOf(L"AcDbCircle").size(), 1U);
}

} // namespace
