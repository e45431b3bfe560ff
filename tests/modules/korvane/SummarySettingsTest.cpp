// The summary settings record in the working drawing: one Xrecord per design
// standard with exactly 90, 1, 91, 2; a reader that takes any order, creates
// nothing and marks the record complete only with all four values; foreign
// entries under either key stop both; and the record through drawing files
// and an independent DXF reader.
#include "modules/korvane/SummarySettings.h"

#include "core/BoundedText.h"
#include "core/ProductRelease.h"
#include "core/ProductSettings.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbXrecord.h"
#include "host/db/ResultBuffers.h"
#include "host/win/ModuleTestHook.h"
#include "summary/SummaryParameters.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/InProcessBaseModule.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using omrc::test::DrawingForm;

// Holds the answer of the exported function below. It is a global because a bare exported function
// cannot reach the fixture, so SetUp sets it back to 0 to keep one test's standard out of the
// next.
Adesk::Int32 standard = 0;

// Reads the variable at call time, so a test can switch the design standard between two calls
// without registering the export again.
Adesk::Int32 getConcreteStandard() {
    return standard;
}

/// A drawing as the working database, and a base module that answers the
/// design standard the test sets.
class SummarySettingsTest : public ::testing::Test {
protected:
    // The previous working database has to be remembered before use() replaces it. The drawing
    // itself already exists here, since db is created with the fixture's members.
    void SetUp() override {
        standard = 0;
        previous = acdbHostApplicationServices()->workingDatabase();
        use(db.get());
    }
    // Runs before the members are destroyed, so the working database no longer points at db when
    // db is deleted.
    void TearDown() override { acdbHostApplicationServices()->setWorkingDatabase(previous); }

    // The host gets a bare pointer, so a test that assigns a new drawing to db has to call this
    // again before it saves or loads.
    static void use(AcDbDatabase* drawing) {
        acdbHostApplicationServices()->setWorkingDatabase(drawing);
    }

    /// The settings dictionary's entries as key and object; empty when the
    /// named-object dictionary has no such entry.
    std::vector<std::pair<std::wstring, AcDbObjectId>> settingsEntries() const {
        std::vector<std::pair<std::wstring, AcDbObjectId>> entries;
        AcDbDictionary* nod = nullptr;
        EXPECT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
        AcDbObject* object = nullptr;
        // getAt opens the entry whatever its class is, so it is closed outside the cast below. An
        // entry that is no dictionary therefore gives an empty list, just as a missing one does.
        if (nod->getAt(kSummarySettingsDictionary, object, AcDb::kForRead) == Acad::eOk) {
            if (auto* dictionary = AcDbDictionary::cast(object)) {
                // newIterator hands over ownership; the iterator is deleted at the end of this
                // block, before the dictionary is closed.
                std::unique_ptr<AcDbDictionaryIterator> it(dictionary->newIterator());
                for (; !it->done(); it->next())
                    entries.emplace_back(it->name(), it->objectId());
            }
            object->close();
        }
        nod->close();
        return entries;
    }

    /// Files `object` under `key` in `dictionaryId`, or in the named-object
    /// dictionary when that is null; answers its id.
    AcDbObjectId fileUnder(AcDbObjectId dictionaryId, const ACHAR* key, AcDbObject* object) {
        AcDbObject* owner = nullptr;
        if (dictionaryId.isNull())
            dictionaryId = db->namedObjectsDictionaryId();
        EXPECT_EQ(acdbOpenObject(owner, dictionaryId, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        // setAt makes the object part of the drawing and leaves it open for write. Without the
        // close that follows, a later open for read would be refused.
        EXPECT_EQ(AcDbDictionary::cast(owner)->setAt(key, object, id), Acad::eOk);
        object->close();
        owner->close();
        return id;
    }

    /// A settings dictionary with an Xrecord holding `chain` under the key of
    /// standard 0; the chain is released.
    void fileRecord(resbuf* chain) {
        // The dictionary is filed while still empty, because the record can only be filed under an
        // id the drawing has given out.
        const AcDbObjectId dictionaryId =
            fileUnder({}, kSummarySettingsDictionary, new AcDbDictionary());
        auto* record = new AcDbXrecord();
        // The record copies the items, which is why the chain can be released at once. A chain
        // passed in must not be used again by the caller.
        EXPECT_EQ(record->setFromRbChain(*chain), Acad::eOk);
        acutRelRb(chain);
        // This key belongs to standard 0, the value SetUp leaves, so the reader finds the record
        // only while the test keeps that standard.
        fileUnder(dictionaryId, L"Mask_CSN", record);
    }

    // Declared ahead of db, so the module and its export are set up before the drawing exists and
    // go only after it has been deleted.
    InProcessBaseModule base{InProcessBaseModule::kNone};
    ScopedInProcessModule standardExport{baseModuleFileName(),
                                         {{"getConcreteStandard", asExport(&getConcreteStandard)}}};
    std::unique_ptr<AcDbDatabase> db = std::make_unique<AcDbDatabase>();
    AcDbDatabase* previous = nullptr;
};

/// The record's items as "code:value" texts.
std::vector<std::wstring> itemsOf(AcDbObjectId recordId) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenObject(object, recordId, AcDb::kForRead), Acad::eOk);
    std::vector<std::wstring> items;
    auto* record = AcDbXrecord::cast(object);
    // Stays null when the object is no Xrecord; the loop below then adds nothing and the result is
    // empty.
    resbuf* chain = nullptr;
    if (record != nullptr)
        record->rbChain(&chain);
    // The object can be closed before the items are read, because rbChain builds a chain of its
    // own that belongs to the caller and is released at the end.
    object->close();
    // Codes below 10 are taken as text and the others as long integers, which fits the codes 1, 2,
    // 90 and 91. An item of code 90 with value 0 becomes "90:0"; a real number would be misread.
    for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext)
        items.push_back(std::to_wstring(rb->restype) + L":" +
                        (rb->restype < 10 ? std::wstring(rb->resval.rstring)
                                          : std::to_wstring(rb->resval.rlong)));
    acutRelRb(chain);
    return items;
}

TEST_F(SummarySettingsTest, TheWriterMakesOneRecordUnderTheStandardsKeyWithExactlyFourItems) {
    // The standards 0, 1 and 2 have keys of their own, while 3, 4 and -1 share one, which shows
    // that a value outside the first three falls back to Mask_NEN.
    const struct {
        Adesk::Int32 standard;
        const ACHAR* key;
    } cases[] = {{0, L"Mask_CSN"}, {1, L"Mask_EURO"}, {2, L"Mask_DIN"},
                 {3, L"Mask_NEN"}, {4, L"Mask_NEN"},  {-1, L"Mask_NEN"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        // A new drawing for each case makes the count of one entry below speak for this save
        // alone.
        db = std::make_unique<AcDbDatabase>();
        use(db.get());
        standard = c.standard;
        SummaryParameters parameters;
        // Only this value and the secondary template are set. The expected "91:1" and the main
        // template text come from the defaults of SummaryParameters.
        parameters.showMainLabel = 0;
        copyBounded(L"&N ks", parameters.secondaryLabelTemplate);
        saveSummarySettings(parameters);

        const auto entries = settingsEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].first, c.key);
        // Comparing whole vectors checks order and number as well as values, so a fifth item or a
        // swapped pair fails.
        EXPECT_EQ(
            itemsOf(entries[0].second),
            (std::vector<std::wstring>{L"90:0", L"1:&N&P&S&D1/&L1 - &T ks", L"91:1", L"2:&N ks"}));
    }
}

TEST_F(SummarySettingsTest, ANewDrawingGivesNothingAndGetsNothing) {
    SummaryParameters parameters;
    // Both this text and the 5 below differ from the defaults, so a reader that reset the
    // parameters instead of leaving them alone would show.
    copyBounded(L"mine", parameters.mainLabelTemplate);
    parameters.showSecondaryLabel = 5;
    // A drawing without a record still answers eOk; only settingsFromDrawing tells the caller that
    // nothing was read.
    EXPECT_EQ(loadSummarySettings(&parameters), Acad::eOk);
    EXPECT_EQ(textOfField(parameters.mainLabelTemplate), L"mine");
    EXPECT_EQ(parameters.showSecondaryLabel, 5);
    EXPECT_EQ(parameters.settingsFromDrawing, 0);
    EXPECT_TRUE(settingsEntries().empty());
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    // Asked of the named-object dictionary directly, because settingsEntries() is just as empty
    // for a dictionary that the reader created and left without entries.
    EXPECT_FALSE(nod->has(kSummarySettingsDictionary));
    nod->close();
}

TEST_F(SummarySettingsTest, EachStandardKeepsItsOwnTemplates) {
    for (Adesk::Int32 code : {0, 1}) {
        standard = code;
        SummaryParameters parameters;
        copyBounded(code == 0 ? L"zero" : L"one", parameters.mainLabelTemplate);
        parameters.showSecondaryLabel = code;
        saveSummarySettings(parameters);
    }
    // Writing again overwrites the record in place.
    standard = 1;
    // Keeps the default showSecondaryLabel of 1, which is the value expected for standard 1 in the
    // loop below.
    SummaryParameters again;
    copyBounded(L"one again", again.mainLabelTemplate);
    saveSummarySettings(again);
    // Three saves leave two entries, one for each standard.
    EXPECT_EQ(settingsEntries().size(), 2u);

    // Standard 0 is read after standard 1 was written twice, so a save that touched the other
    // standard's record would be seen here.
    for (const auto& [code, text, secondary] :
         {std::tuple{0, L"zero", 0}, std::tuple{1, L"one again", 1}}) {
        standard = code;
        SummaryParameters read;
        EXPECT_EQ(loadSummarySettings(&read), Acad::eOk);
        EXPECT_EQ(textOfField(read.mainLabelTemplate), text);
        EXPECT_EQ(read.showSecondaryLabel, secondary);
        EXPECT_EQ(read.settingsFromDrawing, 1);
    }
}

TEST_F(SummarySettingsTest, TheReaderTakesAnyOrderAndMarksOnlyACompleteRecord) {
    const std::wstring long400(400, L'x');
    // The chains are built together with the table, and fileRecord releases each one, so a case
    // can be run only once. The 7 in the first case shows that a flag is kept as stored, not
    // reduced to 0 or 1. Without code 91 the other three values are still taken, showSecondary
    // keeps its default 1 and fromDrawing stays 0.
    const struct {
        const char* name;
        resbuf* chain;
        std::wstring main;
        std::wstring secondary;
        Adesk::Int32 showMain;
        Adesk::Int32 showSecondary;
        Adesk::UInt8 fromDrawing;
    } cases[] = {
        {"any order",
         acutBuildList(/*type=*/2, L"b", 91, Adesk::Int32{0}, 1, L"a", 90, Adesk::Int32{7}, 0),
         L"a", L"b", 7, 0, 1},
        {"no 91", acutBuildList(/*type=*/90, Adesk::Int32{0}, 1, L"a", 2, L"b", 0), L"a", L"b", 0,
         1, 0},
        {"other codes passed over",
         acutBuildList(/*type=*/40, 2.5, 90, Adesk::Int32{0}, 1, L"a", 70, 3, 91, Adesk::Int32{0},
                       2, L"b", 0),
         L"a", L"b", 0, 0, 1},
        {"400 characters read as 299",
         acutBuildList(/*type=*/90, Adesk::Int32{1}, 1, long400.c_str(), 91, Adesk::Int32{1}, 2,
                       long400.c_str(), 0),
         std::wstring(299, L'x'), std::wstring(299, L'x'), 1, 1, 1},
    };
    const SummaryParameters defaults;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db = std::make_unique<AcDbDatabase>();
        use(db.get());
        fileRecord(c.chain);
        SummaryParameters read;
        EXPECT_EQ(loadSummarySettings(&read), Acad::eOk);
        EXPECT_EQ(textOfField(read.mainLabelTemplate), c.main);
        EXPECT_EQ(textOfField(read.secondaryLabelTemplate), c.secondary);
        EXPECT_EQ(read.showMainLabel, c.showMain);
        EXPECT_EQ(read.showSecondaryLabel, c.showSecondary);
        EXPECT_EQ(read.settingsFromDrawing, c.fromDrawing);
        // The last unit of the field is the terminator, also for the 400 characters that are cut
        // to 299.
        EXPECT_EQ(read.mainLabelTemplate[SummaryParameters::kTextUnits - 1], u'\0');
    }
}

TEST_F(SummarySettingsTest, AForeignEntryUnderEitherKeyIsNeitherReadNorWritten) {
    for (const bool foreignDictionary : {false, true}) {
        SCOPED_TRACE(foreignDictionary ? "settings dictionary is an Xrecord"
                                       : "record is a dictionary");
        db = std::make_unique<AcDbDatabase>();
        use(db.get());
        // The id of the object of the wrong class, kept so that this very object can be opened
        // after the save and the load.
        AcDbObjectId foreignId;
        if (foreignDictionary) {
            foreignId = fileUnder({}, kSummarySettingsDictionary, new AcDbXrecord());
        } else {
            const AcDbObjectId dictionaryId =
                fileUnder({}, kSummarySettingsDictionary, new AcDbDictionary());
            foreignId = fileUnder(dictionaryId, L"Mask_CSN", new AcDbDictionary());
        }
        SummaryParameters parameters;
        copyBounded(L"written?", parameters.mainLabelTemplate);
        // The save comes before the load, so a text that slipped into the drawing would also turn
        // up in the values read below.
        saveSummarySettings(parameters);

        SummaryParameters read;
        EXPECT_EQ(loadSummarySettings(&read), Acad::eOk);
        // This is the default template, so neither "written?" nor anything else reached the
        // parameters.
        EXPECT_EQ(textOfField(read.mainLabelTemplate), L"&N&P&S&D1/&L1 - &T ks");
        EXPECT_EQ(read.settingsFromDrawing, 0);
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, foreignId, AcDb::kForRead), Acad::eOk);
        // The cast tells the two cases apart: the Xrecord must still have no items, the dictionary
        // no entries.
        if (auto* record = AcDbXrecord::cast(object)) {
            resbuf* chain = nullptr;
            record->rbChain(&chain);
            EXPECT_EQ(chain, nullptr) << "the foreign Xrecord got items";
            acutRelRb(chain);
        } else {
            EXPECT_EQ(AcDbDictionary::cast(object)->numEntries(), 0u);
        }
        object->close();
        // Only here is the settings dictionary a real one, and a count of one shows that no record
        // was put beside the foreign entry. In the other case settingsEntries() could not look
        // inside.
        if (!foreignDictionary) {
            EXPECT_EQ(settingsEntries().size(), 1u);
        }
    }
}

TEST_F(SummarySettingsTest, TheRecordIsReadBackFromBothDrawingForms) {
    SummaryParameters parameters;
    // The letter U+017E lies outside ASCII, so the text survives only if both forms keep Unicode.
    // The script's output is compared as UTF-8, where the letter is the two bytes C5 BE.
    copyBounded(L"&N \u017e", parameters.mainLabelTemplate);
    parameters.showMainLabel = 0;
    saveSummarySettings(parameters);
    for (const DrawingForm form : omrc::test::kBothDrawingForms) {
        SCOPED_TRACE(omrc::test::formName(form));
        TempFolder folder;
        const auto file = folder.path() / "settings";
        omrc::test::saveDrawing(*db, form, file);
        // Only the DXF form goes through the script, which reads the file without the host's own
        // code. The text expected for code 2 is the default secondary template.
        if (form == DrawingForm::dxf) {
            EXPECT_EQ(
                omrc::test::runEzdxfScript("ezdxf_xrecord.py", {file.string(), "OmRc_SummaryDict"}),
                "errors 0 fixes 0\n"
                "Mask_CSN XRECORD [(90, 0), (1, '&N \xc5\xbe'), (91, 1), (2, "
                "'&N&P&S&D1/&L1')]\n");
        }
        const auto reopened = omrc::test::openDrawing(form, file);
        // The loader reads the working database, so the reopened drawing has to become current
        // first.
        use(reopened.get());
        SummaryParameters read;
        EXPECT_EQ(loadSummarySettings(&read), Acad::eOk);
        EXPECT_EQ(textOfField(read.mainLabelTemplate), L"&N \u017e");
        EXPECT_EQ(read.showMainLabel, 0);
        EXPECT_EQ(read.settingsFromDrawing, 1);
        // The reopened drawing is deleted at the end of this round, so the working database has to
        // point back to db before that.
        use(db.get());
    }
}

} // namespace
