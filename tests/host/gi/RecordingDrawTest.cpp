// The recording draw: what tests of every drawing entity and the picture
// writer read. A record must carry the traits and transform of its own call,
// nested draws must neither lose primitives nor leak state into their caller,
// and calls the recorder cannot keep safely must leave no record.
#include "host/gi/RecordingDraw.h"

#include "host/gi/AcGiDrawable.h"
#include "host/gi/AcGiEdgeData.h"
#include "host/gi/AcGiFaceData.h"
#include "host/gi/AcGiSubEntityTraits.h"
#include "host/gi/AcGiVertexData.h"
#include "host/gi/AcGiViewport.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using getest::near;

/// A drawable whose drawing is given by the test.
class TestDrawable : public AcGiDrawable {
public:
    // By default nothing is drawn and the world draw reports itself complete, so a test sets just
    // the callbacks it needs.
    std::function<Adesk::Boolean(AcGiWorldDraw*)> onWorldDraw = [](AcGiWorldDraw*) {
        return Adesk::kTrue;
    };
    std::function<void(AcGiViewportDraw*)> onViewportDraw = [](AcGiViewportDraw*) {};

    Adesk::Boolean worldDraw(AcGiWorldDraw* draw) override { return onWorldDraw(draw); }
    void viewportDraw(AcGiViewportDraw* draw) override { onViewportDraw(draw); }
};

// The first point is the origin, so the first world point of a line drawn from this array shows
// directly the translation in force.
const AcGePoint3d kTwoPoints[2] = {{0, 0, 0}, {1, 0, 0}};

void drawLine(AcGiWorldDraw* draw) {
    draw->geometry().polyline(/*nbPoints=*/2, kTwoPoints);
}

AcGeMatrix3d translation(double x, double y, double z) {
    return AcGeMatrix3d::translation(AcGeVector3d(x, y, z));
}

// Traits are copied into a record when its primitive is drawn. A later setter must not reach back
// into earlier records, and a trait that was not set reads as its default.
TEST(RecordingDraw, KeepsTheTraitsInForceWithEachPrimitive) {
    RecordingDraw recorder;
    AcGiWorldDraw& draw = recorder.worldDraw();
    AcGiSubEntityTraits& traits = draw.subEntityTraits();
    const AcGePoint3d origin;

    traits.setSelectionMarker(10000);
    traits.setColor(1);
    draw.geometry().polyline(/*nbPoints=*/2, kTwoPoints);
    draw.geometry().polyline(/*nbPoints=*/2, kTwoPoints);
    traits.setSelectionMarker(10001);
    traits.setTrueColor(AcCmEntityColor(/*red=*/10, /*green=*/20, /*blue=*/30));
    traits.setFillType(kAcGiFillAlways);
    traits.setLineWeight(AcDb::kLnWt050);
    traits.setLineTypeScale(2.5);
    traits.setThickness(4.0);
    draw.geometry().circle(origin, /*radius=*/1.0, AcGeVector3d::kZAxis);
    traits.setSelectionMarker(10002); // no primitive follows

    const std::vector<RecordedPrimitive>& drawn = recorder.primitives();
    ASSERT_EQ(drawn.size(), 3u);
    // Both lines were drawn before fill, weight, type scale and thickness were set, so these must
    // still show the defaults although the circle's values were set on the same traits object.
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].traits.selectionMarker, 10000);
        EXPECT_EQ(drawn[i].traits.color.colorIndex(), 1);
        EXPECT_EQ(drawn[i].traits.fillType, kAcGiFillNever);
        EXPECT_EQ(drawn[i].traits.lineWeight, AcDb::kLnWtByLayer);
        EXPECT_EQ(drawn[i].traits.lineTypeScale, 1.0);
        EXPECT_EQ(drawn[i].traits.thickness, 0.0);
    }
    const RecordedTraits& circle = drawn[2].traits;
    EXPECT_EQ(circle.selectionMarker, 10001);
    EXPECT_EQ(circle.color, AcCmEntityColor(10, 20, 30));
    EXPECT_EQ(circle.fillType, kAcGiFillAlways);
    EXPECT_EQ(circle.lineWeight, AcDb::kLnWt050);
    EXPECT_EQ(circle.lineTypeScale, 2.5);
    EXPECT_EQ(circle.thickness, 4.0);

    // The list holds markers as they were set, not one entry per primitive: 10000 appears once
    // although two lines carry it, and 10002 appears although nothing was drawn with it.
    EXPECT_EQ(recorder.markers(), (std::vector<Adesk::LongPtr>{10000, 10001, 10002}));
    EXPECT_EQ(recorder.primitivesOfKind(RecordedKind::polyline).size(), 2u);
    ASSERT_EQ(recorder.primitivesOfKind(RecordedKind::circle).size(), 1u);
    // The filtered list points into the recorder's own records, so its pointers should not be used
    // once those records change or are cleared.
    EXPECT_EQ(recorder.primitivesOfKind(RecordedKind::circle)[0], &drawn[2]);
}

TEST(RecordingDraw, ModelTransformsApplyToWhatIsDrawnUntilPopped) {
    RecordingDraw recorder;
    AcGiWorldGeometry& geometry = recorder.worldDraw().geometry();

    geometry.pushModelTransform(translation(10, 0, 0));
    // The transform pushed last acts first. The centre (1, 0, 0) turns by 90 degrees to (0, 1, 0)
    // and then moves to (10, 1, 0); the reverse order would give (0, 11, 0).
    geometry.pushModelTransform(AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis));
    geometry.circle(AcGePoint3d(1, 0, 0), /*radius=*/1.0, AcGeVector3d::kZAxis);
    AcGeMatrix3d modelToWorld;
    AcGeMatrix3d worldToModel;
    geometry.getModelToWorldTransform(modelToWorld);
    geometry.getWorldToModelTransform(worldToModel);
    EXPECT_TRUE((worldToModel * modelToWorld).isEqualTo(AcGeMatrix3d::kIdentity));
    // A world line ignores the model transform: its points are world points.
    geometry.worldLine(kTwoPoints);
    // This pop takes off the rotation only. The next line still has the translation, so its end
    // point (1, 0, 0) lands on (11, 0, 0).
    EXPECT_TRUE(geometry.popModelTransform());
    geometry.polyline(/*nbPoints=*/2, kTwoPoints);
    EXPECT_TRUE(geometry.popModelTransform());
    geometry.polyline(/*nbPoints=*/2, kTwoPoints);
    // Two pushes have been undone by two pops; a pop on the empty stack answers false and leaves
    // drawing usable.
    EXPECT_FALSE(geometry.popModelTransform());
    geometry.pushModelTransform(AcGeVector3d::kXAxis);
    geometry.polyline(/*nbPoints=*/2, kTwoPoints);

    const std::vector<RecordedPrimitive>& drawn = recorder.primitives();
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_TRUE(near(drawn[0].worldPoints()[0], AcGePoint3d(10, 1, 0)));
    EXPECT_EQ(drawn[1].kind, RecordedKind::worldLine);
    EXPECT_TRUE(near(drawn[1].worldPoints()[1], kTwoPoints[1]));
    EXPECT_TRUE(near(drawn[2].worldPoints()[1], AcGePoint3d(11, 0, 0)));
    EXPECT_TRUE(drawn[3].transform.isEqualTo(AcGeMatrix3d::kIdentity));
    // The plane of a normal: the model's Z axis becomes the normal.
    EXPECT_TRUE(near(drawn[4].transform * AcGeVector3d::kZAxis, AcGeVector3d::kXAxis));
}

// Checks the base class versions of these calls, which build their result from polyline, so the
// records are of that kind rather than worldLine or polypoint.
TEST(RecordingDraw, DefaultWorldLineAndPolypointDrawPolylinesInModelCoordinates) {
    RecordingDraw recorder;
    AcGiWorldGeometry& geometry = recorder.worldDraw().geometry();
    geometry.pushModelTransform(translation(5, 0, 0));

    // The qualified name bypasses the recorder's own override. With a model offset of +5 in X in
    // force, the base class has to convert the world points back to model coordinates: the origin
    // must go out as (-5, 0, 0) to end up at the world origin again.
    geometry.AcGiGeometry::worldLine(kTwoPoints);
    const Adesk::LongPtr markers[2] = {3, 4};
    // Each point becomes a line of two equal points, and the marker at the same position in the
    // array goes with it.
    geometry.AcGiGeometry::polypoint(/*nbPoints=*/2, kTwoPoints, /*normal=*/nullptr, markers);

    const std::vector<const RecordedPrimitive*> lines =
        recorder.primitivesOfKind(RecordedKind::polyline);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(near(lines[0]->worldPoints()[0], kTwoPoints[0]));
    EXPECT_TRUE(near(lines[0]->worldPoints()[1], kTwoPoints[1]));
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        // Index 0 is the world line, so the polypoint's lines start at 1. Their points are
        // compared in model coordinates, before the offset of 5 is applied.
        const RecordedPrimitive& point = *lines[1 + i];
        EXPECT_TRUE(near(point.points[0], kTwoPoints[i]));
        EXPECT_TRUE(near(point.points[1], kTwoPoints[i]));
        EXPECT_EQ(point.baseSubEntMarker, markers[i]);
    }
}

// The child spoils everything it can: colour, marker, an extra pop and a push without its pop. The
// parent's second line must nevertheless come out exactly like its first.
TEST(RecordingDraw, NestedDrawRecordsInPlaceAndLeavesTheCallersStateAsItWas) {
    TestDrawable child;
    child.onWorldDraw = [](AcGiWorldDraw* draw) {
        AcGiWorldGeometry& geometry = draw->geometry();
        draw->subEntityTraits().setColor(3);
        draw->subEntityTraits().setSelectionMarker(1);
        geometry.pushModelTransform(translation(0, 10, 0));
        drawLine(draw);
        EXPECT_TRUE(geometry.popModelTransform());
        // The child's own push is already gone, so a second pop would reach the parent's
        // translation. It must be refused, or the child's next line would start at (0, 20, 0)
        // instead of (100, 20, 0).
        EXPECT_FALSE(geometry.popModelTransform());         // the caller's placement stays
        geometry.pushModelTransform(translation(0, 20, 0)); // left pushed
        drawLine(draw);
        return Adesk::kTrue;
    };
    TestDrawable parent;
    // The child is held by reference and has to outlive the draw; it is declared before the parent
    // in the same test.
    parent.onWorldDraw = [&child](AcGiWorldDraw* draw) {
        draw->subEntityTraits().setColor(1);
        draw->subEntityTraits().setSelectionMarker(7);
        draw->geometry().pushModelTransform(translation(100, 0, 0));
        drawLine(draw);
        draw->geometry().draw(&child);
        drawLine(draw);
        return Adesk::kTrue;
    };
    RecordingDraw recorder;
    recorder.draw(&parent);

    struct Expected {
        int depth;
        int color;
        Adesk::LongPtr marker;
        AcGePoint3d start;
    };
    // Rows are in drawing order, with the child's two records between the parent's lines. Child
    // positions combine both translations, (100, 0, 0) and (0, 10, 0) giving (100, 10, 0). The
    // last row equals the first, which shows that colour, marker and transform were restored.
    const Expected expected[] = {
        {0, 1, 7, {100, 0, 0}},
        {1, 3, 1, {100, 10, 0}},
        {1, 3, 1, {100, 20, 0}},
        {0, 1, 7, {100, 0, 0}},
    };
    const std::vector<RecordedPrimitive>& drawn = recorder.primitives();
    ASSERT_EQ(drawn.size(), std::size(expected));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].depth, expected[i].depth);
        EXPECT_EQ(drawn[i].traits.color.colorIndex(), expected[i].color);
        EXPECT_EQ(drawn[i].traits.selectionMarker, expected[i].marker);
        EXPECT_TRUE(near(drawn[i].worldPoints()[0], expected[i].start));
    }
}

// Without a limit this drawable would recurse until the stack ran out.
TEST(RecordingDraw, NestingStopsAtItsLimitForADrawableThatDrawsItself) {
    TestDrawable recursive;
    // The callback captures the very object it is stored in. That works because the object exists
    // before the assignment and is still alive when the recorder calls it.
    recursive.onWorldDraw = [&recursive](AcGiWorldDraw* draw) {
        drawLine(draw);
        draw->geometry().draw(&recursive);
        return Adesk::kTrue;
    };
    RecordingDraw recorder;
    recorder.draw(&recursive);

    const std::vector<RecordedPrimitive>& drawn = recorder.primitives();
    // One line is drawn at each depth from 0 to kMaxNesting, both included, hence one more record
    // than the limit.
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(RecordingDraw::kMaxNesting) + 1);
    EXPECT_EQ(drawn.back().depth, RecordingDraw::kMaxNesting);
}

TEST(RecordingDraw, DrawAsksForTheViewportDrawOnlyWhenWorldDrawIsNotEnough) {
    // Runs the same drawing with both answers of worldDraw; the circle in the viewport draw
    // reveals whether it was asked for.
    for (const Adesk::Boolean complete : {Adesk::kTrue, Adesk::kFalse}) {
        SCOPED_TRACE(complete);
        TestDrawable drawable;
        drawable.onWorldDraw = [complete](AcGiWorldDraw* draw) {
            draw->subEntityTraits().setColor(5);
            drawLine(draw);
            return complete;
        };
        drawable.onViewportDraw = [](AcGiViewportDraw* draw) {
            const AcGePoint3d origin;
            draw->geometry().circle(origin, /*radius=*/1.0, AcGeVector3d::kZAxis);
        };
        TestDrawable plain;
        // Sets no colour on purpose: drawn second on the same recorder, it would show colour 5 if
        // traits leaked from one top-level draw into the next.
        plain.onWorldDraw = [](AcGiWorldDraw* draw) {
            drawLine(draw);
            return Adesk::kTrue;
        };
        RecordingDraw recorder;
        recorder.draw(&drawable);
        recorder.draw(&plain);

        const std::vector<RecordedPrimitive>& drawn = recorder.primitives();
        // A complete world draw leaves two lines. An incomplete one leaves line, circle, line.
        ASSERT_EQ(drawn.size(), complete ? 2u : 3u);
        EXPECT_EQ(recorder.primitivesOfKind(RecordedKind::circle).size(), complete ? 0u : 1u);
        // The record before the last is the final one of the first drawable: its line when
        // complete, its circle otherwise. In the second case the colour set in worldDraw must
        // still hold in viewportDraw, which sets none itself.
        EXPECT_EQ(drawn[drawn.size() - 2].traits.color.colorIndex(), 5);
        // Every drawable starts from the default traits.
        EXPECT_EQ(drawn.back().traits.color.colorIndex(), 256);
    }
}

TEST(RecordingDraw, ViewportAnswersTheCameraAndPixelSizeOfTheSettings) {
    RecordingDraw recorder;
    // The camera stands 10 units from its target, straight along +Z, so eye axes and world axes
    // are parallel and the expected points can be checked by hand.
    recorder.settings.cameraLocation = AcGePoint3d(1, 2, 13);
    recorder.settings.cameraTarget = AcGePoint3d(1, 2, 3);
    recorder.settings.cameraUpVector = AcGeVector3d(0, 1, 1); // not yet perpendicular
    recorder.settings.pixelsPerUnit = AcGePoint2d(4, 5);
    recorder.settings.viewportId = 9;
    AcGiViewportDraw& draw = recorder.viewportDraw();
    const AcGiViewport& viewport = draw.viewport();

    AcGePoint3d location;
    AcGePoint3d target;
    AcGeVector3d up;
    AcGePoint2d pixels;
    viewport.getCameraLocation(location);
    viewport.getCameraTarget(target);
    viewport.getCameraUpVector(up);
    viewport.getNumPixelsInUnitSquare(AcGePoint3d(), pixels);
    EXPECT_TRUE(near(location, AcGePoint3d(1, 2, 13)));
    EXPECT_TRUE(near(target, AcGePoint3d(1, 2, 3)));
    // The up vector is answered as it was set. Only the eye transform straightens it, to +Y here.
    EXPECT_TRUE(near(up, AcGeVector3d(0, 1, 1)));
    EXPECT_TRUE(near(pixels, AcGePoint2d(4, 5)));
    EXPECT_TRUE(draw.isValidId(9));
    EXPECT_FALSE(draw.isValidId(8));

    // Eye coordinates: the target at the origin, the camera on +Z, up on +Y;
    // the model transform in force comes first.
    draw.geometry().pushModelTransform(translation(1, 0, 0));
    AcGeMatrix3d modelToEye;
    AcGeMatrix3d eyeToModel;
    viewport.getModelToEyeTransform(modelToEye);
    viewport.getEyeToModelTransform(eyeToModel);
    // The pushed offset of 1 in X is applied first: model point (0, 2, 3) becomes world (1, 2, 3),
    // which is the target and so the eye origin. Likewise (0, 2, 13) becomes the camera position,
    // 10 in front of the target.
    EXPECT_TRUE(near(modelToEye * AcGePoint3d(0, 2, 3), AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(near(modelToEye * AcGePoint3d(0, 2, 13), AcGePoint3d(0, 0, 10)));
    // This point lies 3 above the target in Y. An up vector used without making it perpendicular
    // to the view would not give exactly (0, 3, 0).
    EXPECT_TRUE(near(modelToEye * AcGePoint3d(0, 5, 3), AcGePoint3d(0, 3, 0)));
    EXPECT_TRUE((eyeToModel * modelToEye).isEqualTo(AcGeMatrix3d::kIdentity));
}

// Callers may reuse or free their arrays as soon as the call returns, so a record has to own
// copies, including the optional edge, face and vertex data.
TEST(RecordingDraw, MeshAndShellKeepCopiesOfTheirArraysAndData) {
    RecordingDraw recorder;
    AcGiViewportGeometry& geometry = recorder.viewportDraw().geometry();

    AcGePoint3d grid[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    AcGeVector3d normals[6];
    for (AcGeVector3d& normal : normals)
        normal = AcGeVector3d::kZAxis;
    // A mesh of 2 rows and 3 columns has 2 * (3 - 1) = 4 edges along the rows and 3 * (2 - 1) = 3
    // across, so seven flags. The hidden one, at index 4, is the first edge across.
    Adesk::UInt8 edgeVisibility[7] = {1, 1, 1, 1, 0, 1, 1};
    AcGiVertexData vertexData;
    vertexData.setNormals(normals);
    AcGiEdgeData edgeData;
    edgeData.setVisibility(edgeVisibility);
    geometry.mesh(/*rows=*/2, /*columns=*/3, grid, &edgeData, /*faceData=*/nullptr, &vertexData,
                  /*autoGenerateNormals=*/false);

    // A triangle and a quadrangle over five vertices, one colour per face.
    Adesk::Int32 faces[] = {3, 0, 1, 4, 4, 1, 2, 5, 4};
    short faceColors[2] = {1, 5};
    AcGiFaceData faceData;
    faceData.setColors(faceColors);
    // The list length is nine, counting the leading vertex count of each face as well as the
    // indices. Six vertices are passed because index 5 is used, even though vertex 3 belongs to
    // neither face.
    geometry.shell(/*nbVertex=*/6, grid, std::size(faces), faces, /*edgeData=*/nullptr, &faceData);

    // The caller's arrays change after the calls; the records must not.
    grid[0] = AcGePoint3d(9, 9, 9);
    normals[0] = AcGeVector3d::kXAxis;
    edgeVisibility[4] = 1;
    faces[1] = 5;
    faceColors[1] = 7;

    // With at(), a missing record raises an exception and fails the test instead of dereferencing
    // an element that isn't there.
    const RecordedPrimitive& mesh = *recorder.primitivesOfKind(RecordedKind::mesh).at(0);
    EXPECT_EQ(mesh.surface().rows, 2u);
    EXPECT_EQ(mesh.surface().columns, 3u);
    ASSERT_EQ(mesh.points.size(), 6u);
    EXPECT_TRUE(near(mesh.points[0], AcGePoint3d(0, 0, 0)));
    // One normal per vertex: 2 * 3 = 6. The array carries no length of its own, so the number to
    // copy follows from the mesh size.
    ASSERT_EQ(mesh.surface().vertexData.normals.size(), 6u);
    EXPECT_TRUE(near(mesh.surface().vertexData.normals[0], AcGeVector3d::kZAxis));
    EXPECT_TRUE(mesh.surface().vertexData.trueColors.empty());
    // Two rows of two edges, then three edges across.
    EXPECT_EQ(mesh.surface().edgeData.visibility, (std::vector<Adesk::UInt8>{1, 1, 1, 1, 0, 1, 1}));
    EXPECT_TRUE(mesh.surface().faceData.colors.empty());
    EXPECT_FALSE(mesh.surface().autoGenerateNormals);

    const RecordedPrimitive& shell = *recorder.primitivesOfKind(RecordedKind::shell).at(0);
    EXPECT_EQ(shell.surface().faceList, (std::vector<Adesk::Int32>{3, 0, 1, 4, 4, 1, 2, 5, 4}));
    // No face count is passed to shell, so the number of colours to copy has to come from the face
    // list: 3 and its indices, then 4 and its indices, make two faces.
    EXPECT_EQ(shell.surface().faceData.colors, (std::vector<short>{1, 5}));
    EXPECT_TRUE(near(shell.points[0], AcGePoint3d(0, 0, 0)));
    // The shell call left this argument out, so the record shows its default, while the mesh
    // passed false.
    EXPECT_TRUE(shell.surface().autoGenerateNormals);
}

// A bad call must answer false and add no record, not even a partial one, since readers of the
// records rely on their counts and indices.
TEST(RecordingDraw, CallsThatCannotBeKeptSafelyRecordNothing) {
    const AcGePoint3d points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    struct Case {
        const char* name;
        std::function<Adesk::Boolean(AcGiWorldGeometry&)> call;
    };
    const Case cases[] = {
        {"polyline without points",
         [](AcGiWorldGeometry& g) { return g.polyline(/*nbPoints=*/3, /*vertexList=*/nullptr); }},
        {"polygon of no points",
         [&](AcGiWorldGeometry& g) { return g.polygon(/*nbPoints=*/0, points); }},
        {"mesh without rows",
         [&](AcGiWorldGeometry& g) { return g.mesh(/*rows=*/0, /*columns=*/4, points); }},
        {"text without a string",
         [&](AcGiWorldGeometry& g) {
             return g.text(points[0], AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, /*height=*/1,
                           /*width=*/1, /*oblique=*/0, /*string=*/nullptr);
         }},
        {"shell face past the list's end",
         [&](AcGiWorldGeometry& g) {
             // The count promises four indices but three follow; reading the fourth would run past
             // the array.
             const Adesk::Int32 faces[] = {4, 0, 1, 2};
             return g.shell(/*nbVertex=*/4, points, std::size(faces), faces);
         }},
        {"shell index past the vertices",
         [&](AcGiWorldGeometry& g) {
             // With four vertices the valid indices are 0 to 3, so 4 is the first one out of
             // range.
             const Adesk::Int32 faces[] = {3, 0, 1, 4};
             return g.shell(/*nbVertex=*/4, points, std::size(faces), faces);
         }},
        {"shell negative index",
         [&](AcGiWorldGeometry& g) {
             // A negative number is wrong as an index, though it is allowed in the place of a
             // count, as the hole below shows.
             const Adesk::Int32 faces[] = {3, 0, -1, 2};
             return g.shell(/*nbVertex=*/4, points, std::size(faces), faces);
         }},
        {"shell face of no vertices",
         [&](AcGiWorldGeometry& g) {
             // The first face is valid. The zero count behind it still rejects the whole shell, so
             // the triangle isn't recorded either.
             const Adesk::Int32 faces[] = {3, 0, 1, 2, 0};
             return g.shell(/*nbVertex=*/4, points, std::size(faces), faces);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case, so a record left by one cannot be blamed on another.
        RecordingDraw recorder;
        EXPECT_FALSE(c.call(recorder.worldDraw().geometry()));
        EXPECT_TRUE(recorder.primitives().empty());
    }

    // A hole (a negative count) is a face of its own, not a malformed list.
    RecordingDraw recorder;
    // An outline of four vertices followed by a hole of three. The sign only marks the hole; its
    // magnitude says how many indices to read.
    const Adesk::Int32 withHole[] = {4, 0, 1, 2, 3, -3, 0, 1, 2};
    recorder.worldDraw().geometry().shell(/*nbVertex=*/4, points, std::size(withHole), withHole);
    EXPECT_EQ(recorder.primitives().size(), 1u);
}

// True here does not mean that something was recorded. It separates an aborted regeneration from a
// malformed call, which answers false.
TEST(RecordingDraw, AnAbortedRegenerationRecordsNothingAndAnswersTrue) {
    TestDrawable child;
    child.onWorldDraw = [](AcGiWorldDraw* draw) {
        drawLine(draw);
        return Adesk::kTrue;
    };
    RecordingDraw recorder;
    recorder.settings.regenAbort = true;
    AcGiWorldDraw& draw = recorder.worldDraw();

    EXPECT_TRUE(draw.regenAbort());
    EXPECT_TRUE(draw.geometry().polyline(2, kTwoPoints));
    EXPECT_TRUE(draw.geometry().circle(kTwoPoints[0], 1.0, AcGeVector3d::kZAxis));
    // The child would draw a line, so a nested draw that ignored the abort would show up in the
    // records.
    EXPECT_TRUE(draw.geometry().draw(&child));
    EXPECT_TRUE(recorder.primitives().empty());
}

TEST(RecordingDraw, StyledTextKeepsItsStringCutToTheLengthAndItsStyle) {
    RecordingDraw recorder;
    AcGiTextStyle style;
    style.setTextSize(2.5);
    style.setXScale(0.8);
    style.setFileName(L"isocp.shx");
    const AcGePoint3d position(1, 2, 0);
    AcGiWorldGeometry& geometry = recorder.worldDraw().geometry();

    // The length counts characters as written, not as shown: five of them keep "%%c12", which
    // would display as three.
    geometry.text(position, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, L"%%c12 a 200",
                  /*length=*/5, Adesk::kFalse, style);
    // A length of 40 is far beyond the two characters, so copying has to stop at the terminator.
    geometry.text(position, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, L"12", /*length=*/40,
                  Adesk::kTrue, style);

    const std::vector<RecordedPrimitive>& drawn = recorder.primitives();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text().string, L"%%c12");
    EXPECT_FALSE(drawn[0].text().raw);
    // This overload takes no height or width argument; both values in the record come from the
    // style's text size and X scale.
    EXPECT_EQ(drawn[0].text().height, 2.5);
    EXPECT_EQ(drawn[0].text().widthFactor, 0.8);
    EXPECT_STREQ(drawn[0].text().textStyle.fileName(), L"isocp.shx");
    EXPECT_EQ(drawn[1].text().string, L"12"); // the length reached past the end
    EXPECT_TRUE(drawn[1].text().raw);
}

TEST(RecordingDraw, RecordsCopyTheirPartsAndReadTheDefaultsOfPartsTheyLack) {
    RecordingDraw recorder;
    AcGiWorldGeometry& geometry = recorder.worldDraw().geometry();
    geometry.text(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                  /*height=*/2.0, /*width=*/1.0, /*oblique=*/0.0, L"A12");
    geometry.circle(AcGePoint3d::kOrigin, 1.0, AcGeVector3d::kZAxis);

    // The copies outlive the recording, and each owns its part.
    std::vector<RecordedPrimitive> copies = recorder.primitives();
    // From here on the recorder holds nothing, so a copy that still referred to its record would
    // fail the checks below.
    recorder.clear();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].text().string, L"A12");
    EXPECT_EQ(copies[0].text().height, 2.0);
    RecordedPrimitive assigned = copies[1];
    // The target was a circle without a text part; assignment has to give it one of its own.
    assigned = copies[0];
    // If the assigned record shared its text with the source, this edit would also turn "A12" in
    // copies[0] into "B".
    assigned.editText().string = L"B";
    EXPECT_EQ(copies[0].text().string, L"A12");
    EXPECT_EQ(assigned.text().string, L"B");

    // A circle has no text, surface or pline part: each reads as its defaults.
    const RecordedPrimitive& circle = copies[1];
    // Reading a part that a record lacks is allowed and gives empty strings, empty lists and
    // zeros, so readers need not check the kind first.
    EXPECT_TRUE(circle.text().string.empty());
    EXPECT_EQ(circle.text().height, 0.0);
    EXPECT_TRUE(circle.surface().faceList.empty());
    EXPECT_EQ(circle.surface().rows, 0u);
    EXPECT_TRUE(circle.pline().bulges.empty());
}

// Draws the same parent into a recorder that keeps its records and into one that hands them to a
// sink, then compares the two record by record.
TEST(RecordingDraw, ASinkTakesWhatAKeptRecordingHoldsAndKeepsNothing) {
    TestDrawable child;
    child.onWorldDraw = [](AcGiWorldDraw* draw) {
        draw->subEntityTraits().setColor(3);
        // Left pushed on purpose: the parent's circle, drawn after the child, must lose this
        // translation on the sink path too.
        draw->geometry().pushModelTransform(translation(0, 10, 0));
        draw->geometry().text(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                              /*height=*/2.0, /*width=*/1.0, /*oblique=*/0.0, L"12");
        return Adesk::kTrue;
    };
    TestDrawable parent;
    parent.onWorldDraw = [&child](AcGiWorldDraw* draw) {
        draw->subEntityTraits().setSelectionMarker(7);
        draw->geometry().pushModelTransform(translation(100, 0, 0));
        drawLine(draw);
        draw->geometry().draw(&child);
        draw->geometry().circle(AcGePoint3d::kOrigin, 1.5, AcGeVector3d::kZAxis);
        return Adesk::kTrue;
    };
    RecordingDraw kept;
    kept.draw(&parent);

    RecordingDraw sent;
    std::vector<RecordedPrimitive> taken;
    // The record arrives by reference and the recorder does not keep it, so the sink stores a
    // copy.
    sent.sendTo([&taken](const RecordedPrimitive& primitive) { taken.push_back(primitive); });
    sent.draw(&parent);
    EXPECT_TRUE(sent.primitives().empty());
    const std::vector<RecordedPrimitive>& expected = kept.primitives();
    ASSERT_EQ(taken.size(), expected.size());
    // Line, text and circle. The fixed count also ensures that two equally empty recordings cannot
    // pass.
    ASSERT_EQ(taken.size(), 3u);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taken[i].kind, expected[i].kind);
        EXPECT_EQ(taken[i].depth, expected[i].depth);
        EXPECT_EQ(taken[i].traits.color.colorIndex(), expected[i].traits.color.colorIndex());
        EXPECT_EQ(taken[i].traits.selectionMarker, expected[i].traits.selectionMarker);
        EXPECT_TRUE(taken[i].transform.isEqualTo(expected[i].transform));
        // Exact comparison is fine here, since both recorders compute the points from the same
        // input in the same way.
        EXPECT_EQ(taken[i].worldPoints(), expected[i].worldPoints());
        EXPECT_EQ(taken[i].radius, expected[i].radius);
        EXPECT_EQ(taken[i].text().string, expected[i].text().string);
    }
    // Index 1 is the child's text, which lies between the parent's line and circle; its string
    // must have survived the copy made in the sink.
    EXPECT_EQ(taken[1].text().string, L"12");

    // An empty sink keeps what is drawn again.
    sent.sendTo({});
    sent.draw(&parent);
    // Three, not six: the first draw went to the sink alone and is not added afterwards.
    EXPECT_EQ(sent.primitives().size(), 3u);
}

} // namespace
