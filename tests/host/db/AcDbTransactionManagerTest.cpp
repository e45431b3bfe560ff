// Transactions: objects stay open until the transaction ends, the same object
// is one pointer, and an abort puts back what the objects held.
#include "host/db/AcDbTransactionManager.h"

#include "host/ap/AcApDocManager.h"
#include "host/ap/AcApDocument.h"
#include "host/db/AcDbDatabase.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

namespace {

using omrc::test::TestObject;

// Gives every test one closed object in a database with its number at 1, and a manager with no
// transaction started. The manager is declared after the database and is therefore destroyed
// before it.
class Transactions : public ::testing::Test {
protected:
    void SetUp() override {
        // The class is registered before an object of it is created, since the tests cast to it at
        // run time.
        TestObject::rxInit();
        auto* object = new TestObject();
        object->number = 1;
        id = omrc::test::addClosed(db, object);
    }

    /// True when nothing holds the object open: a write open succeeds.
    bool isClosed() const {
        AcDbObject* object = nullptr;
        // The probe opens for write because that fails while another open is held, even one for
        // read. It closes again at once so as not to become a holder itself.
        if (acdbOpenObject(object, id, AcDb::kForWrite) != Acad::eOk)
            return false;
        object->close();
        return true;
    }

    // Opens the object directly, without the manager, so it reads what the database holds. The
    // tests call it after the transaction has ended.
    int number() const {
        TestObject* object = nullptr;
        EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
        const int value = object->number;
        object->close();
        return value;
    }

    AcDbDatabase db;
    AcDbObjectId id;
    AcDbTransactionManager manager;
};

TEST_F(Transactions, WithoutATransactionNothingOpensNorEnds) {
    // The pointer starts out with a made-up value that must never be followed. It shows that a
    // failed getObject sets the pointer to null and does not just leave it alone.
    AcDbObject* object = reinterpret_cast<AcDbObject*>(1);
    EXPECT_EQ(manager.getObject(object, id, AcDb::kForRead), Acad::eNoTransaction);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(manager.endTransaction(), Acad::eNoTransaction);
    EXPECT_EQ(manager.abortTransaction(), Acad::eNoTransaction);
}

// The second request asks for more than the first. The object already open for read has to be
// raised to write in place, because a separate open would be refused while the first is held.
TEST_F(Transactions, TheSameObjectIsOnePointerAndStaysOpenUntilTheEnd) {
    ASSERT_EQ(manager.startTransaction(), Acad::eOk);
    AcDbObject* first = nullptr;
    AcDbObject* second = nullptr;
    ASSERT_EQ(manager.getObject(first, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(manager.getObject(second, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->isWriteEnabled());
    TestObject::cast(second)->number = 5;
    EXPECT_FALSE(isClosed());
    ASSERT_EQ(manager.endTransaction(), Acad::eOk);
    EXPECT_TRUE(isClosed());
    EXPECT_EQ(number(), 5);
}

// The number goes from 1 to 9 inside the transaction and must be 1 again after the abort, with the
// object closed as after a normal end.
TEST_F(Transactions, AnAbortPutsBackTheStateAtTheWriteOpen) {
    ASSERT_EQ(manager.startTransaction(), Acad::eOk);
    AcDbObject* object = nullptr;
    ASSERT_EQ(manager.getObject(object, id, AcDb::kForWrite), Acad::eOk);
    TestObject::cast(object)->number = 9;
    ASSERT_EQ(manager.abortTransaction(), Acad::eOk);
    EXPECT_TRUE(isClosed());
    EXPECT_EQ(number(), 1);
}

// The outer transaction takes one object, and the inner one takes another and then asks for the
// first again. That repeated request must not hand the object over to the inner transaction.
TEST_F(Transactions, AnInnerTransactionClosesOnlyItsOwnObjects) {
    auto* other = new TestObject();
    const AcDbObjectId otherId = omrc::test::addClosed(db, other);
    ASSERT_EQ(manager.startTransaction(), Acad::eOk);
    AcDbObject* outer = nullptr;
    ASSERT_EQ(manager.getObject(outer, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(manager.startTransaction(), Acad::eOk);
    AcDbObject* inner = nullptr;
    ASSERT_EQ(manager.getObject(inner, otherId, AcDb::kForRead), Acad::eOk);
    AcDbObject* again = nullptr;
    ASSERT_EQ(manager.getObject(again, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(again, outer) << "held by the outer transaction";
    EXPECT_EQ(manager.numActiveTransactions(), 2);
    ASSERT_EQ(manager.endTransaction(), Acad::eOk);
    // The object is still held although the inner transaction, which also asked for it, has ended.
    // It is released when the outer one ends.
    EXPECT_FALSE(isClosed());
    ASSERT_EQ(manager.endTransaction(), Acad::eOk);
    EXPECT_TRUE(isClosed());
}

// Two documents are open at once, so their managers can be compared while both exist. Both are
// closed again because the document manager is shared beyond this test.
TEST(DocumentTransactions, EachDocumentHasItsOwnManager) {
    AcApDocument* one = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
    AcApDocument* two = acDocManager->openDocument(std::make_unique<AcDbDatabase>());
    ASSERT_NE(one->transactionManager(), nullptr);
    EXPECT_NE(one->transactionManager(), two->transactionManager());
    acDocManager->closeDocument(two);
    acDocManager->closeDocument(one);
}

} // namespace
