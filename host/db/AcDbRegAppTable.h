// The registered-application table: the applications whose names the
// drawing's extended data may carry, "ACAD" among them.
#pragma once

#include "host/db/AcDbRegAppTableRecord.h"
#include "host/db/AcDbSymbolTable.h"

class AcDbRegAppTableIterator;

/// The database's one registered-application table; see AcDbSymbolTable
/// for lookups and additions.
class AcDbRegAppTable : public SymbolTableOf<AcDbRegAppTableRecord, AcDbRegAppTableIterator> {
    ACRX_DECLARE_MEMBERS(AcDbRegAppTable);
};

/// A walk over the table's records; made by its newIterator.
class AcDbRegAppTableIterator : public SymbolTableIteratorOf<AcDbRegAppTableRecord> {
    friend class SymbolTableOf<AcDbRegAppTableRecord, AcDbRegAppTableIterator>;
    using SymbolTableIteratorOf::SymbolTableIteratorOf;
};

/// Registers `appName` in the working drawing: adds a record of that name
/// to its registered-application table unless one is there (names compare
/// without regard to case), making the table first when a drawing read
/// from an older file lacks it. RTNORM when the name is registered
/// afterwards; RTERROR for a null or invalid name or without a working
/// drawing.
int acdbRegApp(const ACHAR* appName);
