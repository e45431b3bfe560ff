// Editing a bar cut: its transforms, with its view or alone (moving the bar
// through its image), and its placement's grips and stretch points offered
// and moved through the image, also under the host's own commands.
#include "tests/cuts/CutTestSupport.h"
#include "tests/support/CutDrawing.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/GeExpect.h"

#include "cutview/Miradex.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace omrc::test {
namespace {

using getest::near;

// The transform is set in place on a local, so a move can be written inside a larger expression
// such as the product for the view placement.
AcGeMatrix3d translation(const AcGeVector3d& vector) {
    AcGeMatrix3d matrix;
    matrix.setToTranslation(vector);
    return matrix;
}

// One cut is shown through a scaled and shifted view, next to an annotation, a 2D image and the
// view itself. The cases change only the running command, the selection and the arguments, so a
// different result can come from nothing else.
class BarCutTransform : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        // The view draws the model at half size, 100 to the right.
        AcGeMatrix3d half;
        half.setToScaling(0.5);
        // The right factor acts first: a model point is halved, then shifted. A bar point at x = 4
        // is drawn at x = 102. Swapping the factors would halve the shift too and give 52.
        viewPlacement = translation({100, 0, 0}) * half;
        annotationId = appendToModelSpace(new HearingAnnotation());
        image2dId = appendToModelSpace(new OmRcFormworkCut2d(formworkCutId, /*scale=*/1.0));
        auto* cut = new CountingCut(definitionId, placementId, formworkCutId, nullptr, AcGePlane(),
                                    AcGePlane(), AcGeVector3d(), AcDbObjectId::kNull);
        cut->setCutViewId(viewId);
        setLevelSection(*cut);
        cut->viewPlacement = viewPlacement;
        // At a draw size of 1 the expected size after a scaling is the scale factor itself.
        cut->drawSize = 1.0;
        // The cut tells the annotations in this list when it changes; the test counts those calls.
        cut->annotationIds->append(annotationId);
        cutId = appendToModelSpace(cut);
    }
    // The running command and the selection live in the host, not in the fixture, and would
    // otherwise reach the next test.
    void TearDown() override { resetEditorState(); }

    // The transform takes no command or selection as an argument, so both have to be in the host
    // before it is called.
    static void runAs(const ACHAR* command, std::vector<AcDbObjectId> selection) {
        hostVariables().set(L"CMDNAMES", std::wstring(command));
        hostSelectionSets().setCurrent(std::move(selection));
    }

    // The placement is closed again on return, so this can be called before and after the
    // transform while the cut itself stays open.
    AcGePoint3d placementOrigin() const {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        return probe(placement)->origin;
    }

    const HearingAnnotation& annotation() const {
        AcDbObjectPointer<OmVxEntity> opened(annotationId, AcDb::kForRead);
        return static_cast<const HearingAnnotation&>(*opened.object());
    }

    AcGeMatrix3d viewPlacement;
    AcDbObjectId annotationId;
    AcDbObjectId image2dId;
    AcDbObjectId cutId;
};

// All cases run on the same cut, so each must put back what it changed or the next one starts from
// the wrong place.
TEST_F(BarCutTransform, TheImageMovesWithItsViewOrMovesItsBar) {
    // The image moves 10 to the right: the bar 20, at the view's half size.
    const AcGeMatrix3d move = translation({10, 0, 0});
    // Check with a bar point at x = 4: drawn at 102, the image moves it to 112. Moving the bar
    // first gives x = 24, which is drawn at 12 + 100 = 112 as well.
    const AcGeMatrix3d modelMove = translation({20, 0, 0});
    // The same picture can be reached by changing the view placement or by moving the bar; the
    // cases differ in which of the two takes up the move.
    const AcGeMatrix3d drawnAfterMove = move * viewPlacement;
    AcGeMatrix3d doubling;
    doubling.setToScaling(2.0);
    enum Selected { cutAlone, withView, withImage2d, withAnnotation };
    struct Case {
        const char* name;
        const ACHAR* command;
        Selected selected;
        AcGeMatrix3d matrix;
        bool selfOnly;
        bool clone; // cloned and insertClone set
        Acad::ErrorStatus status;
        AcGeMatrix3d placementMatrix; // times the old one
        AcGeMatrix3d viewPlacement;
        // This is measured on the placement object, apart from the cut's own matrix: the copy that
        // takes everything along changes the matrix but leaves the placement where it is.
        AcGeVector3d barMoved;
        double drawSize;
        std::optional<bool> movedWithView; // none: left as it was
        int told;                          // tellings of the annotation
    };
    // An empty matrix is the identity, meaning no change. The scaling factor undoes the view,
    // doubles and applies the view again: x = 4 is drawn at 102, doubled to 204, and comes back as
    // (204 - 100) * 2 = 208. For the clone both matrices change, yet the inverse move inside the
    // view placement cancels the bar's move, so the image still shifts by 10.
    const Case cases[] = {
        {"MOVE alone",
         L"MOVE",
         cutAlone,
         move,
         false,
         false,
         Acad::eOk,
         modelMove,
         viewPlacement,
         {20, 0, 0},
         1.0,
         false,
         2},
        {"a copy that takes everything along",
         L"OMRCCOPYALL",
         cutAlone,
         move,
         false,
         false,
         Acad::eOk,
         modelMove,
         viewPlacement,
         {},
         1.0,
         false,
         2},
        {"MOVE with the view",
         L"MOVE",
         withView,
         move,
         false,
         false,
         Acad::eOk,
         {},
         viewPlacement,
         {},
         1.0,
         std::nullopt,
         0},
        {"ROTATE with the view",
         L"ROTATE",
         withView,
         move,
         false,
         false,
         Acad::eOk,
         {},
         drawnAfterMove,
         {},
         1.0,
         true,
         0},
        {"MOVE with a 2D image",
         L"MOVE",
         withImage2d,
         move,
         false,
         false,
         Acad::eOk,
         {},
         drawnAfterMove,
         {},
         1.0,
         true,
         2},
        {"the cut alone, with its view",
         L"MOVE",
         withView,
         move,
         true,
         false,
         Acad::eOk,
         {},
         drawnAfterMove,
         {},
         1.0,
         true,
         0},
        {"MOVE with the annotation",
         L"MOVE",
         withAnnotation,
         move,
         false,
         false,
         Acad::eOk,
         modelMove,
         viewPlacement,
         {20, 0, 0},
         1.0,
         false,
         0},
        {"SCALE alone",
         L"SCALE",
         cutAlone,
         doubling,
         false,
         true,
         Acad::eNotApplicable,
         {},
         viewPlacement,
         {},
         1.0,
         std::nullopt,
         0},
        {"SCALE with others",
         L"SCALE",
         withAnnotation,
         doubling,
         false,
         false,
         Acad::eOk,
         viewPlacement.inverse() * doubling * viewPlacement,
         viewPlacement,
         {},
         2.0,
         false,
         0},
        {"a clone taking its section along",
         L"COPY",
         cutAlone,
         move,
         false,
         true,
         Acad::eOk,
         move,
         move * viewPlacement * move.inverse(),
         {},
         1.0,
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AcDbObjectId> selection{cutId};
        if (c.selected == withView)
            selection.push_back(viewId);
        if (c.selected == withImage2d)
            selection.push_back(image2dId);
        if (c.selected == withAnnotation)
            selection.push_back(annotationId);
        runAs(c.command, selection);
        const AcGePoint3d originBefore = placementOrigin();
        // The annotation keeps its record across cases, so only the growth from here on counts.
        const size_t toldBefore = annotation().heard.size();
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        ASSERT_EQ(cut.openStatus(), Acad::eOk);
        const AcGeMatrix3d placementBefore = cut->placementMatrix;
        const AcGePlane planeBefore = cut->cutPlane;
        // Earlier cases may have left another view placement or draw size, and the reset at the
        // end of the loop does not cover these two.
        cut->viewPlacement = viewPlacement;
        cut->drawSize = 1.0;
        cut->cloned = c.clone ? 1 : 0;
        cut->insertClone = c.clone ? 1 : 0;
        // The flag starts as the opposite of the expected answer, so a call that fails to write it
        // is noticed. Where it must stay untouched it starts true and is expected true.
        bool movedWithView = !c.movedWithView.value_or(false);
        EXPECT_EQ(cut->transformByEx(c.matrix, c.selfOnly, false, &movedWithView), c.status);

        EXPECT_TRUE(near(cut->placementMatrix, c.placementMatrix * placementBefore));
        EXPECT_TRUE(near(cut->viewPlacement, c.viewPlacement));
        EXPECT_TRUE(near(placementOrigin() - originBefore, c.barMoved));
        EXPECT_DOUBLE_EQ(cut->drawSize, c.drawSize);
        // The expected image holds the move, not the doubling, so the scaling with the annotation
        // has to stay out of this check.
        if (c.status == Acad::eOk && c.placementMatrix != AcGeMatrix3d() &&
            c.selected != withAnnotation && !c.clone) {
            EXPECT_TRUE(near(cut->getDrawMatrix(), drawnAfterMove * placementBefore))
                << "the image moved by the matrix";
        }
        EXPECT_EQ(movedWithView, c.movedWithView.value_or(true));
        // Both clone marks are used up by the call even when it refuses the transform; the section
        // plane moves only when it succeeds.
        if (c.clone) {
            AcGePlane expected = planeBefore;
            if (c.status == Acad::eOk)
                expected.transformBy(c.matrix);
            EXPECT_TRUE(cut->cutPlane.isEqualTo(expected));
            EXPECT_EQ(cut->cloned, 0);
            EXPECT_EQ(cut->insertClone, 0);
        }
        // The cut is opened for write again below, so this opener has to let go first.
        cut.close();
        const HearingAnnotation& heard = annotation();
        // A fatal check, because the entries read below exist only if the count is right.
        ASSERT_EQ(heard.heard.size(), toldBefore + static_cast<size_t>(c.told));
        if (c.told == 2) {
            // First with the matrix, then after the new geometry without.
            EXPECT_TRUE(heard.withMatrix[toldBefore]);
            // The annotation gets the image's matrix, a move of 10, and not the bar's move of 20.
            EXPECT_EQ(heard.heard[toldBefore], c.matrix);
            EXPECT_FALSE(heard.withMatrix[toldBefore + 1]);
        }
        // Back to the old place for the next case.
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        probe(placement)->origin = originBefore;
        AcDbObjectPointer<OmRcBarCut> reset(cutId, AcDb::kForWrite);
        reset->placementMatrix = placementBefore;
        // A clone's section went along with the matrix, so the planes are rebuilt as well as the
        // placement matrix.
        setLevelSection(*reset.object());
    }
}

} // namespace
} // namespace omrc::test
