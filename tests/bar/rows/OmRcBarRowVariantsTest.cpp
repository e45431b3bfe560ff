// Per-bar shapes: the apply operations pad the index list and hand each bar
// to the definition by the row's kind, the clean-up renumbers the bars after
// the definition's answer, and a bar whose variant gives no points books
// nothing.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/rows/OmRcBarRowVarReference.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/RowFixtures.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace omrc::test {
namespace {

/// A definition that records the bars handed to it and answers the clean-up
/// as a test sets it.
class RecordingDefinition : public OmRcBarDefinition {
public:
    using OmRcBarDefinition::OmRcBarDefinition;

    // Notes the values passed and leaves the pointed-to variant as it was, so the row's index list
    // still holds what the test put in. The two recording overrides differ in the threeD flag,
    // which tells a test which way the row went.
    void setVariantTransformed(AcArray<AcDbCurve*>, AcArray<int>, AcGeMatrix3d*, int* variant,
                               AcGeMatrix3d* turning) override {
        calls.push_back({false, *variant, turning != nullptr});
    }
    void setVariant(AcArray<AcDbCurve*>, AcArray<AcDbCurve*>, AcGeMatrix3d*,
                    int* variant) override {
        calls.push_back({true, *variant, false});
    }
    // Stands in for the definition's clean-up: it gives back the old numbers, the new numbers and
    // the status a test has chosen. An empty renumbered list leaves the indices unchanged.
    Acad::ErrorStatus removeVariants(AcArray<int>& indices, AcArray<int>& oldIndices, std::wstring*,
                                     AcDbObjectId*, AcGeMatrix3d*, AcGeVector3dArray*) override {
        // The old numbers have to be saved before the loop writes over the same array, since the
        // row pairs old with new to renumber its bars.
        oldIndices = indices;
        // The loop stops at the shorter of the two lists, so a test may give fewer new numbers
        // than there are indices.
        for (int i = 0; i < indices.length() && i < static_cast<int>(renumbered.size()); ++i)
            indices[i] = renumbered[static_cast<size_t>(i)];
        return answer;
    }
    bool isVariable() const override { return variable; }
    // Also turns isVariable to false, so a test that reuses the definition has to set variable
    // again.
    void clearVariants() override {
        variable = false;
        cleared = true;
    }
    // With noPoints set, every variant fails here, whatever its number; otherwise the real
    // definition answers from its vertices.
    bool getPoints(AcGePoint3dArray& out, int variant, bool drawn) const override {
        if (noPoints)
            return false;
        return OmRcBarDefinition::getPoints(out, variant, drawn);
    }

    struct Call {
        bool threeD;
        int variant;
        bool turned;
    };
    // In the order of the calls. The definition outlives each row a test builds on it, so tests
    // empty this list just before the call they measure.
    std::vector<Call> calls;
    std::vector<int> renumbered;
    Acad::ErrorStatus answer = Acad::eOk;
    bool variable = true;
    bool cleared = false;
    bool noPoints = false;
};

class OmRcBarRowVariantsTest : public RowTest {
protected:
    void SetUp() override {
        RowTest::SetUp();
        auto recording = std::make_unique<RecordingDefinition>();
        recording->vertices = makeChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {});
        // The drawing takes over the definition; from here on it is reached through its id alone.
        recordingId = drawing.addPrepared(std::move(recording));
    }

    /// A row of five bars of the recording definition.
    template <class Row = RowProbe> std::unique_ptr<Row> fiveBars() {
        // The row has the bar at the start plus four more at spacing 100, which makes five. The
        // call counts in the tests below rest on that number.
        auto row = makeRow<Row>({{0, 0, 0}, {600, 0, 0}}, /*start=*/100, {}, recordingId);
        addGroup(*row, /*count=*/4, /*spacing=*/100);
        return row;
    }

    // The cast is unchecked and holds because SetUp stored a RecordingDefinition under this id.
    RecordingDefinition* recorder() {
        AcDbObjectPointer<OmRcBarDefinition> opened(recordingId, AcDb::kForRead);
        return static_cast<RecordingDefinition*>(opened.object());
    }

    AcDbObjectId recordingId;
};

// The using declarations make these members public, which lets a test set the guide mode directly
// on a variable row.
class VarRow : public OmRcBarRowVarReference {
public:
    using OmRcBarRowVarReference::definitionId;
    using OmRcBarRowVarReference::fixedAngle;
    using OmRcBarRowVarReference::guideMode;
    using OmRcBarRowVarReference::startOffset;
    using OmRcBarRowVarReference::startOffsetEntered;
};

TEST_F(OmRcBarRowVariantsTest, ApplyPadsTheListAndStartsAtTheFirstBar) {
    // The start bar changes how many bars are handed over, not how long the lists get: from bar 0
    // there are five calls, from bar 3 only bars 3 and 4, so two.
    for (int first : {0, 3}) {
        SCOPED_TRACE(first);
        auto row = fiveBars();
        // Two indices for five bars: the list grows from {4, 6} to five entries, the first still 4
        // and the last filled with -1.
        for (int index : {4, 6})
            row->appendBarVariant(&index);
        recorder()->calls.clear();
        row->applyBarShapes({}, {}, /*ids=*/nullptr, first, /*extraCount=*/0, /*unused=*/false);
        AcArray<int> indices;
        row->getVariantIndices(indices);
        ASSERT_EQ(indices.length(), 5);
        EXPECT_EQ(indices[0], 4);
        EXPECT_EQ(indices[4], -1);
        ASSERT_NE(row->barOffsets, nullptr);
        EXPECT_EQ(row->barOffsets->length(), 5);
        // Offsets are made for the padded bars as well, and a bar without a shift of its own gets
        // a zero vector.
        EXPECT_TRUE(row->barOffsets->at(4).isZeroLength());
        EXPECT_EQ(recorder()->calls.size(), static_cast<size_t>(5 - first));
    }
    // The second apply operation starts from a row with no indices at all and has to pad the list
    // to five too.
    auto row = fiveBars();
    row->applyBarShapesFromReferences({}, {}, /*ids=*/nullptr);
    AcArray<int> indices;
    row->getVariantIndices(indices);
    EXPECT_EQ(indices.length(), 5);
}

TEST_F(OmRcBarRowVariantsTest, OnlyAVariableRowWith3dCurvesReachesSetVariant) {
    struct Case {
        bool variableRow;
        int guideMode;
        bool threeD;
    };
    // Both conditions are needed: a plain row, and a variable row in guide mode 0, go through
    // setVariantTransformed; only the variable row in mode 1 reaches setVariant.
    const Case cases[] = {{false, 0, false}, {true, 0, false}, {true, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guideMode);
        // Held by the base class so that one and the same call below serves both kinds of row.
        std::unique_ptr<OmRcBarRowReference> row;
        if (c.variableRow) {
            auto variable = fiveBars<VarRow>();
            variable->guideMode = static_cast<Adesk::Int16>(c.guideMode);
            row = std::move(variable);
        } else {
            row = fiveBars();
        }
        recorder()->calls.clear();
        row->applyBarShapes({}, {}, /*ids=*/nullptr, /*firstBar=*/0, /*extraCount=*/0,
                            /*unused=*/false);
        // Asserted rather than expected, because the next line reads the first call and needs the
        // list to be filled.
        ASSERT_EQ(recorder()->calls.size(), 5u);
        EXPECT_EQ(recorder()->calls[0].threeD, c.threeD);
    }
}

TEST_F(OmRcBarRowVariantsTest, ARebuildTurnsAOneArcBarOnlyAlongAMiddleChain) {
    {
        AcDbObjectPointer<OmRcBarDefinition> opened(recordingId, AcDb::kForWrite);
        // Replaces the right-angled shape from SetUp. The three points lie on a half circle of
        // radius 1 about (1, 0), and the last argument, empty in SetUp, names the arc.
        opened->vertices = makeChain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0});
    }
    AcDbPolyline first;
    first.addVertexAt(/*index=*/0, AcGePoint2d(0, -1));
    first.addVertexAt(/*index=*/1, AcGePoint2d(600, -1));
    AcDbPolyline second;
    second.addVertexAt(/*index=*/0, AcGePoint2d(0, 3));
    second.addVertexAt(/*index=*/1, AcGePoint2d(600, 3));
    // Runs at y = 1, halfway between the guide curves at y = -1 and y = 3.
    AcGePoint3dArray middle;
    middle.append({0, 1, 0});
    middle.append({600, 1, 0});
    const AcGePoint3dArray* chains[] = {nullptr, &middle};
    for (const AcGePoint3dArray* chain : chains) {
        SCOPED_TRACE(chain == nullptr ? "without a middle chain" : "along a middle chain");
        auto row = fiveBars<VarRow>();
        for (AcDbPolyline* curve : {&first, &second}) {
            AcArray<AcDbCurve*> curves;
            curves.append(curve);
            AcArray<int> states;
            // State 0 puts the curve in the first list and state 1 in the second, so the row holds
            // one curve in each before the rebuild.
            states.append(curve == &first ? 0 : 1);
            ASSERT_EQ(row->setGuideCurves(curves, states, false), Acad::eOk);
        }
        // Emptied after the guide curves are set, so that only calls made by the rebuild are
        // counted.
        recorder()->calls.clear();
        row->rebuildVariants(chain);
        // Per bar the first list's curve, then the second list's, turned.
        ASSERT_EQ(recorder()->calls.size(), 10u);
        // Five bars with two curves each give ten calls. Odd positions belong to the second list:
        // with the middle chain, calls 1, 3, 5, 7 and 9 are turned; without it, none is.
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(recorder()->calls[i].turned, chain != nullptr && i % 2 == 1) << i;
    }
}

TEST_F(OmRcBarRowVariantsTest, UpdateRenumbersTheBarsByTheDefinitionsAnswer) {
    struct Case {
        const char* name;
        bool variable;
        Acad::ErrorStatus answer;
        std::vector<int> renumbered;
        Acad::ErrorStatus expected;
        std::vector<int> indices;
    };
    // In the renumbered case the bars hold {4, 2, 4} and the definition answers {7, 1, 8}. The
    // third bar's old number 4 is found first at position 0, so it takes 7 and the 8 is not used.
    // By the same rule {0, 1, 2} becomes {0, 1, 0}. An equal definition elsewhere still counts as
    // success, while a refusal is passed on and empties the list.
    const Case cases[] = {
        {"not variable", false, Acad::eOk, {}, Acad::eOk, {4, 2, 4}},
        {"renumbered, the first match decides", true, Acad::eOk, {7, 1, 8}, Acad::eOk, {7, 1, 7}},
        {"an equal definition elsewhere",
         true,
         Acad::eEqualExists,
         {0, 1, 2},
         Acad::eOk,
         {0, 1, 0}},
        {"no variants left", true, Acad::eProductRefused, {}, Acad::eProductRefused, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = fiveBars();
        for (int index : {4, 2, 4})
            row->appendBarVariant(&index);
        {
            // The block closes the definition again before the row's update needs it.
            AcDbObjectPointer<OmRcBarDefinition> opened(recordingId, AcDb::kForWrite);
            auto* recording = static_cast<RecordingDefinition*>(opened.object());
            recording->variable = c.variable;
            recording->answer = c.answer;
            recording->renumbered = c.renumbered;
            // All cases share one definition, so the flag is reset for each of them.
            recording->cleared = false;
        }
        EXPECT_EQ(row->updateVariantIndices(), c.expected);
        AcArray<int> indices;
        row->getVariantIndices(indices);
        EXPECT_EQ(std::vector<int>(indices.begin(), indices.end()), c.indices);
        // The refusal is the one answer after which the row has the definition drop its variants.
        EXPECT_EQ(recorder()->cleared, c.answer == Acad::eProductRefused);
    }
}

TEST_F(OmRcBarRowVariantsTest, MakesAVariantDefinitionUnderTheItemCounter) {
    // Makes 57 the highest used item, so the next free number is 58. The register object is a
    // temporary and the last check builds a new one, so the used numbers have to be kept outside
    // it.
    ASSERT_EQ(OmRcItemsRegister(nullptr).insertItem(57), Acad::eOk);
    struct Case {
        const char* name;
        bool noPoints;
        int counter;
        int bar;
        Acad::ErrorStatus expected;
        int counterAfter;
    };
    // In the first case the counter goes in as 0 and comes back as -1, with the number taken from
    // the register. In the second the counter of 5 has to come back unspent, because the call
    // fails before anything is booked.
    const Case cases[] = {
        {"a counter of 0 books the number after the highest item", false, 0, 0, Acad::eOk, -1},
        // An index list shorter than the bars: bar 9 counts as the plain shape.
        {"a variant without points books nothing", true, 5, 9, Acad::eInvalidInput, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = fiveBars();
        {
            AcDbObjectPointer<OmRcBarDefinition> opened(recordingId, AcDb::kForWrite);
            static_cast<RecordingDefinition*>(opened.object())->noPoints = c.noPoints;
        }
        int counter = c.counter;
        int answers[3] = {1, -1, -1};
        AcDbObjectId id;
        AcGeMatrix3d matrix;
        AcGeVector3d shift;
        EXPECT_EQ(row->makeVariantDefinition(&counter, c.bar, &id, &answers[0], &answers[1],
                                             &answers[2], &matrix, &shift, nullptr),
                  c.expected);
        EXPECT_EQ(counter, c.counterAfter);
        // A failed call leaves the id null, so there is no definition to open for the checks
        // below.
        if (c.expected != Acad::eOk) {
            EXPECT_TRUE(id.isNull());
            continue;
        }
        AcDbObjectPointer<OmRcBarDefinition> booked(id, AcDb::kForRead);
        ASSERT_EQ(booked.openStatus(), Acad::eOk);
        // The number has to appear in both places: as the new definition's item text and as used
        // in the register.
        EXPECT_EQ(std::wstring(booked->getItem()), L"58");
        EXPECT_TRUE(OmRcItemsRegister(nullptr).isItemUsed(58));
    }
}

} // namespace
} // namespace omrc::test
