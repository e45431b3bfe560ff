// The jig's drag loop: what each scripted answer gives drag(), the acquire
// functions' statuses and values, and the drawing of an accepted sample.
#include "host/ed/AcEdJig.h"

#include "host/db/AcDbEntity.h"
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
    Adesk::Boolean subWorldDraw(AcGiWorldDraw* worldDraw) override {
        drawnDragging = worldDraw->isDragging() == Adesk::kTrue;
        const AcGePoint3d points[2] = {AcGePoint3d(0, 0, 0), end};
        worldDraw->geometry().polyline(2, points);
        return Adesk::kTrue;
    }
    AcGePoint3d end;
    std::optional<bool> drawnDragging;
};

/// Drags the line's end: a point equal to the last one is no change.
class LineJig : public AcEdJig {
public:
    explicit LineJig(int controls) {
        setUserInputControls(UserInputControls(controls));
        setDispPrompt(L"\nEnd point: ");
    }
    DragStatus sampler() override {
        AcGePoint3d point;
        const DragStatus status = acquirePoint(point);
        if (status != kNormal)
            return status;
        if (point == sample)
            return kNoChange;
        sample = point;
        return kNormal;
    }
    Adesk::Boolean update() override {
        ++updates;
        line.end = sample;
        return Adesk::kTrue;
    }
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
        hostScriptedAnswers().clear();
        if (c.answer)
            hostScriptedAnswers().push(*c.answer);
        LineJig jig(c.controls);
        EXPECT_EQ(jig.drag(), c.expected);
        const bool accepted = c.expected == AcEdJig::kNormal;
        EXPECT_EQ(jig.updates, accepted ? 1 : 0);
        EXPECT_EQ(jig.line.drawnDragging, accepted ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(jigDragDrawing().primitives().size(), accepted ? 1u : 0u);
        EXPECT_EQ(jig.line.end, accepted ? AcGePoint3d(4, 3, 0) : AcGePoint3d());
    }
}

TEST_F(Jig, EachDragShowsItsPromptAndDrawsOnlyItsOwnSample) {
    hostScriptedAnswers().push(AcGePoint3d(1, 0, 0));
    hostScriptedAnswers().push(AcGePoint3d(2, 0, 0));
    LineJig jig(0);
    ASSERT_EQ(jig.drag(), AcEdJig::kNormal);
    jig.setDispPrompt(L"\nOther end: ");
    ASSERT_EQ(jig.drag(), AcEdJig::kNormal);
    EXPECT_EQ(jig.line.end, AcGePoint3d(2, 0, 0));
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
        double angle = -1.0;
        EXPECT_EQ(jig.acquireAngle(angle, AcGePoint3d(1, 2, 0)), c.expected);
        EXPECT_NEAR(angle, c.angle, 1e-12);
    }
}

TEST_F(Jig, APointIsTakenInTheUcsAndAnsweredInTheWorld) {
    // A UCS whose origin is at (10,0,0) and whose X axis is the world's Y.
    AcGeMatrix3d ucs;
    ucs.setCoordSystem(AcGePoint3d(10, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0),
                       AcGeVector3d(0, 0, 1));
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    hostScriptedAnswers().push(AcGePoint3d(1, 0, 0));
    hostScriptedAnswers().push(AcGePoint3d(0, 1, 0));
    AcEdJig jig;
    AcGePoint3d point;
    ASSERT_EQ(jig.acquirePoint(point, AcGePoint3d(10, 0, 0)), AcEdJig::kNormal);
    EXPECT_EQ(point, AcGePoint3d(10, 1, 0));
    // The angle is measured in the UCS: the world's -X is the UCS's +Y.
    double angle = 0.0;
    ASSERT_EQ(jig.acquireAngle(angle, AcGePoint3d(10, 0, 0)), AcEdJig::kNormal);
    EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-12);
}

TEST_F(Jig, TheSettingsAreKept) {
    AcEdJig jig;
    EXPECT_EQ(jig.specialCursorType(), AcEdJig::kNoSpecialCursor);
    jig.setSpecialCursorType(AcEdJig::kRubberBand);
    jig.setUserInputControls(AcEdJig::UserInputControls(131));
    jig.setDispPrompt(nullptr);
    EXPECT_EQ(jig.specialCursorType(), AcEdJig::kRubberBand);
    EXPECT_EQ(jig.userInputControls(), 131);
    EXPECT_STREQ(jig.dispPrompt(), L"");
    hostScriptedAnswers().push(AcGePoint3d(1, 0, 0));
    EXPECT_EQ(jig.drag(), AcEdJig::kCancel); // the default sampler
}

} // namespace
