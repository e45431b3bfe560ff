// Shape changes of a filed definition: in place when the selection holds
// every placement of the item, under a new item otherwise, an equal filed
// definition winning over both; the length questions, the hook sides, the
// summaries told of a shift, and the open-mode wrappers.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"

#include "bar/items/OmRcItemsRegister.h"
#include "core/DictionaryUtilities.h"
#include "core/ProductSettings.h"
#include "core/VxDataBar.h"
#include "cutview/Miradex.h"
#include "summary/Korvane.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"
#include "tests/support/GeExpect.h"
#include "tests/support/ProductModulesFixture.h"

#include "host/ed/SelectionSets.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <numbers>
#include <optional>
#include <vector>

namespace omrc::test {
namespace {

std::vector<AcGePoint3d> pointsOf(AcDbObjectId id) {
    // The points are returned by value, so they remain usable after the opened definition has gone
    // out of scope.
    OpenDefinition definition(id, AcDb::kForRead);
    return designedPoints(*definition);
}

// Takes the place of the module's length function and ignores both arguments, so every bar gets
// the same limit.
double fiveMetres(Adesk::Int32, double) {
    return 5.0;
}

class OmRcBarDefinitionShapeChangesTest : public ProductModulesTest {
protected:
    // The selection is held by the host and not by the drawing, so replacing the drawing wouldn't
    // clear it and the next test could start with ids of this one.
    void TearDown() override {
        hostSelectionSets().setCurrent({});
        ProductModulesTest::TearDown();
    }

    /// Starts again on a new drawing, for cases that must not meet the
    /// definitions of the case before.
    void startNewDrawing() {
        drawing.reset(); // gives the working drawing back before the next takes it
        drawing = std::make_unique<BarUsersDrawing>();
    }

    /// `definition` filed under its item text with its number booked.
    AcDbObjectId file(std::unique_ptr<OmRcBarDefinition> definition) {
        // The number is read while the pointer still holds the definition, because the next line
        // moves it away. Booking it here is what lets lastItem() and the choice of a new number
        // see this item.
        OmRcItemsRegister(&drawing->db).insertItem(definition->itemAsInt());
        return drawing->fileDefinition(std::move(definition));
    }

    /// A straight bar of `length` along X.
    AcDbObjectId fileStraight(const ACHAR* item, double length) {
        return file(makeBar({{0, 0, 0}, {length, 0, 0}}, item));
    }

    /// A closed square of side 1 starting and ending at the origin.
    AcDbObjectId fileSquare(const ACHAR* item) {
        auto square = makeBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, item);
        square->closure = 0;
        square->effectiveClosure = 0;
        return file(std::move(square));
    }

    /// A row of the definition, alone in a new cut of a new formwork.
    AcDbObjectId addPlacement(AcDbObjectId definitionId) {
        // Each call makes its own cut, so calling it twice for one definition gives that
        // definition two owner cuts.
        return drawing->addRow(definitionId, drawing->addCut(drawing->addFormwork(1.0)), {0});
    }

    int lastItem() {
        // Stays -1 if the register has no item to write here.
        int last = -1;
        OmRcItemsRegister(&drawing->db).getLastItem(&last);
        return last;
    }

    // The status is not looked at: an id that is still null is how the tests see that nothing is
    // filed under the key.
    static AcDbObjectId filedUnder(const ACHAR* key) {
        AcDbObjectId id;
        getDictionaryEntry(key, &id, /*dictionaryName=*/nullptr);
        return id;
    }

    // Once this is registered, a shape longer than 5 m brings up a question during the edit, so a
    // test has to queue its answer first.
    void limitBarsToFiveMetres() {
        registerModule(L"OmRcConcrete.dll", {{"ReadMaxLength", asExport(&fiveMetres)}});
    }

    // Made after the base fixture is constructed, and released only after TearDown has run.
    std::unique_ptr<BarUsersDrawing> drawing = std::make_unique<BarUsersDrawing>();
};

// All three calls use mode 1, which would make a new item. The answers must therefore be found
// before any item is made, which the last check confirms.
TEST_F(OmRcBarDefinitionShapeChangesTest, NothingToChangeAnswers25AndAWrongCountAnswers151) {
    const AcDbObjectId id = fileStraight(L"1", /*length=*/1.0);
    OpenDefinition definition(id);
    AcDbObjectId newId;
    EXPECT_EQ(definition->applyPoints(getest::pointArray({{0, 0, 0}, {1, 0, 0}}),
                                      AcDbObjectId::kNull, 1, &newId, nullptr),
              Acad::eNothingChanged);
    EXPECT_EQ(definition->applyVertices(OmRcBarVertexArray(*definition->vertices),
                                        AcDbObjectId::kNull, 1, &newId, nullptr),
              Acad::eNothingChanged);
    // Points replace those of the existing vertices one for one, so three points for two vertices
    // are refused. A whole vertex chain may differ in length, as later tests do.
    EXPECT_EQ(definition->applyPoints(getest::pointArray({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
                                      AcDbObjectId::kNull, 1, &newId, nullptr),
              Acad::eIndexOutOfRange);
    EXPECT_TRUE(newId.isNull());
    EXPECT_EQ(lastItem(), 1) << "no item was made";
}

TEST_F(OmRcBarDefinitionShapeChangesTest, ModeOneMakesANewItemOneAboveTheHighestBooked) {
    const AcDbObjectId id = fileSquare(L"3");
    // Books 7 without filing a definition. The new item must become 7 + 1 = 8; counting from the
    // filed definition would give 4.
    OmRcItemsRegister(&drawing->db).insertItem(7);
    const AcDbObjectId placementId = addPlacement(id);
    AcDbObjectId newId;
    {
        // The scope ends before the checks, which open the definitions again for reading.
        OpenDefinition definition(id);
        // Only the third point moves, from (1, 1, 0) to (1, 2, 0). Segment 1 then runs from (1, 0,
        // 0) to there and measures 2 instead of 1.
        EXPECT_EQ(definition->applyPoints(
                      getest::pointArray({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 1, 0}, {0, 0, 0}}),
                      placementId, 1, &newId, nullptr),
                  Acad::eNewItemMade);
    }
    ASSERT_FALSE(newId.isNull());
    EXPECT_NE(newId, id);
    EXPECT_EQ(filedUnder(L"8"), newId);
    EXPECT_EQ(lastItem(), 8);
    {
        OpenDefinition made(newId, AcDb::kForRead);
        EXPECT_NEAR(made->getSegmentLength(1, false, -1), 2.0, 1e-9) << "the edited shape";
    }
    // The source keeps its old shape, as the change belongs to the new item alone.
    expectPoints(pointsOf(id), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
}

TEST_F(OmRcBarDefinitionShapeChangesTest, OnlyPlacementsOfTheDefinitionMustAllBeSelected) {
    // Three definitions in three states of use: this one has two placements, the next has one, and
    // the last has none.
    const AcDbObjectId shared = fileStraight(L"1", /*length=*/1.0);
    const AcDbObjectId cutId = drawing->addCut(drawing->addFormwork(1.0));
    const AcDbObjectId first = drawing->addRow(shared, cutId, {0});
    const AcDbObjectId second = drawing->addRow(shared, cutId, {0});
    const AcDbObjectId single = fileStraight(L"2", /*length=*/2.0);
    const AcDbObjectId alone = drawing->addRow(single, cutId, {0});
    const AcDbObjectId unused = fileStraight(L"3", /*length=*/3.0);
    AcDbObjectIdArray barCutIds;
    {
        // The view is made over the second placement only, so the first id it gives belongs to a
        // bar cut of that placement. It is closed again before the cases run.
        Miradex* view = nullptr;
        ASSERT_EQ(acdbOpenObject(view, drawing->addCutView(drawing->addFormwork(1.0), {second}),
                                 AcDb::kForRead),
                  Acad::eOk);
        view->getBarCutIds(&barCutIds);
        view->close();
    }
    struct Case {
        const char* name;
        AcDbObjectId definition;
        std::vector<AcDbObjectId> selection;
        AcDbObjectId edited;
        bool onlySelected;
    };
    // The row in the second case belongs to another definition, so it can't make up for the one
    // left out. An empty selection is read as the edited placement alone, which is enough only if
    // the definition has no other. With no placement at all there is nothing to leave out, so the
    // answer is true.
    const Case cases[] = {
        {"EveryPlacementSelected", shared, {first, second}, first, true},
        {"OnePlacementLeftOut", shared, {first, alone}, first, false},
        {"ABarCutStandsForItsPlacement", shared, {first, barCutIds[0]}, first, true},
        {"EmptySelectionIsTheEditedPlacement", shared, {}, first, false},
        {"EmptySelectionWithTheOnlyPlacement", single, {}, alone, true},
        {"NoPlacementAtAll", unused, {first}, first, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is not passed to the function, which takes it from the host, so it must be
        // set before each call.
        hostSelectionSets().setCurrent(c.selection);
        OpenDefinition definition(c.definition, AcDb::kForRead);
        EXPECT_EQ(isUsedOnlyBySelection(definition.definition, c.edited), c.onlySelected);
    }

    // Mode 0 follows the test: in place with both placements selected.
    hostSelectionSets().setCurrent({first, second});
    // Must still be null after the edit, as a change in place gives no new id.
    AcDbObjectId newId;
    {
        OpenDefinition definition(shared);
        EXPECT_EQ(definition->applyPoints(getest::pointArray({{0, 0, 0}, {1.5, 0, 0}}), first, 0,
                                          &newId, nullptr),
                  Acad::eOk);
    }
    EXPECT_TRUE(newId.isNull());
    expectPoints(pointsOf(shared), {{0, 0, 0}, {1.5, 0, 0}});
}

TEST_F(OmRcBarDefinitionShapeChangesTest, AnEqualFiledDefinitionWinsWith26InBothWays) {
    const AcDbObjectId edited = fileStraight(L"1", /*length=*/1.0);
    // Has the length that the edit below gives to the first bar, so the edited shape turns out to
    // be filed already.
    const AcDbObjectId equal = fileStraight(L"2", /*length=*/2.0);
    const AcDbObjectId summaryId = drawing->addSummary(edited);
    // Both rounds work on the same drawing. The second is valid only because the first puts the
    // edited bar back to its old shape and placement.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "InPlace" : "NewItem");
        AcDbObjectId newId;
        {
            OpenDefinition definition(edited);
            // Along Y: filing the shape turns it into its own frame first.
            EXPECT_EQ(definition->applyPoints(getest::pointArray({{0, 0, 0}, {0, 2, 0}}),
                                              AcDbObjectId::kNull, mode, &newId, nullptr),
                      Acad::eEqualExists);
            EXPECT_TRUE(definition->placementMatrix().isEqualTo(AcGeMatrix3d::kIdentity))
                << "the placement is put back with the shape";
        }
        // The caller gets the id of the definition found, in both modes. The highest item stays 2
        // and key 3 stays free, so no new item is left behind by the search.
        EXPECT_EQ(newId, equal);
        expectPoints(pointsOf(edited), {{0, 0, 0}, {1, 0, 0}});
        EXPECT_EQ(lastItem(), 2);
        EXPECT_TRUE(filedUnder(L"3").isNull());
    }
    Korvane* summary = nullptr;
    ASSERT_EQ(acdbOpenObject(summary, summaryId, AcDb::kForRead), Acad::eOk);
    // The summary belongs to the edited bar, whose shape was put back, so it must not be marked
    // for an update.
    EXPECT_EQ(summary->updateFlags, 0) << "nothing changed to tell";
    summary->close();
}

TEST_F(OmRcBarDefinitionShapeChangesTest, AClosedShapeMovesItsLastPointWithItsFirst) {
    struct Case {
        const char* name;
        int moved;
    };
    // Either end may be the one that was dragged. The end that differs from the stored shape
    // decides, and the other follows it, so both cases give the same closed shape.
    for (const Case& c : {Case{"FirstMoved", 0}, Case{"LastMoved", 4}}) {
        SCOPED_TRACE(c.name);
        startNewDrawing();
        const AcDbObjectId id = fileSquare(L"1");
        AcGePoint3dArray points =
            getest::pointArray({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
        // Only one end is changed in the input. With the first moved, the points start at (0,
        // -0.5, 0) and end at the origin, and the edit has to bring the two together again.
        points[c.moved] = AcGePoint3d(0, -0.5, 0);
        {
            OpenDefinition definition(id);
            // Mode -1 keeps the points where they are given.
            EXPECT_EQ(definition->applyPoints(points, AcDbObjectId::kNull, -1, nullptr, nullptr),
                      Acad::eOk);
        }
        expectPoints(pointsOf(id), {{0, -0.5, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, -0.5, 0}});
    }
}

TEST_F(OmRcBarDefinitionShapeChangesTest, InPlaceALongBarAsksAndNoPutsTheShapeBack) {
    // Registered once for both cases, since the limit doesn't depend on the drawing that each case
    // replaces.
    limitBarsToFiveMetres();
    struct Case {
        const char* name;
        int answer;
        Acad::ErrorStatus status;
        double end;
    };
    for (const Case& c :
         {Case{"Yes", IDYES, Acad::eOk, 6.0}, Case{"No", IDNO, Acad::eProductRefused, 4.0}}) {
        SCOPED_TRACE(c.name);
        startNewDrawing();
        const AcDbObjectId id = fileStraight(L"1", /*length=*/4.0);
        // The box opens inside applyPoints, so the answer has to be waiting before the call.
        answerNextBox(c.answer);
        {
            OpenDefinition definition(id);
            // The bar grows from 4 m, within the limit of 5 m, to 6 m. Yes keeps the 6 m, while No
            // gives a refusal and brings the 4 m back.
            EXPECT_EQ(definition->applyPoints(getest::pointArray({{0, 0, 0}, {6, 0, 0}}),
                                              AcDbObjectId::kNull, 0, nullptr, nullptr),
                      c.status);
            // Bit 1 is the maximum length check. It is cleared with a yes and must still be set
            // after a no.
            EXPECT_EQ(definition->checkFlags & 1, c.answer == IDYES ? 0 : 1)
                << "yes switches the maximum length check off";
        }
        expectPoints(pointsOf(id), {{0, 0, 0}, {c.end, 0, 0}});
    }
}

TEST_F(OmRcBarDefinitionShapeChangesTest, AChainTheRebuildRefusesIsNotKeptInPlace) {
    struct Case {
        const char* name;
        std::shared_ptr<OmRcBarVertexArray> chain;
        Acad::ErrorStatus status;
    };
    // A single vertex has no segment. In the second chain vertex 1 is already the middle of the
    // arc that starts at vertex 0, so it can't start another. In the third, the bar runs to x = 4
    // and then back over itself to x = 2.
    const Case cases[] = {
        {"OneVertex", makeChain({{0, 0, 0}}), Acad::eDegenerateGeometry},
        {"ConsecutiveArcStarts",
         makeChain({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, {0, 1}),
         Acad::eConsecutiveArcStarts},
        {"TurnsBackOnItself", makeChain({{0, 0, 0}, {4, 0, 0}, {2, 0, 0}}), Acad::eChainTurnsBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways of changing in place are tried, each on a new drawing, and each must give the
        // same status and leave the 4 m bar as it was.
        for (int mode : {-1, 0}) {
            SCOPED_TRACE(mode);
            startNewDrawing();
            const AcDbObjectId id = fileStraight(L"1", /*length=*/4.0);
            {
                OpenDefinition definition(id);
                EXPECT_EQ(definition->applyVertices(*c.chain, AcDbObjectId::kNull, mode, nullptr,
                                                    nullptr),
                          c.status);
            }
            expectPoints(pointsOf(id), {{0, 0, 0}, {4, 0, 0}});
        }
    }
}

TEST_F(OmRcBarDefinitionShapeChangesTest, ARefusedNewItemIsErasedAgainEvenWithSeveralOwners) {
    // The new leg of 0.1 m is below the shortest segment the settings allow.
    VxDataBar* settings = currentDataBar();
    ASSERT_NE(settings, nullptr);
    const double previousMinimum = settings->values[VxDataBar::kMinSegmentLength];
    // Lies between the new leg of 0.1 and the old one of 1, so only the edited shape falls below
    // it.
    settings->values[VxDataBar::kMinSegmentLength] = 0.15;
    for (bool variable : {false, true}) {
        SCOPED_TRACE(variable ? "VariableWithTwoOwnerCuts" : "Plain");
        startNewDrawing();
        auto bar = makeBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, L"1");
        // A single variant with a zero offset makes the bar variable without changing its shape.
        if (variable)
            addVariantsMoving(*bar, /*vertex=*/1, {AcGeVector3d(0, 0, 0)});
        const AcDbObjectId id = file(std::move(bar));
        // Two placements in separate cuts give the definition two owners, and neither may keep the
        // refused item from being erased.
        addPlacement(id);
        addPlacement(id);
        // Queued for the box that may open during the edit. The status expected is that of the
        // segment check, not the plain refusal which a No to the length question gives.
        answerNextBox(IDNO);
        {
            OpenDefinition definition(id);
            EXPECT_EQ(
                definition->applyPoints(getest::pointArray({{0, 0, 0}, {1, 0, 0}, {1, 0.1, 0}}),
                                        AcDbObjectId::kNull, 1, nullptr, nullptr),
                Acad::eBelowMinSegment);
        }
        EXPECT_TRUE(filedUnder(L"2").isNull()) << "the new item is erased";
        // The number must be given back as well as the dictionary entry, or the next new item
        // would skip 2.
        EXPECT_FALSE(OmRcItemsRegister(&drawing->db).isItemUsed(2));
        expectPoints(pointsOf(id), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    }
    // Puts the shared limit back. The only check that can end the test early stands before the
    // limit is changed.
    settings->values[VxDataBar::kMinSegmentLength] = previousMinimum;
}

TEST_F(OmRcBarDefinitionShapeChangesTest, BendingAStraightBarOverToTheOtherSideTurnsItsHook) {
    struct Case {
        const char* name;
        AcGePoint3d third;
        int mode;
        AcGeVector3d sourceHook;
        AcGeVector3d newHook;
    };
    const AcGeVector3d down(0, -1, 0);
    const AcGeVector3d up(0, 1, 0);
    // The hook starts out pointing down. Bending the bar to y = 1 turns it up, while bending to y
    // = -1 leaves it down, as it already points to that side. As a new item, only the copy turns
    // and the source keeps its hook.
    const Case cases[] = {
        {"AboveInPlace", {1, 1, 0}, -1, up, up},
        {"BelowInPlace", {1, -1, 0}, -1, down, down},
        {"AboveAsANewItem", {1, 1, 0}, 1, down, up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startNewDrawing();
        auto bar = makeBar({{0, 0, 0}, {1, 0, 0}}, L"1");
        // Lies below the bar, on the side the hook points to, so a third point at y = 1 bends the
        // bar over to the opposite side.
        bar->planePoint = AcGePoint3d(0.5, -1, 0);
        bar->ends[0] = OmRcBarEnd(down, /*type=*/1, /*hookFactor=*/0.0, std::numbers::pi / 2,
                                  /*length=*/0.1, /*lengthInDiameters=*/-1.0);
        const AcDbObjectId id = file(std::move(bar));
        const std::unique_ptr<OmRcBarVertexArray> bent = makeChain({{0, 0, 0}, {1, 0, 0}, c.third});
        // Starts as the edited id. A change in place leaves it alone, so the check at the end
        // reads the same definition, while mode 1 replaces it with the new item.
        AcDbObjectId newId = id;
        {
            OpenDefinition definition(id);
            EXPECT_EQ(
                definition->applyVertices(*bent, AcDbObjectId::kNull, c.mode, &newId, nullptr),
                c.mode == 1 ? Acad::eNewItemMade : Acad::eOk);
            expectNear(definition->ends[0].direction, c.sourceHook);
        }
        // Opened after the scope above has ended, since for a change in place this is the very
        // definition that was open there.
        OpenDefinition made(newId, AcDb::kForRead);
        expectNear(made->ends[0].direction, c.newHook);
    }
}

TEST_F(OmRcBarDefinitionShapeChangesTest, AnAppliedChangeIsToldToTheSummariesWithItsShift) {
    const AcDbObjectId id = fileStraight(L"1", /*length=*/1.0);
    const AcDbObjectId summaryId = drawing->addSummary(id);
    {
        OpenDefinition definition(id);
        // The first point moves: filing the shape again shifts it back by (-1, 0, 0).
        EXPECT_EQ(definition->applyPoints(getest::pointArray({{1, 0, 0}, {3, 0, 0}}),
                                          AcDbObjectId::kNull, 0, nullptr, nullptr),
                  Acad::eOk);
    }
    expectPoints(pointsOf(id), {{0, 0, 0}, {2, 0, 0}});
    Korvane* summary = nullptr;
    ASSERT_EQ(acdbOpenObject(summary, summaryId, AcDb::kForRead), Acad::eOk);
    EXPECT_NE(summary->updateFlags & Korvane::kUpdateGeometry, 0);
    // A copy, because transformBy changes the point it is called on and kOrigin is a constant.
    AcGePoint3d placedOrigin = AcGePoint3d::kOrigin;
    // The placement undoes the shift: the filed start at 0 lands at x = 1 and the filed end at 2
    // lands at 3, where the edit had put them. Without it the summary would show the bar moved by
    // -1.
    expectNear(placedOrigin.transformBy(summary->placement), AcGePoint3d(1, 0, 0));
    summary->close();
}

TEST_F(OmRcBarDefinitionShapeChangesTest, TheWrappersKeepTheOpenModeTheyWereGiven) {
    struct Case {
        const char* name;
        AcDb::OpenMode mode;
        bool otherReader;
        Acad::ErrorStatus status;
        double end;
    };
    const Case cases[] = {
        {"OpenForRead", AcDb::kForRead, false, Acad::eOk, 2.0},
        {"OpenForWrite", AcDb::kForWrite, false, Acad::eOk, 2.0},
        // The upgrade is refused: the change is too, and nothing stops.
        {"AnotherReaderHoldsIt", AcDb::kForRead, true, Acad::eWasOpenForRead, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startNewDrawing();
        const AcDbObjectId id = fileStraight(L"1", /*length=*/1.0);
        {
            // Holds a second open for reading until the scope ends, and stays empty in the other
            // cases. An object with another reader can't be upgraded to write.
            std::optional<OpenDefinition> other;
            if (c.otherReader)
                other.emplace(id, AcDb::kForRead);
            // Declared after the other reader, so it is released first.
            OpenDefinition definition(id, c.mode);
            EXPECT_EQ(definition->setPoints(getest::pointArray({{0, 0, 0}, {2, 0, 0}}),
                                            AcDbObjectId::kNull, -1, nullptr, nullptr),
                      c.status);
            // The wrapper may raise the mode for the change but has to give it back: read stays
            // read, and a definition already open for write must not be lowered.
            EXPECT_EQ(definition->isWriteEnabled(), c.mode == AcDb::kForWrite);
            // Copied after the first call, so the second has nothing to change. With another
            // reader the refused upgrade is answered instead, so the mode is dealt with before the
            // chains are compared.
            const OmRcBarVertexArray unchanged(*definition->vertices);
            EXPECT_EQ(definition->setVertices(unchanged, AcDbObjectId::kNull, -1, nullptr, nullptr),
                      c.status == Acad::eOk ? Acad::eNothingChanged : c.status);
            EXPECT_EQ(definition->isWriteEnabled(), c.mode == AcDb::kForWrite);
        }
        // The refused case must still end at 1, as no part of the change may be kept.
        expectPoints(pointsOf(id), {{0, 0, 0}, {c.end, 0, 0}});
    }
}

TEST_F(OmRcBarDefinitionShapeChangesTest, ReplacingTheChainInstallsACopy) {
    const AcDbObjectId id = fileStraight(L"1", /*length=*/1.0);
    const std::unique_ptr<OmRcBarVertexArray> chain = makeChain({{0, 0, 0}, {0, 3, 0}});
    OpenDefinition definition(id);
    // The pointer returned is the chain that the definition now owns, so the caller must not
    // delete it.
    OmRcBarVertexArray* installed = replaceVertexArray(definition.definition, *chain);
    EXPECT_EQ(installed, definition->vertices.get());
    // Changing the source afterwards must not reach the definition, so the vertices themselves
    // have to be copied and not just the pointers to them.
    chain->at(1)->point = AcGePoint3d(9, 9, 9);
    expectNear(installed->at(1)->point, AcGePoint3d(0, 3, 0));
}

} // namespace
} // namespace omrc::test
