// The object-level filing every database object shares: its owner through
// both filers, its handle in DXF, and copies through the copy filer.
#include "host/db/AcDbObject.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbEntity.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/rx/AcRxClass.h"
#include "tests/support/HostTestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using omrc::test::TestObject;

// Gives each test a drawing with one closed object to refer to, and a filled source object that
// stays open from SetUp to TearDown. The tests therefore use source directly and must not close it
// themselves.
class ObjectFilingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class has to be registered before the tests reach it through desc(), cast() or the
        // create() call of its descriptor.
        TestObject::rxInit();
        reference = omrc::test::addClosed(db);
        source = new TestObject();
        db.addAcDbObject(source);
        source->setOwnerId(db.namedObjectsDictionaryId());
        source->number = -42;
        // The text holds one letter beyond ASCII and one character beyond the 16-bit range, so a
        // filer that narrows text or splits a surrogate pair wrongly is caught.
        source->text = L"Bügel \U0001F600";
        source->reference = reference;
    }
    // TearDown runs before the fixture's members are destroyed, so the source is closed while its
    // drawing still exists.
    void TearDown() override { source->close(); }

    AcDbDatabase db;
    AcDbObjectId reference;
    TestObject* source = nullptr;
};

TEST_F(ObjectFilingTest, OwnerAndFieldsSurviveBothFilers) {
    for (bool viaDxf : {false, true}) {
        SCOPED_TRACE(viaDxf ? "DXF" : "DWG");
        // A fresh object for each filer, so that values read by the first pass cannot hide a field
        // the second one loses.
        auto* copy = new TestObject();
        EXPECT_EQ(viaDxf ? omrc::test::dxfRoundTrip(*source, *copy)
                         : omrc::test::dwgRoundTrip(*source, *copy),
                  Acad::eOk);
        EXPECT_EQ(copy->ownerId(), db.namedObjectsDictionaryId());
        EXPECT_EQ(copy->number, -42);
        EXPECT_EQ(copy->text, L"Bügel \U0001F600");
        EXPECT_EQ(copy->reference, reference);
        EXPECT_TRUE(copy->objectId().isNull()) << "the handle filed is not taken over";
        copy->close();
    }
}

TEST_F(ObjectFilingTest, TheDxfFormCarriesTheHandleAndTheOwner) {
    DxfMemoryFiler filer(&db);
    source->dxfOut(&filer);
    // Writing leaves the filer at its end, so it must be rewound before the items can be read back
    // in the order they were filed.
    filer.rewind();
    resbuf item{};
    filer.readItem(&item);
    EXPECT_EQ(item.restype, AcDb::kDxfHandle);
    // The handle is filed as text, so it is parsed back into an AcDbHandle before it is compared.
    EXPECT_EQ(AcDbHandle(item.resval.rstring), source->objectId().handle());
    // Reading is sequential: the handle comes first, then the owner as a soft pointer, then the
    // subclass marker. Swapping or leaving out a read shifts the later checks.
    filer.readItem(&item);
    EXPECT_EQ(item.restype, AcDb::kDxfSoftPointerId);
    EXPECT_TRUE(filer.atSubclassData(L"TestObject"));
}

TEST_F(ObjectFilingTest, CopyFromTakesOverAnObjectOfTheSameClassOnly) {
    // The copy is made through the class descriptor, which returns a base pointer, so it has to be
    // cast before its fields can be reached.
    std::unique_ptr<AcRxObject> made(TestObject::desc()->create());
    auto* copy = TestObject::cast(made.get());
    EXPECT_EQ(copy->copyFrom(source), Acad::eOk);
    EXPECT_EQ(copy->text, source->text);
    EXPECT_EQ(copy->reference, reference);

    AcDbEntity entity;
    EXPECT_EQ(copy->copyFrom(&entity), Acad::eNotThatKindOfClass);
    // A null source gives the same status as an object of another class, not a separate one for
    // bad input.
    EXPECT_EQ(copy->copyFrom(nullptr), Acad::eNotThatKindOfClass);
    // The smart pointer lets go first, so that no delete follows the close() below.
    made.release();
    copy->close();
}

TEST_F(ObjectFilingTest, AnObjectWhoseClassMakesNoObjectsCannotBeCloned) {
    AcDbEntity entity;
    // clone() reports the failure only by returning null, so a caller has to test the result
    // before using it.
    EXPECT_EQ(entity.clone(), nullptr) << "the host's entity class has no pseudo-constructor";
}

} // namespace
