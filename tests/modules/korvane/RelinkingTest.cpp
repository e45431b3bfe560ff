// Relinking placements to another definition: the replacement offered in the
// dialog library's "showDlgReplaceAll" and carried out when it is confirmed.
#include "modules/korvane/Relinking.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "host/win/ModuleTestHook.h"
#include "host/win/WinUser.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>

namespace {

using namespace omrc::test;

/// The in-process dialog: what it was shown, and what it answers and leaves
/// in the matrix.
struct ReplaceDialog {
    // These are static because the library exports show as a plain function, which has no object
    // to carry its state.
    static inline int answer = 1;
    static inline AcGeMatrix3d chosen;
    static inline std::vector<std::pair<std::wstring, std::wstring>> shown;

    // Records the pair with the old name first, and leaves chosen in the caller's matrix whatever
    // the answer is. A cancelled dialog therefore still hands back a turn, which the caller must
    // then ignore.
    static Adesk::Int32 show(HWND, const ACHAR* oldItem, const ACHAR* newItem,
                             AcGeMatrix3d* transform) {
        shown.emplace_back(oldItem, newItem);
        // Has to come before the assignment below, which overwrites what the caller passed in.
        EXPECT_EQ(*transform, AcGeMatrix3d::kIdentity) << "the identity on entry";
        *transform = chosen;
        return answer;
    }
};

class RelinkingTest : public KorvaneModuleTest {
protected:
    // The dialog's state is static and outlives a test, so it is put back each time. Tests that
    // set no answer of their own rely on the 1 given here.
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        ReplaceDialog::answer = 1;
        ReplaceDialog::chosen = AcGeMatrix3d::kIdentity;
        ReplaceDialog::shown.clear();
    }

    // Held in an optional so that a test can take the library away, or put one without the dialog
    // in its place.
    std::optional<ScopedInProcessModule> dialogs{
        std::in_place, L"Korvane.dll",
        ModuleTable::Exports{{"showDlgReplaceAll", asExport(&ReplaceDialog::show)}}};
};

// Each pass replaces one definition by another and checks the result from every side: the value
// returned, the names shown, the definition and matrix of the placements, and what the summaries
// were told.
TEST_F(RelinkingTest, MovesThePlacementsOfTheOldDefinitionWhenConfirmed) {
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis);
    // The row's spacing passes the bar's maximum: whether to use it anyway is
    // asked before anything moves, and No keeps every placement where it is,
    // which the answer 0 says.
    const struct {
        const char* name;
        int answer;
        AcGeMatrix3d chosen;
        // The cancelled case has IDYES here, so that the dialog's answer alone can be what keeps
        // the placements.
        int spacingAnswer;
        // True only where the dialog answers 1 and the spacing is accepted as well.
        bool moves;
    } cases[] = {
        {"cancelled", 0, turn, IDYES, false},
        {"confirmed at the identity", 1, AcGeMatrix3d::kIdentity, IDYES, true},
        {"confirmed with a turn", 1, turn, IDYES, true},
        {"confirmed, the row's spacing refused", 1, turn, IDNO, false},
    };
    // The drawing is kept from case to case, so each pass takes three new numbers: 11, 12 and 13
    // first, then 14, 15 and 16.
    int items = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring oldItem = std::to_wstring(++items);
        const std::wstring newItem = std::to_wstring(++items);
        const AcDbObjectId oldBar = fileBar(oldItem.c_str());
        const AcDbObjectId newBar = fileBar(newItem.c_str());
        const AcDbObjectId other = fileBar(std::to_wstring(++items).c_str());
        const AcDbObjectId single = drawing.addPlacement(oldBar, cutId, {50, 20, 0});
        const AcDbObjectId row = drawing.addRow(oldBar, cutId, {0, 0});
        // Belongs to a third definition and has to keep it in every case, even when the others
        // move.
        const AcDbObjectId foreign = drawing.addPlacement(other, cutId);
        // Two summaries of the old definition check that the news does not stop at the first one.
        // The summary of the new definition must hear nothing.
        const AcDbObjectId first = addRecordingSummary(oldBar);
        const AcDbObjectId second = addRecordingSummary(oldBar);
        const AcDbObjectId ofNew = addRecordingSummary(newBar);
        // Read before the replacement, because the expected matrix is built on it.
        const AcGeMatrix3d before = barPlacementOf(single);
        ReplaceDialog::answer = c.answer;
        ReplaceDialog::chosen = c.chosen;
        ReplaceDialog::shown.clear();

        InProcessBaseModule::messageAnswer = c.spacingAnswer;
        // The new definition is passed first, while the dialog is shown the old name first. In the
        // last case the dialog answers 1, but the refused spacing turns the result into 0.
        EXPECT_EQ(replaceAllItems(&newBar, &oldBar), c.moves ? c.answer : 0);
        EXPECT_EQ(ReplaceDialog::shown,
                  (std::vector<std::pair<std::wstring, std::wstring>>{{oldItem, newItem}}));
        const AcDbObjectId switched = c.moves ? newBar : oldBar;
        EXPECT_EQ(definitionOf(single), switched);
        EXPECT_EQ(definitionOf(row), switched);
        EXPECT_EQ(definitionOf(foreign), other);
        // Both definitions have the same placement matrix: T is the dialog's.
        EXPECT_TRUE(barPlacementOf(single).isEqualTo(c.moves ? before * c.chosen : before));
        const std::vector<std::pair<Adesk::Int32, AcGeMatrix3d>> told =
            c.moves ? std::vector<std::pair<Adesk::Int32, AcGeMatrix3d>>{{1, c.chosen}}
                    : std::vector<std::pair<Adesk::Int32, AcGeMatrix3d>>{};
        for (const AcDbObjectId summary : {first, second}) {
            const auto heard = toldOf(summary);
            // Asserted rather than expected, because heard[0] below must not be read from an empty
            // list.
            ASSERT_EQ(heard.size(), told.size());
            if (!told.empty()) {
                EXPECT_EQ(heard[0].first, 1);
                EXPECT_TRUE(heard[0].second.isEqualTo(c.chosen));
            }
        }
        EXPECT_TRUE(toldOf(ofNew).empty());
    }
}

// No placement is filed here, and the summary of the old definition is told the transform all the
// same.
TEST_F(RelinkingTest, TheTransformTakesTheNewShapeIntoTheOldFrame) {
    // Mo moves by (10, 0, 0), Mn by (0, 5, 0); T = Mo^-1 x M x Mn.
    const AcGeMatrix3d oldFrame = AcGeMatrix3d::translation({10, 0, 0});
    const AcGeMatrix3d newFrame = AcGeMatrix3d::translation({0, 5, 0});
    const AcDbObjectId oldBar =
        fileBar(L"21", [&](OmRcBarDefinition& d) { d.placement = oldFrame; });
    const AcDbObjectId newBar =
        fileBar(L"22", [&](OmRcBarDefinition& d) { d.placement = newFrame; });
    const AcDbObjectId summary = addRecordingSummary(oldBar);
    // A half turn does not commute with the two shifts, so factors in the wrong order show. The
    // origin goes to (0, 5, 0), then to (0, -5, 0), and ends at (-10, -5, 0).
    ReplaceDialog::chosen = AcGeMatrix3d::rotation(std::numbers::pi, AcGeVector3d::kZAxis);
    ASSERT_EQ(replaceAllItems(&newBar, &oldBar), 1);
    const auto told = toldOf(summary);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].second.isEqualTo(oldFrame.inverse() * ReplaceDialog::chosen * newFrame));
}

// Calls the relinking step directly, without the dialog. Handling the second entry too would apply
// the quarter turn twice and leave the placement at a half turn.
TEST_F(RelinkingTest, APlacementListedTwiceMovesOnce) {
    const AcDbObjectId oldBar = fileBar(L"31");
    const AcDbObjectId newBar = fileBar(L"32");
    const AcDbObjectId placement = drawing.addPlacement(oldBar, cutId, {5, 5, 0});
    const AcGeMatrix3d before = barPlacementOf(placement);
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis);
    AcDbObjectIdArray twice;
    twice.append(placement);
    twice.append(placement);
    relinkReferences(twice, turn, &newBar, &oldBar);
    EXPECT_EQ(definitionOf(placement), newBar);
    EXPECT_TRUE(barPlacementOf(placement).isEqualTo(before * turn));
}

// The unusable definition is tried on either side, as the old one and as the new one, and then an
// object of another class is given as the old one.
TEST_F(RelinkingTest, AMissingPieceAnswersMinusOneAndChangesNothing) {
    const AcDbObjectId oldBar = fileBar(L"41");
    const AcDbObjectId newBar = fileBar(L"42");
    const AcDbObjectId unnamed = drawing.addDefinition(makeBar({{0, 0, 0}, {1, 0, 0}}, L"", L""));
    const AcDbObjectId placement = drawing.addPlacement(oldBar, cutId);
    EXPECT_EQ(replaceAllItems(&newBar, &unnamed), -1);
    EXPECT_EQ(replaceAllItems(&unnamed, &oldBar), -1);
    EXPECT_EQ(replaceAllItems(&newBar, &cutId), -1) << "no bar definition";
    // These refusals are silent and come before the dialog is opened, so the returned -1 is the
    // only sign of them.
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(ReplaceDialog::shown.empty());
    EXPECT_EQ(definitionOf(placement), oldBar);
}

// Both passes share one placement, which works because neither may move it.
TEST_F(RelinkingTest, AMissingDialogLibraryOrDialogIsShownAndAnswersMinusOne) {
    const AcDbObjectId oldBar = fileBar(L"51");
    const AcDbObjectId newBar = fileBar(L"52");
    const AcDbObjectId placement = drawing.addPlacement(oldBar, cutId);
    const struct {
        const char* name;
        bool hasLibrary;
        const wchar_t* message;
    } cases[] = {
        {"no library", false, L"The library cannot be loaded: Korvane.dll"},
        {"no dialog", true, L"A dialog function is missing in Korvane.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's library goes in both passes. The second then registers an empty one under
        // the same name, so that loading succeeds and only the search for the function fails.
        dialogs.reset();
        if (c.hasLibrary)
            dialogs.emplace(L"Korvane.dll", ModuleTable::Exports{});
        // Messages pile up across passes, and the comparison below demands exactly one.
        InProcessBaseModule::messages.clear();
        EXPECT_EQ(replaceAllItems(&newBar, &oldBar), -1);
        EXPECT_EQ(messages(),
                  (std::vector<std::pair<std::wstring, unsigned>>{{c.message, MB_ICONERROR}}));
        EXPECT_EQ(definitionOf(placement), oldBar);
    }
}

} // namespace
