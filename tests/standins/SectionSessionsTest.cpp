// Sections and cut views along a session a detailer writes from the command
// reference, with the real modules: an element with a section edited by the
// host's commands lands where it is put, a section is cut where it is typed,
// a view holds only what its slab shows, and the picks of a view's cuts are
// refused in words when they cannot make one view.
#include "tests/support/BeamWithCutView.h"

#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/gi/RecordingDraw.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// An element 6000 long, 500 high and 400 deep with one bar along its
/// bottom, its elevation in the drawing's plane.
constexpr const wchar_t* kElement = L"SETVAR MEASUREMENT 1\n"
                                    L"OMRCUNITS 1000\n"
                                    L"PLINE 0,0 6000,0 6000,500 0,500 Close\n"
                                    L"OMRCCUT Elevation 1 [3000,0]\n"
                                    L"OMRCFORMWORK 400 Beam [3000,0]\n"
                                    L"OMRCBAR 16 1 50,50 5950,50 \"\"\n"
                                    L"OMRCPLACE 1 50,50 51,50\n";

/// A section across it at x 2000.
constexpr const wchar_t* kSection = L"OMRCSECTION 2000,-100 2000,600\n";

/// A box as two corners, compared within a rounding.
struct Box {
    AcGePoint3d low;
    AcGePoint3d high;

    bool isNear(const Box& other) const {
        const AcGeTol tol = [] {
            AcGeTol t;
            t.setEqualPoint(1e-6);
            return t;
        }();
        return low.isEqualTo(other.low, tol) && high.isEqualTo(other.high, tol);
    }
    /// The box of this box's corners carried by `xform`.
    Box carriedBy(const AcGeMatrix3d& xform) const {
        AcDbExtents carried;
        for (int i = 0; i < 8; ++i)
            carried.addPoint(AcGeMatrix3d(xform) * AcGePoint3d((i & 1) ? high.x : low.x,
                                                               (i & 2) ? high.y : low.y,
                                                               (i & 4) ? high.z : low.z));
        return {carried.minPoint(), carried.maxPoint()};
    }
};

std::string text(const Box& box) {
    return std::to_string(box.low.x) + "," + std::to_string(box.low.y) + "," +
           std::to_string(box.low.z) + " to " + std::to_string(box.high.x) + "," +
           std::to_string(box.high.y) + "," + std::to_string(box.high.z);
}

Box boxOf(AcDbObjectId id) {
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    AcDbExtents extents;
    if (entity.openStatus() != Acad::eOk || entity->getGeomExtents(extents) != Acad::eOk)
        return {};
    return {extents.minPoint(), extents.maxPoint()};
}

class SectionSessions : public CutViewModulesSession {
protected:
    /// The entities of the element: its box, its cuts and its bar.
    std::vector<AcDbObjectId> elementEntities() const {
        std::vector<AcDbObjectId> ids;
        for (const wchar_t* kind : {L"OmRcFormwork", L"OmRcFormworkCut", L"OmRcBarReference"})
            for (const AcDbObjectId id : modelSpaceEntitiesOf(kind))
                ids.push_back(id);
        return ids;
    }

    static std::vector<Box> boxesOf(const std::vector<AcDbObjectId>& ids) {
        std::vector<Box> boxes;
        for (const AcDbObjectId id : ids)
            boxes.push_back(boxOf(id));
        return boxes;
    }

    bool transcriptHas(const std::wstring& line) const {
        return hostTranscript().text().find(line) != std::wstring::npos;
    }
};

/// Whether each box of `expected` is matched by one of `actual`, each once.
bool sameBoxes(std::vector<Box> expected, std::vector<Box> actual, std::string* report) {
    if (expected.size() != actual.size()) {
        *report = std::to_string(actual.size()) + " boxes, " + std::to_string(expected.size()) +
                  " expected";
        return false;
    }
    for (const Box& box : expected) {
        const auto found = std::find_if(actual.begin(), actual.end(),
                                        [&](const Box& other) { return other.isNear(box); });
        if (found == actual.end()) {
            *report = "nothing lies at " + text(box) + "; found:";
            for (const Box& other : actual)
                *report += " [" + text(other) + "]";
            return false;
        }
        actual.erase(found);
    }
    return true;
}

// Each edit of the element, with and without a section: the element's box,
// its cuts and its bar land where the edit puts them, once; a copy leaves
// the source where it was.
TEST_F(SectionSessions, AnElementEditedByTheHostsCommandsLandsWhereItIsPut) {
    const double quarter = std::numbers::pi / 2.0;
    const struct {
        const char* name;
        const wchar_t* command; // before the element's pick
        const wchar_t* answers; // after it
        AcGeMatrix3d xform;
        bool copies;
    } cases[] = {
        {"COPY", L"COPY", L"0,0 1000,0", AcGeMatrix3d::translation({1000, 0, 0}), true},
        {"MOVE", L"MOVE", L"0,0 1000,0", AcGeMatrix3d::translation({1000, 0, 0}), false},
        {"ROTATE", L"ROTATE", L"0,0 90",
         AcGeMatrix3d::rotation(quarter, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin), false},
        {"MIRROR erasing the source", L"MIRROR", L"7000,0 7000,1 Yes",
         AcGeMatrix3d().setToMirroring(AcGePlane({7000, 0, 0}, AcGeVector3d::kXAxis)), false},
        {"MIRROR keeping the source", L"MIRROR", L"7000,0 7000,1 No",
         AcGeMatrix3d().setToMirroring(AcGePlane({7000, 0, 0}, AcGeVector3d::kXAxis)), true},
    };
    for (const bool withSection : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withSection ? ", with a section" : ""));
            TearDown();
            SetUp();
            const Run made = runScript(std::wstring(kElement) + (withSection ? kSection : L""));
            ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
            const std::vector<AcDbObjectId> before = elementEntities();
            const std::vector<Box> boxes = boxesOf(before);
            const std::wstring pick = handlePick(modelSpaceEntitiesOf(L"OmRcFormwork").front());
            const Run edited =
                runScript(std::wstring(c.command) + L" [" + pick + L"] " + c.answers + L"\n");
            ASSERT_TRUE(edited.isOk) << toUtf8(edited.diagnostic);

            std::vector<AcDbObjectId> after = elementEntities();
            std::vector<Box> expected;
            for (const Box& box : boxes)
                expected.push_back(box.carriedBy(c.xform));
            std::string report;
            if (c.copies) {
                EXPECT_TRUE(sameBoxes(boxes, boxesOf(before), &report)) << "sources: " << report;
                std::erase_if(after, [&](AcDbObjectId id) {
                    return std::find(before.begin(), before.end(), id) != before.end();
                });
            }
            EXPECT_TRUE(sameBoxes(expected, boxesOf(after), &report)) << report;
        }
    }
}

// The elevation's corner dragged by its grip, with and without a section:
// the outline reaches where the grip was put, once, and the section and the
// bar stay where they were.
TEST_F(SectionSessions, AnElementsCutDraggedByAGripReachesWhereTheGripIsPut) {
    for (const bool withSection : {false, true}) {
        SCOPED_TRACE(withSection ? "with a section" : "without");
        TearDown();
        SetUp();
        const Run made = runScript(std::wstring(kElement) + (withSection ? kSection : L""));
        ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
        const AcDbObjectId elevation = modelSpaceEntitiesOf(L"OmRcFormworkCut").front();
        const std::vector<AcDbObjectId> others = [&] {
            std::vector<AcDbObjectId> ids = modelSpaceEntitiesOf(L"OmRcFormworkCut");
            ids.erase(ids.begin());
            for (const AcDbObjectId id : modelSpaceEntitiesOf(L"OmRcBarReference"))
                ids.push_back(id);
            return ids;
        }();
        const std::vector<Box> othersBefore = boxesOf(others);
        const Box outline = boxOf(elevation);

        const Run dragged = runScript(L"GRIP_STRETCH " + handlePick(elevation) +
                                      L" Point 6000,500 \"\" 6000,500 6500,500\n");
        ASSERT_TRUE(dragged.isOk) << toUtf8(dragged.diagnostic);
        const Box stretched = boxOf(elevation);
        EXPECT_NEAR(stretched.high.x, outline.high.x + 500.0, 1e-6);
        EXPECT_NEAR(stretched.low.x, outline.low.x, 1e-6);
        std::string report;
        EXPECT_TRUE(sameBoxes(othersBefore, boxesOf(others), &report)) << report;
    }
}

// A section typed after the UCS turned back from another cut: the line is
// taken in the element's actual cut, which the command names; a line that
// does not lie in it is refused in words and makes no cut.
TEST_F(SectionSessions, ASectionIsCutInTheActualCutOrRefusedInWords) {
    const struct {
        const char* name;
        const wchar_t* actual; // the pick that makes a cut actual
        bool isMade;
    } cases[] = {
        {"the section picked before", L"2000,250", false},
        {"the elevation picked", L"3000,0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Run made = runScript(std::wstring(kElement) + kSection);
        ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
        const AcDbObjectId elevation = modelSpaceEntitiesOf(L"OmRcFormworkCut").front();
        const std::wstring elementPick = handlePick(modelSpaceEntitiesOf(L"OmRcFormwork").front());
        const std::wstring actualPick = c.isMade ? handlePick(elevation) : std::wstring(c.actual);
        hostTranscript().clear();
        const Run typed = runScript(L"OMRCCURRENTFORMWORK [" + actualPick +
                                    L"]\nUCS World\nPLAN World\nOMRCCURRENTFORMWORK [" +
                                    elementPick + L"]\nOMRCSECTION 4000,-100 4000,600\n");
        EXPECT_EQ(typed.isOk, c.isMade) << toUtf8(typed.diagnostic);
        EXPECT_EQ(modelSpaceEntitiesOf(L"OmRcFormworkCut").size(), c.isMade ? 3U : 2U);
        if (c.isMade) {
            EXPECT_TRUE(transcriptHas(LR"(The line is taken in the cut "Elevation" of "Beam")"));
        } else {
            EXPECT_NE(typed.diagnostic.find(L"does not lie in the cut"), std::wstring::npos)
                << toUtf8(typed.diagnostic);
        }
    }
}

/// A beam with a top bar ending at `barEnd` and a view of a section at
/// x 4000, 1 m deep towards the bar.
std::wstring beamWithSectionView(const wchar_t* barEnd) {
    return std::wstring(L"SETVAR MEASUREMENT 1\n"
                        L"OMRCUNITS 1000\n"
                        L"PLINE 0,0 6000,0 6000,500 0,500 Close\n"
                        L"OMRCCUT Elevation 1 [3000,0]\n"
                        L"OMRCFORMWORK 300 Beam [3000,0]\n"
                        L"OMRCBAR 12 2 50,450 ") +
           barEnd +
           L",450 \"\"\n"
           L"OMRCPLACE 2 50,450,-50 51,450,-50\n"
           L"OMRCSECTION 4000,-100 4000,600\n"
           L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 scaleTextShown=1 "
           L"titlePrefix=Section \"titleBody=A - A\" titleTextHeight=50 !GenCutView 4000,250 "
           L"\"\" 9000,-2000 0 9000,-3000 0 0\n";
}

// A bar ending short of the section's plane reaches into the view's slab but
// is not cut by its plane: the view holds no bar cut of it, which would draw
// nothing. A bar the plane crosses gets one, which draws its cut.
TEST_F(SectionSessions, AViewHoldsABarCutOnlyOfTheBarsItsPlaneCrosses) {
    const struct {
        const char* name;
        const wchar_t* barEnd;
        std::size_t barCuts;
    } cases[] = {
        {"ending 990 short", L"3010", 0},
        {"ending 1010 short", L"2990", 0},
        {"ending 10 short", L"3990", 0},
        {"crossing the plane", L"4500", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Run made = runScript(beamWithSectionView(c.barEnd));
        ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
        ASSERT_EQ(modelSpaceEntitiesOf(L"Miradex").size(), 1U);
        const std::vector<AcDbObjectId> barCuts = modelSpaceEntitiesOf(L"OmRcBarCut");
        EXPECT_EQ(barCuts.size(), c.barCuts);
        for (const AcDbObjectId id : barCuts) {
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            AcDbExtents drawn;
            EXPECT_EQ(cut->getGeomExtents(drawn), Acad::eOk) << "the cut draws the bar's cut";
        }
    }
}

// A view made from a section across the element, which the elevation shows
// edge-on as a line, writes its name beyond both ends of that line, in its
// title's height: the line is its mark.
TEST_F(SectionSessions, AViewOfASectionWritesItsNameAtBothEndsOfTheSectionsLine) {
    const Run made = runScript(beamWithSectionView(L"4500"));
    ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    const std::vector<AcDbObjectId> views = modelSpaceEntitiesOf(L"Miradex");
    ASSERT_EQ(views.size(), 1U);
    AcDbObjectPointer<Miradex> view(views[0], AcDb::kForRead);
    ASSERT_EQ(view.openStatus(), Acad::eOk);
    RecordingDraw draw;
    draw.draw(view.object());
    std::vector<AcGePoint3d> letters;
    for (const RecordedPrimitive* text : draw.primitivesOfKind(RecordedKind::textWithStyle)) {
        if (text->text().string != L"A")
            continue;
        letters.push_back(text->points.front());
        EXPECT_DOUBLE_EQ(text->text().height, 50.0);
    }
    ASSERT_EQ(letters.size(), 2U);
    std::sort(letters.begin(), letters.end(),
              [](const AcGePoint3d& a, const AcGePoint3d& b) { return a.y < b.y; });
    // The section's line runs from 4000,0 to 4000,500; a letter is 50 high.
    EXPECT_NEAR(letters[0].x, 4000.0, 50.0);
    EXPECT_LT(letters[0].y, 0.0) << "below the line's lower end";
    EXPECT_NEAR(letters[1].x, 4000.0, 50.0);
    EXPECT_GT(letters[1].y, 500.0) << "above its upper end";
}

// The cuts of one view lie in parallel planes: a section picked after the
// elevation, or the element itself, is refused at its pick, in words, and
// no view is made.
TEST_F(SectionSessions, TheCutsOfOneViewAreRefusedInWordsWhenTheyCannotMakeOne) {
    const struct {
        const char* name;
        const wchar_t* secondPick; // after the section's
        const char* words;
    } cases[] = {
        {"the elevation after the section", L"elevation",
         "The formwork cut is not parallel to the first chosen cut."},
        {"the element", L"element", "Not a formwork cut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Run made = runScript(std::wstring(kElement) + L"OMRCSECTION 4000,-100 4000,600\n");
        ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
        const std::wstring second =
            std::wstring(c.secondPick) == L"element"
                ? handlePick(modelSpaceEntitiesOf(L"OmRcFormwork").front())
                : handlePick(modelSpaceEntitiesOf(L"OmRcFormworkCut").front());
        const Run asked =
            runScript(L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 !GenCutView 4000,250 " +
                      second + L" \"\" 9000,-2000 0 9000,-3000 0 0\n");
        EXPECT_FALSE(asked.isOk);
        EXPECT_NE(toUtf8(asked.diagnostic).find(c.words), std::string::npos)
            << toUtf8(asked.diagnostic);
        EXPECT_TRUE(modelSpaceEntitiesOf(L"Miradex").empty());
    }
}

// A footing drawn at elevation 600 has its cut where its outline lies: a
// section line typed at that elevation is taken in it and one at z 0 is
// refused; the section spans the footing's depth below the outline and a
// view is made of it; and once the cut is made actual, a point typed in the
// UCS lies in the cut's plane.
TEST_F(SectionSessions, ACutAtAnElevationTakesWhatIsTypedInItsPlane) {
    const Run made = runScript(L"SETVAR MEASUREMENT 1\n"
                               L"OMRCUNITS 1000\n"
                               L"PLINE 0,0,600 1600,0,600 1600,500,600 0,500,600 Close\n"
                               L"OMRCCUT F-Elev 1 [0,250]\n"
                               L"OMRCFORMWORK 1600 Footing [0,250]\n");
    ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    const AcDbObjectId elevation = modelSpaceEntitiesOf(L"OmRcFormworkCut").front();

    const Run off = runScript(L"OMRCSECTION 800,-100 800,600\n");
    EXPECT_FALSE(off.isOk);
    EXPECT_NE(off.diagnostic.find(L"does not lie in the cut"), std::wstring::npos)
        << toUtf8(off.diagnostic);
    const Run on = runScript(L"OMRCSECTION 800,-100,600 800,600,600\n");
    ASSERT_TRUE(on.isOk) << toUtf8(on.diagnostic);
    const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcFormworkCut");
    ASSERT_EQ(cuts.size(), 2U);
    const AcDbObjectId section = cuts[0] == elevation ? cuts[1] : cuts[0];
    const Box across = boxOf(section);
    EXPECT_TRUE(across.isNear({{800.0, 0.0, -1000.0}, {800.0, 500.0, 600.0}})) << text(across);

    const Run viewed = runScript(
        L"OMRCMAKECUTVIEW scale=1 sectionName=A titleShown=1 scaleTextShown=1 "
        L"titlePrefix=Section \"titleBody=A - A\" titleTextHeight=50 !GenCutView 800,250 \"\" "
        L"4000,-2000 0 4000,-3000 0 0\n");
    ASSERT_TRUE(viewed.isOk) << toUtf8(viewed.diagnostic);
    EXPECT_EQ(modelSpaceEntitiesOf(L"Miradex").size(), 1U);

    const Run typed =
        runScript(L"OMRCCURRENTFORMWORK [" + handlePick(elevation) + L"]\nPLINE 0,0 100,0 \"\"\n");
    ASSERT_TRUE(typed.isOk) << toUtf8(typed.diagnostic);
    std::vector<AcDbObjectId> polylines = modelSpaceEntitiesOf(L"AcDbPolyline");
    ASSERT_FALSE(polylines.empty());
    const Box line = boxOf(polylines.back());
    EXPECT_TRUE(line.isNear({{0.0, 0.0, 600.0}, {100.0, 0.0, 600.0}})) << text(line);
}

} // namespace
