// OMRCBDESC with the real modules: the leader of a description ends on the
// bar the user picked, where the view draws it, whether the pick lies
// within the cut's extents (the bars' axes) or beside them, on the drawn
// dot or band or just off it.
#include "tests/support/BeamWithCutView.h"
#include "tests/support/FootingWithCutView.h"

#include "description/OmShBarDescription.h"
#include "host/db/AcDbEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class BarDescriptionPickTest : public CutViewModulesSession {
protected:
    void SetUp() override {
        CutViewModulesSession::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmShDescription.arx", false));
        // A pick box of 20 pixels reaches about 17 units in this view: a
        // pick may fall in the end-on row's band beside its axis.
        const Run made = runScript(std::wstring(kFootingWithCutView) + L"SETVAR PICKBOX 20\n");
        ASSERT_TRUE(made.isOk) << toUtf8(made.diagnostic);
    }
};

TEST_F(BarDescriptionPickTest, TheLeaderEndsOnThePickedBarWhereTheViewDrawsIt) {
    // The row seen across draws bar k as a dot of radius 6 at 3062,70 + 40k;
    // its extents span the centres alone, x = 3062. The row seen end-on
    // draws its bars, one behind the other, as a band 12 wide from 3050,50
    // to 4550,50, square at its ends.
    constexpr double kHalfWidth = 6.0;
    struct Case {
        const char* name;
        const wchar_t* pick;
        double x, y; // the pick, as typed (the middle of the row by handle)
        bool across; // the row seen across, else the one seen end-on
        int bar;     // the dot picked (across)
        const wchar_t* position;
    };
    const Case cases[] = {
        {"AcrossOnTheAxis", L"3062,76", 3062, 76, true, 0, L"2600,200"},
        {"AcrossOnTheRimBesideTheAxis", L"3068,70", 3068, 70, true, 0, L"2600,200"},
        {"AcrossOnALaterDot", L"3056,430", 3056, 430, true, 9, L"2600,600"},
        {"AcrossJustOffTheRim", L"3069,110", 3069, 110, true, 1, L"2600,200"},
        {"AcrossBetweenTwoDotsOnTheAxis", L"3062,96", 3062, 96, true, 1, L"2600,200"},
        {"EndOnOnTheAxis", L"3800,50", 3800, 50, false, 0, L"3800,-300"},
        {"EndOnInTheBandOffTheAxis", L"3200,55", 3200, 55, false, 0, L"3100,300"},
        {"EndOnInTheBandLeaderAcrossIt", L"3200,55", 3200, 55, false, 0, L"3800,-300"},
        {"EndOnJustBeyondTheBandsEnd", L"4551,50", 4551, 50, false, 0, L"4700,300"},
        // A pick by handle names no point: the bar at the middle of the row.
        {"AcrossByHandle", L"h:22", 3062, 270, true, 5, L"2600,200"},
        {"EndOnByHandle", L"h:23", 3800, 50, false, 0, L"3800,-300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = runScript(std::wstring(L"OMRCBDESC ") + c.pick + L" " + c.position + L"\n");
        ASSERT_TRUE(run.isOk) << toUtf8(run.diagnostic);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, modelSpaceEntitiesOf(L"OmShBarDescription").back(),
                                 AcDb::kForRead),
                  Acad::eOk);
        const auto* description = static_cast<OmShBarDescription*>(entity);
        const OmShRefLine* line = description->referenceLines.getNode(0)->getLine(0);
        const AcGePoint3d end = line->getPoint(0);
        const int barIndex = line->barIndex;
        const std::wstring cut = handlePick(line->getObjectId());
        entity->close();
        ASSERT_TRUE(runScript(L"U\n").isOk);
        EXPECT_EQ(cut, c.across ? L"h:22" : L"h:23");
        if (c.across) {
            EXPECT_EQ(barIndex, c.bar);
            EXPECT_LE(end.distanceTo(AcGePoint3d(3062.0, 70.0 + 40.0 * c.bar, 0.0)),
                      kHalfWidth + 1e-9)
                << end.x << "," << end.y;
        } else {
            // Where the user picked the band, not the middle of the row.
            EXPECT_LE(end.distanceTo(AcGePoint3d(c.x, c.y, 0.0)), 2 * kHalfWidth)
                << end.x << "," << end.y;
            EXPECT_TRUE(end.x >= 3050.0 - 1e-9 && end.x <= 4550.0 + 1e-9 &&
                        std::fabs(end.y - 50.0) <= kHalfWidth + 1e-9)
                << end.x << "," << end.y;
        }
    }
}

} // namespace
