// The bar cut in its view: the display style it takes from its view and the
// place and scale the view gives it.
#include "tests/support/CutDrawing.h"
#include "tests/support/GeExpect.h"

#include "cutview/Miradex.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <array>

namespace omrc::test {
namespace {

using getest::near;

/// The five display values in the order initDisplayStyle takes them.
std::array<int, 5> styleOf(const OmRcBarCut& cut) {
    return {cut.wideSegments, cut.styleMode, cut.styleEnds, cut.styleOption, cut.styleDashed};
}

class BarCutPlacing : public CutTest {
protected:
    /// Gives the fixture's view the display options (wide, style 1 to 4).
    void setViewDisplay(const std::array<int, 5>& display) {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        ASSERT_EQ(view.openStatus(), Acad::eOk);
        view->cutsWide = display[0];
        view->cutStyle1 = display[1];
        view->cutStyle2 = display[2];
        view->cutStyle3 = display[3];
        view->cutStyle4 = display[4];
    }
};

TEST_F(BarCutPlacing, TheStyleComesFromTheGivenViewOrTheCutsOwn) {
    const std::array<int, 5> display{1, 2, 3, -1, 1};
    const std::array<int, 5> kept{0, 4, 4, 4, 0};
    setViewDisplay(display);
    AcDbObjectId erasedViewId;
    {
        auto* erasedView = new Miradex();
        erasedViewId = appendToModelSpace(erasedView);
        drawing.erase(erasedViewId);
    }
    struct Case {
        const char* name;
        bool passView;
        AcDbObjectId cutViewId;
        Acad::ErrorStatus status;
        std::array<int, 5> style;
    };
    const Case cases[] = {
        {"the given view", true, AcDbObjectId::kNull, Acad::eOk, display},
        {"the cut's view, opened and closed", false, viewId, Acad::eOk, display},
        {"an erased view", false, erasedViewId, Acad::eWasErased, kept},
        {"no view", false, AcDbObjectId::kNull, Acad::eNullObjectId, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarCut cut;
        cut.initDisplayStyle(kept[0], kept[1], kept[2], kept[3], kept[4]);
        ASSERT_EQ(styleOf(cut), kept);
        cut.setCutViewId(c.cutViewId);
        if (c.passView) {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
            EXPECT_EQ(cut.takeStyleFromView(view.object()), c.status);
        } else {
            EXPECT_EQ(cut.takeStyleFromView(nullptr), c.status);
        }
        EXPECT_EQ(styleOf(cut), c.style);
    }
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    EXPECT_EQ(view.openStatus(), Acad::eOk) << "the view was closed again";
}

TEST_F(BarCutPlacing, PlacingScalesAndAlignsOnlyAfterAGoodRecompute) {
    const AcGePoint3d target(100, 50, 0);
    const AcGePoint3d source(1, 2, 3);
    // The formwork cut's system looks along -Y; the view's is the world's.
    const AcGeVector3d sourceX = AcGeVector3d::kXAxis;
    const AcGeVector3d sourceY = AcGeVector3d::kZAxis;
    const AcGeVector3d sourceZ = -AcGeVector3d::kYAxis;
    for (const Acad::ErrorStatus answer : {Acad::eOk, Acad::eInvalidInput}) {
        SCOPED_TRACE(answer);
        CountingCut cut;
        cut.answer = answer;
        cut.diameter = 0.5;
        cut.setViewBasePoint({10, 0, 0});
        AcGeMatrix3d before;
        before.setToTranslation({7, 7, 7});
        cut.viewScale = before;
        cut.viewPlacement = before;

        cut.placeInView(/*scale=*/2.0, target, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                        AcGeVector3d::kZAxis, source, sourceX, sourceY, sourceZ);

        EXPECT_EQ(cut.recomputes, 1);
        EXPECT_TRUE(cut.isGraphicsModified());
        if (answer != Acad::eOk) {
            EXPECT_EQ(cut.viewScale, before);
            EXPECT_EQ(cut.viewPlacement, before);
            EXPECT_EQ(cut.computed, 0) << "no draw size either";
            continue;
        }
        AcGeMatrix3d scaling;
        scaling.setToScaling(/*factor=*/2.0, {10, 0, 0});
        EXPECT_EQ(cut.viewScale, scaling);
        // The source origin lands on the target scaled about the base point,
        // and the source's Y axis (model Z) becomes the drawing's Y.
        EXPECT_TRUE(near(cut.viewPlacement * source, AcGePoint3d(190, 100, 0)));
        EXPECT_TRUE(
            near(cut.viewPlacement * (source + AcGeVector3d::kZAxis), AcGePoint3d(190, 102, 0)));
        EXPECT_EQ(cut.computed, 1);
        EXPECT_GT(cut.drawSize, cut.diameter) << "the draw size takes the view's scale";
    }
}

} // namespace
} // namespace omrc::test
