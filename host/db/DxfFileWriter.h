// Writes a whole database as a DXF file of version AC1015: HEADER (with the
// handle seed, the code page, the header values and the variables kept from
// the file the drawing was read from), CLASSES, TABLES, BLOCKS, ENTITIES and
// OBJECTS. Callers can rely on: the same database gives the same bytes; each
// object writes its own groups through dxfOutFields, and the writer adds only
// what the format keeps outside them (the record's type, the persistent
// reactors and the extension dictionary as 102 groups after the handle, the
// extended data after the object's groups); erased objects are left out.
//
// The format asks for records no class of the host stands for: the VIEW,
// UCS, APPID and DIMSTYLE tables, an APPID record for "ACAD" and for every
// application that names extended data, and the BLOCK and ENDBLK records
// around each block's entities. A drawing read from another program's DXF
// file keeps those as proxies; those it lacks the writer makes for the file
// alone, under the handles that follow the drawing's seed (the file's
// $HANDSEED comes after them). The reader knows them by those handles, above
// every other of the file, and leaves them out, so the drawing read back is
// the one saved and its next save makes them again under the same handles.
// The VERTEX and SEQEND records after a polyline are written without
// handles, and the reader passes over them: a polyline keeps its vertices in
// its own record as well, which is what the reader takes.
#pragma once

#include "host/db/AcDbHandle.h"
#include "host/db/AcDbObjectId.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/OwnedDxfItem.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;
class AcDbObject;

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
    Acad::ErrorStatus header();
    Acad::ErrorStatus classes(const std::vector<AcDbObject*>& objects);
    /// A record the file needs that no object of the drawing stands for.
    struct MadeRecord {
        std::wstring type;
        AcDbHandle handle;
        AcDbHandle owner;
        std::vector<OwnedDxfItem> items;
    };

    /// Indexes the kept proxies, then makes the records the format asks
    /// for that the drawing lacks, under the handles past its seed.
    void makeMissingRecords();
    void indexKeptRecords();
    AcDbHandle makeRecord(const ACHAR* recordType, AcDbHandle owner,
                          std::vector<OwnedDxfItem> items);
    /// The made records of `recordType` that `owner` owns; a made table.
    Acad::ErrorStatus madeRecords(AcDbHandle owner, std::wstring_view recordType);
    Acad::ErrorStatus madeTable(std::string_view kind, AcDbHandle table);
    Acad::ErrorStatus tables();
    Acad::ErrorStatus keptTable(AcDbObject* table, std::string_view kind);
    Acad::ErrorStatus blocks();
    /// The BLOCK or ENDBLK record of `block`: the kept one, else the made.
    Acad::ErrorStatus blockMarker(AcDbObjectId block, const ACHAR* recordType);
    /// The kept record of `recordType` that `owner` owns, or null.
    AcDbObject* keptRecordOf(AcDbObjectId owner, std::wstring_view recordType) const;
    /// True for the kept records the TABLES and BLOCKS sections write.
    bool isSectionRecord(const AcDbObject* object) const;
    Acad::ErrorStatus entitiesOf(AcDbObject* block);
    /// `tableKind` makes the record a TABLE of that name; a kept table's own
    /// group 2 then stays out of the record's body.
    Acad::ErrorStatus objectRecord(AcDbObject* object, std::string_view tableKind = {});
    void polylineVertices(AcDbObject* polyline);
    /// The object behind `id` when the file still has to write it.
    AcDbObject* pending(AcDbObjectId id) const;

    AcDbDatabase& db;
    UINT codePage;
    std::string* text = nullptr;
    std::vector<AcDbObject*> objects; // in handle order
    /// The objects the file has still to write: their addresses in order,
    /// each with a mark once written, made once per save without a node
    /// per object.
    class Unwritten {
    public:
        void reset(const std::vector<AcDbObject*>& objects) {
            sorted.assign(objects.begin(), objects.end());
            std::sort(sorted.begin(), sorted.end());
            written.assign(sorted.size(), false);
        }
        bool contains(const AcDbObject* object) const {
            const auto at = std::lower_bound(sorted.begin(), sorted.end(), object);
            return at != sorted.end() && *at == object && !written[indexOf(at)];
        }
        void erase(const AcDbObject* object) {
            const auto at = std::lower_bound(sorted.begin(), sorted.end(), object);
            if (at != sorted.end() && *at == object)
                written[indexOf(at)] = true;
        }

    private:
        size_t indexOf(std::vector<const AcDbObject*>::const_iterator at) const {
            return static_cast<size_t>(at - sorted.begin());
        }
        std::vector<const AcDbObject*> sorted;
        std::vector<bool> written;
    };
    Unwritten unwritten;
    /// The kept tables by name, and the kept proxies by their owner's
    /// handle, in handle order.
    std::map<std::wstring, AcDbObject*> keptTables;
    std::map<Adesk::UInt64, std::vector<AcDbObject*>> keptOwned;
    std::vector<MadeRecord> made;
    std::map<std::wstring, AcDbHandle> madeTables;
    AcDbHandle nextHandle; // the file's handle seed once the records are made
    /// One filer for every object, emptied before each.
    DxfMemoryFiler filer;
    std::wstring failure;
};
