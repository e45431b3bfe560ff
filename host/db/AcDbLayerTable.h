// The layer table: every layer of a drawing, "0" among them.
#pragma once

#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbSymbolTable.h"

class AcDbLayerTableIterator;

/// The database's one layer table; see AcDbSymbolTable for lookups and
/// additions.
class AcDbLayerTable : public SymbolTableOf<AcDbLayerTableRecord, AcDbLayerTableIterator> {
    ACRX_DECLARE_MEMBERS(AcDbLayerTable);
};

/// A walk over the layer table's records; made by its newIterator.
class AcDbLayerTableIterator : public SymbolTableIteratorOf<AcDbLayerTableRecord> {
    friend class SymbolTableOf<AcDbLayerTableRecord, AcDbLayerTableIterator>;
    using SymbolTableIteratorOf::SymbolTableIteratorOf;
};
