// Placements in a drawing for the placement tests.
#include "tests/support/PlacementDrawing.h"

#include "cuts/OmRcBarCut.h"

#include "host/db/DwgMemoryFiler.h"

namespace omrc::test {

// Builds the linked objects placement tests need, appends them to the drawing and hands back ids,
// not open objects. Links between objects are made by id, so an object is appended first and its
// partner is then opened for write to list it. A partner that the caller still holds open would
// get in the way of that.
AcDbObjectId PlacementDrawing::addBar(std::initializer_list<AcGePoint3d> points,
                                      std::initializer_list<int> arcStarts) {
    return addPrepared(makeDefinition(points, arcStarts));
}

AcDbObjectId PlacementDrawing::addPrepared(std::unique_ptr<OmRcBarDefinition> definition) {
    definition->diameter = 0.01;
    definition->item = std::wstring(L"1");
    definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
    // Runs once the diameter, item and owner list are set, so the rebuild sees the finished
    // definition.
    definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    return addDefinition(std::move(definition));
}

AcDbObjectId PlacementDrawing::addPlacement(AcDbObjectId definitionId, AcDbObjectId cutId,
                                            const AcGePoint3d& origin, double scale) {
    // Made as a PlacementProbe because probe() casts to that type without a check.
    return addPlacement(new PlacementProbe(origin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                           AcGeVector3d::kZAxis, cutId, definitionId, nullptr,
                                           scale),
                        cutId);
}

AcDbObjectId PlacementDrawing::addPlacement(PlacementProbe* placement, AcDbObjectId cutId) {
    const AcDbObjectId id = appendToModelSpace(placement);
    // With a null id the placement is in model space but no cut lists it.
    if (!cutId.isNull()) {
        AcDbObjectPointer<OmRcFormworkCut> cut(cutId, AcDb::kForWrite);
        EXPECT_EQ(cut.openStatus(), Acad::eOk);
        cut->barReferences.append(id);
    }
    return id;
}

AcDbObjectId PlacementDrawing::addChangingCut(AcDbObjectId formworkId) {
    auto* cut = new ChangingCut();
    cut->setFormworkId(formworkId);
    return appendToModelSpace(cut);
}

AcDbObjectId PlacementDrawing::addBarCut(AcDbObjectId placementId) {
    auto* barCut = new OmRcBarCut();
    barCut->setBarReferenceId(placementId);
    // The bar cut has an id to list only once it is appended, so this comes before the placement
    // is opened.
    const AcDbObjectId id = appendToModelSpace(barCut);
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForWrite);
    EXPECT_EQ(placement.openStatus(), Acad::eOk);
    placement->getCutIds()->append(id);
    return id;
}

std::vector<uint8_t> dwgBytesOf(const AcDbObject& object) {
    DwgMemoryFiler filer(object.database());
    // A failed expectation doesn't end the function, so the bytes written up to then are still
    // returned.
    EXPECT_EQ(object.dwgOutFields(&filer), Acad::eOk);
    return filer.bytes();
}

} // namespace omrc::test
