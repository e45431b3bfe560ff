// The drawing files' access to databases and objects.
#include "host/db/DrawingFileAccess.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbSymbolTableRecord.h"
#include "host/db/DxfKeptData.h"

#include <algorithm>
#include <utility>

std::vector<AcDbObject*> DrawingFileAccess::savedObjects(const AcDbDatabase& db) {
    std::vector<AcDbObject*> objects;
    objects.reserve(db.stubs.size());
    // Stubs are made in handle order, except those made for references met
    // before their object: only then are the objects sorted. The stub says
    // whether its object is erased, so that this pass over a large drawing
    // reads the stubs alone rather than every object as well.
    bool inOrder = true;
    const AcDbStub* last = nullptr;
    for (const AcDbStub* stub : db.stubs)
        if (stub->object != nullptr && !stub->objectErased) {
            inOrder = inOrder && (last == nullptr || last->handle < stub->handle);
            last = stub;
            objects.push_back(stub->object);
        }
    if (inOrder)
        return objects;
    // Each object beside its handle, so that sorting compares numbers in one
    // array rather than reading two stubs a comparison.
    std::vector<std::pair<Adesk::UInt64, AcDbObject*>> keyed;
    keyed.reserve(objects.size());
    for (AcDbObject* object : objects)
        keyed.emplace_back(object->stub->handle.asUInt64(), object);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].second;
    return objects;
}

std::vector<AcDbObjectId> DrawingFileAccess::filedReactorsOf(const AcDbObject* object,
                                                             const AcDbDatabase* db) {
    std::vector<AcDbObjectId> filed = reactorsOf(object);
    std::erase_if(filed, [db](const AcDbObjectId& id) {
        return AcDbStub::filedHandleOf(id.stub(), db) == 0;
    });
    return filed;
}

bool DrawingFileAccess::anyObject(const AcDbDatabase& db,
                                  const std::function<bool(const AcDbObject&)>& test) {
    return std::any_of(db.stubs.begin(), db.stubs.end(), [&test](const AcDbStub* stub) {
        return stub->object != nullptr && test(*stub->object);
    });
}

DrawingRoots DrawingFileAccess::rootsOf(const AcDbDatabase& db) {
    return {db.namedObjects,   db.blockTable,    db.layerTable,     db.linetypeTable,
            db.textStyleTable, db.viewportTable, db.regAppTableId()};
}

AcDbObjectId DrawingFileAccess::idOf(AcDbDatabase& db, AcDbHandle handle) {
    AcDbObjectId id;
    db.getAcDbObjectId(id, /*createIfNotFound=*/false, handle);
    return id;
}

std::vector<AcDbObjectId> DrawingFileAccess::idsOf(AcDbDatabase& db,
                                                   const std::vector<AcDbHandle>& handles) {
    std::vector<AcDbObjectId> ids;
    for (AcDbHandle handle : handles)
        if (AcDbObjectId id = idOf(db, handle); !id.isNull())
            ids.push_back(id);
    return ids;
}

Acad::ErrorStatus DrawingFileAccess::clear(AcDbDatabase& db) {
    for (const AcDbStub* stub : db.stubs) {
        if (stub->object == nullptr || stub->object->opens.empty())
            continue;
        return stub->object->countOpens(AcDb::kForWrite) > 0 ? Acad::eWasOpenForWrite
                                                             : Acad::eWasOpenForRead;
    }
    db.deleteObjects();
    db.releaseStubs();
    db.nextHandle = AcDbHandle(1);
    setRoots(db, {}, AcDbHandle(1));
    db.currentLayer.setNull();
    db.currentTextStyle.setNull();
    db.keptDxf.reset();
    return Acad::eOk;
}

DxfKeptData& DrawingFileAccess::keptDxfOf(AcDbDatabase& db) {
    if (!db.keptDxf)
        db.keptDxf = std::make_unique<DxfKeptData>();
    return *db.keptDxf;
}

void DrawingFileAccess::resetToEmpty(AcDbDatabase& db) {
    clear(db);
    auto* dictionary = new AcDbDictionary();
    db.addAcDbObject(db.namedObjects, dictionary);
    dictionary->close();
}

void DrawingFileAccess::expectObjects(AcDbDatabase& db, size_t count) {
    db.stubs.reserve(db.stubs.size() + count);
}

Acad::ErrorStatus DrawingFileAccess::place(AcDbDatabase& db, AcDbHandle handle,
                                           AcDbObject* object) {
    if (handle.isNull() || object == nullptr || object->stub != nullptr)
        return Acad::eInvalidInput;
    AcDbObjectId id;
    if (Acad::ErrorStatus es = db.getAcDbObjectId(id, /*createIfNotFound=*/true, handle);
        es != Acad::eOk)
        return es;
    if (id.stub()->object != nullptr)
        return Acad::eDuplicateKey;
    id.stub()->object = object;
    id.stub()->objectErased = object->isErased();
    object->stub = id.stub();
    // The open every new object starts in belongs to its creator; a placed
    // object has none, so the readers can open it while others load.
    object->opens.clear();
    return Acad::eOk;
}

void DrawingFileAccess::replace(AcDbObject* placed, AcDbObject* replacement) {
    AcDbStub* stub = placed->stub;
    placed->stub = nullptr;
    stub->object = replacement;
    stub->objectErased = replacement->isErased();
    replacement->stub = stub;
    replacement->opens.clear();
    delete placed;
}

std::wstring DrawingFileAccess::handleFault(AcDbHandle handle) {
    if (handle.isNull())
        return L"the null handle";
    if (handle.asUInt64() >= AcDbDatabase::kHandseedLimit)
        return L"handle " + handle.asText() + L" is past the last handle of a drawing";
    return {};
}

std::wstring DrawingFileAccess::handseedFault(AcDbHandle handseed) {
    if (handseed.asUInt64() > AcDbDatabase::kHandseedLimit)
        return L"handle seed " + handseed.asText() + L" is past the last handle of a drawing";
    return {};
}

void DrawingFileAccess::setRoots(AcDbDatabase& db, const DrawingRoots& roots, AcDbHandle handseed) {
    db.namedObjects = roots.namedObjects;
    db.blockTable = roots.blockTable;
    db.layerTable = roots.layerTable;
    db.linetypeTable = roots.linetypeTable;
    db.textStyleTable = roots.textStyleTable;
    db.viewportTable = roots.viewportTable;
    db.regAppTable = roots.regAppTable;
    db.nextHandle = std::max(db.nextHandle, handseed);
}

AcDbDatabase::UnitsNaming DrawingFileAccess::savedUnitsNaming(const AcDbDatabase& db) {
    const AcDb::UnitsValue ofMeasurement =
        db.measurement() == AcDb::kMetric ? AcDb::kUnitsMillimeters : AcDb::kUnitsInches;
    if (db.insunitsNaming() == AcDbDatabase::UnitsNaming::set && db.insunits() == ofMeasurement)
        return AcDbDatabase::UnitsNaming::byMeasurement;
    return db.insunitsNaming();
}

bool DrawingFileAccess::setInsunits(AcDbDatabase& db, AcDbDatabase::UnitsNaming naming,
                                    Adesk::Int16 units) {
    using Naming = AcDbDatabase::UnitsNaming;
    // A file's unit is the drawing's as the file names it, whatever the
    // measurement read so far.
    if (naming == Naming::set) {
        if (db.setInsunits(static_cast<AcDb::UnitsValue>(units)) != Acad::eOk)
            return false;
        db.unitsNaming = Naming::set;
        db.unitsValue = static_cast<AcDb::UnitsValue>(units);
        return true;
    }
    if (naming != Naming::byMeasurement && naming != Naming::none)
        return false;
    db.unitsNaming = naming;
    db.unitsValue = AcDb::kUnitsUndefined;
    return true;
}

bool DrawingFileAccess::setUcs(AcDbDatabase& db, const AcGePoint3d& origin,
                               const AcGeVector3d& xAxis, const AcGeVector3d& yAxis) {
    if (!AcDbDatabase::isValidUcs(origin, xAxis, yAxis))
        return false;
    // Points entered in the UCS are taken along its axes as they are held,
    // so a file's axes of another length are held as their directions, as
    // the setter holds them (a length that overflows would put the points
    // out of range); unit axes stay as the file gave them, bit for bit.
    const auto direction = [](const AcGeVector3d& axis) {
        return axis.isUnitLength() ? axis : axis.normal();
    };
    db.ucsOrigin = origin;
    db.ucsXAxis = direction(xAxis);
    db.ucsYAxis = direction(yAxis);
    return true;
}

void DrawingFileAccess::attach(AcDbObject* object, AcDbObjectId extensionDictionary,
                               std::vector<AcDbObjectId> reactors,
                               std::vector<OwnedDxfItem> xdata) {
    if (object->attached == nullptr && extensionDictionary.isNull() && reactors.empty() &&
        xdata.empty())
        return;
    AcDbObject::Attachments& attachments = object->attachmentsForChange();
    attachments.extensionDictionary = extensionDictionary;
    attachments.reactorIds = std::move(reactors);
    attachments.xdata = std::move(xdata);
    object->dropEmptyAttachments();
}

const AcRxClass* DrawingFileAccess::recordClassOf(const AcDbSymbolTable* table) {
    return table->recordClass();
}

const std::wstring& DrawingFileAccess::nameOf(const AcDbSymbolTableRecord* record) {
    return record->recordName;
}

const std::vector<AcDbObjectId>& DrawingFileAccess::recordsOf(const AcDbSymbolTable* table) {
    return table->records;
}

const std::vector<AcDbObjectId>& DrawingFileAccess::entitiesOf(const AcDbBlockTableRecord* block) {
    return block->entities;
}

void DrawingFileAccess::appendRecord(AcDbSymbolTable* table, AcDbObjectId recordId) {
    table->records.push_back(recordId);
}

void DrawingFileAccess::appendEntity(AcDbBlockTableRecord* block, AcDbObjectId entityId) {
    block->entities.push_back(entityId);
}
