// Making a cut view: the section from the chosen formwork cuts or from a new
// section cut, what each creation mode makes, the clean-ups after a failed
// or cancelled creation, and the view following a moved section mark.
#include "tests/support/CutDrawing.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/BoundedText.h"
#include "core/DatabaseUtilities.h"
#include "core/ProductRelease.h"
#include "cutview/CutViewClasses.h"
#include "cutview/CutViewCreation.h"
#include "cutview/CutViewSettings.h"
#include "cutview/CutViewState.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexJig.h"
#include "cutview/MiradexMark.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "formwork/OmRcFormworkCut2d.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/WinModule.h"
#include "host/win/WinUser.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

namespace {

using namespace omrc::test;

/// The flags of one addSectionCut call.
using SectionFlags = std::array<bool, 3>;

/// A formwork whose section cuts lie across world X at x = 0.5 and which
/// refuses the first `refusals` of them, recording the flags of each call.
class SectioningFormwork : public OmRcFormwork {
public:
    // Records the flags before deciding on a refusal, so a refused call is counted too. The
    // counter is tested and then lowered: with `refusals` at 1 the first call sees 1 and fails,
    // the second sees 0 and makes the cut. The two points of the section line are ignored.
    Acad::ErrorStatus addSectionCut(AcGePoint3d&, AcGePoint3d&, AcDbObjectId& newCutId,
                                    AcDbObjectId, bool wholeSection, bool useBox,
                                    bool keepName) override {
        calls.push_back({wholeSection, useBox, keepName});
        if (refusals-- > 0)
            return Acad::eInvalidInput;
        // The cut's own axes are world Y, Z and X, in that order, so its plane stands upright at x
        // = 0.5 with its normal along world X. This matches the cut plane that SetUp puts in the
        // settings.
        auto* cut = new OmRcFormworkCut();
        cut->setFormworkId(objectId());
        cut->setCoordSystem(AcGePoint3d(0.5, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
        // The id comes from appending the cut, so this has to come before the two uses of it.
        // Listing the cut here lets the clean-up test compare the formwork's list before and after
        // a creation.
        newCutId = appendToModelSpace(cut);
        cutIds.append(newCutId);
        return Acad::eOk;
    }
    // One entry per call in call order, each holding wholeSection, useBox and keepName in that
    // sequence.
    std::vector<SectionFlags> calls;
    int refusals = 0;
};

/// A view that records the changes it is told of and the sections it is
/// regenerated with.
class HearingView : public Miradex {
public:
    // The change array carries untyped pointers: the plane at index 0 and the direction at index
    // 1. Both are copied by value, so the record stays good whatever the sender does with its
    // array afterwards.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override {
        told.push_back({source->objectId(), *static_cast<AcGePlane*>(changes->at(0)),
                        *static_cast<AcGeVector3d*>(changes->at(1))});
    }
    // Replaces the real regeneration, so nothing is drawn. The direction is not recorded; a test
    // can check just the plane and whether the cut order was to be kept.
    Acad::ErrorStatus regenerate(AcGePlane plane, const AcGeVector3d&, bool keepCutOrder) override {
        regenerated.push_back({plane, keepCutOrder});
        return Acad::eOk;
    }
    struct Told {
        AcDbObjectId source;
        AcGePlane plane;
        AcGeVector3d direction;
    };
    std::vector<Told> told;
    std::vector<std::pair<AcGePlane, bool>> regenerated;
};

/// The live entities of `type` (and classes below it) in the working
/// drawing's model space, in their order there.
std::vector<AcDbObjectId> liveEntitiesOf(const AcRxClass* type) {
    // An empty result can also mean that model space did not open. The order is kept so that two
    // results can be compared directly: a lost, added or exchanged entity makes them differ even
    // when the count is the same.
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecord* space = nullptr;
    if (openBlock(/*database=*/nullptr, L"*Model_Space", AcDb::kForRead, &space) != Acad::eOk)
        return ids;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    space->newIterator(iterator);
    for (; !iterator->done(); iterator->step()) {
        AcDbEntity* entity = nullptr;
        // An entity that does not open is passed over and needs no close; the walk goes on with
        // the next one.
        if (iterator->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        if (entity->isKindOf(type))
            ids.push_back(entity->objectId());
        // Closed within its own step, because an entity still open for read would get in the way
        // of a later open for write.
        entity->close();
    }
    delete iterator;
    space->close();
    return ids;
}

/// The fixture's bar placed in a cut of a sectioning formwork; a section
/// across world X at x = 0.5 as deep as 3 crosses it.
class CutViewCreation : public CutTest {
protected:
    // The order matters: the formwork has to be in the drawing before the placement's cut and the
    // cross cut can refer to its id, and the settings take up the ids made here.
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        hostScriptedAnswers().clear();
        hostTranscript().clear();
        // Cleared together with the scripted answers and the transcript, so that an angle left by
        // an earlier creation does not become the starting point of this one.
        lastViewAngle = 0.0;
        lastTitleAngle = 0.0;
        sectioningId = appendToModelSpace(new SectioningFormwork());
        placementId = drawing.addPlacement(definitionId, drawing.addCut(sectioningId));
        setActualFormwork(sectioningId);
        crossCutId = addCrossCut(0.5, AcGeVector3d(3, 0, 0));
        sourceViewId = appendToModelSpace(new Miradex());

        settings.elementId = sectioningId;
        settings.sourceViewId = sourceViewId;
        // The plane lies exactly where SectioningFormwork puts its cuts. The test of declined
        // regeneration moves it to x = 0.6 to pull the two apart.
        settings.cutPlane = AcGePlane(AcGePoint3d(0.5, 0, 0), AcGeVector3d::kXAxis);
        settings.depthVector = AcGeVector3d(3, 0, 0);
        settings.markLineStart = AcGePoint3d(0, 0, 0);
        settings.markLineEnd = AcGePoint3d(10, 0, 0);
        copyBounded(L"A", std::span<char16_t>(settings.sectionName));
        // Four different values, so that two styles swapped on their way into the view show up.
        // The view is expected to hold them as 2, 3, 4, 1 in cutStyle1 to cutStyle4.
        settings.barCutDrawMode = 2;
        settings.barCutEndStyle = 3;
        settings.barCutOption = 4;
        settings.barCutDashed = 1;
        // The creation reads its settings through this pointer, which refers to a member of the
        // fixture. TearDown has to reset it before the fixture goes.
        currentCutViewSettings = &settings;
    }
    // Puts back the state that outlives a test. The answers are counted before they are cleared,
    // so a test that scripts more answers than the creation asks for fails here.
    void TearDown() override {
        setActualFormwork(AcDbObjectId::kNull);
        currentCutViewSettings = nullptr;
        cutViewCreationMode = 0;
        cutViewFormworkCuts.setLogicalLength(0);
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
        hostScriptedAnswers().clear();
        CutTest::TearDown();
    }

    /// A formwork cut of the sectioning formwork (which lists it) across
    /// world X at `x`, its origin moved by `along` in its plane, with the
    /// depth vector.
    AcDbObjectId addCrossCut(double x, const AcGeVector3d& depth,
                             const AcGeVector3d& along = AcGeVector3d()) {
        // The depth vector is set while the cut is still outside the drawing. Its sign along X
        // tells which way the cut looks: (3, 0, 0) at x = 0.5 covers x = 0.5 to 3.5, while (-1, 0,
        // 0) at x = 2.5 looks back towards 1.5.
        auto* cut = new OmRcFormworkCut();
        cut->setFormworkId(sectioningId);
        cut->setCoordSystem(AcGePoint3d(x, 0, 0) + along, AcGeVector3d::kYAxis,
                            AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
        EXPECT_EQ(cut->setDepthVector(depth), Acad::eOk);
        const AcDbObjectId cutId = appendToModelSpace(cut);
        // Entered in the formwork's list by hand, since the cut does not come from addSectionCut.
        // The formwork closes again when the function returns.
        AcDbObjectPointer<OmRcFormwork> formwork(sectioningId, AcDb::kForWrite);
        formwork->cutIds.append(cutId);
        return cutId;
    }

    // Replaces the earlier choice instead of adding to it, and keeps the given order, which
    // decides the index of the defining cut in the tests below.
    void choose(std::initializer_list<AcDbObjectId> cuts) {
        cutViewFormworkCuts.setLogicalLength(0);
        for (const AcDbObjectId id : cuts)
            cutViewFormworkCuts.append(id);
    }

    // Runs one creation in `mode` at a fixed place. Modes 1 and 3 work from the chosen cuts, and
    // since a creation empties that list it is filled anew on each call. Because a position is
    // passed, no scripted answers are needed; tests that pass nullptr have to push them.
    Acad::ErrorStatus create(int mode, AcDbObjectId* viewId) {
        cutViewCreationMode = mode;
        if (mode == 1 || mode == 3)
            choose({crossCutId});
        const AcGePoint3d position(40, 10, 0);
        return createCutView(&position, viewId, /*fixedStartAngle=*/true);
    }

    // Returns by value, so what the callback picks out is copied before the object closes on
    // leaving. The object stays open for read while the callback runs, which is why calls can be
    // nested to follow a view to its mark.
    template <class T, class Read> static auto read(AcDbObjectId id, Read readIt) {
        AcDbObjectPointer<T> object(id, AcDb::kForRead);
        EXPECT_EQ(object.openStatus(), Acad::eOk);
        return readIt(*object.object());
    }

    // A copy of the list, usable as a snapshot to compare with a later one.
    AcDbObjectIdArray cutsOfFormwork() const {
        return read<OmRcFormwork>(sectioningId,
                                  [](const OmRcFormwork& formwork) { return formwork.cutIds; });
    }

    // getCutIds gives a pointer, so the array is copied while the placement is still open.
    AcDbObjectIdArray cutsOfPlacement() const {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        EXPECT_EQ(placement.openStatus(), Acad::eOk);
        return *placement->getCutIds();
    }

    // The formwork is opened under its base class; the cast down holds because SetUp appended a
    // SectioningFormwork under this id.
    std::vector<SectionFlags> sectionCalls() const {
        return read<OmRcFormwork>(sectioningId, [](const OmRcFormwork& formwork) {
            return static_cast<const SectioningFormwork&>(formwork).calls;
        });
    }

    CutViewSettings settings;
    AcDbObjectId sectioningId;
    AcDbObjectId placementId;
    AcDbObjectId crossCutId;
    // The view in which a new section mark is drawn, and which then lists that mark among its
    // shown ones.
    AcDbObjectId sourceViewId;
};

// Runs all four modes on the same drawing, so views pile up from case to case, and the section
// calls are compared once at the end. Modes 1 and 3 must use the existing cross cut and so leave
// no call behind.
TEST_F(CutViewCreation, EachModeTakesItsSectionAndOnlyTheCutLineMakesAMark) {
    struct Case {
        const char* name;
        int mode;
        // Whether the view gets a section cut made for it, which it then owns, rather than working
        // from crossCutId.
        bool ownCut;
        bool recordsStyles;
    };
    const Case cases[] = {
        {"formwork cuts chosen by name", 1, false, false},
        {"a cut line", 2, true, false},
        {"formwork cuts given by id", 3, false, true},
        {"another mode as a cut line", 0, true, false},
    };
    // An untouched view supplies the expected styles for the modes that do not record any, so the
    // test does not depend on what the defaults are.
    const Miradex defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectId viewId;
        ASSERT_EQ(create(c.mode, &viewId), Acad::eOk);
        AcDbObjectIdArray formworkViews;
        read<OmRcFormwork>(sectioningId, [&](const OmRcFormwork& formwork) {
            formwork.getCutViews(&formworkViews);
        });
        EXPECT_TRUE(formworkViews.contains(viewId));
        // Holds for the cut line modes as well, where nothing was chosen to begin with.
        EXPECT_TRUE(cutViewFormworkCuts.isEmpty());

        const bool marked = c.mode == 2;
        read<Miradex>(viewId, [&](const Miradex& view) {
            EXPECT_EQ(view.formworkId, sectioningId);
            // Comparing the result of a comparison with the flag checks both directions: the cross
            // cut must define the view in modes 1 and 3, and must not in modes 2 and 0.
            EXPECT_EQ(view.definingCutId == crossCutId, !c.ownCut);
            EXPECT_EQ(view.ownedCutId == view.definingCutId, c.ownCut);
            // The fixture's one bar crosses the section at x = 0.5, so one bar cut is expected
            // whichever way the section was found.
            EXPECT_EQ(view.barCutIds.length(), 1);
            EXPECT_EQ(view.sectionMarkId.isNull(), !marked);
            const std::array<int, 4> styles{view.cutStyle1, view.cutStyle2, view.cutStyle3,
                                            view.cutStyle4};
            const std::array<int, 4> expected =
                c.recordsStyles ? std::array<int, 4>{2, 3, 4, 1}
                                : std::array<int, 4>{defaults.cutStyle1, defaults.cutStyle2,
                                                     defaults.cutStyle3, defaults.cutStyle4};
            EXPECT_EQ(styles, expected);
            // The drawn view goes back to the defining cut at the view's origin.
            EXPECT_TRUE((view.viewMatrix * view.origin).isEqualTo(AcGePoint3d(0.5, 0, 0)));
            // Leaves the callback, not the loop; the next case still runs.
            if (!marked)
                return;
            // The link is checked from all sides: the mark names its new view and its source view,
            // and the source view lists the mark.
            read<MiradexMark>(view.sectionMarkId, [&](const MiradexMark& mark) {
                EXPECT_EQ(mark.cutViewId, viewId);
                EXPECT_EQ(mark.sourceViewId, sourceViewId);
                EXPECT_STREQ(mark.getLabelText(), L"A");
            });
            read<Miradex>(sourceViewId, [&](const Miradex& source) {
                EXPECT_TRUE(source.shownMarkIds.contains(view.sectionMarkId));
            });
        });
    }
    // Two entries for modes 2 and 0, both with useBox off: neither was refused, so there was no
    // second try.
    EXPECT_EQ(sectionCalls(),
              (std::vector<SectionFlags>{{true, false, true}, {true, false, true}}));
}

// The second try differs from the first in useBox alone. With one refusal it succeeds and gives a
// view; with two its status comes back, no third call follows and the view id stays null.
TEST_F(CutViewCreation, ARefusedSectionIsTriedOnceMoreWithTheBoxThenItsStatusReturns) {
    struct Case {
        const char* name;
        int refusals;
        Acad::ErrorStatus expected;
        std::vector<SectionFlags> calls;
    };
    const Case cases[] = {
        {"refused once", 1, Acad::eOk, {{true, false, true}, {true, true, true}}},
        {"refused twice", 2, Acad::eInvalidInput, {{true, false, true}, {true, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AcDbObjectPointer<SectioningFormwork> formwork(sectioningId, AcDb::kForWrite);
            // Both cases share the formwork, so its records and its counter are set anew. The
            // surrounding block closes it before the creation has to open it.
            static_cast<SectioningFormwork*>(formwork.object())->calls.clear();
            static_cast<SectioningFormwork*>(formwork.object())->refusals = c.refusals;
        }
        AcDbObjectId viewId;
        EXPECT_EQ(create(2, &viewId), c.expected);
        EXPECT_EQ(sectionCalls(), c.calls);
        EXPECT_EQ(viewId.isNull(), c.expected != Acad::eOk);
    }
}

// The plane and depth must not depend on the order of choice. Distance counts along the normal:
// from x = 0.5 to 2.5 is 2, and the far cut's own depth of 1 makes 3. With opposite depths the
// section starts at 2.5 and runs back by 2 to the near cut, adding nothing.
TEST_F(CutViewCreation, TheChosenCutsGiveThePlaneAndTheDepthOrNoSection) {
    struct Case {
        const char* name;
        std::vector<AcDbObjectId> chosen;
        bool found;
        double planeX;
        AcGeVector3d depth;
        // Position of the defining cut in `chosen`. The -1 of the cases without a section is not
        // used as an index, because the loop moves on before that.
        int definingIndex;
        // True in all rows: the list of chosen cuts is used up whether or not a section comes of
        // it.
        bool emptied;
    };
    const AcDbObjectId far = addCrossCut(2.5, AcGeVector3d(1, 0, 0));
    const AcDbObjectId nearCut = addCrossCut(0.5, AcGeVector3d(1, 0, 0));
    const AcDbObjectId backwards = addCrossCut(2.5, AcGeVector3d(-1, 0, 0));
    // Shifted by 5 along Y, which lies within the cut plane. The distance to nearCut along the
    // normal is therefore 0, and the pair spans no section.
    const AcDbObjectId beside = addCrossCut(0.5, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 5, 0));
    const Case cases[] = {
        {"one cut", {crossCutId}, true, 0.5, AcGeVector3d(3, 0, 0), 0, true},
        {"two cuts: the depth reaches the far one",
         {nearCut, far},
         true,
         0.5,
         AcGeVector3d(3, 0, 0),
         0,
         true},
        {"the same two the other way round",
         {far, nearCut},
         true,
         0.5,
         AcGeVector3d(3, 0, 0),
         1,
         true},
        {"opposite depths: from the far one back",
         {nearCut, backwards},
         true,
         2.5,
         AcGeVector3d(-2, 0, 0),
         1,
         true},
        {"origins apart only within the plane",
         {nearCut, beside},
         false,
         0,
         AcGeVector3d(),
         -1,
         true},
        {"no cut", {}, false, 0, AcGeVector3d(), -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cutViewFormworkCuts.setLogicalLength(0);
        for (const AcDbObjectId id : c.chosen)
            cutViewFormworkCuts.append(id);
        // Wiped for each case, so that a plane or depth left by the case before cannot pass for
        // this one's result.
        settings.cutPlane = AcGePlane();
        settings.depthVector = AcGeVector3d();
        AcDbObjectId definingId;
        EXPECT_EQ(cutPlaneFromFormworkCuts(&definingId), c.found);
        EXPECT_EQ(cutViewFormworkCuts.isEmpty(), c.emptied);
        if (!c.found) {
            EXPECT_TRUE(definingId.isNull());
            continue;
        }
        EXPECT_EQ(definingId, c.chosen[static_cast<size_t>(c.definingIndex)]);
        EXPECT_TRUE(settings.cutPlane.pointOnPlane().isEqualTo(AcGePoint3d(c.planeX, 0, 0)));
        // The normal stays on +X even for the backward section; the direction of view is carried
        // by the sign of the depth vector.
        EXPECT_TRUE(settings.cutPlane.normal().isEqualTo(AcGeVector3d::kXAxis));
        EXPECT_TRUE(settings.depthVector.isEqualTo(c.depth));
    }

    // Without a defining cut the creation fails where it opens it.
    cutViewCreationMode = 3;
    // These two span no section, so the defining id stays null and opening it gives eNullObjectId.
    choose({nearCut, beside});
    AcDbObjectId viewId;
    const AcGePoint3d position(40, 10, 0);
    EXPECT_EQ(createCutView(&position, &viewId, true), Acad::eNullObjectId);
    EXPECT_TRUE(viewId.isNull());
}

// The successful case has to stay last: the failing ones expect no bar cut at all in the drawing,
// and a kept view leaves one behind.
TEST_F(CutViewCreation,
       AFailedOrCancelledPlacementLeavesTheDrawingAsItWasAndACancelledTitleKeepsIt) {
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> answers;
        /// The cut plane of the cut line: x = 0.6 leaves the new section cut
        /// at x = 0.5 outside the slab, so only the bar is cut.
        double cutAt;
        Acad::ErrorStatus expected;
    };
    const Case cases[] = {
        {"regeneration declined", {IDNO}, 0.6, Acad::eProductRefused},
        {"cancelled at the view position", {CancelAnswer{}}, 0.5, Acad::eProductRefused},
        {"cancelled at the title position",
         {AcGePoint3d(40, 10, 0), EmptyAnswer{}, CancelAnswer{}},
         0.5,
         Acad::eOk},
    };
    // With both texts switched on, the last case gets as far as the title position, and null text
    // ids there mean that the title was cancelled, not that it was never wanted.
    copyBounded(L"Section", std::span<char16_t>(settings.titlePrefix));
    settings.titleShown = 1;
    settings.scaleTextShown = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ScriptedAnswer& answer : c.answers)
            hostScriptedAnswers().push(answer);
        settings.cutPlane = AcGePlane(AcGePoint3d(c.cutAt, 0, 0), AcGeVector3d::kXAxis);
        // Snapshots of the entities and of both lists that refer to them, since a clean-up could
        // erase a cut and still leave its id in the formwork or the placement.
        const std::vector<AcDbObjectId> viewsBefore = liveEntitiesOf(Miradex::desc());
        const std::vector<AcDbObjectId> cutsBefore = liveEntitiesOf(OmRcFormworkCut::desc());
        const AcDbObjectIdArray listedBefore = cutsOfFormwork();
        const AcDbObjectIdArray barCutsListedBefore = cutsOfPlacement();
        cutViewCreationMode = 2;
        AcDbObjectId viewId;
        // Without a position the creation asks for one, which is where the scripted answers come
        // in.
        EXPECT_EQ(createCutView(nullptr, &viewId, true), c.expected);
        // All answers used up shows that the creation got as far as the step the case is about and
        // did not stop earlier.
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u);
        if (c.expected != Acad::eOk) {
            // The section cut made for the view goes with it.
            EXPECT_TRUE(viewId.isNull());
            EXPECT_EQ(liveEntitiesOf(Miradex::desc()), viewsBefore);
            EXPECT_TRUE(liveEntitiesOf(OmRcBarCut::desc()).empty());
            EXPECT_EQ(liveEntitiesOf(OmRcFormworkCut::desc()), cutsBefore);
            EXPECT_EQ(cutsOfFormwork(), listedBefore);
            // So does the bar cut made for it, from its placement's list.
            EXPECT_EQ(cutsOfPlacement(), barCutsListedBefore);
            continue;
        }
        // Just the two texts are missing; the view, its bar cut and its section mark stay.
        read<Miradex>(viewId, [](const Miradex& view) {
            EXPECT_TRUE(view.titleTextId.isNull());
            EXPECT_TRUE(view.scaleTextId.isNull());
            EXPECT_EQ(view.barCutIds.length(), 1);
            EXPECT_FALSE(view.sectionMarkId.isNull());
        });
    }
}

TEST_F(CutViewCreation, AChosenCutCancelledAtTheViewPositionKeepsItsDepth) {
    // The section of the two reaches deeper (3) than the first one's own
    // depth (1), and the creation sets it on that cut before the jig runs.
    const AcDbObjectId nearCut = addCrossCut(0.5, AcGeVector3d(1, 0, 0));
    const AcDbObjectId farCut = addCrossCut(2.5, AcGeVector3d(1, 0, 0));
    hostScriptedAnswers().push(CancelAnswer{});
    // nearCut becomes the defining cut. The distance of 2 plus farCut's depth of 1 gives the depth
    // of 3 that is set on it for a while.
    choose({nearCut, farCut});
    cutViewCreationMode = 3;
    AcDbObjectId viewId;
    EXPECT_EQ(createCutView(nullptr, &viewId, true), Acad::eProductRefused);
    EXPECT_TRUE(viewId.isNull());
    // The cut was made with the depth vector (1, 0, 0), and depth() gives that length with the
    // opposite sign. Any other length would mean that the creation's depth of 3 had not been taken
    // back.
    EXPECT_EQ(
        read<OmRcFormworkCut>(nearCut, [](const OmRcFormworkCut& cut) { return cut.depth(); }),
        -1.0);
}

TEST_F(CutViewCreation, AMovedMarkHandsTheViewItsSectionBroughtBackIntoModelSpace) {
    // The source view draws its defining cut (world axes at the origin)
    // unturned at (100, 0, 0).
    const AcDbObjectId worldCut = drawing.addCut(sectioningId);
    {
        AcDbObjectPointer<Miradex> source(sourceViewId, AcDb::kForWrite);
        source->definingCutId = worldCut;
        source->setCoordSystem(AcGePoint3d(100, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                               AcGeVector3d::kZAxis);
    }
    // The mark line runs at y = 2 in the drawing, from x = 105 to 115. Taking off the source
    // view's 100 gives a line from (5, 2, 0) to (15, 2, 0) in the model, looking along +Y.
    auto* mark = new MiradexMark(
        AcGePoint3d(105, 2, 0), AcGePoint3d(115, 2, 0), /*endPieceLengthValue=*/1.0,
        /*lineWidthValue=*/0.0, /*wholeLineValue=*/false, AcGeVector3d(0, 3, 0),
        /*linetype=*/nullptr, /*endMarkStyleValue=*/0, /*endMarkSizeValue=*/1.0, L"A",
        /*textStyle=*/nullptr, /*textHeightValue=*/0.25, /*widthFactorValue=*/1.0,
        /*textDirectionModeValue=*/0, /*layerName=*/nullptr, sourceViewId);
    const AcDbObjectId markId = appendToModelSpace(mark);
    auto* view = new HearingView();
    view->sectionMarkId = markId;
    view->definingCutId = crossCutId;
    // On purpose away from both the mark's section and the defining cut, so a plane that is simply
    // left as it was fails the checks below.
    view->cutPlane = AcGePlane(AcGePoint3d(1, 1, 1), AcGeVector3d::kXAxis);
    const AcDbObjectId viewId = appendToModelSpace(view);

    AcDbObjectPointer<HearingView> opened(viewId, AcDb::kForWrite);
    HearingView& hearing = *static_cast<HearingView*>(opened.object());
    hearing.setViewDirection(AcGeVector3d(0, 3, 0));
    hearing.markPlaneChanged(nullptr);
    ASSERT_EQ(hearing.told.size(), 1u);
    EXPECT_EQ(hearing.told[0].source, markId);
    EXPECT_TRUE(hearing.told[0].plane.isOn(AcGePoint3d(5, 2, 0)));
    EXPECT_TRUE(hearing.told[0].plane.normal().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(hearing.told[0].direction.isEqualTo(AcGeVector3d(0, 3, 0)));
    // With a mark the view is told through relatedObjectModified, which HearingView just records,
    // so no regeneration may show up here.
    EXPECT_TRUE(hearing.regenerated.empty());

    // Without a mark the section moves to the defining cut's origin.
    hearing.told.clear();
    hearing.sectionMarkId = AcDbObjectId::kNull;
    hearing.markPlaneChanged(nullptr);
    ASSERT_EQ(hearing.regenerated.size(), 1u);
    // The 7s are arbitrary: the plane is upright, so any point with x = 0.5 lies on it. The old
    // plane at x = 1 would not contain this one.
    EXPECT_TRUE(hearing.regenerated[0].first.isOn(AcGePoint3d(0.5, 7, 7)));
    EXPECT_TRUE(hearing.regenerated[0].second) << "the cut order is kept";
    ASSERT_EQ(hearing.told.size(), 1u);
    EXPECT_EQ(hearing.told[0].source, crossCutId);

    // A mark or a source view that does not open leaves the view alone.
    hearing.told.clear();
    // This id belongs to a formwork cut, so it opens but not as a mark. The second attempt below
    // has a proper mark whose source view is null.
    hearing.sectionMarkId = worldCut;
    hearing.markPlaneChanged(nullptr);
    {
        AcDbObjectPointer<MiradexMark> unlinked(markId, AcDb::kForWrite);
        unlinked->sourceViewId = AcDbObjectId::kNull;
    }
    hearing.sectionMarkId = markId;
    hearing.markPlaneChanged(nullptr);
    // The list was cleared before the first of the two calls, so this one check covers both.
    EXPECT_TRUE(hearing.told.empty());
}

// The view's list gets a live 2D cut twice, a formwork cut of another class and an erased 2D cut,
// to show which of them purgeCuts2d keeps.
TEST_F(CutViewCreation, TheCleanUpsFlattenTheViewAndDropWhatIsNoLongerA2dCut) {
    const AcDbObjectId raised =
        appendToModelSpace(new OmRcFormworkCut2d(crossCutId, /*scale=*/1.0));
    {
        AcDbObjectPointer<OmRcFormworkCut2d> image(raised, AcDb::kForWrite);
        image->setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                              AcGeVector3d::kZAxis);
    }
    const AcDbObjectId erased =
        appendToModelSpace(new OmRcFormworkCut2d(crossCutId, /*scale=*/1.0));
    drawing.erase(erased);
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    view->origin = AcGePoint3d(4, 5, 6);
    for (const AcDbObjectId id : {raised, crossCutId, erased, raised})
        view->cut2dIds.append(id);

    // Without the flag the view's own origin alone goes down to z = 0, from (4, 5, 6) to (4, 5,
    // 0).
    view->resetElevation(false);
    EXPECT_EQ(view->origin, AcGePoint3d(4, 5, 0));
    read<OmRcFormworkCut2d>(raised, [](const OmRcFormworkCut2d& image) {
        AcGePoint3d at;
        AcGeVector3d x, y, z;
        image.getCoordSystem(&at, &x, &y, &z);
        EXPECT_EQ(at.z, 3.0) << "the 2D cuts only when asked";
    });
    // With the flag the listed 2D cut follows, from (1, 2, 3) to (1, 2, 0). The list still holds
    // ids that are not live 2D cuts, and the call has to cope with them.
    view->resetElevation(true);
    read<OmRcFormworkCut2d>(raised, [](const OmRcFormworkCut2d& image) {
        AcGePoint3d at;
        AcGeVector3d x, y, z;
        image.getCoordSystem(&at, &x, &y, &z);
        EXPECT_EQ(at, AcGePoint3d(1, 2, 0));
    });

    // Drops the formwork cut and the erased 2D cut. Duplicates are no reason to drop an entry, so
    // both mentions of `raised` stay, in order.
    view->purgeCuts2d();
    EXPECT_EQ(std::vector<AcDbObjectId>(view->cut2dIds.begin(), view->cut2dIds.end()),
              (std::vector<AcDbObjectId>{raised, raised}));
}

} // namespace
