// Database utilities shared by the subsystems.
#include "core/DatabaseUtilities.h"

#include "core/BoundedText.h"
#include "core/OmRcEntity.h"
#include "core/RegisteredClass.h"

#include "host/ap/AcApDocManager.h"
#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDeepCloneFiler.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/AcDbTextStyleTable.h"
#include "host/db/AcDbViewportTable.h"
#include "host/db/LinetypeFile.h"
#include "host/ed/ActiveViewport.h"
#include "host/ed/HostVariables.h"
#include "host/rx/AcRxProductKey.h"
#include "host/win/WinRegistry.h"

#include <string>

namespace {

// Finds, reads and extends the records of a drawing's symbol tables: blocks, viewports, linetypes,
// text styles and layers. Tables are opened for read around a lookup and closed before the result
// is returned, while openBlock hands its block over open, for the caller to close. Appending,
// entity collection and formwork collection all go through openBlock. Several functions take the
// host's working database, so their result depends on which drawing is current when they run.
constexpr const ACHAR* kModelSpace = L"*Model_Space";
constexpr const ACHAR* kPaperSpace = L"*Paper_Space";
constexpr const ACHAR* kStandardStyle = L"STANDARD";
/// The profile's values are read into this many bytes at most.
constexpr DWORD kProfileValueBytes = 390;

AcDbDatabase* workingDatabase() {
    return acdbHostApplicationServices()->workingDatabase();
}

/// Looks `name` up in the symbol table `tableId`, opened for read for the
/// lookup.
template <class Table>
Acad::ErrorStatus lookUpRecord(AcDbObjectId tableId, const ACHAR* name, AcDbObjectId* recordId) {
    Table* table = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(table, tableId, AcDb::kForRead); es != Acad::eOk)
        return es;
    // The status is held in a variable so that the table is closed on a failed lookup too; callers
    // rely on eKeyNotFound coming through unchanged.
    const Acad::ErrorStatus es = table->getAt(name, *recordId);
    table->close();
    return es;
}

/// The linetype file the host's profile names for the measurement, or the
/// host's own file for it when the profile names none.
std::wstring linetypeFileFor(bool metric) {
    // The profile lies below the host's own product key, so the setting is looked up per installed
    // product and per user.
    const std::wstring key = std::wstring(acrxProductKey()) + L"\\FixedProfile\\General";
    ACHAR value[kProfileValueBytes / sizeof(ACHAR)] = {};
    HKEY profile = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), /*options=*/0, KEY_READ, &profile) ==
        ERROR_SUCCESS) {
        DWORD type = 0;
        // The size goes in as the buffer's capacity in bytes, not characters: 390 bytes are 195
        // two-byte characters. The call overwrites it with the size of the value.
        DWORD size = sizeof(value);
        const LSTATUS read =
            RegQueryValueExW(profile, metric ? L"ISOLinetype" : L"ANSILinetype",
                             /*reserved=*/nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
        RegCloseKey(profile);
        // A value that did not fit or is no text names no file.
        if (read != ERROR_SUCCESS || type != REG_SZ)
            value[0] = L'\0';
        // Registry strings may be stored without a terminator, so the last character is forced to
        // zero before the buffer is read as text.
        value[std::size(value) - 1] = L'\0';
    }
    if (value[0] != L'\0')
        return value;
    return metric ? L"acadiso.lin" : L"acad.lin";
}

/// Copies the name of a record of class Record into `buffer`; another
/// object leaves it alone.
template <class Record>
Acad::ErrorStatus copyRecordName(AcDbObjectId recordId,
                                 std::span<ACHAR, kSymbolNameBufferSize> buffer) {
    AcDbObject* object = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(object, recordId, AcDb::kForRead); es != Acad::eOk)
        return es;
    // A record of another class still ends in eOk with the buffer untouched, so a caller that may
    // pass such an id has to fill the buffer beforehand.
    Acad::ErrorStatus es = Acad::eOk;
    if (const Record* record = Record::cast(object)) {
        const ACHAR* name = nullptr;
        es = record->getName(name);
        // The copy is made while the record is open, so nothing depends on the name's pointer
        // after the close.
        if (es == Acad::eOk)
            copyBounded(name, buffer);
    }
    object->close();
    return es;
}

} // namespace

Acad::ErrorStatus openBlock(AcDbDatabase* database, const ACHAR* name, AcDb::OpenMode mode,
                            AcDbBlockTableRecord** block) {
    *block = nullptr;
    if (database == nullptr)
        return Acad::eNoDatabase;
    AcDbBlockTable* table = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(table, database->blockTableId(), AcDb::kForRead);
        es != Acad::eOk)
        return es;
    // The block is opened in its own right and stays open after the table is closed. The caller
    // closes it, normally once this returns eOk.
    const Acad::ErrorStatus es = table->getAt(name, *block, mode);
    table->close();
    return es;
}

// A null database means the working one. With takeOwnership the entity is used up whatever
// happens: closed once the block has it, deleted when either the opening or the append fails, so
// the caller must not touch it afterwards. Without it, the entity stays the caller's, open as it
// was.
Acad::ErrorStatus appendToBlock(AcDbDatabase* database, const ACHAR* blockName, AcDbEntity* entity,
                                AcDbObjectId* entityId, bool takeOwnership) {
    AcDbBlockTableRecord* block = nullptr;
    Acad::ErrorStatus es = openBlock(database != nullptr ? database : workingDatabase(), blockName,
                                     AcDb::kForWrite, &block);
    if (es == Acad::eOk) {
        AcDbObjectId appendedId;
        es = block->appendAcDbEntity(appendedId, entity);
        // The id is written even when the append fails, but not when the block could not be
        // opened, so only the returned status tells whether it can be used.
        if (entityId != nullptr)
            *entityId = appendedId;
        block->close();
    }
    if (takeOwnership) {
        if (es == Acad::eOk)
            entity->close();
        else
            delete entity;
    }
    return es;
}

// A null blockName selects the space the user is working in. Unlike appendToBlock, a failure never
// deletes the entity: it remains the caller's, and closeEntity takes effect only after a
// successful append.
Acad::ErrorStatus appendToSpace(AcDbEntity* entity, AcDbObjectId* entityId, const ACHAR* blockName,
                                bool closeEntity, bool reuseOpenBlock) {
    const ACHAR* name = blockName != nullptr ? blockName : currentSpaceName();
    AcDbBlockTableRecord* block = nullptr;
    Acad::ErrorStatus es = openBlock(workingDatabase(), name, AcDb::kForWrite, &block);
    // This is noted before the status is rewritten below, because afterwards a block opened here
    // and one borrowed from another holder both read eOk.
    const bool openedHere = es == Acad::eOk;
    // On 83 the host hands out the block that is open already; it stays the
    // holder's to close.
    if (es == Acad::eWasOpenForWrite && reuseOpenBlock && block != nullptr)
        es = Acad::eOk;
    if (es != Acad::eOk)
        return es;
    AcDbObjectId appendedId;
    es = block->appendAcDbEntity(appendedId, entity);
    if (entityId != nullptr)
        *entityId = appendedId;
    if (es == Acad::eOk && closeEntity)
        entity->close();
    // Closing a borrowed block would pull it away from the code that still has it open for write.
    if (openedHere)
        block->close();
    return es;
}

const ACHAR* currentSpaceName() {
    const AcDbDatabase* database = workingDatabase();
    // With tilemode on, the drawing shows the model tab, so CVPORT need not be asked. Having no
    // database gives model space too.
    if (database == nullptr || database->tilemode())
        return kModelSpace;
    resbuf viewport{};
    // On a layout, viewport 1 is the paper itself. A higher number means the user works inside a
    // floating viewport, where new entities belong to model space.
    if (acedGetVar(L"CVPORT", &viewport) == RTNORM && viewport.restype == RTSHORT &&
        viewport.resval.rint == 1)
        return kPaperSpace;
    return kModelSpace;
}

// Brings the viewport table up to date with the screen, then copies the active record into target
// by way of a filer. Only the first step changes the database, so the document is locked just for
// that.
Acad::ErrorStatus copyActiveViewport(AcDbViewportTableRecord* target) {
    if (target == nullptr)
        return Acad::eInvalidInput;
    AcDbDatabase* database = workingDatabase();
    if (database == nullptr)
        return Acad::eNoDatabase;
    AcApDocument* document = acDocManager->document(database);
    if (Acad::ErrorStatus es = acDocManager->lockDocument(document, AcAp::kWrite); es != Acad::eOk)
        return es;
    const Acad::ErrorStatus written = acedVports2VportTableRecords();
    // The lock is released before the status is checked, so a failed update does not leave the
    // document locked.
    acDocManager->unlockDocument(document);
    if (written != Acad::eOk)
        return written;

    AcDbViewportTable* table = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(table, database->viewportTableId(), AcDb::kForRead);
        es != Acad::eOk)
        return es;
    AcDbViewportTableIterator* iterator = nullptr;
    table->newIterator(iterator);
    Acad::ErrorStatus copied = Acad::eOk;
    for (iterator->start(); !iterator->done(); iterator->step()) {
        AcDbViewportTableRecord* record = nullptr;
        if (iterator->getRecord(record, AcDb::kForRead) != Acad::eOk)
            continue;
        const ACHAR* name = nullptr;
        // The active configuration may have several records of this name, one for each tiled
        // viewport. The loop does not stop at the first, so target ends up with the last one read.
        if (record->getName(name) == Acad::eOk && _wcsicmp(name, L"*Active") == 0) {
            AcDbDeepCloneFiler filer;
            record->dwgOut(&filer);
            // Writing leaves the filer at its end; without the rewind, dwgIn would start reading
            // behind the data.
            filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
            copied = target->dwgIn(&filer);
        }
        record->close();
    }
    delete iterator;
    const Acad::ErrorStatus closed = table->close();
    // An error from the copy takes precedence over one from closing the table.
    return copied != Acad::eOk ? copied : closed;
}

Acad::ErrorStatus openEntityOrNotify(AcDbEntity** entity, bool* wasOpened, AcDbObjectId id,
                                     AcDb::OpenMode mode, bool openErased) {
    Acad::ErrorStatus es = acdbOpenAcDbEntity(*entity, id, mode, openErased);
    *wasOpened = true;
    // An entity that is already open for write refuses another open, but can still be reached for
    // notify. The caller then holds it in that mode instead of the one asked for.
    if (es == Acad::eWasOpenForWrite)
        es = acdbOpenAcDbEntity(*entity, id, AcDb::kForNotify, openErased);
    if (es != Acad::eOk)
        *entity = nullptr;
    return es;
}

Acad::ErrorStatus loadLinetype(const ACHAR* name, AcDbObjectId* linetypeId) {
    AcDbDatabase* database = workingDatabase();
    if (database == nullptr)
        return Acad::eNoDatabase;
    const AcDbObjectId tableId = database->linetypeTableId();
    // Only a missing name leads on to the file. Success returns here with the id, and so does any
    // other error, so a linetype already in the drawing is not loaded again.
    if (Acad::ErrorStatus es = lookUpRecord<AcDbLinetypeTable>(tableId, name, linetypeId);
        es != Acad::eKeyNotFound)
        return es;
    const bool metric = database->measurement() == AcDb::kMetric;
    const std::wstring file = linetypeFileFor(metric);
    if (Acad::ErrorStatus es = acdbLoadLineTypeFile(name, file.c_str(), database); es != Acad::eOk)
        return es;
    // Loading reports no id, so the name is looked up a second time.
    return lookUpRecord<AcDbLinetypeTable>(tableId, name, linetypeId);
}

Acad::ErrorStatus findTextStyleId(const ACHAR* name, AcDbObjectId* styleId) {
    AcDbDatabase* database = workingDatabase();
    if (database == nullptr)
        return Acad::eNoDatabase;
    AcDbTextStyleTable* table = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(table, database->textStyleTableId(), AcDb::kForRead);
        es != Acad::eOk)
        return es;
    // Starting from eKeyNotFound sends a null or empty name straight to the standard style. An
    // unknown name gets there as well, and eOk does not tell the caller which style was found;
    // other errors are returned without the fallback.
    Acad::ErrorStatus es = Acad::eKeyNotFound;
    if (name != nullptr && name[0] != L'\0')
        es = table->getAt(name, *styleId);
    if (es == Acad::eKeyNotFound)
        es = table->getAt(kStandardStyle, *styleId);
    table->close();
    return es;
}

Acad::ErrorStatus getTextStyleName(AcDbObjectId styleId,
                                   std::span<ACHAR, kSymbolNameBufferSize> buffer) {
    return copyRecordName<AcDbTextStyleTableRecord>(styleId, buffer);
}

Acad::ErrorStatus getLayerName(AcDbObjectId layerId,
                               std::span<ACHAR, kSymbolNameBufferSize> buffer) {
    return copyRecordName<AcDbLayerTableRecord>(layerId, buffer);
}

AcDbObjectIdArray modelSpaceEntitiesOfClass(AcDbDatabase* database, const AcRxClass* entityClass) {
    AcDbObjectIdArray ids;
    AcDbBlockTableRecord* modelSpace = nullptr;
    // A null database or a block that does not open gives an empty array, which the caller cannot
    // tell from a drawing without such entities.
    if (openBlock(database, kModelSpace, AcDb::kForRead, &modelSpace) != Acad::eOk)
        return ids;
    modelSpace->getEntityIdsOfClass(entityClass, ids);
    modelSpace->close();
    return ids;
}

Acad::ErrorStatus collectFormworks(AcDbObjectIdArray* formworkIds) {
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (Acad::ErrorStatus es =
            openBlock(workingDatabase(), kModelSpace, AcDb::kForRead, &modelSpace);
        es != Acad::eOk)
        return es;
    // The formwork is a class of a later layer: it is found by name. Model
    // space answers its formworks from its entities grouped by class, so
    // the search costs what the formworks cost, however many other
    // entities the drawing holds; each is opened to see that it opens.
    AcDbObjectIdArray candidates;
    if (const AcRxClass* formworkClass = lookUpRegisteredClass(L"OmRcFormwork");
        formworkClass != nullptr)
        modelSpace->getEntityIdsOfClass(formworkClass, candidates);
    // Ids are appended to what the caller's array already holds. An entity that fails to open is
    // passed over and does not make the whole call fail.
    for (const AcDbObjectId id : candidates) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        formworkIds->append(id);
        entity->close();
    }
    return modelSpace->close();
}

// Gives the formwork shared by the cut views among ids, or null when they differ or none has one.
// Other objects and views without a formwork are ignored: A, none, A gives A, while A, B gives
// null at once.
void getCommonFormwork(const AcDbObjectIdArray& ids, AcDbObjectId* formworkId) {
    formworkId->setNull();
    // The cut view is a class of a later layer: it is found by name, and
    // answers its formwork through the entity base's slot.
    const AcRxClass* cutViewClass = lookUpRegisteredClass(L"Miradex");
    for (const AcDbObjectId id : ids) {
        AcDbObject* object = nullptr;
        if (acdbOpenObjectOfClass(object, id, AcDb::kForRead, /*openErased=*/false, cutViewClass) !=
            Acad::eOk)
            continue;
        AcDbObjectId viewFormworkId;
        if (OmRcEntity* view = OmRcEntity::cast(object); view != nullptr)
            view->getFormworkId(&viewFormworkId);
        object->close();
        // Until a formwork is found, each view's answer is simply taken over, null included, so
        // leading views without one do not matter.
        if (formworkId->isNull()) {
            *formworkId = viewFormworkId;
            continue;
        }
        if (viewFormworkId.isValid() && viewFormworkId != *formworkId) {
            formworkId->setNull();
            return;
        }
    }
}

void setHighlighted(AcDbObjectId id, bool highlighted) {
    // The smart pointer closes the entity when it goes out of scope, on the early return too. Read
    // access is enough, as highlighting changes the display and not the drawing.
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    if (entity.openStatus() != Acad::eOk)
        return;
    if (highlighted)
        entity->highlight();
    else
        entity->unhighlight();
}
