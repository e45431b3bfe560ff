// The copy filer that turns an object into one of a related class.
#pragma once

#include "host/db/AcDbDeepCloneFiler.h"

/// An in-memory deep-clone stream through which one object files itself out
/// and an object of a related class (a host polyline and the system's own
/// polyline class) reads itself in. Every id read is null, so the new object
/// takes over no owner, reactor or other reference of the source. The filer
/// reports the format version it is given. Used as an automatic object.
class MyAcDbDeepCloneFiler : public AcDbDeepCloneFiler {
public:
    /// The system passes the current versions, 29 and 6.
    MyAcDbDeepCloneFiler(Adesk::Int32 drawingVersion, Adesk::Int32 maintenanceVersion);

    Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& version,
                                 AcDb::MaintenanceReleaseVersion& maintenance) const override;

    /// Read as the host's filer reads them, then set to null.
    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;

private:
    Adesk::Int32 drawingVersion;
    Adesk::Int32 maintenanceVersion;
};
