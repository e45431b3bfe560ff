// Registration of the linetype table.
#include "host/db/AcDbLinetypeTable.h"

#include "host/rx/AcRxClass.h"

namespace {

AcRxObject* makeLinetypeTable() {
    return new AcDbLinetypeTable();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbLinetypeTable, AcDbSymbolTable, L"TABLE", &makeLinetypeTable);
