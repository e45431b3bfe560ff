// The host entities' own grips, grip drags, stretches, extents, object
// snaps and explode.
#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSolid.h"
#include "host/db/AcDbText.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ge/AcGeMatrix3d.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
// Half way along a quarter circle of radius 2 both coordinates are 2 cos 45° = √2. It is not
// constexpr because std::sqrt is not guaranteed to be.
const double kRoot2 = std::sqrt(2.0);

using Points = std::vector<AcGePoint3d>;
using Factory = std::function<AcDbEntity*()>;

AcDbEntity* newLine() {
    return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
}
/// A quarter circle of radius 2 about the origin, from the X axis to the Y axis.
AcDbEntity* newQuarterArc() {
    // Its middle grip is at (√2, √2) and its chord runs from (2, 0) to (0, 2) through (1, 1). The
    // arc drags below are worked out from these points.
    return new AcDbArc(AcGePoint3d(0, 0, 0), /*radius=*/2.0, /*startAngle=*/0.0, kPi / 2);
}
AcDbEntity* newCircle() {
    return new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, /*radius=*/1.0);
}
AcDbEntity* newTriangle() {
    // Three corners are given, but a solid has four: the fourth repeats the third, which is why
    // (0, 2, 0) appears twice among its grips.
    return new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(0, 2, 0));
}
AcDbEntity* newText() {
    return new AcDbText(AcGePoint3d(3, 4, 0), L"AB", AcDbObjectId(), /*height=*/2.0);
}
/// newText, slanted by `oblique`, with the generation flags `flags` (2
/// backward, 4 upside down) as a drawing file gives them.
AcDbEntity* newMirroredText(Adesk::Int16 flags, double oblique = 0.0) {
    // Takes the way through DXF: a plain text is filed, a second group 71 is added behind its own
    // data, and the result is read into a new text. The later group is the one that counts.
    AcDbText written(AcGePoint3d(3, 4, 0), L"AB", AcDbObjectId(), /*height=*/2.0);
    EXPECT_EQ(written.setOblique(oblique), Acad::eOk);
    DxfMemoryFiler filer;
    EXPECT_EQ(written.dxfOut(&filer), Acad::eOk);
    filer.writeInt16(static_cast<AcDb::DxfCode>(71), flags);
    filer.rewind();
    auto* text = new AcDbText();
    EXPECT_EQ(text->dxfIn(&filer), Acad::eOk);
    return text;
}
/// (0,0) straight to (4,0), then a counter-clockwise half circle through
/// (5,1) to (4,2).
AcDbPolyline* newBentPolyline() {
    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
    // The bulge belongs to the segment that starts at this vertex. The last vertex has none, so
    // closing the polyline adds a straight side unless a test gives it one.
    polyline->addVertexAt(/*index=*/1, AcGePoint2d(4, 0), /*bulge=*/1.0);
    polyline->addVertexAt(/*index=*/2, AcGePoint2d(4, 2));
    return polyline;
}
AcDb3dPolyline* new3dPolyline(Adesk::Boolean closed = Adesk::kFalse) {
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(1, 2, 3));
    points.append(AcGePoint3d(4, 0, 1));
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, points, closed);
}

// Returns the grips in the entity's order, which is what the index lists in the drag cases refer
// to. The modes and ids are only there because the call needs them.
Points gripsOf(const AcDbEntity& entity) {
    AcGePoint3dArray points;
    AcDbIntArray modes;
    AcDbIntArray ids;
    EXPECT_EQ(entity.getGripPoints(points, modes, ids), Acad::eOk);
    return Points(points.begin(), points.end());
}

AcDbIntArray indexList(const std::vector<int>& indices) {
    AcDbIntArray list;
    for (const int index : indices)
        list.append(index);
    return list;
}

// Compares in order and returns an assertion result, so a failure names the first point that
// differs. The sizes are checked first because the loop indexes both lists.
testing::AssertionResult samePoints(const Points& actual, const Points& expected) {
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << actual.size() << " points, expected " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i) {
        if (testing::AssertionResult near = getest::near(actual[i], expected[i]); !near)
            return near << " (point " << i << ")";
    }
    return testing::AssertionSuccess();
}

TEST(HostEntityGrips, EachEntityOffersItsCharacteristicPoints) {
    struct Case {
        const char* name;
        Factory make;
        Points grips;
    };
    // These lists also fix the meaning of the grip indices used further down: for an arc 0 is the
    // start, 1 the middle, 2 the end and 3 the centre, and for a circle 0 is the centre and 1 to 4
    // the quadrants.
    const Case cases[] = {
        {"LineEnds", newLine, {{0, 0, 0}, {4, 0, 0}}},
        {"ArcStartMiddleEndCentre",
         newQuarterArc,
         {{2, 0, 0}, {kRoot2, kRoot2, 0}, {0, 2, 0}, {0, 0, 0}}},
        {"CircleCentreAndQuadrants",
         newCircle,
         {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 0}}},
        {"SolidCornersInStoredOrder", newTriangle, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 2, 0}}},
        {"TextPosition", newText, {{3, 4, 0}}},
        {"PolylineVerticesAndArcMiddles",
         newBentPolyline,
         {{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {4, 2, 0}}},
        {"PolylineClosingArc",
         [] {
             AcDbPolyline* polyline = newBentPolyline();
             // The closing side runs from (4, 2) to (0, 0) around (2, 1). Its half chord (-2, -1),
             // turned a quarter and scaled by the bulge of -1, gives the offset (1, -2), so the
             // middle grip is at (3, -1).
             polyline->setBulgeAt(/*index=*/2, /*bulge=*/-1.0);
             polyline->setClosed(Adesk::kTrue);
             return polyline;
         },
         {{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {4, 2, 0}, {3, -1, 0}}},
        {"3dPolylineVertices", [] { return new3dPolyline(); }, {{0, 0, 0}, {1, 2, 3}, {4, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AcDbEntity> entity(c.make());
        EXPECT_TRUE(samePoints(gripsOf(*entity), c.grips));
        // The grips and the stretch points are asked for separately but must agree in number and
        // order, so one index means the same point in both move calls.
        AcGePoint3dArray stretchPoints;
        EXPECT_EQ(entity->getStretchPoints(stretchPoints), Acad::eOk);
        EXPECT_TRUE(samePoints(Points(stretchPoints.begin(), stretchPoints.end()), c.grips))
            << "the stretch points are the grips";
    }
}

// A refused drag must leave the grips exactly where they were, also when only one of the listed
// grips cannot be moved.
TEST(HostEntityGrips, DraggingGripsReshapesTheEntityOrIsRefusedWithoutChange) {
    struct Case {
        const char* name;
        Factory make;
        // Positions in the list that getGripPoints returns. A row may name several, such as an
        // arc's centre together with its start, where the expected result is a single move of the
        // whole arc.
        std::vector<int> indices;
        AcGeVector3d offset;
        Acad::ErrorStatus status;
        Points gripsAfter;
    };
    // Flattening the arc to pass (1.5, 1.5) puts its centre at (0.25, 0.25), which is √3.125 from
    // all three points. The circle's quadrant goes to (1, 3, 4), but only the distance in its
    // plane counts, so the radius is 2. Moving the polyline's second vertex to (5, 0) with the
    // bulge kept puts the arc's middle at (4.5, 1) + (1, 0.5).
    const Case cases[] = {
        {"LineEnd", newLine, {1}, {0, 3, 0}, Acad::eOk, {{0, 0, 0}, {4, 3, 0}}},
        {"LineIndexPastTheGrips",
         newLine,
         {2},
         {0, 3, 0},
         Acad::eInvalidInput,
         {{0, 0, 0}, {4, 0, 0}}},
        {"ArcMiddleFlattensTheArc",
         newQuarterArc,
         {1},
         {1.5 - kRoot2, 1.5 - kRoot2, 0},
         Acad::eOk,
         {{2, 0, 0}, {1.5, 1.5, 0}, {0, 2, 0}, {0.25, 0.25, 0}}},
        // Dragged past the chord the arc turns the other way: its start and
        // end change places and it still runs counter-clockwise.
        {"ArcMiddleAcrossTheChord",
         newQuarterArc,
         {1},
         {0.5 - kRoot2, 0.5 - kRoot2, 0},
         Acad::eOk,
         {{0, 2, 0}, {0.5, 0.5, 0}, {2, 0, 0}, {1.75, 1.75, 0}}},
        {"ArcCentreMovesTheArc",
         newQuarterArc,
         {3, 0},
         {1, 1, 0},
         Acad::eOk,
         {{3, 1, 0}, {1 + kRoot2, 1 + kRoot2, 0}, {1, 3, 0}, {1, 1, 0}}},
        {"ArcMiddleOntoTheChord",
         newQuarterArc,
         {1},
         {1 - kRoot2, 1 - kRoot2, 0},
         Acad::eInvalidInput,
         {{2, 0, 0}, {kRoot2, kRoot2, 0}, {0, 2, 0}, {0, 0, 0}}},
        {"CircleQuadrantSetsTheRadius",
         newCircle,
         {2},
         {0, 1, 4},
         Acad::eOk,
         {{1, 1, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}, {1, -1, 0}}},
        {"CircleQuadrantOntoTheCentre",
         newCircle,
         {1},
         {-1, 0, 0},
         Acad::eInvalidInput,
         {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 0}}},
        {"CircleCentre",
         newCircle,
         {0, 4},
         {1, 0, 0},
         Acad::eOk,
         {{2, 1, 0}, {3, 1, 0}, {2, 2, 0}, {1, 1, 0}, {2, 0, 0}}},
        {"SolidCornerMakesAQuadrilateral",
         newTriangle,
         {3},
         {1, 1, 0},
         Acad::eOk,
         {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 3, 0}}},
        {"TextMoves", newText, {0}, {1, 0, 0}, Acad::eOk, {{4, 4, 0}}},
        {"TextNegativeIndex", newText, {-1}, {1, 0, 0}, Acad::eInvalidInput, {{3, 4, 0}}},
        {"PolylineVertexKeepsTheBulge",
         newBentPolyline,
         {1},
         {1, 0, 0},
         Acad::eOk,
         {{0, 0, 0}, {5, 0, 0}, {5.5, 1.5, 0}, {4, 2, 0}}},
        {"PolylineOffsetAlongTheNormalIsDropped",
         newBentPolyline,
         {0},
         {1, 0, 5},
         Acad::eOk,
         {{1, 0, 0}, {4, 0, 0}, {5, 1, 0}, {4, 2, 0}}},
        {"PolylineArcMiddleBendsTheSegment",
         newBentPolyline,
         {2},
         {-0.5, 0, 0},
         Acad::eOk,
         {{0, 0, 0}, {4, 0, 0}, {4.5, 1, 0}, {4, 2, 0}}},
        {"PolylineArcMiddleOntoTheChordStraightensIt",
         newBentPolyline,
         {2},
         {-1, 0, 0},
         Acad::eOk,
         {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}}},
        {"PolylineArcMiddleBeyondAnEnd",
         newBentPolyline,
         {2, 0},
         {-1, 2, 0},
         Acad::eInvalidInput,
         {{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {4, 2, 0}}},
        {"3dPolylineVertex",
         [] { return new3dPolyline(); },
         {1},
         {0, 0, 1},
         Acad::eOk,
         {{0, 0, 0}, {1, 2, 4}, {4, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AcDbEntity> entity(c.make());
        // In the row that drags an arc middle beyond an end, the point lands at (4, 3), in line
        // with the chord but outside it, where no bulge fits. The first vertex is listed too and
        // must stay put as well.
        EXPECT_EQ(entity->moveGripPointsAt(indexList(c.indices), c.offset), c.status);
        EXPECT_TRUE(samePoints(gripsOf(*entity), c.gripsAfter));
    }
}

// Listing all the points must carry the entity along without a change of shape, while listing one
// acts like a drag of that grip and leaves the other vertices in place.
TEST(HostEntityGrips, StretchingEveryPointMovesTheEntityAndSomeDragsThoseGrips) {
    struct Case {
        const char* name;
        Factory make;
        std::vector<int> indices;
        Points gripsAfter;
    };
    const AcGeVector3d offset(1, 2, 0);
    const Case cases[] = {
        {"WholeArc",
         newQuarterArc,
         {0, 1, 2, 3},
         {{3, 2, 0}, {1 + kRoot2, 2 + kRoot2, 0}, {1, 4, 0}, {1, 2, 0}}},
        {"WholeText", newText, {0}, {{4, 6, 0}}},
        {"WholeSolid", newTriangle, {0, 1, 2, 3}, {{1, 2, 0}, {3, 2, 0}, {1, 4, 0}, {1, 4, 0}}},
        {"PolylineStart", newBentPolyline, {0}, {{1, 2, 0}, {4, 0, 0}, {5, 1, 0}, {4, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AcDbEntity> entity(c.make());
        EXPECT_EQ(entity->moveStretchPointsAt(indexList(c.indices), offset), Acad::eOk);
        EXPECT_TRUE(samePoints(gripsOf(*entity), c.gripsAfter));
    }
}

TEST(HostEntityGrips, ExtentsHoldTheWholeEntity) {
    struct Case {
        const char* name;
        Factory make;
        Acad::ErrorStatus status;
        AcGePoint3d min;
        AcGePoint3d max;
    };
    // An arc reaches past its ends where it crosses an axis direction: from 45 to 135 degrees it
    // passes the top, so the largest y is 2 and not √2. One from 270 to 90 degrees passes angle 0
    // and reaches x = 1. The slanted text's top shifts by 2 tan 45° = 2, from 0.6 to -1.4.
    const Case cases[] = {
        {"Line",
         [] { return new AcDbLine(AcGePoint3d(4, 0, 1), AcGePoint3d(0, 3, 0)); },
         Acad::eOk,
         {0, 0, 0},
         {4, 3, 1}},
        {"QuarterArcIsItsEnds", newQuarterArc, Acad::eOk, {0, 0, 0}, {2, 2, 0}},
        {"ArcOverItsTop",
         [] { return new AcDbArc(AcGePoint3d(0, 0, 0), /*radius=*/2.0, kPi / 4, 3 * kPi / 4); },
         Acad::eOk,
         {-kRoot2, kRoot2, 0},
         {kRoot2, 2, 0}},
        {"ArcThroughAngleZero",
         [] { return new AcDbArc(AcGePoint3d(0, 0, 0), /*radius=*/1.0, 3 * kPi / 2, kPi / 2); },
         Acad::eOk,
         {0, -1, 0},
         {1, 1, 0}},
        {"CircleStandingUp",
         [] { return new AcDbCircle(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis, /*radius=*/2.0); },
         Acad::eOk,
         {1, 0, 1},
         {1, 4, 5}},
        {"Solid", newTriangle, Acad::eOk, {0, 0, 0}, {2, 2, 0}},
        // Two characters of 0.6 times the height each, one height high.
        {"Text", newText, Acad::eOk, {3, 4, 0}, {5.4, 6, 0}},
        // A mirrored text runs back from its position, or hangs below it.
        {"TextBackward", [] { return newMirroredText(2); }, Acad::eOk, {0.6, 4, 0}, {3, 6, 0}},
        {"TextUpsideDown", [] { return newMirroredText(4); }, Acad::eOk, {3, 2, 0}, {5.4, 4, 0}},
        {"TextBackwardAndUpsideDown",
         [] { return newMirroredText(6); },
         Acad::eOk,
         {0.6, 2, 0},
         {3, 4, 0}},
        // The slant turns back with the run: the top leans to the left.
        {"TextSlantedAndBackward",
         [] { return newMirroredText(2, /*oblique=*/kPi / 4); },
         Acad::eOk,
         {-1.4, 4, 0},
         {3, 6, 0}},
        {"TextWithDescendersTurned",
         [] {
             // Turned by 90 degrees the text runs up, from y = 1 over 2 × 0.6 × 2 = 2.4 to 3.4,
             // and its height points to -X, reaching x = -1. The descenders reach a quarter of the
             // height to the other side, x = 1.5.
             return new AcDbText(AcGePoint3d(1, 1, 0), L"gy", AcDbObjectId(), /*height=*/2.0,
                                 kPi / 2);
         },
         Acad::eOk,
         {-1, 1, 0},
         {1.5, 3.4, 0}},
        {"EmptyText", [] { return new AcDbText(); }, Acad::eDegenerateGeometry, {}, {}},
        {"PolylineWithItsArcBulge", newBentPolyline, Acad::eOk, {0, 0, 0}, {5, 2, 0}},
        {"EmptyPolyline", [] { return new AcDbPolyline(); }, Acad::eDegenerateGeometry, {}, {}},
        {"3dPolyline", [] { return new3dPolyline(); }, Acad::eOk, {0, 0, 0}, {4, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AcDbEntity> entity(c.make());
        AcDbExtents extents;
        EXPECT_EQ(entity->getGeomExtents(extents), c.status);
        if (c.status != Acad::eOk) {
            // An entity without geometry must not leave a stray point in the box, since a caller
            // may go on to merge it with others. The rows' own corners are only placeholders here,
            // so the comparison below is skipped.
            EXPECT_TRUE(extents.isEmpty());
            continue;
        }
        EXPECT_TRUE(getest::near(extents.minPoint(), c.min));
        EXPECT_TRUE(getest::near(extents.maxPoint(), c.max));
    }
}

TEST(HostEntityGrips, ObjectSnapsFindEndsMiddlesAndCentres) {
    struct Case {
        const char* name;
        Factory make;
        AcDb::OsnapMode mode;
        Points snaps;
    };
    // A mode that does not suit the entity is not an error: the call still returns eOk and adds no
    // points. The perpendicular from (1, 4) meets the circle about (1, 1) straight below, at (1,
    // 2), and the nearest point to the pick at (3, 1) is (2, 1).
    const Case cases[] = {
        {"LineEnds", newLine, AcDb::kOsModeEnd, {{0, 0, 0}, {4, 0, 0}}},
        {"LineMiddle", newLine, AcDb::kOsModeMid, {{2, 0, 0}}},
        {"LineHasNoCentre", newLine, AcDb::kOsModeCen, {}},
        {"ArcEnds", newQuarterArc, AcDb::kOsModeEnd, {{2, 0, 0}, {0, 2, 0}}},
        {"ArcMiddle", newQuarterArc, AcDb::kOsModeMid, {{kRoot2, kRoot2, 0}}},
        {"ArcCentre", newQuarterArc, AcDb::kOsModeCen, {{0, 0, 0}}},
        {"CircleCentre", newCircle, AcDb::kOsModeCen, {{1, 1, 0}}},
        {"CircleHasNoEnds", newCircle, AcDb::kOsModeEnd, {}},
        {"CircleQuadrants",
         newCircle,
         AcDb::kOsModeQuad,
         {{2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 0}}},
        // Picked at (3, 1), the last point at (1, 4).
        {"CircleNearestToThePick", newCircle, AcDb::kOsModeNear, {{2, 1, 0}}},
        {"CirclePerpendicularFromTheLastPoint", newCircle, AcDb::kOsModePerp, {{1, 2, 0}}},
        {"PolylineVertices", newBentPolyline, AcDb::kOsModeEnd, {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}}},
        {"PolylineSegmentMiddles", newBentPolyline, AcDb::kOsModeMid, {{2, 0, 0}, {5, 1, 0}}},
        {"PolylineArcCentres", newBentPolyline, AcDb::kOsModeCen, {{4, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AcDbEntity> entity(c.make());
        AcGePoint3dArray snaps;
        AcDbIntArray geomIds;
        // The pick point comes before the last point. Swapping them would give the nearest and
        // perpendicular rows each other's answers.
        EXPECT_EQ(entity->getOsnapPoints(c.mode, 0, AcGePoint3d(3, 1, 0), AcGePoint3d(1, 4, 0),
                                         AcGeMatrix3d::kIdentity, snaps, geomIds),
                  Acad::eOk);
        EXPECT_TRUE(samePoints(Points(snaps.begin(), snaps.end()), c.snaps));
    }
}

/// Takes the explode's output into owners, so nothing leaks when a check fails.
std::vector<std::unique_ptr<AcDbEntity>> takePieces(const AcDbVoidPtrArray& pieces) {
    // The array holds bare pointers and the caller must delete what explode put there. After this
    // call the owners do that, so the array's pointers must not be deleted again.
    std::vector<std::unique_ptr<AcDbEntity>> owned;
    for (void* piece : pieces)
        owned.emplace_back(static_cast<AcDbEntity*>(piece));
    return owned;
}

/// Start, middle (by parameter) and end of a curve.
Points curvePoints(const AcDbCurve& curve) {
    double startParam = 0.0;
    double endParam = 0.0;
    curve.getStartParam(startParam);
    curve.getEndParam(endParam);
    Points points(3);
    curve.getStartPoint(points[0]);
    // Halfway in parameter is also halfway in length for a line and for a circular arc, the two
    // kinds of piece used here. This point tells an arc from its chord and shows to which side it
    // bends.
    curve.getPointAtParam((startParam + endParam) / 2.0, points[1]);
    curve.getEndPoint(points[2]);
    return points;
}

TEST(HostEntityGrips, APolylineExplodesIntoALineOrArcPerSegmentWithItsProperties) {
    // With the vertices added below there are five segments: a line, an arc, a line, one of no
    // length and the closing arc. Four pieces are therefore expected.
    const std::unique_ptr<AcDbPolyline> polyline(newBentPolyline());
    polyline->addVertexAt(/*index=*/3, AcGePoint2d(0, 2)); // then a segment of no length, left out,
    polyline->addVertexAt(/*index=*/4, AcGePoint2d(0, 2),
                          /*bulge=*/-1.0); // and a clockwise half circle back to the start
    // Must be closed for the last vertex's bulge to have a segment: it shapes the side from (0, 2)
    // back to (0, 0).
    polyline->setClosed(Adesk::kTrue);
    polyline->setColorIndex(3);
    AcDbVoidPtrArray pieces;
    pieces.append(nullptr); // what the caller had stays in front

    ASSERT_EQ(polyline->explode(pieces), Acad::eOk);
    // The null entry plus four pieces. The check must stop the test, because the entries are
    // accessed by index below.
    ASSERT_EQ(pieces.length(), 5);
    EXPECT_EQ(pieces[0], nullptr);
    // The caller's own entry is taken out first, so that the owners line up one to one with the
    // expected pieces.
    pieces.removeAt(0);
    const auto owned = takePieces(pieces);

    struct Expected {
        bool isArc;
        Points points;
    };
    const Expected expected[] = {
        {false, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}},
        {true, {{4, 0, 0}, {5, 1, 0}, {4, 2, 0}}},
        {false, {{4, 2, 0}, {2, 2, 0}, {0, 2, 0}}},
        // The clockwise arc comes out about the reversed normal, still
        // running from (0,2) through (1,1) to (0,0).
        {true, {{0, 2, 0}, {1, 1, 0}, {0, 0, 0}}},
    };
    ASSERT_EQ(owned.size(), std::size(expected));
    for (size_t i = 0; i < owned.size(); ++i) {
        SCOPED_TRACE(i);
        const AcDbCurve* curve = AcDbCurve::cast(owned[i].get());
        ASSERT_NE(curve, nullptr);
        // Tests the class in both directions: a straight segment must not come out as an arc, nor
        // an arc as a line.
        EXPECT_EQ(AcDbArc::cast(curve) != nullptr, expected[i].isArc);
        EXPECT_TRUE(samePoints(curvePoints(*curve), expected[i].points));
        EXPECT_EQ(curve->colorIndex(), 3);
        EXPECT_TRUE(curve->objectId().isNull()) << "the pieces are in no database";
    }
}

TEST(HostEntityGrips, ExplodeAnswersForEachKindOfEntity) {
    struct Case {
        const char* name;
        Factory make;
        Acad::ErrorStatus status;
        int pieces;
    };
    // Two answers mean that nothing came out: eNotDone for a polyline with too few vertices to
    // have a segment, and eNotApplicable for kinds of entity that do not explode at all. The
    // closed polyline of three vertices gives three lines, the third back to its start.
    const Case cases[] = {
        {"ClosedThreeDPolylineGivesALinePerSide", [] { return new3dPolyline(Adesk::kTrue); },
         Acad::eOk, 3},
        {"OneVertexPolylineGivesNothing",
         [] {
             auto* polyline = new AcDbPolyline();
             polyline->addVertexAt(/*index=*/0, AcGePoint2d(1, 1));
             return polyline;
         },
         Acad::eNotDone, 0},
        {"LineIsRefused", newLine, Acad::eNotApplicable, 0},
        {"TextIsRefused", newText, Acad::eNotApplicable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AcDbEntity> entity(c.make());
        AcDbVoidPtrArray pieces;
        EXPECT_EQ(entity->explode(pieces), c.status);
        // Taken over whatever the status was, so pieces handed out beside an error are counted and
        // still deleted.
        const auto owned = takePieces(pieces);
        EXPECT_EQ(static_cast<int>(owned.size()), c.pieces);
        for (const auto& piece : owned)
            EXPECT_NE(AcDbLine::cast(piece.get()), nullptr);
    }
}

} // namespace
