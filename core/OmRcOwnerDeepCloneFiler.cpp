// The id-free copy stream of embedded objects.
#include "core/OmRcOwnerDeepCloneFiler.h"

#include "host/db/AcDbDxfFiler.h"

namespace {

// Narrows the host's deep-clone stream to one without object ids. The constructors copy what they
// need from the outer stream, which is not kept. All four id writers end in writeNoId and all four
// readers in skipId, so the kind of an id leaves no trace in the bytes.
constexpr Adesk::UInt8 kNoId = 0;
/// The bytes after the mark 0xFF of an id written by a host deep-clone filer.
constexpr Adesk::Int64 kHostIdTail = 4;

} // namespace

OmRcOwnerDeepCloneFiler::OmRcOwnerDeepCloneFiler(AcDbDwgFiler* outer) {
    takeVersionOf(outer);
}

OmRcOwnerDeepCloneFiler::OmRcOwnerDeepCloneFiler(AcDbDxfFiler* outer) {
    takeVersionOf(outer);
}

// A null outer filer leaves the member defaults: current version, not a drawing file. The file
// flag is set before the version is asked for, so it holds even when that query fails and the
// default versions stay.
template <class OuterFiler> void OmRcOwnerDeepCloneFiler::takeVersionOf(const OuterFiler* outer) {
    AcDb::AcDbDwgVersion version = AcDb::kDHL_CURRENT;
    AcDb::MaintenanceReleaseVersion maintenance = AcDb::kMReleaseCurrent;
    if (outer == nullptr)
        return;
    intoDrawingFile = outer->filerType() == AcDb::kFileFiler;
    if (outer->dwgVersion(version, maintenance) != Acad::eOk)
        return;
    drawingVersion = version;
    maintenanceVersion = maintenance;
}

Acad::ErrorStatus
OmRcOwnerDeepCloneFiler::dwgVersion(AcDb::AcDbDwgVersion& version,
                                    AcDb::MaintenanceReleaseVersion& maintenance) const {
    // Succeeds even when the outer filer gave no version; the defaults are then reported.
    version = static_cast<AcDb::AcDbDwgVersion>(drawingVersion);
    maintenance = static_cast<AcDb::MaintenanceReleaseVersion>(maintenanceVersion);
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwnerDeepCloneFiler::writeNoId() {
    return writeUInt8(kNoId);
}

Acad::ErrorStatus OmRcOwnerDeepCloneFiler::skipId(AcDbObjectId* id) {
    // Set first, so that a failed read also leaves the null id.
    id->setNull();
    Adesk::UInt8 mark = kNoId;
    // The byte 0 ends here with eOk after one byte, as does any other value but the mark; 0xFF
    // goes on to skip 4 more, five in all.
    if (Acad::ErrorStatus es = readUInt8(&mark); es != Acad::eOk || mark != kIdMark)
        return es;
    // A mark whose 4 bytes the block does not hold is read past the end.
    if (Acad::ErrorStatus es = seek(kHostIdTail, AcDb::kSeekFromCurrent); es != Acad::eOk)
        return failRead();
    return Acad::eOk;
}

Acad::ErrorStatus OmRcOwnerDeepCloneFiler::writeHardOwnershipId(const AcDbHardOwnershipId&) {
    return writeNoId();
}
Acad::ErrorStatus OmRcOwnerDeepCloneFiler::writeSoftOwnershipId(const AcDbSoftOwnershipId&) {
    return writeNoId();
}
Acad::ErrorStatus OmRcOwnerDeepCloneFiler::writeHardPointerId(const AcDbHardPointerId&) {
    return writeNoId();
}
Acad::ErrorStatus OmRcOwnerDeepCloneFiler::writeSoftPointerId(const AcDbSoftPointerId&) {
    return writeNoId();
}

Acad::ErrorStatus OmRcOwnerDeepCloneFiler::readHardOwnershipId(AcDbHardOwnershipId* id) {
    return skipId(id);
}
Acad::ErrorStatus OmRcOwnerDeepCloneFiler::readSoftOwnershipId(AcDbSoftOwnershipId* id) {
    return skipId(id);
}
Acad::ErrorStatus OmRcOwnerDeepCloneFiler::readHardPointerId(AcDbHardPointerId* id) {
    return skipId(id);
}
Acad::ErrorStatus OmRcOwnerDeepCloneFiler::readSoftPointerId(AcDbSoftPointerId* id) {
    return skipId(id);
}

Acad::ErrorStatus OmRcOwnerDeepCloneFiler::readBytes(void* buffer, Adesk::UInt32 count) {
    // The qualified call runs the host's body without virtual dispatch, and widening the unsigned
    // count keeps its value.
    return AcDbDeepCloneFiler::readBytes(buffer, static_cast<Adesk::UIntPtr>(count));
}

Acad::ErrorStatus OmRcOwnerDeepCloneFiler::writeBytes(const void* buffer, Adesk::UInt32 count) {
    return AcDbDeepCloneFiler::writeBytes(buffer, static_cast<Adesk::UIntPtr>(count));
}
