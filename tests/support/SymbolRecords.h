// New records of a drawing's symbol tables (layers, text styles…), built in
// code for the tests that need a named record beside the defaults.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/db/AcDbSymbolTable.h"

#include <gtest/gtest.h>

namespace omrc::test {

/// Adds a new `Record` named `name` to the symbol table `tableId` and closes
/// it; its id. A failed open or add fails the test and answers a null id.
template <class Record> AcDbObjectId addSymbolRecord(AcDbObjectId tableId, const ACHAR* name) {
    AcDbSymbolTable* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, tableId, AcDb::kForWrite), Acad::eOk);
    if (table == nullptr)
        return AcDbObjectId::kNull;
    auto* record = new Record();
    EXPECT_EQ(record->setName(name), Acad::eOk);
    AcDbObjectId id;
    const Acad::ErrorStatus es = table->add(id, record);
    EXPECT_EQ(es, Acad::eOk);
    if (es == Acad::eOk)
        record->close();
    else
        delete record;
    table->close();
    return id;
}

} // namespace omrc::test
