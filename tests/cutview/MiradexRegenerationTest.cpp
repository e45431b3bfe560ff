// The cut view's regeneration: the slab tests, the bar cuts made and erased,
// the answers without a shown formwork cut, the leading cut and the offset
// vectors, the anchor that places the drawn view, and the numbered texts.
#include "tests/support/CutDrawing.h"

#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "cuts/OmRcBarCutRing.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/CutViewClasses.h"
#include "cutview/Miradex.h"
#include "cutview/MiradexRegeneration.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut2d.h"
#include "formwork/OmShLine.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/win/HostStringEntry.h"
#include "host/win/ModuleTable.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;
using ::testing::HasSubstr;
using ::testing::Not;

/// A section across world X: the cut plane x = `at`, looking along +X as
/// deep as `depth`.
struct Section {
    double at;
    // The length of the view direction carries the depth, so kWide covers x from -5 to 5 and kFar
    // from 100 to 110.
    double depth;

    AcGePlane plane() const { return AcGePlane(AcGePoint3d(at, 0, 0), AcGeVector3d::kXAxis); }
    AcGeVector3d direction() const { return AcGeVector3d(depth, 0, 0); }
};

/// Wide enough to hold every bar the fixture places near the origin.
constexpr Section kWide{-5.0, 10.0};
/// Far beyond every bar.
constexpr Section kFar{100.0, 10.0};

/// A view that takes only the bars placed at the given x as crossing, so a
/// test chooses the crossing bars of a straight row.
class SelectiveView : public Miradex {
public:
    int testBarCrossingRef(const AcGeMatrix3d& matrix, AcDbObject*,
                           Adesk::UInt8* shapeInCutPlane) override {
        // The inverse of the matrix takes the origin to where the bar is placed, and its x is
        // compared with the chosen values. The origin is copied first because transformBy changes
        // the point it is called on.
        const double x = AcGePoint3d(AcGePoint3d::kOrigin).transformBy(matrix.inverse()).x;
        *shapeInCutPlane = 0;
        for (double crossing : crossingXs)
            if (std::fabs(x - crossing) < 1e-9)
                return 1;
        return 0;
    }
    // The x values of the placements to be taken as crossing. A test may replace them between two
    // regenerations to let bars stop or start crossing.
    std::vector<double> crossingXs;
};

/// A formwork cut whose outline pieces a test gives.
class OutlinedCut : public OmRcFormworkCut {
public:
    using OmRcFormworkCut::OmRcFormworkCut;
    using OmRcOwner::pieces;
};

// Each test runs the regeneration on the view, formwork, placement and bar of the base drawing and
// reads the results back by id. The helpers open an object and close it on return, so nothing they
// touched is still open when the next step needs it.
class Regeneration : public CutTest {
protected:
    void SetUp() override {
        CutTest::SetUp();
        registerCutViewClasses();
        // The transcript and the queue of message box answers belong to the host and are shared by
        // the tests, so both start empty.
        hostTranscript().clear();
        hostScriptedAnswers().clear();
    }
    void TearDown() override {
        hostVariables().set(L"CMDNAMES", std::wstring());
        // An answer left in the queue means that a box the test expected did not appear. It is
        // checked before the queue is cleared, as clearing would hide it.
        EXPECT_EQ(hostScriptedAnswers().remaining(), 0u) << "a message box was not shown";
        hostScriptedAnswers().clear();
        ModuleTable::instance().setModuleFolder(L"");
        CutTest::TearDown();
    }

    /// A formwork cut of `formwork` in the plane x = `x` (its X axis along
    /// world Y, its Y axis along world Z), listed by the formwork, with the
    /// given outline pieces.
    AcDbObjectId addCrossCut(AcDbObjectId formwork, double x, const ACHAR* name = nullptr,
                             std::vector<AcDbEntity*> pieces = {}) {
        auto* cut = new OutlinedCut(name);
        cut->setFormworkId(formwork);
        // The three axes are given as Y, Z and X, so the cut's normal is world X and the cut is
        // parallel to the sections used here.
        cut->setCoordSystem(AcGePoint3d(x, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
        for (AcDbEntity* piece : pieces)
            cut->pieces.append(piece);
        const AcDbObjectId cutId = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcFormwork> owner(formwork, AcDb::kForWrite);
        EXPECT_EQ(owner.openStatus(), Acad::eOk);
        // The link has to exist on both sides: the cut already names its formwork, and here the
        // formwork lists the cut.
        owner->cutIds.append(cutId);
        return cutId;
    }

    Acad::ErrorStatus regenerate(const Section& section, bool keepCutOrder = false,
                                 AcDbObjectId id = {}) {
        // Without an id the fixture's view is used. It is open for writing during the call and
        // closed on return, so the results can be read through a new open.
        AcDbObjectPointer<Miradex> view(id.isNull() ? viewId : id, AcDb::kForWrite);
        EXPECT_EQ(view.openStatus(), Acad::eOk);
        return view->regenerate(section.plane(), section.direction(), keepCutOrder);
    }

    Acad::ErrorStatus regenerateAll(const Section& section) {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        EXPECT_EQ(view.openStatus(), Acad::eOk);
        return view->regenerateAll(section.plane(), section.direction());
    }

    std::vector<AcDbObjectId> barCutsOf(AcDbObjectId id = {}) const {
        AcDbObjectPointer<Miradex> view(id.isNull() ? viewId : id, AcDb::kForRead);
        return listOf(view->barCutIds);
    }

    std::vector<AcDbObjectId> shownCutsOf(AcDbObjectId id = {}) const {
        AcDbObjectPointer<Miradex> view(id.isNull() ? viewId : id, AcDb::kForRead);
        return listOf(view->formworkCutIds);
    }

    static std::vector<AcDbObjectId> listOf(const AcDbObjectIdArray& ids) {
        return std::vector<AcDbObjectId>(ids.begin(), ids.end());
    }

    static void setLocked(AcDbObjectId layerId, bool locked) {
        AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForWrite);
        ASSERT_EQ(layer.openStatus(), Acad::eOk);
        layer->setIsLocked(locked);
    }

    // Covers both ways an id can fail to lead to an object: an id that is not valid, and an object
    // that was erased.
    static bool isLive(AcDbObjectId id) { return id.isValid() && !id.isErased(); }

    // Queues the button for a later message box, so it has to be called before the step that shows
    // the box.
    static void answerNextBox(int button) { hostScriptedAnswers().push(button); }

    static std::wstring textOf(Adesk::UInt32 id) { return loadConcreteString(id); }
};

TEST_F(Regeneration, ADirectionNotAlongTheNormalChangesOnlyTheSection) {
    const AcDbObjectId shown = addCrossCut(formworkId, 0.0);
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->formworkCutIds.append(shown);
        // The ids are only compared afterwards, so the placement's id will do as an entry. What
        // counts is that neither list changes.
        view->barCutIds.append(placementId);
        EXPECT_EQ(view->regenerate(kWide.plane(), AcGeVector3d(1, 0.5, 0), false),
                  Acad::eViewNotParallel);
        EXPECT_EQ(view->regenerateAll(kWide.plane(), AcGeVector3d(0, 2, 0)),
                  Acad::eViewNotParallel);
        EXPECT_EQ(listOf(view->formworkCutIds), std::vector<AcDbObjectId>{shown});
        EXPECT_EQ(listOf(view->barCutIds), std::vector<AcDbObjectId>{placementId});
        // Although the call failed, the view keeps the section of the last attempt. The direction
        // is (0, 2, 0), and the depth plane is the cut plane's point (-5, 0, 0) moved by it to
        // (-5, 2, 0).
        EXPECT_TRUE(view->viewDirection.isEqualTo(AcGeVector3d(0, 2, 0)));
        EXPECT_TRUE(view->depthPlane.pointOnPlane().isEqualTo(AcGePoint3d(-5, 2, 0)));
    }
}

TEST_F(Regeneration, ACutOnEitherPlaneOrBetweenThemLiesInTheSlab) {
    struct Case {
        const char* name;
        double x;
        bool between;
    };
    // The slab from x = 0.5 to x = 0.75.
    const Case cases[] = {
        {"on the cut plane", 0.5, true},
        {"on the depth plane", 0.75, true},
        {"between", 0.625, true},
        {"before the cut plane", 0.25, false},
        {"beyond the depth plane", 1.0, false},
    };
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    // The fields are set directly instead of through a regeneration, so the depth plane has to be
    // derived by hand before the slab tests may use it. The numbers 0.5, 0.25 and 0.75 have exact
    // binary forms, so the two boundary cases do not hang on rounding.
    view->cutPlane = Section{0.5, 0.25}.plane();
    view->viewDirection = Section{0.5, 0.25}.direction();
    view->setDepthPlane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId cutId = addCrossCut(formworkId, c.x);
        // A cut outside the slab is still parallel; the two questions are answered separately.
        EXPECT_TRUE(view->isCutIdParallel(cutId));
        EXPECT_EQ(view->isCutIdBetweenPlanes(cutId), c.between);
    }
    EXPECT_FALSE(view->isCutIdParallel(formworkCutId)) << "the cut of the placement lies in z = 0";
    EXPECT_FALSE(view->isCutIdBetweenPlanes(formworkCutId));
    // A null id answers false instead of raising an error, so a list with empty entries can be
    // tested as it is.
    EXPECT_FALSE(view->isCutIdBetweenPlanes(AcDbObjectId::kNull));
}

TEST_F(Regeneration, CrossingBarsGetOneCutEachAndLoseItWhenTheyNoLongerCross) {
    const AcDbObjectId shown = addCrossCut(formworkId, 0.0);
    ASSERT_EQ(regenerate(kWide), Acad::eOk);
    EXPECT_EQ(shownCutsOf(), std::vector<AcDbObjectId>{shown})
        << "the cut of the placement is not parallel to the section";
    const std::vector<AcDbObjectId> made = barCutsOf();
    ASSERT_EQ(made.size(), 1u);
    {
        AcDbObjectPointer<OmRcBarCut> cut(made[0], AcDb::kForRead);
        ASSERT_EQ(cut.openStatus(), Acad::eOk);
        // Compares the exact class, so a cut of a derived class, such as the ring cut, would fail
        // here.
        EXPECT_EQ(cut->isA(), OmRcBarCut::desc());
        EXPECT_EQ(cut->getPlacementId(), placementId);
        // The bar cut names the formwork cut that holds the placement, not the cross cut that the
        // view shows.
        EXPECT_EQ(cut->getFormworkCutId(), formworkCutId);
        AcDbObjectIdArray views;
        cut->getCutViewIds(&views);
        EXPECT_EQ(listOf(views), std::vector<AcDbObjectId>{viewId});
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        EXPECT_TRUE(placement->getCutIds()->contains(made[0]));
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        // There is one offset for each shown cut, and the first is zero because the others are
        // measured from it.
        ASSERT_EQ(view->offsetVectors.length(), 1);
        EXPECT_TRUE(view->offsetVectors[0].isZeroLength());
    }

    ASSERT_EQ(regenerate(kWide, /*keepCutOrder=*/true), Acad::eOk);
    EXPECT_EQ(barCutsOf(), made) << "a bar that still crosses keeps its cut";

    // The bar lies near the origin and the section now begins at x = 100, so the bar cut is erased
    // from the drawing as well as taken off the list. The answer is still eOk, since a cut is
    // shown.
    ASSERT_EQ(regenerate(kFar, /*keepCutOrder=*/true), Acad::eOk);
    EXPECT_TRUE(barCutsOf().empty());
    EXPECT_FALSE(isLive(made[0]));
    EXPECT_EQ(shownCutsOf(), std::vector<AcDbObjectId>{shown}) << "shown cuts are never dropped";
}

TEST_F(Regeneration, OnlyPlacementsThatStopOrStartCrossingChangeTheirCuts) {
    // Placements at x = 0 (the fixture's), 1, 2 and 3; the last is listed by
    // a shown cut as well as by the fixture's, and is cut once all the same.
    const AcDbObjectId shown = addCrossCut(formworkId, 0.0);
    std::vector<AcDbObjectId> placements{placementId};
    for (const double x : {1.0, 2.0, 3.0})
        placements.push_back(drawing.addPlacement(definitionId, formworkCutId, {x, 0, 0}));
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(shown, AcDb::kForWrite);
        ASSERT_EQ(cut.openStatus(), Acad::eOk);
        // The last placement can now be reached through two cuts. If the search did not notice the
        // repeat, five bar cuts would come out instead of four.
        cut->barReferences.append(placements[3]);
    }
    auto* selective = new SelectiveView();
    selective->formworkId = formworkId;
    const AcDbObjectId selectiveId = appendToModelSpace(selective);
    // The crossing values are changed in a block of their own, so the view is closed before
    // regenerate opens it for writing again.
    const auto regenerateCrossing = [&](std::vector<double> xs) {
        {
            AcDbObjectPointer<Miradex> view(selectiveId, AcDb::kForWrite);
            ASSERT_EQ(view.openStatus(), Acad::eOk);
            static_cast<SelectiveView*>(view.object())->crossingXs = std::move(xs);
        }
        ASSERT_EQ(regenerate(kWide, /*keepCutOrder=*/true, selectiveId), Acad::eOk);
    };
    // Translates bar cuts into the placements they belong to, in list order. A cut that does not
    // open gives a null id, so it shows up as a mismatch instead of being passed over.
    const auto placementsOf = [](const std::vector<AcDbObjectId>& barCuts) {
        std::vector<AcDbObjectId> cutPlacements;
        for (const AcDbObjectId id : barCuts) {
            AcDbObjectPointer<OmRcBarCut> cut(id, AcDb::kForRead);
            cutPlacements.push_back(cut.openStatus() == Acad::eOk ? cut->getPlacementId()
                                                                  : AcDbObjectId());
        }
        return cutPlacements;
    };

    regenerateCrossing({0, 1, 2, 3});
    const std::vector<AcDbObjectId> made = barCutsOf(selectiveId);
    EXPECT_EQ(placementsOf(made), placements);

    // Leaving out x = 1 must erase just made[1]. The ids of the other three have to be the same
    // ones as before, which rules out erasing and making them anew.
    regenerateCrossing({0, 2, 3});
    EXPECT_EQ(barCutsOf(selectiveId), (std::vector<AcDbObjectId>{made[0], made[2], made[3]}))
        << "the others keep their cuts and their order";
    EXPECT_FALSE(isLive(made[1]));

    regenerateCrossing({0, 1, 2, 3});
    const std::vector<AcDbObjectId> remade = barCutsOf(selectiveId);
    ASSERT_EQ(remade.size(), 4u);
    EXPECT_EQ(std::vector<AcDbObjectId>(remade.begin(), remade.begin() + 3),
              (std::vector<AcDbObjectId>{made[0], made[2], made[3]}));
    EXPECT_EQ(placementsOf({remade[3]}), std::vector<AcDbObjectId>{placements[1]})
        << "the placement crossing again gets a new cut, last";
}

TEST_F(Regeneration, ACutBeyondTheSlabIsShownOnceOneOfItsBarsCrosses) {
    // The slab from x = 0.5 to x = 0.75; the bar of the cut at x = 2 runs
    // back through it.
    const AcDbObjectId beyond = addCrossCut(formworkId, 2.0);
    // Placed at x = 2, the bar runs from there to x = -1 and so passes through the slab, although
    // its cut lies beyond the depth plane.
    const AcDbObjectId longBar = drawing.addBar({{0, 0, 0}, {-3, 0, 0}});
    drawing.addPlacement(longBar, beyond, AcGePoint3d(2, 0, 0));
    ASSERT_EQ(regenerate(Section{0.5, 0.25}), Acad::eOk);
    EXPECT_EQ(shownCutsOf(), std::vector<AcDbObjectId>{beyond});
    EXPECT_EQ(barCutsOf().size(), 2u) << "the bar of the fixture crosses too";
}

TEST_F(Regeneration, ATemporaryCutIsLeftOutByRegenerateAndTestedByTheFullRebuild) {
    const AcDbObjectId otherFormwork = drawing.addFormwork(1.0);
    // This is the only cut of the second formwork parallel to the section, so leaving it out
    // leaves the view with nothing at all to show.
    const AcDbObjectId temporary = addCrossCut(otherFormwork, 0.0, OmRcFormworkCut::kTemporaryName);
    drawing.addPlacement(definitionId, temporary);
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->formworkId = otherFormwork;
    }
    answerNextBox(IDOK);
    EXPECT_EQ(regenerate(kWide), Acad::eNothingToShow);
    EXPECT_TRUE(barCutsOf().empty());

    // The full rebuild does consider the temporary cut, so no message box is expected and none is
    // answered. The placement added to that cut supplies the one bar cut.
    EXPECT_EQ(regenerateAll(kWide), Acad::eOk);
    EXPECT_EQ(shownCutsOf(), std::vector<AcDbObjectId>{temporary});
    EXPECT_EQ(barCutsOf().size(), 1u);
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
    ASSERT_EQ(view->transientCuts2d.length(), 1) << "an image of the newly shown cut";
    EXPECT_EQ(view->transientCuts2d[0]->sourceCut(), temporary);
}

TEST_F(Regeneration, ARowGetsOneRowCutWithAnEntryPerBar) {
    const AcDbObjectId rowFormwork = drawing.addFormwork(1.0);
    const AcDbObjectId rowCut = drawing.addCut(rowFormwork);
    // Seven entries give a row of seven bars, as getBarCount confirms below.
    const AcDbObjectId rowId = drawing.addRow(definitionId, rowCut, {0, 0, 0, 0, 0, 0, 0});
    addCrossCut(rowFormwork, 0.0);
    auto* view = new SelectiveView();
    view->formworkId = rowFormwork;
    {
        AcDbObjectPointer<OmRcBarReference> row(rowId, AcDb::kForRead);
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForRead);
        ASSERT_EQ(row->getBarCount(false), 7);
        for (int bar : {2, 5}) {
            AcGeMatrix3d matrix;
            row->getPlacement(definition.object(), bar, &matrix);
            // The places of bars 2 and 5 are read from the row itself, so the test does not depend
            // on how the row spaces its bars.
            view->crossingXs.push_back(matrix.translation().x);
        }
    }
    const AcDbObjectId selectiveId = appendToModelSpace(view);
    ASSERT_EQ(regenerate(kWide, false, selectiveId), Acad::eOk);

    const std::vector<AcDbObjectId> made = barCutsOf(selectiveId);
    ASSERT_EQ(made.size(), 1u);
    AcDbObjectPointer<OmRcBarRowCut> rowCutMade(made[0], AcDb::kForRead);
    ASSERT_EQ(rowCutMade.openStatus(), Acad::eOk);
    AcArray<AcGeMatrix3d*> matrices;
    rowCutMade->getBarMatrices(matrices);
    // The matrices keep the row's numbering: there is an entry for each of the seven bars, and a
    // null pointer marks one that does not cross. A reader has to test for null and must not count
    // on a packed list.
    ASSERT_EQ(matrices.length(), 7);
    for (int bar = 0; bar < 7; ++bar)
        EXPECT_EQ(matrices[bar] != nullptr, bar == 2 || bar == 5) << "bar " << bar;
}

TEST_F(Regeneration, ARingDefinitionGetsARingCut) {
    auto ring = std::make_unique<OmRcBarDefinitionRing>();
    ring->ringDiameter = 0.5;
    // A full turn closes the ring.
    ring->sweepAngle = 2.0 * std::numbers::pi;
    const AcDbObjectId ringId = drawing.addPrepared(std::move(ring));
    const AcDbObjectId ringFormwork = drawing.addFormwork(1.0);
    drawing.addPlacement(ringId, drawing.addCut(ringFormwork));
    addCrossCut(ringFormwork, 0.0);
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->formworkId = ringFormwork;
    }
    ASSERT_EQ(regenerate(kWide), Acad::eOk);
    const std::vector<AcDbObjectId> made = barCutsOf();
    ASSERT_EQ(made.size(), 1u);
    AcDbObjectPointer<OmRcBarCut> cut(made[0], AcDb::kForRead);
    // The class of the cut follows the class of the placed definition, and the comparison is
    // exact, so a plain bar cut would not pass.
    EXPECT_EQ(cut->isA(), OmRcBarCutRing::desc());
}

// The fixture's formwork has one cut, lying in z = 0: never shown by a
// section across X, while its bar crosses the wide section.
TEST_F(Regeneration, WithoutAShownCutTheUserDecidesAndASilentRunAsksNothing) {
    struct Case {
        const char* name;
        Section section;
        const ACHAR* command;
        int answer; // 0: no message box
        Adesk::UInt32 text;
        int flags;
        Acad::ErrorStatus expected;
    };
    // The far section reaches neither a cut nor a bar; the wide one reaches the bar alone. With
    // OMRCREGENRCD running no question is asked, and bar cuts without a shown cut are then
    // accepted as if the user had agreed.
    const Case cases[] = {
        {"nothing to show", kFar, L"", IDOK, kNothingToShowText, 48, Acad::eNothingToShow},
        {"nothing to show, silent", kFar, L"OMRCREGENRCD", 0, 0, 0, Acad::eNothingToShow},
        {"bar cuts kept", kWide, L"", IDYES, kOnlyBarCutsShownText, 292, Acad::eOk},
        {"bar cuts declined", kWide, L"", IDNO, kOnlyBarCutsShownText, 292, Acad::eUserDeclined},
        {"bar cuts, silent", kWide, L"OMRCREGENRCD", 0, 0, 0, Acad::eOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
            // Empties the view's list so that each case starts without a bar cut. The cuts
            // themselves are not erased by this.
            view->barCutIds.setLogicalLength(0);
        }
        hostTranscript().clear();
        hostVariables().set(L"CMDNAMES", std::wstring(c.command));
        // An answer is queued only where a box is expected. One queued for a silent case would be
        // left over and fail in TearDown.
        if (c.answer != 0)
            answerNextBox(c.answer);
        EXPECT_EQ(regenerate(c.section), c.expected);
        // Declining changes the status and nothing else: after IDNO the view still holds its one
        // bar cut.
        EXPECT_EQ(barCutsOf().size(), c.section.at == kWide.at ? 1u : 0u)
            << "the bar cut stays in every case";
        if (c.answer == 0) {
            EXPECT_EQ(hostTranscript().text(), L"");
            continue;
        }
        const std::wstring text = textOf(c.text);
        EXPECT_THAT(hostTranscript().text(),
                    HasSubstr(L"flags " + std::to_wstring(c.flags) + L", no owner]\n" + text));
    }
}

// A view made while no element was current, or whose element is gone, is
// told so in words, with what to do, and never with an internal error box;
// a silent run says nothing.
TEST_F(Regeneration, AViewWithoutItsElementSaysSoInWords) {
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->formworkId = AcDbObjectId::kNull;
    }
    const struct {
        const char* name;
        bool full;
        const ACHAR* command;
    } cases[] = {
        {"the cut of a new view", false, L""},
        {"the full rebuild", true, L""},
        {"a silent run", false, L"OMRCREGENRCD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostTranscript().clear();
        hostVariables().set(L"CMDNAMES", std::wstring(c.command));
        // An empty command name stands for a run in which messages are shown.
        const bool silent = *c.command != L'\0';
        if (!silent)
            answerNextBox(IDOK);
        // The status is eNullObjectId whether or not a box appears, so a silent caller can still
        // tell what went wrong.
        EXPECT_EQ(c.full ? regenerateAll(kWide) : regenerate(kWide), Acad::eNullObjectId);
        EXPECT_THAT(hostTranscript().text(), Not(HasSubstr(L"Error '")));
        if (silent)
            EXPECT_EQ(hostTranscript().text(), L"");
        else
            EXPECT_THAT(hostTranscript().text(),
                        HasSubstr(L"[message box \"Miradex\", flags 48, main window]\nNo cut view "
                                  L"can be drawn without its "
                                  L"element: no formwork element is current, or the view's "
                                  L"element is gone. Make the element current with "
                                  L"OMRCCURRENTFORMWORK"));
    }
}

TEST_F(Regeneration, TheFullRebuildWithoutAShownCutKeepsTheViewsBarCuts) {
    hostVariables().set(L"CMDNAMES", std::wstring(L"OMRCREGENRCD"));
    // Run silently, the view gets its bar cut without a question and without a shown formwork cut.
    // That is the state the full rebuild then has to leave alone.
    ASSERT_EQ(regenerate(kWide), Acad::eOk);
    const std::vector<AcDbObjectId> old = barCutsOf();
    ASSERT_EQ(old.size(), 1u);
    hostVariables().set(L"CMDNAMES", std::wstring());

    // Both answers leave the same old bar cut in place; they differ in the status returned.
    const std::pair<int, Acad::ErrorStatus> answers[] = {{IDNO, Acad::eUserDeclined},
                                                         {IDYES, Acad::eOk}};
    for (const auto& [answer, expected] : answers) {
        answerNextBox(answer);
        EXPECT_EQ(regenerateAll(kWide), expected);
        EXPECT_EQ(barCutsOf(), old);
        EXPECT_TRUE(isLive(old[0])) << "nothing is erased on this path";
        EXPECT_TRUE(shownCutsOf().empty());
    }
    answerNextBox(IDOK);
    // Even with no bar in reach the old list stays. A full rebuild replaces bar cuts only once it
    // has a formwork cut to show.
    EXPECT_EQ(regenerateAll(kFar), Acad::eNothingToShow);
    EXPECT_EQ(barCutsOf(), old);
}

TEST_F(Regeneration, TheFullRebuildReplacesEveryBarCut) {
    addCrossCut(formworkId, 0.0);
    hostVariables().set(L"CMDNAMES", std::wstring(L"OMRCREGENRCD"));
    ASSERT_EQ(regenerate(kWide), Acad::eOk);
    const std::vector<AcDbObjectId> old = barCutsOf();
    ASSERT_EQ(old.size(), 1u);

    ASSERT_EQ(regenerateAll(kWide), Acad::eOk);
    const std::vector<AcDbObjectId> made = barCutsOf();
    ASSERT_EQ(made.size(), 1u);
    // The section has not changed, yet the cut gets a new id. An ordinary regeneration would have
    // kept the old one, so ids of bar cuts must not be held across a full rebuild.
    EXPECT_NE(made[0], old[0]);
    EXPECT_FALSE(isLive(old[0]));
    EXPECT_TRUE(isLive(made[0]));
}

TEST_F(Regeneration, APlacementOnALockedLayerIsCutAndItsLayerLockedAgainOnEveryPath) {
    AcDbObjectId layerId;
    {
        AcDbObjectPointer<AcDbLayerTable> table(drawing.db.layerTableId(), AcDb::kForWrite);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"LOCKED");
        ASSERT_EQ(table->add(layerId, layer), Acad::eOk);
        layer->close();
    }
    setLocked(layerId, /*locked=*/true);
    {
        AcDbObjectPointer<AcDbEntity> placement(placementId, AcDb::kForRead);
        ASSERT_EQ(placement->upgradeOpen(), Acad::eOk);
        placement->setLayer(layerId, Adesk::kTrue, false);
    }
    // Makes sure that the layer really is locked, since otherwise the checks after the calls would
    // show nothing.
    ASSERT_TRUE(AcDbLayerTableRecord::isLockedLayer(layerId));

    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    Adesk::UInt8 between = 1;
    AcDbObjectId made;
    // The view is handed over already open for writing, and a null definition means that the
    // placement's own is used. The layer has to be unlocked for the work and locked again before
    // the call returns.
    EXPECT_EQ(createBarCut(view.object(), placementId, nullptr, formworkCutId, {}, false, 0,
                           &between, &made),
              Acad::eOk);
    EXPECT_TRUE(AcDbLayerTableRecord::isLockedLayer(layerId));
    ASSERT_TRUE(isLive(made));
    {
        AcDbObjectPointer<OmRcBarCut> cut(made, AcDb::kForRead);
        // The new cut lies on the layer of its placement, here the locked one.
        EXPECT_EQ(cut->layerId(), layerId);
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
        EXPECT_TRUE(placement->getCutIds()->contains(made));
    }
    EXPECT_EQ(listOf(view->barCutIds), std::vector<AcDbObjectId>{made});

    // A placement whose definition does not open fails after the unlock.
    setLocked(layerId, /*locked=*/false);
    {
        // An entity on a locked layer cannot be opened for writing, hence the unlocking around
        // this change.
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        probe(placement)->definitionId = AcDbObjectId::kNull;
    }
    setLocked(layerId, /*locked=*/true);
    // The failure comes from the null definition id. The last argument may be null when the caller
    // does not want the new cut's id.
    EXPECT_EQ(createBarCut(view.object(), placementId, nullptr, formworkCutId, {}, false, 0,
                           &between, nullptr),
              Acad::eNullObjectId);
    EXPECT_TRUE(AcDbLayerTableRecord::isLockedLayer(layerId));
    // The failed call added nothing: the view still lists just the first cut.
    EXPECT_EQ(listOf(view->barCutIds), std::vector<AcDbObjectId>{made});
}

/// Makes a bar cut of the fixture's placement for the fixture's view; its id.
AcDbObjectId makeCut(AcDbObjectId viewId, AcDbObjectId placementId, AcDbObjectId cutId,
                     OmRcBarDefinition* definition = nullptr) {
    // The view is closed again on return, so a caller may open it, or the new cut, straight away.
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    Adesk::UInt8 between = 1;
    AcDbObjectId made;
    EXPECT_EQ(
        createBarCut(view.object(), placementId, definition, cutId, {}, false, 0, &between, &made),
        Acad::eOk);
    return made;
}

TEST_F(Regeneration, ANewCutIsHiddenWithTheDefinitionThatDecides) {
    struct Case {
        const char* name;
        bool placedShown;
        int passed; // -1 none, else the shown flag of a definition passed in
        AcDb::Visibility expected;
    };
    // A definition passed in decides over the placed one. The last two rows set the two flags
    // against each other, so it is clear which of them was read.
    const Case cases[] = {
        {"placed definition shown", true, -1, AcDb::kVisible},
        {"placed definition hidden", false, -1, AcDb::kInvisible},
        {"a hidden definition passed", true, 0, AcDb::kInvisible},
        {"a shown definition passed", false, 1, AcDb::kVisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AcDbObjectPointer<OmRcBarDefinition> placed(definitionId, AcDb::kForWrite);
            placed->shown = c.placedShown;
        }
        EXPECT_EQ(isBarDefinitionVisible(definitionId), c.placedShown);
        // Built for each case but handed over only if passed is 0 or 1; with -1 the function gets
        // a null pointer and falls back on the placed definition.
        auto passed = std::make_unique<OmRcBarDefinition>();
        passed->shown = c.passed == 1;
        const AcDbObjectId made =
            makeCut(viewId, placementId, formworkCutId, c.passed < 0 ? nullptr : passed.get());
        AcDbObjectPointer<OmRcBarCut> cut(made, AcDb::kForRead);
        ASSERT_EQ(cut.openStatus(), Acad::eOk);
        EXPECT_EQ(cut->visibility(), c.expected);
    }
    // A definition that cannot be opened counts as hidden.
    EXPECT_FALSE(isBarDefinitionVisible(AcDbObjectId::kNull));
}

/// The five display values of a bar cut: wide, mode, ends, option, dashed.
std::vector<int> displayOf(AcDbObjectId barCutId) {
    AcDbObjectPointer<OmRcBarCut> cut(barCutId, AcDb::kForRead);
    int mode = 0, ends = 0, option = 0, dashed = 0, wide = 0;
    // The call fills the width last, while the result puts it first, in the order in which the
    // tests write their expected values.
    cut->getDisplayStyle(&mode, &ends, &option, &dashed, &wide);
    return {wide, mode, ends, option, dashed};
}

// While a view is being made, its placement jig styles the new bar cuts; a
// full rebuild styles them itself.
TEST_F(Regeneration, NewBarCutsTakeTheViewsDisplayStyleOutsideTheViewsCreation) {
    addCrossCut(formworkId, 0.0);
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->cutsWide = 1;
        view->setBarCutDisplay(/*style1=*/2, /*style2=*/3, /*style3=*/4, /*style4=*/1);
    }
    // The width 1 comes from cutsWide, and the other four values are the arguments 2, 3, 4 and 1
    // of setBarCutDisplay.
    const std::vector<int> viewStyle{1, 2, 3, 4, 1};
    OmRcBarCut unstyled;
    int mode = 0, ends = 0, option = 0, dashed = 0, wide = 0;
    unstyled.getDisplayStyle(&mode, &ends, &option, &dashed, &wide);
    const std::vector<int> newStyle{wide, mode, ends, option, dashed};
    // If a new cut already had the view's style, the comparisons below could not tell a styled cut
    // from an untouched one.
    ASSERT_NE(newStyle, viewStyle);

    hostVariables().set(L"CMDNAMES", std::wstring(L"OMRCMAKECUTVIEW"));
    ASSERT_EQ(regenerate(kWide), Acad::eOk);
    ASSERT_EQ(barCutsOf().size(), 1u);
    EXPECT_EQ(displayOf(barCutsOf()[0]), newStyle);

    // The creating command is still set, so the style can only come from the full rebuild itself.
    ASSERT_EQ(regenerateAll(kWide), Acad::eOk);
    ASSERT_EQ(barCutsOf().size(), 1u);
    EXPECT_EQ(displayOf(barCutsOf()[0]), viewStyle);

    hostVariables().set(L"CMDNAMES", std::wstring());
    EXPECT_EQ(displayOf(makeCut(viewId, placementId, formworkCutId)), viewStyle);
}

TEST_F(Regeneration, APlacementOpenElsewhereIsUsedAsItIsAndLeftOpen) {
    for (const AcDb::OpenMode mode : {AcDb::kForRead, AcDb::kForWrite}) {
        SCOPED_TRACE(mode);
        OmRcBarReference* held = nullptr;
        ASSERT_EQ(acdbOpenObject(held, placementId, mode), Acad::eOk);
        const AcDbObjectId made = makeCut(viewId, placementId, formworkCutId);
        EXPECT_TRUE(held->getCutIds()->contains(made));
        // Holds for both modes: a placement that was open for reading has been raised to writing
        // and is left that way, with the caller's pointer still good.
        EXPECT_TRUE(held->isWriteEnabled());
        EXPECT_EQ(held->close(), Acad::eOk);
        // Opening for writing succeeds only when nobody else has the object open, so this would
        // expose an open that was not closed.
        AcDbObjectPointer<OmRcBarReference> reopened(placementId, AcDb::kForWrite);
        EXPECT_EQ(reopened.openStatus(), Acad::eOk) << "nothing else left open";
    }
}

TEST_F(Regeneration, LinkingPointsTheBarCutsAnd2dCutsAtTheView) {
    const AcDbObjectId other = appendToModelSpace(new Miradex());
    // Made for another view, so the cut already names one. Linking has to replace that entry, not
    // add a second.
    const AcDbObjectId barCut = makeCut(other, placementId, formworkCutId);
    const AcDbObjectId image =
        appendToModelSpace(new OmRcFormworkCut2d(formworkCutId, /*scale=*/1.0));
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
        view->barCutIds.append(barCut);
        view->cut2dIds.append(image);
        view->linkBarCuts();
        view->linkFormworkCuts2d();
    }
    AcDbObjectPointer<OmRcBarCut> cut(barCut, AcDb::kForRead);
    AcDbObjectIdArray views;
    cut->getCutViewIds(&views);
    EXPECT_EQ(listOf(views), std::vector<AcDbObjectId>{viewId});
    AcDbObjectPointer<OmRcFormworkCut2d> cut2d(image, AcDb::kForRead);
    EXPECT_EQ(cut2d->cutViewId(), viewId);
}

TEST_F(Regeneration, TransientImagesStandAtTheOffsetsOfTheChosenCuts) {
    const AcDbObjectId first = addCrossCut(formworkId, 0.0);
    const AcDbObjectId second = addCrossCut(formworkId, 0.5);
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(second, AcDb::kForWrite);
        // The second cut's origin is 2 along world Y and 1 along world Z from the first. Its X
        // axis is Y and its Y axis is Z, so the offset in the view is (2, 1, 0); the 0.5 along the
        // normal drops out.
        cut->setCoordSystem({0.5, 2, 1}, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
    }
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    view->setCoordSystem(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis);
    view->formworkCutIds.append(first);
    view->formworkCutIds.append(second);
    for (AcDbObjectId id : {first, second})
        ASSERT_EQ(view->addOffsetVector(id), Acad::eOk);
    AcArray<int> indices;
    // The index 1 picks the second shown cut, so one image is made although two cuts are listed.
    indices.append(1);
    view->buildTransientCuts2d(&indices);
    ASSERT_EQ(view->transientCuts2d.length(), 1);
    const OmRcFormworkCut2d* image = view->transientCuts2d[0];
    EXPECT_EQ(image->sourceCut(), second);
    AcGePoint3d at;
    AcGeVector3d x, y, z;
    image->getCoordSystem(&at, &x, &y, &z);
    EXPECT_TRUE(at.isEqualTo(AcGePoint3d(2, 1, 0)));

    // Null means all shown cuts. The new images are added to those already there: one from the
    // call above and two from this one make three.
    view->buildTransientCuts2d(nullptr);
    EXPECT_EQ(view->transientCuts2d.length(), 3);
}

// Two shown cuts: the one at x = 0 reaches to (1, 1) in its own system, the
// one at x = 0.5 to (4, 2) from an origin moved by (2, 1) in the first's.
TEST_F(Regeneration, TheCutReachingFarthestLeadsUnlessTheOrderIsKept) {
    const AcDbObjectId small =
        addCrossCut(formworkId, 0.0, /*name=*/nullptr, {new OmShLine({0, 0, 0}, {0, 1, 1})});
    const AcDbObjectId large =
        addCrossCut(formworkId, 0.5, /*name=*/nullptr, {new OmShLine({0.5, 0, 0}, {0.5, 4, 2})});
    {
        AcDbObjectPointer<OmRcFormworkCut> cut(large, AcDb::kForWrite);
        cut->setCoordSystem({0.5, 2, 1}, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                            AcGeVector3d::kXAxis);
    }
    hostVariables().set(L"CMDNAMES", std::wstring(L"OMRCREGENRCD"));
    struct Case {
        bool keepCutOrder;
        std::vector<AcDbObjectId> order;
        AcGeVector3d secondOffset;
    };
    const Case cases[] = {
        {true, {small, large}, {2, 1, 0}},
        {false, {large, small}, {-2, -1, 0}},
    };
    // The order of the cases matters. The second puts the large cut first for good, so a run that
    // keeps the order would find the list already turned round if it came after.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepCutOrder);
        ASSERT_EQ(regenerate(kWide, c.keepCutOrder), Acad::eOk);
        EXPECT_EQ(shownCutsOf(), c.order);
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        ASSERT_EQ(view->offsetVectors.length(), 2);
        EXPECT_TRUE(view->offsetVectors[0].isZeroLength());
        // The offset is measured from whichever cut leads, so changing the leader turns (2, 1, 0)
        // into (-2, -1, 0).
        EXPECT_TRUE(view->offsetVectors[1].isEqualTo(c.secondOffset));
    }
}

TEST_F(Regeneration, TheAnchorOfTheShownExtentsComesToThePosition) {
    auto* cut = new OutlinedCut();
    cut->setFormworkId(formworkId);
    cut->pieces.append(new OmShLine({0, 0, 0}, {4, 2, 0}));
    const AcDbObjectId cutId = appendToModelSpace(cut);
    struct Case {
        int anchorIndex;
        double angle;
        AcGeVector3d offset;
    };
    // The outline spans (0, 0) to (4, 2), and the grid counts from the top left: 0 is (0, 2), 4
    // the centre (2, 1) and 8 is (4, 0). The offset is the anchor negated. In the last row the
    // centre turned by 90 degrees is (-1, 2), which gives (1, -2).
    const Case cases[] = {
        {4, 0.0, {-2, -1, 0}},
        {0, 0.0, {0, -2, 0}},
        {8, 0.0, {-4, 0, 0}},
        {9, 0.0, {0, -2, 0}},  // outside the grid: as the first point
        {-1, 0.0, {0, -2, 0}}, // likewise
        {4, std::numbers::pi / 2.0, {1, -2, 0}},
    };
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    view->formworkCutIds.append(cutId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchorIndex);
        view->anchorIndex = c.anchorIndex;
        // The position becomes the view's origin, while the returned offset depends on the anchor
        // and the angle alone.
        const AcGeVector3d offset =
            view->placeView(AcGePoint3d(10, 20, 0), c.angle, /*mirror=*/false);
        EXPECT_TRUE(offset.isEqualTo(c.offset)) << offset.x << ", " << offset.y;
        EXPECT_TRUE(view->anchorOffset.isEqualTo(c.offset));
        EXPECT_TRUE(view->origin.isEqualTo(AcGePoint3d(10, 20, 0)));
        EXPECT_TRUE(view->xAxis.isEqualTo(
            AcGeVector3d(AcGeVector3d::kXAxis).rotateBy(c.angle, AcGeVector3d::kZAxis)));
    }
}

TEST_F(Regeneration, TheTwoDimensionalIdsLoseTheirNullEntries) {
    const AcDbObjectId a = placementId;
    const AcDbObjectId b = formworkCutId;
    AcDbObjectPointer<Miradex> view(viewId, AcDb::kForWrite);
    // One null leads the list and two stand side by side. A loop that removes an entry and then
    // steps on would miss the second of the pair.
    for (AcDbObjectId id : {AcDbObjectId::kNull, a, AcDbObjectId::kNull, AcDbObjectId::kNull, b})
        view->cut2dIds.append(id);
    AcDbObjectIdArray ids;
    view->getFormworkCut2dIds(&ids);
    EXPECT_EQ(listOf(ids), (std::vector<AcDbObjectId>{a, b}));
    // The query also tidies the view's own list, so it changes the view and needs it open for
    // writing. The order of the remaining ids is kept.
    EXPECT_EQ(listOf(view->cut2dIds), (std::vector<AcDbObjectId>{a, b}));
}

const HostStringEntry* longTexts(size_t* count) {
    // Text and table are static because the caller gets pointers to them and reads them after this
    // function has returned.
    static const std::wstring longText(1200, L'y');
    static const HostStringEntry entries[] = {{kNothingToShowText, longText.c_str()}};
    *count = std::size(entries);
    return entries;
}

TEST_F(Regeneration, TextsComeFromTheConcreteLibraryCutTo999Characters) {
    EXPECT_NE(textOf(kOnlyBarCutsShownText), L"");
    TempFolder empty;
    // With the module folder pointing at an empty directory the library cannot be found, and the
    // text becomes a message saying so. TearDown sets the folder back.
    ModuleTable::instance().setModuleFolder(empty.path().wstring());
    EXPECT_EQ(textOf(kOnlyBarCutsShownText), L"Library 'Concrete.vxr' not found");
    {
        // For the length of this block a module in the test's own process exports the string
        // table, so the text is taken from longTexts. Its 1200 characters come back as 999.
        ScopedInProcessModule library(L"OmRcConcrete.vxr",
                                      {{kHostStringTableExport, asExport(&longTexts)}});
        EXPECT_EQ(textOf(kNothingToShowText), std::wstring(999, L'y'));
    }
}

} // namespace
