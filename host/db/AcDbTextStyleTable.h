// The text style table: the text styles of a drawing, "STANDARD" among them.
#pragma once

#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbTextStyleTableRecord.h"

class AcDbTextStyleTableIterator;

/// The database's one text style table; see AcDbSymbolTable for lookups and
/// additions.
class AcDbTextStyleTable
    : public SymbolTableOf<AcDbTextStyleTableRecord, AcDbTextStyleTableIterator> {
    ACRX_DECLARE_MEMBERS(AcDbTextStyleTable);
};

/// A walk over the text style table's records; made by its newIterator.
class AcDbTextStyleTableIterator : public SymbolTableIteratorOf<AcDbTextStyleTableRecord> {
    friend class SymbolTableOf<AcDbTextStyleTableRecord, AcDbTextStyleTableIterator>;
    using SymbolTableIteratorOf::SymbolTableIteratorOf;
};
