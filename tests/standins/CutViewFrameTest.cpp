// A cut view's frame made by the command with the real modules: it holds
// all the view shows, its title where it was placed among it, and so stays
// as it is through commands that frame views anew for other reasons.
#include "tests/support/BeamWithCutView.h"

#include "cutview/Miradex.h"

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

} // namespace
