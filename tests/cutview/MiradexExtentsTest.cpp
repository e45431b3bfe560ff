// The cut view's extents: the union of what it shows, and of the formwork
// cuts it shows in the first cut's own system.
#include "cutview/Miradex.h"

#include "cuts/BarCutClasses.h"
#include "cuts/OmRcBarCut.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmShLine.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using omrc::test::UtilityFixture;

// Builds cut views over entities in model space and compares the boxes from getGeomExtents and
// getCutExtents with corners worked out by hand. The fixture's helpers add lines, formwork cuts
// with one line each and views that list such cuts. PiecesCut makes the base class's pieces
// public, so that a cut can be given its line directly. The views hold ids, so a test can erase a
// listed entity and check that its box no longer counts.
class PiecesCut : public OmRcFormworkCut {
public:
    using OmRcFormworkCut::pieces;
};

// Compares within the library's default tolerance, since a box that has been transformed or turned
// need not match to the last bit. The corners are printed on failure.
void expectBox(const AcDbExtents& box, const AcGePoint3d& low, const AcGePoint3d& high) {
    EXPECT_TRUE(box.minPoint().isEqualTo(low))
        << box.minPoint().x << " " << box.minPoint().y << " " << box.minPoint().z;
    EXPECT_TRUE(box.maxPoint().isEqualTo(high))
        << box.maxPoint().x << " " << box.maxPoint().y << " " << box.maxPoint().z;
}

class MiradexExtentsTest : public UtilityFixture {
protected:
    void SetUp() override {
        UtilityFixture::SetUp();
        registerBarCutClasses();
    }

    AcDbObjectId addLine(const AcGePoint3d& from, const AcGePoint3d& to) const {
        return appendToModelSpace(new AcDbLine(from, to));
    }

    /// A formwork cut of the given system holding one line between two
    /// world points.
    AcDbObjectId addShownCut(const AcGePoint3d& point, const AcGeVector3d& x, const AcGeVector3d& z,
                             const AcGePoint3d& from, const AcGePoint3d& to) const {
        // The y axis is z cross x, which keeps the system right-handed: z along world x and x
        // along world y give y along world z. The line stays in world points and is not moved into
        // that system.
        auto* cut = new PiecesCut();
        cut->setCoordSystem(point, x, z.crossProduct(x), z);
        cut->pieces.append(new OmShLine(from, to));
        return appendToModelSpace(cut);
    }

    AcDbObjectId addView(const std::vector<AcDbObjectId>& shownCuts) const {
        auto* view = new Miradex();
        // The origin is away from the world origin, so a box at (7, 8, 0) can't be mistaken for
        // one left at zero.
        view->origin = AcGePoint3d(7, 8, 0);
        for (const AcDbObjectId id : shownCuts)
            view->formworkCutIds.append(id);
        return appendToModelSpace(view);
    }
};

TEST_F(MiradexExtentsTest, TheViewSpansWhatItShowsAndAnEmptyViewIsItsOrigin) {
    const AcDbObjectId viewId = addView({});
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        AcDbExtents extents;
        // The status reports that there is nothing to measure, yet the box is still set, to the
        // single point of the view's origin.
        EXPECT_EQ(view->getGeomExtents(extents), Acad::eDegenerateGeometry);
        expectBox(extents, AcGePoint3d(7, 8, 0), AcGePoint3d(7, 8, 0));
    }
    // This box would swallow the others: if the erased line were counted, the result would run
    // from -50 to 50.
    const AcDbObjectId erasedLine = addLine(AcGePoint3d(-50, -50, 0), AcGePoint3d(50, 50, 0));
    {
        AcDbEntityPointer line(erasedLine, AcDb::kForWrite);
        line->erase();
    }
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->cut2dIds.append(addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
        view->cut2dIds.append(erasedLine);
        view->barCutIds.append(addLine(AcGePoint3d(2, -1, 0), AcGePoint3d(3, 0, 0)));
        // It is listed between two lines, so that an entry without extents is shown not to end the
        // loop: the line after it supplies the highest x.
        view->barCutIds.append(appendToModelSpace(new OmRcBarCut())); // no extents
        view->barCutIds.append(addLine(AcGePoint3d(4, 0, 0), AcGePoint3d(5, 2, 0)));
        auto* title = new AcDbText(AcGePoint3d(-3, 4, 0), L"A-A");
        title->setHeight(1.0);
        view->titleTextId = appendToModelSpace(title);
    }
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    AcDbExtents extents;
    EXPECT_EQ(view->getGeomExtents(extents), Acad::eOk);
    // The title gives the low x of -3 and, with its height of 1 above y = 4, the high y of 5. The
    // first bar cut line gives the low y of -1 and the last one the high x of 5.
    expectBox(extents, AcGePoint3d(-3, -1, 0), AcGePoint3d(5, 5, 0));
}

TEST_F(MiradexExtentsTest, CutExtentsAreInTheFirstCutsSystemAndTurnedForAFlatFirstCut) {
    struct Case {
        const char* name;
        AcGePoint3d point;
        AcGeVector3d x;
        AcGeVector3d z;
        AcGePoint3d from;
        AcGePoint3d to;
        AcGePoint3d low;
        AcGePoint3d high;
    };
    // The points from and to are in world coordinates, low and high in the coordinates
    // getCutExtents answers in. In the first row, taking the cut's point (10, 0, 0) away turns x
    // from 10 to 12 into 0 to 2, and no turn follows.
    const Case cases[] = {
        {"world axes", AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
         AcGePoint3d(10, 0, 0), AcGePoint3d(12, 1, 0), AcGePoint3d(0, 0, 0), AcGePoint3d(2, 1, 0)},
        // In the cut's system the box runs (0, 0) to (2, 1); turned by -90°.
        {"flat, x along world y", AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
         AcGePoint3d(0, 0, 0), AcGePoint3d(-1, 2, 0), AcGePoint3d(0, -2, 0), AcGePoint3d(1, 0, 0)},
        // Looking down: the system maps (a, b, c) to (a, -b, -c); the
        // reversed x axis turns it by -180°.
        {"flat, looking down", AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, -AcGeVector3d::kZAxis,
         AcGePoint3d(1, 1, 0), AcGePoint3d(3, 2, 0), AcGePoint3d(-3, 1, 0), AcGePoint3d(-1, 2, 0)},
        // Standing: only the system, x along world y, y up.
        {"standing", AcGePoint3d(0, 0, 5), AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
         AcGePoint3d(0, 1, 5), AcGePoint3d(0, 4, 7), AcGePoint3d(1, 0, 0), AcGePoint3d(4, 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId viewId = addView({addShownCut(c.point, c.x, c.z, c.from, c.to)});
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        AcDbExtents extents;
        EXPECT_EQ(view->getCutExtents(&extents), Acad::eOk);
        expectBox(extents, c.low, c.high);
    }
}

TEST_F(MiradexExtentsTest, CutExtentsJoinTheCutsThatOpenInTheFirstOnesSystem) {
    // This cut is erased but listed first. Its system stands upright at x = 100, so taking either
    // its axes or its box would change the result.
    const AcDbObjectId gone =
        addShownCut(AcGePoint3d(100, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
                    AcGePoint3d(100, 0, 0), AcGePoint3d(100, 1, 1));
    {
        AcDbEntityPointer cut(gone, AcDb::kForWrite);
        cut->erase();
    }
    const AcDbObjectId first =
        addShownCut(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                    AcGePoint3d(10, 0, 0), AcGePoint3d(11, 1, 0));
    // Its own system differs from the first cut's and must not be used. Measured from the first
    // cut's point, its x runs from 13 - 10 = 3 to 14 - 10 = 4 and its y from -2 to 0. Joined with
    // the first cut's box, (0, 0) to (1, 1), that gives (0, -2) to (4, 1).
    const AcDbObjectId second =
        addShownCut(AcGePoint3d(50, 50, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                    AcGePoint3d(13, -2, 0), AcGePoint3d(14, 0, 0));
    AcDbExtents extents;
    {
        AcDbObjectPointer<Miradex> view(addView({gone, first, second}), AcDb::kForRead);
        EXPECT_EQ(view->getCutExtents(&extents), Acad::eOk);
    }
    expectBox(extents, AcGePoint3d(0, -2, 0), AcGePoint3d(4, 1, 0));

    const std::vector<std::vector<AcDbObjectId>> nothingShown = {{}, {gone}};
    // On the first pass the box still holds the result from above, so finding it empty shows that
    // the call resets it even when it fails.
    for (const auto& shown : nothingShown) {
        AcDbObjectPointer<Miradex> view(addView(shown), AcDb::kForRead);
        EXPECT_EQ(view->getCutExtents(&extents), Acad::eDegenerateGeometry);
        EXPECT_TRUE(extents.isEmpty());
    }
}

} // namespace
