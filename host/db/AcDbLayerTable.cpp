// Registration of the layer table.
#include "host/db/AcDbLayerTable.h"

#include "host/rx/AcRxClass.h"

namespace {

AcRxObject* makeLayerTable() {
    return new AcDbLayerTable();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbLayerTable, AcDbSymbolTable, L"TABLE", &makeLayerTable);
