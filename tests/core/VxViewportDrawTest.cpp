// The forwarding viewport draw: pieces draw straight into the host, their
// markers come out renumbered without gaps across pieces, and every host
// marker decodes back to the piece and the marker it asked for.
#include "core/VxViewportDraw.h"

#include "host/gi/AcGiViewport.h"
#include "host/gi/AcGiViewportGeometry.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both tests that use this segment read only the traits recorded with each primitive, so its shape
// does not affect any expectation.
const AcGePoint3d kSegment[2] = {{0, 0, 0}, {1, 0, 0}};

/// A piece as a polyline draws itself: one segment per marker, each under
/// the marker it chooses.
void drawPiece(AcGiViewportDraw& draw, const std::vector<Adesk::LongPtr>& markers) {
    for (Adesk::LongPtr marker : markers) {
        // The marker is set before the primitive because the recorder keeps the traits along with
        // each primitive; set afterwards, it would label the next one.
        draw.subEntityTraits().setSelectionMarker(marker);
        draw.geometry().polyline(/*nbPoints=*/2, kSegment);
    }
}

// Reads the markers as they arrived at the host, in drawing order, so the result shows the host's
// numbering and not the numbers the pieces chose.
std::vector<Adesk::LongPtr> recordedMarkers(const RecordingDraw& host) {
    std::vector<Adesk::LongPtr> markers;
    for (const RecordedPrimitive& primitive : host.primitives())
        markers.push_back(primitive.traits.selectionMarker);
    return markers;
}

TEST(VxViewportDraw, RenumbersMarkersAcrossPiecesAndDecodesThemBack) {
    RecordingDraw host;
    VxViewportDraw forwarding;
    forwarding.setDraw(&host.viewportDraw());

    // The index is set before its piece draws, since a marker is filed under the index current
    // when it is issued. Piece 0 asks for 1 and gets host marker 1; piece 1 asks for 1, 2, 3 and
    // gets 2, 3, 4.
    forwarding.traits().setCurrentIndex(0);
    drawPiece(forwarding, {1});
    forwarding.traits().setCurrentIndex(1);
    drawPiece(forwarding, {1, 2, 3});

    EXPECT_EQ(recordedMarkers(host), (std::vector<Adesk::LongPtr>{1, 2, 3, 4}));
    struct Decoded {
        Adesk::LongPtr hostMarker;
        Adesk::Int32 index;
        Adesk::Int32 pieceMarker;
    };
    // The last three rows are host markers that were not issued. They answer index 0, which is
    // also a real piece, so here only the piece marker 0 tells them from the first row.
    const Decoded table[] = {{1, 0, 1}, {2, 1, 1}, {3, 1, 2}, {4, 1, 3},
                             {0, 0, 0}, {5, 0, 0}, {-1, 0, 0}};
    for (const Decoded& row : table) {
        SCOPED_TRACE(row.hostMarker);
        EXPECT_EQ(forwarding.traits().indexOfMarker(row.hostMarker), row.index);
        EXPECT_EQ(forwarding.traits().pieceMarker(row.hostMarker), row.pieceMarker);
    }
}

TEST(VxViewportDraw, EveryDrawingPassStartsANewMapping) {
    RecordingDraw host;
    VxViewportDraw forwarding;
    forwarding.setDraw(&host.viewportDraw());
    // A start index other than 0 makes the reset visible: the second pass sets no index, so the 0
    // expected below can only come from setDraw.
    forwarding.traits().setCurrentIndex(3);
    drawPiece(forwarding, {7, 8});

    // Passing the same host again is enough to start over. Markers 7 and 8 were issued as 1 and 2;
    // now 9 becomes 1 and nothing answers for 2.
    forwarding.setDraw(&host.viewportDraw());
    drawPiece(forwarding, {9});

    EXPECT_EQ(host.markers(), (std::vector<Adesk::LongPtr>{1, 2, 1}));
    EXPECT_EQ(forwarding.traits().indexOfMarker(1), 0) << "the piece index starts at 0 again";
    EXPECT_EQ(forwarding.traits().pieceMarker(1), 9);
    EXPECT_EQ(forwarding.traits().pieceMarker(2), 0) << "the previous pass is forgotten";
}

TEST(VxViewportDraw, PieceMarkersKeepTheirLow32Bits) {
    RecordingDraw host;
    VxViewportDraw forwarding;
    forwarding.setDraw(&host.viewportDraw());
    // The first marker is 2^32 + 5, whose low half is 5. The low half of -2 read as a signed
    // 32-bit number is still -2, so negative markers survive.
    drawPiece(forwarding, {(Adesk::LongPtr{1} << 32) + 5, -2});

    EXPECT_EQ(forwarding.traits().pieceMarker(1), 5);
    EXPECT_EQ(forwarding.traits().pieceMarker(2), -2);
}

TEST(VxViewportDraw, SettingsReachTheHostTraitsAndQueriesTheHostDraw) {
    RecordingDraw host;
    host.settings.regenType = kAcGiHideOrShadeCommand;
    host.settings.isolines = 9;
    host.settings.cameraLocation = AcGePoint3d(1, 2, 3);
    host.settings.sequenceNumber = 17;
    VxViewportDraw forwarding;
    forwarding.setDraw(&host.viewportDraw());
    AcGiSubEntityTraits& traits = forwarding.subEntityTraits();

    traits.setColor(3);
    traits.setFillType(kAcGiFillAlways);
    traits.setLineWeight(AcDb::kLnWt050);
    traits.setLineTypeScale(2.5);
    traits.setThickness(4.0);
    // The host records traits only with a primitive, so something has to be drawn before the
    // settings can be inspected.
    forwarding.geometry().polygon(/*nbPoints=*/2, kSegment);

    ASSERT_EQ(host.primitives().size(), 1u);
    const RecordedTraits& recorded = host.primitives()[0].traits;
    EXPECT_EQ(recorded.color.colorIndex(), 3);
    EXPECT_EQ(recorded.fillType, kAcGiFillAlways);
    EXPECT_EQ(recorded.lineWeight, AcDb::kLnWt050);
    EXPECT_DOUBLE_EQ(recorded.lineTypeScale, 2.5);
    EXPECT_DOUBLE_EQ(recorded.thickness, 4.0);
    EXPECT_EQ(traits.color(), 3) << "read back from the host";
    EXPECT_EQ(traits.lineWeight(), AcDb::kLnWt050);

    EXPECT_EQ(forwarding.regenType(), kAcGiHideOrShadeCommand);
    EXPECT_EQ(forwarding.numberOfIsolines(), 9u);
    EXPECT_EQ(forwarding.sequenceNumber(), 17u);
    EXPECT_TRUE(forwarding.isValidId(host.settings.viewportId));
    AcGePoint3d camera;
    forwarding.viewport().getCameraLocation(camera);
    EXPECT_EQ(camera, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(forwarding.context(), host.viewportDraw().context());
}

// The marker mapping lives in the traits object itself, so 42 is issued as host marker 1 even with
// no draw set. The colour has nowhere to go: 5 is dropped and the query answers 0.
TEST(VxViewportDraw, TraitsWithoutADrawStillIssueMarkersAndAnswerDefaults) {
    VxSubEntityTraits traits;
    traits.setColor(5);
    traits.setSelectionMarker(42);

    EXPECT_EQ(traits.pieceMarker(1), 42);
    EXPECT_EQ(traits.color(), 0);
    EXPECT_EQ(traits.layerId(), AcDbObjectId());
}

} // namespace
