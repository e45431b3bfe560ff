// A drawing with an object of every host class and of the registered test
// classes, and all that a round trip must keep besides the objects' own
// fields: entity properties, extended data, persistent reactors, an
// extension dictionary, nested dictionaries, a user block, header values and
// texts with awkward characters.
#pragma once

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHandle.h"
#include "host/db/AcDbObject.h"

#include <memory>
#include <string>

class AcDbEntity;

namespace omrc::test {

/// A text with every kind of character a saved text meets: letters of the
/// code page 1250, one outside it, one above U+FFFF, a line break, and a
/// backslash that spells an escape.
extern const std::wstring kAwkwardText;

/// The handles of the objects the checks look at after a round trip.
struct Landmarks {
    AcDbHandle line, arc, circle, polyline, text, testEntity, testObject, nestedDictionary,
        paperCircle, detailLine;
};

class SampleDrawing {
public:
    /// Registers the test classes and builds the drawing.
    SampleDrawing();
    /// The same built into `drawing`, which may hold objects of its own.
    explicit SampleDrawing(std::unique_ptr<AcDbDatabase> drawing);

    AcDbDatabase& database() { return *db; }
    const Landmarks& marks() const { return landmarks; }

private:
    void build();

    std::unique_ptr<AcDbDatabase> db;
    Landmarks landmarks;
};

/// Opens the object of `handle` in `db`; null when there is none or it is
/// not a T. The caller closes it.
template <class T>
T* openedByHandle(AcDbDatabase& db, AcDbHandle handle, AcDb::OpenMode mode = AcDb::kForRead) {
    AcDbObjectId id;
    if (db.getAcDbObjectId(id, /*createIfNotFound=*/false, handle) != Acad::eOk)
        return nullptr;
    T* object = nullptr;
    acdbOpenObject(object, id, mode);
    return object;
}

/// Appends `entity` to the block `blockName` of `db` and closes it; answers
/// its id.
AcDbObjectId appendToBlock(AcDbDatabase& db, const ACHAR* blockName, AcDbEntity* entity);

/// The id of the live record `name` of a table.
AcDbObjectId recordId(AcDbObjectId tableId, const ACHAR* name);

/// The object's extended data as comparable text, one group per line.
std::string xdataOf(AcDbDatabase& db, AcDbHandle handle);

} // namespace omrc::test
