// The bar module's filing command, run from a script: the definition it
// builds is filed in the drawing's bar dictionary under the item typed, and
// a taken item files nothing, and an answer the command refuses stops the
// script there. Its placing and unit commands, and the host's editing
// commands on the placements they make: each command moves a placement or
// refuses and leaves it, a copy of a placement without an owner cut joins
// no cut, and UNDO puts every stream back. OMRCEXTRACTBAR,
// which the module hands to the summary module, makes the summary of a typed
// filed item under its own command name.
#include "tests/standins/ExtractedSummaries.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/ScriptSession.h"
#include "tests/support/TempFolder.h"

#include "bar/placement/OmRcBarReference.h"
#include "core/UnitSettings.h"
#include "core/UnitsAndInputs.h"
#include "formwork/OmRcFormwork.h"
#include "formwork/OmRcFormworkCut.h"
#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocManagerReactor.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/ed/Transcript.h"
#include "host/ge/AcGeMatrix3d.h"
#include "host/ge/AcGeTol.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDynamicLinker.h"
#include "host/win/WinModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace omrc::test;

/// The command names the document lock is released under.
class LockReleases : public AcApDocManagerReactor {
public:
    void documentLockModeWillChange(AcApDocument*, AcAp::DocLockMode, AcAp::DocLockMode myNewMode,
                                    AcAp::DocLockMode, const ACHAR* globalCommandName) override {
        if (myNewMode != AcAp::kWrite && globalCommandName != nullptr)
            names.emplace_back(globalCommandName);
    }
    std::vector<std::wstring> names;
};

/// The base module's unit record, which holds the working drawing's units
/// and scale whenever it is asked for; null without the module.
struct BaseUnits {
    explicit BaseUnits(const wchar_t* fileName = L"OmVxBase18.dbx")
        : base(LoadLibraryW(fileName)) {}
    ~BaseUnits() {
        if (base != nullptr)
            FreeLibrary(base);
    }
    BaseUnits(const BaseUnits&) = delete;
    BaseUnits& operator=(const BaseUnits&) = delete;

    HMODULE base = nullptr;
    const UnitSettings* settings() const {
        const auto getSettings = reinterpret_cast<UnitsAndInputs::GetSettingPtrFunction>(
            base != nullptr ? GetProcAddress(base, "GetSettingPtr") : nullptr);
        return getSettings != nullptr ? getSettings() : nullptr;
    }
    /// The base module's text size at the drawing's units and scale.
    double drawnTextSize(double size) const {
        const auto drawn = reinterpret_cast<UnitsAndInputs::RozmerTextuProNacteniAcadFunction>(
            base != nullptr ? GetProcAddress(base, "RozmerTextuProNacteniAcad") : nullptr);
        if (drawn != nullptr)
            drawn(&size, nullptr);
        return size;
    }
};

class OmRcBarCommandTest : public ScriptSession {
protected:
    void SetUp() override {
        ScriptSession::SetUp();
        ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcBar.arx", false));
    }
    // The drawing's definitions run the module's code, so they go first.
    void TearDown() override {
        ScriptSession::TearDown();
        acrxDynamicLinker->unloadAllApps();
    }

    /// The id filed under `item` in the bar dictionary, and its class name.
    std::pair<AcDbObjectId, std::wstring> filed(const ACHAR* item) const {
        AcDbDictionary* named = nullptr;
        if (db()->getNamedObjectsDictionary(named, AcDb::kForRead) != Acad::eOk)
            return {};
        AcDbDictionary* bars = nullptr;
        const Acad::ErrorStatus opened =
            named->getAt(L"OMRC_BAR_DICT", reinterpret_cast<AcDbObject*&>(bars), AcDb::kForRead);
        named->close();
        if (opened != Acad::eOk)
            return {};
        AcDbObject* definition = nullptr;
        const Acad::ErrorStatus found = bars->getAt(item, definition, AcDb::kForRead);
        bars->close();
        if (found != Acad::eOk)
            return {};
        std::pair<AcDbObjectId, std::wstring> answer{definition->objectId(),
                                                     definition->isA()->name()};
        definition->close();
        return answer;
    }
};

TEST_F(OmRcBarCommandTest, FilesTheDefinitionUnderItsItem) {
    LockReleases releases;
    acDocManager->addReactor(&releases);
    // Each bar is longer than the stand-in's limit; 6 accepts it.
    const Run run = runScript(L"OMRCBAR 12 5 0,0 1000,0 \"\" 6\n"
                              L"omrcbar 10 6 0,0 800,0 800,300 \"\" 6\n");
    acDocManager->removeReactor(&releases);
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    EXPECT_EQ(releases.names, (std::vector<std::wstring>{L"#OMRCBAR", L"#OMRCBAR"}))
        << "the host adds the one \"#\" to the global name";
    const auto [straight, straightClass] = filed(L"5");
    EXPECT_FALSE(straight.isNull());
    EXPECT_EQ(straightClass, L"OmRcBarDefinition");
    const auto [bent, bentClass] = filed(L"6");
    EXPECT_FALSE(bent.isNull()) << "the name in small letters runs it too";
    EXPECT_NE(bent, straight);
}

TEST_F(OmRcBarCommandTest, FilesNothingForATakenItemOrABadDiameter) {
    ASSERT_TRUE(runScript(L"OMRCBAR 12 5 0,0 1000,0 \"\" 6\n").isOk);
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
    EXPECT_NE(hostTranscript().text().find(L"Item 4 filed as item 4 (state 1: a new bar)"),
              std::wstring::npos);
}

TEST_F(OmRcBarCommandTest, AnInvalidAnswerFailsTheCommandAndStopsTheScriptAtItsLine) {
    struct Case {
        const char* name;
        std::wstring script;
        std::wstring diagnostic;
    };
    const std::wstring rest = L" 0,0 1000,0 \"\"\nPLINE 0,0 1,1 \"\"";
    const Case cases[] = {
        {"a negative diameter", L"OMRCBAR\n-12 5" + rest, L"cadhost: test.scr:2: Invalid diameter"},
        {"an infinite diameter", L"OMRCBAR inf 5" + rest,
         L"cadhost: test.scr:1: Invalid number: \"inf\" is not finite"},
        {"a diameter that is no number", L"OMRCBAR 12x 5" + rest,
         L"cadhost: test.scr:1: Invalid diameter"},
        {"an item too long", L"OMRCBAR 12\n\n" + std::wstring(200, L'7') + rest,
         L"cadhost: test.scr:3: Invalid text: at most 63 characters"},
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

// Answers that cannot be meant are refused at their prompt, each with its
// own message: the script stops at that line and nothing is made or filed.
TEST_F(OmRcBarCommandTest, NonsenseAnswersAreRefusedAtTheirPromptAndNothingIsMade) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
    ASSERT_TRUE(runScript(L"OMRCUNITS 1000\nOMRCBAR 12 5 0,0 1000,0 \"\"\n"
                          L"OMRCPLACE 5 0,-100 1,-100\n"
                          L"PLINE 0,-100 3000,-100 \"\"\n"
                          L"PLINE 0,0 300,0 300,400 0,400 Close\n")
                    .isOk);
    const std::vector<AcDbObjectId> entities = modelSpaceEntities();
    ASSERT_EQ(entities.size(), 3U);
    const std::wstring row =
        L"OMRCROW " + handlePick(entities[0]) + L" " + handlePick(entities[1]) + L" ";
    const auto barCount = [this] {
        AcDbDictionary* named = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(named, AcDb::kForRead), Acad::eOk);
        AcDbDictionary* bars = nullptr;
        named->getAt(L"OMRC_BAR_DICT", reinterpret_cast<AcDbObject*&>(bars), AcDb::kForRead);
        named->close();
        const int count = bars != nullptr ? bars->numEntries() : 0;
        if (bars != nullptr)
            bars->close();
        return count;
    };
    const int filedBefore = barCount();
    struct Case {
        const char* name;
        std::wstring script;
        std::wstring refusal;
    };
    const Case cases[] = {
        {"an empty item", L"OMRCBAR 12 \"\" 0,0 1000,0 \"\"",
         L"Invalid item: an item number is needed"},
        {"an item of letters", L"OMRCBAR 12 \u03a9\u20ac 0,0 1000,0 \"\"",
         L"Invalid item: not a whole number"},
        {"an item beyond every number", L"OMRCBAR 12 99999999999999999999 0,0 1000,0 \"\"",
         L"Invalid item: items are numbered from 1 to 2147483647"},
        {"a ring of item 0", L"OMRCRING 8 0 400",
         L"Invalid item: items are numbered from 1 to 2147483647"},
        {"a bar whose length overflows", L"OMRCBAR 12 7 9e307,0 -9e307,0 \"\"",
         L"Invalid point: beyond the drawing's reach, 1e150 from the origin"},
        {"a formwork depth of nan", L"OMRCFORMWORK nan Beam [150,0]",
         L"Invalid number: \"nan\" is not finite"},
        {"a formwork depth of 0", L"OMRCFORMWORK 0 Beam [150,0]",
         L"Invalid depth: a length above 0 up to 1000000"},
        {"a negative formwork depth", L"OMRCFORMWORK -1000 Beam [150,0]",
         L"Invalid depth: a length above 0 up to 1000000"},
        {"a formwork depth of 1e308", L"OMRCFORMWORK 1e308 Beam [150,0]",
         L"Invalid depth: a length above 0 up to 1000000"},
        {"a formwork without a name", L"OMRCFORMWORK 1000 \"\" [150,0]",
         L"Invalid formwork name: a name is needed"},
        {"a formwork of no cuts", L"OMRCFORMWORK 1000 Beam [150,0]",
         L"No formwork cut is picked: a formwork needs one"},
        {"cut type 99", L"OMRCCUT B-B 99 [150,0]", L"Invalid cut type: 0 to 3"},
        {"cut type -1", L"OMRCCUT B-B -1 [150,0]", L"Invalid cut type: 0 to 3"},
        {"a cut without a name", L"OMRCCUT \"\" 1 [150,0]", L"Invalid cut name: a name is needed"},
        {"an item that is not filed", L"OMRCPLACE 3 0,0 1,0", L"item 3 is not filed"},
        // The name would end at the null character without a word.
        {"a cut name holding a null character", std::wstring(L"OMRCCUT \"B") + L'\0' + L"B\" 1",
         L"Invalid text: it holds a null character"},
        {"a row group of 0 bars", row + L"50 50 1 0 0 0 150 \"\"",
         L"Invalid group: a group holds 1 bar or more"},
        {"a row group of -5 bars", row + L"50 50 1 0 0 -5 150 \"\"",
         L"Invalid group: a group holds 1 bar or more"},
        {"a row spacing of 0", row + L"50 50 1 0 0 5 0 \"\"",
         L"Invalid spacing: a length above 0 is needed"},
        {"a row spacing of -150", row + L"50 50 1 0 0 5 -150 \"\"",
         L"Invalid spacing: a length above 0 is needed"},
        {"a row start offset of 1e308", row + L"1e308 50 1 0 0 5 150 \"\"",
         L"Invalid start offset: longer than the path"},
        {"row offsets that overlap on the path", row + L"2000 1500 1 0 0 5 150 \"\"",
         L"Invalid end offset: the start and end offsets overlap on the path"},
        {"a row orientation mode of 7", row + L"50 50 7 0 0 5 150 \"\"",
         L"Invalid orientation mode: 0 to 4"},
        {"a row hiding answer of 2", row + L"50 50 1 2 0 5 150 \"\"",
         L"Invalid answer: 1 hides overlapping bars, 0 shows them"},
        {"a row outline width of -80", row + L"50 50 1 0 -80 5 150 \"\"",
         L"Invalid outline width: a length of 0 or more is needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostTranscript().clear();
        const Run run = runScript(c.script + L"\nPLINE 0,0 1,1 \"\"\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: " + c.refusal);
        EXPECT_NE(hostTranscript().text().find(L"*" + c.refusal + L"*"), std::wstring::npos)
            << "the user sees it";
        EXPECT_EQ(modelSpaceEntities(), entities) << "the script stopped before PLINE";
        EXPECT_EQ(barCount(), filedBefore);
    }
}

// A variable row's guide answers that cannot be meant are refused at their
// prompt, on a real row, and nothing is made.
TEST_F(OmRcBarCommandTest, AVariableRowsGuideOutsideTheRowIsRefused) {
    ASSERT_TRUE(runScript(L"OMRCUNITS 1000\nOMRCBAR 12 5 0,0 1000,0 \"\"\n"
                          L"OMRCPLACE 5 0,-100 1,-100\n"
                          L"PLINE 0,-100 3000,-100 \"\"\n")
                    .isOk);
    std::vector<AcDbObjectId> entities = modelSpaceEntities();
    ASSERT_EQ(entities.size(), 2U);
    ASSERT_TRUE(runScript(L"OMRCROW " + handlePick(entities[0]) + L" " + handlePick(entities[1]) +
                          L" 50 50 1 0 0 5 150 \"\"\n")
                    .isOk);
    entities = modelSpaceEntities();
    ASSERT_EQ(entities.size(), 2U) << "the row took its placement's place beside the path";
    const AcDbObjectId path = entities[0];
    const AcDbObjectId row = entities[1];
    const std::wstring varRow = L"OMRCVARROW " + handlePick(row) + L" ";
    const struct {
        const char* name;
        std::wstring script;
        std::wstring refusal;
    } cases[] = {
        {"a guide of segment 64", varRow + L"64",
         L"Invalid segment: the row's bar has segments 0 to 0"},
        {"a guide of a segment the straight bar lacks", varRow + L"1",
         L"Invalid segment: the row's bar has segments 0 to 0"},
        {"a guide on side 5", varRow + L"0 " + handlePick(path) + L" 5",
         L"Invalid side: 0 guides the segment's start, 1 its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = runScript(c.script + L"\nPLINE 0,0 1,1 \"\"\n");
        EXPECT_FALSE(run.isOk);
        EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: " + c.refusal);
        EXPECT_EQ(modelSpaceEntities(), entities) << "the script stopped before PLINE";
    }
}

TEST_F(OmRcBarCommandTest, BarsUpTo12MetresInTheDrawingsUnitsFileAndLongerOnesAreRefused) {
    // A drawing in millimetres. The bar over 12 m asks whether it may stand;
    // 7 (no) leaves it unfiled.
    const Run run = runScript(L"OMRCUNITS 1000\n"
                              L"OMRCBAR 16 1 50,50 5950,50 \"\"\n"
                              L"OMRCBAR 12 2 0,0 11000,0 11000,900 \"\"\n"
                              L"OMRCBAR 12 3 0,0 12500,0 \"\" 7\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    const std::wstring& transcript = hostTranscript().text();
    for (const wchar_t* line :
         {L"Item 1 filed as item 1 (state 1: a new bar)\n",
          L"Item 2 filed as item 2 (state 1: a new bar)\n", L"longer than the longest bar",
          L"Item 3 is not filed: given up by the answer above (state 0)\n"})
        EXPECT_NE(transcript.find(line), std::wstring::npos)
            << std::string(transcript.begin(), transcript.end());
}

/// The placing command and the host's editing commands on its placements.
class BarPlacingCommandTest : public OmRcBarCommandTest {
protected:
    Run run(const std::wstring& script) {
        hostTranscript().clear();
        return runScript(script);
    }

    std::wstring transcript() const { return hostTranscript().text(); }

    std::vector<AcDbObjectId> placements() const {
        return modelSpaceEntitiesOf(L"OmRcBarReference");
    }

    /// The middle of the entity's extents.
    static AcGePoint3d middleOf(AcDbObjectId id) {
        AcDbEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        if (entity == nullptr)
            return {};
        AcDbExtents extents;
        EXPECT_EQ(entity->getGeomExtents(extents), Acad::eOk);
        entity->close();
        return extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
    }
};

// The clash dialog's answer 1 renumbers the placed bars to the next number;
// when that number holds a bar too, nothing is filed, and the refusal says
// why where it gave only a state.
TEST_F(BarPlacingCommandTest, ARenumberingToATakenNextNumberSaysWhy) {
    ASSERT_TRUE(run(L"OMRCUNITS 1000\nOMRCBAR 12 2 0,0 2000,0 \"\"\nOMRCBAR 12 3 0,0 3000,0 \"\"\n"
                    L"OMRCPLACE 2 0,0 1,0\nOMRCPLACE 3 0,100 1,100\n")
                    .isOk);
    const Run refused = run(L"OMRCBAR 14 2 0,0 1000,0 \"\" 1\nCIRCLE 0,0 1\n");
    EXPECT_FALSE(refused.isOk);
    EXPECT_EQ(refused.diagnostic, L"cadhost: test.scr:1: Item 2 is not filed: the next number 3 "
                                  L"is taken too (state -1)");
    EXPECT_NE(transcript().find(L"*Item 2 is not filed: the next number 3 is taken too"),
              std::wstring::npos);
    EXPECT_EQ(placements().size(), 2u);
    EXPECT_TRUE(modelSpaceEntitiesOf(L"AcDbCircle").empty());
}

// The placed bars are 1000 units long in drawings of one unit per metre, so
// the bar library asks whether each may stand; 6 (yes) files it.
TEST_F(BarPlacingCommandTest, PlacesAFiledItemInModelSpaceWithoutAnOwner) {
    ASSERT_TRUE(run(L"OMRCBAR 12 5 0,0 1000,0 \"\" 6\n"
                    L"OMRCPLACE 5 100,200 100,300\n")
                    .isOk);
    EXPECT_NE(transcript().find(L"Item 5 placed\n"), std::wstring::npos);
    EXPECT_NE(transcript().find(L"The bar is placed into no formwork element: no element's "
                                L"schedule counts it\n"),
              std::wstring::npos)
        << "no element is current";
    const std::vector<AcDbObjectId> placed = placements();
    ASSERT_EQ(placed.size(), 1U);
    // The bar runs along the X axis given, up from the origin.
    const AcGePoint3d middle = middleOf(placed.front());
    EXPECT_NEAR(middle.x, 100.0, 1e-6);
    EXPECT_NEAR(middle.y, 700.0, 1e-6);
}

// The current element is kept in the drawing as its units are, so a bar
// placed after the drawing is opened again, from either form, joins the
// element's actual cut and its schedules.
TEST_F(BarPlacingCommandTest, TheCurrentElementIsOpenedWithTheDrawing) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
    TempFolder folder;
    std::wstring script = L"OMRCUNITS 1000\nOMRCBAR 12 5 0,0 200,0 \"\"\n"
                          L"PLINE 0,0 300,0 300,400 0,400 Close\n"
                          L"OMRCCUT B-B 1 [150,0]\n"
                          L"OMRCFORMWORK 1000 Beam [150,0]\n";
    for (const wchar_t* form : {L"Dxf", L"Binary"}) {
        const std::wstring file = L"\"" + (folder.path() / L"element").wstring() + form + L"\"";
        script += std::wstring(L"SAVEAS ") + form + L" " + file + L"\nOPEN " + form + L" " + file +
                  L"\nOMRCPLACE 5 50,50 51,50\n";
    }
    const Run done = run(script);
    ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
    EXPECT_EQ(transcript().find(L"placed into no formwork element"), std::wstring::npos)
        << std::string(transcript().begin(), transcript().end());
    const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcFormworkCut");
    const std::vector<AcDbObjectId> placed = placements();
    ASSERT_EQ(cuts.size(), 1U);
    ASSERT_EQ(placed.size(), 2U);
    for (const AcDbObjectId id : placed) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        // The module's class, reached through the entity it made.
        ASSERT_EQ(std::wstring(entity->isA()->name()), L"OmRcBarReference");
        EXPECT_EQ(static_cast<OmRcBarReference*>(entity)->getOwnerId(), cuts.front());
        entity->close();
    }
}

// A row made from a placed bar stands where the bar stood: the bar goes in
// the same command, so that no schedule counts it beside the row's bars, and
// U takes the row and brings the bar back at once. A row made from a row
// repeats its bar and leaves it. Both are outside every element, and the
// transcript says so.
TEST_F(BarPlacingCommandTest, ARowMadeFromAPlacedBarTakesItsPlace) {
    ASSERT_TRUE(run(L"OMRCUNITS 1000\nOMRCBAR 8 8 0,0 100,0 100,400 0,400 0,0 \"\"\n"
                    L"OMRCPLACE 8 100,50 101,50\n"
                    L"PLINE 100,50 1100,50 \"\"\n")
                    .isOk);
    const std::vector<AcDbObjectId> drawn = modelSpaceEntities();
    ASSERT_EQ(drawn.size(), 2U);
    const AcDbObjectId bar = drawn[0];
    const AcDbObjectId path = drawn[1];
    const Run made =
        run(L"OMRCROW " + handlePick(bar) + L" " + handlePick(path) + L" 50 50 1 0 0 4 200 \"\"\n");
    ASSERT_TRUE(made.isOk) << std::string(made.diagnostic.begin(), made.diagnostic.end());
    const std::wstring said = transcript();
    for (const std::wstring& line :
         {std::wstring(L"Row of 5 bars, 5 shown, placed\n"),
          std::wstring(L"The row is placed into no formwork element: no element's schedule "
                       L"counts it\n"),
          L"The row takes the place of the bar " + handlePick(bar) + L"\n"})
        EXPECT_NE(said.find(line), std::wstring::npos) << std::string(said.begin(), said.end());
    EXPECT_TRUE(placements().empty()) << "the bar is gone";
    const std::vector<AcDbObjectId> rows = modelSpaceEntitiesOf(L"OmRcBarRowReference");
    ASSERT_EQ(rows.size(), 1U);

    ASSERT_TRUE(run(L"U\n").isOk);
    EXPECT_EQ(placements(), std::vector<AcDbObjectId>{bar}) << "one undo group";
    EXPECT_TRUE(modelSpaceEntitiesOf(L"OmRcBarRowReference").empty());

    const Run again = run(L"REDO\nOMRCROW " + handlePick(rows[0]) + L" " + handlePick(path) +
                          L" 0 0 1 0 0 3 100 \"\"\n");
    ASSERT_TRUE(again.isOk) << std::string(again.diagnostic.begin(), again.diagnostic.end());
    EXPECT_NE(transcript().find(L"Row of 4 bars, 4 shown"), std::wstring::npos)
        << "the groups answered, not the first row's";
    EXPECT_EQ(transcript().find(L"takes the place"), std::wstring::npos);
    EXPECT_EQ(modelSpaceEntitiesOf(L"OmRcBarRowReference").size(), 2U);
    EXPECT_TRUE(placements().empty());
}

/// Points a millionth of a unit apart count as one.
AcGeTol micro() {
    AcGeTol tolerance;
    tolerance.setEqualPoint(1e-6);
    return tolerance;
}

/// The designed points of a placement (or of a row's first bar), in the
/// drawing.
std::vector<AcGePoint3d> placedPoints(AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
    if (entity == nullptr)
        return {};
    AcGePoint3dArray points;
    EXPECT_EQ(static_cast<OmRcBarReference*>(entity)->getVertexPoints(&points, /*drawn=*/0,
                                                                      /*barIndex=*/0),
              Acad::eOk);
    entity->close();
    return std::vector<AcGePoint3d>(points.begin(), points.end());
}

// A bar stands as it was typed wherever it is placed: OMRCPLACE puts its
// first point on the origin and turns it about the UCS's Z so that its first
// leg heads towards the X point, and nothing else; a bar that turns right
// turns right, a stirrup typed clockwise runs clockwise, and a bar typed in
// space keeps its legs out of the plane. A row made from a placed bar keeps
// its turn too. Each bar has sizes of its own, so that none is taken for
// another filed before (a bar and its mirror image are one shape).
TEST_F(BarPlacingCommandTest, ABarIsPlacedTurningAsItWasTyped) {
    struct Bar {
        const char* name;
        std::vector<AcGePoint3d> typed;
    };
    const Bar bars[] = {
        {"L turning left", {{0, 0, 0}, {1000, 0, 0}, {1000, 500, 0}}},
        {"L turning right", {{0, 0, 0}, {1100, 0, 0}, {1100, -500, 0}}},
        {"L typed up the Y axis turning right", {{0, 0, 0}, {0, 1200, 0}, {600, 1200, 0}}},
        {"U turning left", {{0, 0, 0}, {0, 410, 0}, {-1000, 410, 0}, {-1000, 0, 0}}},
        {"U turning right", {{0, 0, 0}, {0, 420, 0}, {1000, 420, 0}, {1000, 0, 0}}},
        {"stirrup counter-clockwise",
         {{0, 0, 0}, {224, 0, 0}, {224, 424, 0}, {0, 424, 0}, {0, 0, 0}}},
        {"stirrup clockwise", {{0, 0, 0}, {0, 434, 0}, {234, 434, 0}, {234, 0, 0}, {0, 0, 0}}},
        {"spatial, a leg up and one across",
         {{0, 0, 0}, {1000, 0, 0}, {1000, 0, 500}, {1000, 300, 500}}},
        {"spatial, starting across", {{0, 0, 0}, {0, -700, 0}, {0, -700, 300}, {400, -700, 300}}},
    };
    struct Direction {
        const char* name;
        double degrees;
    };
    const Direction directions[] = {{"along +X", 0.0}, {"along +Y", 90.0}, {"at 45 degrees", 45.0}};
    const AcGePoint3d origin(5000, 3000, 0);
    ASSERT_TRUE(run(L"OMRCUNITS 1000\n").isOk);
    int item = 1;
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.name);
        std::wstring points;
        for (const AcGePoint3d& p : bar.typed)
            points += std::to_wstring(p.x) + L"," + std::to_wstring(p.y) + L"," +
                      std::to_wstring(p.z) + L" ";
        const Run filed = run(L"OMRCBAR 10 " + std::to_wstring(item) + L" " + points + L"\"\"\n");
        ASSERT_TRUE(filed.isOk) << std::string(filed.diagnostic.begin(), filed.diagnostic.end());
        ASSERT_NE(transcript().find(L"(state 1: a new bar)"), std::wstring::npos)
            << std::string(transcript().begin(), transcript().end());
        const AcGeVector3d firstLeg = bar.typed[1] - bar.typed[0];
        const double heading = std::atan2(firstLeg.y, firstLeg.x);
        for (const Direction& direction : directions) {
            SCOPED_TRACE(direction.name);
            const double angle = direction.degrees * std::numbers::pi / 180.0;
            const AcGePoint3d onX = origin + AcGeVector3d(std::cos(angle), std::sin(angle), 0);
            const std::size_t before = placements().size();
            ASSERT_TRUE(run(L"OMRCPLACE " + std::to_wstring(item) + L" 5000,3000 " +
                            std::to_wstring(onX.x) + L"," + std::to_wstring(onX.y) + L"\n")
                            .isOk);
            ASSERT_EQ(placements().size(), before + 1);
            const std::vector<AcGePoint3d> placed = placedPoints(placements().back());
            ASSERT_EQ(placed.size(), bar.typed.size());
            const AcGeMatrix3d typedToPlaced =
                AcGeMatrix3d::translation(origin - bar.typed[0]) *
                AcGeMatrix3d::rotation(angle - heading, AcGeVector3d::kZAxis, bar.typed[0]);
            for (std::size_t i = 0; i < placed.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "point " << i);
                EXPECT_TRUE(placed[i].isEqualTo(typedToPlaced * bar.typed[i], micro()))
                    << placed[i].x << "," << placed[i].y << "," << placed[i].z;
            }
        }
        ++item;
    }

    // A row of the bar turning right, its bars as placed along a path from
    // the placement's origin: its first bar stands where the placement stood.
    const AcDbObjectId turningRight = placements()[3];
    const std::vector<AcGePoint3d> asPlaced = placedPoints(turningRight);
    ASSERT_TRUE(run(L"PLINE 5000,3000 5000,8000 \"\"\n").isOk);
    const AcDbObjectId path = modelSpaceEntities().back();
    const Run row = run(L"OMRCROW " + handlePick(turningRight) + L" " + handlePick(path) +
                        L" 0 0 1 0 0 3 200 \"\"\n");
    ASSERT_TRUE(row.isOk) << std::string(row.diagnostic.begin(), row.diagnostic.end());
    const std::vector<AcDbObjectId> rows = modelSpaceEntitiesOf(L"OmRcBarRowReference");
    ASSERT_EQ(rows.size(), 1U);
    const std::vector<AcGePoint3d> firstBar = placedPoints(rows.front());
    ASSERT_EQ(firstBar.size(), asPlaced.size());
    for (std::size_t i = 0; i < firstBar.size(); ++i)
        EXPECT_TRUE(firstBar[i].isEqualTo(asPlaced[i], micro())) << "point " << i;
}

TEST_F(BarPlacingCommandTest, RefusesAnAxisPointOnTheOriginAndBadUnits) {
    struct Case {
        const char* name;
        std::wstring script;
        std::wstring diagnostic;
    };
    const Case cases[] = {
        {"an X point on the origin", L"OMRCPLACE 5 10,10 10,10",
         L"cadhost: test.scr:1: Invalid point: it lies on the origin or straight along the UCS's Z "
         L"axis from it, which gives the bar's first leg no direction in the UCS's XY plane"},
        {"negative units", L"OMRCUNITS -1000",
         L"cadhost: test.scr:1: Invalid units: a factor from 0.000001 up to 1000000"},
        {"units that are no number", L"OMRCUNITS mm",
         L"cadhost: test.scr:1: Invalid units: a factor from 0.000001 up to 1000000"},
        {"a scale of 0", L"OMRCSCALE 0",
         L"cadhost: test.scr:1: Invalid scale: a factor from 0.000001 up to 1000000"},
    };
    ASSERT_TRUE(run(L"OMRCBAR 12 5 0,0 1000,0 \"\" 6\n").isOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run done = run(c.script + L"\n");
        EXPECT_FALSE(done.isOk);
        EXPECT_EQ(done.diagnostic, c.diagnostic);
        EXPECT_TRUE(placements().empty());
    }
}

// Bars keep their sizes in metres and the rest of the drawing its drawing
// units: a new factor in a drawing that holds bars draws them at another
// size against their concrete, and the command says so; with no bar filed,
// or the factor it had, there is nothing to say.
TEST_F(BarPlacingCommandTest, NewUnitsInADrawingThatHoldsBarsSayTheBarsDrawAtAnotherSize) {
    const std::wstring said = L"Bars keep their sizes in metres";
    ASSERT_TRUE(run(L"OMRCUNITS 100\n").isOk);
    EXPECT_EQ(transcript().find(said), std::wstring::npos) << "no bar is filed yet";
    ASSERT_TRUE(run(L"OMRCBAR 12 5 0,0 150,0 \"\"\nOMRCPLACE 5 0,0 1,0\nOMRCUNITS 100\n").isOk);
    EXPECT_EQ(transcript().find(said), std::wstring::npos) << "the factor stays";
    ASSERT_TRUE(run(L"OMRCUNITS 1000\n").isOk);
    const std::wstring shown = transcript();
    EXPECT_NE(shown.find(said + L": the bars filed in this drawing (1) now draw at 1000 "
                                L"drawing units per metre, where they drew at 100, 10 "
                                L"times as large against the drawing's other entities, "
                                L"which keep their drawing units\n"),
              std::wstring::npos)
        << std::string(shown.begin(), shown.end());
}

TEST_F(BarPlacingCommandTest, UnitsSetByCommandGiveTheLengthLimitInDrawingUnits) {
    BaseUnits units;
    ASSERT_NE(units.settings(), nullptr);
    const Run done = run(L"OMRCUNITS 1000\n"
                         L"OMRCSCALE 20\n"
                         L"OMRCBAR 16 1 0,0 11900,0 \"\"\n"
                         L"OMRCBAR 16 2 0,0 12100,0 \"\" 7\n");
    ASSERT_TRUE(done.isOk) << done.diagnostic;
    // Both releases of the base module read the drawing's settings: the
    // cut-view module's scale texts see the scale the bar module set.
    for (const wchar_t* release : {L"OmVxBase18.dbx", L"OmVxBase17.dbx"}) {
        const BaseUnits base(release);
        ASSERT_NE(base.settings(), nullptr);
        EXPECT_EQ(base.settings()->unitsPerMetre, 1000.0);
        EXPECT_EQ(base.settings()->sizeFactor, 1000.0) << "the definitions' metres in millimetres";
        EXPECT_EQ(base.settings()->drawingScale, 20.0);
    }
    EXPECT_DOUBLE_EQ(units.drawnTextSize(0.005), 100.0) << "5 mm on paper at 1:20 in millimetres";
    EXPECT_NE(transcript().find(L"Item 1 filed as item 1 (state 1: a new bar)\n"),
              std::wstring::npos);
    EXPECT_NE(transcript().find(L"longer than the longest bar"), std::wstring::npos);
    EXPECT_NE(transcript().find(L"Item 2 is not filed: given up by the answer above (state 0)\n"),
              std::wstring::npos);
}

TEST_F(BarPlacingCommandTest, WhatIsTypedInDrawingUnitsIsFiledInMetres) {
    // The length of a placement along X, as drawn.
    const auto drawnLength = [](AcDbObjectId id) {
        AcDbEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        if (entity == nullptr)
            return 0.0;
        AcDbExtents extents;
        EXPECT_EQ(entity->getGeomExtents(extents), Acad::eOk);
        entity->close();
        return extents.maxPoint().x - extents.minPoint().x;
    };
    // A bar of 12 mm, 1.5 m long, typed in a drawing in millimetres.
    ASSERT_TRUE(run(L"OMRCUNITS 1000\nOMRCBAR 12 5 0,0 1500,0 \"\"\nOMRCPLACE 5 0,0 1,0\n").isOk);
    ASSERT_EQ(placements().size(), 1U);
    const AcDbObjectId millimetres = placements().front();
    EXPECT_NEAR(drawnLength(millimetres), 1500.0, 12.0);
    // The same bar typed in metres once the drawing is in metres holds the
    // same metres: it is nothing new, item 5 serves it. The bar placed is
    // drawn in the drawing's new units.
    ASSERT_TRUE(run(L"OMRCUNITS 1\nOMRCBAR 0.012 6 0,0 1.5,0 \"\"\n").isOk);
    EXPECT_NE(transcript().find(L"Item 6 is the same bar as item 5, which serves it: nothing new "
                                L"is filed; place item 5 (state 2)\n"),
              std::wstring::npos);
    EXPECT_EQ(transcript().find(L"longer than the longest bar"), std::wstring::npos);
    EXPECT_NEAR(drawnLength(millimetres), 1.5, 0.012);
}

// A Yes to the length question switches the check off for the item; U of
// the edit switches it on again, so the next drag past the limit is asked.
TEST_F(BarPlacingCommandTest, ALengthQuestionAnsweredYesAndUndoneIsAskedAgain) {
    ASSERT_TRUE(run(L"OMRCUNITS 1000\nOMRCBAR 12 5 0,0 10000,0 \"\"\nOMRCPLACE 5 0,0 1,0\n").isOk);
    ASSERT_EQ(placements().size(), 1U);
    const std::wstring drag = L"GRIP_STRETCH " + handlePick(placements().front()) +
                              L" Point 10000,0 \"\" 10000,0 15000,0 6\n";
    const auto questions = [this] {
        const std::wstring said = transcript();
        size_t count = 0;
        for (size_t at = said.find(L"longer than the longest bar"); at != std::wstring::npos;
             at = said.find(L"longer than the longest bar", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(run(drag).isOk);
    const size_t asked = questions();
    EXPECT_GE(asked, 1U) << std::string(transcript().begin(), transcript().end());
    ASSERT_TRUE(run(L"U\n" + drag).isOk);
    EXPECT_EQ(questions(), asked) << "asked again after U";
}

TEST_F(BarPlacingCommandTest, UnitsScaleAndMeasurementAreSavedAndOpenedWithTheDrawing) {
    TempFolder folder;
    BaseUnits units;
    struct Case {
        const wchar_t* form;
        const wchar_t* item;
        const wchar_t* end;
    };
    for (const auto& [form, item, end] :
         {Case{L"Dxf", L"7", L"500,0"}, Case{L"Binary", L"8", L"600,0"}}) {
        SCOPED_TRACE(std::string(form, form + std::wcslen(form)));
        const std::wstring file = L"\"" + (folder.path() / "units").wstring() + form + L"\"";
        // Saved in millimetres at 1:20, changed, and opened again.
        const Run done =
            run(std::wstring(L"SETVAR MEASUREMENT 1\nOMRCUNITS 1000\nOMRCSCALE 20\n") + L"SAVEAS " +
                form + L" " + file + L"\n" + L"SETVAR MEASUREMENT 0\nOMRCUNITS 1\nOMRCSCALE 1\n" +
                L"OPEN " + form + L" " + file + L"\n" + L"OMRCBAR 12 " + item + L" 0,0 " + end +
                L" \"\"\n");
        ASSERT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
        const UnitSettings* settings = units.settings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->unitsPerMetre, 1000.0);
        EXPECT_EQ(settings->sizeFactor, 1000.0);
        EXPECT_EQ(settings->drawingScale, 20.0);
        EXPECT_EQ(acdbHostApplicationServices()->workingDatabase()->measurement(), AcDb::kMetric);
        EXPECT_DOUBLE_EQ(units.drawnTextSize(0.005), 100.0) << "a new text's height";
        // A bar of 500 or 600 mm is filed without a question.
        EXPECT_NE(transcript().find(std::wstring(L"Item ") + item + L" filed as item " + item +
                                    L" (state 1: a new bar)\n"),
                  std::wstring::npos);
        EXPECT_EQ(transcript().find(L"longer than the longest bar"), std::wstring::npos);
    }
}

TEST_F(BarPlacingCommandTest, EditingCommandsMoveCopyOrRefuseAPlacementAndUndoPutsEveryStreamBack) {
    struct Case {
        const char* name;
        std::wstring script; // after the command name and the selection
        std::wstring command;
        AcGeVector3d moved; // of the placement's middle
        std::wstring said;  // in the transcript, when not empty
        size_t placed;      // placements after the command
    };
    // A placement outside every cut has no owner: its copy joins none.
    const Case cases[] = {
        {"MOVE", L"0,0 5,7", L"MOVE", {5, 7, 0}, L"", 1},
        {"ROTATE", L"0,0 90", L"ROTATE", {-500, 500, 0}, L"", 1},
        {"MIRROR erasing the source", L"0,100 10,100 Yes", L"MIRROR", {0, 200, 0}, L"", 1},
        {"SCALE", L"0,0 2", L"SCALE", {0, 0, 0}, L"refused (1:", 1},
        {"EXPLODE", L"", L"EXPLODE", {0, 0, 0}, L"refused (2:", 1},
        {"COPY", L"0,0 0,5", L"COPY", {0, 0, 0}, L"", 2},
        {"MIRROR keeping the source", L"0,100 10,100 \"\"", L"MIRROR", {0, 0, 0}, L"", 2},
    };
    ASSERT_TRUE(run(L"OMRCBAR 12 5 0,0 1000,0 \"\" 6\nOMRCPLACE 5 0,0 1,0\n").isOk);
    ASSERT_EQ(placements().size(), 1U);
    const AcDbObjectId placement = placements().front();
    const AcGePoint3d middle = middleOf(placement);
    const std::vector<AcDbObjectId> entitiesBefore = modelSpaceEntities();
    const auto before = stateOf(placement);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run done = run(c.command + L" [" + handlePick(placement) + L"] " + c.script + L"\n");
        EXPECT_TRUE(done.isOk) << std::string(done.diagnostic.begin(), done.diagnostic.end());
        const std::wstring said = transcript();
        EXPECT_NE(said.find(c.said), std::wstring::npos) << std::string(said.begin(), said.end());
        EXPECT_EQ(placements().size(), c.placed);
        EXPECT_TRUE(middleOf(placement).isEqualTo(middle + c.moved, AcGeTol()))
            << middleOf(placement).x << "," << middleOf(placement).y;

        // A refused edit changes nothing and is no undo step.
        if (c.said.empty()) {
            ASSERT_TRUE(run(L"U\n").isOk);
        }
        EXPECT_EQ(modelSpaceEntities(), entitiesBefore) << "U takes a copy back";
        EXPECT_EQ(stateOf(placement), before);
    }
}

// The formwork module's cut erases the pieces it takes: anything but a
// curve would take what hangs on it along, so such a selection makes no cut.
TEST_F(BarPlacingCommandTest, TheCutCommandTakesOnlyCurvesAsPieces) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
    ASSERT_TRUE(run(L"OMRCBAR 12 5 0,0 1000,0 \"\" 6\nOMRCPLACE 5 0,0 1,0\n"
                    L"PLINE 0,0 100,0 100,100 Close\n")
                    .isOk);
    const std::vector<AcDbObjectId> entitiesBefore = modelSpaceEntities();
    ASSERT_EQ(entitiesBefore.size(), 2U);
    const AcDbObjectId placement = placements().front();
    const Run done = run(L"OMRCCUT B-B 1 [" + handlePick(entitiesBefore.back()) + L" " +
                         handlePick(placement) + L"]\n");
    EXPECT_FALSE(done.isOk) << "the refusal stops the script";
    const std::wstring refusal = L"The cut takes only curves as pieces, not OmRcBarReference " +
                                 placement.handle().asText() + L": nothing is cut";
    EXPECT_EQ(done.diagnostic, L"cadhost: test.scr:1: " + refusal);
    const std::wstring said = transcript();
    EXPECT_NE(said.find(L"*" + refusal + L"*"), std::wstring::npos)
        << std::string(said.begin(), said.end());
    EXPECT_EQ(modelSpaceEntities(), entitiesBefore);
}

// Every cut type makes a cut of the curves picked, beside an element with a
// bar or on its own; a selection that finds no curve (nothing picked, a
// point beside everything, a handle of no entity) or holds what is no curve
// files no cut but stops the script at that line in words, whatever the
// type.
TEST_F(OmRcBarCommandTest, EveryCutTypeCutsThePickedCurvesAndASelectionOfNoCurveCutsNothing) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
    ASSERT_TRUE(runScript(L"OMRCUNITS 1000\n"
                          L"PLINE 0,0 4000,0 4000,400 0,400 Close\n"
                          L"OMRCCUT Elevation 1 [2000,0]\n"
                          L"OMRCFORMWORK 250 Beam [2000,0]\n"
                          L"OMRCBAR 16 1 40,40 3960,40 \"\"\n"
                          L"OMRCPLACE 1 40,40 41,40\n")
                    .isOk);
    const std::wstring noCurve = L"No curve is picked: a cut needs at least one piece";
    struct Case {
        const char* name;
        std::wstring selection;
        /// Empty: the cut is made of the one curve drawn for it.
        std::wstring refusal;
    };
    const Case cases[] = {
        {"the outline picked on its edge", L"[5200,0]", L""},
        {"the outline picked among the element and its bar", L"[5200,0 2000,0 2000,40]",
         L"The cut takes only curves"},
        {"an empty selection", L"[]", noCurve},
        {"Enter", L"\"\"", noCurve},
        {"a point beside everything", L"[9000,9000]", noCurve},
        {"a handle of no entity", L"[h:2]", noCurve},
    };
    const std::vector<AcDbObjectId> baseline = modelSpaceEntities();
    for (int type = 0; type <= 3; ++type) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", type " + std::to_string(type));
            ASSERT_TRUE(runScript(L"PLINE 5000,0 5400,0 5400,400 5000,400 Close\n").isOk);
            const std::vector<AcDbObjectId> before = modelSpaceEntities();
            hostTranscript().clear();
            const Run run = runScript(L"OMRCCUT C-C " + std::to_wstring(type) + L" " + c.selection +
                                      L"\nPLINE 0,0 1,1 \"\"\n");
            const std::wstring said = hostTranscript().text();
            const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcFormworkCut");
            if (c.refusal.empty()) {
                ASSERT_TRUE(run.isOk) << run.diagnostic;
                EXPECT_NE(said.find(L"Formwork cut \"C-C\": 1 piece taken"), std::wstring::npos)
                    << std::string(said.begin(), said.end());
                ASSERT_EQ(cuts.size(), 2U);
                AcDbObjectPointer<OmRcFormworkCut> cut(cuts.back(), AcDb::kForRead);
                ASSERT_EQ(cut.openStatus(), Acad::eOk);
                EXPECT_EQ(cut->entityCount(), 1);
                EXPECT_EQ(cut->type, type);
            } else {
                EXPECT_NE(said.find(c.refusal), std::wstring::npos)
                    << std::string(said.begin(), said.end());
                EXPECT_EQ(cuts.size(), 1U) << "no cut is filed";
                EXPECT_FALSE(run.isOk);
                EXPECT_EQ(modelSpaceEntities(), before) << "the script stopped before PLINE";
            }
            // What the case drew or cut goes before the next.
            std::wstring made;
            for (const AcDbObjectId id : modelSpaceEntities())
                if (std::find(baseline.begin(), baseline.end(), id) == baseline.end())
                    made += L" h:" + id.handle().asText();
            ASSERT_TRUE(runScript(L"ERASE [" + made + L"]\n").isOk);
            ASSERT_EQ(modelSpaceEntities(), baseline);
        }
    }
}

TEST_F(OmRcBarCommandTest, AFormworkOfACutThatBelongsToAnElementIsRefused) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
    ASSERT_TRUE(runScript(L"PLINE 0,0 300,0 300,400 0,400 Close\n"
                          L"OMRCCUT B-B 1 [150,0]\n"
                          L"PLINE 1000,0 1300,0 1300,400 1000,400 Close\n"
                          L"OMRCCUT C-C 1 [1150,0]\n"
                          L"OMRCFORMWORK 1000 Beam [150,0]\n")
                    .isOk);
    hostTranscript().clear();
    // The cut of "Beam" refused in words, which stops the script; its name
    // stays free, so another cut makes the element under it.
    const Run refused = runScript(L"OMRCFORMWORK 1000 Other [150,0]\n");
    EXPECT_FALSE(refused.isOk);
    EXPECT_EQ(refused.diagnostic, L"cadhost: test.scr:1: The formwork cut \"B-B\" belongs to "
                                  L"the element \"Beam\"; no formwork is made");
    const Run run = runScript(L"OMRCFORMWORK 1000 Other [1150,0]\n");
    ASSERT_TRUE(run.isOk) << run.diagnostic;
    const std::wstring& said = hostTranscript().text();
    EXPECT_NE(said.find(L"*The formwork cut \"B-B\" belongs to the element \"Beam\"; no "
                        L"formwork is made*"),
              std::wstring::npos)
        << std::string(said.begin(), said.end());
    EXPECT_NE(said.find(L"Formwork \"Other\": 1 cut\n"), std::wstring::npos);
    EXPECT_EQ(modelSpaceEntitiesOf(L"OmRcFormwork").size(), 2U);
}

// The element picked becomes the current one; a cut of an element picked
// makes its element current and the cut its actual one, with the UCS turned
// to the cut; a pick of anything else leaves the current one.
TEST_F(OmRcBarCommandTest, TheFormworkElementPickedBecomesCurrent) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
    ASSERT_TRUE(runScript(L"PLINE 0,0 300,0 300,400 0,400 Close\n"
                          L"OMRCCUT B-B 1 [150,0]\n"
                          L"PLINE 1000,0 1300,0 1300,400 1000,400 Close\n"
                          L"OMRCCUT C-C 1 [1150,0]\n"
                          L"OMRCFORMWORK 1000 Beam [150,0]\n"
                          L"OMRCFORMWORK 1000 Other [1150,0]\n"
                          L"LINE 2000,0 2000,400 \"\"\n")
                    .isOk);
    const std::vector<AcDbObjectId> elements = modelSpaceEntitiesOf(L"OmRcFormwork");
    const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcFormworkCut");
    const std::vector<AcDbObjectId> lines = modelSpaceEntitiesOf(L"AcDbLine");
    ASSERT_EQ(elements.size(), 2U);
    ASSERT_FALSE(cuts.empty());
    ASSERT_EQ(lines.size(), 1U);
    const auto sectionOfBeamAfter = [&](const std::wstring& picks) {
        ASSERT_TRUE(
            runScript(L"OMRCCURRENTFORMWORK [" + handlePick(elements.back()) + L"]\n").isOk);
        hostTranscript().clear();
        const Run run = runScript(picks + L"OMRCSECTION 150,-10 150,410\n");
        ASSERT_TRUE(run.isOk) << run.diagnostic;
    };
    // "Other" is current: the section cuts across its cut only once "Beam"
    // or its cut is picked, and a pick of a line changes nothing.
    sectionOfBeamAfter(L"OMRCCURRENTFORMWORK [" + handlePick(lines.front()) + L"]\n" +
                       L"OMRCCURRENTFORMWORK [" + handlePick(elements.front()) + L"]\n");
    std::wstring said = hostTranscript().text();
    for (const wchar_t* line :
         {L"No formwork element is picked; the current one stays.\n",
          L"Formwork \"Beam\" is current\n", L"Section made: a cut of \"Beam\" across the line\n"})
        EXPECT_NE(said.find(line), std::wstring::npos) << std::string(said.begin(), said.end());
    sectionOfBeamAfter(L"OMRCCURRENTFORMWORK [" + handlePick(cuts.front()) + L"]\n");
    said = hostTranscript().text();
    for (const wchar_t* line : {L"Formwork \"Beam\" is current; its cut \"B-B\" is actual, the UCS "
                                L"and the view turned to it\n",
                                L"Section made: a cut of \"Beam\" across the line\n"})
        EXPECT_NE(said.find(line), std::wstring::npos) << std::string(said.begin(), said.end());
    for (const auto& [element, cutCount] : {std::pair{elements.front(), 3}, {elements.back(), 1}}) {
        AcDbObjectPointer<OmRcFormwork> formwork(element, AcDb::kForRead);
        ASSERT_EQ(formwork.openStatus(), Acad::eOk);
        EXPECT_EQ(formwork->formworkCutCount(), cutCount) << formwork->getName();
    }
}

// OMRCSECTION takes its two points in the current UCS, as every prompt does:
// the same world line across the beam, typed in World, in a UCS moved along
// the beam and in one turned a quarter about Z, cuts the same section, in
// the vertical plane x 150 across the cut's 400 from its bottom to its top.
TEST_F(OmRcBarCommandTest, TheSectionsPointsAreTypedInTheCurrentUcs) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
    ASSERT_TRUE(runScript(L"PLINE 0,0 300,0 300,400 0,400 Close\n"
                          L"OMRCCUT B-B 1 [150,0]\n"
                          L"OMRCFORMWORK 1000 Beam [150,0]\n")
                    .isOk);
    struct Case {
        const char* name;
        const wchar_t* ucs;
        const wchar_t* line;
    };
    // World (150,-10) and (150,410): moved by 100 along X they are (50,-10)
    // and (50,410); turned too, X along world Y and Y along world -X, they
    // are (-10,-50) and (410,-50); turned alone, (-10,-150) and (410,-150).
    const Case cases[] = {
        {"World", L"UCS W\n", L"150,-10 150,410"},
        {"OriginMoved", L"UCS 100,0 \"\"\n", L"50,-10 50,410"},
        {"MovedAndTurned", L"UCS 100,0 \"\"\nUCS Z 90\n", L"-10,-50 410,-50"},
        {"Turned", L"UCS Z 90\n", L"-10,-150 410,-150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = modelSpaceEntitiesOf(L"OmRcFormworkCut").size();
        const Run run =
            runScript(std::wstring(L"UCS W\n") + c.ucs + L"OMRCSECTION " + c.line + L"\nUCS W\n");
        ASSERT_TRUE(run.isOk) << std::string(run.diagnostic.begin(), run.diagnostic.end());
        const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcFormworkCut");
        ASSERT_EQ(cuts.size(), before + 1);
        AcDbObjectPointer<AcDbEntity> section(cuts.back(), AcDb::kForRead);
        ASSERT_EQ(section.openStatus(), Acad::eOk);
        AcDbExtents box;
        ASSERT_EQ(section->getGeomExtents(box), Acad::eOk);
        EXPECT_NEAR(box.minPoint().x, 150.0, 1e-6);
        EXPECT_NEAR(box.maxPoint().x, 150.0, 1e-6);
        EXPECT_NEAR(box.minPoint().y, 0.0, 1e-6);
        EXPECT_NEAR(box.maxPoint().y, 400.0, 1e-6);
    }
}

// An element's box follows its cuts: the section made across its cut goes
// with the cut when the cut alone is moved or turned, and an erased section
// leaves nothing behind, so the box stays the cut drawn down by the depth.
TEST_F(OmRcBarCommandTest, AnElementsBoxFollowsItsCutAndLeavesNothingWhereASectionWas) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
    const auto made = [](const std::wstring& name) {
        return L"PLINE 7000,0 7300,0 7300,550 7000,550 Close\n"
               L"OMRCCUT B-B 1 [7150,0]\n"
               L"OMRCFORMWORK 2000 " +
               name + L" [7150,0]\n" + L"OMRCSECTION 6900,200 7400,200\n";
    };
    struct Case {
        const char* name;
        /// The edit, given the handles of the cut and of the section.
        std::wstring (*edit)(const std::wstring& cut, const std::wstring& section);
    };
    const Case cases[] = {
        {"the cut moved", [](const std::wstring& cut,
                             const std::wstring&) { return L"MOVE [" + cut + L"] 0,0 0,-1000\n"; }},
        {"the cut turned",
         [](const std::wstring& cut, const std::wstring&) {
             return L"ROTATE [" + cut + L"] 7000,0 90\n";
         }},
        {"the section erased",
         [](const std::wstring&, const std::wstring& section) {
             return L"ERASE [" + section + L"]\n";
         }},
        {"both moved",
         [](const std::wstring& cut, const std::wstring& section) {
             return L"MOVE [" + cut + L" " + section + L"] 0,0 0,-1000\n";
         }},
    };
    int madeCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own each time: an erased element keeps its name.
        const std::wstring name = L"Section" + std::to_wstring(++madeCount);
        // The drawing anew, the last case's erased.
        std::wstring before;
        for (const AcDbObjectId id : modelSpaceEntities())
            before += L" " + handlePick(id);
        ASSERT_TRUE(runScript(L"ERASE [" + before + L"]\n" + made(name)).isOk);
        const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcFormworkCut");
        const std::vector<AcDbObjectId> elements = modelSpaceEntitiesOf(L"OmRcFormwork");
        ASSERT_EQ(cuts.size(), 2U);
        ASSERT_EQ(elements.size(), 1U);
        const Run edited = runScript(c.edit(handlePick(cuts[0]), handlePick(cuts[1])));
        ASSERT_TRUE(edited.isOk) << edited.diagnostic;
        // The extents of the cut, and of the element: its box.
        const auto extentsOf = [](AcDbObjectId id) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            AcDbExtents extents;
            EXPECT_EQ(entity.openStatus(), Acad::eOk);
            if (entity.openStatus() == Acad::eOk) {
                EXPECT_EQ(entity->getGeomExtents(extents), Acad::eOk);
            }
            return extents;
        };
        const AcDbExtents cut = extentsOf(cuts[0]);
        const AcDbExtents box = extentsOf(elements[0]);
        const AcGePoint3d low(cut.minPoint().x, cut.minPoint().y, -2000.0);
        EXPECT_TRUE(box.minPoint().isEqualTo(low, AcGeTol()))
            << box.minPoint().x << "," << box.minPoint().y << "," << box.minPoint().z;
        EXPECT_TRUE(box.maxPoint().isEqualTo(cut.maxPoint(), AcGeTol()))
            << box.maxPoint().x << "," << box.maxPoint().y << "," << box.maxPoint().z;
    }
}

// A copy of an element moves its cuts by the displacement, once, and each
// cut copied carries copies of its bars, which move with it.
TEST_F(BarPlacingCommandTest, ACopyOfAnElementCarriesItsCutsAndTheirBarsByTheDisplacement) {
    ASSERT_TRUE(acrxDynamicLinker->loadModule(L"OmRcFormwork.arx", false));
    ASSERT_TRUE(run(L"OMRCUNITS 1000\n"
                    L"PLINE 0,0 300,0 300,400 0,400 Close\n"
                    L"OMRCCUT B-B 1 [150,0]\n"
                    L"OMRCFORMWORK 1000 Beam [150,0]\n"
                    L"OMRCBAR 12 5 0,0 200,0 \"\"\n"
                    L"OMRCPLACE 5 50,50 51,50\n")
                    .isOk);
    const std::vector<AcDbObjectId> elements = modelSpaceEntitiesOf(L"OmRcFormwork");
    const std::vector<AcDbObjectId> cuts = modelSpaceEntitiesOf(L"OmRcFormworkCut");
    ASSERT_EQ(elements.size(), 1U);
    ASSERT_EQ(cuts.size(), 1U);
    ASSERT_EQ(placements().size(), 1U);
    const AcDbObjectId bar = placements().front();
    const Run copied = run(L"COPY [" + handlePick(elements.front()) + L"] 0,0 2000,0\n");
    ASSERT_TRUE(copied.isOk) << std::string(copied.diagnostic.begin(), copied.diagnostic.end());

    // The modules' classes are reached through the entities they made: the
    // test's own class objects may stem from an earlier load of the module.
    const auto opened = [](AcDbObjectId id, const wchar_t* className) {
        AcDbEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(entity != nullptr && std::wcscmp(entity->isA()->name(), className) == 0);
        return entity;
    };
    ASSERT_EQ(modelSpaceEntitiesOf(L"OmRcFormwork").size(), 2U);
    const std::vector<AcDbObjectId> cutsAfter = modelSpaceEntitiesOf(L"OmRcFormworkCut");
    ASSERT_EQ(cutsAfter.size(), 2U);
    const AcDbObjectId cutCopy = cutsAfter.back();
    EXPECT_TRUE(middleOf(cutCopy).isEqualTo(middleOf(cuts.front()) + AcGeVector3d(2000, 0, 0)))
        << "at the displacement, not twice it: " << middleOf(cutCopy).x;
    const std::vector<AcDbObjectId> barsAfter = placements();
    ASSERT_EQ(barsAfter.size(), 2U) << "the cut's bar is copied with it";
    const AcDbObjectId barCopy = barsAfter.back();
    EXPECT_TRUE(middleOf(barCopy).isEqualTo(middleOf(bar) + AcGeVector3d(2000, 0, 0)))
        << middleOf(barCopy).x;
    for (const auto& [cutId, barId] : {std::pair{cuts.front(), bar}, {cutCopy, barCopy}}) {
        auto* cut = static_cast<OmRcFormworkCut*>(opened(cutId, L"OmRcFormworkCut"));
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->barReferenceCount(), 1);
        EXPECT_EQ(cut->barReferenceAt(0), barId) << "each cut keeps its own bar";
        cut->close();
        auto* placed = static_cast<OmRcBarReference*>(opened(barId, L"OmRcBarReference"));
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->getOwnerId(), cutId);
        placed->close();
    }
}

/// A beam made a formwork element, with item 5 filed and placed in it.
constexpr const wchar_t* kBeamWithItem5Placed = L"PLINE 0,0 300,0 300,400 0,400 Close\n"
                                                L"OMRCCUT B-B 1 [150,0]\n"
                                                L"OMRCFORMWORK 1000 Beam [150,0]\n"
                                                L"OMRCBAR 12 5 0,0 1000,0 0,1000 \"\" 6\n"
                                                L"OMRCPLACE 5 50,50 51,50\n";

TEST_F(OmRcBarCommandTest, ExtractsTheSummaryOfAFiledItemTypedAtTheSelection) {
    for (const ACHAR* module : {L"OmRcFormwork.arx", L"Korvane.arx"})
        ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false));
    // Item 5 placed in a formwork cut; item 7 is not filed.
    const Run made = runScript(kBeamWithItem5Placed);
    ASSERT_TRUE(made.isOk) << made.diagnostic;
    LockReleases releases;
    acDocManager->addReactor(&releases);
    const Run run =
        runScript(extractSummariesLine({{L"5", L"2000,0", L"2000,-300"}}) + L"OMRCEXTRACTBAR 7\n");
    acDocManager->removeReactor(&releases);
    // An item not filed makes no summary and is refused at its line.
    EXPECT_FALSE(run.isOk);
    EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:2: No bar is filed under the item 7; no summary "
                              L"is made");
    EXPECT_EQ(releases.names, (std::vector<std::wstring>{L"#OMRCEXTRACTBAR", L"#OMRCEXTRACTBAR"}));
    EXPECT_EQ(modelSpaceEntitiesOf(L"Korvane").size(), 1U) << "an item not filed makes none";
}

TEST_F(OmRcBarCommandTest, RefusesAnItemPlacedInNoFormworkElementBeforeItMakesAnything) {
    for (const ACHAR* module : {L"OmRcFormwork.arx", L"Korvane.arx"})
        ASSERT_TRUE(acrxDynamicLinker->loadModule(module, false));
    // Item 5 placed in the beam; ring 9 filed and placed nowhere. A summary
    // of 9 would count no bar: it erased itself when first drawn, leaving
    // the layers and the linetype made for it and an undo step of nothing.
    const Run made = runScript(std::wstring(kBeamWithItem5Placed) + L"OMRCRING 8 9 300 6\n");
    ASSERT_TRUE(made.isOk) << made.diagnostic;
    TempFolder folder;
    AcDbDatabase& db = *acdbHostApplicationServices()->workingDatabase();
    const std::string before = comparableDxf(db, folder.path() / "before.dxf");
    const Run run = runScript(L"OMRCEXTRACTBAR 9 2000,0 2000,-300 0 \"\"\n");
    EXPECT_FALSE(run.isOk);
    EXPECT_EQ(run.diagnostic, L"cadhost: test.scr:1: The item 9 is placed in no formwork element, "
                              L"so a summary of it counts no bar; no summary is made");
    EXPECT_EQ(comparableDxf(db, folder.path() / "after.dxf"), before);
}

} // namespace
