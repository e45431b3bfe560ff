// Bar cuts in a drawing for the bar cut tests.
#include "tests/support/CutDrawing.h"

#include "bar/definition/OmRcBarVertexArray.h"
#include "cutview/Miradex.h"
#include "description/DescriptionClasses.h"

#include "core/ProductRelease.h"
#include "host/win/WinModule.h"

namespace omrc::test {

// Classes are registered before objects of them are made, and each id feeds the next call: the cut
// needs the formwork's id, the placement needs the definition's and the cut's.
void CutTest::SetUp() {
    registerBarClasses();
    registerDescriptionClasses();
    definitionId = drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    formworkId = drawing.addFormwork(1.0);
    formworkCutId = drawing.addCut(formworkId);
    placementId = drawing.addPlacement(definitionId, formworkCutId);
    auto* view = new Miradex();
    view->formworkId = formworkId;
    viewId = appendToModelSpace(view);
}

// The links come from SetUp, so it must have run first. Values differ between like fields where
// they can, so that two fields swapped in filing show up in a comparison.
std::unique_ptr<CountingCut> CutTest::makeFilled() const {
    AcGeMatrix3d placement;
    // A quarter turn about z followed by a move: the point (1, 0, 0) goes to (1, 3, 3).
    placement.setCoordSystem({1, 2, 3}, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis,
                             AcGeVector3d::kZAxis);
    auto cut = std::make_unique<CountingCut>(definitionId, placementId, formworkCutId, &placement,
                                             AcGePlane({0, 0, 0.5}, AcGeVector3d::kZAxis),
                                             AcGePlane({0, 0, 0.8}, AcGeVector3d::kZAxis),
                                             AcGeVector3d(0, 0, 0.3), AcDbObjectId::kNull);
    cut->setCutViewId(viewId);
    cut->viewScale.setToScaling(/*factor=*/2.0, {5, 5, 0});
    cut->viewPlacement.setToTranslation({10, 0, 0});
    // The right-hand matrix acts first, so a point is moved and then scaled about (5, 5, 0): the
    // origin goes to (10, 0, 0) and from there to (15, -5, 0).
    cut->viewPlacement = cut->viewScale * cut->viewPlacement;
    cut->annotationIds->append(definitionId); // any id: the list is filed as it is
    for (const AcGePoint3d& point : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)}) {
        auto* vertex = new OmRcBarVertex(point, AcGeVector3d::kZAxis, /*offsetLength=*/0.25);
        vertex->drawnPoint = point + AcGeVector3d(0, 0, 1);
        vertex->onBoundary = 1;
        vertex->bendRadius = 0.04; // as stored: not halved on reading
        vertex->angle = 0.5;
        cut->drawVertices->append(vertex);
    }
    cut->cutVertices->appendCopies(*cut->drawVertices);
    // One vertex beyond the copies makes this list differ from drawVertices, so that reading one
    // list into the other is noticed.
    cut->cutVertices->append(new OmRcBarVertex({2, 0, 0}));
    cut->barEnds[0] = OmRcBarEnd(AcGeVector3d::kYAxis, /*type=*/2, /*hookFactor=*/5.0,
                                 /*angle=*/1.5, /*length=*/0.1, /*lengthInDiameters=*/10.0);
    cut->diameter = 0.012;
    cut->drawSize = 0.024;
    cut->crossing = 1;
    cut->hasSegmentPoints = 1;
    // Gives (0, 0, 0), (1, -1, 0), (2, -2, 0) and (3, -3, 0), four distinct points whose order can
    // be checked.
    for (int i = 0; i < 4; ++i)
        cut->segmentPoints[i] = AcGePoint3d(i, -i, 0);
    cut->wideSegments = 1;
    cut->styleMode = 2;
    cut->styleEnds = 3;
    cut->styleOption = -1;
    cut->styleDashed = 1;
    cut->computed = 1;
    cut->erasingByView = 1;
    cut->crossingPoints.append({0.5, 0, 0});
    cut->crossingPoints.append({0.7, 0, 0});
    cut->sizeFactor = 1000.0;
    cut->visibleInView = 0;
    cut->endOpen[1] = true;
    cut->shown = false;
    return cut;
}

// A failed assertion only returns from this function; the calling test goes on unless it checks
// for a fatal failure itself.
void setActualFormwork(AcDbObjectId formworkId) {
    const HMODULE base = LoadLibraryW(baseModuleFileName());
    ASSERT_NE(base, nullptr);
    const auto set =
        reinterpret_cast<void (*)(AcDbObjectId)>(GetProcAddress(base, "SetActualFormwork"));
    ASSERT_NE(set, nullptr);
    set(formworkId);
    FreeLibrary(base);
}

} // namespace omrc::test
