// Round trips of plain value records through the memory filers. A record
// files itself with dwgOutFields/dwgInFields and dxfOutFields/dxfInFields.
#pragma once

#include "tests/support/BothForms.h"

#include "host/db/DwgMemoryFiler.h"
#include "host/db/DxfMemoryFiler.h"

#include <vector>

namespace omrc::test {

/// The bytes `record` writes into a fresh DWG memory filer.
template <class Record> std::vector<Adesk::UInt8> recordDwgBytes(const Record& record) {
    DwgMemoryFiler filer;
    record.dwgOutFields(&filer);
    return filer.bytes();
}

/// Writes `source` into a fresh DWG memory filer, rewinds and reads `target`.
template <class Record> Acad::ErrorStatus recordDwgRoundTrip(const Record& source, Record* target) {
    DwgMemoryFiler filer;
    if (Acad::ErrorStatus es = source.dwgOutFields(&filer); es != Acad::eOk)
        return es;
    filer.seek(/*offset=*/0, AcDb::kSeekFromStart);
    return target->dwgInFields(&filer);
}

/// The same through a DXF memory filer.
template <class Record> Acad::ErrorStatus recordDxfRoundTrip(const Record& source, Record* target) {
    DxfMemoryFiler filer;
    if (Acad::ErrorStatus es = source.dxfOutFields(&filer); es != Acad::eOk)
        return es;
    filer.rewind();
    return target->dxfInFields(&filer);
}

/// The round trip of `form`, for the frame of BothForms.h.
template <class Record>
Acad::ErrorStatus recordRoundTrip(FilerForm form, const Record& source, Record* target) {
    return form == FilerForm::dwg ? recordDwgRoundTrip(source, target)
                                  : recordDxfRoundTrip(source, target);
}

} // namespace omrc::test
