// Reads a DXF file of version AC1015 into a database, replacing what it
// held. Callers can rely on: a file written by DxfFileWriter gives back the
// same database (handles, owners, links, reactors, extension dictionaries,
// extended data, tables, the named-object dictionary, header values); an
// object whose class is not registered comes back as a proxy that keeps its
// groups, and so do a host entity's record that the entity does not read
// whole (another program's record with more than the host's entity holds or
// with a group where the entity does not expect one, as a paper-space
// entity's 67, or a polyline followed by VERTEX records of their own), the VERTEX,
// ATTRIB and SEQEND records another program wrote, the tables the host does
// not use with their records and the BLOCK and ENDBLK records; any other
// object that leaves a group unread refuses the file, naming the group and
// its line; the header variables the host does not set and the class
// records are kept with the database (DxfKeptData); every damage to the
// file gives a status and a message naming the line, never a crash.
// Another version, or a binary DXF file, is refused by name.
//
// The whole file is checked before the database is touched: its structure,
// its handles and every value against its group code. A failure after that
// comes from an object's own reader or from the drawing's structure (a
// required record missing or of another class, an owner that cannot own its
// object); the database then holds only an empty named-object dictionary.
//
// DxfFileReader<Concern>.cpp: the text into groups and the passes in order
// (DxfFileReader.cpp), the sections into checked records (Sections), the
// records into placed objects (MadeRecords), each object's groups read into
// it (Objects).
#pragma once

#include "host/db/AcDbHandle.h"
#include "host/db/AcDbObjectId.h"
#include "host/db/DrawingFileIo.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/ObjectPool.h"
#include "host/db/OwnedDxfItem.h"
#include "host/db/SavedClass.h"
#include "host/rx/AcadErrorStatus.h"
#include "host/win/WinTypes.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class AcDbDatabase;
class AcDbObject;
struct DxfKeptGroup;
class AcRxClass;

class DxfFileReader {
public:
    explicit DxfFileReader(AcDbDatabase& database);

    /// eDxfError for damage to the file, the status of an object's reader
    /// for an object that refuses its groups, or the status of a database
    /// that cannot be replaced (an object of it is open).
    Acad::ErrorStatus read(std::string_view bytes, FilePages pages = FilePages::kept);
    /// "line N: what was wrong", or "" after a success.
    const std::wstring& message() const { return failure; }
    /// After a success, what the drawing lost of the file, a line for each
    /// object that names an object the file does not hold (the reference
    /// is dropped): "object 2A (AcDbDictionary): it names object 1F, which
    /// the file lacks". Empty for a sound file.
    const std::vector<std::wstring>& losses() const { return lost; }
    /// After eUndrawableFileValue: each object read that holds a value no
    /// drawing can hold. A read that leaves them out opens the rest.
    const std::vector<RefusedObject>& refusals() const { return refused; }
    /// The objects the next reads leave out, as though the file lacked them.
    void leaveOut(LeftOutHandles handles) { leftOutRefused = std::move(handles); }

private:
    /// One group as read: where its value stands in the text, its code and,
    /// once checked, the number it gives. Its line is counted only for a
    /// message.
    struct Group {
        /// Where the value's line starts in the text; 48 bits reach further
        /// than any process can hold.
        Adesk::UInt64 offset : 48 = 0;
        Adesk::Int64 code : 16 = 0;
        /// The value's length, without its line break: no line the reader
        /// takes is longer than a few megabytes.
        Adesk::UInt32 length = 0;
        /// Whether `number` holds what the value gives; a record's groups
        /// read again are not checked again, and numberOf reads their
        /// numbers when they are needed.
        bool numbered = false;
        /// The number a checked group of a number or handle code gives, read
        /// by checkItems.
        union Number {
            double real;
            Adesk::Int64 integer;
            Adesk::UInt64 handle;
        } number{};
    };
    enum class Section { none, header, classes, tables, blocks, entities, objects };
    /// A record as the first pass leaves it: what places its object, and
    /// where its groups' text starts, from which groupsOf reads them again;
    /// a large file's groups are many times its records.
    struct Record {
        /// One of typeNames, which keeps each record type once.
        std::wstring_view type;
        std::string_view tableKind;
        /// Where the record stands: in TABLES the kind of its table, in
        /// BLOCKS the name of its block.
        std::string_view place;
        Section section = Section::none;
        /// Whether giveOwners gave the record the owner the file does not.
        bool ownerGiven = false;
        size_t line = 0;
        /// Where the line of its first group's code starts in the text,
        /// after its type's group 0.
        size_t textStart = 0;
        AcDbHandle handle;
        AcDbHandle owner;
        /// The built-in class its type and subclass markers name, or null.
        AcRxClass* builtIn = nullptr;
        AcDbObject* object = nullptr;
    };
    /// A record's groups sorted out of the groups as read: its own, its
    /// extended data, its reactors and its extension dictionary.
    struct RecordGroups {
        std::vector<Group> groups;
        std::vector<Group> xdata;
        std::vector<AcDbHandle> reactors;
        AcDbHandle extensionDictionary;
        /// The owner the groups give (the first 330 before a subclass marker).
        AcDbHandle owner;
    };

    Acad::ErrorStatus nextGroup(Group& group);
    /// The line of a group's code, counted when a message needs it: a group
    /// keeps only where its value stands. No group of the text given back
    /// is asked for.
    size_t lineOf(const Group& group) const;
    /// A group's value: its line, without the line break.
    std::string_view valueOf(const Group& group) const {
        return text.substr(group.offset, group.length);
    }
    void pushBack() { pushedBack = true; }
    Acad::ErrorStatus fail(size_t line, std::wstring what);
    Acad::ErrorStatus failLongLine(size_t line);

    Acad::ErrorStatus parse();
    /// eDxfError, naming the version found and its line, unless the header
    /// read so far gives $ACADVER as AC1015; `line` is named when it has none.
    Acad::ErrorStatus checkVersion(size_t line);
    Acad::ErrorStatus parseHeader();
    /// Refuses a $HANDSEED no database can take.
    Acad::ErrorStatus checkHandseed();
    Acad::ErrorStatus parseSection(Section section);
    /// The record type a spelling in the file names, decoded once per
    /// spelling and kept once in typeNames; refused with a NUL in it, at
    /// the line of `group`, which gave the spelling.
    Acad::ErrorStatus spelledRecordType(std::string_view spelling, const Group& group,
                                        std::wstring_view* type);
    /// Reads a record's groups into `scratch` up to the next group 0, which
    /// is read again next.
    Acad::ErrorStatus gatherRecordGroups(Group& group);
    /// What the section makes of a record whose groups `scratch` holds: a
    /// class read, a table's name arranged, a block's name noted;
    /// `*kept` when the record becomes an object.
    Acad::ErrorStatus takeSectionRecord(Section section, std::string_view type, Record& record,
                                        bool* kept);
    /// Whether `handle` names no object of the file and no record left out.
    bool isLacked(Adesk::UInt64 handle) const;
    /// Adds to `lost` each handle the record's groups, reactors and
    /// extension dictionary name that no object of the file has and no
    /// record left out had.
    void noteMissingReferences(const Record& record);
    /// Refuses a TABLE record outside the TABLES section, and a BLOCK or
    /// ENDBLK record outside the BLOCKS section, where the section keeps it.
    Acad::ErrorStatus checkRecordSection(std::string_view type, Section section, size_t line);
    /// Refuses a table record named longer than a record's name can be, or
    /// with a NUL character in its name.
    Acad::ErrorStatus checkRecordName(const std::vector<Group>& groups);
    /// The same for one name's group: a record's or an application's that
    /// extended data names.
    Acad::ErrorStatus checkName(const Group& name);
    Acad::ErrorStatus parseClass(std::vector<Group>& groups, size_t line);
    Acad::ErrorStatus parseObject(Record record);
    /// Marks `handle` as met; false when it was met before.
    bool isNewHandle(Adesk::UInt64 handle);
    /// The groups of a TABLE record arranged as its object reads them: the
    /// table's name leaves a host table's groups, and stands after the
    /// handle and the owner in a kept table's.
    static void arrangeTable(std::string_view tableKind, std::vector<Group>& groups);
    /// Sorts `raw`, a record's groups as read, into `sorted`, checking the
    /// handle-bearing groups and, with `checkValues`, every value against
    /// its code.
    Acad::ErrorStatus sortGroups(std::vector<Group>& raw, RecordGroups& sorted,
                                 bool checkValues = true);
    /// The number a checked group gives: the one checkItems kept, or read
    /// again from its value.
    Group::Number numberOf(const Group& group) const;
    /// A record's groups as the first pass arranged and sorted them, read
    /// again from its text without checking their values again, into
    /// `sorted` (by way of `scratch`), with the owner giveOwners gave it and
    /// without the entries leaveOutMadeRecords took from the named-object
    /// dictionary.
    void groupsOf(const Record& record, RecordGroups& sorted);
    /// The built-in class a record's type and subclass markers name.
    AcRxClass* builtInClassOf(std::wstring_view type, const std::vector<Group>& groups);
    /// Checks the item that starts at groups[index] against its code and
    /// keeps the number it gives in its groups; `used` receives how many
    /// groups it takes (a point takes two or three).
    Acad::ErrorStatus checkItemAt(std::vector<Group>& groups, size_t index, size_t& used);
    Acad::ErrorStatus checkItems(std::vector<Group>& groups);
    /// The point whose X group is groups[index], into `reals`; a point
    /// without Z is `planar`, its Z 0. Answers how many groups it takes.
    size_t pointAt(const std::vector<Group>& groups, size_t index, double* reals,
                   bool& planar) const;
    /// The item of checked groups that starts at groups[index].
    void itemAt(const std::vector<Group>& groups, size_t index, OwnedDxfItem& item, size_t& used);
    /// The same item written to `filer`, as the item's writeTo writes it.
    void fileItemAt(const std::vector<Group>& groups, size_t index, size_t& used);

    Acad::ErrorStatus load();
    /// Where the roots keep each root object, and the record that gives it.
    using RootRecords = std::vector<std::pair<AcDbObjectId DrawingRoots::*, size_t>>;
    /// Makes each record's object in the file's order and notes the records
    /// that give the roots. A record no class makes, or objects that do not
    /// begin with the named-object dictionary, fail the file; the objects
    /// made before are deleted.
    Acad::ErrorStatus makeObjects(RootRecords* rootRecords);
    /// Places the made objects in the drawing in the order of their handles,
    /// so that it holds them as one made in a session does and its saves
    /// need not sort them.
    void placeInHandleOrder();
    /// Lists each record in the table or block the file names its owner, in
    /// the order of the file; their own groups do not list it.
    void listOwnedRecords();
    /// The handle seed of the header, null without one.
    AcDbHandle headerHandseed() const;
    /// Leaves out the records the host's writer made for the file alone
    /// (the format's tables the host does not use, APPID records, BLOCK and
    /// ENDBLK, the dictionaries of groups and layouts and the layouts): those
    /// that hold what the writer makes and lie above every other handle of
    /// the file (the APPID table and records only from the first made record
    /// of another kind on). Answers the first of their handles, or the null
    /// handle when there are none.
    AcDbHandle leaveOutMadeRecords();
    /// The dictionary of layouts the named-object dictionary `root` lists
    /// when it holds what the writer makes (one of `remade`, not yet
    /// `leftOut`) and every layout it lists is missing from the file, its
    /// lost entries named; null otherwise. Left out, the writer makes the
    /// layouts again in a dictionary of its own, where the dictionary kept
    /// would stay empty.
    const Record* layoutDictionaryWithoutLayouts(const Record& root,
                                                 const std::unordered_set<Adesk::UInt64>& remade,
                                                 const std::unordered_set<Adesk::UInt64>& leftOut);
    /// An APPID table or record: it may be the drawing's own latest object
    /// as well as one the writer made.
    static bool isAppsRecord(const Record& record);
    /// The handles of the dictionaries of groups and layouts the
    /// named-object dictionary `root` lists.
    std::unordered_set<Adesk::UInt64> madeDictionariesOf(const Record& root);
    /// The records the writer made: of a made kind, holding what it makes;
    /// a made table owns only made records, and a layout is made only in a
    /// made dictionary.
    std::unordered_set<Adesk::UInt64>
    remadeRecords(const std::unordered_set<Adesk::UInt64>& madeDictionaries);
    /// The first handle of the made records above every other record (the
    /// APPID ones only from another made kind on) and in the last run of
    /// handles the writer took one after another; null when there is none.
    AcDbHandle firstLeftOut(const std::unordered_set<Adesk::UInt64>& remade) const;
    /// Whether a record holds what the writer makes for a record of its
    /// kind for the file alone (DxfMadeRecords).
    bool holdsWhatIsMade(const Record& record);
    /// Gives a record the file gives no owner the owner other readers give
    /// it: a table record its table, an entity the block it stands in (in
    /// ENTITIES model space, or paper space with group 67), an object the
    /// dictionary that lists it.
    void giveOwners();
    /// The object a record makes; `keepWhole` makes it a proxy that keeps
    /// the record's groups, whatever its type.
    AcDbObject* newObjectFor(const Record& record, bool keepWhole) const;
    static AcDbObject* newKeptRecord(const Record& record);
    /// Moves the entity properties (layer, colour and the like) that follow
    /// a host entity's class marker into its AcDbEntity part.
    void gatherEntityProperties(std::vector<Group>& groups) const;
    /// Drops the proxy graphics from the common part of an entity whose
    /// class draws it: each save draws them anew.
    void dropProxyGraphics(std::vector<Group>& groups) const;
    /// Where the AcDbEntity part of a record's groups starts (its marker)
    /// and ends (the next marker); both the groups' size without one.
    std::pair<size_t, size_t> entityPart(const std::vector<Group>& groups) const;
    /// Reads the object's groups into it. A host entity that leaves groups
    /// unread, or meets one it does not expect, is kept whole as a proxy
    /// instead; the host's other objects keep the groups they leave; any
    /// other object that leaves one refuses the file, naming the line of
    /// the group.
    Acad::ErrorStatus readObject(Record& record);
    /// Gives back the text of the records before `record`, whose objects
    /// are read, when the caller lets it and there is enough of it; never
    /// the text of the HEADER and CLASSES sections, whose groups the load
    /// reads at its end.
    void giveBackTextBefore(const Record& record);
    /// The groups filed item by item into the filer and read by `object`;
    /// itemStarts gets where each item starts.
    Acad::ErrorStatus readGroupsInto(AcDbObject* object, const std::vector<Group>& groups);
    /// The first group of item `item` as the last read filed them; null past
    /// the last item.
    const Group* groupOfItem(const std::vector<Group>& groups, size_t item) const;
    /// While the host's own object `object` leaves a group unread, that
    /// item goes into `kept` with its place and the rest is read again;
    /// `es` is the first read's status, and the last read's is answered.
    Acad::ErrorStatus readKeepingGroups(AcDbObject* object, std::vector<Group>& groups,
                                        Acad::ErrorStatus es, std::vector<DxfKeptGroup>* kept);
    /// Gives each kept group its place among the groups the class writes,
    /// where the class read it (see the definition).
    void anchorKeptGroups(const AcDbObject* object, const std::vector<Group>& groups,
                          std::vector<DxfKeptGroup>& kept);
    /// Refuses a drawing without its required records or with an object
    /// whose owner cannot own it, naming the object's line.
    Acad::ErrorStatus checkStructure();
    /// Gives the drawing the header values the file sets, each one no
    /// drawing can hold taken as a new drawing has it and named in `lost`.
    void applyHeader();
    /// The items of checked groups.
    std::vector<OwnedDxfItem> itemsOf(const std::vector<Group>& groups);
    /// Hands the database what the file holds outside its objects and the
    /// host does not use: header variables and class records.
    void keepTheRest();
    /// Whether the CLASSES section read is one the host writes itself: its
    /// records those of registered classes of the host's own, as the host
    /// writes them, in the order of their DXF names.
    bool isHostsOwnClassSection() const;
    /// A unit set that the file's measurement names anyway keeps following
    /// the measurement.
    void followMeasurement();

    AcDbDatabase& db;
    std::string_view text;
    /// Where the next group's code line starts. After the first pass
    /// groupsOf reads each record's groups again from there, and the line
    /// count, which names no line after that pass, runs on.
    size_t position = 0;
    size_t lineNumber = 0;
    Group current{};
    /// The line of current's code.
    size_t currentLine = 0;
    bool pushedBack = false;
    /// The table or block the records being parsed stand in.
    std::string_view currentPlace;
    FilePages textPages = FilePages::kept;
    /// Where the text of the HEADER and CLASSES sections ends.
    size_t keptTextEnd = 0;
    /// Where the text the first pass gave back ends: only a mapped file's,
    /// which the objects pass reads again from the file.
    size_t passedTextEnd = 0;
    /// Where the text given back ends, 0 while none is.
    size_t givenBackEnd = 0;
    /// Where the record's text after it starts, and how many line breaks
    /// stand before that: lines are counted on from there.
    size_t givenBackTo = 0;
    size_t breaksBeforeGivenBack = 0;
    /// The line of the HEADER section's name; 0 before it is met.
    size_t headerLine = 0;
    /// The standard sections met so far, one bit each.
    unsigned sectionsMet = 0;
    /// The host's code page, and the one the file names.
    UINT hostCodePage = 0;
    UINT codePage = 0;
    std::map<std::string, std::vector<Group>, std::less<>> variables;
    std::vector<std::string> variableOrder;
    std::vector<std::vector<Group>> classRecords;
    std::map<std::wstring, SavedClass, std::less<>> classes;
    std::vector<Record, objectpool::HugePageAllocator<Record>> records;
    /// Every record type of the file, once.
    std::set<std::wstring, std::less<>> typeNames;
    std::wstring typeRoom;
    /// The type each spelling in the file gives, found once per spelling:
    /// the code page is the header's before any record.
    std::unordered_map<std::string_view, std::wstring_view> typeBySpelling;
    /// The groups of the record being read, room kept from record to record.
    std::vector<Group> scratch;
    /// The sorted groups of the record being read, room kept likewise.
    RecordGroups sorted;
    /// The named-object dictionary's handle, and the entries of it that
    /// leaveOutMadeRecords left out.
    AcDbHandle rootHandle;
    std::unordered_set<Adesk::UInt64> leftOutEntries;
    /// The handles of the records parsed so far: a bit for each handle
    /// below the size of nearHandles, a set of the others, so that a large
    /// file's check for a handle used twice takes little memory.
    std::vector<bool> nearHandles;
    std::unordered_set<Adesk::UInt64> farHandles;
    /// The built-in class of a record type and its subclass markers, by
    /// their bytes; looked up once per kind of record.
    std::unordered_map<std::string, AcRxClass*> builtInClasses;
    std::string builtInKey;
    /// Whether an object's class is built in, asked once per class.
    DxfBuiltInClasses builtInObjects;
    /// What the reader asks of an object's class, found once per class: a
    /// cast walks the class's parents, and the reader asks for every object.
    struct ClassKinds {
        bool proxy = false;
        bool entity = false;
        bool builtIn = false;
        bool table = false;
        bool record = false;
        bool block = false;
    };
    const ClassKinds& kindsOf(const AcDbObject* object);
    std::unordered_map<const AcRxClass*, ClassKinds> classKinds;
    /// One filer and item for every object, emptied before each.
    DxfMemoryFiler filer;
    OwnedDxfItem objectItem;
    /// The first group of each item in the filer, for the record being read.
    std::vector<size_t> itemStarts;
    bool objectsStarted = false;
    std::wstring failure;
    std::vector<std::wstring> lost;
    std::vector<RefusedObject> refused;
    LeftOutHandles leftOutRefused;
};
