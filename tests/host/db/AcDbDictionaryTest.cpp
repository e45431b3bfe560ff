// Dictionaries: keys without regard to case, filing and re-keying statuses,
// key order, erased entries, and both filed forms.
#include "host/db/AcDbDictionary.h"

#include "host/db/AcDbDatabase.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
        dictionary = new AcDbDictionary();
        ASSERT_EQ(nod->setAt(L"OMRC_BAR_DICT", dictionary, dictionaryId), Acad::eOk);
    }
    void TearDown() override {
        dictionary->close();
        nod->close();
    }

    // Files a new object under `key` and closes it; answers setAt's status.
    Acad::ErrorStatus fileNew(const ACHAR* key, AcDbObjectId& id) {
        auto* object = new AcDbObject();
        const Acad::ErrorStatus es = dictionary->setAt(key, object, id);
        object->close(); // filed: it stays in the database; refused: it is deleted
        return es;
    }

    std::vector<std::wstring> keysInOrder() {
        std::vector<std::wstring> keys;
        std::unique_ptr<AcDbDictionaryIterator> it(dictionary->newIterator());
        for (; !it->done(); it->next())
            keys.emplace_back(it->name());
        return keys;
    }

    AcDbDatabase db;
    AcDbDictionary* nod = nullptr;
    AcDbDictionary* dictionary = nullptr;
    AcDbObjectId dictionaryId;
};

TEST_F(DictionaryTest, SetAtAddsTheObjectAndBecomesItsOwner) {
    auto* object = new AcDbObject();
    AcDbObjectId id;
    ASSERT_EQ(dictionary->setAt(L"12", object, id), Acad::eOk);
    EXPECT_EQ(object->objectId(), id);
    EXPECT_EQ(object->database(), &db);
    EXPECT_EQ(object->ownerId(), dictionaryId);
    EXPECT_EQ(dictionary->ownerId(), db.namedObjectsDictionaryId());
    object->close();
    AcDbObject* reopened = nullptr;
    EXPECT_EQ(dictionary->getAt(L"12", reopened, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(reopened, object) << "closing a filed object keeps it";
    reopened->close();
}

TEST_F(DictionaryTest, KeysMatchWithoutRegardToCase) {
    AcDbObjectId items;
    ASSERT_EQ(fileNew(L"Items", items), Acad::eOk);
    AcDbObjectId found;
    EXPECT_EQ(dictionary->getAt(L"ITEMS", found), Acad::eOk);
    EXPECT_EQ(found, items);
    EXPECT_TRUE(dictionary->has(L"items"));
    AcDbObjectId other;
    EXPECT_EQ(fileNew(L"iTeMs", other), Acad::eDuplicateKey);
    EXPECT_TRUE(other.isNull());
    std::wstring name;
    EXPECT_EQ(dictionary->nameAt(items, name), Acad::eOk);
    EXPECT_EQ(name, L"Items") << "the key keeps its spelling";
}

TEST_F(DictionaryTest, AbsentKeysAnswer22) {
    AcDbObjectId id = dictionaryId;
    EXPECT_EQ(dictionary->getAt(L"missing", id), Acad::eKeyNotFound);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(dictionary->remove(L"missing"), Acad::eKeyNotFound);
    ACHAR* name = nullptr;
    EXPECT_EQ(dictionary->nameAt(dictionaryId, name), Acad::eKeyNotFound);
    EXPECT_EQ(name, nullptr);
}

TEST_F(DictionaryTest, FilingTheSameObjectAgainIsFine) {
    auto* object = new AcDbObject();
    AcDbObjectId id;
    ASSERT_EQ(dictionary->setAt(L"0", object, id), Acad::eOk);
    AcDbObjectId again;
    EXPECT_EQ(dictionary->setAt(L"0", object, again), Acad::eOk);
    EXPECT_EQ(again, id);
    EXPECT_EQ(dictionary->numEntries(), 1u);
    object->close();
}

TEST_F(DictionaryTest, RefusedValuesAreNotFiled) {
    AcDbObjectId id;
    EXPECT_EQ(fileNew(L"", id), Acad::eInvalidInput);
    EXPECT_EQ(dictionary->setAt(L"x", nullptr, id), Acad::eInvalidInput);
    AcDbDatabase otherDb;
    auto* foreign = new AcDbObject();
    AcDbObjectId foreignId;
    otherDb.addAcDbObject(foreignId, foreign);
    EXPECT_EQ(dictionary->setAt(L"x", foreign, id), Acad::eWrongDatabase);
    foreign->close();
    EXPECT_EQ(dictionary->numEntries(), 0u);
}

TEST_F(DictionaryTest, SetNameReKeysOrAnswersItsStatus) {
    AcDbObjectId a;
    AcDbObjectId b;
    fileNew(L"a", a);
    fileNew(L"b", b);
    const struct {
        const ACHAR* oldName;
        const ACHAR* newName;
        Acad::ErrorStatus expected;
    } cases[] = {
        {L"missing", L"c", Acad::eKeyNotFound},
        {L"a", L"B", Acad::eDuplicateKey},
        {L"a", L"A", Acad::eOk},
        {L"A", L"c", Acad::eOk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dictionary->setName(c.oldName, c.newName), c.expected);
    AcDbObjectId id;
    EXPECT_EQ(dictionary->getAt(L"c", id), Acad::eOk);
    EXPECT_EQ(id, a);
    EXPECT_EQ(dictionary->getAt(L"a", id), Acad::eKeyNotFound);
    EXPECT_EQ(keysInOrder(), (std::vector<std::wstring>{L"b", L"c"}));
}

TEST_F(DictionaryTest, IterationRunsInKeyOrderIgnoringCase) {
    AcDbObjectId id;
    for (const ACHAR* key : {L"b", L"Mask_EURO", L"A", L"mask_din", L"10", L"9"})
        fileNew(key, id);
    EXPECT_EQ(keysInOrder(),
              (std::vector<std::wstring>{L"10", L"9", L"A", L"b", L"mask_din", L"Mask_EURO"}));
}

TEST_F(DictionaryTest, RemoveLeavesTheObjectInTheDatabase) {
    AcDbObjectId id;
    fileNew(L"k", id);
    AcDbObjectId removed;
    EXPECT_EQ(dictionary->remove(L"K", removed), Acad::eOk);
    EXPECT_EQ(removed, id);
    EXPECT_FALSE(dictionary->has(L"k"));
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
    object->close();
}

TEST_F(DictionaryTest, AnErasedEntryCountsAsAbsentAndGivesWayToANewObject) {
    AcDbObjectId old;
    fileNew(L"k", old);
    AcDbObject* object = nullptr;
    acdbOpenObject(object, old, AcDb::kForWrite);
    object->erase();
    object->close();
    AcDbObjectId id;
    EXPECT_EQ(dictionary->getAt(L"k", id), Acad::eKeyNotFound);
    EXPECT_EQ(dictionary->numEntries(), 0u);
    EXPECT_TRUE(keysInOrder().empty());
    AcDbObjectId replacement;
    EXPECT_EQ(fileNew(L"K", replacement), Acad::eOk);
    EXPECT_EQ(dictionary->getAt(L"k", id), Acad::eOk);
    EXPECT_EQ(id, replacement);
}

TEST_F(DictionaryTest, EntriesSurviveBothFiledForms) {
    AcDbObjectId first;
    AcDbObjectId second;
    fileNew(L"Zeta", first);
    fileNew(L"alpha", second);
    for (bool viaDxf : {false, true}) {
        SCOPED_TRACE(viaDxf ? "DXF" : "DWG");
        auto* copy = new AcDbDictionary();
        const Acad::ErrorStatus es = viaDxf ? omrc::test::dxfRoundTrip(*dictionary, *copy)
                                            : omrc::test::dwgRoundTrip(*dictionary, *copy);
        ASSERT_EQ(es, Acad::eOk);
        EXPECT_EQ(copy->ownerId(), db.namedObjectsDictionaryId());
        AcDbObjectId id;
        EXPECT_EQ(copy->getAt(L"ZETA", id), Acad::eOk);
        EXPECT_EQ(id, first);
        EXPECT_EQ(copy->getAt(L"Alpha", id), Acad::eOk);
        EXPECT_EQ(id, second);
        EXPECT_EQ(copy->numEntries(), 2u);
        copy->close();
    }
}

} // namespace
