// Every field of every class the modules register, given each value no
// drawing of it can hold, in both forms of the example's final drawing. The
// table is made from the drawing itself: for each class one record (the one
// with the most groups), for each group its DXF writer writes after its
// class's first subclass marker, the first of each code under each marker,
// and for that field's type the values its reader must tell apart: a real
// 0, -1, 1e-300 and 1e300; a point or vector 1e200 in each coordinate and
// the zero vector; an integer 0, -3, the largest of its width or 70000 and
// 1000000000, and a version one above its own; a number written as text a
// word, nothing, and for a whole number the same number written "0N" and
// "+N". The same field in the container is found by writing the object
// through a filer that notes each value's place, and lining those values up
// with the DXF groups.
//
// Whatever the value, OPEN ends with the drawing open: the object is left
// out or repaired and named (status 3), or it holds the value (status 0);
// the file is never refused whole, nothing crashes or hangs. The drawing
// that opened draws a finite picture and saves in both forms; each save
// opens again whole and saves the same bytes, and the DXF form of the
// container's save is the DXF save. A drawing that holds the value also
// takes a REGEN and a MOVE of everything there and back, and saves and
// opens after them. A census fails for each (class, group code) that no
// value reached, and for each class the modules register that the example
// makes no record of and the table does not name with its reason.
//
// The openings run in child processes of the test program, so that a crash
// or a hang ends that case alone. Many edits share one opening: each in an
// object of its own, named or not by the object's own line of the
// transcript; an opening whose outcome cannot be told apart is split until
// it can. The drawings that opened are checked the same way, each of them
// once: the objects left out for the same reason give the same drawing, and
// the values an object holds are checked together, split when the drawing
// fails. A value whose object shows at once that no drawing holds it (a
// real that is not finite, which no save writes; extents beyond the
// drawing's reach, which no edit moves) fails at its opening. A failing case is reported on one
// line: its class, handle, group, value, form and what went wrong.
#include "tests/support/CadhostRun.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/DrawingFiles.h"
#include "tests/support/ExampleSession.h"
#include "tests/support/NotedDwgFiler.h"

#include "host/app/CommandScript.h"
#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbDxfFiler.h"
#include "host/db/AcDbEntity.h"
#include "host/db/AcDbExtents.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbObject.h"
#include "host/ed/Transcript.h"
#include "host/rx/AcRxClass.h"
#include "host/rx/AcRxDictionary.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace omrc::test;

/// The classes the modules register that the example's drawing holds no
/// record of, each with the reason: the census fails for any other.
const std::map<std::string, std::string> kNoRecordInExample = {
    {"OmCbArrow", "a marker of the placement's cover check, which no command runs"},
    {"OmCbCross", "a marker no command places"},
    {"OmRcBarDefinitionBinder", "OMRCBAR files plain bars only"},
    {"OmRcBarDefinitionSpatial", "OMRCBAR files plain bars only"},
    {"OmRcBarDefinitionSpring", "OMRCBAR files plain bars only"},
    {"OmRcBarBaseDefinition", "of the bar yard, which no command files into"},
    {"OmRcBarYardDefinition", "of the bar yard, which no command files into"},
    {"OmRcBarYardDefinitionBinder", "of the bar yard, which no command files into"},
    {"OmRcBarYardDefinitionRing", "of the bar yard, which no command files into"},
    {"OmRcBarYardDefinitionSpatial", "of the bar yard, which no command files into"},
    {"OmRcBarYardDefinitionSpring", "of the bar yard, which no command files into"},
    {"OmRcBarYardItemsDef", "of the bar yard, which no command files into"},
    {"OmRcBarCutRing", "OMRCMAKECUTVIEW makes it where a view cuts a placed ring; the "
                       "example's views cut none"},
    {"KorvaneCut", "made through the summary module's export for a bar cut, which no command "
                   "calls"},
    {"KorvaneSpatial", "the summary of a spatial bar, which no command files"},
    {"KorvaneSpring", "the summary of a spring bar, which no command files"},
    {"OmRcOwner", "the base of the formwork cut: the commands make formwork cuts"},
    {"OmShArc", "a piece of a formwork cut, filed inside the cut's own record"},
    {"OmShCircle", "a piece of a formwork cut, filed inside the cut's own record"},
    {"OmShEllipse", "a piece of a formwork cut, filed inside the cut's own record"},
    {"OmShLine", "a piece of a formwork cut, filed inside the cut's own record"},
    {"OmShPolyline", "a piece of a formwork cut, filed inside the cut's own record"},
    {"OmShBarDescriptionPlain", "no command makes it; a file of another program may hold it"},
    {"OmShBarRowDimension", "no command makes it; a file of another program may hold it"},
    {"OmShDimension", "no command makes it; a file of another program may hold it"},
};

/// The groups a class writes that no value given to them changes, each
/// with the reason: the census fails for any other group no value reaches.
const std::map<std::pair<std::string, int>, std::string> kGroupsNoValueChanges = [] {
    std::map<std::pair<std::string, int>, std::string> groups;
    for (const char* className : {"Miradex", "MiradexMark", "MiradexScale", "OmRcBarCut",
                                  "OmRcBarDefinition", "OmRcBarDefinitionRing", "OmRcBarRowCut"})
        groups[{className, 70}] = "the class's mark, written for other programs, never compared";
    groups[{"OmRcFormwork", 90}] = "the class's mark, written for other programs, never compared";
    for (const char* className : {"Korvane", "KorvaneRing", "OmShBarDescription"}) {
        groups[{className, 291}] = "the landing side, which the layout sets again at the open";
        groups[{className, 300}] = "a bubble text, which the layout writes again at the open";
        for (const int code : {76, 77})
            groups[{className, code}] = "a bubble text's alignment, which the layout sets again";
    }
    for (const char* className : {"MiradexScale", "OmRcBarRowReference", "OmRcBarRowVarReference"})
        groups[{className, 230}] = "a normal's Z, read as a direction: 1e200 along Z is Z, and "
                                   "a normal of no length is Z too";
    return groups;
}();

/// How many openings run at once, each in a child process.
constexpr size_t kParallel = 2;
/// The longest an opening, or the checks of a drawing that opened, may take.
constexpr unsigned kOpeningSeconds = 120;
constexpr unsigned kChecksSeconds = 300;
/// The most values an object holds at once in a drawing that is checked.
constexpr size_t kHeldTogether = 8;

// ---------------------------------------------------------------------------
// The DXF file, group by group.

/// One group of a DXF record: its code and where its value's text stands.
struct DxfGroup {
    int code = 0;
    size_t begin = 0;
    size_t end = 0;
};

/// One record of a DXF file: its type, its handle (its first group 5) and
/// its groups after the group 0 that starts it.
struct DxfRecord {
    std::string type;
    std::string handle;
    std::vector<DxfGroup> groups;
};

std::vector<DxfRecord> dxfRecordsOf(const std::string& text) {
    std::vector<DxfRecord> records;
    size_t at = 0;
    const auto nextLine = [&](size_t& begin, size_t& end) {
        if (at >= text.size())
            return false;
        begin = at;
        end = std::min(text.find('\n', at), text.size());
        at = end + 1;
        return true;
    };
    size_t codeBegin = 0, codeEnd = 0, valueBegin = 0, valueEnd = 0;
    while (nextLine(codeBegin, codeEnd) && nextLine(valueBegin, valueEnd)) {
        const int code = std::stoi(text.substr(codeBegin, codeEnd - codeBegin));
        if (code == 0) {
            records.push_back({text.substr(valueBegin, valueEnd - valueBegin), "", {}});
            continue;
        }
        if (records.empty())
            continue;
        DxfRecord& record = records.back();
        if (code == 5 && record.groups.empty())
            record.handle = text.substr(valueBegin, valueEnd - valueBegin);
        record.groups.push_back({code, valueBegin, valueEnd});
    }
    return records;
}

std::string valueText(const std::string& text, const DxfGroup& group) {
    return text.substr(group.begin, group.end - group.begin);
}

std::string trimmedText(const std::string& value) {
    const size_t first = value.find_first_not_of(' ');
    const size_t last = value.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

AcDb::DwgDataType typeOfCode(int code) {
    return acdbGroupCodeToType(static_cast<AcDb::DxfCode>(code));
}

bool isLink(AcDb::DwgDataType type) {
    return type == AcDb::kDwgHardOwnershipId || type == AcDb::kDwgSoftOwnershipId ||
           type == AcDb::kDwgHardPointerId || type == AcDb::kDwgSoftPointerId ||
           type == AcDb::kDwgHandle;
}

std::optional<double> realOf(const std::string& value) {
    const std::string text = trimmedText(value);
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double real = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return real;
}

std::optional<std::int64_t> integerOf(const std::string& value) {
    const std::string text = trimmedText(value);
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const long long integer = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return integer;
}

/// The handles each record names, and the records that name each handle.
struct Links {
    std::map<std::string, std::set<std::string>> names;
    std::map<std::string, std::set<std::string>> namedBy;
};

Links linksOf(const std::string& text, const std::vector<DxfRecord>& records) {
    Links links;
    for (const DxfRecord& record : records) {
        if (record.handle.empty())
            continue;
        for (const DxfGroup& group : record.groups)
            if (group.code != 5 && group.code != 105 && isLink(typeOfCode(group.code))) {
                const std::string named = trimmedText(valueText(text, group));
                if (named != "0" && named != record.handle) {
                    links.names[record.handle].insert(named);
                    links.namedBy[named].insert(record.handle);
                }
            }
    }
    return links;
}

/// The records that name `handle`, or name one that does, and so on.
std::set<std::string> hangersOn(const Links& links, const std::string& handle) {
    std::set<std::string> found;
    std::vector<std::string> next = {handle};
    while (!next.empty()) {
        const std::string at = next.back();
        next.pop_back();
        const auto namers = links.namedBy.find(at);
        if (namers == links.namedBy.end())
            continue;
        for (const std::string& namer : namers->second)
            if (found.insert(namer).second)
                next.push_back(namer);
    }
    return found;
}

// ---------------------------------------------------------------------------
// The classes the modules register.

/// Every class the system's sources register with OMRC_DEFINE_REGISTRATION
/// that the class dictionary lists now (the modules are loaded), that
/// derives from AcDbObject and that the host can make, as a file's reader
/// makes it.
std::set<std::string> moduleObjectClasses() {
    std::set<std::string> names;
    const std::string macro = "OMRC_DEFINE_REGISTRATION(";
    const fs::path source = OMRC_SOURCE_DIR;
    for (const char* folder : {"bar", "core", "cuts", "cutview", "description", "formwork",
                               "summary", "modules", "standins"}) {
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            const std::string text = fileText(entry.path());
            for (size_t at = text.find(macro); at != std::string::npos;
                 at = text.find(macro, at + 1)) {
                const size_t begin = at + macro.size();
                names.insert(trimmedText(text.substr(begin, text.find(',', begin) - begin)));
            }
        }
    }
    std::set<std::string> classes;
    for (const std::string& name : names) {
        const AcRxClass* registered =
            AcRxClass::cast(acrxClassDictionary->at(fromUtf8(name).c_str()));
        if (registered == nullptr || !registered->isDerivedFrom(AcDbObject::desc()))
            continue;
        AcRxObject* made = registered->create();
        if (made == nullptr)
            continue;
        delete made;
        classes.insert(name);
    }
    return classes;
}

// ---------------------------------------------------------------------------
// Fields and the values they are given.

enum class FieldKind { real, point, smallInteger, integer, numberText };

/// One group of a class's record that the table edits.
struct Field {
    std::string className;
    std::string handle;
    std::string marker;
    int code = 0;
    /// Its index among the record's groups.
    size_t group = 0;
    FieldKind kind = FieldKind::real;
    /// A point's coordinates (groups code, code + 10, code + 20).
    int axes = 1;
    /// An integer right after its marker, which records the version of what
    /// follows.
    bool versionLike = false;
    /// The value the same field has in another record of the class, where
    /// it differs: a number another object holds.
    std::string otherValue;
};

/// The fields of `record`: after its class's first subclass marker (the
/// host's entity or object part before it is the host's), the first group
/// of each code under each marker, leaving out markers, links and bytes,
/// and texts that are no number.
std::vector<Field> fieldsOf(const std::string& text, const DxfRecord& record,
                            const std::string& className) {
    std::vector<Field> fields;
    std::string marker;
    bool isClassPart = false;
    bool firstGroup = false;
    std::set<std::pair<std::string, int>> seen;
    for (size_t i = 0; i < record.groups.size(); ++i) {
        const DxfGroup& group = record.groups[i];
        const std::string value = valueText(text, group);
        if (group.code == 100) {
            marker = trimmedText(value);
            isClassPart = isClassPart || (marker != "AcDbEntity" && marker != "AcDbObject");
            firstGroup = true;
            continue;
        }
        const bool rightAfterMarker = std::exchange(firstGroup, false);
        const AcDb::DwgDataType type = typeOfCode(group.code);
        if (!isClassPart || group.code == 101 || group.code == 102 || isLink(type) ||
            type == AcDb::kDwgBChunk || type == AcDb::kDwgNotRecognized)
            continue;
        Field field{className, record.handle, marker, group.code, i, FieldKind::real, 1, false, {}};
        switch (type) {
        case AcDb::kDwgReal:
            field.kind = FieldKind::real;
            break;
        case AcDb::kDwg3Real:
            // A point starts at its X group; its Y and Z follow it.
            if (group.code % 100 < 10 || group.code % 100 >= 20)
                continue;
            field.kind = FieldKind::point;
            field.axes = 1;
            while (field.axes < 3 && i + static_cast<size_t>(field.axes) < record.groups.size() &&
                   record.groups[i + static_cast<size_t>(field.axes)].code ==
                       group.code + 10 * field.axes)
                ++field.axes;
            break;
        case AcDb::kDwgInt8:
        case AcDb::kDwgInt16:
        case AcDb::kDwgBool:
            field.kind = FieldKind::smallInteger;
            break;
        case AcDb::kDwgInt32:
        case AcDb::kDwgInt64:
            field.kind = FieldKind::integer;
            break;
        default:
            // A handle, a linetype's, text style's or layer's name is no
            // number, whatever its letters.
            if (!realOf(value) || (group.code >= 5 && group.code <= 8))
                continue;
            field.kind = FieldKind::numberText;
            break;
        }
        field.versionLike = rightAfterMarker && (field.kind == FieldKind::smallInteger ||
                                                 field.kind == FieldKind::integer);
        if (field.kind == FieldKind::point)
            i += static_cast<size_t>(field.axes - 1);
        if (seen.insert({marker, group.code}).second)
            fields.push_back(field);
    }
    return fields;
}

/// The form of a drawing file, as OPEN and SAVEAS name it.
std::string formWord(DrawingForm form) {
    return form == DrawingForm::dxf ? "Dxf" : "Binary";
}

/// An edit of a container's object stream: `width` bytes at `offset`
/// replaced by `bytes`.
struct StreamEdit {
    size_t offset = 0;
    size_t width = 0;
    std::vector<uint8_t> bytes;
};

/// One value given to one field in one form.
struct Case {
    size_t field = 0;
    DrawingForm form = DrawingForm::dxf;
    /// The group code and value as the report names them.
    int code = 0;
    std::string value;
    /// In the DXF form, the groups edited (by index) and their new texts.
    std::vector<std::pair<size_t, std::string>> groupEdits;
    /// In the container, the edits of the object's stream.
    std::vector<StreamEdit> streamEdits;
    /// The group codes whose value the case changes.
    std::vector<int> codes;
};

/// A value written as a DXF real.
std::string realText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

/// The values of `field` in the DXF form, each with its edits; a value the
/// field has already is no case.
std::vector<Case> dxfCasesOf(const std::string& text, const DxfRecord& record, size_t index,
                             const Field& field) {
    std::vector<Case> cases;
    const auto add = [&](std::string name, std::vector<std::pair<size_t, std::string>> edits) {
        Case c{index,
               DrawingForm::dxf,
               record.groups[edits.front().first].code,
               std::move(name),
               {},
               {},
               {}};
        for (auto& [group, value] : edits) {
            // A number is the same written otherwise; a text is its letters.
            const DxfGroup& edited = record.groups[group];
            const std::string before = trimmedText(valueText(text, edited));
            if (before == value || (field.kind != FieldKind::numberText && realOf(before) &&
                                    realOf(before) == realOf(value)))
                continue;
            c.codes.push_back(edited.code);
            c.groupEdits.emplace_back(group, std::move(value));
        }
        if (!c.groupEdits.empty())
            cases.push_back(std::move(c));
    };
    const std::string own = trimmedText(valueText(text, record.groups[field.group]));
    switch (field.kind) {
    case FieldKind::real:
        for (const char* value : {"0", "-1", "1e-300", "1e300"})
            add(value, {{field.group, value}});
        break;
    case FieldKind::point: {
        std::vector<std::pair<size_t, std::string>> zero;
        for (int axis = 0; axis < field.axes; ++axis) {
            const size_t group = field.group + static_cast<size_t>(axis);
            add("1e200", {{group, "1e200"}});
            zero.emplace_back(group, "0");
        }
        add(field.axes == 3 ? "0,0,0" : "0,0", zero);
        break;
    }
    case FieldKind::smallInteger:
    case FieldKind::integer: {
        std::vector<std::string> values = {"0", "-3"};
        if (field.kind == FieldKind::smallInteger) {
            values.push_back("32767");
        } else {
            values.push_back("70000");
            values.push_back("1000000000");
        }
        if (const auto number = integerOf(own); number && field.versionLike)
            values.push_back(std::to_string(*number + 1));
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        for (const std::string& value : values)
            add(value, {{field.group, value}});
        break;
    }
    case FieldKind::numberText: {
        add("\"xyz\"", {{field.group, "xyz"}});
        add("\"\"", {{field.group, ""}});
        const std::string number = field.otherValue.empty() ? own : field.otherValue;
        if (integerOf(number)) {
            add("\"0" + number + "\"", {{field.group, "0" + number}});
            add("\"+" + number + "\"", {{field.group, "+" + number}});
        }
        break;
    }
    }
    return cases;
}

// ---------------------------------------------------------------------------
// The same fields in the container.

/// The binary item of each DXF group of a record, where the object's stream
/// holds the same value at the same turn: the longest run of matches in
/// order between the record's groups and the stream's items.
std::map<size_t, DwgItem> itemsOfGroups(const std::string& text, const DxfRecord& record,
                                        const std::vector<DwgItem>& items) {
    // The groups that carry a value, a point's coordinates each.
    struct Value {
        size_t group;
        AcDb::DwgDataType type;
        std::string text;
    };
    std::vector<Value> values;
    for (size_t i = 0; i < record.groups.size(); ++i) {
        const int code = record.groups[i].code;
        if (code == 100 || code == 101 || code == 102 || code == 5)
            continue;
        AcDb::DwgDataType type = typeOfCode(code);
        if (type == AcDb::kDwg3Real)
            type = AcDb::kDwgReal;
        values.push_back({i, type, trimmedText(valueText(text, record.groups[i]))});
    }
    const auto matches = [](const Value& value, const DwgItem& item) {
        switch (value.type) {
        case AcDb::kDwgReal: {
            const auto real = realOf(value.text);
            return item.kind == DwgItem::Kind::real && real &&
                   std::abs(*real - item.real) <= 1e-9 * std::max(1.0, std::abs(item.real));
        }
        case AcDb::kDwgInt8:
        case AcDb::kDwgInt16:
        case AcDb::kDwgBool:
        case AcDb::kDwgInt32:
        case AcDb::kDwgInt64: {
            const auto integer = integerOf(value.text);
            return (item.kind == DwgItem::Kind::integer || item.kind == DwgItem::Kind::truth) &&
                   integer && *integer == item.integer;
        }
        case AcDb::kDwgText:
            return item.kind == DwgItem::Kind::text && toUtf8(item.text) == value.text;
        default:
            if (isLink(value.type))
                return item.kind == DwgItem::Kind::handle &&
                       std::stoull("0" + value.text, nullptr, 16) ==
                           static_cast<std::uint64_t>(item.integer);
            return false;
        }
    };
    const size_t n = values.size();
    const size_t m = items.size();
    std::vector<std::vector<uint16_t>> longest(n + 1, std::vector<uint16_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            longest[i][j] = matches(values[i], items[j])
                                ? static_cast<uint16_t>(longest[i + 1][j + 1] + 1)
                                : std::max(longest[i + 1][j], longest[i][j + 1]);
    std::map<size_t, DwgItem> found;
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (matches(values[i], items[j]) && longest[i][j] == longest[i + 1][j + 1] + 1) {
            found.emplace(values[i].group, items[j]);
            ++i;
            ++j;
        } else if (longest[i + 1][j] >= longest[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return found;
}

/// The bytes of `item` holding `integer`, or the nearest its width holds.
std::vector<uint8_t> integerBytes(const DwgItem& item, std::int64_t integer) {
    const size_t bits = 8 * item.width;
    std::int64_t low = 0;
    std::int64_t high = 0;
    if (bits >= 64) {
        low = item.isSigned ? INT64_MIN : 0;
        high = INT64_MAX;
    } else if (item.isSigned) {
        low = -(std::int64_t{1} << (bits - 1));
        high = (std::int64_t{1} << (bits - 1)) - 1;
    } else {
        high = (std::int64_t{1} << bits) - 1;
    }
    const std::int64_t held = std::clamp(integer, low, high);
    std::vector<uint8_t> bytes(item.width);
    std::memcpy(bytes.data(), &held, item.width);
    return bytes;
}

std::vector<uint8_t> realBytes(double real) {
    std::vector<uint8_t> bytes(sizeof real);
    std::memcpy(bytes.data(), &real, sizeof real);
    return bytes;
}

std::vector<uint8_t> textBytes(const std::string& text) {
    const std::wstring wide = fromUtf8(text);
    const auto count = static_cast<uint32_t>(wide.size());
    std::vector<uint8_t> bytes(sizeof count + 2 * wide.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    for (size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<char16_t>(wide[i]);
        std::memcpy(bytes.data() + sizeof count + 2 * i, &unit, sizeof unit);
    }
    return bytes;
}

/// The container form of a DXF case: each group's new value at its item,
/// in the item's kind; nothing when a group has no item, or the value is
/// one the item cannot differ by.
std::optional<Case> containerCaseOf(const Case& dxf, const std::map<size_t, DwgItem>& items,
                                    const std::vector<uint8_t>& stream) {
    Case c = dxf;
    c.form = DrawingForm::container;
    c.groupEdits.clear();
    for (const auto& [group, value] : dxf.groupEdits) {
        const auto found = items.find(group);
        if (found == items.end())
            return std::nullopt;
        const DwgItem& item = found->second;
        StreamEdit edit{item.offset, item.width, {}};
        switch (item.kind) {
        case DwgItem::Kind::real:
            edit.bytes = realBytes(realOf(value).value_or(0.0));
            break;
        case DwgItem::Kind::integer:
            if (!integerOf(value))
                return std::nullopt;
            edit.bytes = integerBytes(item, *integerOf(value));
            break;
        case DwgItem::Kind::text:
            edit.bytes = textBytes(value);
            break;
        default:
            return std::nullopt;
        }
        if (std::equal(edit.bytes.begin(), edit.bytes.end(),
                       stream.begin() + static_cast<std::ptrdiff_t>(item.offset),
                       stream.begin() + static_cast<std::ptrdiff_t>(item.offset + item.width)) &&
            edit.bytes.size() == item.width)
            continue;
        c.streamEdits.push_back(std::move(edit));
    }
    if (c.streamEdits.empty())
        return std::nullopt;
    return c;
}

// ---------------------------------------------------------------------------
// What an opening showed.

/// The lines of the transcript that name what OPEN left out or repaired.
std::vector<std::string> lossLines(const std::wstring& transcript) {
    std::vector<std::string> lines;
    std::istringstream in(toUtf8(transcript));
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("cadhost: lost ") || line.starts_with("cadhost: repaired "))
            lines.push_back(line);
    return lines;
}

/// Whether `line` names the object of `handle` ("object 2E (", "h:2E").
bool namesObject(const std::string& line, const std::string& handle) {
    for (const std::string& form : {"object " + handle + " (", "h:" + handle}) {
        for (size_t at = line.find(form); at != std::string::npos; at = line.find(form, at + 1)) {
            const size_t after = at + form.size();
            if (form.ends_with("(") || after == line.size() ||
                !std::isxdigit(static_cast<unsigned char>(line[after])))
                return true;
        }
    }
    return false;
}

/// The object a loss line is about: "cadhost: lost object 2E (...": 2E, as
/// "lost the link from object 2E" and "lost the entry of object 2E"; a
/// repair line's first "h:"; empty for another line.
std::string subjectOf(const std::string& line) {
    for (const std::string lost : {"cadhost: lost object ", "cadhost: lost the link from object ",
                                   "cadhost: lost the entry of object "})
        if (line.starts_with(lost))
            return line.substr(lost.size(), line.find(' ', lost.size()) - lost.size());
    const size_t at = line.find("h:");
    if (!line.starts_with("cadhost: repaired ") || at == std::string::npos)
        return {};
    size_t end = at + 2;
    while (end < line.size() && std::isxdigit(static_cast<unsigned char>(line[end])))
        ++end;
    return line.substr(at + 2, end - at - 2);
}

/// An object's own stream as a save writes it, as a short digest.
std::uint64_t digestOf(const std::vector<uint8_t>& bytes) {
    std::uint64_t digest = 14695981039346656037ull;
    for (const uint8_t byte : bytes)
        digest = (digest ^ byte) * 1099511628211ull;
    return digest;
}

/// What the working drawing's object of `handle` holds: its stream, and
/// what shows at once that the drawing cannot hold it, if anything.
struct HeldObject {
    std::vector<uint8_t> stream;
    std::string fault;
};

std::optional<HeldObject> heldObject(const std::string& handle) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectId id;
    if (db->getAcDbObjectId(id, false, AcDbHandle(std::stoull(handle, nullptr, 16))) != Acad::eOk ||
        id.isNull())
        return std::nullopt;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk)
        return std::nullopt;
    DwgMemoryFiler filer(db, AcDb::kFileFiler);
    object->dwgOut(&filer);
    HeldObject held{filer.bytes(), {}};
    if (filer.metNonFinite())
        held.fault = "OPEN leaves it holding a real that is not finite, which no save writes";
    AcDbExtents extents;
    // An empty box (its minimum above its maximum) has no extents to test.
    if (const AcDbEntity* entity = AcDbEntity::cast(object);
        held.fault.empty() && entity != nullptr && entity->getGeomExtents(extents) == Acad::eOk &&
        extents.minPoint().x <= extents.maxPoint().x)
        for (const AcGePoint3d& corner : {extents.minPoint(), extents.maxPoint()})
            for (const double coordinate : {corner.x, corner.y, corner.z})
                if (!(std::abs(coordinate) <= 1e150))
                    held.fault = "OPEN leaves it reaching " + realText(coordinate) +
                                 ", beyond the drawing's reach, where no edit takes it";
    object->close();
    return held;
}

std::string oneLine(std::wstring text) {
    std::string line = toUtf8(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

/// Runs one command in-process; its failure's words, empty when it ran.
std::string runCommandLine(const std::string& command) {
    const ScriptRun run = runScriptText(fromUtf8(command + "\n"));
    if (run.isOk)
        return {};
    std::string words = oneLine(run.diagnostic);
    // The script is the test's own: its name and line say nothing.
    const std::string script = "cadhost: test.scr:1: ";
    if (words.starts_with(script))
        words.erase(0, script.size());
    return words.empty() ? "fails without a word" : words;
}

/// The handle of the record of a DXF text that holds byte `at`.
std::string handleAt(const std::string& text, size_t at) {
    const size_t record = text.rfind("\n  0\n", at);
    if (record == std::string::npos)
        return {};
    const size_t group = text.find("\n  5\n", record);
    if (group == std::string::npos || group > at)
        return {};
    const size_t begin = group + 5;
    return text.substr(begin, text.find('\n', begin) - begin);
}

/// Where two files first differ, named by the record holding it.
std::string firstDifference(const std::string& left, const std::string& right) {
    const auto [l, r] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    const auto at = static_cast<size_t>(l - left.begin());
    const std::string handle = handleAt(left, at);
    return handle.empty() ? "at byte " + std::to_string(at) : "at object " + handle + " (";
}

/// Whether a picture draws only finite numbers within the drawing's reach.
std::string pictureFault(const std::string& svg) {
    if (svg.empty())
        return "draws no picture";
    if (svg.find("inf") != std::string::npos || svg.find("nan") != std::string::npos)
        return "draws a number that is not finite";
    for (size_t at = svg.find_first_of("0123456789"); at != std::string::npos;
         at = svg.find_first_of("0123456789", at + 1)) {
        char* end = nullptr;
        const double number = std::strtod(svg.c_str() + at, &end);
        if (std::abs(number) > 1e150)
            return "draws a number beyond the drawing's reach (" + realText(number) + ")";
        at = static_cast<size_t>(end - svg.c_str());
    }
    return {};
}

// ---------------------------------------------------------------------------
// The table.

class FileValuesTable : public ExampleSession {
protected:
    /// What the table knows of the example's drawing.
    std::string dxf;
    std::vector<uint8_t> container;
    std::vector<DxfRecord> records;
    std::map<std::string, size_t> recordOf;
    Links links;
    std::vector<Field> fields;
    std::vector<Case> cases;
    /// The object streams of the representatives, after OPEN of each form
    /// unchanged: their digests.
    std::map<DrawingForm, std::map<std::string, std::uint64_t>> baseline;
    std::vector<std::string> failures;
    /// The cases that failed: each reached its field.
    std::set<size_t> failed;
    /// How many files the openings took, and drawings the checks, in how
    /// many rounds.
    size_t openedFiles = 0;
    size_t openedRounds = 0;
    size_t checkedDrawings = 0;
    size_t checkedRounds = 0;

    const Field& fieldOf(const Case& c) const { return fields[c.field]; }
    const std::string& handleOf(const Case& c) const { return fieldOf(c).handle; }

    std::string describe(const Case& c) const {
        const Field& field = fieldOf(c);
        return field.className + " h:" + field.handle + " " + field.marker + " " +
               std::to_string(c.code) + " = " + c.value + " (" + formName(c.form) + ")";
    }
    void fail(const Case& c, const std::string& what) {
        failures.push_back(describe(c) + ": " + what);
        failed.insert(static_cast<size_t>(&c - cases.data()));
    }

    /// The file of a drawing with the edits of `batch`, in `at`.
    fs::path editedFile(const std::vector<size_t>& batch, DrawingForm form,
                        const fs::path& at) const {
        if (form == DrawingForm::dxf) {
            std::vector<std::pair<const DxfGroup*, std::string>> edits;
            for (size_t index : batch) {
                const Case& c = cases[index];
                const DxfRecord& record = records[recordOf.at(handleOf(c))];
                for (const auto& [group, value] : c.groupEdits)
                    edits.emplace_back(&record.groups[group], value);
            }
            std::sort(edits.begin(), edits.end(),
                      [](const auto& a, const auto& b) { return a.first->begin > b.first->begin; });
            std::string text = dxf;
            for (const auto& [group, value] : edits)
                text.replace(group->begin, group->end - group->begin, value);
            std::ofstream(at / "edited.dxf", std::ios::binary) << text;
            return at / "edited.dxf";
        }
        std::vector<uint8_t> bytes = container;
        std::map<std::string, std::vector<const StreamEdit*>> byObject;
        for (size_t index : batch)
            for (const StreamEdit& edit : cases[index].streamEdits)
                byObject[handleOf(cases[index])].push_back(&edit);
        for (auto& [handle, edits] : byObject) {
            std::sort(edits.begin(), edits.end(),
                      [](const auto* a, const auto* b) { return a->offset > b->offset; });
            for (const StreamEdit* edit : edits)
                bytes = withContainerStreamBytes(std::move(bytes), std::stoull(handle, nullptr, 16),
                                                 edit->offset, edit->width, edit->bytes);
        }
        writeFileBytes(at / "edited.cdwg", bytes);
        return at / "edited.cdwg";
    }

    void SetUp() override;
    void findFields();
    void makeCases();
    /// Phase one: each case opened, many at once; answers for each case
    /// what the opening showed, or nothing where the case failed there.
    std::map<size_t, std::string> openEachCase();
    /// Phase two: each drawing that opened checked.
    void checkOpenedDrawings(const std::map<size_t, std::string>& outcomes);
    /// The census of the fields the cases reached.
    void census(const std::map<size_t, std::string>& outcomes);
};

void FileValuesTable::SetUp() {
    ExampleSession::SetUp();
    std::wstring diagnostic;
    std::optional<CommandScript> example =
        loadCommandScript(std::string(OMRC_SOURCE_DIR) + "/examples/beam.scr", &diagnostic);
    ASSERT_TRUE(example) << toUtf8(diagnostic);
    ASSERT_TRUE(example->run()) << toUtf8(example->diagnostic());
    dxf = fileText(folder.path() / "out/beam.dxf");
    container = fileBytes(folder.path() / "out/beam.cdwg");
    records = dxfRecordsOf(dxf);
    for (size_t i = 0; i < records.size(); ++i)
        if (!records[i].handle.empty())
            recordOf.emplace(records[i].handle, i);
    links = linksOf(dxf, records);
}

void FileValuesTable::findFields() {
    // The drawing's classes by DXF name: a CLASS record names the C++ class
    // (group 1 the DXF name, group 2 the C++ name).
    std::map<std::string, std::string> classOfType;
    for (const DxfRecord& record : records) {
        if (record.type != "CLASS")
            continue;
        std::string dxfName, className;
        for (const DxfGroup& group : record.groups) {
            if (group.code == 1)
                dxfName = trimmedText(valueText(dxf, group));
            else if (group.code == 2)
                className = trimmedText(valueText(dxf, group));
        }
        classOfType.emplace(dxfName, className);
    }
    const std::set<std::string> registered = moduleObjectClasses();
    EXPECT_FALSE(registered.empty()) << "no class of the modules found";
    std::map<std::string, std::vector<const DxfRecord*>> recordsOfClass;
    for (const DxfRecord& record : records)
        if (const auto named = classOfType.find(record.type);
            named != classOfType.end() && registered.contains(named->second))
            recordsOfClass[named->second].push_back(&record);
    for (const std::string& name : registered) {
        const bool listed = kNoRecordInExample.contains(name);
        if (!recordsOfClass.contains(name) && !listed)
            failures.push_back("census: class " + name +
                               " has no record in the example's drawing and the table does not "
                               "say why");
        if (recordsOfClass.contains(name) && listed)
            failures.push_back("census: class " + name +
                               " is listed as having no record, but the example makes one");
    }
    for (const auto& [name, reason] : kNoRecordInExample)
        if (!registered.contains(name))
            failures.push_back("census: class " + name + " is listed but no module registers it");

    for (const auto& [className, classRecords] : recordsOfClass) {
        // The record with the most fields stands for its class.
        const DxfRecord* representative = nullptr;
        std::vector<Field> most;
        for (const DxfRecord* record : classRecords) {
            std::vector<Field> found = fieldsOf(dxf, *record, className);
            if (representative == nullptr || found.size() > most.size()) {
                representative = record;
                most = std::move(found);
            }
        }
        // A number another record of the class holds in the same field.
        for (Field& field : most)
            for (const DxfRecord* record : classRecords) {
                if (record == representative || record->groups.size() <= field.group ||
                    record->groups[field.group].code != field.code)
                    continue;
                const std::string other = trimmedText(valueText(dxf, record->groups[field.group]));
                if (other != trimmedText(valueText(dxf, representative->groups[field.group])) &&
                    integerOf(other)) {
                    field.otherValue = other;
                    break;
                }
            }
        fields.insert(fields.end(), most.begin(), most.end());
    }
}

void FileValuesTable::makeCases() {
    // The container's fields: each representative written through a filer
    // that notes its items, from the drawing the container opens to.
    Acad::ErrorStatus read = Acad::eOk;
    const std::unique_ptr<AcDbDatabase> opened =
        openDrawing(DrawingForm::container, folder.path() / "out/beam.cdwg", &read);
    ASSERT_EQ(read, Acad::eOk) << toUtf8(opened->lastFileMessage());
    std::map<std::string, std::map<size_t, DwgItem>> itemsOf;
    std::map<std::string, std::vector<uint8_t>> streams;
    for (const Field& field : fields) {
        if (itemsOf.contains(field.handle))
            continue;
        AcDbObjectId id;
        ASSERT_EQ(
            opened->getAcDbObjectId(id, false, AcDbHandle(std::stoull(field.handle, nullptr, 16))),
            Acad::eOk);
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
        NotedDwgFiler filer(opened.get(), AcDb::kFileFiler);
        object->dwgOut(&filer);
        object->close();
        const auto stream =
            containerObjectStream(container, std::stoull(field.handle, nullptr, 16));
        ASSERT_TRUE(stream) << field.handle;
        const std::vector<uint8_t> saved(
            container.begin() + static_cast<std::ptrdiff_t>(stream->first),
            container.begin() + static_cast<std::ptrdiff_t>(stream->first + stream->second));
        EXPECT_TRUE(saved == filer.bytes())
            << "h:" << field.handle << " writes another stream than the container holds";
        streams.emplace(field.handle, saved);
        itemsOf.emplace(field.handle,
                        itemsOfGroups(dxf, records[recordOf.at(field.handle)], filer.items()));
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        for (Case& c : dxfCasesOf(dxf, records[recordOf.at(field.handle)], i, field)) {
            if (auto binary =
                    containerCaseOf(c, itemsOf.at(field.handle), streams.at(field.handle)))
                cases.push_back(std::move(*binary));
            cases.push_back(std::move(c));
        }
    }
}

/// What a child found at an opening, read back from its file.
struct Opening {
    std::string refused;
    bool ended = true;
    std::string end;
    std::vector<std::string> lines;
    std::map<std::string, std::uint64_t> digests;
    /// What shows at once that the drawing cannot hold an object.
    std::map<std::string, std::string> faults;
};

/// Opens `file` in `form` in the child, and writes what it found to
/// `result`: "refused WORDS", "line LINE" for each loss, "stream H DIGEST"
/// or "absent H" for each of `watched`.
int openInChild(DrawingForm form, const fs::path& file, const std::vector<std::string>& watched,
                const fs::path& result) {
    std::ofstream out(result);
    hostTranscript().clear();
    const std::string refused = runCommandLine("OPEN " + formWord(form) + " " + file.string());
    if (!refused.empty()) {
        out << "refused " << refused << '\n';
        return 0;
    }
    for (const std::string& line : lossLines(hostTranscript().text()))
        out << "line " << line << '\n';
    for (const std::string& handle : watched) {
        if (const auto held = heldObject(handle)) {
            out << "stream " << handle << ' ' << digestOf(held->stream) << '\n';
            if (!held->fault.empty())
                out << "fault " << handle << ' ' << held->fault << '\n';
        } else {
            out << "absent " << handle << '\n';
        }
    }
    return 0;
}

Opening readOpening(const fs::path& result, const ChildEnd& end, const fs::path& errors) {
    Opening opening;
    if (end.how != ChildEnd::How::exited) {
        opening.ended = false;
        std::string first;
        std::ifstream in(errors);
        for (std::string line; std::getline(in, line);)
            if (line.find("ERROR:") != std::string::npos) {
                first = line;
                break;
            }
        opening.end = end.how == ChildEnd::How::timedOut
                          ? "runs past " + std::to_string(kOpeningSeconds) + " s"
                          : "crashes (signal " + std::to_string(end.code) + ")" +
                                (first.empty() ? "" : ": " + first);
        return opening;
    }
    std::ifstream in(result);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("refused "))
            opening.refused = line.substr(8);
        else if (line.starts_with("line "))
            opening.lines.push_back(line.substr(5));
        else if (line.starts_with("fault ")) {
            const size_t space = line.find(' ', 6);
            opening.faults[line.substr(6, space - 6)] = line.substr(space + 1);
        } else if (line.starts_with("stream ")) {
            std::istringstream words(line.substr(7));
            std::string handle;
            std::uint64_t digest = 0;
            words >> handle >> digest;
            opening.digests[handle] = digest;
        }
    }
    return opening;
}

/// Runs `piece(i, folder)` for each i below `count` in a child of its own,
/// `parallel` at once, each in the folder `at`/i, made afresh, which holds
/// its standard error as errors.txt; answers how each ended.
std::vector<ChildEnd> runInFolders(const fs::path& at, size_t count, size_t parallel,
                                   unsigned seconds,
                                   const std::function<int(size_t, const fs::path&)>& piece) {
    fs::remove_all(at);
    for (size_t i = 0; i < count; ++i)
        fs::create_directories(at / std::to_string(i));
    return runInChildren(
        count, parallel, seconds,
        [&](size_t i) {
            const fs::path folder = at / std::to_string(i);
            fs::current_path(folder);
            const int status = piece(i, folder);
            // Only what the piece found stays: the drawings it wrote would
            // fill the disk over a round.
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename() != "result.txt" &&
                    entry.path().filename() != "errors.txt")
                    fs::remove(entry.path());
            return status;
        },
        [&](size_t i) { return at / std::to_string(i) / "errors.txt"; });
}

std::map<size_t, std::string> FileValuesTable::openEachCase() {
    std::vector<std::string> watched;
    for (const Field& field : fields)
        if (std::find(watched.begin(), watched.end(), field.handle) == watched.end())
            watched.push_back(field.handle);

    // The drawing unchanged, in each form, first: it opens whole, and its
    // objects' streams are what an edit that is not read leaves.
    for (const DrawingForm form : kBothDrawingForms) {
        const fs::path at = folder.path() / ("baseline-" + std::string(formName(form)));
        const std::vector<ChildEnd> ends =
            runInFolders(at, 1, 1, kOpeningSeconds, [&](size_t, const fs::path& here) {
                return openInChild(form, editedFile({}, form, here).filename(), watched,
                                   here / "result.txt");
            });
        const Opening opening = readOpening(at / "0/result.txt", ends[0], at / "0/errors.txt");
        EXPECT_TRUE(opening.ended && opening.refused.empty() && opening.lines.empty())
            << formName(form) << " form of the example: " << opening.end << opening.refused;
        baseline[form] = opening.digests;
    }

    // Each case on its own object: a batch takes one case of each object
    // whose cases wait, the object with the most first.
    std::map<size_t, std::string> outcomes;
    std::vector<std::vector<size_t>> batches;
    const auto schedule = [&](const std::vector<size_t>& waiting, bool alone) {
        if (alone) {
            for (size_t index : waiting)
                batches.push_back({index});
            return;
        }
        std::map<std::pair<DrawingForm, std::string>, std::vector<size_t>> queues;
        for (size_t index : waiting)
            queues[{cases[index].form, handleOf(cases[index])}].push_back(index);
        for (const DrawingForm form : kBothDrawingForms) {
            while (true) {
                std::vector<size_t> batch;
                for (auto& [key, queue] : queues)
                    if (key.first == form && !queue.empty()) {
                        batch.push_back(queue.back());
                        queue.pop_back();
                    }
                if (batch.empty())
                    break;
                batches.push_back(std::move(batch));
            }
        }
    };
    std::vector<size_t> all(cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        all[i] = i;
    schedule(all, false);

    std::map<size_t, int> tries;
    while (!batches.empty()) {
        ++openedRounds;
        openedFiles += batches.size();
        const std::vector<std::vector<size_t>> round = std::move(batches);
        batches.clear();
        const fs::path roundFolder = folder.path() / "round";
        const std::vector<ChildEnd> ends =
            runInFolders(roundFolder, round.size(), kParallel, kOpeningSeconds,
                         [&](size_t b, const fs::path& here) {
                             const DrawingForm form = cases[round[b].front()].form;
                             return openInChild(form, editedFile(round[b], form, here).filename(),
                                                watched, here / "result.txt");
                         });

        std::vector<size_t> again;
        std::vector<size_t> alone;
        for (size_t b = 0; b < round.size(); ++b) {
            const std::vector<size_t>& batch = round[b];
            const fs::path at = roundFolder / std::to_string(b);
            const Opening opening = readOpening(at / "result.txt", ends[b], at / "errors.txt");
            const bool single = batch.size() == 1;
            if (!opening.ended) {
                if (single)
                    fail(cases[batch[0]], "OPEN " + opening.end);
                else
                    alone.insert(alone.end(), batch.begin(), batch.end());
                continue;
            }
            if (!opening.refused.empty()) {
                // The refusal names the object whose group it stopped at;
                // the others open again without it.
                std::vector<size_t> named;
                std::vector<size_t> others;
                for (size_t index : batch)
                    (namesObject(opening.refused, handleOf(cases[index])) ? named : others)
                        .push_back(index);
                if (single || !named.empty()) {
                    for (size_t index : single ? batch : named)
                        fail(cases[index], "OPEN refuses the whole file: " + opening.refused);
                    again.insert(again.end(), others.begin(), others.end());
                } else {
                    alone.insert(alone.end(), batch.begin(), batch.end());
                }
                continue;
            }
            // Every object named must be one edited or one that hangs on an
            // object edited.
            std::set<std::string> reach;
            for (size_t index : batch) {
                reach.insert(handleOf(cases[index]));
                for (const std::string& hanger : hangersOn(links, handleOf(cases[index])))
                    reach.insert(hanger);
            }
            bool unclear = false;
            for (const std::string& line : opening.lines)
                if (!reach.contains(subjectOf(line)))
                    unclear = true;
            if (unclear) {
                if (single)
                    fail(cases[batch[0]],
                         "OPEN names an object that does not hang on it: " + opening.lines.front());
                else
                    alone.insert(alone.end(), batch.begin(), batch.end());
                continue;
            }
            for (size_t index : batch) {
                const Case& c = cases[index];
                const std::string& handle = handleOf(c);
                std::string own;
                bool linkLost = false;
                bool repaired = false;
                for (const std::string& line : opening.lines) {
                    if (line.starts_with("cadhost: repaired ") && namesObject(line, handle))
                        repaired = true;
                    if (subjectOf(line) != handle || !line.starts_with("cadhost: lost "))
                        continue;
                    if (line.ends_with("; the drawing opens without it"))
                        own = line;
                    else
                        linkLost = true;
                }
                const bool present = opening.digests.contains(handle);
                if (!own.empty() && !present) {
                    outcomes[index] = "left out";
                } else if (!own.empty()) {
                    fail(c, "OPEN names it as left out, but the drawing holds it");
                } else if (repaired) {
                    outcomes[index] = "repaired";
                } else if (linkLost && !single && tries[index] < 2) {
                    // It lost a link to another object left out: whether it
                    // read its own value is told by another opening.
                    ++tries[index];
                    again.push_back(index);
                } else if (!present && !single) {
                    // It went with an object it hangs on, which another
                    // edit of the batch left out: alone it tells its own.
                    alone.push_back(index);
                } else if (!present) {
                    fail(c, "OPEN leaves it out without a word");
                } else if (const auto fault = opening.faults.find(handle);
                           fault != opening.faults.end()) {
                    // Its drawing fails its checks: no need to run them.
                    fail(c, fault->second);
                } else if (opening.digests.at(handle) != baseline[c.form][handle]) {
                    outcomes[index] = "held";
                } else {
                    outcomes[index] = "unread";
                }
            }
        }
        schedule(again, false);
        schedule(alone, true);
    }
    return outcomes;
}

/// Checks the drawing `file` (form `form`) opens to in the child: the
/// losses of its OPEN go to `result` as lines, then "ok", or "fault STEP:
/// WORDS" for the first check that fails. With `held`, the drawing also
/// takes a REGEN and a MOVE of everything there and back.
int checkInChild(DrawingForm form, const fs::path& file, bool held, const fs::path& result) {
    std::ofstream out(result);
    const auto fault = [&](const std::string& step, const std::string& words) {
        out << "fault " << step << ": " << words << '\n';
        return 0;
    };
    const auto opensWhole = [&](const std::string& command) {
        hostTranscript().clear();
        std::string failed = runCommandLine(command);
        const std::vector<std::string> lines = lossLines(hostTranscript().text());
        if (failed.empty() && !lines.empty())
            failed = lines.front();
        return failed;
    };
    hostTranscript().clear();
    if (const std::string failed = runCommandLine("OPEN " + formWord(form) + " " + file.string());
        !failed.empty())
        return fault("OPEN", failed);
    for (const std::string& line : lossLines(hostTranscript().text()))
        out << "line " << line << '\n';
    if (std::string failed = runCommandLine("SVGOUT opened.svg"); !failed.empty())
        return fault("SVGOUT", failed);
    if (const std::string picture = pictureFault(fileText("opened.svg")); !picture.empty())
        return fault("SVGOUT", picture);
    if (std::string failed = runCommandLine("SAVEAS Dxf saved.dxf"); !failed.empty())
        return fault("SAVEAS Dxf", failed);
    if (std::string failed = runCommandLine("SAVEAS Binary saved.cdwg"); !failed.empty())
        return fault("SAVEAS Binary", failed);
    if (std::string failed = opensWhole("OPEN Dxf saved.dxf"); !failed.empty())
        return fault("OPEN of the DXF save", failed);
    if (std::string failed = runCommandLine("SAVEAS Dxf again.dxf"); !failed.empty())
        return fault("SAVEAS Dxf after OPEN of the DXF save", failed);
    const std::string saved = fileText("saved.dxf");
    if (const std::string again = fileText("again.dxf"); again != saved)
        return fault("the DXF save opened and saved again",
                     "gives other bytes " + firstDifference(again, saved));
    if (std::string failed = opensWhole("OPEN Binary saved.cdwg"); !failed.empty())
        return fault("OPEN of the binary save", failed);
    if (std::string failed = runCommandLine("SAVEAS Binary again.cdwg"); !failed.empty())
        return fault("SAVEAS Binary after OPEN of the binary save", failed);
    if (fileBytes("again.cdwg") != fileBytes("saved.cdwg"))
        return fault("the binary save opened and saved again", "gives other bytes");
    if (std::string failed = runCommandLine("SAVEAS Dxf crossed.dxf"); !failed.empty())
        return fault("SAVEAS Dxf after OPEN of the binary save", failed);
    if (const std::string crossed = fileText("crossed.dxf"); crossed != saved)
        return fault("the binary save opened and saved as DXF",
                     "gives another DXF than the DXF save " + firstDifference(crossed, saved));
    if (!held) {
        out << "ok\n";
        return 0;
    }
    if (std::string failed = runCommandLine("OPEN " + formWord(form) + " " + file.string());
        !failed.empty())
        return fault("OPEN before REGEN", failed);
    if (std::string failed = runCommandLine("REGEN"); !failed.empty())
        return fault("REGEN", failed);
    std::string everything = "[";
    for (const AcDbObjectId id : modelSpaceIds())
        everything += toUtf8(handlePick(id)) + " ";
    everything.back() = ']';
    if (std::string failed = runCommandLine("MOVE " + everything + " 0,0 1000,500");
        !failed.empty())
        return fault("MOVE of everything", failed);
    if (std::string failed = runCommandLine("MOVE P 1000,500 0,0"); !failed.empty())
        return fault("MOVE back", failed);
    if (std::string failed = runCommandLine("SAVEAS Dxf moved.dxf"); !failed.empty())
        return fault("SAVEAS Dxf after MOVE", failed);
    if (std::string failed = runCommandLine("SAVEAS Binary moved.cdwg"); !failed.empty())
        return fault("SAVEAS Binary after MOVE", failed);
    if (std::string failed = opensWhole("OPEN Dxf moved.dxf"); !failed.empty())
        return fault("OPEN of the DXF save after MOVE", failed);
    if (std::string failed = opensWhole("OPEN Binary moved.cdwg"); !failed.empty())
        return fault("OPEN of the binary save after MOVE", failed);
    out << "ok\n";
    return 0;
}

void FileValuesTable::checkOpenedDrawings(const std::map<size_t, std::string>& outcomes) {
    // The drawings to check: each held or repaired value's, and for each
    // object left out one drawing without it (the same for each value that
    // leaves it out).
    std::vector<size_t> waiting;
    std::set<std::pair<DrawingForm, std::string>> leftOut;
    for (const auto& [index, outcome] : outcomes) {
        const Case& c = cases[index];
        if (outcome == "held" || outcome == "repaired")
            waiting.push_back(index);
        else if (outcome == "left out" && leftOut.insert({c.form, handleOf(c)}).second)
            waiting.push_back(index);
    }
    // The groups (or stream bytes) a case edits, so that the cases of one
    // object in one drawing edit each its own.
    const auto places = [&](const Case& c) {
        std::set<size_t> at;
        for (const auto& edit : c.groupEdits)
            at.insert(edit.first);
        for (const StreamEdit& edit : c.streamEdits)
            for (size_t b = 0; b < edit.width; ++b)
                at.insert(edit.offset + b);
        return at;
    };
    // A drawing takes, of each object, a value it left out, or up to a few
    // values it holds, each in another place.
    const auto pack = [&](std::vector<size_t> pending) {
        std::vector<std::vector<size_t>> drawings;
        for (const DrawingForm form : kBothDrawingForms) {
            std::vector<size_t> left;
            for (size_t index : pending)
                if (cases[index].form == form)
                    left.push_back(index);
            while (!left.empty()) {
                std::vector<size_t> drawing;
                std::map<std::string, std::set<size_t>> taken;
                std::map<std::string, size_t> held;
                std::set<std::string> gone;
                std::vector<size_t> rest;
                for (size_t index : left) {
                    const std::string& handle = handleOf(cases[index]);
                    const bool out = outcomes.at(index) == "left out";
                    const std::set<size_t> at = places(cases[index]);
                    const bool fits = !gone.contains(handle) &&
                                      (out ? !taken.contains(handle)
                                           : held[handle] < kHeldTogether &&
                                                 std::none_of(at.begin(), at.end(), [&](size_t p) {
                                                     return taken[handle].contains(p);
                                                 }));
                    if (!fits) {
                        rest.push_back(index);
                        continue;
                    }
                    drawing.push_back(index);
                    if (out)
                        gone.insert(handle);
                    ++held[handle];
                    taken[handle].insert(at.begin(), at.end());
                }
                drawings.push_back(std::move(drawing));
                left = std::move(rest);
            }
        }
        return drawings;
    };
    std::vector<std::vector<size_t>> drawings = pack(waiting);
    // The example's drawing itself, unchanged, in each form first.
    for (const DrawingForm form : kBothDrawingForms) {
        const fs::path at = folder.path() / ("checked-" + std::string(formName(form)));
        const std::vector<ChildEnd> ends =
            runInFolders(at, 1, 1, kChecksSeconds, [&](size_t, const fs::path& here) {
                return checkInChild(form, editedFile({}, form, here).filename(), true,
                                    here / "result.txt");
            });
        const std::string result = fileText(at / "0/result.txt");
        EXPECT_TRUE(ends[0].how == ChildEnd::How::exited && result.ends_with("ok\n"))
            << "the example's drawing in the " << formName(form) << " form: " << result;
    }

    while (!drawings.empty()) {
        ++checkedRounds;
        checkedDrawings += drawings.size();
        const std::vector<std::vector<size_t>> round = std::move(drawings);
        drawings.clear();
        const auto holds = [&](const std::vector<size_t>& drawing) {
            return std::any_of(drawing.begin(), drawing.end(),
                               [&](size_t index) { return outcomes.at(index) != "left out"; });
        };
        const fs::path roundFolder = folder.path() / "checks";
        const std::vector<ChildEnd> ends =
            runInFolders(roundFolder, round.size(), kParallel, kChecksSeconds,
                         [&](size_t d, const fs::path& here) {
                             const DrawingForm form = cases[round[d].front()].form;
                             return checkInChild(form, editedFile(round[d], form, here).filename(),
                                                 holds(round[d]), here / "result.txt");
                         });
        for (size_t d = 0; d < round.size(); ++d) {
            const std::vector<size_t>& drawing = round[d];
            const fs::path at = roundFolder / std::to_string(d);
            const Opening opening = readOpening(at / "result.txt", ends[d], at / "errors.txt");
            std::string fault;
            if (!opening.ended) {
                fault = "the checks " + opening.end;
            } else {
                const std::string result = fileText(at / "result.txt");
                if (const size_t found = result.find("fault "); found != std::string::npos)
                    fault = result.substr(found + 6, result.find('\n', found) - found - 6);
                else if (!result.ends_with("ok\n"))
                    fault = "the checks end without a word";
            }
            // The objects the OPEN names as left out must be those whose
            // values left them out before.
            std::vector<size_t> changed;
            for (size_t index : drawing) {
                const std::string& handle = handleOf(cases[index]);
                const bool out = std::any_of(
                    opening.lines.begin(), opening.lines.end(), [&](const std::string& line) {
                        return subjectOf(line) == handle &&
                               line.ends_with("; the drawing opens without it");
                    });
                if (out != (outcomes.at(index) == "left out"))
                    changed.push_back(index);
            }
            if (fault.empty() && changed.empty())
                continue;
            if (drawing.size() == 1) {
                fail(cases[drawing[0]],
                     fault.empty() ? "OPEN of the same file gives another outcome" : fault);
                continue;
            }
            // Split: the cases of the objects the fault names, or whose
            // outcome changed, apart from the rest; else in halves.
            std::set<std::string> named;
            for (size_t index : changed)
                named.insert(handleOf(cases[index]));
            for (size_t index : drawing)
                if (namesObject(fault, handleOf(cases[index])))
                    named.insert(handleOf(cases[index]));
            std::vector<size_t> first;
            std::vector<size_t> second;
            for (size_t index : drawing)
                (named.contains(handleOf(cases[index])) ? first : second).push_back(index);
            if (first.empty() || second.empty()) {
                first.assign(drawing.begin(),
                             drawing.begin() + static_cast<std::ptrdiff_t>(drawing.size() / 2));
                second.assign(drawing.begin() + static_cast<std::ptrdiff_t>(drawing.size() / 2),
                              drawing.end());
            }
            drawings.push_back(std::move(first));
            drawings.push_back(std::move(second));
        }
    }
}

void FileValuesTable::census(const std::map<size_t, std::string>& outcomes) {
    std::map<std::pair<std::string, int>, bool> reached;
    for (const Field& field : fields) {
        const DxfRecord& record = records[recordOf.at(field.handle)];
        for (int axis = 0; axis < field.axes; ++axis)
            reached.emplace(std::pair(field.className,
                                      record.groups[field.group + static_cast<size_t>(axis)].code),
                            false);
    }
    for (size_t index = 0; index < cases.size(); ++index) {
        const auto outcome = outcomes.find(index);
        const bool read =
            failed.contains(index) || (outcome != outcomes.end() && outcome->second != "unread");
        if (read)
            for (const int code : cases[index].codes)
                reached[{fieldOf(cases[index]).className, code}] = true;
    }
    for (const auto& [key, isReached] : reached)
        if (!isReached && !kGroupsNoValueChanges.contains(key))
            failures.push_back("census: " + key.first + " group " + std::to_string(key.second) +
                               ": no value reached it (each opened as if unchanged)");
}

TEST_F(FileValuesTable, EachValueNoDrawingCanHoldIsLeftOutOrHeldAndTheDrawingSavesAndReopens) {
    findFields();
    makeCases();
    ASSERT_FALSE(cases.empty());
    const auto started = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                started)
            .count();
    };
    const std::map<size_t, std::string> outcomes = openEachCase();
    const auto opened = seconds();
    checkOpenedDrawings(outcomes);
    census(outcomes);
    std::sort(failures.begin(), failures.end());
    std::map<std::string, size_t> counts;
    for (const auto& [index, outcome] : outcomes)
        ++counts[outcome];
    std::cout << cases.size() << " cases over " << fields.size() << " fields:";
    for (const auto& [outcome, count] : counts)
        std::cout << ' ' << count << ' ' << outcome << ';';
    std::cout << "\n"
              << openedFiles << " files opened in " << openedRounds << " rounds (" << opened
              << " s), " << checkedDrawings << " drawings checked in " << checkedRounds
              << " rounds (" << seconds() - opened << " s)\n";
    std::ostringstream listed;
    for (const std::string& failure : failures)
        listed << failure << '\n';
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures\n" << listed.str();
}

} // namespace
