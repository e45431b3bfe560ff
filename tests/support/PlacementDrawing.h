// Placements in a drawing for the placement tests: definitions, formworks,
// cuts, cut views and bar cuts of a bar users' drawing, placements built in
// code, a probe that shows a placement's members, and a formwork cut that
// reports a change as a cut with an outline would.
#pragma once

#include "bar/placement/OmRcBarReference.h"
#include "formwork/OmRcFormworkCut.h"
#include "tests/support/BarShapeBuilders.h"
#include "tests/support/BarUsers.h"

#include "host/db/AcDbObjectPointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace omrc::test {

/// A placement whose members a test may read and set.
class PlacementProbe : public OmRcBarReference {
public:
    using OmRcBarReference::covers;
    using OmRcBarReference::cutIds;
    using OmRcBarReference::definitionId;
    using OmRcBarReference::OmRcBarReference;
    using OmRcBarReference::origin;
    using OmRcBarReference::pendingAngle;
    using OmRcBarReference::pendingRotation;
    using OmRcBarReference::rotationAxis;
    using OmRcBarReference::scale;
    using OmRcBarReference::stretching;
    using OmRcBarReference::text1;
    using OmRcBarReference::text2;
    using OmRcBarReference::value71;
    using OmRcBarReference::value72;
    using OmRcBarReference::version;
    using OmRcBarReference::viewDirection;
    using OmRcBarReference::xAxis;
    using OmRcBarReference::yAxis;
    using OmRcBarReference::zAxis;
};

/// A formwork cut that reports a change with the flags, matrix and outline
/// pieces a test gives it, and records the placements that told it of their
/// changes.
class ChangingCut : public OmRcFormworkCut {
public:
    Adesk::Int32 changeFlags() const override { return flags; }
    void lastTransform(AcGeMatrix3d* xform) const override { *xform = transform; }
    void relatedObjectModified(const AcDbObject* source, AcDbVoidPtrArray*) override {
        told.push_back(source->objectId());
    }
    int entityCount() const override { return static_cast<int>(pieces.size()); }
    AcDbEntity* entityAt(int index) override { return pieces.at(static_cast<size_t>(index)).get(); }
    const AcDbEntity* entityAt(int index) const override {
        return pieces.at(static_cast<size_t>(index)).get();
    }

    Adesk::Int32 flags = 0;
    AcGeMatrix3d transform;
    std::vector<AcDbObjectId> told;
    /// The outline pieces the cut owns.
    std::vector<std::unique_ptr<AcDbEntity>> pieces;
};

/// A bar users' drawing with placements.
class PlacementDrawing : public BarUsersDrawing {
public:
    /// A definition of the points (arcs starting at `arcStarts`) in the
    /// drawing, not filed.
    AcDbObjectId addBar(std::initializer_list<AcGePoint3d> points,
                        std::initializer_list<int> arcStarts = {});
    /// The definition as addBar prepares its own: a small diameter, item
    /// "1", an owner list, rebuilt; in the drawing, not filed.
    AcDbObjectId addPrepared(std::unique_ptr<OmRcBarDefinition> definition);
    /// A placement (a PlacementProbe) of the definition in model space, owned
    /// by `cutId` (listed by it) when given, with world axes at `origin`;
    /// closed.
    AcDbObjectId addPlacement(AcDbObjectId definitionId, AcDbObjectId cutId = {},
                              const AcGePoint3d& origin = AcGePoint3d::kOrigin, double scale = 1.0);
    /// The placement (built by the caller, world axes or not) in model space,
    /// owned by `cutId` as addPlacement does it; closed.
    AcDbObjectId addPlacement(PlacementProbe* placement, AcDbObjectId cutId);
    /// A ChangingCut of the formwork in model space.
    AcDbObjectId addChangingCut(AcDbObjectId formworkId);
    /// A bar cut in model space attached to the placement both ways.
    AcDbObjectId addBarCut(AcDbObjectId placementId);
};

/// A test with a drawing holding a two-segment bar definition, a formwork
/// and one of its cuts (a ChangingCut that reports no change until told).
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerBarClasses();
        definitionId = drawing.addBar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
        formworkId = drawing.addFormwork(1.0);
        cutId = drawing.addChangingCut(formworkId);
    }

    PlacementDrawing drawing;
    AcDbObjectId definitionId;
    AcDbObjectId formworkId;
    AcDbObjectId cutId;
};

/// The placement behind an open pointer of a placement addPlacement made.
inline PlacementProbe* probe(const AcDbObjectPointer<OmRcBarReference>& placement) {
    return static_cast<PlacementProbe*>(placement.object());
}

/// The DWG bytes the object writes through a file filer of its database.
std::vector<uint8_t> dwgBytesOf(const AcDbObject& object);

} // namespace omrc::test
