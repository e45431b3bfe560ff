// Shapes for the grip and shape-solver tests of the placement: spatial
// definitions of a shape type, rings and springs, placed in a drawing; the
// editor's view; and reading a placement's grips.
#pragma once

#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "tests/support/PlacementDrawing.h"

#include "host/ed/ActiveViewport.h"

#include <memory>
#include <string>
#include <vector>

namespace omrc::test {

/// A spatial definition of the shape type through the points (arcs opening
/// at `arcStarts`), its drawn points on its points, named by its type.
inline std::unique_ptr<OmRcBarDefinitionSpatial> makeSpatial(int type,
                                                             const std::vector<AcGePoint3d>& points,
                                                             std::initializer_list<int> arcStarts) {
    auto definition = std::make_unique<OmRcBarDefinitionSpatial>();
    definition->vertices = std::make_unique<OmRcBarVertexArray>();
    for (const AcGePoint3d& point : points) {
        auto* vertex = new OmRcBarVertex(point);
        vertex->drawnPoint = point;
        definition->vertices->append(vertex);
    }
    for (int index : arcStarts)
        definition->vertices->at(index)->arcStart = 1;
    definition->shapeType = type;
    definition->name = L"S" + std::to_wstring(type);
    definition->item = std::wstring(L"1");
    definition->diameter = 0.01;
    definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
    return definition;
}

/// The editor looks along `view` (from the target towards the viewer).
inline void lookAlong(const AcGeVector3d& view) {
    hostActiveViewport().viewDirection = view;
}

/// A placement that sees the editor's view directly. The test drawings
/// belong to no document, through which the placement reads the view of
/// the drawing's active viewport; everything else is the placement's own.
class ViewedPlacement : public PlacementProbe {
public:
    using PlacementProbe::PlacementProbe;
    void getCurrentViewDirection(AcGeVector3d* direction) const override {
        *direction = hostActiveViewport().viewDirection;
    }
};

/// A ViewedPlacement of the definition at `origin` with the axes given,
/// owned by `cutId`.
inline AcDbObjectId addViewedPlacement(PlacementDrawing& drawing, AcDbObjectId definitionId,
                                       AcDbObjectId cutId, const AcGePoint3d& origin,
                                       double scale = 1.0,
                                       const AcGeVector3d& xAxis = AcGeVector3d::kXAxis,
                                       const AcGeVector3d& yAxis = AcGeVector3d::kYAxis) {
    return drawing.addPlacement(new ViewedPlacement(origin, xAxis, yAxis, AcGeVector3d::kZAxis,
                                                    cutId, definitionId, nullptr, scale),
                                cutId);
}

/// The placement's grips (or stretch points) and the status of the request.
inline std::pair<Acad::ErrorStatus, std::vector<AcGePoint3d>> gripsOf(AcDbObjectId placementId,
                                                                      bool stretch = false) {
    AcDbObjectPointer<OmRcBarReference> placement(placementId, AcDb::kForRead);
    AcGePoint3dArray points;
    AcDbIntArray modes;
    AcDbIntArray ids;
    const Acad::ErrorStatus es = stretch ? placement->getStretchPoints(points)
                                         : placement->getGripPoints(points, modes, ids);
    return {es, {points.begin(), points.end()}};
}

inline void expectPointsNear(const std::vector<AcGePoint3d>& actual,
                             const std::vector<AcGePoint3d>& expected, double tolerance = 1e-9) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "point " << i);
        expectNear(actual[i], expected[i], tolerance);
    }
}

} // namespace omrc::test
