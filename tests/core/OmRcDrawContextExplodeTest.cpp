// The draw context in explode mode: what each primitive becomes, with the
// traits the routine set, and what it must not create.
#include "core/OmRcDrawContext.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbText.h"
#include "host/gi/AcGiTextStyle.h"
#include "tests/core/ExplodedEntities.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

using getest::near;

constexpr double kPi = std::numbers::pi;

// The points are in the polyline's own plane. For a normal other than the Z axis they are not
// world x and y, and the elevation is not part of them.
std::vector<AcGePoint2d> verticesOf(const AcDbPolyline& polyline) {
    std::vector<AcGePoint2d> points(polyline.numVerts());
    for (unsigned int i = 0; i < polyline.numVerts(); ++i)
        polyline.getPointAt(i, points[i]);
    return points;
}

// Gives the corners in the order the solid stores them, which for a quadrilateral is not the order
// around its outline.
std::vector<AcGePoint3d> cornersOf(const AcDbSolid& solid) {
    std::vector<AcGePoint3d> corners(4);
    for (Adesk::UInt16 i = 0; i < 4; ++i)
        solid.getPointAt(i, corners[i]);
    return corners;
}

/// Makes `polyline` a chain along the X axis whose vertex i lies at x = i,
/// with bulge i / 10 and widths i and i + 0.5, at elevation 2.
void addNumberedVertices(AcDbPolyline& polyline, unsigned int vertices) {
    // The divisor is 10.0 because i is an integer: dividing by 10 would make the bulge 0 for every
    // index used here.
    for (unsigned int i = 0; i < vertices; ++i)
        polyline.addVertexAt(i, AcGePoint2d(i, 0), i / 10.0, i, i + 0.5);
    polyline.setElevation(2.0);
}

// No fill type is set, so this also fixes that a new context starts out unfilled.
TEST(OmRcDrawContextExplode, ACircleIsACircleUntilItIsFilled) {
    ExplodedEntities out;
    OmRcDrawContext context(out.set());
    context.circle(AcGePoint3d(1, 2, 3), /*radius=*/4.0, AcGeVector3d::kZAxis);
    const AcDbCircle* circle = out.only<AcDbCircle>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->center(), AcGePoint3d(1, 2, 3));
    EXPECT_DOUBLE_EQ(circle->radius(), 4.0);
}

// The disc is drawn as a ring with no hole. Its centre line has half the radius and its width is
// the full radius. For radius 4 about (10, 20) the vertices lie 2 to either side, at x = 12 and x
// = 8, and a width of 4 reaches from the centre, 2 - 2 = 0, out to 2 + 2 = 4.
TEST(OmRcDrawContextExplode, AFilledCircleIsAWideClosedPolylineOverTheDisc) {
    ExplodedEntities out;
    OmRcDrawContext context(out.set());
    context.subEntityTraits().setFillType(kAcGiFillAlways);
    context.circle(AcGePoint3d(10, 20, 5), /*radius=*/4.0, AcGeVector3d::kZAxis);

    const AcDbPolyline* disc = out.only<AcDbPolyline>();
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(verticesOf(*disc), (std::vector<AcGePoint2d>{{12, 20}, {8, 20}}));
    for (unsigned int i = 0; i < 2; ++i) {
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
        disc->getBulgeAt(i, bulge);
        disc->getWidthsAt(i, startWidth, endWidth);
        // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. Two such
        // segments close the ring, and both must have the same width at either end.
        EXPECT_DOUBLE_EQ(bulge, 1.0);
        EXPECT_DOUBLE_EQ(startWidth, 4.0);
        EXPECT_DOUBLE_EQ(endWidth, 4.0);
    }
    EXPECT_DOUBLE_EQ(disc->elevation(), 5.0);
    EXPECT_TRUE(disc->isClosed());
    EXPECT_EQ(disc->normal(), AcGeVector3d::kZAxis);
}

// With a slanted normal the stored 2D points lie in the disc's own axes, so the check is made on
// world points. Their midpoint must be the given centre, and their distance is twice half the
// radius, here 2.
TEST(OmRcDrawContextExplode, ATiltedDiscStaysOnItsCentre) {
    ExplodedEntities out;
    OmRcDrawContext context(out.set());
    context.subEntityTraits().setFillType(kAcGiFillAlways);
    const AcGeVector3d normal = AcGeVector3d(1, 1, 1).normal();
    context.circle(AcGePoint3d(3, -1, 2), /*radius=*/2.0, normal);

    const AcDbPolyline* disc = out.only<AcDbPolyline>();
    ASSERT_NE(disc, nullptr);
    AcGePoint3d first;
    AcGePoint3d second;
    disc->getPointAt(/*index=*/0, first);
    disc->getPointAt(/*index=*/1, second);
    EXPECT_TRUE(near(first + (second - first) / 2.0, AcGePoint3d(3, -1, 2)));
    EXPECT_NEAR(first.distanceTo(second), 2.0, 1e-12);
}

TEST(OmRcDrawContextExplode, PolygonsBecomeLinesSolidsOrClosedPolylines) {
    // Each case passes the first count points of this one array, so a case with 3 points is the
    // triangle of the first three.
    const AcGePoint3d p[5] = {{0, 0, 1}, {4, 0, 1}, {4, 3, 1}, {0, 3, 1}, {-1, 1, 1}};
    struct Case {
        Adesk::UInt32 count;
        AcGiFillType fill;
        int lines;
        int solids;
        int polylines;
    };
    // Two points make a line whatever the fill. Three or four filled points make a solid, and
    // unfilled ones from three up a closed polyline. Five filled points make nothing, since a
    // solid holds four corners at most, and a single point makes nothing either.
    const Case cases[] = {
        {2, kAcGiFillAlways, 1, 0, 0}, {2, kAcGiFillNever, 1, 0, 0},  {3, kAcGiFillAlways, 0, 1, 0},
        {4, kAcGiFillAlways, 0, 1, 0}, {5, kAcGiFillAlways, 0, 0, 0}, {5, kAcGiFillNever, 0, 0, 1},
        {3, kAcGiFillNever, 0, 0, 1},  {1, kAcGiFillNever, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " points, fill " << c.fill);
        ExplodedEntities out;
        OmRcDrawContext context(out.set());
        context.subEntityTraits().setFillType(c.fill);
        // The answer is true even when no entity is created, so a caller cannot tell from it that
        // a filled pentagon was dropped.
        EXPECT_TRUE(context.polygon(c.count, p));
        EXPECT_EQ(static_cast<int>(out.of<AcDbLine>().size()), c.lines);
        EXPECT_EQ(static_cast<int>(out.of<AcDbSolid>().size()), c.solids);
        EXPECT_EQ(static_cast<int>(out.of<AcDbPolyline>().size()), c.polylines);
    }
}

// AcDbSolid takes its corners in zigzag order, the fourth lying next to the second. Passing the
// outline's order unchanged would fill a bow tie instead of the rectangle, so p[3] has to come
// before p[2].
TEST(OmRcDrawContextExplode, AFilledQuadrilateralSwapsItsLastTwoCorners) {
    const AcGePoint3d p[4] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    ExplodedEntities out;
    OmRcDrawContext context(out.set());
    context.subEntityTraits().setFillType(kAcGiFillAlways);
    context.polygon(/*count=*/4, p);
    const AcDbSolid* solid = out.only<AcDbSolid>();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(cornersOf(*solid), (std::vector<AcGePoint3d>{p[0], p[1], p[3], p[2]}));
}

TEST(OmRcDrawContextExplode, AnUnfilledPolygonIsClosedAtTheHeightOfItsFirstPoint) {
    // The heights differ on purpose. A polyline has one elevation, so the outline is flattened to
    // 7, the height of the first point, and the 8 and 9 of the others are lost.
    const AcGePoint3d p[5] = {{0, 0, 7}, {4, 0, 8}, {4, 3, 9}, {0, 3, 9}, {-1, 1, 9}};
    ExplodedEntities out;
    OmRcDrawContext context(out.set());
    context.polygon(/*count=*/5, p);
    const AcDbPolyline* outline = out.only<AcDbPolyline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(verticesOf(*outline),
              (std::vector<AcGePoint2d>{{0, 0}, {4, 0}, {4, 3}, {0, 3}, {-1, 1}}));
    EXPECT_TRUE(outline->isClosed());
    EXPECT_DOUBLE_EQ(outline->elevation(), 7.0);
}

// The normal is the X axis, so the chain stands upright and its stored 2D points are not world x
// and y. They are turned back into world points before being compared with the input. Unlike a
// polygon, the chain stays open.
TEST(OmRcDrawContextExplode, APolylineLiesInThePlaneOfItsNormalAtItsLastPoint) {
    const AcGePoint3d p[3] = {{0, 0, 1}, {0, 2, 1}, {0, 2, 3}};
    const AcGeVector3d normal = AcGeVector3d::kXAxis;
    ExplodedEntities out;
    OmRcDrawContext context(out.set());
    context.polyline(/*count=*/3, p, &normal, /*baseSubEntMarker=*/5);

    const AcDbPolyline* chain = out.only<AcDbPolyline>();
    ASSERT_NE(chain, nullptr);
    EXPECT_FALSE(chain->isClosed());
    EXPECT_EQ(chain->normal(), normal);
    for (unsigned int i = 0; i < 3; ++i) {
        AcGePoint3d world;
        chain->getPointAt(i, world);
        EXPECT_TRUE(near(world, AcGePoint3d(0, p[i].y, p[i].z))) << i;
    }
}

TEST(OmRcDrawContextExplode, PlineCopiesTheRangeOfVerticesWithBulgesAndWidths) {
    struct Case {
        unsigned int vertices;
        Adesk::UInt32 fromIndex;
        Adesk::UInt32 numSegs;
        std::vector<double> expectedX; // empty: nothing created
    };
    // A range of 0, 0 stands for the whole polyline; otherwise numSegs + 1 vertices are taken from
    // fromIndex on. So 1, 2 copies vertices 1 to 3, and 3, 0 copies vertex 3 alone. 2, 2 would
    // need vertex 4, which four vertices do not have, and nothing is made. With 0xFFFFFFFF and 1
    // the 32-bit sum wraps to 0, so a range check on the plain sum would let it through.
    const Case cases[] = {
        {2, 0, 0, {0, 1}},       {4, 1, 2, {1, 2, 3}},    {4, 2, 2, {}}, {4, 3, 0, {3}},
        {4, 0, 3, {0, 1, 2, 3}}, {4, 0xFFFFFFFFu, 1, {}}, {0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.vertices << " vertices, " << c.fromIndex << ", " << c.numSegs);
        AcDbPolyline source;
        addNumberedVertices(source, c.vertices);
        // The source is closed so that the last check below can show that the copy is open.
        source.setClosed(Adesk::kTrue);
        ExplodedEntities out;
        OmRcDrawContext context(out.set());
        EXPECT_TRUE(context.pline(source, c.fromIndex, c.numSegs));
        if (c.expectedX.empty()) {
            EXPECT_EQ(out.size(), 0);
            continue;
        }
        const AcDbPolyline* copy = out.only<AcDbPolyline>();
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->numVerts(), c.expectedX.size());
        for (unsigned int k = 0; k < copy->numVerts(); ++k) {
            // A vertex's x is its index in the source, so the bulge and widths expected of the
            // copy follow from x and not from k. Vertex 0 of the copy from 1, 2 must have bulge
            // 0.1 and widths 1 and 1.5.
            const double x = c.expectedX[k];
            AcGePoint2d point;
            double bulge = 0.0;
            double startWidth = 0.0;
            double endWidth = 0.0;
            copy->getPointAt(k, point);
            copy->getBulgeAt(k, bulge);
            copy->getWidthsAt(k, startWidth, endWidth);
            EXPECT_EQ(point, AcGePoint2d(x, 0));
            EXPECT_DOUBLE_EQ(bulge, x / 10.0);
            EXPECT_DOUBLE_EQ(startWidth, x);
            EXPECT_DOUBLE_EQ(endWidth, x + 0.5);
        }
        EXPECT_DOUBLE_EQ(copy->elevation(), 2.0);
        EXPECT_FALSE(copy->isClosed()) << "the closed flag is not carried";
    }
}

// Of the five calls only the first two leave an entity. The third has its points on one line and
// the fourth has two equal points, so neither defines a circle. The last, an arc given by centre,
// radius and sweep, is not turned into an entity in this mode.
TEST(OmRcDrawContextExplode, ThreePointCurvesBecomeCirclesAndArcsUnlessDegenerate) {
    ExplodedEntities out;
    OmRcDrawContext context(out.set());
    const AcGePoint3d a(1, 0, 0);
    const AcGePoint3d b(0, 1, 0);
    const AcGePoint3d c(-1, 0, 0);
    context.circle3Points(a, b, c);
    context.circularArc3Points(a, b, c);
    context.circle3Points(a, AcGePoint3d(2, 0, 0), AcGePoint3d(3, 0, 0));
    context.circularArc3Points(a, a, c);
    context.circularArc(AcGePoint3d(), /*radius=*/1.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                        kPi);

    ASSERT_EQ(out.size(), 2);
    const std::vector<AcDbCircle*> circles = out.of<AcDbCircle>();
    const std::vector<AcDbArc*> arcs = out.of<AcDbArc>();
    ASSERT_EQ(circles.size(), 1u);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(near(circles[0]->center(), AcGePoint3d()));
    EXPECT_NEAR(circles[0]->radius(), 1.0, 1e-12);
    EXPECT_TRUE(near(arcs[0]->center(), AcGePoint3d()));
    // The points run counterclockwise from (1, 0) over (0, 1) to (-1, 0), which is a sweep of half
    // a turn.
    EXPECT_NEAR(arcs[0]->endAngle() - arcs[0]->startAngle(), kPi, 1e-12);
    AcGePoint3d start;
    arcs[0]->getStartPoint(start);
    EXPECT_TRUE(near(start, a));
}

TEST(OmRcDrawContextExplode, TextWithAZeroTerminatedStringOnly) {
    AcGiTextStyle style;
    style.setTextSize(2.5);
    style.setXScale(0.8);
    const AcGeVector3d upwards(0, 1, 0);
    {
        ExplodedEntities out;
        OmRcDrawContext context(out.set());
        // A length that is given explicitly yields no text, even though 2 is the true length of
        // the string. Only -1, which marks a zero-terminated string, creates an entity.
        context.text(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, upwards, L"12", /*length=*/2,
                     Adesk::kFalse, style, AcDbObjectId());
        EXPECT_EQ(out.size(), 0);
    }
    ExplodedEntities out;
    OmRcDrawContext context(out.set());
    context.text(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, upwards, L"12", /*length=*/-1,
                 Adesk::kFalse, style, AcDbObjectId());
    const AcDbText* text = out.only<AcDbText>();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->textStringConst(), L"12");
    EXPECT_EQ(text->position(), AcGePoint3d(1, 2, 0));
    EXPECT_DOUBLE_EQ(text->height(), 2.5);
    EXPECT_DOUBLE_EQ(text->widthFactor(), 0.8);
    // The direction is the Y axis, a quarter turn from the X axis in the plane of the normal,
    // hence half of pi.
    EXPECT_NEAR(text->rotation(), kPi / 2.0, 1e-12);
}

TEST(OmRcDrawContextExplode, EntitiesTakeTheRecordedTraitsButNotTheMarker) {
    ExplodedEntities out;
    OmRcDrawContext context(out.set());
    // In this mode the context keeps the traits itself and applies them when a primitive creates
    // its entity, so they must be set before the drawing call they are meant for.
    AcGiSubEntityTraits& traits = context.subEntityTraits();
    traits.setColor(3);
    traits.setLineTypeScale(2.5);
    traits.setLineWeight(AcDb::kLnWt035);
    context.setSelectionMarker(12);
    const AcGePoint3d p[2] = {{0, 0, 0}, {1, 0, 0}};
    context.polygon(/*count=*/2, p);

    const AcDbLine* line = out.only<AcDbLine>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->colorIndex(), 3);
    EXPECT_DOUBLE_EQ(line->linetypeScale(), 2.5);
    EXPECT_EQ(line->lineWeight(), AcDb::kLnWt035);
    EXPECT_EQ(line->startPoint(), p[0]);
    EXPECT_EQ(line->endPoint(), p[1]);
}

TEST(OmRcDrawContextExplode, AnswersAsExplodeAndDrawsNothingWithoutAList) {
    // The cast picks the constructor for explode mode. A bare nullptr would fit the constructors
    // for the other draw modes as well.
    OmRcDrawContext context(static_cast<AcArray<AcDbEntity*>*>(nullptr));
    EXPECT_EQ(context.regenType(), kAcGiForExplode);
    EXPECT_FALSE(context.isDragging());
    EXPECT_EQ(context.cameraLocation(), AcGePoint3d::kOrigin);
    const AcGePoint3d p[2] = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_TRUE(context.polygon(2, p));
    EXPECT_TRUE(context.circle(p[0], 1.0, AcGeVector3d::kZAxis));
    AcDbPolyline source;
    addNumberedVertices(source, /*vertices=*/3);
    // Called without a range, pline takes the whole polyline. The primitives still answer true
    // when there is no list to add to.
    EXPECT_TRUE(context.pline(source));
}

} // namespace
