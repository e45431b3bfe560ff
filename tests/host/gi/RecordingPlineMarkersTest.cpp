// The recording draw's polyline primitive writes the marker of each segment it
// draws into its drawing stream through the main program's import of the
// stream library's marker writer, so a patched entry changes what it writes.
#include "host/gi/RecordingDraw.h"

#include "host/db/AcDbPolyline.h"
#include "host/gi/AcGiWorldGeometry.h"
#include "host/gi/Whip.h"
#include "host/win/VirtualMemory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These tests draw a polyline into a RecordingDraw and compare the subentity markers kept in its
// first primitive. One test runs a table of ranges; the other swaps the import entry for a
// doubling function, draws, and puts the entry back. That function leaves what it saw in two
// globals, which are read after the draw.
std::vector<Adesk::LongPtr> markersOf(unsigned int vertices, bool closed, Adesk::UInt32 fromIndex,
                                      Adesk::UInt32 numSegs) {
    AcDbPolyline polyline;
    for (unsigned int i = 0; i < vertices; ++i)
        polyline.addVertexAt(i, AcGePoint2d(i, i % 2));
    polyline.setClosed(closed ? Adesk::kTrue : Adesk::kFalse);
    RecordingDraw recorder;
    recorder.worldDraw().geometry().pline(polyline, fromIndex, numSegs);
    return recorder.primitives().at(0).subEntMarkers;
}

TEST(RecordingPlineMarkers, OneMarkerPerSegmentDrawn) {
    struct Case {
        unsigned int vertices;
        bool closed;
        Adesk::UInt32 fromIndex;
        Adesk::UInt32 numSegs;
        std::vector<Adesk::LongPtr> markers;
    };
    // A marker is the segment's index plus one, and a numSegs of 0 runs to the end. Four open
    // vertices make three segments, so from index 2 a count of 9 is cut to the one left, marker 3.
    // Ranges without segments must still record a primitive, or at(0) throws.
    const Case cases[] = {
        {4, false, 0, 0, {1, 2, 3}}, {4, true, 0, 0, {1, 2, 3, 4}}, {4, false, 1, 1, {2}},
        {4, false, 2, 0, {3}},       {4, false, 2, 9, {3}},         {1, true, 0, 0, {}},
        {4, false, 7, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << (c.closed ? " closed, " : " open, ")
                                        << c.fromIndex << ", " << c.numSegs);
        EXPECT_EQ(markersOf(c.vertices, c.closed, c.fromIndex, c.numSegs), c.markers);
    }
}

Whip* seenStream = nullptr;
DrawingMode seenMode = DrawingMode::standard;

void doublingWriter(Whip* stream, DrawingMode mode, Adesk::Int64 marker) {
    seenStream = stream;
    seenMode = mode;
    stream->AddSubentityMarker(mode, marker * 2);
}

// A failed ASSERT_TRUE returns from this function only, so the calling test carries on.
void patch(FARPROC* entry, FARPROC function) {
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &previous));
    *entry = function;
    // VirtualProtect fails without a place for the old protection, so previous serves again.
    ASSERT_TRUE(VirtualProtect(entry, sizeof *entry, previous, &previous));
}

TEST(RecordingPlineMarkers, MarkersGoThroughTheImportEntry) {
    FARPROC* entry = addSubentityMarkerEntry();
    ASSERT_NE(entry, nullptr);
    const FARPROC hostWriter = *entry;
    // The cast drops type checking, so doublingWriter's signature must match the import's.
    patch(entry, reinterpret_cast<FARPROC>(&doublingWriter));
    const std::vector<Adesk::LongPtr> markers =
        markersOf(/*vertices=*/3, /*closed=*/false, /*fromIndex=*/0, /*numSegs=*/0);
    // Restored before the expectations, so the last draw gives 1, 2 again.
    patch(entry, hostWriter);

    EXPECT_EQ(markers, (std::vector<Adesk::LongPtr>{2, 4}));
    EXPECT_NE(seenStream, nullptr);
    EXPECT_EQ(seenMode, DrawingMode::standard);
    EXPECT_EQ(markersOf(3, false, 0, 0), (std::vector<Adesk::LongPtr>{1, 2}));
}

} // namespace
