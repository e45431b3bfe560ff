// Grouping the bar cuts of cut views and the definitions placed in formworks
// into the summaries to make.
#include "modules/korvane/SchemeGrouping.h"

#include "tests/support/PlacementDrawing.h"

#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/CutViewClasses.h"
#include "cutview/Miradex.h"
#include "description/DescriptionClasses.h"
#include "description/OmShBarRowDimension.h"
#include "summary/SchemeLookupTestHook.h"
#include "summary/SummaryDialogLists.h"
#include "summary/SummaryParameters.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// The test bars are flat in the XY plane, and the cuts use default planes, so the matrix alone
// decides how a bar is seen. The identity shows it in plane.
const AcGeMatrix3d kInPlane;
// A quarter turn about Z keeps the bar in plane but gives it a second orientation there.
const AcGeMatrix3d kInPlaneTurned =
    AcGeMatrix3d::rotation(/*angle=*/1.5707963267948966, AcGeVector3d::kZAxis);
// A quarter turn about Y tips the bar's plane upright, so it is seen edge on.
const AcGeMatrix3d kEdgeOn =
    AcGeMatrix3d::rotation(/*angle=*/1.5707963267948966, AcGeVector3d::kYAxis);
// An eighth of a turn about X leaves the bar's plane at 45 degrees, neither in plane nor edge on.
const AcGeMatrix3d kOblique =
    AcGeMatrix3d::rotation(/*angle=*/0.7853981633974483, AcGeVector3d::kXAxis);

/// A formwork with one cut holding the placements, a second formwork, and
/// two cut views; definitions are made per item text on first use.
class SchemeGroupingTest : public ::testing::Test {
public:
    // The growth test calls this again in the same drawing to get a new formwork, cut and views,
    // so it must stay fit for repeated calls; the ids it stores then replace the earlier ones.
    void SetUp() override {
        registerBarClasses();
        registerDescriptionClasses();
        registerCutViewClasses();
        formworkId = drawing.addFormwork(1.0);
        formworkCutId = drawing.addCut(formworkId);
        otherFormworkId = drawing.addFormwork(1.0);
        // Both views show the same formwork, so one placement can be cut in either of them.
        for (AcDbObjectId& view : views) {
            auto* cutView = new Miradex();
            cutView->formworkId = formworkId;
            view = appendToModelSpace(cutView);
        }
    }

    // Returns the same definition for the same text, so two calls of place(L"5") give two
    // placements of one definition rather than two bars numbered 5.
    AcDbObjectId definition(const std::wstring& item) {
        auto found = definitions.find(item);
        if (found != definitions.end())
            return found->second;
        return named(drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), item);
    }
    AcDbObjectId named(AcDbObjectId id, const std::wstring& item) {
        AcDbObjectPointer<OmRcBarDefinition> opened(id, AcDb::kForWrite);
        EXPECT_EQ(opened->setItemKeepPrevious(item.c_str()), Acad::eOk);
        // Replaces an earlier entry for the text, so later lookups by this item find the newest
        // definition.
        return definitions[item] = id;
    }
    /// A yard definition `item` based on the definition `base`.
    AcDbObjectId yard(const std::wstring& item, const std::wstring& base) {
        // Makes the base as a plain bar if the text is new, so a case may name it here first.
        const AcDbObjectId baseId = definition(base);
        AcDbObjectPointer<OmRcBarDefinition> source(baseId, AcDb::kForRead);
        auto piece = std::make_unique<OmRcBarYardDefinition>(*source.object(), item.c_str());
        piece->setBaseDefinition(baseId);
        // The source is needed just for the copy; without this it would stay open until the
        // function returns, while the piece is being filed.
        source.close();
        // Recorded under its own text, so that place() puts in the yard piece and doesn't make a
        // plain bar with that item.
        return named(drawing.addPrepared(std::move(piece)), item);
    }
    // Each call adds a new placement, and it goes into the formwork's cut whether or not a view
    // cuts it later. Placements without a bar cut are what the list from definitions is tested
    // with.
    AcDbObjectId place(const std::wstring& item) {
        return drawing.addPlacement(definition(item), formworkCutId);
    }
    /// A bar cut of `placement` under `matrix` in view `view`.
    AcDbObjectId cut(AcDbObjectId placement, const AcGeMatrix3d& matrix, int view = 0) {
        // Read from the placement so that the cut can't name another definition; the inner block
        // closes the placement before the cut is made.
        AcDbObjectId definitionId;
        {
            AcDbObjectPointer<OmRcBarReference> opened(placement, AcDb::kForRead);
            definitionId = opened->getDefinitionId();
        }
        return addToView(new OmRcBarCut(definitionId, placement, formworkCutId, &matrix,
                                        AcGePlane(), AcGePlane(), AcGeVector3d(),
                                        AcDbObjectId::kNull),
                         view);
    }
    /// A row cut of a new placement of `item` with the bar matrices given
    /// (null for a bar without one).
    AcDbObjectId rowCut(const std::wstring& item,
                        std::initializer_list<const AcGeMatrix3d*> matrices) {
        // Filled completely before addresses into it are taken, since a growing vector would move
        // the matrices and leave the pointers dangling.
        std::vector<AcGeMatrix3d> copies;
        for (const AcGeMatrix3d* matrix : matrices)
            copies.push_back(matrix != nullptr ? *matrix : AcGeMatrix3d());
        AcArray<AcGeMatrix3d*> bars;
        int i = 0;
        // The index moves on for a missing matrix too, which keeps it in step with the copies: for
        // {null, edge on} the second pointer is to copies[1].
        for (const AcGeMatrix3d* matrix : matrices)
            bars.append(matrix != nullptr ? &copies[static_cast<size_t>(i++)] : (++i, nullptr));
        return addToView(new OmRcBarRowCut(definition(item), place(item), formworkCutId, bars,
                                           AcGePlane(), AcGePlane(), AcGeVector3d(),
                                           AcDbObjectId::kNull),
                         /*view=*/0);
    }
    // Links both ways: the cut stores its view, and the view lists the cut's id, which exists only
    // after the append. Collecting starts from the views, so a cut missing from that list wouldn't
    // be found.
    AcDbObjectId addToView(OmRcBarCut* barCut, int view) {
        barCut->setCutViewId(views[view]);
        const AcDbObjectId id = appendToModelSpace(barCut);
        AcDbObjectPointer<Miradex> owner(views[view], AcDb::kForWrite);
        owner->barCutIds.append(id);
        return id;
    }

    /// "in[…] edge[…] oblique[…] def[…]", each group as
    /// number:references/counted.
    std::string describe() {
        // Builds one line of text, so a case can state all four lists at once. "in[5:2/1]" is one
        // in-plane group with number 5, two references and one counted placement; an empty list
        // still shows its brackets.
        std::string text;
        const std::pair<const char*, const SchemeGroupArray*> lists[] = {
            {"in", &inPlane}, {"edge", &edgeOn}, {"oblique", &oblique}, {"def", &fromDefinitions}};
        for (const auto& [name, list] : lists) {
            text += std::string(text.empty() ? "" : " ") + name + "[";
            for (int i = 0; i < list->length(); ++i) {
                const SchemeGroup* group = list->at(i);
                text += (i == 0 ? "" : " ") + std::to_string(group->positionNumber) + ":" +
                        std::to_string(group->referenceIds.length()) + "/" +
                        std::to_string(group->countedIds.length());
            }
            text += "]";
        }
        return text;
    }

    // Runs the two stages in their needed order. The bar cuts of both views are collected by scope
    // and sorted into three lists by how the bar is seen; the definitions placed in the formwork
    // then fill the fourth list, leaving out what the first three already hold.
    void run() {
        AcDbObjectIdArray viewIds;
        for (AcDbObjectId view : views)
            viewIds.append(view);
        AcDbObjectIdArray barCuts;
        collectCutViewItems(lists.scope, viewIds, &barCuts);
        groupSchemeItems(barCuts, lists, parameters, &inPlane, &edgeOn, &oblique);
        // Adds to the list on each call, so a test that runs twice has to empty it in between.
        lists.formworkIds.append(formworkId);
        EXPECT_EQ(collectGroupsOfDefinitions(inPlane, edgeOn, oblique, lists, parameters,
                                             &fromDefinitions),
                  Acad::eOk);
    }

    PlacementDrawing drawing;
    AcDbObjectId formworkId;
    AcDbObjectId formworkCutId;
    AcDbObjectId otherFormworkId;
    AcDbObjectId views[2];
    std::map<std::wstring, AcDbObjectId> definitions;
    SummaryDialogLists lists;
    SummaryParameters parameters;
    SchemeGroupArray inPlane, edgeOn, oblique, fromDefinitions;
};

// One row of the table: build sets up the drawing and the options, and expected is the text
// describe() must give after the run.
struct GroupingCase {
    const char* name;
    std::function<void(SchemeGroupingTest&)> build;
    const char* expected;
};

// Makes a failing case print its name instead of the raw bytes of the struct. GoogleTest finds it
// by argument-dependent lookup, so it must stay in the namespace of GroupingCase.
void PrintTo(const GroupingCase& groupingCase, std::ostream* out) {
    *out << groupingCase.name;
}

class GroupingTable : public SchemeGroupingTest,
                      public ::testing::WithParamInterface<GroupingCase> {};

TEST_P(GroupingTable, GroupsTheCutsAndTheRemainingDefinitions) {
    GetParam().build(*this);
    run();
    EXPECT_EQ(describe(), GetParam().expected);
}

// clang-format off
const GroupingCase kGroupingCases[] = {
    {"OnePlacementCutTwiceInPlaneCountsOnce", [](SchemeGroupingTest& t) {
         // The placement is kept in a variable because both views must cut the same one; a second
         // place() would make another reference.
         const AcDbObjectId p = t.place(L"1");
         t.cut(p, kInPlane, /*view=*/0);
         t.cut(p, kInPlane, /*view=*/1);
     }, "in[1:1/1] edge[] oblique[] def[]"},
    {"EdgeOnFirstIsTakenOverAsReferences", [](SchemeGroupingTest& t) {
         // The edge-on group comes first, and the in-plane cut then takes it over. Both placements
         // become references, but only the in-plane one is counted, which gives 2/1.
         t.cut(t.place(L"5"), kEdgeOn);
         t.cut(t.place(L"5"), kInPlane);
     }, "in[5:2/1] edge[] oblique[] def[]"},
    {"EdgeOnAfterInPlaneOnlyAddsItsPlacement", [](SchemeGroupingTest& t) {
         // The reverse order must give the same 2/1, so the result doesn't depend on which cut is
         // met first.
         t.cut(t.place(L"5"), kInPlane);
         t.cut(t.place(L"5"), kEdgeOn);
     }, "in[5:2/1] edge[] oblique[] def[]"},
    {"ObliqueTakenOverByEdgeOn", [](SchemeGroupingTest& t) {
         // Edge on ranks above oblique just as in plane ranks above edge on: the oblique group
         // moves over, and its placement isn't counted.
         t.cut(t.place(L"4"), kOblique);
         t.cut(t.place(L"4"), kEdgeOn);
     }, "in[] edge[4:2/1] oblique[] def[]"},
    {"TwoOrientationsMerged", [](SchemeGroupingTest& t) {
         // With merging left at its default, the turned bar joins the first group as a reference
         // but isn't counted again.
         t.cut(t.place(L"7"), kInPlane);
         t.cut(t.place(L"7"), kInPlaneTurned);
     }, "in[7:2/1] edge[] oblique[] def[]"},
    {"TwoOrientationsKeptApart", [](SchemeGroupingTest& t) {
         // Without merging each orientation gets a group of its own, so the number 7 appears twice
         // with 1/1.
         t.lists.mergeOrientations = 0;
         t.cut(t.place(L"7"), kInPlane);
         t.cut(t.place(L"7"), kInPlaneTurned);
     }, "in[7:1/1 7:1/1] edge[] oblique[] def[]"},
    {"LoneObliqueCountsNothing", [](SchemeGroupingTest& t) {
         // The placement is a reference but not counted. Its definition still belongs to a group,
         // so the list from definitions stays empty.
         t.cut(t.place(L"3"), kOblique);
     }, "in[] edge[] oblique[3:1/0] def[]"},
    {"RowCutWithoutBarMatricesIsSkipped", [](SchemeGroupingTest& t) {
         // No bar has a matrix, so the cut can't be sorted by view. The placement is still in the
         // formwork and comes back through the list from definitions.
         t.rowCut(L"2", {nullptr});
     }, "in[] edge[] oblique[] def[2:1/1]"},
    {"RowCutTakesItsFirstPresentMatrix", [](SchemeGroupingTest& t) {
         // The missing first matrix is passed over and the second decides, so the row is edge on.
         t.rowCut(L"2", {nullptr, &kEdgeOn});
     }, "in[] edge[2:1/1] oblique[] def[]"},
    {"ListsSortedByLeadingNumber", [](SchemeGroupingTest& t) {
         // "12a" gives 12 and "x" gives 0. The order is by number, so 5 stands before 12, where
         // sorting as text would put 12 first.
         t.cut(t.place(L"12a"), kInPlane);
         t.cut(t.place(L"x"), kInPlane);
         t.cut(t.place(L"5"), kInPlane);
         // Placed without a cut and in falling order, to show that the list from definitions is
         // sorted as well.
         t.place(L"9");
         t.place(L"8");
     }, "in[0:1/1 5:1/1 12:1/1] edge[] oblique[] def[8:1/1 9:1/1]"},
    {"NumberlessDefinitionsShareNumberZero", [](SchemeGroupingTest& t) {
         // Neither text starts with a digit, so both have number 0, and the in-plane cut of "b"
         // takes over the edge-on group of "a" though they are different definitions.
         t.cut(t.place(L"a"), kEdgeOn);
         t.cut(t.place(L"b"), kInPlane);
         // The taken-over group of "a" leaves no list holding "a" itself.
     }, "in[0:2/1] edge[] oblique[] def[0:1/1]"},
    {"YardPlacementGroupedUnderItsBase", [](SchemeGroupingTest& t) {
         // The cut of the yard piece 90 is grouped under its base 4. The second placement of 90
         // has no cut and leads to the same base, which already has a group, so nothing is added.
         t.definition(L"4");
         t.yard(L"90", L"4");
         t.cut(t.place(L"90"), kInPlane);
         t.place(L"90");
     }, "in[4:1/1] edge[] oblique[] def[]"},
    {"UncutYardPlacementGivesItsBase", [](SchemeGroupingTest& t) {
         // The base itself is never placed; it is reached through the yard piece.
         t.definition(L"4");
         t.yard(L"90", L"4");
         t.place(L"90");
     }, "in[] edge[] oblique[] def[4:1/1]"},
    {"FormworkFilterDropsOtherFormworks", [](SchemeGroupingTest& t) {
         // The filter names only the other formwork, so the cut is dropped, and so is the
         // placement that would otherwise show up among the definitions.
         t.parameters.formworkFilter.append(t.otherFormworkId);
         t.cut(t.place(L"6"), kInPlane);
     }, "in[] edge[] oblique[] def[]"},
    {"ScopeTwoDropsHiddenCutsWithoutRowDimension", [](SchemeGroupingTest& t) {
         // In scope 2 a hidden cut stays only if it has a row dimension. So 7 stays and 6 is
         // dropped, though its placement returns among the definitions; 8 is visible and stays
         // anyway.
         t.lists.scope = 2;
         const AcDbObjectId hidden = t.cut(t.place(L"6"), kInPlane);
         const AcDbObjectId dimensioned = t.cut(t.place(L"7"), kInPlane);
         t.cut(t.place(L"8"), kInPlane);
         const AcDbObjectId dimension = appendToModelSpace(new OmShBarRowDimension());
         for (AcDbObjectId id : {hidden, dimensioned}) {
             AcDbObjectPointer<OmRcBarCut> barCut(id, AcDb::kForWrite);
             barCut->shown = false;
         }
         // Can be opened again because the loop's pointer closed at the end of each pass.
         AcDbObjectPointer<OmRcBarCut> barCut(dimensioned, AcDb::kForWrite);
         barCut->annotationIds->append(dimension);
     }, "in[7:1/1 8:1/1] edge[] oblique[] def[6:1/1]"},
    {"ScopeOneKeepsHiddenCuts", [](SchemeGroupingTest& t) {
         // Hidden like 6 in the case above and also without a dimension, but scope 1 takes it all
         // the same. The pointer closes when the lambda ends, before the run reads the cut.
         t.lists.scope = 1;
         AcDbObjectPointer<OmRcBarCut> barCut(t.cut(t.place(L"6"), kInPlane), AcDb::kForWrite);
         barCut->shown = false;
     }, "in[6:1/1] edge[] oblique[] def[]"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, GroupingTable, ::testing::ValuesIn(kGroupingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchemeGroupingTest, DefinitionGroupsTurnTheUcsXAxisByTheTypedAngle) {
    // A quarter turn in radians, chosen because it carries the X axis exactly onto Y.
    lists.definitionAngle = 1.5707963267948966;
    place(L"3");
    run();
    // The placement has no bar cut, so its group can come only from the formwork's definitions.
    ASSERT_EQ(fromDefinitions.length(), 1);
    const SchemeGroup& group = *fromDefinitions.at(0);
    EXPECT_EQ(group.definitionId, definition(L"3"));
    EXPECT_TRUE((group.matrix * AcGePoint3d(1, 0, 0)).isEqualTo({0, 1, 0}));
}

// A schedule of many placements reads a few entries of the grouping's lists
// for each placement, however many groups and ids the lists hold: 4 times
// the placements, 4 times the entries read, where lists read whole would
// read 16 times as many. Each placement is cut in plane in a view and also
// listed by its formwork, so the cut views' grouping and the definitions'
// both see every placement.
TEST_F(SchemeGroupingTest, EntriesReadGrowWithThePlacements) {
    struct Case {
        const char* name;
        bool oneDefinition;
    };
    for (const Case c : {Case{"OneDefinition", true}, Case{"ADefinitionEach", false}}) {
        SCOPED_TRACE(c.name);
        long long read[2] = {};
        // The second count is 4 times the first, so linear and quadratic growth are far apart: 4
        // times against 16 times the entries.
        const int counts[2] = {40, 160};
        for (int pass = 0; pass < 2; ++pass) {
            // A new formwork, cut and views in the fixture's drawing.
            SetUp();
            // Makes the second pass create its own definitions instead of reusing those of the
            // first.
            definitions.clear();
            // Only the two lists that are checked need emptying; all cuts here are in plane, so
            // the edge-on and oblique lists stay empty.
            inPlane = SchemeGroupArray();
            fromDefinitions = SchemeGroupArray();
            // Drops the formwork of the earlier pass, whose placements would otherwise be read
            // again and spoil the comparison.
            lists.formworkIds.setLogicalLength(0);
            for (int i = 0; i < counts[pass]; ++i) {
                const std::wstring item = c.oneDefinition ? L"1" : std::to_wstring(i + 1);
                cut(place(item), kInPlane);
            }
            // Created after the drawing is built, so lookups made while setting up aren't counted.
            const ScopedSchemeLookupCount counting;
            run();
            read[pass] = counting.entriesRead();
            // Every placement stands in the cut views' groups; no definition
            // is left for the formwork's list.
            EXPECT_EQ(inPlane.length(), c.oneDefinition ? 1 : counts[pass]);
            EXPECT_EQ(inPlane.at(0)->referenceIds.length(), c.oneDefinition ? counts[pass] : 1);
            EXPECT_EQ(fromDefinitions.length(), 0);
        }
        // Without this a counter that saw nothing would pass the next check with 0 against 0.
        EXPECT_GT(read[0], 0);
        // Allows 4.5 times the entries, a little above the 4 of linear growth. If the first pass
        // reads 100, the second may read 450, while lists read whole would need about 1600.
        // Multiplying before dividing keeps the half in integer arithmetic.
        EXPECT_LE(read[1], read[0] * 9 / 2)
            << read[0] << " entries for " << counts[0] << ", " << read[1] << " for " << counts[1];
    }
}

} // namespace
