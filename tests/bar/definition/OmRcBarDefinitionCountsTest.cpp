// How many bars of a definition a drawing holds, counted over its owner cuts
// or its formworks, and the value texts and average length built on them.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/OmRcBarDefinitionFunctions.h"
#include "formwork/OmRcFormwork.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"

#include <gtest/gtest.h>

#include <string>

namespace omrc::test {
namespace {

/// The value text of `code` and its status, from the definition opened for read.
std::pair<Acad::ErrorStatus, std::wstring> valueText(AcDbObjectId id, int code) {
    OmRcBarDefinition* definition = nullptr;
    EXPECT_EQ(acdbOpenObject(definition, id, AcDb::kForRead), Acad::eOk);
    std::wstring text = L"before";
    const Acad::ErrorStatus es = definition->getValueText(code, &text);
    definition->close();
    return {es, text};
}

double placedCount(AcDbObjectId id, int code, const AcDbObjectIdArray* formworkIds) {
    OmRcBarDefinition* definition = nullptr;
    EXPECT_EQ(acdbOpenObject(definition, id, AcDb::kForRead), Acad::eOk);
    double count = -1.0;
    EXPECT_EQ(placedBarCount(*definition, code, &count, formworkIds), Acad::eOk);
    definition->close();
    return count;
}

TEST(OmRcBarDefinitionCounts, CountsRowsTimesTheElementsOfTheirFormwork) {
    BarUsersDrawing drawing;
    const AcDbObjectId id = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"1"));
    const AcDbObjectId otherId = drawing.addDefinition(makeBar({{0, 0, 0}, {2, 0, 0}}, L"2"));
    const AcDbObjectId formworkId = drawing.addFormwork(3.0);
    const AcDbObjectId cutId = drawing.addCut(formworkId);
    drawing.addRow(id, cutId, {0});
    drawing.addRow(otherId, cutId, {0, 0});
    const AcDbObjectId secondFormwork = drawing.addFormwork(1.0);
    drawing.addRow(id, drawing.addCut(secondFormwork), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    EXPECT_EQ(valueText(id, 5), std::make_pair(Acad::eOk, std::wstring(L"15.000000")));
    AcDbObjectIdArray first;
    first.append(formworkId);
    EXPECT_DOUBLE_EQ(placedCount(id, 10, &first), 3.0);
    EXPECT_DOUBLE_EQ(placedCount(id, 11, &first), 1.0);
    AcDbObjectIdArray second;
    second.append(secondFormwork);
    EXPECT_DOUBLE_EQ(placedCount(id, 5, &second), 12.0);
}

TEST(OmRcBarDefinitionCounts, CountedByFormworkTakesTheFormworksOwnCountsOnce) {
    BarUsersDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}}, L"1");
    bar->countedByFormwork = true;
    const AcDbObjectId id = drawing.addDefinition(std::move(bar));
    const AcDbObjectId counting = drawing.addFormwork(2.0);
    drawing.addRow(id, drawing.addCut(counting), {0, 0, 0});
    const AcDbObjectId plain = drawing.addFormwork(1.0);
    drawing.addRow(id, drawing.addCut(plain), {0});
    OmRcFormwork* formwork = nullptr;
    ASSERT_EQ(acdbOpenObject(formwork, counting, AcDb::kForWrite), Acad::eOk);
    formwork->setBarCount(id, /*count=*/4);
    formwork->close();

    // 2 elements × 4 from the formwork's own count, its cut not counted
    // again, and the one bar of the other formwork's cut.
    EXPECT_DOUBLE_EQ(placedCount(id, 5, nullptr), 9.0);
}

TEST(OmRcBarDefinitionCounts, ValueTextsAnswerTheirCodes) {
    BarUsersDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1.5, 0, 0}}, L"12");
    bar->text2 = std::wstring(L"second");
    const AcDbObjectId id = drawing.addDefinition(std::move(bar));
    struct Case {
        int code;
        Acad::ErrorStatus status;
        const wchar_t* text;
    };
    const Case cases[] = {
        {1, Acad::eOk, L"12"},
        {2, Acad::eInvalidInput, L"before"},
        // No owner cut: nothing to count, and the text stays.
        {5, Acad::eInvalidInput, L"before"},
        {6, Acad::eOk, L"second"},
        {7, Acad::eOk, L"0.010000"},
        {8, Acad::eOk, L"1.500000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueText(id, c.code), std::make_pair(c.status, std::wstring(c.text)))
            << "code " << c.code;

    // A text the definition lacks leaves nothing of what the buffer held,
    // so that a label's placeholder for it stays empty.
    auto plainBar = makeBar({{0, 0, 0}, {1, 0, 0}}, L"3");
    plainBar->item.reset();
    const AcDbObjectId plain = drawing.addDefinition(std::move(plainBar));
    for (int code : {1, 6})
        EXPECT_EQ(valueText(plain, code), std::make_pair(Acad::eOk, std::wstring()))
            << "code " << code;
}

TEST(OmRcBarDefinitionCounts, AverageLengthRunsOverTheBarsOfTheRows) {
    BarUsersDrawing drawing;
    auto bar = makeBar({{0, 0, 0}, {1, 0, 0}}, L"1");
    addVariantsMoving(*bar, /*vertex=*/1, {{0, 0, 0}, {1, 0, 0}});
    const AcDbObjectId id = drawing.addDefinition(std::move(bar));
    OmRcBarDefinition* definition = nullptr;
    ASSERT_EQ(acdbOpenObject(definition, id, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(definition->averagePlacedLength(), 0.0);
    definition->close();

    // Bars of variants 0, 0 and 1; the -1 ends the walk of the row.
    drawing.addRow(id, drawing.addCut(drawing.addFormwork(1.0)), {0, 0, 1, -1, 1});
    ASSERT_EQ(acdbOpenObject(definition, id, AcDb::kForRead), Acad::eOk);
    EXPECT_NEAR(definition->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false,
                                      /*variant=*/0),
                (2 * 1.0 + 2.0) / 3, 1e-9);
    definition->close();
}

} // namespace
} // namespace omrc::test
