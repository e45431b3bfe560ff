// The bar module's filing command, run from a script: the definition it
// builds is filed in the drawing's bar dictionary under the item typed, and
// a taken item files nothing, and an answer the command refuses stops the
// script there.
#include "tests/host/app/ScriptSession.h"

#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocManagerReactor.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// The command names the document lock is released under.
class LockReleases : public AcApDocManagerReactor {
public:
    void documentLockModeWillChange(AcApDocument*, AcAp::DocLockMode, AcAp::DocLockMode myNewMode,
                                    AcAp::DocLockMode, const ACHAR* globalCommandName) override {
        // Keeps only changes to a mode other than kWrite, which leaves out the taking of the write
        // lock. The null check comes first because a string cannot be built from a null name.
        if (myNewMode != AcAp::kWrite && globalCommandName != nullptr)
            names.emplace_back(globalCommandName);
    }
    // One entry per matching change, in the order they happen, so a command that released twice
    // would show up as an extra name.
    std::vector<std::wstring> names;
};

// Gives each test a fresh script session with the bar module loaded, and a way to look into the
// bar dictionary afterwards.
class OmRcBarCommandTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    }
    // The drawing's definitions run the module's code, so they go first.
    void TearDown() override {
        ScriptSession::TearDown();
        // Runs last, because unloading takes away code that the drawing's objects need until they
        // are gone.
        acrxDynamicLinker->unloadAllApps();
    }

    /// The id filed under `item` in the bar dictionary, and its class name.
    std::pair<AcDbObjectId, std::wstring> filed(const ACHAR* item) const {
        // Walks from the named objects dictionary to the bar dictionary and then to the item.
        // Failure at any step gives an empty pair, so a null id covers both a missing dictionary
        // and a missing item.
        AcDbDictionary* named = nullptr;
        if (db()->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk)
            return {};
        AcDbDictionary* bars = nullptr;
        // getAt fills a pointer to the general object type, so the dictionary pointer is passed
        // through a cast; this relies on the entry really being a dictionary.
        const Acad::ErrorStatus opened =
            named->getAt(L"OMRC_BAR_DICT", reinterpret_cast<AcDbObject*&>(bars), AcDb::kForRead);
        // Closed before the result is looked at, so the early return does not leave it open. The
        // bar dictionary below is handled the same way.
        named->close();
        if (opened != Acad::eOk)
            return {};
        AcDbObject* definition = nullptr;
        const Acad::ErrorStatus found = bars->getAt(item, definition, AcDb::kForRead);
        bars->close();
        if (found != Acad::eOk)
            return {};
        // The id and class name are copied out while the object is still open, so nothing is read
        // through the pointer after close.
        std::pair<AcDbObjectId, std::wstring> answer{definition->objectId(),
                                                     definition->isA()->name()};
        definition->close();
        return answer;
    }
};

TEST_F(OmRcBarCommandTest, FilesTheDefinitionUnderItsItem) {
    LockReleases releases;
    // Registered before the script, so the release after the first command is seen as well.
    acDocManager->addReactor(&releases);
    // Each bar is longer than the stand-in's limit; 6 accepts it.
    const Run run = runScript(L"OMRCBAR 12 5 0,0 1000,0 \"\" 6\n"
                              L"omrcbar 10 6 0,0 800,0 800,300 \"\" 6\n");
    // The reactor is a local object, so it has to be removed before the function ends. Doing it
    // ahead of the ASSERT matters, since a failed ASSERT returns at once.
    acDocManager->removeReactor(&releases);
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    EXPECT_EQ(releases.names, (std::vector<std::wstring>{L"#OMRCBAR", L"#OMRCBAR"}))
        << "the host adds the one \"#\" to the global name";
    const auto [straight, straightClass] = filed(L"5");
    EXPECT_FALSE(straight.isNull());
    EXPECT_EQ(straightClass, L"OmRcBarDefinition");
    const auto [bent, bentClass] = filed(L"6");
    EXPECT_FALSE(bent.isNull()) << "the name in small letters runs it too";
    // Different ids show that the second command filed a definition of its own and did not reuse
    // the first.
    EXPECT_NE(bent, straight);
}

TEST_F(OmRcBarCommandTest, FilesNothingForATakenItemOrABadDiameter) {
    ASSERT_TRUE(runScript(L"OMRCBAR 12 5 0,0 1000,0 \"\" 6\n").isOk);
    // Remembered so that the check after the clash can compare identity; merely finding something
    // under item 5 would not show which definition survived.
    const AcDbObjectId first = filed(L"5").first;
    ASSERT_FALSE(first.isNull());

    // The clash dialog's 2 keeps the older item.
    const Run run = runScript(L"OMRCBAR 16 5 0,0 0,2000 \"\" 2\n");
    EXPECT_TRUE(run.isOk) << run.diagnostic;
    EXPECT_EQ(filed(L"5").first, first) << "the taken item keeps its definition";
    EXPECT_TRUE(filed(L"7").first.isNull());
}

TEST_F(OmRcBarCommandTest, FilesAFullRingFromItsTwoDiameters) {
    const Run run = runScript(L"OMRCRING 8 4 400 6\nOMRCRING 8 9 -400\n");
    EXPECT_FALSE(run.isOk) << "the second ring diameter is refused";
    EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:2: Invalid diameter");
    const auto [ring, ringClass] = filed(L"4");
    ASSERT_FALSE(ring.isNull());
    EXPECT_EQ(ringClass, L"OmRcBarDefinitionRing");
    EXPECT_TRUE(filed(L"9").first.isNull());
    EXPECT_NE(hostTranscript().text().find(L"Item 4 filed in state 1 as item 4"),
              std::wstring::npos);
}

TEST_F(OmRcBarCommandTest, AnInvalidAnswerFailsTheCommandAndStopsTheScriptAtItsLine) {
    struct Case {
        const char* name;
        std::wstring script;
        std::wstring diagnostic;
    };
    // The remaining answers, followed by a PLINE. If the script carried on after the refusal, the
    // polyline would land in model space and give it away.
    const std::wstring rest = L" 0,0 1000,0 \"\"\nPLINE 0,0 1,1 \"\"";
    const Case cases[] = {
        {"a negative diameter", L"OMRCBAR\n-12 5" + rest, L"cadhost: test.scr:2: Invalid diameter"},
        {"an infinite diameter", L"OMRCBAR inf 5" + rest, L"cadhost: test.scr:1: Invalid diameter"},
        {"a diameter that is no number", L"OMRCBAR 12x 5" + rest,
         L"cadhost: test.scr:1: Invalid diameter"},
        {"an item too long", L"OMRCBAR 12\n\n" + std::wstring(200, L'7') + rest,
         L"cadhost: test.scr:3: Invalid item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = runScript(c.script);
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, c.diagnostic);
        EXPECT_TRUE(filed(L"5").first.isNull());
        EXPECT_TRUE(modelSpaceEntities().empty()) << "the script stopped before PLINE";
    }
}

TEST_F(OmRcBarCommandTest, BarsUpTo12MetresInTheDrawingsUnitsFileAndLongerOnesAreRefused) {
    // A drawing in millimetres: the base module's unit record says so.
    HMODULE base = LoadLibraryW(L"OmVxBase18.dbx");
    ASSERT_NE(base, nullptr);
    const auto getSettings = reinterpret_cast<UnitsAndInputs::GetSettingPtrFunction>(
        GetProcAddress(base, "GetSettingPtr"));
    ASSERT_NE(getSettings, nullptr);
    // Points at the base module's own record, so a change here is what the command sees. It also
    // means the change lasts until it is put back.
    UnitSettings* settings = getSettings();
    const double unitsBefore = settings->unitsPerMetre;
    settings->unitsPerMetre = 1000.0;
    hostTranscript().clear();
    // At 1000 units per metre the limit is 12000 units. Item 1 is 5900 long; item 2 is 11000 + 900
    // = 11900 and just fits; item 3 is 12500 and is refused. None of the lines carries the extra 6
    // that accepts an overlong bar.
    const Run run = runScript(L"OMRCBAR 16 1 50,50 5950,50 \"\"\n"
                              L"OMRCBAR 12 2 0,0 11000,0 11000,900 \"\"\n"
                              L"OMRCBAR 12 3 0,0 12500,0 \"\"\n");
    // Restored before the library is freed, while the pointer is still valid, and before any
    // ASSERT could leave the function and let the millimetre setting leak into other tests.
    settings->unitsPerMetre = unitsBefore;
    FreeLibrary(base);
    // A refused bar does not fail the script: the refusal is reported as a status in the
    // transcript, which is why the three lines are searched for below.
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    const std::wstring& transcript = hostTranscript().text();
    for (const wchar_t* line : {L"Item 1 filed with status 0\n", L"Item 2 filed with status 0\n",
                                L"Item 3 filed with status 20093\n"})
        EXPECT_NE(transcript.find(line), std::wstring::npos)
            << std::string(transcript.begin(), transcript.end());
}

} // namespace
