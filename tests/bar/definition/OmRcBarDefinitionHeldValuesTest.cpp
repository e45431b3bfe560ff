// What the bar definitions and the item register can hold, as each class's
// statement says: a value a file, a dialog or a command could give one that
// no drawing can draw, save or read back is named in the user's words, and
// what a drawing holds answers nothing. A ring's sweep beyond a hundred
// turns costs the ring alone where it refused the whole file.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/items/OmRcBarItemsDef.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarYardDefinition.h"

#include "tests/support/BarDrawing.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/HostTestClasses.h"
#include "tests/support/RingFamilyFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// GoogleTest builds a new fixture object for each test, so nothing one test does to its drawing
// reaches the next.
class OmRcBarDefinitionHeldValues : public testing::Test {
protected:
    /// An L of item 7 and diameter 12 mm, which a drawing holds.
    static std::unique_ptr<OmRcBarDefinition> heldBar() {
        // Three points give two legs and one corner. The cases below rely on this: vertex 1 is the
        // corner that takes bend and arc values, and vertex 2 is the free end.
        auto bar = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
        bar->diameter = 0.012;
        bar->item = L"7";
        // The check proves the starting bar clean of faults, so a fault seen later comes from the
        // change a case makes. It is an EXPECT because an ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_EQ(bar->heldValueFault(), L"");
        return bar;
    }

    BarDrawing drawing;
};

TEST_F(OmRcBarDefinitionHeldValues, ABarNamesEachValueNoDrawingHolds) {
    struct Case {
        const char* what;
        std::function<void(OmRcBarDefinition&)> change;
        /// The fault; empty for a value a bar holds.
        std::wstring fault;
    };
    // Each row makes one change to a fresh held bar and gives the whole text expected. The wording
    // and the number format, such as 1e+300, are therefore part of what is tested.
    const Case cases[] = {
        {"a point equal to the one before",
         [](OmRcBarDefinition& bar) {
             // Vertex 1 stands at (1, 0, 0), so vertex 2 lands on it and the leg between them has
             // length 0.
             bar.vertices->at(2)->point = {1, 0, 0};
         },
         L"a point of its chain is the point before it again, a leg of no length"},
        {"a bend radius of -1",
         [](OmRcBarDefinition& bar) { bar.vertices->at(1)->bendRadius = -1; },
         L"its bend radius -1 is below 0"},
        {"a bend radius of 1e300",
         [](OmRcBarDefinition& bar) { bar.vertices->at(1)->bendRadius = 1e300; },
         L"its bend radius 1e+300 is beyond the drawing's reach"},
        // The binary form holds these flags as truth values and the
        // isolines in 16 bits: another number would read back otherwise.
        {"an arc start flag of -3",
         [](OmRcBarDefinition& bar) { bar.vertices->at(1)->arcStart = -3; },
         L"its arc start flag -3 is no flag, 0 or 1"},
        {"an isoline count of 70000", [](OmRcBarDefinition& bar) { bar.isolines = 70000; },
         L"its isoline count 70000 is not from 0 to 2047"},
        {"a data version of 7", [](OmRcBarDefinition& bar) { bar.dataVersion = 7; },
         L"its data version 7 is newer than this program reads"},
        {"a placement X axis of length 0",
         [](OmRcBarDefinition& bar) {
             // The Y and Z axes stay unit vectors, so the zero X axis is the one value at fault
             // and the one the text must name.
             bar.placement.setCoordSystem({}, AcGeVector3d(), AcGeVector3d::kYAxis,
                                          AcGeVector3d::kZAxis);
         },
         L"its placement X axis has no length"},
        {"an end length of 1e300", [](OmRcBarDefinition& bar) { bar.ends[1].length = 1e300; },
         L"its end length 1e+300 is beyond the drawing's reach"},
        {"a variant that moves a point beyond reach",
         [](OmRcBarDefinition& bar) {
             // The chain's own points must stay within reach, or the fault would name them and not
             // the variant. The second point differs in Y so that the two do not coincide.
             bar.vertices->at(1)->point = {1e149, 0, 0};
             bar.vertices->at(2)->point = {1e149, 1, 0};
             // The first variant moves nothing. The second takes vertex 1 to 1e149 + 9.5e149 =
             // 1.05e150, which is beyond reach although the point and the move are each smaller
             // than that.
             addVariantsMoving(bar, 1, {{0, 0, 0}, {9.5e149, 0, 0}});
         },
         L"a point of one of its variants is beyond the drawing's reach"},
        {"a variant of -1 bars",
         [](OmRcBarDefinition& bar) {
             // The variant must exist before its count can be changed. Its move of 0.1 is
             // harmless, which leaves the count as the one fault.
             addVariantsMoving(bar, 1, {{0, 0.1, 0}});
             (*bar.variants)[0]->quantity = -1;
         },
         L"its variant's bar count -1 is not from 0 to 2147483647"},
        // What a bar holds: a sharp bend, a chain that closes on its first
        // point, no chain at all, variants within reach.
        {"a bend radius of 0", [](OmRcBarDefinition& bar) { bar.vertices->at(1)->bendRadius = 0; },
         L""},
        {"a closed chain",
         [](OmRcBarDefinition& bar) {
             // The new vertex repeats the first point, while the point just before it is (1, 1,
             // 0). The rule on equal points compares neighbours along the chain, so closing the
             // chain is no fault.
             bar.vertices->append(new OmRcBarVertex({0, 0, 0}));
         },
         L""},
        {"no chain", [](OmRcBarDefinition& bar) { bar.vertices->clear(); }, L""},
        {"variants",
         [](OmRcBarDefinition& bar) {
             // Vertex 2 moves from (1, 1, 0) to (1, 1.5, 0), well within reach.
             addVariantsMoving(bar, 2, {{0, 0.5, 0}});
         },
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bar for each case keeps one case's change from showing up as the fault of the
        // next.
        auto bar = heldBar();
        c.change(*bar);
        EXPECT_EQ(bar->heldValueFault(), c.fault);
    }
}

TEST_F(OmRcBarDefinitionHeldValues, TheFamilyNamesItsOwnValues) {
    // Sweeps are given in radians, so one full turn is 2 pi.
    constexpr double kTurn = 2.0 * std::numbers::pi;
    // The definition is taken by its base class, so a ring's or spring's own faults show here only
    // if the call reaches the derived class's statement.
    const auto faultOf = [](const OmRcBarDefinition& definition) {
        return definition.heldValueFault();
    };
    EXPECT_EQ(faultOf(*makeRing(200, kTurn)), L"");
    EXPECT_EQ(faultOf(*makeRing(0, kTurn)), L"its ring diameter 0 is not above 0");
    // Only the start of the text is compared, because the angle printed after it is 2000 pi, whose
    // digits the test leaves open.
    EXPECT_TRUE(faultOf(*makeRing(200, 1000 * kTurn)).starts_with(L"its swept angle "));
    // A section is its rise for one turn, then its height: 1000 / 50 = 20 turns are held, while
    // 3000 / 10 = 300 turns in the next check are too many.
    EXPECT_EQ(faultOf(*makeSpring(200, {{50, 1000}})), L"");
    EXPECT_EQ(faultOf(*makeSpring(200, {{10, 3000}})),
              L"its sections wind 300 turns, more than a helix of a drawing holds");
    // A height of 1e300 would also wind far too many turns. The text expected shows that reach is
    // judged before the turns are counted.
    EXPECT_EQ(faultOf(*makeSpring(200, {{50, 1e300}})),
              L"its section height 1e+300 is beyond the drawing's reach");

    // One object serves the checks down to its version, so each faulty value is put right before
    // the next is tried. Otherwise two faults would stand at once.
    OmRcBarBaseDefinition base;
    base.diameter = 0.012;
    EXPECT_EQ(faultOf(base), L"");
    base.multiplier = 0.0;
    EXPECT_EQ(faultOf(base), L"its multiplier 0 is not above 0");
    base.multiplier = 2.0;
    base.linkCounts = std::make_unique<AcArray<Adesk::Int32>>();
    // A link count of 0 is held. The loop below then tries one count on either side of the range 0
    // to 32767.
    base.linkCounts->append(0);
    EXPECT_EQ(faultOf(base), L"");
    for (const Adesk::Int32 count : {-1, 40000}) {
        (*base.linkCounts)[0] = count;
        EXPECT_EQ(faultOf(base),
                  L"its link count " + std::to_wstring(count) + L" is not from 0 to 32767");
    }
    // The list still holds 40000 from the loop. It is dropped so that the version is the one fault
    // left.
    base.linkCounts.reset();
    base.version = 1;
    EXPECT_EQ(faultOf(base), L"its data version 1 is newer than this program reads");

    OmRcBarYardDefinition yard;
    yard.diameter = 0.012;
    EXPECT_EQ(faultOf(yard), L"");
    yard.version = 1;
    EXPECT_EQ(faultOf(yard), L"its data version 1 is newer than this program reads");
}

TEST_F(OmRcBarDefinitionHeldValues, TheItemRegisterHoldsAscendingItemNumbers) {
    const auto faultOf = [](std::vector<int> numbers) {
        // Each call fills a new register in the order given, with nothing sorted, and asks it
        // once. The test after this one covers a register asked again after a change.
        OmRcBarItemsDef items;
        for (int number : numbers)
            items.items.append(number);
        return items.heldValueFault();
    };
    EXPECT_EQ(faultOf({}), L"");
    EXPECT_EQ(faultOf({1, 5, 9}), L"");
    EXPECT_EQ(faultOf({0, 5}), L"its item number 0 is not from 1 to 2147483647");
    // The number -2 breaks two rules, being below 1 and below the 5 before it. The range is the
    // fault named.
    EXPECT_EQ(faultOf({5, -2}), L"its item number -2 is not from 1 to 2147483647");
    EXPECT_EQ(faultOf({1, 9, 5}), L"its item 5 follows item 9, where the numbers ascend");
    // Equal neighbours are a fault too: the numbers must rise strictly, so a number cannot be
    // listed twice.
    EXPECT_EQ(faultOf({1, 5, 5}), L"its item 5 follows item 5, where the numbers ascend");
}

TEST_F(OmRcBarDefinitionHeldValues, TheItemRegisterFoundHoldingNamesWhatAChangeBreaks) {
    // The register was found holding 1, 5, 9; then each change, the next
    // statement reading what it changed: the numbers put in and those that
    // follow a number put in or taken out.
    const struct {
        const char* name;
        // A plain function pointer takes these lambdas because they capture nothing. A case that
        // needs outside state would need std::function here.
        void (*change)(OmRcBarItemsDef& itemsDef);
        const wchar_t* fault;
    } cases[] = {
        {"appended in order", [](OmRcBarItemsDef& itemsDef) { itemsDef.items.append(12); }, L""},
        {"appended below the last", [](OmRcBarItemsDef& itemsDef) { itemsDef.items.append(7); },
         L"its item 7 follows item 9, where the numbers ascend"},
        {"appended 0", [](OmRcBarItemsDef& itemsDef) { itemsDef.items.append(0); },
         L"its item number 0 is not from 1 to 2147483647"},
        {"put in its middle out of order",
         [](OmRcBarItemsDef& itemsDef) { itemsDef.items.insertAt(1, 7); },
         L"its item 5 follows item 7, where the numbers ascend"},
        {"put before the last in order",
         [](OmRcBarItemsDef& itemsDef) { itemsDef.items.insertAt(2, 7); }, L""},
        {"put before the last above it",
         [](OmRcBarItemsDef& itemsDef) { itemsDef.items.insertAt(2, 10); },
         L"its item 9 follows item 10, where the numbers ascend"},
        {"put first above the next",
         [](OmRcBarItemsDef& itemsDef) { itemsDef.items.insertAt(0, 6); },
         L"its item 1 follows item 6, where the numbers ascend"},
        {"the first taken out, then one put first above the next",
         [](OmRcBarItemsDef& itemsDef) {
             // The list goes from 1, 5, 9 to 5, 9 and then 7, 5, 9. It is as long as before, so
             // its length alone does not show the change.
             itemsDef.items.removeAt(0);
             itemsDef.items.insertAt(0, 7);
         },
         L"its item 5 follows item 7, where the numbers ascend"},
        {"put in above the next, then the first taken out",
         [](OmRcBarItemsDef& itemsDef) {
             // The list becomes 1, 5, 10, 9 and then 5, 10, 9. The removal shifts the broken pair
             // down by one place, and it must still be found there.
             itemsDef.items.insertAt(2, 10);
             itemsDef.items.removeAt(0);
         },
         L"its item 9 follows item 10, where the numbers ascend"},
        {"put in out of order, then the last taken out",
         [](OmRcBarItemsDef& itemsDef) {
             // The list becomes 1, 7, 5, 9 and then 1, 7, 5. Taking out the last number leaves the
             // broken pair 7, 5 in place.
             itemsDef.items.insertAt(1, 7);
             itemsDef.items.removeAt(3);
         },
         L"its item 5 follows item 7, where the numbers ascend"},
        {"put in out of order, then taken out again",
         [](OmRcBarItemsDef& itemsDef) {
             // The list returns to 1, 5, 9 before it is asked again, so the number that was
             // briefly out of order must leave no fault behind.
             itemsDef.items.insertAt(1, 7);
             itemsDef.items.removeAt(1);
         },
         L""},
        {"one taken out, then one appended below the last",
         [](OmRcBarItemsDef& itemsDef) {
             // With 9 gone the list ends in 5, so 3 must be compared with 5 and not with the last
             // number known earlier.
             itemsDef.items.removeAt(2);
             itemsDef.items.append(3);
         },
         L"its item 3 follows item 5, where the numbers ascend"},
        {"replaced whole",
         [](OmRcBarItemsDef& itemsDef) {
             // The new list 3, 2 shares nothing with 1, 5, 9, so nothing found about the old
             // numbers may be carried over to it.
             AcArray<int> numbers;
             numbers.append(3);
             numbers.append(2);
             itemsDef.items = numbers;
         },
         L"its item 2 follows item 3, where the numbers ascend"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OmRcBarItemsDef items;
        for (int number : {1, 5, 9})
            items.items.append(number);
        // This first question is a step of the test. It lets the register find its numbers in
        // order, so that the next question starts from that finding.
        ASSERT_EQ(items.heldValueFault(), L"");
        c.change(items);
        EXPECT_EQ(items.heldValueFault(), c.fault);
        EXPECT_EQ(items.heldValueFault(), c.fault) << "a fault stands until it is put right";
    }
}

// A file's ring that sweeps more than a hundred turns, or a definition of a
// later data version, is left out in both forms where the whole file was
// refused; a value that is not finite still refuses it.
TEST_F(OmRcBarDefinitionHeldValues, AFilesRingBeyondItsSweepOrALaterVersionIsLeftOut) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    struct Case {
        const char* what;
        std::unique_ptr<OmRcBarDefinition> source;
        Acad::ErrorStatus read;
    };
    Case cases[] = {
        {"a ring of a thousand turns", makeRing(200, 1000 * kTurn), Acad::eUndrawableFileValue},
        {"a ring of no diameter", makeRing(0, kTurn), Acad::eUndrawableFileValue},
        {"a ring of a NaN sweep", makeRing(200, std::nan("")), Acad::eInvalidInput},
        {"a later data version", heldBar(), Acad::eUndrawableFileValue},
        {"a ring", makeRing(200, kTurn), Acad::eOk},
    };
    // The index 3 is the row of the later data version, so it must follow that row if the table
    // changes. The version is raised here because heldBar expects a bar without faults when it
    // builds one.
    cases[3].source->dataVersion = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool dwg : {true, false}) {
            SCOPED_TRACE(dwg ? "dwg" : "dxf");
            // The object read into is created from the source's runtime class, so a ring is read
            // by a ring and meets the checks of its own family.
            std::unique_ptr<OmRcBarDefinition> read(
                OmRcBarDefinition::cast(c.source->isA()->create()));
            // The status is the whole result checked here. The same one is expected from both
            // forms, so a value may not be left out in one and refused in the other.
            const Acad::ErrorStatus es =
                dwg ? dwgRoundTripOn(*c.source, *read, AcDb::kFileFiler, &drawing.db)
                    : dxfRoundTripOn(*c.source, *read, AcDb::kFileFiler, &drawing.db);
            EXPECT_EQ(es, c.read);
        }
    }
}

} // namespace
