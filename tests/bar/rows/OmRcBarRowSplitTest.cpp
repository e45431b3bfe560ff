// Cutting a bar row in two: the division of its groups and offsets at a
// distance, single placements for parts of one bar, the orientation mode of
// both parts, and a split that fails after the path was divided.
#include "bar/rows/OmRcBarRowReference.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "tests/support/RowFixtures.h"

#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace omrc::test;

/// A formwork cut that takes `accepted` new objects and refuses the rest.
class RefusingCut : public ChangingCut {
public:
    // Refusal comes as an error status from the cut itself, so a row that is being split meets it
    // in the middle of its work. The allowance is used up before the base class is called, so a
    // call that fails there counts as well.
    Acad::ErrorStatus addNewBarReference(AcDbEntity* entity, AcDbObjectId* id) override {
        if (accepted == 0)
            return Acad::eInvalidInput;
        --accepted;
        return ChangingCut::addNewBarReference(entity, id);
    }
    // Zero by default, which refuses the first object offered. A test that wants the split to get
    // further raises it before the cut goes into the drawing.
    int accepted = 0;
};

/// What a part of a split row holds.
struct RowPart {
    double start;
    // Count and spacing in turn, two values for each group. A count is a number of spacings, so
    // {1, 0.2} stands for two bars 0.2 apart, and an empty list for a row of one bar.
    std::vector<double> groups;
    double end;
};

class OmRcBarRowSplit : public RowTest {
protected:
    /// A row of bars at 0.05, 0.25, ..., 0.85 along a path from the origin
    /// to (1, 0, 0), owned by `owner` (the test's cut when null), in the
    /// drawing.
    AcDbObjectId addRow(Adesk::UInt8 mode = OmRcBarRowReference::kAlongPath,
                        AcDbObjectId owner = {}) {
        // A default argument cannot name the fixture's own cutId, so a null id stands for it and
        // is replaced here.
        if (owner.isNull())
            owner = cutId;
        auto row = makeRow({{0, 0, 0}, {1, 0, 0}}, /*start=*/0.05);
        addGroup(*row, /*count=*/4, /*spacing=*/0.2);
        // Four spacings of 0.2 from 0.05 put the last bar at 0.85, which leaves 0.15 to the end of
        // the path of length 1. The entered value and the one in effect are set together so that
        // they agree.
        row->endOffsetEntered = row->endOffset = 0.15;
        row->setMode(mode);
        row->setOwnerCutId(owner);
        // The drawing takes the row over with release(), so from here on it is reached through its
        // id alone.
        const AcDbObjectId id = appendToModelSpace(row.release());
        // The row is appended directly, so the links are made by hand: the cut lists the row, and
        // the definition lists the cut as an owner. The tests later read the cut's list to see
        // what a split added or took away.
        AcDbObjectPointer<OmRcFormworkCut> cut(owner, AcDb::kForWrite);
        cut->barReferences.append(id);
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        definition->addOwnerId(owner);
        return id;
    }

    /// The part a row in the drawing holds; none when it is erased.
    std::optional<RowPart> partOf(AcDbObjectId id) {
        AcDbObjectPointer<OmRcBarRowReference> row(id, AcDb::kForRead);
        // An erased row cannot be opened, and the failed open is what tells a vanished part from
        // one that holds no groups.
        if (row.openStatus() != Acad::eOk)
            return std::nullopt;
        RowPart part{row->getStartOffset(0), {}, row->getEndOffset(0)};
        for (Adesk::UInt16 i = 0; i < 2 * row->getGroupCount(); ++i)
            part.groups.push_back(row->getListValueAt(i));
        return part;
    }

    static void expectPart(const std::optional<RowPart>& actual,
                           const std::optional<RowPart>& expected, const char* what) {
        // Presence is compared first. Two absent parts agree and end the check, while one absent
        // part stops it before either value is read.
        ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
        if (!expected)
            return;
        EXPECT_NEAR(actual->start, expected->start, 1e-9) << what;
        EXPECT_NEAR(actual->end, expected->end, 1e-9) << what;
        ASSERT_EQ(actual->groups.size(), expected->groups.size()) << what;
        for (size_t i = 0; i < expected->groups.size(); ++i)
            EXPECT_NEAR(actual->groups[i], expected->groups[i], 1e-9) << what << " value " << i;
    }

    /// The origin of bar `bar` of the row.
    AcGePoint3d barOrigin(AcDbObjectId rowId, int bar) {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        AcGePoint3d origin;
        row->getOrigin(&origin, bar);
        return origin;
    }

    AcGePoint3d originOf(AcDbObjectId placementId) {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded, the open is tested again before the pointer is used, and a default point goes
        // back to the caller.
        EXPECT_EQ(placement.openStatus(), Acad::eOk);
        AcGePoint3d origin;
        if (placement.openStatus() == Acad::eOk)
            placement->getOrigin(&origin, /*barIndex=*/-1);
        return origin;
    }

    AcDbObjectIdArray ownedBy(AcDbObjectId owner) {
        AcDbObjectPointer<OmRcFormworkCut> cut(owner, AcDb::kForRead);
        return cut->barReferences;
    }
};

TEST_F(OmRcBarRowSplit, DividesTheBarsAtTheCut) {
    struct Case {
        const char* what;
        double distance;
        int keepSingle;
        std::optional<RowPart> row;
        std::optional<RowPart> newRow;
        /// The bars that became single placements: bar 0 before the cut,
        /// bar 4 after it (-1 none).
        int singleBefore;
        int singleAfter;
    };
    // The bars stand at 0.05, 0.25, 0.45, 0.65 and 0.85. A cut at 0.30 leaves bar 1 0.05 before
    // the cut, the row's new end offset, and bar 2 0.15 after it, the new row's start offset. At
    // 0.75 only bar 4 lies beyond: with keepSingle 0 it becomes a single placement, with 1 a row
    // without groups. A side without bars gives neither a row nor a placement.
    const Case cases[] = {
        {"between bars 1 and 2", 0.30, 0, RowPart{0.05, {1, 0.2}, 0.05},
         RowPart{0.15, {2, 0.2}, 0.15}, -1, -1},
        {"before the first bar", 0.03, 0, std::nullopt, RowPart{0.02, {4, 0.2}, 0.15}, -1, -1},
        {"in the last gap", 0.75, 0, RowPart{0.05, {3, 0.2}, 0.1}, std::nullopt, -1, 4},
        {"in the last gap, one-bar rows kept", 0.75, 1, RowPart{0.05, {3, 0.2}, 0.1},
         RowPart{0.1, {}, 0.15}, -1, -1},
        {"in the first gap", 0.15, 0, std::nullopt, RowPart{0.1, {3, 0.2}, 0.15}, 0, -1},
        {"in the first gap, one-bar rows kept", 0.15, 1, RowPart{0.05, {}, 0.1},
         RowPart{0.1, {3, 0.2}, 0.15}, -1, -1},
        {"after the last bar", 0.95, 0, RowPart{0.05, {4, 0.2}, 0.1}, std::nullopt, -1, -1},
    };
    for (const Case& c : cases) {
        const AcDbObjectId rowId = addRow();
        // The origins are read before the split, because the row may be gone afterwards and bar 0
        // or 4 may have turned into a placement with an id of its own.
        const AcGePoint3d bar0 = barOrigin(rowId, /*bar=*/0);
        const AcGePoint3d bar4 = barOrigin(rowId, /*bar=*/4);
        AcGePoint3d rowOrigin;
        {
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
            row->getOrigin(&rowOrigin, /*barIndex=*/-1);
        }
        const AcGePoint3d cutPoint(c.distance, 0, 0);
        AcDbObjectId newId;
        AcDbObjectId firstBarId;
        AcDbObjectId secondBarId;
        {
            // The inner scope closes the row before partOf opens it for read. While it is open for
            // write, that second open would fail and the part would look erased.
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
            ASSERT_EQ(row->splitAtDistance(AcGeVector3d::kZAxis, AcGePoint3d::kOrigin, cutPoint,
                                           c.distance, &newId, &firstBarId, &secondBarId,
                                           c.keepSingle),
                      1)
                << c.what;
        }
        expectPart(partOf(rowId), c.row, c.what);
        // A null id means that the split made no new row, which is compared as an absent part and
        // not opened.
        expectPart(newId.isNull() ? std::nullopt : partOf(newId), c.newRow, c.what);
        if (c.newRow) {
            AcDbObjectPointer<OmRcBarRowReference> newRow(newId, AcDb::kForRead);
            AcGePoint3d origin;
            newRow->getOrigin(&origin, /*barIndex=*/-1);
            // The path begins at (0, 0, 0), so the cut point taken as a vector is exactly how far
            // the new row's origin has to move from the old one. The new path has to start at the
            // cut point as well.
            EXPECT_TRUE(origin.isEqualTo(rowOrigin + cutPoint.asVector())) << c.what;
            AcGePoint3d start;
            newRow->getPath()->getStartPoint(start);
            EXPECT_TRUE(start.isEqualTo(cutPoint)) << c.what;
            EXPECT_TRUE(ownedBy(cutId).contains(newId)) << c.what;
        }
        // The id is compared with the table in both directions, so a placement that nobody
        // expected fails just as a missing one does.
        EXPECT_EQ(firstBarId.isNull(), c.singleBefore < 0) << c.what;
        if (c.singleBefore == 0) {
            EXPECT_TRUE(originOf(firstBarId).isEqualTo(bar0)) << c.what;
        }
        EXPECT_EQ(secondBarId.isNull(), c.singleAfter < 0) << c.what;
        if (c.singleAfter == 4) {
            EXPECT_TRUE(originOf(secondBarId).isEqualTo(bar4)) << c.what;
        }
    }
}

TEST_F(OmRcBarRowSplit, EntrySplitsLeaveBothPartsInModeZero) {
    // A line across the row at x = 0.3, and points near the row there.
    AcDbLine edge(AcGePoint3d(0.3, -2, 0), AcGePoint3d(0.3, 2, 0));
    for (int entry = 0; entry < 2; ++entry) {
        // The row starts in the mode with its own grips, so finding kAlongPath afterwards proves
        // that the split changed it.
        const AcDbObjectId rowId = addRow(OmRcBarRowReference::kAlongPathOwnGrips);
        AcDbObjectIdArray ids;
        AcDbObjectId newId;
        {
            // The row is open for read only. Both entries have to get write access themselves
            // before they can shorten the row.
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
            if (entry == 0) {
                ASSERT_EQ(row->splitAtEntity(&edge, AcGeVector3d::kZAxis, &ids, 0), 1);
                ASSERT_EQ(ids.length(), 2) << "the new row and the null id, once";
                // The two ids are not taken to be in a certain order; whichever is not null is the
                // new row.
                newId = ids[0].isNull() ? ids[1] : ids[0];
            } else {
                AcGePoint3dArray points;
                // The point lies 0.5 beside the path, and its foot on the path is at x = 0.3. Both
                // entries therefore cut where the line does, between the bars at 0.25 and 0.45.
                points.append(AcGePoint3d(0.3, 0.5, 0));
                AcDbObjectId firstBarId;
                AcDbObjectId secondBarId;
                ASSERT_EQ(row->splitNearPoints(points, AcGeVector3d::kZAxis, &newId, &firstBarId,
                                               &secondBarId, 0),
                          1);
            }
        }
        for (AcDbObjectId id : {rowId, newId}) {
            AcDbObjectPointer<OmRcBarRowReference> part(id, AcDb::kForRead);
            ASSERT_EQ(part.openStatus(), Acad::eOk) << entry;
            EXPECT_EQ(part->getMode(), OmRcBarRowReference::kAlongPath) << entry;
        }
        expectPart(partOf(rowId), RowPart{0.05, {1, 0.2}, 0.05}, "the row");
    }
}

TEST_F(OmRcBarRowSplit, AFailureAfterThePathWasDividedPutsEverythingBack) {
    // The cut takes the single placement of bar 0, then refuses the new row.
    auto* refusing = new RefusingCut();
    refusing->setFormworkId(formworkId);
    // A cut at 0.15 separates bar 0, at 0.05, from the bars at 0.25 and beyond. Bar 0 becomes a
    // placement and uses the one acceptance; the new row for the other four bars is the second
    // object and is refused. The value is set before the cut is handed to the drawing.
    refusing->accepted = 1;
    const AcDbObjectId owner = appendToModelSpace(refusing);
    const AcDbObjectId rowId = addRow(OmRcBarRowReference::kAlongPath, owner);
    std::vector<uint8_t> before;
    {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        // The whole written record is kept, so a difference in path, groups, offsets or mode would
        // show without a check for each.
        before = dwgOf(*row.object());
    }
    AcDbObjectId ids[3];
    {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
        // The result is 0 for a failed split, where a split that was carried out gives 1.
        EXPECT_EQ(row->splitAtDistance(AcGeVector3d::kZAxis, AcGePoint3d::kOrigin,
                                       AcGePoint3d(0.15, 0, 0), 0.15, &ids[0], &ids[1], &ids[2], 0),
                  0);
    }
    AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
    // The same cut erases the row when it succeeds, since its only remaining bar becomes a
    // placement. Opening it here shows that the erasure did not happen or was undone.
    ASSERT_EQ(row.openStatus(), Acad::eOk) << "the row stays in the drawing";
    EXPECT_TRUE(dwgOf(*row.object()) == before) << "the row's record is as it was";
    for (const AcDbObjectId& id : ids)
        EXPECT_TRUE(id.isNull());
    const AcDbObjectIdArray owned = ownedBy(owner);
    // The list held only the row before the split. A second entry would be the placement of bar 0
    // that the cut had already accepted.
    ASSERT_EQ(owned.length(), 1) << "the single placement handed over is gone";
    EXPECT_EQ(owned[0], rowId);
}

TEST_F(OmRcBarRowSplit, TheNewRowsBarsStayWhereTheyWere) {
    // A bent row cut on its second leg, its bars following the path or at a
    // fixed angle: the new row's bars are the old bars 7 to 9.
    for (double fixedAngle : {-1.0, 0.5}) {
        // The path is 2 long with its corner at 1. Nine spacings of 0.2 from 0.05 give ten bars,
        // the last at 1.85. The cut at 1.3 falls between bar 6 at 1.25 and bar 7 at 1.45, so seven
        // bars stay and three go.
        auto made = makeRow({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, /*start=*/0.05);
        addGroup(*made, /*count=*/9, /*spacing=*/0.2);
        made->fixedAngle = fixedAngle;
        made->setOwnerCutId(cutId);
        const AcDbObjectId rowId = appendToModelSpace(made.release());
        {
            AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
            cut->barReferences.append(rowId);
        }
        AcGeMatrix3d before[3];
        AcDbObjectId newId;
        {
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(row->getBarPlacement(7 + i, &before[i]), Acad::eOk);
            // The point (1, 0.3, 0) and the distance 1.3 name the same place: 1 along the first
            // leg and 0.3 up the second. The ids of single placements may be left null, as neither
            // part is down to one bar.
            ASSERT_EQ(row->splitAtDistance(AcGeVector3d::kZAxis, AcGePoint3d::kOrigin,
                                           AcGePoint3d(1, 0.3, 0), 1.3, &newId, nullptr, nullptr,
                                           0),
                      1);
            EXPECT_EQ(row->getBarCount(true), 7) << fixedAngle;
        }
        AcDbObjectPointer<OmRcBarRowReference> newRow(newId, AcDb::kForRead);
        ASSERT_EQ(newRow.openStatus(), Acad::eOk) << fixedAngle;
        ASSERT_EQ(newRow->getBarCount(true), 3) << fixedAngle;
        for (int i = 0; i < 3; ++i) {
            AcGeMatrix3d after;
            ASSERT_EQ(newRow->getBarPlacement(i, &after), Acad::eOk);
            // The whole matrix is compared, so a bar that kept its place but was turned fails too.
            EXPECT_TRUE(after.isEqualTo(before[i])) << fixedAngle << " bar " << i;
        }
    }
}

TEST_F(OmRcBarRowSplit, VariantsAndOffsetsFollowTheirBars) {
    auto variable = makeDefinition({{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}});
    // Both variants only lengthen the last leg: vertex 2 moves from (0.1, 0.1) to (0.1, 0.15) for
    // variant 0 and to (0.1, 0.18) for variant 1. Mixed-up indices therefore show in the position
    // of a bar's end.
    addVariantsMoving(*variable, /*vertex=*/2,
                      {AcGeVector3d(0, 0.05, 0), AcGeVector3d(0, 0.08, 0)});
    const AcDbObjectId variableId = drawing.addPrepared(std::move(variable));
    // Bars 0 to 4 show variants 0, 1, 0, 1, 0 and are moved up by 0.01 x i.
    const auto addVariableRow = [&]() {
        auto made = makeRow({{0, 0, 0}, {1, 0, 0}}, /*start=*/0.05, {}, variableId);
        addGroup(*made, /*count=*/4, /*spacing=*/0.2);
        for (int i = 0; i < 5; ++i) {
            made->variantIndices.append(i % 2);
            const AcGeVector3d offset(0, 0, 0.01 * i);
            made->appendBarOffset(&offset);
        }
        made->setOwnerCutId(cutId);
        const AcDbObjectId id = appendToModelSpace(made.release());
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        cut->barReferences.append(id);
        AcDbObjectPointer<OmRcBarDefinition> definition(variableId, AcDb::kForWrite);
        definition->addOwnerId(cutId);
        return id;
    };
    // Returns the last of the points the placement gives, in spite of its name. With no points it
    // returns the default point, after the failed status has been recorded.
    const auto firstPoint = [](const OmRcBarReference& placement, int bar) {
        AcGePoint3dArray points;
        EXPECT_EQ(placement.getVertexPoints(&points, 1, bar), Acad::eOk);
        return points.isEmpty() ? AcGePoint3d() : points.last();
    };

    // Between bars 1 and 2: the row keeps bars 0 and 1, the new row the rest.
    const AcDbObjectId rowId = addVariableRow();
    AcDbObjectId newId;
    {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
        ASSERT_EQ(row->splitAtDistance(AcGeVector3d::kZAxis, AcGePoint3d::kOrigin,
                                       AcGePoint3d(0.3, 0, 0), 0.3, &newId, nullptr, nullptr, 0),
                  1);
        // The cast relies on the drawing still holding the very object that addVariableRow made,
        // since the indices and offsets are read straight from its fields.
        auto* kept = static_cast<RowProbe*>(row.object());
        EXPECT_EQ(std::vector<int>(kept->variantIndices.begin(), kept->variantIndices.end()),
                  (std::vector<int>{0, 1}));
        ASSERT_NE(kept->barOffsets, nullptr);
        // The list has to shrink with the bars. Bar 1 keeps its own lift of 0.01, so the entries
        // were cut off at the end and not shifted.
        ASSERT_EQ(kept->barOffsets->length(), 2);
        EXPECT_TRUE((*kept->barOffsets)[1].isEqualTo(AcGeVector3d(0, 0, 0.01)));
    }
    {
        AcDbObjectPointer<OmRcBarRowReference> newRow(newId, AcDb::kForRead);
        AcArray<int> indices;
        newRow->getVariantIndices(indices);
        // Bars 2, 3 and 4 showed variants 0, 1 and 0. The new row's list starts with the entry of
        // bar 2, its own first bar.
        EXPECT_EQ(std::vector<int>(indices.begin(), indices.end()), (std::vector<int>{0, 1, 0}));
    }

    // In the last gap: bar 4 becomes a placement of a definition of its own,
    // its last vertex where the row drew it.
    const AcDbObjectId otherId = addVariableRow();
    AcGePoint3d lastBarEnd;
    AcDbObjectId singleId;
    {
        AcDbObjectPointer<OmRcBarRowReference> row(otherId, AcDb::kForWrite);
        // Read before the split, while the row still draws bar 4 with variant 0 and its lift of
        // 0.04.
        lastBarEnd = firstPoint(*row.object(), 4);
        ASSERT_EQ(row->splitAtDistance(AcGeVector3d::kZAxis, AcGePoint3d::kOrigin,
                                       AcGePoint3d(0.75, 0, 0), 0.75, nullptr, nullptr, &singleId,
                                       0),
                  1);
    }
    AcDbObjectPointer<OmRcBarReference> single(singleId, AcDb::kForRead);
    ASSERT_EQ(single.openStatus(), Acad::eOk);
    // The placement shows one fixed shape, so it cannot go on using the variable definition. It
    // gets a plain one in which the variant's shape is the only shape.
    EXPECT_NE(single->getDefinitionId(), variableId);
    AcDbObjectPointer<OmRcBarDefinition> own(single->getDefinitionId(), AcDb::kForRead);
    ASSERT_EQ(own.openStatus(), Acad::eOk);
    EXPECT_FALSE(own->isVariable());
    EXPECT_TRUE(firstPoint(*single.object(), -1).isEqualTo(lastBarEnd));
}

TEST_F(OmRcBarRowSplit, AVariableRowDividesItsGuideCurvesOrKeepsThem) {
    // A guide curve of the first segments along the row at y = 0.5.
    const auto addGuidedRow = [&](AcDbObjectId owner) {
        auto plain = makeRow({{0, 0, 0}, {1, 0, 0}}, /*start=*/0.05);
        addGroup(*plain, /*count=*/4, /*spacing=*/0.2);
        plain->standAcross();
        // The variable row is built as a copy of the plain one, which takes its path, spacings and
        // stance from the fixture's helpers.
        auto row = std::make_unique<OmRcBarRowVarReference>(*plain);
        AcDbPolyline guide;
        guide.addVertexAt(/*index=*/0, AcGePoint2d(0, 0.5));
        guide.addVertexAt(/*index=*/1, AcGePoint2d(1, 0.5));
        AcArray<AcDbCurve*> curves;
        curves.append(&guide);
        // Curves and states run in parallel, one entry for each segment: the first segment has the
        // guide in its first list, and the second has none.
        curves.append(nullptr);
        AcArray<int> states;
        states.append(OmRcBarRowVarReference::kFirstList);
        states.append(OmRcBarRowVarReference::kNoCurve);
        // The guide is a local object that ends with this lambda, yet the tests read the curve
        // later. That works only because the row keeps a copy of its own.
        EXPECT_EQ(row->setGuideCurves(curves, states, false), Acad::eOk);
        row->setOwnerCutId(owner);
        const AcDbObjectId id = appendToModelSpace(row.release());
        AcDbObjectPointer<OmRcFormworkCut> cut(owner, AcDb::kForWrite);
        cut->barReferences.append(id);
        return id;
    };
    const auto guideEnds = [](AcDbObjectId rowId) {
        AcDbObjectPointer<OmRcBarRowVarReference> row(rowId, AcDb::kForRead);
        AcArray<int> states;
        const AcArray<AcDbCurve*> curves = row->getGuideCurves(&states, /*first=*/true);
        std::pair<AcGePoint3d, AcGePoint3d> ends;
        if (curves.isEmpty() || curves[0] == nullptr)
            return ends;
        // The end points are copied out while the row is open, as the curves belong to it. Without
        // a curve both ends stay at the default point, which none of the checks expects.
        curves[0]->getStartPoint(ends.first);
        curves[0]->getEndPoint(ends.second);
        return ends;
    };

    const AcDbObjectId rowId = addGuidedRow(cutId);
    AcDbObjectId newId;
    {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
        ASSERT_EQ(row->splitAtDistance(AcGeVector3d::kZAxis, AcGePoint3d::kOrigin,
                                       AcGePoint3d(0.3, 0, 0), 0.3, &newId, nullptr, nullptr, 0),
                  1);
    }
    EXPECT_TRUE(guideEnds(rowId).second.isEqualTo(AcGePoint3d(0.3, 0.5, 0)));
    const auto newEnds = guideEnds(newId);
    EXPECT_TRUE(newEnds.first.isEqualTo(AcGePoint3d(0.3, 0.5, 0)));
    EXPECT_TRUE(newEnds.second.isEqualTo(AcGePoint3d(1, 0.5, 0)));

    // A cut that refuses the new row: the row keeps its whole guide curve.
    auto* refusing = new RefusingCut();
    refusing->setFormworkId(formworkId);
    const AcDbObjectId refusingId = appendToModelSpace(refusing);
    // This cut accepts nothing. Dividing at 0.3 leaves two bars and three bars, so no single
    // placement comes first and the refusal falls on the new row itself.
    const AcDbObjectId keptId = addGuidedRow(refusingId);
    std::vector<uint8_t> before;
    {
        AcDbObjectPointer<OmRcBarRowReference> row(keptId, AcDb::kForWrite);
        before = dwgOf(*row.object());
        EXPECT_EQ(row->splitAtDistance(AcGeVector3d::kZAxis, AcGePoint3d::kOrigin,
                                       AcGePoint3d(0.3, 0, 0), 0.3, &newId, nullptr, nullptr, 0),
                  0);
        EXPECT_TRUE(dwgOf(*row.object()) == before) << "the row's record is as it was";
    }
    EXPECT_TRUE(guideEnds(keptId).second.isEqualTo(AcGePoint3d(1, 0.5, 0)));
}

} // namespace
