// A walk over the entities of one block of the working drawing, for the
// scans of model space that count placements.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

class AcDbBlockTableRecord;
class AcDbDatabase;
class AcDbBlockTableRecordIterator;

/// Walks the entities of one block of the working drawing, skipping erased
/// ones. An iterator whose block cannot be opened is closed from the start.
class SpaceEntityIterator {
public:
    /// A null name walks "*Model_Space"; a null database is the working one.
    explicit SpaceEntityIterator(const ACHAR* blockName = nullptr,
                                 AcDbDatabase* database = nullptr);
    ~SpaceEntityIterator();
    SpaceEntityIterator(const SpaceEntityIterator&) = delete;
    SpaceEntityIterator& operator=(const SpaceEntityIterator&) = delete;

    /// Why the walk is closed from the start (the drawing, its block or the
    /// block's iterator could not be had); eOk when it opened.
    Acad::ErrorStatus openStatus() const { return opened; }
    /// Closed, or at the end.
    bool done() const;
    void step();
    /// eIteratorDone when closed or at the end, else the status of reading
    /// the current id; moves on afterwards when asked.
    Acad::ErrorStatus getEntityId(AcDbObjectId* id, bool stepAfterwards);
    /// May be called again.
    void close();

private:
    AcDbBlockTableRecord* block = nullptr;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    Acad::ErrorStatus opened = Acad::eOk;
};
