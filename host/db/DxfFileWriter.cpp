// The DXF file, section by section.
#include "host/db/DxfFileWriter.h"

#include "host/db/AcDb2dPolyline.h"
#include "host/db/AcDb2dVertex.h"
#include "host/db/AcDb3dPolyline.h"
#include "host/db/AcDb3dPolylineVertex.h"
#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbLayerTableRecord.h"
#include "host/db/AcDbObjectIterator.h"
#include "host/db/AcDbProxyEntity.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/DxfFileText.h"
#include "host/db/DxfKeptData.h"
#include "host/db/DxfMadeRecords.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/HostFiling.h"
#include "host/db/OwnedDxfItem.h"
#include "host/db/ProxyContent.h"
#include "host/db/ProxyGraphics.h"
#include "host/db/SavedClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/win/CodePage.h"
#include "host/win/WinCrt.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace {

/// A group code's line as the file writes it: right-aligned in three
/// columns, then the line break.
struct CodeLine {
    // Eight bytes hold the longest tabled line, four digits and a line break. The bytes past
    // `length` stay zero; writeCodeLine copies them too, but does not count them.
    std::array<char, 8> text{};
    size_t length = 0;
};

// The lines of every code a drawing writes, made once, so that a group's
// code costs one append.
constexpr int kTabledCodes = 1072;
// Built at compile time and indexed by the code itself: entry 8 is two spaces, "8" and a line
// break with length 4, and entry 1071 is "1071" and a line break with length 5.
constexpr std::array<CodeLine, kTabledCodes> kCodeLines = [] {
    std::array<CodeLine, kTabledCodes> lines{};
    for (int code = 0; code < kTabledCodes; ++code) {
        std::array<char, 4> digits{};
        size_t count = 0;
        // The digits come lowest first, so 330 is held as 0, 3, 3. The test on `count` lets the
        // loop run once for code 0, which would otherwise get no digit.
        for (int rest = code; count == 0 || rest != 0; rest /= 10)
            digits[count++] = static_cast<char>('0' + rest % 10);
        CodeLine& line = lines[static_cast<size_t>(code)];
        for (size_t pad = count; pad < 3; ++pad)
            line.text[line.length++] = ' ';
        // Takes the digits back from the end, which puts the highest first again.
        while (count != 0)
            line.text[line.length++] = digits[--count];
        line.text[line.length++] = '\n';
    }
    return lines;
}();

constexpr std::string_view kVersion = "AC1015";
// The block whose entities go into the ENTITIES section instead of between its own BLOCK and end
// marker. blocks() compares the name without regard to case.
constexpr const ACHAR* kModelSpace = L"*Model_Space";
constexpr int kGroupName = 0;
constexpr int kGroupText = 1;
constexpr int kGroupSectionName = 2;
constexpr int kGroupVariable = 9;
constexpr short kGroupSubclass = 100;
constexpr short kGroupFlags = 70;
constexpr short kGroupAppName = 1001;
// The byte count of the proxy graphics comes in this group, ahead of the binary groups that hold
// the bytes.
constexpr int kGroupProxyGraphicsSize = 92;
constexpr int kGroupBinary = 310;
// The bytes of proxy graphics in one binary group, as the format writes them.
constexpr size_t kProxyGraphicsChunk = 127;
constexpr const ACHAR* kAcadApp = L"ACAD";
/// The format's tables that the host keeps as proxies (APPID only for a
/// drawing without registered applications of its own).
constexpr const ACHAR* kKeptTables[] = {L"VIEW", L"UCS", L"APPID", L"DIMSTYLE"};

/// The first of a DXF proxy's own groups with `code`, or null.
const OwnedDxfItem* keptGroup(const AcDbObject* object, short code) {
    // An object that is no proxy, or a proxy whose data is not in DXF form, answers null. The
    // pointer answered leads into the proxy's own list, so it lasts no longer than that list stays
    // unchanged.
    const ProxyContent* proxy = ProxyContent::of(object);
    if (proxy == nullptr || !proxy->dxfForm)
        return nullptr;
    // Where a code occurs more than once, the first occurrence counts.
    for (const OwnedDxfItem& item : proxy->dxfData)
        if (item.code == code)
            return &item;
    return nullptr;
}

// The record type must match exactly, case included; a host object or a proxy not in DXF form
// never matches.
bool isKeptRecordOfType(const AcDbObject* object, std::wstring_view recordType) {
    const ProxyContent* proxy = ProxyContent::of(object);
    return proxy != nullptr && proxy->dxfForm && proxy->savedClass.dxfName == recordType;
}

std::string integerText(Adesk::Int64 value) {
    return std::to_string(value);
}

/// The record type of an object: the DXF name of its class, or for a proxy
/// of DXF data the name it was read under.
std::wstring recordTypeOf(const AcDbObject* object) {
    if (const ProxyContent* proxy = ProxyContent::of(object); proxy != nullptr && proxy->dxfForm)
        return proxy->savedClass.dxfName;
    return dxfNameOf(object->isA());
}

/// The same without a copy where the name is kept: a proxy's (`proxy`, null
/// for another object), or a class's own DXF name; else made in `room`.
std::wstring_view recordTypeOf(const AcDbObject* object, const ProxyContent* proxy,
                               std::wstring& room) {
    // The view answered may lie in the proxy, in the class or in `room`. The caller must therefore
    // keep `room` alive and unchanged while it uses the view; objectRecord passes a member for
    // this, as the view stays in `record` during filing.
    if (proxy != nullptr && proxy->dxfForm)
        return proxy->savedClass.dxfName;
    if (const std::wstring_view name = object->isA()->dxfName(); !name.empty())
        return name;
    room = dxfNameOf(object->isA());
    return room;
}

// Names an object in the failure messages by its handle and record type, so that the user can find
// it in the drawing.
std::wstring objectLabel(const AcDbObject* object) {
    return L"object " + object->objectId().handle().asText() + L" (" + recordTypeOf(object) + L")";
}

} // namespace

namespace {

// The text handed to the sink at a time: small enough to stay in the
// processor's caches, so that a large file costs no memory of its size.
constexpr size_t kPieceSize = size_t{256} << 10;
// The longest line of a group code with its line break.
constexpr size_t kLongestLine = 16;

} // namespace

// The page starts as the system's ANSI page and is replaced when the kept DXF data names one; 0
// there means none was kept. The same member serves textGroup and $DWGCODEPAGE, so the file states
// the page its texts are written in.
DxfFileWriter::DxfFileWriter(AcDbDatabase& database)
    : db(database), codePage(GetACP()), filer(*this, &database) {
    // A drawing read from a file in another code page writes in that one.
    if (const UINT kept = DrawingFileAccess::keptDxfOf(db).codePage; kept != 0)
        codePage = kept;
}

// After the flush `used` is 0, so the room begins at the start of the buffer. A group longer than
// the buffer, such as a text of 300 KiB, makes it grow to that size. Pointers taken into the
// buffer earlier no longer hold, since the next text overwrites it and a resize can move it.
char* DxfFileWriter::roomAfterFlush(size_t count) {
    flush();
    if (text.size() < count)
        text.resize(std::max(count, kPieceSize));
    return text.data() + used;
}

// Hands on what has gathered, and calls the sink with no empty piece. The view points into the
// buffer that the next group overwrites, so the sink must use or copy the bytes before it returns.
void DxfFileWriter::flush() {
    if (used != 0)
        (*sink)(std::string_view(text.data(), used));
    used = 0;
}

namespace {

/// Writes the line of `code` at `at`, which has room for kLongestLine;
/// answers its end.
char* writeCodeLine(char* at, int code) {
    // Negative codes and codes from 1072 up have no entry in the table and are spelled digit by
    // digit below.
    if (code >= 0 && code < kTabledCodes) {
        // The whole of the line's room at once, a move of eight bytes.
        const CodeLine& line = kCodeLines[static_cast<size_t>(code)];
        // Copies eight bytes even where the line has four or five, as a fixed size is cheaper than
        // a counted copy. The surplus zeros lie past the end answered, and what is written next
        // covers them; the caller's room must still hold them.
        std::memcpy(at, line.text.data(), line.text.size());
        return at + line.length;
    }
    // Twelve characters are enough for an int of 32 bits, whose longest spelling, -2147483648, has
    // eleven. With the line break that is twelve, within kLongestLine.
    std::array<char, 12> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), code);
    const auto length = static_cast<size_t>(end - digits.data());
    // Pads to three columns as the table does: -1 has two characters and gets one space before it.
    if (length < 3)
        at = std::fill_n(at, 3 - length, ' ');
    at = std::copy(digits.data(), end, at);
    *at++ = '\n';
    return at;
}

// The room of a real's group: its code's line, the real and its line break.
constexpr size_t kRealGroupRoom = kLongestLine + dxf::kLongestReal + 1;

// The caller must have kRealGroupRoom at `at`, 16 + 32 + 1 = 49 characters; nothing is checked
// here. Answering the end lets pointGroups set several such groups side by side in one room.
char* writeRealGroup(char* at, int code, double value) {
    at = dxf::writeReal(writeCodeLine(at, code), value);
    *at++ = '\n';
    return at;
}

} // namespace

// The value goes out byte for byte, without encoding or escapes. It must already be in the file's
// code page and hold no line break, which would end the value early; text from the drawing goes
// through textGroup instead.
void DxfFileWriter::group(int code, std::string_view value) {
    char* at = writeCodeLine(room(kLongestLine + value.size() + 1), code);
    at = std::copy(value.begin(), value.end(), at);
    *at++ = '\n';
    wrote(at);
}

void DxfFileWriter::realGroup(int code, double value) {
    wrote(writeRealGroup(room(kRealGroupRoom), code, value));
}

// Tries the plain spelling straight in the buffer first, and falls back to encoding the whole
// value when a character needs more than its own byte. The room asked for at first counts one byte
// per character, which is enough for the plain run alone.
void DxfFileWriter::textGroup(int code, std::wstring_view value) {
    // The common text is plain, each character a byte, checked as written.
    char* const at = writeCodeLine(room(kLongestLine + value.size() + 1), code);
    // An empty value counts as plain, 0 == 0, and gives an empty value line.
    if (const size_t plain = dxf::writePlainRun(at, value); plain == value.size()) {
        at[plain] = '\n';
        wrote(at + plain + 1);
        return;
    }
    // Keeps just the code's line: `at` stands right after it, so the plain run already written is
    // given up and overwritten. This must come before the next call of room, which may flush the
    // buffer and would lose a line not yet counted.
    wrote(at);
    // The value is spelled from its start into `scratch`, because its length is known only
    // afterwards: one escape such as \U+0141 takes seven bytes for one character. The room is then
    // asked for by the true length.
    scratch.clear();
    dxf::appendText(scratch, value, codePage);
    char* const spelled = std::copy(scratch.begin(), scratch.end(), room(scratch.size() + 1));
    *spelled = '\n';
    wrote(spelled + 1);
}

// The number is spelled directly in the buffer, within kLongestNumber characters, so no string is
// built for it.
void DxfFileWriter::integerGroup(int code, Adesk::Int64 value) {
    char* at = writeCodeLine(room(kLongestLine + dxf::kLongestNumber + 1), code);
    at = dxf::writeInteger(at, value);
    *at++ = '\n';
    wrote(at);
}

void DxfFileWriter::handleGroup(int code, AcDbHandle handle) {
    char* at = writeCodeLine(room(kLongestLine + dxf::kLongestNumber + 1), code);
    at = dxf::writeHandle(at, handle);
    *at++ = '\n';
    wrote(at);
}

// Code 11 with three reals gives the groups 11, 21 and 31; a planar point gives 11 and 21 alone.
// `reals` must hold three values, or two when `planar` is set. A code that starts no point is
// refused before anything is written.
Acad::ErrorStatus DxfFileWriter::pointGroups(int code, const double* reals, bool planar) {
    // A point is its X group followed by Y and Z, ten codes apart.
    if (!isPointCode(code))
        return Acad::eInvalidDxfCode;
    const int axes = planar ? 2 : 3;
    // Room for three groups is taken at once, even for a planar point, so that no flush can come
    // between the axes and leave `at` pointing at text already handed on.
    char* at = room(3 * kRealGroupRoom);
    for (int axis = 0; axis < axes; ++axis)
        at = writeRealGroup(at, code + 10 * axis, reals[axis]);
    wrote(at);
    return Acad::eOk;
}

// Writes a value that is already sorted by type, the common end for kept items, made records and
// the rarer filed groups. A type without a spelling answers eInvalidDxfCode and writes nothing.
Acad::ErrorStatus DxfFileWriter::value(const GroupValue& value) {
    switch (value.type) {
    // A value of the handle type is held as text here and written as such; the four id types below
    // carry a real handle and are spelled from that.
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        textGroup(value.code, value.text);
        return Acad::eOk;
    case AcDb::kDwgBChunk:
        // `scratch` is shared with textGroup and proxyGraphics. It can be passed on as a view
        // because group copies it into the buffer and does not touch `scratch` itself.
        scratch.clear();
        dxf::appendBytes(scratch, value.bytes, value.byteCount);
        group(value.code, scratch);
        return Acad::eOk;
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId:
        handleGroup(value.code, value.handle);
        return Acad::eOk;
    case AcDb::kDwgReal:
        realGroup(value.code, value.reals[0]);
        return Acad::eOk;
    case AcDb::kDwg3Real:
        return pointGroups(value.code, value.reals, value.planar);
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgInt32:
    case AcDb::kDwgInt64:
    case AcDb::kDwgBool:
        integerGroup(value.code, value.integer);
        return Acad::eOk;
    case AcDb::kDwgNull:
    case AcDb::kDwgNotRecognized:
        break;
    }
    return Acad::eInvalidDxfCode;
}

// The bytes are passed by pointer, not copied, so the item has to stay unchanged until the call
// returns, which value() satisfies by writing at once.
Acad::ErrorStatus DxfFileWriter::item(const OwnedDxfItem& item) {
    GroupValue group;
    group.code = item.code;
    group.type = item.type();
    group.text = item.text;
    group.bytes = item.bytes.data();
    group.byteCount = item.bytes.size();
    group.handle = item.handle;
    group.reals = item.reals;
    group.integer = item.integer;
    group.planar = item.planar;
    return value(group);
}

// `code` is passed apart from `read.restype` because the two can differ: filedGroup replaces the
// handle's code in a DIMSTYLE record.
Acad::ErrorStatus DxfFileWriter::filedItem(const resbuf& read, int code, AcDb::DwgDataType type,
                                           bool planar) {
    // The kinds of nearly every group go to the text straight away.
    switch (type) {
    case AcDb::kDwgReal:
        realGroup(code, read.resval.rreal);
        return Acad::eOk;
    case AcDb::kDwg3Real:
        return pointGroups(code, read.resval.rpoint, planar);
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
        integerGroup(code, read.resval.rint);
        return Acad::eOk;
    case AcDb::kDwgText:
        // A null string is written as an empty value; building a view from a null pointer would be
        // undefined.
        textGroup(code, read.resval.rstring != nullptr ? std::wstring_view(read.resval.rstring)
                                                       : std::wstring_view());
        return Acad::eOk;
    default:
        break;
    }
    // What is left are mainly handles, ids, binary chunks and the wider integers, which go through
    // GroupValue.
    GroupValue group;
    group.code = code;
    group.type = type;
    group.planar = planar;
    switch (group.type) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        if (read.resval.rstring != nullptr)
            group.text = read.resval.rstring;
        break;
    case AcDb::kDwgBChunk:
        // Without a buffer the group keeps the defaults of GroupValue, and `clen` is not looked
        // at.
        if (read.resval.rbinary.buf != nullptr) {
            group.bytes = read.resval.rbinary.buf;
            group.byteCount = static_cast<size_t>(read.resval.rbinary.clen);
        }
        break;
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId: {
        // The result buffer holds an id as an ads_name, which is turned back into an object id
        // first and then into the handle the file gets.
        AcDbObjectId id;
        acdbGetObjectId(id, read.resval.rlname);
        group.handle = fileHandleOf(id);
        break;
    }
    case AcDb::kDwgReal:
        group.reals = &read.resval.rreal;
        break;
    case AcDb::kDwg3Real:
        group.reals = read.resval.rpoint;
        break;
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
        group.integer = read.resval.rint;
        break;
    // Each width is read from the union member that holds it: 16 bits from `rint`, 32 from
    // `rlong`, 64 from `mnInt64`. Reading another member would cut the value or take in bits that
    // were never set.
    case AcDb::kDwgInt32:
        group.integer = read.resval.rlong;
        break;
    case AcDb::kDwgInt64:
        group.integer = read.resval.mnInt64;
        break;
    case AcDb::kDwgNull:
    case AcDb::kDwgNotRecognized:
        break;
    }
    return value(group);
}

// Answers the object if it is among those to be saved and not yet written, else null. The section
// writers reach objects through ids held by tables, blocks and dictionaries, and this test keeps
// them from writing one twice or writing one that is not saved.
AcDbObject* DxfFileWriter::pending(AcDbObjectId id) const {
    AcDbObject* object = AcDbStub::objectOf(id.stub());
    return object != nullptr && unwritten.contains(object) ? object : nullptr;
}

// Gathers the pieces in one string, which is emptied first. After a failure it holds the part
// written up to then, not a complete file.
Acad::ErrorStatus DxfFileWriter::write(std::string& out) {
    out.clear();
    return write([&out](std::string_view piece) { out += piece; });
}

// `pieces` is held by pointer and only for the length of this call, so it need not outlive it.
Acad::ErrorStatus DxfFileWriter::write(const Sink& pieces) {
    sink = &pieces;
    text.resize(kPieceSize);
    used = 0;
    // The rest is flushed whether or not the sections succeeded. On a failure the sink has
    // therefore received the start of a file, and the caller must go by the status before keeping
    // it.
    const Acad::ErrorStatus es = writeSections();
    flush();
    sink = nullptr;
    return es;
}

// The preparation has a fixed order. makeMissingRecords fills `objects`, from which `unwritten` is
// set, and it gives out the handles that $HANDSEED in the header must lie beyond. As objectRecord
// takes each object out of `unwritten`, the OBJECTS section at the end can take what the sections
// before it left.
Acad::ErrorStatus DxfFileWriter::writeSections() {
    failure.clear();
    tableIndex = proxygraphics::TableIndex(db);
    makeMissingRecords();
    unwritten.reset(objects);

    if (Acad::ErrorStatus es = header(); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = classes(objects); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = tables(); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = blocks(); es != Acad::eOk)
        return es;

    group(kGroupName, "SECTION");
    group(kGroupSectionName, "OBJECTS");
    // The named objects dictionary comes first in OBJECTS, ahead of its place in the list of saved
    // objects.
    AcDbObject* namedObjects = pending(db.namedObjectsDictionaryId());
    if (namedObjects != nullptr)
        if (Acad::ErrorStatus es = objectRecord(namedObjects); es != Acad::eOk)
            return es;
    // The dictionaries made for the file, then the layouts they list.
    if (Acad::ErrorStatus es = madeRecords(db.namedObjectsDictionaryId().handle(), kDxfDictionary);
        es != Acad::eOk)
        return es;
    // Goes through the made dictionaries by handle and writes the layouts each one owns. A
    // dictionary that owns none, such as the one made for groups, writes nothing here.
    for (const MadeRecord& record : made)
        if (record.type == kDxfDictionary)
            if (Acad::ErrorStatus es = madeRecords(record.handle, kDxfLayout); es != Acad::eOk)
                return es;
    // Writes the remaining objects in the order of the saved list. Kept records that belong to
    // TABLES or BLOCKS are left out even if no section took them, as they would stand in the wrong
    // section here.
    for (AcDbObject* object : objects)
        if (unwritten.contains(object) && !isSectionRecord(object))
            if (Acad::ErrorStatus es = objectRecord(object); es != Acad::eOk)
                return es;
    group(kGroupName, "ENDSEC");
    group(kGroupName, "EOF");
    return Acad::eOk;
}

// The facts are worked out from the first object met of a class and then used for every other
// object of it. A fact added here must therefore depend on the class alone, never on the state of
// one object.
const DxfFileWriter::ClassFacts& DxfFileWriter::factsOf(const AcDbObject* object) {
    const AcRxClass* aClass = object->isA();
    auto known = classFacts.find(aClass);
    if (known != classFacts.end())
        return known->second;
    ClassFacts facts;
    facts.entity = AcDbEntity::cast(object) != nullptr;
    facts.proxy = ProxyContent::of(object) != nullptr;
    facts.proxyEntity = AcDbProxyEntity::cast(object) != nullptr;
    facts.polyline =
        AcDb3dPolyline::cast(object) != nullptr || AcDb2dPolyline::cast(object) != nullptr;
    // The cast is needed only for entities; for another object the first operand is false and
    // isDrawnForOthers is not asked.
    facts.drawnForOthers =
        facts.entity && proxygraphics::isDrawnForOthers(AcDbEntity::cast(object), builtInClasses);
    return classFacts.emplace(aClass, facts).first->second;
}

// Sorts the proxies in DXF form for look-up: tables by the name in their group 2, other records by
// the handle of their owner. Within an owner they keep the order of the saved list, which is the
// order they are written in.
void DxfFileWriter::indexKeptRecords() {
    keptTables.clear();
    keptOwned.clear();
    for (AcDbObject* object : objects) {
        const ProxyContent* proxy = proxyOf(object);
        if (proxy == nullptr || !proxy->dxfForm)
            continue;
        // A table does not go into `keptOwned`, and one without a name group is indexed nowhere.
        // Where two tables bear the same name, emplace keeps the first.
        if (proxy->savedClass.dxfName != kDxfTableRecord)
            keptOwned[object->ownerId().handle().asUInt64()].push_back(object);
        else if (const OwnedDxfItem* name = keptGroup(object, kGroupSectionName))
            keptTables.emplace(name->text, object);
    }
    // The blocks renamed since their BLOCK record was read: the name it
    // holds, and the block's name now.
    renamedBlocks.clear();
    // Say a BLOCK record was read as DOOR and its block is now called GATE: the map gets DOOR with
    // GATE, and renamedBlockName then replaces DOOR in kept BLOCK, INSERT and DIMENSION records.
    // The comparison heeds case, so a change of case alone counts as a new name.
    for (const AcDbObject* object : objects)
        if (const ProxyContent* proxy = proxyOf(object);
            proxy != nullptr && proxy->dxfForm && proxy->savedClass.dxfName == kDxfBlockBegin)
            if (const OwnedDxfItem* read = keptGroup(object, kGroupSectionName))
                if (const ACHAR* name = AcDbSymbolTable::recordNameOf(object->ownerId());
                    name != nullptr && read->text != name)
                    renamedBlocks.emplace(read->text, name);
}

// Adds a record to `made` under the next handle and answers that handle. Callers keep the handle,
// not a reference, since adding further records can move the earlier ones.
AcDbHandle DxfFileWriter::makeRecord(const ACHAR* recordType, AcDbHandle owner,
                                     std::vector<OwnedDxfItem> items) {
    // A reader knows the made records as the run of consecutive handles of
    // made kinds that ends the file. The drawing's own record of such a kind
    // right below the seed would join that run and be left out on reading,
    // so the made records then start a handle further on.
    if (made.empty() && !nextHandle.isNull() &&
        dxfmade::couldBeTakenAsMade(db, AcDbHandle(nextHandle.asUInt64() - 1)))
        nextHandle = AcDbHandle(nextHandle.asUInt64() + 1);
    // With a seed of 50 (hexadecimal) three made records get 50, 51 and 52, and the header writes
    // 53 as $HANDSEED. If the drawing's record 4F could be taken as made, they get 51 to 53 and
    // the seed becomes 54.
    made.push_back({recordType, nextHandle, owner, std::move(items)});
    nextHandle = AcDbHandle(nextHandle.asUInt64() + 1);
    return made.back().handle;
}

// Works out which records the file needs beyond the drawing's objects: registered applications,
// tables, block markers, dictionaries and layouts. They live in `made` alone and the database is
// not changed.
void DxfFileWriter::makeMissingRecords() {
    objects = DrawingFileAccess::savedObjects(db);
    // The index comes first, since the questions below whether a table or block marker is kept are
    // answered from it.
    indexKeptRecords();
    made.clear();
    madeTables.clear();
    // Made records take handles from the drawing's seed upward, so they do not meet those of its
    // own objects.
    nextHandle = db.handseed();

    // The applications the APPID table must name: ACAD, and every one that
    // names extended data, in the order they are met.
    const auto named = [](const std::vector<std::wstring>& names, const std::wstring& name) {
        // Names are compared without case, so an application registered as "acad" satisfies the
        // need for ACAD.
        return std::any_of(names.begin(), names.end(), [&name](const std::wstring& known) {
            return compareNoCase(known.c_str(), name.c_str()) == 0;
        });
    };
    std::vector<std::wstring> registered;
    AcDbHandle appTable;
    // The registered names come from the host's own table if the drawing has one, else from a kept
    // APPID table. In both cases `appTable` gets the handle that owns the missing applications;
    // with neither table it stays null until one is made below.
    const auto* hostApps = AcDbSymbolTable::cast(AcDbStub::objectOf(db.regAppTableId().stub()));
    if (hostApps != nullptr) {
        appTable = db.regAppTableId().handle();
        for (AcDbObjectId recordId : DrawingFileAccess::recordsOf(hostApps))
            if (const ACHAR* name = AcDbSymbolTable::recordNameOf(recordId))
                registered.push_back(name);
    } else if (const auto kept = keptTables.find(L"APPID"); kept != keptTables.end()) {
        appTable = kept->second->objectId().handle();
        for (const AcDbObject* record : keptOwned[appTable.asUInt64()])
            if (const OwnedDxfItem* name = keptGroup(record, kGroupSectionName))
                registered.push_back(name->text);
    }
    std::vector<std::wstring> missingApps;
    const auto need = [&](const std::wstring& name) {
        // A name goes in once, however many objects carry extended data under it.
        if (!named(registered, name) && !named(missingApps, name))
            missingApps.push_back(name);
    };
    need(kAcadApp);
    // In extended data an application name opens its section with code 1001, so looking at these
    // items finds each name in use.
    for (const AcDbObject* object : objects)
        for (const OwnedDxfItem& item : DrawingFileAccess::xdataOf(object))
            if (item.code == kGroupAppName)
                need(item.text);

    for (const ACHAR* kind : kKeptTables) {
        const bool apps = compareNoCase(kind, L"APPID") == 0;
        // A table read from the file stays as it is. APPID is also skipped when the host has its
        // own table, which tables() writes as a host table.
        if (keptTables.count(kind) != 0 || (apps && hostApps != nullptr))
            continue;
        // The entry count is known by now, because the missing applications were gathered before
        // this loop. A made APPID table holds just these, so their number is the whole count; the
        // other made tables are empty and get 0.
        const AcDbHandle table = makeRecord(
            kDxfTableRecord, AcDbHandle(),
            dxfmade::table(kind, apps ? static_cast<Adesk::Int64>(missingApps.size()) : 0));
        madeTables.emplace(kind, table);
        if (apps)
            appTable = table;
    }
    // Comes after the loop over the tables, as a made APPID table has no handle to serve as owner
    // before then.
    for (const std::wstring& app : missingApps)
        makeRecord(L"APPID", appTable, dxfmade::application(app));

    const auto* blockTable = AcDbSymbolTable::cast(AcDbStub::objectOf(db.blockTableId().stub()));
    if (blockTable == nullptr)
        return;
    // The blocks passed over here are the same that blocks() passes over, so each block written
    // there has a kept or a made record for both of its markers.
    for (AcDbObjectId blockId : DrawingFileAccess::recordsOf(blockTable)) {
        const AcDbObject* block = AcDbStub::objectOf(blockId.stub());
        const ACHAR* name = AcDbSymbolTable::recordNameOf(blockId);
        if (block == nullptr || block->isErased() || name == nullptr)
            continue;
        if (keptRecordOf(blockId, kDxfBlockBegin) == nullptr)
            makeRecord(kDxfBlockBegin, blockId.handle(), dxfmade::blockBegin(name));
        if (keptRecordOf(blockId, kDxfBlockEnd) == nullptr)
            makeRecord(kDxfBlockEnd, blockId.handle(), dxfmade::blockEnd());
    }
    makeLayouts();
}

// Makes the group and layout dictionaries where the named objects dictionary lacks them. Since
// that dictionary must not change, its additional entries are gathered in `rootEntries`, which
// objectRecord appends to its record.
void DxfFileWriter::makeLayouts() {
    rootEntries.clear();
    const AcDbObjectId rootId = db.namedObjectsDictionaryId();
    const auto* root = AcDbDictionary::cast(AcDbStub::objectOf(rootId.stub()));
    if (root == nullptr)
        return;
    bool hasGroups = false;
    bool hasLayouts = false;
    // The dictionary is asked within read access, and the answers are carried out in two flags so
    // that making the records needs no open object.
    DrawingFileAccess::withReadAccess(root, [&] {
        hasGroups = root->has(kGroupDictionary);
        hasLayouts = root->has(kLayoutDictionary);
        return Acad::eOk;
    });
    const std::vector<OwnedDxfItem> dictionary = dxfmade::dictionary();
    const auto addEntry = [](std::vector<OwnedDxfItem>& items, std::wstring_view key,
                             AcDbHandle object) {
        for (OwnedDxfItem& item : dxfmade::entry(key, object))
            items.push_back(std::move(item));
    };
    // The entry in the root and the owner in the made record name each other: the entry holds the
    // new handle, the record holds the root's.
    if (!hasGroups)
        addEntry(rootEntries, kGroupDictionary,
                 makeRecord(kDxfDictionary, rootId.handle(), dictionary));
    // A drawing that has a layout dictionary keeps its own layouts, and none are made.
    if (hasLayouts)
        return;
    const AcDbHandle layouts = makeRecord(kDxfDictionary, rootId.handle(), dictionary);
    addEntry(rootEntries, kLayoutDictionary, layouts);
    // Model space's layout, then paper space's, each for its block.
    const std::pair<const ACHAR*, const ACHAR*> spaces[] = {{L"*Model_Space", L"Model"},
                                                            {L"*Paper_Space", L"Layout1"}};
    int tab = 0;
    for (const auto& [block, name] : spaces) {
        // A block the drawing lacks gets no layout and uses up no tab number. With both present,
        // Model is tab 0 and Layout1 tab 1.
        const AcDbObjectId blockId = AcDbSymbolTable::lookUpRecord(db.blockTableId(), block);
        if (blockId.isNull())
            continue;
        const AcDbHandle layout =
            makeRecord(kDxfLayout, layouts, dxfmade::layout(name, blockId.handle(), tab++));
        // The dictionary is looked up again by its handle, because makeRecord has just added to
        // `made` and a reference from before the call might no longer hold.
        for (MadeRecord& record : made)
            if (record.handle == layouts)
                addEntry(record.items, name, layout);
    }
}

// Counts the APPID records made for a table, by which its own entry count falls short. For a table
// that owns none it is 0, and objectRecord then leaves the count alone.
int DxfFileWriter::madeRecordCount(AcDbHandle owner) const {
    return static_cast<int>(std::count_if(made.begin(), made.end(), [owner](const MadeRecord& r) {
        return r.owner == owner && r.type == L"APPID";
    }));
}

// Writes the made records of one owner and type in the order they were made, each with type,
// handle and owner before its own items. Finding none is no failure, so callers need not ask
// first.
Acad::ErrorStatus DxfFileWriter::madeRecords(AcDbHandle owner, std::wstring_view recordType) {
    for (const MadeRecord& record : made) {
        if (record.owner != owner || record.type != recordType)
            continue;
        textGroup(kGroupName, record.type);
        group(AcDb::kDxfHandle, dxf::formatHandle(record.handle));
        group(AcDb::kDxfSoftPointerId, dxf::formatHandle(record.owner));
        for (const OwnedDxfItem& value : record.items)
            if (Acad::ErrorStatus es = item(value); es != Acad::eOk)
                return es;
    }
    return Acad::eOk;
}

// Writes a table that exists only in `made`. Its head is spelled here, with the null handle as
// owner, because a table names its kind in group 2 right after TABLE, unlike the records
// madeRecords writes.
Acad::ErrorStatus DxfFileWriter::madeTable(std::string_view kind, AcDbHandle table) {
    group(kGroupName, "TABLE");
    group(kGroupSectionName, kind);
    group(AcDb::kDxfHandle, dxf::formatHandle(table));
    group(AcDb::kDxfSoftPointerId, "0");
    // The table's name is among its items but already stands in the head, so it is left out here;
    // a second group 2 would repeat it.
    for (const MadeRecord& record : made)
        if (record.handle == table)
            for (const OwnedDxfItem& value : record.items)
                if (value.code != kGroupSectionName)
                    if (Acad::ErrorStatus es = item(value); es != Acad::eOk)
                        return es;
    if (Acad::ErrorStatus es = madeRecords(table, L"APPID"); es != Acad::eOk)
        return es;
    group(kGroupName, "ENDTAB");
    return Acad::eOk;
}

// Answers the first kept record of that type under the owner, whether or not it has been written,
// or null when there is none.
AcDbObject* DxfFileWriter::keptRecordOf(AcDbObjectId owner, std::wstring_view recordType) const {
    const auto owned = keptOwned.find(owner.handle().asUInt64());
    if (owned == keptOwned.end())
        return nullptr;
    for (AcDbObject* record : owned->second)
        if (isKeptRecordOfType(record, recordType))
            return record;
    return nullptr;
}

// Tells the kept records whose place is in TABLES or BLOCKS: tables, block markers, and any DXF
// proxy owned by a kept table. writeSections uses it to keep them out of OBJECTS.
bool DxfFileWriter::isSectionRecord(const AcDbObject* object) const {
    if (isKeptRecordOfType(object, kDxfTableRecord) || isKeptRecordOfType(object, kDxfBlockBegin) ||
        isKeptRecordOfType(object, kDxfBlockEnd))
        return true;
    const ProxyContent* proxy = ProxyContent::of(object);
    return proxy != nullptr && proxy->dxfForm &&
           isKeptRecordOfType(AcDbStub::objectOf(object->ownerId().stub()), kDxfTableRecord);
}

// Writes the variables the host itself holds, then those kept from the file the drawing came from.
// A current layer or text style whose name cannot be found is left out rather than written empty.
Acad::ErrorStatus DxfFileWriter::header() {
    group(kGroupName, "SECTION");
    group(kGroupSectionName, "HEADER");
    const auto variable = [this](std::string_view name) { group(kGroupVariable, name); };
    const auto point = [this](const AcGePoint3d& p) {
        realGroup(10, p.x);
        realGroup(20, p.y);
        realGroup(30, p.z);
    };
    variable("$ACADVER");
    group(kGroupText, kVersion);
    variable("$DWGCODEPAGE");
    group(3, dxf::codePageName(codePage));
    variable("$HANDSEED");
    // The handle after the last made record, not the drawing's own seed; otherwise a reader could
    // give out handles that made records already use.
    group(5, dxf::formatHandle(nextHandle));
    if (const ACHAR* layer = AcDbSymbolTable::recordNameOf(db.clayer()); layer != nullptr) {
        variable("$CLAYER");
        textGroup(8, layer);
    }
    if (const ACHAR* style = AcDbSymbolTable::recordNameOf(db.textstyle()); style != nullptr) {
        variable("$TEXTSTYLE");
        textGroup(7, style);
    }
    variable("$ORTHOMODE");
    group(70, integerText(db.orthomode() ? 1 : 0));
    variable("$TILEMODE");
    group(70, integerText(db.tilemode() ? 1 : 0));
    variable("$MEASUREMENT");
    group(70, integerText(db.measurement()));
    variable("$ISOLINES");
    group(70, integerText(db.isolines()));
    variable("$UCSORG");
    point(db.ucsorg());
    const AcGeVector3d xAxis = db.ucsxdir();
    const AcGeVector3d yAxis = db.ucsydir();
    variable("$UCSXDIR");
    point({xAxis.x, xAxis.y, xAxis.z});
    variable("$UCSYDIR");
    point({yAxis.x, yAxis.y, yAxis.z});
    // The drawing's unit, unless it has none or its file gave a value the
    // host does not know, which is written back as it was among the kept.
    const DxfKeptData& kept = DrawingFileAccess::keptDxfOf(db);
    // A kept $INSUNITS is written by the loop below, so writing it here as well would put the
    // variable in the header twice.
    if (db.insunitsNaming() != AcDbDatabase::UnitsNaming::none &&
        std::none_of(kept.headerVariables.begin(), kept.headerVariables.end(),
                     [](const DxfHeaderVariable& v) { return v.name == "$INSUNITS"; })) {
        variable("$INSUNITS");
        group(70, integerText(db.insunits()));
    }
    for (const DxfHeaderVariable& keptVariable : kept.headerVariables) {
        variable(keptVariable.name);
        for (const OwnedDxfItem& value : keptVariable.items)
            if (Acad::ErrorStatus es = item(value); es != Acad::eOk) {
                // The name is widened character by character for the message, without going
                // through the code page.
                failure = L"header variable " +
                          std::wstring(keptVariable.name.begin(), keptVariable.name.end()) +
                          L" cannot be written";
                return es;
            }
    }
    group(kGroupName, "ENDSEC");
    return Acad::eOk;
}

// Writes kept CLASS records first and then those the saved objects need. `written` holds the DXF
// names already used and joins the two passes, so that no DXF name is declared twice.
Acad::ErrorStatus DxfFileWriter::classes(const std::vector<AcDbObject*>& saved) {
    group(kGroupName, "SECTION");
    group(kGroupSectionName, "CLASSES");
    // The records of the file the drawing came from first, as they were,
    // whether or not the drawing has objects of them; a record that names
    // one of the host's built-in classes is dropped, as the host writes none.
    std::set<std::wstring> written;
    for (const std::vector<OwnedDxfItem>& record : DrawingFileAccess::keptDxfOf(db).classRecords) {
        // Answers the text of the first group with this code, or an empty text if the record has
        // none. Group 1 holds the DXF name and group 2 the class name.
        const auto textOf = [&record](short code) {
            const auto found =
                std::find_if(record.begin(), record.end(),
                             [code](const OwnedDxfItem& i) { return i.code == code; });
            return found != record.end() ? found->text : std::wstring();
        };
        const std::wstring dxfName = textOf(1);
        const std::wstring className = textOf(2);
        // Without a DXF name nothing could refer to the record, and for a repeated name the first
        // record stands.
        if (dxfName.empty() || written.count(dxfName) != 0 ||
            isDxfBuiltInClass(AcRxClass::cast(acrxClassDictionary->at(className.c_str()))))
            continue;
        written.insert(dxfName);
        group(kGroupName, "CLASS");
        for (const OwnedDxfItem& value : record)
            if (Acad::ErrorStatus es = item(value); es != Acad::eOk) {
                failure = L"class " + dxfName + L" cannot be written";
                return es;
            }
    }
    // Then one record per class of the drawing's objects that is not yet
    // named, in the order of the DXF names, so the section does not depend
    // on which object came first.
    std::map<std::wstring, SavedClass> records;
    for (const AcDbObject* object : saved) {
        // A proxy is declared under the class it was saved from, not the host's proxy class. One
        // without DXF form or without a class name gets no record.
        if (const ProxyContent* proxy = proxyOf(object)) {
            if (proxy->dxfForm && !proxy->savedClass.name.empty())
                records.emplace(proxy->savedClass.dxfName, proxy->savedClass);
            continue;
        }
        const AcRxClass* aClass = object->isA();
        if (builtInClasses.contains(aClass))
            continue;
        SavedClass record = SavedClass::of(aClass);
        // The map keeps the first entry for a DXF name, so many objects of one class give one
        // record.
        records.emplace(record.dxfName, record);
    }
    for (const auto& [dxfName, record] : records) {
        if (written.count(dxfName) != 0)
            continue;
        group(kGroupName, "CLASS");
        textGroup(1, dxfName);
        textGroup(2, record.name);
        textGroup(3, record.appName);
        group(90, integerText(record.proxyFlags));
        group(280, "0");
        group(281, record.isEntity ? "1" : "0");
    }
    group(kGroupName, "ENDSEC");
    return Acad::eOk;
}

// Goes through the format's tables in their fixed order. For each name it takes the host's table
// if it is still to be written, else one kept from the file, else one made; a name with none of
// these is left out.
Acad::ErrorStatus DxfFileWriter::tables() {
    const DrawingRoots roots = DrawingFileAccess::rootsOf(db);
    group(kGroupName, "SECTION");
    group(kGroupSectionName, "TABLES");
    for (std::string_view name : dxfTableOrder()) {
        const auto hostKind =
            std::find_if(dxfTableKinds().begin(), dxfTableKinds().end(),
                         [name](const DxfTableKind& k) { return k.name == name; });
        // `root` is a pointer to member that picks this table's id out of the drawing's roots.
        // pending answers null for a table that is not saved, which leads to the kept and made
        // tables.
        const auto* table = hostKind == dxfTableKinds().end()
                                ? nullptr
                                : AcDbSymbolTable::cast(pending(roots.*hostKind->root));
        if (table == nullptr) {
            // A table the host does not keep, or the APPID table of a
            // drawing that registered no application.
            const std::wstring kind(name.begin(), name.end());
            if (const auto kept = keptTables.find(kind); kept != keptTables.end()) {
                if (Acad::ErrorStatus es = keptTable(kept->second, name); es != Acad::eOk)
                    return es;
            } else if (const auto table = madeTables.find(kind); table != madeTables.end()) {
                if (Acad::ErrorStatus es = madeTable(name, table->second); es != Acad::eOk)
                    return es;
            }
            continue;
        }
        // The count of made applications goes in with the table's head, as the entry count is
        // written before the records it covers. The const is cast away because objectRecord takes
        // a plain pointer for any object.
        if (Acad::ErrorStatus es = objectRecord(const_cast<AcDbSymbolTable*>(table), name,
                                                madeRecordCount(table->objectId().handle()));
            es != Acad::eOk)
            return es;
        for (AcDbObjectId recordId : DrawingFileAccess::recordsOf(table))
            if (AcDbObject* record = pending(recordId))
                if (Acad::ErrorStatus es = objectRecord(record); es != Acad::eOk)
                    return es;
        // Made applications follow the table's own records and stand before ENDTAB; for other
        // tables this writes nothing.
        if (Acad::ErrorStatus es = madeRecords(table->objectId().handle(), L"APPID");
            es != Acad::eOk)
            return es;
        group(kGroupName, "ENDTAB");
    }
    // The tables of other names that a file brought, after the format's own.
    for (const auto& [name, table] : keptTables)
        if (unwritten.contains(table))
            if (Acad::ErrorStatus es = keptTable(table, dxf::encodeText(name, codePage));
                es != Acad::eOk)
                return es;
    group(kGroupName, "ENDSEC");
    return Acad::eOk;
}

// Writes a table kept as a proxy: its head, the kept records it owns, the made applications that
// belong to it, and ENDTAB. The records are found through `keptOwned`, since a proxy offers no
// list of records as a host table does.
Acad::ErrorStatus DxfFileWriter::keptTable(AcDbObject* table, std::string_view kind) {
    if (Acad::ErrorStatus es =
            objectRecord(table, kind, madeRecordCount(table->objectId().handle()));
        es != Acad::eOk)
        return es;
    if (const auto owned = keptOwned.find(table->objectId().handle().asUInt64());
        owned != keptOwned.end())
        for (AcDbObject* record : owned->second)
            if (unwritten.contains(record))
                if (Acad::ErrorStatus es = objectRecord(record); es != Acad::eOk)
                    return es;
    if (Acad::ErrorStatus es = madeRecords(table->objectId().handle(), L"APPID"); es != Acad::eOk)
        return es;
    group(kGroupName, "ENDTAB");
    return Acad::eOk;
}

// A block's marker comes from the file if it was kept there, else from `made`. makeMissingRecords
// makes one exactly where keptRecordOf finds none, so one of the two ways always has it.
Acad::ErrorStatus DxfFileWriter::blockMarker(AcDbObjectId block, const ACHAR* recordType) {
    if (AcDbObject* kept = keptRecordOf(block, recordType))
        return objectRecord(kept);
    return madeRecords(block.handle(), recordType);
}

// Writes the BLOCKS section and then ENTITIES, since the second holds the contents of a block met
// in the first.
Acad::ErrorStatus DxfFileWriter::blocks() {
    const auto* blockTable = AcDbSymbolTable::cast(AcDbStub::objectOf(db.blockTableId().stub()));
    const std::vector<AcDbObjectId> none;
    // Refers to the table's own list or to `none`, which therefore has to be declared outside this
    // expression.
    const std::vector<AcDbObjectId>& blockIds =
        blockTable != nullptr ? DrawingFileAccess::recordsOf(blockTable) : none;
    AcDbObject* modelSpace = nullptr;

    group(kGroupName, "SECTION");
    group(kGroupSectionName, "BLOCKS");
    for (AcDbObjectId blockId : blockIds) {
        AcDbObject* block = AcDbStub::objectOf(blockId.stub());
        const ACHAR* name = AcDbSymbolTable::recordNameOf(blockId);
        if (block == nullptr || block->isErased() || name == nullptr)
            continue;
        if (Acad::ErrorStatus es = blockMarker(blockId, kDxfBlockBegin); es != Acad::eOk)
            return es;
        // Model space gets its two markers with nothing between them; its entities are put off to
        // the ENTITIES section.
        if (compareNoCase(name, kModelSpace) == 0)
            modelSpace = block;
        else if (Acad::ErrorStatus es = entitiesOf(block); es != Acad::eOk)
            return es;
        if (Acad::ErrorStatus es = blockMarker(blockId, kDxfBlockEnd); es != Acad::eOk)
            return es;
    }
    group(kGroupName, "ENDSEC");

    group(kGroupName, "SECTION");
    group(kGroupSectionName, "ENTITIES");
    if (modelSpace != nullptr)
        if (Acad::ErrorStatus es = entitiesOf(modelSpace); es != Acad::eOk)
            return es;
    group(kGroupName, "ENDSEC");
    return Acad::eOk;
}

// An object that is no block table record has no entities and counts as done. Entities already
// written or not saved are passed over.
Acad::ErrorStatus DxfFileWriter::entitiesOf(AcDbObject* block) {
    const auto* record = AcDbBlockTableRecord::cast(block);
    if (record == nullptr)
        return Acad::eOk;
    for (AcDbObjectId entityId : DrawingFileAccess::entitiesOf(record))
        if (AcDbObject* entity = pending(entityId))
            if (Acad::ErrorStatus es = entityRecord(entity); es != Acad::eOk)
                return es;
    return Acad::eOk;
}

// Writes an entity and, if it is a proxy, the kept entities it owns, calling itself for them in
// case they own others. Host polylines do not need this: objectRecord writes their vertices.
Acad::ErrorStatus DxfFileWriter::entityRecord(AcDbObject* entity) {
    if (Acad::ErrorStatus es = objectRecord(entity); es != Acad::eOk)
        return es;
    if (!factsOf(entity).proxyEntity)
        return Acad::eOk;
    const auto owned = keptOwned.find(entity->objectId().handle().asUInt64());
    if (owned == keptOwned.end())
        return Acad::eOk;
    // The vertices or attributes follow the record that owns them, and the
    // SEQEND that closes them comes last, whatever its handle.
    std::vector<AcDbObject*> following;
    // Takes entities alone. Other kept objects under the same owner stay in `unwritten` and are
    // left for the OBJECTS section.
    for (AcDbObject* kept : owned->second)
        if (AcDbEntity::cast(kept) != nullptr && unwritten.contains(kept))
            following.push_back(kept);
    // The partition is stable, so VERTEX, SEQEND, VERTEX becomes VERTEX, VERTEX, SEQEND with the
    // vertices in their former order.
    std::stable_partition(following.begin(), following.end(), [](const AcDbObject* kept) {
        return !isKeptRecordOfType(kept, L"SEQEND");
    });
    for (AcDbObject* kept : following)
        if (Acad::ErrorStatus es = entityRecord(kept); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

// Writes one whole record. The object files itself through `filer`, which either writes a group
// directly or passes it to filedGroup; both go by the state set up in `record`. Around this come
// proxy graphics, kept groups, additional dictionary entries, extended data and the vertices of a
// polyline.
Acad::ErrorStatus DxfFileWriter::objectRecord(AcDbObject* object, std::string_view tableKind,
                                              int addedEntries) {
    // Taken out before it is written, so that no later section or nested call picks the object up
    // again.
    unwritten.erase(object);
    filer.clear();
    const ClassFacts& facts = factsOf(object);
    auto* entity = facts.entity ? static_cast<AcDbEntity*>(object) : nullptr;
    const bool drawnForOthers = facts.drawnForOthers;
    const ProxyContent* proxy = facts.proxy ? ProxyContent::of(object) : nullptr;
    const std::wstring_view recordType = recordTypeOf(object, proxy, recordTypeRoom);
    if (tableKind.empty()) {
        textGroup(kGroupName, recordType);
    } else {
        group(kGroupName, "TABLE");
        group(kGroupSectionName, tableKind);
    }
    // From here until dxfOut returns, `record` is what filedGroup, keptUpTo and subclassMarker
    // share. There is just one, so a second record must not be started while an object is filing.
    record.object = object;
    record.recordType = recordType;
    record.tableKind = tableKind;
    record.addedEntries = addedEntries;
    record.first = true;
    // Starts false so that the first group passes through filedGroup, which adds reactors and
    // extension dictionary after the handle. settleRecord decides about the groups that follow.
    record.straight = false;
    // A proxy table files its name from its own data as a group 2, but the name already stands in
    // the head written above.
    record.nameToSkip = !tableKind.empty() && proxy != nullptr;
    record.inEntityPart = false;
    record.graphics.clear();
    const DxfKeptData& keptData = DrawingFileAccess::keptDxfOf(db);
    const auto keptGroups = keptData.objectGroups.find(object->objectId().handle().asUInt64());
    // An empty list counts as no list, which lets the record go the straight way.
    record.kept = keptGroups != keptData.objectGroups.end() && !keptGroups->second.empty()
                      ? &keptGroups->second
                      : nullptr;
    record.nextKept = 0;
    record.filed = 0;
    // The drawing first: an entity that brings itself up to date while it
    // draws then files what it draws. The object's groups become the
    // record's text as it files them (filedGroup).
    const Acad::ErrorStatus es = DrawingFileAccess::withReadAccess(object, [&] {
        if (drawnForOthers)
            proxygraphics::of(entity, proxygraphics::Form::dxf, tableIndex, record.graphics);
        return object->dxfOut(&filer);
    });
    if (es != Acad::eOk) {
        // filedGroup has already named the exact group if the failure arose there; that message is
        // kept, and the general one serves for failures of the object itself.
        if (failure.empty())
            failure = objectLabel(object) + L": " + acadErrorStatusMeaning(es);
        return es;
    }
    // The groups are already in the text by now, so a real that is not finite can be met only by
    // failing the save.
    if (filer.wroteNonFinite()) {
        failure = refusedSaveMessage(nonFiniteFault(object));
        return Acad::eInvalidInput;
    }
    // Graphics are otherwise written when the marker after AcDbEntity arrives. If no marker
    // followed, they are still due here.
    if (record.inEntityPart)
        proxyGraphics(record.graphics);
    // The largest position there is, so that every kept group not yet written comes out, including
    // those that stood after the last group the object files.
    if (Acad::ErrorStatus keptStatus = keptUpTo(static_cast<size_t>(-1)); keptStatus != Acad::eOk) {
        failure = objectLabel(object) + L": a kept group cannot be written";
        return keptStatus;
    }
    if (object->objectId() == db.namedObjectsDictionaryId())
        for (const OwnedDxfItem& entry : rootEntries)
            if (Acad::ErrorStatus itemStatus = item(entry); itemStatus != Acad::eOk)
                return itemStatus;
    // Extended data ends a record in DXF, so it follows the object's groups and the kept ones.
    for (const OwnedDxfItem& xdataItem : DrawingFileAccess::xdataOf(object))
        if (Acad::ErrorStatus itemStatus = item(xdataItem); itemStatus != Acad::eOk) {
            failure = objectLabel(object) + L": extended data cannot be written";
            return itemStatus;
        }
    if (facts.polyline)
        polylineVertices(object);
    return Acad::eOk;
}

// Writes the kept groups due before the filed group numbered `position`, and notes their codes in
// `keptBefore`. If a kept group of code 62 has position 3, it is written when the fourth group
// arrives, and filedGroup drops that fourth group if its code is 62 too. The list must be in order
// of position, as the loop stops at the first that is not yet due.
Acad::ErrorStatus DxfFileWriter::keptUpTo(size_t position) {
    // A class keeps the file's value of a group it writes with a value of
    // its own in place of that group, which then goes.
    record.keptBefore.clear();
    if (record.kept == nullptr)
        return Acad::eOk;
    const std::vector<DxfKeptGroup>& kept = *record.kept;
    for (; record.nextKept < kept.size() && kept[record.nextKept].position <= position;
         ++record.nextKept) {
        if (Acad::ErrorStatus es = item(kept[record.nextKept].item); es != Acad::eOk)
            return es;
        record.keptBefore.push_back(kept[record.nextKept].item.code);
    }
    return Acad::eOk;
}

// The general way of a group into the text. Its steps depend on their order: kept groups first,
// then graphics before a new subclass marker, then corrections to the group, the group itself, and
// after the handle the reactors and extension dictionary.
Acad::ErrorStatus DxfFileWriter::filedGroup(const resbuf& filed, AcDb::DwgDataType type,
                                            bool planar) {
    AcDbObject* const object = record.object;
    // Most objects were not read from a file, or kept none of its groups.
    if (record.kept != nullptr) {
        if (Acad::ErrorStatus keptStatus = keptUpTo(record.filed); keptStatus != Acad::eOk) {
            failure = objectLabel(object) + L": a kept group cannot be written";
            return keptStatus;
        }
        if (std::find(record.keptBefore.begin(), record.keptBefore.end(), filed.restype) !=
            record.keptBefore.end()) {
            // The dropped group still counts, since kept positions refer to the groups the object
            // files, not to those the file receives.
            ++record.filed;
            return Acad::eOk;
        }
    }
    ++record.filed;
    // A copy, because the entry count may be changed below while the filer's own buffer is const
    // here.
    resbuf read = filed;
    // Has to run before the marker is written, as it may first put out graphics that belong to the
    // part now ending.
    if (read.restype == kGroupSubclass)
        subclassMarker(read.resval.rstring != nullptr ? std::wstring_view(read.resval.rstring)
                                                      : std::wstring_view());
    // Drops the first group 2 alone; the flag is cleared so that later groups of this code are
    // written.
    if (record.nameToSkip && read.restype == kGroupSectionName) {
        record.nameToSkip = false;
        return Acad::eOk;
    }
    if (record.addedEntries != 0 && !record.tableKind.empty() && read.restype == kGroupFlags) {
        // Reckoned as an int and then held within a short: 32760 entries and 10 added give 32767
        // instead of turning negative. Zeroing `addedEntries` keeps a later group 70 of the table
        // unchanged.
        const int count = std::clamp(read.resval.rint + record.addedEntries, 0, 32767);
        read.resval.rint = static_cast<short>(count);
        record.addedEntries = 0;
    }
    int code = read.restype;
    // A DIMSTYLE record writes its handle under a code of its own. `read.restype` stays as it was,
    // so the test for the handle further down still holds.
    if (record.first && code == AcDb::kDxfHandle && record.recordType == kDxfDimStyleRecord)
        code = kDxfDimStyleHandle;
    // A kept record names a renamed block by its name now.
    if (const std::wstring* renamed =
            renamedBlocks.empty() ? nullptr : renamedBlockName(record.recordType, read, type)) {
        textGroup(code, *renamed);
        settleRecord();
        return Acad::eOk;
    }
    if (Acad::ErrorStatus itemStatus = filedItem(read, code, type, planar);
        itemStatus != Acad::eOk) {
        failure = objectLabel(object) + L": group " + std::to_wstring(read.restype) +
                  L" cannot be written";
        return itemStatus;
    }
    // The reactors and the extension dictionary follow the handle.
    if (record.first && read.restype == AcDb::kDxfHandle) {
        // Reactors and extension dictionary are written as bracketed lists of group 102, which a
        // reader expects right after the handle. Empty lists are left out altogether.
        const std::vector<AcDbObjectId> reactors = DrawingFileAccess::filedReactorsOf(object, &db);
        if (!reactors.empty()) {
            group(102, "{ACAD_REACTORS");
            for (AcDbObjectId reactor : reactors)
                group(330, dxf::formatHandle(reactor.handle()));
            group(102, "}");
        }
        if (const AcDbHandle dictionary = fileHandleOf(object->extensionDictionary());
            !dictionary.isNull()) {
            group(102, "{ACAD_XDICTIONARY");
            group(360, dxf::formatHandle(dictionary));
            group(102, "}");
        }
    }
    settleRecord();
    return Acad::eOk;
}

// Called for each subclass marker before it is written, on the general and the straight way alike.
// Leaving the AcDbEntity part puts out the proxy graphics, so that they end that part.
void DxfFileWriter::subclassMarker(std::wstring_view name) {
    if (record.inEntityPart)
        proxyGraphics(record.graphics);
    record.inEntityPart = name == L"AcDbEntity";
}

// Decides whether the remaining groups may bypass filedGroup. That holds when it would have
// nothing left to do: no kept groups to mix in, no name to skip, no count to raise and no renamed
// blocks. A new correction in filedGroup needs its condition here too, or it is passed over.
void DxfFileWriter::settleRecord() {
    record.first = false;
    record.straight = record.kept == nullptr && !record.nameToSkip && record.addedEntries == 0 &&
                      renamedBlocks.empty();
}

// The general entry of a filed group: `admit` checks it and finds its type, then filedGroup writes
// it. `planar` is the filer's own flag, set around a call by writePoint2d and writeVector2d.
Acad::ErrorStatus DxfFileWriter::GroupFiler::writeResBuf(const resbuf& item) {
    // Once a group failed, the record is lost and the save fails: its first
    // failure is the one to tell.
    if (const Acad::ErrorStatus failed = DxfMemoryFiler::filerStatus(); failed != Acad::eOk)
        return failed;
    AcDb::DwgDataType type = AcDb::kDwgNull;
    if (Acad::ErrorStatus es = admit(item, type); es != Acad::eOk)
        return es;
    if (Acad::ErrorStatus es = writer.filedGroup(item, type, planar); es != Acad::eOk) {
        // Keeps the failure in the filer, so that the test at the top stops later groups even if
        // the object ignores the status.
        setFilerStatus(es);
        return es;
    }
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileWriter::GroupFiler::writeString(AcDb::DxfCode code, const ACHAR* value) {
    const AcDb::DwgDataType type = acdbGroupCodeToType(code);
    // Before the record is settled, or for a code that does not hold text, the base class takes
    // the value.
    if (!straight() || (type != AcDb::kDwgText && type != AcDb::kDwgHandle))
        return DxfMemoryFiler::writeString(code, value);
    const std::wstring_view text =
        value != nullptr ? std::wstring_view(value) : std::wstring_view();
    // filedGroup is bypassed here, so the graphics that may be due before the marker have to be
    // seen to in this place.
    if (code == AcDb::kDxfSubclass)
        writer.subclassMarker(text);
    writer.textGroup(code, text);
    return Acad::eOk;
}

// Writes the integer and answers true, or answers false with nothing written, and the caller then
// takes the general way.
bool DxfFileWriter::GroupFiler::straightInteger(AcDb::DxfCode code, Adesk::Int64 value) {
    if (!straight())
        return false;
    // As the general way converts the value to the code's type.
    switch (acdbGroupCodeToType(code)) {
    // The value is cut to the code's width, not clamped: 300 under an 8-bit code is written as 44,
    // and 70000 under a 16-bit code as 4464.
    case AcDb::kDwgInt8:
        writer.integerGroup(code, static_cast<Adesk::Int8>(value));
        return true;
    case AcDb::kDwgInt16:
        writer.integerGroup(code, static_cast<Adesk::Int16>(value));
        return true;
    case AcDb::kDwgBool:
        writer.integerGroup(code, value != 0 ? 1 : 0);
        return true;
    case AcDb::kDwgInt32:
        writer.integerGroup(code, static_cast<Adesk::Int32>(value));
        return true;
    case AcDb::kDwgInt64:
        writer.integerGroup(code, value);
        return true;
    default:
        return false;
    }
}

Acad::ErrorStatus DxfFileWriter::GroupFiler::writeInt16(AcDb::DxfCode code, Adesk::Int16 value) {
    return straightInteger(code, value) ? Acad::eOk : DxfMemoryFiler::writeInt16(code, value);
}

Acad::ErrorStatus DxfFileWriter::GroupFiler::writeInt32(AcDb::DxfCode code, Adesk::Int32 value) {
    return straightInteger(code, value) ? Acad::eOk : DxfMemoryFiler::writeInt32(code, value);
}

Acad::ErrorStatus DxfFileWriter::GroupFiler::writeDouble(AcDb::DxfCode code, double value,
                                                         int precision) {
    if (!straight() || acdbGroupCodeToType(code) != AcDb::kDwgReal)
        return DxfMemoryFiler::writeDouble(code, value, precision);
    // The straight way does not pass through writeResBuf, so the real is noted here for the
    // question objectRecord asks at the end, whether a value was not finite. `precision` has no
    // effect on this way.
    noteReal(value);
    writer.realGroup(code, value);
    return Acad::eOk;
}

// Answers true when the point is written and false, with nothing written, when the general way
// must take it. For a planar point `z` is passed as 0.0 and is not written.
bool DxfFileWriter::GroupFiler::straightPoint(AcDb::DxfCode code, double x, double y, double z,
                                              bool isPlanar) {
    // A code that starts no point takes the general way, which tells why.
    if (!straight() || acdbGroupCodeToType(code) != AcDb::kDwg3Real || !isPointCode(code))
        return false;
    const std::array<double, 3> reals = {x, y, z};
    for (const double real : reals)
        noteReal(real);
    // The status need not be looked at, as pointGroups fails only for a code that starts no point,
    // and that was ruled out above.
    writer.pointGroups(code, reals.data(), isPlanar);
    return true;
}

Acad::ErrorStatus DxfFileWriter::GroupFiler::writePoint3d(AcDb::DxfCode code,
                                                          const AcGePoint3d& value, int precision) {
    if (straightPoint(code, value.x, value.y, value.z, /*isPlanar=*/false))
        return Acad::eOk;
    return DxfMemoryFiler::writePoint3d(code, value, precision);
}

Acad::ErrorStatus DxfFileWriter::GroupFiler::writeVector3d(AcDb::DxfCode code,
                                                           const AcGeVector3d& value,
                                                           int precision) {
    if (straightPoint(code, value.x, value.y, value.z, /*isPlanar=*/false))
        return Acad::eOk;
    return DxfMemoryFiler::writeVector3d(code, value, precision);
}

Acad::ErrorStatus DxfFileWriter::GroupFiler::writeObjectId(AcDb::DxfCode code,
                                                           const AcDbObjectId& id) {
    // Only the four id types are written as handles here; a code of another type goes to the base
    // class, as does any id before the record is settled.
    switch (acdbGroupCodeToType(code)) {
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId:
        if (!straight())
            break;
        writer.handleGroup(code, writer.fileHandleOf(id));
        return Acad::eOk;
    default:
        break;
    }
    return DxfMemoryFiler::writeObjectId(code, id);
}

Acad::ErrorStatus DxfFileWriter::GroupFiler::writePoint2d(AcDb::DxfCode code,
                                                          const AcGePoint2d& value, int precision) {
    if (straightPoint(code, value.x, value.y, 0.0, /*isPlanar=*/true))
        return Acad::eOk;
    // The flag tells writeResBuf that the point has no Z, which the result buffer alone does not
    // show. It is cleared right after the call, or the next 3D point would lose its Z group.
    planar = true;
    const Acad::ErrorStatus es = AcDbDxfFiler::writePoint2d(code, value, precision);
    planar = false;
    return es;
}

Acad::ErrorStatus DxfFileWriter::GroupFiler::writeVector2d(AcDb::DxfCode code,
                                                           const AcGeVector2d& value,
                                                           int precision) {
    if (straightPoint(code, value.x, value.y, 0.0, /*isPlanar=*/true))
        return Acad::eOk;
    // Works as in writePoint2d: the flag holds for this one call.
    planar = true;
    const Acad::ErrorStatus es = AcDbDxfFiler::writeVector2d(code, value, precision);
    planar = false;
    return es;
}

const std::wstring* DxfFileWriter::renamedBlockName(std::wstring_view recordType,
                                                    const resbuf& read,
                                                    AcDb::DwgDataType type) const {
    // The block's name in a BLOCK record (2 and 3), and the name of the block
    // an INSERT or a DIMENSION draws (2).
    if (renamedBlocks.empty() || (read.restype != 2 && read.restype != 3))
        return nullptr;
    // An INSERT or DIMENSION is looked at for code 2 alone, since its group 3 does not name the
    // block it draws.
    const bool names =
        (recordType == kDxfBlockBegin && (read.restype == 2 || read.restype == 3)) ||
        ((recordType == L"INSERT" || recordType == L"DIMENSION") && read.restype == 2);
    if (!names || type != AcDb::kDwgText || read.resval.rstring == nullptr)
        return nullptr;
    // The key is the name as the file had it. The pointer answered leads into `renamedBlocks`,
    // which does not change while records are written.
    const auto found = renamedBlocks.find(read.resval.rstring);
    return found != renamedBlocks.end() ? &found->second : nullptr;
}

// 300 bytes give a group 92 with 300 and three groups 310 of 127, 127 and 46 bytes, that is 254,
// 254 and 92 hexadecimal digits. With no graphics not even the size is written.
void DxfFileWriter::proxyGraphics(std::vector<Adesk::UInt8>& graphics) {
    if (graphics.empty())
        return;
    group(kGroupProxyGraphicsSize, integerText(static_cast<Adesk::Int64>(graphics.size())));
    for (size_t at = 0; at < graphics.size(); at += kProxyGraphicsChunk) {
        scratch.clear();
        dxf::appendBytes(scratch, reinterpret_cast<const char*>(graphics.data() + at),
                         std::min(kProxyGraphicsChunk, graphics.size() - at));
        group(kGroupBinary, scratch);
    }
    // Emptied so that the call at the end of objectRecord writes nothing when a subclass marker
    // has already brought the graphics out.
    graphics.clear();
}

// Writes a polyline's vertices and the SEQEND that closes them. The object must be a 3D or 2D
// polyline, which `facts.polyline` ensures; for anything else both casts would be null and no
// iterator could be had.
void DxfFileWriter::polylineVertices(AcDbObject* object) {
    const auto* polyline = AcDbCurve::cast(object);
    const auto* polyline3d = AcDb3dPolyline::cast(object);
    const auto* polyline2d = AcDb2dPolyline::cast(object);
    const std::string owner = dxf::formatHandle(object->objectId().handle());
    std::wstring layer;
    DrawingFileAccess::withReadAccess(object, [&] {
        // Vertices and SEQEND bear the polyline's layer, or "0" if its name cannot be found. The
        // name is held outside the lambda because SEQEND needs it after the read access has ended.
        layer = db::recordNameOr(polyline->layerId(), AcDbLayerTableRecord::desc(), L"0");
        // The iterator belongs to the caller, so the unique_ptr deletes it on leaving the block.
        std::unique_ptr<AcDbObjectIterator> vertices(
            polyline3d != nullptr ? polyline3d->vertexIterator() : polyline2d->vertexIterator());
        for (vertices->start(); !vertices->done(); vertices->step()) {
            const auto* vertex3d = AcDb3dPolylineVertex::cast(vertices->entity());
            const auto* vertex2d = AcDb2dVertex::cast(vertices->entity());
            if (vertex3d == nullptr && vertex2d == nullptr)
                continue;
            group(kGroupName, "VERTEX");
            group(330, owner);
            group(100, "AcDbEntity");
            textGroup(8, layer);
            group(100, "AcDbVertex");
            if (vertex3d != nullptr) {
                const AcGePoint3d position = vertex3d->position();
                group(100, "AcDb3dPolylineVertex");
                realGroup(10, position.x);
                realGroup(20, position.y);
                realGroup(30, position.z);
                group(70, "32");
                continue;
            }
            const AcGePoint3d position = vertex2d->position();
            group(100, "AcDb2dVertex");
            realGroup(10, position.x);
            realGroup(20, position.y);
            // The Z of a 2D vertex is written as 0 whatever its position holds.
            realGroup(30, 0.0);
            realGroup(40, vertex2d->startWidth());
            realGroup(41, vertex2d->endWidth());
            realGroup(42, vertex2d->bulge());
            group(70, "0");
        }
        return Acad::eOk;
    });
    // Written even when no vertex was, so the sequence is closed in every case.
    group(kGroupName, "SEQEND");
    group(330, owner);
    group(100, "AcDbEntity");
    textGroup(8, layer);
}
