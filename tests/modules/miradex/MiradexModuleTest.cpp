// The cut-view module: loading it registers the cut view and the bar cuts
// under the bases the bar module registered; unloading it takes back exactly
// the classes it registered, and every reactor it made, however often the
// ARX command loads and unloads it, and keeps no more class objects.
#include "tests/modules/EntryMessage.h"
#include "tests/support/ScriptSession.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObject.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/AcEditorReactor.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxClassObjects.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <memory>
#include <vector>

namespace {

AcRxClass* lookUp(const ACHAR* name) {
    return AcRxClass::cast(acrxClassDictionary->at(name));
}

TEST(MiradexModuleTest, RegistersTheCutViewClassesWhileLoaded) {
    const int before = acrxClassDictionary->numEntries();
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    const int bases = acrxClassDictionary->numEntries();
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"Miradex.arx", false));

    struct Case {
        const ACHAR* name;
        const ACHAR* parent;
        const ACHAR* dxfName;
    };
    const Case cases[] = {
        {L"Miradex", L"OmRcEntity", L"MIRADEX"},
        {L"OmRcBarCut", L"OmRcEntity", L"OMRCBARCUT"},
        {L"OmRcBarCutRing", L"OmRcBarCut", L"OMRCBARCUTRING"},
        {L"OmRcBarRowCut", L"OmRcBarCut", L"OMRCBARROWCUT"},
        {L"MiradexMark", L"OmRcEntity", L"MIRADEXMARK"},
        {L"MiradexScale", L"AcDbText", L"MIRADEXSCALE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dxfName);
        const AcRxClass* registered = lookUp(c.name);
        ASSERT_NE(registered, nullptr);
        EXPECT_EQ(registered->myParent(), lookUp(c.parent));
        EXPECT_STREQ(registered->dxfName(), c.dxfName);
        const std::unique_ptr<AcRxObject> made(registered->create());
        EXPECT_NE(made, nullptr) << "made by the module while it is loaded";
    }
    EXPECT_EQ(acrxClassDictionary->numEntries(), bases + static_cast<int>(std::size(cases)));

    acrxDynamicLinker->unloadAllApps();
    EXPECT_EQ(acrxClassDictionary->numEntries(), before) << "every class it registered goes";
    EXPECT_EQ(lookUp(L"OmRcBarCutRing"), nullptr);
}

TEST(MiradexModuleTest, ExportsTheTitleRestylingOfThePlacement) {
    const HMODULE module = LoadLibraryW(L"Miradex.arx");
    ASSERT_NE(module, nullptr);
    using ChangeTextFunction = bool (*)();
    const auto changeText =
        reinterpret_cast<ChangeTextFunction>(GetProcAddress(module, "ChangeText"));
    ASSERT_NE(changeText, nullptr);
    EXPECT_TRUE(changeText()) << "no title is being dragged";
    FreeLibrary(module);
}

/// Three drawings open and the bar module loaded, as the host has them when
/// the cut-view module comes.
class MiradexEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        documentReactorsBefore = acDocManager->reactorList().size();
        editorReactorsBefore = acedEditor->reactorList().size();
        for (AcApDocument*& document : documents) {
            document = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
            ASSERT_NE(document, nullptr);
        }
        ASSERT_EQ(acDocManager->setCurDocument(documents[0]), Acad::eOk);
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    }
    void TearDown() override {
        acrxDynamicLinker->unloadAllApps();
        for (AcApDocument* document : documents)
            if (document != nullptr)
                acDocManager->closeDocument(document);
    }

    static int send(int message, AcDbDatabase* database) {
        return omrc::test::sendToEntry(L"Miradex.arx", message, database);
    }

    size_t reactorsOn(int document) const {
        return documents[static_cast<size_t>(document)]->database()->reactors().size();
    }

    void expectNothingLeft() const {
        for (const AcApDocument* document : documents) {
            if (document != nullptr) {
                EXPECT_TRUE(document->database()->reactors().empty());
            }
        }
        EXPECT_EQ(acDocManager->reactorList().size(), documentReactorsBefore);
        EXPECT_EQ(acedEditor->reactorList().size(), editorReactorsBefore);
        EXPECT_EQ(lookUp(L"Miradex"), nullptr);
    }

    std::array<AcApDocument*, 3> documents{};
    size_t documentReactorsBefore = 0;
    size_t editorReactorsBefore = 0;
};

TEST_F(MiradexEntryTest, GivesEachDrawingOneReactorUntilItsMessageFourAndLeavesNoneAtUnload) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"Miradex.arx", false));
    EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked(L"Miradex.arx")) << "unlocked itself";
    EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware(L"Miradex.arx"));
    EXPECT_EQ(acDocManager->reactorList().size(), documentReactorsBefore + 1);
    EXPECT_EQ(acedEditor->reactorList().size(), editorReactorsBefore + 1);

    struct Step {
        const char* name;
        int message;
        int working;
        std::array<size_t, 3> reactors;
    };
    const Step steps[] = {
        {"message 4 before any 3 changes nothing", 4, 0, {0, 0, 0}},
        {"message 3 attaches one", 3, 0, {1, 0, 0}},
        {"a second message 3 is refused", 3, 0, {1, 0, 0}},
        {"to the second drawing", 3, 1, {1, 1, 0}},
        {"to the third", 3, 2, {1, 1, 1}},
        {"message 5 changes nothing", 5, 1, {1, 1, 1}},
        {"message 4 detaches the working drawing's only", 4, 1, {1, 0, 1}},
        {"again: nothing left to detach", 4, 1, {1, 0, 1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(send(step.message, documents[static_cast<size_t>(step.working)]->database()), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(reactorsOn(i), step.reactors[static_cast<size_t>(i)]) << i;
    }
    ASSERT_EQ(acDocManager->closeDocument(documents[1]), Acad::eOk);
    documents[1] = nullptr;

    ASSERT_TRUE(acrxDynamicLinker->unloadModule(L"Miradex.arx", false));
    expectNothingLeft();
}

// Objects made by the module live on in a drawing: unloading it would leave
// them without their code, and the next call into one would crash the host.
TEST_F(MiradexEntryTest, RefusesToUnloadWhileADrawingHoldsItsObjects) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"Miradex.arx", false));
    AcDbDatabase* const drawing = documents[0]->database();
    ASSERT_EQ(send(3, drawing), 0);
    auto* mark = AcDbObject::cast(lookUp(L"MiradexMark")->create());
    ASSERT_NE(mark, nullptr);
    AcDbObjectId markId;
    ASSERT_EQ(drawing->addAcDbObject(markId, mark), Acad::eOk);
    ASSERT_EQ(mark->erase(), Acad::eOk) << "undo could bring an erased one back";
    mark->close();

    EXPECT_FALSE(acrxDynamicLinker->unloadModule(L"Miradex.arx", false));
    EXPECT_NE(GetModuleHandleW(L"Miradex.arx"), nullptr);
    EXPECT_NE(lookUp(L"MiradexMark"), nullptr);

    // Without the drawing it unloads.
    ASSERT_EQ(send(4, drawing), 0);
    ASSERT_EQ(acDocManager->closeDocument(documents[0]), Acad::eOk);
    documents[0] = nullptr;
    ASSERT_EQ(acDocManager->setCurDocument(documents[1]), Acad::eOk);
    EXPECT_TRUE(acrxDynamicLinker->unloadModule(L"Miradex.arx", false));
    expectNothingLeft();
}

/// A script session with a second drawing open and the bar module loaded.
class MiradexScriptCycles : public omrc::test::ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        documentReactorsBefore = acDocManager->reactorList().size();
        editorReactorsBefore = acedEditor->reactorList().size();
        second = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        ASSERT_NE(second, nullptr);
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    }
    void TearDown() override {
        acrxDynamicLinker->unloadAllApps();
        acDocManager->closeDocument(second);
        ScriptSession::TearDown();
    }

    AcApDocument* second = nullptr;
    size_t documentReactorsBefore = 0;
    size_t editorReactorsBefore = 0;
};

// The class objects too: each class the module registers again takes back
// the object its last unload deleted, so the registry holds as many after a
// hundred cycles as after one, and a program that kept a class at the first
// load (as every class's own lookup does) finds it listed at the last.
TEST_F(MiradexScriptCycles, ArxLoadsAndUnloadsTheModuleAHundredTimesLeavingNothingBehind) {
    AcDbDatabase* const drawings[] = {db(), second->database()};
    ASSERT_TRUE(runScript(L"ARX Load Miradex.arx\n").isOk);
    for (const AcDbDatabase* drawing : drawings)
        EXPECT_EQ(drawing->reactors().size(), 1u);
    const ACHAR* const classNames[] = {L"Miradex",       L"OmRcBarCut",  L"OmRcBarCutRing",
                                       L"OmRcBarRowCut", L"MiradexMark", L"MiradexScale"};
    std::vector<AcRxClass*> kept;
    for (const ACHAR* name : classNames)
        kept.push_back(lookUp(name));
    ASSERT_TRUE(runScript(L"ARX Unload Miradex.arx\n").isOk);
    const size_t classObjects = acrxClassObjectCount();
    std::wstring cycles;
    for (int cycle = 1; cycle < 100; ++cycle)
        cycles += L"ARX Load Miradex.arx\nARX Unload Miradex.arx\n";
    const Run run = runScript(cycles);
    ASSERT_TRUE(run.isOk) << std::wstring(run.diagnostic);
    EXPECT_EQ(acrxClassObjectCount(), classObjects);

    EXPECT_EQ(GetModuleHandleW(L"Miradex.arx"), nullptr);
    for (const AcDbDatabase* drawing : drawings)
        EXPECT_TRUE(drawing->reactors().empty());
    EXPECT_EQ(acDocManager->reactorList().size(), documentReactorsBefore);
    EXPECT_EQ(acedEditor->reactorList().size(), editorReactorsBefore);
    EXPECT_EQ(lookUp(L"Miradex"), nullptr);

    ASSERT_TRUE(runScript(L"ARX Load Miradex.arx\n").isOk);
    for (size_t i = 0; i < std::size(classNames); ++i) {
        SCOPED_TRACE(testing::Message() << classNames[i]);
        ASSERT_NE(kept[i], nullptr);
        EXPECT_EQ(lookUp(classNames[i]), kept[i]);
        const std::unique_ptr<AcRxObject> made(kept[i]->create());
        ASSERT_NE(made, nullptr) << "made by the module loaded last";
        EXPECT_EQ(made->isA(), kept[i]);
    }
}

// A cut view in the drawing, erased (undo could bring it back): unloading the
// cut-view module would leave it without its code, and the summary module's
// pass at the end of the next command, which looks at every entity of model
// space, would call into it. The summary module is locked, so neither order
// lets either go.
TEST_F(MiradexScriptCycles, NeitherOrderOfUnloadingLeavesACutViewWithoutItsCode) {
    ASSERT_TRUE(runScript(L"ARX Load Korvane.arx\nARX Load Miradex.arx\n").isOk);
    auto* view = AcDbEntity::cast(lookUp(L"Miradex")->create());
    ASSERT_NE(view, nullptr);
    const AcDbObjectId viewId = appendToModelSpace(view);
    {
        AcDbObjectPointer<AcDbEntity> erased(viewId, AcDb::kForWrite);
        ASSERT_EQ(erased.openStatus(), Acad::eOk);
        ASSERT_EQ(erased->erase(), Acad::eOk);
    }
    const size_t reactors = db()->reactors().size();
    const struct {
        const char* order;
        const wchar_t* script;
    } orders[] = {
        {"cut views first",
         L"ARX Unload Miradex.arx\nARX Unload Korvane.arx\nLINE 0,0 10,0 \"\"\n"},
        {"summaries first",
         L"ARX Unload Korvane.arx\nARX Unload Miradex.arx\nLINE 0,0 10,0 \"\"\n"},
    };
    for (const auto& each : orders) {
        SCOPED_TRACE(each.order);
        hostTranscript().clear();
        const Run run = runScript(each.script);
        ASSERT_TRUE(run.isOk) << std::wstring(run.diagnostic);
        EXPECT_NE(hostTranscript().text().find(
                      L"cadhost: Miradex.arx has objects in an open drawing and stays loaded\n"),
                  std::wstring::npos);
        EXPECT_NE(GetModuleHandleW(L"Miradex.arx"), nullptr);
        EXPECT_NE(GetModuleHandleW(L"Korvane.arx"), nullptr);
        // Refused before message 4: the drawings keep the module's reactor.
        EXPECT_EQ(db()->reactors().size(), reactors);
    }
    // Once the drawing is closed, the module goes.
    acrxDynamicLinker->sendMessageToApps(AcRx::kUnloadDwgMsg);
    ASSERT_EQ(acDocManager->closeDocument(acDocManager->curDocument()), Acad::eOk);
    EXPECT_TRUE(acrxDynamicLinker->unloadForDrawings(L"Miradex.arx"));
}

} // namespace
