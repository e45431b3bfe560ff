// Writes a whole database as a DXF file of version AC1015: HEADER (with the
// handle seed, the code page and the header values), CLASSES, TABLES, BLOCKS,
// ENTITIES and OBJECTS. Callers can rely on: the same database gives the same
// bytes; each object writes its own groups through dxfOutFields, and the
// writer adds only what the format keeps outside them (the record's type,
// the persistent reactors and the extension dictionary as 102 groups after
// the handle, the extended data after the object's groups); erased objects
// are left out.
//
// The format asks for a few records no object of the database stands for:
// the BLOCK and ENDBLK records around each block's entities, and the VERTEX
// and SEQEND records after a 3D polyline. They are written without handles,
// and the reader passes over them. A 3D polyline keeps its vertices in its
// own record as well, which is what the reader takes.
#pragma once

#include "host/db/AcDbObjectId.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class AcDbDatabase;
class AcDbObject;
struct OwnedDxfItem;

class DxfFileWriter {
public:
    explicit DxfFileWriter(AcDbDatabase& database);

    /// The file as bytes of the host's ANSI code page. On failure the status
    /// of the object that could not be written, and message() names it.
    Acad::ErrorStatus write(std::string& out);
    const std::wstring& message() const { return failure; }

private:
    /// A group: its code right-aligned in three places, then its value, a
    /// line each, appended to the text.
    void group(int code, std::string_view value);
    void groupCode(int code);
    void realGroup(int code, double value);
    void textGroup(int code, std::wstring_view text);
    Acad::ErrorStatus item(const OwnedDxfItem& item);
    void header();
    void classes(const std::vector<AcDbObject*>& objects);
    Acad::ErrorStatus tables();
    Acad::ErrorStatus blocks();
    Acad::ErrorStatus entitiesOf(AcDbObject* block);
    Acad::ErrorStatus objectRecord(AcDbObject* object, std::string_view tableKind = {});
    void polylineVertices(AcDbObject* polyline);
    /// The object behind `id` when the file still has to write it.
    AcDbObject* pending(AcDbObjectId id) const;

    AcDbDatabase& db;
    UINT codePage;
    std::string* text = nullptr;
    std::vector<AcDbObject*> objects; // in handle order
    std::unordered_set<const AcDbObject*> unwritten;
    std::wstring failure;
};
