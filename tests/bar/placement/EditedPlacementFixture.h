// The drawing the placement edit tests work in: a formwork cut, the editor
// looking along world Z, no maximum bar length, definitions filed with their
// numbers booked.
#pragma once

#include "bar/definition/OmRcBarVertexArray.h"
#include "bar/items/OmRcItemsRegister.h"
#include "bar/subclasses/OmRcBarYardDefinitionRing.h"
#include "bar/subclasses/OmRcBarYardDefinitionSpring.h"
#include "tests/support/GripShapes.h"
#include "tests/support/ProductModulesFixture.h"
#include "tests/support/RingFamilyFixtures.h"

#include "host/ed/SelectionSets.h"

#include <initializer_list>
#include <memory>
#include <numbers>
#include <vector>

namespace omrc::test {

/// The values as the host's index list.
inline AcDbIntArray indexList(std::initializer_list<int> values) {
    AcDbIntArray list;
    for (int value : values)
        list.append(value);
    return list;
}

/// The placement's origin, definition and placed defining points, arc
/// middles included.
struct Placed {
    AcGePoint3d origin;
    AcDbObjectId definitionId;
    std::vector<AcGePoint3d> points;
    Adesk::Int32 stretching = 0;
};

inline Placed placedOf(AcDbObjectId placementId) {
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    Placed state{
        probe(placement)->origin, placement->getDefinitionId(), {}, probe(placement)->stretching};
    AcGeMatrix3d matrix;
    placement->getBarPlacement(/*barIndex=*/0, &matrix);
    AcDbObjectPointer<OmRcBarDefinition> definition(state.definitionId, AcDb::kForRead);
    EXPECT_EQ(definition.openStatus(), Acad::eOk);
    if (definition.openStatus() != Acad::eOk)
        return state;
    OmRcBarVertexArray vertices;
    definition->getShapeCopy(vertices, /*startVector=*/nullptr, /*endVector=*/nullptr,
                             /*startValue=*/nullptr, /*endValue=*/nullptr, /*closure=*/nullptr);
    scaleVertexArray(&vertices, /*toDrawing=*/true);
    for (const OmRcBarVertex* vertex : vertices)
        state.points.push_back(AcGePoint3d(vertex->point).transformBy(matrix));
    return state;
}

class EditedPlacementTest : public ProductModulesTest {
protected:
    void SetUp() override {
        ProductModulesTest::SetUp();
        registerModule(L"OmRcConcrete.dll", {{"ReadMaxLength", asExport(&noMaximumLength)}});
        cutId = drawing->addCut(drawing->addFormwork(1.0));
        lookAlong(AcGeVector3d::kZAxis);
    }
    void TearDown() override {
        hostActiveViewport() = ActiveViewport();
        hostSelectionSets().setCurrent({});
        drawing.reset();
        ProductModulesTest::TearDown();
    }

    static double noMaximumLength(Adesk::Int32, double) { return 0.0; }

    /// The definition filed under its item with its number booked.
    AcDbObjectId file(std::unique_ptr<OmRcBarDefinition> definition) {
        OmRcItemsRegister(&drawing->db).insertItem(definition->itemAsInt());
        return drawing->fileDefinition(std::move(definition));
    }

    /// A yard spring (40 across, one section) or a yard ring (20 across),
    /// built and added to the drawing.
    AcDbObjectId addYardShape(bool spring) {
        std::unique_ptr<OmRcBarDefinition> definition;
        if (spring)
            definition =
                makeSpring<OmRcBarYardDefinitionSpring>(/*ringDiameter=*/40.0, {{5.0, 30.0}});
        else
            definition =
                makeRing<OmRcBarYardDefinitionRing>(/*ringDiameter=*/20.0, 2 * std::numbers::pi);
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return drawing->addPrepared(std::move(definition));
    }

    /// Starts again on a new drawing with its own cut, for cases that must
    /// not meet the items of the case before.
    void startNewDrawing() {
        drawing.reset(); // gives the working drawing back before the next takes it
        drawing = std::make_unique<PlacementDrawing>();
        cutId = drawing->addCut(drawing->addFormwork(1.0));
    }

    std::unique_ptr<PlacementDrawing> drawing = std::make_unique<PlacementDrawing>();
    AcDbObjectId cutId;
};

} // namespace omrc::test
