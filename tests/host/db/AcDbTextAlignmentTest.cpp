// A text's alignment point places it: the position follows from the
// alignment by the text metric, and the drawing and the picture show the
// text there.
#include "host/db/AcDbText.h"

#include "host/gi/RecordingDraw.h"
#include "host/gi/SvgLookup.h"
#include "host/gi/SvgPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace {

// The alignment point and the starting position lie far apart, so a position that was not
// recomputed cannot be mistaken for an expected one.
const AcGePoint3d kAlignment(10.0, 5.0, 0.0);
const AcGePoint3d kStart(-3.0, -4.0, 0.0);

/// "ABCD" 2 high: 4.8 wide by the metric.
std::unique_ptr<AcDbText> makeText(AcDb::TextHorzMode horizontal, AcDb::TextVertMode vertical,
                                   double rotation, const wchar_t* string = L"ABCD") {
    // The text starts at kStart with a height of 2.0. The modes and the alignment point are then
    // set, but the position is not relied on until adjustAlignment has been called.
    auto text = std::make_unique<AcDbText>(kStart, string, AcDbObjectId(), 2.0, rotation);
    text->setHorizontalMode(horizontal);
    text->setVerticalMode(vertical);
    text->setAlignmentPoint(kAlignment);
    return text;
}

// With a width of 4.8 and a height of 2, centring moves the start left by 2.4, from 10 to 7.6, and
// the middle moves it down by 1, from 5 to 4. Right and top take off the whole width and height,
// giving 5.2 and 3. Turned by a quarter, the offset (-2.4, -1) becomes (1, -2.4), so the start is
// (11, 2.6).
TEST(AcDbTextAlignment, PlacesThePositionByTheAlignmentPoint) {
    const double quarter = std::numbers::pi / 2;
    const struct {
        const char* name;
        AcDb::TextHorzMode horizontal;
        AcDb::TextVertMode vertical;
        double rotation;
        const wchar_t* string;
        AcGePoint3d expected;
    } cases[] = {
        {"centre on the base line", AcDb::kTextCenter, AcDb::kTextBase, 0, L"ABCD", {7.6, 5, 0}},
        {"centre, middle", AcDb::kTextCenter, AcDb::kTextVertMid, 0, L"ABCD", {7.6, 4, 0}},
        {"mid is middle both ways", AcDb::kTextMid, AcDb::kTextBase, 0, L"ABCD", {7.6, 4, 0}},
        {"right, top", AcDb::kTextRight, AcDb::kTextTop, 0, L"ABCD", {5.2, 3, 0}},
        {"left, bottom above the descent",
         AcDb::kTextLeft,
         AcDb::kTextBottom,
         0,
         L"Ag",
         {10, 5.5, 0}},
        {"centre, middle, turned",
         AcDb::kTextCenter,
         AcDb::kTextVertMid,
         quarter,
         L"ABCD",
         {11, 2.6, 0}},
        {"left on the base line keeps its position", AcDb::kTextLeft, AcDb::kTextBase, 0, L"ABCD",
         kStart},
        {"fit keeps its position", AcDb::kTextFit, AcDb::kTextBase, 0, L"ABCD", kStart},
    };
    for (const auto& c : cases) {
        const auto text = makeText(c.horizontal, c.vertical, c.rotation, c.string);
        ASSERT_EQ(text->adjustAlignment(), Acad::eOk);
        EXPECT_TRUE(text->position().isEqualTo(c.expected))
            << c.name << ": " << text->position().x << ", " << text->position().y;
        // The alignment point is the input of the calculation and must not move, even where the
        // position stays as it was.
        EXPECT_TRUE(text->alignmentPoint().isEqualTo(kAlignment)) << c.name;
    }
}

TEST(AcDbTextAlignment, ACentredTextIsDrawnAndPicturedAroundItsAlignmentPoint) {
    const auto centred = makeText(AcDb::kTextCenter, AcDb::kTextVertMid, /*rotation=*/0.0);
    ASSERT_EQ(centred->adjustAlignment(), Acad::eOk);
    RecordingDraw drawnCentred;
    drawnCentred.draw(centred.get());
    ASSERT_EQ(drawnCentred.primitives().size(), 1u);
    // The first point of the one primitive is where the text starts, so the drawing uses the
    // adjusted position and not the alignment point.
    EXPECT_TRUE(drawnCentred.primitives()[0].points[0].isEqualTo({7.6, 4, 0}));

    // The picture is the one of a plain text started there.
    AcDbText plain(AcGePoint3d(7.6, 4, 0), L"ABCD", AcDbObjectId(), /*height=*/2.0);
    RecordingDraw drawnPlain;
    drawnPlain.draw(&plain);
    // Both pictures are made with a default lookup, so what could still differ is what the two
    // texts drew. Their equality shows that the alignment is fully worked into the position.
    EXPECT_EQ(svgPicture(drawnCentred.primitives(), SvgLookup()),
              svgPicture(drawnPlain.primitives(), SvgLookup()));
}

} // namespace
