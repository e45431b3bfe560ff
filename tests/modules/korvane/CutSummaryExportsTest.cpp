// The cut summary exports: a new cut summary placed by its bar cut, or by
// one bar of a row cut, laid into the drawing plane; the update of an
// existing one; the settings read back; and a summary that cannot join its
// definition's list, which leaves the caller free to make another.
#include "modules/korvane/CutSummaryExports.h"

#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "cuts/OmRcBarCut.h"
#include "cuts/OmRcBarRowCut.h"
#include "summary/CutSchemeParameters.h"
#include "summary/KorvaneCut.h"
#include "tests/support/PlacementDrawing.h"
#include "tests/support/SymbolRecords.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbTextStyleTableRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace omrc::test;

constexpr double kPi = 3.14159265358979323846;

// Holds the arguments the exports are called with. `droop` passes on `parameters` and `ownerId`,
// which a test sets beforehand, and `addBarCut` leaves the id of the latest placement in
// `placementId`.
class CutSummaryExportsTest : public testing::Test {
protected:
    void SetUp() override {
        // The update runs in the current document's transaction; the objects
        // stay in the test's drawing.
        document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        // Set after the document is opened, so that names and ids are looked up in the test's
        // drawing and not in the document's own empty database.
        acdbHostApplicationServices()->setWorkingDatabase(&drawing.db);
        layerId = addSymbolRecord<AcDbLayerTableRecord>(drawing.db.layerTableId(), L"Cuts");
        definitionId = addDefinition(makeDefinition({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}));
        // Colour 3 and width factor 0.8 are looked for again when the settings are read back; the
        // text height 0 there leads to a gap ratio of 0.2.
        parameters.colourIndex = 3;
        parameters.textHeight = 0.0;
        parameters.textWidthFactor = 0.8;
    }
    void TearDown() override { acDocManager->closeDocument(document); }

    /// The definition prepared as a bar's, listing its summaries unless told.
    AcDbObjectId addDefinition(std::unique_ptr<OmRcBarDefinition> definition,
                               bool withSummaryList = true) {
        // Removes the list itself and does not merely empty it, which leaves a new summary nothing
        // to join.
        if (!withSummaryList)
            definition->summaryIds.reset();
        return drawing.addPrepared(std::move(definition));
    }

    /// A bar cut (or the given kind of cut) of a placement of the definition,
    /// on the layer "Cuts", placed by `matrix`.
    AcDbObjectId addBarCut(AcDbObjectId definition, const AcGeMatrix3d& matrix = AcGeMatrix3d(),
                           OmRcBarCut* cut = nullptr) {
        // Callers may hand in a derived cut, such as a row cut; either way the object is appended
        // to model space below and must not be deleted here.
        if (cut == nullptr)
            cut = new OmRcBarCut();
        // Every call makes a placement of its own, so `placementId` belongs to the cut made last.
        placementId = drawing.addPlacement(definition);
        cut->setBarReferenceId(placementId);
        cut->placementMatrix = matrix;
        // The layer is set because a new summary is expected to take over the layer of its bar
        // cut.
        EXPECT_EQ(cut->setLayer(layerId, Adesk::kTrue, false), Acad::eOk);
        return appendToModelSpace(cut);
    }

    // Creates or updates, depending on `summaryId`: a null id asks for a new summary, a valid one
    // names the summary to update. The export writes its result into the same variable, and that
    // is what comes back.
    AcDbObjectId droop(AcDbObjectId barCutId, Adesk::Int32 index,
                       AcDbObjectId summaryId = AcDbObjectId::kNull) {
        // Both points have a height, 3 and 6, so that a test can see it dropped from the align
        // line.
        AcGePoint3d start(1, 2, 3);
        AcGePoint3d end(4, 5, 6);
        droopScheme2Cut(&barCutId, &start, &end, index, &parameters, ownerId, &summaryId);
        return summaryId;
    }

    AcGeMatrix3d placementOf(AcDbObjectId summaryId) {
        AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForRead);
        EXPECT_EQ(summary.openStatus(), Acad::eOk);
        // After a failed open the identity is returned instead of reading through an unopened
        // pointer; the expectation above has already marked the test as failed.
        return summary.openStatus() == Acad::eOk ? summary->placement : AcGeMatrix3d();
    }

    AcDbObjectId addTextStyle(const std::wstring& name) {
        return addSymbolRecord<AcDbTextStyleTableRecord>(drawing.db.textStyleTableId(),
                                                         name.c_str());
    }

    // Declared before the ids that point into it; the document opened in SetUp is closed in
    // TearDown, while this drawing still exists.
    PlacementDrawing drawing;
    AcApDocument* document = nullptr;
    AcDbObjectId layerId;
    AcDbObjectId definitionId;
    AcDbObjectId placementId;
    // Null until a test assigns a formwork, so most summaries here are made without an owner.
    AcDbObjectId ownerId;
    CutSchemeParameters parameters;
};

TEST_F(CutSummaryExportsTest, ANewCutSummaryStandsForItsBarCut) {
    ownerId = drawing.addFormwork(1.0);
    // The height 5 must disappear: the placement expected further down is the translation (3, 4,
    // 0).
    const AcGeMatrix3d matrix = AcGeMatrix3d::translation(AcGeVector3d(3, 4, 5));
    const AcDbObjectId cutId = addBarCut(definitionId, matrix);
    const AcDbObjectId summaryId = droop(cutId, /*index=*/-1);
    ASSERT_TRUE(summaryId.isValid());

    AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForRead);
    ASSERT_EQ(summary.openStatus(), Acad::eOk);
    EXPECT_EQ(summary->definitionId, definitionId);
    EXPECT_EQ(summary->sourceId, cutId);
    EXPECT_EQ(summary->ownerEntityId, ownerId);
    // A new summary stores -1 as it was given, though an update would ignore that value.
    EXPECT_EQ(summary->barIndex, -1);
    // The start (1, 2, 3) given by `droop` arrives as (1, 2, 0).
    EXPECT_EQ(summary->alignLineStart, AcGePoint3d(1, 2, 0));
    EXPECT_EQ(summary->alignLineEnd, AcGePoint3d(4, 5, 0));
    ASSERT_EQ(summary->referenceIds.length(), 1);
    EXPECT_EQ(summary->referenceIds[0], placementId);
    EXPECT_EQ(summary->layerId(), layerId);
    // 256 is the colour index for ByLayer. The chosen colour 3 goes into `itemColor` and not into
    // the entity's own colour.
    EXPECT_EQ(summary->colorIndex(), 256);
    EXPECT_EQ(summary->itemColor, 3);
    EXPECT_EQ(summary->textStyleId,
              AcDbSymbolTable::lookUpRecord(drawing.db.textStyleTableId(), L"STANDARD"));
    // Laid into the drawing plane: no height.
    EXPECT_EQ(summary->placement, AcGeMatrix3d::translation(AcGeVector3d(3, 4, 0)));
    AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
    // The link has to exist on both sides: the summary names its definition, and the definition
    // lists the summary exactly once.
    ASSERT_EQ(definition->getSummaryIds()->length(), 1);
    EXPECT_EQ(definition->getSummaryIds()->at(0), summaryId);
}

TEST_F(CutSummaryExportsTest, RingsSpringsSpatialAndBaseDefinitionsGetNone) {
    struct Case {
        const char* what;
        // A function and not an object, because each definition passes to the drawing once it is
        // added.
        std::function<std::unique_ptr<OmRcBarDefinition>()> make;
    } const cases[] = {
        {"ring", [] { return std::make_unique<OmRcBarDefinitionRing>(); }},
        {"spring", [] { return std::make_unique<OmRcBarDefinitionSpring>(); }},
        {"spatial", [] { return std::make_unique<OmRcBarDefinitionSpatial>(); }},
        {"base", [] { return std::make_unique<OmRcBarBaseDefinition>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<OmRcBarDefinition> made = c.make();
        // With a list in place, the null result below comes from the kind of definition and not
        // from a missing list, which gives null as well.
        made->summaryIds = std::make_unique<AcDbObjectIdArray>();
        AcDbObjectId id;
        ASSERT_EQ(drawing.db.addAcDbObject(id, made.get()), Acad::eOk);
        // The database owns the object once it is added, so the unique_ptr lets go of it; close
        // ends the open state that adding leaves.
        made.release()->close();
        EXPECT_TRUE(droop(addBarCut(id), -1).isNull());
    }
}

TEST_F(CutSummaryExportsTest, ARowCutPlacesTheFigureByTheIndexedBar) {
    // `x` tells which bar placed the figure: 1 for the bar at index 0, 3 for the bar at index 2.
    // An index that is negative, past the end or at a gap falls back to the first bar present.
    struct Case {
        const char* what;
        Adesk::Int32 index;
        double x;
    } const cases[] = {
        {"the third bar", 2, 3},
        {"past the end: the first present", 9, 1},
        {"a missing bar: the first present", 1, 1},
        {"-1: the first present", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* row = new OmRcBarRowCut();
        AcGeMatrix3d first = AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0));
        AcGeMatrix3d third = AcGeMatrix3d::translation(AcGeVector3d(3, 0, 0));
        AcArray<AcGeMatrix3d*> bars;
        // The list grows to null, first, third; removing entry 0 leaves first, third; inserting
        // null at 1 gives first, null, third. Index 1 is therefore the missing bar and index 2 the
        // third.
        bars.append(nullptr);
        bars.append(&first);
        bars.append(&third);
        bars.removeAt(0);
        bars.insertAt(/*index=*/1, nullptr);
        row->setBarMatrices(bars);
        // The view's shift of 10 along Y must be combined with the bar's own shift, which gives
        // (3, 10, 0) for index 2.
        row->viewPlacement = AcGeMatrix3d::translation(AcGeVector3d(0, 10, 0));
        const AcDbObjectId summaryId = droop(addBarCut(definitionId, AcGeMatrix3d(), row), c.index);
        ASSERT_TRUE(summaryId.isValid());
        EXPECT_EQ(placementOf(summaryId), AcGeMatrix3d::translation(AcGeVector3d(c.x, 10, 0)));
        AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForRead);
        // 9 and -1 are stored unchanged although the figure was placed by another bar.
        EXPECT_EQ(summary->barIndex, c.index) << "a new summary keeps any index";
    }
}

TEST_F(CutSummaryExportsTest, ABarCutInAVerticalPlaneIsTurnedIntoTheDrawingPlane) {
    // A quarter turn about X stands the figure up: its Y axis points along world Z, and its normal
    // lies in the drawing plane.
    const AcGeMatrix3d upright = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis);
    struct Case {
        const char* what;
        double turn; // of the upright bar about Z
        AcGeVector3d xAxis;
    } const cases[] = {
        {"axis at 0 degrees: turned by -90", 0.0, AcGeVector3d::kXAxis},
        {"axis at 180 degrees: turned by +90", kPi, -AcGeVector3d::kXAxis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rightmost factor acts first: the bar is stood up, then turned about Z, then moved to
        // (5, 6, 0).
        const AcGeMatrix3d matrix = AcGeMatrix3d::translation(AcGeVector3d(5, 6, 0)) *
                                    AcGeMatrix3d::rotation(c.turn, AcGeVector3d::kZAxis) * upright;
        const AcDbObjectId summaryId = droop(addBarCut(definitionId, matrix), /*index=*/-1);
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        placementOf(summaryId).getCoordSystem(origin, x, y, z);
        // Compared with a tolerance, because rotations by multiples of `kPi` leave small rounding
        // remainders.
        expectNear(x, c.xAxis);
        expectNear(y, AcGeVector3d::kYAxis);
        expectNear(z, AcGeVector3d::kZAxis);
        // Laying the figure flat turns it about its own origin, so the position must not shift.
        expectNear(origin, AcGePoint3d(5, 6, 0));
    }
}

TEST_F(CutSummaryExportsTest, TheTextStyleIsTakenByNameOrIsStandard) {
    const AcDbObjectId standard =
        AcDbSymbolTable::lookUpRecord(drawing.db.textStyleTableId(), L"STANDARD");
    const AcDbObjectId narrow = addTextStyle(L"Narrow");
    // As long as the whole field, which leaves no room for a terminator. The style of that name is
    // found only if reading stops at the field's end.
    const std::wstring full(CutSchemeParameters::kStyleNameLength, L'S');
    const AcDbObjectId longest = addTextStyle(full);
    struct Case {
        const char* what;
        std::u16string name;
        AcDbObjectId expected;
    } const cases[] = {
        {"empty", u"", standard},
        {"in the drawing", u"Narrow", narrow},
        {"not in the drawing", u"Wide", standard},
        // The field's every unit used, no terminator: read to its end only.
        {"a full field", std::u16string(CutSchemeParameters::kStyleNameLength, u'S'), longest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous name, since the copy below writes no terminator: "Wide" over
        // "Narrow" would otherwise read as "Wideow".
        std::memset(parameters.textStyleName, 0, sizeof parameters.textStyleName);
        std::memcpy(parameters.textStyleName, c.name.data(), c.name.size() * sizeof(char16_t));
        const AcDbObjectId summaryId = droop(addBarCut(definitionId), /*index=*/-1);
        AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForRead);
        ASSERT_EQ(summary.openStatus(), Acad::eOk);
        EXPECT_EQ(summary->textStyleId, c.expected);
    }
}

TEST_F(CutSummaryExportsTest, AnUpdateTakesTheCutLineOwnerBarCutAndOnlyAPositiveIndex) {
    // Starts with index 2, the value that the updates with 0 and -1 must leave in place.
    const AcDbObjectId summaryId = droop(addBarCut(definitionId), /*index=*/2);
    const AcDbObjectId otherCut = addBarCut(definitionId);
    struct Case {
        Adesk::Int32 index;
        Adesk::Int32 expected;
    } const cases[] = {{0, 2}, {-1, 2}, {3, 3}};
    // The cases share one summary, so their order matters: index 3 comes last, because after it
    // the stored index is no longer 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        {
            // The flags are cleared so that the set bits found below can only come from the
            // update; the block closes the summary before the export has to open it.
            AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForWrite);
            summary->clearUpdateFlags();
        }
        // A new formwork in each pass, so the owner compared below cannot be left over from the
        // pass before.
        ownerId = drawing.addFormwork(1.0);
        AcDbObjectId barCutId = otherCut;
        AcGePoint3d start(7, 8, 9);
        AcGePoint3d end(-1, -2, -3);
        AcDbObjectId id = summaryId;
        // An update works without settings, so null is passed for them; the id must come back
        // unchanged, as no new summary is made.
        droopScheme2Cut(&barCutId, &start, &end, c.index, /*parameters=*/nullptr, ownerId, &id);
        EXPECT_EQ(id, summaryId);
        AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForRead);
        EXPECT_EQ(summary->barIndex, c.expected);
        EXPECT_EQ(summary->alignLineStart, AcGePoint3d(7, 8, 0));
        EXPECT_EQ(summary->alignLineEnd, AcGePoint3d(-1, -2, 0));
        EXPECT_EQ(summary->ownerEntityId, ownerId);
        EXPECT_EQ(summary->sourceId, otherCut);
        // The update sets all 32 flag bits, not just those of the fields it changed.
        EXPECT_EQ(summary->updateFlags, 0xFFFFFFFFu);
    }
}

TEST_F(CutSummaryExportsTest, AnUpdateOfAnotherKindOfObjectChangesNothing) {
    // A Korvane and not a KorvaneCut: it has a definition too, but it is not the kind the update
    // accepts.
    auto* plain = new Korvane();
    plain->definitionId = definitionId;
    const AcDbObjectId plainId = appendToModelSpace(plain);
    ownerId = drawing.addFormwork(1.0);
    // The id comes back as it was passed: the object is neither replaced by a new cut summary nor
    // erased.
    EXPECT_EQ(droop(addBarCut(definitionId), 3, plainId), plainId);
    AcDbObjectPointer<Korvane> summary(plainId, AcDb::kForRead);
    // Still null although a bar cut was given, and the flags below stay 0, so the update stopped
    // before writing.
    EXPECT_TRUE(summary->sourceId.isNull());
    EXPECT_EQ(summary->updateFlags, 0u);
}

TEST_F(CutSummaryExportsTest, ASummaryThatCannotJoinItsDefinitionLeavesTheCallerFree) {
    const AcDbObjectId unlisted =
        addDefinition(makeDefinition({{0, 0, 0}, {10, 0, 0}}), /*withSummaryList=*/false);
    const AcDbObjectId cutId = addBarCut(unlisted);
    AcDbObjectId summaryId = droop(cutId, /*index=*/-1);
    EXPECT_TRUE(summaryId.isNull()) << "the erased summary is not handed out";
    {
        // Only the failed summary is erased; the cut it was made for can still be opened and is
        // used again below.
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        EXPECT_EQ(cut.openStatus(), Acad::eOk) << "the bar cut stays";
    }
    {
        // Opened in a block of its own, so that the definition is closed again before the second
        // call needs it.
        AcDbObjectPointer<OmRcBarDefinition> definition(unlisted, AcDb::kForWrite);
        definition->summaryIds = std::make_unique<AcDbObjectIdArray>();
    }
    // The caller passes back what it was given.
    summaryId = droop(cutId, /*index=*/-1, summaryId);
    // Passing the null id back asks for a new summary, which works now that the definition has a
    // list. Had the erased id been handed out, this call would have been an update of an erased
    // object.
    ASSERT_TRUE(summaryId.isValid());
    AcDbObjectPointer<KorvaneCut> summary(summaryId, AcDb::kForRead);
    EXPECT_EQ(summary.openStatus(), Acad::eOk);
}

TEST_F(CutSummaryExportsTest, TheSettingsComeBackThroughTheRecord) {
    const std::wstring full(CutSchemeParameters::kStyleNameLength, L'S');
    addTextStyle(full);
    std::u16string name(CutSchemeParameters::kStyleNameLength, u'S');
    // Fills every unit of the field, so the record goes in with no terminator at all.
    std::memcpy(parameters.textStyleName, name.data(), sizeof parameters.textStyleName);
    parameters.drawBarWidth = 1;
    parameters.showSegmentTexts = 1;
    AcDbObjectId summaryId = droop(addBarCut(definitionId), /*index=*/-1);
    ASSERT_TRUE(summaryId.isValid());

    CutSchemeParameters answered;
    // A value the export must replace, so the ratio checked below is known to have been written by
    // the call.
    answered.gapRatio = -1.0;
    EXPECT_EQ(getSchemeCutParam(&summaryId, &answered), 0);
    EXPECT_EQ(answered.colourIndex, 3);
    // Colour index 3 is green, which comes back as the value 0x0000FF00 beside the index itself.
    EXPECT_EQ(answered.rgb, 0x0000FF00u);
    EXPECT_EQ(answered.drawBarWidth, 1);
    EXPECT_EQ(answered.showSegmentTexts, 1);
    EXPECT_DOUBLE_EQ(answered.gapRatio, 0.2) << "text size 0";
    EXPECT_DOUBLE_EQ(answered.textWidthFactor, 0.8);
    // A name of the field's whole length comes back cut, with its terminator.
    EXPECT_EQ(std::u16string(answered.textStyleName), std::u16string(255, u'S'));

    // A null record is allowed: the call still reports 0 for a valid cut summary and has nothing
    // to fill.
    EXPECT_EQ(getSchemeCutParam(&summaryId, nullptr), 0);
}

TEST_F(CutSummaryExportsTest, AnIdThatIsNoCutSummaryLeavesTheRecordAlone) {
    AcDbObjectId cutId = addBarCut(definitionId);
    AcDbObjectId nullId;
    // Three ways to name no cut summary: the id of a bar cut, a null id, and no id at all. The
    // cast gives the null pointer the same type as the other entries, which the braced list needs.
    for (AcDbObjectId* id : {&cutId, &nullId, static_cast<AcDbObjectId*>(nullptr)}) {
        CutSchemeParameters record;
        // Each field gets a value that would show any overwriting, and the record is made anew in
        // every pass.
        record.colourIndex = 77;
        record.rgb = 5;
        record.gapRatio = -1.0;
        record.textHeight = -2.0;
        record.textStyleName[0] = u'Q';
        // Only a result other than 0 is required; the test does not fix which one.
        EXPECT_NE(getSchemeCutParam(id, &record), 0);
        EXPECT_EQ(record.colourIndex, 77);
        EXPECT_EQ(record.rgb, 5u);
        EXPECT_EQ(record.gapRatio, -1.0);
        EXPECT_EQ(record.textHeight, -2.0);
        EXPECT_EQ(std::u16string(record.textStyleName), u"Q");
    }
}

} // namespace
