// A summary drawn on the recording draw, listed and exploded: the outline of
// the bar's width, the texts with their selection markers, items and labels
// in their order.
#include "summary/Korvane.h"

#include "summary/SummaryArcRecord.h"
#include "tests/support/PlacementDrawing.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbText.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;
using ::testing::HasSubstr;

/// A summary not in a drawing with an L outline, three texts (the second
/// hidden), an arc dimension item, an arc record and one oblique label.
std::unique_ptr<Korvane> makeFigure() {
    // The vertex lists need one entry per vertex and the text lists one per text, as they are read
    // side by side by index. Tests change single fields of the finished figure.
    auto summary = std::make_unique<Korvane>();
    summary->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    // The last vertex starts no segment and so has a kind of its own.
    summary->vertexKinds = {Korvane::kStraight, Korvane::kStraight, Korvane::kLastVertex};
    summary->bulges = {0, 0, 0};
    summary->texts = {L"a", L"b", L"c"};
    summary->textPositions = {{0.5, 0.1, 0}, {1.1, 0.5, 0}, {2, 2, 0}};
    summary->textDirections = {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis};
    summary->textFlags = {0, Korvane::kTextHidden, 0};
    // The new entries are null pointers, which means that no text has a transform of its own.
    summary->textMatrices.resize(3);
    summary->showHiddenTexts = false;
    summary->textHeight = 0.1;
    summary->textWidthFactor = 1.0;
    // The explode test looks for this colour on the text it gets back.
    summary->itemColor = 3;
    auto item = std::make_unique<DimensionItem>();
    item->firstPoint = AcGePoint3d(0, 0, 0);
    item->secondPoint = AcGePoint3d(1, 0, 0);
    item->linePoint = AcGePoint3d(0.5, 0.5, 0);
    item->setOffsetOnce(0.1);
    summary->arcDimensions.push_back(std::move(item));
    AcGePoint3d position;
    AcGeVector3d direction;
    // A bulge is the tangent of a quarter of the arc's angle, so 1.0 over the chord from 0 to 2 is
    // a half circle of radius 1. The position and direction outputs are required by the call but
    // not used here.
    summary->arcRecords.push_back(createArcItem({0, 0, 0}, {2, 0, 0}, /*bulge=*/1.0, /*width=*/0.0,
                                                /*textWidth=*/0.2, /*textHeight=*/0.1, /*gap=*/0.05,
                                                &position, &direction));
    auto label = std::make_unique<ObliqueLabel>();
    label->segmentStart = AcGePoint3d(0, 0, 0);
    label->corner = AcGePoint3d(1, 0, 0);
    label->segmentEnd = AcGePoint3d(1, 1, 0);
    summary->obliqueLabels.push_back(std::move(label));
    return summary;
}

TEST(KorvaneDrawing, TextsKeepTheirMarkersWhenHiddenAndLabelsFollowThemAll) {
    struct Case {
        const char* name;
        bool showHidden;
        std::vector<std::wstring> drawn;
    } cases[] = {
        {"hidden texts left out", false, {L"a", L"c"}},
        {"hidden texts shown", true, {L"a", L"b", L"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Korvane> summary = makeFigure();
        summary->showHiddenTexts = c.showHidden;
        RecordingDraw draw;
        draw.draw(summary.get());
        const std::vector<Adesk::LongPtr> markers(draw.markers().begin(), draw.markers().end());
        // 10000 is the outline, 10001 to 10003 are the three texts and 10004 is the label, after a
        // reset to 0. The hidden text keeps 10002 in both cases, so a marker stands for the same
        // text whether or not hidden texts are shown.
        EXPECT_EQ(markers, (std::vector<Adesk::LongPtr>{10000, 10001, 10002, 10003, 0, 10004}));
        std::vector<std::wstring> drawn;
        // Primitives without a string are skipped. The expected lists hold just the figure's
        // texts, so the item, the arc record and the label must add no text of their own.
        for (const RecordedPrimitive& primitive : draw.primitives())
            if (!primitive.text().string.empty())
                drawn.push_back(primitive.text().string);
        EXPECT_EQ(drawn, c.drawn);
        const auto outlines = draw.primitivesOfKind(RecordedKind::pline);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(outlines[0]->points.size(), 3u);
    }
}

TEST(KorvaneDrawing, OneVertexDrawsOnlyTheOutlineMarker) {
    std::unique_ptr<Korvane> summary = makeFigure();
    // One vertex makes no segment. The texts, items and labels are still filled in, yet none of
    // them may be drawn; the outline's marker is set before drawing stops.
    summary->vertices.resize(1);
    RecordingDraw draw;
    draw.draw(summary.get());
    EXPECT_TRUE(draw.primitives().empty());
    EXPECT_EQ(std::vector<Adesk::LongPtr>(draw.markers().begin(), draw.markers().end()),
              std::vector<Adesk::LongPtr>{10000});
}

TEST(KorvaneDrawing, ExplodeGivesOutlineTextsItemsRecordsAndLeadersInOrder) {
    std::unique_ptr<Korvane> summary = makeFigure();
    // A text turned to nothing by its transform is drawn but not exploded.
    summary->textMatrices[2] = std::make_unique<AcGeMatrix3d>(AcGeMatrix3d::scaling(0.0));
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(summary->explode(pieces), Acad::eOk);
    std::vector<std::wstring> kinds;
    for (void* piece : pieces) {
        auto* entity = static_cast<AcDbEntity*>(piece);
        kinds.push_back(entity->isA()->name());
        // The cast gives null for other classes. Text b is hidden and c is scaled to nothing, so a
        // is the one text that can appear.
        if (auto* text = AcDbText::cast(entity)) {
            EXPECT_EQ(std::wstring(text->textStringConst()), L"a");
            EXPECT_EQ(text->colorIndex(), 3);
        }
    }
    // One outline, one text, two strokes, at least one arc piece and one leader make six. The
    // number of arc pieces is left open, which is why the leader is looked up from the end.
    ASSERT_GE(kinds.size(), 6u);
    EXPECT_EQ(kinds[0], L"AcDbPolyline"); // outline
    EXPECT_EQ(kinds[1], L"AcDbText");     // the one shown text with a direction
    EXPECT_EQ(kinds[2], L"AcDbPolyline"); // the dimension item's two strokes
    EXPECT_EQ(kinds[3], L"AcDbPolyline");
    EXPECT_NE(kinds[4], L"AcDbText");         // the arc record's pieces
    EXPECT_EQ(kinds.back(), L"AcDbPolyline"); // the leader, last
    // The leader runs through the label's segment start, corner and segment end, hence three
    // vertices.
    EXPECT_EQ(static_cast<AcDbPolyline*>(pieces[pieces.length() - 1])->numVerts(), 3u);
    // The exploded entities belong to the caller and are in no database, so the test must delete
    // them.
    for (void* piece : pieces)
        delete static_cast<AcDbEntity*>(piece);

    RecordingDraw draw;
    draw.draw(summary.get());
    int texts = 0;
    for (const RecordedPrimitive& primitive : draw.primitives())
        texts += primitive.text().string.empty() ? 0 : 1;
    // Texts a and c: the zero scale keeps c out of the exploded pieces but not out of the drawing.
    EXPECT_EQ(texts, 2);
}

TEST(KorvaneDrawing, AHiddenDefinitionDrawsNothingAfterItsUpdate) {
    // The classes must be registered before objects of them are added to the drawing and opened by
    // class.
    registerBarClasses();
    PlacementDrawing drawing;
    auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}});
    definition->diameter = 0.01;
    definition->item = std::wstring(L"12");
    definition->name = std::wstring(L"Stirrup");
    definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
    definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
    // Hidden after its geometry is built, so the summary can still take vertices from it.
    definition->shown = false;
    const AcDbObjectId bar = drawing.addDefinition(std::move(definition));
    const AcDbObjectId formwork = drawing.addFormwork(1.0);
    const AcDbObjectId placement = drawing.addPlacement(bar, drawing.addCut(formwork));
    // Plain new, because the database owns the summary once it is appended; the test goes on with
    // its id.
    auto* summary = new Korvane();
    summary->definitionId = bar;
    summary->formworkIds.append(formwork);
    summary->referenceIds.append(placement);
    // Asks for an update that the draw call below must carry out.
    summary->updateFlags = Korvane::kUpdateGeometry;
    const AcDbObjectId summaryId = appendToModelSpace(summary);

    // Opened for read, as for ordinary drawing; the update must work in this state too.
    AcDbObjectPointer<Korvane> open(summaryId, AcDb::kForRead);
    RecordingDraw draw;
    draw.draw(open.object());
    EXPECT_TRUE(draw.primitives().empty());
    EXPECT_EQ(open->updateFlags, 0u);
    // The two vertices come from the definition's straight bar. With the cleared flags they show
    // that the update ran and that nothing was drawn because the definition is hidden.
    EXPECT_EQ(open->vertices.size(), 2u);

    // The listing: fourteen blanks, the item as a number, the name.
    struct Case {
        // An item that is no number is listed as 0, so "A" gives 0 while "12" gives 12.
        const ACHAR* item;
        const ACHAR* line;
    } cases[] = {{L"12", L"\n               Item : 12     Name : Stirrup\n"},
                 {L"A", L"\n               Item : 0     Name : Stirrup\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        {
            // The inner block closes the definition again before list() runs, since it is open for
            // write here.
            AcDbObjectPointer<OmRcBarDefinition> changed(bar, AcDb::kForWrite);
            changed->item = std::wstring(c.item);
        }
        // The transcript gathers output, so a line from the case before could otherwise satisfy
        // the search.
        hostTranscript().clear();
        open->list();
        EXPECT_THAT(hostTranscript().text(), HasSubstr(c.line));
        EXPECT_THAT(hostTranscript().text(), HasSubstr(L"Diameter : 0.0100     Length : "));
    }
}

TEST(KorvaneDrawing, TheOutlineHasTheBarsWidthOnlyWhenAsked) {
    for (bool width : {false, true}) {
        SCOPED_TRACE(width);
        std::unique_ptr<Korvane> summary = makeFigure();
        summary->drawBarWidth = width;
        summary->barDiameter = 0.02;
        // The scale separates the bar's own diameter from its drawn width: 0.02 times 2 gives the
        // 0.04 expected below.
        summary->placement = AcGeMatrix3d::scaling(2.0);
        RecordingDraw draw;
        draw.draw(summary.get());
        const auto outlines = draw.primitivesOfKind(RecordedKind::pline);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_DOUBLE_EQ(outlines[0]->pline().startWidths.at(0), width ? 0.04 : 0.0);
        AcDbVoidPtrArray pieces;
        ASSERT_EQ(summary->explode(pieces), Acad::eOk);
        // The outline is the first exploded piece, as the order test above establishes.
        auto* outline = static_cast<AcDbPolyline*>(pieces[0]);
        // Starts at a value no case expects, so a call that writes nothing fails the check.
        double constantWidth = -1.0;
        outline->getConstantWidth(constantWidth);
        EXPECT_DOUBLE_EQ(constantWidth, width ? 0.04 : 0.0);
        for (void* piece : pieces)
            delete static_cast<AcDbEntity*>(piece);
    }
}

} // namespace
