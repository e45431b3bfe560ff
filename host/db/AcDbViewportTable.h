// The viewport table: the viewport configurations of a drawing; the editor's
// current one is under the name "*Active".
#pragma once

#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbViewportTableRecord.h"

class AcDbViewportTableIterator;

/// The database's one viewport table; see AcDbSymbolTable for lookups and
/// additions. Several records may share the name "*Active" (one per viewport
/// of the current configuration); getAt by name finds the first.
class AcDbViewportTable : public SymbolTableOf<AcDbViewportTableRecord, AcDbViewportTableIterator> {
    ACRX_DECLARE_MEMBERS(AcDbViewportTable);

protected:
    bool namesMayRepeat() const override { return true; }
};

/// A walk over the viewport table's records; made by its newIterator.
class AcDbViewportTableIterator : public SymbolTableIteratorOf<AcDbViewportTableRecord> {
    friend class SymbolTableOf<AcDbViewportTableRecord, AcDbViewportTableIterator>;
    using SymbolTableIteratorOf::SymbolTableIteratorOf;
};
