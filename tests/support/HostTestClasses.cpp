// The small registered test classes: their registration and lookup, their
// filing in both formats, and the memory-filer round trips.
#include "tests/support/HostTestClasses.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <gtest/gtest.h>

#include <memory>

namespace omrc::test {

namespace {

// Implements two small classes, an object and an entity, that a test can register, file and read
// back. Registration puts each under its name in the class dictionary, and type queries and casts
// look it up there, so rxInit has to come before them. The filing methods call the base class
// first and then handle their own values in one fixed order, the same in writing and reading. The
// round trips at the end drive these methods through a single memory filer, written first and then
// set back to its start.
AcRxClass* lookUp(const ACHAR* name) {
    return AcRxClass::cast(acrxClassDictionary->at(name));
}

// The system's cast: the object when its registered class derives from T's.
template <class T> T* castByClass(const AcRxObject* object) {
    // The static_cast itself checks nothing; isKindOf beforehand is what makes it valid, and a
    // null object gives null.
    return object != nullptr && object->isKindOf(T::desc())
               ? static_cast<T*>(const_cast<AcRxObject*>(object))
               : nullptr;
}

AcRxObject* makeTestObject() {
    return new TestObject();
}
AcRxObject* makeTestEntity() {
    return new TestEntity();
}

// Writing and reading share these two codes, so a change here keeps both sides in step.
constexpr AcDb::DxfCode kDxfNumber = AcDb::kDxfInt32;
constexpr AcDb::DxfCode kDxfReference = AcDb::kDxfHardPointerId;

// The item is consumed even when its code differs, so groups cannot be tried in another order:
// text standing where the number is expected ends the read with eUnexpectedDxfGroup.
bool readGroup(AcDbDxfFiler* filer, AcDb::DxfCode code, resbuf& item) {
    return filer->readItem(&item) == Acad::eOk && item.restype == code;
}

} // namespace

AcRxClass* TestObject::desc() {
    return lookUp(L"TestObject");
}
AcRxClass* TestObject::isA() const {
    return desc();
}

TestObject* TestObject::cast(const AcRxObject* object) {
    return castByClass<TestObject>(object);
}

void TestObject::rxInit() {
    // The first name must be the one desc looks up. The function passed lets the system create an
    // instance from the class alone, as reading a drawing does.
    newAcRxClass(L"TestObject", L"AcDbObject", 1, 0, 0, &makeTestObject, L"TESTOBJECT");
}

Acad::ErrorStatus TestObject::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // The binary form carries no codes, so dwgInFields must read these three in exactly this order
    // and with the same types. Results of single writes are not looked at; the filer's status at
    // the end answers for them.
    filer->writeInt32(number);
    filer->writeString(text.c_str());
    filer->writeHardPointerId(reference);
    return filer->filerStatus();
}

Acad::ErrorStatus TestObject::dwgInFields(AcDbDwgFiler* filer) {
    // An id translation pass reads an object's references back without the usual opening for
    // write, so the check is left out for it.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    ACHAR* readText = nullptr;
    AcDbHardPointerId readReference;
    filer->readInt32(&number);
    filer->readString(&readText);
    filer->readHardPointerId(&readReference);
    // The string read belongs to the caller; the array form of unique_ptr frees it with delete[]
    // once it is copied, and a null string becomes an empty one.
    std::unique_ptr<ACHAR[]> owned(readText);
    text = readText != nullptr ? readText : L"";
    reference = readReference;
    return filer->filerStatus();
}

Acad::ErrorStatus TestObject::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // After the base class's groups come 100, 90, 1 and 340: marker, number, text, reference. The
    // marker separates them from base class groups that may use the same codes.
    filer->writeSubclassData(L"TestObject");
    filer->writeInt32(kDxfNumber, number);
    filer->writeString(AcDb::kDxfText, text.c_str());
    filer->writeObjectId(kDxfReference, reference);
    return filer->filerStatus();
}

Acad::ErrorStatus TestObject::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    // The base class has to have read exactly its own groups, leaving the filer at this marker.
    if (!filer->atSubclassData(L"TestObject"))
        return Acad::eDxfSubclassMissing;
    resbuf item{};
    if (!readGroup(filer, kDxfNumber, item))
        return Acad::eUnexpectedDxfGroup;
    number = item.resval.rlong;
    if (!readGroup(filer, AcDb::kDxfText, item))
        return Acad::eUnexpectedDxfGroup;
    // Copied at once, because the next readGroup reuses the same item.
    text = item.resval.rstring;
    if (!readGroup(filer, kDxfReference, item))
        return Acad::eUnexpectedDxfGroup;
    // DXF carries a reference as a handle; this turns it into an object id of the running session.
    acdbGetObjectId(reference, item.resval.rlname);
    return filer->filerStatus();
}

AcRxClass* TestEntity::desc() {
    return lookUp(L"TestEntity");
}
AcRxClass* TestEntity::isA() const {
    return desc();
}

TestEntity* TestEntity::cast(const AcRxObject* object) {
    return castByClass<TestEntity>(object);
}

void TestEntity::rxInit() {
    newAcRxClass(L"TestEntity", L"AcDbEntity", 1, 0, 0, &makeTestEntity, L"TESTENTITY");
}

Acad::ErrorStatus TestEntity::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // Position before target, as dwgInFields reads them; the binary stream would not show a swap.
    filer->writePoint3d(position);
    filer->writeHardPointerId(target);
    return filer->filerStatus();
}

Acad::ErrorStatus TestEntity::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk)
        return es;
    AcDbHardPointerId readTarget;
    filer->readPoint3d(&position);
    filer->readHardPointerId(&readTarget);
    target = readTarget;
    return filer->filerStatus();
}

Acad::ErrorStatus TestEntity::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(L"TestEntity");
    // The point is written as one item under group 10, its X code; 340 with the target follows.
    filer->writePoint3d(AcDb::kDxfXCoord, position);
    filer->writeObjectId(kDxfReference, target);
    return filer->filerStatus();
}

Acad::ErrorStatus TestEntity::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(L"TestEntity"))
        return Acad::eDxfSubclassMissing;
    resbuf item{};
    if (!readGroup(filer, AcDb::kDxfXCoord, item))
        return Acad::eUnexpectedDxfGroup;
    // One item holds all three coordinates, so no separate reads for Y and Z follow.
    position = AcGePoint3d(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
    if (!readGroup(filer, kDxfReference, item))
        return Acad::eUnexpectedDxfGroup;
    acdbGetObjectId(target, item.resval.rlname);
    return filer->filerStatus();
}

// Without an object given, a plain AcDbObject stands in for one. The database owns the object once
// it is added, and closing it lets tests open it through the id.
AcDbObjectId addClosed(AcDbDatabase& db, AcDbObject* object) {
    if (object == nullptr)
        object = new AcDbObject();
    AcDbObjectId id;
    db.addAcDbObject(id, object);
    object->close();
    return id;
}

Acad::ErrorStatus dwgRoundTrip(const AcDbObject& source, AcDbObject& target, AcDb::FilerType type) {
    // An object outside any database has none to answer here; dwgRoundTripOn takes the database
    // explicitly.
    return dwgRoundTripOn(source, target, type, source.database());
}

Acad::ErrorStatus dxfRoundTrip(const AcDbObject& source, AcDbObject& target, AcDb::FilerType type) {
    return dxfRoundTripOn(source, target, type, source.database());
}

Acad::ErrorStatus dwgRoundTripOn(const AcDbObject& source, AcDbObject& target, AcDb::FilerType type,
                                 AcDbDatabase* database) {
    DwgMemoryFiler filer(database, type);
    if (Acad::ErrorStatus es = source.dwgOut(&filer); es != Acad::eOk)
        return es;
    // Writing left the position behind the last byte, so without this the read would start at the
    // end.
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    return target.dwgIn(&filer);
}

void expectNonFiniteNoticedBothWays(const AcDbObject& source, AcDbObject& target,
                                    AcDbDatabase* database) {
    DwgMemoryFiler written(database, AcDb::kFileFiler);
    ASSERT_EQ(source.dwgOut(&written), Acad::eOk);
    EXPECT_TRUE(written.metNonFinite()) << "in writing";
    // A second filer does the reading, so what it reports as met comes from the reading and not
    // from the writing before it.
    DwgMemoryFiler read(database, AcDb::kFileFiler);
    read.lendBytes(written.bytes());
    ASSERT_EQ(target.dwgIn(&read), Acad::eOk);
    EXPECT_TRUE(read.metNonFinite()) << "in reading";
}

Acad::ErrorStatus dxfRoundTripOn(const AcDbObject& source, AcDbObject& target, AcDb::FilerType type,
                                 AcDbDatabase* database) {
    DxfMemoryFiler filer(database, type);
    if (Acad::ErrorStatus es = source.dxfOut(&filer); es != Acad::eOk)
        return es;
    // The same filer now reads what it wrote, from the first group on; a failed write has already
    // returned, so target is not touched then.
    filer.rewind();
    return target.dxfIn(&filer);
}

} // namespace omrc::test
