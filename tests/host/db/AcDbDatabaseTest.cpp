// The database: handles, handle lookup, and what happens to objects and ids
// when the database goes.
#include "host/db/AcDbDatabase.h"

#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbObject.h"
#include "host/db/DrawingFileAccess.h"

#include <gtest/gtest.h>

namespace {

// The expected handle is read from the seed before the add, because the add takes that value and
// moves the seed on.
TEST(AcDbDatabase, HandlesComeFromTheSeedAndFindTheirIds) {
    AcDbDatabase db;
    const AcDbHandle seed = db.handseed();
    auto* object = new AcDbObject();
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, object), Acad::eOk);
    EXPECT_EQ(id.handle(), seed);
    EXPECT_EQ(id.database(), &db);
    EXPECT_GT(db.handseed(), seed);
    // The object has its id from the first add, so a second one is refused even though the object
    // is still open.
    EXPECT_EQ(db.addAcDbObject(object), Acad::eAlreadyInDb);
    object->close();

    AcDbObjectId found;
    EXPECT_EQ(db.getAcDbObjectId(found, false, seed), Acad::eOk);
    EXPECT_EQ(found, id);
    // Nothing has the handle 0x4D yet, and without leave to create one the lookup fails. It also
    // nulls `found`, which still held the id from the lookup before.
    EXPECT_EQ(db.getAcDbObjectId(found, false, AcDbHandle(0x4D)), Acad::eUnknownHandle);
    EXPECT_TRUE(found.isNull());
    // The same lookup, now allowed to create, gives an id for a handle that has no object, and the
    // seed must move past 0x4D.
    EXPECT_EQ(db.getAcDbObjectId(found, true, AcDbHandle(0x4D)), Acad::eOk);
    EXPECT_EQ(found.handle(), AcDbHandle(0x4D));
    EXPECT_GT(db.handseed(), AcDbHandle(0x4D))
        << "a handle made on request is never handed out again";
}

TEST(AcDbDatabase, ADatabaseOutOfHandlesRefusesANewObjectAndAddsNothing) {
    AcDbDatabase db;
    // The last handle a drawing can have, as a file may give it.
    const AcDbHandle last(AcDbDatabase::kHandseedLimit - 1);
    // An object placed at kHandseedLimit - 1 pushes the seed to kHandseedLimit, where no handle is
    // left to give.
    ASSERT_EQ(DrawingFileAccess::place(db, last, new AcDbObject()), Acad::eOk);
    ASSERT_EQ(db.handseed(), AcDbHandle(AcDbDatabase::kHandseedLimit));

    auto* object = new AcDbObject();
    EXPECT_EQ(db.addAcDbObject(object), Acad::eOutOfHandles);
    EXPECT_TRUE(object->objectId().isNull());
    EXPECT_EQ(db.handseed(), AcDbHandle(AcDbDatabase::kHandseedLimit))
        << "the seed never wraps round to a handle in use";
    // A refused add leaves the object with its caller, so the test deletes it.
    delete object;

    AcDbObjectId id;
    // The limit is one past the last usable handle, so even a request to create it is refused.
    EXPECT_EQ(
        db.getAcDbObjectId(id, /*createIfNotFound=*/true, AcDbHandle(AcDbDatabase::kHandseedLimit)),
        Acad::eInvalidInput);
    EXPECT_TRUE(id.isNull());
}

TEST(AcDbDatabase, TheNamedObjectsDictionaryComesWithTheDatabase) {
    AcDbDatabase db;
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(nod->objectId(), db.namedObjectsDictionaryId());
    EXPECT_EQ(nod->numEntries(), 0u);
    nod->close();
}

class Watched : public AcDbObject {
public:
    explicit Watched(int* deletions) : deletions(deletions) {}
    ~Watched() override {
        ++*deletions;
        // A destructor that looks at other objects finds nothing, not freed memory.
        AcDbObject* other = nullptr;
        // This runs while the database is being destroyed. The result goes into a static, since
        // the object is gone when the test checks it.
        lookedUp = acdbOpenObject(other, neighbour, AcDb::kForRead);
        ownIdStillAnswers = !objectId().isNull();
    }
    int* deletions;
    AcDbObjectId neighbour;
    // Starts as eOk, so the test's eNullObjectId can only come from a destructor that ran.
    static inline Acad::ErrorStatus lookedUp = Acad::eOk;
    static inline bool ownIdStillAnswers = false;
};

TEST(AcDbDatabase, DestroyingItDeletesEveryObjectAndRetiresItsIds) {
    int deletions = 0;
    AcDbObjectId closedId;
    AcDbObjectId openId;
    {
        AcDbDatabase db;
        auto* closed = new Watched(&deletions);
        // Never closed, so the database has to delete an object that is still open as well as a
        // closed one.
        auto* stillOpen = new Watched(&deletions);
        db.addAcDbObject(closedId, closed);
        db.addAcDbObject(openId, stillOpen);
        // Each object names the other, so the lookup is made whichever of the two is deleted
        // first.
        closed->neighbour = openId;
        stillOpen->neighbour = closedId;
        closed->close();
    }
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(Watched::lookedUp, Acad::eNullObjectId);
    EXPECT_TRUE(Watched::ownIdStillAnswers);
    // The ids outlive their database and must answer like null ids: no database, a zero handle,
    // not erased.
    EXPECT_FALSE(closedId.isValid());
    EXPECT_EQ(closedId.database(), nullptr);
    EXPECT_TRUE(closedId.handle().isNull());
    EXPECT_FALSE(closedId.isErased());
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenObject(object, openId, AcDb::kForRead), Acad::eNullObjectId);
}

TEST(AcDbHandle, HexTextBothWays) {
    const struct {
        const ACHAR* text;
        Adesk::UInt64 value;
        const ACHAR* written;
    } cases[] = {
        {L"4D", 0x4D, L"4D"},
        {L"4d", 0x4D, L"4D"},
        {L"0000000000000050", 0x50, L"50"},
        {L"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFULL, L"FFFFFFFFFFFFFFFF"},
        {L"10000000000000000", 0, L"0"},
        {L"4G", 0, L"0"},
        {L"", 0, L"0"},
    };
    // Sixteen hex digits just fill 64 bits. A seventeenth, a character that is not hex, or no text
    // at all gives 0, not a partial value.
    for (const auto& c : cases) {
        const AcDbHandle handle(c.text);
        EXPECT_EQ(handle.asUInt64(), c.value);
        EXPECT_EQ(handle.asText(), c.written);
    }
    ACHAR small[2] = {L'x', L'x'};
    // "4D" needs three characters with its terminator, so a buffer of two fails and is left as an
    // empty string.
    EXPECT_FALSE(AcDbHandle(0x4D).getIntoAsciiBuffer(small, 2));
    EXPECT_EQ(small[0], 0);
}

} // namespace
