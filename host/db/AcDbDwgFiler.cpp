// The binary filer base: its registration and the default format version.
#include "host/db/AcDbDwgFiler.h"

#include "host/rx/AcRxClass.h"

ACRX_DEFINE_HOST_MEMBERS(AcDbDwgFiler, AcRxObject, nullptr, nullptr);

Acad::ErrorStatus AcDbDwgFiler::dwgVersion(AcDb::AcDbDwgVersion& version,
                                           AcDb::MaintenanceReleaseVersion& maintenance) const {
    version = AcDb::kDHL_CURRENT;
    maintenance = AcDb::kMReleaseCurrent;
    return Acad::eOk;
}
