// The bars of a row made with OMRCROW, turned by its orientation mode: each
// bar turns about the row's normal by the angle from the direction its
// placement runs along to the path's direction at the bar. A bar lying in
// the path's plane runs along its X axis and a bar standing out of it (a
// stirrup placed in a section across the path) along its own normal, so
// along any path a lying bar lies along it and a standing bar stands across
// it, and on a path along that direction the first bar stands as placed.
#include "tests/support/ScriptSession.h"

#include "bar/rows/OmRcBarRowReference.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/rx/AcRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

class BarRowOrientationTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
        // A stirrup 224 x 424 and an L-bar, in millimetres.
        ASSERT_TRUE(runScript(L"OMRCUNITS 1000\n"
                              L"OMRCBAR 8 8 0,0 224,0 224,424 0,424 0,0 \"\"\n"
                              L"OMRCBAR 12 1 0,0 300,0 300,100 \"\"\n")
                        .isOk);
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }
};

/// A placement as it was placed: its origin, axes and shape centre.
struct Placed {
    AcDbObjectId id;
    AcGePoint3d origin;
    AcGeVector3d x;
    AcGeVector3d y;
    AcGeVector3d z;
    AcGePoint3d centre;
};

Placed placedAs(AcDbObjectId id) {
    Placed placed{id, {}, {}, {}, {}, {}};
    AcDbObjectPointer<OmRcBarReference> bar(id, AcDb::kForRead);
    EXPECT_EQ(bar.openStatus(), Acad::eOk);
    bar->getOrigin(&placed.origin, /*barIndex=*/-1);
    bar->getAxes(&placed.x, &placed.y, &placed.z, /*barIndex=*/-1);
    AcGePoint3d local;
    EXPECT_EQ(bar->getShapeCenter(&local), Acad::eOk);
    placed.centre = placed.origin + placed.x * local.x + placed.y * local.y + placed.z * local.z;
    return placed;
}

std::wstring pointText(const AcGePoint3d& p) {
    return std::to_wstring(p.x) + L"," + std::to_wstring(p.y) + L"," + std::to_wstring(p.z);
}

/// A path drawn from a start point, and its direction at a point on it.
struct Path {
    const char* name;
    std::function<std::wstring(const AcGePoint3d&)> pline;
    std::function<AcGeVector3d(const AcGePoint3d& start, const AcGePoint3d& at)> direction;
};

Path straight(const char* name, double degrees) {
    const double angle = degrees * std::numbers::pi / 180.0;
    const AcGeVector3d along(std::cos(angle), std::sin(angle), 0.0);
    return {name,
            [along](const AcGePoint3d& s) {
                return L"PLINE " + pointText(s) + L" " + pointText(s + along * 1000.0) + L" \"\"";
            },
            [along](const AcGePoint3d&, const AcGePoint3d&) { return along; }};
}

// A half circle of radius 500 over the top, clockwise, and a path bent up
// then along +X.
const Path kPaths[] = {
    straight("+X", 0.0),
    straight("+Y", 90.0),
    straight("45 degrees", 45.0),
    {"arc",
     [](const AcGePoint3d& s) {
         return L"PLINE " + pointText(s) + L" Arc " + pointText(s + AcGeVector3d(500, 500, 0)) +
                L" " + pointText(s + AcGeVector3d(1000, 0, 0)) + L" \"\"";
     },
     // The row takes an arc's direction from its tangent line reversed:
     // against the travel, anticlockwise here.
     [](const AcGePoint3d& s, const AcGePoint3d& at) {
         return AcGeVector3d::kZAxis.crossProduct(at - (s + AcGeVector3d(500, 0, 0))).normal();
     }},
    {"bent",
     [](const AcGePoint3d& s) {
         return L"PLINE " + pointText(s) + L" " + pointText(s + AcGeVector3d(0, 300, 0)) + L" " +
                pointText(s + AcGeVector3d(600, 300, 0)) + L" \"\"";
     },
     [](const AcGePoint3d& s, const AcGePoint3d& at) {
         return at.y < s.y + 299.0 ? AcGeVector3d::kYAxis : AcGeVector3d::kXAxis;
     }},
};

struct BarKind {
    const char* name;
    const wchar_t* placing;
    bool standing;
};

// The stirrup placed in a section across +X, as a stirrup of a beam along X
// is: the section's X down into the beam, its Y up the elevation. The
// L-bar placed lying in the drawing's plane along +X.
const BarKind kBars[] = {
    {"standing stirrup", L"UCS 700,0,0 700,0,-1 700,1,0\nOMRCPLACE 8 38,38 39,38\nUCS W\n", true},
    {"lying L-bar", L"OMRCPLACE 1 700,250,-150 701,250,-150\n", false},
};

AcGeVector3d turnedAboutZ(const AcGeVector3d& v, double degrees) {
    AcGeVector3d turned = v;
    return turned.rotateBy(degrees * std::numbers::pi / 180.0, AcGeVector3d::kZAxis);
}

/// One row: a bar, its path, its orientation mode and its fixed angle in
/// degrees, if any.
struct Case {
    const BarKind& kind;
    const Path& path;
    int mode;
    std::optional<double> fixed;

    std::string name() const {
        return std::string(kind.name) + ", path " + path.name + ", mode " + std::to_string(mode) +
               (fixed ? ", fixed " + std::to_string(*fixed) : "");
    }
    std::wstring rowAnswers(const Placed& placed, AcDbObjectId pathId) const {
        const std::wstring fixedText = fixed ? L"Fixed " + std::to_wstring(*fixed) + L" " : L"";
        return L"OMRCROW " + handlePick(placed.id) + L" " + handlePick(pathId) + L" 0 0 " +
               fixedText + std::to_wstring(mode) + L" 0 0 4 200 \"\"\n";
    }
};

/// Bar `i` of the row at `position`, of axes `x`, `y`, `z` and origin
/// `origin`, against the placement it was made of.
void expectTurned(const Case& c, const Placed& placed, int i, const AcGePoint3d& position,
                  const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y,
                  const AcGeVector3d& z) {
    const bool asPlaced = x.isEqualTo(placed.x) && y.isEqualTo(placed.y) && z.isEqualTo(placed.z);
    // The axis a bar runs along in the path's plane, and the one it keeps
    // whatever its turn.
    const AcGeVector3d along = c.kind.standing ? z : x;
    EXPECT_TRUE(c.kind.standing ? x.isEqualTo(placed.x) : z.isEqualTo(placed.z))
        << "a standing bar stands, a lying bar lies";
    if (c.mode == 1) {
        EXPECT_TRUE(asPlaced) << "as placed";
    } else if (c.mode == 3) {
        EXPECT_TRUE(along.isPerpendicularTo(position.asVector()))
            << "across the radius from the row's centre, the world's origin";
    } else if (c.fixed) {
        const AcGeVector3d start = c.path.direction(placed.centre, placed.centre);
        EXPECT_TRUE(along.isCodirectionalTo(turnedAboutZ(start, *c.fixed - 90.0)))
            << "at the fixed angle to the path's start";
    } else {
        EXPECT_TRUE(along.isCodirectionalTo(c.path.direction(placed.centre, position)))
            << "along the path at the bar";
        if (i == 0 && &c.path == &kPaths[0]) {
            EXPECT_TRUE(asPlaced && origin.isEqualTo(placed.origin))
                << "the first bar of a path along the bar stands as placed";
        }
    }
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const BarKind& kind : kBars)
        for (const Path& path : kPaths) {
            for (const int mode : {0, 1, 2, 3, 4})
                cases.push_back({kind, path, mode, std::nullopt});
            for (const int mode : {0, 1})
                cases.push_back({kind, path, mode, 60.0});
        }
    return cases;
}

TEST_F(BarRowOrientationTest, EachBarTurnsWithItsPathByTheRowsMode) {
    for (const Case& c : allCases()) {
        SCOPED_TRACE(c.name());
        ASSERT_TRUE(runScript(c.kind.placing).isOk);
        const Placed placed = placedAs(modelSpaceEntitiesOf(L"OmRcBarReference").back());
        ASSERT_TRUE(runScript(c.path.pline(placed.centre)).isOk);
        const AcDbObjectId pathId = modelSpaceEntitiesOf(L"AcDbPolyline").back();
        ASSERT_TRUE(runScript(c.rowAnswers(placed, pathId)).isOk);
        AcDbObjectPointer<OmRcBarRowReference> row(
            modelSpaceEntitiesOf(L"OmRcBarRowReference").back(), AcDb::kForRead);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        AcGePoint3dArray positions;
        AcGeVector3dArray directions;
        ASSERT_EQ(row->getBarPositions(&positions, &directions, 0), Acad::eOk);
        ASSERT_EQ(positions.length(), 5);
        for (int i = 0; i < positions.length(); ++i) {
            SCOPED_TRACE(i);
            AcGeMatrix3d matrix;
            AcGePoint3d origin;
            AcGeVector3d x;
            AcGeVector3d y;
            AcGeVector3d z;
            ASSERT_EQ(row->getBarPlacement(i, &matrix, &origin, &x, &y, &z), Acad::eOk);
            expectTurned(c, placed, i, positions[i], origin, x, y, z);
        }
    }
}

} // namespace
