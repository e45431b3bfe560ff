// Objects filed under keys in the drawing's named dictionaries.
#include "core/DictionaryUtilities.h"

#include "tests/support/HostTestClasses.h"
#include "tests/support/UtilityFixture.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"

#include <gtest/gtest.h>

namespace {

using omrc::test::TestObject;
using omrc::test::UtilityFixture;

/// A drawing with "OMRC_BAR_DICT" holding the items "7" and "-3", and an
/// object under "NOT_A_DICTIONARY" in the named-object dictionary.
class DictionaryUtilities : public UtilityFixture {
protected:
    // The order matters: the base class provides the drawing that fill writes to, and TestObject
    // has to be registered with the runtime before objects of it are created.
    void SetUp() override {
        UtilityFixture::SetUp();
        TestObject::rxInit();
        fill(*db());
    }

    /// Files the items in `database`; their ids are kept.
    void fill(AcDbDatabase& database) {
        AcDbDictionary* namedObjects = nullptr;
        ASSERT_EQ(database.getNamedObjectsDictionary(namedObjects, AcDb::kForWrite), Acad::eOk);
        auto* bars = new AcDbDictionary();
        // After a successful setAt the dictionary belongs to the database, but it stays open, so
        // items can be filed through the same pointer until it is closed below.
        ASSERT_EQ(namedObjects->setAt(L"OMRC_BAR_DICT", bars, barDictionaryId), Acad::eOk);
        fileNew(bars, L"7", &item7);
        fileNew(bars, L"-3", &itemMinus3);
        AcDbObjectId other;
        fileNew(namedObjects, L"NOT_A_DICTIONARY", &other);
        // Both dictionaries must be closed here, or the lookups under test would find them held
        // for write and fail.
        bars->close();
        namedObjects->close();
    }

    /// Files a new object under `key`; it stays open only for the filing.
    static void fileNew(AcDbDictionary* dictionary, const ACHAR* key, AcDbObjectId* id) {
        auto* object = new TestObject();
        ASSERT_EQ(dictionary->setAt(key, object, *id), Acad::eOk);
        object->close();
    }

    AcDbObjectId barDictionaryId;
    AcDbObjectId item7;
    AcDbObjectId itemMinus3;
};

TEST_F(DictionaryUtilities, EntriesAndTheStatusesTheRegistersRelyOn) {
    struct Case {
        const char* name;
        const ACHAR* key;
        const ACHAR* dictionary;
        Acad::ErrorStatus expected;
    };
    // A null dictionary name stands for "OMRC_BAR_DICT". A dictionary that does not exist and an
    // entry that is no dictionary give the same status, which differs from that of a missing key.
    const Case cases[] = {
        {"Found", L"7", nullptr, Acad::eOk},
        {"FoundInTheNamedDictionary", L"-3", L"OMRC_BAR_DICT", Acad::eOk},
        {"KeyMissing", L"8", nullptr, Acad::eKeyNotFound},
        {"EmptyKey", L"", nullptr, Acad::eKeyNotFound},
        {"NullKey", nullptr, nullptr, Acad::eKeyNotFound},
        {"DictionaryMissing", L"7", L"OMRC_YARD_DICT", Acad::eDictionaryMissing},
        {"EntryIsNoDictionary", L"7", L"NOT_A_DICTIONARY", Acad::eDictionaryMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectId id;
        EXPECT_EQ(getDictionaryEntry(c.key, &id, c.dictionary), c.expected);
        // The key is read only for the found cases, so the null key is never dereferenced. The
        // first character is enough to choose the id: '7' for item7, '-' for itemMinus3.
        if (c.expected == Acad::eOk) {
            EXPECT_EQ(id, c.key[0] == L'7' ? item7 : itemMinus3);
        }
    }
}

TEST_F(DictionaryUtilities, AnEmptyKeyIsRefusedBeforeAnythingIsOpened) {
    // The named-object dictionary is held open for write: any open of it for
    // read would fail.
    AcDbDictionary* namedObjects = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(namedObjects, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(getDictionaryEntry(L"", &id, nullptr), Acad::eKeyNotFound);
    // A real key does need the dictionary and fails on it, which proves that the empty key above
    // was turned away earlier.
    EXPECT_EQ(getDictionaryEntry(L"7", &id, nullptr), Acad::eNamedObjectsDictUnavailable);
    namedObjects->close();
}

TEST_F(DictionaryUtilities, ADictionaryThatCannotBeOpenedGivesTheHostsStatus) {
    AcDbObject* bars = nullptr;
    ASSERT_EQ(acdbOpenObject(bars, barDictionaryId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    // The dictionary exists but is held for write, so the host's status comes through unchanged
    // and is not turned into eDictionaryMissing.
    EXPECT_EQ(getDictionaryEntry(L"7", &id, nullptr), Acad::eWasOpenForWrite);
    EXPECT_EQ(getDatabaseDictionaryEntry(L"7", &id, db(), nullptr), Acad::eWasOpenForWrite);
    bars->close();
}

TEST_F(DictionaryUtilities, ItemNumbersAreLookedUpAsDecimalText) {
    AcDbObjectId id;
    // The number becomes the key: 7 gives "7" and -3 gives "-3", sign included. 70 finds nothing,
    // so the match is on the whole text and not on its beginning.
    EXPECT_EQ(getDefinitionIdByNumber(7, &id, nullptr), Acad::eOk);
    EXPECT_EQ(id, item7);
    EXPECT_EQ(getDefinitionIdByNumber(-3, &id, L"OMRC_BAR_DICT"), Acad::eOk);
    EXPECT_EQ(id, itemMinus3);
    EXPECT_EQ(getDefinitionIdByNumber(70, &id, nullptr), Acad::eKeyNotFound);
}

TEST_F(DictionaryUtilities, AGivenDatabaseAnswersTheLookupsOwnStatus) {
    AcDbObjectId id;
    EXPECT_EQ(getDatabaseDictionaryEntry(L"", &id, nullptr, nullptr), Acad::eNoDatabase)
        << "the database is checked before the key";
    EXPECT_EQ(getDatabaseDictionaryEntry(L"7", &id, nullptr, nullptr), Acad::eNoDatabase);

    // Another drawing than the working one.
    AcDbDatabase other;
    // Saved first, because fill overwrites the id members with those of the other drawing. Both
    // drawings then hold an item under "7", and only the ids tell whether the given database was
    // the one searched.
    const AcDbObjectId workingItem = item7;
    fill(other);
    EXPECT_EQ(getDatabaseDictionaryEntry(L"7", &id, &other, nullptr), Acad::eOk);
    EXPECT_EQ(id, item7);
    EXPECT_NE(id, workingItem);
    EXPECT_EQ(getDatabaseDictionaryEntry(L"8", &id, &other, nullptr), Acad::eKeyNotFound);
    EXPECT_EQ(getDatabaseDictionaryEntry(L"", &id, &other, nullptr), Acad::eKeyNotFound);
    EXPECT_EQ(getDatabaseDictionaryEntry(L"7", &id, &other, L"OMRC_YARD_DICT"),
              Acad::eDictionaryMissing);
}

} // namespace
