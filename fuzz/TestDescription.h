// A concrete description for the tests of the description base and its
// reference lines: its text positions are the layout's points, its lines
// attach on a circle around its position, and it tells the objects its lines
// point at when it is erased or its erase is undone.
#pragma once

#include "core/HostEntityDefaults.h"
#include "description/OmShDescription.h"

#include "host/db/AcDbDwgFiler.h"

namespace omrc::test {

/// Registers the object model's classes, the description classes and
/// "TestDescription" below "OmShDescription"; safe to call again.
void registerTestDescription();

class TestDescription : public HostEntityDefaults<OmShDescription> {
    ACRX_DECLARE_MEMBERS(TestDescription);

    Adesk::Boolean subWorldDraw(AcGiWorldDraw*) override { return Adesk::kTrue; }
    void subViewportDraw(AcGiViewportDraw*) override {}
    Adesk::Int32 capabilityA(void*) override { return 1; }
    Adesk::Int32 capabilityB(void*) override { return 1; }
    void relatedObjectModified(const AcDbObject*, AcDbVoidPtrArray*) override {}
    void relatedObjectErased(const AcDbObject*, Adesk::Boolean) override {}

    AcGePoint3d getTextPosition(int index) const override { return layout.getPoint(index); }
    /// The point of the circle of `attachRadius` around the position toward `from`.
    AcGePoint3d getAttachPoint(const AcGePoint3d& from) const override;
    AcGePoint3d getLineEndPoint(const AcGePoint3d&, int) const override { return position; }
    void getReferencedIds(AcDbObjectIdArray& ids, bool) const override {
        referenceLines.getReferencedIds(ids);
    }
    void getReferenceKinds(AcArray<int>& kinds) const override {
        referenceLines.getBarIndices(kinds);
    }

    /// Appends a node with lines to the objects, each through its point.
    void addNode(std::initializer_list<std::pair<AcDbObjectId, AcGePoint3d>> lines);

    double attachRadius = 1.0;

protected:
    Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
    // The description base's own answers over the host's defaults.
    void subList() const override { OmShDescription::subList(); }
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, Adesk::LongPtr gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override {
        return OmShDescription::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint,
                                                  viewXform, snapPoints, geomIds);
    }
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override {
        return OmShDescription::subTransformBy(xform);
    }
};

} // namespace omrc::test
