// The search for an equal definition in the drawing, for plain and variable
// bars, the entries it never reports, and how it follows the drawing's
// changes between searches.
#include "bar/definition/OmRcBarDefinition.h"

#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"

#include "host/db/UndoRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace omrc::test {
namespace {

// An L of two legs, the first 1 long along x and the second `leg` long along y. The tests vary
// `leg` to get another shape and `text1` to get another text. The item tells entries apart but
// does not count in the comparison: a probe "9" equals a filed "3".
std::unique_ptr<OmRcBarDefinition> makeL(const ACHAR* item, const ACHAR* text1, double leg = 0.8) {
    return makeBar({{0, 0, 0}, {1, 0, 0}, {1, leg, 0}}, item, text1);
}

TEST(OmRcBarDefinitionEquality, ADefinitionAloneFindsNothing) {
    BarUsersDrawing drawing;
    // The definition that searches is itself filed here, so the search meets its own entry and has
    // to pass over it. With nothing to report it leaves the item string as the caller set it.
    const AcDbObjectId id = drawing.fileDefinition(makeL(L"1", L"B500"));
    OpenDefinition definition(id);
    std::wstring item = L"untouched";
    EXPECT_EQ(definition->findEqualDefinition(&item, nullptr, nullptr), Acad::eOk);
    EXPECT_EQ(item, L"untouched");
}

// The candidates are compared in key order, whatever order they were filed
// in: "5" is filed first, but "3" comes before it.
TEST(OmRcBarDefinitionEquality, ReportsTheSameTextWith26AndAnotherTextWith39) {
    BarUsersDrawing drawing;
    drawing.fileDefinition(makeL(L"5", L"B500"));
    drawing.fileDefinition(makeL(L"2", L"B420"));
    const AcDbObjectId sameText = drawing.fileDefinition(makeL(L"3", L"B500"));
    drawing.fileDefinition(makeL(L"4", L"B500", /*leg=*/0.9));
    // The probe is never filed, so each hit can only come from the four entries above.
    auto probe = makeL(L"9", L"B500");

    std::wstring item;
    AcDbObjectId equalId;
    EXPECT_EQ(probe->findEqualDefinition(&item, &equalId, nullptr), Acad::eEqualExists);
    EXPECT_EQ(equalId, sameText);
    EXPECT_EQ(item, L"3");

    // No entry has the text B600. "2", "3" and "5" pass the shape test and fail on the text, while
    // "4" with its 0.9 leg fails on the shape. The item still holds "3" from the first search, so
    // reading "5" shows that it was written again, and the id stays null because no entry is fully
    // equal.
    auto otherText = makeL(L"9", L"B600");
    AcDbObjectId untouched;
    EXPECT_EQ(otherText->findEqualDefinition(&item, &untouched, nullptr),
              Acad::eEqualShapeOtherText);
    EXPECT_TRUE(untouched.isNull());
    EXPECT_EQ(item, L"5"); // the last candidate that passed the shape test
}

TEST(OmRcBarDefinitionEquality, NeverReportsATemporaryOrAVariableEntry) {
    BarUsersDrawing drawing;
    // Shape and text are the probe's own, so only the item "0" can keep this entry from being
    // reported.
    drawing.fileDefinition(makeL(L"0", L"B500"));
    auto variable = makeL(L"5", L"B500");
    // The flag alone makes the entry variable here; it gets no variants. Without the flag this
    // entry would equal the probe.
    variable->variable = 1;
    drawing.fileDefinition(std::move(variable));
    auto probe = makeL(L"9", L"B500");
    EXPECT_EQ(probe->findEqualDefinition(nullptr, nullptr, nullptr), Acad::eOk);
}

TEST(OmRcBarDefinitionEquality, VariableSearchFindsVariantsInTheSameOrReversedOrder) {
    struct Case {
        const char* name;
        // One offset for each variant, in the order in which they are added to the filed
        // definition.
        std::initializer_list<AcGeVector3d> filed;
        bool reversed;
    };
    const Case cases[] = {
        {"SameOrder", {{0, 0.1, 0}, {0, 0.2, 0}}, false},
        {"ReversedOrder", {{0, 0.2, 0}, {0, 0.1, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarUsersDrawing drawing;
        auto filed = makeL(L"5", L"B500");
        addVariantsMoving(*filed, /*vertex=*/2, c.filed);
        const AcDbObjectId filedId = drawing.fileDefinition(std::move(filed));
        auto probe = makeL(L"9", L"B500");
        // The probe's order is fixed at 0.1, then 0.2, and only the filed order changes from case
        // to case. Filed as 0.2, then 0.1, the same two variants match back to front.
        addVariantsMoving(*probe, /*vertex=*/2, {{0, 0.1, 0}, {0, 0.2, 0}});

        // Starts as the opposite of the expected answer, so a search that never writes it fails
        // the test.
        bool reversed = !c.reversed;
        AcDbObjectId equalId;
        EXPECT_EQ(probe->findEqualVariableDefinition(nullptr, &equalId, nullptr, &reversed),
                  Acad::eEqualExists);
        EXPECT_EQ(equalId, filedId);
        EXPECT_EQ(reversed, c.reversed);
    }
}

TEST(OmRcBarDefinitionEquality, VariableSearchOfAPlainDefinitionDoesNotLookAtTheDrawing) {
    // The drawing has no bar dictionary: a search that opened it would show
    // the error box and answer 123.
    BarDrawing drawing;
    auto probe = makeDefinition({{0, 0, 0}, {1, 0, 0}});
    // Starts true so that the false below must have been written, even though the search refuses
    // the definition.
    bool reversed = true;
    EXPECT_EQ(probe->findEqualVariableDefinition(nullptr, nullptr, nullptr, &reversed),
              Acad::eInvalidInput);
    EXPECT_FALSE(reversed);
}

// The search looks definitions up by their shape: a definition filed,
// reshaped (once, or away and back), given another diameter, erased,
// unerased or put back by UNDO after one search is found, or no longer
// found, by the next as the drawing then stands.
TEST(OmRcBarDefinitionEquality, TheSearchFollowsTheDrawingBetweenSearches) {
    using Change = std::function<void(BarUsersDrawing&, AcDbObjectId)>;
    const auto reshape = [](double leg) {
        return [leg](BarUsersDrawing&, AcDbObjectId id) {
            OpenDefinition definition(id);
            // Comes before the field is written, because undo has to record the state from before
            // the change.
            definition->assertWriteEnabled();
            // The new chain is taken out of a throwaway definition. The rebuild has to follow, as
            // the geometry derived from the vertices is still that of the old chain.
            definition->vertices = std::move(makeL(L"1", L"B500", leg)->vertices);
            definition->rebuildGeometry(/*check=*/true, /*lengthsOnly=*/false);
        };
    };
    const auto rediameter = [](double diameter) {
        return [diameter](BarUsersDrawing&, AcDbObjectId id) {
            OpenDefinition definition(id);
            definition->assertWriteEnabled();
            definition->diameter = diameter;
        };
    };
    // Each call builds a new probe with a 0.8 leg that is not filed, so nothing can carry over in
    // the probe from one search to the next.
    const auto probeFinds = [](Acad::ErrorStatus expected) {
        EXPECT_EQ(makeL(L"9", L"B500")->findEqualDefinition(nullptr, nullptr, nullptr), expected);
    };
    struct Case {
        const char* name;
        // With 0.8 the filed definition equals the probe before the change, with 0.9 it does not.
        double filedLeg;
        Change change;
        Acad::ErrorStatus after;
    };
    const Case cases[] = {
        {"ReshapedToTheProbe", 0.9, reshape(0.8), Acad::eEqualExists},
        {"ReshapedAway", 0.8, reshape(0.9), Acad::eOk},
        {"AnEqualOneFiledBeside", 0.9,
         [](BarUsersDrawing& drawing, AcDbObjectId) {
             drawing.fileDefinition(makeL(L"2", L"B500"));
         },
         Acad::eEqualExists},
        {"GivenAnotherDiameter", 0.8, rediameter(0.012), Acad::eOk},
        {"GivenTheProbesDiameterBack", 0.8,
         [&](BarUsersDrawing& drawing, AcDbObjectId id) {
             rediameter(0.012)(drawing, id);
             // A search in between makes sure the changed state has been seen, so the way back
             // must be noticed as a change of its own.
             probeFinds(Acad::eOk);
             rediameter(0.01)(drawing, id);
         },
         Acad::eEqualExists},
        {"ReshapedAwayAndBack", 0.8,
         [&](BarUsersDrawing& drawing, AcDbObjectId id) {
             // No search runs between the two reshapes, so the next one meets both changes at
             // once.
             reshape(0.9)(drawing, id);
             reshape(0.8)(drawing, id);
         },
         Acad::eEqualExists},
        {"Erased", 0.8, [](BarUsersDrawing& drawing, AcDbObjectId id) { drawing.erase(id); },
         Acad::eOk},
        {"ErasedAndUnerased", 0.8,
         [&](BarUsersDrawing& drawing, AcDbObjectId id) {
             drawing.erase(id);
             probeFinds(Acad::eOk);
             drawing.erase(id, /*erasing=*/false);
         },
         Acad::eEqualExists},
        {"ReshapeUndone", 0.8,
         [&](BarUsersDrawing& drawing, AcDbObjectId id) {
             UndoRecorder& recorder = UndoRecorder::instance();
             // The group holds the reshape alone. The filing came before it, so undoing one group
             // brings back the 0.8 leg and leaves the definition in the drawing.
             recorder.beginGroup(&drawing.db, L"RESHAPE");
             reshape(0.9)(drawing, id);
             recorder.endGroup();
             probeFinds(Acad::eOk);
             recorder.undo(&drawing.db, /*count=*/1);
         },
         Acad::eEqualExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarUsersDrawing drawing;
        const AcDbObjectId filed = drawing.fileDefinition(makeL(L"1", L"B500", c.filedLeg));
        // This first search has to come before the change: only then could the second answer from
        // an outdated lookup. The exact comparison with 0.8 holds because the cases use the same
        // literal.
        probeFinds(c.filedLeg == 0.8 ? Acad::eEqualExists : Acad::eOk);
        c.change(drawing, filed);
        probeFinds(c.after);
    }
}

} // namespace
} // namespace omrc::test
