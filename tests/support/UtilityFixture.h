// The editor fixture with the system's classes registered as the product's
// modules register them, a placement the tests can make, and small builders
// of drawing content for the utilities' tests.
#pragma once

#include "bar/placement/OmRcBarReference.h"
#include "core/HostEntityDefaults.h"
#include "tests/support/EditorFixture.h"

#include "host/db/AcDbObjectId.h"

#include <vector>

namespace omrc::test {

/// Registers the core's bases and the classes of the bar definition, the
/// placement, the markers, the formwork and the cut view.
void registerUtilityClasses();

/// A bar placement of a given definition. It keeps the erasures it heard of,
/// so a test sees what was passed on to it.
class TestPlacement : public HostEntityDefaults<OmRcBarReference> {
public:
    explicit TestPlacement(AcDbObjectId definition) { definitionId = definition; }

    Adesk::Boolean subWorldDraw(AcGiWorldDraw*) override { return Adesk::kTrue; }
    void subViewportDraw(AcGiViewportDraw*) override {}
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Adesk::Int32 capabilityA(void*) override { return 1; }
    Adesk::Int32 capabilityB(void*) override { return 1; }
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) override {}
    void relatedObjectErased(const AcDbObject* source, Adesk::Boolean erasing) override;

    /// (source id, erasing) of every erasure heard of.
    std::vector<std::pair<AcDbObjectId, bool>> heardErasures;

protected:
    Acad::ErrorStatus subClose() override { return AcDbEntity::subClose(); }
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override {
        return AcDbEntity::subErase(erasing);
    }
};

class UtilityFixture : public EditorFixture {
protected:
    void SetUp() override;

    /// Adds a layer to the working drawing; its id.
    AcDbObjectId addLayer(const ACHAR* name, bool locked = false) const;

    /// The id of the record `name` of the symbol table `tableId`.
    static AcDbObjectId recordId(AcDbObjectId tableId, const ACHAR* name);

    /// A new bar definition in the working drawing (not filed), closed.
    AcDbObjectId addDefinition() const;

    /// A new placement of `definitionId` in model space, closed.
    AcDbObjectId addPlacement(AcDbObjectId definitionId) const;

    /// A new formwork cut in model space holding `placementIds`, closed.
    AcDbObjectId addCut(const std::vector<AcDbObjectId>& placementIds) const;
};

/// The ids of an array, for comparing with EXPECT_EQ.
std::vector<AcDbObjectId> listOf(const AcDbObjectIdArray& ids);

} // namespace omrc::test
