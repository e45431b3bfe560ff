// A row following its formwork cut, the values it gives to descriptions and
// its proxy graphics.
#include "bar/definition/OmRcBarDefinition.h"
#include "core/UnitsAndInputs.h"
#include "cuts/OmRcBarCut.h"
#include "tests/support/RowFixtures.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/gi/RecordingDraw.h"
#include "host/win/QuotedFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace omrc::test {
namespace {

/// A row whose view direction a test sets.
class ViewedRow : public RowProbe {
public:
    using OmRcBarReference::viewDirection;
};

// Every test here works with the one cut the fixture names by cutId. The tests about following put
// a row into the drawing under that cut, notify the row directly and compare its state before and
// after. The others ask a row for its facing, its texts or its proxy graphics without a drawing
// round trip.
class OmRcBarRowFollowing : public RowTest {
protected:
    /// A row of five bars along world X in model space, owned and listed by
    /// the test's cut; its id.
    AcDbObjectId addOwnedRow() {
        // Made as a ViewedRow because tests cast the opened object back to that type to set its
        // view direction.
        auto row = makeRow<ViewedRow>({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        row->standAcross();
        // Four spacings make five bars: from the start at 100 they stand at 100, 300, 500, 700 and
        // 900.
        addGroup(*row, /*count=*/4, /*spacing=*/200);
        // The tie has two ends that are set separately: the row names the cut as its owner here,
        // and the cut lists the row's id below, which exists once the row has been appended.
        row->setOwnerCutId(cutId);
        const AcDbObjectId id = appendToModelSpace(row.release());
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        cut->barReferences.append(id);
        return id;
    }

    // Opens the cut for write into the caller's pointer and returns it as the test's type. The
    // result is good for as long as the caller keeps that pointer open, and the cast relies on
    // cutId naming a ChangingCut.
    ChangingCut* openCut(AcDbObjectPointer<OmRcFormworkCut>& cut) {
        EXPECT_EQ(cut.open(cutId, AcDb::kForWrite), Acad::eOk);
        return static_cast<ChangingCut*>(cut.object());
    }

    /// The row's stream, to see whether anything changed.
    std::vector<uint8_t> streamOf(AcDbObjectId rowId) {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        return dwgOf(*row.object());
    }
};

// Each case sends one notice by hand to a fresh row and checks two separate results: whether the
// bars moved, and whether the cut was told. An identity transform separates them, as the cut is
// told although the row's stream stays the same.
TEST_F(OmRcBarRowFollowing, FollowsEveryTransformOfTheCutAndTellsOfIt) {
    struct Case {
        const char* name;
        Adesk::Int32 flags;
        AcGeMatrix3d transform;
        bool withChanges;
        bool moves;
        bool tellsTheCut;
    };
    const AcGeMatrix3d move = AcGeMatrix3d::translation({30, 40, 0});
    const Case cases[] = {
        {"a transform of another kind moves the row too", OmRcFormworkCut::kOtherChange, move, true,
         true, true},
        {"an identity transform changes nothing", OmRcFormworkCut::kTransformed,
         AcGeMatrix3d::kIdentity, true, false, true},
        {"a transform moves the row", OmRcFormworkCut::kTransformed, move, true, true, true},
        {"a notice without the old pieces is not answered", OmRcFormworkCut::kTransformed, move,
         false, false, false},
        {"no change flag, nothing", 0, move, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId rowId = addOwnedRow();
        AcGePoint3d originBefore;
        {
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
            row->getOrigin(&originBefore, /*barIndex=*/0);
        }
        const std::vector<uint8_t> before = streamOf(rowId);
        // Lives inside the loop so that the cut is closed again before the next pass, where
        // addOwnedRow opens it for write.
        AcDbObjectPointer<OmRcFormworkCut> opened;
        ChangingCut* cut = openCut(opened);
        cut->flags = c.flags;
        cut->transform = c.transform;
        // Emptied just before the notice, so an id found in it afterwards was put there by this
        // notice.
        cut->told.clear();
        {
            // The scope closes the row before its origin or stream is read back below.
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
            AcDbVoidPtrArray previous;
            // What counts is whether an array is passed, not what it holds: an empty one is enough
            // for the row to answer, while null leaves it unmoved and the cut untold.
            row->relatedObjectModified(cut, c.withChanges ? &previous : nullptr);
        }
        if (c.moves) {
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
            AcGePoint3d origin;
            row->getOrigin(&origin, /*barIndex=*/0);
            EXPECT_TRUE(origin.isEqualTo(originBefore + AcGeVector3d(30, 40, 0)));
        } else {
            EXPECT_EQ(streamOf(rowId), before);
        }
        EXPECT_EQ(std::find(cut->told.begin(), cut->told.end(), rowId) != cut->told.end(),
                  c.tellsTheCut);
    }
}

// The bar cut is not the row's owner, yet its notice is enough for the row to take over its
// colour.
TEST_F(OmRcBarRowFollowing, TakesABarCutsProperties) {
    const AcDbObjectId rowId = addOwnedRow();
    auto* barCut = new OmRcBarCut();
    barCut->setColorIndex(3);
    const AcDbObjectId barCutId = appendToModelSpace(barCut);
    AcDbObjectPointer<OmRcBarCut> cut(barCutId, AcDb::kForRead);
    {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        AcDbVoidPtrArray changes;
        row->relatedObjectModified(cut.object(), &changes);
    }
    AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
    EXPECT_EQ(row->colorIndex(), 3);
}

// Both cases leave the row's stream as it was, but with different answers. Seen obliquely, an edge
// moved from y = 0 to y = 10 is passed over with eOk; seen along Z, an edge that stays at y = 0
// brings back eProductRefused.
TEST_F(OmRcBarRowFollowing, FollowsNoEdgeInAnObliqueViewAndPassesOnTheBarsRefusal) {
    const struct {
        const char* name;
        AcGeVector3d view;
        double newY;
        Acad::ErrorStatus status;
    } cases[] = {
        {"an oblique view", AcGeVector3d(1, 1, 1).normal(), 10, Acad::eOk},
        {"an edge that did not move", AcGeVector3d::kZAxis, 0, Acad::eProductRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId rowId = addOwnedRow();
        const std::vector<uint8_t> before = streamOf(rowId);
        AcDbObjectPointer<OmRcBarRowReference> opened(rowId, AcDb::kForWrite);
        auto* row = static_cast<ViewedRow*>(opened.object());
        row->viewDirection = c.view;
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        EXPECT_EQ(row->followMovedEdge(cut.object(), {0, c.newY, 0}, {1000, c.newY, 0}, {0, 0, 0},
                                       {1000, 0, 0}),
                  c.status);
        row->viewDirection = AcGeVector3d();
        // The row is open for write here and has to be closed before streamOf can open it for
        // read.
        opened.close();
        EXPECT_EQ(streamOf(rowId), before);
    }
}

// For a row along X, looking square to it (along Z or Y) gives 1, looking along it gives 2, and a
// slanted view gives -1. The match has a tolerance: a direction off the X axis by 0.0001 still
// counts as along the row.
TEST_F(OmRcBarRowFollowing, SeesItsBarsEdgeOnFaceOnOrObliquely) {
    auto row = makeRow<ViewedRow>({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    row->standAcross();
    addGroup(*row, /*count=*/2, /*spacing=*/200);
    const struct {
        AcGeVector3d view;
        int facing;
    } cases[] = {
        {AcGeVector3d::kZAxis, 1},
        {AcGeVector3d::kYAxis, 1},
        {AcGeVector3d::kXAxis, 2},
        {AcGeVector3d(1, 0.0001, 0).normal(), 2},
        {AcGeVector3d(1, 1, 1).normal(), -1},
    };
    for (const auto& c : cases) {
        row->viewDirection = c.view;
        EXPECT_EQ(row->getViewFacing(nullptr), c.facing)
            << c.view.x << " " << c.view.y << " " << c.view.z;
    }
}

TEST_F(OmRcBarRowFollowing, GivesTheBarCountTheSpacingsAndTheBarsPerLength) {
    const double factor = UnitsAndInputs().sizeFactor();
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> groups;
        unsigned int code;
        Adesk::Int32 status;
        std::wstring text;
    };
    // Groups are pairs of a count of spacings and their size. Counts 3 and 2 give 3 + 2 + 1 = 6
    // bars. Equal sizes in two groups are written once. Bars per length divides the spacings by
    // the length they cover: 4 over 3 * 0.2 + 0.6 = 1.2 is one per 0.3, so the extra end bar is
    // not counted.
    const Case cases[] = {
        {"the number of bars", {{3, 0.2}, {2, 0.15}}, 2, Acad::eOk, L"6"},
        {"the spacings, smallest first",
         {{3, 0.2}, {2, 0.15}},
         3,
         Acad::eOk,
         *formatQuoted(L"%f-%f", 0.15 / factor, 0.2 / factor)},
        {"one spacing", {{3, 0.2}, {2, 0.2}}, 3, Acad::eOk, *formatQuoted(L"%f", 0.2 / factor)},
        {"no spacing", {}, 3, Acad::eInvalidInput, L""},
        {"bars per length",
         {{3, 0.2}, {1, 0.6}},
         4,
         Acad::eOk,
         *formatQuoted(L"%.2f", factor / 0.3)},
        {"bars per length of no length", {}, 4, Acad::eInvalidInput, L""},
        {"a code of no value", {{3, 0.2}}, 9, Acad::eInvalidInput, L""},
        {"a code beyond the table", {{3, 0.2}}, 12, Acad::eInvalidInput, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}});
        for (const auto& [count, spacing] : c.groups)
            addGroup(*row, count, spacing);
        // Starts as null so that a refused code can be shown to leave it alone. On success the
        // caller owns the text and frees it with delete[].
        ACHAR* text = nullptr;
        EXPECT_EQ(row->getPlaceholderValue(c.code, &text), c.status);
        if (c.status != Acad::eOk) {
            EXPECT_EQ(text, nullptr) << "nothing is written";
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::wstring(text), c.text);
        delete[] text;
    }
}

TEST_F(OmRcBarRowFollowing, TheDefinitionsCodesAnswerAsThePlacementDoes) {
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}});
    addGroup(*row, /*count=*/3, /*spacing=*/200);
    PlacementProbe placement;
    placement.definitionId = definitionId;
    // Codes 2, 3 and 4 are left out because the row answers them from its own groups, and 9
    // because it has no value. For the rest the placement's status is the expected one, whether it
    // succeeds or not.
    for (unsigned int code : {1u, 5u, 6u, 7u, 8u, 10u, 11u}) {
        ACHAR* fromRow = nullptr;
        ACHAR* fromPlacement = nullptr;
        const Adesk::Int32 status = placement.getPlaceholderValue(code, &fromPlacement);
        EXPECT_EQ(row->getPlaceholderValue(code, &fromRow), status) << code;
        if (status == Acad::eOk) {
            EXPECT_EQ(std::wstring(fromRow), std::wstring(fromPlacement)) << code;
        }
        delete[] fromRow;
        delete[] fromPlacement;
    }
}

/// The distinct x coordinates (in tenths, which the bar's thickness stays
/// within) of everything drawn: one per bar of a row along world X whose
/// bars stand across it.
std::set<long long> barsDrawn(const RecordingDraw& draw) {
    std::set<long long> xs;
    for (const RecordedPrimitive& primitive : draw.primitives())
        for (const AcGePoint3d& point : primitive.points)
            xs.insert(std::llround(point.x * 10.0));
    return xs;
}

// The bars stand at 100, 100.6 and 101.2. With 0.4 on either side, the first reaches 100.4 and the
// second begins at 100.2, so they overlap; the third begins at 100.8 and clears the first. It
// would overlap the second, which no longer matters once that one is left out.
TEST_F(OmRcBarRowFollowing, ProxyGraphicsLeaveOutTheBarsThatOverlapTheLastOneDrawn) {
    // Bars 0.6 apart with outlines 0.8 thick: the second crosses the first
    // and is left out; the third is compared with the first and is drawn.
    const struct {
        Adesk::Int32 hiding;
        std::set<long long> bars;
    } cases[] = {
        {0, {1000, 1006, 1012}},
        {1, {1000, 1012}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hiding);
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        row->standAcross();
        row->setMode(OmRcBarRowReference::kAsPlaced);
        addGroup(*row, /*count=*/2, /*spacing=*/0.6);
        row->hiding = c.hiding;
        // Widens the outlines for the overlap test; the expected points still round to 1000, not
        // to 996 and 1004.
        row->halfOutlineWidth = 0.4;
        // Needed for anything to be drawn at all, since a row without an owner leaves no proxy
        // graphics.
        row->setOwnerCutId(cutId);
        RecordingDraw draw;
        draw.settings.regenType = kAcGiSaveWorldDrawForProxy;
        row->saveAs(&draw.worldDraw(), AcDb::kR13Save);
        EXPECT_EQ(barsDrawn(draw), c.bars);
    }
}

// Makes the same save call as the test above, with the owner left unset.
TEST_F(OmRcBarRowFollowing, ARowWithoutAnOwnerLeavesNoProxyGraphics) {
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*row, /*count=*/2, /*spacing=*/200);
    RecordingDraw draw;
    draw.settings.regenType = kAcGiSaveWorldDrawForProxy;
    row->saveAs(&draw.worldDraw(), AcDb::kR13Save);
    EXPECT_TRUE(draw.primitives().empty());
}

} // namespace
} // namespace omrc::test
