// The formwork in the editor: its box and snaps, refused edits, and how
// moving, copying, erasing and hiding carry its cuts along; the bookkeeping
// of its cuts, counts and records.
#include "formwork/OmRcFormwork.h"

#include "cutview/Miradex.h"
#include "formwork/FormworkNames.h"
#include "formwork/FormworkSelection.h"
#include "formwork/OmRcFormworkCut.h"
#include "tests/formwork/CutViewDoubles.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using omrc::test::listOf;
using omrc::test::MarkView;
using omrc::test::RecordingView;
using omrc::test::UtilityFixture;

// Shared ground for both suites below. The helpers build cuts and formworks in model space and
// hand back ids, not open objects, so a test can reopen the same object for reading or writing.
// Results are copied out before the object closes. What a formwork does on a move, copy or erase
// depends on the command name and the current selection, so tests set both before acting.
class OmRcFormworkEditingTest : public UtilityFixture {
protected:
    /// A cut at height z whose outline is the rectangle (0,0)-(4,2).
    AcDbObjectId addRectangleCut(double z, const ACHAR* name = nullptr) const {
        // The four lines join corner i to corner (i + 1) % 4, so the last one runs from corner 3
        // back to corner 0 and closes the outline.
        AcDbObjectIdArray lines;
        const AcGePoint3d p[4] = {{0, 0, z}, {4, 0, z}, {4, 2, z}, {0, 2, z}};
        for (int i = 0; i < 4; ++i)
            lines.append(appendToModelSpace(new AcDbLine(p[i], p[(i + 1) % 4])));
        auto* cut = new OmRcFormworkCut(name, /*type=*/0);
        cut->setCoordSystem(AcGePoint3d(0, 0, z), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis);
        // The cut goes into the database first and is then reopened by id for writing, because its
        // lines are already database objects and are handed over by id.
        const AcDbObjectId id = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcFormworkCut> open(id, AcDb::kForWrite);
        EXPECT_EQ(open->addEntities(lines, Adesk::kTrue), Acad::eOk);
        return id;
    }

    /// A formwork in model space holding `cuts` (and `hidden` as hidden cuts).
    AcDbObjectId addFormwork(const ACHAR* name, double depth, const std::vector<AcDbObjectId>& cuts,
                             const std::vector<AcDbObjectId>& hidden = {}) const {
        // Shown cuts are appended before hidden ones, in the order given. That order matters to
        // callers, as a later cut gives way when two shown cuts want the same name. The formwork
        // stays open for writing until the helper returns, then closes by scope.
        const AcDbObjectId id = appendToModelSpace(new OmRcFormwork(depth, name));
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
        for (const AcDbObjectId cut : cuts)
            EXPECT_EQ(formwork->appendFormworkCutId(cut, false), Acad::eOk);
        for (const AcDbObjectId cut : hidden)
            EXPECT_EQ(formwork->appendFormworkCutId(cut, true), Acad::eOk);
        return id;
    }

    // The value stays in the host variable until the next call, so a test that goes through
    // several commands has to set it again before each action.
    static void setCommand(const ACHAR* name) {
        hostVariables().set(L"CMDNAMES", std::wstring(name));
    }

    // The corners come as two faces of four: 0 to 3 on one, 4 to 7 on the other, with corner i + 4
    // opposite corner i. The edge tables in the tests below rely on this numbering.
    static std::vector<AcGePoint3d> boxOf(AcDbObjectId id) {
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
        AcGePoint3d corners[8];
        formwork->getBoxPoints(corners);
        return {corners, corners + 8};
    }

    /// The lowest corner of the cut's outline.
    static AcGePoint3d lowestOf(AcDbObjectId cutId) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        AcDbExtents extents;
        EXPECT_EQ(cut->getGeomExtents(extents), Acad::eOk);
        return extents.minPoint();
    }

    // Opens erased objects too, so the name can be read in either state. The marker "(none)" keeps
    // a formwork without a name apart from one whose name is the empty string.
    static std::wstring nameOf(AcDbObjectId formworkId) {
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForRead, /*openErased=*/true);
        return formwork->hasName() ? formwork->getName() : L"(none)";
    }

    static std::vector<std::wstring> registered() {
        std::vector<std::wstring> names;
        getFormworkNames(&names);
        return names;
    }

    // Opening with erased objects allowed lets the same helper erase (true) and bring back
    // (false). A failed ASSERT leaves just this helper, not the calling test, so the checks after
    // the call still run.
    static void erase(AcDbObjectId id, bool erasing) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite, true), Acad::eOk);
        EXPECT_EQ(object->erase(erasing), Acad::eOk);
        object->close();
    }

    static bool isErased(AcDbObjectId id) {
        AcDbObject* object = nullptr;
        // An object that can't be opened counts as not erased, so a false result alone doesn't
        // prove that the object is alive.
        if (acdbOpenObject(object, id, AcDb::kForRead, /*openErased=*/true) != Acad::eOk)
            return false;
        const bool erased = object->isErased();
        object->close();
        return erased;
    }
};

TEST_F(OmRcFormworkEditingTest, OneCutIsExtrudedByTheDepthAndTwoCutsAreEnclosed) {
    // With a single cut the depth decides the far face: the outline at z = 0 is pushed 3 down
    // against the cut's normal, giving z = -3 for corners 4 to 7.
    const AcDbObjectId top = addRectangleCut(0.0);
    const std::vector<AcGePoint3d> single = boxOf(addFormwork(L"One", /*depth=*/3.0, {top}));
    const std::vector<AcGePoint3d> expected = {{4, 2, 0},  {4, 0, 0},  {0, 0, 0},  {0, 2, 0},
                                               {4, 2, -3}, {4, 0, -3}, {0, 0, -3}, {0, 2, -3}};
    EXPECT_EQ(single, expected);

    // With two cuts the box spans from one to the other and the depth plays no part. The cuts lie
    // at 0 and -1, so corner 6, opposite corner 2, is at z = -1 and not at -3.
    const std::vector<AcGePoint3d> two =
        boxOf(addFormwork(L"Two", /*depth=*/3.0, {addRectangleCut(0.0), addRectangleCut(-1.0)}));
    EXPECT_EQ(two[0], AcGePoint3d(4, 2, 0));
    EXPECT_EQ(two[6], AcGePoint3d(0, 0, -1));
}

TEST_F(OmRcFormworkEditingTest, SnapsGiveCornersAndEdgeMidpointsAndEditsAreRefused) {
    const AcDbObjectId id = addFormwork(L"F", /*depth=*/2.0, {addRectangleCut(0.0)});
    const std::vector<AcGePoint3d> c = boxOf(id);
    AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
    AcGePoint3dArray points;
    AcDbIntArray geomIds;
    ASSERT_EQ(formwork->getOsnapPoints(AcDb::kOsModeEnd, 0, {}, {}, {}, points, geomIds),
              Acad::eOk);
    // End snaps must be the eight box corners in the same order as getBoxPoints gives them, not
    // merely the same set.
    EXPECT_EQ(std::vector<AcGePoint3d>(points.begin(), points.end()), c);
    // Empties the array so that the count of 12 below comes from the midpoint query alone and not
    // from the eight corners already in it.
    points.setLogicalLength(0);
    ASSERT_EQ(formwork->getOsnapPoints(AcDb::kOsModeMid, 0, {}, {}, {}, points, geomIds),
              Acad::eOk);
    // The order is part of the check. Each corner of the first face gives the edge to its
    // neighbour and then the edge across to the other face, and the four edges of the second face
    // come last. For instance, pair {0, 1} joins (4,2,0) and (4,0,0) and gives (4,1,0), while {0,
    // 4} gives (4,2,-1).
    const int pairs[12][2] = {{0, 1}, {0, 4}, {1, 2}, {1, 5}, {2, 3}, {2, 6},
                              {3, 0}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
    ASSERT_EQ(points.length(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(points[i], c[pairs[i][0]] + (c[pairs[i][1]] - c[pairs[i][0]]) / 2.0) << i;
    points.setLogicalLength(0);
    // A snap mode the formwork doesn't offer returns an error and must leave the output array as
    // empty as it was.
    EXPECT_EQ(formwork->getOsnapPoints(AcDb::kOsModeCen, 0, {}, {}, {}, points, geomIds),
              Acad::eInvalidInput);
    EXPECT_TRUE(points.isEmpty());

    // Grips, stretch points and explode are each refused with a status of their own, which keeps
    // the box from being reshaped or broken up apart from its cuts.
    AcDbIntArray modes;
    EXPECT_EQ(formwork->getGripPoints(points, modes, geomIds), Acad::eNotDone);
    EXPECT_EQ(formwork->getStretchPoints(points), Acad::eNotDone);
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(formwork->explode(pieces), Acad::eNotApplicable);
}

TEST_F(OmRcFormworkEditingTest, TheBoxIsDrawnAsTwelveEdges) {
    const AcDbObjectId id = addFormwork(L"F", /*depth=*/2.0, {addRectangleCut(0.0)});
    const std::vector<AcGePoint3d> c = boxOf(id);
    RecordingDraw recorder;
    {
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
        recorder.draw(formwork.object());
    }
    using Edge = std::pair<AcGePoint3d, AcGePoint3d>;
    // Puts the two ends in order by x, then y, then z, so an edge compares equal whichever way it
    // was drawn: (4,2,0) to (4,0,0) becomes (4,0,0) to (4,2,0).
    const auto ordered = [](AcGePoint3d a, AcGePoint3d b) {
        const bool swap = a.x > b.x || (a.x == b.x && (a.y > b.y || (a.y == b.y && a.z > b.z)));
        return swap ? Edge(b, a) : Edge(a, b);
    };
    // std::sort needs a strict order on edges, so each point becomes a tuple and the pairs of
    // tuples are compared lexicographically.
    const auto less = [](const Edge& a, const Edge& b) {
        const auto key = [](const AcGePoint3d& p) { return std::tuple(p.x, p.y, p.z); };
        return std::pair(key(a.first), key(a.second)) < std::pair(key(b.first), key(b.second));
    };
    std::vector<Edge> drawn;
    // A polyline of n points counts as n - 1 edges, so the drawing may split the box into
    // polylines in whatever way it likes. A closed face has to repeat its first point, or its
    // fourth edge would be missing here.
    for (const RecordedPrimitive& primitive : recorder.primitives()) {
        ASSERT_EQ(primitive.kind, RecordedKind::polyline);
        for (std::size_t i = 1; i < primitive.points.size(); ++i)
            drawn.push_back(ordered(primitive.points[i - 1], primitive.points[i]));
    }
    const int pairs[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<Edge> expected;
    for (const auto& pair : pairs)
        expected.push_back(ordered(c[pair[0]], c[pair[1]]));
    // Sorting both lists makes the drawing order irrelevant but keeps duplicates: an edge drawn
    // twice gives 13 entries and the comparison fails.
    std::sort(drawn.begin(), drawn.end(), less);
    std::sort(expected.begin(), expected.end(), less);
    EXPECT_EQ(drawn, expected) << "each edge of the box once, nothing else";
}

TEST_F(OmRcFormworkEditingTest, MovingCarriesEachCutOnceAndScalingOnlyTheHiddenOnes) {
    // The two distances are what the formwork's own transformBy does to the cuts along x. The host
    // isn't moving the selection here, so a shown cut that is selected too is expected to stay at
    // 0; in a real move the host transforms it as well, and carrying it along would shift it
    // twice.
    struct Case {
        const char* name;
        const ACHAR* command;
        bool cutSelected;
        double shownMovedBy;
        double hiddenMovedBy;
    };
    // All four cases apply the same translation, so the differences come from the command name and
    // the selection and not from the matrix. Under SCALE and AECDWGUNITSSETUP the shown cut is
    // left alone even though it isn't selected.
    const Case cases[] = {
        {"MoveWithTheCut", L"MOVE", true, 0.0, 5.0},
        {"MoveAlone", L"MOVE", false, 5.0, 5.0},
        {"Scale", L"SCALE", false, 0.0, 5.0},
        {"UnitsSetup", L"AECDWGUNITSSETUP", false, 0.0, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId shown = addRectangleCut(0.0);
        const AcDbObjectId hidden = addRectangleCut(-1.0);
        const AcDbObjectId id = addFormwork(/*name=*/nullptr, /*depth=*/1.0, {shown}, {hidden});
        std::vector<AcDbObjectId> selection = {id};
        if (c.cutSelected)
            selection.push_back(shown);
        hostSelectionSets().setCurrent(selection);
        setCommand(c.command);
        // The inner scope closes the formwork before the cuts are measured.
        const AcGeMatrix3d move = AcGeMatrix3d::translation({5, 0, 1});
        {
            AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
            ASSERT_EQ(formwork->transformBy(move), Acad::eOk);
        }
        // The outlines start at x = 0, so the lowest x is also the distance moved.
        EXPECT_EQ(lowestOf(shown).x, c.shownMovedBy);
        EXPECT_EQ(lowestOf(hidden).x, c.hiddenMovedBy);
        // The x check would miss the step of 1 along z. Comparing the matrix the cut last received
        // shows that the transform arrived complete.
        AcDbObjectPointer<OmRcFormworkCut> cut(hidden, AcDb::kForRead);
        AcGeMatrix3d passedOn;
        cut->lastTransform(&passedOn);
        EXPECT_TRUE(passedOn.isEqualTo(move)) << "moved with its formwork: the whole move";
    }
}

TEST_F(OmRcFormworkEditingTest, ACopyTakesTheNextNameNewCutsAndOnlySelectedCutViews) {
    for (const ACHAR* command : {L"COPY", L"OMRCCOPYALL"}) {
        SCOPED_TRACE(std::wstring(command).size());
        const AcDbObjectId cut = addRectangleCut(0.0);
        // Formworks of the first round stay in the database, so the second needs a number that is
        // still free. F1 is copied to F2 under COPY, then F5 to F6 under OMRCCOPYALL.
        const std::wstring name = std::wstring(L"F") + (command[0] == L'C' ? L"1" : L"5");
        const AcDbObjectId id = addFormwork(name.c_str(), /*depth=*/1.0, {cut});
        const AcDbObjectId view = appendToModelSpace(new Miradex());
        {
            AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
            formwork->appendCutView(view);
        }
        setCommand(command);
        // The view is left out of the selection on purpose: whether the copy still lists it is
        // what tells the two commands apart.
        hostSelectionSets().setCurrent({id});
        AcDbObjectIdArray ids;
        ids.append(id);
        AcDbIdMapping map(AcDb::kDcCopy);
        const AcDbObjectId modelSpace =
            AcDbSymbolTable::lookUpRecord(db()->blockTableId(), L"*Model_Space");
        ASSERT_EQ(db()->deepCloneObjects(ids, modelSpace, map), Acad::eOk);
        // The pair goes in with the source id as its key, and compute fills in the id of the
        // clone.
        AcDbIdPair pair(id, AcDbObjectId::kNull, /*isCloned=*/false);
        ASSERT_TRUE(map.compute(pair));
        AcDbObjectPointer<OmRcFormwork> copy(pair.value(), AcDb::kForRead);
        ASSERT_EQ(copy.openStatus(), Acad::eOk);
        EXPECT_EQ(copy->getName(), command[0] == L'C' ? L"F2" : L"F6");
        ASSERT_EQ(copy->formworkCutCount(), 1);
        EXPECT_NE(copy->formworkCutAt(0), cut) << "the copy has cuts of its own";
        AcDbObjectIdArray views;
        copy->getCutViews(&views);
        // COPY drops the view because it isn't selected, leaving 0. OMRCCOPYALL keeps one in the
        // list regardless of the selection.
        EXPECT_EQ(views.length(), command[0] == L'C' ? 0 : 1);
    }
}

TEST_F(OmRcFormworkEditingTest, ACopyWhoseNumberedNamesAreAllTakenHasNoName) {
    // Numbering stops here: a copy of F9998 isn't called F9999 but is left without a name. The
    // clone itself still succeeds, and the source keeps its own name.
    const AcDbObjectId id = addFormwork(L"F9998", /*depth=*/1.0, {addRectangleCut(0.0)});
    AcDbObjectIdArray ids;
    ids.append(id);
    AcDbIdMapping map(AcDb::kDcCopy);
    ASSERT_EQ(db()->deepCloneObjects(
                  ids, AcDbSymbolTable::lookUpRecord(db()->blockTableId(), L"*Model_Space"), map),
              Acad::eOk);
    AcDbIdPair pair(id, AcDbObjectId::kNull, /*isCloned=*/false);
    ASSERT_TRUE(map.compute(pair));
    EXPECT_EQ(nameOf(pair.value()), L"(none)");
    EXPECT_EQ(nameOf(id), L"F9998");
}

TEST_F(OmRcFormworkEditingTest, EraseTakesTheCutsOnlyUnderTheEraseCommand) {
    // The command name is matched exactly. With "_ERASE" the formwork goes alone, and its shown
    // cut, hidden cut and view stay.
    for (const ACHAR* command : {L"ERASE", L"_ERASE"}) {
        const bool takesCuts = std::wstring(command) == L"ERASE";
        SCOPED_TRACE(takesCuts);
        const AcDbObjectId shown = addRectangleCut(0.0);
        const AcDbObjectId hidden = addRectangleCut(-1.0);
        const AcDbObjectId id = addFormwork(L"Beam", /*depth=*/1.0, {shown}, {hidden});
        const AcDbObjectId view = appendToModelSpace(new Miradex());
        {
            AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
            formwork->appendCutView(view);
        }
        setCommand(command);
        erase(id, /*erasing=*/true);
        // The name is given up in both rounds, whether or not the cuts go along.
        EXPECT_TRUE(registered().empty()) << "the name is released";
        for (const AcDbObjectId other : {shown, hidden, view})
            EXPECT_EQ(isErased(other), takesCuts);
        erase(id, /*erasing=*/false);
        EXPECT_EQ(nameOf(id), L"Beam");
        EXPECT_EQ(registered(), std::vector<std::wstring>{L"Beam"});
        // Erases the formwork once more so that "Beam" is free for the next round, which builds
        // another formwork of that name and expects an empty register after erasing it.
        erase(id, /*erasing=*/true);
    }
}

TEST_F(OmRcFormworkEditingTest, AFormworkWithoutANameLeavesItsCutsFromEitherForm) {
    // After a DXF read the name is empty, after a DWG read there is none.
    for (const ACHAR* name : {static_cast<const ACHAR*>(nullptr), L""}) {
        // ERASE would take the cuts of a named formwork, so it is the missing or empty name that
        // keeps this cut alive. Both forms have to be treated alike.
        const AcDbObjectId cut = addRectangleCut(0.0);
        const AcDbObjectId id = addFormwork(name, /*depth=*/1.0, {cut});
        setCommand(L"ERASE");
        erase(id, /*erasing=*/true);
        EXPECT_FALSE(isErased(cut));
        erase(id, /*erasing=*/false);
    }
}

TEST_F(OmRcFormworkEditingTest, UnerasingKeepsItsNameOrTakesAFreshOneWithoutThrowing) {
    setCommand(L"ERASE");
    const AcDbObjectId id = addFormwork(L"Beam", /*depth=*/1.0, {});
    // UNDO may restore the register before the formwork: the name stays,
    // registered once.
    erase(id, /*erasing=*/true);
    // The name is back in the register while its formwork is still erased, and no other formwork
    // carries it. Unerasing must accept that entry as its own instead of moving on to "Beam1" or
    // adding a second one.
    ASSERT_TRUE(registerFormworkName(L"Beam"));
    EXPECT_NO_THROW(erase(id, false));
    EXPECT_EQ(nameOf(id), L"Beam");
    EXPECT_EQ(registered(), std::vector<std::wstring>{L"Beam"});

    // Another formwork took the name meanwhile.
    erase(id, /*erasing=*/true);
    // This time a live formwork holds the name, so the one coming back has to give way. It takes
    // the next numbered name, "Beam1", and the holder keeps "Beam".
    const AcDbObjectId other = addFormwork(L"Beam", /*depth=*/1.0, {});
    EXPECT_NO_THROW(erase(id, false));
    EXPECT_EQ(nameOf(id), L"Beam1");
    EXPECT_EQ(nameOf(other), L"Beam");
    EXPECT_EQ(registered(), (std::vector<std::wstring>{L"Beam", L"Beam1"}));
}

TEST_F(OmRcFormworkEditingTest, HidingAndShowingRestoreEachCutAlsoOnLockedLayers) {
    const AcDbObjectId locked = addLayer(L"Locked");
    const AcDbObjectId visible = addRectangleCut(0.0);
    const AcDbObjectId invisible = addRectangleCut(-1.0);
    {
        // The cut is put on the layer, and the formwork built, while the layer is still unlocked,
        // since the host refuses to open an entity on a locked layer for writing.
        AcDbObjectPointer<AcDbEntity> cut(visible, AcDb::kForWrite);
        cut->setLayer(locked, Adesk::kTrue, /*allowHiddenLayer=*/false);
    }
    {
        // This cut is invisible before the formwork ever hides it, so showing the formwork again
        // must not turn it on.
        AcDbObjectPointer<AcDbEntity> cut(invisible, AcDb::kForWrite);
        cut->setVisibility(AcDb::kInvisible);
    }
    const AcDbObjectId id = addFormwork(L"F", /*depth=*/1.0, {visible, invisible});
    {
        AcDbObjectPointer<AcDbLayerTableRecord> layer(locked, AcDb::kForWrite);
        layer->setIsLocked(true);
    }
    // Reports the states in the order visible, invisible, which is also the order of the lists in
    // the steps.
    const auto visibilities = [&] {
        std::vector<AcDb::Visibility> result;
        for (const AcDbObjectId cutId : {visible, invisible}) {
            AcDbObjectPointer<AcDbEntity> cut(cutId, AcDb::kForRead);
            result.push_back(cut->visibility());
        }
        return result;
    };
    struct Step {
        AcDb::Visibility state;
        std::vector<AcDb::Visibility> cuts;
    };
    // The steps build on each other: hiding has to remember each cut's former state, and showing
    // puts that back instead of making everything visible.
    const Step steps[] = {
        {AcDb::kInvisible, {AcDb::kInvisible, AcDb::kInvisible}},
        {AcDb::kVisible, {AcDb::kVisible, AcDb::kInvisible}},
    };
    for (const Step& step : steps) {
        {
            AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
            ASSERT_EQ(formwork->setVisibility(step.state, Adesk::kTrue), Acad::eOk);
            EXPECT_EQ(formwork->visibility(), step.state);
        }
        EXPECT_EQ(visibilities(), step.cuts);
        // Opened inside the loop so that it is closed again before the next step, which needs to
        // change the lock on the same layer.
        AcDbObjectPointer<AcDbLayerTableRecord> layer(locked, AcDb::kForRead);
        EXPECT_TRUE(layer->isLocked()) << "locked again";
    }
}

TEST_F(OmRcFormworkEditingTest, WholeFormworkSelection) {
    const AcDbObjectId first = addRectangleCut(0.0);
    const AcDbObjectId second = addRectangleCut(-1.0);
    const AcDbObjectId hidden = addRectangleCut(-2.0);
    const AcDbObjectId id = addFormwork(L"F", /*depth=*/1.0, {first, second}, {hidden});
    // Gives the cuts their link back to the formwork, by which a selection holding nothing but
    // cuts can be traced to it. The cut named loose below gets no such link.
    for (const AcDbObjectId cutId : {first, second, hidden}) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        cut->setFormworkId(id);
    }
    const AcDbObjectId loose = addRectangleCut(-3.0);
    const AcDbObjectId line = appendToModelSpace(new AcDbLine());
    struct Case {
        const char* name;
        std::vector<AcDbObjectId> selection;
        bool whole;
    };
    // Hidden cuts don't count either way. The two shown cuts are enough without the hidden one,
    // while the first cut plus the hidden one still lacks the second. A cut that belongs to no
    // formwork doesn't spoil the answer and yields true.
    const Case cases[] = {
        {"Empty", {}, false},
        {"NeitherFormworkNorCut", {line}, false},
        {"TheFormworkAndMore", {line, id}, true},
        {"EveryShownCut", {first, second}, true},
        {"OneCutMissing", {first, hidden}, false},
        {"ACutWithoutFormwork", {loose}, true},
    };
    // A command keeps the answer while its selection stands; each new
    // selection is worked out again.
    for (const ACHAR* command : {L"", L"MOVE"}) {
        SCOPED_TRACE(command[0] == L'\0' ? "outside a command" : "in a command");
        setCommand(command);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            hostSelectionSets().setCurrent(c.selection);
            EXPECT_EQ(isWholeFormworkSelected(), c.whole);
            // Nothing has changed since the first call, so inside a command this one can be served
            // from the kept answer, which must be the same.
            EXPECT_EQ(isWholeFormworkSelected(), c.whole) << "asked again";
        }
    }
    // The loop ends with MOVE still set, so the command name is cleared by hand.
    setCommand(L"");
}

using OmRcFormworkBookkeepingTest = OmRcFormworkEditingTest;

TEST_F(OmRcFormworkBookkeepingTest, ShownCutsTakeFreeNamesAndHiddenCutsTurnInvisible) {
    // Names clash regardless of case, but each cut keeps its own spelling. "wall" meets "Wall" and
    // becomes "wall1"; the third "Wall" finds both the plain name and number 1 taken and becomes
    // "Wall2".
    const AcDbObjectId cuts[3] = {addRectangleCut(0, L"Wall"), addRectangleCut(1, L"wall"),
                                  addRectangleCut(2, L"Wall")};
    const AcDbObjectId id = addFormwork(L"F", /*depth=*/1.0, {cuts[0], cuts[1], cuts[2], cuts[0]});
    std::vector<std::wstring> names;
    for (const AcDbObjectId cutId : cuts) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        names.push_back(cut->getName());
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Wall", L"wall1", L"Wall2"}));
    AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
    EXPECT_EQ(formwork->formworkCutCount(), 3) << "a cut is listed once";
    // Appending a cut already listed as shown, now as hidden, turns it invisible but leaves it in
    // the shown list. The count covers that list alone, so it stays at 3.
    ASSERT_EQ(formwork->appendFormworkCutId(cuts[0], true), Acad::eOk);
    EXPECT_EQ(formwork->formworkCutCount(), 3);
    AcDbObjectPointer<OmRcFormworkCut> cut(cuts[0], AcDb::kForRead);
    EXPECT_EQ(cut->visibility(), AcDb::kInvisible);
    // An entity that isn't a formwork cut is turned away with an error.
    EXPECT_EQ(formwork->appendFormworkCutId(appendToModelSpace(new AcDbLine()), false),
              Acad::eInvalidInput);
}

TEST_F(OmRcFormworkBookkeepingTest, BarCountsRecordsAndLevelSets) {
    const AcDbObjectId definition = addDefinition();
    const AcDbObjectId id = addFormwork(/*name=*/nullptr, /*depth=*/1.0, {});
    AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
    // The total is stored as a whole number per element: 10 over 4 elements is 2.5, kept as 2, so
    // the total reads back as 2 * 4 = 8 and not as 10.
    formwork->setElementCount(4.0);
    ASSERT_EQ(formwork->setTotalBarCount(definition, 10), Acad::eOk);
    EXPECT_EQ(formwork->barCount(definition), 2);
    EXPECT_EQ(formwork->totalBarCount(definition), 8.0);
    // With an element count of 0 there is nothing to divide by, and the total of 10 is stored as
    // it is.
    formwork->setElementCount(0.0);
    ASSERT_EQ(formwork->setTotalBarCount(definition, 10), Acad::eOk);
    EXPECT_EQ(formwork->barCount(definition), 10);
    // Both outcomes are negative, so the sign doesn't tell success from failure: -2 means the
    // definition had no entry and nothing changed, -3 that its entry was removed. A removed
    // definition then counts as 0.
    EXPECT_EQ(formwork->removeBarCount(addDefinition()), -2);
    EXPECT_EQ(formwork->barCount(definition), 10);
    EXPECT_EQ(formwork->removeBarCount(definition), -3);
    EXPECT_EQ(formwork->barCount(definition), 0);

    // Records go in as 5, 1, 3 and come out by index as 1, 3, 5, so the list is kept sorted by
    // key. A second record with key 3 is refused and the list stays as it was.
    for (const double key : {5.0, 1.0, 3.0}) {
        OmRcFormworkDataRecord record;
        record.key = key;
        EXPECT_TRUE(formwork->insertDataRecord(record));
    }
    OmRcFormworkDataRecord again;
    again.key = 3.0;
    EXPECT_FALSE(formwork->insertDataRecord(again));
    std::vector<double> keys;
    OmRcFormworkDataRecord record;
    // getDataRecord returns false once the index passes the last record, which ends the loop at i
    // = 3.
    for (int i = 0; formwork->getDataRecord(i, &record); ++i)
        keys.push_back(record.key);
    EXPECT_EQ(keys, (std::vector<double>{1.0, 3.0, 5.0}));

    // Indexes 7 and -1 both lead to set 0, so the address is the same and the tag 11 written there
    // is returned.
    formwork->levelSet(0).setTag(11);
    EXPECT_EQ(&formwork->levelSet(7), &formwork->levelSet(0));
    OmRcFormworkLevelSet copy;
    EXPECT_EQ(formwork->getLevelSet(-1, &copy), 11);
}

TEST_F(OmRcFormworkBookkeepingTest, ErasuresOfCutsAndCutViewsKeepTheListsInStep) {
    const AcDbObjectId shown = addRectangleCut(0.0);
    const AcDbObjectId hidden = addRectangleCut(-1.0);
    const AcDbObjectId id = addFormwork(L"F", /*depth=*/1.0, {shown}, {hidden});
    const AcDbObjectId view = appendToModelSpace(new Miradex());
    {
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
        formwork->appendCutView(view);
        ASSERT_TRUE(formwork->setActualCut(shown, 2));
    }
    // Delivers the notice directly without erasing the source, so the test sees the formwork's
    // reaction to the notice alone. The formwork is open just for reading, so its lists must be
    // changeable in that state.
    const auto tell = [&](AcDbObjectId sourceId, bool erasing) {
        AcDbObject* source = nullptr;
        ASSERT_EQ(acdbOpenObject(source, sourceId, AcDb::kForRead, true), Acad::eOk);
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
        formwork->relatedObjectErased(source, erasing);
        source->close();
    };
    // Losing the shown cut also clears the actual cut set above, which would otherwise point to a
    // cut no longer in the list. The hidden cut isn't part of the count of 0.
    tell(shown, true);
    tell(view, true);
    {
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
        EXPECT_EQ(formwork->formworkCutCount(), 0);
        EXPECT_TRUE(formwork->actualCutId().isNull());
        EXPECT_TRUE(formwork->cutViewIds.isEmpty());
    }
    // Coming back, the shown cut and the view return to their lists. The hidden cut was not taken
    // out and must not turn up among the shown ones.
    tell(shown, false);
    tell(hidden, false);
    tell(view, false);
    AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
    EXPECT_EQ(listOf(formwork->cutIds), std::vector<AcDbObjectId>{shown})
        << "a hidden cut stays where it is";
    EXPECT_EQ(listOf(formwork->cutViewIds), std::vector<AcDbObjectId>{view});
}

TEST_F(OmRcFormworkBookkeepingTest, CutViewsHearOfNewCutsAndModifiedCuts) {
    const AcDbObjectId id = addFormwork(L"F", /*depth=*/1.0, {});
    const AcDbObjectId view = appendToModelSpace(new RecordingView());
    const AcDbObjectId cutId = addRectangleCut(0.0);
    {
        // The view is listed before the cut is appended, so that it is there to be told about it.
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
        formwork->appendCutView(view);
        ASSERT_EQ(formwork->appendFormworkCutId(cutId, false), Acad::eOk);
    }
    AcDbObjectPointer<RecordingView> recorder(view, AcDb::kForWrite);
    ASSERT_FALSE(recorder->heard.empty());
    EXPECT_EQ(recorder->heard.front(), (RecordingView::Notice{L"OmRcFormwork", 2, cutId}))
        << "the appended cut, after a null entry";
    // Drops the notices from the append, then closes the view, which has to be free when the
    // formwork passes on the next ones.
    recorder->heard.clear();
    recorder.close();
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
        // Of the three calls, this is the one expected to reach the view: it comes from a cut and
        // carries no change list. The second is held back for its list, even an empty one, and the
        // third because its source is the formwork.
        formwork->relatedObjectModified(cut.object(), /*changes=*/nullptr);
        AcDbVoidPtrArray changes;
        formwork->relatedObjectModified(cut.object(), &changes);
        formwork->relatedObjectModified(formwork.object(), /*changes=*/nullptr);
    }
    AcDbObjectPointer<Miradex> opened(view, AcDb::kForRead);
    ASSERT_EQ(opened.openStatus(), Acad::eOk) << "a kind of cut view";
    using Notice = RecordingView::Notice;
    const std::vector<Notice> expected = {{L"OmRcFormworkCut", -1, {}}};
    EXPECT_EQ(static_cast<RecordingView*>(opened.object())->heard, expected)
        << "a notice with changes, or from no cut, is not passed on";
}

TEST_F(OmRcFormworkBookkeepingTest, OnlyTheCutViewClassItselfLeavesTheListWhenErased) {
    const AcDbObjectId id = addFormwork(L"F", /*depth=*/1.0, {});
    const AcDbObjectId mark = appendToModelSpace(new MarkView());
    {
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForWrite);
        formwork->appendCutView(mark);
    }
    {
        AcDbObject* source = nullptr;
        ASSERT_EQ(acdbOpenObject(source, mark, AcDb::kForRead), Acad::eOk);
        AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
        // A plain cut view leaves the list on this notice, but this one must stay: the class is
        // compared by its exact name, so a name that merely begins the same way doesn't match.
        formwork->relatedObjectErased(source, Adesk::kTrue);
        source->close();
    }
    AcDbObjectPointer<OmRcFormwork> formwork(id, AcDb::kForRead);
    EXPECT_EQ(listOf(formwork->cutViewIds), std::vector<AcDbObjectId>{mark})
        << "\"MiradexMark\" is not \"Miradex\"";
}

} // namespace
