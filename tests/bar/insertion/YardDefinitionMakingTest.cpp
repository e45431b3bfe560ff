// The yard copy of a new definition: its class, its base definition made
// or chosen with the user, and the bases it refuses.
#include "bar/insertion/DefinitionInsertion.h"

#include "bar/items/LMItemsList.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarYardDefinitionBinder.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpatial.h"
#include "core/DictionaryUtilities.h"
#include "host/db/AcDbObjectPointer.h"
#include "tests/support/RingFamilyFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

namespace omrc::test {
namespace {

/// What the position dialog was shown, and its answer.
struct PositionDialog {
    // Item numbers in the order of the candidate list; it stays empty when the dialog is not
    // called.
    std::vector<int> shown;
    // 0 chooses no candidate, so the requested number is kept.
    int answer = 0;
};

// Static because the exported dialog function cannot capture the fixture; SetUp resets it for each
// test.
PositionDialog& positionDialog() {
    static PositionDialog dialog;
    return dialog;
}

// Stands in for the dialog: it follows the linked list from its first node, notes each item number
// and gives the prepared answer. A null list would simply note nothing.
int selectPosition(HWND, LMItemsList* candidates) {
    for (const LMItemsList* node = candidates; node != nullptr; node = node->next())
        positionDialog().shown.push_back(node->itemNumber());
    return positionDialog().answer;
}

class YardDefinitionMakingTest : public RingFamilyTest {
protected:
    void SetUp() override {
        RingFamilyTest::SetUp();
        // Replaces the scripted dialog with one that records its candidates as numbers, which the
        // tests can compare directly.
        registerModule(L"OmRcBar.dll", {{"SelectLMPosNum", asExport(&selectPosition)}});
        positionDialog() = {};
    }

    // Bar and yard definitions are numbered in separate dictionaries, so the same number can name
    // one of each. The id is null when nothing is found.
    static AcDbObjectId filedAs(int number, const ACHAR* dictionary = L"OMRC_BAR_DICT") {
        AcDbObjectId id;
        getDefinitionIdByNumber(number, &id, dictionary);
        return id;
    }

    /// A base of `diameter` and first text "B500" filed under `item`.
    AcDbObjectId fileBase(const ACHAR* item, double diameter = 0.01) {
        // "900" is just the item of the pattern; the base is filed under `item`.
        auto plain = makeBar({{0, 0, 0}, {1, 0, 0}}, L"900");
        // Set before the base is built from the pattern, so the base takes this diameter over.
        plain->diameter = diameter;
        return file(std::make_unique<OmRcBarBaseDefinition>(*plain, item));
    }

    // Gathers the result and the three values makeYardDefinition writes. baseNumber goes in as the
    // requested number and comes back as the one used.
    struct Made {
        int result = 0;
        Adesk::Int32 baseNumber = 0;
        AcDbObjectId yardId;
        AcDbObjectId baseId;
    };

    static Made make(const OmRcBarDefinition& source, Adesk::Int32 baseNumber, bool makeBase,
                     double multiplier = 1.0, int count = 2) {
        Made made;
        made.baseNumber = baseNumber;
        made.result = makeYardDefinition(&source, &made.baseNumber, &made.yardId, &made.baseId,
                                         makeBase, multiplier, count);
        return made;
    }

    /// The count the base keeps for the yard definition; -1 when unlinked.
    static int countOf(AcDbObjectId baseId, AcDbObjectId yardId) {
        AcDbObjectPointer<OmRcBarBaseDefinition> base(baseId, AcDb::kForRead);
        for (const YardLink& link : base->getLinks())
            if (link.id == yardId)
                return link.count;
        // -1 cannot be mistaken for a real count and marks a yard definition the base does not
        // know.
        return -1;
    }
};

// One source of each class is copied in a drawing of its own. The base number 0 asks for a new
// base without any search for candidates, so base and yard copy are both filed under 0, each in
// its own dictionary.
TEST_F(YardDefinitionMakingTest, TheYardCopyTakesTheSourcesClassUnderANewBaseZero) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> source;
        AcRxClass* expected;
    };
    const auto straight = makeBar({{0, 0, 0}, {2, 0, 0}}, L"1");
    // Not const: rebuildGeometry changes the sources, and the unique_ptr members cannot be copied.
    Case cases[] = {
        {"spring", makeSpring(/*ringDiameter=*/400.0, {{50.0, 200.0}, {80.0, 400.0}}),
         OmRcBarYardDefinitionSpring::desc()},
        {"ring", makeRing(/*ringDiameter=*/400.0, 2.0 * std::numbers::pi),
         OmRcBarYardDefinitionRing::desc()},
        {"binder", std::make_unique<OmRcBarDefinitionBinder>(*straight, L"1"),
         OmRcBarYardDefinitionBinder::desc()},
        {"spatial", std::make_unique<OmRcBarDefinitionSpatial>(*straight, L"1"),
         OmRcBarYardDefinitionSpatial::desc()},
        {"plain", makeBar({{0, 0, 0}, {2, 0, 0}}, L"1"), OmRcBarYardDefinition::desc()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old drawing is destroyed before the new one is built. Assigning directly would
        // create the new one while the old one still exists.
        drawing.reset();
        drawing = std::make_unique<BarUsersDrawing>();
        c.source->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        const Made made = make(*c.source, /*baseNumber=*/0, /*makeBase=*/true);
        ASSERT_EQ(made.result, 1);
        EXPECT_TRUE(positionDialog().shown.empty()) << "no candidates looked for under 0";
        EXPECT_EQ(made.baseId, filedAs(0));
        EXPECT_EQ(made.yardId, filedAs(0, L"OMRC_YARD_DICT"));
        EXPECT_EQ(countOf(made.baseId, made.yardId), 2);
        AcDbObjectPointer<OmRcBarYardDefinition> yard(made.yardId, AcDb::kForRead);
        ASSERT_EQ(yard.openStatus(), Acad::eOk);
        // isA() gives the exact class, so a copy made as the plain yard class, from which a
        // special one may derive, would not pass.
        EXPECT_EQ(yard->isA(), c.expected);
        EXPECT_EQ(yard->getBaseDefinition(), made.baseId);
        // The cast gives null for the other four classes, so the section lists are compared for
        // the spring alone.
        if (const auto* spring = OmRcBarDefinitionSpring::cast(c.source.get())) {
            const auto* yardSpring = OmRcBarYardDefinitionSpring::cast(yard.object());
            EXPECT_EQ(yardSpring->copyFirstSectionList(), spring->copyFirstSectionList());
            EXPECT_EQ(yardSpring->copySecondSectionList(), spring->copySecondSectionList());
        }
    }
}

TEST_F(YardDefinitionMakingTest, ACandidateBaseIsOfferedAndTheAnswerChoosesTheBase) {
    const AcDbObjectId base4 = fileBase(L"4");
    // Differs from the source in diameter, so it must never turn up among the numbers shown.
    fileBase(L"6", /*diameter=*/0.012);
    const auto source = makeBar({{0, 0, 0}, {2, 0, 0}}, L"1");
    struct Case {
        const char* name;
        int requested;
        int answer;
        std::vector<int> shown;
        int baseNumber;
    };
    // A requested number that is itself a candidate is taken without a dialog. Asking for 9 shows
    // candidate 4 followed by the requested 9: answer 4 uses that base, answer 0 makes a new base
    // 9. The last row files 9, so it has to stay last for the other rows to see the same
    // candidates.
    const Case cases[] = {
        {"the requested base is a candidate", 4, 0, {}, 4},
        {"the candidate chosen", 9, 4, {4, 9}, 4},
        {"the requested number kept", 9, 0, {4, 9}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the recorded list and sets the answer in one step.
        positionDialog() = {{}, c.answer};
        const Made made =
            make(*source, c.requested, /*makeBase=*/true, /*multiplier=*/1.0, /*count=*/3);
        ASSERT_EQ(made.result, 1);
        EXPECT_EQ(positionDialog().shown, c.shown);
        EXPECT_EQ(made.baseNumber, c.baseNumber);
        EXPECT_EQ(made.baseId, filedAs(c.baseNumber));
        // The count belongs to the link between this base and this yard definition, so the base 4
        // used twice keeps a separate count of 3 for each copy.
        EXPECT_EQ(countOf(made.baseId, made.yardId), 3);
    }
    // Base 4 was linked to and not replaced by a new definition.
    EXPECT_EQ(filedAs(4), base4);
}

// An unsuitable definition under the requested number gives -2, an empty number gives -1 when no
// base may be made. The dialog's answer stays 0 throughout, so the requested number is not
// exchanged for the fitting base 4.
TEST_F(YardDefinitionMakingTest, ABaseOfAnotherItemOrKindIsRefused) {
    fileBase(L"4");
    const AcDbObjectId base6 = fileBase(L"6", /*diameter=*/0.012);
    file(makeBar({{0, 0, 0}, {3, 0, 0}}, L"7"));
    const auto source = makeBar({{0, 0, 0}, {2, 0, 0}}, L"1");
    struct Case {
        const char* name;
        int baseNumber;
        bool makeBase;
    };
    // A plain definition is refused under both settings of makeBase, since it is not a base that
    // could hold links.
    const Case cases[] = {
        {"a base of another diameter", 6, true},
        {"a plain definition, made", 7, true},
        {"a plain definition, named", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Made made = make(*source, c.baseNumber, c.makeBase);
        EXPECT_EQ(made.result, -2);
        EXPECT_TRUE(made.yardId.isNull());
    }
    // The refusal must come before the link is made, or base 6 would be left pointing to a yard
    // definition that was not kept.
    AcDbObjectPointer<OmRcBarBaseDefinition> base(base6, AcDb::kForRead);
    EXPECT_TRUE(base->getLinks().empty());
    EXPECT_EQ(make(*source, 8, /*makeBase=*/false).result, -1) << "nothing under 8";
}

TEST_F(YardDefinitionMakingTest, AMultiplierIsGivenToANewBaseFromNearOneUp) {
    const auto source = makeBar({{0, 0, 0}, {2, 0, 0}}, L"1");
    // Pairs of the multiplier given and the one kept: 0.5 is too far below one and leaves the base
    // at 1.0, while 0.9995 and 2.0 are stored as given.
    const double multipliers[][2] = {{0.5, 1.0}, {0.9995, 0.9995}, {2.0, 2.0}};
    int number = 20;
    for (const auto& [given, kept] : multipliers) {
        SCOPED_TRACE(given);
        // A new number in each round gives a new base. Bases from earlier rounds may be offered,
        // but the answer 0 keeps the requested number.
        const Made made = make(*source, number++, /*makeBase=*/true, given);
        ASSERT_EQ(made.result, 1);
        AcDbObjectPointer<OmRcBarBaseDefinition> base(made.baseId, AcDb::kForRead);
        EXPECT_EQ(base->getMultiplier(), kept);
    }
}

} // namespace
} // namespace omrc::test
