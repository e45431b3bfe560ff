// The open model: opens, closes, mode changes, access assertions and erase.
//
// Each object keeps a stack of the opens in effect. The counts the statuses
// depend on (readers, the writer, notify holders) are read off that stack,
// so they can never disagree with it.
#include "host/db/AcDbObject.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDatabaseReactor.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbObjectReactor.h"
#include "host/db/AcDbStub.h"
#include "host/db/DrawnCopy.h"
#include "host/db/ObjectPool.h"
#include "host/db/UndoRecorder.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxFatalError.h"

#include <cstddef>
#include <cstring>

ACRX_DEFINE_HOST_MEMBERS(AcDbObject, AcGiDrawable, nullptr, nullptr);

void* AcDbObject::operator new(std::size_t size) {
    return objectpool::allocate(size);
}

void* AcDbObject::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return objectpool::allocate(size, std::nothrow);
}

void AcDbObject::operator delete(void* pointer) noexcept {
    objectpool::release(pointer);
}

void AcDbObject::operator delete(void* pointer, const std::nothrow_t&) noexcept {
    objectpool::release(pointer);
}

AcDbObject::AcDbObject() : opens(Open{AcDb::kForWrite, true}) {}

AcDbObject::~AcDbObject() {
    if (stub != nullptr && stub->object == this)
        stub->object = nullptr;
}

namespace {

/// The copy a save draws now and the drawing it draws for (DrawnCopy).
thread_local const AcDbObject* drawnCopy = nullptr;
thread_local AcDbDatabase* drawnFor = nullptr;

} // namespace

DrawnCopy::DrawnCopy(const AcDbObject& copy, AcDbDatabase* drawing)
    : copyBefore(drawnCopy), drawingBefore(drawnFor) {
    drawnCopy = &copy;
    drawnFor = drawing;
}

DrawnCopy::~DrawnCopy() {
    drawnCopy = copyBefore;
    drawnFor = drawingBefore;
}

AcDbObjectId AcDbObject::objectId() const {
    return AcDbObjectId(stub);
}

AcDbDatabase* AcDbObject::database() const {
    if (stub != nullptr)
        return stub->database;
    // The copy a save draws with draws for the drawing of its entity.
    return this == drawnCopy ? drawnFor : nullptr;
}

void AcDbObject::getAcDbHandle(AcDbHandle& handle) const {
    handle = objectId().handle();
}

Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId ownerId) {
    assertWriteEnabled();
    owner = ownerId;
    return Acad::eOk;
}

void AcDbObject::OpenStack::erase(Adesk::UInt32 index) {
    Adesk::UInt8* all = records();
    for (Adesk::UInt32 i = index; i + 1 < count; ++i)
        all[i] = all[i + 1];
    pop_back();
}

void AcDbObject::OpenStack::grow() {
    auto* larger = new Adesk::UInt8[2 * static_cast<size_t>(room())];
    std::memcpy(larger, records(), count);
    if (spilled())
        delete[] heap;
    heap = larger;
    ++roomShift;
}

int AcDbObject::countOpens(AcDb::OpenMode mode) const {
    int count = 0;
    for (Adesk::UInt32 i = 0; i < opens.size(); ++i)
        count += opens[i].mode == mode ? 1 : 0;
    return count;
}

int AcDbObject::countDrawOpens() const {
    int count = 0;
    for (Adesk::UInt32 i = 0; i < opens.size(); ++i)
        count += opens[i].mode == AcDb::kForRead && opens[i].isDraw ? 1 : 0;
    return count;
}

Adesk::UInt32 AcDbObject::mostRecent(AcDb::OpenMode mode) const {
    for (Adesk::UInt32 i = opens.size(); i > 0; --i)
        if (opens[i - 1].mode == mode)
            return i - 1;
    return kNoOpen;
}

bool AcDbObject::isOnLockedLayer() const {
    return false;
}

// Why a new open in `mode` is refused, or eOk.
Acad::ErrorStatus AcDbObject::refusal(AcDb::OpenMode mode, bool layerLockRefuses) const {
    if (mode == AcDb::kForNotify)
        return Acad::eOk;
    if (notifying || undoing)
        return Acad::eObjectBusy;
    if (countOpens(AcDb::kForWrite) > 0)
        return Acad::eWasOpenForWrite;
    if (mode == AcDb::kForRead)
        return Acad::eOk;
    if (UndoRecorder::instance().holdsBack(this))
        return Acad::eObjectBusy;
    if (countOpens(AcDb::kForNotify) > 0)
        return Acad::eObjectBusy;
    // The host's draw open lets the object being drawn write itself.
    if (countOpens(AcDb::kForRead) > countDrawOpens())
        return Acad::eWasOpenForRead;
    if (layerLockRefuses && isOnLockedLayer())
        return Acad::eOnLockedLayer;
    return Acad::eOk;
}

namespace {

/// Tells the database's reactors that `object` was opened for write or
/// upgraded to it; a copy a save draws with is in no database to tell.
void notifyOpenedForModify(AcDbObject* object) {
    if (AcDbDatabase* db = object->objectId().isNull() ? nullptr : object->database();
        db != nullptr)
        db->tellReactors(
            [&](AcDbDatabaseReactor* reactor) { reactor->objectOpenedForModify(db, object); });
}

} // namespace

// Moves the open at `index` into `mode` and lets the subclass refuse; a
// refusal restores it.
Acad::ErrorStatus AcDbObject::enterMode(Adesk::UInt32 index, AcDb::OpenMode mode,
                                        bool holdsChanges) {
    const Open before = opens[index];
    opens.set(index, {mode, holdsChanges, before.isDraw});
    const Acad::ErrorStatus es = subOpen(mode);
    if (es != Acad::eOk)
        opens.set(index, before);
    return es;
}

Acad::ErrorStatus AcDbObject::openById(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                       bool openErased, const AcRxClass* requiredClass,
                                       bool anyClass, bool layerLockRefuses) {
    obj = nullptr;
    AcDbObject* object = AcDbStub::objectOf(id.stub());
    // An object erased for good (UndoRecorder::letGoOfAdded) keeps its stub.
    if (object == nullptr && id.isErased())
        return openErased ? Acad::eWasPermanentlyErased : Acad::eWasErased;
    if (object == nullptr)
        return Acad::eNullObjectId;
    if (object->erased && !openErased)
        return Acad::eWasErased;
    if (!anyClass && !object->isKindOf(requiredClass)) {
        const bool entityRequired =
            requiredClass != nullptr && requiredClass->isDerivedFrom(AcDbEntity::desc());
        return entityRequired && !object->isKindOf(AcDbEntity::desc()) ? Acad::eNotAnEntity
                                                                       : Acad::eNotThatKindOfClass;
    }
    if (Acad::ErrorStatus es = object->refusal(mode, layerLockRefuses); es != Acad::eOk) {
        if (es == Acad::eWasOpenForRead || es == Acad::eWasOpenForWrite || es == Acad::eObjectBusy)
            obj = object;
        return es;
    }
    object->opens.push_back({mode, mode == AcDb::kForWrite});
    const Adesk::UInt32 index = object->opens.size() - 1;
    if (Acad::ErrorStatus es = object->subOpen(mode); es != Acad::eOk) {
        object->opens.erase(index);
        return es;
    }
    obj = object;
    if (mode == AcDb::kForWrite) {
        if (object->recordsUndoOnOpen())
            object->recordUndo();
        notifyOpenedForModify(object);
    } else if (mode == AcDb::kForNotify) {
        // A notice may lead to a change.
        if (object->recordsUndoOnOpen())
            UndoRecorder::instance().recordNotice(object);
    } else {
        // A read changes nothing, unless the object's class keeps a cache in
        // what it saves: any other object a command only reads is not copied.
        UndoRecorder::instance().recordRead(object);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::openForIdTranslation(AcDbObject*& copy, AcDbObjectId id) {
    return openById(copy, id, AcDb::kForWrite, /*openErased=*/true, /*requiredClass=*/nullptr,
                    /*anyClass=*/true, /*layerLockRefuses=*/false);
}

Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased) {
    return AcDbObject::openById(obj, id, mode, openErased, /*requiredClass=*/nullptr,
                                /*anyClass=*/true);
}

Acad::ErrorStatus acdbOpenObjectOfClass(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                        bool openErased, const AcRxClass* requiredClass) {
    return AcDbObject::openById(obj, id, mode, openErased, requiredClass, /*anyClass=*/false);
}

Acad::ErrorStatus acdbOpenObjectForDraw(AcDbEntity*& entity, AcDbObjectId id) {
    AcDbObject* object = nullptr;
    const Acad::ErrorStatus es = AcDbObject::openById(
        object, id, AcDb::kForRead, /*openErased=*/false, AcDbEntity::desc(), /*anyClass=*/false);
    entity = static_cast<AcDbEntity*>(object);
    if (es == Acad::eOk) {
        AcDbObject::Open drawing = object->opens.back();
        drawing.isDraw = true;
        object->opens.set(object->opens.size() - 1, drawing);
    }
    return es;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
    return acdbOpenObject(entity, id, mode, openErased);
}

Acad::ErrorStatus AcDbObject::close() {
    if (isResident() && opens.empty())
        return Acad::eNotOpen;
    const Acad::ErrorStatus es = subClose();
    if (!isResident()) {
        delete this;
        return es;
    }
    const Open closing = opens.back();
    if (closing.holdsChanges) {
        if (modified) {
            notifying = true;
            notifyModified();
            notifying = false;
            modified = false;
        }
        undoRecorded = false;
    }
    opens.pop_back();
    return es;
}

Acad::ErrorStatus AcDbObject::cancel() {
    if (isResident() && opens.empty())
        return Acad::eNotOpen;
    const Acad::ErrorStatus es = subCancel();
    if (!isResident()) {
        delete this;
        return es;
    }
    if (opens.back().holdsChanges) {
        modified = false;
        undoRecorded = false;
    }
    opens.pop_back();
    return es;
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
    if (notifying || UndoRecorder::instance().holdsBack(this))
        return Acad::eObjectBusy;
    if (!isResident() || countOpens(AcDb::kForWrite) > 0)
        return Acad::eWasOpenForWrite;
    const Adesk::UInt32 reader = mostRecent(AcDb::kForRead);
    if (reader == kNoOpen)
        return Acad::eNotOpen;
    if (countOpens(AcDb::kForRead) - countDrawOpens() > 1)
        return Acad::eWasOpenForRead;
    if (countOpens(AcDb::kForNotify) > 0)
        return Acad::eObjectBusy;
    if (isOnLockedLayer())
        return Acad::eOnLockedLayer;
    const Acad::ErrorStatus es = enterMode(reader, AcDb::kForWrite, /*holdsChanges=*/true);
    if (es == Acad::eOk) {
        if (recordsUndoOnOpen())
            recordUndo();
        notifyOpenedForModify(this);
    }
    return es;
}

Acad::ErrorStatus AcDbObject::downgradeOpen() {
    if (!isResident())
        return Acad::eNotInDatabase;
    const Adesk::UInt32 writer = mostRecent(AcDb::kForWrite);
    if (writer == kNoOpen)
        return Acad::eNotOpenForWrite;
    opens.set(writer, {AcDb::kForRead, opens[writer].holdsChanges, opens[writer].isDraw});
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::upgradeFromNotify(Adesk::Boolean& wasWritable) {
    wasWritable = Adesk::kFalse;
    if (!isResident())
        return Acad::eNotInDatabase;
    if (notifying || UndoRecorder::instance().holdsBack(this))
        return Acad::eObjectBusy;
    const Adesk::UInt32 holder = mostRecent(AcDb::kForNotify);
    if (holder == kNoOpen)
        return Acad::eNotOpen;
    if (countOpens(AcDb::kForWrite) > 0) {
        // The write belongs to another open; this one only shares it.
        wasWritable = Adesk::kTrue;
        opens.set(holder, {AcDb::kForWrite, false});
        return Acad::eOk;
    }
    // The host's draw open lets the object being drawn write itself.
    if (countOpens(AcDb::kForRead) > countDrawOpens())
        return Acad::eWasOpenForRead;
    if (isOnLockedLayer())
        return Acad::eOnLockedLayer;
    const Acad::ErrorStatus es = enterMode(holder, AcDb::kForWrite, /*holdsChanges=*/true);
    if (es == Acad::eOk && recordsUndoOnOpen())
        recordUndo();
    return es;
}

Acad::ErrorStatus AcDbObject::downgradeToNotify(Adesk::Boolean wasWritable) {
    if (!isResident())
        return Acad::eNotInDatabase;
    const Adesk::UInt32 writer = mostRecent(AcDb::kForWrite);
    if (writer == kNoOpen)
        return Acad::eNotOpenForWrite;
    const Open before = opens[writer];
    opens.set(writer, {AcDb::kForNotify, before.holdsChanges && !wasWritable, before.isDraw});
    return Acad::eOk;
}

bool AcDbObject::isWriteEnabled() const {
    return (!isResident() || countOpens(AcDb::kForWrite) > 0) && !notifying;
}

bool AcDbObject::isNotifyEnabled() const {
    return countOpens(AcDb::kForNotify) > 0 || notifying;
}

void AcDbObject::refuseAccess(AcDb::OpenMode mode) const {
    if (mode == AcDb::kForRead)
        acrx_abort(L"assertReadEnabled: the object is not open");
    acrx_abort(L"assertWriteEnabled: the object is not open for write");
}

void AcDbObject::enableWrite(Adesk::Boolean autoUndo, Adesk::Boolean recordModified) {
    if (!isWriteEnabled())
        refuseAccess(AcDb::kForWrite);
    if (autoUndo)
        recordUndo();
    if (recordModified)
        modified = true;
}

void AcDbObject::assertNotifyEnabled() const {
    if (!isNotifyEnabled() && !isWriteEnabled())
        acrx_abort(L"assertNotifyEnabled: the object is not open for notify");
}

Acad::ErrorStatus AcDbObject::erase(Adesk::Boolean erasing) {
    if (!isResident())
        return Acad::eNotInDatabase;
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    const bool toErased = erasing != Adesk::kFalse;
    if (erased == toErased)
        return Acad::eAlreadyInState;
    if (Acad::ErrorStatus es = subErase(erasing); es != Acad::eOk)
        return es;
    assertWriteEnabled();
    erased = toErased;
    stub->objectErased = toErased;
    notifyErased(toErased);
    return Acad::eOk;
}

Adesk::UInt32 AcDbObject::setAttributes(AcGiDrawableTraits* traits) {
    return subSetAttributes(traits);
}
Adesk::UInt32 AcDbObject::subSetAttributes(AcGiDrawableTraits*) {
    return 0;
}
Adesk::Boolean AcDbObject::worldDraw(AcGiWorldDraw* worldDraw) {
    return subWorldDraw(worldDraw);
}
void AcDbObject::viewportDraw(AcGiViewportDraw* viewportDraw) {
    subViewportDraw(viewportDraw);
}
Adesk::Boolean AcDbObject::subWorldDraw(AcGiWorldDraw*) {
    return Adesk::kTrue;
}
void AcDbObject::subViewportDraw(AcGiViewportDraw*) {}

Acad::ErrorStatus AcDbObject::subOpen(AcDb::OpenMode) {
    return Acad::eOk;
}
Acad::ErrorStatus AcDbObject::subClose() {
    return Acad::eOk;
}
Acad::ErrorStatus AcDbObject::subCancel() {
    return Acad::eOk;
}
Acad::ErrorStatus AcDbObject::subErase(Adesk::Boolean) {
    return Acad::eOk;
}
bool AcDbObject::recordsUndoOnOpen() const {
    return true;
}

AcDbDwgFiler* AcDbObject::undoFiler() {
    return isResident() ? UndoRecorder::instance().partialFiler(this) : nullptr;
}

Acad::ErrorStatus AcDbObject::applyPartialUndo(AcDbDwgFiler*, AcRxClass*) {
    return Acad::eWrongObjectType;
}

// The state before the first change of this write open, for UNDO.
void AcDbObject::recordUndo() {
    // Not only once per open: an object held open for write across commands
    // is recorded afresh in each command's group (the recorder keeps one
    // record per object and group).
    // The flag is set while a drawing reader loads the object.
    if (isResident() && !undoRecorded)
        UndoRecorder::instance().recordChange(this);
}

// The transient reactors, then the database's, hear of the modification here.
void AcDbObject::notifyModified() {
    // A reactor may detach itself while it is told.
    const std::vector<AcDbObjectReactor*> told = attachmentsOrNone().transientReactors;
    for (AcDbObjectReactor* reactor : told)
        reactor->modified(this);
    if (AcDbDatabase* db = isResident() ? database() : nullptr; db != nullptr)
        db->tellReactors([&](AcDbDatabaseReactor* reactor) { reactor->objectModified(db, this); });
}

// The transient reactors, then the database's, hear of the erase here.
void AcDbObject::notifyErased(bool erasing) {
    const std::vector<AcDbObjectReactor*> told = attachmentsOrNone().transientReactors;
    for (AcDbObjectReactor* reactor : told)
        reactor->erased(this, erasing);
    if (AcDbDatabase* db = isResident() ? database() : nullptr; db != nullptr)
        db->tellReactors([&](AcDbDatabaseReactor* reactor) {
            reactor->objectErased(db, this, erasing ? Adesk::kTrue : Adesk::kFalse);
        });
}
