// The shared line and what the family shares: lookups, filing, audit,
// drawing, grips, snaps and intersections.
#include "formwork/OmShLine.h"

#include "core/CoreClasses.h"
#include "core/HostEntityDefaults.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmShArc.h"
#include "formwork/OmShCircle.h"
#include "formwork/OmShEllipse.h"
#include "formwork/OmShFamily.h"

#include "host/db/AcDbArc.h"
#include "host/db/AcDbAuditInfo.h"
#include "host/db/AcDbCircle.h"
#include "host/db/AcDbLine.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGePlane.h"
#include "host/gi/RecordingDraw.h"
#include "host/rx/AcRxClass.h"
#include "tests/formwork/ShapeSupport.h"
#include "tests/support/GeExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

/// The shared point of another module, as small as a registered class can be.
class OmShPoint : public HostEntityDefaults<OmShEntity> {
public:
    // Returning kTrue tells the host that drawing is complete, so no viewport drawing is asked for
    // and the next method can stay empty.
    Adesk::Boolean subWorldDraw(AcGiWorldDraw*) override { return Adesk::kTrue; }
    void subViewportDraw(AcGiViewportDraw*) override {}
    // This and the three filing methods below go straight to the parent, so the point adds no data
    // of its own to a file.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
        return OmShEntity::dwgInFields(filer);
    }
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
        return OmShEntity::dwgOutFields(filer);
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override {
        return OmShEntity::dxfInFields(filer);
    }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override {
        return OmShEntity::dxfOutFields(filer);
    }
    Adesk::Int32 capabilityA(void*) override { return 0; }
    Adesk::Int32 capabilityB(void*) override { return 0; }
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) override {}
    void relatedObjectErased(const AcDbObject*, Adesk::Boolean) override {}
    // The class is looked up by the family and is null until the fixture below has registered it,
    // so a point is of use only in tests of that fixture.
    AcRxClass* isA() const override { return shfamily::pointClass(); }
};

class OmShLineTest : public ::testing::Test {
protected:
    // The parent class is given by name, so the two register calls must come before newAcRxClass.
    // The check for null keeps the name from being registered twice. Without a pseudo constructor
    // the host cannot create a point by itself, and the tests make their own.
    static void SetUpTestSuite() {
        registerCoreClasses();
        registerFormworkClasses();
        if (shfamily::pointClass() == nullptr)
            newAcRxClass(L"OmShPoint", L"OmShEntity", /*dwgVersion=*/23, /*maintenanceVersion=*/0,
                         /*proxyFlags=*/125, /*pseudoConstructor=*/nullptr);
    }
};

using getest::near;
using omrc::test::indicesOf;

// A cast must succeed for the class itself and for its parent, and must give null for a sibling,
// such as an arc taken as a line.
TEST_F(OmShLineTest, ClassesAreFoundByNameAndCastAlongTheirParents) {
    OmShLine line;
    OmShArc arc;
    OmShPoint point;
    // Checked first, because two null classes would satisfy the comparisons that follow.
    ASSERT_NE(OmShLine::desc(), nullptr);
    EXPECT_EQ(line.isA(), OmShLine::desc());
    EXPECT_EQ(OmShLine::desc(), OmShLine::desc()) << "the class found is kept";
    EXPECT_EQ(OmShLine::cast(&line), &line);
    EXPECT_EQ(OmShLine::cast(&arc), nullptr);
    EXPECT_EQ(OmShEntity::cast(&arc), &arc);
    EXPECT_EQ(shfamily::castToPoint(&point), &point);
    EXPECT_EQ(shfamily::castToPoint(&line), nullptr);
    struct Case {
        AcRxClass* desc;
        const ACHAR* dxfName;
    };
    const Case cases[] = {{OmShLine::desc(), L"OMSHLINE"},
                          {OmShArc::desc(), L"OMSHARC"},
                          {OmShCircle::desc(), L"OMSHCIRCLE"},
                          {OmShEllipse::desc(), L"OMSHELLIPSE"}};
    // The file name of each class is its own name in capitals, and all four hang directly below
    // the same parent.
    for (const Case& c : cases) {
        ASSERT_NE(c.desc, nullptr);
        EXPECT_STREQ(c.desc->dxfName(), c.dxfName);
        EXPECT_STREQ(c.desc->myParent()->name(), L"OmShEntity");
    }
}

TEST_F(OmShLineTest, DwgHoldsBothBaseHeadersThenItsOwnAndRefusesANewerVersion) {
    OmShLine line(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6));
    line.normal = AcGeVector3d(0, 0, 2);
    DwgMemoryFiler out;
    ASSERT_EQ(line.dwgOutFields(&out), Acad::eOk);

    DwgMemoryFiler in;
    in.setBytes(out.bytes());
    AcDbEntity host;
    // Reads just the host's part, which leaves the filer at the first word the shared classes
    // wrote.
    ASSERT_EQ(host.AcDbEntity::dwgInFields(&in), Acad::eOk);
    // Three pairs of mark and version, one for each of two base levels and then the line's own.
    // The points and the normal follow only after the third pair, so a reader that skips a level
    // would take header words for coordinates.
    const Adesk::UInt32 words[] = {23, 1, 23, 0, 23, 1};
    for (Adesk::UInt32 expected : words) {
        Adesk::UInt32 word = 0;
        in.readUInt32(&word);
        EXPECT_EQ(word, expected);
    }
    AcGePoint3d start, end;
    AcGeVector3d normal;
    in.readPoint3d(&start);
    in.readPoint3d(&end);
    in.readVector3d(&normal);
    EXPECT_EQ(start, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(end, AcGePoint3d(4, 5, 6));
    // The normal has to come back with its length of 2, not made into a unit vector.
    EXPECT_EQ(normal, AcGeVector3d(0, 0, 2));

    // The words were read by hand up to here, so the line's own reader needs the stream from its
    // beginning.
    in.seek(/*offset=*/0, AcDb::kSeekFromStart);
    OmShLine copy;
    ASSERT_EQ(copy.dwgInFields(&in), Acad::eOk);
    EXPECT_EQ(copy.start, line.start);
    EXPECT_EQ(copy.normal, line.normal);

    // One above the version the line normally writes; the reader has to turn it down.
    line.classVersion = 2;
    DwgMemoryFiler newer;
    line.dwgOutFields(&newer);
    newer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    EXPECT_EQ(copy.dwgInFields(&newer), Acad::eNewerDataVersion);
}

TEST_F(OmShLineTest, DxfKeepsTheNormalAndNeedsTheMarker) {
    OmShLine line(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6));
    // A normal other than Z, so that a reader that merely filled in the usual axis would be
    // noticed.
    line.normal = AcGeVector3d(0, 1, 0);
    DxfMemoryFiler filer;
    ASSERT_EQ(line.dxfOutFields(&filer), Acad::eOk);
    filer.rewind();
    OmShLine copy;
    ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
    EXPECT_EQ(copy.start, line.start);
    EXPECT_EQ(copy.end, line.end);
    EXPECT_EQ(copy.normal, line.normal);

    // Host fields followed by a bare point, with no subclass marker between them. The reader must
    // give up at the missing marker and not take (9, 9, 9) for its start, which is why the start
    // is still the origin afterwards.
    DxfMemoryFiler hostOnly;
    AcDbEntity().AcDbEntity::dxfOutFields(&hostOnly);
    hostOnly.writePoint3d(AcDb::kDxfXCoord, AcGePoint3d(9, 9, 9));
    hostOnly.rewind();
    OmShLine unmarked;
    EXPECT_EQ(unmarked.dxfInFields(&hostOnly), Acad::eDxfSubclassMissing);
    EXPECT_EQ(unmarked.start, AcGePoint3d::kOrigin);
}

// The two faults are treated differently. Equal ends are counted and moved only when fixing, while
// a zero normal is set to Z in either mode, is not counted and leaves the answer eOk.
TEST_F(OmShLineTest, AuditMovesAnEqualEndAndGivesAZeroNormalZ) {
    struct Case {
        const char* name;
        bool fixing;
        AcGePoint3d end;
        Acad::ErrorStatus answer;
        AcGePoint3d endAfter;
        AcGeVector3d normalAfter;
        int found;
    };
    const AcGePoint3d start(1, 1, 1);
    // Equal ends are parted by adding 10 to each coordinate, (1, 1, 1) giving (11, 11, 11). In
    // those rows the normal stays zero, so the normal is filled in only for a line whose ends
    // differ.
    const Case cases[] = {
        {"equal ends, fixing", true, start, Acad::eAuditErrorsFixed, AcGePoint3d(11, 11, 11),
         AcGeVector3d(), 1},
        {"equal ends, not fixing", false, start, Acad::eAuditErrorsFound, start, AcGeVector3d(), 1},
        {"zero normal, fixing", true, AcGePoint3d(2, 1, 1), Acad::eOk, AcGePoint3d(2, 1, 1),
         AcGeVector3d::kZAxis, 0},
        {"zero normal, not fixing", false, AcGePoint3d(2, 1, 1), Acad::eOk, AcGePoint3d(2, 1, 1),
         AcGeVector3d::kZAxis, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each row: text left from the first one would make the later searches succeed.
        hostTranscript().clear();
        // The constructor leaves the normal zero, which is the very state the last two rows rely
        // on.
        OmShLine line(start, c.end);
        AcDbAuditInfo info(c.fixing);
        EXPECT_EQ(line.audit(&info), c.answer);
        EXPECT_EQ(line.end, c.endAfter);
        EXPECT_EQ(line.normal, c.normalAfter);
        EXPECT_EQ(info.numErrors(), c.found);
        // The message is looked for letter for letter, so a change to the printed text has to be
        // made here too. It appears only when the end is really moved.
        const bool printed = hostTranscript().text().find(
                                 L"Start point is identical wit end point") != std::wstring::npos;
        EXPECT_EQ(printed, c.fixing && c.found == 1);
    }
}

TEST_F(OmShLineTest, DrawsATwoPointPolylineAndNeverFillsWhileDragging) {
    OmShLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
    for (bool dragging : {false, true}) {
        SCOPED_TRACE(dragging);
        // A new recorder for each pass keeps primitives and traits of the first drawing out of the
        // second.
        RecordingDraw draw;
        draw.settings.isDragging = dragging;
        // The fill is set beforehand so that both results can be told apart: at rest the line
        // leaves the caller's setting alone, and while dragging it switches filling off.
        draw.worldDraw().subEntityTraits().setFillType(kAcGiFillAlways);
        EXPECT_TRUE(line.subWorldDraw(&draw.worldDraw()));
        ASSERT_EQ(draw.primitives().size(), 1u);
        const RecordedPrimitive& drawn = draw.primitives()[0];
        EXPECT_EQ(drawn.points.size(), 2u);
        EXPECT_EQ(drawn.baseSubEntMarker, -1);
        EXPECT_EQ(drawn.traits.fillType, dragging ? kAcGiFillNever : kAcGiFillAlways);
    }
}

// Grip and stretch indices do not mean the same thing. Grips count start, middle, end, so grip 1
// moves the whole line; stretch points count start, end, so index 1 moves the end alone.
TEST_F(OmShLineTest, GripsAndStretchMoveTheirEnds) {
    struct Case {
        const char* name;
        bool stretch;
        std::vector<int> indices;
        AcGePoint3d start;
        AcGePoint3d end;
    };
    const AcGeVector3d offset(1, 1, 0);
    // An index out of range changes nothing and still answers eOk. Both stretch points together
    // move each end once, unlike the arc, where two of its three points act as the first alone.
    const Case cases[] = {
        {"grip 0", false, {0}, AcGePoint3d(1, 1, 0), AcGePoint3d(4, 0, 0)},
        {"grip 1 translates", false, {1}, AcGePoint3d(1, 1, 0), AcGePoint3d(5, 1, 0)},
        {"grip 2", false, {2}, AcGePoint3d(0, 0, 0), AcGePoint3d(5, 1, 0)},
        {"grip out of range", false, {7}, AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)},
        {"stretch end", true, {1}, AcGePoint3d(0, 0, 0), AcGePoint3d(5, 1, 0)},
        {"stretch both", true, {0, 1}, AcGePoint3d(1, 1, 0), AcGePoint3d(5, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OmShLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
        const Acad::ErrorStatus es = c.stretch
                                         ? line.moveStretchPointsAt(indicesOf(c.indices), offset)
                                         : line.moveGripPointsAt(indicesOf(c.indices), offset);
        EXPECT_EQ(es, Acad::eOk);
        EXPECT_EQ(line.start, c.start);
        EXPECT_EQ(line.end, c.end);
    }
}

TEST_F(OmShLineTest, SnapsByModeNumber) {
    const OmShLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
    struct Case {
        AcDb::OsnapMode mode;
        AcGePoint3d last;
        Acad::ErrorStatus answer;
        std::vector<AcGePoint3d> points;
    };
    // The pick is (9, 1) in each row. The perpendicular foot may lie beyond the segment: from (6,
    // 3, 2) it is (6, 0, 0), though the line ends at x = 4. The nearest point is held to the
    // segment instead, so the pick gives the end (4, 0, 0) and not (9, 0, 0). A last point already
    // on the line is its own foot.
    const Case cases[] = {
        {AcDb::kOsModeEnd, {}, Acad::eOk, {AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)}},
        {AcDb::kOsModeMid, {}, Acad::eOk, {AcGePoint3d(2, 0, 0)}},
        {AcDb::kOsModePerp, AcGePoint3d(6, 3, 2), Acad::eOk, {AcGePoint3d(6, 0, 0)}},
        {AcDb::kOsModePerp, AcGePoint3d(3, 0, 0), Acad::eOk, {AcGePoint3d(3, 0, 0)}},
        {AcDb::kOsModeNear, {}, Acad::eOk, {AcGePoint3d(4, 0, 0)}},
        {AcDb::kOsModeCen, {}, Acad::eInvalidInput, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        AcGePoint3dArray points;
        AcDbIntArray ids;
        EXPECT_EQ(line.getOsnapPoints(c.mode, 0, AcGePoint3d(9, 1, 0), c.last, AcGeMatrix3d(),
                                      points, ids),
                  c.answer);
        // Has to stop the test on a mismatch, or the loop below could read past the expected
        // points.
        ASSERT_EQ(points.length(), static_cast<int>(c.points.size()));
        for (int i = 0; i < points.length(); ++i)
            EXPECT_TRUE(near(points[i], c.points[i]));
    }
    AcGePoint3dArray none;
    AcDbIntArray ids;
    // A line of no length has no direction, so no perpendicular can be found; the answer says so
    // and the list stays empty.
    const OmShLine point(AcGePoint3d(1, 1, 0), AcGePoint3d(1, 1, 0));
    EXPECT_EQ(point.getOsnapPoints(AcDb::kOsModePerp, 0, {}, AcGePoint3d(5, 5, 0), AcGeMatrix3d(),
                                   none, ids),
              Acad::eNotApplicable);
    EXPECT_TRUE(none.isEmpty());
}

// The type decides which operand may be lengthened: kExtendThis the line that is asked, kExtendArg
// the other entity.
TEST_F(OmShLineTest, IntersectionsFollowTheExtendRules) {
    const OmShLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
    AcDbLine crossingBeyond(AcGePoint3d(6, -1, 0), AcGePoint3d(6, 1, 0));
    AcDbArc hostArc(AcGePoint3d(2, 0, 0), /*radius=*/1.0, M_PI / 4, 3 * M_PI / 4); // above the line
    OmShArc arc(&hostArc);
    AcDbCircle circle(AcGePoint3d(2, 0, 0), AcGeVector3d::kZAxis, /*radius=*/1.0);
    OmShLine far(AcGePoint3d(0, 5, 0), AcGePoint3d(4, 5, 0));
    struct Case {
        const char* name;
        const AcDbEntity* other;
        AcDb::Intersect type;
        std::vector<AcGePoint3d> points;
    };
    // The host line stands at x = 6 and is met only when this line runs on past x = 4. The arc
    // covers 45 to 135 degrees about (2, 0), while its circle cuts the X axis at 0 and 180
    // degrees, so (1, 0) and (3, 0) appear only when the arc is extended. The points are expected
    // in order along the line.
    const Case cases[] = {
        {"host line beyond the end", &crossingBeyond, AcDb::kOnBothOperands, {}},
        {"host line beyond the end, this extended",
         &crossingBeyond,
         AcDb::kExtendThis,
         {AcGePoint3d(6, 0, 0)}},
        {"arc crossed by its circle only", &arc, AcDb::kOnBothOperands, {}},
        {"arc extended to its circle",
         &arc,
         AcDb::kExtendArg,
         {AcGePoint3d(1, 0, 0), AcGePoint3d(3, 0, 0)}},
        {"host arc extended to its circle",
         &hostArc,
         AcDb::kExtendArg,
         {AcGePoint3d(1, 0, 0), AcGePoint3d(3, 0, 0)}},
        {"host circle",
         &circle,
         AcDb::kOnBothOperands,
         {AcGePoint3d(1, 0, 0), AcGePoint3d(3, 0, 0)}},
        {"parallel line", &far, AcDb::kExtendBoth, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray points;
        // Finding no meeting is not an error: parallel lines also answer eOk, with an empty list.
        EXPECT_EQ(line.intersectWith(c.other, c.type, points), Acad::eOk);
        ASSERT_EQ(points.length(), static_cast<int>(c.points.size()));
        for (int i = 0; i < points.length(); ++i)
            EXPECT_TRUE(near(points[i], c.points[i])) << i;
    }
}

TEST_F(OmShLineTest, WithAPlaneTheExplodedEntitiesMeet) {
    // Each piece meets the line where the host entities it explodes into
    // meet the host line: an arc and a circle, both crossed twice.
    const OmShLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
    AcDbLine hostLine(line.start, line.end);
    const AcGePlane plane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
    // The half circle begins at (3, 0) and ends at (1, 0), so both meetings fall on its end
    // points.
    AcDbArc hostArc(AcGePoint3d(2, 0, 0), /*radius=*/1.0, /*startAngle=*/0.0, M_PI);
    // The centre lies 0.5 above the line, so the crossings are at x = 2 ± 0.866, about 1.134 and
    // 2.866.
    AcDbCircle hostCircle(AcGePoint3d(2, 0.5, 0), AcGeVector3d::kZAxis, /*radius=*/1.0);
    const OmShArc arc(&hostArc);
    const OmShCircle circle(&hostCircle);
    const std::pair<const AcDbEntity*, const AcDbEntity*> cases[] = {{&arc, &hostArc},
                                                                     {&circle, &hostCircle}};
    for (const auto& [piece, hostPiece] : cases) {
        SCOPED_TRACE(piece->isA()->name());
        AcGePoint3dArray shared, host;
        EXPECT_EQ(line.intersectWith(piece, AcDb::kOnBothOperands, plane, shared), Acad::eOk);
        EXPECT_EQ(hostLine.intersectWith(hostPiece, AcDb::kOnBothOperands, plane, host), Acad::eOk);
        // The number is fixed first, because two empty lists would also agree with each other.
        ASSERT_EQ(shared.length(), 2);
        ASSERT_EQ(shared.length(), host.length());
        for (int i = 0; i < shared.length(); ++i)
            EXPECT_TRUE(near(shared[i], host[i]));
    }
}

TEST_F(OmShLineTest, ExplodesIntoAHostLineWithItsPropertiesAndNormal) {
    OmShLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
    // The length of 3 must not reach the host line, whose normal is expected to be the unit Z
    // axis.
    line.normal = AcGeVector3d(0, 0, 3);
    line.setColorIndex(3);
    AcDbVoidPtrArray parts;
    ASSERT_EQ(line.explode(parts), Acad::eOk);
    // Must hold before the next line takes the first element.
    ASSERT_EQ(parts.length(), 1);
    // The caller owns the parts an explode delivers. They arrive as untyped pointers, so the cast
    // relies on the line exploding into a host line, and the unique_ptr deletes it at the end.
    std::unique_ptr<AcDbLine> host(static_cast<AcDbLine*>(parts[0]));
    EXPECT_EQ(host->endPoint(), line.end);
    EXPECT_EQ(host->colorIndex(), 3);
    EXPECT_EQ(host->normal(), AcGeVector3d::kZAxis);
}

} // namespace
