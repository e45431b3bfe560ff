// The entity bases leave the host's editing operations pure, so a class
// that forgets one cannot be made; HostEntityDefaults answers them as the
// host's base entity does until a class builds its own.
#include "core/HostEntityDefaults.h"
#include "core/OmRcEntity.h"
#include "core/OmShEntity.h"
#include "fuzz/BaseClassProbes.h"
#include "host/db/AcDbExtents.h"
#include "host/ge/AcGeMatrix3d.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

/// Everything an entity class of the system gives besides the host's
/// editing operations.
template <class Base> class DrawsAndFilesOnly : public Base {
public:
    Adesk::Boolean subWorldDraw(AcGiWorldDraw*) override { return Adesk::kTrue; }
    void subViewportDraw(AcGiViewportDraw*) override {}
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override { return Base::dwgInFields(filer); }
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
        return Base::dwgOutFields(filer);
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override { return Base::dxfInFields(filer); }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override {
        return Base::dxfOutFields(filer);
    }
    Adesk::Int32 capabilityA(void*) override { return 1; }
    Adesk::Int32 capabilityB(void*) override { return 1; }
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) override {}
    void relatedObjectErased(const AcDbObject*, Adesk::Boolean) override {}
};

static_assert(std::is_abstract_v<DrawsAndFilesOnly<OmShEntity>>,
              "the host's editing operations are pure");
static_assert(!std::is_abstract_v<HostEntityDefaults<DrawsAndFilesOnly<OmShEntity>>>);
static_assert(std::is_abstract_v<HostEntityDefaults<DrawsAndFilesOnly<OmRcEntity>>>,
              "below OmRcEntity close and erase are pure as well");

TEST(OmVxEntityHostOperations, TheDefaultsAnswerAsTheHostsBaseEntity) {
    omrc::test::registerBaseClassProbes();
    omrc::test::ProbeShEntity probe;

    AcDbExtents extents;
    EXPECT_EQ(probe.getGeomExtents(extents), Acad::eDegenerateGeometry);
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(probe.explode(pieces), Acad::eNotApplicable);
    EXPECT_EQ(probe.transformBy(AcGeMatrix3d::kIdentity), Acad::eNotApplicable);
    AcGePoint3dArray points;
    EXPECT_EQ(probe.getStretchPoints(points), Acad::eOk);
    EXPECT_TRUE(points.isEmpty());
    AcDbIntArray none;
    EXPECT_EQ(probe.moveStretchPointsAt(none, AcGeVector3d(1, 0, 0)), Acad::eOk);
    EXPECT_EQ(probe.audit(nullptr), Acad::eInvalidInput);
}

} // namespace
