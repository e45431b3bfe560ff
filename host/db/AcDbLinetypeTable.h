// The linetype table: the linetypes of a drawing, "ByBlock", "ByLayer" and "Continuous" among them.
#pragma once

#include "host/db/AcDbLinetypeTableRecord.h"
#include "host/db/AcDbSymbolTable.h"

class AcDbLinetypeTableIterator;

/// The database's one linetype table; see AcDbSymbolTable for lookups and
/// additions.
class AcDbLinetypeTable : public SymbolTableOf<AcDbLinetypeTableRecord, AcDbLinetypeTableIterator> {
    ACRX_DECLARE_MEMBERS(AcDbLinetypeTable);
};

/// A walk over the linetype table's records; made by its newIterator.
class AcDbLinetypeTableIterator : public SymbolTableIteratorOf<AcDbLinetypeTableRecord> {
    friend class SymbolTableOf<AcDbLinetypeTableRecord, AcDbLinetypeTableIterator>;
    using SymbolTableIteratorOf::SymbolTableIteratorOf;
};
