// The summary module's utility exports: the colour and text style dialogs,
// the dragged construction line, one definition's texts, the opening
// parameters of a summary, the summary outline of a definition, the side
// database of sample bars and its viewer, and the temporary summary of each
// definition kind.
#include "modules/korvane/KorvaneUtilityExports.h"

#include "bar/subclasses/OmRcBarDefinitionRing.h"
#include "bar/subclasses/OmRcBarDefinitionSpatial.h"
#include "bar/subclasses/OmRcBarDefinitionSpring.h"
#include "formwork/OmRcFormwork.h"
#include "modules/korvane/ModelSpaceFormworks.h"
#include "summary/Korvane.h"
#include "summary/KorvaneRing.h"
#include "summary/KorvaneSpatial.h"
#include "summary/KorvaneSpring.h"
#include "summary/OpeningParameters.h"
#include "tests/support/InProcessBaseModule.h"
#include "tests/support/PlacementDrawing.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbPolyline.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/ed/AcEdJig.h"
#include "host/ed/AcedColour.h"
#include "host/ed/CurrentUcs.h"
#include "host/ed/EditorDialogs.h"
#include "host/ed/ScriptedAnswers.h"
#include "host/ed/Transcript.h"
#include "host/gi/RecordingDraw.h"
#include "host/win/HostStringEntry.h"
#include "host/win/QuotedFormat.h"
#include "host/win/WinModule.h"
#include "host/win/WinWindow.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

// Stands in for the text library with just the messages these tests expect. The table is static
// because the caller reads it after the return.
const HostStringEntry* concreteTexts(size_t* count) {
    static const HostStringEntry kTexts[] = {
        {5640, L"Missing library: "},
        {5934, L"No sample folder."},
        {5935, L"Cannot read %s."},
    };
    *count = std::size(kTexts);
    return kTexts;
}

/// The viewer's ReadObjects as a test double: what each call passed.
struct ViewerCall {
    std::vector<std::wstring> handles;
    int values;
    bool hasNulls;
    bool hasAxes;
    int mode;
};
// A module export is a plain function and carries no context, so the double leaves its calls in
// this global. The fixture clears it before each test.
std::vector<ViewerCall> viewerCalls;

int recordReadObjects(AcDbObjectIdArray* ids, AcArray<double>* values, void* first, void* second,
                      const AcGeVector3d* x, const AcGeVector3d* y, const AcGeVector3d* z,
                      int mode) {
    // The two untyped pointers are reduced to whether both are null, and the three vectors to
    // whether they are the world axes. The double reads the arrays and vectors without a null
    // check, so a null there would crash the test.
    ViewerCall call{{},
                    values->length(),
                    first == nullptr && second == nullptr,
                    x->isEqualTo(AcGeVector3d::kXAxis) && y->isEqualTo(AcGeVector3d::kYAxis) &&
                        z->isEqualTo(AcGeVector3d::kZAxis),
                    mode};
    // Handles are stored as text, so they can be compared after the call without going back to the
    // database.
    for (AcDbObjectId id : *ids)
        call.handles.push_back(id.handle().asText());
    viewerCalls.push_back(call);
    return 0;
}

// Gives each test a recording message box, the three texts and an empty temporary folder. The side
// database itself is module-wide, so a test starts clean only because the one before it deleted
// its own.
class KorvaneSideDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        viewerCalls.clear();
        ::unsetenv("VXRCBIN");
    }
    void TearDown() override {
        // Answers false when there is nothing to delete, so it can be called after the tests that
        // never read a database.
        deleteDatabase();
        ::unsetenv("VXRCBIN");
    }

    /// VXRCBIN names the fixture folder of the sample drawing, whose objects
    /// 4D, 4E, 4F and 50 are the sample bars.
    static void useSampleFolder() { ::setenv("VXRCBIN", fixturePath("samplebars").c_str(), 1); }

    // Checks the flags of each message on the way, so the tests below compare texts alone.
    static std::vector<std::wstring> shownTexts() {
        std::vector<std::wstring> texts;
        for (const InProcessBaseModule::Message& message : InProcessBaseModule::messages) {
            EXPECT_EQ(message.flags, 16u);
            texts.push_back(message.text);
        }
        return texts;
    }

    InProcessBaseModule base;
    ScopedInProcessModule texts{L"OmRcConcrete.vxr",
                                {{kHostStringTableExport, asExport(&concreteTexts)}}};
    // Stays empty, which makes it a folder that exists but holds no sample drawing.
    TempFolder folder;
};

// With the variable unset, createDatabase says so once and returns 76. No database comes into
// being, so deleting and showing both answer false.
TEST_F(KorvaneSideDatabase, WithoutTheFolderVariableNothingIsRead) {
    EXPECT_EQ(createDatabase(), 76);
    EXPECT_EQ(shownTexts(), std::vector<std::wstring>{L"No sample folder."});
    EXPECT_FALSE(deleteDatabase());
    EXPECT_FALSE(LoadBarToSlide(0));
}

TEST_F(KorvaneSideDatabase, AFileThatCannotBeReadIsReportedWithItsPath) {
    ::setenv("VXRCBIN", folder.path().c_str(), 1);
    EXPECT_NE(createDatabase(), 0);
    // The path is joined with a backslash, whatever separators the folder itself has, and the
    // message must carry it in that form.
    const std::wstring path = folder.path().wstring() + L"\\SampleBars.dwg";
    EXPECT_EQ(shownTexts(), std::vector<std::wstring>{L"Cannot read " + path + L"."});
    // The failed read left no half-made database behind to delete.
    EXPECT_FALSE(deleteDatabase());
}

TEST_F(KorvaneSideDatabase, EachKindShowsItsSampleInTheViewer) {
    useSampleFolder();
    ASSERT_EQ(createDatabase(), 0);
    ScopedInProcessModule viewer(L"OmVxViewEx18.arx",
                                 {{"ReadObjects", asExport(&recordReadObjects)}});
    for (int kind : {0, 1, 2, 3})
        EXPECT_TRUE(LoadBarToSlide(kind));
    // The kinds run from 0 to 3. Both neighbours are refused before the viewer is called, as the
    // count of four calls shows.
    EXPECT_FALSE(LoadBarToSlide(4));
    EXPECT_FALSE(LoadBarToSlide(-1));
    ASSERT_EQ(viewerCalls.size(), 4u);
    const wchar_t* const handles[] = {L"4D", L"4E", L"4F", L"50"};
    // The calls arrive in the order of the kinds, so index i is also the kind: kind 2 shows the
    // object with handle 4F.
    for (size_t i = 0; i < viewerCalls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(viewerCalls[i].handles, std::vector<std::wstring>{handles[i]});
        EXPECT_EQ(viewerCalls[i].values, 0);
        EXPECT_TRUE(viewerCalls[i].hasNulls);
        EXPECT_TRUE(viewerCalls[i].hasAxes);
        EXPECT_EQ(viewerCalls[i].mode, 4);
    }
    // The double is still registered at this point, but registered is not the same as loaded: a
    // null handle means that each call released the library it had loaded.
    EXPECT_EQ(GetModuleHandleW(L"OmVxViewEx18.arx"), nullptr); // freed after each call
}

// One successful delete followed by a failed one shows that two reads left a single database.
TEST_F(KorvaneSideDatabase, ASecondReadReplacesTheFirst) {
    useSampleFolder();
    ASSERT_EQ(createDatabase(), 0);
    ASSERT_EQ(createDatabase(), 0);
    EXPECT_TRUE(deleteDatabase());
    EXPECT_FALSE(deleteDatabase());
}

TEST_F(KorvaneSideDatabase, AMissingViewerIsReportedAndAMissingFunctionIsNot) {
    useSampleFolder();
    ASSERT_EQ(createDatabase(), 0);
    EXPECT_FALSE(LoadBarToSlide(0));
    EXPECT_EQ(shownTexts(), std::vector<std::wstring>{L"Missing library: OmVxViewEx18.arx"});
    // Dropped so that the second part sees just its own messages.
    InProcessBaseModule::messages.clear();
    // A library without exports: it loads, the lookup of ReadObjects fails, and the call answers
    // false without a message.
    ScopedInProcessModule viewer(L"OmVxViewEx18.arx", {});
    EXPECT_FALSE(LoadBarToSlide(0));
    EXPECT_TRUE(shownTexts().empty());
}

// The recorders and the dialog state belong to the process, so they are reset here, before the
// base fixture takes the editor down.
class KorvaneEditorExports : public EditorFixture {
protected:
    void TearDown() override {
        acedInitDialog(0);
        recordedCommandCalls().clear();
        recordedEntityUpdates().clear();
        recordedRepaints().clear();
        EditorFixture::TearDown();
    }
};

TEST_F(KorvaneEditorExports, ColourDialogAnswersTheChosenColour) {
    // The empty answer closes the dialog without a choice: the call returns 0 and leaves both
    // values as they were.
    hostScriptedAnswers().push(EmptyAnswer{});
    int index = 3;
    int rgb = -1;
    EXPECT_EQ(acadColorDlg(&index, &rgb), 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(rgb, -1);

    // The chosen index is stored, and the RGB value is looked up from it.
    hostScriptedAnswers().push(5);
    EXPECT_EQ(acadColorDlg(&index, &rgb), 1);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(rgb, static_cast<int>(acedGetRGB(5)));
}

// Both ways of ending the command give the same return code, so the test also checks which command
// ran, that its dialog came up and that the document lock is gone.
TEST_F(KorvaneEditorExports, TextStyleDialogRunsTheStyleCommandWithTheDocumentLocked) {
    struct Case {
        const char* name;
        ScriptedAnswer answer;
        int code;
    };
    // A cancelled command answers the code of the ERRNO read, which succeeds.
    const Case cases[] = {{"Closed", 1, RTNORM}, {"Cancelled", CancelAnswer{}, RTNORM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordedCommandCalls().clear();
        hostTranscript().clear();
        hostScriptedAnswers().push(c.answer);
        EXPECT_EQ(acadTStyleDlg(), c.code);
        EXPECT_EQ(recordedCommandCalls(), std::vector<std::wstring>{L"_'STYLE"});
        EXPECT_NE(hostTranscript().text().find(L"[dialog \"Text Style\"]"), std::wstring::npos);
        // Unlocking answers eNotDone when no lock is held, so a lock left behind by the export
        // would show here as a success.
        EXPECT_EQ(acDocManager->unlockDocument(document), Acad::eNotDone); // unlocked again
    }
}

TEST_F(KorvaneEditorExports, DraggedLineGivesTheLastPointAndAnswersHowTheDragEnded) {
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> script;
        bool isNormal;
        AcGePoint3d point;
    };
    // A pick drops its height, so (4, 5, 6) comes back as (4, 5, 0). Esc does not leave the
    // caller's point alone: it is set to the origin.
    const Case cases[] = {
        {"Picked", {AcGePoint3d(4, 5, 6)}, true, AcGePoint3d(4, 5, 0)},
        {"Esc", {CancelAnswer{}}, false, AcGePoint3d(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ScriptedAnswer& answer : c.script)
            hostScriptedAnswers().push(answer);
        // A start value that neither case expects, so a point that was never written would be
        // noticed.
        AcGePoint3d point(9, 9, 9);
        EXPECT_EQ(dragXline(std::numbers::pi / 2, L"\nDirection: ", &point), c.isNormal);
        EXPECT_TRUE(point.isEqualTo(c.point));
    }
    // The recording holds the latest drag, which is the cancelled one.
    const auto drawn = jigDragDrawing().primitivesOfKind(RecordedKind::xline);
    ASSERT_EQ(drawn.size(), 0u); // the Esc drag drew nothing
}

TEST_F(KorvaneEditorExports, DraggedLineRunsAlongTheUcsDirectionInThePlan) {
    struct Case {
        const char* name;
        AcGeVector3d ucsX;
        AcGeVector3d ucsY;
        AcGeVector3d direction; // of the line for an angle of 0
    };
    // The direction is the UCS X axis with its Z part dropped, brought back to unit length. For
    // the raised case, (0.707, 0, 0.707) becomes (0.707, 0, 0) and then (1, 0, 0). When nothing is
    // left, the line falls back to the world X axis.
    const Case cases[] = {
        {"World", AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis},
        {"TurnedInPlan", AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kYAxis},
        {"Raised", AcGeVector3d(1, 0, 1).normal(), AcGeVector3d::kYAxis, AcGeVector3d::kXAxis},
        // The UCS X axis is the world Z axis: nothing of it lies in the plan.
        {"Upright", AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeMatrix3d ucs;
        // The third axis is the cross product of the first two, which keeps the system
        // right-handed and orthonormal for each row.
        ucs.setCoordSystem(AcGePoint3d(), c.ucsX, c.ucsY, c.ucsX.crossProduct(c.ucsY));
        ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
        hostScriptedAnswers().push(AcGePoint3d(1, 2, 0));
        AcGePoint3d point;
        ASSERT_TRUE(dragXline(0.0, L"\nDirection: ", &point));
        const auto drawn = jigDragDrawing().primitivesOfKind(RecordedKind::xline);
        ASSERT_EQ(drawn.size(), 1u);
        // The line runs through the point acquired, which the export hands on in the plan.
        EXPECT_TRUE(AcGePoint3d(drawn[0]->points[0].x, drawn[0]->points[0].y, 0).isEqualTo(point));
        // The second recorded point lies one direction vector from the first, so their difference
        // also checks for unit length.
        EXPECT_TRUE((drawn[0]->points[1] - drawn[0]->points[0]).isEqualTo(c.direction));
        EXPECT_EQ(drawn[0]->traits.color.colorIndex(), 1);
    }
}

// Uses the drawing's database as the working one, while the open document has a database of its
// own. The exports under test are handed object ids or a document.
class KorvaneDefinitionExports : public ::testing::Test {
protected:
    void SetUp() override {
        registerBarClasses();
        document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        acdbHostApplicationServices()->setWorkingDatabase(&drawing.db);
    }
    void TearDown() override {
        acDocManager->closeDocument(document);
        recordedEntityUpdates().clear();
        recordedRepaints().clear();
    }

    // Files a bar with known texts. An owner, when given, goes into its owner list; without one
    // the bar counts as placed nowhere.
    AcDbObjectId addBar(double diameter, AcDbObjectId owner = AcDbObjectId()) {
        auto definition = makeDefinition({{0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}});
        definition->diameter = diameter;
        definition->item = std::wstring(L"7");
        definition->text1 = std::wstring(L"Stirrup");
        definition->name = std::wstring(L"L-shape");
        // The list is created even when it stays empty, because the append below goes through the
        // pointer.
        definition->ownerIds = std::make_unique<AcDbObjectIdArray>();
        if (!owner.isNull())
            definition->ownerIds->append(owner);
        definition->summaryIds = std::make_unique<AcDbObjectIdArray>();
        // Runs after the vertices and diameter are set, because the geometry is built from them.
        definition->rebuildGeometry(/*check=*/false, /*lengthsOnly=*/false);
        return drawing.addDefinition(std::move(definition));
    }

    PlacementDrawing drawing;
    AcApDocument* document = nullptr;
};

TEST_F(KorvaneDefinitionExports, ItemParametersAreTheDefinitionsTexts) {
    const AcDbObjectId formwork = appendToModelSpace(new OmRcFormwork(/*depth=*/0.3, L"Beam B1"));
    // The bar is owned by the cut and not by the formwork, so finding the name Beam B1 means
    // following the cut back to its formwork.
    const AcDbObjectId cut = drawing.addCut(formwork);
    AcDbObjectIdArray ids;
    ids.append(addBar(/*diameter=*/0.012, cut));
    ids.append(addBar(/*diameter=*/0.008));
    // An id of another class at index 2, used below for the case where the index is valid but no
    // definition stands there.
    ids.append(formwork);

    wchar_t texts[6][300];
    // Marks the six buffers, so that a refused call can be shown to have written to none of them.
    const auto fill = [&texts] {
        for (auto& text : texts)
            std::wcscpy(text, L"untouched");
    };
    const auto call = [&texts](const AcDbObjectIdArray* array, int index) {
        return getItemParameters(array, index, texts[0], texts[1], texts[2], texts[3], texts[4],
                                 texts[5]);
    };
    fill();
    ASSERT_TRUE(call(&ids, 0));
    EXPECT_EQ(std::wstring(texts[0]), L"7");
    // The diameter is stored in metres and shown in millimetres: 0.012 becomes 12.
    EXPECT_EQ(std::wstring(texts[1]), L"12");
    // Opened just to read the expected length and closed again before the next call opens
    // definitions itself.
    AcDbObjectPointer<OmRcBarDefinition> first(ids[0], AcDb::kForRead);
    const double length =
        first->getLength(/*stored=*/true, /*withEnds=*/true, /*byVariant=*/false, /*variant=*/0);
    first.close();
    EXPECT_EQ(std::wstring(texts[2]), *formatQuoted(L"%.3f", length));
    // Three decimals put the point four characters from the end: in a text like 1.500, of 5
    // characters, it is at position 1.
    EXPECT_EQ(std::wstring(texts[2]).find(L'.'), std::wstring(texts[2]).size() - 4);
    EXPECT_EQ(std::wstring(texts[3]), L"Stirrup");
    EXPECT_EQ(std::wstring(texts[4]), L"L-shape");
    EXPECT_EQ(std::wstring(texts[5]), L"Beam B1");

    ASSERT_TRUE(call(&ids, 1));
    EXPECT_EQ(std::wstring(texts[1]), L"8");
    EXPECT_EQ(std::wstring(texts[5]), L""); // placed nowhere

    struct Refused {
        const char* name;
        const AcDbObjectIdArray* array;
        int index;
        bool answer;
    };
    // The array holds three ids, so index 3 is the first one past the end. An index that leads to
    // something other than a definition still answers true, so a true result does not prove that
    // the texts were filled.
    const Refused refused[] = {
        {"NullArray", nullptr, 0, false},
        {"Negative", &ids, -1, false},
        {"PastTheEnd", &ids, 3, false},
        {"NoDefinition", &ids, 2, true},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        fill();
        EXPECT_EQ(call(r.array, r.index), r.answer);
        for (const auto& text : texts)
            EXPECT_EQ(std::wstring(text), L"untouched");
    }
}

TEST_F(KorvaneDefinitionExports, OpeningParametersReachTheSummaryAndItIsRedrawn) {
    const AcDbObjectId summary = drawing.addSummary(addBar(/*diameter=*/0.01));
    OpeningParameters parameters{};
    // The answer is nonzero even though the summary is updated and redrawn, so the recorders have
    // to show that the call took effect.
    EXPECT_NE(setSumOpenParams(&summary, &parameters), 0);
    EXPECT_EQ(recordedEntityUpdates(), std::vector<Adesk::UInt64>{summary.handle().asUInt64()});
    // One repaint of the whole document window, with its background erased.
    ASSERT_EQ(recordedRepaints().size(), 1u);
    EXPECT_EQ(recordedRepaints()[0].window, adsw_acadDocWnd());
    EXPECT_TRUE(recordedRepaints()[0].isWholeWindow);
    EXPECT_TRUE(recordedRepaints()[0].isErasing);

    const AcDbObjectId none;
    EXPECT_EQ(setSumOpenParams(&none, &parameters), Acad::eNullObjectId);
    // The null id is turned down before a repaint is asked for, so the count stays at 1.
    EXPECT_EQ(recordedRepaints().size(), 1u);
}

// Three inputs, three outcomes: a definition fills the outline, an object of another class answers
// 0 and leaves it empty, and a null id answers an error. A zero result alone therefore does not
// mean there is an outline.
TEST_F(KorvaneDefinitionExports, OutlineOfTheDefinitionsSummaryFigure) {
    const AcDbObjectId definition = addBar(/*diameter=*/0.01);
    AcDbPolyline outline;
    EXPECT_EQ(getSchemeAsPoly(&definition, &outline, 1), 0);
    // The bar has three vertices, so its figure needs at least as many.
    EXPECT_GE(outline.numVerts(), 3u);

    const AcDbObjectId line = appendToModelSpace(new AcDbLine());
    AcDbPolyline untouched;
    EXPECT_EQ(getSchemeAsPoly(&line, &untouched, 0), 0);
    EXPECT_EQ(untouched.numVerts(), 0u);
    const AcDbObjectId none;
    EXPECT_EQ(getSchemeAsPoly(&none, &untouched, 0), Acad::eNullObjectId);
}

TEST_F(KorvaneDefinitionExports, TemporarySummaryFollowsTheDefinitionsKind) {
    struct Case {
        const char* name;
        OmRcBarDefinition* definition;
        AcRxClass* summaryClass;
    };
    // The table creates the definitions as raw pointers. Each is handed to the drawing in its turn
    // of the loop, so an assertion that stops the test early leaves the later ones unowned.
    const Case cases[] = {
        {"Spring", new OmRcBarDefinitionSpring(), KorvaneSpring::desc()},
        {"Ring", new OmRcBarDefinitionRing(), KorvaneRing::desc()},
        {"Spatial", new OmRcBarDefinitionSpatial(), KorvaneSpatial::desc()},
        {"Plain", new OmRcBarDefinition(), Korvane::desc()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId id =
            drawing.addDefinition(std::unique_ptr<OmRcBarDefinition>(c.definition));
        AcDbObjectPointer<AcDbObject> opened(id, AcDb::kForRead);
        ASSERT_EQ(opened.openStatus(), Acad::eOk);
        // The summary belongs to the caller, hence the owning pointer. Having no database, it
        // would otherwise be freed by nobody.
        const std::unique_ptr<Korvane> summary(temporarySummaryFor(opened.object()));
        ASSERT_NE(summary, nullptr);
        // Compares the exact runtime class, so a ring answered with a plain summary fails,
        // although the one derives from the other.
        EXPECT_EQ(summary->isA(), c.summaryClass);
        EXPECT_EQ(summary->database(), nullptr);
    }
    const AcDbLine line;
    EXPECT_EQ(temporarySummaryFor(&line), nullptr);
}

TEST_F(KorvaneDefinitionExports, FormworksAreThoseThePassesFoundInModelSpace) {
    // Calls the export with both results preset to something wrong, then compares them with what
    // is expected.
    const auto check = [](AcApDocument* from, const std::vector<AcDbObjectId>& listed,
                          bool isIncomplete) {
        AcDbObjectIdArray formworks;
        // A leftover entry that has to be gone afterwards, which shows that the export empties the
        // list before filling it.
        formworks.append(AcDbObjectId()); // emptied first
        // Starts as the opposite of the expected value, so a flag that was never written fails the
        // check.
        bool incomplete = !isIncomplete;
        getAllForms(from, &formworks, &incomplete);
        EXPECT_EQ(std::vector<AcDbObjectId>(formworks.begin(), formworks.end()), listed);
        EXPECT_EQ(incomplete, isIncomplete);
    };
    // Before any pass the list is empty and incomplete; the module's list
    // lives as long as the module, so a pass of an earlier test may show.
    check(document, modelSpaceFormworks(), !modelSpaceFormworksComplete());
    const AcDbObjectId formwork = drawing.addFormwork(1.0);
    // Filing a formwork in the drawing does not list it. The export reads the module's own list,
    // so the test adds the id and marks the list complete, as a finished pass would.
    addModelSpaceFormwork(formwork);
    markModelSpaceFormworksComplete();
    ASSERT_FALSE(modelSpaceFormworks().empty());
    check(document, modelSpaceFormworks(), false);
    // The list may hold entries of earlier tests, so the new id is looked for at its end and not
    // as its sole member.
    EXPECT_EQ(modelSpaceFormworks().back(), formwork);
    // Without a document the answer is an empty list marked incomplete, even though the module's
    // list is now filled and complete.
    check(nullptr, {}, true);
}

} // namespace
