// The section mark: construction, label layout, linetypes and its record.
#include "tests/cuts/CutDrawing.h"

#include "cutview/CutViewClasses.h"
#include "cutview/MiradexMark.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLinetypeTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

namespace {

using namespace omrc::test;

constexpr double kPi = std::numbers::pi;

class MiradexMarkTest : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
    }

    struct Layout {
        AcGePoint3d start{0, 0, 0};
        AcGePoint3d end{10, 0, 0};
        AcGeVector3d depth{0, 1, 0};
        Adesk::Int32 style = 0;
        Adesk::Int32 mode = 2;
        const ACHAR* label = L"A";
    };

    /// End-mark size 2, text height 1, width factor 1.
    static std::unique_ptr<MiradexMark> make(const Layout& l) {
        return std::make_unique<MiradexMark>(l.start, l.end, 1.5, 0.25, false, l.depth,
                                             L"CONTINUOUS", l.style, 2.0, l.label, L"STANDARD",
                                             1.0, 1.0, l.mode, L"Mark", AcDbObjectId::kNull);
    }
};

TEST_F(MiradexMarkTest, TheLineDropsZAndNeverPointsLeftwards) {
    struct Case {
        AcGePoint3d start, end;
        AcGePoint3d wantStart, wantEnd;
    };
    const Case cases[] = {
        {{10, 0, 5}, {0, 0, 0}, {0, 0, 0}, {10, 0, 0}},
        {{0, 0, 0}, {0, 10, 0}, {0, 0, 0}, {0, 10, 0}},   // straight up
        {{0, 10, 0}, {0, 0, 0}, {0, 10, 0}, {0, 0, 0}},   // straight down
        {{0, 0, 0}, {-10, 1, 0}, {-10, 1, 0}, {0, 0, 0}}, // up and left
        {{0, 0, 0}, {-10, -1, 0}, {-10, -1, 0}, {0, 0, 0}},
        {{0, 0, 0}, {10, -1, 0}, {0, 0, 0}, {10, -1, 0}},
    };
    for (const Case& c : cases) {
        Layout l;
        l.start = c.start;
        l.end = c.end;
        auto mark = make(l);
        AcGePoint3d start;
        AcGePoint3d end;
        mark->getLinePoints(start, end);
        EXPECT_EQ(start, c.wantStart) << c.start.x << "," << c.start.y;
        EXPECT_EQ(end, c.wantEnd) << c.start.x << "," << c.start.y;
        EXPECT_EQ(mark->lineVector, end - start);
        bool endMarks = true;
        bool labels = true;
        EXPECT_FALSE(mark->getDisplayFlags(&endMarks, &labels));
        EXPECT_FALSE(endMarks || labels) << "the caller shows the mark";
    }
}

TEST_F(MiradexMarkTest, LabelsSitInsideTheEndsOnTheSideByStyleAndDirection) {
    struct Case {
        const char* what;
        Layout layout;
        AcGePoint3d label1, label2;
        AcGeVector3d direction;
    };
    const Case cases[] = {
        {"along the line", {}, {1.6, 0.3, 0}, {7.8, 0.3, 0}, {10, 0, 0}},
        {"mode 5 as along", {.mode = 5}, {1.6, 0.3, 0}, {7.8, 0.3, 0}, {10, 0, 0}},
        {"looking down", {.depth = {0, -1, 0}}, {1.6, -1.3, 0}, {7.8, -1.3, 0}, {10, 0, 0}},
        {"style 2 turns the side", {.style = 2}, {1.6, -1.3, 0}, {7.8, -1.3, 0}, {10, 0, 0}},
        {"style 9 as 0", {.style = 9}, {1.6, 0.3, 0}, {7.8, 0.3, 0}, {10, 0, 0}},
        {"style -1 as 0", {.style = -1}, {1.6, 0.3, 0}, {7.8, 0.3, 0}, {10, 0, 0}},
        {"empty label", {.label = L""}, {1, 0.3, 0}, {9, 0.3, 0}, {10, 0, 0}},
        {"X axis, vertical line",
         {.end = {0, 10, 0}, .depth = {1, 0, 0}, .mode = 0},
         {0.3, 2, 0},
         {0.3, 7, 0},
         {1, 0, 0}},
        {"Y axis, vertical line",
         {.end = {0, 10, 0}, .depth = {1, 0, 0}, .mode = 1},
         {1.3, 1.9, 0},
         {1.3, 8.1, 0},
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        auto mark = make(c.layout);
        EXPECT_TRUE(mark->label1Position.isEqualTo(c.label1)) << c.what;
        EXPECT_TRUE(mark->label2Position.isEqualTo(c.label2)) << c.what;
        EXPECT_TRUE(mark->textDirection.isEqualTo(c.direction)) << c.what;
    }
}

TEST_F(MiradexMarkTest, TheLabelReadsLeftToRightAlongAFallingOrSteepLine) {
    struct Case {
        AcGePoint3d end;
        AcGeVector3d direction;
    };
    const Case cases[] = {
        {{10, -2, 0}, {10, -2, 0}},  // falls: negated twice
        {{-1, 10, 0}, {-1, 10, 0}},  // swapped to (−1,10)→(0,0): falls, leans past 95°
        {{1, 10, 0}, {1, 10, 0}},
    };
    for (const Case& c : cases) {
        Layout l;
        l.end = c.end;
        auto mark = make(l);
        const AcGeVector3d v = mark->textDirection;
        EXPECT_LT(v.angleTo(AcGeVector3d::kXAxis), 95.0 * kPi / 180.0) << c.end.x;
        EXPECT_TRUE(v.isParallelTo(c.direction)) << c.end.x;
    }
}

TEST_F(MiradexMarkTest, AMissingLinetypeAnswersNotInListAndKeepsTheId) {
    auto mark = make({});
    const AcDbObjectId continuous = mark->continuousLinetypeId;
    ASSERT_FALSE(continuous.isNull());
    EXPECT_EQ(mark->sectionLinetypeId, continuous);

    std::wcscpy(mark->linetypeName, L"NO_SUCH_LINETYPE");
    EXPECT_EQ(mark->resolveLinetypes(), Acad::eNotInList);
    EXPECT_EQ(mark->sectionLinetypeId, continuous) << "the id stays";
    EXPECT_EQ(mark->continuousLinetypeId, continuous);
}

TEST_F(MiradexMarkTest, TheSectionNameKeepsTheLabelsWhereTheyAre) {
    auto mark = make({});
    const AcGePoint3d label1 = mark->label1Position;
    mark->setSectionName(std::wstring(1500, L'x').c_str());
    EXPECT_EQ(std::wstring(mark->getLabelText()).size(), 999U);
    EXPECT_EQ(mark->label1Position, label1);
    mark->setSectionName(nullptr);
    EXPECT_EQ(std::wstring(mark->getLabelText()), L"");
}

} // namespace
