// Registration of the block table.
#include "host/db/AcDbBlockTable.h"

#include "host/rx/AcRxClass.h"

namespace {

AcRxObject* makeBlockTable() {
    return new AcDbBlockTable();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbBlockTable, AcDbSymbolTable, L"TABLE", &makeBlockTable);
