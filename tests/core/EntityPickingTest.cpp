// Picking one entity with the selection marker of the part picked.
#include "core/EntityPicking.h"

#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbPolyline.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using omrc::test::UtilityFixture;

class EntityPicking : public UtilityFixture {
protected:
    void SetUp() override {
        UtilityFixture::SetUp();
        // Three segments: markers 1, 2 and 3.
        auto* polyline = new AcDbPolyline();
        // The path runs right, up and back left. The second segment goes from (10, 0) to (10, 10),
        // so a pick at (10, 4) falls on it and gives marker 2.
        polyline->addVertexAt(/*index=*/0, AcGePoint2d(0, 0));
        polyline->addVertexAt(/*index=*/1, AcGePoint2d(10, 0));
        polyline->addVertexAt(/*index=*/2, AcGePoint2d(10, 10));
        polyline->addVertexAt(/*index=*/3, AcGePoint2d(0, 10));
        path = appendToModelSpace(polyline);
        // A known value set before each test; every pick has to leave it as it was, however the
        // pick ends.
        ASSERT_TRUE(hostVariables().set(L"OSMODE", Adesk::Int16(37)));
    }

    static Adesk::Int16 snapModes() {
        return std::get<Adesk::Int16>(*hostVariables().find(L"OSMODE"));
    }

    AcDbObjectId path;
};

TEST_F(EntityPicking, APickAfterAMissGivesTheEntityAndItsMarker) {
    // The first point is far from the path and hits nothing; the second lies on it. One call has
    // to use up both answers.
    hostScriptedAnswers().push(EntityPick{0, AcGePoint3d(50, 50, 0)});
    hostScriptedAnswers().push(EntityPick{0, AcGePoint3d(10, 4, 0)});

    AcDbObjectId id;
    Adesk::Int32 marker = 0;
    EXPECT_EQ(pickEntityWithMarker(L"\nSelect a path: ", &id, &marker), RTNORM);
    EXPECT_EQ(id, path);
    EXPECT_EQ(marker, 2);
    EXPECT_EQ(snapModes(), 37);
    EXPECT_EQ(hostScriptedAnswers().asked().size(), 2u) << "the miss asks again";
}

// Cancel, an empty answer and a keyword each come back as their own result code, and the caller's
// id and marker stay as they were. The marker starts at -1 so that a change would show.
TEST_F(EntityPicking, EveryOtherAnswerEndsThePickWithSnapsRestored) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        int result;
    };
    const std::vector<Case> cases = {
        {"Cancel", CancelAnswer{}, RTCAN},
        {"EmptyAnswer", EmptyAnswer{}, RTNONE},
        {"Keyword", KeywordAnswer{L"Undo"}, RTKWORD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the script before each case, so that an answer left from the last one cannot be
        // taken for this one.
        hostScriptedAnswers().clear();
        hostScriptedAnswers().push(c.answer);
        AcDbObjectId id;
        Adesk::Int32 marker = -1;
        EXPECT_EQ(pickEntityWithMarker(L"\nSelect a path: ", &id, &marker), c.result);
        EXPECT_TRUE(id.isNull());
        EXPECT_EQ(marker, -1);
        EXPECT_EQ(snapModes(), 37);
    }
    hostScriptedAnswers().clear();
}

TEST_F(EntityPicking, AScriptThatRunsOutCancelsInsteadOfAskingForever) {
    // One miss and then no more answers: the repeated question finds an empty script, which must
    // count as a cancel or the loop would not end.
    hostScriptedAnswers().push(EntityPick{0, AcGePoint3d(50, 50, 0)});
    AcDbObjectId id;
    Adesk::Int32 marker = 0;
    EXPECT_EQ(pickEntityWithMarker(L"\nSelect a path: ", &id, &marker), RTCAN);
    EXPECT_EQ(snapModes(), 37);
    // The script outlives the test, so it is emptied for the next one.
    hostScriptedAnswers().clear();
}

} // namespace
