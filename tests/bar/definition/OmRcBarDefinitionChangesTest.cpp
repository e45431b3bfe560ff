// Attribute changes of a definition: the trial on a copy, the force flag,
// the questions of setProperties, the bar cuts told of an applied change and
// the changes stored without a trial.
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/definition/OmRcBarDefinitionFunctions.h"

#include "bar/items/OmRcItemsRegister.h"
#include "bar/subclasses/OmRcBarBaseDefinition.h"
#include "core/OmRcEntity.h"
#include "cuts/OmRcBarCut.h"
#include "cutview/Miradex.h"
#include "formwork/OmRcFormworkCut.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"
#include "tests/support/ProductModulesFixture.h"
#include "tests/support/QuietEntity.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/UndoRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace omrc::test {
namespace {

/// The bar standard's maximum length: 5 m up to a diameter of 10 mm, 3 m
/// above it, so that a thicker bar can turn a change into a long bar.
double maximumLength(Adesk::Int32, double diameterMm) {
    // The limit lies between the two diameters these tests use, 10 mm and 12 mm, so neither answer
    // hangs on an exact floating-point comparison: 10 mm allows 5 m, 12 mm allows 3 m.
    return diameterMm > 10.5 ? 3.0 : 5.0;
}

/// An L-bar of 10 mm with legs of `length` and 1 m: longer than the 5 m
/// allowed from a first leg of 4.5 m on.
std::unique_ptr<OmRcBarDefinition> makeL(const ACHAR* item, double length,
                                         const ACHAR* text1 = L"B500") {
    // The leg lengths decide which limit is broken. A first leg of 6 m is too long at either
    // diameter; one of 2.5 m gives a bar of roughly 3.5 m, which passes at 10 mm and becomes a
    // long bar once the diameter is set to 12 mm.
    return makeBar({{0, 0, 0}, {length, 0, 0}, {length, 1, 0}}, item, text1);
}

// Writes the definition's fields to memory so that two states can be compared byte for byte. This
// catches a change to any field that dwgOutFields writes, including ones the test does not name.
std::vector<Adesk::UInt8> dwgStream(const OmRcBarDefinition& definition) {
    DwgMemoryFiler filer;
    EXPECT_EQ(definition.dwgOutFields(&filer), Acad::eOk);
    return filer.bytes();
}

// Callers index the result by the position of the row in the view, so the bar cut of the first row
// is expected at 0 and that of the second at 1. The view is closed again before returning, because
// the caller goes on to use the drawing.
AcDbObjectIdArray barCutsOf(AcDbObjectId viewId) {
    Miradex* view = nullptr;
    EXPECT_EQ(acdbOpenObject(view, viewId, AcDb::kForRead), Acad::eOk);
    AcDbObjectIdArray ids;
    view->getBarCutIds(&ids);
    view->close();
    return ids;
}

/// The formwork cut a bar cut was told of; null when it was told of none.
AcDbObjectId toldFormworkCut(AcDbObjectId barCutId) {
    // The notification is observed by what it leaves behind: the bar cut stores the id of a
    // formwork cut, and a null id counts as not told. Reading does not reset it, so a test can ask
    // before and after a change.
    OmRcBarCut* barCut = nullptr;
    EXPECT_EQ(acdbOpenObject(barCut, barCutId, AcDb::kForRead), Acad::eOk);
    const AcDbObjectId told = barCut->getFormworkCutId();
    barCut->close();
    return told;
}

/// The values setProperties takes; null leaves the attribute alone.
struct Properties {
    // The pointers are borrowed, so the variables behind them must outlive the call. The tests
    // fill this struct with designated initialisers, which C++ requires in declaration order;
    // moving a field can therefore break their compilation.
    int* closure = nullptr;
    OmRcBarEnd** ends = nullptr;
    AcGeVector3d* startVector = nullptr;
    ACHAR* text1 = nullptr;
    double* diameter = nullptr;
    bool* measuredOnAxis = nullptr;
    AcGeDoubleArray* bendRadii = nullptr;
};

// Passes null for the attributes that Properties does not offer, so a test changes just what it
// names. itemBuffer and equalId receive the item and the id of an equal definition when the change
// runs into one.
Acad::ErrorStatus setProperties(OmRcBarDefinition& definition, const Properties& p,
                                std::wstring* itemBuffer = nullptr,
                                AcDbObjectId* equalId = nullptr) {
    return definition.setProperties(p.closure, p.ends, p.startVector, /*endVector=*/nullptr,
                                    /*startValue=*/nullptr, /*endValue=*/nullptr, p.text1,
                                    /*text2=*/nullptr, p.diameter, p.measuredOnAxis,
                                    /*totalStep=*/nullptr,
                                    /*segmentStep=*/nullptr, /*arcStep=*/nullptr, p.bendRadii,
                                    itemBuffer, equalId, /*transform=*/nullptr);
}

/// A definition filed under its item (the number booked), placed once in a
/// cut of its own formwork, whose cut view shows the placement's bar cut.
struct PlacedBar {
    // Holds ids instead of pointers, so that each test can open and close the objects as its steps
    // require.
    AcDbObjectId definitionId;
    AcDbObjectId cutId;
    AcDbObjectId barCutId;
};

// Gives each test its own drawing and a known length limit. file() produces a definition without
// any placement, place() one that has an owner and a bar cut to be told; several tests depend on
// that difference.
class OmRcBarDefinitionChangesTest : public ProductModulesTest {
protected:
    void SetUp() override {
        ProductModulesTest::SetUp();
        // The export name and signature must match what the length check looks up, since asExport
        // passes the function on without its type. With this in place the limits come from
        // maximumLength.
        registerModule(L"OmRcConcrete.dll", {{"ReadMaxLength", asExport(&maximumLength)}});
    }

    /// Files the definition under its item and books the item's number.
    AcDbObjectId file(std::unique_ptr<OmRcBarDefinition> definition) {
        // The item number has to be read here, before std::move hands the definition over in the
        // next statement; after that the pointer must not be used.
        EXPECT_EQ(OmRcItemsRegister(&drawing.db).insertItem(definition->itemAsInt()), Acad::eOk);
        return drawing.fileDefinition(std::move(definition));
    }

    // The steps depend on each other's ids: the row needs the filed definition and the cut, and
    // the view needs the formwork and the row. The view gets a single row, so its first bar cut is
    // the one that belongs to this placement.
    PlacedBar place(std::unique_ptr<OmRcBarDefinition> definition) {
        PlacedBar placed;
        placed.definitionId = file(std::move(definition));
        const AcDbObjectId formworkId = drawing.addFormwork(1.0);
        placed.cutId = drawing.addCut(formworkId);
        const AcDbObjectId rowId = drawing.addRow(placed.definitionId, placed.cutId, {0});
        placed.barCutId = barCutsOf(drawing.addCutView(formworkId, {rowId}))[0];
        return placed;
    }

    // GoogleTest builds a new fixture object for each test, so filed definitions and booked items
    // do not carry over from one test to the next. Within a test they do, which is why loops there
    // use a different item per round.
    BarUsersDrawing drawing;
};

// The setters of the trial protocol, each with a value that leaves a long
// bar long.

struct TrialCase {
    // One setter under trial: how to call it and how to see that its value arrived. The members
    // are plain function pointers, so the lambdas must not capture anything. The name also becomes
    // part of the test name and must be unique and alphanumeric.
    const char* name;
    Acad::ErrorStatus (*change)(OmRcBarDefinition& definition, bool force);
    bool (*applied)(const OmRcBarDefinition& definition);
};

class OmRcBarDefinitionTrialSetters : public OmRcBarDefinitionChangesTest,
                                      public testing::WithParamInterface<TrialCase> {};

// Without force, the conflict found on the trial copy stops the change before it reaches the
// definition. With force the value is stored, yet the status is the same eAboveMaxBarLength, so a
// caller cannot tell from the status alone whether the change was applied.
TEST_P(OmRcBarDefinitionTrialSetters, HoldBackALengthConflictUnlessForced) {
    const TrialCase& c = GetParam();
    const PlacedBar bar = place(makeL(L"5", /*length=*/6.0));
    {
        // The scope ends this opening before the definition is opened anew for the forced attempt,
        // so the second half starts from the state held in the drawing.
        OpenDefinition definition(bar.definitionId);
        const std::vector<Adesk::UInt8> before = dwgStream(*definition);
        EXPECT_EQ(c.change(*definition, /*force=*/false), Acad::eAboveMaxBarLength);
        EXPECT_EQ(dwgStream(*definition), before);
        // Guards the test itself: if the value were already present beforehand, the check after
        // the forced change would prove nothing.
        EXPECT_FALSE(c.applied(*definition));
    }
    EXPECT_TRUE(toldFormworkCut(bar.barCutId).isNull()) << "nothing changed, nobody told";

    OpenDefinition definition(bar.definitionId);
    EXPECT_EQ(c.change(*definition, /*force=*/true), Acad::eAboveMaxBarLength)
        << "the commit on the definition still finds the bar long";
    EXPECT_TRUE(c.applied(*definition));
    EXPECT_TRUE(definition->isWriteEnabled()) << "left open for write after telling the cuts";
    EXPECT_EQ(toldFormworkCut(bar.barCutId), bar.cutId);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, OmRcBarDefinitionTrialSetters,
    testing::Values(
        TrialCase{"BendRadii",
                  [](OmRcBarDefinition& d, bool force) {
                      // One radius per vertex: the L-bar has three, and a list of another length
                      // is answered with eInvalidInput before any trial. The check reads vertex 1,
                      // the corner between the legs.
                      AcGeDoubleArray radii;
                      radii.append(0.05);
                      radii.append(0.05);
                      radii.append(0.05);
                      return d.setBendRadii(radii, force, nullptr, nullptr, nullptr);
                  },
                  [](const OmRcBarDefinition& d) { return d.vertices->at(1)->bendRadius == 0.05; }},
        TrialCase{"Closure",
                  [](OmRcBarDefinition& d, bool force) {
                      // An L-shape is open, and -2 is the value the closure search finds for such
                      // a chain, so the length stays the sole conflict. Declaring 0 could instead
                      // contradict the chain.
                      return d.setClosure(-2, force, nullptr, nullptr, nullptr);
                  },
                  [](const OmRcBarDefinition& d) { return d.closure == -2; }},
        TrialCase{
            "Ends",
            [](OmRcBarDefinition& d, bool force) {
                // The array holds both ends of the bar, and only the second is altered. The value
                // goes in as lengthInDiameters and is read back from requestedLengthInDiameters.
                OmRcBarEnd ends[2];
                ends[1].lengthInDiameters = 3.0;
                return d.setEnds(ends, force, nullptr, nullptr, nullptr);
            },
            [](const OmRcBarDefinition& d) { return d.ends[1].requestedLengthInDiameters == 3.0; }},
        TrialCase{
            "ShapeVectors",
            [](OmRcBarDefinition& d, bool force) {
                // The vector is passed by address because null stands for an attribute that is
                // left alone, as it does here for the end vector.
                const AcGeVector3d up(0, 1, 0);
                return d.setShapeVectors(&up, nullptr, nullptr, nullptr, force, nullptr, nullptr,
                                         nullptr);
            },
            [](const OmRcBarDefinition& d) { return d.startVector == AcGeVector3d(0, 1, 0); }},
        TrialCase{"Text1",
                  [](OmRcBarDefinition& d, bool force) {
                      return d.setText1(L"B600", force, nullptr, nullptr, nullptr);
                  },
                  [](const OmRcBarDefinition& d) { return d.text1 == L"B600"; }},
        TrialCase{"Text2",
                  [](OmRcBarDefinition& d, bool force) {
                      return d.setText2(L"top", force, nullptr, nullptr, nullptr);
                  },
                  [](const OmRcBarDefinition& d) { return d.text2 == L"top"; }},
        TrialCase{"Diameter",
                  [](OmRcBarDefinition& d, bool force) {
                      // This value also lowers the limit from 5 m to 3 m, and the 6 m leg exceeds
                      // both.
                      return d.setDiameter(0.012, force, nullptr, nullptr, nullptr);
                  },
                  [](const OmRcBarDefinition& d) { return d.diameter == 0.012; }},
        TrialCase{"MeasuredOnAxis",
                  [](OmRcBarDefinition& d, bool force) {
                      // The definition keeps this flag as an integer that starts at 1, hence the
                      // comparison with 0.
                      return d.setMeasuredOnAxis(false, force, nullptr, nullptr, nullptr);
                  },
                  [](const OmRcBarDefinition& d) { return d.measuredOnAxis == 0; }},
        TrialCase{"RoundingSteps",
                  [](OmRcBarDefinition& d, bool force) {
                      const double total = 0.05;
                      return d.setRoundingSteps(&total, nullptr, nullptr, force, nullptr, nullptr,
                                                nullptr);
                  },
                  [](const OmRcBarDefinition& d) { return d.totalStep == 0.05; }}),
    [](const testing::TestParamInfo<TrialCase>& info) { return info.param.name; });

// Changing B600 to B500 makes the placed bar match the one filed as item 6. A bar with item 5 is
// refused with eEqualExists and keeps B600; a bar with the temporary item 0 takes the new text and
// gets eOk.
TEST_F(OmRcBarDefinitionChangesTest,
       AnEqualFiledDefinitionRefusesTheChangeUnlessTheItemIsTemporary) {
    const AcDbObjectId equalId = file(makeL(L"6", /*length=*/1.0, L"B500"));
    struct Case {
        const ACHAR* item;
        Acad::ErrorStatus status;
        bool applied;
    };
    // Both rounds share the drawing, so the refused bar of the first round is still filed with
    // B600 in the second. It does not disturb the result, because the text compared there is B500,
    // which matches item 6 alone.
    for (const Case& c : {Case{L"5", Acad::eEqualExists, false}, Case{L"0", Acad::eOk, true}}) {
        SCOPED_TRACE(testing::Message() << "item " << (c.applied ? "0" : "5"));
        const PlacedBar bar = place(makeL(c.item, /*length=*/1.0, L"B600"));
        OpenDefinition definition(bar.definitionId);
        std::wstring item;
        AcDbObjectId found;
        EXPECT_EQ(definition->setText1(L"B500", false, &item, &found, nullptr), c.status);
        EXPECT_EQ(definition->text1 == L"B500", c.applied);
        // The item of the equal definition is reported in both rounds, even when the change goes
        // through with eOk. The id is checked for the refusal only.
        EXPECT_EQ(item, L"6");
        if (!c.applied) {
            EXPECT_EQ(found, equalId);
        }
    }
}

// The definition is filed but not placed, so it has no owner. Both setters then answer
// eProductRefused, but the text is left as it was while the diameter is stored. The legs of 1.5 m
// and 1 m stay below 3 m, so 12 mm adds no length conflict.
TEST_F(OmRcBarDefinitionChangesTest, WithoutOwnersOnlyTheDiameterIsStored) {
    const AcDbObjectId id = file(makeL(L"5", /*length=*/1.5));
    OpenDefinition definition(id);
    const std::vector<Adesk::UInt8> before = dwgStream(*definition);
    EXPECT_EQ(definition->setText1(L"B600", false, nullptr, nullptr, nullptr),
              Acad::eProductRefused);
    EXPECT_EQ(dwgStream(*definition), before);

    EXPECT_EQ(definition->setDiameter(0.012, false, nullptr, nullptr, nullptr),
              Acad::eProductRefused);
    EXPECT_EQ(definition->diameter, 0.012);
}

// Neither definition is given vertices. The plain one fails with eDegenerateGeometry and keeps its
// old text, while the base definition stores the text although its status is also an error.
TEST_F(OmRcBarDefinitionChangesTest, TheTextOfAShapelessBaseDefinitionIsStored) {
    struct Case {
        const char* name;
        std::unique_ptr<OmRcBarDefinition> definition;
        Acad::ErrorStatus answer;
        bool stored;
    };
    // The base definition has no shape to rebuild: its commit finds no owner
    // to tell.
    Case cases[] = {
        {"PlainDefinition", std::make_unique<OmRcBarDefinition>(), Acad::eDegenerateGeometry,
         false},
        {"BaseDefinition", std::make_unique<OmRcBarBaseDefinition>(), Acad::eProductRefused, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.definition->item = std::wstring(L"5");
        EXPECT_EQ(c.definition->setText1(L"B600", false, nullptr, nullptr, nullptr), c.answer);
        EXPECT_EQ(c.definition->text1 == L"B600", c.stored);
    }
}

// Force is on wherever a setter offers it, which shows that it overrides conflicts but not
// unusable input. Indices 3 and -1 lie just outside the valid range 0 to 2 of a bar with three
// vertices.
TEST_F(OmRcBarDefinitionChangesTest, MissingOrMisfitValuesChangeNothing) {
    const PlacedBar bar = place(makeL(L"5", /*length=*/2.0));
    OpenDefinition definition(bar.definitionId);
    const std::vector<Adesk::UInt8> before = dwgStream(*definition);

    AcGeDoubleArray oneShort;
    oneShort.append(0.05);
    oneShort.append(0.05);
    EXPECT_EQ(definition->setBendRadii(oneShort, true, nullptr, nullptr, nullptr),
              Acad::eInvalidInput);
    EXPECT_EQ(definition->setEnds(nullptr, true, nullptr, nullptr, nullptr), Acad::eInvalidInput);
    EXPECT_EQ(definition->setText1(nullptr, true, nullptr, nullptr, nullptr), Acad::eInvalidInput);
    EXPECT_EQ(definition->setText2(nullptr, true, nullptr, nullptr, nullptr), Acad::eInvalidInput);
    EXPECT_EQ(definition->setVertexAngle(3, 1.0, nullptr, nullptr, nullptr), Acad::eInvalidInput);
    EXPECT_EQ(definition->setVertexAngle(-1, 1.0, nullptr, nullptr, nullptr), Acad::eInvalidInput);
    // These two setters give no status to check here, so the comparison of the streams below is
    // what shows that null was ignored.
    definition->setMemberName(nullptr);
    definition->setMemberName2(nullptr);

    // One comparison at the end covers all the calls above, since a change left by any of them
    // would still be in the stream.
    EXPECT_EQ(dwgStream(*definition), before);
    EXPECT_TRUE(toldFormworkCut(bar.barCutId).isNull());
}

// setRoundingModes and setVertexAngle take no force flag. They store the value first and then
// report the long bar, so eAboveMaxBarLength here does not mean that the change was held back.
TEST_F(OmRcBarDefinitionChangesTest, DirectChangesAreStoredWithoutATrial) {
    const PlacedBar bar = place(makeL(L"5", /*length=*/6.0));
    {
        OpenDefinition definition(bar.definitionId);
        EXPECT_EQ(definition->setRoundingModes(2, 1, nullptr, nullptr, nullptr),
                  Acad::eAboveMaxBarLength);
        EXPECT_EQ(definition->segmentRoundingMode, 2);
        EXPECT_EQ(definition->endRoundingMode, 1);
        EXPECT_EQ(definition->setVertexAngle(1, 0.5, nullptr, nullptr, nullptr),
                  Acad::eAboveMaxBarLength);
        EXPECT_EQ(definition->getVertexAngle(1), 0.5);
    }
    EXPECT_EQ(toldFormworkCut(bar.barCutId), bar.cutId);

    // Not in a drawing: nothing to compare with and nobody to tell.
    auto loose = makeL(L"9", /*length=*/6.0);
    // The leg of 6 m is over the limit and force is false, yet the answer is eOk and the value is
    // stored.
    EXPECT_EQ(loose->setClosure(0, false, nullptr, nullptr, nullptr), Acad::eOk);
    EXPECT_EQ(loose->closure, 0);
}

// The rounding modes must return to -1 and 0 and the diameter to 0.01, the values makeL leaves in
// a new bar. Each case brings its own item because both bars are filed in the same drawing.
TEST_F(OmRcBarDefinitionChangesTest, UndoRestoresTheValuesOfDirectChanges) {
    struct Case {
        const char* name;
        const ACHAR* item;
        void (*change)(OmRcBarDefinition& definition);
        bool (*restored)(const OmRcBarDefinition& definition);
    };
    const Case cases[] = {
        {"RoundingModes", L"5",
         [](OmRcBarDefinition& d) {
             d.setRoundingModes(/*segmentMode=*/2, /*endMode=*/1, /*itemBuffer=*/nullptr,
                                /*equalId=*/nullptr, /*transform=*/nullptr);
         },
         [](const OmRcBarDefinition& d) {
             return d.segmentRoundingMode == -1 && d.endRoundingMode == 0;
         }},
        {"DefinitionDiameter", L"6",
         [](OmRcBarDefinition& d) {
             setDefinitionDiameter(&d, /*diameter=*/0.012, /*itemBuffer=*/nullptr,
                                   /*equalId=*/nullptr, /*transform=*/nullptr);
         },
         [](const OmRcBarDefinition& d) { return d.diameter == 0.01; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlacedBar bar = place(makeL(c.item, /*length=*/2.0));
        // The group starts after the bar has been placed, so undoing one group takes back the
        // change and leaves the definition in the drawing to be inspected.
        UndoRecorder::instance().beginGroup(&drawing.db, L"CHANGE");
        {
            OpenDefinition definition(bar.definitionId);
            c.change(*definition);
            // Without this check the test would also pass for a change that did nothing, because
            // the old value would then be found after the undo as well.
            EXPECT_FALSE(c.restored(*definition));
        }
        UndoRecorder::instance().endGroup();
        UndoRecorder::instance().undo(&drawing.db, /*count=*/1);
        EXPECT_TRUE(c.restored(*OpenDefinition(bar.definitionId, AcDb::kForRead)));
    }
}

// The text and the diameter each run into the length limit, but one yes settles that kind of
// conflict for the whole call. The acceptance also outlasts the call: bit 0 of checkFlags is
// cleared on the definition.
TEST_F(OmRcBarDefinitionChangesTest, SetPropertiesAsksOncePerConflictKind) {
    const PlacedBar bar = place(makeL(L"5", /*length=*/6.0));
    OpenDefinition definition(bar.definitionId);
    // An array and not a string literal, because setProperties takes a pointer to non-const
    // characters.
    ACHAR text1[] = L"B600";
    double diameter = 0.012;
    answerNextBox(IDYES);

    EXPECT_EQ(setProperties(*definition, {.text1 = text1, .diameter = &diameter}), Acad::eOk);
    EXPECT_EQ(hostScriptedAnswers().asked().size(), 1u) << "both trials found the bar long";
    EXPECT_EQ(definition->text1.value_or(L""), L"B600");
    EXPECT_EQ(definition->diameter, 0.012);
    EXPECT_EQ(definition->checkFlags & 1, 0) << "the maximum length check is off";
    EXPECT_EQ(toldFormworkCut(bar.barCutId), bar.cutId);
}

// The trial copies start with every check on, so each setProperties call asks
// again; a second yes must not switch the definition's check back on.
TEST_F(OmRcBarDefinitionChangesTest, AcceptingALongBarAgainKeepsTheCheckOff) {
    const PlacedBar bar = place(makeL(L"5", /*length=*/6.0));
    OpenDefinition definition(bar.definitionId);
    ACHAR first[] = L"B600";
    ACHAR second[] = L"B420";
    for (ACHAR* text : {first, second}) {
        answerNextBox(IDYES);
        EXPECT_EQ(setProperties(*definition, {.text1 = text}), Acad::eOk);
        EXPECT_EQ(definition->checkFlags & 1, 0);
    }
    EXPECT_EQ(definition->text1.value_or(L""), L"B420");
    // A rebuild with the check requested passes a bar of 6 m only because bit 0 is still cleared,
    // so this confirms that the flag has its effect and not just its value.
    EXPECT_EQ(definition->rebuildGeometry(/*check=*/true, false), Acad::eOk);
}

// setProperties is not all or nothing. The text comes before the diameter and is kept, the
// diameter is refused, and the axis flag after it is not reached. A caller who gets an error must
// expect some of the values to be stored.
TEST_F(OmRcBarDefinitionChangesTest, ARefusedConflictEndsSetPropertiesAtItsSetter) {
    const PlacedBar bar = place(makeL(L"5", /*length=*/2.5));
    OpenDefinition definition(bar.definitionId);
    ACHAR text1[] = L"B600";
    double diameter = 0.012; // allowed 3 m only
    bool onAxis = false;
    answerNextBox(IDNO);

    EXPECT_EQ(setProperties(*definition,
                            {.text1 = text1, .diameter = &diameter, .measuredOnAxis = &onAxis}),
              Acad::eAboveMaxBarLength);
    EXPECT_EQ(definition->text1.value_or(L""), L"B600")
        << "before the refused value, already applied";
    EXPECT_EQ(definition->diameter, 0.01);
    EXPECT_EQ(definition->measuredOnAxis, 1) << "after it, not tried";
    EXPECT_FALSE(definition->isErased());
    // Answering no leaves the length check switched on, in contrast to an accepted long bar.
    EXPECT_EQ(definition->checkFlags & 1, 1);
}

// Each value alone keeps the long bar apart from the filed one, so the first
// pass only asks; in the second pass the bend radii are applied first, and
// then the diameter would make the bar equal to the filed one.
TEST_F(OmRcBarDefinitionChangesTest, ARefusalInTheSecondPassIsAnswered) {
    auto filed = makeL(L"6", /*length=*/6.0);
    filed->diameter = 0.012;
    for (OmRcBarVertex* vertex : *filed->vertices)
        vertex->bendRadius = 0.05;
    // Diameter and radii were written straight into the fields, so the geometry has to be rebuilt
    // before filing or it would still describe the 10 mm bar. The check is off because 6 m exceeds
    // the 3 m allowed at 12 mm.
    filed->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    const AcDbObjectId equalId = file(std::move(filed));
    const PlacedBar bar = place(makeL(L"5", /*length=*/6.0));

    OpenDefinition definition(bar.definitionId);
    AcGeDoubleArray radii;
    for (int i = 0; i < 3; ++i)
        radii.append(0.05);
    double diameter = 0.012;
    // The yes accepts the excess length only. Equality with a filed definition is not settled by
    // it and still ends the call with eEqualExists.
    answerNextBox(IDYES);
    std::wstring item;
    AcDbObjectId found;
    EXPECT_EQ(
        setProperties(*definition, {.diameter = &diameter, .bendRadii = &radii}, &item, &found),
        Acad::eEqualExists);
    EXPECT_EQ(item, L"6");
    EXPECT_EQ(found, equalId);
    // The radii applied earlier in the same pass stay, while the diameter that would have
    // completed the match remains at 0.01.
    EXPECT_EQ(definition->vertices->at(1)->bendRadius, 0.05);
    EXPECT_EQ(definition->diameter, 0.01);
}

// Two formworks each hold a placement of the definition and one of another definition. After a
// single change, the bar cut of the changed definition in each view must carry the cut of its own
// formwork, and its neighbour must stay untouched.
TEST_F(OmRcBarDefinitionChangesTest, AnAppliedChangeIsToldToTheBarCutsOfEveryOwnersFormwork) {
    const AcDbObjectId definitionId = file(makeL(L"5", /*length=*/2.0));
    const AcDbObjectId otherId = file(makeL(L"6", /*length=*/2.5));
    struct Formwork {
        AcDbObjectId cutId;
        AcDbObjectIdArray barCutIds;
    };
    std::vector<Formwork> formworks;
    for (int i = 0; i < 2; ++i) {
        const AcDbObjectId formworkId = drawing.addFormwork(1.0);
        const AcDbObjectId cutId = drawing.addCut(formworkId);
        const AcDbObjectId rowId = drawing.addRow(definitionId, cutId, {0});
        const AcDbObjectId otherRowId = drawing.addRow(otherId, cutId, {0});
        // The order of the rows matters: the checks below take bar cut 0 as the definition's and
        // bar cut 1 as the other one's.
        formworks.push_back(
            {cutId, barCutsOf(drawing.addCutView(formworkId, {rowId, otherRowId}))});
    }
    // A view of a formwork that holds no placement of the definition, though
    // it shows a bar cut of one.
    const AcDbObjectId strangerRowId =
        drawing.addRow(definitionId, drawing.addCut(drawing.addFormwork(1.0)), {0});
    const AcDbObjectId strangerBarCutId =
        barCutsOf(drawing.addCutView(drawing.addFormwork(1.0), {strangerRowId}))[0];

    {
        OpenDefinition definition(definitionId);
        EXPECT_EQ(definition->setText2(L"top", false, nullptr, nullptr, nullptr), Acad::eOk)
            << "the definition does not find itself equal";
    }
    for (const Formwork& formwork : formworks) {
        EXPECT_EQ(toldFormworkCut(formwork.barCutIds[0]), formwork.cutId);
        EXPECT_TRUE(toldFormworkCut(formwork.barCutIds[1]).isNull()) << "another definition";
    }
    EXPECT_TRUE(toldFormworkCut(strangerBarCutId).isNull());
}

// Tells the same bar cut twice, with different formwork cuts, and expects the first to stay. The
// second half offers a valid cut in the list but names a formwork cut as the source, which must
// leave the bar cut without an id.
TEST_F(OmRcBarDefinitionChangesTest, ABarCutKeepsTheFirstFormworkCutItIsToldOf) {
    const PlacedBar bar = place(makeL(L"5", /*length=*/2.0));
    const AcDbObjectId otherCutId = drawing.addCut(drawing.addFormwork(1.0));
    // The ASSERT macros return from the enclosing function, so this lambda has to return void, and
    // a failure leaves the lambda but not the test.
    const auto tell = [&](const AcDbObject* source, AcDbObjectId cutId) {
        OmRcFormworkCut* cut = nullptr;
        ASSERT_EQ(acdbOpenObject(cut, cutId, AcDb::kForRead), Acad::eOk);
        AcDbVoidPtrArray changes;
        // The list stores void pointers, which lose their type. Converting to AcDbObject first
        // fixes the address that the receiver gets back when it casts to the same base class.
        changes.append(static_cast<AcDbObject*>(cut));
        OmRcBarCut* barCut = nullptr;
        // Opened for write because being told may store an id in the bar cut, whereas the source
        // and the cut are merely read.
        ASSERT_EQ(acdbOpenObject(barCut, bar.barCutId, AcDb::kForWrite), Acad::eOk);
        barCut->relatedObjectModified(source, &changes);
        barCut->close();
        cut->close();
    };
    {
        OpenDefinition definition(bar.definitionId, AcDb::kForRead);
        tell(&*definition, bar.cutId);
        tell(&*definition, otherCutId);
    }
    EXPECT_EQ(toldFormworkCut(bar.barCutId), bar.cutId);

    const PlacedBar other = place(makeL(L"6", /*length=*/2.5));
    OmRcFormworkCut* notADefinition = nullptr;
    ASSERT_EQ(acdbOpenObject(notADefinition, other.cutId, AcDb::kForRead), Acad::eOk);
    AcDbVoidPtrArray changes;
    changes.append(static_cast<AcDbObject*>(notADefinition));
    OmRcBarCut* barCut = nullptr;
    ASSERT_EQ(acdbOpenObject(barCut, other.barCutId, AcDb::kForWrite), Acad::eOk);
    barCut->relatedObjectModified(notADefinition, &changes);
    barCut->close();
    notADefinition->close();
    EXPECT_TRUE(toldFormworkCut(other.barCutId).isNull()) << "only a definition's change";
}

/// An owner that keeps the sources of the changes it is told of.
class RecordingOwner : public QuietEntity<OmRcEntity> {
public:
    // Keeps the address of the source for comparison and does not dereference it. toldWithChanges
    // stays true once any call has brought a list, so a later call without one cannot hide it.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override {
        told.push_back(source);
        toldWithChanges = toldWithChanges || changes != nullptr;
    }

    std::vector<const AcDbObject*> told;
    bool toldWithChanges = false;

protected:
    // Closing and erasing go directly to AcDbEntity, which bypasses whatever the classes in
    // between do at those moments.
    Acad::ErrorStatus subClose() override { return AcDbEntity::subClose(); }
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override {
        return AcDbEntity::subErase(erasing);
    }
};

// Owners are told once, and only when the shape is accepted: either within the limit or long and
// confirmed with yes. A refusal gives eProductRefused, a bar without a shape eDegenerateGeometry,
// and neither reaches the owner.
TEST_F(OmRcBarDefinitionChangesTest, RebuildAndNotifyOwnersTellsOwnersOfAnAcceptedShape) {
    struct Case {
        const char* name;
        double length;
        int answer; // 0: no question
        bool shapeless;
        Acad::ErrorStatus status;
    };
    const Case cases[] = {
        {"WithinTheLimit", 2.0, 0, false, Acad::eOk},
        {"LongBarAccepted", 6.0, IDYES, false, Acad::eOk},
        {"LongBarRefused", 6.0, IDNO, false, Acad::eProductRefused},
        {"NoShape", 2.0, 0, true, Acad::eDegenerateGeometry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = new RecordingOwner();
        AcDbObjectId ownerId;
        // From here on the database owns the object, so the test does not delete it.
        ASSERT_EQ(drawing.db.addAcDbObject(ownerId, owner), Acad::eOk);
        owner->close();
        auto definition = makeL(L"5", c.length);
        // The definition is not placed in the drawing, so its owner is entered by hand; this id is
        // how the notification finds it.
        definition->ownerIds->append(ownerId);
        // Takes the three vertices down to one, which is too few for a segment.
        while (c.shapeless && definition->getVertexCount() > 1)
            definition->vertices->removeLast();
        if (c.answer != 0)
            answerNextBox(c.answer);

        EXPECT_EQ(rebuildAndNotifyOwners(definition.get()), c.status);
        const bool told = c.status == Acad::eOk;
        // Must stop the test on failure, since the next check reads the first element.
        ASSERT_EQ(owner->told.size(), told ? 1u : 0u);
        if (told) {
            EXPECT_EQ(owner->told[0], definition.get());
        }
        // This route passes null for the list of changes, so a receiver has to cope without one.
        EXPECT_FALSE(owner->toldWithChanges);
    }
}

} // namespace
} // namespace omrc::test
