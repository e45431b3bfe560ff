// The summary's description put beside the figure: the side its angle calls
// for, the clearance from the figure, the overlap with segment texts and
// moves that keep it in the drawing plane.
#include "summary/Korvane.h"

#include "core/VxDataItemingBar.h"
#include "description/OmShBarDescription.h"
#include "summary/SummaryParameters.h"
#include "tests/bar/BarDrawing.h"

#include "host/ge/AcGeVector3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using omrc::test::BarDrawing;

constexpr double kRightAngle = 1.570796326794895;

class KorvaneDescriptionTest : public testing::Test {
protected:
    KorvaneDescriptionTest() {
        summary.textHeight = 1.0;
        summary.baseDirection = AcGeVector3d::kXAxis;
        summary.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}};
        summary.bulges = {0, 0, 0};
    }

    void giveDescription() {
        summary.description = std::make_unique<OmShBarDescription>();
        VxDataItemingBar settings;
        summary.description->initialize(&settings, L"ABCDEF", AcDbObjectId::kNull);
        summary.description->setTextLines(L"ABCDEF", nullptr);
        summary.description->getTextSize(&w, &h);
    }

    BarDrawing drawing;
    Korvane summary;
    double w = 0.0;
    double h = 0.0;
};

TEST_F(KorvaneDescriptionTest, SideAndAngleSetTheInsertionPoint) {
    giveDescription();
    ASSERT_GT(w, h);
    struct Case {
        int side;
        double angle;
        AcGePoint3d expected;
    };
    const double size[2] = {10.0, 4.0};
    const Case cases[] = {
        // Below the figure, centred, clearance h (0.5 + 0.2).
        {1, 0.0, {5.0 - 0.5 * (w - h), -0.7 * h, 0.0}},
        // Beyond the far end, turned a right angle, centred across.
        {0, kRightAngle, {10.0 - 1.0 + 0.7 * h, 2.0 - 0.5 * (w - h), 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        summary.placeDescription(size, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                 AcGeVector3d::kYAxis, c.angle, c.side);
        const AcGePoint3d& at = summary.description->position;
        EXPECT_NEAR(at.x, c.expected.x, 1e-9);
        EXPECT_NEAR(at.y, c.expected.y, 1e-9);
    }
}

TEST_F(KorvaneDescriptionTest, SegmentTextsInTheBoxOverlap) {
    struct Case {
        const char* name;
        AcGePoint3d textAt;
        bool extraPosition;
        bool overlaps;
    };
    const Case cases[] = {
        {"inside", {0.0, 0.0, 0.0}, false, true},
        {"far away", {50.0, 50.0, 0.0}, false, false},
        {"lists differ", {0.0, 0.0, 0.0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        giveDescription();
        summary.description->setPosition(AcGePoint3d::kOrigin);
        summary.texts = {L"100"};
        summary.textPositions = {c.textAt};
        if (c.extraPosition)
            summary.textPositions.push_back(c.textAt);
        summary.textDirections = {AcGeVector3d::kXAxis};
        EXPECT_EQ(summary.textsOverlapDescription(), c.overlaps);
    }
    summary.description.reset();
    EXPECT_FALSE(summary.textsOverlapDescription());
}

TEST_F(KorvaneDescriptionTest, MovesStayInTheDrawingPlane) {
    giveDescription();
    summary.description->setPosition(AcGePoint3d(2, 3, 0));
    EXPECT_EQ(summary.moveDescriptionBy(AcGeVector3d(1, 1, 5)), 0);
    const AcGePoint3d& at = summary.description->position;
    EXPECT_DOUBLE_EQ(at.x, 3.0);
    EXPECT_DOUBLE_EQ(at.y, 4.0);
    EXPECT_DOUBLE_EQ(at.z, 0.0);
}

TEST_F(KorvaneDescriptionTest, AngleModeChoosesTheSide) {
    struct Case {
        Adesk::Int32 mode;
        bool beyondTheEnd;
        double angle;
    };
    const Case cases[] = {{1, true, kRightAngle}, {0, false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        summary.description.reset();
        SummaryParameters parameters;
        parameters.descriptionAngleMode = c.mode;
        parameters.descriptionAngle = 0.0;
        VxDataItemingBar settings;
        double size[2] = {0.0, 0.0};
        const AcDbObjectId layer;
        ASSERT_EQ(
            summary.createDescription(&parameters, &settings, 0.0, size, &layer, &layer, &layer),
            Acad::eOk);
        ASSERT_NE(summary.description, nullptr);
        const AcGePoint3d& at = summary.description->position;
        if (c.beyondTheEnd) {
            EXPECT_GT(at.x, 10.0);
        } else {
            EXPECT_LT(at.y, 0.0);
        }
        EXPECT_NEAR(OmShDescription::readableTextAngle(*summary.description), c.angle, 1e-9);
    }
}

} // namespace
