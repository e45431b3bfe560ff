// The filing forms of a segment's dimensioning record.
#include "bar/definition/OmRcBarSegmentLengths.h"

#include "host/db/AcDbDwgFiler.h"
#include "host/db/AcDbDxfFiler.h"

Acad::ErrorStatus OmRcBarSegmentLengths::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeInt32(flags);
    filer->writeVector3d(direction);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcBarSegmentLengths::dwgInFields(AcDbDwgFiler* filer) {
    filer->readInt32(&flags);
    filer->readVector3d(&direction);
    return filer->filerStatus();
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
    flags = item.resval.rlong;
    if (Acad::ErrorStatus es = filer->readItem(&item); es != Acad::eOk)
        return es;
    if (item.restype != AcDb::kDxfNormalX)
        return Acad::eUnexpectedDxfGroup;
    direction = AcGeVector3d(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]);
    return filer->filerStatus();
}
