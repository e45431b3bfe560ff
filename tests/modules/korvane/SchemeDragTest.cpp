// The extracted summary's drag from scripted answers: the summary follows its
// end vertex (or the ortho guide through its source cut), the description is
// dragged and turned, and only a completed drag puts the summary into the
// drawing; "DBOX" and the failures leave the jig as the caller expects.
#include "modules/korvane/SchemeDrag.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "core/BoundedText.h"
#include "core/VxDataItemingBar.h"
#include "description/OmShBarDescription.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/win/ModuleTable.h"
#include "summary/SchemeGroup.h"
#include "summary/SummaryParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

namespace {

using namespace omrc::test;

// Test prompts. The jig is expected to put a carriage return before them, so the checks below look
// for "\rPlace the summary: ".
constexpr char16_t kSummaryPrompt[] = u"Place the summary: ";
constexpr char16_t kPointPrompt[] = u"Place the description: ";
// Has no colon because the jig goes on with " <" and the default angle; the check looks for
// "\rAngle of the description <".
constexpr char16_t kAnglePrompt[] = u"Angle of the description";

// Holds one bar definition and a jig wired to a group, parameters and item settings. A test
// scripts the user's answers, runs the drag and then reads the outcome from the jig, the group and
// the definition's summary list. The jig has plain pointers to its neighbours here, so they are
// declared before it and are destroyed after it.
class SchemeDragTest : public KorvaneModuleTest {
protected:
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        // "DASHED" comes from the host's linetype file in its support folder.
        useModules({L"OmRcLayerManager.arx", L"support"});
        // The drags in these tests make summaries of this one definition, so the state of its list
        // carries over from one drag to the next within a test.
        definition = fileBar(L"7");
        group.definitionId = definition;
        parameters.summaryDragPrompt = kSummaryPrompt;
        parameters.descriptionPointPrompt = kPointPrompt;
        parameters.descriptionAnglePrompt = kAnglePrompt;
        jig.group = &group;
        jig.parameters = &parameters;
        jig.itemSettings = &itemSettings;
    }
    void TearDown() override {
        // Runs even when a failed ASSERT ends a test early, so a replaced allocator can't leak
        // into the next test through the global hook.
        allocateDragDescription = savedAllocator;
        KorvaneModuleTest::TearDown();
    }

    // Queues the answers first, since the drag asks for them while it runs. Answers it doesn't
    // reach stay queued for the next drag, which is why tests with aborted drags clear the script
    // in between.
    int drag(std::initializer_list<ScriptedAnswer> answers) {
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        return dragExtractedScheme(&jig);
    }

    // Matches a part of the prompt, so a test may give just its beginning and leave out the
    // carriage return or the default value.
    bool wasAsked(std::wstring_view words) const {
        return std::ranges::any_of(hostScriptedAnswers().asked(), [words](const auto& q) {
            return q.text.find(words) != std::wstring::npos;
        });
    }

    /// The summaries of the definition, as its list holds them.
    AcDbObjectIdArray summariesOfDefinition() const {
        // A definition without a summary list counts as one with no summaries, so callers need no
        // null check.
        AcDbObjectPointer<OmRcBarDefinition> open(definition, AcDb::kForRead);
        return open->getSummaryIds() != nullptr ? *open->getSummaryIds() : AcDbObjectIdArray();
    }

    /// The summary's end vertex once its figure follows its placement.
    AcGePoint3d endPointOf(AcDbObjectId summaryId, bool first) const {
        // Needs write access because the rebuild changes the summary. Callers must not hold the
        // same summary open, so the tests call this before they open it for reading.
        AcDbObjectPointer<Korvane> summary(summaryId, AcDb::kForWrite);
        summary->rebuildGeometry();
        AcGePoint3d point;
        summary->getEndPoint(&point, first);
        return point;
    }

    AcDbObjectId definition;
    SchemeGroup group;
    SummaryParameters parameters;
    VxDataItemingBar itemSettings;
    VxDragScheme jig;
    // Taken when the fixture is constructed, before a test body can replace the hook.
    DragDescriptionAllocator savedAllocator = allocateDragDescription;
    TempFolder noModules;
};

TEST_F(SchemeDragTest, ACompletedDragAppendsTheSummaryByItsChosenEndAndTheDescriptionWhereDropped) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first);
        jig.startAtFirstVertex = first;
        // The two rounds use different points, 500 and 700 in x, so the second can't pass on the
        // first one's summary.
        const AcGePoint3d at(first ? 500 : 700, 300, 0);
        const AcGePoint3d described(at + AcGeVector3d(20, -20, 0));
        // One answer for each input in turn: the summary's point, the description's point, and
        // Enter for the angle.
        ASSERT_EQ(drag({at, described, EmptyAnswer{}}), 0);
        // After the append the drawing owns the summary, so the jig must have let go of it.
        EXPECT_EQ(jig.summary, nullptr);
        ASSERT_TRUE(group.summaryId.isValid());
        EXPECT_TRUE(summariesOfDefinition().contains(group.summaryId));
        EXPECT_TRUE(endPointOf(group.summaryId, first).isEqualTo(at));

        AcDbObjectPointer<Korvane> summary(group.summaryId, AcDb::kForRead);
        ASSERT_NE(summary->description, nullptr);
        EXPECT_TRUE(summary->description->position.isEqualTo(described));
        EXPECT_EQ(jig.currentAngle, jig.defaultAngle)
            << "Enter keeps the angle computed before the angle input";
        // Reset so that the validity check in the second round proves a newly written id, not the
        // one left from the first.
        group.summaryId = AcDbObjectId();
    }
    EXPECT_TRUE(wasAsked(L"\rPlace the summary: "));
    EXPECT_TRUE(wasAsked(L"\rPlace the description: "));
    EXPECT_TRUE(wasAsked(L"\rAngle of the description <"));
    EXPECT_TRUE(hostScriptedAnswers().allAnswered());
}

TEST_F(SchemeDragTest, ASecondSummaryOfTheDefinitionIsSecondary) {
    ASSERT_EQ(drag({AcGePoint3d(0, 500, 0), AcGePoint3d(0, 600, 0), EmptyAnswer{}}), 0);
    // Copied now because the second drag overwrites the group's summary id.
    const AcDbObjectId mainSummary = group.summaryId;
    ASSERT_EQ(drag({AcGePoint3d(0, 900, 0), AcGePoint3d(0, 1000, 0), EmptyAnswer{}}), 0);
    AcDbObjectPointer<Korvane> main(mainSummary, AcDb::kForRead);
    AcDbObjectPointer<Korvane> second(group.summaryId, AcDb::kForRead);
    // Both drags use the same settings; what differs is that the definition already has a summary
    // when the second one is appended.
    EXPECT_FALSE(main->secondary);
    EXPECT_TRUE(second->secondary);
}

TEST_F(SchemeDragTest, AHiddenDescriptionIsAppendedRightAfterTheSummaryDrag) {
    parameters.showMainLabel = 0;
    // One answer is enough: with the label hidden neither the description's point nor its angle is
    // asked for.
    ASSERT_EQ(drag({AcGePoint3d(100, 100, 0)}), 0);
    EXPECT_FALSE(wasAsked(L"Place the description"));
    EXPECT_TRUE(summariesOfDefinition().contains(group.summaryId));
}

TEST_F(SchemeDragTest, TheKeywordDeletesTheSummaryInItsOwnDragAndKeepsItInADescriptionDrag) {
    // The keyword answers the first input, so there is no placed summary worth keeping, and the
    // jig drops it.
    EXPECT_EQ(drag({KeywordAnswer{L"DBOX"}}), AcEdJig::kKW1);
    EXPECT_EQ(jig.summary, nullptr);

    const AcGePoint3d at(400, 200, 0);
    // Here the summary already has its point when the keyword comes. The jig keeps it for a
    // repeat, but it isn't in the definition's list yet.
    EXPECT_EQ(drag({at, KeywordAnswer{L"DBOX"}}), AcEdJig::kKW1);
    ASSERT_NE(jig.summary, nullptr);
    EXPECT_TRUE(summariesOfDefinition().isEmpty());

    // The repeat rebuilds on the changed layer at the same point, without the
    // summary drag.
    copyBounded(std::wstring_view(L"XREPEAT"), std::span<char16_t>(parameters.summaryLayerKeyword));
    // Also forgets the prompts asked so far; otherwise the check for the summary prompt would find
    // the one from the drags above.
    hostScriptedAnswers().clear();
    // With a summary kept in the jig, the first answer goes to the description's point and the
    // second to its angle.
    ASSERT_EQ(drag({AcGePoint3d(420, 180, 0), AcGePoint3d(1, 1, 0)}), 0);
    EXPECT_FALSE(wasAsked(L"Place the summary"));
    EXPECT_TRUE(endPointOf(group.summaryId, true).isEqualTo(at));
    AcDbObjectPointer<Korvane> summary(group.summaryId, AcDb::kForRead);
    AcDbObjectPointer<AcDbLayerTableRecord> layer(summary->layerId(), AcDb::kForRead);
    const ACHAR* name = nullptr;
    ASSERT_EQ(layer->getName(name), Acad::eOk);
    EXPECT_NE(std::wstring(name).find(L"XREPEAT"), std::wstring::npos);
}

// The number of points before the cancel decides which of the three inputs is ended. The result
// must be negative and the summary gone at whichever stage it happens.
TEST_F(SchemeDragTest, ADragTheUserEndsDeletesTheSummary) {
    const struct {
        const char* name;
        std::initializer_list<ScriptedAnswer> answers;
    } cases[] = {
        {"cancel at the summary", {CancelAnswer{}}},
        {"cancel at the description", {AcGePoint3d(5, 5, 0), CancelAnswer{}}},
        {"cancel at the angle", {AcGePoint3d(5, 5, 0), AcGePoint3d(6, 6, 0), CancelAnswer{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostScriptedAnswers().clear();
        EXPECT_LT(drag(c.answers), 0);
        EXPECT_EQ(jig.summary, nullptr);
        EXPECT_TRUE(summariesOfDefinition().isEmpty());
    }
}

// Spoils one precondition at a time and mends it before the next case, so that each failure has a
// single cause.
TEST_F(SchemeDragTest, EachFailureAnswersMinusOne) {
    const struct {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
    } cases[] = {
        {"no group", [this] { jig.group = nullptr; }, [this] { jig.group = &group; }},
        {"no parameters", [this] { jig.parameters = nullptr; },
         [this] { jig.parameters = &parameters; }},
        {"no item settings", [this] { jig.itemSettings = nullptr; },
         [this] { jig.itemSettings = &itemSettings; }},
        {"no definition", [this] { group.definitionId = AcDbObjectId(); },
         [this] { group.definitionId = definition; }},
        {"no layer manager",
         [this] { ModuleTable::instance().setModuleFolder(noModules.path().wstring()); },
         [this] { useModules({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostScriptedAnswers().clear();
        c.spoil();
        EXPECT_EQ(drag({AcGePoint3d(5, 5, 0)}), -1);
        c.mend();
        EXPECT_EQ(jig.summary, nullptr);
        // The queued point is still there, so the failure was found before the user was asked for
        // anything.
        EXPECT_EQ(hostScriptedAnswers().remaining(), 1u) << "no drag";
    }
    EXPECT_TRUE(summariesOfDefinition().isEmpty());
}

// The jig still holds the summary after these failures; the jig's end frees
// it (the leak checker sees the rest).
TEST_F(SchemeDragTest, AFailedDescriptionOrAppendLeavesNoSummaryBehind) {
    // Lets the summary's own drag succeed and makes the step after it fail.
    allocateDragDescription = [] { return static_cast<OmShBarDescription*>(nullptr); };
    {
        // A jig of its own, so that its destructor runs at the end of the block. The answers are
        // pushed directly because drag() would run the fixture's jig.
        VxDragScheme local;
        local.group = &group;
        local.parameters = &parameters;
        local.itemSettings = &itemSettings;
        hostScriptedAnswers().push(AcGePoint3d(5, 5, 0));
        EXPECT_EQ(dragExtractedScheme(&local), -1);
        EXPECT_NE(local.summary, nullptr);
    }
    // The second part has to get past the description to reach the append.
    allocateDragDescription = savedAllocator;
    {
        VxDragScheme local;
        local.group = &group;
        local.parameters = &parameters;
        local.itemSettings = &itemSettings;
        // Model space held open for write refuses the append.
        AcDbObjectPointer<AcDbBlockTableRecord> space(
            AcDbSymbolTable::lookUpRecord(drawing.db.blockTableId(), L"*Model_Space"),
            AcDb::kForWrite);
        // All three inputs are answered, so the append is the step left to fail.
        for (const ScriptedAnswer& answer :
             {ScriptedAnswer(AcGePoint3d(5, 5, 0)), ScriptedAnswer(AcGePoint3d(6, 6, 0)),
              ScriptedAnswer(EmptyAnswer{})})
            hostScriptedAnswers().push(answer);
        EXPECT_EQ(dragExtractedScheme(&local), -1);
        EXPECT_NE(local.summary, nullptr);
    }
    EXPECT_TRUE(summariesOfDefinition().isEmpty());
}

TEST_F(SchemeDragTest, OrthoModeHoldsTheAnchorOnTheGuideThroughTheSourceCutOnly) {
    ASSERT_EQ(drawing.db.setOrthomode(true), Acad::eOk);
    // Puts the source cut at (1000, 1000), away from the origin, so a guide wrongly drawn through
    // the origin would show.
    group.matrix = AcGeMatrix3d::translation({1000, 1000, 0});
    for (const bool picked : {true, false}) {
        SCOPED_TRACE(picked);
        // The cursor is 300 or 400 to the right of the source cut but just 40 above it, so the
        // guide along X is the one expected.
        const AcGePoint3d cursor(picked ? 1300 : 1400, 1040, 0);
        // A valid second id turns the guide on; with a null id the summary follows the cursor even
        // though ortho mode is on.
        group.secondId = picked ? definition : AcDbObjectId();
        parameters.showMainLabel = 0;
        // The second round's summary is a secondary one, so both labels are hidden to let a single
        // answer complete either drag.
        parameters.showSecondaryLabel = 0;
        ASSERT_EQ(drag({cursor}), 0);
        const AcGePoint3d end = endPointOf(group.summaryId, /*first=*/true);
        AcDbObjectPointer<Korvane> summary(group.summaryId, AcDb::kForRead);
        if (picked) {
            // The cursor's y of 1040 is pulled back to the source cut's 1000.
            EXPECT_NEAR(summary->firstVertex.y, 1000.0, 1e-9) << "held on the X line";
            EXPECT_FALSE(end.isEqualTo(cursor));
        } else {
            EXPECT_TRUE(end.isEqualTo(cursor));
        }
    }
}

TEST_F(SchemeDragTest, SamplesBelowTheToleranceChangeNothing) {
    jig.schemePoint = AcGePoint3d(10, 10, 0);
    // Calls the sampler without a drag. A move of 1e-7 is too small to count, and the stored point
    // must not creep along with it.
    hostScriptedAnswers().push(AcGePoint3d(10, 10 + 1e-7, 0));
    EXPECT_EQ(jig.sampler(), AcEdJig::kNoChange);
    EXPECT_EQ(jig.schemePoint, AcGePoint3d(10, 10, 0));

    // Switches the sampler from point to angle input.
    jig.inputKind = 1;
    jig.currentAngle = 0.0;
    jig.defaultAngle = 0.25;
    // A typed angle of 1e-8 against the current 0.0 is again below the tolerance.
    hostScriptedAnswers().push(std::wstring(L"0.00000001"));
    EXPECT_EQ(jig.sampler(), AcEdJig::kNoChange);
    // Enter stands for the default angle. Going from 0.0 to 0.25 is a real change, so this sample
    // is reported as normal.
    hostScriptedAnswers().push(EmptyAnswer{});
    EXPECT_EQ(jig.sampler(), AcEdJig::kNormal);
    EXPECT_EQ(jig.currentAngle, 0.25);
}

} // namespace
