// The base levels' header words in the DWG format.
#include "core/SavingHeader.h"

Acad::ErrorStatus dwgOutSavingHeader(AcDbDwgFiler* filer, Adesk::UInt32 version) {
    filer->writeUInt32(kSavingHeaderMark);
    filer->writeUInt32(version);
    return filer->filerStatus();
}

Adesk::UInt32 dwgInSavingHeader(AcDbDwgFiler* filer) {
    Adesk::UInt32 mark = 0;
    Adesk::UInt32 version = 0;
    filer->readUInt32(&mark);
    filer->readUInt32(&version);
    return mark;
}
