// The bar row under the host's transforms, refitted as a straight row and
// thinned out; its definition folded back onto one shape, swapped for a
// carried one and compared; and its queries at a distance along the path.
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "tests/support/RowFixtures.h"

#include "core/PolylineUtilities.h"
#include "cuts/OmRcBarCut.h"
#include "description/OmShBarRowDimension.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDbExtents.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/SelectionSets.h"
#include "host/ge/AcGePlane.h"
#include "host/win/WinUser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace omrc::test;

/// A variable definition whose new shapes are always refused.
class RefusingBar : public OmRcBarDefinition {
public:
    // Folding a variable definition onto one shape has to hand it new points. Failing here lets a
    // test see what the merge leaves behind, and the status is one it can recognise in the merge's
    // result.
    Acad::ErrorStatus setPoints(const AcGePoint3dArray&, AcDbObjectId, int, AcDbObjectId*,
                                AcGeMatrix3d*) override {
        return Acad::eInvalidInput;
    }
};

/// A row dimension that keeps the matrices it is told of.
class RecordingRowDimension : public OmShBarRowDimension {
public:
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray* changes) override {
        // Only a notice with exactly one change is taken as a matrix; others are ignored. The
        // matrix is copied because the pointer is only lent for the call.
        if (changes != nullptr && changes->length() == 1)
            told.push_back(*static_cast<const AcGeMatrix3d*>((*changes)[0]));
    }
    // One entry for each notice, so the size also shows whether a dimension was told twice or not
    // at all.
    std::vector<AcGeMatrix3d> told;
};

/// A variable row a test may build as it builds a row.
class VarRowProbe : public OmRcBarRowVarReference {
public:
    using OmRcBarRowVarReference::definitionId;
    using OmRcBarRowVarReference::fixedAngle;
    using OmRcBarRowVarReference::startOffset;
    using OmRcBarRowVarReference::startOffsetEntered;
};

class OmRcBarRowTransforms : public RowTest {
protected:
    // The command name is shared by the whole host. Left in place, the units command would let a
    // later test's scaling through.
    void TearDown() override { hostVariables().set(L"CMDNAMES", std::wstring()); }

    static std::vector<AcGePoint3d> pathPoints(const OmRcBarRowReference& row) {
        std::vector<AcGePoint3d> points;
        for (unsigned int i = 0; i < row.getPath()->numVerts(); ++i) {
            AcGePoint3d point;
            row.getPath()->getPointAt(i, point);
            points.push_back(point);
        }
        return points;
    }
};

TEST_F(OmRcBarRowTransforms, FollowsTheHostsTransforms) {
    const AcGeMatrix3d mirrorY =
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis));
    struct Case {
        const char* what;
        Adesk::UInt8 mode;
        double fixedAngle;
        AcGeMatrix3d xform;
        const wchar_t* command;
        Acad::ErrorStatus expected;
        double expectedAngle;
        AcGeVector3d expectedReference;
    };
    // A mirror reverses the sense of rotation, so the angle 0.5 becomes 2 pi - 0.5, about 5.783.
    // The value -1 marks a row that follows its path and is no angle, so it must stay -1. The two
    // scaling cases have the same matrix and differ only in the running command, which alone
    // decides between refusal and success.
    const Case cases[] = {
        {"a mirror turns a fixed angle", 0, 0.5, mirrorY, L"MIRROR", Acad::eOk,
         2 * std::numbers::pi - 0.5, AcGeVector3d::kXAxis},
        {"a mirror keeps a following row following", 0, -1, mirrorY, L"MIRROR", Acad::eOk, -1,
         AcGeVector3d::kXAxis},
        {"a mirrored radial row reverses its reference direction", 3, 0.5, mirrorY, L"MIRROR",
         Acad::eOk, 2 * std::numbers::pi - 0.5, -AcGeVector3d::kXAxis},
        {"a uniform scale is refused", 0, 0.5, AcGeMatrix3d::scaling(2.0), L"SCALE", Acad::eNotDone,
         0.5, AcGeVector3d::kXAxis},
        {"a uniform scale while the units are set up", 0, 0.5, AcGeMatrix3d::scaling(2.0),
         L"AECDWGUNITSSETUP", Acad::eOk, 0.5, AcGeVector3d::kXAxis},
    };
    for (const Case& c : cases) {
        hostVariables().set(L"CMDNAMES", std::wstring(c.command));
        // The path lies at y = 10, off the mirror plane, so the mirror really moves it: its start
        // goes to (0, -10, 0).
        auto row = makeRow({{0, 10, 0}, {1000, 10, 0}}, /*start=*/100);
        addGroup(*row, /*count=*/2, /*spacing=*/200);
        row->setMode(c.mode);
        row->fixedAngle = c.fixedAngle;
        EXPECT_EQ(row->transformBy(c.xform), c.expected) << c.what;
        // Checked for the refused scaling too, where the angle and the reference direction must be
        // as they were set.
        EXPECT_NEAR(row->getFixedAngle(), c.expectedAngle, 1e-12) << c.what;
        EXPECT_TRUE(row->getReferenceDirection().isEqualTo(c.expectedReference)) << c.what;
        if (c.expected == Acad::eOk) {
            AcGePoint3d start;
            row->getPath()->getPointAt(/*index=*/0, start);
            EXPECT_TRUE(start.isEqualTo(AcGePoint3d(0, 10, 0).transformBy(c.xform))) << c.what;
        }
    }
}

TEST_F(OmRcBarRowTransforms, CarriesItsPlacementAndRescalesByAFactor) {
    auto row = makeRow({{0, 0, 0}, {10, 0, 0}}, /*start=*/0.1);
    addGroup(*row, /*count=*/2, /*spacing=*/0.2);
    row->scale = 2;
    // The factor 2 turns the spacing of 0.2 into 0.4 and leaves the count alone, and the row's
    // scale goes from 2 to 1. The path is moved by the matrix only: it stays 10 long and is not
    // multiplied by the factor.
    ASSERT_EQ(row->transformPlacement(AcGeMatrix3d::translation({0, 5, 0}), 2.0), Acad::eOk);
    EXPECT_EQ(row->groups(), (std::vector<double>{2, 0.4}));
    EXPECT_EQ(row->scale, 1.0);
    EXPECT_EQ(pathPoints(*row), (std::vector<AcGePoint3d>{{0, 5, 0}, {10, 5, 0}}));
    ASSERT_EQ(row->transformPlacement(AcGeMatrix3d::kIdentity, 0.0), Acad::eOk);
    EXPECT_EQ(row->groups(), (std::vector<double>{2, 0.4})) << "a factor of 0 rescales nothing";
}

TEST_F(OmRcBarRowTransforms, RefitsAStraightRowAndDividesItsCounts) {
    // New first and last bars at 0.1 and 0.5 on a row from 0 to 1: the
    // spacings halve, and the path keeps its ends as the new offsets.
    auto row = makeRow({{0, 0, 0}, {1, 0, 0}}, /*start=*/0.1);
    row->endOffsetEntered = row->endOffset = 0.1;
    addGroup(*row, /*count=*/4, /*spacing=*/0.2);
    // The old bars span 0.8, from 0.1 to 0.9, and the new ones 0.4, from 0.1 to 0.5. The ratio of
    // 0.5 turns the spacing of 0.2 into 0.1 with the count still 4. The last bar at 0.5 on a path
    // that still ends at 1 gives the end offset of 0.5.
    ASSERT_EQ(row->fitStraightRow({0.1, 0, 0}, {0.5, 0, 0}, {}, AcGeVector3d::kZAxis, 0),
              Acad::eOk);
    // A fatal check, since the next lines read both values by index.
    ASSERT_EQ(row->groups().size(), 2u);
    EXPECT_EQ(row->groups()[0], 4.0);
    EXPECT_NEAR(row->groups()[1], 0.1, 1e-12);
    EXPECT_NEAR(row->getStartOffset(0), 0.1, 1e-12);
    EXPECT_NEAR(row->getEndOffset(0), 0.5, 1e-12);
    const std::vector<AcGePoint3d> path = pathPoints(*row);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_TRUE(path[0].isEqualTo({0, 0, 0}));
    EXPECT_TRUE(path[1].isEqualTo({1, 0, 0}));

    // A bent path is refused; a row whose offsets take its whole length has
    // nothing to rescale by, and stays as it was.
    auto bent = makeRow({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(bent->fitStraightRow({0, 0, 0}, {2, 0, 0}, {}, AcGeVector3d::kZAxis, 1),
              Acad::eProductRefused);
    auto empty = makeRow({{0, 0, 0}, {1, 0, 0}}, /*start=*/0.5);
    empty->endOffsetEntered = empty->endOffset = 0.5;
    ASSERT_EQ(empty->fitStraightRow({0, 0, 0}, {2, 0, 0}, {}, AcGeVector3d::kZAxis, 0),
              Acad::eInvalidInput);
    // The offsets of 0.5 and 0.5 use up the length of 1, so the old span is 0. The checks below
    // show that neither the offsets nor the path were touched before the refusal.
    EXPECT_TRUE(empty->groups().empty());
    EXPECT_EQ(empty->getStartOffset(0), 0.5);
    EXPECT_EQ(empty->getEndOffset(0), 0.5);
    EXPECT_EQ(pathPoints(*empty), (std::vector<AcGePoint3d>{{0, 0, 0}, {1, 0, 0}}));

    auto thinned = makeRow({{0, 0, 0}, {10, 0, 0}});
    addGroup(*thinned, /*count=*/4, /*spacing=*/0.25);
    // Four spacings of 0.25 become two of 0.5. The bars are fewer, but the group still covers the
    // same length of 1.0, so the last bar does not move.
    thinned->divideBarCounts(3);
    EXPECT_EQ(thinned->groups(), (std::vector<double>{2, 0.5}));
}

TEST_F(OmRcBarRowTransforms, MergingRefusesRowsWithNothingToFold) {
    struct Case {
        const char* what;
        Adesk::UInt8 mode;
        std::vector<int> indices;
    };
    // The radial row is given two equal indices, so its indices alone would not stand in the way.
    // The other two cases keep mode 0 and fail to name one common variant.
    for (const Case& c : {Case{"a radial row", 3, {0, 0}}, Case{"no indices", 0, {}},
                          Case{"mixed indices", 0, {0, 1}}}) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        addGroup(*row, /*count=*/1, /*spacing=*/200);
        row->setMode(c.mode);
        for (int index : c.indices)
            row->appendBarVariant(&index);
        EXPECT_EQ(row->mergeBarData(nullptr), Acad::eProductRefused) << c.what;
        // A refused merge must not leave the row half changed, so the mode and the number of
        // indices are compared with what was set.
        EXPECT_EQ(row->getMode(), c.mode) << c.what;
        EXPECT_EQ(row->variantIndices.length(), static_cast<int>(c.indices.size())) << c.what;
    }

    // Offsets are folded before the definition is looked at: equal ones
    // into the path, unequal ones into mode 4.
    for (const auto& [second, folded] :
         {std::pair{AcGeVector3d(1, 0, 0), true}, std::pair{AcGeVector3d(2, 0, 0), false}}) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        addGroup(*row, /*count=*/1, /*spacing=*/200);
        row->standAcross();
        const int index = 0;
        row->appendBarVariant(&index);
        row->appendBarVariant(&index);
        // Emptied first so that the two offsets appended next are the whole list, the first for
        // bar 0 and the second for bar 1.
        row->clearBarOffsets();
        const AcGeVector3d first(1, 0, 0);
        row->appendBarOffset(&first);
        row->appendBarOffset(&second);
        AcGeMatrix3d placement;
        // Taken before the merge, because folding moves the path and the bars with it. The offset
        // is given in the bar's own axes, and this matrix turns it into the drawing's axes for the
        // expected start.
        ASSERT_EQ(row->getBarPlacement(0, &placement), Acad::eOk);
        // The merge reports a refusal in both rounds, yet the work on the offsets done before it
        // stays. A caller cannot read this status as a sign that the row is unchanged.
        EXPECT_EQ(row->mergeBarData(nullptr), Acad::eProductRefused) << "a plain definition";
        AcGePoint3d start;
        row->getPath()->getPointAt(/*index=*/0, start);
        if (folded) {
            EXPECT_EQ(row->barOffsets, nullptr);
            EXPECT_TRUE(
                start.isEqualTo(AcGePoint3d::kOrigin + AcGeVector3d(first).transformBy(placement)));
        } else {
            ASSERT_NE(row->barOffsets, nullptr);
            EXPECT_EQ(row->barOffsets->length(), 2);
            EXPECT_EQ(row->getMode(), OmRcBarRowReference::kAlongPathWithOffsets);
            EXPECT_TRUE(start.isEqualTo(AcGePoint3d::kOrigin));
        }
    }
}

TEST_F(OmRcBarRowTransforms, ARefusedShapeLeavesTheVariantsAndTheRowsOpen) {
    auto refusing = std::make_unique<RefusingBar>();
    refusing->vertices = makeChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // With one variant that both bars show, the row passes the checks on mode and indices, and the
    // merge gets as far as asking the definition for its new shape.
    addVariantsMoving(*refusing, /*vertex=*/2, {AcGeVector3d(0, 5, 0)});
    const AcDbObjectId refusingId = drawing.addPrepared(std::move(refusing));
    auto built = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100, {}, refusingId);
    addGroup(*built, /*count=*/1, /*spacing=*/200);
    const int index = 0;
    built->appendBarVariant(&index);
    built->appendBarVariant(&index);
    const AcDbObjectId rowId = appendToModelSpace(built.release());

    // Opened for read on purpose: the merge has to raise the access for its work and lower it
    // again when it fails.
    AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
    ASSERT_EQ(row.openStatus(), Acad::eOk);
    // This is the status that RefusingBar returns from setPoints, passed on unchanged.
    EXPECT_EQ(row->mergeBarData(nullptr), Acad::eInvalidInput);
    EXPECT_TRUE(row->isReadEnabled());
    EXPECT_FALSE(row->isWriteEnabled()) << "downgraded again, as it was opened";
    AcArray<int> indices;
    row->getVariantIndices(indices);
    EXPECT_EQ(indices.length(), 2);
    // Closed before the definition is examined, so the state read next is what the failed merge
    // left in the drawing.
    row.close();
    AcDbObjectPointer<OmRcBarDefinition> definition(refusingId, AcDb::kForRead);
    ASSERT_EQ(definition.openStatus(), Acad::eOk);
    EXPECT_TRUE(definition->isVariable());
    ASSERT_NE(definition->variants, nullptr);
    // The variant must survive. If it were dropped before the new shape was accepted, the indices
    // still held by the row would point at nothing.
    EXPECT_EQ(definition->variants->size(), 1u);
}

TEST_F(OmRcBarRowTransforms, MergingFoldsOneVariantAndPlacesEveryUserAgain) {
    auto variable = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // The variant moves vertex 2 from (1, 1) to (1, 1.5), so its second leg is 1.5 long where the
    // base shape has 1. That difference tells the two apart at the end.
    addVariantsMoving(*variable, /*vertex=*/2, {AcGeVector3d(0, 0.5, 0)});
    const AcDbObjectId variableId = drawing.addPrepared(std::move(variable));
    AcDbObjectId rowIds[2];
    for (AcDbObjectId& rowId : rowIds) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100, {}, variableId);
        addGroup(*row, /*count=*/1, /*spacing=*/200);
        const int index = 0;
        row->appendBarVariant(&index);
        row->appendBarVariant(&index);
        row->setOwnerCutId(cutId);
        rowId = appendToModelSpace(row.release());
        // These links tie both rows to the cut and the cut to the definition. The merge is called
        // on the first row alone and still has to bring the second one along.
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        cut->barReferences.append(rowId);
        AcDbObjectPointer<OmRcBarDefinition> definition(variableId, AcDb::kForWrite);
        definition->addOwnerId(cutId);
    }

    AcDbObjectPointer<OmRcBarRowReference> row(rowIds[0], AcDb::kForWrite);
    const Acad::ErrorStatus merged = row->mergeBarData(nullptr);
    // Either status counts as a merge. The resulting definition need not be the one the rows began
    // with, so its id is read from the row instead of being assumed.
    ASSERT_TRUE(merged == Acad::eOk || merged == Acad::eEqualExists) << merged;
    EXPECT_TRUE(row->isWriteEnabled()) << "the row stays open for write";
    const AcDbObjectId mergedId = row->getDefinitionId();
    row.close();
    for (const AcDbObjectId& rowId : rowIds) {
        AcDbObjectPointer<OmRcBarRowReference> user(rowId, AcDb::kForRead);
        ASSERT_EQ(user.openStatus(), Acad::eOk);
        AcArray<int> indices;
        user->getVariantIndices(indices);
        // An index left behind would refer to a variant that the merged definition no longer has.
        EXPECT_TRUE(indices.isEmpty()) << "every user shows the one shape";
        EXPECT_EQ(user->getDefinitionId(), mergedId);
    }
    AcDbObjectPointer<OmRcBarDefinition> definition(mergedId, AcDb::kForRead);
    ASSERT_EQ(definition.openStatus(), Acad::eOk);
    EXPECT_FALSE(definition->isVariable());
    AcGePoint3dArray points;
    // Index -1 asks for the definition's own shape and not for a variant, which is the only shape
    // left after the merge.
    ASSERT_TRUE(definition->getPoints(points, -1, false));
    ASSERT_EQ(points.length(), 3);
    EXPECT_NEAR(points[2].y - points[1].y, 1.5, 1e-9) << "the variant's shape";
}

// A spacing the user does not accept refuses the move onto the other
// definition, and the row stays whole: its definition, its bars and its
// spacings as they were.
TEST_F(OmRcBarRowTransforms, AMoveOntoADefinitionRefusedAtItsSpacingLeavesTheRow) {
    const AcDbObjectId other = drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // The value 0 stands for an empty answer queue: nothing is pushed for it, so the question
    // about the spacing gets no reply. That has to count as a refusal, just like No.
    for (const int answer : {IDNO, 0}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "no answer");
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        addGroup(*row, /*count=*/2, /*spacing=*/200);
        AcGePoint3dArray before;
        AcGeVector3dArray directions;
        ASSERT_EQ(row->getBarPositions(&before, &directions, 0), Acad::eOk);
        const std::vector<double> groups = row->groups();
        const AcDbObjectId definition = row->getDefinitionId();
        hostScriptedAnswers().clear();
        if (answer != 0)
            hostScriptedAnswers().push(answer);
        // The transform would shift the bars by 500 along Y. If any of it were applied before the
        // question was asked, the positions compared below would differ.
        EXPECT_EQ(row->replaceDefinition(other, AcGeMatrix3d::translation({0, 500, 0})),
                  Acad::eSpacingAboveMaxDeclined);
        hostScriptedAnswers().clear();
        EXPECT_EQ(row->getDefinitionId(), definition);
        EXPECT_EQ(row->groups(), groups);
        AcGePoint3dArray after;
        // The array is used again for the second query, so the directions from the first are
        // dropped.
        directions.setLogicalLength(0);
        ASSERT_EQ(row->getBarPositions(&after, &directions, 0), Acad::eOk);
        ASSERT_EQ(after.length(), before.length());
        for (int i = 0; i < after.length(); ++i)
            EXPECT_TRUE(after[i].isEqualTo(before[i])) << "bar " << i;
    }
}

TEST_F(OmRcBarRowTransforms, SwapsAndComparesDefinitions) {
    for (Adesk::UInt8 mode : {0, 2}) {
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        // The row in mode 2 gets no spacings and has a single bar, while the one in mode 0 has
        // three.
        addGroup(*row, mode == 2 ? 0 : 2, /*spacing=*/200);
        row->setMode(mode);
        AcGePoint3dArray before;
        AcGeVector3dArray directions;
        ASSERT_EQ(row->getBarPositions(&before, &directions, 0), Acad::eOk);
        // The spacing passes the bar's maximum, which the user accepts.
        hostScriptedAnswers().clear();
        hostScriptedAnswers().push(IDYES);
        ASSERT_EQ(row->replaceDefinition(definitionId, AcGeMatrix3d::kIdentity), Acad::eOk);
        // Cleared again because a round that asks nothing would leave its Yes for the next
        // question.
        hostScriptedAnswers().clear();
        AcGePoint3dArray after;
        directions.setLogicalLength(0);
        ASSERT_EQ(row->getBarPositions(&after, &directions, 0), Acad::eOk);
        ASSERT_EQ(after.length(), before.length()) << int(mode);
        for (int i = 0; i < after.length(); ++i)
            EXPECT_TRUE(after[i].isEqualTo(before[i])) << int(mode) << " bar " << i;
    }

    const AcDbObjectId same = drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // This shape has the same number of vertices, but its last leg runs to (2, 1) and bends by 45
    // degrees where the others bend by 90. That is enough to make it no match.
    const AcDbObjectId other = drawing.addBar({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/1, /*spacing=*/200);
    AcDbObjectId id = same;
    EXPECT_EQ(row->matchesDefinition(&id), 1);
    id = other;
    EXPECT_EQ(row->matchesDefinition(&id), 0);

    // A variable definition whose variant keeps the bend: every bar that
    // shows it matches; a bar beyond a short index list takes variant -1,
    // which a variable definition does not give, and matches nothing.
    auto variable = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // The variant's second leg is 1.5 long against 1 in the definition it is compared with. It
    // still matches below, so the comparison does not ask for equal leg lengths.
    addVariantsMoving(*variable, /*vertex=*/2, {AcGeVector3d(0, 0.5, 0)});
    auto varied = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100, {},
                          drawing.addPrepared(std::move(variable)));
    addGroup(*varied, /*count=*/1, /*spacing=*/200);
    id = same;
    const int kept = 0;
    varied->appendBarVariant(&kept);
    EXPECT_EQ(varied->matchesDefinition(&id), 0) << "bar 1 lies beyond the list";
    varied->appendBarVariant(&kept);
    EXPECT_EQ(varied->matchesDefinition(&id), 1) << "both bars show the variant";
}

TEST_F(OmRcBarRowTransforms, QueriesAtADistance) {
    // A fixed angle turns the tangent where the point is, not the start's.
    auto corner = makeRow({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    corner->fixedAngle = 0.5;
    // The first leg takes 1000 of the distance, which leaves 500 up the second, so the point is
    // (1000, 500, 0) and the tangent there is Y. The fixed angle counts from a quarter turn: pi /
    // 2 would leave the tangent alone, and 0.5 turns it by about -1.071.
    const double distance = 1500;
    AcGePoint3d point;
    AcGeVector3d direction;
    ASSERT_EQ(corner->getPathPointAt(&distance, &point, &direction), Acad::eOk);
    EXPECT_TRUE(point.isEqualTo({1000, 500, 0}));
    EXPECT_TRUE(
        direction.isEqualTo(AcGeVector3d(AcGeVector3d::kYAxis)
                                .rotateBy(0.5 - std::numbers::pi / 2, AcGeVector3d::kZAxis)));

    // The vertex points of a bar put at a distance: the definition placed
    // with its shape centre (0.5, 0.5) there.
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/1, /*spacing=*/200);
    AcGePoint3dArray points;
    const double at = 300;
    ASSERT_EQ(row->getBarVertexPoints(&at, &points, false), Acad::eOk);
    ASSERT_EQ(points.length(), 3);
    // The vertex (0, 0) lies 0.5 before and 0.5 below the shape's centre. With the centre at (300,
    // 0) it comes to (299.5, -0.5), and the vertex (1, 1) to (300.5, 0.5).
    EXPECT_TRUE(points[0].isEqualTo({299.5, -0.5, 0}));
    EXPECT_TRUE(points[2].isEqualTo({300.5, 0.5, 0}));

    // An index at the shown bar count leaves the extents as they were.
    AcDbExtents extents;
    extents.addPoint({7, 7, 7});
    // One spacing makes two bars, with the indices 0 and 1, so 2 is the first index past the end.
    // It counts as nothing to add and not as an error. The point put in beforehand would reveal a
    // box that was reset or grown.
    EXPECT_EQ(row->getBarExtents(&extents, nullptr, 2), Acad::eOk);
    EXPECT_TRUE(extents.minPoint().isEqualTo({7, 7, 7}));
    EXPECT_TRUE(extents.maxPoint().isEqualTo({7, 7, 7}));
}

TEST_F(OmRcBarRowTransforms, SegmentCurvesRunThroughTheCrossingsToTheEndPlanes) {
    // L-bars standing across a path along X, as placed, at 100, 300 and 500;
    // their second legs run up from (x, 1, 0) and cross the outline at
    // height 0.5.
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/2, /*spacing=*/200);
    row->standAcross();
    row->setMode(OmRcBarRowReference::kAsPlaced);
    AcDbPolyline outline;
    // With Y as its normal, the polyline's own x axis points along -X and its y axis along Z. Its
    // vertices (10, 0.5) and (-2000, 0.5) at elevation 1 are therefore (-10, 1, 0.5) and (2000, 1,
    // 0.5) in the drawing, a line that reaches past both ends of the row.
    outline.setNormal(AcGeVector3d::kYAxis);
    outline.addVertexAt(/*index=*/0, {10, 0.5});
    outline.addVertexAt(/*index=*/1, {-2000, 0.5});
    outline.setElevation(1);

    AcArray<int> selectors;
    selectors.append(-1);
    selectors.append(0);
    selectors.append(1); // beyond the shape's two segments
    AcArray<AcDbEntity*> curves;
    ASSERT_EQ(row->buildSegmentCurves(&outline, selectors, &curves), Acad::eOk);
    // The result has one slot for each selector, in the same order. A slot without a curve holds
    // null and is not left out, so the positions still correspond.
    ASSERT_EQ(curves.length(), 3);
    EXPECT_EQ(curves[0], nullptr);
    EXPECT_EQ(curves[2], nullptr);
    auto* curve = AcDb3dPolyline::cast(curves[1]);
    ASSERT_NE(curve, nullptr);
    AcGePoint3dArray throughPoints;
    ASSERT_TRUE(get3dPolylinePoints(curve, &throughPoints));
    const std::vector<AcGePoint3d> through(throughPoints.begin(), throughPoints.end());
    // The three middle points are where the bars cross the outline. The first and last lie in the
    // planes through the path's ends, at x = 0 and x = 1000, so the curve covers the offsets
    // before the first bar and after the last.
    const std::vector<AcGePoint3d> expected{
        {0, 1, 0.5}, {100, 1, 0.5}, {300, 1, 0.5}, {500, 1, 0.5}, {1000, 1, 0.5}};
    ASSERT_EQ(through.size(), expected.size());
    for (size_t i = 0; i < through.size(); ++i)
        EXPECT_TRUE(through[i].isEqualTo(expected[i])) << i;
    // The new curves were not added to a drawing, so they belong to the caller. Deleting the null
    // slots does nothing.
    for (AcDbEntity* each : curves)
        delete each;
}

TEST_F(OmRcBarRowTransforms, ARowMovedAloneHandsTheMoveToEachCutsRowDimensionsInItsView) {
    // The class has to be registered with the runtime before objects of it are put into the
    // drawing and opened by type.
    OmShBarRowDimension::rxInit();
    // A variable row keeps its moves from the row dimensions.
    for (const bool variable : {false, true}) {
        SCOPED_TRACE(variable ? "variable row" : "row");
        auto built = variable ? makeRow<VarRowProbe>({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100)
                              : std::unique_ptr<OmRcBarRowReference>(
                                    makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100));
        addGroup(*built, /*count=*/1, /*spacing=*/200);
        const AcDbObjectId rowId = appendToModelSpace(built.release());
        // The two views tell the right order of the matrices from a wrong one. The shifted view
        // leaves the move at (10, 0, 0), as translations commute, while the view turned by 90
        // degrees makes it (0, 10, 0).
        const AcGeMatrix3d views[] = {
            AcGeMatrix3d::translation({0, 5000, 0}),
            AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis)};
        AcDbObjectId dimensionIds[2];
        for (int k = 0; k < 2; ++k) {
            dimensionIds[k] = appendToModelSpace(new RecordingRowDimension());
            AcDbObjectPointer<OmRcBarCut> cut(drawing.addBarCut(rowId), AcDb::kForWrite);
            ASSERT_EQ(cut.openStatus(), Acad::eOk);
            cut->setViewPlacement(views[k]);
            ASSERT_EQ(cut->appendRowDimension(dimensionIds[k]), Acad::eOk);
        }

        const AcGeMatrix3d move = AcGeMatrix3d::translation({10, 0, 0});
        // The row is the only object selected, which makes this a move of the row by itself. The
        // selection is shared by the host and is emptied again after the move.
        hostSelectionSets().setCurrent({rowId});
        {
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
            ASSERT_EQ(row->transformBy(move), Acad::eOk);
        }
        hostSelectionSets().setCurrent({});
        for (int k = 0; k < 2; ++k) {
            AcDbObjectPointer<RecordingRowDimension> dimension(dimensionIds[k], AcDb::kForRead);
            ASSERT_EQ(dimension.openStatus(), Acad::eOk);
            // Exactly one notice for each dimension: every cut passes the move to its own
            // dimension once, and a variable row sends none.
            ASSERT_EQ(dimension->told.size(), variable ? 0u : 1u) << k;
            if (variable)
                continue;
            // The expected matrix goes from the view back to the drawing, applies the move there
            // and returns to the view.
            const AcGeMatrix3d expected = views[k] * move * views[k].inverse();
            EXPECT_TRUE(dimension->told[0].isEqualTo(expected)) << k;
        }
    }
}

} // namespace
