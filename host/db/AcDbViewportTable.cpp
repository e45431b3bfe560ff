// Registration of the viewport table.
#include "host/db/AcDbViewportTable.h"

#include "host/rx/AcRxClass.h"

namespace {

AcRxObject* makeViewportTable() {
    return new AcDbViewportTable();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbViewportTable, AcDbSymbolTable, L"TABLE", &makeViewportTable);
