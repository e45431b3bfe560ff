// Filing an object's DWG fields without a virtual call per value. An object
// reader or writer hands its fields to fileDwgFields as a generic lambda:
// when the filer is exactly the host's memory filer (files, copies, undo),
// the lambda gets a DirectDwgFiler, whose operations are the memory filer's
// own, called directly and inlined; any other filer (a subclass, a filer of
// a module) gets the lambda through the filer interface as before. Both
// paths write and read the same bytes.
#pragma once

#include "host/db/DwgMemoryFiler.h"

#include <typeinfo>

/// The memory filer's value operations under the interface's names, as
/// direct calls.
class DirectDwgFiler {
public:
    explicit DirectDwgFiler(DwgMemoryFiler& filer) : filer(filer) {}

    AcDb::FilerType filerType() const { return filer.DwgMemoryFiler::filerType(); }
    Acad::ErrorStatus filerStatus() const { return filer.DwgMemoryFiler::filerStatus(); }
    AcDbDatabase* database() const { return filer.DwgMemoryFiler::database(); }

    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) {
        return filer.DwgMemoryFiler::readHardOwnershipId(id);
    }
    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) {
        return filer.DwgMemoryFiler::writeHardOwnershipId(id);
    }
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) {
        return filer.DwgMemoryFiler::readSoftOwnershipId(id);
    }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) {
        return filer.DwgMemoryFiler::writeSoftOwnershipId(id);
    }
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) {
        return filer.DwgMemoryFiler::readHardPointerId(id);
    }
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) {
        return filer.DwgMemoryFiler::writeHardPointerId(id);
    }
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) {
        return filer.DwgMemoryFiler::readSoftPointerId(id);
    }
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) {
        return filer.DwgMemoryFiler::writeSoftPointerId(id);
    }

    Acad::ErrorStatus readInt16(Adesk::Int16* value) {
        return filer.DwgMemoryFiler::readInt16(value);
    }
    Acad::ErrorStatus writeInt16(Adesk::Int16 value) {
        return filer.DwgMemoryFiler::writeInt16(value);
    }
    Acad::ErrorStatus readUInt32(Adesk::UInt32* value) {
        return filer.DwgMemoryFiler::readUInt32(value);
    }
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) {
        return filer.DwgMemoryFiler::writeUInt32(value);
    }
    Acad::ErrorStatus readBool(bool* value) { return filer.DwgMemoryFiler::readBool(value); }
    Acad::ErrorStatus writeBool(bool value) { return filer.DwgMemoryFiler::writeBool(value); }
    Acad::ErrorStatus readDouble(double* value) { return filer.DwgMemoryFiler::readDouble(value); }
    Acad::ErrorStatus writeDouble(double value) { return filer.DwgMemoryFiler::writeDouble(value); }
    Acad::ErrorStatus readPoint2d(AcGePoint2d* value) {
        return filer.DwgMemoryFiler::readPoint2d(value);
    }
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) {
        return filer.DwgMemoryFiler::writePoint2d(value);
    }
    Acad::ErrorStatus readPoint3d(AcGePoint3d* value) {
        return filer.DwgMemoryFiler::readPoint3d(value);
    }
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) {
        return filer.DwgMemoryFiler::writePoint3d(value);
    }
    Acad::ErrorStatus readVector3d(AcGeVector3d* value) {
        return filer.DwgMemoryFiler::readVector3d(value);
    }
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) {
        return filer.DwgMemoryFiler::writeVector3d(value);
    }
    Acad::ErrorStatus readString(ACHAR** value) { return filer.DwgMemoryFiler::readString(value); }
    Acad::ErrorStatus writeString(const ACHAR* value) {
        return filer.DwgMemoryFiler::writeString(value);
    }

private:
    DwgMemoryFiler& filer;
};

namespace db {

/// Runs `fields` on the filer, directly when it is exactly a DwgMemoryFiler,
/// and answers the filer's status after it.
template <class Fields> Acad::ErrorStatus fileDwgFields(AcDbDwgFiler* filer, Fields&& fields) {
    if (typeid(*filer) == typeid(DwgMemoryFiler)) {
        auto& memory = static_cast<DwgMemoryFiler&>(*filer);
        DirectDwgFiler direct(memory);
        fields(direct);
        return memory.DwgMemoryFiler::filerStatus();
    }
    fields(*filer);
    return filer->filerStatus();
}

} // namespace db
