// Opening a summary's figure from scripted answers: the summary picked among
// other entities, the opening point or Enter, the opening dialog of the real
// dialog library, and the record written back whatever it answers.
#include "modules/korvane/SummaryOpening.h"

#include "tests/modules/korvane/KorvaneModuleFixture.h"

#include "host/db/AcDbObjectPointer.h"
#include "host/ge/AcGeVector3d.h"
#include "host/win/ModuleTestHook.h"
#include "host/win/WinModule.h"
#include "summary/OpeningParameters.h"
#include "summary/SummaryClasses.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Each test queues the answers a user would give, runs the command through open(), then reads the
// transcript for what the dialog was handed and the database for what was stored.
class SummaryOpeningTest : public KorvaneModuleTest {
protected:
    // The base sets up the drawing and the definition and cut used here. The summary classes are
    // registered before the first Korvane is made.
    void SetUp() override {
        KorvaneModuleTest::SetUp();
        registerSummaryClasses();
        // The module keeps its texts loaded while it runs.
        texts = LoadLibraryW(L"OmRcConcrete.vxr");
        summary = appendToModelSpace(new Korvane());
        other = drawing.addPlacement(definitionId, cutId, {10, 0, 0});
    }
    void TearDown() override {
        if (texts != nullptr)
            FreeLibrary(texts);
        KorvaneModuleTest::TearDown();
    }

    // Names the entity by its handle and leaves the pick point at its default.
    static EntityPick pickOf(AcDbObjectId id) { return EntityPick{id.handle().asUInt64(), {}}; }

    /// Runs the command with these answers; its result.
    static Adesk::Int32 open(std::initializer_list<ScriptedAnswer> answers) {
        // Drops leftovers of an earlier run, so allAnswered() and shows() speak of this run alone.
        hostScriptedAnswers().clear();
        hostTranscript().clear();
        for (const ScriptedAnswer& answer : answers)
            hostScriptedAnswers().push(answer);
        return StirrupOpening();
    }

    OpeningParameters openingOf(AcDbObjectId id) const {
        AcDbObjectPointer<Korvane> open(id, AcDb::kForRead);
        OpeningParameters opening;
        open->getOpeningParameters(&opening);
        return opening;
    }

    /// A closed stirrup 200 by 300.
    AcDbObjectId fileStirrup() {
        // Five vertices for four corners: the last repeats the first, which closes the chain.
        return fileBar(L"1", [](OmRcBarDefinition& definition) {
            definition.vertices =
                makeChain({{0, 0, 0}, {200, 0, 0}, {200, 300, 0}, {0, 300, 0}, {0, 0, 0}});
        });
    }

    /// A summary of the definition, its figure built.
    static AcDbObjectId addSummaryOf(AcDbObjectId definitionId) {
        // The summary joins the drawing first and is then opened for write, as building the figure
        // changes it.
        const AcDbObjectId id = appendToModelSpace(new Korvane(definitionId));
        AcDbObjectPointer<Korvane> open(id, AcDb::kForWrite);
        EXPECT_EQ(open->rebuildGeometry(), Acad::eOk);
        return id;
    }

    /// The main vertices of the summary's figure, in world coordinates.
    static std::vector<AcGePoint3d> mainVerticesOf(AcDbObjectId id) {
        // Keeps a vertex if at least one of the three flags is set in its kind. The loop ends with
        // the shorter of the two lists, so a vertex without a kind is left out.
        AcDbObjectPointer<Korvane> open(id, AcDb::kForRead);
        std::vector<AcGePoint3d> main;
        for (std::size_t i = 0; i < open->vertices.size() && i < open->vertexKinds.size(); ++i)
            if ((open->vertexKinds[i] &
                 (Korvane::kStraight | Korvane::kShapeArc | Korvane::kLastVertex)) != 0)
                main.push_back(open->vertices[i]);
        return main;
    }

    // Matches a whole line: with a line break required on both sides, "openingVertex: 1" is not
    // found in "openingVertex: 10".
    static bool shows(const std::wstring& line) {
        return hostTranscript().text().find(L"\n" + line + L"\n") != std::wstring::npos;
    }

    HMODULE texts = nullptr;
    AcDbObjectId summary;
    AcDbObjectId other;
};

TEST_F(SummaryOpeningTest, TheDialogGetsTheOpeningAndTheRecordIsWrittenBackWhateverItAnswers) {
    useModules({L"Korvane.dll"});
    // Without main vertices the position search finds nothing: 1 and 1, as
    // for Enter.
    const struct {
        const char* name;
        ScriptedAnswer point;
    } cases[] = {
        {"Enter", EmptyAnswer{}},
        {"a point", AcGePoint3d(5, 5, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A summary of no definition erases itself once rebuilt: one each.
        summary = appendToModelSpace(new Korvane());
        // The answers are used up in this order: the pick, the point, two fields of the dialog and
        // the dialog's result. That result is 0 here, and the fields are expected in the record
        // all the same.
        EXPECT_EQ(open({pickOf(summary), c.point, std::wstring(L"enabled=1"),
                        std::wstring(L"firstSideCount=2"), 0}),
                  TRUE);
        // Had the command skipped a prompt or the dialog, an answer would be left over.
        EXPECT_TRUE(hostScriptedAnswers().allAnswered());
        EXPECT_TRUE(shows(L"openingVertex: 1")) << testing::PrintToString(hostTranscript().text());
        EXPECT_TRUE(shows(L"verticesAfterOpening: 1"));
        const OpeningParameters written = openingOf(summary);
        EXPECT_EQ(written.enabled, 1);
        EXPECT_EQ(written.firstSideCount, 2);
    }
}

// The main vertices have indexes 0 to 4, and the opening falls on an inner one, 1 to 3. The count
// after it is 4 less that index: 3, 2 or 1.
TEST_F(SummaryOpeningTest, APointOnAClosedStirrupOpensItAtTheNearestInnerMainVertex) {
    useModules({L"Korvane.dll"});
    const AcDbObjectId definition = fileStirrup();
    // This summary is built just to learn where the corners lie; those in the cases come from the
    // same definition and have their corners in the same places.
    const std::vector<AcGePoint3d> main = mainVerticesOf(addSummaryOf(definition));
    ASSERT_EQ(main.size(), 5u) << "closed: the first corner again at the end";
    // Points are picked in the UCS, its origin well away from the world's.
    const AcGeVector3d ucsOrigin(1000, 500, 0);
    // With the UCS origin at 1000,500, a point used without conversion to world coordinates would
    // lie far from the corner meant and could select another.
    ASSERT_EQ(drawing.db.setUcs(AcGePoint3d::kOrigin + ucsOrigin, AcGeVector3d::kXAxis,
                                AcGeVector3d::kYAxis),
              Acad::eOk);
    const struct {
        const char* name;
        // Index into main of the corner picked beside. Index 0 shares its position with index 4,
        // so that pick is equally near both ends, and neither is an inner vertex.
        std::size_t near;
        int openingVertex;
        int verticesAfter;
    } cases[] = {
        {"the second corner", 1, 1, 3},
        {"the third corner", 2, 2, 2},
        {"the last corner before the closing one", 3, 3, 1},
        {"the first corner, also the closing one: the first, then the one after it", 0, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A summary counting no bars erases itself once rebuilt: one each.
        const AcDbObjectId stirrup = addSummaryOf(definition);
        // Goes a little off the corner, then into the UCS: a corner at world x, y is picked at x -
        // 997, y - 502.
        const AcGePoint3d picked = main[c.near] + AcGeVector3d(3, -2, 0) - ucsOrigin;
        EXPECT_EQ(open({pickOf(stirrup), picked, std::wstring(L"secondSideCount=2"), 0}), TRUE);
        EXPECT_TRUE(hostScriptedAnswers().allAnswered());
        EXPECT_TRUE(shows(L"openingVertex: " + std::to_wstring(c.openingVertex)))
            << testing::PrintToString(hostTranscript().text());
        EXPECT_TRUE(shows(L"verticesAfterOpening: " + std::to_wstring(c.verticesAfter)));
        EXPECT_EQ(openingOf(stirrup).secondSideCount, 2) << "written back";
    }
}

// Cancelling at the first prompt returns 0, cancelling at the point prompt RTCAN. The transcript
// holds the second run only, and shows that no dialog came up.
TEST_F(SummaryOpeningTest, AnInputEndingOtherwiseEndsTheCommandUnchanged) {
    useModules({L"Korvane.dll"});
    EXPECT_EQ(open({CancelAnswer{}}), 0) << "no summary";
    EXPECT_EQ(open({pickOf(summary), CancelAnswer{}}), RTCAN);
    EXPECT_EQ(hostTranscript().text().find(L"[dialog"), std::wstring::npos);
    EXPECT_EQ(openingOf(summary).enabled, 0);
}

// TRUE equals 1, so the result is the same number in both cases; only the message tells a missing
// library from a missing dialog.
TEST_F(SummaryOpeningTest, AMissingLibraryIsShownAndAMissingDialogIsNot) {
    const struct {
        const char* name;
        bool hasLibrary;
        Adesk::Int32 result;
        std::vector<std::pair<std::wstring, unsigned>> messages;
    } cases[] = {
        {"no library", false, 1, {{L"The library cannot be loaded: Korvane.dll", MB_ICONERROR}}},
        {"no dialog", true, TRUE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The message list is static and outlives a case, so it is emptied before each.
        InProcessBaseModule::messages.clear();
        // Stays empty in the first case. In the second it supplies a library without exports,
        // which loads but offers no dialog, and it is destroyed at the end of the pass.
        std::optional<ScopedInProcessModule> library;
        if (c.hasLibrary)
            library.emplace(L"Korvane.dll", ModuleTable::Exports{});
        EXPECT_EQ(open({pickOf(summary), EmptyAnswer{}, std::wstring(L"enabled=1"), 1}), c.result);
        EXPECT_EQ(messages(), c.messages);
        // The answers included enabled=1; the value still being 0 shows that they never reached
        // the record.
        EXPECT_EQ(openingOf(summary).enabled, 0);
    }
}

} // namespace
