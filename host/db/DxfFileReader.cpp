// The DXF file read in three passes: the text into records (checking every
// group), the records into placed objects, then each object's groups into
// the object. The first pass keeps of a record only where its text stands:
// the others read its groups again from there, so that the reader holds no
// more than the file's text beside the records.
#include "host/db/DxfFileReader.h"

#include "host/db/AcDbBlockTableRecord.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDatabaseValues.h"
#include "host/db/AcDbDictionary.h"
#include "host/db/AcDbStub.h"
#include "host/db/AcDbSymbolTable.h"
#include "host/db/CodePageScope.h"
#include "host/db/DrawingFileAccess.h"
#include "host/db/DrawingFileIo.h"
#include "host/db/DrawingStructure.h"
#include "host/db/DxfFileReaderGroups.h"
#include "host/db/DxfFileText.h"
#include "host/db/DxfKeptData.h"
#include "host/db/DxfMadeRecords.h"
#include "host/db/OwnedDxfItem.h"
#include "host/rx/AcRxDictionary.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

using dxfreader::inRange;
using dxfreader::kGroupMostCode;
using dxfreader::kGroupName;
using dxfreader::kGroupSectionName;
using dxfreader::trimmed;
using dxfreader::widened;

namespace {

constexpr std::string_view kVersion = "AC1015";
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";
constexpr int kGroupVariable = 9;
constexpr int kGroupComment = 999;
// No value of a drawing needs more; a longer line is damage, and reading it
// on would cost memory in proportion to whatever the file holds.
constexpr size_t kLongestLine = size_t{1} << 20;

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
    const size_t from = givenBackTo != 0 && group.offset >= givenBackTo ? givenBackTo : 0;
    return (from != 0 ? breaksBeforeGivenBack : 0) +
           static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                          text.begin() + static_cast<std::ptrdiff_t>(group.offset),
                                          '\n'));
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
        currentLine = line;
        group = current;
        return Acad::eOk;
    }
}

Acad::ErrorStatus DxfFileReader::read(std::string_view bytes, FilePages pages) {
    text = bytes;
    textPages = pages;
    keptTextEnd = 0;
    passedTextEnd = 0;
    givenBackEnd = 0;
    givenBackTo = 0;
    breaksBeforeGivenBack = 0;
    position = 0;
    lineNumber = 0;
    headerLine = 0;
    pushedBack = false;
    failure.clear();
    lost.clear();
    refused.clear();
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
            keptTextEnd = std::max(keptTextEnd, position);
        } else if (section == "CLASSES") {
            es = parseSection(Section::classes);
            keptTextEnd = std::max(keptTextEnd, position);
        } else if (section == "TABLES")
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
    std::erase_if(records, [this](const Record& record) {
        return leftOutRefused.contains(record.handle.asUInt64());
    });
    giveOwners();
    RootRecords rootRecords;
    if (Acad::ErrorStatus es = makeObjects(&rootRecords); es != Acad::eOk)
        return abandon(es);
    placeInHandleOrder();
    DrawingRoots roots;
    for (const auto& [root, index] : rootRecords)
        roots.*root = records[index].object->objectId();
    listOwnedRecords();
    // The records the writer made for the file alone took the handles from
    // the drawing's seed on.
    AcDbHandle seed = std::max(db.handseed(), firstMade.isNull() ? headerHandseed() : firstMade);
    // A kept record of a made kind right below the seed (a file another
    // program wrote or changed) would have every save start its made records
    // a handle further on, but only until a command takes a handle: the seed
    // leaves that handle free at once, so that a save before a command and
    // one after it is undone give the same file.
    // A seed at its limit stays there: the drawing refuses a seed past it.
    if (seed.asUInt64() < AcDbDatabase::kHandseedLimit &&
        dxfmade::couldBeTakenAsMade(db, AcDbHandle(seed.asUInt64() - 1)))
        seed = AcDbHandle(seed.asUInt64() + 1);
    DrawingFileAccess::setRoots(db, roots, seed);

    for (Record& record : records) {
        giveBackTextBefore(record);
        // An object whose values no drawing can hold is named, and the read
        // goes on to name every other one: the drawing is read again
        // without them.
        if (Acad::ErrorStatus es = readObject(record);
            es != Acad::eOk && es != Acad::eUndrawableFileValue)
            return abandon(es);
    }
    if (!refused.empty()) {
        failure = refused.front().message;
        return abandon(Acad::eUndrawableFileValue);
    }
    applyHeader();
    if (Acad::ErrorStatus es = checkStructure(); es != Acad::eOk)
        return abandon(es);
    keepTheRest();
    return Acad::eOk;
}

void DxfFileReader::giveBackTextBefore(const Record& record) {
    // Up to the record's first group: its type stands on the two lines
    // before.
    const size_t from = std::max(givenBackEnd, keptTextEnd);
    const size_t end = giveBackPages(text.data(), from, record.textStart, textPages);
    if (end == from)
        return;
    givenBackEnd = end;
    givenBackTo = record.textStart;
    breaksBeforeGivenBack = record.line + 1;
}

Acad::ErrorStatus DxfFileReader::makeObjects(RootRecords* rootRecords) {
    const auto isFound = [rootRecords](AcDbObjectId DrawingRoots::*root) {
        return std::any_of(rootRecords->begin(), rootRecords->end(),
                           [root](const auto& found) { return found.first == root; });
    };
    // The objects made before a failure belong to no drawing yet.
    const auto deleteMade = [&](size_t made, Acad::ErrorStatus es) {
        for (size_t i = 0; i < made; ++i) {
            delete records[i].object;
            records[i].object = nullptr;
        }
        return es;
    };
    for (size_t i = 0; i < records.size(); ++i) {
        Record& record = records[i];
        // A polyline whose vertices stand in VERTEX records of their own, as
        // other programs write it, is kept whole with them.
        const bool vertexRecords = i + 1 < records.size() && records[i + 1].type == L"VERTEX";
        record.object = newObjectFor(record, vertexRecords);
        if (record.object == nullptr)
            return deleteMade(
                i, fail(record.line, L"no class makes " + std::wstring(record.type) + L" objects"));
        for (const DxfTableKind& kind : dxfTableKinds())
            if (kind.name == record.tableKind && !isFound(kind.root))
                rootRecords->emplace_back(kind.root, i);
        if (record.section == Section::objects && !isFound(&DrawingRoots::namedObjects)) {
            if (AcDbDictionary::cast(record.object) == nullptr)
                return deleteMade(i + 1, fail(record.line, L"the first object is not the "
                                                           L"named-object dictionary"));
            rootRecords->emplace_back(&DrawingRoots::namedObjects, i);
        }
    }
    return Acad::eOk;
}

void DxfFileReader::placeInHandleOrder() {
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
}

void DxfFileReader::listOwnedRecords() {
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
}

AcDbHandle DxfFileReader::headerHandseed() const {
    AcDbHandle handseed;
    if (const auto seed = variables.find("$HANDSEED");
        seed != variables.end() && !seed->second.empty())
        dxf::parseHandle(valueOf(seed->second.front()), &handseed);
    return handseed;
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

bool DxfFileReader::isHostsOwnClassSection() const {
    // Each record as the host writes one of a registered class of its own,
    // in the order of their DXF names.
    std::wstring previous;
    for (const std::vector<Group>& groups : classRecords) {
        static constexpr short kCodes[] = {1, 2, 3, 90, 280, 281};
        if (!std::equal(groups.begin(), groups.end(), std::begin(kCodes), std::end(kCodes),
                        [](const Group& group, short code) { return group.code == code; }) ||
            valueOf(groups[4]) != "0")
            return false;
        const auto read = classes.find(dxf::decodeText(valueOf(groups[0]), codePage));
        if (read == classes.end() || (!previous.empty() && read->first <= previous))
            return false;
        previous = read->first;
        const SavedClass& saved = read->second;
        const AcRxClass* registered = AcRxClass::cast(acrxClassDictionary->at(saved.name.c_str()));
        if (registered == nullptr || isDxfBuiltInClass(registered))
            return false;
        const SavedClass own = SavedClass::of(registered);
        if (own.dxfName != saved.dxfName || own.appName != saved.appName ||
            own.proxyFlags != saved.proxyFlags || own.isEntity != saved.isEntity)
            return false;
    }
    return true;
}

void DxfFileReader::keepTheRest() {
    DxfKeptData& kept = DrawingFileAccess::keptDxfOf(db);
    // The unit is the drawing's, taken with the other header values.
    for (const std::string& name : variableOrder)
        if (!isDxfHostVariable(name) && name != "$INSUNITS")
            kept.headerVariables.push_back({name, itemsOf(variables.find(name)->second)});
    // A section the host writes itself from the drawing's objects is not
    // kept: the other form would carry what the DXF file says anyway.
    if (!isHostsOwnClassSection())
        for (const std::vector<Group>& groups : classRecords)
            kept.classRecords.push_back(itemsOf(groups));
    if (codePage != hostCodePage)
        kept.codePage = codePage;
}

void DxfFileReader::followMeasurement() {
    // The unit the file's measurement names anyway keeps following the
    // measurement, as a new drawing's does, so that a drawing saved as DXF
    // and read back saves its other form as it did before.
    if (DrawingFileAccess::savedUnitsNaming(db) != db.insunitsNaming())
        DrawingFileAccess::setInsunits(db, AcDbDatabase::UnitsNaming::byMeasurement, 0);
}

void DxfFileReader::applyHeader() {
    // The variable's value as an item; false when the file does not set it.
    OwnedDxfItem item;
    const auto valueOf = [this, &item](std::string_view name) {
        const auto found = variables.find(name);
        size_t used = 0;
        if (found == variables.end() || found->second.empty())
            return false;
        itemAt(found->second, 0, item, used);
        return true;
    };
    DrawingHeaderValues values;
    // The record a variable names, and its words for a message.
    const auto record = [&](std::string_view name, const wchar_t* kind, AcDbObjectId tableId,
                            AcDbObjectId& id, std::wstring& named) {
        if (!valueOf(name))
            return;
        id = AcDbSymbolTable::lookUpRecord(tableId, item.text.c_str());
        named = std::wstring(kind) + L" \"" + item.text + L"\"";
    };
    record("$CLAYER", L"layer", db.layerTableId(), values.currentLayer, values.layerNamed);
    record("$TEXTSTYLE", L"text style", db.textStyleTableId(), values.currentTextStyle,
           values.textStyleNamed);
    const auto integer = [&](std::string_view name, Adesk::Int64& value) {
        if (valueOf(name))
            value = item.integer;
    };
    integer("$ORTHOMODE", values.orthomode);
    integer("$TILEMODE", values.tilemode);
    integer("$MEASUREMENT", values.measurement);
    integer("$ISOLINES", values.isolines);
    // A file that names no unit leaves the drawing without one, and a save
    // names none either.
    values.unitsNaming = static_cast<Adesk::Int64>(
        valueOf("$INSUNITS") ? AcDbDatabase::UnitsNaming::set : AcDbDatabase::UnitsNaming::none);
    integer("$INSUNITS", values.units);
    const auto point = [&](std::string_view name, auto& value) {
        if (valueOf(name))
            value = {item.reals[0], item.reals[1], item.reals[2]};
    };
    point("$UCSORG", values.ucsOrigin);
    point("$UCSXDIR", values.ucsXAxis);
    point("$UCSYDIR", values.ucsYAxis);
    for (std::wstring& renewed : takeFileHeaderValues(db, std::move(values)))
        lost.push_back(std::move(renewed));
    followMeasurement();
}
