// The aligned dimension's layout from its points and variables, its text
// position, and its explode into the entities that also draw it.
#include "host/db/AcDbAlignedDimension.h"

#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbText.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// The explode's entities, owned.
std::vector<std::unique_ptr<AcDbEntity>> partsOf(const AcDbAlignedDimension& dimension) {
    // The explode hands over new entities as bare void pointers, and the caller has to delete
    // them.
    AcDbVoidPtrArray parts;
    EXPECT_EQ(dimension.explode(parts), Acad::eOk);
    std::vector<std::unique_ptr<AcDbEntity>> owned;
    // The cast back from void is valid only because the array holds AcDbEntity pointers. Each goes
    // straight into a unique_ptr, so the parts are freed with the returned vector.
    for (void* part : parts)
        owned.emplace_back(static_cast<AcDbEntity*>(part));
    return owned;
}

// The arrow has to be an AcDbPolyline, because the result of the cast is used without a check.
AcGePoint3d vertexOf(const AcDbEntity& arrow, unsigned index) {
    AcGePoint3d point;
    AcDbPolyline::cast(&arrow)->getPointAt(index, point);
    return point;
}

// The five values all differ, so a distance found in the layout points to the one variable behind
// it.
void setVariables(AcDbAlignedDimension* dimension) {
    dimension->setDimasz(1.0);
    dimension->setDimtxt(2.0);
    dimension->setDimgap(0.5);
    dimension->setDimexo(0.25);
    dimension->setDimexe(0.75);
}

TEST(AcDbAlignedDimension, TheLayoutFollowsThePointsAndVariables) {
    // The line point fixes only how far away the dimension line lies. In the second row (4, 100,
    // 0) puts it at x = 4, and it still runs from y = 0 to y = 8. When the point lies on the
    // measured line, the side is the one to the left of the way from first to second, here +Y.
    struct Case {
        const char* name;
        AcGePoint3d first, second, line;
        AcGePoint3d lineStart, lineEnd;
        AcGeVector3d out; // from the measured points toward the dimension line
    } cases[] = {
        {"along X, the line above",
         {0, 0, 0},
         {10, 0, 0},
         {3, 5, 0},
         {0, 5, 0},
         {10, 5, 0},
         {0, 1, 0}},
        {"along Y, the line to the right",
         {0, 0, 0},
         {0, 8, 0},
         {4, 100, 0},
         {4, 0, 0},
         {4, 8, 0},
         {1, 0, 0}},
        {"the line through the points: the text to the left",
         {0, 0, 0},
         {10, 0, 0},
         {5, 0, 0},
         {0, 0, 0},
         {10, 0, 0},
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbAlignedDimension dimension(c.first, c.second, c.line);
        setVariables(&dimension);
        ASSERT_EQ(dimension.generateLayout(), Acad::eOk);
        const auto parts = partsOf(dimension);
        // The order is fixed: the two extension lines, the dimension line, the two arrowheads and
        // the text. The checks below rely on these indices.
        ASSERT_EQ(parts.size(), 6u);

        const auto* firstExtension = AcDbLine::cast(parts[0].get());
        ASSERT_NE(firstExtension, nullptr);
        // DIMEXO leaves a gap at the measured point and DIMEXE runs past the dimension line. In
        // the first row the extension line goes from (0, 0.25, 0) to (0, 5.75, 0).
        EXPECT_TRUE(firstExtension->startPoint().isEqualTo(c.first + c.out * 0.25));
        EXPECT_TRUE(firstExtension->endPoint().isEqualTo(c.lineStart + c.out * 0.75));
        const auto* dimensionLine = AcDbLine::cast(parts[2].get());
        ASSERT_NE(dimensionLine, nullptr);
        EXPECT_TRUE(dimensionLine->startPoint().isEqualTo(c.lineStart));
        EXPECT_TRUE(dimensionLine->endPoint().isEqualTo(c.lineEnd));
        // Open arrowheads with their tips on the line's ends, pointing out.
        EXPECT_TRUE(vertexOf(*parts[3], 1).isEqualTo(c.lineStart));
        EXPECT_TRUE(vertexOf(*parts[4], 1).isEqualTo(c.lineEnd));
        // Vertex 0 is the far end of one barb, and its distance from the tip is DIMASZ. It is
        // compared with a small tolerance because the barb is set at an angle.
        EXPECT_NEAR(vertexOf(*parts[4], 0).distanceTo(c.lineEnd), 1.0, 1e-12);
        // The text sits DIMGAP beyond the middle of the dimension line: in the first row (5, 5, 0)
        // becomes (5, 5.5, 0).
        const AcGePoint3d middle = c.lineStart + (c.lineEnd - c.lineStart) / 2.0;
        EXPECT_TRUE(dimension.textPosition().isEqualTo(middle + c.out * 0.5));
        ASSERT_NE(AcDbText::cast(parts[5].get()), nullptr);
    }
}

TEST(AcDbAlignedDimension, ASetTextPositionHoldsOnlyWhileInUse) {
    AcDbAlignedDimension dimension({0, 0, 0}, {10, 0, 0}, {0, 5, 0});
    setVariables(&dimension);
    const AcGePoint3d moved(2, 9, 0);
    // Setting a position stores it but does not switch to it, so the computed one is still given
    // until useSetTextPosition() is called.
    dimension.setTextPosition(moved);
    EXPECT_TRUE(dimension.textPosition().isEqualTo(AcGePoint3d(5, 5.5, 0)));
    dimension.useSetTextPosition();
    EXPECT_EQ(dimension.textPosition(), moved);
    dimension.useDefaultTextPosition();
    EXPECT_TRUE(dimension.textPosition().isEqualTo(AcGePoint3d(5, 5.5, 0)));
}

TEST(AcDbAlignedDimension, ThePartsTakeTheDimensionsPropertiesAndColours) {
    AcDbAlignedDimension dimension({0, 0, 0}, {12.5, 0, 0}, {0, 5, 0});
    setVariables(&dimension);
    dimension.setColorIndex(4);
    dimension.setLinetypeScale(2.0);
    AcCmColor red, blue;
    red.setColorIndex(1);
    blue.setColorIndex(5);
    // DIMCLRE colours the extension lines and DIMCLRT the text. The dimension line and arrowheads
    // follow DIMCLRD, which is left unset here and so gives the dimension's own colour, 4.
    dimension.setDimclre(red);
    dimension.setDimclrt(blue);
    dimension.setDimblk(L"_Open30");

    const auto parts = partsOf(dimension);
    ASSERT_EQ(parts.size(), 6u);
    const Adesk::UInt16 expected[] = {1, 1, 4, 4, 4, 5}; // DIMCLRD by block: the dimension's
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i]->colorIndex(), expected[i]);
        EXPECT_EQ(parts[i]->linetypeScale(), 2.0);
    }
    EXPECT_STREQ(AcDbText::cast(parts[5].get())->textStringConst(), L"12.5");
    EXPECT_STREQ(dimension.dimblk(), L"_Open30");

    dimension.setDimensionText(L"<>mm");
    // The vector of parts lives until the end of this whole expression, so the text is still there
    // when its string is compared.
    EXPECT_STREQ(AcDbText::cast(partsOf(dimension)[5].get())->textStringConst(), L"<>mm");
}

TEST(AcDbAlignedDimension, ItDrawsThroughTheEntitiesOfItsExplode) {
    AcDbAlignedDimension dimension({0, 0, 0}, {10, 0, 0}, {0, 5, 0});
    setVariables(&dimension);
    RecordingDraw drawn, partByPart;
    // One recorder takes the dimension itself, the other the exploded parts one after another.
    // Both must hold the same primitives in the same order.
    drawn.draw(&dimension);
    for (const auto& part : partsOf(dimension))
        partByPart.worldDraw().geometry().draw(part.get());

    ASSERT_EQ(drawn.primitives().size(), partByPart.primitives().size());
    for (size_t i = 0; i < drawn.primitives().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn.primitives()[i].kind, partByPart.primitives()[i].kind);
        EXPECT_EQ(drawn.primitives()[i].worldPoints(), partByPart.primitives()[i].worldPoints());
        // The parts are drawn as entities nested in the dimension, which puts their primitives one
        // level down.
        EXPECT_EQ(drawn.primitives()[i].depth, 1);
    }
    // The text may be recorded under either kind, so the two counts are added and must come to
    // one.
    EXPECT_EQ(drawn.primitivesOfKind(RecordedKind::textWithStyle).size() +
                  drawn.primitivesOfKind(RecordedKind::text).size(),
              1u);
}

} // namespace
