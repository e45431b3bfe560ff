// Names of symbol table records, their checks and their filing.
#include "host/db/AcDbSymbolTableRecord.h"

#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/HostFiling.h"
#include "host/rx/AcRxClass.h"
#include "host/win/WinCrt.h"

#include <cwchar>

// Holds a record's name and guards changes to it. setName applies the rules on length, permanence
// and duplicates, asking the owning table for the last, whereas names read from a file are stored
// without them. In DWG the name is filed right after the base class's data. In DXF this class
// files only its marker, and the name goes out and comes in with the record head, which the
// derived record classes file after it.
ACRX_DEFINE_HOST_MEMBERS(AcDbSymbolTableRecord, AcDbObject, nullptr, nullptr);

namespace {

constexpr const ACHAR* kSubclassName = L"AcDbSymbolTableRecord";

} // namespace

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
    assertReadEnabled();
    name = db::copyText(recordName);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
    assertReadEnabled();
    name = recordName.c_str();
    return Acad::eOk;
}

bool AcDbSymbolTableRecord::hasName(const ACHAR* name) const {
    return name != nullptr && compareNoCase(recordName, name) == 0;
}

bool AcDbSymbolTableRecord::isNamedInDatabase(std::initializer_list<const ACHAR*> names) const {
    // Outside a database no name counts as reserved, so a record can be given such a name, or lose
    // it, before it is added.
    if (database() == nullptr)
        return false;
    for (const ACHAR* name : names)
        if (hasName(name))
            return true;
    return false;
}

const AcDbSymbolTable* AcDbSymbolTableRecord::owningTable() const {
    return AcDbSymbolTable::cast(AcDbStub::objectOf(ownerId().stub()));
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
    // The null test must come first, as the others read the text. A name of exactly 2048
    // characters passes and one of 2049 is refused.
    if (name == nullptr || *name == 0 || std::wcslen(name) > kLongestName)
        return Acad::eInvalidInput;
    // hasName ignores case, so a permanent "STANDARD" may become "Standard" but not "Notes".
    if (isPermanent() && !hasName(name))
        return Acad::eNotApplicable;
    // A record outside a table has no owner to ask, so its name is first checked for duplicates
    // when it is added.
    if (const AcDbSymbolTable* table = owningTable();
        table != nullptr && !table->namesMayRepeat()) {
        const AcDbObjectId holder = table->findRecord(name, /*includeErased=*/false);
        // When only the case changes, the lookup finds this very record, which is no conflict.
        if (!holder.isNull() && holder != objectId())
            return Acad::eDuplicateKey;
    }
    assertWriteEnabled();
    recordName = name;
    return Acad::eOk;
}

// Only erasing is restricted; bringing a record back goes straight to the base class.
Acad::ErrorStatus AcDbSymbolTableRecord::subErase(Adesk::Boolean erasing) {
    // A record that undo takes back was made by the command being undone:
    // the drawing had none before it.
    if (erasing && isPermanent() && !isUndoing())
        return Acad::eNotApplicable;
    return AcDbObject::subErase(erasing);
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeString(recordName.c_str());
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk)
        return es;
    // Replaces the name directly, without setName, so neither permanence nor duplicates are
    // checked while reading.
    db::readText(filer, recordName);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk)
        return es;
    filer->writeSubclassData(kSubclassName);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfInFields(AcDbDxfFiler* filer) {
    if (filer->filerType() != AcDb::kIdXlateFiler)
        assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk)
        return es;
    // Only the marker is consumed here; the name follows under the derived class's own marker and
    // is read there.
    if (!filer->atSubclassData(kSubclassName))
        return Acad::eDxfSubclassMissing;
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfOutRecordHead(AcDbDxfFiler* filer,
                                                          const ACHAR* subclassName,
                                                          Adesk::Int16 flags) const {
    filer->writeSubclassData(subclassName);
    filer->writeString(AcDb::kDxfSymbolTableName, recordName.c_str());
    filer->writeInt16(AcDb::kDxfInt16, flags);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dxfInRecordHead(AcDbDxfFiler* filer,
                                                         const ACHAR* subclassName,
                                                         Adesk::Int16* flags) {
    if (!filer->atSubclassData(subclassName))
        return Acad::eDxfSubclassMissing;
    // Takes the name and flags in whichever order they come. The flags group counts as handled
    // even when the caller passes null, and without such a group *flags keeps the value the caller
    // gave it.
    return db::readGroups(filer, [&](const resbuf& item) {
        if (item.restype == AcDb::kDxfSymbolTableName) {
            takeName(item.resval.rstring);
            return true;
        }
        if (item.restype != AcDb::kDxfInt16)
            return false;
        if (flags != nullptr)
            *flags = item.resval.rint;
        return true;
    });
}
