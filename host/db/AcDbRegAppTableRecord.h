// A registered application: the name under which objects carry extended
// data. Callers can rely on: "ACAD" is in every drawing and can be neither
// renamed nor erased there.
#pragma once

#include "host/db/AcDbSymbolTableRecord.h"

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
    ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord);

    AcDbRegAppTableRecord() = default;

    /// DWG: the name, then the flags when a DXF file brought any. DXF: 100
    /// "AcDbRegAppTableRecord", 2 name, 70 flags (0 unless a file brought
    /// others, which are kept).
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool isPermanent() const override;

private:
    Adesk::Int16 dxfFlags = 0;
};
