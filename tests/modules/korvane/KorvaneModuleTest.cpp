// The summary module as the host runs it: loaded with two drawings open, each
// drawing's database gets the module's one database reactor; message 4
// detaches it from the working drawing only; quitting unloads the module,
// locked as it stays, and leaves no reactor and none of its classes behind,
// however often it is loaded again.
#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocManagerReactor.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/ModuleTable.h"
#include "host/win/WinModule.h"
#include "tests/modules/EntryMessage.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives null for a name that is not registered, which is how the tests see that a class has gone
// after unloading.
AcRxClass* lookUp(const ACHAR* name) {
    return AcRxClass::cast(acrxClassDictionary->at(name));
}

// Holds two open drawings, with OmRcBar.arx loaded and Korvane.arx left for each test to load. The
// host's module list, reactor list and class dictionary are shared by the process, so each test
// must leave them as it found them.
class KorvaneModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the module loads, so later checks compare against this count and do not
        // depend on reactors already there.
        reactorsBefore = acDocManager->reactorList().size();
        first = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        second = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
        ASSERT_EQ(acDocManager->setCurDocument(first), Acad::eOk);
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    }
    void TearDown() override {
        // Unloads before the drawings close, so the module can still detach from living databases.
        // The tests unload on their own; this also covers one that stopped at a failed assertion.
        acrxDynamicLinker->unloadAllApps();
        acDocManager->closeDocument(second);
        acDocManager->closeDocument(first);
    }

    static int send(int message, AcDbDatabase* database) {
        return omrc::test::sendToEntry(L"Korvane.arx", message, database);
    }

    /// The module's database reactors attached to `database`.
    static std::vector<AcDbDatabaseReactor*> summaryReactorsOf(const AcDbDatabase* database) {
        std::vector<AcDbDatabaseReactor*> found;
        // Compares the runtime class name, so the test needs no header of the module's reactor
        // class.
        for (AcDbDatabaseReactor* reactor : database->reactors())
            if (std::wstring(reactor->isA()->name()) == L"OmRcSummaryReact")
                found.push_back(reactor);
        return found;
    }

    // Call it after unloading and before the drawings close, since it reads both databases.
    void expectNothingLeft() const {
        EXPECT_TRUE(summaryReactorsOf(first->database()).empty());
        EXPECT_TRUE(summaryReactorsOf(second->database()).empty());
        EXPECT_EQ(acDocManager->reactorList().size(), reactorsBefore);
        for (const ACHAR* name : {L"Korvane", L"KorvaneCut", L"KorvaneSpatial", L"KorvaneRing",
                                  L"KorvaneSpring", L"OmRcSummaryReact"})
            EXPECT_EQ(lookUp(name), nullptr) << std::wstring(name);
    }

    AcApDocument* first = nullptr;
    AcApDocument* second = nullptr;
    size_t reactorsBefore = 0;
};

TEST_F(KorvaneModuleTest, EveryDrawingSharesTheOneReactorUntilItsMessageFour) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"Korvane.arx", false));
    EXPECT_TRUE(acrxDynamicLinker->isApplicationLocked(L"Korvane.arx"));
    EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware(L"Korvane.arx"));
    EXPECT_EQ(acDocManager->reactorList().size(), reactorsBefore + 1);
    // The new reactor is expected at the end of the list, after those counted in SetUp.
    const AcApDocManagerReactor* documents = acDocManager->reactorList().back();
    // The runtime class is the base class itself: the document reactor registers no class of its
    // own, unlike the database reactor.
    EXPECT_EQ(documents->isA(), AcApDocManagerReactor::desc());
    ASSERT_NE(lookUp(L"OmRcSummaryReact"), nullptr);
    EXPECT_EQ(lookUp(L"OmRcSummaryReact")->myParent(), AcDbDatabaseReactor::desc());

    // The counts are those expected after the step, with the state of the steps before it carried
    // over.
    struct Step {
        const char* name;
        int message;
        AcApDocument* working;
        size_t onFirst;
        size_t onSecond;
    };
    // The order matters, as each row builds on the last. Message 3 takes the counts from 0, 0 to
    // 1, 0 and then 1, 1; message 4 on the second drawing gives 1, 0, and another 3 restores 1, 1.
    const Step steps[] = {
        {"message 4 before any 3 changes nothing", 4, first, 0, 0},
        {"an unknown message changes nothing", 99, first, 0, 0},
        {"message 3 attaches the reactor", 3, first, 1, 0},
        {"and to the second drawing", 3, second, 1, 1},
        {"message 5 changes nothing", 5, second, 1, 1},
        {"message 4 detaches it from the working drawing only", 4, second, 1, 0},
        {"again", 3, second, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The entry answers 0 for the unknown message 99 too, so the reactor counts have to show
        // what happened.
        EXPECT_EQ(send(step.message, step.working->database()), 0);
        EXPECT_EQ(summaryReactorsOf(first->database()).size(), step.onFirst);
        EXPECT_EQ(summaryReactorsOf(second->database()).size(), step.onSecond);
    }
    // The lists hold pointers, so equality means the same object is attached to both databases,
    // not two of one class.
    EXPECT_EQ(summaryReactorsOf(first->database()), summaryReactorsOf(second->database()))
        << "one reactor for every drawing";

    // The last step left the reactor on both drawings, so unloading itself has to detach it from
    // each.
    acrxDynamicLinker->unloadAllApps();
    expectNothingLeft();
}

TEST_F(KorvaneModuleTest, LoadsAndUnloadsAHundredTimesWithTwoDrawingsOpen) {
    for (int cycle = 0; cycle < 100; ++cycle) {
        // Unloading takes OmRcBar.arx out as well, so each cycle loads it again. In the first
        // cycle it is still loaded from SetUp, and loading it once more must also succeed.
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
        ASSERT_TRUE(acrxDynamicLinker->loadForDrawings(L"Korvane.arx"));
        // Exactly one per drawing: a reactor left from an earlier cycle would raise the count to
        // 2.
        ASSERT_EQ(summaryReactorsOf(first->database()).size(), 1u);
        ASSERT_EQ(summaryReactorsOf(second->database()).size(), 1u);
        acrxDynamicLinker->unloadAllApps();
        ASSERT_EQ(GetModuleHandleW(L"Korvane.arx"), nullptr);
    }
    expectNothingLeft();
}

TEST_F(KorvaneModuleTest, GoesOnWithoutItsTextsLibraryAfterSayingSoOnce) {
    // Every module of the folder but the texts library, in a folder of its own.
    const std::wstring folder = ModuleTable::instance().moduleFolder();
    TempFolder modules;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder)))
        if (entry.path().filename() != "OmRcConcrete.vxr")
            std::filesystem::create_symlink(entry.path(), modules.path() / entry.path().filename());
    // The module folder is a process-wide setting. It is put back before the first assertion
    // below, because a failed ASSERT returns at once and would leave later tests with a deleted
    // temporary folder.
    ModuleTable::instance().setModuleFolder(modules.path().wstring());
    hostTranscript().clear();
    const bool loaded = acrxDynamicLinker->loadForDrawings(L"Korvane.arx");
    const std::wstring transcript = hostTranscript().text();
    acrxDynamicLinker->unloadAllApps();
    ModuleTable::instance().setModuleFolder(folder);

    ASSERT_TRUE(loaded);
    const std::wstring message = L"[message box \"MARVEK\", flags 16, no owner]\n"
                                 L"Can't load library OmRcConcrete.vxr\n";
    const size_t shown = transcript.find(message);
    EXPECT_NE(shown, std::wstring::npos) << std::string(transcript.begin(), transcript.end());
    // The search restarts one character after the first match, so a second copy anywhere later is
    // found.
    EXPECT_EQ(transcript.find(message, shown + 1), std::wstring::npos) << "shown once";
    EXPECT_EQ(transcript.find(L"Korvane.arx refused"), std::wstring::npos)
        << "the drawings get their reactor all the same";
    expectNothingLeft();
}

} // namespace
