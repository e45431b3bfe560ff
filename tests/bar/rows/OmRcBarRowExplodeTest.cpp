// Exploding a row: single placements or one row per group in the owner cut
// and model space, the summaries told, and a failed explode that leaves the
// drawing as it was.
#include "bar/definition/OmRcBarDefinition.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormwork.h"
#include "summary/Korvane.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/RowFixtures.h"
#include "tests/support/ScriptSession.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/UndoRecorder.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace omrc::test {
namespace {

/// A summary that records the explodes it is told of.
class RecordingSummary : public Korvane {
public:
    // Looks the class up by name at each call, so rxInit has to run before a RecordingSummary is
    // used.
    static AcRxClass* desc() {
        return AcRxClass::cast(acrxClassDictionary->at(L"RecordingSummary"));
    }
    AcRxClass* isA() const override { return desc(); }
    // Registers the class as a child of Korvane, which is what lets the explode recognise its
    // objects as summaries. The last argument creates an empty object for the class.
    static void rxInit() {
        newAcRxClass(L"RecordingSummary", L"Korvane", /*dwgVersion=*/1, /*maintenanceVersion=*/0,
                     /*proxyFlags=*/0,
                     [] { return static_cast<AcRxObject*>(new RecordingSummary()); });
    }

    bool onReferenceExploded(const AcDbObjectId& oldReference,
                             const AcDbObjectIdArray& newReferences) override {
        // Copies the new ids out of the caller's array, so the record can still be compared after
        // the explode has returned.
        heard.push_back({oldReference, {newReferences.begin(), newReferences.end()}});
        return true;
    }

    struct Told {
        AcDbObjectId old;
        std::vector<AcDbObjectId> made;
    };
    // Shared by all summaries, so a test can read it without opening the object in the drawing. It
    // outlives a single pass and has to be cleared before each explode that is to be counted.
    static inline std::vector<Told> heard;
};

/// A cut that takes `accepted` new placements and then refuses; it keeps
/// the ids of those it took.
class RefusingCut : public ChangingCut {
public:
    Acad::ErrorStatus addNewBarReference(AcDbEntity* entity, AcDbObjectId* id) override {
        // The count is compared before it is lowered: with 2, the first and second calls pass and
        // the third is refused. It goes on below zero, so the refusals last. With 0 the very first
        // call is refused.
        if (accepted-- <= 0)
            return Acad::eOutOfMemory;
        // Names the base class's method directly, so the accepted placements are filed as a real
        // cut files them. The id is read back afterwards, so `id` must not be null here.
        const Acad::ErrorStatus es = OmRcFormworkCut::addNewBarReference(entity, id);
        taken.push_back(*id);
        return es;
    }
    int accepted = 0;
    std::vector<AcDbObjectId> taken;
};

/// The placements the cut lists, in order.
std::vector<AcDbObjectId> listedBy(AcDbObjectId owner) {
    AcDbObjectPointer<OmRcFormworkCut> cut(owner, AcDb::kForRead);
    return {cut->barReferences.begin(), cut->barReferences.end()};
}

// Adds the two steps the explode tests share: filing a row the way a cut owns it, and exploding it
// into a status and a list of ids. Working with ids lets each test open the parts itself, in the
// mode it needs.
class OmRcBarRowExplode : public RowTest {
protected:
    /// The row in model space, owned and listed by the cut; its id.
    AcDbObjectId addOwnedRow(std::unique_ptr<RowProbe> row, AcDbObjectId owner = {}) {
        if (owner.isNull())
            owner = cutId;
        row->standAcross();
        // Ownership is recorded on both sides: the row names its cut here, and the cut lists the
        // row below. The explode replaces the row in that list, so a row named on one side only
        // would not be a valid start.
        row->setOwnerCutId(owner);
        // Ownership of the object passes to the drawing here, and from now on the row is reached
        // by its id.
        const AcDbObjectId id = appendToModelSpace(row.release());
        AcDbObjectPointer<OmRcFormworkCut> cut(owner, AcDb::kForWrite);
        cut->barReferences.append(id);
        return id;
    }

    struct Exploded {
        Acad::ErrorStatus status;
        std::vector<AcDbObjectId> made;
    };
    Exploded explode(AcDbObjectId rowId) {
        AcDbVoidPtrArray parts;
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        const Acad::ErrorStatus status = row->explode(parts);
        // The row is closed before its parts are looked at, so the tests can open the row and its
        // cut again without meeting an object still open from here.
        row.close();
        std::vector<AcDbObjectId> made;
        // The array holds untyped pointers to entities, so each is cast before its id is read.
        // After a failed explode it is expected to be empty, and so is `made`.
        for (void* part : parts)
            made.push_back(static_cast<AcDbEntity*>(part)->objectId());
        return {status, made};
    }

    static std::vector<double> xsOf(const AcGePoint3dArray& points) {
        std::vector<double> xs;
        for (const AcGePoint3d& point : points)
            xs.push_back(point.x);
        return xs;
    }
};

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    // The sizes are compared first, because the loop indexes `expected` by the length of `actual`.
    // A failure here leaves this helper only; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

TEST_F(OmRcBarRowExplode, AStraightRowOfSeveralGroupsGivesOneRowPerGroup) {
    auto built = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/50);
    addGroup(*built, /*count=*/3, /*spacing=*/100);
    addGroup(*built, /*count=*/4, /*spacing=*/150);
    const double start = 50;
    const double end = 50;
    built->setOffsets(&start, &end);
    const AcDbObjectId rowId = addOwnedRow(std::move(built));

    const Exploded exploded = explode(rowId);
    ASSERT_EQ(exploded.status, Acad::eOk);
    ASSERT_EQ(exploded.made.size(), 2u);
    // The row has 50 + 3 x 100 + 4 x 150 + 50 = 1000. The gap of 150 between the bars at 350 and
    // 500 joins the two groups and is halved, so the path is cut at 350 + 75 = 425 and both parts
    // get an offset of 75 there. That gap is no longer inside either part, which is why the second
    // group has three spacings left of its four.
    const struct {
        std::vector<double> bars;
        double start;
        double end;
        std::vector<double> group;
        std::vector<double> pathXs;
    } expected[] = {
        {{50, 150, 250, 350}, 50, 75, {3, 100}, {0, 425}},
        {{500, 650, 800, 950}, 75, 50, {3, 150}, {425, 1000}},
    };
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        AcDbObjectPointer<OmRcBarRowReference> opened(exploded.made[k], AcDb::kForRead);
        ASSERT_EQ(opened.openStatus(), Acad::eOk);
        OmRcBarRowReference* part = opened.object();
        AcGePoint3dArray positions;
        AcGeVector3dArray directions;
        ASSERT_EQ(part->getBarPositions(&positions, &directions, 0), Acad::eOk);
        expectNear(xsOf(positions), expected[k].bars);
        EXPECT_NEAR(part->getStartOffset(0), expected[k].start, 1e-9);
        EXPECT_NEAR(part->getEndOffset(0), expected[k].end, 1e-9);
        EXPECT_EQ(part->getGroupCount(), 1);
        // A group is stored as two neighbouring values, its number of spacings and then the
        // spacing, so list values 0 and 1 together are the part's one group.
        EXPECT_EQ((std::vector<double>{part->getListValueAt(0), part->getListValueAt(1)}),
                  expected[k].group);
        AcGePoint3dArray pathPoints;
        AcGeDoubleArray bulges;
        part->getPolylinePoints(part->getPath(), &pathPoints, &bulges);
        expectNear(xsOf(pathPoints), expected[k].pathXs);
        EXPECT_EQ(part->getOwnerId(), cutId);
    }
    EXPECT_EQ(listedBy(cutId), exploded.made) << "the rows replace the row in its cut";
}

TEST_F(OmRcBarRowExplode, OtherRowsGiveOnePlacementPerBarWhereTheRowPutsIt) {
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> path;
        std::vector<std::pair<double, double>> groups;
    };
    // Each case breaks one condition for getting one row per group: several groups, a path of just
    // two vertices, and more than one spacing in each group. The middle path counts as three
    // vertices although they lie in one line. The rows have 7, 5, 4 and 1 bars, one more than the
    // sum of their spacings.
    const Case cases[] = {
        {"one group", {{0, 0, 0}, {1000, 0, 0}}, {{6, 100}}},
        {"a path of three vertices", {{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}}, {{2, 200}, {2, 150}}},
        {"a group of one bar", {{0, 0, 0}, {1000, 0, 0}}, {{2, 200}, {1, 150}}},
        {"no group: the one bar", {{0, 0, 0}, {1000, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto built = std::make_unique<RowProbe>();
        built = makeRow({{0, 0, 0}, {1, 0, 0}}, /*start=*/100);
        AcGePoint3dArray points;
        for (const AcGePoint3d& point : c.path)
            points.append(point);
        built->buildPath(points, {}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        for (const auto& [count, spacing] : c.groups)
            addGroup(*built, count, spacing);
        const AcDbObjectId rowId = addOwnedRow(std::move(built));
        std::vector<AcGeMatrix3d> expected;
        {
            // The bar placements are read from the row before it is exploded, while it still
            // stands in the drawing, and the block closes the row again before explode opens it.
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
            const int bars = row->getBarCount(true);
            for (int i = 0; i < bars; ++i) {
                AcGeMatrix3d placement;
                ASSERT_EQ(row->getBarPlacement(i, &placement), Acad::eOk);
                expected.push_back(placement);
            }
        }

        const Exploded exploded = explode(rowId);
        ASSERT_EQ(exploded.status, Acad::eOk);
        ASSERT_EQ(exploded.made.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            AcDbObjectPointer<OmRcBarReference> placement(exploded.made[i], AcDb::kForRead);
            ASSERT_EQ(placement.openStatus(), Acad::eOk);
            // Opening the object as an OmRcBarReference does not rule out a class derived from it,
            // so the row class has to be excluded explicitly.
            EXPECT_FALSE(placement->isKindOf(OmRcBarRowReference::desc()));
            AcGeMatrix3d matrix;
            ASSERT_EQ(placement->getBarPlacement(-1, &matrix), Acad::eOk);
            EXPECT_TRUE(matrix.isEqualTo(expected[i])) << "bar " << i;
        }
        EXPECT_EQ(listedBy(cutId), exploded.made);
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        // The cases share the fixture's cut. Unless its list is emptied, the placements of this
        // case would still be in it when the next case compares the whole list.
        cut->barReferences.setLogicalLength(0);
    }
}

TEST_F(OmRcBarRowExplode, AVariableRowBooksEachBarsShapeFromTheStartItemOn) {
    auto variable = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // Each variant moves the last vertex by a different amount, so the three bars of the row have
    // three different shapes and need a definition each.
    addVariantsMoving(*variable, /*vertex=*/2, {{0, 0.5, 0}, {0, 1.0, 0}, {0, 1.5, 0}});
    const AcDbObjectId variableId = drawing.addPrepared(std::move(variable));
    auto built = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100, {}, variableId);
    addGroup(*built, /*count=*/2, /*spacing=*/300);
    // Two spacings make three bars, and each of them gets a variant of its own, in order.
    for (const int index : {0, 1, 2})
        built->appendBarVariant(&index);
    // The fraction tells cutting off from rounding: the first item has to be 120, where rounding
    // would give 121. The following bars count on from there to 121 and 122.
    const double startItem = 120.7;
    built->setExplodeStartItem(&startItem);
    const AcDbObjectId rowId = addOwnedRow(std::move(built));

    const Exploded exploded = explode(rowId);
    ASSERT_EQ(exploded.status, Acad::eOk);
    ASSERT_EQ(exploded.made.size(), 3u);
    const wchar_t* items[] = {L"120", L"121", L"122"};
    for (size_t i = 0; i < 3; ++i) {
        AcDbObjectPointer<OmRcBarReference> placement(exploded.made[i], AcDb::kForRead);
        ASSERT_EQ(placement.openStatus(), Acad::eOk);
        // Goes through the placement's own definition id, since each bar must now refer to a plain
        // definition booked for it and no longer to the variable one the row used.
        AcDbObjectPointer<OmRcBarDefinition> booked(placement->getDefinitionId(), AcDb::kForRead);
        ASSERT_EQ(booked.openStatus(), Acad::eOk);
        EXPECT_EQ(std::wstring(booked->getItem()), items[i]) << "bar " << i;
        EXPECT_FALSE(booked->isVariable());
    }
}

TEST_F(OmRcBarRowExplode, TheNewObjectsStartWithoutTheRowsBarCuts) {
    // A row cut is asked for the cuts of the new objects and hands over none.
    for (const bool rowCut : {false, true}) {
        SCOPED_TRACE(rowCut ? "a row cut" : "a bar cut");
        auto built = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        addGroup(*built, /*count=*/2, /*spacing=*/300);
        const AcDbObjectId rowId = addOwnedRow(std::move(built));
        if (rowCut) {
            // The row cut is entered in the row's list by hand, and the row is closed at the end
            // of this branch, before the explode opens it.
            const AcDbObjectId cut = appendToModelSpace(new OmRcBarRowCut());
            AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForWrite);
            row->getCutIds()->append(cut);
        } else {
            drawing.addBarCut(rowId);
        }
        const Exploded exploded = explode(rowId);
        ASSERT_EQ(exploded.status, Acad::eOk);
        ASSERT_EQ(exploded.made.size(), 3u);
        for (const AcDbObjectId& id : exploded.made) {
            AcDbObjectPointer<OmRcBarReference> placement(id, AcDb::kForRead);
            EXPECT_TRUE(placement->getCutIds()->isEmpty());
        }
    }
}

TEST_F(OmRcBarRowExplode, AnOwnerOnALockedLayerTakesTheNewObjectsAndIsLockedAgain) {
    AcDbObjectId layerId;
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, drawing.db.layerTableId(), AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"Locked");
        ASSERT_EQ(table->add(layerId, layer), Acad::eOk);
        // The layer and the table were opened for writing and stay open until closed. Both have to
        // be released before the layer can be opened again below to lock it.
        layer->close();
        table->close();
    }
    auto built = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*built, /*count=*/2, /*spacing=*/300);
    const AcDbObjectId rowId = addOwnedRow(std::move(built));
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        // The order matters: the row is listed by the cut and the cut is put on the layer while
        // the layer is still unlocked. An entity on a locked layer cannot be opened for write in
        // the usual way, so locking comes last.
        ASSERT_EQ(cut->setLayer(layerId, Adesk::kTrue, false), Acad::eOk);
        AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForWrite);
        layer->setIsLocked(true);
    }
    const Exploded exploded = explode(rowId);
    ASSERT_EQ(exploded.status, Acad::eOk);
    // The cut's list has changed although its layer was locked when the explode began, so the lock
    // was lifted for the work; the check below makes sure it was put back.
    EXPECT_EQ(listedBy(cutId), exploded.made);
    AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForRead);
    EXPECT_TRUE(layer->isLocked()) << "locked again";
}

TEST_F(OmRcBarRowExplode, TellsTheSummariesOfTheSummaryClassOnly) {
    RecordingSummary::rxInit();
    // The pass with the class comes first. The definition is shared and gains a summary in each
    // pass, so in this order it lists exactly one when a single call is expected, and the second
    // pass expects silence from both.
    for (const bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "with the summary class" : "without it");
        RecordingSummary::heard.clear();
        const AcDbObjectId summaryId = appendToModelSpace(new RecordingSummary());
        {
            AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
            ASSERT_EQ(definition->addSummaryId(summaryId), Acad::eOk);
        }
        auto built = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
        addGroup(*built, /*count=*/1, /*spacing=*/300);
        const AcDbObjectId rowId = addOwnedRow(std::move(built));
        // Taking Korvane out of the class dictionary stands for a program without the summary
        // module. It is done after the summary and the row are filed, so that only the explode
        // runs without the class.
        AcRxObject* summaryClass = registered ? nullptr : acrxClassDictionary->remove(L"Korvane");
        const Exploded exploded = explode(rowId);
        // The class goes back before the first ASSERT, which could otherwise leave the test with
        // the dictionary still lacking it for the tests that follow.
        if (summaryClass != nullptr)
            acrxClassDictionary->atPut(L"Korvane", summaryClass);
        ASSERT_EQ(exploded.status, Acad::eOk);
        if (!registered) {
            EXPECT_TRUE(RecordingSummary::heard.empty());
            continue;
        }
        ASSERT_EQ(RecordingSummary::heard.size(), 1u);
        EXPECT_EQ(RecordingSummary::heard[0].old, rowId);
        EXPECT_EQ(RecordingSummary::heard[0].made, exploded.made);
    }
}

TEST_F(OmRcBarRowExplode, AFailedExplodePutsTheRowBackAndErasesWhatItMade) {
    auto* refusing = new RefusingCut();
    refusing->setFormworkId(formworkId);
    // Three spacings make four bars, so the cut takes two placements and refuses the third: the
    // failure comes in the middle, with work to undo and work not yet done.
    refusing->accepted = 2;
    const AcDbObjectId refusingId = appendToModelSpace(refusing);
    auto built = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*built, /*count=*/3, /*spacing=*/200);
    const AcDbObjectId rowId = addOwnedRow(std::move(built), refusingId);
    const std::vector<AcDbObjectId> before = listedBy(refusingId);

    const Exploded exploded = explode(rowId);
    EXPECT_EQ(exploded.status, Acad::eOutOfMemory);
    EXPECT_TRUE(exploded.made.empty()) << "no part is handed out";
    EXPECT_EQ(listedBy(refusingId), before) << "the row is back in its owner's list";
    AcDbObjectPointer<OmRcFormworkCut> cut(refusingId, AcDb::kForRead);
    // Copied while the cut is open, so the ids can be walked after it is closed. The cast relies
    // on `refusingId` naming the RefusingCut made above.
    const std::vector<AcDbObjectId> taken = static_cast<RefusingCut*>(cut.object())->taken;
    cut.close();
    ASSERT_EQ(taken.size(), 2u) << "two placements were made before the failure";
    for (const AcDbObjectId& id : taken) {
        // An erased object does not open by default. Asking for erased ones too is what lets the
        // test tell a placement that was erased from an id that leads nowhere.
        AcDbObjectPointer<AcDbEntity> placement(id, AcDb::kForRead, /*openErased=*/true);
        ASSERT_EQ(placement.openStatus(), Acad::eOk);
        EXPECT_TRUE(placement->isErased()) << "the placements made are erased again";
    }
}

// A row outside every element has no cut for its bars to join: it is not
// exploded, and the user is told why and what to do, in words alone.
TEST_F(OmRcBarRowExplode, ARowInNoElementIsNotExplodedAndSaysWhyInWords) {
    auto built = makeRow({{0, 0, 0}, {1000, 0, 0}}, /*start=*/100);
    addGroup(*built, /*count=*/3, /*spacing=*/200);
    // The row is filed by hand and not through addOwnedRow, which would give it the fixture's cut
    // when none is named.
    built->standAcross();
    const AcDbObjectId rowId = appendToModelSpace(built.release());
    // Empties the transcript, so the text found below can only come from this explode.
    hostTranscript().clear();
    const Exploded exploded = explode(rowId);
    EXPECT_EQ(exploded.status, Acad::eNullObjectId);
    EXPECT_TRUE(exploded.made.empty());
    const std::wstring said = hostTranscript().text();
    EXPECT_NE(said.find(L"[message box \"OmRcBarRowReference\", flags 48, main window]\nThe row "
                        L"is not exploded: it lies in no formwork element, and each of its bars "
                        L"would join the element's cut. Place the "
                        L"row in an element, then explode it.\n"),
              std::wstring::npos)
        << std::string(said.begin(), said.end());
    // The user must get the sentence above alone, without a second message that quotes an error
    // code.
    EXPECT_EQ(said.find(L"Error '"), std::wstring::npos);
}

/// Rows under the host's commands run from scripts.
class RowCommandsTest : public ScriptSession {
protected:
    // The session has to be started first because db() is used below, and the classes have to be
    // registered before objects of them are created and filed.
    void SetUp() override {
        ScriptSession::SetUp();
        registerBarClasses();
        registerFormworkClasses();
        definitionId = fileDefinitionIn(db(), makeBar({{0, 0, 0}, {0, 100, 0}}, L"5"));
        formworkId = appendToModelSpace(new OmRcFormwork());
    }

    /// A cut of the formwork: one that reports test changes, or a real one.
    AcDbObjectId addCut(OmRcFormworkCut* cut) {
        // Links both ways: the cut knows its formwork, and the formwork lists the cut once it has
        // an id. The first link is set while the pointer is still the test's to use, before the
        // cut is handed to the drawing.
        cut->setFormworkId(formworkId);
        const AcDbObjectId id = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcFormwork> formwork(formworkId, AcDb::kForWrite);
        formwork->cutIds.append(id);
        return id;
    }

    /// A row of three bars along world X in the cut, listed by it; its
    /// definition lists the cut among its owners.
    AcDbObjectId addRow(AcDbObjectId cutId) {
        auto row = std::make_unique<RowProbe>();
        row->definitionId = definitionId;
        row->fixedAngle = -1.0;
        AcGePoint3dArray points;
        points.append({0, 0, 0});
        points.append({1000, 0, 0});
        row->buildPath(points, {}, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        // Sets the offset entered and the offset in use together, so the row starts out
        // consistent. With two spacings of 300 the bars stand at 100, 400 and 700 along the path.
        row->startOffsetEntered = row->startOffset = 100;
        double count = 2;
        double spacing = 300;
        row->addSpacing(&count, &spacing);
        row->setOwnerCutId(cutId);
        const AcDbObjectId rowId = appendToModelSpace(row.release());
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        cut->barReferences.append(rowId);
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        definition->addOwnerId(cutId);
        return rowId;
    }

    AcGePoint3dArray positionsOf(AcDbObjectId rowId) {
        AcDbObjectPointer<OmRcBarRowReference> row(rowId, AcDb::kForRead);
        AcGePoint3dArray positions;
        AcGeVector3dArray directions;
        // Uses EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a failure the caller gets whatever positions were
        // filled in.
        EXPECT_EQ(row->getBarPositions(&positions, &directions, 0), Acad::eOk);
        return positions;
    }

    void run(const std::wstring& script) {
        const Run done = runScript(script);
        // A script that fails is reported with its own diagnostic. The ASSERT leaves this helper
        // only, so the checks after a call to run still take place.
        ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
    }

    AcDbObjectId definitionId;
    AcDbObjectId formworkId;
};

// The host appends only the parts that are not in the drawing yet, and the
// row appends its own.
TEST_F(RowCommandsTest, ExplodeReplacesTheRowByItsPartsEachInTheDrawingOnce) {
    const AcDbObjectId cutId = addCut(new ChangingCut());
    const AcDbObjectId rowId = addRow(cutId);
    // Taken after the row is filed, so whatever is in model space later and not in this list was
    // made by the command.
    const std::vector<AcDbObjectId> before = modelSpaceEntities();

    run(L"EXPLODE [" + handlePick(rowId) + L"] \n");

    std::vector<AcDbObjectId> added;
    for (const AcDbObjectId id : modelSpaceEntities())
        if (std::find(before.begin(), before.end(), id) == before.end())
            added.push_back(id);
    EXPECT_EQ(added.size(), 3u) << "one placement per bar, none appended twice";
    EXPECT_TRUE(stateOf(rowId).second) << "the row is erased";
    AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForRead);
    // Compares order as well as content: the cut must list the parts in the order in which they
    // stand in model space, each of them once.
    EXPECT_EQ(std::vector<AcDbObjectId>(cut->barReferences.begin(), cut->barReferences.end()),
              added);
}

// A row whose explode fails, before any part or after some, stays as it
// was: listed in its place by its cut, with no part left, and EXPLODE says
// the refusal. Failing before any part, it keeps no undo step; after some,
// the cut's records of the parts it listed and took off again are kept.
TEST_F(RowCommandsTest, ARefusedExplodeLeavesTheCutsListAndKeepsNoUndoStep) {
    // With 0 the cut refuses the first of the three parts, before anything is made; with 2 it
    // refuses the last, when two parts have to be removed again.
    for (const int accepted : {0, 2}) {
        SCOPED_TRACE(accepted);
        auto* refusing = new RefusingCut();
        refusing->accepted = accepted;
        const AcDbObjectId cutId = addCut(refusing);
        const AcDbObjectId rowId = addRow(cutId);
        // A second row follows the first in the cut's list. Without it, a row taken out and
        // appended at the end would be in the right place by chance, and the check of its position
        // would show nothing.
        addRow(cutId);
        const std::vector<AcDbObjectId> listed = listedBy(cutId);
        const std::vector<AcDbObjectId> entities = modelSpaceEntities();
        UndoRecorder& undo = UndoRecorder::instance();
        // Counted after the cut and rows are set up, so the comparison below concerns the steps
        // added by EXPLODE alone.
        const size_t steps = undo.undoableGroups(db());
        hostTranscript().clear();

        run(L"EXPLODE [" + handlePick(rowId) + L"] OK\n");

        // The message gives the bare handle, so the first two characters of the text used to pick
        // the row in the script are dropped before searching for it.
        EXPECT_NE(
            hostTranscript().text().find(L"Entity " + handlePick(rowId).substr(2) + L" refused ("),
            std::wstring::npos)
            << "the refusal is said";
        EXPECT_FALSE(stateOf(rowId).second) << "the row stays";
        EXPECT_EQ(modelSpaceEntities(), entities) << "no part is left";
        EXPECT_EQ(listedBy(cutId), listed) << "the row keeps its place in its cut's list";
        // Checked for the early refusal only. After two accepted parts the cut's list really was
        // changed and changed back, and those records may stay as an undo step.
        if (accepted == 0)
            EXPECT_EQ(undo.undoableGroups(db()), steps) << "a step for a drawing as it was";
    }
}

TEST_F(RowCommandsTest, MovingTheCutAloneMovesItsRowsByTheMoveWithinItsPlane) {
    const AcDbObjectId cutId = addCut(new OmRcFormworkCut());
    const AcDbObjectId rowId = addRow(cutId);
    const AcGePoint3dArray before = positionsOf(rowId);

    run(L"MOVE [" + handlePick(cutId) + L"] 0,0,0 100,20,50\n");

    const AcGePoint3dArray after = positionsOf(rowId);
    ASSERT_EQ(after.length(), before.length());
    // The command moves by (100, 20, 50), but the 50 along Z leads out of the cut's plane and must
    // not reach the bars. The bar at x = 100 is therefore expected at x = 200, moved by 20 in y
    // and unchanged in z.
    for (int i = 0; i < after.length(); ++i)
        EXPECT_TRUE(after[i].isEqualTo(before[i] + AcGeVector3d(100, 20, 0))) << i;
}

} // namespace
} // namespace omrc::test
