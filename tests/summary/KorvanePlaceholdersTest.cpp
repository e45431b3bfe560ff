// The summary's own label placeholders and its bookkeeping: exploded
// placements, accepted definition classes, relinking by item number and ids
// remapped by a copy.
#include "summary/Korvane.h"

#include "bar/definition/OmRcBarDefinition.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"
#include "core/DllArray.h"
#include "core/ProductRelease.h"
#include "core/UnitsAndInputs.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// The base module's number formats in a drawing in millimetres: a stored
/// length in drawing units with three decimals, lengths in a unit with three
/// decimals times the unit code. Counts are no lengths and never come out
/// of them.
class NumberFormats {
public:
    // The members are built in the order they are declared, so cache exists before it is
    // installed, and the module with the two exports is set up only once that cache is the
    // installed one.
    NumberFormats()
        : previous(DllArray::install(&cache)),
          module(baseModuleFileName(), {{"RozmerProNacteni", asExport(&number)},
                                        {"RozmerProNacteniC", asExport(&length)}}) {}
    // Runs before the members are destroyed, so the earlier cache is back in place before this one
    // goes away.
    ~NumberFormats() { DllArray::install(previous); }
    NumberFormats(const NumberFormats&) = delete;
    NumberFormats& operator=(const NumberFormats&) = delete;

private:
    // Turns a length in metres into millimetres, so 0.0125 reads 12.500. A count of 12 sent
    // through here would read 12000.000, which shows up in the tests that expect a bare 12.
    static Adesk::Int32 number(double* value, ACHAR* text, Adesk::Int32, Adesk::Int32) {
        std::swprintf(text, kUnitTextSize, L"%.3f", *value * 1000.0);
        return 1;
    }
    // Multiplying by the unit code lets a test read off which unit was asked for: 12.5 gives
    // 37.500 for code 3 and 50.000 for code 4.
    static Adesk::Int32 length(double* value, ACHAR* text, Adesk::Int32, Adesk::Int32 unit) {
        std::swprintf(text, kUnitTextSize, L"%.3f", *value * unit);
        return 1;
    }

    DllArray cache;
    DllArray* previous;
    ScopedInProcessModule module;
};

/// What the summary module's export was told.
struct Notified {
    int calls = 0;
    AcDbObjectId exploded;
    AcDbObjectIdArray placements;
};
// Global because the export is a plain function with nowhere to carry a test's state; a test that
// uses it has to reset it first.
Notified notified;

void recordExploded(const AcDbObjectId* exploded, const AcDbObjectIdArray* placements) {
    ++notified.calls;
    notified.exploded = *exploded;
    notified.placements = *placements;
}

class KorvanePlaceholdersTest : public testing::Test {
protected:
    KorvanePlaceholdersTest() {
        definitionId = drawing.fileDefinition(makeBar({{0, 0, 0}, {100, 0, 0}}, L"5"));
    }

    // Declared before the drawing, so the number formats are in place while the drawing is built
    // and until it is gone.
    NumberFormats formats;
    BarUsersDrawing drawing;
    AcDbObjectId definitionId;
};

TEST_F(KorvanePlaceholdersTest, TheCountTokensTakeTheTotalOrTheSumOfTheBarCounts) {
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    };
    // &T and &T1 both give the total 12, &T2 the sum 3 + 4 = 7. &T3 is not a token of its own, so
    // &T is replaced and the 3 stays, giving 123. &N and &P pass through unchanged.
    const Case cases[] = {
        {L"&N&P - &T ks", L"&N&P - 12 ks"},
        {L"&T1", L"12"},
        {L"&T2 bars", L"7 bars"},
        {L"&T3", L"123"},
        {L"a&T", L"a12"},
        {L"&T&T2&T1", L"12712"},
        {L"no count", L"no count"},
    };
    const Korvane summary;
    for (const Case& c : cases)
        EXPECT_EQ(summary.expandCountPlaceholders(c.text, 12.0, {2.0, 0.5}, {3, 4}), c.expected)
            << std::wstring(c.text);

    // A value that does not fit is cut at the text's limit.
    const std::wstring prefix(198, L'x');
    // 198 characters and the two of 12 make 200, one more than the 199 that fit, so only the 1
    // remains.
    EXPECT_EQ(summary.expandCountPlaceholders(prefix + L"&T", 12.0, {}, {}), prefix + L"1");
}

TEST_F(KorvanePlaceholdersTest, TheFormworkListsNeedMoreThanOneFormwork) {
    const Korvane summary;
    // Each multiplier is paired with the count at the same index: 2*3 and 0.5*3 are written out by
    // one expansion and worked out as 6 and 1.5 by the other.
    EXPECT_EQ(summary.expandLengthListPlaceholder(L"(&U)", {2.0, 0.5}, {3, 3}), L"(2*3+0.5*3)");
    EXPECT_EQ(summary.expandLengthProductPlaceholder(L"(&E)", {2.0, 0.5}, {3, 3}), L"(6+1.5)");
    // One formwork, or two multipliers with only one count, empties the token but keeps the text
    // around it.
    for (const auto& [multipliers, counts] :
         {std::pair<std::vector<double>, std::vector<int>>{{2.0}, {3}},
          std::pair<std::vector<double>, std::vector<int>>{{2.0, 1.0}, {3}}}) {
        EXPECT_EQ(summary.expandLengthListPlaceholder(L"(&U)", multipliers, counts), L"()");
        EXPECT_EQ(summary.expandLengthProductPlaceholder(L"(&E)", multipliers, counts), L"()");
    }

    // A long list stops at the text's limit.
    const std::vector<double> many(100, 2.0);
    const std::vector<int> counts(100, 3);
    // A hundred terms of 2*3 joined by 99 plus signs would be 399 characters; 199 are kept.
    const std::wstring value = summary.expandLengthListPlaceholder(L"&U", many, counts);
    EXPECT_EQ(value.size(), 199u);
    EXPECT_EQ(value.substr(0, 8), L"2*3+2*3+");
}

TEST_F(KorvanePlaceholdersTest, TheBarCountOfThePlacementsIsLeftOutForABaseDefinition) {
    const AcDbObjectId cut = drawing.addCut(drawing.addFormwork(1.0));
    Korvane summary;
    // Three bars here and two in the next row give the 5; the null id adds nothing and does not
    // stop the count.
    summary.referenceIds.append(drawing.addRow(definitionId, cut, {0, 0, 0}));
    summary.referenceIds.append(drawing.addRow(definitionId, cut, {0, 0}));
    summary.referenceIds.append(AcDbObjectId::kNull); // does not open
    EXPECT_EQ(summary.expandBarCountPlaceholder(L"&Nx&N"), L"5x5");
    summary.isBaseDefinition = true;
    // The token is still removed, so &Nx&N becomes x and not 5x5 or the raw text.
    EXPECT_EQ(summary.expandBarCountPlaceholder(L"&Nx&N"), L"x");
}

TEST_F(KorvanePlaceholdersTest, LengthTokensAreFoundKindByKind) {
    Korvane summary;
    EXPECT_EQ(summary.expandLengthPlaceholders(L"&L1"), L"&L1") << "neither variable nor base";

    summary.isBaseDefinition = true;
    summary.lengthInForms = 12.5;
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    };
    // The search goes by kind and not by place: &L1 is found before an &L2 that stands ahead of
    // it, and what was skipped is copied as text. In the first row the tokens already stand in the
    // search order, 1, 2, 4, 3, so all four are replaced, with unit codes 3, 1, 2 and 4.
    const Case cases[] = {
        {L"&L1|&L2|&L4|&L3", L"37.500|12.500|25.000|50.000"},
        // A later kind before an earlier one is copied unchanged.
        {L"&L2 a &L1", L"&L2 a 37.500"},
        {L"&L3 &L4", L"&L3 25.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summary.expandLengthPlaceholders(c.text), c.expected) << std::wstring(c.text);

    int kind = -1;
    // &L2 is found at 4 although &L3 starts at 0. Further down, a bare &L is no token, while a
    // bare &T is one.
    EXPECT_EQ(Korvane::findLengthToken(L"&L3 &L2", &kind), 4u);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(Korvane::findLengthToken(L"&L", &kind), std::wstring_view::npos);
    EXPECT_EQ(Korvane::findCountToken(L"x&T", &kind), 1u);
    EXPECT_EQ(kind, 0);
}

TEST_F(KorvanePlaceholdersTest, AnExplodedPlacementIsReplacedByTheNewOnesOfItsDefinition) {
    const AcDbObjectId otherId = drawing.fileDefinition(makeBar({{0, 0, 0}, {50, 0, 0}}, L"6"));
    const AcDbObjectId cut = drawing.addCut(drawing.addFormwork(1.0));
    const AcDbObjectId exploded = drawing.addRow(definitionId, cut, {0, 0});
    const AcDbObjectId kept = drawing.addRow(definitionId, cut, {0});
    const AcDbObjectId same = drawing.addRow(definitionId, cut, {0});
    // Belongs to another definition, so it has to be left out of the summary and out of the
    // notice, although the call lists it among the new ids.
    const AcDbObjectId foreign = drawing.addRow(otherId, cut, {0});

    notified = Notified{};
    ScopedInProcessModule module(L"Korvane.arx",
                                 {{"notifySummaryRfrExploded", asExport(&recordExploded)}});
    // The summary only looks the module up: it is loaded with the summary.
    const HMODULE loaded = LoadLibraryW(L"Korvane.arx");
    ASSERT_NE(loaded, nullptr);
    Korvane summary;
    summary.definitionId = definitionId;
    summary.referenceIds.append(kept);
    AcDbObjectIdArray newIds;
    newIds.append(same);
    newIds.append(foreign);

    EXPECT_FALSE(summary.onReferenceExploded(exploded, newIds)) << "not followed";
    EXPECT_EQ(notified.calls, 0);
    EXPECT_EQ(summary.referenceIds.length(), 1);

    summary.referenceIds.append(exploded);
    EXPECT_TRUE(summary.onReferenceExploded(exploded, newIds));
    ASSERT_EQ(summary.referenceIds.length(), 2);
    EXPECT_EQ(summary.referenceIds[0], kept);
    EXPECT_EQ(summary.referenceIds[1], same);
    EXPECT_EQ(notified.calls, 1);
    EXPECT_EQ(notified.exploded, exploded);
    ASSERT_EQ(notified.placements.length(), 1);
    EXPECT_EQ(notified.placements[0], same);
    FreeLibrary(loaded);
}

TEST_F(KorvanePlaceholdersTest, OnlyPlainDefinitionsAreSummarised) {
    const Korvane summary;
    EXPECT_FALSE(summary.canSummarize(nullptr));
    EXPECT_TRUE(summary.canSummarize(OmRcBarDefinition::desc()));
    EXPECT_TRUE(summary.canSummarize(OmRcBarBaseDefinition::desc()));
    for (AcRxClass* refused : {OmRcBarYardDefinition::desc(), OmRcBarDefinitionRing::desc(),
                               OmRcBarDefinitionSpring::desc(), OmRcBarDefinitionSpatial::desc()})
        EXPECT_FALSE(summary.canSummarize(refused)) << refused->name();
}

TEST_F(KorvanePlaceholdersTest, ARelinkTakesTheSameNumberedDefinitionThatListsTheSummary) {
    AcDbObjectId dictionaryId;
    {
        AcDbDictionary* named = nullptr;
        ASSERT_EQ(drawing.db.getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(named->getAt(L"OMRC_BAR_DICT", dictionaryId), Acad::eOk);
        named->close();
    }
    struct Case {
        const wchar_t* item;
        bool listed;
        bool relinked;
    };
    // The first row has the number 5 and is listed. The second has the number but a summary the
    // definition does not list, the third is listed but carries number 0, so each of these two
    // fails on one condition.
    const Case cases[] = {
        {L"5", true, true},
        {L"5", false, false},
        {L"0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(c.item) << " listed " << c.listed);
        // The erased definition: once filed under the same number.
        const std::unique_ptr<OmRcBarDefinition> erased = makeBar({{0, 0, 0}, {100, 0, 0}}, c.item);
        // The erased definition is never filed in the drawing here; its owner id is what ties it
        // to the bar dictionary.
        erased->setOwnerId(dictionaryId);
        const AcDbObjectId summaryId =
            c.listed ? drawing.addSummary(definitionId) : appendToModelSpace(new Korvane());
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
        ASSERT_EQ(summary.openStatus(), Acad::eOk);
        EXPECT_EQ(summary->relinkToSameNumberedDefinition(erased.get()), c.relinked);
        // 11 is the bits 1, 2 and 8 together, expected whether or not a definition was found.
        EXPECT_EQ(summary->updateFlags, 11u);
        EXPECT_EQ(summary->definitionId, c.relinked ? definitionId : AcDbObjectId::kNull);
    }
}

TEST_F(KorvanePlaceholdersTest, ACopyRemapsTheClonedIds) {
    const AcDbObjectId a = drawing.addFormwork(1.0);
    const AcDbObjectId b = drawing.addFormwork(1.0);
    const AcDbObjectId c = drawing.addFormwork(1.0);
    const AcDbObjectId copyOfA = drawing.addFormwork(1.0);
    const AcDbObjectId copyOfC = drawing.addFormwork(1.0);
    AcDbIdMapping mapping;
    mapping.assign(AcDbIdPair(a, copyOfA, /*isCloned=*/true));
    // If the cloned mark were ignored, b would turn into c. It has to stay b, since c is another
    // existing object and no copy made of b.
    mapping.assign(AcDbIdPair(b, c, /*isCloned=*/false)); // known, not cloned
    mapping.assign(AcDbIdPair(c, copyOfC, /*isCloned=*/true));

    Korvane summary;
    summary.referenceIds.append(a);
    summary.referenceIds.append(b);
    summary.formworkIds.append(c);
    summary.sourceId = b;
    // A null answer means the source was not cloned: b is in the map, but not as a copy. Once the
    // source is c, the same call answers its copy.
    EXPECT_TRUE(summary.remapIds(mapping).isNull());
    EXPECT_EQ(summary.sourceId, b);
    ASSERT_EQ(summary.referenceIds.length(), 2);
    EXPECT_EQ(summary.referenceIds[0], copyOfA);
    EXPECT_EQ(summary.referenceIds[1], b);
    EXPECT_EQ(summary.formworkIds[0], copyOfC);

    summary.sourceId = c;
    EXPECT_EQ(summary.remapIds(mapping), copyOfC);
    EXPECT_EQ(summary.sourceId, copyOfC);
}

} // namespace
