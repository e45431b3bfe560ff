// The line, arc, circle, solid and text under transforms: their points
// follow the matrix, and a transform that their shape cannot follow is
// refused without change.
#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbText.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Checks how database entities react to a matrix by reading characteristic points before and after
// transformBy. A table pairs a maker for each kind of entity with a reader that turns its stored
// data, such as angles, normal and height, into world points. Moves, turns, mirrors and even
// scales must carry those points exactly as the matrix does. Uneven ones must either be followed
// or be refused with the entity unchanged. Each pass over a table builds a fresh entity, so no
// result depends on an earlier transform.
constexpr double kPi = std::numbers::pi;

using Points = std::vector<AcGePoint3d>;

/// Points that must land where the matrix carries them.
Points arcPoints(const AcDbEntity& entity) {
    // The cast is dereferenced without a test, so this reader may only be paired with a maker of
    // arcs. The other readers have the same precondition.
    const AcDbArc& arc = *AcDbArc::cast(&entity);
    Points points(3);
    double start = 0.0;
    double end = 0.0;
    arc.getStartParam(start);
    arc.getEndParam(end);
    arc.getStartPoint(points[0]);
    // The middle tells the arc from its complement, which has the same ends and centre. For -0.5
    // to 2.0 it is read at 0.75.
    arc.getPointAtParam((start + end) / 2.0, points[1]);
    arc.getEndPoint(points[2]);
    points.push_back(arc.center());
    return points;
}

Points linePoints(const AcDbEntity& entity) {
    const AcDbLine& line = *AcDbLine::cast(&entity);
    return {line.startPoint(), line.endPoint()};
}

Points solidPoints(const AcDbEntity& entity) {
    const AcDbSolid& solid = *AcDbSolid::cast(&entity);
    Points points(4);
    // Corners are compared index by index, so a transform must also keep their order.
    for (Adesk::UInt16 i = 0; i < 4; ++i)
        solid.getPointAt(i, points[i]);
    return points;
}

/// The position, and one height along and across the base line: so the
/// rotation, the height and the side the letters stand on must all follow.
Points textPoints(const AcDbEntity& entity) {
    const AcDbText& text = *AcDbText::cast(&entity);
    // The rotation is an angle in the text's own plane, so the direction is built there and then
    // carried to world axes.
    const AcGeVector3d along =
        AcGeMatrix3d::planeToWorld(text.normal()) *
        AcGeVector3d(std::cos(text.rotation()), std::sin(text.rotation()), 0.0);
    // With the normal on z and the base line on x this gives y. After a mirror both directions can
    // only match if the normal has been reversed.
    const AcGeVector3d up = text.normal().crossProduct(along);
    return {text.position(), text.position() + along * text.height(),
            text.position() + up * text.height(), text.alignmentPoint()};
}

/// The centre and the circle's point at angle 0 (which a turn of the
/// object coordinate system moves along the circle).
Points circlePoints(const AcDbEntity& entity) {
    const AcDbCircle& circle = *AcDbCircle::cast(&entity);
    AcGePoint3d start;
    circle.getStartPoint(start);
    return {circle.center(), start};
}

// The maker hands over a new object that the caller must own, and the reader must fit the type it
// makes.
struct Shape {
    const char* name;
    std::function<AcDbEntity*()> make;
    std::function<Points(const AcDbEntity&)> points;
};

// The refusal test picks entries by index (1 arc, 2 solid, 3 text), so a new shape belongs at the
// end.
std::vector<Shape> shapes() {
    return {
        {"Line", [] { return new AcDbLine(AcGePoint3d(1, 0, 0), AcGePoint3d(3, 2, 1)); },
         linePoints},
        {"Arc",
         [] {
             // The tilted normal, which is not of unit length, and the negative start angle keep
             // the arc away from the easy case of the world xy plane.
             return new AcDbArc(AcGePoint3d(1, 2, 0), AcGeVector3d(0, 1, 1), /*radius=*/2.0,
                                /*startAngle=*/-0.5, /*endAngle=*/2.0);
         },
         arcPoints},
        {"Solid",
         [] {
             return new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(0, 1, 0),
                                  AcGePoint3d(2, 1, 0));
         },
         solidPoints},
        {"Text",
         [] {
             auto* text =
                 new AcDbText(AcGePoint3d(1, 1, 0), L"A", AcDbObjectId(), /*height=*/2.0, kPi / 6);
             // It differs from the position, so a transform that carried only one of the two would
             // show.
             text->setAlignmentPoint(AcGePoint3d(2, 1, 0));
             return text;
         },
         textPoints},
    };
}

// The plane stands at x = 1, not at the origin, so x becomes 2 - x: the line's end at x = 3 lands
// at -1.
AcGeMatrix3d mirrorInYz() {
    return AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(1, 0, 0), AcGeVector3d::kXAxis));
}

TEST(HostEntityTransform, PointsFollowMovesTurnsMirrorsAndScales) {
    struct Transform {
        const char* name;
        AcGeMatrix3d matrix;
    };
    // All of these keep angles and scale evenly, so every shape can follow them. The scale is
    // about (1, 1, 1): the line's start (1, 0, 0) goes to (1, -2, -2).
    const Transform transforms[] = {
        {"Move", AcGeMatrix3d::translation(AcGeVector3d(5, -1, 2))},
        {"TurnAboutATiltedAxis",
         AcGeMatrix3d::rotation(1.1, AcGeVector3d(1, 1, 1), AcGePoint3d(0, 1, 0))},
        {"Mirror", mirrorInYz()},
        {"Scale", AcGeMatrix3d::scaling(3.0, AcGePoint3d(1, 1, 1))},
    };
    for (const Shape& shape : shapes()) {
        for (const Transform& transform : transforms) {
            SCOPED_TRACE(std::string(shape.name) + " " + transform.name);
            const std::unique_ptr<AcDbEntity> entity(shape.make());
            const Points before = shape.points(*entity);

            ASSERT_EQ(entity->transformBy(transform.matrix), Acad::eOk);

            const Points after = shape.points(*entity);
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_TRUE(getest::near(after[i], transform.matrix * before[i])) << "point " << i;
        }
    }
}

TEST(HostEntityTransform, AMoveKeepsTheStoredAngles) {
    AcDbArc arc(AcGePoint3d(1, 2, 0), /*radius=*/2.0, /*startAngle=*/-0.5, /*endAngle=*/2.0);
    AcDbText text(AcGePoint3d(1, 1, 0), L"A", AcDbObjectId(), /*height=*/2.0, /*rotation=*/5.0);
    const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGeVector3d(5, -1, 2));
    ASSERT_EQ(arc.transformBy(move), Acad::eOk);
    ASSERT_EQ(text.transformBy(move), Acad::eOk);
    // The angles must come back as given, not brought into another range: -0.5 must not turn into
    // about 5.78, nor 5.0 into about -1.28.
    EXPECT_NEAR(arc.startAngle(), -0.5, 1e-12);
    EXPECT_NEAR(arc.endAngle(), 2.0, 1e-12);
    EXPECT_NEAR(text.rotation(), 5.0, 1e-12);
}

TEST(HostEntityTransform, ACircleKeepsItsShapeAndTurnsItsNormalInAMirror) {
    AcDbCircle circle(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 0, 1), /*radius=*/2.0);
    const AcGeMatrix3d mirror = mirrorInYz();
    const AcGeMatrix3d scale = AcGeMatrix3d::scaling(0.5, AcGePoint3d(1, 0, 0));
    const Points before = circlePoints(circle);

    // The right-hand matrix acts first: the centre (1, 2, 3) shrinks to (1, 1, 1.5) and the mirror
    // leaves it there, since x = 1 lies in its plane.
    ASSERT_EQ(circle.transformBy(mirror * scale), Acad::eOk);

    EXPECT_TRUE(getest::near(circle.center(), mirror * scale * before[0]));
    EXPECT_NEAR(circle.radius(), 1.0, 1e-12);
    // The mirror plane contains the z direction, so applying the matrix to the normal would leave
    // it at +z. The reversal has to come from transformBy.
    EXPECT_TRUE(getest::near(circle.normal(), AcGeVector3d(0, 0, -1)))
        << "a mirror turns the normal round";
    AcGePoint3d onCircle;
    const AcGePoint3d carried = mirror * scale * before[1];
    // The nearest point is used instead of the new start point, so the check does not depend on
    // where angle 0 now lies.
    ASSERT_EQ(circle.getClosestPointTo(carried, onCircle), Acad::eOk);
    EXPECT_TRUE(getest::near(onCircle, carried)) << "the old start lies on the carried circle";
}

TEST(HostEntityTransform, AShapeThatCannotFollowIsLeftAsItWas) {
    // A new matrix is the identity, so setting one diagonal entry changes one axis only.
    AcGeMatrix3d stretchAlongX;
    stretchAlongX(0, 0) = 2.0;
    AcGeMatrix3d flattenOntoX;
    // With y gone, the solid's corners (0, 0, 0) and (0, 1, 0) coincide and all four lie on one
    // line.
    flattenOntoX(1, 1) = 0.0;
    const std::vector<Shape> all = shapes();
    const Shape circle{
        "Circle",
        [] { return new AcDbCircle(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, /*radius=*/1.0); },
        circlePoints};
    // The members are references, so the shapes and matrices above must outlive the table.
    struct Case {
        const Shape& shape;
        const AcGeMatrix3d& matrix;
    };
    // Arcs, circles and letters would turn into ellipses and slanted
    // letters; a flattened solid would lose its plane.
    const Case cases[] = {
        {all[1], stretchAlongX},
        {all[3], stretchAlongX},
        {circle, stretchAlongX},
        {all[2], flattenOntoX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape.name);
        const std::unique_ptr<AcDbEntity> entity(c.shape.make());
        const Points before = c.shape.points(*entity);

        EXPECT_EQ(entity->transformBy(c.matrix), Acad::eNotApplicable);

        // The status alone would not reveal an entity changed in part before the refusal.
        const Points after = c.shape.points(*entity);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(getest::near(after[i], before[i])) << "point " << i;
    }
}

TEST(HostEntityTransform, LineAndSolidFollowAStretchAndKeepTheirThicknessAlongTheNormal) {
    AcGeMatrix3d stretch;
    stretch(0, 0) = 2.0;
    stretch(2, 2) = 3.0;
    AcDbLine line(AcGePoint3d(1, 0, 0), AcGePoint3d(3, 2, 1));
    line.setThickness(1.5);
    AcDbSolid solid(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(0, 1, 0));
    solid.setThickness(1.5);

    ASSERT_EQ(line.transformBy(stretch), Acad::eOk);
    ASSERT_EQ(solid.transformBy(stretch), Acad::eOk);

    EXPECT_TRUE(getest::near(line.endPoint(), AcGePoint3d(6, 2, 3)));
    // Both normals lie along z, so only the z factor counts: 1.5 * 3 = 4.5. The doubled x must not
    // affect it.
    EXPECT_NEAR(line.thickness(), 4.5, 1e-12);
    EXPECT_NEAR(solid.thickness(), 4.5, 1e-12);
    AcGePoint3d corner;
    solid.getPointAt(/*index=*/1, corner);
    EXPECT_TRUE(getest::near(corner, AcGePoint3d(4, 0, 0)));
}

} // namespace
