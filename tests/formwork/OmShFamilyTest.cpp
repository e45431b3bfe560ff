// What the shared entities have in common: every pair of the shared and the
// host's curves answers an intersection in both forms, without handing the
// call back and forth.
#include "formwork/OmShFamily.h"

#include "core/CoreClasses.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

TEST(OmShFamily, EveryPairOfCurvesAnswersWithoutRecursing) {
    registerCoreClasses();
    registerFormworkClasses();

    AcDbLine hostLine(AcGePoint3d(-3, 0, 0), AcGePoint3d(3, 0, 0));
    AcDbArc hostArc(AcGePoint3d(0, 0, 0), 2.0, 0.0, M_PI);
    AcDbCircle hostCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.5);
    AcDbPolyline hostPolyline;
    hostPolyline.addVertexAt(0, AcGePoint2d(-3, -1));
    hostPolyline.addVertexAt(1, AcGePoint2d(3, 1));
    OmShLine line(AcGePoint3d(0, -3, 0), AcGePoint3d(0, 3, 0));
    OmShArc arc(&hostArc);
    OmShCircle circle;
    circle.radiusVector = AcGeVector3d(1, 0, 0);
    OmShEllipse ellipse;
    ellipse.axisA = AcGeVector3d(2, 0, 0);
    ellipse.axisB = AcGeVector3d(0, 1, 0);
    OmShPolyline polyline;
    polyline.addVertexAt(0, AcGePoint2d(-3, 1));
    polyline.addVertexAt(1, AcGePoint2d(3, -1));

    const struct {
        const char* name;
        const AcDbEntity* entity;
    } kinds[] = {{"host line", &hostLine},   {"host arc", &hostArc},
                 {"host circle", &hostCircle}, {"host polyline", &hostPolyline},
                 {"line", &line},            {"arc", &arc},
                 {"circle", &circle},        {"ellipse", &ellipse},
                 {"polyline", &polyline}};
    const AcGePlane plane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
    for (const auto& a : kinds) {
        for (const auto& b : kinds) {
            SCOPED_TRACE(testing::Message() << a.name << " with " << b.name);
            for (AcDb::Intersect type : {AcDb::kOnBothOperands, AcDb::kExtendThis}) {
                AcGePoint3dArray inSpace, seen;
                const Acad::ErrorStatus spaceAnswer = a.entity->intersectWith(b.entity, type, inSpace);
                const Acad::ErrorStatus planeAnswer =
                    a.entity->intersectWith(b.entity, type, plane, seen);
                EXPECT_TRUE(spaceAnswer == Acad::eOk || spaceAnswer == Acad::eNotImplemented)
                    << spaceAnswer;
                EXPECT_TRUE(planeAnswer == Acad::eOk || planeAnswer == Acad::eNotImplemented ||
                            planeAnswer == Acad::eNotDone)
                    << planeAnswer;
            }
        }
    }
}

} // namespace
