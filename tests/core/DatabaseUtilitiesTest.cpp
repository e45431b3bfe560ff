// Appending to spaces and blocks, the current space, the active viewport,
// opening for notify, linetypes, text styles, symbol names and formworks.
#include "core/DatabaseUtilities.h"

#include "cutview/Miradex.h"
#include "formwork/OmRcFormwork.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UtilityFixture.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocManagerReactor.h"
#include "host/ap/AcApDocument.h"
#include "host/ap/HostProfile.h"
#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbLayerTable.h"
#include "host/db/AcDbLine.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/AcDbViewportTable.h"
#include "host/db/LinetypeFile.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/HostVariables.h"
#include "host/win/RegistryStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using omrc::test::listOf;
using omrc::test::UtilityFixture;

// Runs the database helpers against the drawing the base fixture supplies and checks both the
// returned status and what is left in the drawing: owner ids, open modes and table records. Tests
// create objects, hand them to a helper and reach them again by id. An object that a helper left
// open makes the later open for write fail, so forgotten closes show up as test failures. For the
// same reason a test closes what it opened by hand before it calls a helper that needs it, unless
// the conflict is what it tests. LinetypeLoading extends the fixture with control over the profile
// and the support folder.
class DatabaseUtilities : public UtilityFixture {
protected:
    AcDbObjectId blockId(const ACHAR* name) const { return recordId(db()->blockTableId(), name); }

    /// Opens a block for write for the rest of the test's step.
    AcDbBlockTableRecord* openBlock(const ACHAR* name) const {
        // Stays null when the open fails, so a test has to check the returned pointer before using
        // it, and has to close the block itself.
        AcDbBlockTableRecord* block = nullptr;
        EXPECT_EQ(acdbOpenObject(block, blockId(name), AcDb::kForWrite), Acad::eOk);
        return block;
    }

    // The line belongs to no database yet: the test must either get it appended or delete it.
    static AcDbLine* newLine() { return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)); }

    /// True when the object of `id` opens for write, that is nobody holds it open.
    static bool isClosed(AcDbObjectId id) {
        AcDbObject* object = nullptr;
        // An open for write is refused while the object is held open in another mode too, so this
        // also finds a forgotten read. A null id gives false as well.
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
            return false;
        object->close();
        return true;
    }
};

// Tile mode decides first and CVPORT counts only while it is off. Viewport 1 gives model space
// with tile mode on but paper space with it off; viewports 2 and 3 give model space.
TEST_F(DatabaseUtilities, NewEntitiesGoToTheSpaceOfTileModeAndViewport) {
    struct Case {
        const char* name;
        bool tileMode;
        Adesk::Int16 viewport;
        const ACHAR* space;
    };
    const Case cases[] = {
        {"TileModeOn", true, 1, L"*Model_Space"},
        {"PaperSpaceViewport", false, 1, L"*Paper_Space"},
        {"ModelSpaceViewport", false, 2, L"*Model_Space"},
        {"AnotherViewport", false, 3, L"*Model_Space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings stay in force after a case, so each pass sets the two of them before
        // asking for the space.
        ASSERT_EQ(db()->setTilemode(c.tileMode), Acad::eOk);
        ASSERT_TRUE(hostVariables().set(L"CVPORT", c.viewport));
        EXPECT_STREQ(currentSpaceName(), c.space);

        AcDbObjectId lineId;
        // A null space name selects the current space. The fourth argument asks for the line to be
        // closed after the append; the last, false here, does not allow a space that is already
        // open.
        ASSERT_EQ(appendToSpace(newLine(), &lineId, nullptr, true, false), Acad::eOk);
        AcDbObject* line = nullptr;
        ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForRead), Acad::eOk)
            << "closed after the append";
        EXPECT_EQ(line->ownerId(), blockId(c.space));
        line->close();
    }
}

// Model space is held open for write throughout, and the same kind of append is tried with the
// last argument false and then true. Only the second may go through the caller's open block.
TEST_F(DatabaseUtilities, ASpaceTheCallerHoldsOpenIsUsedOnlyWhenAskedTo) {
    AcDbBlockTableRecord* modelSpace = openBlock(L"*Model_Space");
    ASSERT_NE(modelSpace, nullptr);

    AcDbLine* refused = newLine();
    AcDbObjectId id;
    EXPECT_EQ(appendToSpace(refused, &id, L"*Model_Space", true, false), Acad::eWasOpenForWrite);
    // The null database shows that the failed append never took the line. Although closing was
    // asked for, the helper has not deleted it either, so the test still owns it and deletes it.
    EXPECT_EQ(refused->database(), nullptr);
    delete refused;

    AcDbLine* taken = newLine();
    ASSERT_EQ(appendToSpace(taken, &id, L"*Model_Space", false, true), Acad::eOk);
    EXPECT_EQ(taken->ownerId(), modelSpace->objectId());
    EXPECT_TRUE(taken->isWriteEnabled()) << "not closed without closeEntity";
    EXPECT_TRUE(modelSpace->isWriteEnabled()) << "the caller's block stays open";
    taken->close();
    EXPECT_EQ(modelSpace->close(), Acad::eOk);
    EXPECT_TRUE(isClosed(modelSpace->objectId()));
}

TEST_F(DatabaseUtilities, AppendToBlockDeletesAFailedEntityOnlyWhenItOwnsIt) {
    // Owned: the entity is closed after the append, or deleted on failure
    // (the leak check of the test run would report it otherwise).
    AcDbObjectId id;
    // With a null database the append still succeeds, so the helper has to choose a drawing
    // itself.
    EXPECT_EQ(appendToBlock(nullptr, L"*Model_Space", newLine(), &id, true), Acad::eOk);
    EXPECT_TRUE(isClosed(id));
    // The test keeps no pointer to this line, so after the failure nobody but the helper can
    // delete it.
    EXPECT_EQ(appendToBlock(db(), L"NoSuchBlock", newLine(), &id, true), Acad::eKeyNotFound);

    // Not owned: the caller keeps the entity in every case.
    AcDbLine* line = newLine();
    // The next call appends this very line, which works only because the failure left it alive and
    // without an owner.
    EXPECT_EQ(appendToBlock(db(), L"NoSuchBlock", line, &id, false), Acad::eKeyNotFound);
    ASSERT_EQ(appendToBlock(db(), L"*Paper_Space", line, &id, false), Acad::eOk);
    EXPECT_TRUE(line->isWriteEnabled());
    EXPECT_EQ(line->ownerId(), blockId(L"*Paper_Space"));
    line->close();
}

/// Records the lock modes a document goes through.
class LockRecorder : public AcApDocManagerReactor {
public:
    // The first mode is the one before the change and is ignored. Keeping the second alone, a lock
    // and its release give two entries: kWrite, then kNotLocked.
    void documentLockModeChanged(AcApDocument*, AcAp::DocLockMode, AcAp::DocLockMode myCurrentMode,
                                 AcAp::DocLockMode, const ACHAR*) override {
        modes.push_back(myCurrentMode);
    }
    std::vector<AcAp::DocLockMode> modes;
};

// The live view gets values that are easy to recognise, and nothing here writes them to the
// viewport table. They can reach the target only if the helper has the editor's view written to
// the table before it copies.
TEST_F(DatabaseUtilities, TheLastActiveViewportRecordIsCopiedUnderAWriteLock) {
    hostActiveViewport().viewDirection = AcGeVector3d(0, -1, 0);
    hostActiveViewport().height = 40.0;

    // This record never enters a database, so it can live on the stack and needs no close.
    AcDbViewportTableRecord target;
    LockRecorder locks;
    // The recorder listens during the first copy only, so its list holds the lock changes of that
    // one call. It must be removed before it goes out of scope, or the manager would keep a
    // dangling pointer.
    acDocManager->addReactor(&locks);
    ASSERT_EQ(copyActiveViewport(&target), Acad::eOk);
    acDocManager->removeReactor(&locks);
    // Comparing the whole list also catches a lock that is not released, which would lack the
    // second entry, and additional locking, which would add more.
    EXPECT_EQ(locks.modes, (std::vector<AcAp::DocLockMode>{AcAp::kWrite, AcAp::kNotLocked}));
    EXPECT_TRUE(target.viewDirection().isEqualTo(AcGeVector3d(0, -1, 0)));
    EXPECT_DOUBLE_EQ(target.height(), 40.0);

    // A second "*Active" record comes after the one the editor writes, so it wins.
    AcDbViewportTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, db()->viewportTableId(), AcDb::kForWrite), Acad::eOk);
    auto* second = new AcDbViewportTableRecord();
    // Differs from "*Active" in letter case only, so this record can win only if names are
    // compared without regard to case.
    second->setName(L"*ACTIVE");
    second->setViewDirection(AcGeVector3d(1, 0, 0));
    ASSERT_EQ(table->add(second), Acad::eOk);
    // Record and table are both closed before the next copy, because the helper has to open them
    // itself and a table held for write would refuse it.
    second->close();
    table->close();
    ASSERT_EQ(copyActiveViewport(&target), Acad::eOk);
    EXPECT_TRUE(target.viewDirection().isEqualTo(AcGeVector3d(1, 0, 0)));

    EXPECT_EQ(copyActiveViewport(nullptr), Acad::eInvalidInput);
}

// While the writer holds the entity, a second ordinary open would fail. The helper then opens it
// for notify and still reports success, so a caller that asked for write must be ready to get an
// entity it cannot modify.
TEST_F(DatabaseUtilities, AnEntityOpenForWriteElsewhereOpensForNotify) {
    const AcDbObjectId lineId = appendToModelSpace(newLine());
    AcDbEntity* writer = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(writer, lineId, AcDb::kForWrite), Acad::eOk);

    AcDbEntity* entity = nullptr;
    bool opened = false;
    ASSERT_EQ(openEntityOrNotify(&entity, &opened, lineId, AcDb::kForWrite, false), Acad::eOk);
    EXPECT_TRUE(opened);
    // Both pointers name the same object in memory, but it has been opened twice, so it needs the
    // two closes that follow.
    EXPECT_EQ(entity, writer);
    EXPECT_TRUE(entity->isNotifyEnabled());
    entity->close();
    writer->close();

    // With the writer gone there is no conflict, and the requested mode is given instead of
    // notify.
    ASSERT_EQ(openEntityOrNotify(&entity, &opened, lineId, AcDb::kForRead, false), Acad::eOk);
    EXPECT_TRUE(entity->isReadEnabled());
    EXPECT_FALSE(entity->isNotifyEnabled());
    entity->close();

    EXPECT_EQ(openEntityOrNotify(&entity, &opened, AcDbObjectId::kNull, AcDb::kForRead, false),
              Acad::eNullObjectId);
    // The pointer still held the entity of the previous open, so null here proves that a failed
    // open clears it.
    EXPECT_EQ(entity, nullptr);
}

// The profile registry and the support folder are host-wide and outlive a test. They are reset on
// both sides of each one, so that a file name left by one test cannot decide which file another
// reads.
class LinetypeLoading : public DatabaseUtilities {
protected:
    void SetUp() override {
        DatabaseUtilities::SetUp();
        hostRegistry().clear();
    }
    void TearDown() override {
        hostRegistry().clear();
        setHostSupportFolder(L"");
        DatabaseUtilities::TearDown();
    }

    /// The first dash of the drawing's linetype: 15 from "acadiso.lin", 0.6
    /// from "acad.lin".
    static double firstDash(AcDbObjectId linetypeId) {
        AcDbLinetypeTableRecord* linetype = nullptr;
        // A fatal assertion cannot be used in a function that returns a value. After a failed open
        // the result is 0.0, which matches none of the dashes expected below.
        EXPECT_EQ(acdbOpenObject(linetype, linetypeId, AcDb::kForRead), Acad::eOk);
        if (linetype == nullptr)
            return 0.0;
        const double dash = linetype->dashLengthAt(0);
        linetype->close();
        return dash;
    }
};

TEST_F(LinetypeLoading, ALinetypeOfTheDrawingNeedsNeitherProfileNorFile) {
    // The profile names a file that is nowhere: reading it would fail.
    TempFolder emptySupport;
    setHostSupportFolder(emptySupport.path().wstring());
    setProfileLinetypeFile(/*metric=*/false, L"missing.lin");

    AcDbObjectId id;
    // The id is found in the drawing before any file is looked for. "DASHED" below is not in the
    // drawing, so the same call then runs into the missing file.
    EXPECT_EQ(loadLinetype(L"Continuous", &id), Acad::eOk);
    EXPECT_EQ(id, recordId(db()->linetypeTableId(), L"Continuous"));
    EXPECT_EQ(loadLinetype(L"DASHED", &id), Acad::eFileNotFound)
        << "a missing one does read the file";
}

TEST_F(LinetypeLoading, AMissingLinetypeComesFromTheFileOfTheMeasurement) {
    // Each case loads another linetype, so each one's file shows in its dash:
    // "acadiso.lin" is in millimetres, "acad.lin" in inches.
    struct Case {
        const char* name;
        AcDb::MeasurementValue measurement;
        const ACHAR* profileFile; // null: the profile names none
        const ACHAR* linetype;
        double firstDash;
    };
    // In the third case the profile's name wins over the measurement's own default: the drawing is
    // metric, yet "acad.lin" is read and the dash is 1.2.
    const Case cases[] = {
        {"MetricWithoutProfile", AcDb::kMetric, nullptr, L"DASHED", 15.0},
        {"EnglishWithoutProfile", AcDb::kEnglish, nullptr, L"HIDDEN", 0.3},
        {"MetricNamingTheInchFile", AcDb::kMetric, L"acad.lin", L"CENTER", 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the first case would spoil the second: being metric, it leaves
        // "missing.lin" as the English value, and the second case is English and sets no name of
        // its own.
        hostRegistry().clear();
        ASSERT_EQ(db()->setMeasurement(c.measurement), Acad::eOk);
        const bool metric = c.measurement == AcDb::kMetric;
        if (c.profileFile != nullptr)
            setProfileLinetypeFile(metric, c.profileFile);
        // The other measurement's value must not be the one read.
        setProfileLinetypeFile(!metric, L"missing.lin");

        AcDbObjectId id;
        ASSERT_EQ(loadLinetype(c.linetype, &id), Acad::eOk);
        EXPECT_EQ(id, recordId(db()->linetypeTableId(), c.linetype));
        EXPECT_DOUBLE_EQ(firstDash(id), c.firstDash);
    }
}

// The status is eOk in all four cases, so a caller cannot tell from it whether the style was found
// or replaced by the standard one.
TEST_F(DatabaseUtilities, TextStylesFallBackToStandard) {
    AcDbTextStyleTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, db()->textStyleTableId(), AcDb::kForWrite), Acad::eOk);
    auto* style = new AcDbTextStyleTableRecord();
    style->setName(L"Notes");
    AcDbObjectId notesId;
    ASSERT_EQ(table->add(notesId, style), Acad::eOk);
    style->close();
    table->close();
    // Looked up only after the table is closed, since a table held for write refuses other opens.
    const AcDbObjectId standardId = recordId(db()->textStyleTableId(), L"STANDARD");

    struct Case {
        const char* name;
        const ACHAR* style;
        AcDbObjectId expected;
    };
    // "notes" has to find the record named "Notes", as symbol names ignore letter case.
    const Case cases[] = {
        {"Present", L"notes", notesId},
        {"Empty", L"", standardId},
        {"Null", nullptr, standardId},
        {"Unknown", L"Titles", standardId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectId id;
        EXPECT_EQ(findTextStyleId(c.style, &id), Acad::eOk);
        EXPECT_EQ(id, c.expected);
    }
}

TEST_F(DatabaseUtilities, SymbolNamesAreCopiedOnlyFromTheirOwnKindOfRecord) {
    const std::wstring longName(400, L'L');
    const AcDbObjectId longLayer = addLayer(longName.c_str());
    const AcDbObjectId standard = recordId(db()->textStyleTableId(), L"STANDARD");

    ACHAR buffer[kSymbolNameBufferSize] = L"untouched";
    // A record of another kind is not reported as an error. A caller that must know whether a name
    // was copied has to preset the buffer, as this test does.
    EXPECT_EQ(getLayerName(standard, buffer), Acad::eOk);
    EXPECT_STREQ(buffer, L"untouched") << "a text style is no layer";
    EXPECT_EQ(getTextStyleName(standard, buffer), Acad::eOk);
    EXPECT_STREQ(buffer, L"STANDARD");
    EXPECT_EQ(getLayerName(longLayer, buffer), Acad::eOk);
    // The 400-character name is cut without an error, leaving one place in the buffer for the
    // terminating null.
    EXPECT_EQ(std::wstring(buffer), longName.substr(0, kSymbolNameBufferSize - 1));
    EXPECT_EQ(getLayerName(AcDbObjectId::kNull, buffer), Acad::eNullObjectId);
}

TEST_F(DatabaseUtilities, FormworksAreCollectedFromModelSpace) {
    const AcDbObjectId first = appendToModelSpace(new OmRcFormwork());
    appendToModelSpace(newLine());
    const AcDbObjectId second = appendToModelSpace(new OmRcFormwork());
    AcDbObjectId onPaper;
    // This formwork must be missing from the result, which shows that paper space is not searched.
    ASSERT_EQ(appendToBlock(db(), L"*Paper_Space", new OmRcFormwork(), &onPaper, true), Acad::eOk);

    AcDbObjectIdArray ids;
    // The null id put in first must still be at the front afterwards: the helper appends to the
    // caller's array and does not clear it.
    ids.append(AcDbObjectId::kNull);
    ASSERT_EQ(collectFormworks(&ids), Acad::eOk);
    EXPECT_EQ(listOf(ids), (std::vector<AcDbObjectId>{AcDbObjectId::kNull, first, second}));
    EXPECT_TRUE(isClosed(first));
}

TEST_F(DatabaseUtilities, TheCommonFormworkOfCutViews) {
    const AcDbObjectId formworkA = appendToModelSpace(new OmRcFormwork());
    const AcDbObjectId formworkB = appendToModelSpace(new OmRcFormwork());
    auto viewOf = [this](AcDbObjectId formworkId) {
        auto* view = new Miradex();
        // Set while the view is still the test's own object; after the append it is reached by id
        // only.
        view->formworkId = formworkId;
        return appendToModelSpace(view);
    };
    const AcDbObjectId viewA1 = viewOf(formworkA);
    const AcDbObjectId viewA2 = viewOf(formworkA);
    const AcDbObjectId viewB = viewOf(formworkB);
    const AcDbObjectId viewWithout = viewOf(AcDbObjectId::kNull);
    const AcDbObjectId line = appendToModelSpace(newLine());

    struct Case {
        const char* name;
        std::vector<AcDbObjectId> ids;
        AcDbObjectId expected;
    };
    // Only views count. In the second case formworkB is itself in the list but is passed over like
    // the line, so formworkA remains the common one.
    const Case cases[] = {
        {"OneFormwork", {viewA1, viewA2}, formworkA},
        {"OtherObjectsChangeNothing", {line, viewA1, formworkB, viewA2}, formworkA},
        {"TwoFormworks", {viewA1, viewB}, AcDbObjectId::kNull},
        {"AViewWithoutFormworkChangesNothing", {viewA1, viewWithout, viewA2}, formworkA},
        {"NoViews", {line}, AcDbObjectId::kNull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectIdArray ids;
        for (const AcDbObjectId id : c.ids)
            ids.append(id);
        // Starts as a valid but wrong id, so the cases that expect null pass only if the helper
        // writes the null itself.
        AcDbObjectId common = line;
        getCommonFormwork(ids, &common);
        EXPECT_EQ(common, c.expected);
    }
}

} // namespace
