// The bar definition's registration, constructors, copy rules and the
// accessors that interpret its texts.
#include "bar/definition/OmRcBarDefinition.h"

#include "bar/definition/SpaceEntityIterator.h"
#include "bar/items/OmRcItemsRegister.h"
#include "core/OmRcException.h"
#include "core/VxDataBar.h"
#include "tests/bar/definition/BarDefinitionRecords.h"
#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/HostTestClasses.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace omrc::test;

using Text = std::optional<std::wstring>;

/// The full constructor with a chain, a combined text and two end records;
/// every other argument at a plain value.
std::unique_ptr<OmRcBarDefinition> construct(const OmRcBarVertexArray* chain,
                                             const ACHAR* combinedText, double diameter = 0.01,
                                             const OmRcBarEnd* startEnd = nullptr,
                                             const OmRcBarEnd* endEnd = nullptr) {
    // Only the chain, the text, the diameter and the two end records vary between callers; null
    // stands for an absent chain, text or end record. The diameter is a parameter because the
    // lengths of the end records are worked out from it.
    return std::make_unique<OmRcBarDefinition>(chain, AcGeMatrix3d(), AcGePoint3d(), AcGeVector3d(),
                                               AcGeVector3d(), startEnd, endEnd, 0.0, 0.0, diameter,
                                               combinedText, 0.05, 0.01, 0.005, L"5", 0,
                                               AcDbObjectId(), -1, 1, -1, 0, L"A;1", 4.0, 7.0);
}

/// Books `numbers` in the working drawing's register.
void book(std::initializer_list<int> numbers) {
    // The null argument selects the working drawing. ASSERT_EQ returns from the enclosing
    // function, which therefore has to return void; a failed booking marks the test as failed but
    // ends just this helper, and the calling test runs on.
    OmRcItemsRegister itemsRegister(nullptr);
    for (int number : numbers)
        ASSERT_EQ(itemsRegister.insertItem(number), Acad::eOk);
}

// Runs the action and turns an OmRcException into its status code. eOk means that nothing was
// thrown, so a copy that unexpectedly succeeds shows up as a mismatch. An exception of another
// type passes through to the test framework.
Acad::ErrorStatus codeOfThrow(const std::function<void()>& action) {
    try {
        action();
    } catch (const OmRcException& e) {
        return static_cast<Acad::ErrorStatus>(e.code);
    }
    return Acad::eOk;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own drawing. The item
// numbering test depends on this, since it expects an empty register at its start.
class OmRcBarDefinitionConstruction : public testing::Test {
protected:
    BarDrawing drawing;
};

// Registration.

TEST_F(OmRcBarDefinitionConstruction, RegistersItsClassWithTheHostOnce) {
    AcRxClass* registered = OmRcBarDefinition::desc();
    ASSERT_NE(registered, nullptr);
    // Starts at a value other than the expected 6, so the check below proves that dwgVersion wrote
    // it.
    int maintenance = 0;
    EXPECT_STREQ(registered->name(), L"OmRcBarDefinition");
    EXPECT_STREQ(registered->myParent()->name(), L"OmRcObject");
    EXPECT_EQ(registered->dwgVersion(maintenance), 23);
    EXPECT_EQ(maintenance, 6);
    EXPECT_EQ(registered->proxyFlags(), 0);
    EXPECT_STREQ(registered->dxfName(), L"OMRCBARDEFINITION");
    EXPECT_STREQ(registered->appName(), L"OmRcBarDefinition");

    OmRcBarDefinition::rxInit();
    EXPECT_EQ(OmRcBarDefinition::desc(), registered) << "a second registration keeps the class";

    // create() hands over a raw pointer that the caller owns, hence the unique_ptr. The cast
    // yields null for an object of a foreign class, so it proves the type before isA() is
    // compared.
    std::unique_ptr<AcRxObject> made(registered->create());
    ASSERT_NE(OmRcBarDefinition::cast(made.get()), nullptr);
    EXPECT_EQ(made->isA(), registered);
}

// Construction.

TEST_F(OmRcBarDefinitionConstruction, TheDefaultDefinitionTakesTheWorkingDrawingsIsolines) {
    // The value has to be in the drawing before the definition is constructed, because the default
    // constructor takes no argument through which it could arrive.
    ASSERT_EQ(drawing.db.setIsolines(9), Acad::eOk);
    OmRcBarDefinition definition;
    EXPECT_EQ(definition.isolines, 9);
    EXPECT_EQ(definition.previousItem, L"-1");
    EXPECT_EQ(definition.dataVersion, 6);
}

// The two halves treat emptiness differently: nothing before the comma leaves text1 without a
// value, while nothing after it gives text2 an empty string. Later commas belong to text2, so
// "a,b,c" becomes "a" and "b,c".
TEST_F(OmRcBarDefinitionConstruction, TheCombinedTextSplitsAtItsFirstComma) {
    const struct {
        const ACHAR* combined;
        Text text1;
        Text text2;
    } cases[] = {
        {nullptr, std::nullopt, std::nullopt},
        {L"Stirrup", L"Stirrup", std::nullopt},
        {L"a,b,c", L"a", L"b,c"},
        {L",x", std::nullopt, L"x"},
        {L"a,", L"a", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.combined != nullptr ? c.combined : L"(null)");
        auto definition = construct(/*chain=*/nullptr, c.combined);
        EXPECT_EQ(definition->text1, c.text1);
        EXPECT_EQ(definition->text2, c.text2);
    }
}

TEST_F(OmRcBarDefinitionConstruction, OfCoincidentVerticesTheLastStaysWithItsFlags) {
    // Three vertices lie at the origin and two at x = 1, so five shrink to two. The flags are put
    // on index 2, the last of the first group, and must turn up at index 0 of the definition.
    auto chain = makeChain({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    chain->at(2)->onBoundary = 1;
    chain->at(2)->bendRadius = 0.3;

    auto definition = construct(chain.get(), /*combinedText=*/nullptr);

    ASSERT_EQ(definition->getVertexCount(), 2);
    EXPECT_EQ(definition->vertices->at(0)->onBoundary, 1);
    EXPECT_EQ(definition->vertices->at(0)->bendRadius, 0.3);
    EXPECT_EQ(chain->length(), 5) << "the caller's chain is copied, not changed";
}

TEST_F(OmRcBarDefinitionConstruction, EndRecordsAreCompletedFromTheDiameter) {
    const struct {
        const char* name;
        double diameter;
        double length;
        double lengthInDiameters;
        double expectedLength;
        double expectedInDiameters;
    } cases[] = {
        {"length given", 0.01, 0.1, -1.0, 0.1, 10.0},
        {"diameters given", 0.02, -1.0, 12.0, 0.24, 12.0},
        {"both given", 0.01, 0.3, 5.0, 0.3, 5.0},
        {"no diameter", 0.0, 0.1, -1.0, 0.1, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OmRcBarEnd end(AcGeVector3d(0, 1, 0), /*type=*/1, /*hookFactor=*/4.0, /*angle=*/0.0,
                             c.length, c.lengthInDiameters);
        auto definition =
            construct(/*chain=*/nullptr, /*combinedText=*/nullptr, c.diameter, &end, &end);
        EXPECT_DOUBLE_EQ(definition->ends[0].length, c.expectedLength);
        EXPECT_DOUBLE_EQ(definition->ends[0].lengthInDiameters, c.expectedInDiameters);
        // The requested values keep the raw input beside the completed ones, including the -1
        // markers.
        EXPECT_EQ(definition->ends[1].requestedLength, c.length);
        EXPECT_EQ(definition->ends[1].requestedLengthInDiameters, c.lengthInDiameters);
    }
}

TEST_F(OmRcBarDefinitionConstruction, TheSettingsGiveStepsModesAndBendFactors) {
    const struct {
        std::uint8_t flag1;
        std::uint8_t flag2;
        int endRoundingMode;
    } cases[] = {{1, 1, 0}, {1, 0, 0}, {0, 1, 2}, {0, 0, 1}};
    for (const auto& c : cases) {
        // The cast to int matters because a uint8_t would be streamed as a character, not as a
        // number.
        SCOPED_TRACE(testing::Message() << int(c.flag1) << "," << int(c.flag2));
        VxDataBar settings;
        settings.segmentStep = 0.02;
        settings.arcStep = 0.03;
        settings.totalStep = 0.04;
        settings.measureOffAxis = 1;
        settings.segmentRoundingMode = 1;
        settings.endRoundingFlag1 = c.flag1;
        settings.endRoundingFlag2 = c.flag2;
        OmRcBarDefinition definition(
            /*chain=*/nullptr, AcGeMatrix3d(), AcGePoint3d(), AcGeVector3d(), AcGeVector3d(),
            /*startEnd=*/nullptr, /*endEnd=*/nullptr, /*startValue=*/0.0, /*endValue=*/0.0,
            /*diameter=*/0.01, /*combinedText=*/nullptr, L"1", /*shapeType=*/0, AcDbObjectId(),
            /*closure=*/-1, /*name=*/nullptr, settings);
        EXPECT_EQ(definition.endRoundingMode, c.endRoundingMode);
        EXPECT_EQ(definition.segmentStep, 0.02);
        EXPECT_EQ(definition.arcStep, 0.03);
        EXPECT_EQ(definition.totalStep, 0.04);
        // The sense is inverted on the way in: the setting says "off axis" and the definition
        // stores "on axis", so 1 becomes 0.
        EXPECT_EQ(definition.measuredOnAxis, 0);
        EXPECT_EQ(definition.segmentRoundingMode, 1);
        // The test leaves these values as VxDataBar sets them up and compares against the settings
        // object, so a change of its defaults does not break the check.
        EXPECT_EQ(definition.minBendFactorSmall, settings.values[VxDataBar::kMinBendFactorSmall]);
        EXPECT_EQ(definition.minBendFactorLarge, settings.values[VxDataBar::kMinBendFactorLarge]);
    }
}

// Copies.

TEST_F(OmRcBarDefinitionConstruction, ACopyWithoutItemTakesTheNextFreeItem) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);

    // Must run before the booking below, as it covers the empty register, where numbering starts
    // at 0. With 3 and 41 booked the next item is 42, one above the highest; the gap between them
    // is not filled. An item that is passed in is used as it stands.
    EXPECT_EQ(*OmRcBarDefinition(*source, nullptr).item, L"0") << "nothing booked";
    book({3, 41});
    EXPECT_EQ(*OmRcBarDefinition(*source, nullptr).item, L"42");
    EXPECT_EQ(*OmRcBarDefinition(*source, L"7").item, L"7");
}

TEST_F(OmRcBarDefinitionConstruction, CopiesFollowTheCopyRules) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/true);
    // These values differ from what a copy would be reset to, so carrying over and resetting can
    // be told apart. For instance, dataVersion is 6 on a new definition, and a copy showing 4 must
    // have taken it from the source.
    source->dataVersion = 4;
    source->extraTotalStep = 0.25;
    source->checkFlags = 1;
    source->variableTransient = 1;
    source->previousItem = L"3";
    auto chain = makeChain({{0, 0, 0}, {2, 0, 0}});

    // Three ways to copy: under a new item, under a new item with another chain, and as a single
    // variant. The loop checks what they share, the lines after it where they part.
    OmRcBarDefinition copy(*source, L"8");
    OmRcBarDefinition underNewItem(*source, L"9", *chain);
    OmRcBarDefinition variantCopy(*source, /*variantIndex=*/2);

    for (const OmRcBarDefinition* d : {&copy, &underNewItem, &variantCopy}) {
        SCOPED_TRACE(d->getItem());
        EXPECT_EQ(d->text1, source->text1);
        EXPECT_EQ(d->memberName2, source->memberName2);
        EXPECT_EQ(d->shapeType, source->shapeType);
        EXPECT_EQ(d->shown, source->shown);
        EXPECT_EQ(d->dataVersion, 4);
        // Equal contents in a different array: each copy owns its list, so changing one leaves the
        // source alone.
        EXPECT_EQ(*d->ownerIds, *source->ownerIds);
        EXPECT_NE(d->ownerIds.get(), source->ownerIds.get());
        EXPECT_FALSE(d->countedByFormwork);
        EXPECT_EQ(d->checkFlags, 7);
        EXPECT_EQ(d->variableTransient, 0);
        EXPECT_EQ(d->previousItem, L"-1");
    }
    // Copying under a new item drops the extra step, while taking out a variant keeps it.
    EXPECT_EQ(copy.extraTotalStep, 0.0);
    EXPECT_EQ(underNewItem.extraTotalStep, 0.0);
    EXPECT_EQ(variantCopy.extraTotalStep, 0.25);

    EXPECT_EQ(copy.variable, 1);
    EXPECT_EQ(copy.variants->size(), 3u);
    // The variants are cloned one by one, not shared through the pointer.
    EXPECT_NE((*copy.variants)[0].get(), (*source->variants)[0].get());
    // The given chain replaces the source's vertices, but the variants still come from the source.
    EXPECT_EQ(underNewItem.getVertexCount(), 2);
    EXPECT_EQ(underNewItem.variants->size(), 3u);

    // Taking out a variant gives a fixed bar: the variant's offsets are added to the chain's
    // points, the list of variants is dropped and the placement becomes the identity. Vertex 4,
    // for example, moves by offsets[4] of variant 2.
    EXPECT_EQ(variantCopy.variable, 0);
    EXPECT_EQ(variantCopy.variants, nullptr);
    EXPECT_TRUE(variantCopy.placement.isEqualTo(AcGeMatrix3d()));
    EXPECT_EQ(variantCopy.vertices->at(4)->point,
              source->vertices->at(4)->point + (*source->variants)[2]->offsets[4]);
}

TEST_F(OmRcBarDefinitionConstruction, ACopyReplacesPointsOffsetLengthsAndValuesWhenGiven) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
    AcGePoint3dArray points;
    AcGeDoubleArray offsetLengths;
    for (int i = 0; i < source->getVertexCount(); ++i) {
        points.append(AcGePoint3d(i, 2.0 * i, 0.0));
        offsetLengths.append(0.1 * i);
    }
    const double startValue = 0.7;

    // The start and end values are passed by address so that null can mean "keep the source's",
    // which is what happens to endValue here. In the vertices just the point and the offset length
    // are replaced; arcStart still comes from the source.
    OmRcBarDefinition copy(*source, L"2", &points, &offsetLengths, &startValue,
                           /*endValue=*/nullptr);

    for (int i = 0; i < source->getVertexCount(); ++i) {
        EXPECT_EQ(copy.vertices->at(i)->point, points[i]);
        EXPECT_EQ(copy.vertices->at(i)->offsetLength, offsetLengths[i]);
        EXPECT_EQ(copy.vertices->at(i)->arcStart, source->vertices->at(i)->arcStart);
    }
    EXPECT_EQ(copy.startValue, 0.7);
    EXPECT_EQ(copy.endValue, source->endValue);
}

TEST_F(OmRcBarDefinitionConstruction, CopiesThatCannotBeMadeThrowTheirCodes) {
    // Shortening variant 1 to two offsets leaves it with fewer than the chain has vertices.
    // Variants 0 and 2 stay intact, so the index cases that use this source fail for their index
    // alone.
    auto variable = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/true);
    (*variable->variants)[1]->offsets.setLogicalLength(2);
    auto plain = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/false);
    // Keeps its variants and loses its vertices, so index 0 is valid and the missing chain is what
    // makes the copy fail.
    auto noChain = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/true);
    noChain->vertices->clear();
    AcGePoint3dArray tooFew;
    tooFew.append(AcGePoint3d());

    // Each copy is wrapped in a lambda so that it is constructed inside codeOfThrow and not while
    // the table is built. The lambdas capture by reference, so the sources above must outlive the
    // loop.
    const struct {
        const char* name;
        std::function<void()> copy;
        Acad::ErrorStatus code;
    } cases[] = {
        {"variant beyond the list", [&] { OmRcBarDefinition copy(*variable, /*variantIndex=*/3); },
         Acad::eNoChainOrVariant},
        {"negative variant", [&] { OmRcBarDefinition copy(*variable, /*variantIndex=*/-1); },
         Acad::eNoChainOrVariant},
        {"variant shorter than the chain",
         [&] { OmRcBarDefinition copy(*variable, /*variantIndex=*/1); }, Acad::eNoChainOrVariant},
        {"no chain", [&] { OmRcBarDefinition copy(*noChain, /*variantIndex=*/0); },
         Acad::eNoChainOrVariant},
        {"not variable", [&] { OmRcBarDefinition copy(*plain, /*variantIndex=*/0); },
         Acad::eNotVariable},
        {"point list too short", [&] { OmRcBarDefinition copy(*plain, L"1", &tooFew); },
         Acad::ePointListLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codeOfThrow(c.copy), c.code);
    }
}

TEST_F(OmRcBarDefinitionConstruction, DestroyCopyLeavesAnEmptyDefinition) {
    auto source = makeSavedFieldsDefinition(drawing.db, /*withVariants=*/true);
    OmRcBarDefinition other(*source, L"4");

    // Called on one definition to empty another. The emptied object itself stays alive and is
    // destroyed at the end of the scope.
    EXPECT_EQ(source->destroyCopy(&other), -1);

    EXPECT_EQ(other.getVertexCount(), 0);
    EXPECT_EQ(other.getItem(), nullptr);
    EXPECT_EQ(other.variants, nullptr);
    // The owner list remains as an empty array that can still be dereferenced, whereas the
    // variants pointer becomes null.
    EXPECT_TRUE(other.ownerIds->isEmpty());
    int first = 0;
    int numbering = 0;
    EXPECT_EQ(other.getVariantNumbering(&first, &numbering), 0);
}

// Texts.

TEST_F(OmRcBarDefinitionConstruction, TheItemNumberIsReadAsTheCLibraryReadsIt) {
    // Leading blanks and a sign are accepted and reading stops at the first character that is not
    // a digit, so "  7a" gives 7. Text without leading digits gives 0, and numbers out of range
    // are clamped to the limits of int.
    const struct {
        const ACHAR* item;
        int number;
    } cases[] = {{L"42", 42},
                 {L"  7a", 7},
                 {L"-3", -3},
                 {L"+5", 5},
                 {L"A12", 0},
                 {L"", 0},
                 {L"99999999999", INT_MAX},
                 {L"-99999999999", INT_MIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        OmRcBarDefinition definition;
        definition.item = c.item;
        EXPECT_EQ(definition.itemAsInt(), c.number);
    }
    // A definition without an item also gives 0, so the result does not tell a missing item from
    // "0" or "A12".
    OmRcBarDefinition missing;
    EXPECT_EQ(missing.itemAsInt(), 0);
}

TEST_F(OmRcBarDefinitionConstruction, CopyItemStopsAtTheBuffersSize) {
    OmRcBarDefinition definition;
    definition.item = L"12345";
    // Filled with x so that the terminator must come from copyItem. The size counts the
    // terminator: 4 leaves room for "123", and the false result reports the cut. A null buffer
    // also gives false.
    ACHAR buffer[4] = {L'x', L'x', L'x', L'x'};
    ACHAR large[8];

    EXPECT_FALSE(definition.copyItem(buffer, 4));
    EXPECT_STREQ(buffer, L"123");
    EXPECT_TRUE(definition.copyItem(large, 8));
    EXPECT_STREQ(large, L"12345");
    EXPECT_FALSE(definition.copyItem(nullptr, 8));
}

// The name splits at the semicolon into code and parameters. The code is compared without regard
// to case for the kind but returned as written. TT2 gives kind 3 when both parameters are usable;
// a zero or an overflowing number turns it into 0. TT3 and TT4 give 2, S1 gives 1 and an empty
// code 0.
TEST_F(OmRcBarDefinitionConstruction, TheShapeNameGivesCodeParametersAndKind) {
    const struct {
        const ACHAR* name;
        std::wstring code;
        Text params;
        int kind;
    } cases[] = {
        {L"TT2;300,200", L"TT2", L"300,200", 3},
        {L"tt2;3,4", L"tt2", L"3,4", 3},
        {L"TT2;3,0", L"TT2", L"3,0", 0},
        {L"TT2;99999999999,4", L"TT2", L"99999999999,4", 0},
        {L"TT3", L"TT3", std::nullopt, 2},
        {L"tt4;x", L"tt4", L"x", 2},
        {L"S1;", L"S1", std::nullopt, 1},
        {L";3,4", L"", L"3,4", 0},
        {L"", L"", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarDefinition definition;
        definition.name = c.name;
        // The old content shows that the call overwrites the string even when the code is empty.
        // Its return value is the length of the code.
        std::wstring code = L"stale";
        std::wstring params;
        EXPECT_EQ(definition.copyNameCode(&code), static_cast<int>(c.code.size()));
        EXPECT_EQ(code, c.code);
        // "S1;" has a semicolon with nothing after it and counts as having no parameters, which
        // the return value reports.
        EXPECT_EQ(definition.copyNameParams(&params) ? Text(params) : std::nullopt, c.params);
        EXPECT_EQ(definition.getShapeKind(), c.kind);
    }
}

TEST_F(OmRcBarDefinitionConstruction, TheShapeNumberNeedsANameCode) {
    OmRcBarDefinition definition;
    // Set before the first call, so the missing name is the one reason for the error. On failure
    // the output stays untouched at -1; on success it is shapeType, not anything read from the
    // name.
    definition.shapeType = 23;
    int number = -1;
    EXPECT_EQ(definition.getShapeNumber(&number), Acad::eNullObjectId);
    EXPECT_EQ(number, -1);
    definition.name = L"B;1";
    EXPECT_EQ(definition.getShapeNumber(&number), Acad::eOk);
    EXPECT_EQ(number, 23);
}

// Walking model space.

TEST_F(OmRcBarDefinitionConstruction, SpaceEntityIteratorWalksTheLiveEntitiesOfABlock) {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, drawing.db.blockTableId(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* modelSpace = nullptr;
    ASSERT_EQ(table->getAt(L"*Model_Space", modelSpace, AcDb::kForWrite), Acad::eOk);
    table->close();
    AcDbObjectId ids[3];
    for (AcDbObjectId& id : ids) {
        // Once appended, the line belongs to the database, so it is closed here and not deleted.
        auto* line = new AcDbLine(AcGePoint3d(), AcGePoint3d(1, 0, 0));
        ASSERT_EQ(modelSpace->appendAcDbEntity(id, line), Acad::eOk);
        // The middle line is erased after it was appended, so the block still holds its record and
        // the walk has to step over it.
        if (&id == &ids[1])
            line->erase();
        line->close();
    }
    // The block has to be closed before the walk, because an object open for write cannot be
    // opened for reading.
    modelSpace->close();

    SpaceEntityIterator iterator;
    EXPECT_EQ(iterator.openStatus(), Acad::eOk);
    std::vector<AcDbObjectId> walked;
    AcDbObjectId id;
    // Stepping after each read is what moves the loop on; it ends when the iterator reports
    // eIteratorDone.
    while (iterator.getEntityId(&id, /*stepAfterwards=*/true) == Acad::eOk)
        walked.push_back(id);
    EXPECT_EQ(walked, (std::vector<AcDbObjectId>{ids[0], ids[2]}));
    EXPECT_TRUE(iterator.done());
    EXPECT_EQ(iterator.getEntityId(&id, false), Acad::eIteratorDone);

    // A failed open is kept as a status, not thrown, and the iterator then behaves like one that
    // has reached its end. Closing it, even twice, has to be harmless.
    SpaceEntityIterator missing(L"NoSuchBlock");
    EXPECT_EQ(missing.openStatus(), Acad::eKeyNotFound);
    EXPECT_TRUE(missing.done());
    EXPECT_EQ(missing.getEntityId(&id, true), Acad::eIteratorDone);
    missing.close();
    missing.close();
}

} // namespace
