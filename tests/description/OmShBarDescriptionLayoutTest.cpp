// The bar description's layout and drawing: where the bubble texts,
// description lines and landings go, how the marker sizes itself, what is
// drawn with which colours and markers, and the drag and failure rules of
// the drawing.
#include "description/OmShBarDescription.h"

#include "fuzz/TestDescription.h"
#include "tests/support/CutDrawing.h"

#include "host/db/AcDbExtents.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/HostVariables.h"
#include "host/ed/SelectionSets.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace omrc::test;

// Degrees to radians. The tests give angles in degrees, while the geometry calls take radians.
constexpr double kDegree = std::numbers::pi / 180.0;
// Radius, gap and extension differ from each other, so that an expected coordinate shows which of
// them went into it: text starts at 2 + 0.5 = 2.5 and a landing ends at 2 + 0.75 = 2.75.
constexpr double kRadius = 2.0;
constexpr double kGap = 0.5;
constexpr double kExtension = 0.75;
// Away from the origin, so that a position left out of a calculation shows up as a wrong point.
const AcGePoint3d kCentre(5.0, 3.0, 0.0);

/// A bar description whose description lines expand to their template text
/// (or throw, when asked), with its extents open to the tests.
class LiteralDescription : public OmShBarDescription {
public:
    // Replaces the expansion by the template text itself, so a layout test needs no real cut
    // behind the description and knows each line's text beforehand.
    void expandTemplate(const ACHAR* templateText, std::wstring* output,
                        const AcDbObjectId& objectId, bool prefixOnlyWithCounts) override {
        // Noted before the throw, so a failing expansion is on record too.
        asked.emplace_back(objectId, prefixOnlyWithCounts);
        if (throwing)
            throw std::runtime_error("the expansion failed");
        *output = templateText != nullptr ? templateText : L"";
    }
    using OmShBarDescription::computeExtents;
    bool throwing = false;
    /// The object and prefix choice of every expansion asked for.
    std::vector<std::pair<AcDbObjectId, bool>> asked;
};

/// A circle of kRadius at kCentre with text size 1, its text along `degrees`,
/// with the bubble texts and then the description lines.
std::unique_ptr<LiteralDescription> makeDescription(double degrees,
                                                    std::vector<const wchar_t*> bubbles,
                                                    std::vector<const wchar_t*> lines) {
    auto description = std::make_unique<LiteralDescription>();
    description->position = kCentre;
    // The turn threshold itself is set as the angle the description holds.
    const double angle = degrees == 120.5 ? OmShDescription::kTextTurnThreshold : degrees * kDegree;
    // A unit vector at the angle, counted counterclockwise from the X axis.
    description->textDirection = AcGeVector3d(std::cos(angle), std::sin(angle), 0.0);
    description->heightVector = AcGeVector3d(0.0, 1.0, 0.0);
    description->widthFactor = 1.0;
    // The bubble texts at the same size as the lines.
    description->bubbleHeightVector = AcGeVector3d(0.0, 1.0, 0.0);
    description->bubbleWidthFactor = 1.0;
    // Must follow the height and width factor set above, which the style is made from; the
    // expected widths are measured in that style.
    description->updateTextStyle();
    // Keeps the layout from deriving the radius from the text height, so kRadius holds until a
    // test clears the flag.
    description->userSized = true;
    description->bubbleRadius = kRadius;
    description->lineGap = kGap;
    description->leaderExtension = kExtension;
    // Each bubble template goes in at the current count and the count then rises, so the bubble
    // texts keep their order and stand ahead of the description lines. The text entity is a
    // placeholder reading "1", which the layout overwrites with the expanded template.
    for (const wchar_t* bubble : bubbles) {
        description->insertTemplateLine(description->bubbleTextCount,
                                        DescString(bubble, /*type=*/0));
        description->bubbleTexts.append(
            new AcDbText(AcGePoint3d(), L"1", AcDbObjectId(), /*height=*/1.0));
        ++description->bubbleTextCount;
    }
    // Appended after the bubble texts, so description line k is template line bubbleTextCount + k.
    for (const wchar_t* line : lines)
        description->addTemplateLine(DescString(line, /*type=*/0));
    return description;
}

/// One line from `point` to the object, in a node of its own.
void addLine(OmShBarDescription& description, AcDbObjectId id, const AcGePoint3d& point) {
    // The object may be null: the layout tests need only the point, which decides the side the
    // line comes from.
    auto line = std::make_unique<OmShRefLine>();
    line->setObjectId(id);
    line->appendPoint(point);
    auto node = std::make_unique<OmShRefLineNode>();
    node->appendLine(std::move(line));
    description.referenceLines.appendNode(std::move(node));
}

/// kCentre plus (x, y) turned by `degrees`.
AcGePoint3d turned(double degrees, double x, double y) {
    // Expected points are written in the text's own frame, x along the text and y up from it, and
    // turned into the drawing here. With 0 degrees this is a plain offset from the centre.
    return kCentre + AcGeVector3d(x, y, 0.0).rotateBy(degrees * kDegree, AcGeVector3d::kZAxis);
}

double widthOf(const AcGiTextStyle& style, const wchar_t* text) {
    // Measures the whole string (length -1) with the host's own style, so the expected values
    // don't depend on fixed font widths.
    return style.extents(text, Adesk::kTrue, /*length=*/-1, Adesk::kFalse).x;
}

// A single line of height 1 has its baseline half a line below the centre, at -0.5. Two lines
// stand 1.5 apart, the height plus the gap of 0.5, at 0.5 and -1.0. At 150 degrees the text would
// be upside down, so it is read from the far end: it starts at 2.5 plus its width, on the other
// side of the centre line. An angle equal to the threshold does not turn.
TEST(OmShBarDescriptionLayout, PlacesTheDescriptionLinesBesideTheMarker) {
    const double w = widthOf(AcGiTextStyle(), L"AB");
    struct Line {
        const wchar_t* text;
        double x;
        double y;
    };
    const struct {
        const char* name;
        double degrees;
        bool circle;
        std::vector<const wchar_t*> lines;
        std::vector<Line> expected; // before the turn about the centre
    } cases[] = {
        {"one line", 0.0, true, {L"AB"}, {{L"AB", kRadius + kGap, -0.5}}},
        {"two lines",
         0.0,
         true,
         {L"AB", L"CD"},
         {{L"AB", kRadius + kGap, 0.5}, {L"CD", kRadius + kGap, -1.0}}},
        {"at the turn threshold, read along",
         120.5,
         true,
         {L"AB"},
         {{L"AB", kRadius + kGap, -0.5}}},
        {"turned round, read from the far end",
         150.0,
         true,
         {L"AB"},
         {{L"AB", kRadius + kGap + w, 0.5}}},
        {"a wide rectangle still starts at the radius",
         0.0,
         false,
         {L"AB"},
         {{L"AB", kRadius + kGap, -0.5}}},
        {"an empty first line leaves its place to the second",
         0.0,
         true,
         {L"", L"CD"},
         {{L"CD", kRadius + kGap, -1.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto description = makeDescription(c.degrees, {L"7"}, c.lines);
        description->circleMode = c.circle;
        // Three times the radius, so that text placed by the box's half width would start at 6.5
        // instead of 2.5.
        description->boxHalfWidth = 3.0 * kRadius;
        description->updateLayout(description->layout, /*force=*/false);
        // Text 0 is the bubble text "7", so description lines count from 1. An empty line stores
        // no text, but the line after it keeps the place it would have had.
        ASSERT_EQ(description->layout.getTextCount(), 1 + static_cast<int>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const int at = 1 + static_cast<int>(i);
            EXPECT_STREQ(description->layout.getText(at), c.expected[i].text);
            const AcGePoint3d want = turned(c.degrees, c.expected[i].x, c.expected[i].y);
            EXPECT_TRUE(description->layout.getPoint(at).isEqualTo(want))
                << description->layout.getPoint(at).x << "," << description->layout.getPoint(at).y;
        }
        EXPECT_FALSE(description->isTextOnLeft());
    }
}

// The text direction is 30 degrees, so an offset that isn't turned with the text would miss its
// point in the two-text case.
TEST(OmShBarDescriptionLayout, CentresTheBubbleTextsInTheMarker) {
    const double h = AcGiTextStyle().extents(L"12", Adesk::kTrue, /*length=*/-1, Adesk::kFalse).y;
    const struct {
        std::vector<const wchar_t*> bubbles;
        std::vector<double> ys;
    } cases[] = {
        {{L"12"}, {0.0}},
        // Two texts: the upper one by the summed heights times 1 - 0.5.
        {{L"12", L"7"}, {h, -2.0 * h}},
    };
    for (const auto& c : cases) {
        auto description = makeDescription(/*degrees=*/30.0, c.bubbles, {});
        // Without description lines the layout's texts 0 and 1 are the bubble texts in the order
        // they were given.
        description->updateLayout(description->layout, /*force=*/false);
        for (size_t k = 0; k < c.ys.size(); ++k) {
            const int i = static_cast<int>(k);
            const AcGePoint3d want = turned(/*degrees=*/30.0, 0.0, c.ys[k]);
            EXPECT_TRUE(description->layout.getPoint(i).isEqualTo(want)) << k;
            // The layout also writes into the text entities. The string replaces the placeholder
            // "1", and the alignment point carries the place, because a text centred both ways is
            // placed by that point.
            const AcDbText* text = description->bubbleTexts[i];
            EXPECT_STREQ(text->textStringConst(), c.bubbles[k]);
            EXPECT_TRUE(text->alignmentPoint().isEqualTo(want));
            EXPECT_EQ(text->horizontalMode(), AcDb::kTextCenter);
            EXPECT_EQ(text->verticalMode(), AcDb::kTextVertMid);
        }
    }
}

TEST(OmShBarDescriptionLayout, SizesTheMarkerFromItsHeightOrItsWidestBubbleText) {
    auto description = makeDescription(/*degrees=*/0.0, {L"12", L"7"}, {});
    // A rectangle sized by its texts, with userSized off so that the radius is derived as well.
    description->circleMode = false;
    description->boxAutoWidth = true;
    description->userSized = false;
    description->bubbleHeightVector = AcGeVector3d(0.0, 3.0, 0.0);
    description->bubbleFactor = 2.0;
    description->updateLayout(description->layout, /*force=*/false);
    // The wider text "12" decides: half its width with a tenth added. The radius comes from the
    // height alone, 3 * 2 / 2 = 3.
    EXPECT_DOUBLE_EQ(description->boxHalfWidth, 1.1 * widthOf(description->bubbleStyle, L"12") / 2);
    EXPECT_DOUBLE_EQ(description->bubbleRadius, 3.0);

    // A circle at its factor's size holds one digit; for two it grows to
    // hold the text's box.
    for (const wchar_t* item : {L"7", L"12"}) {
        // At factor 1.5 the starting radius is 3 * 1.5 / 2 = 2.25. The corner of the text's box
        // lies at half its width and half its height of 3 from the centre, which is the hypotenuse
        // computed below.
        SCOPED_TRACE(testing::PrintToString(std::wstring(item)));
        auto circle = makeDescription(/*degrees=*/0.0, {item}, {});
        circle->userSized = false;
        circle->bubbleHeightVector = AcGeVector3d(0.0, 3.0, 0.0);
        circle->bubbleFactor = 1.5;
        circle->updateLayout(circle->layout, /*force=*/false);
        const double width = widthOf(circle->bubbleStyle, item);
        const double corner = std::hypot(width / 2.0, 1.5);
        EXPECT_GE(circle->bubbleRadius, 2.25);
        EXPECT_GT(circle->bubbleRadius, corner) << "the text's corners lie inside";
        // If the text fits inside 2.25 the circle must not grow at all; otherwise it need only be
        // larger than the corner distance.
        if (corner < 2.25) {
            EXPECT_DOUBLE_EQ(circle->bubbleRadius, 2.25);
        }
    }

    // A size the user gave stays; a circle keeps its box width.
    description->userSized = true;
    // Height and factor would still give a radius of 3, so 1.5 survives only because of the user's
    // flag.
    description->bubbleRadius = 1.5;
    description->circleMode = true;
    // The automatic width is still on here. A circle does not use the box width and leaves 9 as it
    // was.
    description->boxHalfWidth = 9.0;
    description->updateLayout(description->layout, /*force=*/false);
    EXPECT_DOUBLE_EQ(description->bubbleRadius, 1.5);
    EXPECT_DOUBLE_EQ(description->boxHalfWidth, 9.0);
}

// Text on the left starts at -2 - 0.5 - w, so that its right end stops one gap short of the
// marker; on the right it starts at 2.5. The side follows the reference line only while the
// automatic side is on.
TEST(OmShBarDescriptionLayout, ALineFromTheRightPutsTheTextLeftAndTheLandingRight) {
    const double w = widthOf(AcGiTextStyle(), L"AB");
    const struct {
        const char* name;
        bool autoSide;
        bool leader;
        AcGePoint3d from;
        bool textOnLeft;
        double lineX;
    } cases[] = {
        {"from the right", true, false, turned(/*degrees=*/0, 10, 1), true, -kRadius - kGap - w},
        {"from the right, leader", true, true, turned(/*degrees=*/0, 10, 1), true,
         -kRadius - kGap - w},
        {"from the left", true, false, turned(/*degrees=*/0, -10, 1), false, kRadius + kGap},
        {"no automatic side", false, false, turned(/*degrees=*/0, 10, 1), false, kRadius + kGap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto description = makeDescription(/*degrees=*/0.0, {}, {L"AB"});
        description->autoSide = c.autoSide;
        description->leaderMode = c.leader;
        addLine(*description, AcDbObjectId(), c.from);
        // This call also lays the description out. The points and segments read below come from
        // it, as the test makes no layout call of its own.
        EXPECT_EQ(description->isTextOnLeft(), c.textOnLeft);
        EXPECT_NEAR(description->layout.getPoint(0).x, kCentre.x + c.lineX, 1e-9);
        // The landing of node 0 lies on the side away from the text.
        EXPECT_EQ(description->landingOnLeft, !c.textOnLeft);
        // Segment 0 is the landing of node 0 and runs outward from the marker's edge at 2 to 2.75.
        // Segment 1 is its mirror image on the side of the text.
        const AcGeLineSeg3d* landing = description->layout.getSegment(0);
        ASSERT_NE(landing, nullptr);
        const double side = c.textOnLeft ? 1.0 : -1.0;
        EXPECT_TRUE(landing->startPoint().isEqualTo(turned(0, side * kRadius, 0)));
        EXPECT_TRUE(landing->endPoint().isEqualTo(turned(0, side * (kRadius + kExtension), 0)));
        EXPECT_TRUE(description->layout.getSegment(1)->endPoint().isEqualTo(
            turned(0, -side * (kRadius + kExtension), 0)));
    }
}

// A point outside the circle is pulled to its edge along the line to the centre: from 10 above to
// 2 above. The centre has no direction to go in and comes back unchanged, and a point already
// inside stays.
TEST(OmShBarDescriptionLayout, LinesEndOnTheCircleOrAtTheirLanding) {
    auto description = makeDescription(/*degrees=*/0.0, {}, {L"AB"});
    // Fills the landings that the leader checks below read.
    description->updateLayout(description->layout, /*force=*/false);
    const AcGePoint3d far = turned(/*degrees=*/0, 0, 10);
    const AcGePoint3d inside = turned(/*degrees=*/0, 0, 1);
    EXPECT_TRUE(description->getAttachPoint(far).isEqualTo(turned(0, 0, kRadius)));
    EXPECT_TRUE(description->getAttachPoint(kCentre).isEqualTo(kCentre));
    EXPECT_TRUE(description->getLineEndPoint(far, 0).isEqualTo(turned(0, 0, kRadius)));
    EXPECT_TRUE(description->getLineEndPoint(inside, 0).isEqualTo(inside));
    EXPECT_TRUE(description->getBubbleShape().circle);
    EXPECT_DOUBLE_EQ(description->getBubbleShape().radius, kRadius);

    // With leaders on, the line ends at the outer end of its node's landing and no longer on the
    // circle. There is no landing 5, so that call gives the point back.
    description->leaderMode = true;
    EXPECT_TRUE(description->getLineEndPoint(far, 0).isEqualTo(
        description->layout.getSegment(0)->endPoint()));
    EXPECT_TRUE(description->getLineEndPoint(far, 5).isEqualTo(far));
}

// placeAt() moves the insertion point off the target until the marker and its text are centred on
// it in X. The shift goes left or right with the side of the text, so the side has to be settled
// first, and the reference line from the right or left does that.
TEST(OmShBarDescriptionLayout, PlaceAtCentresMarkerAndLinesOnThePoint) {
    const AcGePoint3d target(40.0, 20.0, 0.0);
    for (const bool fromRight : {false, true}) {
        auto description = makeDescription(/*degrees=*/0.0, {L"7"}, {L"ABCDEF"});
        description->autoSide = true;
        addLine(*description, AcDbObjectId(), kCentre + AcGeVector3d(fromRight ? 50 : -50, 0, 0));
        description->placeAt(target);
        EXPECT_EQ(description->isTextOnLeft(), fromRight);
        AcDbExtents extents;
        // The reference line is left out, as its far end 50 away would widen the box and move its
        // middle.
        description->computeExtents(extents, /*withLines=*/false);
        EXPECT_NEAR((extents.minPoint().x + extents.maxPoint().x) / 2, target.x, 1e-9)
            << (fromRight ? "text on the left" : "text on the right");
        // The text runs along X, so the shift leaves Y alone.
        EXPECT_DOUBLE_EQ(description->position.y, target.y);
    }
}

TEST(OmShBarDescriptionLayout, MeasuresMarkerAndLinesForTheTextSize) {
    auto description = makeDescription(/*degrees=*/0.0, {}, {L"AB"});
    double width = 0.0;
    double height = 0.0;
    // The width adds up along the text: the marker's 4, the gap of 0.5 and the width of "AB".
    description->getTextSize(&width, &height);
    // A sample with tall letters and descenders gives the full height of a line, whatever the
    // line's own letters are.
    const double lineHeight =
        description->textStyle.extents(L"ABCDjqgp", Adesk::kTrue, /*length=*/-1, Adesk::kFalse).y;
    EXPECT_DOUBLE_EQ(width, 2 * kRadius + kGap + widthOf(description->textStyle, L"AB"));
    // The line stands half a line below the centre, less tall than the circle.
    EXPECT_DOUBLE_EQ(height, std::max(2 * kRadius, kRadius + lineHeight - 0.5));

    // A rectangle spans its box across the text and its radius along it.
    description->circleMode = false;
    // With the text along X, the half width 3 counts in X and the radius 2 in Y, so the box runs
    // from (-3, -2) to (3, 2) round the centre.
    description->boxHalfWidth = 3.0;
    AcDbExtents box;
    description->getBubbleExtents(box);
    EXPECT_TRUE(box.minPoint().isEqualTo(kCentre - AcGeVector3d(3.0, kRadius, 0.0)));
    EXPECT_TRUE(box.maxPoint().isEqualTo(kCentre + AcGeVector3d(3.0, kRadius, 0.0)));
}

/// A drawing with two coloured layers for the description to draw on.
class OmShBarDescriptionDrawing : public CutTest {
protected:
    // The base set-up comes first, because the layers go into the drawing it prepares. The
    // transcript is cleared last, so that the tests find only their own messages in it.
    void SetUp() override {
        CutTest::SetUp();
        registerTestDescription();
        descriptionLayer = addLayer(L"Descriptions", /*colour=*/5);
        textLayer = addLayer(L"DescriptionTexts", /*colour=*/3);
        hostTranscript().clear();
    }
    // The selection and the command name belong to the host and outlive the test, and both change
    // what a drag draws. They are reset so that the next test starts without them.
    void TearDown() override {
        hostSelectionSets().setCurrent({});
        hostVariables().set(L"CMDNAMES", std::wstring());
    }
    AcDbObjectId addLayer(const wchar_t* name, Adesk::UInt16 colour) {
        AcDbObjectPointer<AcDbLayerTable> table(drawing.db.layerTableId(), AcDb::kForWrite);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        AcCmColor colourValue;
        // The two layers differ in colour, so a drawn colour tells which layer it was taken from.
        colourValue.setColorIndex(colour);
        layer->setColor(colourValue);
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, layer), Acad::eOk);
        // The table leaves the added record open; it is closed here, and the id stays valid.
        layer->close();
        return id;
    }
    // A cut without a placement matrix, enough to be an object that a description refers to.
    AcDbObjectId addCut() {
        auto* cut =
            new OmRcBarCut(definitionId, placementId, formworkCutId, /*placementMatrix=*/nullptr,
                           AcGePlane(), AcGePlane(), AcGeVector3d::kZAxis, AcDbObjectId());
        return appendToModelSpace(cut);
    }
    /// Draws the description as the host regenerates it.
    static void draw(OmShBarDescription& description, RecordingDraw& recording) {
        description.worldDraw(&recording.worldDraw());
    }

    AcDbObjectId descriptionLayer;
    AcDbObjectId textLayer;
};

// Text at 200 degrees would read upside down and is turned to 20. A description outside a database
// may be changed, so its direction becomes 20; one open for read is drawn at 20 but keeps 200.
TEST_F(OmShBarDescriptionDrawing, ATurnedDirectionIsKeptOnlyWhenOpenForWrite) {
    auto description = makeDescription(/*degrees=*/200.0, {}, {L"AB"});
    description->updateLayout(description->layout, /*force=*/false);
    EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(description->textDirection, AcGeVector3d::kZAxis),
                20.0 * kDegree, 1e-9);

    // The pointer is released because the database takes the new entity over.
    const AcDbObjectId id =
        appendToModelSpace(makeDescription(/*degrees=*/200.0, {}, {L"AB"}).release());
    AcDbObjectPointer<OmShBarDescription> readOpen(id, AcDb::kForRead);
    RecordingDraw recording;
    draw(*readOpen.object(), recording);
    const auto texts = recording.primitivesOfKind(RecordedKind::textWithStyle);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0]->text().direction.isEqualTo(
        AcGeVector3d(std::cos(20 * kDegree), std::sin(20 * kDegree), 0.0)));
    // The record keeps 200 degrees; the landings the layout files stay as they were.
    EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(readOpen->textDirection, AcGeVector3d::kZAxis),
                200.0 * kDegree, 1e-9);
    // Taken after the first draw and compared after the second, so a draw that changed any filed
    // value of the open record would show.
    const std::vector<uint8_t> drawn = dwgBytesOf(*readOpen.object());
    draw(*readOpen.object(), recording);
    EXPECT_EQ(dwgBytesOf(*readOpen.object()), drawn);
}

// Markers are numbered in drawing order: 1 for the circle, 2 for the bubble text, 3 for the
// description line, and 4 for the landing in leader mode. A hidden line uses up its number without
// being drawn, so the numbers after it mean the same with or without texts.
TEST_F(OmShBarDescriptionDrawing, DrawsMarkerTextsAndLinesUnderMarkersOfTheirOwn) {
    const AcDbObjectId cutId = addCut();
    const struct {
        bool hideTexts;
        bool leader;
        std::vector<RecordedKind> firstKinds;
        std::vector<Adesk::LongPtr> firstMarkers;
    } cases[] = {
        {true, false, {RecordedKind::circle, RecordedKind::textWithStyle}, {1, 2, 3}},
        {false,
         false,
         {RecordedKind::circle, RecordedKind::textWithStyle, RecordedKind::textWithStyle},
         {1, 2, 3}},
        {false,
         true,
         {RecordedKind::circle, RecordedKind::textWithStyle, RecordedKind::textWithStyle,
          RecordedKind::polyline},
         {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        auto description = makeDescription(/*degrees=*/0.0, {L"7"}, {L"AB"});
        description->hideTexts = c.hideTexts;
        description->leaderMode = c.leader;
        addLine(*description, cutId, kCentre + AcGeVector3d(-10, 5, 0));
        RecordingDraw recording;
        draw(*description, recording);
        const auto& drawn = recording.primitives();
        // Stops before the loop reads beyond what was drawn.
        ASSERT_GE(drawn.size(), c.firstKinds.size());
        for (size_t i = 0; i < c.firstKinds.size(); ++i)
            EXPECT_EQ(drawn[i].kind, c.firstKinds[i]) << i;
        if (c.hideTexts) {
            EXPECT_EQ(drawn.size(), c.firstKinds.size()) << "only the marker and bubble texts";
            // The hidden line still takes its marker.
            EXPECT_EQ(recording.markers(), c.firstMarkers);
        } else {
            EXPECT_GT(drawn.size(), c.firstKinds.size()) << "the reference line follows";
            // Only the leading markers are compared, as the reference line adds its own after
            // them.
            const std::vector<Adesk::LongPtr> first(recording.markers().begin(),
                                                    recording.markers().begin() +
                                                        static_cast<long>(c.firstMarkers.size()));
            EXPECT_EQ(first, c.firstMarkers);
        }
        // The bubble text is centred on the marker by its alignment point.
        EXPECT_STREQ(drawn[1].text().string.c_str(), L"7");
        const double w = widthOf(AcGiTextStyle(), L"7");
        // The text is drawn from its lower left corner, half its width to the left of the centre
        // and half its height of 1 below.
        EXPECT_TRUE(drawn[1].points[0].isEqualTo(kCentre - AcGeVector3d(w / 2, 0.5, 0)));
    }
}

// Colour 256 means by layer. The marker and bubble texts then take 5 from the description layer
// and the lines take 3 from the text layer, but only as a colour: the layer itself stays the
// description's. An entity colour of 1 replaces both.
TEST_F(OmShBarDescriptionDrawing, ColoursFollowTheDescriptionAndTextLayers) {
    const struct {
        const char* name;
        std::vector<const wchar_t*> bubbles;
        Adesk::UInt16 entityColour;
        std::vector<Adesk::UInt16> textColours; // bubble texts, then lines
    } cases[] = {
        {"no bubble texts: text 0 is a line", {}, 256, {3}},
        {"a bubble text takes the traits' layer", {L"7"}, 256, {5, 3}},
        {"an entity colour wins", {L"7"}, 1, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto description = makeDescription(/*degrees=*/0.0, c.bubbles, {L"AB"});
        description->descriptionLayerId = descriptionLayer;
        description->textLayerId = textLayer;
        description->setColorIndex(c.entityColour);
        RecordingDraw recording;
        draw(*description, recording);
        const auto& drawn = recording.primitives();
        // There are no reference lines or leaders here, so the drawing is the marker followed by
        // the texts, and text i is primitive 1 + i.
        ASSERT_EQ(drawn.size(), 1 + c.textColours.size());
        EXPECT_EQ(drawn[0].traits.color.colorIndex(), c.entityColour == 256 ? 5 : c.entityColour);
        for (size_t i = 0; i < c.textColours.size(); ++i) {
            EXPECT_EQ(drawn[1 + i].traits.color.colorIndex(), c.textColours[i]) << i;
            EXPECT_EQ(drawn[1 + i].traits.layer, descriptionLayer) << "the layer stays";
        }
    }
}

// Nothing is drawn when three things meet: the command is MIRROR, COPY or ARRAY, the host is
// dragging, and the selection holds no description. Each of the last three cases breaks one of
// them and is drawn.
TEST_F(OmShBarDescriptionDrawing, ADraggedCopyOfTheCutsAloneDrawsNoDescription) {
    const AcDbObjectId cutId = addCut();
    // The selected description is not the one being drawn, so what counts is that the selection
    // holds a description at all.
    const AcDbObjectId otherId =
        appendToModelSpace(makeDescription(/*degrees=*/0.0, {L"7"}, {}).release());
    const struct {
        const wchar_t* command;
        bool dragging;
        bool descriptionSelected;
        bool drawn;
    } cases[] = {
        {L"MIRROR", true, false, false}, {L"COPY", true, false, false},
        {L"ARRAY", true, false, false},  {L"MIRROR", true, true, true},
        {L"MIRROR", false, false, true}, {L"MOVE", true, false, true},
    };
    for (const auto& c : cases) {
        hostVariables().set(L"CMDNAMES", std::wstring(c.command));
        std::vector<AcDbObjectId> selected{cutId};
        if (c.descriptionSelected)
            selected.push_back(otherId);
        hostSelectionSets().setCurrent(selected);
        auto description = makeDescription(/*degrees=*/0.0, {L"7"}, {});
        RecordingDraw recording;
        // The dragging state is read from the drawing context, while the command and the selection
        // come from the host's globals; all three are set before the draw.
        recording.settings.isDragging = c.dragging;
        draw(*description, recording);
        EXPECT_EQ(!recording.primitives().empty(), c.drawn) << c.command << c.dragging;
    }
}

TEST_F(OmShBarDescriptionDrawing, AFailureInsideTheDrawIsShownAndTheDrawEnds) {
    auto description = makeDescription(/*degrees=*/0.0, {L"7"}, {L"AB"});
    description->throwing = true;
    RecordingDraw recording;
    // The expansion throws a standard exception from inside the layout. The draw catches it, shows
    // an alert and still answers true, so nothing escapes into the host.
    EXPECT_TRUE(description->worldDraw(&recording.worldDraw()));
    EXPECT_NE(hostTranscript().text().find(
                  L"[alert]\nUnhandled exception in OmShBarDescription::worldDraw\n"),
              std::wstring::npos);

    // An aborted regeneration draws nothing at all.
    description->throwing = false;
    hostTranscript().clear();
    // The same description could be drawn now, so the empty result comes from the abort flag
    // alone, and it gives no message.
    recording.settings.regenAbort = true;
    draw(*description, recording);
    EXPECT_TRUE(recording.primitives().empty());
    EXPECT_TRUE(hostTranscript().text().empty());
}

} // namespace

/// A node that keeps what it was asked to draw with.
class RecordingNode : public OmShRefLineNode {
public:
    // One draw request: the end marks for the two kinds of line, the mark size, and the shape the
    // lines end on.
    struct Call {
        int assignedMark;
        int freeMark;
        double markSize;
        LineEndShape shape;
    };
    // The vector belongs to the test and must outlive the node, which keeps only the pointer.
    explicit RecordingNode(std::vector<Call>* calls) : calls(calls) {}
    // Draws nothing, so whatever the recording holds was drawn by the description itself.
    void draw(AcGiCommonDraw*, int assignedMark, int freeMark, double markSize,
              const LineEndShape& shape, int*) override {
        calls->push_back({assignedMark, freeMark, markSize, shape});
    }
    std::vector<Call>* calls;
};

// With separate styles the nodes get the assigned mark 4 and the free mark 5; otherwise both
// arguments are the common mark 6. Leader mode does not change the marks but the shape: lines end
// at a landing's outer end instead of on the circle.
TEST_F(OmShBarDescriptionDrawing, TheFirstTwoNodesDrawWithTheArraysEndMarks) {
    const struct {
        bool separate;
        bool leader;
        int assigned;
        int free;
    } cases[] = {{true, false, 4, 5}, {false, false, 6, 6}, {false, true, 6, 6}};
    for (const auto& c : cases) {
        auto description = makeDescription(/*degrees=*/0.0, {L"7"}, {});
        std::vector<RecordingNode::Call> calls;
        // Three nodes are added to show that the third gets no call.
        for (int i = 0; i < 3; ++i)
            description->referenceLines.appendNode(std::make_unique<RecordingNode>(&calls));
        description->referenceLines.setSeparateStyles(c.separate);
        description->referenceLines.setAssignedEndMark(4);
        description->referenceLines.setFreeEndMark(5);
        description->referenceLines.setCommonEndMark(6);
        description->referenceLines.setMarkSize(0.3);
        description->leaderMode = c.leader;
        RecordingDraw recording;
        draw(*description, recording);
        ASSERT_EQ(calls.size(), 2u) << "nodes beyond the second are not drawn";
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].assignedMark, c.assigned);
            EXPECT_EQ(calls[i].freeMark, c.free);
            EXPECT_DOUBLE_EQ(calls[i].markSize, 0.3);
            EXPECT_EQ(calls[i].shape.circle, !c.leader);
            // Node i ends at landing i, so the two nodes meet the marker on opposite sides;
            // without leaders both use the centre.
            const AcGePoint3d from =
                c.leader ? description->layout.getSegment(static_cast<int>(i))->endPoint()
                         : kCentre;
            EXPECT_TRUE(calls[i].shape.point.isEqualTo(from)) << i;
        }
        // In leader mode each landing is drawn as a polyline of its own.
        EXPECT_EQ(recording.primitivesOfKind(RecordedKind::polyline).size(), c.leader ? 2u : 0u);
    }
}

// The text runs upward, so the half width of 3 lies along Y and the radius of 2 along X. The
// corners are compared in order, starting at (2, -3).
TEST_F(OmShBarDescriptionDrawing, ARectangleIsDrawnAlongTheTextAndReportedWithTheLines) {
    auto description = makeDescription(/*degrees=*/90.0, {L"7"}, {});
    description->circleMode = false;
    description->boxHalfWidth = 3.0;
    addLine(*description, addCut(), kCentre + AcGeVector3d(20, -10, 0));
    RecordingDraw recording;
    draw(*description, recording);
    const auto polygons = recording.primitivesOfKind(RecordedKind::polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // u runs up the text, v across it to the left.
    const std::vector<AcGePoint3d> corners{
        turned(/*degrees=*/0, 2, -3), turned(/*degrees=*/0, 2, 3), turned(/*degrees=*/0, -2, 3),
        turned(/*degrees=*/0, -2, -3)};
    ASSERT_EQ(polygons[0]->points.size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
        EXPECT_TRUE(polygons[0]->points[i].isEqualTo(corners[i])) << i;

    AcDbExtents extents;
    // The marker covers -2 to 2 in X and -3 to 3 in Y, and the reference line reaches (20, -10).
    // Together they give (-2, -10) to (20, 3).
    ASSERT_EQ(description->getGeomExtents(extents), Acad::eOk);
    EXPECT_TRUE(extents.minPoint().isEqualTo(turned(0, -2, -10)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(turned(0, 20, 3)));

    // A save draws the same picture.
    RecordingDraw saved;
    description->saveAs(&saved.worldDraw(), AcDb::kR13Save);
    EXPECT_EQ(saved.primitives().size(), recording.primitives().size());
}

// Each description line asks for one expansion. The first passes false for the prefix choice and
// those after it pass true.
TEST_F(OmShBarDescriptionDrawing, LinesExpandForTheLabelledObjectWithAPrefixOnTheFirstOnly) {
    const AcDbObjectId describedCut = addCut();
    const AcDbObjectId linedCut = addCut();
    auto description = makeDescription(/*degrees=*/0.0, {}, {L"AB", L"CD", L"EF"});
    // There is no reference line yet, so the described object is the one the lines expand for.
    description->describedId = describedCut;
    description->updateLayout(description->layout, /*force=*/false);
    const std::vector<std::pair<AcDbObjectId, bool>> described{
        {describedCut, false}, {describedCut, true}, {describedCut, true}};
    EXPECT_EQ(description->asked, described);

    // The first reference line's object comes before the described one.
    addLine(*description, linedCut, kCentre + AcGeVector3d(10, 0, 0));
    // Emptied so that the count of three below covers the second layout alone.
    description->asked.clear();
    description->updateLayout(description->layout, /*force=*/false);
    ASSERT_EQ(description->asked.size(), 3u);
    EXPECT_EQ(description->asked[0].first, linedCut);
}
