// The DXF reader's first pass over each section: the header's variables, the
// classes, the tables, blocks, entities and objects into records, every
// group checked against its code; and a record's groups read again from its
// text for the later passes.
#include "host/db/DxfFileReader.h"

#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbSymbolTableRecord.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DxfFileReaderGroups.h"
#include "host/db/DxfFileText.h"
#include "host/db/OwnedDxfItem.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <utility>

using dxfreader::inRange;
using dxfreader::kGroupMostCode;
using dxfreader::kGroupName;
using dxfreader::kGroupSectionName;
using dxfreader::trimmed;
using dxfreader::typeOfCode;
using dxfreader::widened;

namespace {

constexpr int kGroupControl = 102;
constexpr int kGroupXDataFirst = 1000;
constexpr int kGroupXDataLast = 1071;

/// The type of each group code a file may hold, a byte each: the reader
/// asks it several times for every group of the file.
const std::array<Adesk::UInt8, kGroupMostCode + 1> kCodeTypes = [] {
    std::array<Adesk::UInt8, kGroupMostCode + 1> types{};
    for (size_t i = 0; i < types.size(); ++i)
        types[i] = static_cast<Adesk::UInt8>(acdbGroupCodeToType(static_cast<AcDb::DxfCode>(i)));
    return types;
}();

/// Whether a value's bytes read as the same characters, one each: ASCII
/// without a NUL or the backslash that may start an escape.
bool isPlainValue(std::string_view bytes) {
    bool plain = true;
    for (const char byte : bytes)
        plain &= byte > 0 && byte != '\\';
    return plain;
}

bool isXCode(int code) {
    return code % 100 >= 10 && code % 100 < 20;
}

} // namespace

AcDb::DwgDataType dxfreader::typeOfCode(Adesk::Int64 code) {
    return code >= 0 && code <= kGroupMostCode
               ? static_cast<AcDb::DwgDataType>(kCodeTypes[static_cast<size_t>(code)])
               : AcDb::kDwgNotRecognized;
}

Acad::ErrorStatus DxfFileReader::parseSection(Section section) {
    Group group{};
    while (true) {
        if (Acad::ErrorStatus es = nextGroup(group); es != Acad::eOk)
            return es == Acad::eEndOfFile ? fail(lineNumber, L"the file ends inside a section")
                                          : es;
        if (group.code != kGroupName)
            return fail(lineOf(group), L"group 0 expected");
        const std::string_view type = trimmed(valueOf(group));
        if (type == "ENDSEC")
            return Acad::eOk;
        // A mapped file's pages come back from the file when the objects
        // are read.
        if (textPages == FilePages::mapped)
            passedTextEnd = giveBackPages(text.data(), passedTextEnd, group.offset, textPages);
        Record record;
        if (Acad::ErrorStatus es = spelledRecordType(type, group, &record.type); es != Acad::eOk)
            return es;
        record.section = section;
        record.line = currentLine;
        record.textStart = position;
        if (Acad::ErrorStatus es = checkRecordSection(type, section, record.line); es != Acad::eOk)
            return es;
        if (Acad::ErrorStatus es = gatherRecordGroups(group); es != Acad::eOk)
            return es;
        bool kept = false;
        if (Acad::ErrorStatus es = takeSectionRecord(section, type, record, &kept); es != Acad::eOk)
            return es;
        if (!kept)
            continue;
        if (section == Section::tables || section == Section::blocks)
            record.place = currentPlace;
        if (Acad::ErrorStatus es = parseObject(std::move(record)); es != Acad::eOk)
            return es;
    }
}

Acad::ErrorStatus DxfFileReader::spelledRecordType(std::string_view spelling, const Group& group,
                                                   std::wstring_view* type) {
    // A spelling met before gives the same type.
    if (const auto known = typeBySpelling.find(spelling); known != typeBySpelling.end()) {
        *type = known->second;
        return Acad::eOk;
    }
    dxf::decodeText(spelling, codePage, typeRoom);
    // The kind would end at its NUL in the container, and there name
    // another class.
    if (typeRoom.find(L'\0') != std::wstring::npos)
        return fail(lineOf(group), L"a record type without NUL characters expected");
    auto typeName = typeNames.find(typeRoom);
    if (typeName == typeNames.end())
        typeName = typeNames.insert(typeRoom).first;
    *type = *typeName;
    typeBySpelling.emplace(spelling, *type);
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::gatherRecordGroups(Group& group) {
    // The groups gather in one vector kept for every record.
    scratch.clear();
    Acad::ErrorStatus es = Acad::eOk;
    while ((es = nextGroup(group)) == Acad::eOk && group.code != kGroupName)
        scratch.push_back(group);
    if (es == Acad::eDxfError)
        return es;
    if (es == Acad::eOk)
        pushBack();
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::takeSectionRecord(Section section, std::string_view type,
                                                   Record& record, bool* kept) {
    *kept = false;
    switch (section) {
    case Section::none:
    case Section::header:
        return Acad::eOk;
    case Section::classes:
        return type == "CLASS" ? parseClass(scratch, record.line) : Acad::eOk;
    case Section::tables:
        if (type == "ENDTAB")
            return Acad::eOk;
        if (type == "TABLE") {
            // An empty name is no name: the table could not be told
            // from a record on the next reading.
            if (scratch.empty() || scratch.front().code != kGroupSectionName ||
                trimmed(valueOf(scratch.front())).empty())
                return fail(record.line, L"TABLE without its name");
            record.tableKind = trimmed(valueOf(scratch.front()));
            currentPlace = record.tableKind;
            arrangeTable(record.tableKind, scratch);
        }
        if (Acad::ErrorStatus es = checkRecordName(scratch); es != Acad::eOk)
            return es;
        break;
    case Section::blocks:
    case Section::entities: {
        // The VERTEX and SEQEND records the host writes after its own
        // polylines carry no handle, and BLOCK and ENDBLK in the host's
        // files from before it kept them neither: the reader passes
        // over those. Another program's, with their handles, are kept.
        const bool handled = !scratch.empty() && scratch.front().code == AcDb::kDxfHandle;
        if (section == Section::blocks && type == "BLOCK") {
            const auto name = std::find_if(scratch.begin(), scratch.end(), [](const Group& g) {
                return g.code == kGroupSectionName;
            });
            currentPlace = name != scratch.end() ? trimmed(valueOf(*name)) : std::string_view();
        }
        if (!handled && (type == "VERTEX" || type == "SEQEND" ||
                         (section == Section::blocks && (type == "BLOCK" || type == "ENDBLK"))))
            return Acad::eOk;
        break;
    }
    case Section::objects:
        break;
    }
    *kept = true;
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::checkRecordSection(std::string_view type, Section section,
                                                    size_t line) {
    // The writer takes a record of these types for the frame of the section
    // it belongs to and writes it there as a table or a block's marker;
    // kept from elsewhere, it would make a file that does not open again.
    // Sections the reader passes over keep nothing.
    const bool keeps = section == Section::tables || section == Section::blocks ||
                       section == Section::entities || section == Section::objects;
    if (keeps && type == "TABLE" && section != Section::tables)
        return fail(line, L"TABLE outside the TABLES section");
    if (keeps && (type == "BLOCK" || type == "ENDBLK") && section != Section::blocks)
        return fail(line, widened(type) + L" outside the BLOCKS section");
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::checkRecordName(const std::vector<Group>& groups) {
    const auto name = std::find_if(groups.begin(), groups.end(), [](const Group& group) {
        return group.code == AcDb::kDxfSymbolTableName;
    });
    return name == groups.end() ? Acad::eOk : checkName(*name);
}

Acad::ErrorStatus DxfFileReader::checkName(const Group& name) {
    const std::wstring text = dxf::decodeText(valueOf(name), codePage);
    if (text.size() > AcDbSymbolTableRecord::kLongestName)
        return fail(lineOf(name), L"a name longer than " +
                                      std::to_wstring(AcDbSymbolTableRecord::kLongestName) +
                                      L" characters");
    // A record's name ends at its first NUL wherever the host hands it on,
    // and the container refuses one that holds it.
    if (text.find(L'\0') != std::wstring::npos)
        return fail(lineOf(name), L"a name without NUL characters expected");
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::parseClass(std::vector<Group>& groups, size_t line) {
    SavedClass saved;
    for (const Group& group : groups) {
        Adesk::Int64 number = 0;
        switch (group.code) {
        case 1:
            saved.dxfName = dxf::decodeText(valueOf(group), codePage);
            break;
        case 2:
            saved.name = dxf::decodeText(valueOf(group), codePage);
            break;
        case 3:
            saved.appName = dxf::decodeText(valueOf(group), codePage);
            break;
        case 90:
            if (!dxf::parseInteger(valueOf(group), &number) ||
                !inRange(number, INT32_MIN, INT32_MAX))
                return fail(lineOf(group), L"proxy flags expected");
            saved.proxyFlags = static_cast<Adesk::Int32>(number);
            break;
        case 281:
            if (!dxf::parseInteger(valueOf(group), &number))
                return fail(lineOf(group), L"an entity flag expected");
            saved.isEntity = number != 0;
            break;
        default:
            break;
        }
    }
    if (saved.dxfName.empty())
        return fail(line, L"CLASS without its DXF name");
    if (saved.dxfName.find(L'\0') != std::wstring::npos)
        return fail(line, L"a class's DXF name without NUL characters expected");
    if (Acad::ErrorStatus es = checkItems(groups); es != Acad::eOk)
        return es;
    classes[saved.dxfName] = saved;
    classRecords.push_back(groups);
    return Acad::eOk;
}

namespace {

/// A DIMSTYLE record gives its handle in group 105.
void fixDimStyleHandle(std::wstring_view type, auto& groups) {
    if (type == kDxfDimStyleRecord && !groups.empty() && groups.front().code == kDxfDimStyleHandle)
        groups.front().code = AcDb::kDxfHandle;
}

} // namespace

void DxfFileReader::arrangeTable(std::string_view tableKind, std::vector<Group>& groups) {
    if (isDxfHostTable(tableKind)) {
        groups.erase(groups.begin());
        return;
    }
    // The proxy that keeps a table the host does not use holds its name as
    // its first own group, after the handle and the owner.
    const auto firstOwn = std::find_if(groups.begin() + 1, groups.end(),
                                       [](const Group& g) { return g.code == AcDb::kDxfSubclass; });
    std::rotate(groups.begin(), groups.begin() + 1, firstOwn);
}

bool DxfFileReader::isNewHandle(Adesk::UInt64 handle) {
    if (handle >= nearHandles.size())
        return farHandles.insert(handle).second;
    if (nearHandles[handle])
        return false;
    nearHandles[handle] = true;
    return true;
}

Acad::ErrorStatus DxfFileReader::parseObject(Record record) {
    std::vector<Group>& groups = scratch;
    fixDimStyleHandle(record.type, groups);
    if (groups.empty() || groups.front().code != AcDb::kDxfHandle)
        return fail(record.line, std::wstring(record.type) + L" without a handle");
    if (!dxf::parseHandle(valueOf(groups.front()), &record.handle) || record.handle.isNull())
        return fail(lineOf(groups.front()), L"a handle expected");
    if (std::wstring fault = DrawingFileAccess::handleFault(record.handle); !fault.empty())
        return fail(lineOf(groups.front()), std::move(fault));
    if (!isNewHandle(record.handle.asUInt64()))
        return fail(lineOf(groups.front()),
                    L"handle " + record.handle.asText() + L" is used twice");
    if (Acad::ErrorStatus es = sortGroups(groups, sorted); es != Acad::eOk)
        return es;
    record.owner = sorted.owner;
    const bool blockMarker = record.section == Section::blocks &&
                             (record.type == kDxfBlockBegin || record.type == kDxfBlockEnd);
    if (record.tableKind.empty() && !blockMarker)
        record.builtIn = builtInClassOf(record.type, sorted.groups);
    if (record.section == Section::objects)
        objectsStarted = true;
    records.push_back(record);
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::sortGroups(std::vector<Group>& groups, RecordGroups& sorted,
                                            bool checkValues) {
    // The record's own groups are sorted out of the groups as read.
    sorted.groups.clear();
    sorted.xdata.clear();
    sorted.reactors.clear();
    sorted.extensionDictionary = AcDbHandle();
    sorted.owner = AcDbHandle();
    bool subclassSeen = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        const Group& group = groups[i];
        if (group.code >= kGroupXDataFirst) {
            sorted.xdata.assign(groups.begin() + static_cast<std::ptrdiff_t>(i), groups.end());
            break;
        }
        const std::string_view value =
            group.code == kGroupControl ? trimmed(valueOf(group)) : std::string_view();
        if (value == "{ACAD_REACTORS" || value == "{ACAD_XDICTIONARY") {
            const bool reactors = value == "{ACAD_REACTORS";
            for (++i; i < groups.size() &&
                      !(groups[i].code == kGroupControl && trimmed(valueOf(groups[i])) == "}");
                 ++i) {
                AcDbHandle handle;
                if (groups[i].code != (reactors ? 330 : 360) ||
                    !dxf::parseHandle(valueOf(groups[i]), &handle))
                    return fail(lineOf(groups[i]),
                                reactors ? L"a reactor handle expected"
                                         : L"an extension dictionary handle expected");
                if (reactors)
                    sorted.reactors.push_back(handle);
                else
                    sorted.extensionDictionary = handle;
            }
            if (i == groups.size())
                return fail(lineOf(group), L"102 group without its end");
            continue;
        }
        if (group.code == AcDb::kDxfSubclass)
            subclassSeen = true;
        if (group.code == AcDb::kDxfSoftPointerId && !subclassSeen && sorted.owner.isNull() &&
            !dxf::parseHandle(valueOf(group), &sorted.owner))
            return fail(lineOf(group), L"an owner handle expected");
        sorted.groups.push_back(group);
    }
    if (!sorted.xdata.empty() && sorted.xdata.front().code != AcDb::kDxfRegAppName)
        return fail(lineOf(sorted.xdata.front()), L"extended data must start with group 1001");
    if (!checkValues)
        return Acad::eOk;
    for (const Group& group : sorted.xdata) {
        if (group.code < kGroupXDataFirst || group.code > kGroupXDataLast)
            return fail(lineOf(group),
                        L"group " + std::to_wstring(group.code) + L" inside extended data");
        // An application named here is registered under that name.
        if (group.code == AcDb::kDxfRegAppName)
            if (Acad::ErrorStatus es = checkName(group); es != Acad::eOk)
                return es;
    }
    if (Acad::ErrorStatus es = checkItems(sorted.groups); es != Acad::eOk)
        return es;
    return checkItems(sorted.xdata);
}

void DxfFileReader::groupsOf(const Record& record, RecordGroups& into) {
    // The first pass checked the record's text whole: its groups read again
    // are those it read, arranged as it arranged them, and their values are
    // not checked again.
    position = record.textStart;
    pushedBack = false;
    Group group{};
    const Acad::ErrorStatus gathered = gatherRecordGroups(group);
    pushedBack = false;
    if (gathered != Acad::eOk || scratch.empty()) {
        // Only where the text changed since the first pass (a mapped file
        // another program wrote into or cut short meanwhile): no groups,
        // which no object reads whole.
        into.groups.clear();
        into.xdata.clear();
        into.reactors.clear();
        into.extensionDictionary = AcDbHandle();
        into.owner = record.owner;
        return;
    }
    if (!record.tableKind.empty())
        arrangeTable(record.tableKind, scratch);
    fixDimStyleHandle(record.type, scratch);
    sortGroups(scratch, into, /*checkValues=*/false);
    into.owner = record.owner;
    if (record.ownerGiven && !into.groups.empty()) {
        // The owner as the file would have given it, after the handle.
        Group ownerGroup = into.groups.front();
        ownerGroup.code = AcDb::kDxfSoftPointerId;
        ownerGroup.number.handle = record.owner.asUInt64();
        ownerGroup.numbered = true;
        into.groups.insert(into.groups.begin() + 1, ownerGroup);
    }
    if (record.handle == rootHandle && !leftOutEntries.empty()) {
        // The named-object dictionary no longer lists what is left out.
        std::vector<Group>& groups = into.groups;
        for (size_t i = 0; i + 1 < groups.size();) {
            if (groups[i].code == 3 && groups[i + 1].code == 350 &&
                leftOutEntries.count(numberOf(groups[i + 1]).handle) != 0)
                groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i),
                             groups.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            else
                ++i;
        }
    }
}

Acad::ErrorStatus DxfFileReader::checkItems(std::vector<Group>& groups) {
    size_t used = 0;
    for (size_t i = 0; i < groups.size(); i += used)
        if (Acad::ErrorStatus es = checkItemAt(groups, i, used); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::checkItemAt(std::vector<Group>& groups, size_t index,
                                             size_t& used) {
    Group& group = groups[index];
    used = 1;
    // The code as text for a message; made only on failure, as this runs
    // for every group of the file.
    const auto code = [&group] { return std::to_wstring(group.code); };
    Group::Number& number = group.number;
    group.numbered = true;
    switch (typeOfCode(group.code)) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        return Acad::eOk;
    case AcDb::kDwgBChunk: {
        std::vector<char> bytes;
        if (!dxf::parseBytes(valueOf(group), &bytes) || bytes.size() > 0xFFFF)
            return fail(lineOf(group), L"binary data expected for group " + code());
        return Acad::eOk;
    }
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId: {
        AcDbHandle handle;
        if (!dxf::parseHandle(valueOf(group), &handle))
            return fail(lineOf(group), L"a handle expected for group " + code());
        number.handle = handle.asUInt64();
        return Acad::eOk;
    }
    case AcDb::kDwgReal:
        if (!dxf::parseReal(valueOf(group), &number.real))
            return fail(lineOf(group), L"a real number expected for group " + code());
        return Acad::eOk;
    case AcDb::kDwg3Real:
        if (!isXCode(group.code))
            return fail(lineOf(group), L"group " + code() + L" outside a point");
        for (int axis = 0; axis < 3; ++axis) {
            const size_t at = index + static_cast<size_t>(axis);
            if (at >= groups.size() || groups[at].code != group.code + 10 * axis) {
                if (axis == 2)
                    break; // a point without Z lies in the XY plane
                return fail(lineOf(groups[at - 1]),
                            L"group " + std::to_wstring(group.code + 10 * axis) + L" expected");
            }
            groups[at].numbered = true;
            if (!dxf::parseReal(valueOf(groups[at]), &groups[at].number.real))
                return fail(lineOf(groups[at]), L"a real number expected for group " +
                                                    std::to_wstring(groups[at].code));
            used = static_cast<size_t>(axis) + 1;
        }
        return Acad::eOk;
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
        if (!dxf::parseInteger(valueOf(group), &number.integer) ||
            !fitsIntegerType(AcDb::kDwgInt16, number.integer))
            return fail(lineOf(group), L"a 16-bit integer expected for group " + code());
        return Acad::eOk;
    case AcDb::kDwgInt32:
        if (!dxf::parseInteger(valueOf(group), &number.integer) ||
            !fitsIntegerType(AcDb::kDwgInt32, number.integer))
            return fail(lineOf(group), L"a 32-bit integer expected for group " + code());
        return Acad::eOk;
    case AcDb::kDwgInt64:
        if (!dxf::parseInteger(valueOf(group), &number.integer))
            return fail(lineOf(group), L"an integer expected for group " + code());
        return Acad::eOk;
    case AcDb::kDwgNull:
    case AcDb::kDwgNotRecognized:
        break;
    }
    return fail(lineOf(group), L"unknown group code " + code());
}

DxfFileReader::Group::Number DxfFileReader::numberOf(const Group& group) const {
    if (group.numbered)
        return group.number;
    // The first pass checked the value: it reads as its code's type.
    Group::Number number{};
    switch (typeOfCode(group.code)) {
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId: {
        AcDbHandle handle;
        dxf::parseHandle(valueOf(group), &handle);
        number.handle = handle.asUInt64();
        break;
    }
    case AcDb::kDwgReal:
    case AcDb::kDwg3Real:
        dxf::parseReal(valueOf(group), &number.real);
        break;
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
    case AcDb::kDwgInt32:
    case AcDb::kDwgInt64:
        dxf::parseInteger(valueOf(group), &number.integer);
        break;
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
    case AcDb::kDwgBChunk:
    case AcDb::kDwgNull:
    case AcDb::kDwgNotRecognized:
        break;
    }
    return number;
}

void DxfFileReader::itemAt(const std::vector<Group>& groups, size_t index, OwnedDxfItem& item,
                           size_t& used) {
    const Group& group = groups[index];
    // Fields set one by one, so the item's text keeps its room.
    item.code = static_cast<short>(group.code);
    item.planar = false;
    used = 1;
    switch (typeOfCode(group.code)) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle:
        dxf::decodeText(valueOf(group), codePage, item.text);
        return;
    case AcDb::kDwgBChunk:
        dxf::parseBytes(valueOf(group), &item.bytes);
        return;
    case AcDb::kDwgHardOwnershipId:
    case AcDb::kDwgSoftOwnershipId:
    case AcDb::kDwgHardPointerId:
    case AcDb::kDwgSoftPointerId:
        item.handle = AcDbHandle(numberOf(group).handle);
        return;
    case AcDb::kDwgReal:
        item.reals[0] = numberOf(group).real;
        return;
    case AcDb::kDwg3Real:
        used = pointAt(groups, index, item.reals, item.planar);
        return;
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
    case AcDb::kDwgInt32:
    case AcDb::kDwgInt64:
        item.integer = numberOf(group).integer;
        return;
    case AcDb::kDwgNull:
    case AcDb::kDwgNotRecognized:
        return;
    }
}

size_t DxfFileReader::pointAt(const std::vector<Group>& groups, size_t index, double* reals,
                              bool& planar) const {
    reals[2] = 0.0;
    size_t used = 1;
    for (size_t axis = 0; axis < 3; ++axis) {
        const size_t at = index + axis;
        if (at >= groups.size() ||
            groups[at].code != groups[index].code + 10 * static_cast<int>(axis)) {
            planar = true;
            break;
        }
        reals[axis] = numberOf(groups[at]).real;
        used = axis + 1;
    }
    return used;
}

void DxfFileReader::fileItemAt(const std::vector<Group>& groups, size_t index, size_t& used) {
    const Group& group = groups[index];
    const auto code = static_cast<short>(group.code);
    const AcDb::DwgDataType type = typeOfCode(group.code);
    used = 1;
    ads_u_val value{};
    bool planar = false;
    switch (type) {
    case AcDb::kDwgText:
    case AcDb::kDwgHandle: {
        // Most values are plain: widened straight into the filer.
        const std::string_view bytes = valueOf(group);
        if (isPlainValue(bytes)) {
            ACHAR* room = filer.appendText(code, type, bytes.size());
            std::copy(bytes.begin(), bytes.end(), room);
            return;
        }
        dxf::decodeText(bytes, codePage, objectItem.text);
        // A filer's text ends at its first NUL.
        const size_t length = std::wcslen(objectItem.text.c_str());
        ACHAR* room = filer.appendText(code, type, length);
        std::copy_n(objectItem.text.begin(), length, room);
        return;
    }
    case AcDb::kDwgReal:
        value.rreal = numberOf(group).real;
        break;
    case AcDb::kDwg3Real:
        used = pointAt(groups, index, value.rpoint, planar);
        break;
    case AcDb::kDwgInt8:
    case AcDb::kDwgInt16:
    case AcDb::kDwgBool:
        value.rint = static_cast<short>(numberOf(group).integer);
        break;
    case AcDb::kDwgInt32:
        value.rlong = static_cast<Adesk::Int32>(numberOf(group).integer);
        break;
    case AcDb::kDwgInt64:
        value.mnInt64 = numberOf(group).integer;
        break;
    default:
        // Ids, which the database gives, and bytes: through an item.
        itemAt(groups, index, objectItem, used);
        objectItem.writeTo(&filer, &db);
        return;
    }
    filer.appendValue(code, type, value, planar);
}
