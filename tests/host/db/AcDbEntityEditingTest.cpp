// The host's default editing behaviour of an entity: the stretch rule (all
// stretch points translate, some go to the grips), transformed copies,
// and the answers of an entity that offers no grips, snaps, extents,
// explode or subentities.
#include "host/db/AcDbEntity.h"

#include "host/db/AcDbCircle.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbFullSubentPath.h"
#include "host/db/AcDbLine.h"
#include "host/ge/AcGeMatrix3d.h"
#include "tests/support/GeExpect.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// An entity with two grips that records what reaches its grip and
/// transform operations, and keeps the host's stretch defaults.
class GripRecorder : public AcDbEntity {
public:
    // The arguments of one call to subMoveGripPointsAt. The indices are copied into a vector so
    // that they outlive the call and compare directly with a test's list.
    struct GripMove {
        std::vector<int> indices;
        AcGeVector3d offset;
    };

    // One element is added per call, so the sizes tell which route a stretch took and how often.
    std::vector<GripMove> gripMoves;
    std::vector<AcGeMatrix3d> transforms;

protected:
    // Offers exactly two points, which makes 0 and 1 the valid indices. The default stretch points
    // are drawn from here too, so this also decides when a stretch names every point.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                       AcDbIntArray&) const override {
        gripPoints.append(AcGePoint3d(0, 0, 0));
        gripPoints.append(AcGePoint3d(1, 0, 0));
        return Acad::eOk;
    }
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices,
                                          const AcGeVector3d& offset) override {
        gripMoves.push_back({std::vector<int>(indices.begin(), indices.end()), offset});
        return Acad::eOk;
    }
    // Only stores the matrix and moves nothing, so a test can compare it with the translation it
    // expects.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override {
        transforms.push_back(xform);
        return Acad::eOk;
    }
};

// Builds the host's array type from a plain list, which lets the tests write their indices inline.
AcDbIntArray indexList(const std::vector<int>& indices) {
    AcDbIntArray list;
    for (const int index : indices)
        list.append(index);
    return list;
}

TEST(AcDbEntityEditing, TheDefaultStretchTranslatesWhenEveryPointIsNamedAndOtherwiseMovesTheGrips) {
    struct Case {
        const char* name;
        std::vector<int> indices;
        Acad::ErrorStatus status;
        bool translates;
        bool movesGrips;
    };
    // What counts is which points are named, not how many indices are given. {1, 0, 1} covers both
    // points and translates the whole entity, while {0, 0} is as long as the point list but names
    // only point 0, so it goes to the grips. One bad index refuses the whole call: {0, 2} does not
    // move point 0 either.
    const Case cases[] = {
        {"All", {0, 1}, Acad::eOk, true, false},
        {"AllInAnotherOrderAndRepeated", {1, 0, 1}, Acad::eOk, true, false},
        {"One", {1}, Acad::eOk, false, true},
        {"OneRepeated", {0, 0}, Acad::eOk, false, true},
        {"None", {}, Acad::eOk, false, false},
        {"PastTheEnd", {0, 2}, Acad::eInvalidInput, false, false},
        {"Negative", {-1}, Acad::eInvalidInput, false, false},
    };
    const AcGeVector3d offset(2, -3, 0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new entity for each row, so the recorded calls belong to that row alone.
        GripRecorder entity;
        EXPECT_EQ(entity.moveStretchPointsAt(indexList(c.indices), offset), c.status);

        // Must be an ASSERT: the checks below read element 0, which exists only when the count is
        // right.
        ASSERT_EQ(entity.transforms.size(), c.translates ? 1u : 0u);
        if (c.translates) {
            EXPECT_EQ(entity.transforms[0], AcGeMatrix3d::translation(offset));
        }
        ASSERT_EQ(entity.gripMoves.size(), c.movesGrips ? 1u : 0u);
        if (c.movesGrips) {
            EXPECT_EQ(entity.gripMoves[0].indices, c.indices) << "the same indices reach the grips";
            EXPECT_TRUE(getest::near(entity.gripMoves[0].offset, offset));
        }
    }
}

TEST(AcDbEntityEditing, StretchPointsAreTheGripPointsByDefault) {
    // The recorder does not override the stretch points, so the two points returned can only come
    // from its grips by way of the host's default.
    GripRecorder entity;
    AcGePoint3dArray stretchPoints;
    EXPECT_EQ(entity.getStretchPoints(stretchPoints), Acad::eOk);
    ASSERT_EQ(stretchPoints.length(), 2);
    EXPECT_TRUE(getest::near(stretchPoints[1], AcGePoint3d(1, 0, 0)));
}

TEST(AcDbEntityEditing, ATransformedCopyIsAMovedCloneOrNothingWhenTheTransformIsRefused) {
    const AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
    AcDbEntity* copy = nullptr;
    ASSERT_EQ(line.getTransformedCopy(AcGeMatrix3d::translation(AcGeVector3d(0, 5, 0)), copy),
              Acad::eOk);
    // The copy belongs to the caller because it is in no database. `owned` deletes it at the end
    // of the test, and `movedLine` is just another view of the same object.
    std::unique_ptr<AcDbEntity> owned(copy);
    const AcDbLine* movedLine = AcDbLine::cast(copy);
    ASSERT_NE(movedLine, nullptr);
    EXPECT_NE(copy, &line);
    EXPECT_TRUE(copy->objectId().isNull()) << "the copy is in no database";
    EXPECT_TRUE(getest::near(movedLine->endPoint(), AcGePoint3d(4, 5, 0)));
    EXPECT_TRUE(getest::near(line.endPoint(), AcGePoint3d(4, 0, 0))) << "the source stays";

    // A circle cannot follow a stretch along one axis: no copy, the refusal.
    const AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, /*radius=*/1.0);
    // A default matrix is the identity. Doubling one diagonal element scales X alone, which would
    // turn the circle into an ellipse.
    AcGeMatrix3d stretch;
    stretch(0, 0) = 2.0;
    AcDbLine stale;
    // `copy` starts out pointing at a real entity, so the null check proves that the refusal
    // resets the output.
    copy = &stale;
    EXPECT_EQ(circle.getTransformedCopy(stretch, copy), Acad::eNotApplicable);
    EXPECT_EQ(copy, nullptr);
}

TEST(AcDbEntityEditing, AnEntityWithoutGeometryOffersNoGripsSnapsExtentsExplodeOrSubentities) {
    omrc::test::TestEntity::rxInit();
    omrc::test::TestEntity entity;

    // The same array goes to the grip call and to the snap call, so one emptiness check covers
    // both. Offering no points is a success, whereas moving a grip that does not exist is refused.
    AcGePoint3dArray points;
    AcDbIntArray modes;
    AcDbIntArray ids;
    EXPECT_EQ(entity.getGripPoints(points, modes, ids), Acad::eOk);
    EXPECT_EQ(entity.getOsnapPoints(AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(),
                                    AcGeMatrix3d::kIdentity, points, ids),
              Acad::eOk);
    EXPECT_TRUE(points.isEmpty());
    EXPECT_EQ(entity.moveGripPointsAt(indexList({0}), AcGeVector3d(1, 0, 0)), Acad::eNotApplicable);

    // Filled with a known box beforehand, so the check can show that a failed call leaves it as it
    // was.
    AcDbExtents extents(AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2));
    EXPECT_EQ(entity.getGeomExtents(extents), Acad::eDegenerateGeometry);
    EXPECT_TRUE(getest::near(extents.maxPoint(), AcGePoint3d(2, 2, 2)))
        << "the caller's box is kept";

    AcDbVoidPtrArray pieces;
    EXPECT_EQ(entity.explode(pieces), Acad::eNotApplicable);
    EXPECT_TRUE(pieces.isEmpty());
    EXPECT_EQ(entity.transformBy(AcGeMatrix3d::kIdentity), Acad::eNotApplicable);

    // The count and the pointer start with values that would mislead a caller, and the refusal
    // must reset both to zero and null.
    int numPaths = 7;
    AcDbFullSubentPath stale;
    AcDbFullSubentPath* paths = &stale;
    EXPECT_EQ(entity.getSubentPathsAtGsMarker(AcDb::kEdgeSubentType, 1, AcGePoint3d(),
                                              AcGeMatrix3d::kIdentity, numPaths, paths),
              Acad::eNotApplicable);
    EXPECT_EQ(numPaths, 0);
    EXPECT_EQ(paths, nullptr) << "nothing for the caller to free";
    AcArray<Adesk::LongPtr> markers;
    EXPECT_EQ(
        entity.getGsMarkersAtSubentPath(AcDbFullSubentPath(AcDb::kEdgeSubentType, 1), markers),
        Acad::eNotApplicable);
    EXPECT_EQ(entity.subentPtr(AcDbFullSubentPath(AcDb::kEdgeSubentType, 1)), nullptr);
}

} // namespace
