// The arrow and cross markers on the recording draw: their glyphs at a view
// height, their constructors and edits, the cross's object snap, and a marker
// saved with a drawing.
#include "bar/markers/MarkerGlyph.h"

#include "bar/markers/MarkerClasses.h"
#include "bar/markers/OmCbArrow.h"
#include "bar/markers/OmCbCross.h"
#include "core/DatabaseUtilities.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BothForms.h"
#include "tests/support/DrawingFiles.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/ActiveViewport.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

const AcGeVector3d kUp = AcGeVector3d::kZAxis;

// Works through the vector from a to b because two points can't be added. The arrow test uses it
// for the middle of a head's back edge and of the shaft's two ends, so lengths are measured along
// the axis whatever the width.
AcGePoint3d middle(const AcGePoint3d& a, const AcGePoint3d& b) {
    return a + (b - a) / 2.0;
}

// Each test draws markers through the recorder at a known view height and reads the recorded
// geometry back. At height 350 an arrow's glyph size is 350 / 35 = 10 and a cross's is 350 / 70 =
// 5, and the expected coordinates follow from these. The view height and the working database are
// process-wide, so a test that changes them must leave them as the next one expects.
class MarkerGlyph : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before a test creates or files a marker, since the host knows custom classes
        // only once they are registered.
        registerMarkerClasses();
        hostActiveViewport().height = 350.0;
    }
    void TearDown() override { hostActiveViewport() = ActiveViewport(); }

    /// Draws the marker as the host does and answers its one shell.
    const RecordedPrimitive* drawShell(AcDbEntity& marker) {
        // Drops the previous drawing, so the count below covers this marker alone. The returned
        // pointer refers to recorded data, so callers read what they need before drawing again.
        recorder.clear();
        recorder.draw(&marker);
        const auto shells = recorder.primitivesOfKind(RecordedKind::shell);
        EXPECT_EQ(shells.size(), 1u);
        // Null lets a caller stop with ASSERT_NE when nothing was drawn; the EXPECT above has
        // already recorded the failure.
        return shells.empty() ? nullptr : shells[0];
    }

    BarDrawing drawing;
    RecordingDraw recorder;
};

TEST_F(MarkerGlyph, ArrowGlyphsByStyleAtViewSize350) {
    // The glyph size is 350 / 35 = 10. A head is h long and 1.2h wide; the
    // shaft runs from the head's back to the far end.
    const AcGePoint3d at(2, 3, 0);
    struct Case {
        const char* name;
        Adesk::Int32 style;
        double span; // distance to the second point along X
        size_t vertices;
        std::vector<Adesk::Int32> faces;
        AcGePoint3d tip;
        double head;
        double shaft;
    };
    // Each face is a vertex count followed by that many indices: a triangle 0 1 2 for the head,
    // then a quad 3 4 5 6 for the shaft. The two-headed list adds a triangle 7 8 9 whose tip is
    // vertex 9.
    const std::vector<Adesk::Int32> oneHead = {3, 0, 1, 2, 4, 3, 4, 5, 6};
    const std::vector<Adesk::Int32> twoHeads = {3, 0, 1, 2, 4, 3, 4, 5, 6, 3, 7, 8, 9};
    // Styles 0 and 1 have a zero span because their length comes from the glyph size alone: head
    // 10 plus shaft 10 puts the tip of style 1 at 20. For style 2, a span of 30 gives heads of 30
    // / 3 = 10, while 90 / 3 = 30 is held to 10, leaving a shaft of 90 - 2 * 10 = 70. Style 3 has
    // one head, so 90 - 10 = 80 remains.
    const Case cases[] = {
        {"EndingAtThePoint", 0, 0, 7, oneHead, at, 10, 10},
        {"StartingAtThePoint", 1, 0, 7, oneHead, at + AcGeVector3d(20, 0, 0), 10, 10},
        {"DoubleHeadsAreAThirdOfTheSpan", 2, 30, 10, twoHeads, at + AcGeVector3d(30, 0, 0), 10, 10},
        {"DoubleHeadsStopAtTheGlyphSize", 2, 90, 10, twoHeads, at + AcGeVector3d(90, 0, 0), 10, 70},
        {"ToTheSecondPoint", 3, 90, 7, oneHead, at + AcGeVector3d(90, 0, 0), 10, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double angle = 0.0;
        const Adesk::Int16 color = 3;
        OmCbArrow arrow(at, at + AcGeVector3d(c.span, 0, 0), kUp, &angle, &color, &c.style);

        const RecordedPrimitive* shell = drawShell(arrow);

        ASSERT_NE(shell, nullptr);
        ASSERT_EQ(shell->points.size(), c.vertices);
        EXPECT_EQ(shell->surface().faceList, c.faces);
        // One colour per face: seven vertices mean two faces, ten mean three.
        EXPECT_EQ(shell->surface().faceData.colors, std::vector<short>(c.vertices == 7 ? 2 : 3, 3));
        EXPECT_TRUE(shell->surface().edgeData.colors.empty());
        EXPECT_TRUE(shell->surface().vertexData.normals.empty());
        EXPECT_TRUE(shell->surface().autoGenerateNormals);
        EXPECT_EQ(shell->traits.fillType, kAcGiFillAlways);
        const std::vector<AcGePoint3d>& v = shell->points;
        expectNear(v[0], c.tip);
        EXPECT_NEAR(v[0].distanceTo(middle(v[1], v[2])), c.head, 1e-9);
        EXPECT_NEAR(v[1].distanceTo(v[2]), 1.2 * c.head, 1e-9);
        EXPECT_NEAR(middle(v[3], v[4]).distanceTo(middle(v[5], v[6])), c.shaft, 1e-9);
        if (c.style == OmCbArrow::kStyleDouble) {
            // The second head points back at the first point, so the arrow spans exactly from one
            // given point to the other.
            expectNear(v[9], at);
            EXPECT_NEAR(v[9].distanceTo(middle(v[7], v[8])), c.head, 1e-9);
        }
    }
}

TEST_F(MarkerGlyph, CrossGlyphIsAFilledPlusOrTimesWithRoundedEnds) {
    // The glyph size is 350 / 70 = 5: arms from -5 to 5, 1 wide, with
    // caps reaching 5.25.
    const AcGePoint3d at(10, 20, 0);
    for (const bool diagonal : {false, true}) {
        SCOPED_TRACE(diagonal);
        OmCbCross cross(at, kUp, /*colorIndex=*/5, diagonal);

        const RecordedPrimitive* shell = drawShell(cross);

        ASSERT_NE(shell, nullptr);
        ASSERT_EQ(shell->points.size(), 16u);
        // The three quads use vertices 0 to 11 only; 12 to 15 belong to no face. Two of them list
        // their last pair swapped, as in 0 1 3 2, so that the outline runs round the quad without
        // crossing itself.
        EXPECT_EQ(shell->surface().faceList,
                  (std::vector<Adesk::Int32>{4, 0, 1, 3, 2, 4, 4, 5, 6, 7, 4, 8, 9, 11, 10}));
        EXPECT_EQ(shell->surface().faceData.colors, (std::vector<short>{5, 5, 5}));
        const AcGeMatrix3d turn =
            diagonal ? AcGeMatrix3d::rotation(std::numbers::pi / 4, kUp) : AcGeMatrix3d();
        // Turns the offset before adding the point, so the cross rotates about its own point and
        // not about the world origin. For the diagonal form, (-5, 0.5) becomes about (-3.889,
        // -3.182) from that point.
        auto expected = [&](double x, double y) { return at + turn * AcGeVector3d(x, y, 0); };
        expectNear(shell->points[0], expected(-5, 0.5));
        expectNear(shell->points[11], expected(5, -0.5));
        expectNear(shell->points[4], expected(-0.5, 5));
        const auto arcs = recorder.primitivesOfKind(RecordedKind::circularArcThreePoints);
        ASSERT_EQ(arcs.size(), 4u);
        const AcGePoint3d capTips[] = {expected(-5.25, 0), expected(0, 5.25), expected(0, -5.25),
                                       expected(5.25, 0)};
        // The middle one of an arc's three points is the outermost point of the cap. The chord
        // type closes the arc with a straight line, so the fill covers just the rounded end.
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(arcs[k]->arcType, kAcGiArcChord);
            EXPECT_EQ(arcs[k]->traits.fillType, kAcGiFillAlways);
            expectNear(arcs[k]->points[1], capTips[k]);
        }
    }
}

TEST_F(MarkerGlyph, ZoomingOutDoublesBothGlyphsAtTheNextDrawing) {
    // Both at their defaults: at the origin, upright, the arrow of style 0.
    OmCbArrow arrow;
    OmCbCross cross;
    const struct {
        const char* name;
        AcDbEntity* marker;
        int farVertex; // the vertex farthest out along -X
    } cases[] = {{"Arrow", &arrow, 5}, {"Cross", &cross, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each marker, because the case before leaves the height at 700.
        hostActiveViewport().height = 350.0;
        // The vertex lies at negative X, so the sign is flipped to get a length: 20 for the arrow
        // and 5 for the cross, then 40 and 10 at height 700. The same object is drawn twice, which
        // shows that the size is worked out at drawing time, not fixed at construction.
        const double before = -drawShell(*c.marker)->points[c.farVertex].x;
        hostActiveViewport().height = 700.0;
        const double after = -drawShell(*c.marker)->points[c.farVertex].x;
        EXPECT_NEAR(after, 2.0 * before, 1e-9);
    }
}

TEST_F(MarkerGlyph, WithoutAReadableViewSizeAMarkerKeepsItsLastSizeOrDrawsNothing) {
    OmCbArrow drawnArrow;
    OmCbCross drawnCross;
    OmCbArrow newArrow;
    OmCbCross newCross;
    // Drawing these two while the view size is readable gives them a size to fall back on; the two
    // new markers stay undrawn until it is gone.
    const double arrowLength = -drawShell(drawnArrow)->points[5].x;
    const double crossArm = -drawShell(drawnCross)->points[0].x;
    // VIEWSIZE cannot be read while no drawing is open.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);

    EXPECT_NEAR(-drawShell(drawnArrow)->points[5].x, arrowLength, 1e-12);
    EXPECT_NEAR(-drawShell(drawnCross)->points[0].x, crossArm, 1e-12);
    for (AcDbEntity* marker : std::initializer_list<AcDbEntity*>{&newArrow, &newCross}) {
        // Draws directly, since drawShell would report a failure when no shell is recorded.
        recorder.clear();
        recorder.draw(marker);
        EXPECT_TRUE(recorder.primitives().empty());
    }
    // Only EXPECT checks stand between the two calls, so a failed one still reaches this line. An
    // ASSERT there would return early and leave no working database.
    acdbHostApplicationServices()->setWorkingDatabase(&drawing.db);
}

TEST_F(MarkerGlyph, ArrowAngleFromItsConstructors) {
    const double given = 1.0;
    const Adesk::Int16 color = 7;
    struct Case {
        const char* name;
        Adesk::Int32 style;
        double angle;
    };
    // Normal Z: the plane frame is the world frame.
    const Case cases[] = {{"Style3PointsAtTheSecondPoint", 3, std::numbers::pi / 2},
                          {"Style1KeepsTheGivenAngle", 1, given}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second point lies along +Y, a quarter turn from X, so style 3 replaces the given 1.0
        // with π/2.
        OmCbArrow arrow({0, 0, 0}, {0, 10, 0}, kUp, &given, &color, &c.style);
        EXPECT_NEAR(arrow.angle(), c.angle, 1e-12);
    }
    // The direction (0, -3, 0) is -π/2 from X and comes back as 3π/2; its length plays no part.
    OmCbArrow along({0, 0, 0}, kUp, AcGeVector3d(0, -3, 0), &color, &cases[1].style);
    EXPECT_NEAR(along.angle(), 1.5 * std::numbers::pi, 1e-12) << "measured into [0, 2π)";
}

TEST_F(MarkerGlyph, ReverseAddsHalfATurnAndWrapsAtAFullTurn) {
    const double start = 4.0;
    const Adesk::Int16 color = 7;
    const Adesk::Int32 style = 0;
    OmCbArrow arrow(AcGePoint3d::kOrigin, kUp, &start, &color, &style);

    arrow.reverse();
    // 4.0 plus half a turn is about 7.142, past a full turn, so it wraps to about 0.858. The
    // comparison is exact and depends on these shortened constants and their order;
    // std::numbers::pi would give a slightly different double.
    EXPECT_EQ(arrow.angle(), 4.0 + 3.14159265358979 - 6.28318530717958);
    arrow.reverse();
    // The second reversal gives about 0.858 + 3.142 = 4.0, below a full turn, so nothing is
    // subtracted.
    EXPECT_NEAR(arrow.angle(), 4.0, 1e-12);
}

TEST_F(MarkerGlyph, CrossSnapsToItsPointForSevenModesAndAnswersThreeForAll) {
    const AcGePoint3d at(4, 5, 6);
    OmCbCross cross(at, kUp, /*colorIndex=*/1, /*diagonal=*/false);
    for (int mode = AcDb::kOsModeEnd; mode <= AcDb::kOsModeNear; ++mode) {
        SCOPED_TRACE(mode);
        const bool snaps =
            mode != AcDb::kOsModeIntersec && mode != AcDb::kOsModePerp && mode != AcDb::kOsModeTan;
        AcGePoint3dArray points;
        AcDbIntArray geomIds;
        // The status is the same whether or not a point was added, so only the array tells if the
        // mode snapped.
        EXPECT_EQ(cross.getOsnapPoints(static_cast<AcDb::OsnapMode>(mode), 0, at, at,
                                       AcGeMatrix3d(), points, geomIds),
                  Acad::eInvalidInput);
        ASSERT_EQ(points.length(), snaps ? 1 : 0);
        if (snaps) {
            EXPECT_EQ(points[0], at);
        }
    }
}

TEST_F(MarkerGlyph, AMarkerSavedWithADrawingComesBackWithItsDefaults) {
    // Every value here differs from the default, so the checks on the reopened arrow can tell a
    // default from a value that was kept.
    const double angle = 2.0;
    const Adesk::Int16 color = 2;
    const Adesk::Int32 style = OmCbArrow::kStyleDouble;
    AcDbObjectId arrowId;
    ASSERT_EQ(appendToSpace(new OmCbArrow({5, 5, 0}, {9, 5, 0}, kUp, &angle, &color, &style),
                            &arrowId, L"*Model_Space", /*close=*/true, /*reuseOpen=*/false),
              Acad::eOk);
    const auto check = [&](const DrawingRoundTrip& trip, DrawingForm) {
        AcDbObjectId reopenedId;
        // Looks the arrow up by handle, which stays with the object through saving; an object id
        // is valid only in its own session's database.
        ASSERT_EQ(trip.reopened->getAcDbObjectId(reopenedId, false, arrowId.handle()), Acad::eOk);
        OmCbArrow* arrow = nullptr;
        ASSERT_EQ(acdbOpenObject(arrow, reopenedId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(arrow->angle(), 0.0);
        const RecordedPrimitive* shell = drawShell(*arrow);
        // Closed before the first ASSERT that could return, so a failure doesn't leave the arrow
        // open. The shell stays readable because the recorder holds it.
        arrow->close();
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->points.size(), 7u) << "style 0";
        expectNear(shell->points[0], AcGePoint3d::kOrigin);
        EXPECT_EQ(shell->surface().faceData.colors, (std::vector<short>{7, 7}));
    };
    forBothDrawingForms(drawing.db, DrawingTrip::opens, check);
}

} // namespace
