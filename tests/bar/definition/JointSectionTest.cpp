// The outline of a bar's section at a joint, against the projection of the
// section circle worked out through the host's ellipse.
#include "bar/definition/JointSection.h"

#include "bar/definition/OmRcBarVertex.h"
#include "core/AngleUtilities.h"

#include "host/ge/AcGeCircArc3d.h"
#include "host/ge/AcGeEllipArc3d.h"
#include "host/ge/AcGeLine3d.h"
#include "host/ge/AcGePlane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// A joint at `at` between a leg along `in` and one along `out`, with the
/// frame a rebuild gives it: the axis along the bisector, the side vector
/// square to it as the host chooses, the binormal square to both.
OmRcBarVertex joint(const AcGePoint3d& at, const AcGeVector3d& in, const AcGeVector3d& out) {
    OmRcBarVertex vertex(at);
    vertex.drawnPoint = at;
    vertex.axisVector = (in.normal() + out.normal()).normal();
    vertex.sideVector = vertex.axisVector.perpVector();
    vertex.binormalVector = vertex.axisVector.crossProduct(vertex.sideVector);
    return vertex;
}

/// The outline as the host's ellipse gives it: the section circle projected
/// along `incoming` onto the joint's plane, met by the frame's lines.
bool outlineThroughTheEllipse(const OmRcBarVertex& vertex, const AcGeVector3d& incoming,
                              double diameter, JointOutline* outline) {
    const AcGePoint3d centre = vertex.drawnPoint;
    const AcGePlane section(centre, vertex.axisVector);
    AcGeEllipArc3d projected;
    if (!projected.setToProjection(AcGeCircArc3d(centre, incoming, diameter / 2.0), section,
                                   incoming))
        return false;
    int sideCount = 0;
    int binormalCount = 0;
    AcGePoint3d side[2];
    AcGePoint3d binormal[2];
    projected.intersectWith(AcGeLine3d(centre, vertex.sideVector), sideCount, side[0], side[1]);
    projected.intersectWith(AcGeLine3d(centre, vertex.binormalVector), binormalCount, binormal[0],
                            binormal[1]);
    if (sideCount != 2 || binormalCount != 2)
        return false;
    const double a = centre.distanceTo(side[0]);
    const double b = centre.distanceTo(binormal[0]);
    const double x1 = a * std::sqrt(0.75);
    const double local[9][2] = {{a, 0},        {x1, b / 2}, {0, b},       {-x1, b / 2}, {-a, 0},
                                {-x1, -b / 2}, {0, -b},     {x1, -b / 2}, {a, 0}};
    for (size_t k = 0; k < outline->size(); ++k)
        (*outline)[k] = centre + vertex.sideVector.normal() * local[k][0] +
                        vertex.binormalVector.normal() * local[k][1];
    return true;
}

TEST(JointSection, OutlineMatchesTheProjectedCircleForBendsAndDiameters) {
    struct Case {
        const char* name;
        double turn;
        /// Whether the second leg also climbs out of the first leg's plane.
        bool spatial;
    };
    const Case cases[] = {
        {"SlightBend", radiansFromDegrees(15.0), false},
        {"Eighth", kEighthTurn, false},
        {"RightAngle", kQuarterTurn, false},
        {"Hook", radiansFromDegrees(135.0), false},
        {"NearlyBack", radiansFromDegrees(170.0), false},
        {"RightAngleOutOfPlane", kQuarterTurn, true},
    };
    const AcGePoint3d at(1.25, -0.5, 0.75);
    const AcGeVector3d in(1.0, 0.0, 0.0);
    for (const Case& c : cases) {
        for (const double diameter : {0.006, 0.016, 0.040}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", diameter " << diameter);
            const AcGeVector3d out(std::cos(c.turn), std::sin(c.turn), c.spatial ? 0.5 : 0.0);
            const OmRcBarVertex vertex = joint(at, in, out);
            JointOutline expected;
            ASSERT_TRUE(outlineThroughTheEllipse(vertex, in * 3.0, diameter, &expected));
            JointOutline outline;
            ASSERT_TRUE(jointSectionOutline(vertex, in * 3.0, diameter, &outline));
            for (size_t k = 0; k < outline.size(); ++k) {
                EXPECT_NEAR(outline[k].distanceTo(expected[k]), 0.0, 1e-12 + diameter * 1e-9)
                    << "point " << k;
                // Every point lies in the joint's plane; where it lies on a
                // frame line, on the image of the section: the radius away
                // from the incoming axis.
                EXPECT_NEAR((outline[k] - at).dotProduct(vertex.axisVector), 0.0, 1e-12);
                if (k % 2 == 0) {
                    EXPECT_NEAR((outline[k] - at).crossProduct(in).length(), diameter / 2.0, 1e-12);
                }
            }
        }
    }
}

TEST(JointSection, NoOutlineWhereTheProjectionGivesNone) {
    const AcGePoint3d at(0.0, 0.0, 0.0);
    const OmRcBarVertex bend = joint(at, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    OmRcBarVertex noFrame = bend;
    noFrame.sideVector = AcGeVector3d();
    OmRcBarVertex frameOffThePlane = bend;
    frameOffThePlane.binormalVector = bend.axisVector;
    struct Case {
        const char* name;
        const OmRcBarVertex* vertex;
        AcGeVector3d incoming;
        double diameter;
    };
    const Case cases[] = {
        {"ZeroIncoming", &bend, AcGeVector3d(), 0.016},
        {"IncomingInTheJointPlane", &bend, bend.sideVector, 0.016},
        {"NoDiameter", &bend, AcGeVector3d::kXAxis, 0.0},
        {"NoSideVector", &noFrame, AcGeVector3d::kXAxis, 0.016},
        {"BinormalOffThePlane", &frameOffThePlane, AcGeVector3d::kXAxis, 0.016},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JointOutline outline;
        outline.fill(AcGePoint3d(7.0, 7.0, 7.0));
        EXPECT_FALSE(jointSectionOutline(*c.vertex, c.incoming, c.diameter, &outline));
        EXPECT_TRUE(outline[0].isEqualTo(AcGePoint3d(7.0, 7.0, 7.0)));
    }
}

} // namespace
