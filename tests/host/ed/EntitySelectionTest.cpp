// Entity selection from the script: acedEntSel, selection sets and their
// details, picks by handle and at a point, and prompts the script leaves
// unanswered.
#include "host/ed/AcEdInput.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbText.h"
#include "host/db/ResultBuffers.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/EntityPicker.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/SelectionSets.h"
#include "host/gi/AcGiTextStyle.h"
#include "tests/support/EditorFixture.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

// Turns scripted picks, points, polygons and filters into selected entities and checks which ones
// come out, with what status. SetUp draws a line, a polyline and an arc far enough apart that a
// single point picks one of them at most. Results arrive as ads_name values, which idOf turns back
// into object ids for comparison. A selection set obtained with RTNORM belongs to the caller and
// is given back with acedSSFree, while chains of result buffers go to acutRelRb. What a point
// reaches also depends on the active viewport and PICKBOX, which some tests change before they
// pick.
class EntitySelection : public omrc::test::EditorFixture {
protected:
    // The base class goes first, since the entities are added to its drawing. The order line,
    // polyline, arc matters: sets selected from the whole drawing are expected in it, and
    // acdbEntLast is expected to name the arc.
    void SetUp() override {
        EditorFixture::SetUp();
        line = appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
        auto* polyline = new AcDbPolyline();
        // The first segment runs from (0, 20) to (10, 20) and has marker 1; the second runs up to
        // (10, 30) and has marker 2.
        polyline->addVertexAt(/*index=*/0, AcGePoint2d(0, 20));
        polyline->addVertexAt(/*index=*/1, AcGePoint2d(10, 20));
        polyline->addVertexAt(/*index=*/2, AcGePoint2d(10, 30));
        path = appendToModelSpace(polyline);
        // A half circle about (30, 0) from angle 0 to pi, radius 5.
        arc = appendToModelSpace(new AcDbArc(AcGePoint3d(30, 0, 0), /*radius=*/5.0,
                                             /*startAngle=*/0.0, std::numbers::pi));
    }

    static uint64_t handleOf(AcDbObjectId id) { return id.handle().asUInt64(); }

    // The status is not looked at. For a name that stands for nothing the id stays null, which is
    // what rows without a picked entity compare with.
    static AcDbObjectId idOf(const ads_name name) {
        AcDbObjectId id;
        acdbGetObjectId(id, name);
        return id;
    }

    static short errnoValue() { return std::get<Adesk::Int16>(*hostVariables().find(L"ERRNO")); }

    // Ids, not pointers: a test that has to change one of these entities opens it again by its id
    // and closes it afterwards.
    AcDbObjectId line;
    AcDbObjectId path;
    AcDbObjectId arc;
};

TEST_F(EntitySelection, EntSelAnswersEachKindOfScriptedAnswer) {
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> script;
        int result;
        AcDbObjectId entity; // the entity picked; null when none is
        short errorNumber;   // ERRNO afterwards
    };
    const AcDbObjectId none;
    // Finding nothing and pressing Enter both give RTERROR, and only ERRNO tells them apart: 7 for
    // a miss, 52 for Enter. The points (30, 5) and (30, -5) are both 5 from the arc's centre, but
    // the arc covers only the upper half, so the second one misses.
    const Case cases[] = {
        {"PickByHandle", {EntityPick{handleOf(path), AcGePoint3d(5, 20, 0)}}, RTNORM, path, 0},
        {"PickAtAPointOnALine", {EntityPick{0, AcGePoint3d(4, 0, 0)}}, RTNORM, line, 0},
        {"PointAnswerOnAnArc", {AcGePoint3d(30, 5, 0)}, RTNORM, arc, 0},
        {"PointOnTheArcsMissingHalf", {AcGePoint3d(30, -5, 0)}, RTERROR, none, 7},
        {"PointOffEverything", {AcGePoint3d(4, 1, 0)}, RTERROR, none, 7},
        {"HandleOfNoEntity", {EntityPick{0xFFFFFF, AcGePoint3d()}}, RTERROR, none, 7},
        {"EmptyAnswer", {EmptyAnswer{}}, RTERROR, none, 52},
        {"Cancel", {CancelAnswer{}}, RTCAN, none, 0},
        {"ScriptRanOut", {}, RTCAN, none, 0},
        {"AnswerOfAnotherKind", {6}, RTCAN, none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to bring ERRNO back to 0 as well: the Cancel row expects 0 right after the
        // EmptyAnswer row has left 52.
        omrc::test::resetEditorState();
        for (const ScriptedAnswer& answer : c.script)
            hostScriptedAnswers().push(answer);
        ads_name name = {0, 0};
        ads_point point = {0, 0, 0};
        EXPECT_EQ(acedEntSel(L"\nSelect a bar: ", name, point), c.result);
        EXPECT_EQ(idOf(name), c.entity);
        EXPECT_EQ(errnoValue(), c.errorNumber);
    }
    // Looks at what the last row left behind, since no reset follows it. AnswerOfAnotherKind must
    // therefore stay at the end of the table.
    EXPECT_EQ(hostScriptedAnswers().remaining(), 1u)
        << "an answer of another kind stays for the next question";
}

TEST_F(EntitySelection, AKeywordIsLeftForGetInput) {
    hostScriptedAnswers().push(KeywordAnswer{L"Undo"});
    ads_name name = {0, 0};
    ads_point point = {0, 0, 0};
    ACHAR keyword[512] = L"";
    EXPECT_EQ(acedGetInput(keyword), RTERROR) << "no keyword yet";
    // RTKWORD only announces the keyword; the name and the point carry no pick, and the text is
    // fetched with acedGetInput.
    EXPECT_EQ(acedEntSel(nullptr, name, point), RTKWORD);
    ASSERT_EQ(acedGetInput(keyword), RTNORM);
    EXPECT_EQ(std::wstring(keyword), L"Undo");
}

TEST_F(EntitySelection, APickLoopEndsWhenTheScriptRunsOut) {
    // One unit above the line, outside the pick box, so the first question gives RTERROR and the
    // loop asks again.
    hostScriptedAnswers().push(AcGePoint3d(4, 1, 0));
    hostScriptedAnswers().push(EntityPick{handleOf(line), AcGePoint3d(1, 0, 0)});
    int picked = 0;
    int result = RTERROR;
    // A miss does not end the loop, as in a command that lets the user try again. The third
    // question finds no answer left and returns RTCAN; the limit of 100 keeps a failing host from
    // looping forever.
    for (int asked = 0; asked < 100 && (result == RTERROR || result == RTNORM); ++asked) {
        ads_name name = {0, 0};
        ads_point point = {0, 0, 0};
        result = acedEntSel(/*prompt=*/nullptr, name, point);
        picked += result == RTNORM ? 1 : 0;
    }
    EXPECT_EQ(result, RTCAN);
    EXPECT_EQ(picked, 1);
}

TEST_F(EntitySelection, APointSelectionDescribesThePickWithTheSegmentsMarker) {
    const double at[3] = {10, 25, 0}; // on the polyline's second segment
    ads_name ss = {0, 0};
    // With a point passed in there is no prompt, so no answer is queued for this selection.
    ASSERT_EQ(acedSSGet(nullptr, at, nullptr, nullptr, ss), RTNORM);
    Adesk::Int32 length = 0;
    ASSERT_EQ(acedSSLength(ss, &length), RTNORM);
    EXPECT_EQ(length, 1);

    resbuf* details = nullptr;
    ASSERT_EQ(acedSSNameX(&details, ss, 0), RTNORM);
    std::vector<short> types;
    for (const resbuf* rb = details; rb != nullptr; rb = rb->rbnext)
        types.push_back(rb->restype);
    // The outer list holds the selection method, the entity's name and its marker, followed by an
    // inner list with a number and the picked point.
    const std::vector<short> expected = {RTLB,    RTSHORT,   RTENAME, RTSHORT, RTLB,
                                         RTSHORT, RT3DPOINT, RTLE,    RTLE};
    // Ends the test on a mismatch, because the pointer walk below relies on exactly this chain.
    ASSERT_EQ(types, expected);
    const resbuf* method = details->rbnext;
    const resbuf* entity = method->rbnext;
    const resbuf* marker = entity->rbnext;
    // Three steps on from the marker: the start of the inner list, its number, then the point.
    const resbuf* point = marker->rbnext->rbnext->rbnext;
    EXPECT_EQ(method->resval.rint, 1) << "picked";
    EXPECT_EQ(idOf(entity->resval.rlname), path);
    EXPECT_EQ(marker->resval.rint, 2) << "the second segment's marker";
    EXPECT_DOUBLE_EQ(point->resval.rpoint[1], 25.0);
    // Releases the whole chain, so method, entity, marker and point must not be used after this.
    acutRelRb(details);

    EXPECT_EQ(acedSSFree(ss), RTNORM);
    EXPECT_EQ(acedSSLength(ss, &length), RTERROR) << "a freed set is gone";
    EXPECT_EQ(acedSSFree(ss), RTERROR);
    const double nowhere[3] = {100, 100, 0};
    // Nothing lies near (100, 100), and a point selection that finds nothing is RTERROR, not an
    // empty set.
    EXPECT_EQ(acedSSGet(nullptr, nowhere, nullptr, nullptr, ss), RTERROR);
}

// A pick by handle names its entity: its point is not measured, so the member
// carries no marker even where the point lies on a part; a pick at the same
// point finds the part and its marker.
TEST_F(EntitySelection, APickByHandleCarriesNoMarkerAndAPickAtThePointDoes) {
    struct Case {
        AcGePoint3d point;
        short markerAtThePoint;
    };
    // (5, 20) lies in the middle of the first segment and (10, 22) on the second, so the two rows
    // expect different markers.
    const Case cases[] = {{AcGePoint3d(5, 20, 0), 1}, {AcGePoint3d(10, 22, 0), 2}};
    // Selects with the pick and returns the marker of the only member, or -1 when no details can
    // be read. With twice set, a second pick of the same handle at another point is added, which
    // must not make a second member.
    const auto markerOfTheOnlyMember = [this](const EntityPick& pick, bool twice) {
        std::vector<EntityPick> picks = {pick};
        if (twice)
            picks.push_back(EntityPick{pick.handle, AcGePoint3d(0, 20, 0)});
        hostScriptedAnswers().push(SelectionAnswer{picks});
        ads_name ss = {0, 0};
        EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
        Adesk::Int32 length = 0;
        acedSSLength(ss, &length);
        EXPECT_EQ(length, 1) << "an entity picked twice is selected once";
        short marker = -1;
        resbuf* details = nullptr;
        if (acedSSNameX(&details, ss, 0) == RTNORM) {
            EXPECT_EQ(idOf(details->rbnext->rbnext->resval.rlname), path);
            // From the opening of the list the chain runs over the method and the entity's name to
            // the marker.
            marker = details->rbnext->rbnext->rbnext->resval.rint;
        }
        acutRelRb(details);
        acedSSFree(ss);
        return marker;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markerAtThePoint);
        // The pick names a handle, so the marker is 0 although the point lies exactly on a
        // segment. The next check passes handle 0 with the same point, and the segment is searched
        // for.
        EXPECT_EQ(markerOfTheOnlyMember(EntityPick{handleOf(path), c.point}, /*twice=*/true), 0);
        EXPECT_EQ(markerOfTheOnlyMember(EntityPick{0, c.point}, /*twice=*/false),
                  c.markerAtThePoint);
    }
}

TEST_F(EntitySelection, ThePointIsMeasuredAlongTheViewAndTheTopEntityWins) {
    const AcDbObjectId high =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 50, 7), AcGePoint3d(10, 50, 7)));
    const AcDbObjectId under =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 40, 0), AcGePoint3d(10, 40, 0)));
    // Lies exactly on the line before it, so only the order of drawing can decide between the two.
    const AcDbObjectId top =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 40, 0), AcGePoint3d(10, 40, 0)));
    struct Case {
        const char* name;
        AcGeVector3d view;
        AcGePoint3d point;
        AcDbObjectId expected;
    };
    // From above, the height of 7 between point and line does not count. From the side, the 50
    // units along Y do not count, while the fixture's line at height 0 is 7 away and out of reach.
    const Case cases[] = {
        {"PlanViewIgnoresHeight", AcGeVector3d(0, 0, 1), AcGePoint3d(5, 50, 0), high},
        {"EqualDistancesTakeTheLastDrawn", AcGeVector3d(0, 0, 1), AcGePoint3d(5, 40, 0), top},
        {"SideViewSeesHeight", AcGeVector3d(0, -1, 0), AcGePoint3d(5, 0, 7), high},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row sets its own direction, since the viewport keeps the one from the row before.
        hostActiveViewport().viewDirection = c.view;
        const double at[3] = {c.point.x, c.point.y, c.point.z};
        ads_name ss = {0, 0};
        ASSERT_EQ(acedSSGet(nullptr, at, nullptr, nullptr, ss), RTNORM);
        ads_name entity = {0, 0};
        ASSERT_EQ(acedSSName(ss, 0, entity), RTNORM);
        EXPECT_EQ(idOf(entity), c.expected);
        acedSSFree(ss);
    }
    // Makes sure that the two coinciding lines have different ids; otherwise the row
    // EqualDistancesTakeTheLastDrawn would prove nothing.
    EXPECT_NE(under, top);
}

TEST_F(EntitySelection, ACircleSeenEdgeOnIsPickedOnlyAlongItsDiameter) {
    // Standing in the plane x = 50: seen from above, the line from (50, 35)
    // to (50, 45).
    const AcDbObjectId standing =
        appendToModelSpace(new AcDbCircle(AcGePoint3d(50, 40, 0), AcGeVector3d::kXAxis, 5.0));
    struct Case {
        AcGePoint3d at;
        bool picked;
    };
    // Seen from above the circle covers y from 35 to 45 at x = 50. 44.5 and 36 lie on that
    // stretch; the third point is 0.5 beside it and the last is 1 past its end, both more than the
    // pick box allows.
    const Case cases[] = {{AcGePoint3d(50, 44.5, 0), true},
                          {AcGePoint3d(50, 36, 0), true},
                          {AcGePoint3d(50.5, 40, 0), false},
                          {AcGePoint3d(50, 46, 0), false}};
    for (const Case& c : cases) {
        // The sum of the coordinates is different for each row (94.5, 86, 90.5 and 96), so it is
        // enough to tell which one failed.
        SCOPED_TRACE(c.at.y + c.at.x);
        const double at[3] = {c.at.x, c.at.y, c.at.z};
        ads_name ss = {0, 0};
        const int status = acedSSGet(nullptr, at, nullptr, nullptr, ss);
        EXPECT_EQ(status, c.picked ? RTNORM : RTERROR);
        // A miss made no set, so there is nothing to name or free.
        if (status != RTNORM)
            continue;
        ads_name first = {0, 0};
        ASSERT_EQ(acedSSName(ss, 0, first), RTNORM);
        EXPECT_EQ(idOf(first), standing);
        acedSSFree(ss);
    }
}

// A pick box of PICKBOX pixels each way, in a viewport 800 pixels high that
// shows VIEWSIZE drawing units: the line along y 0 is picked up to that far
// from it, and never less than 0.001.
TEST_F(EntitySelection, APointPicksWithinThePickBoxOfTheCurrentView) {
    struct Case {
        const char* name;
        double viewHeight;
        short pickBox;
        double offset; // of the point from the line
        bool picks;
    };
    // The rows sit just on either side of the reach: a view of 1000 gives 3 * 1000 / 800 = 3.75,
    // between 3.7 and 3.8, and a box of 10 gives 10 * 100 / 800 = 1.25. With a box of 0 the lower
    // limit of 0.001 applies, between 0.0009 and 0.002.
    const Case cases[] = {
        {"InsideTheHostsBox", 100.0, 3, 0.37, true}, // 3 * 100 / 800 = 0.375
        {"OutsideTheHostsBox", 100.0, 3, 0.38, false},
        {"AViewTenTimesAsHigh", 1000.0, 3, 3.7, true},
        {"PastItsBox", 1000.0, 3, 3.8, false},
        {"ALargerBox", 100.0, 10, 1.2, true},
        {"NoBoxStillTakesTheLine", 100.0, 0, 0.0009, true},
        {"NoBoxOffTheLine", 100.0, 0, 0.002, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostActiveViewport().height = c.viewHeight;
        ASSERT_TRUE(hostVariables().set(L"PICKBOX", Adesk::Int16{c.pickBox}));
        // x = 5 is the middle of the line, so the offset alone is the distance to it.
        const std::optional<PickHit> hit = findEntityAt(AcGePoint3d(5, c.offset, 0));
        EXPECT_EQ(hit.has_value(), c.picks);
        if (hit) {
            EXPECT_EQ(hit->id, line);
        }
    }
}

TEST_F(EntitySelection, AnyPointOfATextsBoxPicksIt) {
    // "AB" of height 10 from (100, 100): two characters of the fixed metric.
    const AcDbObjectId text = appendToModelSpace(
        new AcDbText(AcGePoint3d(100, 100, 0), L"AB", AcDbObjectId(), /*height=*/10.0));
    const double width = 2 * AcGiTextStyle::kCharacterWidth * 10.0;
    struct Case {
        const char* name;
        AcGePoint3d point;
        bool picks;
    };
    // The box reaches from the text's position to (100 + width, 110), and both corners still
    // count. The two misses lie 1 unit past the end and 1 unit above the top.
    const Case cases[] = {
        {"Position", AcGePoint3d(100, 100, 0), true},
        {"Middle", AcGePoint3d(100 + width / 2, 105, 0), true},
        {"FarCorner", AcGePoint3d(100 + width, 110, 0), true},
        {"PastTheEnd", AcGePoint3d(100 + width + 1, 105, 0), false},
        {"Above", AcGePoint3d(105, 111, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PickHit> hit = findEntityAt(c.point);
        // The id is read only when there is a hit; a hit on another entity counts as not picking
        // the text.
        EXPECT_EQ(hit.has_value() && hit->id == text, c.picks);
    }
}

TEST_F(EntitySelection, TheImpliedSelectionIsTheCurrentSelectionSet) {
    ads_name ss = {0, 0};
    EXPECT_EQ(acedSSGet(L"_I", nullptr, nullptr, nullptr, ss), RTERROR) << "nothing is selected";
    // Given in the opposite order to the drawing. Member 1 is then the line, so the set keeps the
    // order of the current selection.
    hostSelectionSets().setCurrent({arc, line});
    ASSERT_EQ(acedSSGet(L"I.", nullptr, nullptr, nullptr, ss), RTNORM);
    ads_name entity = {0, 0};
    ASSERT_EQ(acedSSName(ss, 1, entity), RTNORM);
    EXPECT_EQ(idOf(entity), line);
    resbuf* details = nullptr;
    ASSERT_EQ(acedSSNameX(&details, ss, 0), RTNORM);
    EXPECT_EQ(details->rbnext->resval.rint, 0) << "not picked";
    // The list closes right after the entity's name: a member that was not picked has neither a
    // marker nor a picked point.
    EXPECT_EQ(details->rbnext->rbnext->rbnext->restype, RTLE);
    acutRelRb(details);
    acedSSFree(ss);

    AcDbObjectIdArray ids;
    ASSERT_EQ(acedGetCurrentSelectionSet(ids), Acad::eOk);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids.at(0), arc);
    // A mode the host does not carry out is RTREJ, which a caller can tell from RTERROR for a
    // selection that found nothing.
    EXPECT_EQ(acedSSGet(L"_W", nullptr, nullptr, nullptr, ss), RTREJ);
}

TEST_F(EntitySelection, AnInteractiveSelectionAnswersEmptyAndCancel) {
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> script;
        int result;
    };
    // Enter and a pick that hits nothing both end as RTERROR; a cancel and a missing answer both
    // end as RTCAN.
    const Case cases[] = {
        {"Empty", {EmptyAnswer{}}, RTERROR},
        {"NothingFound", {SelectionAnswer{{EntityPick{0, AcGePoint3d(90, 90, 0)}}}}, RTERROR},
        {"Cancel", {CancelAnswer{}}, RTCAN},
        {"ScriptRanOut", {}, RTCAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        omrc::test::resetEditorState();
        for (const ScriptedAnswer& answer : c.script)
            hostScriptedAnswers().push(answer);
        ads_name ss = {0, 0};
        EXPECT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), c.result);
    }
}

/// The entities of the set `mode` selects (RTNORM), or the failing result.
struct Selected {
    int result = RTNORM;
    std::vector<AcDbObjectId> ids;
};

// Copies the member ids out and frees the set, so a caller has no set to look after. What pt1 must
// point to depends on the mode: a chain of corners for a polygon, null where none is needed. The
// filter stays the caller's to free.
Selected select(const ACHAR* mode, const void* pt1, const resbuf* filter = nullptr) {
    Selected selected;
    ads_name ss = {0, 0};
    selected.result = acedSSGet(mode, pt1, nullptr, filter, ss);
    Adesk::Int32 length = 0;
    if (selected.result != RTNORM || acedSSLength(ss, &length) != RTNORM)
        return selected;
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity = {0, 0};
        AcDbObjectId id;
        // A member that cannot be resolved is left out, and the shorter list then fails the
        // caller's comparison.
        if (acedSSName(ss, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk)
            selected.ids.push_back(id);
    }
    acedSSFree(ss);
    return selected;
}

/// A chain of RT3DPOINT corners; freed with acutRelRb.
resbuf* cornerChain(const std::vector<AcGePoint3d>& corners) {
    // tail points at the link to be filled next, first head and then each rbnext, so the first
    // corner needs no special case. Without corners the result is null.
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const AcGePoint3d& corner : corners) {
        *tail = acutNewRb(RT3DPOINT);
        (*tail)->resval.rpoint[0] = corner.x;
        (*tail)->resval.rpoint[1] = corner.y;
        (*tail)->resval.rpoint[2] = corner.z;
        tail = &(*tail)->rbnext;
    }
    return head;
}

// The corners go round in order, at z = 0, and the first is not repeated at the end.
std::vector<AcGePoint3d> square(double x0, double y0, double x1, double y1) {
    return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

TEST_F(EntitySelection, ACrossingPolygonInTheUcsTakesWhatItTouchesOrHolds) {
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> corners; // in the UCS
        AcGePoint3d ucsOrigin;
        std::vector<AcDbObjectId> expected; // none: RTERROR
    };
    // An entity counts when the polygon's edge meets it or when it lies wholly inside. In the row
    // InAMovedUcs the corners at y -1 and 1 become 19 and 21 in the world, across the polyline's
    // first segment. The triangle meets both the line and the polyline, which come back in drawing
    // order. Two corners make no polygon and select nothing.
    const Case cases[] = {
        {"AcrossTheLine", square(4, -1, 6, 1), {}, {line}},
        {"HoldingThePolylineWhole", square(-1, 19, 11, 31), {}, {path}},
        {"AcrossTheArcsTop", square(29, 4, 31, 6), {}, {arc}},
        {"TouchingTheLinesEnd", square(10, -1, 12, 1), {}, {line}},
        {"InsideTheArcsMissingHalf", square(29, -3, 31, -1), {}, {}},
        {"InsideNothing", square(2, 2, 3, 3), {}, {}},
        {"TwoEntities", {{5, -1, 0}, {12, 25, 0}, {8, 26, 0}}, {}, {line, path}},
        {"InAMovedUcs", square(4, -1, 6, 1), {0, 20, 0}, {path}},
        {"TwoCorners", {{0, 0, 0}, {20, 20, 0}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every row, including those at the world origin, so the row after InAMovedUcs does
        // not inherit its UCS.
        ASSERT_EQ(db()->setUcs(c.ucsOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis), Acad::eOk);
        resbuf* corners = cornerChain(c.corners);
        const Selected selected = select(L"_CP", corners);
        // The chain still belongs to the test and is released only after the selection has read
        // it.
        acutRelRb(corners);
        EXPECT_EQ(selected.result, c.expected.empty() ? RTERROR : RTNORM);
        EXPECT_EQ(selected.ids, c.expected);
    }
}

TEST_F(EntitySelection, EverythingSelectionFiltersByTypeName) {
    AcDbEntity* erased = nullptr;
    const AcDbObjectId gone =
        appendToModelSpace(new AcDbLine(AcGePoint3d(0, 5, 0), AcGePoint3d(1, 5, 0)));
    ASSERT_EQ(acdbOpenObject(erased, gone, AcDb::kForWrite), Acad::eOk);
    // Erasing only marks the entity, and its id remains. The row without a filter shows that such
    // an entity is not selected.
    erased->erase();
    erased->close();

    struct Case {
        const char* name;
        std::vector<std::pair<short, const ACHAR*>> filter;
        int result;
        std::vector<AcDbObjectId> expected;
    };
    // Several type names are alternatives and are matched without regard to case. The result
    // follows the drawing and not the filter: arc before LINE still gives the line first. A type
    // that matches nothing is RTERROR, while a filter on group code 8 is refused with RTREJ.
    const Case cases[] = {
        {"NoFilter", {}, RTNORM, {line, path, arc}},
        {"Lines", {{0, L"LINE"}}, RTNORM, {line}},
        {"EitherType", {{0, L"arc"}, {0, L"LINE"}}, RTNORM, {line, arc}},
        {"NoCircles", {{0, L"CIRCLE"}}, RTERROR, {}},
        {"ALayerFilter", {{8, L"0"}}, RTREJ, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resbuf* filter = nullptr;
        resbuf** tail = &filter;
        std::vector<std::wstring> texts;
        // Each buffer is made as a string and then gets the group code as its type. Its text
        // points straight at the table's literal, not at a copy.
        for (const auto& [code, text] : c.filter) {
            *tail = acutNewRb(RTSTR);
            (*tail)->restype = code;
            (*tail)->resval.rstring = const_cast<ACHAR*>(text);
            tail = &(*tail)->rbnext;
        }
        const Selected selected = select(L"_X", nullptr, filter);
        // The chain is taken apart one buffer at a time, with the next one saved before the link
        // is cut. The text pointer is cleared first because acutRelRb would otherwise try to free
        // a string literal.
        for (resbuf* rb = filter; rb != nullptr;) {
            resbuf* next = rb->rbnext;
            rb->rbnext = nullptr;
            rb->resval.rstring = nullptr;
            acutRelRb(rb);
            rb = next;
        }
        EXPECT_EQ(selected.result, c.result);
        EXPECT_EQ(selected.ids, c.expected);
    }
}

TEST_F(EntitySelection, SetFirstMakesTheImpliedSelectionAndEntLastNamesTheNewest) {
    hostScriptedAnswers().push(SelectionAnswer{{EntityPick{handleOf(path), {}}}});
    ads_name ss = {0, 0};
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
    ASSERT_EQ(acedSSSetFirst(ss, nullptr), RTNORM);
    // The set is freed before the implied selection is read, so the implied selection has to hold
    // its own list of members.
    acedSSFree(ss);
    EXPECT_EQ(select(L"_I.", nullptr).ids, std::vector<AcDbObjectId>{path});
    const ads_name empty = {0, 0};
    // The name is still filled in but its set is gone. The call fails without touching the implied
    // selection, as the next check shows.
    EXPECT_EQ(acedSSSetFirst(ss, empty), RTERROR) << "a freed set";
    EXPECT_EQ(select(L"_I", nullptr).ids, std::vector<AcDbObjectId>{path}) << "kept";
    // A name of two zeros counts as no set at all: the call succeeds and clears the implied
    // selection, which then gives RTERROR.
    EXPECT_EQ(acedSSSetFirst(empty, empty), RTNORM);
    EXPECT_EQ(select(L"_I", nullptr).result, RTERROR);

    ads_name last = {0, 0};
    ASSERT_EQ(acdbEntLast(last), RTNORM);
    EXPECT_EQ(idOf(last), arc);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, arc, AcDb::kForWrite), Acad::eOk);
    // With the arc erased, the newest entity still in the drawing is the polyline, added just
    // before it.
    entity->erase();
    entity->close();
    ASSERT_EQ(acdbEntLast(last), RTNORM);
    EXPECT_EQ(idOf(last), path);
}

} // namespace
