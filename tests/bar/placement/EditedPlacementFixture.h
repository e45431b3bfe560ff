// The drawing the placement edit tests work in: a formwork cut, the editor
// looking along world Z, no maximum bar length, definitions filed with their
// numbers booked.
#pragma once

#include "bar/family/OmRcItemsRegister.h"
#include "tests/bar/placement/GripShapes.h"
#include "tests/core/ProductModulesFixture.h"

#include "host/ed/SelectionSets.h"

#include <memory>

namespace omrc::test {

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
