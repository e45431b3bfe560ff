// The filing forms of a segment's dimensioning record.
#include "bar/definition/OmRcBarSegmentLengths.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/HeldValues.h"

namespace {

/// A file's record that its statement refuses is left out; a copy holds
/// what its source held.
template <class Filer>
Acad::ErrorStatus refuseUnheld(Filer* filer, const OmRcBarSegmentLengths& record) {
    // The record is checked only after a good read, so an earlier filer error reaches the caller
    // instead of being replaced by a refusal.
    if (filer->filerStatus() == Acad::eOk && filer->filerType() == AcDb::kFileFiler)
        if (std::wstring fault = record.heldValueFault(); !fault.empty())
            return filer->refuseValue(std::move(fault));
    return filer->filerStatus();
}

} // namespace

std::wstring OmRcBarSegmentLengths::heldValueFault() const {
    HeldValues held;
    // Only a slanted segment is measured along the direction and needs it to have a length; the
    // vector check below applies to every record.
    if ((flags & kSlanted) != 0)
        held.direction(L"measuring direction", direction);
    return held.vector(L"measuring direction", direction).fault();
}

Acad::ErrorStatus OmRcBarSegmentLengths::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeInt32(flags);
    filer->writeVector3d(direction);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarSegmentLengths::dwgInFields(AcDbDwgFiler* filer) {
    // The fields carry no tags in this format, so they must be read in the order in which
    // dwgOutFields writes them.
    filer->readInt32(&flags);
    filer->readVector3d(&direction);
    return refuseUnheld(filer, *this);
}

Acad::ErrorStatus OmRcBarSegmentLengths::dxfOutFields(AcDbDxfFiler* filer) const {
    filer->writeInt32(AcDb::kDxfInt32, flags);
    filer->writeVector3d(AcDb::kDxfNormalX, direction);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarSegmentLengths::dxfInFields(AcDbDxfFiler* filer) {
    resbuf item{};
    if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
        return es;
    if (item.restype != AcDb::kDxfInt32)
        return Acad::eUnexpectedDxfGroup;
    // The flags are taken over before the second group is read. If that read fails, the record
    // holds new flags beside its old direction, so a caller must not use it after an error.
    flags = item.resval.rlong;
    if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
        return es;
    if (item.restype != AcDb::kDxfNormalX)
        return Acad::eUnexpectedDxfGroup;
    direction = AcGeVector3d(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
    return refuseUnheld(filer, *this);
}
