// The block's index of its entities' boxes (what a pick may find of each,
// pickReachOf) answers a rectangle as walking every entity and reading its
// box does: through appends, moves, erases, UNDO and REDO, an append taken
// off the list and put back, and a drawing saved and opened again, in plan
// and in planes seen from aside. An entity open for write is in every
// answer until it closes. The index of stretch points answers as the walk
// over every entity's stretch points, which may lie off what the entity
// draws, and STRETCH finds an entity by such a point; a placed ring shows
// other stretch points as the view turns, and the index reads them anew.
#include "host/db/AcDbBlockTableRecord.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbText.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/EntityPicker.h"
#include "host/ed/Transcript.h"
#include "tests/support/BeamWithCutView.h"
#include "tests/support/ScriptSession.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// A rectangle of the plane `toPlane` maps the world to.
struct Question {
    const char* name;
    AcGeMatrix3d toPlane;
    AcGePoint2d min;
    AcGePoint2d max;
};

/// Whether `box`, mapped into the question's plane, meets its rectangle.
bool meets(const AcDbExtents& box, const Question& question) {
    constexpr double kFar = std::numeric_limits<double>::infinity();
    double minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
    const AcGePoint3d& low = box.minPoint();
    const AcGePoint3d& high = box.maxPoint();
    for (int corner = 0; corner < 8; ++corner) {
        AcGePoint3d point((corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                          (corner & 4) != 0 ? high.z : low.z);
        point.transformBy(question.toPlane);
        minX = std::min(minX, point.x), maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y), maxY = std::max(maxY, point.y);
    }
    return minX <= question.max.x && maxX >= question.min.x && minY <= question.max.y &&
           maxY >= question.min.y;
}

/// The live entities of model space that `finds` finds, each given to it
/// open for read.
template <typename Finds> std::vector<AcDbObjectId> walk(Finds finds) {
    std::vector<AcDbObjectId> found;
    for (const AcDbObjectId id : omrc::test::modelSpaceIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
            ADD_FAILURE() << "an entity of model space does not open";
            continue;
        }
        if (finds(*entity))
            found.push_back(id);
        entity->close();
    }
    return found;
}

/// The answer of the walk over every live entity of model space: those whose
/// box meets the rectangle, and those that have none.
std::vector<AcDbObjectId> walkedAnswer(const Question& question) {
    return walk([&](AcDbEntity& entity) {
        AcDbExtents box;
        return !pickReachOf(entity, &box) || meets(box, question);
    });
}

/// The walk for a stretch's window: the entities with stretch points whose
/// box meets the rectangle.
std::vector<AcDbObjectId> walkedStretchAnswer(const Question& question) {
    return walk([&](AcDbEntity& entity) {
        AcGePoint3dArray points;
        AcDbExtents box;
        if (entity.getStretchPoints(points) == Acad::eOk)
            for (const AcGePoint3d& point : points)
                box.addPoint(point);
        return !box.isEmpty() && meets(box, question);
    });
}

/// The index's answer for the working drawing's model space.
std::vector<AcDbObjectId> indexAnswer(const Question& question) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* blocks = nullptr;
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (acdbOpenObject(blocks, db->blockTableId(), AcDb::kForRead) != Acad::eOk)
        return {};
    blocks->getAt(L"*Model_Space", modelSpace, AcDb::kForRead);
    blocks->close();
    AcDbObjectIdArray ids;
    if (modelSpace == nullptr)
        return {};
    EXPECT_EQ(modelSpace->getEntityIdsSeenIn(&pickReachOf, question.toPlane, question.min,
                                             question.max, ids),
              Acad::eOk);
    modelSpace->close();
    return std::vector<AcDbObjectId>(ids.asArrayPtr(), ids.asArrayPtr() + ids.length());
}

/// Rectangles over the drawing: cells of a grid in plan, one that holds
/// everything, and cells of planes seen from the front and at a slant.
std::vector<Question> questions() {
    std::vector<Question> asked;
    const AcGeMatrix3d plan;
    for (double x = -10.3; x < 70; x += 7.0)
        for (double y = -10.3; y < 70; y += 7.0)
            asked.push_back({"plan cell", plan, AcGePoint2d(x, y), AcGePoint2d(x + 4.0, y + 4.0)});
    asked.push_back({"everything", plan, AcGePoint2d(-1e6, -1e6), AcGePoint2d(1e6, 1e6)});
    asked.push_back({"nothing", plan, AcGePoint2d(500, 500), AcGePoint2d(501, 501)});
    const AcGeMatrix3d front = AcGeMatrix3d::worldToPlane(AcGeVector3d(0, -1, 0));
    const AcGeMatrix3d slant = AcGeMatrix3d::worldToPlane(AcGeVector3d(1, 1, 1));
    for (double u = -60.3; u < 60; u += 9.0)
        for (double v = -60.3; v < 60; v += 9.0) {
            asked.push_back(
                {"front cell", front, AcGePoint2d(u, v), AcGePoint2d(u + 3.0, v + 3.0)});
            asked.push_back(
                {"slant cell", slant, AcGePoint2d(u, v), AcGePoint2d(u + 3.0, v + 3.0)});
        }
    return asked;
}

/// A step of a session: a script to run (none at the start), and its name.
struct Step {
    const char* name;
    std::wstring script;
};

class EntityExtentsIndexTest : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        line = appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 4)));
        circle =
            appendToModelSpace(new AcDbCircle(AcGePoint3d(30, 30, 0), AcGeVector3d::kZAxis, 5));
        arc = appendToModelSpace(new AcDbArc(AcGePoint3d(50, 10, 2), /*radius=*/4.0,
                                             /*startAngle=*/0.0, /*endAngle=*/2.0));
        appendToModelSpace(new AcDbText(AcGePoint3d(20, 50, 0), L"B20", AcDbObjectId(), 2.5));
        // Shows nothing: no box, so in every answer.
        appendToModelSpace(new AcDbText(AcGePoint3d(60, 60, 0), L"", AcDbObjectId(), 2.5));
    }

    /// Runs the step's script, when it has one: false when it fails.
    bool ran(const Step& step) {
        if (step.script.empty())
            return true;
        const Run run = runScript(step.script);
        EXPECT_TRUE(run.isOk) << step.name << ": "
                              << std::string(run.diagnostic.begin(), run.diagnostic.end());
        return run.isOk;
    }

    /// Asks every question of `index` and of `walked`, which must agree.
    template <typename Index, typename Walk>
    void expectTheWalksAnswers(const char* step, Index index, Walk walked) {
        SCOPED_TRACE(step);
        for (const Question& question : questions()) {
            SCOPED_TRACE(question.name);
            SCOPED_TRACE(question.min.x + 1000 * question.min.y);
            EXPECT_EQ(index(question), walked(question));
        }
    }
    void expectTheWalksAnswers(const char* step) {
        expectTheWalksAnswers(step, indexAnswer, walkedAnswer);
    }
    void expectTheStretchWalksAnswers(const char* step) {
        expectTheWalksAnswers(
            step,
            [](const Question& question) {
                return currentSpaceEntityIdsStretchedIn(question.toPlane, question.min,
                                                        question.max);
            },
            walkedStretchAnswer);
    }

    AcDbObjectId line;
    AcDbObjectId circle;
    AcDbObjectId arc;
};

TEST_F(EntityExtentsIndexTest, AnswersAsTheWalkThroughEditsUndoRedoAndAReopenedDrawing) {
    TempFolder folder;
    const std::wstring file = L"\"" + (folder.path() / "kept.cdwg").wstring() + L"\"";
    using omrc::test::handlePick;
    const Step steps[] = {
        {"AsDrawn", L""},
        {"LineAppended", L"LINE 40,40 45,52 \"\""},
        {"Moved", L"MOVE [" + handlePick(line) + L"] 0,0 20,5"},
        {"MoveUndone", L"U"},
        {"MoveRedone", L"REDO"},
        {"Erased", L"ERASE [" + handlePick(circle) + L"]"},
        {"EraseUndone", L"U"},
        {"Copied", L"COPY [" + handlePick(arc) + L"] 0,0 0,30"},
        {"CopyUndone", L"U"},
        {"CopyRedone", L"REDO"},
        {"CopiedAgain", L"COPY [" + handlePick(arc) + L"] 0,0 -30,-30"},
        {"Reopened", L"SAVEAS Binary " + file + L"\nOPEN Binary " + file},
        {"MovedByAPointPickAfterTheOpen", L"MOVE [30,35] 0,0 -5,-5"},
        {"ThatMoveUndone", L"U"},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(ran(step));
        expectTheWalksAnswers(step.name);
    }
}

TEST_F(EntityExtentsIndexTest, AnEntityOpenForWriteIsInEveryAnswerUntilItCloses) {
    const AcGeMatrix3d plan;
    const Question oldPlace{"old place", plan, AcGePoint2d(4, -1), AcGePoint2d(6, 1)};
    const Question newPlace{"new place", plan, AcGePoint2d(104, 99), AcGePoint2d(106, 101)};
    const Question elsewhere{"elsewhere", plan, AcGePoint2d(500, 500), AcGePoint2d(501, 501)};
    const auto holdsLine = [this](const Question& question) {
        const std::vector<AcDbObjectId> ids = indexAnswer(question);
        return std::ranges::find(ids, line) != ids.end();
    };
    ASSERT_TRUE(holdsLine(oldPlace));
    ASSERT_FALSE(holdsLine(newPlace));

    AcDbLine* moving = nullptr;
    ASSERT_EQ(acdbOpenObject(moving, line, AcDb::kForWrite), Acad::eOk);
    moving->setStartPoint(AcGePoint3d(100, 100, 0));
    moving->setEndPoint(AcGePoint3d(110, 100, 0));
    EXPECT_TRUE(holdsLine(newPlace));
    EXPECT_TRUE(holdsLine(elsewhere)) << "its extents may change again before it closes";
    const std::optional<PickHit> hit = findEntityAt(AcGePoint3d(105, 100, 0));
    EXPECT_TRUE(hit && hit->id == line) << "a pick measures the entity as it is now";
    moving->close();

    EXPECT_TRUE(holdsLine(newPlace));
    EXPECT_FALSE(holdsLine(oldPlace));
    EXPECT_FALSE(holdsLine(elsewhere));
}

TEST_F(EntityExtentsIndexTest, StretchPointsAnswerAsTheWalkWhereTheyLieOffWhatIsDrawn) {
    // An arc of a wide circle: its centre, a stretch point, lies far from
    // what it draws, and a window around the centre alone stretches it.
    const AcDbObjectId wide = appendToModelSpace(new AcDbArc(AcGePoint3d(10, 30, 0),
                                                             /*radius=*/40.0, /*startAngle=*/0.0,
                                                             /*endAngle=*/0.3));
    using omrc::test::handlePick;
    const Step steps[] = {
        {"AsDrawn", L""},
        {"StretchedByItsCentre", L"STRETCH 8,28 12,32 0,0 5,5"},
        {"StretchUndone", L"U"},
        {"StretchRedone", L"REDO"},
        {"ArcAppended", L"ARC 60,0 62,6 60,12"},
        {"Moved", L"MOVE [" + handlePick(arc) + L"] 0,0 -20,15"},
        {"MoveUndone", L"U"},
        {"Erased", L"ERASE [" + handlePick(wide) + L"]"},
        {"EraseUndone", L"U"},
        {"Copied", L"COPY [" + handlePick(wide) + L"] 0,0 0,-25"},
        {"CopyUndone", L"U"},
        {"CopyRedone", L"REDO"},
    };
    for (const Step& step : steps) {
        hostTranscript().clear();
        ASSERT_TRUE(ran(step));
        if (std::string_view(step.name) == "StretchedByItsCentre") {
            EXPECT_NE(hostTranscript().text().find(L"1 found\n"), std::wstring::npos)
                << "the window holds the arc's centre alone";
            AcDbObjectPointer<AcDbArc> moved(wide, AcDb::kForRead);
            EXPECT_TRUE(moved->center().isEqualTo(AcGePoint3d(15, 35, 0)));
        }
        expectTheStretchWalksAnswers(step.name);
    }
}

/// Bars placed with the real modules.
class StretchPointsOfBarsTest : public omrc::test::CutViewModulesSession {
protected:
    void TearDown() override {
        hostActiveViewport() = ActiveViewport();
        CutViewModulesSession::TearDown();
    }
};

TEST_F(StretchPointsOfBarsTest, APlacedRingIsFoundByThePointsTheViewShowsAfterTheViewTurns) {
    const Run made = runScript(L"SETVAR MEASUREMENT 1\nOMRCUNITS 1000\n"
                               L"PLINE 7000,0 7600,0 7600,600 7000,600 Close\n"
                               L"OMRCCUT B-B 1 [7300,0]\nOMRCFORMWORK 2000 Beam [7300,0]\n"
                               L"OMRCRING 8 4 100\nOMRCPLACE 4 7300,300 7301,300\n");
    ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    const AcGeMatrix3d plan;
    std::vector<Question> cells;
    for (double x = 7140.3; x < 7450; x += 25.0)
        for (double y = 140.3; y < 450; y += 25.0)
            cells.push_back(
                {"plan cell", plan, AcGePoint2d(x, y), AcGePoint2d(x + 20.0, y + 20.0)});
    // A ring shows its first vertex and its centre to a viewer it faces, and
    // its two edges across the view to one who sees it edge-on.
    std::vector<std::vector<AcDbObjectId>> walkedAlong;
    for (const AcGeVector3d& view : {AcGeVector3d(0, 0, 1), AcGeVector3d(0, -1, 0)}) {
        hostActiveViewport().viewDirection = view;
        SCOPED_TRACE(view.y);
        for (const Question& cell : cells) {
            SCOPED_TRACE(cell.min.x + 1000 * cell.min.y);
            const std::vector<AcDbObjectId> walked = walkedStretchAnswer(cell);
            EXPECT_EQ(currentSpaceEntityIdsStretchedIn(cell.toPlane, cell.min, cell.max), walked);
            walkedAlong.push_back(walked);
        }
    }
    const auto half = walkedAlong.begin() + static_cast<std::ptrdiff_t>(cells.size());
    EXPECT_FALSE(std::equal(walkedAlong.begin(), half, half, walkedAlong.end()))
        << "the ring shows other stretch points as the view turns";
}

} // namespace
