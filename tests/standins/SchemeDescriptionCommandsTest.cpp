// The description commands of the summary figure run from a script with the
// real modules, on a summary of a bar with an oblique segment: OMRCSCHEMEDESC
// hides the segment texts picked on the summary, OMRCOBLIQUEDESC sets and
// removes the directions of its oblique labels.
#include "tests/standins/ExtractedSummaries.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/ScriptSession.h"
#include "tests/support/TempFolder.h"

#include "host/db/AcDbEntity.h"
#include "host/ed/Transcript.h"
#include "host/gi/AcGiTextStyle.h"
#include "host/gi/RecordingDraw.h"
#include "host/rx/AcRxDynamicLinker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace omrc::test;

class SchemeDescriptionCommandsTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        for (const ACHAR* module : {L"OmRcBar.arx", L"OmRcFormwork.arx", L"Korvane.arx"})
            ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false)) << module;
        const Run made = runScript(L"SETVAR MEASUREMENT 1\n"
                                   L"OMRCUNITS 1000\n"
                                   L"PLINE 8000,-1600 8400,-1600 8400,-1200 \"\"\n"
                                   L"LINE 8000,-1600 8000,-1200 \"\"\n"
                                   L"LINE 8000,-1200 8400,-1200 \"\"\n"
                                   L"OMRCCUT C-C 1 [8200,-1600 8000,-1400 8200,-1200]\n"
                                   L"OMRCFORMWORK 3000 Column [8200,-1600]\n"
                                   L"OMRCBAR 12 10 0,400 0,0 300,300 \"\"\n"
                                   L"OMRCPLACE 10 8050,-1250 8050,-1251\n" +
                                   extractSummariesLine({{L"10", L"8000,1500", L"8000,1000"}}));
        ASSERT_TRUE(made.isOk) << made.diagnostic;
        const std::vector<AcDbObjectId> summaries = modelSpaceEntitiesOf(L"Korvane");
        ASSERT_EQ(summaries.size(), 1u);
        summaryId = summaries.front();
    }
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// Where the summary draws each text and leader, by selection marker:
    /// a text at its position, a leader at the middle of its first leg.
    std::map<Adesk::LongPtr, AcGePoint3d> drawnItems() const {
        AcDbEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, summaryId, AcDb::kForRead), Acad::eOk);
        RecordingDraw draw;
        draw.draw(entity);
        entity->close();
        std::map<Adesk::LongPtr, AcGePoint3d> items;
        for (const RecordedPrimitive& primitive : draw.primitives()) {
            const Adesk::LongPtr marker = primitive.traits.selectionMarker;
            const std::vector<AcGePoint3d> points = primitive.worldPoints();
            if (marker <= 10000 || points.empty())
                continue;
            if (primitive.kind == RecordedKind::polyline && points.size() >= 2)
                items[marker] = points[0] + (points[1] - points[0]) / 2.0;
            else
                items[marker] = points[0];
        }
        return items;
    }

    /// The texts the summary draws, in drawing order.
    std::vector<std::wstring> drawnTexts() const {
        AcDbEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, summaryId, AcDb::kForRead), Acad::eOk);
        RecordingDraw draw;
        draw.draw(entity);
        entity->close();
        std::vector<std::wstring> texts;
        for (const RecordedPrimitive* text : draw.primitivesOfKind(RecordedKind::textWithStyle))
            texts.push_back(text->text().string);
        return texts;
    }

    /// The whole drawing as DXF text to compare.
    std::string savedDxf() { return comparableDxf(*db(), folder.path() / "drawing.dxf"); }

    AcDbObjectId summaryId;
    TempFolder folder;
};

/// A point as a script types it.
std::wstring typed(const AcGePoint3d& point) {
    return std::to_wstring(point.x) + L"," + std::to_wstring(point.y);
}

// The summary's figure: its texts carry the markers 10001 to 10004 (10003
// the length of the straight leg) and the leader of its oblique label 10005.
// A bar of 12 is thinner than the summary's thick bar (32), so its sharp
// bend has no text of its own.
constexpr Adesk::LongPtr kLegText = 10003;
constexpr Adesk::LongPtr kLeader = 10005;

TEST_F(SchemeDescriptionCommandsTest, SchemeDescHidesThePickedTextAndShowsItAgain) {
    const std::map<Adesk::LongPtr, AcGePoint3d> before = drawnItems();
    ASSERT_EQ(before.size(), 5u);
    ASSERT_TRUE(before.contains(kLegText));
    const std::wstring leg = typed(before.at(kLegText));
    const std::wstring summary = handlePick(summaryId);

    hostTranscript().clear();
    const Run hidden =
        runScript(L"OMRCSCHEMEDESC " + summary + L" " + leg + L" " + leg + L" \"\"\n");
    ASSERT_TRUE(hidden.isOk) << hidden.diagnostic;
    std::map<Adesk::LongPtr, AcGePoint3d> expected = before;
    expected.erase(kLegText);
    EXPECT_EQ(drawnItems(), expected) << "picked twice, toggled once";
    const std::wstring& said = hostTranscript().text();
    EXPECT_NE(said.find(L"Select the summary: "), std::wstring::npos);
    EXPECT_NE(said.find(L"Select a further text: "), std::wstring::npos);
    EXPECT_EQ(said.find(L"[message box"), std::wstring::npos);

    // A hidden text is drawn while the texts are picked, so it can be shown again.
    const Run shown = runScript(L"OMRCSCHEMEDESC " + summary + L" " + leg + L" \"\"\n");
    ASSERT_TRUE(shown.isOk) << shown.diagnostic;
    EXPECT_EQ(drawnItems(), before);

    // A later text prompt takes no typed text: the script stops there, and
    // the command given up leaves the summary as it was, the text picked
    // before it shown and the hidden texts no longer drawn.
    const Run refused = runScript(L"OMRCSCHEMEDESC " + summary + L" " + leg + L" all\n");
    EXPECT_FALSE(refused.isOk);
    EXPECT_NE(refused.diagnostic.find(L"is no answer"), std::wstring::npos) << refused.diagnostic;
    EXPECT_EQ(drawnItems(), before);

    // Text typed at the first text prompt hides every text.
    const Run all = runScript(L"OMRCSCHEMEDESC " + summary + L" all\n");
    ASSERT_TRUE(all.isOk) << all.diagnostic;
    EXPECT_EQ(drawnItems(), (std::map<Adesk::LongPtr, AcGePoint3d>{{kLeader, before.at(kLeader)}}));
}

// Given up at a text prompt, after a text was picked, the command leaves the
// drawing as it was: no hidden bit toggled, and the summary's hidden texts
// drawn or not as before (a new summary draws them).
TEST_F(SchemeDescriptionCommandsTest, SchemeDescGivenUpAtATextLeavesTheSummaryAsItWas) {
    const std::map<Adesk::LongPtr, AcGePoint3d> items = drawnItems();
    ASSERT_TRUE(items.contains(kLegText));
    ASSERT_TRUE(items.contains(kLeader));
    const std::wstring leg = typed(items.at(kLegText));
    const struct {
        const char* name;
        std::wstring answers;
    } cases[] = {
        {"a pick that finds nothing", leg + L" -90000,-90000"},
        {"the box of a pick that is no text left unanswered",
         leg + L" " + typed(items.at(kLeader))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = savedDxf();
        const Run run =
            runScript(L"OMRCSCHEMEDESC " + handlePick(summaryId) + L" " + c.answers + L"\n");
        EXPECT_FALSE(run.isOk) << "the script stops at the answer refused";
        EXPECT_EQ(savedDxf(), before);
    }
}

// A text of the figure is picked anywhere in its box, whatever the drawing's
// scale makes of its size (its height set anew at each scale): its middle and each corner, a
// twentieth of its size inside, hide it, and a pick of the same point shows it again.
TEST_F(SchemeDescriptionCommandsTest, SchemeDescPicksATextAnywhereInItsBoxAtEveryScale) {
    const std::wstring summary = handlePick(summaryId);
    for (const int scale : {1, 20, 25, 100}) {
        SCOPED_TRACE(scale);
        const Run scaled = runScript(L"OMRCSCALE " + std::to_wstring(scale) +
                                     L"\nOMRCEDITSUMMARY [" + summary + L"] textHeight=0.0025 1\n");
        ASSERT_TRUE(scaled.isOk) << scaled.diagnostic;
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, summaryId, AcDb::kForRead), Acad::eOk);
        RecordingDraw draw;
        draw.draw(entity);
        entity->close();
        const RecordedPrimitive* leg = nullptr;
        for (const RecordedPrimitive* text : draw.primitivesOfKind(RecordedKind::textWithStyle))
            if (text->traits.selectionMarker == kLegText)
                leg = text;
        ASSERT_NE(leg, nullptr);
        // The box from the baseline up by the text's height, along its
        // direction by its width.
        const RecordedText& text = leg->text();
        const AcGePoint2d size = text.textStyle.extents(text.string.c_str(), Adesk::kTrue, -1,
                                                        text.raw ? Adesk::kTrue : Adesk::kFalse);
        const AcGeVector3d along = text.direction.normal() * size.x;
        const AcGeVector3d up =
            AcGeVector3d::kZAxis.crossProduct(along).normal() * text.textStyle.textSize();
        ASSERT_NEAR(up.length(), 2.5 * scale, 1e-6) << "2.5 mm on paper at the scale";
        const AcGePoint3d base = leg->worldPoints().front();
        for (const auto& [a, u] :
             {std::pair{0.5, 0.5}, {0.05, 0.05}, {0.95, 0.05}, {0.95, 0.95}, {0.05, 0.95}}) {
            SCOPED_TRACE(std::to_string(a) + " along, " + std::to_string(u) + " up");
            const std::wstring point = typed(base + along * a + up * u);
            const Run hidden = runScript(L"OMRCSCHEMEDESC " + summary + L" " + point + L" \"\"\n");
            ASSERT_TRUE(hidden.isOk) << hidden.diagnostic;
            EXPECT_FALSE(drawnItems().contains(kLegText));
            const Run shown = runScript(L"OMRCSCHEMEDESC " + summary + L" " + point + L" \"\"\n");
            ASSERT_TRUE(shown.isOk) << shown.diagnostic;
            EXPECT_TRUE(drawnItems().contains(kLegText));
        }
    }
}

TEST_F(SchemeDescriptionCommandsTest, ObliqueDescTurnsOrRemovesTheLabels) {
    const std::map<Adesk::LongPtr, AcGePoint3d> before = drawnItems();
    ASSERT_TRUE(before.contains(kLeader));
    const std::wstring summary = handlePick(summaryId);
    const AcDbObjectId formwork = modelSpaceEntities().front();

    // A selection without a summary is refused (its message box answered
    // 1) and asked again.
    hostTranscript().clear();
    const Run turned =
        runScript(L"OMRCOBLIQUEDESC [" + handlePick(formwork) + L"] 1 [" + summary + L"] 90\n");
    ASSERT_TRUE(turned.isOk) << turned.diagnostic;
    const std::wstring& said = hostTranscript().text();
    EXPECT_NE(said.find(L"No bar summary is selected."), std::wstring::npos);
    EXPECT_NE(said.find(L"Direction angle of all labels [Remove]: "), std::wstring::npos);
    const std::map<Adesk::LongPtr, AcGePoint3d> after = drawnItems();
    ASSERT_TRUE(after.contains(kLeader));
    EXPECT_FALSE(after.at(kLeader).isEqualTo(before.at(kLeader))) << "the leader turned";

    // The label picked after the keyword at the selection, removed by a
    // keyword at its angle.
    const Run removed =
        runScript(L"OMRCOBLIQUEDESC Label " + typed(after.at(kLeader)) + L" Remove\n");
    ASSERT_TRUE(removed.isOk) << removed.diagnostic;
    EXPECT_FALSE(drawnItems().contains(kLeader));
}

// An angle beyond a full turn cannot be meant, and a word other than the
// keyword is no angle: each is refused in words, the script stops there and
// the labels stay as they are.
TEST_F(SchemeDescriptionCommandsTest, ObliqueDescRefusesAnAngleBeyondAFullTurnOrAWord) {
    const std::map<Adesk::LongPtr, AcGePoint3d> before = drawnItems();
    const struct {
        const wchar_t* answer;
        std::wstring refusal;
    } cases[] = {
        {L"1e308", L"Invalid angle: at most a full turn either way; nothing is changed"},
        {L"NaN", L"Invalid number: \"NaN\" is not finite"},
        {L"xyz", L"Invalid angle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer, c.answer + std::wcslen(c.answer)));
        hostTranscript().clear();
        const Run run =
            runScript(L"OMRCOBLIQUEDESC [" + handlePick(summaryId) + L"] " + c.answer +
                      L"\nOMRCOBLIQUEDESC [" + handlePick(summaryId) + L"] Remove All\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: " + c.refusal);
        EXPECT_NE(hostTranscript().text().find(L"*" + c.refusal + L"*"), std::wstring::npos);
        EXPECT_EQ(drawnItems(), before) << "no label is removed";
    }
}

// A direction along the 45 degree leg cannot dimension it, and the straight
// leg carries no label: the figure stays as it was, the 45 degree leg with its
// projections and the straight leg with its own length.
TEST_F(SchemeDescriptionCommandsTest, ObliqueDescAlongTheObliqueLegChangesNoLeg) {
    const std::map<Adesk::LongPtr, AcGePoint3d> before = drawnItems();
    const std::vector<std::wstring> texts = drawnTexts();
    ASSERT_EQ(std::count(texts.begin(), texts.end(), L"300"), 2) << "the projections";
    ASSERT_EQ(std::count(texts.begin(), texts.end(), L"400"), 1) << "the straight leg";

    const Run run = runScript(L"OMRCOBLIQUEDESC [" + handlePick(summaryId) + L"] 45\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    EXPECT_EQ(drawnTexts(), texts);
    EXPECT_EQ(drawnItems(), before);
}

TEST_F(SchemeDescriptionCommandsTest, ObliqueDescRemovesAllLabelsOnAKeywordInTheRemoval) {
    const Run removed = runScript(L"OMRCOBLIQUEDESC [" + handlePick(summaryId) + L"] Remove All\n");
    ASSERT_TRUE(removed.isOk) << removed.diagnostic;
    EXPECT_FALSE(drawnItems().contains(kLeader));
}

// A figure reads in the unit of its label: a label template whose length is
// in centimetres ("&L4") writes the figure's lengths in centimetres too, the
// oblique leg's projections among them, and "&L1" writes them in
// millimetres again.
TEST_F(SchemeDescriptionCommandsTest, TheFiguresTextsReadInTheUnitOfItsLabel) {
    const struct {
        const char* name;
        const wchar_t* labelTemplate;
        const wchar_t* leg;
        const wchar_t* projection;
    } cases[] = {
        {"centimetres", L"&N&P&S&D1/&L4 - &T ks", L"40", L"30"},
        {"millimetres", L"&N&P&S&D1/&L1 - &T ks", L"400", L"300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run edited = runScript(L"OMRCEDITSUMMARY [" + handlePick(summaryId) +
                                     L"] \"mainLabelTemplate=" + c.labelTemplate + L"\" 1\n");
        ASSERT_TRUE(edited.isOk) << edited.diagnostic;
        const std::vector<std::wstring> texts = drawnTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), c.projection), 2)
            << testing::PrintToString(texts);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), c.leg), 1)
            << testing::PrintToString(texts);
    }
}

} // namespace
