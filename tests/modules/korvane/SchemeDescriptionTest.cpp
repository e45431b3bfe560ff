// The description commands of the summary figure from scripted answers, on a
// summary laid out by hand: six texts (two segment texts, then the two texts
// of each of two oblique labels) and the two labels' leaders, so each pick
// point has a known selection marker.
#include "modules/korvane/SchemeDescription.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "host/db/AcDbLine.h"
#include "host/ed/AcEdInput.h"
#include "host/ed/SelectionSets.h"
#include "host/win/WinModule.h"
#include "host/win/WinWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Radians in one degree: multiply to turn degrees into radians, divide to turn radians back into
// the degrees that an angle prompt takes.
constexpr double kDegree = std::numbers::pi / 180.0;

/// Where each text is drawn (and picked): text i at (10 (i + 1), 50).
AcGePoint3d textPoint(int i) {
    // The texts stand 10 apart on the line y = 50, so text 0 is at (10, 50) and text 5 at (60,
    // 50), far enough apart for a point to single out one text.
    return {10.0 * (i + 1), 50.0, 0.0};
}

/// A point on the leader of label j (marker 10007 + j), away from its texts.
AcGePoint3d leaderPoint(int j) {
    // Halfway between a label's segmentStart and its corner as makeSummary lays them out: for
    // label 1 that is (305, 0), between (300, 0) and (310, 0). Moving the labels there means
    // moving this point too.
    return {205.0 + 100.0 * j, 0.0, 0.0};
}

// Puts one summary and one plain line into model space, and drives the commands by queueing
// answers that their prompts consume in order. A test queues its answers, calls the command, then
// reads the summary back through the helpers, each of which opens it for read and closes it on
// return. Table-driven tests call reset() before each case, as the commands change the summary.
class SchemeDescriptionTest : public KorvaneModuleTest {
protected:
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        // The module keeps the resource library loaded while it runs.
        resources = LoadLibraryW(L"OmRcConcrete.vxr");
        // The database takes over both new entities; from here on the fixture keeps only their ids
        // and opens them when needed.
        summaryId = appendToModelSpace(makeSummary());
        otherId = appendToModelSpace(new AcDbLine({0, -50, 0}, {100, -50, 0}));
    }
    /// A fresh summary in place of the one a case changed, and no answers left.
    void reset() {
        {
            // The old summary has to go, since the new one lies at the same coordinates and a pick
            // by point could otherwise meet either. Afterwards summaryId names a different entity,
            // so a summaryPick() built before reset() is stale, while point picks and otherId stay
            // valid.
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
            summary->erase();
        }
        summaryId = appendToModelSpace(makeSummary());
        hostScriptedAnswers().clear();
        hostSelectionSets().setCurrent({});
        takeDocumentKey();
    }
    void TearDown() override {
        // The keyword callback and the current selection set belong to the host rather than to
        // this fixture, so they are cleared here to keep one test's state out of the next.
        acedSSSetKwordCallbackPtr(nullptr);
        hostSelectionSets().setCurrent({});
        takeDocumentKey();
        FreeLibrary(resources);
        KorvaneModuleTest::TearDown();
    }

    /// Label j runs from (200 + 100 j, 0) to (200 + 100 j + 10, 10), at 45
    /// degrees, its leader turned along world X; its texts are 2 + 2j and
    /// 3 + 2j.
    static Korvane* makeSummary() {
        // The caller owns the returned object until it is appended to the database. The one bar
        // segment lies at y = -100, away from the texts, the labels and the other line, so no pick
        // point used here falls on it.
        auto* summary = new Korvane();
        summary->vertices = {{0, -100, 0}, {10, -100, 0}};
        summary->vertexKinds = {Korvane::kStraight, Korvane::kStraight};
        summary->bulges = {0, 0};
        summary->textHeight = 1.0;
        summary->textWidthFactor = 1.0;
        // The four text lists run in parallel and need one entry per text. The count of six must
        // cover the highest index the labels use, 3 + 2 * 1 = 5.
        for (int i = 0; i < 6; ++i) {
            summary->texts.push_back(std::to_wstring(100 + i));
            summary->textPositions.push_back(textPoint(i));
            summary->textDirections.push_back(AcGeVector3d::kXAxis);
            summary->textFlags.push_back(0);
        }
        for (int j = 0; j < 2; ++j) {
            const AcGePoint3d start(200.0 + 100.0 * j, 0, 0);
            auto label = std::make_unique<ObliqueLabel>();
            label->segmentStart = start;
            // The leader first runs 10 along X, the label's direction, and then 10 along Y to the
            // segment's end; the segment itself is the diagonal of that corner, hence its 45
            // degrees.
            label->corner = start + AcGeVector3d(10, 0, 0);
            label->segmentEnd = start + AcGeVector3d(10, 10, 0);
            label->firstTextIndex = 2 + 2 * j;
            label->secondTextIndex = 3 + 2 * j;
            label->segmentIndex = j;
            summary->obliqueLabels.push_back(std::move(label));
            // labelDirections pairs with obliqueLabels by index, so each label gets its direction
            // in the same pass.
            auto direction = std::make_unique<ObliqueLabelDirection>();
            direction->flags = ObliqueLabelDirection::kLabelled;
            direction->direction = AcGeVector3d::kXAxis;
            summary->labelDirections.push_back(std::move(direction));
        }
        return summary;
    }

    // Names the summary by its handle and gives no point, which suits prompts that only need the
    // entity. pickAt does the reverse: handle 0 names no entity, so the point alone decides what
    // is hit.
    EntityPick summaryPick() const { return EntityPick{summaryId.handle().asUInt64(), {}}; }
    static EntityPick pickAt(const AcGePoint3d& point) { return EntityPick{0, point}; }

    // Adds to whatever is already queued, so answers pushed beforehand are consumed first.
    // Messages are cleared just before the call, so messageTexts() afterwards shows only what this
    // command reported.
    void run(void (*command)(), std::initializer_list<ScriptedAnswer> answers) {
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        InProcessBaseModule::messages.clear();
        command();
    }

    // One entry per text flag, so comparing the whole vector checks how many texts are left as
    // well as which are hidden.
    std::vector<bool> hiddenTexts() const {
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
        std::vector<bool> hidden;
        for (const Adesk::Int32 flags : summary->textFlags)
            hidden.push_back((flags & Korvane::kTextHidden) != 0);
        return hidden;
    }

    std::size_t labelCount() const {
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
        return summary->obliqueLabels.size();
    }

    /// The direction of label j, or of the label left when one went.
    AcGeVector3d labelDirection(int j) const {
        // The index is not checked beyond what the vector does: j must be below the number of
        // labels left.
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
        return summary->labelDirections[static_cast<std::size_t>(j)]->direction;
    }

    static std::vector<std::wstring> messageTexts() {
        std::vector<std::wstring> texts;
        for (const InProcessBaseModule::Message& message : InProcessBaseModule::messages)
            texts.push_back(message.text);
        return texts;
    }

    AcDbObjectId summaryId;
    AcDbObjectId otherId;
    HMODULE resources = nullptr;
};

const std::wstring kNotAText = L"The object picked is not a text of this summary.";

// Covers how picks are gathered: they take effect together when Enter ends the prompt, a repeated
// pick does not toggle the text back, and a cancel drops them all. A pick that is not a text gives
// a message and the prompt goes on.
TEST_F(SchemeDescriptionTest, PickedTextsToggleOnceAndTypedInputHidesAll) {
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> texts; // after the summary pick
        std::vector<bool> hidden;
        std::vector<std::wstring> messages;
        /// A cancel gives the command up: the summary draws its hidden
        /// texts as it did before.
        bool isGivenUp = false;
    };
    const std::vector<bool> none(6, false);
    const Case cases[] = {
        {"one text picked twice toggles once",
         {pickAt(textPoint(1)), pickAt(textPoint(1)), EmptyAnswer{}},
         {false, true, false, false, false, false},
         {}},
        {"the first and the last marker of the range",
         {pickAt(textPoint(0)), pickAt(textPoint(5)), EmptyAnswer{}},
         {true, false, false, false, false, true},
         {}},
        {"a cancel after picks toggles nothing",
         {pickAt(textPoint(0)), pickAt(textPoint(5)), CancelAnswer{}},
         none,
         {},
         /*isGivenUp=*/true},
        {"typed input at the first prompt hides all",
         {KeywordAnswer{L"x"}},
         std::vector<bool>(6, true),
         {}},
        {"Enter at the first prompt changes nothing", {EmptyAnswer{}}, none, {}},
        {"another entity is no text",
         {EntityPick{otherId.handle().asUInt64(), {}}, EmptyAnswer{}},
         none,
         {kNotAText}},
        {"a label's leader marker lies past the texts",
         {pickAt(leaderPoint(0)), EmptyAnswer{}},
         none,
         {kNotAText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        bool drewHidden = false;
        {
            // The value is read from the fresh summary, as a cancelled command must leave it as
            // found. The inner scope closes the summary before the command runs, because an object
            // still open for read cannot be opened for write.
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
            drewHidden = summary->showHiddenTexts;
        }
        // Another entity at the summary prompt is passed over silently.
        hostScriptedAnswers().push(EntityPick{otherId.handle().asUInt64(), {}});
        hostScriptedAnswers().push(summaryPick());
        for (const ScriptedAnswer& answer : c.texts)
            hostScriptedAnswers().push(answer);
        run(SchemeDesc, {});
        EXPECT_EQ(hiddenTexts(), c.hidden);
        EXPECT_EQ(messageTexts(), c.messages);
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
        // After a normal end the flag must be off whatever it was before; only a cancelled case
        // expects the earlier value.
        EXPECT_EQ(summary->showHiddenTexts, c.isGivenUp && drewHidden);
        EXPECT_FALSE(summary->isHighlighted());
        EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    }
}

// The second run works on the summary the first one left with all six texts hidden. Picking text 2
// at (30, 50) succeeds only if hidden texts are drawn during the command, and the toggle then
// shows that text again.
TEST_F(SchemeDescriptionTest, HiddenTextsCanBePickedAndShownAgain) {
    run(SchemeDesc, {summaryPick(), KeywordAnswer{L"x"}});
    ASSERT_EQ(hiddenTexts(), std::vector<bool>(6, true));
    run(SchemeDesc, {summaryPick(), pickAt(textPoint(2)), EmptyAnswer{}});
    EXPECT_EQ(hiddenTexts(), (std::vector<bool>{true, true, false, true, true, true}));
}

TEST_F(SchemeDescriptionTest, TheSummaryIsHighlightedAndDrawsHiddenTextsWhileTextsArePicked) {
    /// Answers Enter at the text prompt, noting the summary's state then.
    struct Probe : ScriptedAnswers::Source {
        std::optional<ScriptedAnswer> answer(const ScriptedAnswers::Request&) override {
            // Opening for read here also requires that the command does not hold the summary open
            // for write while it waits at the prompt.
            AcDbObjectPointer<Korvane> open(id, AcDb::kForRead);
            highlighted = open->isHighlighted();
            drawsHidden = open->showHiddenTexts;
            return EmptyAnswer{};
        }
        AcDbObjectId id;
        bool highlighted = false;
        bool drawsHidden = false;
    } probe;
    probe.id = summaryId;
    {
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
        // Starting from false makes both checks meaningful: the probe can see true only if the
        // command switched it on, and false at the end shows it was switched back.
        summary->showHiddenTexts = false;
    }
    hostScriptedAnswers().push(summaryPick());
    // The queued pick serves the summary prompt and the probe the text prompt after it. The source
    // is set by address, so it must be taken out again before probe goes out of scope.
    hostScriptedAnswers().setSource(&probe);
    SchemeDesc();
    hostScriptedAnswers().setSource(nullptr);
    EXPECT_TRUE(probe.highlighted);
    EXPECT_TRUE(probe.drawsHidden);
    AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForRead);
    EXPECT_FALSE(summary->isHighlighted());
    EXPECT_FALSE(summary->showHiddenTexts);
}

// The typed angle counts from UCS X and the stored direction is in world coordinates. With UCS X
// on world Y, 0 degrees gives (0, 1) and 90 degrees gives UCS Y, which is (-1, 0). The origin at
// (5, 5) must not shift a direction.
TEST_F(SchemeDescriptionTest, AllLabelsTakeTheAngleInTheUcs) {
    struct Case {
        const char* name;
        ScriptedAnswer angle;
        AcGeVector3d direction;
    };
    const Case cases[] = {
        {"Enter: along UCS X", std::wstring(), AcGeVector3d(0, 1, 0)},
        {"90 degrees from UCS X", std::wstring(L"90"), AcGeVector3d(-1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The UCS turned a quarter turn about Z: its X is world Y.
        ASSERT_EQ(drawing.db.setUcs({5, 5, 0}, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis),
                  Acad::eOk);
        run(ObliqueDesc, {SelectionAnswer{{summaryPick()}}, c.angle});
        EXPECT_TRUE(labelDirection(0).isEqualTo(c.direction));
        EXPECT_TRUE(labelDirection(1).isEqualTo(c.direction));
        EXPECT_EQ(labelCount(), 2u);
    }
}

// The first selection holds only the line, so the command reports it and takes the second one. The
// 30 degrees then give the direction (0.866, 0.5).
TEST_F(SchemeDescriptionTest, ASelectionWithoutSummariesIsAskedAgain) {
    run(ObliqueDesc, {SelectionAnswer{{EntityPick{otherId.handle().asUInt64(), {}}}},
                      SelectionAnswer{{summaryPick()}}, std::wstring(L"30")});
    EXPECT_EQ(messageTexts(), std::vector<std::wstring>{L"No bar summary is selected."});
    EXPECT_TRUE(labelDirection(0).isEqualTo({std::cos(30 * kDegree), std::sin(30 * kDegree), 0}));
}

// Removing a label also removes its two texts, so six texts become four, or two when both labels
// go. Either label may be named by one of its texts or by its leader.
TEST_F(SchemeDescriptionTest, RemovalTakesThePickedLabelsOrAllOfThem) {
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> removal;
        std::size_t labelsLeft;
        std::vector<bool> textsLeftHidden; // the hidden bits of the texts left
    };
    const Case cases[] = {
        {"by a text of the second label",
         {SelectionAnswer{{pickAt(textPoint(5))}}},
         1,
         {false, true, false, false}},
        {"by the leader of the first",
         {SelectionAnswer{{pickAt(leaderPoint(0))}}},
         1,
         {false, true, false, false}},
        {"a segment text is no label",
         {SelectionAnswer{{pickAt(textPoint(0))}}},
         2,
         {false, true, false, false, false, false}},
        {"a keyword removes all", {KeywordAnswer{L"All"}}, 0, {false, true}},
        {"Enter removes none", {EmptyAnswer{}}, 2, {false, true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        {
            AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
            // Text 1 is a segment text and survives every case, so its hidden bit must still be at
            // index 1 once the label texts behind it are gone.
            summary->textFlags[1] = Korvane::kTextHidden;
        }
        std::vector<ScriptedAnswer> answers = {SelectionAnswer{{summaryPick()}},
                                               std::wstring(L"Remove")};
        answers.insert(answers.end(), c.removal.begin(), c.removal.end());
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        ObliqueDesc();
        EXPECT_EQ(labelCount(), c.labelsLeft);
        EXPECT_EQ(hiddenTexts(), c.textsLeftHidden);
        EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    }
}

// The typed angle stands for a pair of perpendicular directions, and the side point chooses
// between them. For 100 degrees the pair is 100 and 10; against the segment's 45 degrees the first
// lies to the left and the second to the right. For 0 degrees the left one is 90, hence (0, 1).
TEST_F(SchemeDescriptionTest, AKeywordAtTheSelectionTurnsOneLabel) {
    // The second label's segment runs from (300, 0) to (310, 10), at 45
    // degrees; its direction is world X.
    const auto at = [](double radians) {
        return AcGeVector3d(std::cos(radians), std::sin(radians), 0);
    };
    const AcGePoint3d left(300, 10, 0);
    const AcGePoint3d right(310, 0, 0);
    // The two angles lie on either side of 135 degrees: 0.005 rad is about 0.286 degrees, so they
    // are typed as roughly 135.286 and 134.714. After the refusal the angle is asked for again,
    // and the case then goes on with 100.
    const double justRefused = (45 + 90) * kDegree + 0.005;
    const double justTaken = (45 + 90) * kDegree - 0.005;
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> answers; // after the label pick
        std::size_t labels;
        AcGeVector3d direction; // of the second label
        std::vector<std::wstring> messages;
    };
    const Case cases[] = {
        {"left of the segment: u", {std::wstring(L"100"), left}, 2, at(100 * kDegree), {}},
        // v = (-sin, cos) points away from the segment's way: turned.
        {"right of the segment: v", {std::wstring(L"100"), right}, 2, at(10 * kDegree), {}},
        {"Enter keeps the label's angle", {std::wstring(), right}, 2, {1, 0, 0}, {}},
        {"a keyword removes the label", {std::wstring(L"Remove")}, 1, {1, 0, 0}, {}},
        {"0.005 rad more than 90 degrees off is refused",
         {std::to_wstring(justRefused / kDegree), std::wstring(L"100"), left},
         2,
         at(100 * kDegree),
         {L"The direction runs along or across the segment."}},
        {"0.005 rad less than 90 degrees off is taken",
         {std::to_wstring(justTaken / kDegree), left},
         2,
         at(justTaken),
         {}},
        // Measured against the segment, not the leader's first leg (along
        // the label's direction), an angle along world X is taken.
        {"the label's own direction is taken", {std::wstring(L"0"), left}, 2, {0, 1, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The miss adds no message, since cases without a refusal expect none. Text 4 is the first
        // text of the second label, so the answers that follow concern label 1.
        std::vector<ScriptedAnswer> answers = {
            KeywordAnswer{L"Label"},
            pickAt({0, -60, 0}), // a miss: asked again
            pickAt(textPoint(4)),
        };
        answers.insert(answers.end(), c.answers.begin(), c.answers.end());
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        InProcessBaseModule::messages.clear();
        ObliqueDesc();
        EXPECT_EQ(labelCount(), c.labels);
        // Index 1 means the second label only while both are there, so the direction is not read
        // after a removal. The bound of 1e-6 leaves room for std::to_wstring, which writes the
        // typed angle with just six decimals.
        if (c.labels == 2) {
            EXPECT_LT((labelDirection(1) - c.direction).length(), 1e-6)
                << labelDirection(1).x << "," << labelDirection(1).y;
        }
        // The first label must keep its direction in every case, including the one that removes
        // its neighbour.
        EXPECT_TRUE(labelDirection(0).isEqualTo({1, 0, 0}));
        EXPECT_EQ(messageTexts(), c.messages);
        EXPECT_TRUE(hostScriptedAnswers().allAnswered());
    }
}

} // namespace
