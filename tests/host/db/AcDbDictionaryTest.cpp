// Dictionaries: keys without regard to case, filing and re-keying statuses,
// key order, erased entries, and both filed forms.
#include "host/db/AcDbDictionary.h"

#include "host/db/AcDbDatabase.h"
#include "host/win/WinCrt.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test starts with its own database and an empty dictionary filed in that database's named
// objects dictionary. `dictionary` stays open from SetUp to TearDown, so the tests call it
// directly and never reopen it, while the objects they file are opened and closed one by one.
class DictionaryTest : public ::testing::Test {
protected:
    // GoogleTest skips the test body when an ASSERT fails here, so the bodies can rely on both
    // pointers and on `dictionaryId`.
    void SetUp() override {
        ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
        dictionary = new AcDbDictionary();
        // setAt writes the new dictionary's id into `dictionaryId`, which the tests later use as
        // the expected owner of what they file.
        ASSERT_EQ(nod->setAt(L"OMRC_BAR_DICT", dictionary, dictionaryId), Acad::eOk);
    }
    // TearDown runs before the fixture's members are destroyed, so both dictionaries are closed
    // while `db` still exists.
    void TearDown() override {
        dictionary->close();
        nod->close();
    }

    // Files a new object under `key` and closes it; answers setAt's status.
    Acad::ErrorStatus fileNew(const ACHAR* key, AcDbObjectId& id) {
        auto* object = new AcDbObject();
        // `id` is setAt's own output: the new object's id when it is filed, and still null after a
        // refused duplicate, as the test on key case checks.
        const Acad::ErrorStatus es = dictionary->setAt(key, object, id);
        object->close(); // filed: it stays in the database; refused: it is deleted
        return es;
    }

    // Returns the keys as they were spelled when filed, in the iterator's order. The iterator
    // comes from newIterator as a raw pointer that the caller must free, hence the unique_ptr.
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
    // setAt leaves the object open, so its id, database and owner can be read through the same
    // pointer before it is closed.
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
    // `iTeMs` differs from the filed `Items` only in case, so it is the same key. The second
    // object is refused, and the first entry keeps both its id and its spelling.
    EXPECT_EQ(fileNew(L"iTeMs", other), Acad::eDuplicateKey);
    EXPECT_TRUE(other.isNull());
    std::wstring name;
    EXPECT_EQ(dictionary->nameAt(items, name), Acad::eOk);
    EXPECT_EQ(name, L"Items") << "the key keeps its spelling";
}

TEST_F(DictionaryTest, AbsentKeysAnswer22) {
    // Starts from a valid id, so the null check below proves that a failed getAt clears its output
    // instead of leaving the old value.
    AcDbObjectId id = dictionaryId;
    EXPECT_EQ(dictionary->getAt(L"missing", id), Acad::eKeyNotFound);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(dictionary->remove(L"missing"), Acad::eKeyNotFound);
    ACHAR* name = nullptr;
    // The id exists in the database, but the dictionary holds no entry for itself, so the lookup
    // by id fails just as the lookup by key does.
    EXPECT_EQ(dictionary->nameAt(dictionaryId, name), Acad::eKeyNotFound);
    EXPECT_EQ(name, nullptr);
}

TEST_F(DictionaryTest, FilingTheSameObjectAgainIsFine) {
    auto* object = new AcDbObject();
    AcDbObjectId id;
    ASSERT_EQ(dictionary->setAt(L"0", object, id), Acad::eOk);
    AcDbObjectId again;
    // The same key with a different object would be a duplicate. With the object already filed
    // there, setAt succeeds, answers the same id and adds no second entry.
    EXPECT_EQ(dictionary->setAt(L"0", object, again), Acad::eOk);
    EXPECT_EQ(again, id);
    EXPECT_EQ(dictionary->numEntries(), 1u);
    object->close();
}

TEST_F(DictionaryTest, RefusedValuesAreNotFiled) {
    AcDbObjectId id;
    EXPECT_EQ(fileNew(L"", id), Acad::eInvalidInput);
    EXPECT_EQ(dictionary->setAt(L"x", nullptr, id), Acad::eInvalidInput);
    // `foreign` belongs to this second database, so the dictionary must refuse it. It is still
    // open after the refusal and is closed before `otherDb` goes out of scope.
    AcDbDatabase otherDb;
    auto* foreign = new AcDbObject();
    AcDbObjectId foreignId;
    otherDb.addAcDbObject(foreignId, foreign);
    EXPECT_EQ(dictionary->setAt(L"x", foreign, id), Acad::eWrongDatabase);
    foreign->close();
    // Covers all three refusals at once: the empty key, the null object and the foreign object
    // left no entry behind.
    EXPECT_EQ(dictionary->numEntries(), 0u);
}

TEST_F(DictionaryTest, SetNameReKeysOrAnswersItsStatus) {
    AcDbObjectId a;
    AcDbObjectId b;
    fileNew(L"a", a);
    fileNew(L"b", b);
    // The rows run in order on one dictionary, and later rows build on earlier ones. `a` cannot
    // become `B` because `b` is filed, but it can become `A`, since an entry is no duplicate of
    // itself. The last row then renames that `A` to `c`, leaving `b` and `c`.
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
    // Filed out of order on purpose. Digits compare as characters, so `10` comes before `9`.
    // Without regard to case, `mask_din` comes before `Mask_EURO` because d precedes e, although a
    // plain comparison would put the capital M first.
    for (const ACHAR* key : {L"b", L"Mask_EURO", L"A", L"mask_din", L"10", L"9"})
        fileNew(key, id);
    EXPECT_EQ(keysInOrder(),
              (std::vector<std::wstring>{L"10", L"9", L"A", L"b", L"mask_din", L"Mask_EURO"}));
}

// Lookups by key after many inserts, removals and renames, in every spelling
// of case, against a plain model of what should be filed; letters beyond A-Z
// are keys of their own in either case.
TEST_F(DictionaryTest, LookupsFollowInsertsRemovalsAndRenamesInAnyCase) {
    // The model orders and matches its keys with NoCaseLess, so it can be searched in any
    // spelling, just like the dictionary it is compared with.
    std::map<std::wstring, AcDbObjectId, NoCaseLess> expected;
    for (int i = 0; i < 300; ++i) {
        std::wstring key = (i % 2 == 0 ? L"Bar" : L"bAR") + std::to_wstring(i);
        AcDbObjectId id;
        ASSERT_EQ(fileNew(key.c_str(), id), Acad::eOk);
        expected[key] = id;
    }
    for (const ACHAR* key : {L"\u00C9", L"\u00E9"}) {
        AcDbObjectId id;
        ASSERT_EQ(fileNew(key, id), Acad::eOk) << "no folding beyond A-Z";
        expected[key] = id;
    }
    // Takes out the 100 multiples of 3, the even ones by key and the odd ones by id, so both forms
    // of remove are exercised. The model's entry is erased last because the removal by id still
    // reads the id from it.
    for (int i = 0; i < 300; i += 3) {
        const std::wstring key = L"BAR" + std::to_wstring(i);
        if (i % 2 == 0) {
            ASSERT_EQ(dictionary->remove(key.c_str()), Acad::eOk);
        } else {
            ASSERT_EQ(dictionary->remove(expected.at(key)), Acad::eOk);
        }
        expected.erase(key);
    }
    // Visits 1, 6, 11 and so on, 60 numbers in all. Those divisible by 3, such as 6 and 21, were
    // removed above and are skipped, which leaves 40 renames.
    for (int i = 1; i < 300; i += 5) {
        const std::wstring oldKey = L"bar" + std::to_wstring(i);
        const std::wstring newKey = L"Renamed" + std::to_wstring(i);
        if (expected.count(oldKey) == 0)
            continue;
        ASSERT_EQ(dictionary->setName(oldKey.c_str(), newKey.c_str()), Acad::eOk);
        // The id is copied to the new key before the old key is erased, or it would be lost.
        expected[newKey] = expected.at(oldKey);
        expected.erase(oldKey);
    }
    AcDbObjectId refiled;
    ASSERT_EQ(fileNew(L"bar0", refiled), Acad::eOk) << "a removed key is free again";
    expected[L"bar0"] = refiled;

    // Asks for each number under both names in two spellings, expecting a hit only where the model
    // has one. For 1, `bar1` must now be absent and `Renamed1` present; for 6, both must be
    // absent.
    for (int i = 0; i < 300; ++i) {
        for (const ACHAR* base : {L"bar", L"BAR", L"Renamed", L"RENAMED"}) {
            const std::wstring key = std::wstring(base) + std::to_wstring(i);
            auto model = expected.find(key);
            AcDbObjectId id;
            const Acad::ErrorStatus es = dictionary->getAt(key.c_str(), id);
            if (model == expected.end()) {
                EXPECT_EQ(es, Acad::eKeyNotFound) << std::string(key.begin(), key.end());
            } else {
                EXPECT_EQ(es, Acad::eOk) << std::string(key.begin(), key.end());
                EXPECT_EQ(id, model->second);
            }
        }
    }
    AcDbObjectId upper;
    AcDbObjectId lower;
    EXPECT_EQ(dictionary->getAt(L"\u00C9", upper), Acad::eOk);
    EXPECT_EQ(dictionary->getAt(L"\u00E9", lower), Acad::eOk);
    EXPECT_NE(upper, lower);
    std::vector<std::wstring> keys;
    for (const auto& entry : expected)
        keys.push_back(entry.first);
    // Walks both lists side by side, so an entry out of order fails as surely as a missing one.
    // The count should be 203: 300 numbered keys and 2 accented ones, less 100 removed, plus
    // `bar0` filed again.
    std::vector<std::wstring> filed = keysInOrder();
    ASSERT_EQ(filed.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(compareNoCase(filed[i], keys[i]), 0) << i;
}

TEST_F(DictionaryTest, LookupsByObjectFollowRenamesRemovalsAndSecondKeys) {
    // `ids[i]` is the object filed under the number i, so the checks below can go from an object
    // to its key and back.
    std::vector<AcDbObjectId> ids(50);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(fileNew(std::to_wstring(i).c_str(), ids[i]), Acad::eOk);
    // After the rename and the removal by id, the search by object must follow: `ids[7]` answers
    // its new name, `ids[8]` nothing, and the untouched `ids[49]` its old one.
    ASSERT_EQ(dictionary->setName(L"7", L"seven"), Acad::eOk);
    ASSERT_EQ(dictionary->remove(ids[8]), Acad::eOk);
    std::wstring name;
    EXPECT_EQ(dictionary->nameAt(ids[7], name), Acad::eOk);
    EXPECT_EQ(name, L"seven");
    EXPECT_EQ(dictionary->nameAt(ids[8], name), Acad::eKeyNotFound);
    EXPECT_FALSE(dictionary->has(ids[8]));
    EXPECT_EQ(dictionary->nameAt(ids[49], name), Acad::eOk);
    EXPECT_EQ(name, L"49");

    // One object under two keys: named by the first in key order, and
    // removing it by id takes that entry, leaving the other.
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, ids[3], AcDb::kForWrite), Acad::eOk);
    AcDbObjectId again;
    // `03` sorts before `3` because the character 0 precedes 3. The later entry therefore becomes
    // the one nameAt answers, although `3` was filed first.
    EXPECT_EQ(dictionary->setAt(L"03", object, again), Acad::eOk);
    object->close();
    EXPECT_EQ(again, ids[3]);
    EXPECT_EQ(dictionary->nameAt(ids[3], name), Acad::eOk);
    EXPECT_EQ(name, L"03");
    ASSERT_EQ(dictionary->remove(ids[3]), Acad::eOk);
    EXPECT_EQ(dictionary->nameAt(ids[3], name), Acad::eOk);
    EXPECT_EQ(name, L"3");
    EXPECT_FALSE(dictionary->has(L"03"));
    // The second removal takes the remaining key `3`, and only then does the dictionary stop
    // knowing the object.
    ASSERT_EQ(dictionary->remove(ids[3]), Acad::eOk);
    EXPECT_FALSE(dictionary->has(ids[3]));
}

TEST_F(DictionaryTest, RemoveLeavesTheObjectInTheDatabase) {
    AcDbObjectId id;
    fileNew(L"k", id);
    AcDbObjectId removed;
    EXPECT_EQ(dictionary->remove(L"K", removed), Acad::eOk);
    EXPECT_EQ(removed, id);
    EXPECT_FALSE(dictionary->has(L"k"));
    AcDbObject* object = nullptr;
    // The id still opens after the removal: remove drops the entry but does not erase the object.
    EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
    object->close();
}

TEST_F(DictionaryTest, AnErasedEntryCountsAsAbsentAndGivesWayToANewObject) {
    AcDbObjectId old;
    fileNew(L"k", old);
    AcDbObject* object = nullptr;
    acdbOpenObject(object, old, AcDb::kForWrite);
    // The object is erased directly, with no call to the dictionary. The dictionary must notice by
    // itself that its entry is dead, in lookups, in the count and in iteration.
    object->erase();
    object->close();
    AcDbObjectId id;
    EXPECT_EQ(dictionary->getAt(L"k", id), Acad::eKeyNotFound);
    EXPECT_EQ(dictionary->numEntries(), 0u);
    EXPECT_TRUE(keysInOrder().empty());
    AcDbObjectId replacement;
    // `K` matches the erased entry's key `k`, yet this is no duplicate: the new object takes the
    // place of the erased one.
    EXPECT_EQ(fileNew(L"K", replacement), Acad::eOk);
    EXPECT_EQ(dictionary->getAt(L"k", id), Acad::eOk);
    EXPECT_EQ(id, replacement);
}

TEST_F(DictionaryTest, EntriesSurviveBothFiledForms) {
    AcDbObjectId first;
    AcDbObjectId second;
    fileNew(L"Zeta", first);
    fileNew(L"alpha", second);
    // The same checks run for each form on a new copy. Keys must still match in any case after
    // reading, and the entries must name the same objects as in the source.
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
