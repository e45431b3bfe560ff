// The draw context in world and viewport mode: primitives reach the host's
// draw unchanged, a polyline is split segment by segment when asked, and the
// host's own polyline carries the context's selection marker through the
// redirect of the host's marker writer, which is always undone.
#include "core/OmRcDrawContext.h"

#include "core/ArcGeometry.h"
#include "core/PlineMarkerRedirect.h"
#include "host/db/AcDbPolyline.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgPicture.h"
#include "host/gi/Whip.h"
#include "host/win/VirtualProtectTestHook.h"
#include "host/win/WinModule.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using getest::near;

/// A polyline of three segments along the X axis: straight, a half circle
/// bulging to the right of its run, straight.
void addThreeSegments(AcDbPolyline& polyline) {
    polyline.addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
    // The bulge belongs to the segment that starts at its vertex, so it bends the run from (2, 0)
    // to (4, 0). That half circle has its centre at (3, 0) and radius 1, and its lowest point is
    // (3, -1).
    polyline.addVertexAt(/*index=*/1, AcGePoint2d(2, 0), /*bulge=*/1.0);
    polyline.addVertexAt(/*index=*/2, AcGePoint2d(4, 0));
    polyline.addVertexAt(/*index=*/3, AcGePoint2d(6, 0));
}

// Returns -999 as the only marker unless exactly one pline was recorded. No test expects that
// value, so a missing or repeated pline fails the comparison instead of reading an element that is
// not there.
std::vector<Adesk::LongPtr> plineMarkers(const RecordingDraw& host) {
    const std::vector<const RecordedPrimitive*> plines = host.primitivesOfKind(RecordedKind::pline);
    return plines.size() == 1 ? plines[0]->subEntMarkers : std::vector<Adesk::LongPtr>{-999};
}

/// The function the host's import of the marker writer holds right now.
FARPROC markerWriterNow() {
    // Read through the entry at each call, so the result follows every change made to the import
    // table.
    return *addSubentityMarkerEntry();
}

TEST(OmRcDrawContextWorld, SegmentwiseDrawingSplitsAPolylineIntoLinesAndArcs) {
    RecordingDraw host;
    OmRcDrawContext context(&host.worldDraw());
    AcDbPolyline source;
    source.addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
    source.addVertexAt(/*index=*/1, AcGePoint2d(4, 0), /*bulge=*/1.0);
    source.addVertexAt(/*index=*/2, AcGePoint2d(8, 0));
    source.setElevation(3.0);
    source.setClosed(Adesk::kTrue);
    // World mode starts out segmentwise. Tests that need the host's own polyline must switch this
    // off first.
    ASSERT_TRUE(context.isSegmentwise());

    EXPECT_FALSE(context.pline(source));

    // Three vertices of a closed polyline have three segments, but only the two between
    // neighbouring vertices reach the host.
    ASSERT_EQ(host.primitives().size(), 2u) << "the closing segment is not drawn";
    const RecordedPrimitive& line = host.primitives()[0];
    EXPECT_EQ(line.kind, RecordedKind::polyline);
    EXPECT_EQ(line.points, (std::vector<AcGePoint3d>{{0, 0, 3}, {4, 0, 3}}));
    EXPECT_FALSE(line.hasNormal);
    EXPECT_EQ(line.baseSubEntMarker, -1);
    const RecordedPrimitive& arc = host.primitives()[1];
    EXPECT_EQ(arc.kind, RecordedKind::circularArcThreePoints);
    ASSERT_EQ(arc.points.size(), 3u);
    EXPECT_TRUE(near(arc.points[0], AcGePoint3d(4, 0, 3)));
    // The arc's middle lies off the chord by the bulge times half the chord: 1 times 2 is 2. A
    // positive bulge runs counterclockwise, so on the way from (4, 0) to (8, 0) the arc passes
    // below the X axis.
    EXPECT_TRUE(near(arc.points[1], AcGePoint3d(6, -2, 3))) << "a bulge of 1 turns to the right";
    EXPECT_TRUE(near(arc.points[2], AcGePoint3d(8, 0, 3)));
    EXPECT_EQ(arc.arcType, kAcGiArcSimple);
}

TEST(OmRcDrawContextWorld, SegmentwiseDrawingFollowsTheRangeRule) {
    struct Case {
        Adesk::UInt32 fromIndex;
        Adesk::UInt32 numSegs;
        std::size_t primitives;
    };
    // The source has vertices 0 to 3. 0, 0 draws all three segments, while 1, 0 and 3, 0 ask for
    // no segment and draw none. 2, 2 would end at vertex 4, which does not exist, and is refused
    // whole instead of being cut short to one segment.
    const Case cases[] = {{0, 0, 3}, {1, 2, 2}, {2, 2, 0}, {3, 0, 0}, {1, 0, 0}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromIndex << ", " << c.numSegs);
        RecordingDraw host;
        OmRcDrawContext context(&host.worldDraw());
        AcDbPolyline source;
        addThreeSegments(source);
        // The answer is checked only where nothing is drawn. There it must be true, even though a
        // polyline drawn in segments can answer false.
        const Adesk::Boolean answer = context.plineWithMarker(source, c.fromIndex, c.numSegs);
        EXPECT_EQ(host.primitives().size(), c.primitives);
        if (c.primitives == 0) {
            EXPECT_TRUE(answer) << "nothing drawn answers true";
        }
    }
}

// A picture to look at: the build folder gets DrawContextPicture.svg, a
// bar-like outline drawn segment by segment with its bends as arcs, a filled
// square, two circles and a text, each in its own colour.
TEST(OmRcDrawContextWorld, DrawsAPictureThroughTheSvgWriter) {
    RecordingDraw host;
    OmRcDrawContext context(&host.worldDraw());
    AcGiSubEntityTraits& traits = context.subEntityTraits();

    AcDbPolyline outline;
    outline.addVertexAt(/*index=*/0, AcGePoint2d(0, 10));
    // The corner is a quarter turn, and a quarter of its angle is pi / 8, so the bulge is tan(pi /
    // 8), about 0.414. It is positive because the outline turns left, from going down to going
    // right.
    outline.addVertexAt(/*index=*/1, AcGePoint2d(0, 2), std::tan(std::numbers::pi / 8.0));
    outline.addVertexAt(/*index=*/2, AcGePoint2d(2, 0));
    outline.addVertexAt(/*index=*/3, AcGePoint2d(18, 0), std::tan(std::numbers::pi / 8.0));
    outline.addVertexAt(/*index=*/4, AcGePoint2d(20, 2));
    outline.addVertexAt(/*index=*/5, AcGePoint2d(20, 10));
    // Traits stay in force until they are changed, so each primitive takes what was set last
    // before it. The colour is set anew for each one, while the lighter line weight set for the
    // square also serves the circles and the text.
    traits.setColor(1);
    traits.setLineWeight(AcDb::kLnWt070);
    context.pline(outline);

    const AcGePoint3d square[4] = {{4, 4, 0}, {8, 4, 0}, {8, 8, 0}, {4, 8, 0}};
    traits.setColor(3);
    traits.setLineWeight(AcDb::kLnWt025);
    traits.setFillType(kAcGiFillAlways);
    context.polygon(/*count=*/4, square);
    // The fill has to be switched off again here, or the circles would be filled like the square.
    traits.setFillType(kAcGiFillNever);
    traits.setColor(5);
    context.circle(AcGePoint3d(14, 6, 0), /*radius=*/2.0, AcGeVector3d::kZAxis);
    traits.setColor(30);
    context.circle3Points(AcGePoint3d(13, 9, 0), AcGePoint3d(14, 10, 0), AcGePoint3d(15, 9, 0));
    AcGiTextStyle style;
    style.setTextSize(1.2);
    traits.setColor(7);
    context.text(AcGePoint3d(4, 11, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, L"12 \u00d8 16",
                 /*length=*/-1, Adesk::kFalse, style, AcDbObjectId());

    // The outline's six vertices give five segments, of which the two with a bulge are arcs and
    // the other three are polylines of two points. The square arrives as a polygon and does not
    // add to either count.
    EXPECT_EQ(host.primitivesOfKind(RecordedKind::circularArcThreePoints).size(), 2u);
    EXPECT_EQ(host.primitivesOfKind(RecordedKind::polyline).size(), 3u);
    const std::string path = std::string(OMRC_MODULE_DIR) + "/../DrawContextPicture.svg";
    ASSERT_TRUE(writeSvgPicture(path, host.primitives(), SvgLookup()));
    const std::string svg = svgPicture(host.primitives(), SvgLookup());
    EXPECT_NE(svg.find("#ff0000"), std::string::npos) << "the red outline";
}

TEST(OmRcDrawContextWorld, PrimitivesReachTheHostUnchanged) {
    RecordingDraw host;
    host.settings.regenType = kAcGiSaveWorldDrawForProxy;
    host.settings.isDragging = true;
    OmRcDrawContext context(&host.worldDraw());
    EXPECT_EQ(context.regenType(), kAcGiSaveWorldDrawForProxy);
    EXPECT_TRUE(context.isDragging());
    // A world draw has no camera, so the context answers the origin.
    EXPECT_EQ(context.cameraLocation(), AcGePoint3d::kOrigin);
    // The traits are the host's own object and not a copy, so what a routine sets takes effect on
    // the host at once.
    EXPECT_EQ(&context.subEntityTraits(), &host.worldDraw().subEntityTraits());

    const AcGePoint3d p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const AcGeVector3d normal = AcGeVector3d::kZAxis;
    // The selection marker and the marker passed to polyline are separate values. The first
    // travels with the traits as 8, the second with the primitive as 40, and neither may replace
    // the other.
    context.setSelectionMarker(8);
    context.polyline(/*count=*/3, p, &normal, /*baseSubEntMarker=*/40);
    context.circularArc(p[0], /*radius=*/2.0, normal, AcGeVector3d::kYAxis, /*sweepAngle=*/1.0,
                        kAcGiArcChord);
    context.mesh(/*rows=*/2, /*columns=*/2, p);
    AcGiTextStyle style;
    context.text(p[1], normal, AcGeVector3d::kXAxis, L"ab", /*length=*/-1, Adesk::kTrue, style,
                 AcDbObjectId());

    ASSERT_EQ(host.primitives().size(), 4u);
    const RecordedPrimitive& polyline = host.primitives()[0];
    EXPECT_EQ(polyline.baseSubEntMarker, 40);
    EXPECT_TRUE(polyline.hasNormal);
    EXPECT_EQ(polyline.traits.selectionMarker, 8);
    EXPECT_EQ(host.primitives()[1].arcType, kAcGiArcChord);
    EXPECT_TRUE(host.primitives()[2].surface().autoGenerateNormals) << "the host generates normals";
    EXPECT_EQ(host.primitives()[3].kind, RecordedKind::textWithStyle);
    EXPECT_TRUE(host.primitives()[3].text().raw);
}

TEST(OmRcDrawContextWorld, ViewportModeAnswersFromTheViewportAndDrawsTheHostsPolyline) {
    RecordingDraw host;
    host.settings.cameraLocation = AcGePoint3d(1, 2, 30);
    host.settings.cameraTarget = AcGePoint3d(1, 2, 0);
    OmRcDrawContext context(&host.viewportDraw());
    // Viewport mode starts with the host's own polyline, so this call reaches the host as one
    // pline and not as segments.
    EXPECT_FALSE(context.isSegmentwise());
    EXPECT_EQ(context.cameraLocation(), AcGePoint3d(1, 2, 30));
    EXPECT_EQ(context.cameraTarget(), AcGePoint3d(1, 2, 0));

    AcDbPolyline source;
    addThreeSegments(source);
    context.setSelectionMarker(55);
    context.plineWithMarker(source, /*fromIndex=*/0, /*numSegs=*/0);
    // The host numbers the segments from 1. The context's marker 55 does not show, even though
    // plineWithMarker was called: in viewport mode the host's numbers stay.
    EXPECT_EQ(plineMarkers(host), (std::vector<Adesk::LongPtr>{1, 2, 3}));
}

TEST(OmRcDrawContextWorld, WithoutAHostDrawNothingIsDrawn) {
    // The cast picks the constructor for world mode, which must accept a null draw.
    OmRcDrawContext context(static_cast<AcGiWorldDraw*>(nullptr));
    EXPECT_EQ(context.regenType(), eAcGiRegenTypeInvalid);
    const AcGePoint3d p[2] = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_TRUE(context.polyline(2, p));
    AcDbPolyline source;
    addThreeSegments(source);
    EXPECT_TRUE(context.plineWithMarker(source));
    // With no host there are no host traits to hand out, so the context returns its own. A routine
    // can go on setting and reading traits without checking for a host.
    context.subEntityTraits().setColor(4);
    EXPECT_EQ(context.subEntityTraits().color(), 4) << "the recorded traits stand in";
}

// The context is built from the host's world draw, and members are initialised in the order they
// are declared, so host must stay above context.
class PlineMarkerRedirectTest : public testing::Test {
protected:
    void SetUp() override {
        // Taken before any drawing, so that the tests have the host's own writer to compare with
        // after each redirect.
        hostWriter = markerWriterNow();
        // In segmentwise drawing the polyline never reaches the host's pline, and no marker writer
        // would run that could be redirected.
        context.setSegmentwise(false);
        context.setSelectionMarker(77);
        addThreeSegments(source);
    }

    RecordingDraw host;
    OmRcDrawContext context{&host.worldDraw()};
    AcDbPolyline source;
    FARPROC hostWriter = nullptr;
};

TEST_F(PlineMarkerRedirectTest, EveryMarkerIsTheContextsAndTheEntryIsRestored) {
    EXPECT_FALSE(context.plineWithMarker(source));
    // Three segments make three calls of the marker writer, and each must carry 77 in place of the
    // host's 1, 2 and 3.
    EXPECT_EQ(plineMarkers(host), (std::vector<Adesk::LongPtr>{77, 77, 77}));
    EXPECT_EQ(markerWriterNow(), hostWriter);

    host.clear();
    context.pline(source, /*fromIndex=*/1, /*numSegs=*/1);
    // The one segment drawn starts at vertex 1, and the host numbers it 2 by its place in the
    // source, not 1 by its place in the range.
    EXPECT_EQ(plineMarkers(host), (std::vector<Adesk::LongPtr>{2})) << "pline keeps the host's";
}

TEST_F(PlineMarkerRedirectTest, ARefusedProtectionDrawsTheHostsOwnMarkers) {
    {
        // Protection changes are refused from the first call on, so the entry is never written.
        // The polyline must still be drawn, only with the host's own numbers.
        ScopedVirtualProtectFailure failure;
        context.plineWithMarker(source);
    }
    EXPECT_EQ(plineMarkers(host), (std::vector<Adesk::LongPtr>{1, 2, 3}));
    EXPECT_EQ(markerWriterNow(), hostWriter);
}

TEST_F(PlineMarkerRedirectTest, ARefusedRestoreKeepsTheWriterUntilTheEntryIsRestored) {
    {
        // The first two protection changes succeed and are used up in putting the redirect in
        // place. The next one, needed to write the host's writer back, is refused, so the entry
        // keeps the redirecting function after the call.
        ScopedVirtualProtectFailure failure(/*successesFirst=*/2);
        context.plineWithMarker(source);
        EXPECT_EQ(plineMarkers(host), (std::vector<Adesk::LongPtr>{77, 77, 77}));
        EXPECT_NE(markerWriterNow(), hostWriter) << "the entry could not be written back";

        host.clear();
        // Drawn directly on the host while the entry still leads to the redirecting function. That
        // function must then hand each marker on as it came, because no plineWithMarker call is in
        // progress.
        host.worldDraw().geometry().pline(source);
        EXPECT_EQ(plineMarkers(host), (std::vector<Adesk::LongPtr>{1, 2, 3}))
            << "outside the call the host's markers pass through";
    }
    host.clear();
    context.setSelectionMarker(5);
    context.plineWithMarker(source, /*fromIndex=*/0, /*numSegs=*/1);
    EXPECT_EQ(plineMarkers(host), (std::vector<Adesk::LongPtr>{5}));
    // At the start of this second call the entry did not hold the host's writer. Taking the
    // entry's content as the function to restore would put the redirecting function back for good,
    // so the host's writer must be remembered from the first call.
    EXPECT_EQ(markerWriterNow(), hostWriter) << "the next redirect restored the entry";
}

/// A name record: the two-byte hint, then the name.
std::string record(const char* name) {
    // The length 2 is needed because the hint contains a zero byte, at which a plain literal would
    // end. The zero added last makes the name's terminator part of the record.
    return std::string("\x05\x00", 2) + name + '\0';
}

// The result is the address of the string's own characters, so the string must outlive the tables
// that hold it and must not be changed meanwhile.
Adesk::UInt64 byName(const std::string& nameRecord) {
    return reinterpret_cast<Adesk::UInt64>(nameRecord.data());
}

// These two are never called. They only give the address tables entries that are not null.
void writerA() {}
void writerB() {}

TEST(PlineMarkerRedirectFind, SearchesTheFirstMatchingLibraryOnly) {
    const std::string wanted = record(kAddSubentityMarkerImport);
    const std::string other = record("?Other@Whip@@QEAAXXZ");
    const std::string prefix = record("?AddSubentityMarker@Whip");
    // This table holds the wanted name right at the start. It appears once under another library
    // and once under a second entry for the right one, so a search that ignores the library or
    // goes on too far would return kernelAddresses.
    const Adesk::UInt64 kernelNames[] = {byName(wanted), 0};
    FARPROC kernelAddresses[] = {&writerA, nullptr};
    // Three entries come before the match and each must be passed over: an import by ordinal,
    // whose value is not an address and must not be read as one; a name that is only the beginning
    // of the wanted one; and a different name. The match is therefore at index 3.
    const Adesk::UInt64 whipNames[] = {kImportByOrdinal | 12, byName(prefix), byName(other),
                                       byName(wanted), 0};
    FARPROC whipAddresses[] = {&writerA, &writerA, &writerA, &writerB, nullptr};
    const Adesk::UInt64 shortNames[] = {byName(other), 0};
    FARPROC shortAddresses[] = {&writerA, &writerB, nullptr};
    const ImportDescriptor directory[] = {
        {"KERNEL32.dll", kernelNames, kernelAddresses},
        {"DsWhip.DLL", whipNames, whipAddresses},
        {"dswhip.dll", kernelNames, kernelAddresses},
        {nullptr, nullptr, nullptr},
    };
    // The result is the address of the table's slot and not the function in it, since the redirect
    // has to write there. The library is found although its name is in mixed case.
    EXPECT_EQ(findImportEntry(directory, kWhipLibrary, kAddSubentityMarkerImport),
              &whipAddresses[3]);

    const ImportDescriptor firstWithout[] = {
        {"dswhip.dll", shortNames, shortAddresses},
        {"dswhip.dll", kernelNames, kernelAddresses},
        {nullptr, nullptr, nullptr},
    };
    EXPECT_EQ(findImportEntry(firstWithout, kWhipLibrary, kAddSubentityMarkerImport), nullptr)
        << "the search ends with the first matching library";

    const Adesk::UInt64 longNames[] = {byName(other), byName(wanted), 0};
    // Names and addresses run side by side. The wanted name is at index 1, where the address table
    // has already ended, so the search must stop there and not return an empty slot.
    FARPROC oneAddress[] = {&writerA, nullptr, nullptr};
    const ImportDescriptor shortAddressTable[] = {
        {"dswhip.dll", longNames, oneAddress},
        {nullptr, nullptr, nullptr},
    };
    EXPECT_EQ(findImportEntry(shortAddressTable, kWhipLibrary, kAddSubentityMarkerImport), nullptr)
        << "the search ends with the shorter table";
    // A null directory is accepted and counts as one without imports.
    EXPECT_EQ(findImportEntry(nullptr, kWhipLibrary, kAddSubentityMarkerImport), nullptr);
}

TEST(PlineMarkerRedirectFind, FindsTheHostsOwnImport) {
    // A null module name stands for the running program, so this searches the real import table of
    // the test executable. The result must be the same slot that the redirect uses.
    EXPECT_EQ(findImportEntry(moduleImportDirectory(GetModuleHandleW(nullptr)), "DSWHIP.DLL",
                              kAddSubentityMarkerImport),
              addSubentityMarkerEntry());
}

} // namespace
