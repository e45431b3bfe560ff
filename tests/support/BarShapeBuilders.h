// Bar shapes for the geometry tests: chains from a list of points, and plain
// definitions around them, built in code so each test shows its shape.
#pragma once

#include "bar/definition/OmRcBarDefinition.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace omrc::test {

/// A chain through the points; the vertices listed in `arcStarts` open arcs.
inline std::unique_ptr<OmRcBarVertexArray> makeChain(std::initializer_list<AcGePoint3d> points,
                                                     std::initializer_list<int> arcStarts = {}) {
    auto chain = std::make_unique<OmRcBarVertexArray>();
    for (const AcGePoint3d& point : points)
        chain->append(new OmRcBarVertex(point));
    for (int index : arcStarts)
        chain->at(index)->arcStart = 1;
    return chain;
}

/// A default definition with that chain: measured on the axis, no diameter,
/// steps 0 and an open closure, as each test then sets what it shows.
inline std::unique_ptr<OmRcBarDefinition>
makeDefinition(std::initializer_list<AcGePoint3d> points,
               std::initializer_list<int> arcStarts = {}) {
    auto definition = std::make_unique<OmRcBarDefinition>();
    definition->vertices = makeChain(points, arcStarts);
    return definition;
}

/// Makes the definition variable, with one variant per offset that moves
/// vertex `vertex` by that offset and leaves the others in place.
inline void addVariantsMoving(OmRcBarDefinition& definition, int vertex,
                              std::initializer_list<AcGeVector3d> offsets) {
    definition.variable = 1;
    definition.variants = std::make_unique<OmRcBarVariantList>();
    for (const AcGeVector3d& offset : offsets) {
        auto variant = std::make_unique<OmRcBarVariant>(definition.vertices.get());
        variant->offsets[vertex] = offset;
        definition.variants->push_back(std::move(variant));
    }
}

/// The points of the chain as designed, before any drawing offset.
inline std::vector<AcGePoint3d> designedPoints(const OmRcBarDefinition& definition) {
    std::vector<AcGePoint3d> points;
    for (const OmRcBarVertex* vertex : *definition.vertices)
        points.push_back(vertex->point);
    return points;
}

inline std::vector<AcGePoint3d> drawnPoints(const OmRcBarDefinition& definition) {
    std::vector<AcGePoint3d> points;
    for (const OmRcBarVertex* vertex : *definition.vertices)
        points.push_back(vertex->drawnPoint);
    return points;
}

inline std::vector<double> lengthsOf(const AcGeDoubleArray& lengths) {
    return {lengths.begin(), lengths.end()};
}

/// Points compared coordinate by coordinate within `tolerance`.
inline void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected,
                       double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const AcGeVector3d& actual, const AcGeVector3d& expected,
                       double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Point lists of the same length, compared point by point within 1e-9.
inline void expectPoints(const std::vector<AcGePoint3d>& actual,
                         const std::vector<AcGePoint3d>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        expectNear(actual[i], expected[i]);
    }
}

inline void expectLengths(const AcGeDoubleArray& actual, const std::vector<double>& expected,
                          double tolerance = 1e-9) {
    ASSERT_EQ(actual.length(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[static_cast<int>(i)], expected[i], tolerance) << "segment " << i;
}

} // namespace omrc::test
