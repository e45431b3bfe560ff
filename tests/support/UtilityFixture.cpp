// The utilities' fixture: registrations, the test placement and builders.
#include "tests/support/UtilityFixture.h"

#include "bar/definition/BarDefinitionClasses.h"
#include "bar/definition/OmRcBarDefinition.h"
#include "bar/markers/MarkerClasses.h"
#include "bar/placement/BarPlacementClasses.h"
#include "core/CoreClasses.h"
#include "cutview/CutViewClasses.h"
#include "formwork/FormworkClasses.h"
#include "formwork/OmRcFormworkCut.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbSymbolTable.h"

namespace omrc::test {

// Registers the object classes and builds drawing content for the tests. SetUp brings up the base
// fixture before it registers, and the builders then work on the drawing from db(). They hand back
// ids, not open pointers, and the ids chain: one from addDefinition goes into addPlacement, and
// those from addPlacement go into addCut.
void registerUtilityClasses() {
    registerCoreClasses();
    registerBarDefinitionClasses();
    registerBarPlacementClasses();
    registerMarkerClasses();
    registerFormworkClasses();
    registerCutViewClasses();
}

// The four filing overrides forward straight to OmRcEntity and add nothing, so this class itself
// files neither definitionId nor heardErasures.
Acad::ErrorStatus TestPlacement::dwgInFields(AcDbDwgFiler* filer) {
    return OmRcEntity::dwgInFields(filer);
}

Acad::ErrorStatus TestPlacement::dwgOutFields(AcDbDwgFiler* filer) const {
    return OmRcEntity::dwgOutFields(filer);
}

Acad::ErrorStatus TestPlacement::dxfInFields(AcDbDxfFiler* filer) {
    return OmRcEntity::dxfInFields(filer);
}

Acad::ErrorStatus TestPlacement::dxfOutFields(AcDbDxfFiler* filer) const {
    return OmRcEntity::dxfOutFields(filer);
}

void TestPlacement::relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) {
    // Keeps the id, not the pointer, so an entry can still be compared once the source is closed.
    // Calls are stored in order, repeats included.
    heardErasures.emplace_back(source->objectId(), erasing);
}

void UtilityFixture::SetUp() {
    EditorFixture::SetUp();
    registerUtilityClasses();
}

AcDbObjectId UtilityFixture::addLayer(const ACHAR* name, bool locked) const {
    AcDbLayerTable* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, db()->layerTableId(), AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    layer->setIsLocked(locked);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, layer), Acad::eOk);
    layer->close();
    table->close();
    return id;
}

AcDbObjectId UtilityFixture::recordId(AcDbObjectId tableId, const ACHAR* name) {
    return AcDbSymbolTable::lookUpRecord(tableId, name);
}

AcDbObjectId UtilityFixture::addDefinition() const {
    auto* definition = new OmRcBarDefinition();
    AcDbObjectId id;
    EXPECT_EQ(db()->addAcDbObject(id, definition), Acad::eOk);
    // The database owns the object once it is added, but it stays open until closed here; later
    // opens by id depend on that.
    definition->close();
    return id;
}

AcDbObjectId UtilityFixture::addPlacement(AcDbObjectId definitionId) const {
    return appendToModelSpace(new TestPlacement(definitionId));
}

AcDbObjectId UtilityFixture::addCut(const std::vector<AcDbObjectId>& placementIds) const {
    auto* cut = new OmRcFormworkCut();
    // The references are filled in before the cut joins model space, in the order given; an empty
    // list leaves the cut without any.
    for (const AcDbObjectId id : placementIds)
        cut->barReferences.append(id);
    return appendToModelSpace(cut);
}

// Order and duplicates are kept, so a comparison checks the sequence too, not just membership.
std::vector<AcDbObjectId> listOf(const AcDbObjectIdArray& ids) {
    return {ids.begin(), ids.end()};
}

} // namespace omrc::test
