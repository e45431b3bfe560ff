// Writes a whole database as a DXF file of version AC1015: HEADER (with the
// handle seed, the code page, the header values and the variables kept from
// the file the drawing was read from), CLASSES, TABLES, BLOCKS, ENTITIES and
// OBJECTS. Callers can rely on: the same database gives the same bytes; each
// object writes its own groups through dxfOutFields, and the writer adds only
// what the format keeps outside them (the record's type, the persistent
// reactors and the extension dictionary as 102 groups after the handle, the
// proxy graphics of an entity of a class the format does not name as 92 and
// 310 groups at the end of its common part, the extended data after the
// object's groups); erased objects are left out.
//
// The format asks for records no class of the host stands for: the VIEW,
// UCS and DIMSTYLE tables and the BLOCK and ENDBLK records around each
// block's entities. A drawing read from another program's DXF file keeps
// those as proxies; those it lacks the writer makes for the file alone,
// under the handles that follow the drawing's seed (the file's $HANDSEED
// comes after them). The reader knows them by those handles, above every
// other of the file, and leaves them out, so the drawing read back is the one
// saved and its next save makes them again under the same handles.
//
// The named-object dictionary of an R2000 drawing lists the dictionaries
// ACAD_GROUP and ACAD_LAYOUT, the latter with a LAYOUT for model space and
// one for paper space: those the drawing lacks are made for the file alone
// as well, and the named-object dictionary's record lists them last.
//
// A block renamed after its BLOCK record was read from a file goes by its
// name now in that record and in the kept INSERT and DIMENSION records that
// name it.
//
// The APPID table is the drawing's registered applications. It must name
// "ACAD" and every application that names extended data: the records of
// those the drawing has not registered (and the whole table, for a drawing
// that registered none) are made for the file alone as well.
// The VERTEX and SEQEND records after a polyline are written without
// handles, and the reader passes over them: a polyline keeps its vertices in
// its own record as well, which is what the reader takes. Another program's
// VERTEX, ATTRIB and SEQEND records, kept whole, follow the kept record
// that owns them.
#pragma once

#include "host/db/AcDbHandle.h"
#include "host/db/AcDbObjectId.h"
#include "host/db/AcDbStub.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/DxfKeptData.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/OwnedDxfItem.h"
#include "host/db/ProxyContent.h"
#include "host/db/ProxyGraphics.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class AcDbDatabase;
class AcDbObject;

class DxfFileWriter {
public:
    explicit DxfFileWriter(AcDbDatabase& database);

    /// Takes each piece of the file's text as it is made.
    using Sink = std::function<void(std::string_view)>;

    /// The file as bytes of the host's ANSI code page. On failure the status
    /// of the object that could not be written, and message() names it; an
    /// object that writes a real that is not finite, which no reader takes
    /// back, fails with eInvalidInput and the message of a refused save.
    Acad::ErrorStatus write(std::string& out);
    /// The same handed to `sink` in pieces as they are made, so that the
    /// text is never held whole; after a failure the pieces given are of
    /// no use.
    Acad::ErrorStatus write(const Sink& sink);
    const std::wstring& message() const { return failure; }

private:
    /// A group: its code right-aligned in three places, then its value, a
    /// line each, appended to the text.
    void group(int code, std::string_view value);
    /// Room for `count` more bytes of the text at its end, handing what
    /// the buffer holds to the sink first when it has not the room; wrote()
    /// takes what was written there up to `end`. Every group asks twice.
    char* room(size_t count) {
        if (text.size() - used < count)
            return roomAfterFlush(count);
        return text.data() + used;
    }
    char* roomAfterFlush(size_t count);
    /// Hands the buffer's text to the sink.
    void flush();
    void wrote(const char* end) { used = static_cast<size_t>(end - text.data()); }
    Acad::ErrorStatus writeSections();
    void realGroup(int code, double value);
    void integerGroup(int code, Adesk::Int64 value);
    void handleGroup(int code, AcDbHandle handle);
    /// Whether `code` is the X code of a point, the only code that starts one.
    static bool isPointCode(int code) { return code % 100 >= kXCode && code % 100 < kXCode + 10; }
    static constexpr int kXCode = 10;
    /// A point's groups from its X code: eInvalidDxfCode for another code.
    Acad::ErrorStatus pointGroups(int code, const double* reals, bool planar);
    void textGroup(int code, std::wstring_view text);
    /// A group's value as one of the two holders gives it: a filer's
    /// resbuf or an item of the drawing's own.
    struct GroupValue {
        int code = 0;
        AcDb::DwgDataType type = AcDb::kDwgNull;
        std::wstring_view text;
        const char* bytes = nullptr;
        size_t byteCount = 0;
        AcDbHandle handle;
        const double* reals = nullptr;
        Adesk::Int64 integer = 0;
        bool planar = false;
    };
    Acad::ErrorStatus value(const GroupValue& group);
    Acad::ErrorStatus item(const OwnedDxfItem& item);
    /// A group an object files, of the code's `type`, under `code`.
    Acad::ErrorStatus filedItem(const resbuf& read, int code, AcDb::DwgDataType type, bool planar);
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
    /// The ACAD_GROUP and ACAD_LAYOUT dictionaries the drawing lacks, and
    /// the layouts of model space and paper space in the latter.
    void makeLayouts();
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
    /// An entity's record; after a kept one, the kept entities it owns.
    Acad::ErrorStatus entityRecord(AcDbObject* entity);
    /// How many application records this save adds to the table `owner`.
    int madeRecordCount(AcDbHandle owner) const;
    /// `tableKind` makes the record a TABLE of that name; a kept table's own
    /// group 2 then stays out of the record's body.
    /// `addedEntries` raises a table's entry count (its first group 70) by
    /// the records this save adds to it.
    Acad::ErrorStatus objectRecord(AcDbObject* object, std::string_view tableKind = {},
                                   int addedEntries = 0);
    void polylineVertices(AcDbObject* polyline);
    /// The name now of the renamed block that the group `read` (of `type`)
    /// of a kept record of `recordType` names, or null.
    const std::wstring* renamedBlockName(std::wstring_view recordType, const resbuf& read,
                                         AcDb::DwgDataType type) const;
    /// What objectRecord knows of the record being written while its
    /// object files its groups, one at a time, through filedGroup.
    struct Record {
        AcDbObject* object = nullptr;
        std::wstring_view recordType;
        std::string_view tableKind;
        int addedEntries = 0;
        /// The object's first group is still to come.
        bool first = true;
        /// The groups the object files from now on need nothing of the
        /// record but their text: not the first group, no kept groups, no
        /// table or renamed block to mind. The filer then writes a value
        /// straight into the text.
        bool straight = false;
        /// A kept table holds its name among its own groups; it stands above.
        bool nameToSkip = false;
        /// The proxy graphics close the entity's common part, before the
        /// marker of its class.
        bool inEntityPart = false;
        std::vector<Adesk::UInt8> graphics;
        /// The groups of the file the object's class did not read, where
        /// they stood among its own, and the next to write.
        const std::vector<DxfKeptGroup>* kept = nullptr;
        size_t nextKept = 0;
        /// The codes of the kept groups written before the current group.
        std::vector<short> keptBefore;
        size_t filed = 0; // the groups filed so far, counted for the kept ones
    };
    /// Writes the kept groups that stood before the filed group `position`.
    Acad::ErrorStatus keptUpTo(size_t position);
    /// The next group the object files, as the file writes it; a failure
    /// leaves its message in `failure`.
    Acad::ErrorStatus filedGroup(const resbuf& filed, AcDb::DwgDataType type, bool planar);
    /// Whether the record's next groups go straight into the text (Record::straight).
    void settleRecord();
    /// A subclass marker closes an entity's common part, where the proxy
    /// graphics go; the one of the common part opens it.
    void subclassMarker(std::wstring_view name);
    /// The groups of an entity's proxy graphics (none for none); empties
    /// them, so that they are written once.
    void proxyGraphics(std::vector<Adesk::UInt8>& graphics);

    /// The object behind `id` when the file still has to write it.
    AcDbObject* pending(AcDbObjectId id) const;
    /// The handle the file names `id` by: null for an object it does not
    /// hold (AcDbStub::filedHandleOf).
    AcDbHandle fileHandleOf(AcDbObjectId id) const {
        return AcDbHandle(AcDbStub::filedHandleOf(id.stub(), &db));
    }

    AcDbDatabase& db;
    UINT codePage;
    /// The text not yet handed to the sink and how much of it is written:
    /// the buffer is kept longer than that, so that a value is written
    /// without a check per character.
    std::string text;
    size_t used = 0;
    const Sink* sink = nullptr;
    /// A value spelled aside before it joins the text.
    std::string scratch;
    std::vector<AcDbObject*> objects; // in handle order
    /// The objects the file has still to write: their addresses in a table
    /// open to probing, each with a mark once written, made once per save
    /// without a node per object.
    class Unwritten {
    public:
        void reset(const std::vector<AcDbObject*>& objects) {
            size_t size = 16;
            shift = 60;
            while (size < objects.size() * 2) {
                size *= 2;
                --shift;
            }
            slots.assign(size, Slot{});
            for (const AcDbObject* object : objects)
                if (object != nullptr)
                    slotOf(object).object = object;
        }
        bool contains(const AcDbObject* object) const {
            if (object == nullptr || slots.empty())
                return false;
            const Slot& slot = slotOf(object);
            return slot.object == object && !slot.written;
        }
        void erase(const AcDbObject* object) {
            if (object == nullptr || slots.empty())
                return;
            if (Slot& slot = slotOf(object); slot.object == object)
                slot.written = true;
        }

    private:
        struct Slot {
            const AcDbObject* object = nullptr;
            bool written = false;
        };
        /// The slot holding `object`, else the empty one where it would go.
        Slot& slotOf(const AcDbObject* object) { return slots[indexOf(object)]; }
        const Slot& slotOf(const AcDbObject* object) const { return slots[indexOf(object)]; }
        size_t indexOf(const AcDbObject* object) const {
            const size_t mask = slots.size() - 1;
            // Fibonacci hashing of the address: the product's high bits.
            size_t at = static_cast<size_t>(
                (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)) *
                 0x9E3779B97F4A7C15ULL) >>
                shift);
            while (slots[at].object != nullptr && slots[at].object != object)
                at = (at + 1) & mask;
            return at;
        }
        std::vector<Slot> slots;
        int shift = 60; // 64 less the bits of the table's size
    };
    Unwritten unwritten;
    /// The kept tables by name, and the kept proxies by their owner's
    /// handle, in handle order.
    std::map<std::wstring, AcDbObject*> keptTables;
    std::map<Adesk::UInt64, std::vector<AcDbObject*>> keptOwned;
    /// The blocks renamed since a file was read: old name to new.
    std::map<std::wstring, std::wstring> renamedBlocks;
    std::vector<MadeRecord> made;
    std::map<std::wstring, AcDbHandle> madeTables;
    /// The entries of the made dictionaries, at the end of the named-object
    /// dictionary's groups.
    std::vector<OwnedDxfItem> rootEntries;
    AcDbHandle nextHandle; // the file's handle seed once the records are made
    /// The filer every object files into: it hands each group to
    /// filedGroup as the object writes it, so the file's text is made as
    /// the object files, with no copy of its groups held between. While the
    /// record is straight, the common values (reals, points, integers,
    /// texts, subclass markers and ids) skip the group's resbuf and go into
    /// the text at once, spelled as filedGroup spells them; any other group,
    /// and any value of a code of another type, takes the general way.
    class GroupFiler : public DxfMemoryFiler {
    public:
        GroupFiler(DxfFileWriter& writer, AcDbDatabase* database)
            : DxfMemoryFiler(database, AcDb::kFileFiler), writer(writer) {}

        Acad::ErrorStatus writeResBuf(const resbuf& item) override;
        Acad::ErrorStatus writeString(AcDb::DxfCode code, const ACHAR* value) override;
        Acad::ErrorStatus writeInt16(AcDb::DxfCode code, Adesk::Int16 value) override;
        Acad::ErrorStatus writeInt32(AcDb::DxfCode code, Adesk::Int32 value) override;
        Acad::ErrorStatus writeDouble(AcDb::DxfCode code, double value, int precision) override;
        Acad::ErrorStatus writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value,
                                       int precision) override;
        Acad::ErrorStatus writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value,
                                       int precision) override;
        Acad::ErrorStatus writeVector2d(AcDb::DxfCode code, const AcGeVector2d& value,
                                        int precision) override;
        Acad::ErrorStatus writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value,
                                        int precision) override;
        Acad::ErrorStatus writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id) override;

    private:
        /// Whether the group can go straight into the text.
        bool straight() const {
            return writer.record.straight && DxfMemoryFiler::filerStatus() == Acad::eOk;
        }
        /// An integer's group straight into the text; false when it takes
        /// the general way.
        bool straightInteger(AcDb::DxfCode code, Adesk::Int64 value);
        /// A point's groups straight into the text; false when they take
        /// the general way.
        bool straightPoint(AcDb::DxfCode code, double x, double y, double z, bool isPlanar);

        DxfFileWriter& writer;
        bool planar = false; // the group is a 2D point: the file gives it no Z
    };
    GroupFiler filer;
    Record record;
    std::wstring failure;
    /// The layers and linetypes by their place in their tables, made once
    /// per save.
    proxygraphics::TableIndex tableIndex;
    /// Whether a class is built in, asked once per class.
    DxfBuiltInClasses builtInClasses;
    /// What the writer asks of an object's class, found once per class: the
    /// casts walk the class's parents.
    struct ClassFacts {
        bool entity = false;
        bool proxy = false;
        bool proxyEntity = false;
        bool polyline = false;
        bool drawnForOthers = false;
    };
    const ClassFacts& factsOf(const AcDbObject* object);
    /// ProxyContent::of, asked only of a proxy's class.
    const ProxyContent* proxyOf(const AcDbObject* object) {
        return factsOf(object).proxy ? ProxyContent::of(object) : nullptr;
    }
    std::unordered_map<const AcRxClass*, ClassFacts> classFacts;
    /// Holds a record type made from a class name, while its record is written.
    std::wstring recordTypeRoom;
};
