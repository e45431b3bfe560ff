// Object ownership, handles and the named-object dictionary.
#include "host/db/AcDbDatabase.h"

#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbStub.h"
#include "host/db/DxfKeptData.h"
#include "host/db/PreviousUcs.h"
#include "host/db/UndoRecorder.h"
#include "host/rx/AcRxClass.h"

// Keeps each object behind a stub that carries its handle and its id. Adding an object takes the
// next handle from the seed, files a stub under it, links the two, then records the append for
// undo and tells the reactors. Looking up a handle goes through the same index and can file a stub
// that has no object yet. Teardown deletes the objects first and gives the stubs back after.
ACRX_DEFINE_HOST_MEMBERS(AcDbDatabase, AcRxObject, nullptr, nullptr);

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool) {
    auto* dictionary = new AcDbDictionary();
    // First object in, so it takes handle 1, where the seed starts.
    addAcDbObject(namedObjects, dictionary);
    dictionary->close();
    if (buildDefaultDrawing)
        buildDefaultTables();
}

AcDbDatabase::~AcDbDatabase() {
    // Must come before releaseStubs, which empties the list this walks to find the objects.
    deleteObjects();
    releaseStubs();
}

void AcDbDatabase::releaseStubs() {
    for (AcDbStub* stub : stubs)
        AcDbStub::release(stub);
    stubs.clear();
    stubsByHandle.clear();
}

void AcDbDatabase::deleteObjects() {
    tellReactors([this](AcDbDatabaseReactor* reactor) { reactor->goodbye(this); });
    // Every stub lets go of its object before any object is deleted, so a
    // destructor that opens another object by id finds nothing instead of a
    // half-destroyed object. The stubs outlive the objects, so objectId()
    // still answers inside a destructor.
    std::vector<AcDbObject*> objects;
    objects.reserve(stubs.size());
    for (AcDbStub* stub : stubs) {
        // A stub made by getAcDbObjectId for a handle met early may hold no object.
        if (stub->object != nullptr)
            objects.push_back(stub->object);
        stub->object = nullptr;
    }
    for (AcDbObject* object : objects)
        delete object;
    UndoRecorder::instance().forget(this);
    forgetPreviousUcs(this);
}

AcDbStub* AcDbDatabase::makeStub(AcDbHandle handle) {
    if (stubsByHandle.find(handle.asUInt64()) != nullptr)
        return nullptr;
    AcDbStub* stub = AcDbStub::make(this, handle);
    stubs.push_back(stub);
    stubsByHandle.insert(handle.asUInt64(), stub);
    // With the seed at 5, handle 32 moves it to 33, while handle 3 leaves it at 5. Both callers
    // here refuse handles at or above kHandseedLimit, so the addition cannot wrap.
    if (handle >= nextHandle)
        nextHandle = handle + AcDbHandle(1);
    return stub;
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object) {
    if (object == nullptr)
        return Acad::eInvalidInput;
    if (object->stub != nullptr)
        return Acad::eAlreadyInDb;
    // Checked before makeStub, so a refusal leaves no stub behind and the seed unmoved.
    if (nextHandle.asUInt64() >= kHandseedLimit)
        return Acad::eOutOfHandles;
    AcDbStub* stub = makeStub(nextHandle);
    if (stub == nullptr)
        return Acad::eDuplicateKey;
    stub->object = object;
    stub->objectErased = object->isErased();
    object->stub = stub;
    id = AcDbObjectId(stub);
    // Undo and the reactors come last, when object and stub already point at each other and the
    // caller's id is set.
    UndoRecorder::instance().recordAppend(object);
    tellReactors([&](AcDbDatabaseReactor* reactor) { reactor->objectAppended(this, object); });
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObject* object) {
    AcDbObjectId id;
    return addAcDbObject(id, object);
}

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound,
                                                const AcDbHandle& handle, Adesk::UInt32) {
    id.setNull();
    if (handle.isNull())
        return Acad::eInvalidInput;
    if (AcDbStub* found = stubsByHandle.find(handle.asUInt64()); found != nullptr) {
        id = AcDbObjectId(found);
        return Acad::eOk;
    }
    if (!createIfNotFound)
        return Acad::eUnknownHandle;
    if (handle.asUInt64() >= kHandseedLimit)
        return Acad::eInvalidInput;
    // The lookup above found no stub for this handle, so makeStub does not return null here.
    id = AcDbObjectId(makeStub(handle));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& dictionary,
                                                          AcDb::OpenMode mode) {
    return acdbOpenObject(dictionary, namedObjects, mode);
}
