// The walk over one block of the working drawing.
#include "bar/definition/SpaceEntityIterator.h"

#include "core/DatabaseUtilities.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbBlockTableRecordIterator.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"

// Opens a block for read and steps through its entities, holding the block open until close or the
// destructor. A failure on the way leaves both pointers null, which done reports as the end, so
// callers can loop without checking openStatus first.
SpaceEntityIterator::SpaceEntityIterator(const ACHAR* blockName, AcDbDatabase* database) {
    opened =
        openBlock(database != nullptr ? database : acdbHostApplicationServices()->workingDatabase(),
                  blockName != nullptr ? blockName : L"*Model_Space", AcDb::kForRead, &block);
    if (opened != Acad::eOk) {
        block = nullptr;
        return;
    }
    if (opened = block->newIterator(iterator, /*atBeginning=*/true, /*skipDeleted=*/true);
        opened != Acad::eOk) {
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
    // Steps even when reading the id failed, so a loop that asks for the step cannot stall on one
    // entry.
    if (stepAfterwards)
        iterator->step();
    return es;
}

void SpaceEntityIterator::close() {
    // The iterator goes before the block it walks. Nulling both pointers makes a later call, such
    // as the destructor's, do nothing.
    delete iterator;
    iterator = nullptr;
    if (block != nullptr) {
        block->close();
        block = nullptr;
    }
}
