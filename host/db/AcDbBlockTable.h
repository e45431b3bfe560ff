// The block table: the blocks of a drawing, "*Model_Space" and "*Paper_Space" among them.
#pragma once

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbSymbolTable.h"

class AcDbBlockTableIterator;

/// The database's one block table; see AcDbSymbolTable for lookups and
/// additions.
class AcDbBlockTable : public SymbolTableOf<AcDbBlockTableRecord, AcDbBlockTableIterator> {
    ACRX_DECLARE_MEMBERS(AcDbBlockTable);
};

/// A walk over the block table's records; made by its newIterator.
class AcDbBlockTableIterator : public SymbolTableIteratorOf<AcDbBlockTableRecord> {
    friend class SymbolTableOf<AcDbBlockTableRecord, AcDbBlockTableIterator>;
    using SymbolTableIteratorOf::SymbolTableIteratorOf;
};
