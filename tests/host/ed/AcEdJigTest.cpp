// The jig's drag loop: what each scripted answer gives drag(), the acquire
// functions' statuses and values, and the drawing of an accepted sample.
#include "host/ed/AcEdJig.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/gi/AcGiWorldDraw.h"
#include "host/gi/RecordingDraw.h"
#include "tests/support/EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace {

/// Draws one line from the origin to its end, and says whether it was
/// drawn as dragged.
class DraggedLine : public AcDbEntity {
public:
    // Returning kTrue tells the caller that the drawing is complete and that no drawing per
    // viewport has to follow.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override {
        drawnDragging = worldDraw->isDragging() == Adesk::kTrue;
        const AcGePoint3d points[2] = {AcGePoint3d(0, 0, 0), end};
        worldDraw->geometry().polyline(/*nbPoints=*/2, points);
        return Adesk::kTrue;
    }
    AcGePoint3d end;
    // Stays empty until subWorldDraw runs, which keeps "not drawn at all" apart from "drawn, but
    // not as dragged".
    std::optional<bool> drawnDragging;
};

/// Drags the line's end: a point equal to the last one is no change.
class LineJig : public AcEdJig {
public:
    // The controls come as an int, and the cast lets a test combine flags, such as 131, in one
    // value.
    explicit LineJig(int controls) {
        setUserInputControls(UserInputControls(controls));
        setDispPrompt(L"\nEnd point: ");
    }
    // The point is acquired into a local, so a cancel, an Enter or a keyword passes its status on
    // and leaves sample untouched. As sample starts at the origin, a first answer of (0,0,0)
    // already counts as no change.
    DragStatus sampler() override {
        AcGePoint3d point;
        const DragStatus status = acquirePoint(point);
        if (status != kNormal)
            return status;
        if (point == sample)
            return kNoChange;
        // Must be stored before kNormal is returned, because update() takes the line's end from
        // here.
        sample = point;
        return kNormal;
    }
    // Counting the calls lets a test tell an accepted sample, which gives 1, from an answer that
    // ended the drag earlier and leaves 0.
    Adesk::Boolean update() override {
        ++updates;
        line.end = sample;
        return Adesk::kTrue;
    }
    // The function is const but has to hand out a mutable entity, hence the cast. The line is a
    // member of the jig, so the receiver must not delete it or keep the pointer longer than the
    // jig lives.
    AcDbEntity* entity() const override { return const_cast<DraggedLine*>(&line); }

    AcGePoint3d sample;
    int updates = 0;
    DraggedLine line;
};

using Jig = omrc::test::EditorFixture;

TEST_F(Jig, EachAnswerGivesTheDragItsStatusAndAnAcceptedSampleIsDrawnAsDragged) {
    struct Case {
        const char* name;
        int controls;
        std::optional<ScriptedAnswer> answer;
        AcEdJig::DragStatus expected;
    };
    // 131 is 128 + 2 + 1 and so includes control 2, which makes Enter give kNull; with 1 alone the
    // same Enter gives kCancel. The row with nullopt pushes nothing, so the drag finds no answer
    // waiting.
    const Case cases[] = {
        {"point", 0, AcGePoint3d(4, 3, 0), AcEdJig::kNormal},
        {"point equal to the last sample", 0, AcGePoint3d(0, 0, 0), AcEdJig::kNoChange},
        {"Enter accepted", 131, EmptyAnswer{}, AcEdJig::kNull},
        {"Enter without control 2", 1, EmptyAnswer{}, AcEdJig::kCancel},
        {"cancel", 131, CancelAnswer{}, AcEdJig::kCancel},
        {"no answer", 131, std::nullopt, AcEdJig::kCancel},
        {"text at a point", 131, std::wstring(L"30"), AcEdJig::kCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers are shared between jigs, and one left over from a previous row would be
        // taken in place of this row's own.
        hostScriptedAnswers().clear();
        if (c.answer)
            hostScriptedAnswers().push(*c.answer);
        // A new jig for each row puts sample back at the origin and updates back at 0, which the
        // second row and the counts rely on.
        LineJig jig(c.controls);
        EXPECT_EQ(jig.drag(), c.expected);
        const bool accepted = c.expected == AcEdJig::kNormal;
        EXPECT_EQ(jig.updates, accepted ? 1 : 0);
        EXPECT_EQ(jig.line.drawnDragging, accepted ? std::optional<bool>(true) : std::nullopt);
        // The first row leaves one line in the shared drawing and the second expects none, so an
        // earlier drag's picture must not outlast a drag that accepts nothing.
        EXPECT_EQ(jigDragDrawing().primitives().size(), accepted ? 1u : 0u);
        EXPECT_EQ(jig.line.end, accepted ? AcGePoint3d(4, 3, 0) : AcGePoint3d());
    }
}

TEST_F(Jig, EachDragShowsItsPromptAndDrawsOnlyItsOwnSample) {
    // Both answers are queued in advance, and the two drags take them in the order pushed.
    hostScriptedAnswers().push(AcGePoint3d(1, 0, 0));
    hostScriptedAnswers().push(AcGePoint3d(2, 0, 0));
    LineJig jig(0);
    ASSERT_EQ(jig.drag(), AcEdJig::kNormal);
    jig.setDispPrompt(L"\nOther end: ");
    ASSERT_EQ(jig.drag(), AcEdJig::kNormal);
    EXPECT_EQ(jig.line.end, AcGePoint3d(2, 0, 0));
    // One primitive after two drags: the second line has replaced the first instead of being added
    // to it.
    ASSERT_EQ(jigDragDrawing().primitives().size(), 1u);
    const auto& asked = hostScriptedAnswers().asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].text.find(L"End point: "), std::wstring::npos);
    EXPECT_NE(asked[1].text.find(L"Other end: "), std::wstring::npos);
    EXPECT_NE(hostTranscript().text().find(L"Other end: "), std::wstring::npos);
}

TEST_F(Jig, AnAngleComesFromAPointAroundTheBaseOrFromTypedDegrees) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        AcEdJig::DragStatus expected;
        double angle;
    };
    const double pi = std::numbers::pi;
    // Angles are counted from the base (1,2,0) and brought into the range from 0 up to 2 pi. The
    // point (1,1,0) lies straight below, so -pi/2 becomes 3 pi/2, and a typed 540 loses one turn
    // of 360 to leave 180 degrees, or pi. A point on the base has no direction and gives 0.
    const Case cases[] = {
        {"point above the base", AcGePoint3d(1, 3, 0), AcEdJig::kNormal, pi / 2},
        {"point below the base", AcGePoint3d(1, 1, 0), AcEdJig::kNormal, 3 * pi / 2},
        {"point on the base", AcGePoint3d(1, 2, 0), AcEdJig::kNormal, 0.0},
        {"typed degrees", std::wstring(L"90"), AcEdJig::kNormal, pi / 2},
        {"negative degrees", std::wstring(L"-90"), AcEdJig::kNormal, 3 * pi / 2},
        {"a full turn and a half", std::wstring(L"540"), AcEdJig::kNormal, pi},
        {"a word", std::wstring(L"north"), AcEdJig::kCancel, -1.0},
        {"Enter", EmptyAnswer{}, AcEdJig::kNull, -1.0},
        {"cancel", CancelAnswer{}, AcEdJig::kCancel, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostScriptedAnswers().clear();
        hostScriptedAnswers().push(c.answer);
        AcEdJig jig;
        jig.setUserInputControls(AcEdJig::UserInputControls(131));
        // No accepted angle can be -1, so finding it afterwards proves that a refused answer did
        // not write to the output.
        double angle = -1.0;
        EXPECT_EQ(jig.acquireAngle(angle, AcGePoint3d(1, 2, 0)), c.expected);
        EXPECT_NEAR(angle, c.angle, 1e-12);
    }
}

TEST_F(Jig, APointIsTakenInTheUcsAndAnsweredInTheWorld) {
    // A UCS whose origin is at (10,0,0) and whose X axis is the world's Y.
    AcGeMatrix3d ucs;
    // With these axes a UCS point (x, y) lies at (10 - y, x) in the world, so the answer (1,0,0)
    // becomes (10,1,0).
    ucs.setCoordSystem(AcGePoint3d(10, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0),
                       AcGeVector3d(0, 0, 1));
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    hostScriptedAnswers().push(AcGePoint3d(1, 0, 0));
    hostScriptedAnswers().push(AcGePoint3d(0, 1, 0));
    AcEdJig jig;
    AcGePoint3d point;
    // The base is passed in world coordinates, unlike the scripted answers: (10,0,0) is the origin
    // of this UCS.
    ASSERT_EQ(jig.acquirePoint(point, AcGePoint3d(10, 0, 0)), AcEdJig::kNormal);
    EXPECT_EQ(point, AcGePoint3d(10, 1, 0));
    // The angle is measured in the UCS: the world's -X is the UCS's +Y.
    double angle = 0.0;
    // The answer (0,1,0) is (9,0,0) in the world. Measured from the world's X axis the angle would
    // be pi, so pi/2 shows that the UCS was used.
    ASSERT_EQ(jig.acquireAngle(angle, AcGePoint3d(10, 0, 0)), AcEdJig::kNormal);
    EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-12);
}

TEST_F(Jig, OrthoModeKeepsAGovernedPointOnTheNearerUcsAxisThroughTheBase) {
    // A UCS whose origin is at (10,0,0) and whose X axis is the world's Y.
    AcGeMatrix3d ucs;
    ucs.setCoordSystem(AcGePoint3d(10, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0),
                       AcGeVector3d(0, 0, 1));
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    struct Case {
        bool ortho;
        int controls;
        AcGePoint3d cursor;   // in the UCS
        AcGePoint3d expected; // in the world
    };
    // The cursor (5,1) is farther along X, so Y is dropped and (5,0) becomes (10,5,0) in the
    // world. For (1,-5) X is dropped, and (0,-5) becomes (15,0,0). The last two rows lack either
    // the mode or the control, and the unchanged (5,1) becomes (9,5,0).
    const Case cases[] = {
        {true, AcEdJig::kGovernedByOrthoMode, {5, 1, 0}, {10, 5, 0}},
        {true, AcEdJig::kGovernedByOrthoMode, {1, -5, 0}, {15, 0, 0}},
        {false, AcEdJig::kGovernedByOrthoMode, {5, 1, 0}, {9, 5, 0}},
        {true, 0, {5, 1, 0}, {9, 5, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(db()->setOrthomode(c.ortho), Acad::eOk);
        hostScriptedAnswers().push(c.cursor);
        AcEdJig jig;
        jig.setUserInputControls(AcEdJig::UserInputControls(c.controls));
        AcGePoint3d point;
        ASSERT_EQ(jig.acquirePoint(point, AcGePoint3d(10, 0, 0)), AcEdJig::kNormal);
        // Compared within a tolerance, as the point has been through a matrix.
        EXPECT_TRUE(point.isEqualTo(c.expected)) << c.ortho << " " << c.controls;
    }
}

TEST_F(Jig, AKeywordOfTheListEndsTheDragWithItsPositionsStatus) {
    struct Case {
        const char* name;
        const wchar_t* keywords;
        const wchar_t* typed;
        bool isAngle;
        AcEdJig::DragStatus expected;
    };
    // In the second row the words from the underscore on are the global names, so oTHER matches
    // the second local name and gives kKW2. J is tenth in its list, beyond the nine positions with
    // a status of their own, and gives kOther.
    const Case cases[] = {
        {"the only keyword", L"DBOX", L"DBOX", false, AcEdJig::kKW1},
        {"the second, any case, global names after", L"Dbox Other _DBOX OTHER", L"oTHER", false,
         AcEdJig::kKW2},
        {"at an angle", L"DBOX", L"DBOX", true, AcEdJig::kKW1},
        {"past the ninth", L"A B C D E F G H I J", L"J", false, AcEdJig::kOther},
        {"without a list", L"", L"DBOX", false, AcEdJig::kCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostScriptedAnswers().clear();
        // Without this, a keyword kept from the row before could still be read below, and the row
        // without a list would not get RTERROR.
        acedClearLastInput();
        hostScriptedAnswers().push(KeywordAnswer{c.typed});
        LineJig jig(131);
        jig.setKeywordList(c.keywords);
        double angle = -1.0;
        // LineJig's sampler asks for points, so the angle row calls the acquire function directly
        // instead of going through drag().
        const AcEdJig::DragStatus status =
            c.isAngle ? jig.acquireAngle(angle, AcGePoint3d()) : jig.drag();
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(jig.updates, 0);
        EXPECT_EQ(angle, -1.0);
        const bool isTaken = c.expected != AcEdJig::kCancel;
        // A keyword that is not accepted stays in the queue, while an accepted one is consumed.
        EXPECT_EQ(hostScriptedAnswers().remaining(), isTaken ? 0u : 1u);
        ACHAR word[16] = L"";
        EXPECT_EQ(acedGetInput(word), isTaken ? RTNORM : RTERROR);
        if (isTaken) {
            // The word comes back as it was typed, oTHER, and not in the spelling of the list.
            EXPECT_STREQ(word, c.typed);
        }
    }
}

TEST_F(Jig, TheSettingsAreKept) {
    AcEdJig jig;
    EXPECT_EQ(jig.specialCursorType(), AcEdJig::kNoSpecialCursor);
    jig.setSpecialCursorType(AcEdJig::kRubberBand);
    jig.setUserInputControls(AcEdJig::UserInputControls(131));
    // A null prompt is accepted and reads back as an empty string, as does the null keyword list
    // below.
    jig.setDispPrompt(nullptr);
    jig.setKeywordList(L"DBOX");
    EXPECT_STREQ(jig.keywordList(), L"DBOX");
    jig.setKeywordList(nullptr);
    EXPECT_STREQ(jig.keywordList(), L"");
    EXPECT_EQ(jig.specialCursorType(), AcEdJig::kRubberBand);
    EXPECT_EQ(jig.userInputControls(), 131);
    EXPECT_STREQ(jig.dispPrompt(), L"");
    // A point is waiting, so the kCancel below can't come from a lack of answers, which would give
    // the same status.
    hostScriptedAnswers().push(AcGePoint3d(1, 0, 0));
    EXPECT_EQ(jig.drag(), AcEdJig::kCancel); // the default sampler
}

} // namespace
