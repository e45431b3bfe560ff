// Registration of the text style table.
#include "host/db/AcDbTextStyleTable.h"

#include "host/rx/AcRxClass.h"

namespace {

AcRxObject* makeTextStyleTable() {
    return new AcDbTextStyleTable();
}

} // namespace

ACRX_DEFINE_HOST_MEMBERS(AcDbTextStyleTable, AcDbSymbolTable, L"TABLE", &makeTextStyleTable);
