// The copy stream that drops every id on the way back.
#include "core/MyAcDbDeepCloneFiler.h"

namespace {

// The base filer's read is the argument, so it has already run and moved the stream past the id.
// Nulling without reading would leave the next read at the wrong place. The read's status passes
// through unchanged.
Acad::ErrorStatus dropId(Acad::ErrorStatus es, AcDbObjectId* id) {
    id->setNull();
    return es;
}

} // namespace

MyAcDbDeepCloneFiler::MyAcDbDeepCloneFiler(Adesk::Int32 drawingVersion,
                                           Adesk::Int32 maintenanceVersion)
    : drawingVersion(drawingVersion), maintenanceVersion(maintenanceVersion) {}

Acad::ErrorStatus
MyAcDbDeepCloneFiler::dwgVersion(AcDb::AcDbDwgVersion& version,
                                 AcDb::MaintenanceReleaseVersion& maintenance) const {
    // Hands back the constructor's numbers unchecked, so 29 and 6 are reported as given.
    version = static_cast<AcDb::AcDbDwgVersion>(drawingVersion);
    maintenance = static_cast<AcDb::MaintenanceReleaseVersion>(maintenanceVersion);
    return Acad::eOk;
}

// The four overrides differ only in the kind of id; dropId serves them all through the common
// AcDbObjectId base.
Acad::ErrorStatus MyAcDbDeepCloneFiler::readHardOwnershipId(AcDbHardOwnershipId* id) {
    return dropId(AcDbDeepCloneFiler::readHardOwnershipId(id), id);
}

Acad::ErrorStatus MyAcDbDeepCloneFiler::readSoftOwnershipId(AcDbSoftOwnershipId* id) {
    return dropId(AcDbDeepCloneFiler::readSoftOwnershipId(id), id);
}

Acad::ErrorStatus MyAcDbDeepCloneFiler::readHardPointerId(AcDbHardPointerId* id) {
    return dropId(AcDbDeepCloneFiler::readHardPointerId(id), id);
}

Acad::ErrorStatus MyAcDbDeepCloneFiler::readSoftPointerId(AcDbSoftPointerId* id) {
    return dropId(AcDbDeepCloneFiler::readSoftPointerId(id), id);
}
