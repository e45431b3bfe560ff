// Rows for the row tests: a probe that shows a row's members, and rows of the
// placement tests' definition built along straight or bent paths.
#pragma once

#include "bar/rows/OmRcBarRowReference.h"
#include "tests/support/PlacementDrawing.h"

#include "host/db/DwgMemoryFiler.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace omrc::test {

/// A row whose members a test may read and set.
class RowProbe : public OmRcBarRowReference {
public:
    using OmRcBarRowReference::barOffsets;
    using OmRcBarRowReference::centre;
    using OmRcBarRowReference::definitionId;
    using OmRcBarRowReference::endOffset;
    using OmRcBarRowReference::endOffsetEntered;
    using OmRcBarRowReference::fixedAngle;
    using OmRcBarRowReference::halfOutlineWidth;
    using OmRcBarRowReference::hiding;
    using OmRcBarRowReference::OmRcBarRowReference;
    using OmRcBarRowReference::rowLength;
    using OmRcBarRowReference::rowVersion;
    using OmRcBarRowReference::scale;
    using OmRcBarRowReference::spacings;
    using OmRcBarRowReference::startOffset;
    using OmRcBarRowReference::startOffsetEntered;
    using OmRcBarRowReference::variantIndices;
    using OmRcBarRowReference::xAxis;
    using OmRcBarRowReference::yAxis;
    using OmRcBarRowReference::zAxis;

    /// Stands the bar across a path along world X, as a row's bars stand:
    /// its plane square to the path.
    void standAcross() {
        xAxis = AcGeVector3d::kYAxis;
        yAxis = AcGeVector3d::kZAxis;
        zAxis = AcGeVector3d::kXAxis;
    }

    /// The spacing list as it is.
    std::vector<double> groups() const {
        if (spacings == nullptr)
            return {};
        return {spacings->begin(), spacings->end()};
    }
};

/// Puts the state rows share across the module back as a fresh module has
/// it: the stretch query flag, the group share list and the moved vertex
/// list.
inline void resetRowModuleState() {
    OmRcBarRowReference::stretchQuery = false;
    OmRcBarRowReference::groupShares.setLogicalLength(0);
    OmRcBarReference::movedPointIndices.setLogicalLength(0);
}

/// A test with the placement tests' drawing and rows of its definition.
class RowTest : public PlacementTest {
protected:
    void SetUp() override {
        PlacementTest::SetUp();
        resetRowModuleState();
    }
    void TearDown() override { resetRowModuleState(); }

    /// A row outside the drawing along the world points (with their bulges),
    /// in follow mode, its start offset `start`; of `definition` when given.
    template <class Row = RowProbe>
    std::unique_ptr<Row> makeRow(std::initializer_list<AcGePoint3d> points, double start = 0.0,
                                 std::initializer_list<double> bulges = {},
                                 AcDbObjectId definition = {}) {
        auto row = std::make_unique<Row>();
        row->definitionId = definition.isNull() ? definitionId : definition;
        row->fixedAngle = -1.0;
        AcGePoint3dArray pathPoints;
        for (const AcGePoint3d& point : points)
            pathPoints.append(point);
        AcGeDoubleArray pathBulges;
        for (double bulge : bulges)
            pathBulges.append(bulge);
        row->buildPath(pathPoints, pathBulges, AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        row->startOffsetEntered = row->startOffset = start;
        return row;
    }

    std::vector<uint8_t> dwgOf(const OmRcBarReference& row) {
        DwgMemoryFiler filer(&drawing.db);
        EXPECT_EQ(row.dwgOutFields(&filer), Acad::eOk);
        return filer.bytes();
    }

    Acad::ErrorStatus dwgInto(OmRcBarReference& row, const std::vector<uint8_t>& bytes) {
        DwgMemoryFiler filer(&drawing.db);
        filer.setBytes(bytes);
        return row.dwgInFields(&filer);
    }

    static void addGroup(OmRcBarRowReference& row, double count, double spacing) {
        row.addSpacing(&count, &spacing);
    }
};

} // namespace omrc::test
