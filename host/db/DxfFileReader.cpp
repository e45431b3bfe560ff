// The DXF file read in three passes: the text into records (checking every
// group), the records into placed objects, then each object's groups into
// the object. The first pass holds each record's checked groups, the number
// each gives with them, so that the others read no number twice.
#include "host/db/DxfFileReader.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/AcDbSymbolTableRecord.h"
#include "host/db/CodePageScope.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DxfFileLayout.h"
#include "host/db/DxfFileText.h"
#include "host/db/DxfKeptData.h"
#include "host/db/DxfMadeRecords.h"
#include "host/db/DxfMemoryFiler.h"
#include "host/db/HostFiling.h"
#include "host/db/ObjectPool.h"
#include "host/db/OwnedDxfItem.h"
#include "host/db/ProxyContent.h"
#include "host/db/ProxyGraphics.h"
#include "host/ge/GeMath.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <new>
#include <unordered_set>
#include <utility>

namespace {

constexpr std::string_view kVersion = "AC1015";
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";
constexpr int kGroupName = 0;
constexpr int kGroupSectionName = 2;
constexpr int kGroupVariable = 9;
constexpr int kGroupComment = 999;
constexpr int kGroupControl = 102;
constexpr int kGroupPaperSpace = 67;
constexpr int kGroupProxyGraphicsSize = 92;
constexpr int kGroupBinary = 310;
constexpr int kGroupXDataFirst = 1000;
constexpr int kGroupXDataLast = 1071;
constexpr int kGroupMostCode = 1071;
// No value of a drawing needs more; a longer line is damage, and reading it
// on would cost memory in proportion to whatever the file holds.
constexpr size_t kLongestLine = size_t{1} << 20;

std::string_view trimmed(std::string_view text) {
    return dxf::trimmed(text);
}

std::wstring widened(std::string_view text) {
    return std::wstring(text.begin(), text.end());
}

/// " (R2018)" for a version the format's history names, else "".
std::wstring releaseOf(std::string_view version) {
    constexpr std::pair<std::string_view, const wchar_t*> kReleases[] = {
        {"AC1009", L" (R12)"},   {"AC1012", L" (R13)"},   {"AC1014", L" (R14)"},
        {"AC1015", L" (R2000)"}, {"AC1018", L" (R2004)"}, {"AC1021", L" (R2007)"},
        {"AC1024", L" (R2010)"}, {"AC1027", L" (R2013)"}, {"AC1032", L" (R2018)"},
    };
    for (const auto& [name, release] : kReleases)
        if (name == version)
            return release;
    return L"";
}

/// The group code of a line: the common spelling, spaces and up to four
/// digits, read at once; any other through the integer parser.
bool codeOf(std::string_view line, Adesk::Int64* code) {
    size_t at = 0;
    while (at < line.size() && line[at] == ' ')
        ++at;
    const size_t digits = line.size() - at;
    if (digits == 0 || digits > 4)
        return dxf::parseInteger(line, code);
    Adesk::Int64 value = 0;
    for (; at < line.size(); ++at) {
        if (line[at] < '0' || line[at] > '9')
            return dxf::parseInteger(line, code);
        value = value * 10 + (line[at] - '0');
    }
    *code = value;
    return true;
}

/// The common spelling of a code line, read in one pass: a few spaces, one
/// to four digits and the line's break ("\n" or "\r\n"). Answers where its
/// '\n' stands and gives the code, or npos for any other line, which is read
/// as a line and then by codeOf.
size_t plainCodeLineEnd(std::string_view text, size_t at, Adesk::Int64* code) {
    constexpr size_t kMostSpaces = 8;
    constexpr size_t kMostDigits = 4;
    const size_t size = text.size();
    const size_t start = at;
    while (at < size && text[at] == ' ' && at - start < kMostSpaces)
        ++at;
    const size_t first = at;
    Adesk::Int64 value = 0;
    while (at < size && at - first <= kMostDigits && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    const size_t digits = at - first;
    if (digits == 0 || digits > kMostDigits)
        return std::string_view::npos;
    if (at < size && text[at] == '\r')
        ++at;
    if (at >= size || text[at] != '\n')
        return std::string_view::npos;
    *code = value;
    return at;
}

/// The type of each group code a file may hold, a byte each: the reader
/// asks it several times for every group of the file.
const std::array<Adesk::UInt8, kGroupMostCode + 1> kCodeTypes = [] {
    std::array<Adesk::UInt8, kGroupMostCode + 1> types{};
    for (size_t i = 0; i < types.size(); ++i)
        types[i] = static_cast<Adesk::UInt8>(acdbGroupCodeToType(static_cast<AcDb::DxfCode>(i)));
    return types;
}();

AcDb::DwgDataType typeOfCode(Adesk::Int64 code) {
    return code >= 0 && code <= kGroupMostCode
               ? static_cast<AcDb::DwgDataType>(kCodeTypes[static_cast<size_t>(code)])
               : AcDb::kDwgNotRecognized;
}

/// Whether a value's bytes read as the same characters, one each: ASCII
/// without a NUL or the backslash that may start an escape.
bool isPlainValue(std::string_view bytes) {
    bool plain = true;
    for (const char byte : bytes)
        plain &= byte > 0 && byte != '\\';
    return plain;
}

/// Whether a checked group of the code gives a number (or a handle) rather
/// than a text or bytes.
bool isNumberCode(Adesk::Int64 code) {
    const AcDb::DwgDataType type = typeOfCode(code);
    return type != AcDb::kDwgText && type != AcDb::kDwgHandle && type != AcDb::kDwgBChunk;
}

/// Where the line that starts at `at` ends: its '\n', or the text's end.
/// Most lines are a few bytes, looked through eight at a time here; a long
/// one is left to the library after the first few words.
size_t lineEnd(std::string_view text, size_t at) {
    const char* const data = text.data();
    const size_t size = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101;
        constexpr std::uint64_t kHighs = kOnes * 0x80;
        constexpr std::uint64_t kBreaks = kOnes * '\n';
        constexpr int kWords = 4;
        for (int word = 0; word < kWords && at + sizeof(std::uint64_t) <= size; ++word) {
            std::uint64_t bytes = 0;
            std::memcpy(&bytes, data + at, sizeof bytes);
            // A byte of `bytes ^ kBreaks` is zero where a '\n' stands: the
            // lowest such byte gives the first high bit below.
            const std::uint64_t breaks = bytes ^ kBreaks;
            if (const std::uint64_t found = (breaks - kOnes) & ~breaks & kHighs; found != 0)
                return at + static_cast<size_t>(std::countr_zero(found)) / 8;
            at += sizeof(std::uint64_t);
        }
    }
    const size_t end = text.find('\n', at);
    return end == std::string_view::npos ? size : end;
}

bool isXCode(int code) {
    return code % 100 >= 10 && code % 100 < 20;
}

bool inRange(Adesk::Int64 value, Adesk::Int64 low, Adesk::Int64 high) {
    return value >= low && value <= high;
}

} // namespace

DxfFileReader::DxfFileReader(AcDbDatabase& database)
    : db(database), hostCodePage(GetACP()), codePage(hostCodePage),
      filer(&database, AcDb::kFileFiler) {}

Acad::ErrorStatus DxfFileReader::fail(size_t line, std::wstring what) {
    failure = L"line " + std::to_wstring(line) + L": " + std::move(what);
    return Acad::eDxfError;
}

Acad::ErrorStatus DxfFileReader::failLongLine(size_t line) {
    return fail(line, L"a line longer than " + std::to_wstring(kLongestLine) + L" bytes");
}

size_t DxfFileReader::lineOf(const Group& group) const {
    // The value's line follows as many line breaks as lie before it, and the
    // code's line is the one before.
    return static_cast<size_t>(std::count(text.begin(), text.begin() + group.offset, '\n'));
}

Acad::ErrorStatus DxfFileReader::nextGroup(Group& group) {
    if (pushedBack) {
        pushedBack = false;
        group = current;
        return Acad::eOk;
    }
    const auto nextLine = [this](std::string_view& line) {
        if (position >= text.size())
            return false;
        const size_t end = lineEnd(text, position);
        line = text.substr(position, end - position);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        position = end + 1;
        ++lineNumber;
        return true;
    };
    while (true) {
        std::string_view value;
        const size_t start = position;
        Adesk::Int64 code = 0;
        if (const size_t codeEnd = position < text.size() ? plainCodeLineEnd(text, position, &code)
                                                          : std::string_view::npos;
            codeEnd != std::string_view::npos) {
            position = codeEnd + 1;
            ++lineNumber;
        } else {
            std::string_view codeLine;
            if (!nextLine(codeLine))
                return Acad::eEndOfFile;
            if (codeLine.size() > kLongestLine)
                return failLongLine(lineNumber);
            if (!codeOf(codeLine, &code))
                return fail(lineNumber, L"a group code expected");
        }
        const size_t line = lineNumber;
        if (!inRange(code, 0, kGroupMostCode))
            return fail(line, L"a group code expected");
        if (!nextLine(value))
            return fail(line, L"the file ends after a group code");
        if (value.size() > kLongestLine)
            return failLongLine(line + 1);
        if (code == kGroupComment)
            continue;
        current = Group();
        current.offset = static_cast<Adesk::UInt64>(value.data() - text.data());
        current.code = code;
        current.length = static_cast<Adesk::UInt32>(value.size());
        currentStart = start;
        currentLine = line;
        group = current;
        return Acad::eOk;
    }
}

Acad::ErrorStatus DxfFileReader::read(std::string_view bytes) {
    text = bytes;
    position = 0;
    lineNumber = 0;
    headerLine = 0;
    pushedBack = false;
    failure.clear();
    lost.clear();
    if (bytes.starts_with(kBinarySentinel))
        return fail(1, L"a binary DXF file; cadhost reads ASCII DXF only");
    // Room for about as many records as the file holds, so that the list is
    // not copied into ever larger blocks, each new to the process, as it
    // grows: room left unused costs no memory until it is written.
    constexpr size_t kBytesPerRecord = 128;
    records.reserve(bytes.size() / kBytesPerRecord);
    // A bit for each handle up to a few times as many as the records: a
    // file's handles are mostly numbered from 1 on.
    nearHandles.assign(bytes.size() / kBytesPerRecord * 4, false);
    if (Acad::ErrorStatus es = parse(); es != Acad::eOk)
        return es;
    return load();
}

Acad::ErrorStatus DxfFileReader::parse() {
    Group group{};
    while (true) {
        if (Acad::ErrorStatus es = nextGroup(group); es != Acad::eOk) {
            if (es == Acad::eEndOfFile && lineNumber == 0)
                return fail(1, L"the file is empty");
            return es == Acad::eEndOfFile ? fail(lineNumber, L"the file ends before EOF") : es;
        }
        const std::string_view name = trimmed(valueOf(group));
        if (group.code != kGroupName)
            return fail(lineOf(group), L"group 0 expected");
        if (name == "EOF")
            break;
        if (name != "SECTION")
            return fail(lineOf(group), L"SECTION expected");
        if (Acad::ErrorStatus es = nextGroup(group);
            es != Acad::eOk || group.code != kGroupSectionName)
            return es == Acad::eDxfError ? es : fail(lineOf(group), L"a section name expected");
        const std::string_view section = trimmed(valueOf(group));
        // The version is checked before any other section is parsed, since
        // another version may lay its sections out differently.
        // A missing version is named at the header, or at the first section
        // of a file without one.
        if (section != "HEADER")
            if (Acad::ErrorStatus es = checkVersion(headerLine != 0 ? headerLine : currentLine);
                es != Acad::eOk)
                return es;
        // A section met twice would be read into one drawing twice (a
        // second TABLES section holding blocks): no writer gives one.
        constexpr std::string_view kSections[] = {"HEADER", "CLASSES",  "TABLES",
                                                  "BLOCKS", "ENTITIES", "OBJECTS"};
        if (const auto* known = std::find(std::begin(kSections), std::end(kSections), section);
            known != std::end(kSections)) {
            const auto bit = 1u << (known - std::begin(kSections));
            if ((sectionsMet & bit) != 0)
                return fail(lineOf(group), L"a second " + widened(section) + L" section");
            sectionsMet |= bit;
        }
        Acad::ErrorStatus es = Acad::eOk;
        if (section == "HEADER") {
            headerLine = currentLine;
            es = parseHeader();
        } else if (section == "CLASSES")
            es = parseSection(Section::classes);
        else if (section == "TABLES")
            es = parseSection(Section::tables);
        else if (section == "BLOCKS")
            es = parseSection(Section::blocks);
        else if (section == "ENTITIES")
            es = parseSection(Section::entities);
        else if (section == "OBJECTS")
            es = parseSection(Section::objects);
        else
            es = parseSection(Section::none);
        if (es != Acad::eOk)
            return es;
    }
    if (Acad::ErrorStatus es = checkVersion(headerLine != 0 ? headerLine : lineNumber);
        es != Acad::eOk)
        return es;
    if (!objectsStarted)
        return fail(lineNumber, L"the file has no OBJECTS section");
    if (Acad::ErrorStatus es = checkHandseed(); es != Acad::eOk)
        return es;
    for (auto& [name, groups] : variables)
        if (Acad::ErrorStatus es = checkItems(groups); es != Acad::eOk)
            return es;
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::checkVersion(size_t line) {
    const auto version = variables.find("$ACADVER");
    if (version == variables.end() || version->second.empty())
        return fail(line, L"no $ACADVER in the header; cadhost reads DXF of version " +
                              widened(kVersion) + L" (R2000) only");
    const Group& group = version->second.front();
    const std::string_view found = trimmed(valueOf(group));
    // The version's letters in either case.
    if (found.size() == kVersion.size() &&
        std::equal(found.begin(), found.end(), kVersion.begin(),
                   [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }))
        return Acad::eOk;
    // The value stands on the line after its group code.
    return fail(lineOf(group) + 1, L"DXF version " + widened(found) + releaseOf(found) +
                                       L"; cadhost reads version " + widened(kVersion) +
                                       L" (R2000) only");
}

Acad::ErrorStatus DxfFileReader::parseHeader() {
    Group group{};
    std::string name;
    while (true) {
        if (Acad::ErrorStatus es = nextGroup(group); es != Acad::eOk)
            return es == Acad::eEndOfFile ? fail(lineNumber, L"the file ends inside HEADER") : es;
        if (group.code == kGroupName) {
            if (trimmed(valueOf(group)) != "ENDSEC")
                return fail(lineOf(group), L"ENDSEC expected");
            break;
        }
        if (group.code == kGroupVariable) {
            name = trimmed(valueOf(group));
            // The value stands on the line after its group code.
            if (!isDxfVariableName(name))
                return fail(lineOf(group) + 1, L"a header variable name of \"$\" and printable "
                                               L"characters expected");
            if (variables.emplace(name, std::vector<Group>()).second)
                variableOrder.push_back(name);
            continue;
        }
        if (name.empty())
            return fail(lineOf(group), L"a header variable expected");
        variables[name].push_back(group);
    }
    if (const auto page = variables.find("$DWGCODEPAGE");
        page != variables.end() && !page->second.empty()) {
        if (!dxf::parseCodePageName(valueOf(page->second.front()), &codePage))
            return fail(lineOf(page->second.front()),
                        L"unknown code page " + widened(valueOf(page->second.front())));
    }
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::checkHandseed() {
    const auto seed = variables.find("$HANDSEED");
    if (seed == variables.end() || seed->second.empty())
        return Acad::eOk;
    AcDbHandle handseed;
    if (!dxf::parseHandle(valueOf(seed->second.front()), &handseed))
        return Acad::eOk; // a seed that is no handle is not used: the handles in use set it
    if (std::wstring fault = DrawingFileAccess::handseedFault(handseed); !fault.empty())
        return fail(lineOf(seed->second.front()), std::move(fault));
    return Acad::eOk;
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
        Record record;
        // A spelling met before gives the same type.
        if (const auto known = typeBySpelling.find(type); known != typeBySpelling.end()) {
            record.type = known->second;
        } else {
            dxf::decodeText(type, codePage, typeRoom);
            // The kind would end at its NUL in the container, and there name
            // another class.
            if (typeRoom.find(L'\0') != std::wstring::npos)
                return fail(lineOf(group), L"a record type without NUL characters expected");
            auto typeName = typeNames.find(typeRoom);
            if (typeName == typeNames.end())
                typeName = typeNames.insert(typeRoom).first;
            record.type = *typeName;
            typeBySpelling.emplace(type, record.type);
        }
        record.section = section;
        record.line = currentLine;
        if (Acad::ErrorStatus es = checkRecordSection(type, section, record.line); es != Acad::eOk)
            return es;
        // The groups gather in one vector kept for every record.
        scratch.clear();
        Acad::ErrorStatus es = Acad::eOk;
        while ((es = nextGroup(group)) == Acad::eOk && group.code != kGroupName)
            scratch.push_back(group);
        if (es == Acad::eDxfError)
            return es;
        if (es == Acad::eOk)
            pushBack();

        switch (section) {
        case Section::none:
        case Section::header:
            continue;
        case Section::classes:
            if (type == "CLASS")
                if (es = parseClass(scratch, record.line); es != Acad::eOk)
                    return es;
            continue;
        case Section::tables:
            if (type == "ENDTAB")
                continue;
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
            if (es = checkRecordName(scratch); es != Acad::eOk)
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
                continue;
            break;
        }
        case Section::objects:
            break;
        }
        if (section == Section::tables || section == Section::blocks)
            record.place = currentPlace;
        if (es = parseObject(std::move(record)); es != Acad::eOk)
            return es;
    }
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
    holdGroups(record, sorted);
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

void DxfFileReader::HeldGroups::addBlock() {
    void* room = objectpool::mapHugePages(kBlock * sizeof(HeldGroup));
    if (room == nullptr)
        throw std::bad_alloc();
    blocks.push_back(static_cast<HeldGroup*>(room));
}

DxfFileReader::HeldGroups::~HeldGroups() {
    for (HeldGroup* block : blocks)
        objectpool::unmapHugePages(block, kBlock * sizeof(HeldGroup));
}

void DxfFileReader::HeldGroups::releaseBefore(size_t index) {
    for (size_t block = 0; block < index / kBlock && block < blocks.size(); ++block) {
        objectpool::unmapHugePages(blocks[block], kBlock * sizeof(HeldGroup));
        blocks[block] = nullptr;
    }
}

void DxfFileReader::holdGroups(Record& record, const RecordGroups& checked) {
    record.firstHeld = held.size();
    record.ownCount = static_cast<Adesk::UInt32>(checked.groups.size());
    record.xdataCount = static_cast<Adesk::UInt32>(checked.xdata.size());
    record.reactorCount = static_cast<Adesk::UInt32>(checked.reactors.size());
    record.extensionDictionary = !checked.extensionDictionary.isNull();
    const auto hold = [this](size_t count, const auto& make) {
        for (size_t done = 0; done < count;)
            for (HeldGroup& place : held.extend(count - done))
                new (&place) HeldGroup(make(done++));
    };
    const auto fromGroup = [](const Group& group) {
        HeldGroup kept;
        kept.offset = group.offset;
        kept.code = static_cast<Adesk::UInt64>(group.code);
        kept.numeric = isNumberCode(group.code);
        if (kept.numeric)
            kept.value.number = group.number;
        else
            kept.value.length = group.length;
        return kept;
    };
    // The handles alone: the reader names no line of them.
    const auto fromHandle = [](AcDbHandle handle) {
        HeldGroup kept;
        kept.numeric = true;
        kept.value.number.handle = handle.asUInt64();
        return kept;
    };
    hold(checked.groups.size(), [&](size_t i) { return fromGroup(checked.groups[i]); });
    hold(checked.xdata.size(), [&](size_t i) { return fromGroup(checked.xdata[i]); });
    hold(checked.reactors.size(), [&](size_t i) { return fromHandle(checked.reactors[i]); });
    if (record.extensionDictionary)
        hold(1, [&](size_t) { return fromHandle(checked.extensionDictionary); });
}

void DxfFileReader::groupsOf(const Record& record, RecordGroups& into) {
    size_t at = record.firstHeld;
    const auto groupsFrom = [&](std::vector<Group>& groups, size_t count) {
        groups.resize(count);
        for (size_t done = 0; done < count;) {
            for (const HeldGroup& kept : held.run(at, count - done)) {
                Group& group = groups[done++];
                group.offset = kept.offset;
                group.code = static_cast<Adesk::Int64>(kept.code);
                group.numbered = true;
                // A number group's value is read by numberOf, never as text.
                group.length = kept.numeric ? 0 : kept.value.length;
                group.number = kept.value.number;
                ++at;
            }
        }
    };
    groupsFrom(into.groups, record.ownCount);
    groupsFrom(into.xdata, record.xdataCount);
    into.reactors.clear();
    for (size_t i = 0; i < record.reactorCount; ++i)
        into.reactors.emplace_back(held[at++].value.number.handle);
    into.extensionDictionary =
        record.extensionDictionary ? AcDbHandle(held[at].value.number.handle) : AcDbHandle();
    into.owner = record.owner;
    if (record.ownerGiven) {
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

AcDbObject* DxfFileReader::newObjectFor(const Record& record, bool keepWhole) const {
    if (!record.tableKind.empty()) {
        for (const DxfTableKind& kind : dxfTableKinds())
            if (kind.name == record.tableKind)
                return newObjectOf(AcRxClass::cast(acrxClassDictionary->at(kind.tableClass)));
        SavedClass table;
        table.dxfName = kDxfTableRecord;
        return newProxyOf(table, /*dxfForm=*/true);
    }
    if (record.section == Section::blocks &&
        (record.type == kDxfBlockBegin || record.type == kDxfBlockEnd)) {
        // Kept as objects, so that they are no entities of their block.
        SavedClass marker;
        marker.dxfName = std::wstring(record.type);
        return newProxyOf(marker, /*dxfForm=*/true);
    }
    if (const auto saved = classes.find(record.type); saved != classes.end()) {
        AcDbObject* object = newObjectOf(saved->second);
        return object != nullptr ? object : newProxyOf(saved->second, /*dxfForm=*/true);
    }
    if (AcRxClass* builtIn = record.builtIn; builtIn != nullptr && !keepWhole)
        if (AcDbObject* object = newObjectOf(builtIn))
            return object;
    return newKeptRecord(record);
}

AcRxClass* DxfFileReader::builtInClassOf(std::wstring_view type, const std::vector<Group>& groups) {
    // Records of one kind name the same markers: the class is looked up
    // once for each spelling of them.
    // The key: the type's length and characters, then each marker's bytes
    // after a line break, which no line holds.
    const size_t typeLength = type.size();
    std::string& kind = builtInKey;
    kind.assign(reinterpret_cast<const char*>(&typeLength), sizeof typeLength);
    kind.append(reinterpret_cast<const char*>(type.data()), type.size() * sizeof(wchar_t));
    for (const Group& group : groups)
        if (group.code == AcDb::kDxfSubclass) {
            kind += '\n';
            kind += trimmed(valueOf(group));
        }
    auto known = builtInClasses.find(kind);
    if (known == builtInClasses.end()) {
        std::vector<std::wstring> subclassMarkers;
        for (const Group& group : groups)
            if (group.code == AcDb::kDxfSubclass)
                subclassMarkers.push_back(dxf::decodeText(trimmed(valueOf(group)), codePage));
        known = builtInClasses.emplace(kind, dxfBuiltInClass(std::wstring(type), subclassMarkers))
                    .first;
    }
    return known->second;
}

AcDbObject* DxfFileReader::newKeptRecord(const Record& record) {
    SavedClass unknown;
    unknown.dxfName = std::wstring(record.type);
    unknown.isEntity = record.section == Section::entities || record.section == Section::blocks;
    return newProxyOf(unknown, /*dxfForm=*/true);
}

AcDbHandle DxfFileReader::leaveOutMadeRecords() {
    // The APPID table and records may be the drawing's own latest objects
    // as well: those above every other record are made only from the first
    // made record of another kind on (the writer makes them after it).
    const auto isApps = [](const Record& record) {
        return record.section == Section::tables &&
               (record.type == L"APPID" ||
                (record.type == kDxfTableRecord && record.tableKind == "APPID"));
    };
    // The named-object dictionary's groups of dictionaries and layouts, and
    // the layouts those list.
    const auto root = std::find_if(records.begin(), records.end(), [](const Record& record) {
        return record.section == Section::objects;
    });
    std::unordered_set<Adesk::UInt64> madeDictionaries;
    if (root != records.end()) {
        groupsOf(*root, sorted);
        const std::vector<Group>& groups = sorted.groups;
        for (size_t i = 0; i + 1 < groups.size(); ++i) {
            if (groups[i].code != 3 || groups[i + 1].code != 350)
                continue;
            const std::string_view key = trimmed(valueOf(groups[i]));
            if (key == "ACAD_GROUP" || key == "ACAD_LAYOUT")
                madeDictionaries.insert(numberOf(groups[i + 1]).handle);
        }
    }
    const auto isOfMadeKind = [&](const Record& record) {
        if (record.section == Section::blocks)
            return record.type == kDxfBlockBegin || record.type == kDxfBlockEnd;
        if (record.section == Section::objects)
            return (record.type == kDxfDictionary &&
                    madeDictionaries.count(record.handle.asUInt64()) != 0) ||
                   (record.type == kDxfLayout &&
                    madeDictionaries.count(record.owner.asUInt64()) != 0);
        if (record.section != Section::tables)
            return false;
        const auto order = dxfTableOrder();
        return isApps(record) ||
               (record.type == kDxfTableRecord && !isDxfHostTable(record.tableKind) &&
                std::find(order.begin(), order.end(), record.tableKind) != order.end());
    };
    // A record of such a kind is one the writer made when it holds what the
    // writer makes, and a made table owns only made records.
    std::unordered_set<Adesk::UInt64> made;
    for (const Record& record : records)
        if (isOfMadeKind(record) && holdsWhatIsMade(record))
            made.insert(record.handle.asUInt64());
    for (const Record& record : records)
        if (!record.owner.isNull() && made.count(record.handle.asUInt64()) == 0)
            made.erase(record.owner.asUInt64());
    // A layout is made only in a made dictionary.
    for (const Record& record : records)
        if (record.type == kDxfLayout && made.count(record.owner.asUInt64()) == 0)
            made.erase(record.handle.asUInt64());
    const auto isRemade = [&made](const Record& record) {
        return made.count(record.handle.asUInt64()) != 0;
    };
    AcDbHandle top;
    for (const Record& record : records)
        if (!isRemade(record) && top < record.handle)
            top = record.handle;
    AcDbHandle first;
    for (const Record& record : records)
        if (isRemade(record) && !isApps(record) && top < record.handle &&
            (first.isNull() || record.handle < first))
            first = record.handle;
    if (first.isNull())
        return first;
    // The writer takes the handles of what it makes one after another from
    // the seed on: a record of a made kind below a handle no record has is
    // the drawing's own (an object the session erased took that handle).
    std::vector<Adesk::UInt64> above;
    for (const Record& record : records)
        if (isRemade(record) && !(record.handle < first))
            above.push_back(record.handle.asUInt64());
    std::sort(above.begin(), above.end());
    size_t runStart = above.size() - 1;
    while (runStart > 0 && above[runStart - 1] + 1 == above[runStart])
        --runStart;
    if (runStart > 0) {
        AcDbHandle runFirst;
        for (const Record& record : records)
            if (isRemade(record) && !isApps(record) &&
                record.handle.asUInt64() >= above[runStart] &&
                (runFirst.isNull() || record.handle < runFirst))
                runFirst = record.handle;
        if (runFirst.isNull())
            return runFirst;
        first = runFirst;
    }
    std::unordered_set<Adesk::UInt64> leftOut;
    for (const Record& record : records)
        if (isRemade(record) && !(record.handle < first))
            leftOut.insert(record.handle.asUInt64());
    // The named-object dictionary no longer lists what is left out
    // (groupsOf takes them from its groups).
    if (root != records.end())
        rootHandle = root->handle;
    std::erase_if(records, [&](const Record& record) {
        return leftOut.count(record.handle.asUInt64()) != 0;
    });
    leftOutEntries = std::move(leftOut);
    return first;
}

void DxfFileReader::giveOwners() {
    // Names compare without regard to case: files of older programs spell
    // the spaces in capitals.
    const auto key = [this](std::string_view name) {
        std::wstring upper = dxf::decodeText(name, codePage);
        for (wchar_t& c : upper)
            c = static_cast<wchar_t>(std::towupper(c));
        return upper;
    };
    std::map<std::string_view, AcDbHandle, std::less<>> tables;
    std::map<std::wstring, AcDbHandle> blocks;
    std::unordered_map<Adesk::UInt64, AcDbHandle> listedBy;
    for (const Record& record : records) {
        if (!record.tableKind.empty())
            tables.emplace(record.tableKind, record.handle);
        if (record.section == Section::tables && record.place == "BLOCK_RECORD") {
            groupsOf(record, sorted);
            for (const Group& group : sorted.groups)
                if (group.code == kGroupSectionName) {
                    blocks.emplace(key(valueOf(group)), record.handle);
                    break;
                }
        }
        if (record.section == Section::objects && record.type == kDxfDictionary) {
            groupsOf(record, sorted);
            for (const Group& group : sorted.groups)
                if (group.code == 350 || group.code == 360)
                    listedBy.emplace(numberOf(group).handle, record.handle);
        }
    }
    const auto blockNamed = [&](std::wstring name) {
        const auto found = blocks.find(name);
        return found != blocks.end() ? found->second : AcDbHandle();
    };
    bool namedObjects = true;
    for (Record& record : records) {
        const bool first = namedObjects && record.section == Section::objects;
        if (first)
            namedObjects = false;
        if (!record.owner.isNull() || !record.tableKind.empty() || first)
            continue;
        AcDbHandle owner;
        switch (record.section) {
        case Section::tables:
            if (const auto table = tables.find(record.place); table != tables.end())
                owner = table->second;
            break;
        case Section::blocks:
            owner = blockNamed(key(record.place));
            break;
        case Section::entities: {
            groupsOf(record, sorted);
            const bool paper =
                std::any_of(sorted.groups.begin(), sorted.groups.end(), [this](const Group& g) {
                    return g.code == kGroupPaperSpace && numberOf(g).integer == 1;
                });
            owner = blockNamed(paper ? L"*PAPER_SPACE" : L"*MODEL_SPACE");
            break;
        }
        case Section::objects:
            if (const auto lister = listedBy.find(record.handle.asUInt64());
                lister != listedBy.end())
                owner = lister->second;
            break;
        case Section::none:
        case Section::header:
        case Section::classes:
            break;
        }
        if (owner.isNull())
            continue;
        // groupsOf puts it among the record's groups.
        record.ownerGiven = true;
        record.owner = owner;
    }
}

bool DxfFileReader::holdsWhatIsMade(const Record& record) {
    // The record's own groups, after its handle and owner.
    groupsOf(record, sorted);
    const std::vector<Group>& groups = sorted.groups;
    size_t own = 0;
    while (own < groups.size() && own < 2 &&
           (groups[own].code == AcDb::kDxfHandle || groups[own].code == AcDb::kDxfSoftPointerId))
        ++own;
    std::vector<OwnedDxfItem> items = itemsOf(
        std::vector<Group>(groups.begin() + static_cast<std::ptrdiff_t>(own), groups.end()));
    const auto textOf = [&items](short code, size_t from = 0) -> std::wstring {
        for (size_t i = from; i < items.size(); ++i)
            if (items[i].code == code)
                return items[i].text;
        return {};
    };
    if (record.type == kDxfTableRecord) {
        const auto count = std::find_if(items.begin(), items.end(),
                                        [](const OwnedDxfItem& item) { return item.code == 70; });
        if (count == items.end())
            return false;
        std::vector<OwnedDxfItem> table =
            dxfmade::table(dxf::decodeText(record.tableKind, codePage), count->integer);
        // A table of the host's kinds holds its name in the record's type.
        if (isDxfHostTable(record.tableKind))
            table.erase(table.begin());
        return dxfmade::sameItems(items, table);
    }
    if (record.type == L"APPID")
        return dxfmade::sameItems(items, dxfmade::application(textOf(2)));
    if (record.type == kDxfBlockBegin)
        return dxfmade::sameItems(items, dxfmade::blockBegin(textOf(2)));
    if (record.type == kDxfBlockEnd)
        return dxfmade::sameItems(items, dxfmade::blockEnd());
    if (record.type == kDxfDictionary) {
        // Its entries are the layouts, which are checked on their own.
        const std::vector<OwnedDxfItem> head = dxfmade::dictionary();
        if (items.size() < head.size())
            return false;
        std::vector<OwnedDxfItem> rest(items.begin() + static_cast<std::ptrdiff_t>(head.size()),
                                       items.end());
        items.resize(head.size());
        for (size_t i = 0; i < rest.size(); ++i)
            if (rest[i].code != (i % 2 == 0 ? 3 : 350))
                return false;
        return rest.size() % 2 == 0 && dxfmade::sameItems(items, head);
    }
    if (record.type == kDxfLayout) {
        const auto layout = std::find_if(items.begin(), items.end(), [](const OwnedDxfItem& item) {
            return item.code == AcDb::kDxfSubclass && item.text == L"AcDbLayout";
        });
        if (layout == items.end() || items.back().code != AcDb::kDxfSoftPointerId)
            return false;
        const auto at = static_cast<size_t>(layout - items.begin());
        const auto tab = std::find_if(layout, items.end(),
                                      [](const OwnedDxfItem& item) { return item.code == 71; });
        return tab != items.end() &&
               dxfmade::sameItems(
                   items, dxfmade::layout(textOf(1, at), items.back().handle, tab->integer));
    }
    return false;
}

Acad::ErrorStatus DxfFileReader::load() {
    CodePageScope scope(codePage);
    if (!scope.isEntered())
        return fail(1, L"code page " + std::to_wstring(codePage) + L" is not available");
    if (Acad::ErrorStatus es = DrawingFileAccess::clear(db); es != Acad::eOk) {
        failure = L"the drawing it would replace has objects open";
        return es;
    }
    const auto abandon = [this](Acad::ErrorStatus es) {
        DrawingFileAccess::resetToEmpty(db);
        return es;
    };

    DrawingFileAccess::expectObjects(db, records.size());
    const AcDbHandle firstMade = leaveOutMadeRecords();
    giveOwners();
    // The objects are made in the file's order and placed in the order of
    // their handles, so that the drawing holds them in handle order, as one
    // made in a session does, and its saves need not sort them.
    // The roots: where the roots keep each, and the record that gives it.
    std::vector<std::pair<AcDbObjectId DrawingRoots::*, size_t>> rootRecords;
    const auto isFound = [&rootRecords](AcDbObjectId DrawingRoots::*root) {
        return std::any_of(rootRecords.begin(), rootRecords.end(),
                           [root](const auto& found) { return found.first == root; });
    };
    // The objects made before a failure belong to no drawing yet.
    const auto abandonMade = [&](size_t made, Acad::ErrorStatus es) {
        for (size_t i = 0; i < made; ++i) {
            delete records[i].object;
            records[i].object = nullptr;
        }
        return abandon(es);
    };
    for (size_t i = 0; i < records.size(); ++i) {
        Record& record = records[i];
        // A polyline whose vertices stand in VERTEX records of their own, as
        // other programs write it, is kept whole with them.
        const bool vertexRecords = i + 1 < records.size() && records[i + 1].type == L"VERTEX";
        record.object = newObjectFor(record, vertexRecords);
        if (record.object == nullptr)
            return abandonMade(
                i, fail(record.line, L"no class makes " + std::wstring(record.type) + L" objects"));
        for (const DxfTableKind& kind : dxfTableKinds())
            if (kind.name == record.tableKind && !isFound(kind.root))
                rootRecords.emplace_back(kind.root, i);
        if (record.section == Section::objects && !isFound(&DrawingRoots::namedObjects)) {
            if (AcDbDictionary::cast(record.object) == nullptr)
                return abandonMade(i + 1, fail(record.line, L"the first object is not the "
                                                            L"named-object dictionary"));
            rootRecords.emplace_back(&DrawingRoots::namedObjects, i);
        }
    }
    // Each record's handle beside its index, so that the sort compares
    // what it moves; a file's handles are unique.
    std::vector<std::pair<Adesk::UInt64, size_t>> byHandle;
    byHandle.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        byHandle.emplace_back(records[i].handle.asUInt64(), i);
    // A file lists its records in a few runs of rising handles (the tables,
    // the blocks, the entities, the objects): each run is merged into those
    // before it. A file of many runs is sorted instead.
    constexpr size_t kMostRunsMerged = 64;
    std::vector<size_t> runStarts;
    for (size_t i = 1; i < byHandle.size() && runStarts.size() <= kMostRunsMerged; ++i)
        if (byHandle[i].first < byHandle[i - 1].first)
            runStarts.push_back(i);
    if (runStarts.size() > kMostRunsMerged) {
        std::sort(byHandle.begin(), byHandle.end());
    } else {
        runStarts.push_back(byHandle.size());
        for (size_t run = 0; run + 1 < runStarts.size(); ++run)
            std::inplace_merge(byHandle.begin(),
                               byHandle.begin() + static_cast<std::ptrdiff_t>(runStarts[run]),
                               byHandle.begin() + static_cast<std::ptrdiff_t>(runStarts[run + 1]));
    }
    for (const auto& [handle, index] : byHandle)
        DrawingFileAccess::place(db, records[index].handle, records[index].object);
    std::vector<std::pair<Adesk::UInt64, size_t>>().swap(byHandle);
    DrawingRoots roots;
    for (const auto& [root, index] : rootRecords)
        roots.*root = records[index].object->objectId();
    // Tables and blocks list what the file names them the owner of, in the
    // order of the file; their own groups do not list it.
    for (const Record& record : records) {
        AcDbObject* owner = AcDbStub::objectOf(DrawingFileAccess::idOf(db, record.owner).stub());
        if (owner == nullptr)
            continue;
        const ClassKinds& ownerKinds = kindsOf(owner);
        if (ownerKinds.table && kindsOf(record.object).record)
            DrawingFileAccess::appendRecord(static_cast<AcDbSymbolTable*>(owner),
                                            record.object->objectId());
        if (ownerKinds.block && kindsOf(record.object).entity)
            DrawingFileAccess::appendEntity(static_cast<AcDbBlockTableRecord*>(owner),
                                            record.object->objectId());
    }
    AcDbHandle handseed;
    if (const auto seed = variables.find("$HANDSEED");
        seed != variables.end() && !seed->second.empty())
        dxf::parseHandle(valueOf(seed->second.front()), &handseed);
    // The records the writer made for the file alone took the handles from
    // the drawing's seed on.
    DrawingFileAccess::setRoots(db, roots, firstMade.isNull() ? handseed : firstMade);

    for (Record& record : records) {
        if (Acad::ErrorStatus es = readObject(record); es != Acad::eOk)
            return abandon(es);
        // The groups of the records read are not needed again.
        held.releaseBefore(record.firstHeld);
    }
    if (Acad::ErrorStatus es = applyHeader(); es != Acad::eOk)
        return abandon(es);
    if (Acad::ErrorStatus es = checkStructure(); es != Acad::eOk)
        return abandon(es);
    keepTheRest();
    return Acad::eOk;
}

namespace {

// The properties every entity has: another program may write them after
// its class's subclass marker.
constexpr short kEntityPropertyCodes[] = {6, 8, 48, 60, 62, 370};

bool isEntityProperty(Adesk::Int64 code) {
    return std::find(std::begin(kEntityPropertyCodes), std::end(kEntityPropertyCodes), code) !=
           std::end(kEntityPropertyCodes);
}

} // namespace

std::pair<size_t, size_t> DxfFileReader::entityPart(const std::vector<Group>& groups) const {
    const auto isMarker = [this](const Group& group, std::string_view name) {
        return group.code == AcDb::kDxfSubclass &&
               (name.empty() || trimmed(valueOf(group)) == name);
    };
    const auto entity = std::find_if(groups.begin(), groups.end(),
                                     [&](const Group& g) { return isMarker(g, "AcDbEntity"); });
    if (entity == groups.end())
        return {groups.size(), groups.size()};
    const auto next =
        std::find_if(entity + 1, groups.end(), [&](const Group& g) { return isMarker(g, {}); });
    return {static_cast<size_t>(entity - groups.begin()),
            static_cast<size_t>(next - groups.begin())};
}

void DxfFileReader::gatherEntityProperties(std::vector<Group>& groups) const {
    // The properties after the class's marker move before it, in their order.
    const auto next = groups.begin() + static_cast<std::ptrdiff_t>(entityPart(groups).second);
    const auto isProperty = [](const Group& g) { return isEntityProperty(g.code); };
    // Most records have none there: the partition, which takes room of its
    // own, is left out for them.
    if (std::any_of(next, groups.end(), isProperty))
        std::stable_partition(next, groups.end(), isProperty);
}

void DxfFileReader::dropProxyGraphics(std::vector<Group>& groups) const {
    const auto [first, next] = entityPart(groups);
    const auto begin = groups.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = groups.begin() + static_cast<std::ptrdiff_t>(next);
    groups.erase(std::remove_if(begin, end,
                                [](const Group& g) {
                                    return g.code == kGroupProxyGraphicsSize ||
                                           g.code == kGroupBinary;
                                }),
                 end);
}

void DxfFileReader::anchorKeptGroups(const AcDbObject* object, const std::vector<Group>& groups,
                                     std::vector<DxfKeptGroup>& kept) {
    if (kept.empty())
        return;
    // A kept group stood before one of the groups the class read; a save
    // writes it before one of the groups the class writes, and the class's
    // own group of its code there gives way to it. The two orders differ
    // where the class reads groups in any order, or a group twice: the
    // groups read are matched in order with the groups the class writes, and
    // each kept group goes right after the written group matching the last
    // group read before it.
    DxfMemoryFiler written(&db);
    if (DrawingFileAccess::withReadAccess(object, [&] { return object->dxfOut(&written); }) !=
        Acad::eOk)
        return; // kept where they stood among the groups read
    std::vector<short> writtenCodes;
    written.rewind();
    resbuf item{};
    while (!written.atEOF() && written.readResBuf(&item) == Acad::eOk)
        writtenCodes.push_back(item.restype);
    // after[i]: where a group kept before the i-th group read is written;
    // match[i]: the written group the i-th group read stands for, if any.
    const size_t readCount = itemStarts.size();
    std::vector<size_t> after(readCount + 1, 0);
    std::vector<size_t> match(readCount, writtenCodes.size());
    size_t next = 0;
    for (size_t i = 0; i < readCount; ++i) {
        after[i + 1] = after[i];
        const auto found = std::find(writtenCodes.begin() + static_cast<std::ptrdiff_t>(next),
                                     writtenCodes.end(), groups[itemStarts[i]].code);
        if (found == writtenCodes.end())
            continue;
        match[i] = static_cast<size_t>(found - writtenCodes.begin());
        next = match[i] + 1;
        after[i + 1] = next;
    }
    for (size_t k = 0; k < kept.size(); ++k) {
        const size_t read = std::min(kept[k].position, readCount);
        kept[k].position = after[read];
        // The class read a group of the kept group's code right after it and
        // writes it in the kept group's place: a dictionary taking only its
        // default flags stops at the "281 0" of "281 0 281 1" and takes the
        // "281 1". That one is kept too, after the kept ones, so that the
        // save writes both in the file's order.
        const bool lastHere = k + 1 == kept.size() || kept[k + 1].position != read;
        if (!lastHere || read >= readCount || match[read] != kept[k].position)
            continue;
        const short readCode = static_cast<short>(groups[itemStarts[read]].code);
        bool sameCode = false;
        for (size_t j = k + 1; j-- > 0 && kept[j].position == after[read] && !sameCode;)
            sameCode = kept[j].item.code == readCode;
        if (!sameCode)
            continue;
        DxfKeptGroup copy;
        copy.position = after[read];
        size_t used = 0;
        itemAt(groups, itemStarts[read], copy.item, used);
        kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(copy));
        ++k;
    }
}

const DxfFileReader::ClassKinds& DxfFileReader::kindsOf(const AcDbObject* object) {
    const AcRxClass* aClass = object->isA();
    auto known = classKinds.find(aClass);
    if (known == classKinds.end()) {
        ClassKinds kinds;
        kinds.proxy = ProxyContent::of(object) != nullptr;
        kinds.entity = AcDbEntity::cast(object) != nullptr;
        kinds.builtIn = builtInObjects.contains(aClass);
        kinds.table = AcDbSymbolTable::cast(object) != nullptr;
        kinds.record = AcDbSymbolTableRecord::cast(object) != nullptr;
        kinds.block = AcDbBlockTableRecord::cast(object) != nullptr;
        known = classKinds.emplace(aClass, kinds).first;
    }
    return known->second;
}

void DxfFileReader::noteMissingReferences(const Record& record) {
    std::vector<Adesk::UInt64> missing;
    const auto check = [&](Adesk::UInt64 handle) {
        if (handle != 0 && DrawingFileAccess::stubOf(db, handle) == nullptr &&
            leftOutEntries.count(handle) == 0 &&
            std::find(missing.begin(), missing.end(), handle) == missing.end())
            missing.push_back(handle);
    };
    check(record.owner.asUInt64());
    for (const Group& group : sorted.groups)
        switch (typeOfCode(group.code)) {
        case AcDb::kDwgHardOwnershipId:
        case AcDb::kDwgSoftOwnershipId:
        case AcDb::kDwgHardPointerId:
        case AcDb::kDwgSoftPointerId:
            check(numberOf(group).handle);
            break;
        default:
            break;
        }
    for (AcDbHandle reactor : sorted.reactors)
        check(reactor.asUInt64());
    check(sorted.extensionDictionary.asUInt64());
    for (Adesk::UInt64 handle : missing)
        lost.push_back(L"object " + record.handle.asText() + L" (" + record.object->isA()->name() +
                       L"): it names object " + AcDbHandle(handle).asText() +
                       L", which the file lacks");
}

Acad::ErrorStatus DxfFileReader::readObject(Record& record) {
    groupsOf(record, sorted);
    noteMissingReferences(record);
    std::vector<Group>& groups = sorted.groups;
    const ClassKinds& kinds = kindsOf(record.object);
    const bool builtInEntity = !kinds.proxy && kinds.entity && kinds.builtIn;
    if (builtInEntity)
        gatherEntityProperties(groups);
    else if (kinds.entity && proxygraphics::isDrawnForOthers(
                                 static_cast<const AcDbEntity*>(record.object), builtInObjects))
        dropProxyGraphics(groups);
    // The first group of each item, so that a group the object's reader
    // stopped at can be named by its line.
    itemStarts.clear();
    const auto readInto = [&](AcDbObject* object) {
        filer.clear();
        size_t used = 0;
        for (size_t i = 0; i < groups.size(); i += used) {
            itemStarts.push_back(i);
            fileItemAt(groups, i, used);
        }
        filer.rewind();
        return DrawingFileAccess::withLoadAccess(object, [&] { return object->dxfIn(&filer); });
    };
    Acad::ErrorStatus es = readInto(record.object);
    // The group the reader left first, or the one it failed at; none when
    // it took every one.
    const auto groupOfItem = [&](size_t item) -> const Group* {
        return item < itemStarts.size() ? &groups[itemStarts[item]] : nullptr;
    };
    const auto stoppedAt = [&] { return groupOfItem(filer.position()); };
    // The host's own tables, records, dictionaries and Xrecords keep the
    // groups they do not read, each where it stood, and read the rest.
    const bool keepsGroups = !kinds.proxy && !kinds.entity && kinds.builtIn;
    std::vector<DxfKeptGroup> kept;
    while (keepsGroups && es == Acad::eOk && stoppedAt() != nullptr) {
        const size_t item = filer.position();
        const size_t from = itemStarts[item];
        const size_t to = item + 1 < itemStarts.size() ? itemStarts[item + 1] : groups.size();
        size_t used = 0;
        itemAt(groups, from, kept.emplace_back().item, used);
        kept.back().position = item;
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(from),
                     groups.begin() + static_cast<std::ptrdiff_t>(to));
        itemStarts.clear();
        es = readInto(record.object);
    }
    if (es == Acad::eOk)
        anchorKeptGroups(record.object, groups, kept);
    if (!kept.empty())
        DrawingFileAccess::keptDxfOf(db).objectGroups[record.handle.asUInt64()] = std::move(kept);
    if ((es == Acad::eOk && stoppedAt() != nullptr) || (builtInEntity && es != Acad::eOk)) {
        if (builtInEntity) {
            // A host entity that does not take every group, meets one it
            // does not expect or refuses a value (a thickness its class does
            // not keep, an arc of no radius) is ordinary content of another
            // program: it is kept whole, as a proxy of its record, and the
            // drawing opens.
            AcDbObject* kept = newKeptRecord(record);
            DrawingFileAccess::replace(record.object, kept);
            record.object = kept;
            itemStarts.clear();
            es = readInto(kept);
        } else {
            const Group& left = *stoppedAt();
            fail(lineOf(left), L"object " + record.handle.asText() + L" (" +
                                   std::wstring(record.type) + L"): group " +
                                   std::to_wstring(left.code) + L" is not read by its class");
            return Acad::eDxfError;
        }
    }
    if (es != Acad::eOk) {
        const Group* left = groupOfItem(filer.stopPosition());
        fail(left != nullptr ? lineOf(*left) : record.line,
             L"object " + record.handle.asText() + L" (" + std::wstring(record.type) + L"): " +
                 (left != nullptr ? L"at group " + std::to_wstring(left->code) + L": " : L"") +
                 acadErrorStatusMeaning(es));
        return es;
    }
    DrawingFileAccess::attach(record.object,
                              DrawingFileAccess::idOf(db, sorted.extensionDictionary),
                              DrawingFileAccess::idsOf(db, sorted.reactors), itemsOf(sorted.xdata));
    return Acad::eOk;
}

Acad::ErrorStatus DxfFileReader::checkStructure() {
    const DrawingStructureFault fault = findDrawingStructureFault(db);
    if (fault.what.empty())
        return Acad::eOk;
    const auto record = std::find_if(records.begin(), records.end(),
                                     [&](const Record& r) { return r.handle == fault.handle; });
    return fail(record != records.end() ? record->line : 1, fault.what);
}

std::vector<OwnedDxfItem> DxfFileReader::itemsOf(const std::vector<Group>& groups) {
    std::vector<OwnedDxfItem> items;
    size_t used = 0;
    for (size_t i = 0; i < groups.size(); i += used)
        itemAt(groups, i, items.emplace_back(), used);
    return items;
}

void DxfFileReader::keepTheRest() {
    DxfKeptData& kept = DrawingFileAccess::keptDxfOf(db);
    for (const std::string& name : variableOrder) {
        if (isDxfHostVariable(name))
            continue;
        std::vector<OwnedDxfItem> items = itemsOf(variables.find(name)->second);
        // The units the drawing's measurement gives are written without
        // being kept, as the host's own files have them.
        if (name == "$INSUNITS" && items.size() == 1 && items.front().code == 70 &&
            items.front().integer == dxfInsertUnitsOf(db.measurement()))
            continue;
        kept.headerVariables.push_back({name, std::move(items)});
    }
    for (const std::vector<Group>& groups : classRecords)
        kept.classRecords.push_back(itemsOf(groups));
    if (codePage != hostCodePage)
        kept.codePage = codePage;
}

Acad::ErrorStatus DxfFileReader::applyHeader() {
    // The variable's value as an item; false when the file does not set it.
    const auto valueOf = [this](std::string_view name, OwnedDxfItem& item) {
        const auto found = variables.find(name);
        size_t used = 0;
        if (found == variables.end() || found->second.empty())
            return false;
        itemAt(found->second, 0, item, used);
        return true;
    };
    const auto invalid = [this](std::string_view name) {
        const auto found = variables.find(name);
        return fail(
            found != variables.end() && !found->second.empty() ? lineOf(found->second.front()) : 1,
            L"invalid " + widened(name));
    };
    OwnedDxfItem item;
    const auto current = [&](std::string_view name, const ACHAR* fallback, AcDbObjectId tableId) {
        const AcDbObjectId named = valueOf(name, item)
                                       ? AcDbSymbolTable::lookUpRecord(tableId, item.text.c_str())
                                       : AcDbObjectId();
        return named.isNull() ? AcDbSymbolTable::lookUpRecord(tableId, fallback) : named;
    };
    if (const AcDbObjectId layer = current("$CLAYER", L"0", db.layerTableId()); !layer.isNull())
        db.setClayer(layer);
    if (const AcDbObjectId style = current("$TEXTSTYLE", L"STANDARD", db.textStyleTableId());
        !style.isNull())
        db.setTextstyle(style);
    if (valueOf("$TILEMODE", item))
        db.setTilemode(item.integer != 0);
    if (valueOf("$MEASUREMENT", item) &&
        db.setMeasurement(static_cast<AcDb::MeasurementValue>(item.integer)) != Acad::eOk)
        return invalid("$MEASUREMENT");
    if (valueOf("$ISOLINES", item) &&
        db.setIsolines(static_cast<Adesk::Int16>(item.integer)) != Acad::eOk)
        return invalid("$ISOLINES");
    AcGePoint3d origin = db.ucsorg();
    AcGeVector3d xAxis = db.ucsxdir();
    AcGeVector3d yAxis = db.ucsydir();
    if (valueOf("$UCSORG", item))
        origin = {item.reals[0], item.reals[1], item.reals[2]};
    if (valueOf("$UCSXDIR", item))
        xAxis = {item.reals[0], item.reals[1], item.reals[2]};
    if (valueOf("$UCSYDIR", item))
        yAxis = {item.reals[0], item.reals[1], item.reals[2]};
    if (!DrawingFileAccess::setUcs(db, origin, xAxis, yAxis))
        return invalid(ge::isFinite(origin) ? "$UCSXDIR" : "$UCSORG");
    return Acad::eOk;
}
