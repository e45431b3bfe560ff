// Expanding templates for described objects: the values they answer, their
// formatting, the bar count groups, the running command's say, and a row
// dimension brought up to date before it is described.
#include "description/DescriptionTemplate.h"

#include "bar/placement/OmRcBarReference.h"
#include "cuts/OmRcBarRowCut.h"
#include "description/OmShBarDescription.h"
#include "description/OmShBarRowDimension.h"
#include "fuzz/TestDescription.h"
#include "tests/support/BarUsers.h"
#include "tests/support/CutDrawing.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// A described object that answers the placeholder codes it was given.
class AnsweringEntity : public TestDescription {
public:
    // The keys are value codes, not the letters of a template: &N asks for 2, &S for 6 and &D1 for
    // 7.
    std::map<unsigned, std::wstring> answers;
    // Returning 1 means no answer and leaves the text pointer untouched. With 0 the caller
    // receives an array from new[] and has to release it with delete[].
    Adesk::Int32 getPlaceholderValue(unsigned int valueCode, ACHAR** text) override {
        const auto found = answers.find(valueCode);
        if (found == answers.end())
            return 1;
        *text = new ACHAR[found->second.size() + 1];
        std::wcscpy(*text, found->second.c_str());
        return 0;
    }
};

// The output starts as null and can stay null when nothing is produced, which is turned into an
// empty string here. The array form of unique_ptr matches the new[] behind the buffer.
std::wstring expanded(const wchar_t* templateText, AcDbObject* described,
                      OmShDescription* description = nullptr,
                      PlaceholderSpanArray* spans = nullptr) {
    ACHAR* output = nullptr;
    expandTemplate(templateText, &output, described, description, spans,
                   /*prefixOnlyWithCounts=*/false);
    const std::unique_ptr<ACHAR[]> owned(output);
    return owned != nullptr ? std::wstring(owned.get()) : std::wstring();
}

class TemplateExpansionTest : public CutTest {
protected:
    // The base sets up its drawing first; the test description's class is registered before any
    // test creates one.
    void SetUp() override {
        CutTest::SetUp();
        registerTestDescription();
    }
    // The variable is shared by all tests, and a command name left in it would change how later
    // templates expand.
    void TearDown() override { hostVariables().set(L"CMDNAMES", std::wstring()); }
};

TEST_F(TemplateExpansionTest, PlaceholdersTakeTheDescribedValuesFormattedByKind) {
    // An unknown letter gives "?" and then the letter itself, and a lone & at the end gives "?".
    // &D needs a digit after it, while &T takes only 1 or 2 as part of its code, so "&T3" is the
    // value 7 followed by a literal 3. Leading spaces are dropped. For &A1, 0.15-0.2 becomes
    // 150-200 and equal ends become one number, but the minus of -5 is a sign. &T rounds 12.25 up
    // to 13, yet 12.0000001 stays 12.
    const struct {
        const wchar_t* templateText;
        std::map<unsigned, std::wstring> answers;
        const wchar_t* expected;
    } cases[] = {
        {L"&N&P&S&D1", {{2, L"4"}, {6, L"B500"}, {7, L"0.012"}}, L"4%%cB50012"},
        {L"&X", {}, L"?X"},
        {L"ab&", {}, L"ab?"},
        {L"&Dx", {{7, L"0.012"}}, L"?x"},
        {L"&T3", {{5, L"7"}}, L"73"},
        {L"&T1/&T2", {{10, L"1"}, {11, L"2"}}, L"1/2"},
        {L"   ", {}, L""},
        {L"  a b", {}, L"a b"},
        {L"&A1", {{3, L"0.15-0.2"}}, L"150-200"},
        {L"&A1", {{3, L"0.2-0.2"}}, L"200"},
        {L"&A1", {{3, L"-5"}}, L"-5000"},
        {L"&T", {{5, L"12.0000001"}}, L"12"},
        {L"&T", {{5, L"12.5"}}, L"13"},
        {L"&T", {{5, L"12.25"}}, L"13"},
        {L"&L1", {{8, L"1e8"}}, L"0"},
        {L"&L2 m", {{8, L"2.5"}}, L"2.5 m"},
        {L"&I &F", {{1, L"7a"}, {4, L"2.500"}}, L"7a 2.5"},
        // Unanswered codes show "?"; the diameter symbol needs no answer.
        {L"&B&P&N", {}, L"?%%c?"},
    };
    for (const auto& c : cases) {
        AnsweringEntity described;
        described.answers = c.answers;
        EXPECT_EQ(expanded(c.templateText, &described), c.expected) << c.templateText;
    }
}

TEST_F(TemplateExpansionTest, TheDescriptionAnswersWhatTheDescribedObjectDoesNot) {
    AnsweringEntity described;
    described.answers = {{6, L"B500"}};
    AnsweringEntity description;
    // Its answer "never" for code 6 must not appear: the description is asked only for codes the
    // described object leaves open, here 9.
    description.answers = {{6, L"never"}, {9, L"3"}};
    PlaceholderSpanArray spans;
    EXPECT_EQ(expanded(L"x&S/&B&Q", &described, &description, &spans), L"xB500/3?Q");
    // Spans count characters of the output and include both ends: B500 fills 1 to 4, the slash is
    // at 5 and the 3 at 6. The unknown &Q leaves text but no span.
    ASSERT_EQ(spans.length(), 2);
    EXPECT_EQ(spans[0].code, 6);
    EXPECT_EQ(spans[0].start, 1);
    EXPECT_EQ(spans[0].end, 4);
    EXPECT_EQ(spans[1].code, 9);
    EXPECT_EQ(spans[1].start, 6);
    EXPECT_EQ(spans[1].end, 6);
}

// The result has 3 x 2000 + 1 + 2 = 6003 characters, so a working buffer of fixed size, or a
// literal cut off between two placeholders, would show up here.
TEST_F(TemplateExpansionTest, ALongLiteralWithPlaceholdersExpandsWhole) {
    const std::wstring literal(2000, L'x');
    const std::wstring templateText = literal + L"&N" + literal + L"&D1" + literal;
    AnsweringEntity described;
    described.answers = {{2, L"4"}, {7, L"0.012"}};
    EXPECT_EQ(expanded(templateText.c_str(), &described),
              literal + L"4" + literal + L"12" + literal);
}

// When repeating, each run of equal neighbours becomes one term: 5, 5 is 2x5 and a single 3 stays
// 3. Otherwise there is just one term: 4, 4, 4 gives 3x4, unequal groups give their sum, and 1, 1
// gives 2, not 2x1. Without groups the total counts only in the form that does not repeat; the
// other shows "?".
TEST(BarCountGroupsText, CountsOnceOrRepeatedly) {
    const struct {
        std::vector<int> groups;
        unsigned total;
        bool repeated;
        const wchar_t* expected;
    } cases[] = {
        {{5, 5, 3, 2, 2, 2}, 0, true, L"2x5+3+3x2"},
        {{4}, 0, true, L"4"},
        {{}, 6, true, L"?"},
        {{4, 4, 4}, 0, false, L"3x4"},
        {{4, 5}, 0, false, L"9"},
        {{1, 1}, 0, false, L"2"},
        {{7}, 0, false, L"7"},
        {{}, 1, false, L"1"},
    };
    for (const auto& c : cases) {
        AcArray<int> groups;
        for (int count : c.groups)
            groups.append(count);
        EXPECT_EQ(barCountGroupsText(groups, c.total, c.repeated), c.expected) << c.expected;
    }
}

TEST_F(TemplateExpansionTest, TheCountingCommandsDecideWhetherCountsRepeat) {
    // Each row sets the description's own choice against what the command demands. OMRCMUC turns
    // repeating on, the next four turn it off, and any other command, or none, leaves the own
    // choice in force.
    const struct {
        const wchar_t* command;
        bool ownChoice;
        bool expected;
    } cases[] = {
        {L"OMRCMUC", false, true},   {L"OMRCSUC", true, false}, {L"OMRCAUC", true, false},
        {L"OMRCBDESC", true, false}, {L"OMRCRDC", true, false}, {L"LINE", true, true},
        {L"", false, false},
    };
    for (const auto& c : cases) {
        hostVariables().set(L"CMDNAMES", std::wstring(c.command));
        OmShBarDescription description;
        description.countRepeated = c.ownChoice;
        EXPECT_EQ(expansionCountsRepeated(&description), c.expected) << c.command;
    }
    // With no description the answer is false even under the command that otherwise forces
    // repeating.
    hostVariables().set(L"CMDNAMES", std::wstring(L"OMRCMUC"));
    EXPECT_FALSE(expansionCountsRepeated(nullptr));
}

TEST_F(TemplateExpansionTest, ADescribedRowDimensionIsUpdatedFirstButNotWhileCopiedUnlinked) {
    const struct {
        const wchar_t* command;
        bool linked;
        bool updated;
    } cases[] = {
        {L"", false, true},       {L"COPY", false, false}, {L"MIRROR", false, false},
        {L"ARRAY", false, false}, {L"COPY", true, true},
    };
    for (const auto& c : cases) {
        hostVariables().set(L"CMDNAMES", std::wstring(c.command));
        OmShBarRowDimension dimension;
        // The update resets the scale to 1.0 even though the dimension has no cuts, so a remaining
        // 7.0 shows that no update ran.
        dimension.scale = 7.0;
        // Any entry makes the dimension linked; the view's id serves here, although it is not a
        // cut.
        if (c.linked)
            dimension.linkedCutList.append(viewId);
        // A dimension answers no value of its own.
        EXPECT_EQ(expanded(L"&N", &dimension), L"?");
        EXPECT_EQ(dimension.scale, c.updated ? 1.0 : 7.0) << c.command;
    }
}

TEST_F(TemplateExpansionTest, ABarCutByIdGivesItsItemAndOneBarWithoutADescription) {
    auto* cut =
        new OmRcBarCut(definitionId, placementId, formworkCutId, /*placementMatrix=*/nullptr,
                       AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    const AcDbObjectId cutId = appendToModelSpace(cut);
    const struct {
        AcDbObjectId id;
        bool openElsewhere;
        const wchar_t* expected;
    } cases[] = {
        {cutId, false, L"1: 1"},
        {cutId, true, L"1: 1"},
        {AcDbObjectId(), false, L"&I: &N"},
    };
    for (const auto& c : cases) {
        // Held through a pointer so that the cut stays open for writing until this round ends,
        // while the expansion needs the same object.
        std::unique_ptr<AcDbObjectPointer<OmRcBarCut>> elsewhere;
        if (c.openElsewhere)
            elsewhere = std::make_unique<AcDbObjectPointer<OmRcBarCut>>(c.id, AcDb::kForWrite);
        ACHAR* output = nullptr;
        // Text already in the output tells appending from replacing: an expansion by a valid id
        // adds to "old", giving "old1: 1".
        appendText(&output, L"old");
        expandTemplateOf(L"&I: &N", &output, c.id, /*description=*/nullptr, /*spans=*/nullptr,
                         /*prefixOnlyWithCounts=*/false);
        // Ownership is taken only after the last call, since both calls may exchange the buffer
        // for a new one.
        const std::unique_ptr<ACHAR[]> owned(output);
        // For a null id the old text is gone and the template stands there unexpanded, so the
        // expected string has no "old" in front.
        EXPECT_STREQ(owned.get(),
                     c.id.isNull() ? c.expected : (std::wstring(L"old") + c.expected).c_str());
    }
}

TEST_F(TemplateExpansionTest, BarsPointedAtOfARowCutFallBackToItsPlacementsCount) {
    AcGeMatrix3d first;
    AcArray<AcGeMatrix3d*> matrices;
    // The row cut gets a single matrix, so a count taken from the cut itself would be 1 and not
    // the number of bars in the placement.
    matrices.append(&first);
    auto* rowCut =
        new OmRcBarRowCut(definitionId, placementId, formworkCutId, matrices, AcGePlane(),
                          AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
    const AcDbObjectId rowCutId = appendToModelSpace(rowCut);
    int placementBars = 0;
    {
        // The placement is closed again before the expansion has to read its count.
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        placementBars = placement->getBarCount(false);
    }
    AcDbObjectPointer<OmRcBarRowCut> cut(rowCutId, AcDb::kForRead);
    // No description is passed, so nothing says which bars are pointed at, and &B takes the
    // placement's count.
    EXPECT_EQ(expanded(L"&B/&X", cut.object()), std::to_wstring(placementBars) + L"/?X");
}

} // namespace
