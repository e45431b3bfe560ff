// The registered-application table and its records: registration, the
// records' filing, and registering an application in the working drawing.
#include "host/db/AcDbRegAppTable.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObjectPointer.h"
#include "host/db/HostFiling.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AdsDefs.h"

namespace {

constexpr const ACHAR* kSubclassName = L"AcDbRegAppTableRecord";
constexpr const ACHAR* kAcad = L"ACAD";

AcRxObject* makeRegAppTable() {
    return new AcDbRegAppTable();
}

AcRxObject* makeRegAppTableRecord() {
    return new AcDbRegAppTableRecord();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbRegAppTable, AcDbSymbolTable, L"TABLE", &makeRegAppTable);
ACRX_DEFINE_HOST_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, L"APPID",
                         &makeRegAppTableRecord);

bool AcDbRegAppTableRecord::isPermanent() const {
    // Only this one name is listed, so the record of another application is not held permanent by
    // this class.
    return isNamedInDatabase({kAcad});
}

Acad::ErrorStatus AcDbRegAppTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk)
        return es;
    // Flags a DXF file brought follow the name, so that the drawing read
    // from the binary form writes them again; a record without any is
    // written as before.
    if (dxfFlags != 0)
        filer->writeInt16(dxfFlags);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbRegAppTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    // An id translation pass goes through this same method, and that filer type alone is let past
    // the write check.
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk)
        return es;
    // Cleared first because a record filed without flags leaves nothing to read, and a value
    // already held here would otherwise survive. Presence is told by the bytes left: flags of 64
    // leave two, so 64 is read; flags of 0 were never written, so 0 stands. The flags must
    // therefore stay the last field.
    dxfFlags = 0;
    if (db::bytesLeft(filer) >= static_cast<Adesk::Int64>(sizeof(Adesk::Int16)))
        filer->readInt16(&dxfFlags);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbRegAppTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfOutFields(filer); es != Acad::eOk)
        return es;
    // Unlike in DWG, the flags are handed on even when they are zero.
    return dxfOutRecordHead(filer, kSubclassName, dxfFlags);
}

Acad::ErrorStatus AcDbRegAppTableRecord::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dxfInFields(filer); es != Acad::eOk)
        return es;
    return dxfInRecordHead(filer, kSubclassName, &dxfFlags);
}

int acdbRegApp(const ACHAR* appName) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr || appName == nullptr)
        return RTERROR;
    // The table is added only when its id is null, and the id is asked for again below so that a
    // new table is found.
    if (db->regAppTableId().isNull() && db->addRegAppTable() != Acad::eOk)
        return RTERROR;
    // Opened for write even though the name may turn out to be there, since the same open serves
    // the addition. The pointer object closes the table on every return.
    AcDbObjectPointer<AcDbRegAppTable> table(db->regAppTableId(), AcDb::kForWrite);
    if (table.openStatus() != Acad::eOk)
        return RTERROR;
    if (table->has(appName))
        return RTNORM;
    auto* record = new AcDbRegAppTableRecord();
    // A refused name skips the addition. Until add succeeds the record belongs to this function,
    // so either failure deletes it; afterwards the database owns it and it is only closed.
    if (record->setName(appName) != Acad::eOk || table->add(record) != Acad::eOk) {
        delete record;
        return RTERROR;
    }
    record->close();
    return RTNORM;
}
