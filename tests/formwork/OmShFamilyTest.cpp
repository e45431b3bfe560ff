// What the shared entities have in common: they come back from both drawing
// files as they were saved, and every pair of the shared and the host's
// curves answers an intersection in both forms, without handing the call
// back and forth.
#include "formwork/OmShFamily.h"

#include "core/CoreClasses.h"
#include "core/DatabaseUtilities.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShLine.h"
#include "formwork/OmShPolyline.h"
#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/ge/AcGePlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using omrc::test::DrawingForm;
using omrc::test::DrawingRoundTrip;

/// A drawing that is the working one while it lives.
class WorkingDrawing {
public:
    // The former working drawing is remembered before the body replaces it. db is declared first
    // and so already exists when its address is handed out.
    WorkingDrawing() : previous(acdbHostApplicationServices()->workingDatabase()) {
        registerCoreClasses();
        registerFormworkClasses();
        acdbHostApplicationServices()->setWorkingDatabase(&db);
    }
    // The body runs before the members are destroyed, so the services stop pointing to db while it
    // is still alive.
    ~WorkingDrawing() { acdbHostApplicationServices()->setWorkingDatabase(previous); }
    // A copy would put the former drawing back a second time, at a moment of its own.
    WorkingDrawing(const WorkingDrawing&) = delete;
    WorkingDrawing& operator=(const WorkingDrawing&) = delete;

    AcDbDatabase db;

private:
    // Borrowed, not owned: it is only handed back at the end.
    AcDbDatabase* previous;
};

// One entity of each shared kind goes into model space, the drawing is taken through both file
// forms, and each entity is then found again by its handle.
TEST(OmShFamily, EveryKindComesBackFromBothDrawingFiles) {
    WorkingDrawing drawing;
    auto* line = new OmShLine(AcGePoint3d(1, 2, 0), AcGePoint3d(5, 2, 0));
    // Length 2 on purpose: a reader or writer that made the normal a unit vector would be caught.
    line->normal = AcGeVector3d(0, 0, 2);
    AcDbArc hostArc(AcGePoint3d(3, 3, 0), /*radius=*/2.0, /*startAngle=*/0.5, /*endAngle=*/2.5);
    auto* arc = new OmShArc(&hostArc);
    // The mirror moves the centre from (3, 3) to (-3, 3) and reverses the direction of travel, so
    // the file has to carry more than an arc about the plain Z axis.
    arc->transformBy(
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)));
    auto* circle = new OmShCircle();
    circle->centerPoint = AcGePoint3d(7, 7, 0);
    circle->radiusVector = AcGeVector3d(0, 1.5, 0);
    auto* ellipse = new OmShEllipse();
    ellipse->axisA = AcGeVector3d(3, 0, 0);
    ellipse->axisB = AcGeVector3d(0, 1, 0);
    ellipse->endAngleValue = 2.0;
    auto* polyline = new OmShPolyline();
    polyline->addVertexAt(/*index=*/0, AcGePoint2d(0, 0), /*bulge=*/0.5);
    polyline->addVertexAt(/*index=*/1, AcGePoint2d(4, 0));
    AcDbObjectId ids[5];
    // The positions here must match the numbers given to reopened() below: 0 line, 1 arc, 2
    // circle, 3 ellipse, 4 polyline.
    AcDbEntity* entities[] = {line, arc, circle, ellipse, polyline};
    // The entities are made with new and not deleted here, as the drawing takes them over. A
    // failed append ends the test, since the later lookups depend on these ids.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(appendToSpace(entities[i], &ids[i], L"*Model_Space", true, false), Acad::eOk);

    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        AcDbObjectId id;
        // Object ids hold only within one session, while handles are saved with the drawing, so
        // the lookup goes by handle. With createIfNotFound false a lost entity shows up as a
        // failure. The entity comes back open for reading and the caller has to close it; nullptr
        // means it was not found or could not be opened.
        const auto reopened = [&](int i) -> AcDbEntity* {
            AcDbEntity* entity = nullptr;
            if (trip.reopened->getAcDbObjectId(id, /*createIfNotFound=*/false, ids[i].handle()) !=
                    Acad::eOk ||
                acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
                return nullptr;
            return entity;
        };
        AcDbEntity* lineBack = reopened(0);
        ASSERT_NE(OmShLine::cast(lineBack), nullptr);
        EXPECT_EQ(OmShLine::cast(lineBack)->normal, AcGeVector3d(0, 0, 2));
        EXPECT_EQ(OmShLine::cast(lineBack)->endPoint(), AcGePoint3d(5, 2, 0));
        lineBack->close();
        AcDbEntity* arcBack = reopened(1);
        ASSERT_NE(OmShArc::cast(arcBack), nullptr);
        // The end at angle 2.5 was (3 + 2 cos 2.5, 3 + 2 sin 2.5). Mirroring changes the sign of x
        // only, which gives about (-1.398, 4.197).
        EXPECT_TRUE(OmShArc::cast(arcBack)->endPoint().isEqualTo(
            AcGePoint3d(-3, 3, 0) + AcGeVector3d(-2 * std::cos(2.5), 2 * std::sin(2.5), 0)));
        arcBack->close();
        AcDbEntity* circleBack = reopened(2);
        ASSERT_NE(OmShCircle::cast(circleBack), nullptr);
        EXPECT_EQ(OmShCircle::cast(circleBack)->radiusVector, AcGeVector3d(0, 1.5, 0));
        circleBack->close();
        AcDbEntity* ellipseBack = reopened(3);
        ASSERT_NE(OmShEllipse::cast(ellipseBack), nullptr);
        EXPECT_EQ(OmShEllipse::cast(ellipseBack)->axisA, AcGeVector3d(3, 0, 0));
        // Starting from 0, a call that wrote nothing could not pass for the expected 2.0.
        double endAngle = 0.0;
        OmShEllipse::cast(ellipseBack)->endAngle(endAngle);
        EXPECT_EQ(endAngle, 2.0) << "a partial ellipse stays partial";
        ellipseBack->close();
        AcDbEntity* polylineBack = reopened(4);
        // For the polyline only its class is checked in this callback.
        ASSERT_NE(OmShPolyline::cast(polylineBack), nullptr);
        polylineBack->close();
    };
    omrc::test::forBothDrawingForms(drawing.db, omrc::test::DrawingTrip::sameBytes, check);
}

// A curve that cannot solve a pair may pass it to the other operand. If that one passes it back,
// the calls never end and the test dies of stack overflow, so simply getting through the loops is
// the main result.
TEST(OmShFamily, EveryPairOfCurvesAnswersWithoutRecursing) {
    registerCoreClasses();
    registerFormworkClasses();

    // The shapes lie around the origin and cross one another, so the calls have real meetings to
    // work out.
    AcDbLine hostLine(AcGePoint3d(-3, 0, 0), AcGePoint3d(3, 0, 0));
    AcDbArc hostArc(AcGePoint3d(0, 0, 0), /*radius=*/2.0, /*startAngle=*/0.0, M_PI);
    AcDbCircle hostCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, /*radius=*/1.5);
    AcDbPolyline hostPolyline;
    hostPolyline.addVertexAt(/*index=*/0, AcGePoint2d(-3, -1));
    hostPolyline.addVertexAt(/*index=*/1, AcGePoint2d(3, 1));
    OmShLine line(AcGePoint3d(0, -3, 0), AcGePoint3d(0, 3, 0));
    OmShArc arc(&hostArc);
    OmShCircle circle;
    circle.radiusVector = AcGeVector3d(1, 0, 0);
    OmShEllipse ellipse;
    ellipse.axisA = AcGeVector3d(2, 0, 0);
    ellipse.axisB = AcGeVector3d(0, 1, 0);
    OmShPolyline polyline;
    polyline.addVertexAt(/*index=*/0, AcGePoint2d(-3, 1));
    polyline.addVertexAt(/*index=*/1, AcGePoint2d(3, -1));

    const struct {
        const char* name;
        const AcDbEntity* entity;
    } kinds[] = {{"host line", &hostLine},
                 {"host arc", &hostArc},
                 {"host circle", &hostCircle},
                 {"host polyline", &hostPolyline},
                 {"line", &line},
                 {"arc", &arc},
                 {"circle", &circle},
                 {"ellipse", &ellipse},
                 {"polyline", &polyline}};
    const AcGePlane plane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
    for (const auto& a : kinds) {
        // Both orders of each pair are needed, because who is asked first decides who may hand the
        // call on. Nine kinds also paired with themselves give 81 pairs, and two extend types and
        // two forms make 324 calls.
        for (const auto& b : kinds) {
            SCOPED_TRACE(testing::Message() << a.name << " with " << b.name);
            for (AcDb::Intersect type : {AcDb::kOnBothOperands, AcDb::kExtendThis}) {
                // The points are collected but not judged here; only the answers are.
                AcGePoint3dArray inSpace, seen;
                const Acad::ErrorStatus spaceAnswer =
                    a.entity->intersectWith(b.entity, type, inSpace);
                const Acad::ErrorStatus planeAnswer =
                    a.entity->intersectWith(b.entity, type, plane, seen);
                // Having no solution for a pair is an accepted answer; any other error is not.
                EXPECT_TRUE(spaceAnswer == Acad::eOk || spaceAnswer == Acad::eNotImplemented)
                    << spaceAnswer;
                // The form with a plane may also answer eNotDone, which the form in space may not.
                EXPECT_TRUE(planeAnswer == Acad::eOk || planeAnswer == Acad::eNotImplemented ||
                            planeAnswer == Acad::eNotDone)
                    << planeAnswer;
            }
        }
    }
}

} // namespace
