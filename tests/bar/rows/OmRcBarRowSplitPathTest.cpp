// Cutting a row's path at a length: the first part to a new row, the rest
// kept for the next cut.
#include "tests/support/RowFixtures.h"

#include <gtest/gtest.h>

namespace omrc::test {
namespace {

class OmRcBarRowSplitPath : public RowTest {};

std::vector<AcGePoint3d> verticesOf(const AcDbPolyline& polyline) {
    std::vector<AcGePoint3d> points;
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        AcGePoint3d point;
        polyline.getPointAt(i, point);
        points.push_back(point);
    }
    return points;
}

// The sizes are compared before the loop so that expected[i] stays in range. A fatal failure here
// returns only from this helper, so the calling test goes on to its next check.
void expectVertices(const AcDbPolyline* polyline, std::vector<AcGePoint3d> expected) {
    ASSERT_NE(polyline, nullptr);
    const std::vector<AcGePoint3d> actual = verticesOf(*polyline);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(actual[i].isEqualTo(expected[i])) << "vertex " << i;
}

TEST_F(OmRcBarRowSplitPath, HandsTheFirstPartToTheNewRowAndKeepsTheRest) {
    struct Case {
        double length;
        std::vector<AcGePoint3d> first;
        std::vector<AcGePoint3d> rest;
    };
    // The path runs 1000 along X and then 500 along Y, 1500 in total. A cut at 1200 passes the
    // corner and lands 200 up the second leg, at (1000, 200, 0), which ends the first part and
    // starts the rest.
    const Case cases[] = {
        {600.0, {{0, 0, 0}, {600, 0, 0}}, {{600, 0, 0}, {1000, 0, 0}, {1000, 500, 0}}},
        {1000.0, {{0, 0, 0}, {1000, 0, 0}}, {{1000, 0, 0}, {1000, 500, 0}}},
        {1200.0, {{0, 0, 0}, {1000, 0, 0}, {1000, 200, 0}}, {{1000, 200, 0}, {1000, 500, 0}}},
        // At the path's end the whole path goes and the rest stays as it was.
        {1500.0,
         {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}},
         {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto row = makeRow({{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}});
        // The new row starts on an unrelated path, so the check on its vertices fails unless the
        // split replaces that path.
        auto newRow = makeRow({{5, 5, 0}, {6, 5, 0}});
        AcDbPolyline* copy = nullptr;
        ASSERT_EQ(row->copyPath(&copy), Acad::eOk);
        // The copy belongs to the caller. The owning pointer goes to the split by reference, so
        // the split can put the rest in the copy's place.
        std::unique_ptr<AcDbPolyline> remaining(copy);
        ASSERT_EQ(row->splitPathAtLength(newRow.get(), remaining, c.length), Acad::eOk);
        expectVertices(newRow->getPath(), c.first);
        expectVertices(remaining.get(), c.rest);
    }
}

TEST_F(OmRcBarRowSplitPath, ALengthBeyondThePathChangesNothing) {
    auto row = makeRow({{0, 0, 0}, {1000, 0, 0}});
    auto newRow = makeRow({{5, 5, 0}, {6, 5, 0}});
    AcDbPolyline* copy = nullptr;
    ASSERT_EQ(row->copyPath(&copy), Acad::eOk);
    std::unique_ptr<AcDbPolyline> remaining(copy);
    EXPECT_NE(row->splitPathAtLength(newRow.get(), remaining, 1500.0), Acad::eOk);
    // Comparing addresses shows that the refused split has not even swapped the polyline for an
    // equal one.
    EXPECT_EQ(remaining.get(), copy);
    expectVertices(newRow->getPath(), {{5, 5, 0}, {6, 5, 0}});
}

} // namespace
} // namespace omrc::test
