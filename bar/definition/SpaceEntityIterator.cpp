// The walk over one block of the working drawing.
#include "bar/definition/SpaceEntityIterator.h"

#include "host/db/AcDbBlockTable.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"

SpaceEntityIterator::SpaceEntityIterator(const ACHAR* blockName, AcDbDatabase* database) {
    if (database == nullptr)
        database = acdbHostApplicationServices()->workingDatabase();
    if (database == nullptr)
        return;
    AcDbBlockTable* table = nullptr;
    if (acdbOpenObject(table, database->blockTableId(), AcDb::kForRead) != Acad::eOk)
        return;
    const Acad::ErrorStatus es =
        table->getAt(blockName != nullptr ? blockName : L"*Model_Space", block, AcDb::kForRead);
    table->close();
    if (es != Acad::eOk) {
        block = nullptr;
        return;
    }
    if (block->newIterator(iterator, /*atBeginning=*/true, /*skipDeleted=*/true) != Acad::eOk) {
        iterator = nullptr;
        close();
    }
}

SpaceEntityIterator::~SpaceEntityIterator() {
    close();
}

bool SpaceEntityIterator::done() const {
    return iterator == nullptr || iterator->done();
}

void SpaceEntityIterator::step() {
    if (!done())
        iterator->step();
}

Acad::ErrorStatus SpaceEntityIterator::getEntityId(AcDbObjectId* id, bool stepAfterwards) {
    if (done())
        return Acad::eIteratorDone;
    const Acad::ErrorStatus es = iterator->getEntityId(*id);
    if (stepAfterwards)
        iterator->step();
    return es;
}

void SpaceEntityIterator::close() {
    delete iterator;
    iterator = nullptr;
    if (block != nullptr) {
        block->close();
        block = nullptr;
    }
}
