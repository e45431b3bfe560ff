// Support for the bar cut tests: chains of drawn points with their slab
// flags, bare cuts whose section a test sets, and a fixture that puts back
// the module-wide state the cuts change.
#pragma once

#include "bar/definition/OmRcBarVertexArray.h"
#include "cuts/OmRcBarCut.h"

#include "host/ge/AcGeContext.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace omrc::test {

/// One vertex of a test chain: its drawn point (also its point), whether it
/// lies in the slab, and whether it starts an arc.
struct ChainPoint {
    AcGePoint3d point;
    int inSlab = 0;
    int arcStart = 0;
};

/// A chain of new vertices at the points.
inline std::unique_ptr<OmRcBarVertexArray> chainOf(std::initializer_list<ChainPoint> points) {
    auto chain = std::make_unique<OmRcBarVertexArray>();
    for (const ChainPoint& p : points) {
        auto* vertex = new OmRcBarVertex(p.point);
        vertex->drawnPoint = p.point;
        vertex->onBoundary = p.inSlab;
        vertex->arcStart = p.arcStart;
        chain->append(vertex);
    }
    return chain;
}

inline std::vector<AcGePoint3d> drawnOf(const OmRcBarVertexArray& chain) {
    std::vector<AcGePoint3d> points;
    for (const OmRcBarVertex* vertex : chain)
        points.push_back(vertex->drawnPoint);
    return points;
}

inline std::vector<int> slabFlagsOf(const OmRcBarVertexArray& chain) {
    std::vector<int> flags;
    for (const OmRcBarVertex* vertex : chain)
        flags.push_back(vertex->onBoundary);
    return flags;
}

/// The section of the tests: the cut plane z = 0 facing +Z, the depth plane
/// z = -depth behind it, and the view looking along -Z.
inline void setLevelSection(OmRcBarCut& cut, double depth = 1.0) {
    cut.cutPlane = AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
    cut.depthPlane = AcGePlane(AcGePoint3d(0, 0, -depth), AcGeVector3d::kZAxis);
    cut.viewDirection = -AcGeVector3d::kZAxis;
}

/// Puts back the host's global tolerance, which the bend step of a
/// recompute leaves at 1e-10, and the module's last-cut flag.
class CutStateTest : public ::testing::Test {
protected:
    void TearDown() override {
        AcGeContext::gTol = savedTolerance;
        OmRcBarCut::lastCutSpatial = false;
    }

private:
    AcGeTol savedTolerance = AcGeContext::gTol;
};

} // namespace omrc::test

namespace omrc::test {

/// Gives the cut `chain` as its drawn vertex list.
inline void setDrawVertices(OmRcBarCut& cut, std::unique_ptr<OmRcBarVertexArray> chain) {
    delete cut.drawVertices;
    cut.drawVertices = chain.release();
}

} // namespace omrc::test
