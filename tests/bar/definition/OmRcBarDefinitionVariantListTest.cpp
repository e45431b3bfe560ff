// The variant list of a variable bar: labels and quantities, merging equal
// variants, the table of segments that vary alike, and baking a variant in.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/items/OmRcItemsRegister.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace omrc::test {
namespace {

// Builds variable bars by hand and checks what their variant list answers, merges and bakes. A
// variant holds one offset per vertex and a quantity, and the bar's variable flag decides whether
// the list counts. Most tests create a drawing and a bar, attach variants through
// addVariantsMoving or directly, then call one method and read back the bar. The tests that merge
// variants or make a bar variable use BarUsersDrawing, which can also file definitions and
// placements. asVector copies a host array into a std::vector so that a whole list can be compared
// at once.
std::vector<int> asVector(const AcArray<int>& list) {
    return {list.begin(), list.end()};
}

TEST(OmRcBarDefinitionVariantList, LabelsCountInLettersOrDigits) {
    BarDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}}, L"1");
    struct Case {
        int numbering;
        int index;
        const wchar_t* label;
    };
    // Letters count without a zero digit: 0 to 25 take one letter, the next 676 take two, so 701
    // is zz and 702 starts three letters with aaa. Numbering 0 gives digits from 1, numbering 2
    // gives capitals, and 7 gives small letters just as 1 does.
    const Case cases[] = {{1, 0, L"a"},   {1, 25, L"z"},   {1, 26, L"aa"},   {1, 27, L"ab"},
                          {1, 52, L"ba"}, {1, 701, L"zz"}, {1, 702, L"aaa"}, {2, 26, L"AA"},
                          {7, 1, L"b"},   {0, 0, L"1"},    {0, 1, L"2"}};
    for (const Case& c : cases) {
        bar->variantNumbering = c.numbering;
        ACHAR label[OmRcBarDefinition::kItemBufferSize] = L"";
        bar->getVariantLabel(c.index, label);
        EXPECT_EQ(std::wstring(label), c.label) << c.numbering << "/" << c.index;
    }
}

TEST(OmRcBarDefinitionVariantList, QuantityAnswersMinusOneOutsideTheList) {
    BarDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}}, L"1");
    // Two variants make 0 and 1 the valid indices, so -1 and 2 lie just outside on either side.
    addVariantsMoving(*bar, /*vertex=*/1, {{0.1, 0, 0}, {0.2, 0, 0}});
    (*bar->variants)[1]->quantity = 4;
    EXPECT_EQ(bar->getVariantQuantity(1), 4);
    EXPECT_EQ(bar->getVariantQuantity(-1), -1);
    EXPECT_EQ(bar->getVariantQuantity(2), -1);
    // The records stay in the list. Clearing the flag alone makes index 1, valid a moment ago,
    // answer -1.
    bar->variable = 0;
    EXPECT_EQ(bar->getVariantQuantity(1), -1);
}

TEST(OmRcBarDefinitionVariantList, RemoveVariantsMergesEqualOffsetsAndDropsTheMergedRecord) {
    BarUsersDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}}, L"1");
    // Variants 1 and 3 both move vertex 1 by 0.1, so they are the one pair with equal offsets.
    addVariantsMoving(*bar, /*vertex=*/1, {{0, 0, 0}, {0.1, 0, 0}, {0.3, 0, 0}, {0.1, 0, 0}});
    drawing.fileDefinition(makeBar({{0, 0, 0}, {5, 0, 0}}, L"7"));
    AcArray<int> indices;
    for (int i : {0, 1, 2, 3})
        indices.append(i);
    AcArray<int> oldIndices;
    EXPECT_EQ(bar->removeVariants(indices, oldIndices, nullptr, nullptr, nullptr, nullptr),
              Acad::eOk);
    // The index list is rewritten in place: each entry becomes the position of its variant after
    // the merge. Entry 3 now points to 1, while oldIndices holds the values that were passed in.
    EXPECT_EQ(asVector(indices), (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(asVector(oldIndices), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(bar->variants->size(), 3u);
    // The surviving record takes over the quantity of the dropped one, 1 + 1 = 2, so the number of
    // bars is not lost.
    EXPECT_EQ(bar->getVariantQuantity(1), 2);
}

TEST(OmRcBarDefinitionVariantList, RemoveVariantsWithShiftsMergesTranslatedVariants) {
    BarUsersDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, L"1");
    bar->variable = 1;
    bar->variants = std::make_unique<OmRcBarVariantList>();
    // Every vertex of a variant gets the same offset, so the second variant is the first moved as
    // a whole by 0.5 in z. Its offsets differ from those of the first, and a comparison of equal
    // offsets would keep both.
    for (const AcGeVector3d& shift : {AcGeVector3d(0, 0, 0), AcGeVector3d(0, 0, 0.5)}) {
        auto variant = std::make_unique<OmRcBarVariant>(bar->vertices.get());
        for (AcGeVector3d& offset : variant->offsets)
            offset = shift;
        bar->variants->push_back(std::move(variant));
    }
    drawing.fileDefinition(makeBar({{0, 0, 0}, {5, 0, 0}}, L"7"));
    AcArray<int> indices;
    indices.append(0);
    indices.append(1);
    AcArray<int> oldIndices;
    // The shifts run parallel to the indices, one entry for each, and are zero before the call.
    AcGeVector3dArray shifts;
    shifts.append(AcGeVector3d());
    shifts.append(AcGeVector3d());
    bar->removeVariants(indices, oldIndices, /*itemBuffer=*/nullptr, /*equalId=*/nullptr,
                        /*transform=*/nullptr, &shifts);
    EXPECT_EQ(asVector(indices), (std::vector<int>{0, 0}));
    EXPECT_EQ(bar->variants->size(), 1u);
    // Both indices now name variant 0, so the displacement of the merged variant survives only
    // here. A caller has to move the placement of index 1 by it to keep the bar where it was.
    EXPECT_TRUE(shifts[1].isEqualTo(AcGeVector3d(0, 0, 0.5)));
}

TEST(OmRcBarDefinitionVariantList, RemoveVariantsRefusesAPlainDefinition) {
    BarDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}}, L"1");
    AcArray<int> indices;
    AcArray<int> oldIndices;
    // A bar without variants is refused with an error instead of counting as a merge with nothing
    // to do.
    EXPECT_EQ(bar->removeVariants(indices, oldIndices, nullptr, nullptr, nullptr, nullptr),
              Acad::eProductRefused);
}

TEST(OmRcBarDefinitionVariantList, VariantTableGroupsSegmentsThatVaryAlike) {
    BarDrawing drawing;
    // A U-bar whose two legs grow alike and whose bottom stays.
    auto bar = makeBar({{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, L"1");
    bar->variable = 1;
    bar->variants = std::make_unique<OmRcBarVariantList>();
    // Only the free ends of the legs move, so in the second variant both legs measure 1.2 instead
    // of 1.0. Vertices 1 and 2 keep zero offsets and the bottom stays at 1.0.
    for (double grow : {0.0, 0.2}) {
        auto variant = std::make_unique<OmRcBarVariant>(bar->vertices.get());
        variant->offsets[0] = AcGeVector3d(0, grow, 0);
        variant->offsets[3] = AcGeVector3d(0, grow, 0);
        bar->variants->push_back(std::move(variant));
    }
    bar->segmentStep = 0.005;
    AcArray<int> table;
    ASSERT_EQ(bar->getVariantTable(table), Acad::eOk);
    // There is one entry per segment, not per vertex. A constant segment gets 0, and segments that
    // vary alike share a number, so both legs get 1.
    EXPECT_EQ(asVector(table), (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(bar->isSegmentVariable(0));
    EXPECT_FALSE(bar->isSegmentVariable(1));

    // A zero step switches the grouping off: the segments are numbered in turn, and even the
    // constant bottom gets a number of its own.
    bar->segmentStep = 0.0;
    ASSERT_EQ(bar->getVariantTable(table), Acad::eOk);
    EXPECT_EQ(asVector(table), (std::vector<int>{1, 2, 3}));
}

TEST(OmRcBarDefinitionVariantList, BakeFirstVariantMakesItTheBaseShape) {
    BarDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}}, L"1");
    addVariantsMoving(*bar, /*vertex=*/1, {{0.5, 0, 0}, {1.0, 0, 0}});
    (*bar->variants)[0]->offsets[0] = AcGeVector3d(0.1, 0, 0);
    AcGeVector3d shift;
    // Variant 0 puts the points at x 0.1 and 1.5. The chain is then moved back by 0.1 so that its
    // first vertex stays at 0, which leaves the second at 1.4, and that move is handed out as the
    // shift.
    bar->bakeFirstVariant(&shift);
    expectNear(bar->vertices->at(0)->point, AcGePoint3d(0, 0, 0));
    expectNear(bar->vertices->at(1)->point, AcGePoint3d(1.4, 0, 0));
    // The other variants become relative to the new base by subtracting the offsets of variant 0:
    // 0 - 0.1 = -0.1 and 1.0 - 0.5 = 0.5. Without this they would describe other shapes than
    // before.
    expectNear((*bar->variants)[1]->offsets[0], AcGeVector3d(-0.1, 0, 0));
    expectNear((*bar->variants)[1]->offsets[1], AcGeVector3d(0.5, 0, 0));
    expectNear(shift, AcGeVector3d(-0.1, 0, 0));
}

TEST(OmRcBarDefinitionVariantList, MakeVariableStaysInPlaceForOnePlacement) {
    BarUsersDrawing drawing;
    const AcDbObjectId id = drawing.fileDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    // A single row uses the definition, so no other placement would be changed along with it.
    drawing.addRow(id, drawing.addCut(drawing.addFormwork(1.0)), {0});
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, id, AcDb::kForWrite), Acad::eOk);
    // eOk means that the definition itself was changed and no new item was needed, so the id
    // output may be null here. A second call is told that the bar is already variable.
    EXPECT_EQ(definition->makeVariable(1, 1, nullptr, nullptr, true), Acad::eOk);
    EXPECT_TRUE(definition->isVariable());
    EXPECT_EQ(definition->makeVariable(1, 1, nullptr, nullptr, true), Acad::eAlreadyVariable);
    definition->close();
}

/// The bar of `makeBar` made as a definition of `kind`.
std::unique_ptr<OmRcBarDefinition> asKind(std::unique_ptr<OmRcBarDefinition> bar, AcRxClass* kind) {
    // The parameter keeps the source bar alive until the return, so its item text and vertices can
    // still be read while the new definition is constructed from them.
    const ACHAR* item = bar->getItem();
    if (kind == OmRcBarDefinitionSpatial::desc())
        return std::make_unique<OmRcBarDefinitionSpatial>(*bar, item, *bar->vertices);
    if (kind == OmRcBarDefinitionBinder::desc())
        return std::make_unique<OmRcBarDefinitionBinder>(*bar, item, *bar->vertices);
    return bar;
}

TEST(OmRcBarDefinitionVariantList, MakeVariableFilesANewItemOfTheSameKindForSharedPlacements) {
    // Spatial and binder definitions keep their class in the copy; the copy
    // of any other kind is a plain definition.
    registerBarClasses();
    const struct Case {
        const char* name;
        AcRxClass* kind;
    } cases[] = {{"Plain", OmRcBarDefinition::desc()},
                 {"Spatial", OmRcBarDefinitionSpatial::desc()},
                 {"Binder", OmRcBarDefinitionBinder::desc()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each kind gets a fresh drawing, so every pass can expect the same item numbers.
        BarUsersDrawing drawing;
        const AcDbObjectId id =
            drawing.fileDefinition(asKind(makeBar({{0, 0, 0}, {1, 0, 0}}, L"41"), c.kind));
        // Item 41 is entered as taken, which makes 42 the number the copy is expected to get.
        ASSERT_EQ(OmRcItemsRegister(&drawing.db).insertItem(41), Acad::eOk);
        const AcDbObjectId cutId = drawing.addCut(drawing.addFormwork(1.0));
        // Two rows share the definition, so a change in place would alter both placements.
        drawing.addRow(id, cutId, {0});
        drawing.addRow(id, cutId, {0});

        OmRcBarDefinition* definition = nullptr;
        ASSERT_EQ(acdbOpenObject(definition, id, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId newId;
        // The result code tells the caller that the change went into another definition, whose id
        // comes back in newId. Callers must go on with that id.
        EXPECT_EQ(definition->makeVariable(1, 1, nullptr, &newId, /*copyIsVariable=*/true),
                  Acad::eNewItemMade);
        definition->close();
        OmRcBarDefinition* copy = nullptr;
        ASSERT_EQ(acdbOpenObject(copy, newId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(std::wstring(copy->getItem()), L"42");
        EXPECT_TRUE(copy->isVariable());
        // Comparing the exact class catches a spatial or binder bar that was copied as a plain
        // definition, which a cast to the base class would not show.
        EXPECT_EQ(copy->isA(), c.kind);
        copy->close();
    }
}

} // namespace
} // namespace omrc::test
