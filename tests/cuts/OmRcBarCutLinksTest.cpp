// The bar cut's class and links: registration, copies and comparison, the
// annotation lists, erase and showing, placeholder values, listing, the
// crossing angle, the view matrices and display style, intersections,
// snapping, and the services for the other modules.
#include "tests/support/CutDrawing.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/subclasses/OmRcBarDefinitionBinder.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "cuts/OmRcBarCutRing.h"
#include "cuts/OmRcBarRowCut.h"
#include "cutview/Miradex.h"
#include "description/OmShBarDescription.h"
#include "description/OmShBarRowDimension.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbIdMapping.h"
#include "host/db/AcDbLine.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxFatalError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using namespace omrc::test;

/// A description that records what its cuts tell it.
class RecordingDescription : public OmShBarDescription {
public:
    // The cut passes two entries: a null and a pointer to an int with the new shown state. The
    // source is noted before the checks, so a malformed call leaves a source without a value. The
    // int is copied at once, so nothing here relies on the pointer after the call.
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray* changes) override {
        sources.append(source->objectId());
        ASSERT_NE(changes, nullptr);
        ASSERT_EQ(changes->length(), 2);
        EXPECT_EQ(changes->at(0), nullptr);
        values.push_back(*static_cast<int*>(changes->at(1)));
    }
    AcDbObjectIdArray sources;
    std::vector<int> values;
};

// Point and drawn point are the same here, and the bulge goes into the bend radius. The vertex is
// put straight into the drawn list, so no recompute takes part and a test controls exactly what is
// drawn.
void addDrawnVertex(OmRcBarCut* cut, const AcGePoint3d& drawn, double bulge = 0.0) {
    auto* vertex = new OmRcBarVertex(drawn);
    vertex->drawnPoint = drawn;
    vertex->bendRadius = bulge;
    cut->drawVertices->append(vertex);
}

class OmRcBarCutLinks : public CutTest {
protected:
    // The transcript is shared by the tests in the process, so text left by an earlier one has to
    // go before a test looks for its own.
    void SetUp() override {
        CutTest::SetUp();
        hostTranscript().clear();
    }

    /// A cut of the placement in model space, listed by the placement.
    AcDbObjectId addCut(OmRcBarCut* cut = nullptr) {
        if (cut == nullptr)
            cut = new OmRcBarCut(definitionId, placementId, formworkCutId,
                                 /*placementMatrix=*/nullptr, AcGePlane(), AcGePlane(),
                                 AcGeVector3d::kZAxis, AcDbObjectId::kNull);
        // The view is set before the cut joins the drawing. The placement can list the cut only
        // afterwards, because the append is what yields the id. The placement is closed again on
        // return, so a test can open it itself.
        cut->setCutViewId(viewId);
        const AcDbObjectId id = appendToModelSpace(cut);
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        placement->getCutIds()->append(id);
        return id;
    }
};

TEST_F(OmRcBarCutLinks, RegistersBothClassesWithTheirData) {
    struct Registration {
        AcRxClass* (*desc)();
        const ACHAR* name;
        const ACHAR* parent;
        int maintenance;
        const ACHAR* dxfName;
    };
    const Registration cases[] = {
        {&OmRcBarCut::desc, L"OmRcBarCut", L"OmRcEntity", 5, L"OMRCBARCUT"},
        {&OmRcBarCutRing::desc, L"OmRcBarCutRing", L"OmRcBarCut", 0, L"OMRCBARCUTRING"},
    };
    for (const Registration& c : cases) {
        SCOPED_TRACE(c.name);
        AcRxClass* registered = c.desc();
        ASSERT_NE(registered, nullptr);
        // No class has -1 as its maintenance version, so a call that fails to fill the value is
        // noticed.
        int maintenance = -1;
        EXPECT_STREQ(registered->myParent()->name(), c.parent);
        EXPECT_EQ(registered->dwgVersion(maintenance), 23);
        EXPECT_EQ(maintenance, c.maintenance);
        EXPECT_EQ(registered->proxyFlags(), 125);
        EXPECT_STREQ(registered->dxfName(), c.dxfName);
        EXPECT_STREQ(registered->appName(), c.name);
        // The class creates an object that the caller has to delete. Its own class must be the
        // registered one, which shows that the constructor belongs to this class and not to its
        // parent.
        std::unique_ptr<AcRxObject> made(registered->create());
        EXPECT_EQ(made->isA(), registered);
    }
}

TEST_F(OmRcBarCutLinks, AnotherClassUnderTheNameStopsTheRegistration) {
    struct Case {
        AcRxClass* (*desc)();
        void (*rxInit)();
        const ACHAR* name;
        const ACHAR* parent;
    };
    const Case cases[] = {
        {&OmRcBarCut::desc, &OmRcBarCut::rxInit, L"OmRcBarCut", L"OmRcEntity"},
        {&OmRcBarCutRing::desc, &OmRcBarCutRing::rxInit, L"OmRcBarCutRing", L"OmRcBarCut"},
        {&OmRcBarRowCut::desc, &OmRcBarRowCut::rxInit, L"OmRcBarRowCut", L"OmRcBarCut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent);
        AcRxClass* ours = c.desc();
        // The name has to be free before another class can take it. The pointer is kept to compare
        // with what the registration brings back.
        deleteAcRxClass(ours);
        // Below the same parent, but with no constructor, flags or DXF name.
        AcRxClass* other = newAcRxClass(c.name, c.parent, 23, 0);
        ASSERT_NE(other, nullptr);
        // Registration has to throw when it finds a class of its name that is not its own.
        // Returning normally is the failure, so it is reported inside the block.
        try {
            c.rxInit();
            ADD_FAILURE() << "no stop";
        } catch (const AcRxFatalError& error) {
            EXPECT_EQ(error.message(), L"Class mismatch");
        }
        // The other class is removed and the real one registered again. Without this, later cases
        // and tests would run without the class, since the registry is shared by the whole
        // process. The hierarchy is rebuilt before the parent is asked for.
        deleteAcRxClass(other);
        c.rxInit();
        acrxBuildClassHierarchy();
        EXPECT_STREQ(c.desc()->myParent()->name(), c.parent);
        EXPECT_EQ(c.desc(), ours) << "the class comes back as it was";
    }
    // Checked again after the loop, because the first case took away and restored the parent of
    // the two others.
    EXPECT_EQ(OmRcBarCutRing::desc()->myParent(), OmRcBarCut::desc());
    EXPECT_EQ(OmRcBarRowCut::desc()->myParent(), OmRcBarCut::desc());
}

TEST_F(OmRcBarCutLinks, ACopyComparesEqualAndStartsShown) {
    auto cut = makeFilled();
    const OmRcBarCut copy(*cut);
    EXPECT_EQ(copy.compareTo(cut.get()), Acad::eOk);
    EXPECT_TRUE(copy.shown) << "not compared";
    // The copy holds a vertex list of its own with equal contents. Sharing the list would let a
    // change to one cut alter the other.
    EXPECT_NE(copy.drawVertices, cut->drawVertices);
    EXPECT_TRUE(copy.isSameShape(cut.get()));

    OmRcBarCut other(*cut);
    // The factor changes the diameter only in its last few bits, a relative step of about 1e-15. A
    // comparison within a tolerance such as 1e-10 would call the cuts equal, so this requires an
    // exact one.
    other.diameter = cut->diameter * (1.0 + 1e-15);
    EXPECT_FALSE(other.isSameShape(cut.get()));
    EXPECT_EQ(other.compareTo(cut.get()), Acad::eProductRefused);
}

TEST_F(OmRcBarCutLinks, KeepsItsAnnotationListsWithoutRepeats) {
    auto cut = makeFilled();
    const AcDbObjectId description = formworkId; // any id
    struct Step {
        Acad::ErrorStatus (OmRcBarCut::*change)(AcDbObjectId);
        Acad::ErrorStatus expected;
    };
    // The steps run in order on one cut and build on each other: the second append meets the id
    // from the first, and the second remove finds it gone. Each list ends as it began.
    const Step steps[] = {
        {&OmRcBarCut::appendAnnotation, Acad::eOk},
        {&OmRcBarCut::appendAnnotation, Acad::eIdAlreadyListed},
        {&OmRcBarCut::removeAnnotation, Acad::eOk},
        {&OmRcBarCut::removeAnnotation, Acad::eIdNotListed},
        {&OmRcBarCut::appendRowDimension, Acad::eOk},
        {&OmRcBarCut::appendRowDimension, Acad::eIdAlreadyListed},
        {&OmRcBarCut::removeRowDimension, Acad::eOk},
        {&OmRcBarCut::removeRowDimension, Acad::eIdNotListed},
    };
    for (const Step& step : steps)
        EXPECT_EQ((cut.get()->*step.change)(description), step.expected);

    // The lists are deleted before the pointers are cleared, so they do not leak. The copy made
    // from this cut has no lists either, and changing them then answers a status of its own
    // instead of creating a list.
    delete cut->annotationIds;
    cut->annotationIds = nullptr;
    delete cut->rowDimensionIds;
    cut->rowDimensionIds = nullptr;
    OmRcBarCut copied(*cut);
    EXPECT_EQ(copied.appendAnnotation(description), Acad::eNoList);
    EXPECT_EQ(copied.removeRowDimension(description), Acad::eNoList);
}

TEST_F(OmRcBarCutLinks, AnAnnotationListChangesOnACutOpenForRead) {
    const AcDbObjectId cutId = addCut();
    AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
    // The list can change only with write access, while a caller may hold the cut for read. The
    // method therefore has to raise the access for the change and lower it again before it
    // returns.
    EXPECT_EQ(cut->appendAnnotation(formworkId), Acad::eOk);
    EXPECT_TRUE(cut->isReadEnabled());
    EXPECT_FALSE(cut->isWriteEnabled()) << "downgraded again";
    EXPECT_EQ(cut->annotationIds->length(), 1);
}

TEST_F(OmRcBarCutLinks, FollowsTheEraseOfItsPlacementViewAndAnnotations) {
    auto* description = new RecordingDescription();
    const AcDbObjectId descriptionId = appendToModelSpace(description);
    const AcDbObjectId cutId = addCut();
    {
        // The block closes the cut before the description is erased. The cut is opened again below
        // to pass it the notice by hand.
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        cut->appendAnnotation(descriptionId);
    }
    drawing.erase(descriptionId);
    {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        // An erased object opens only when this is asked for. The cut needs the object itself,
        // since it takes the id to remove from the source.
        AcDbObjectPointer<AcDbObject> erased(descriptionId, AcDb::kForRead, /*openErased=*/true);
        cut->relatedObjectErased(erased.object(), Adesk::kTrue);
        EXPECT_TRUE(cut->annotationIds->isEmpty());
        cut->relatedObjectErased(erased.object(), Adesk::kFalse);
        EXPECT_EQ(cut->annotationIds->length(), 1) << "back with the unerase";
        // No state is checked after this call; it only shows that a notice without a source
        // returns normally.
        cut->relatedObjectErased(/*source=*/nullptr, Adesk::kTrue);
    }

    // No notice is passed by hand here. The cut was listed by its placement when it was added, and
    // erasing or restoring the placement has to carry over to it.
    drawing.erase(placementId);
    {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead, /*openErased=*/true);
        EXPECT_TRUE(cut->isErased()) << "erased with its placement";
    }
    drawing.erase(placementId, /*erasing=*/false);
    {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        EXPECT_FALSE(cut->isErased());
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        // The view itself is not erased; the cut is only told so. The cut has to erase itself,
        // clear the flag that marks an erase by the view, and drop its computed state so that a
        // later use rebuilds it.
        cut->relatedObjectErased(view.object(), Adesk::kTrue);
        EXPECT_TRUE(cut->isErased()) << "erased by its view";
        EXPECT_EQ(cut->erasingByView, 0) << "only while the view erases it";
        EXPECT_EQ(cut->computed, 0);
    }
}

TEST_F(OmRcBarCutLinks, ShowingTellsItsAnnotationsAndNeedsItsDefinition) {
    auto* description = new RecordingDescription();
    const AcDbObjectId descriptionId = appendToModelSpace(description);
    const AcDbObjectId cutId = addCut();
    {
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        cut->appendAnnotation(descriptionId);
        // One call changes three things together: the entity's visibility, the flag for the view
        // and the shown flag. It also notifies each listed annotation, which is why the
        // description ends up with the values 0 and 1.
        cut->setShown(0);
        EXPECT_EQ(cut->visibility(), AcDb::kInvisible);
        EXPECT_EQ(cut->visibleInView, 0);
        EXPECT_FALSE(cut->shown);
        cut->setShown(1);
        EXPECT_EQ(cut->visibility(), AcDb::kVisible);
        EXPECT_TRUE(cut->shown);
    }
    {
        AcDbObjectPointer<RecordingDescription> told(descriptionId, AcDb::kForRead);
        EXPECT_EQ(told->values, (std::vector<int>{0, 1}));
        EXPECT_EQ(told->sources.length(), 2);
        EXPECT_EQ(told->sources.at(0), cutId);
    }

    AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
    // Without a definition, hiding still works but showing is refused, and the refusal leaves the
    // visibility as it was.
    cut->definitionId = AcDbObjectId::kNull;
    EXPECT_EQ(cut->setVisibility(AcDb::kInvisible), Acad::eOk);
    EXPECT_EQ(cut->setVisibility(AcDb::kVisible), Acad::eProductRefused);
    EXPECT_EQ(cut->visibility(), AcDb::kInvisible) << "stays hidden without its definition";
}

TEST_F(OmRcBarCutLinks, ASingleCutCountsOneBarWithoutOpeningAnything) {
    OmRcBarCut lone; // no placement to open
    ACHAR* text = nullptr;
    ASSERT_EQ(lone.getPlaceholderValue(2, &text), Acad::eOk);
    // The value comes back as a newly allocated array that the caller owns, so it has to be
    // released with the array form of delete.
    const std::unique_ptr<ACHAR[]> owned(text);
    EXPECT_STREQ(owned.get(), L"1");
    ACHAR* other = nullptr;
    // A refused request must leave the caller's pointer alone, so there is nothing to free in that
    // case.
    EXPECT_EQ(lone.getPlaceholderValue(1, &other), Acad::eProductRefused);
    EXPECT_EQ(other, nullptr);
}

TEST_F(OmRcBarCutLinks, NumbersAndListsItsBar) {
    const AcDbObjectId cutId = addCut();
    {
        AcDbObjectPointer<OmRcBarDefinition> definition(definitionId, AcDb::kForWrite);
        definition->item = std::wstring(L"12");
        definition->name = std::wstring(L"B");
    }
    struct Case {
        std::unique_ptr<OmRcBarDefinition> definition;
        const wchar_t* type;
    };
    Case cases[3];
    cases[0] = {std::make_unique<OmRcBarDefinitionSpatial>(), L"Spatial Bar"};
    cases[1] = {std::make_unique<OmRcBarDefinitionBinder>(), L"Binder Bar"};
    // No new definition is made here: the case lists the drawing's existing one, whose item was
    // set to 12 above.
    cases[2] = {nullptr, L"Slant Bar"};
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type);
        AcDbObjectId listed = definitionId;
        if (c.definition != nullptr) {
            c.definition->item = std::wstring(L"7");
            // Ownership of the definition moves to the drawing, so only the id is used from here
            // on.
            listed = drawing.addDefinition(std::move(c.definition));
        }
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        cut->definitionId = listed;
        // Cleared for each case, otherwise the text of the previous bar could satisfy the searches
        // below.
        hostTranscript().clear();
        cut->list();
        const std::wstring text = hostTranscript().text();
        EXPECT_NE(text.find(std::wstring(L"\n") + std::wstring(14, L' ') + L" Item : "),
                  std::wstring::npos)
            << "fourteen blanks start the line";
        EXPECT_NE(text.find(std::wstring(L"Type : ") + c.type + L"     Name : "),
                  std::wstring::npos);
        EXPECT_NE(text.find(std::wstring(14, L' ') + L" Diameter : "), std::wstring::npos);
    }
    AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
    cut->definitionId = definitionId;
    // The item is stored as text and returned as a number, so L"12" gives 12. With no definition
    // the answer is -1.
    EXPECT_EQ(cut->itemNumber(), 12);
    cut->definitionId = AcDbObjectId::kNull;
    EXPECT_EQ(cut->itemNumber(), -1);
}

TEST_F(OmRcBarCutLinks, TheCrossAngleOfAScaledPlacementIsItsAxisAngle) {
    struct Case {
        double scale;
        double angle;
    };
    // The scale has to be taken out before the angle is computed. For an angle of pi/3 the trace
    // is 2, giving a cosine of (2 - 1) / 2 = 0.5. Scaled by 2 the trace is 4 and the same formula
    // gives 1.5, which is no cosine. An angle of pi is the case where the differences of the
    // off-diagonal terms vanish.
    for (const Case& c : {Case{1.0, std::numbers::pi / 3}, Case{2.0, std::numbers::pi / 3},
                          Case{0.5, 2.0}, Case{3.0, std::numbers::pi}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", angle " << c.angle);
        OmRcBarCut cut;
        AcGeMatrix3d rotation, scaling;
        rotation.setToRotation(c.angle, AcGeVector3d::kZAxis);
        scaling.setToScaling(c.scale);
        cut.setPlacementMatrix(scaling * rotation);
        // The start value of -1 shows that the method writes 0 for a cut that is not crossing,
        // besides returning 0.
        double angle = -1.0;
        EXPECT_EQ(cut.getCrossAngle(&angle), 0);
        EXPECT_EQ(angle, 0.0) << "only a crossing cut has one";
        cut.crossing = 1;
        EXPECT_EQ(cut.getCrossAngle(&angle), 1);
        EXPECT_NEAR(angle, c.angle, 1e-12);
    }
}

TEST_F(OmRcBarCutLinks, ComposesItsViewMatrices) {
    OmRcBarCut cut;
    cut.viewBasePoint = AcGePoint3d(10, 0, 0);
    cut.setViewScale(2.0);
    // The distance from the base point doubles: 11 lies 1 beyond 10 and so moves to 12.
    EXPECT_EQ(cut.viewScale * AcGePoint3d(11, 0, 0), AcGePoint3d(12, 0, 0))
        << "about the base point";
    AcGeMatrix3d shift;
    shift.setToTranslation(AcGeVector3d(1, 0, 0));
    cut.setViewPlacement(shift);
    // The shift comes first and the scale second: 10 moves to 11, then to 12. The other order
    // would give 11.
    EXPECT_EQ(cut.getViewPlacement() * AcGePoint3d(10, 0, 0), AcGePoint3d(12, 0, 0));
    cut.alignInView({0, 0, 0}, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                    {5, 0, 0}, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    // The point lies 1 along X from the second frame's origin, which is 1 along Y in the first
    // frame, so it becomes (0, 1, 0). Scaling by 2 about x = 10 gives (-10, 2, 0). The earlier
    // shift by 1 no longer counts; the alignment replaces it.
    EXPECT_EQ(cut.viewPlacement * AcGePoint3d(6, 0, 0), AcGePoint3d(-10, 2, 0))
        << "aligned, then scaled about the base point";
    cut.setPlacementMatrix(shift);
    // The placement matrix applies first and moves 5 to 6. The view placement then takes that
    // point where it took it above.
    EXPECT_EQ(cut.getDrawMatrix() * AcGePoint3d(5, 0, 0), AcGePoint3d(-10, 2, 0));
    cut.setViewMatrix(AcGeMatrix3d());
    EXPECT_EQ(cut.viewScale, AcGeMatrix3d());
}

TEST_F(OmRcBarCutLinks, AStyleChangeRebuildsTheGeometry) {
    CountingCut cut;
    // Sets what the counting cut's recompute answers, so the style changes here meet a successful
    // rebuild.
    cut.answer = Acad::eOk;
    cut.setDisplayStyle(/*mode=*/2, /*ends=*/3, /*option=*/1, /*dashed=*/0, /*wide=*/1);
    // This call has no wide argument, so the wide flag has to stay at the 1 set by the call
    // before, while the four other values are replaced.
    cut.setCutStyle(/*mode=*/1, /*ends=*/2, /*option=*/0, /*dashed=*/1);
    EXPECT_EQ(cut.recomputes, 2);
    int mode, ends, option, dashed, wide;
    cut.getDisplayStyle(&mode, &ends, &option, &dashed, &wide);
    EXPECT_EQ(std::vector<int>({mode, ends, option, dashed, wide}),
              std::vector<int>({1, 2, 0, 1, 1}));
}

TEST_F(OmRcBarCutLinks, TheFormworkIsItsViewsAndTheViewIsListed) {
    const AcDbObjectId cutId = addCut();
    AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
    AcDbObjectId formwork;
    EXPECT_EQ(cut->getFormworkId(&formwork), Acad::eOk);
    EXPECT_EQ(formwork, formworkId);
    AcDbObjectIdArray views;
    cut->getCutViewIds(&views);
    ASSERT_EQ(views.length(), 1);
    EXPECT_EQ(views[0], viewId);
    EXPECT_TRUE(cut->isCutViewIn(views));

    OmRcBarCut lone;
    // The id still holds the formwork found above. A failed lookup has to clear it, so that a
    // caller who ignores the status does not go on with an old id.
    EXPECT_NE(lone.getFormworkId(&formwork), Acad::eOk);
    EXPECT_TRUE(formwork.isNull());
}

TEST_F(OmRcBarCutLinks, IntersectsEachDrawnPieceOnItsOwn) {
    // Two pieces side by side; a line crosses the gap between them but no
    // piece.
    PiecesCut cut;
    cut.crossing = 1;
    // One drawn vertex is enough for the cut not to count as empty; a cut with nothing drawn is
    // refused, as the next test shows.
    addDrawnVertex(&cut, {0, 0, 0});
    cut.pieces = {{{0, 0, 0}, {0, 2, 0}}, {{4, 0, 0}, {4, 2, 0}}};
    // The pieces run from y = 0 to 2 at x = 0 and x = 4. Joined end to start, the line from (0, 2)
    // to (4, 0) would meet this one at (2, 1).
    const AcDbLine throughGap({2, -1, 0}, {2, 3, 0});
    const AcDbLine acrossBoth({-1, 1, 0}, {5, 1, 0});
    AcGePoint3dArray points;
    cut.intersectWith(&throughGap, AcDb::kOnBothOperands, points);
    EXPECT_TRUE(points.isEmpty()) << "no line joins the pieces";
    EXPECT_EQ(cut.intersectWith(&acrossBoth, AcDb::kOnBothOperands, points), Acad::eOk);
    ASSERT_EQ(points.length(), 2) << "each piece once";
    EXPECT_EQ(points[0], AcGePoint3d(0, 1, 0));
    EXPECT_EQ(points[1], AcGePoint3d(4, 1, 0));

    cut.styleMode = 2;
    cut.hasSegmentPoints = 1;
    // The array still holds the two points of the previous call. A count of one therefore also
    // shows that each call starts its result anew.
    EXPECT_EQ(cut.intersectWith(&acrossBoth, AcDb::kOnBothOperands, points), Acad::eOk);
    EXPECT_EQ(points.length(), 1) << "the shortened segment is the one piece";
}

TEST_F(OmRcBarCutLinks, IntersectsItsShapeOrTheRingsCircle) {
    OmRcBarCut plain;
    AcGePoint3dArray points;
    const AcDbLine line({1, -1, 0}, {1, 3, 0});
    EXPECT_EQ(plain.intersectWith(&line, AcDb::kOnBothOperands, points), Acad::eProductRefused)
        << "nothing drawn";
    // The corner path runs (0, 0), (2, 0), (2, 2), and the line x = 1 meets it once, at (1, 0). A
    // closing side back to the start would add (1, 1), so the path has to be taken as open.
    addDrawnVertex(&plain, {0, 0, 0});
    addDrawnVertex(&plain, {2, 0, 0});
    addDrawnVertex(&plain, {2, 2, 0});
    EXPECT_EQ(plain.intersectWith(&line, AcDb::kOnBothOperands, points), Acad::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_EQ(points[0], AcGePoint3d(1, 0, 0));

    OmRcBarCutRing ring;
    addDrawnVertex(&ring, {1, 0, 0});
    addDrawnVertex(&ring, {-1, 0, 0});
    EXPECT_EQ(ring.intersectWith(&line, AcDb::kOnBothOperands, points), Acad::eProductRefused)
        << "two points make no circle";
    // Three points fix the circle: (1, 0), (-1, 0) and (0, 1) give radius 1 about the origin. The
    // line x = 1 is tangent to it at (1, 0), so one point is expected and not two.
    addDrawnVertex(&ring, {0, 1, 0});
    points.setLogicalLength(0);
    EXPECT_EQ(ring.intersectWith(&line, AcDb::kOnBothOperands, points), Acad::eOk);
    ASSERT_EQ(points.length(), 1) << "the circle touches it";
    EXPECT_EQ(points[0], AcGePoint3d(1, 0, 0));
}

TEST_F(OmRcBarCutLinks, SnapsToTheNearestPointOfItsImage) {
    PiecesCut cut;
    // The height of 5 does not come back: the result is the vertex (4, 4, 0), nearer in plan than
    // (0, 0, 0).
    AcGePoint3d point(3, 3, 5);
    EXPECT_EQ(cut.snapToCut(&point), Acad::eProductRefused);
    EXPECT_EQ(point, AcGePoint3d(3, 3, 5)) << "nothing to snap to";

    addDrawnVertex(&cut, {0, 0, 0});
    addDrawnVertex(&cut, {4, 4, 0});
    EXPECT_EQ(cut.snapToCut(&point), Acad::eOk);
    EXPECT_EQ(point, AcGePoint3d(4, 4, 0));

    cut.crossing = 1;
    // The second piece starts and ends at the same point, and the walk ends there. The ends of the
    // third piece are nearer to (6.5, 6.5) but are not reached. The point found has z = 1, and the
    // result is still given at z = 0.
    cut.pieces = {{{0, 0, 0}, {0, 2, 0}}, {{5, 5, 1}, {5, 5, 1}}, {{6, 6, 0}, {7, 7, 0}}};
    point.set(6.5, 6.5, 0);
    EXPECT_EQ(cut.snapToCut(&point), Acad::eOk);
    EXPECT_EQ(point, AcGePoint3d(5, 5, 0)) << "the walk stops after a single point";

    cut.styleMode = 2;
    cut.hasSegmentPoints = 1;
    cut.segmentPoints[0].set(1, 0, 0);
    cut.segmentPoints[1].set(9, 0, 0);
    // The segment's ends are 1 and 9 on the X axis, and 9 is nearer to x = 6. The foot point (6,
    // 0, 0) would be nearer still, so only the ends are candidates.
    point.set(6, 1, 0);
    EXPECT_EQ(cut.snapToCut(&point), Acad::eOk);
    EXPECT_EQ(point, AcGePoint3d(9, 0, 0));
}

TEST_F(OmRcBarCutLinks, CollectsTheCutsOfItsRowDimensionsAndRemapsItsIds) {
    auto* dimension = new OmShBarRowDimension();
    // The ids only have to be distinct and are not opened as cuts by the collection. The second
    // entry of the row list below is a view and must be skipped, which leaves these two.
    dimension->cutList.append(formworkId);
    dimension->cutList.append(placementId);
    const AcDbObjectId dimensionId = appendToModelSpace(dimension);
    auto cut = makeFilled();
    cut->rowDimensionIds->append(dimensionId);
    cut->rowDimensionIds->append(viewId); // not a row dimension
    AcDbObjectIdArray grouped;
    cut->collectGroupedCuts(&grouped);
    EXPECT_EQ(grouped.length(), 2);
    EXPECT_EQ(grouped[1], placementId);

    // Three pairs with different outcomes: the placement was cloned and is followed, the view is
    // mapped but not cloned and stays, and the definition was cloned but the cut keeps its link to
    // it.
    AcDbIdMapping map;
    map.assign(AcDbIdPair(placementId, formworkId, /*isCloned=*/true));
    map.assign(AcDbIdPair(viewId, formworkId, /*isCloned=*/false));
    map.assign(AcDbIdPair(definitionId, formworkId, /*isCloned=*/true));
    const AcDbObjectId cutId = appendToModelSpace(cut.release());
    AcDbObjectPointer<OmRcBarCut> open(cutId, AcDb::kForWrite);
    open->remapIds(map);
    EXPECT_EQ(open->placementId, formworkId);
    EXPECT_EQ(open->cutViewId, viewId) << "not cloned";
    EXPECT_EQ(open->definitionId, definitionId) << "never remapped";
    // The annotation list of the filled cut holds the definition's id. The list follows the map,
    // although the definition link with the same id does not.
    EXPECT_EQ(open->annotationIds->at(0), formworkId) << "the lists are remapped too";
}

TEST_F(OmRcBarCutLinks, ACloneIsMarkedAndTakesItsUnselectedAnnotationsAlong) {
    const AcDbObjectId descriptionId = appendToModelSpace(new RecordingDescription());
    auto* source = new OmRcBarCut(*makeFilled());
    // The filled cut's own annotation is removed, so the description is the only one that can go
    // along with a clone.
    source->annotationIds->setLogicalLength(0);
    source->annotationIds->append(descriptionId);
    const AcDbObjectId cutId = appendToModelSpace(source);
    AcDbObjectId modelSpace;
    {
        AcDbObjectPointer<AcDbBlockTable> table(drawing.db.blockTableId(), AcDb::kForRead);
        table->getAt(L"*Model_Space", modelSpace);
    }
    struct Case {
        const char* name;
        AcDb::DeepCloneType context;
        Adesk::UInt8 insertClone;
    };
    // A plain copy sets only the cloned mark; explode and insert set the insert mark as well. Each
    // case uses a fresh map, so a description found in it was cloned in that case.
    for (const Case& c : {Case{"copy", AcDb::kDcCopy, 0}, Case{"explode", AcDb::kDcExplode, 1},
                          Case{"insert", AcDb::kDcInsert, 1}}) {
        SCOPED_TRACE(c.name);
        AcDbObjectPointer<AcDbObject> into(modelSpace, AcDb::kForWrite);
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
        AcDbIdMapping map(c.context);
        AcDbObject* clone = nullptr;
        ASSERT_EQ(cut->deepClone(into.object(), clone, map, Adesk::kTrue), Acad::eOk);
        auto* copy = OmRcBarCut::cast(clone);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->cloned, 1);
        EXPECT_EQ(copy->insertClone, c.insertClone);
        EXPECT_EQ(copy->placementId, placementId) << "the links are the source's until linked";
        // The pair starts with the key alone. The map fills in the rest when it finds the key, and
        // both results are needed: an id can be mapped without having been cloned.
        AcDbIdPair description(descriptionId, AcDbObjectId::kNull, /*isCloned=*/false);
        EXPECT_TRUE(map.compute(description) && description.isCloned())
            << "the description went along";
        // The clone is handed back open. It is closed here, before the next case starts.
        clone->close();
    }

    // A primary clone into an owner that cannot take it leaves nothing.
    AcDbObjectPointer<AcDbObject> definition(definitionId, AcDb::kForWrite);
    AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForRead);
    AcDbIdMapping map;
    AcDbObject* clone = nullptr;
    // A bar definition cannot own entities, so the clone is refused and the pointer has to stay
    // null. A half-made object would be left with no owner.
    EXPECT_EQ(cut->deepClone(definition.object(), clone, map, Adesk::kTrue),
              Acad::eIllegalCloneOwner);
    EXPECT_EQ(clone, nullptr);
}

TEST_F(OmRcBarCutLinks, ALinkedCopyJoinsACopiedPlacementAndItsSourcesView) {
    const AcDbObjectId cutId = addCut();
    AcDbObjectId modelSpace;
    {
        AcDbObjectPointer<AcDbBlockTable> table(drawing.db.blockTableId(), AcDb::kForRead);
        table->getAt(L"*Model_Space", modelSpace);
    }
    // Nothing else copied: the copy gets a placement of its own.
    {
        // The map is empty, so neither the placement nor the view counts as copied. The cut itself
        // plays the part of the finished copy; no clone is made in this test.
        AcDbIdMapping map;
        AcDbObjectPointer<AcDbObject> owner(modelSpace, AcDb::kForWrite);
        AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
        EXPECT_EQ(cut->cloneLinks(owner.object(), map, Adesk::kTrue), Acad::eOk);
        AcDbIdPair placement(placementId, AcDbObjectId::kNull, /*isCloned=*/false);
        // The method is expected to clone the placement and record it in the map, so that further
        // copies made with the same map could find the same new placement.
        ASSERT_TRUE(map.compute(placement) && placement.isCloned());
        AcDbObjectPointer<OmRcBarReference> copy(placement.value(), AcDb::kForRead);
        EXPECT_TRUE(copy->getCutIds()->contains(cutId));
        AcGeMatrix3d bar;
        copy->getBarPlacement(/*barIndex=*/-1, &bar);
        // The cut keeps the bar placement of its new placement, asked for with bar index -1, as
        // the placement it was cloned at.
        EXPECT_EQ(cut->clonePlacement, bar);
    }
    {
        AcDbObjectPointer<Miradex> view(viewId, AcDb::kForRead);
        EXPECT_TRUE(view->barCutIds.contains(cutId)) << "added to its source's view";
    }
    // Only the view copied: the source placement lists the copy.
    {
        AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
        // The list is emptied because adding the cut had already put its id there. An id found at
        // the end can then only come from the second linking.
        placement->getCutIds()->setLogicalLength(0);
    }
    AcDbIdMapping map;
    map.assign(AcDbIdPair(viewId, formworkId, /*isCloned=*/true));
    AcDbObjectPointer<OmRcBarCut> cut(cutId, AcDb::kForWrite);
    // No owner is passed: with the view copied and the placement not, no new placement has to be
    // put anywhere.
    EXPECT_EQ(cut->cloneLinks(nullptr, map, Adesk::kTrue), Acad::eOk);
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    EXPECT_TRUE(placement->getCutIds()->contains(cutId));
}

TEST_F(OmRcBarCutLinks, GivesTheBarsDirectionAndNearestPointInTheDrawing) {
    OmRcBarCut cut(definitionId, placementId, formworkCutId, /*placementMatrix=*/nullptr,
                   AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId::kNull);
    AcGeVector3d direction;
    int kind = 0;
    // Seen along its Z axis: the start direction turned a quarter.
    cut.getDrawDirection(&direction, &kind);
    EXPECT_EQ(kind, 2);
    // The X axis turned by a quarter clockwise about Z gives (0, -1, 0).
    EXPECT_EQ(direction, AcGeVector3d(0, -1, 0));
    AcGeMatrix3d tilted;
    tilted.setToRotation(std::numbers::pi / 2, AcGeVector3d::kXAxis);
    cut.setPlacementMatrix(tilted);
    cut.getDrawDirection(&direction, &kind);
    // The tilt takes the Z axis to (0, -1, 0), so the bar's plane is now seen from its edge. The
    // direction equals the one above, and only the kind tells the two situations apart.
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(direction, AcGeVector3d(0, -1, 0));

    // The tilt is undone first, because the nearest point is sought in drawing coordinates and
    // would otherwise follow the tilted bar.
    cut.setPlacementMatrix(AcGeMatrix3d());
    AcGePoint3d closest;
    ASSERT_EQ(cut.closestPointOnBar({0.25, 0.5, 0}, &closest, &direction), Acad::eOk);
    EXPECT_EQ(closest, AcGePoint3d(0.25, 0, 0));
    // Parallel accepts both senses, so the test does not fix which way along the segment the
    // direction points.
    EXPECT_TRUE(direction.isParallelTo(AcGeVector3d::kXAxis)) << "along the first segment";
    cut.definitionId = AcDbObjectId::kNull;
    EXPECT_NE(cut.closestPointOnBar({0.25, 0.5, 0}, &closest, &direction), Acad::eOk);
}

TEST_F(OmRcBarCutLinks, WriteBlocksNeverTakeACut) {
    OmRcBarCut cut;
    AcDbIdMapping map;
    // The pointer starts out set, so the null afterwards has to come from the call. The status is
    // still eOk, which means that leaving the cut out does not count as an error.
    AcDbObject* clone = &cut;
    EXPECT_EQ(cut.wblockClone(nullptr, clone, map), Acad::eOk);
    EXPECT_EQ(clone, nullptr);
}

} // namespace
