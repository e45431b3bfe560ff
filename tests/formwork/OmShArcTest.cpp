// The shared arc: angles, filing, audit, drawing, transform, grips, stretch,
// snaps and intersections.
#include "formwork/OmShArc.h"

#include "core/CoreClasses.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmShFamily.h"
#include "formwork/OmShLine.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbAuditInfo.h"
#include "host/db/AcDbLine.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGePlane.h"
#include "host/gi/RecordingDraw.h"
#include "tests/formwork/ShapeSupport.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The expected angles are built from the family's own turn constant, so the 1e-12 tolerances judge
// the folding and not the gap between two ways of writing a full turn.
constexpr double T = kFullTurn14Places;

class OmShArcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerCoreClasses();
        registerFormworkClasses();
    }
};

using getest::near;
using omrc::test::indicesOf;

/// The quarter arc from (1, 0) to (0, 1) about the origin, from a host arc.
OmShArc quarter() {
    // The host arc dies when this function returns, so the constructor must take over what it
    // needs; an arc that kept the pointer would hand back a dangling one.
    AcDbArc host(AcGePoint3d::kOrigin, /*radius=*/1.0, /*startAngle=*/0.0, M_PI / 2);
    return OmShArc(&host);
}

// The angle fields are set raw, past any setter, and each is then expected to be folded into one
// turn on its own.
TEST_F(OmShArcTest, NormalizeAnglesRunsItsFourLoops) {
    struct Case {
        double start, end, startAfter, endAfter;
    };
    // The rows cover a start above a turn (7.0 less one turn is about 0.717), both angles
    // negative, an end two turns too high, and both angles above a turn. The third row needs
    // repeated subtraction: 2.5 turns must come down to 0.5, and a single step would leave 1.5.
    const Case cases[] = {
        {7.0, 1.0, 7.0 - T, 1.0},
        {-1.0, -0.5, T - 1.0, T - 0.5},
        {0.0, 2.5 * T, 0.0, 0.5 * T},
        {T + 1.0, T + 2.0, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        OmShArc arc;
        arc.startAngleValue = c.start;
        arc.endAngleValue = c.end;
        arc.normalizeAngles();
        EXPECT_NEAR(arc.startAngleValue, c.startAfter, 1e-12);
        EXPECT_NEAR(arc.endAngleValue, c.endAfter, 1e-12);
    }
}

// The arc measures its angles from its own start, not from the host's X axis. The host runs from a
// quarter to a half turn, so the arc runs from 0 to a quarter turn with its reference along Y.
// That vector has length 1 though the radius is 2, so the radius is applied separately: (1, 1) + 2
// * (0, 1) gives the start (1, 3).
TEST_F(OmShArcTest, AnArcFromAHostArcStartsAtZeroTowardItsStartPoint) {
    AcDbArc host(AcGePoint3d(1, 1, 0), /*radius=*/2.0, M_PI / 2, M_PI);
    host.setColorIndex(5);
    const OmShArc arc(&host);
    EXPECT_EQ(arc.startAngleValue, 0.0);
    EXPECT_NEAR(arc.endAngleValue, M_PI / 2, 1e-12);
    EXPECT_EQ(arc.referenceVector, AcGeVector3d::kYAxis);
    EXPECT_TRUE(near(arc.startPoint(), AcGePoint3d(1, 3, 0)));
    EXPECT_TRUE(near(arc.endPoint(), AcGePoint3d(-1, 1, 0)));
    EXPECT_EQ(arc.colorIndex(), 5);

    // The caller owns the host arc that comes back. The round trip is compared by end points,
    // since the two kinds count their angles from different directions.
    std::unique_ptr<AcDbArc> back(arc.toHostArc());
    AcGePoint3d start, end;
    back->getStartPoint(start);
    back->getEndPoint(end);
    EXPECT_TRUE(near(start, AcGePoint3d(1, 3, 0)));
    EXPECT_TRUE(near(end, AcGePoint3d(-1, 1, 0)));
    EXPECT_EQ(back->colorIndex(), 5);
}

TEST_F(OmShArcTest, FilesItsMarkAndVersionRightAfterTheHostFields) {
    OmShArc arc = quarter();
    DwgMemoryFiler out;
    ASSERT_EQ(arc.dwgOutFields(&out), Acad::eOk);
    DwgMemoryFiler in;
    in.setBytes(out.bytes());
    // The plain entity reads the host's fields only to bring the filer to the first word the arc
    // wrote itself. The qualified name picks exactly that level of reading.
    AcDbEntity host;
    ASSERT_EQ(host.AcDbEntity::dwgInFields(&in), Acad::eOk);
    Adesk::UInt32 mark = 0, version = 0;
    in.readUInt32(&mark);
    in.readUInt32(&version);
    EXPECT_EQ(mark, 23u);
    EXPECT_EQ(version, 1u);

    // The header check has used up the front of the stream, so the full read has to start again
    // from zero.
    in.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmShArc copy;
    ASSERT_EQ(copy.dwgInFields(&in), Acad::eOk);
    EXPECT_TRUE(near(copy.endPoint(), arc.endPoint()));

    // One above the version 1 just read from the stream: the reader must refuse it and not try to
    // interpret fields it may not know.
    arc.classVersion = 2;
    DwgMemoryFiler newer;
    arc.dwgOutFields(&newer);
    newer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    EXPECT_EQ(copy.dwgInFields(&newer), Acad::eNewerDataVersion);
}

TEST_F(OmShArcTest, DxfDataEndsAtAForeignGroupOrTheEndOfTheObject) {
    OmShArc arc = quarter();
    arc.startAngleValue = -0.5; // both brought back by the reader
    arc.endAngleValue = -0.2;
    struct Case {
        const char* name;
        int extraOwnGroups;
        bool foreignAfter;
        Acad::ErrorStatus answer;
    };
    // The third row adds two groups of code 140 and no foreign group. The reader is then expected
    // to answer with the pushed-back status, where the plain end of the object in the first row
    // counts as success.
    const Case cases[] = {
        {"standing alone", 0, false, Acad::eOk},
        {"followed by another object's group", 0, true, Acad::eOk},
        {"only its own groups within eight reads", 2, false, Acad::eUnexpectedDxfGroupPushedBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfMemoryFiler filer;
        ASSERT_EQ(arc.dxfOutFields(&filer), Acad::eOk);
        for (int i = 0; i < c.extraOwnGroups; ++i)
            filer.writeDouble(static_cast<AcDb::DxfCode>(140), /*value=*/1.0);
        if (c.foreignAfter)
            filer.writeInt16(static_cast<AcDb::DxfCode>(70), /*value=*/1);
        filer.rewind();
        OmShArc copy;
        EXPECT_EQ(copy.dxfInFields(&filer), c.answer);
        // Even the refusal shows only in the returned status; the filer itself stays usable.
        EXPECT_EQ(filer.filerStatus(), Acad::eOk);
        EXPECT_TRUE(near(copy.centerPoint, arc.centerPoint));
        // The angle is checked only after a successful read: -0.5 plus one turn. The centre above
        // is expected in every row, the refused one included.
        if (c.answer == Acad::eOk) {
            EXPECT_NEAR(copy.startAngleValue, T - 0.5, 1e-12);
        }
        if (c.foreignAfter) {
            resbuf item{};
            ASSERT_EQ(filer.readItem(&item), Acad::eOk);
            EXPECT_EQ(item.restype, 70) << "the foreign group is left for the next reader";
        }
    }
}

// A default arc has three faults: normal, reference vector and radius. The order of repair matters
// because the new reference vector has to be perpendicular to the normal, and a zero normal gives
// no direction to be perpendicular to.
TEST_F(OmShArcTest, AuditRepairsTheNormalBeforeTheReferenceVector) {
    // The transcript is shared by the whole process, so old text has to go before the searches
    // below can prove anything.
    hostTranscript().clear();
    OmShArc arc;
    AcDbAuditInfo info(true);
    EXPECT_EQ(arc.audit(&info), Acad::eAuditErrorsFixed);
    EXPECT_EQ(info.numErrors(), 3);
    EXPECT_EQ(info.numFixes(), 3);
    EXPECT_EQ(arc.normalVector, AcGeVector3d::kZAxis);
    EXPECT_TRUE(arc.referenceVector.isPerpendicularTo(AcGeVector3d::kZAxis));
    EXPECT_NEAR(arc.referenceVector.length(), 1.0, 1e-12);
    EXPECT_EQ(arc.radiusValue, 1.0);
    const std::wstring& text = hostTranscript().text();
    EXPECT_NE(text.find(L"normál. vektor = (0.000, 0.000, 1.000)"), std::wstring::npos);
    EXPECT_NE(text.find(L"poloměr 1.0"), std::wstring::npos);

    // Without fixing, the faults are reported but the zero radius has to stay as it was.
    OmShArc untouched;
    AcDbAuditInfo report(false);
    EXPECT_EQ(untouched.audit(&report), Acad::eAuditErrorsFound);
    EXPECT_EQ(untouched.radiusValue, 0.0);
    // The same audit info has already been through a failing audit, so the answer for a sound arc
    // must come from its own findings and not from what the info has gathered before.
    OmShArc sound = quarter();
    EXPECT_EQ(sound.audit(&report), Acad::eOk);
}

TEST_F(OmShArcTest, AFullTurnOrMoreIsDrawnReducedByATurn) {
    struct Case {
        double end;
        double sweep;
    };
    // An end of half a turn stays as it is; an end of exactly one turn has that turn taken off and
    // leaves a sweep of 0.
    const Case cases[] = {{M_PI, M_PI}, {T, 0.0}, {T + 0.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        OmShArc arc = quarter();
        arc.endAngleValue = c.end;
        RecordingDraw draw;
        EXPECT_TRUE(arc.subWorldDraw(&draw.worldDraw()));
        ASSERT_EQ(draw.primitives().size(), 1u);
        EXPECT_NEAR(draw.primitives()[0].sweepAngle, c.sweep, 1e-12);
        EXPECT_EQ(draw.primitives()[0].arcType, kAcGiArcSimple);
    }
}

TEST_F(OmShArcTest, ATransformGoesThroughTheThreeTransformedPoints) {
    // In the first row the scaling acts before the move: (1, 0, 0) becomes (2, 0, 0) and then (7,
    // 0, 0). The mirror is the hard case, because the image runs the other way round the old
    // normal, yet point 0 must still be the image of the start.
    const struct {
        const char* name;
        AcGeMatrix3d xform;
    } cases[] = {
        {"move and scale",
         AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0)) * AcGeMatrix3d::scaling(2.0)},
        {"mirror", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis))},
        {"turn", AcGeMatrix3d::rotation(/*angle=*/1.0, AcGeVector3d::kXAxis)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OmShArc arc = quarter();
        AcGePoint3dArray before;
        arc.getThreePoints(before);
        ASSERT_EQ(arc.transformBy(c.xform), Acad::eOk);
        AcGePoint3dArray after;
        arc.getThreePoints(after);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(after[i], AcGePoint3d(before[i]).transformBy(c.xform))) << i;
        // After a transform the reference vector carries the radius as its length, 2 after the
        // scaling, while an arc made from a host arc has a reference of length 1. Code that uses
        // the vector cannot rely on either length.
        EXPECT_EQ(arc.startAngleValue, 0.0);
        EXPECT_NEAR(arc.referenceVector.length(), arc.radiusValue, 1e-12);
    }
}

TEST_F(OmShArcTest, GripsUseTheFirstIndexAndStretchOfAllPointsTranslates) {
    const AcGeVector3d offset(0, 1, 0);
    const OmShArc original = quarter();
    AcGePoint3dArray three;
    original.getThreePoints(three);
    struct Case {
        const char* name;
        bool stretch;
        std::vector<int> indices;
        AcGePoint3d start, end;
    };
    // Grips {2, 0} act as grip 2 alone, moving the end from (0, 1) to (0, 2). Stretch points {0,
    // 2} act as point 0 alone, and only the full set of three moves the whole arc. An empty list
    // changes nothing and still succeeds.
    const Case cases[] = {
        {"grips 2 and 0 move the end", false, {2, 0}, three[0], three[2] + offset},
        {"no grip", false, {}, three[0], three[2]},
        {"two stretch points: the first only", true, {0, 2}, three[0] + offset, three[2]},
        {"all three stretch points", true, {0, 1, 2}, three[0] + offset, three[2] + offset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmShArc arc = quarter();
        const Acad::ErrorStatus es = c.stretch
                                         ? arc.moveStretchPointsAt(indicesOf(c.indices), offset)
                                         : arc.moveGripPointsAt(indicesOf(c.indices), offset);
        EXPECT_EQ(es, Acad::eOk);
        EXPECT_TRUE(near(arc.startPoint(), c.start));
        EXPECT_TRUE(near(arc.endPoint(), c.end));
    }
}

TEST_F(OmShArcTest, SnapsAndIntersections) {
    const OmShArc arc = quarter();
    struct Snap {
        AcDb::OsnapMode mode;
        AcGePoint3d pick;
        AcGePoint3d point;
    };
    // The end snap gives the end nearer to the pick: (1, 0.9) lies 0.9 from (1, 0) and about 1.005
    // from (0, 1). The centre snap does not depend on the pick, and the nearest point for (3, 3)
    // lies on the ray from the centre, at 45 degrees.
    const Snap snaps[] = {
        {AcDb::kOsModeEnd, AcGePoint3d(0, 2, 0), AcGePoint3d(0, 1, 0)},
        {AcDb::kOsModeEnd, AcGePoint3d(1, 0.9, 0), AcGePoint3d(1, 0, 0)},
        {AcDb::kOsModeCen, AcGePoint3d(5, 5, 0), AcGePoint3d::kOrigin},
        {AcDb::kOsModeNear, AcGePoint3d(3, 3, 0), AcGePoint3d(M_SQRT1_2, M_SQRT1_2, 0)},
    };
    for (const Snap& c : snaps) {
        AcGePoint3dArray points;
        AcDbIntArray ids;
        EXPECT_EQ(arc.getOsnapPoints(c.mode, 0, c.pick, {}, AcGeMatrix3d(), points, ids),
                  Acad::eOk);
        ASSERT_EQ(points.length(), 1);
        EXPECT_TRUE(near(points[0], c.point)) << static_cast<int>(c.mode);
    }

    const OmShLine diagonal(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 0));
    const OmShLine below(AcGePoint3d(-2, -0.5, 0), AcGePoint3d(2, -0.5, 0));
    AcDbArc otherHost(AcGePoint3d(1, 1, 0), /*radius=*/1.0, M_PI, 1.5 * M_PI);
    struct Meet {
        const char* name;
        const AcDbEntity* other;
        int count;
    };
    // All rows ask for both operands extended, yet the arc is still held to its own sweep. The
    // lower line cuts the circle at x = ±0.866, y = -0.5, outside the quarter, so it counts as no
    // meeting. The host arc touches the quarter exactly at (1, 0) and (0, 1), which shows that end
    // points count.
    const Meet meets[] = {
        {"shared line", &diagonal, 1},
        {"line meeting the circle only", &below, 0},
        {"host arc", &otherHost, 2},
    };
    for (const Meet& c : meets) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        EXPECT_EQ(arc.intersectWith(c.other, AcDb::kExtendBoth, points), Acad::eOk);
        EXPECT_EQ(points.length(), c.count);
    }
}

} // namespace
