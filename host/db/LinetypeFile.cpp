// Reading linetype definitions from the host's linetype files. A file is read
// whole into memory (it is small; a file above kMostFileBytes is refused),
// then each "*NAME" line and the pattern line after it make one definition.
#include "host/db/LinetypeFile.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/AcDbHostApplicationServices.h"
#include "host/db/AcDbLinetypeTable.h"
#include "host/win/ModuleTable.h"
#include "host/win/Utf8Text.h"
#include "host/win/WinCrt.h"

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Turns the text of a support file into linetype records of a drawing. acdbLoadLineTypeFile checks
// its arguments, has readSupportFile fetch the text and parseFile split it into definitions, keeps
// those asked for, and passes each usable one to addDefinition while the linetype table is open
// for writing. Parsing finishes before the table is opened, so an unreadable file or an unknown
// name leaves the drawing untouched. The folder setting is the one state shared between calls. The
// limit here is 4 * 1024 * 1024 = 4194304 bytes, and a file of exactly that size is still read.
constexpr std::uintmax_t kMostFileBytes = 4u << 20;

struct LinetypeDefinition {
    std::wstring name;
    std::wstring description;
    /// nullopt when the pattern line is missing or damaged.
    std::optional<std::vector<double>> dashes;
};

std::wstring& supportFolderSetting() {
    // The string is never destroyed, so the setting can still be read while other statics are torn
    // down.
    static std::wstring* const folder = new std::wstring();
    return *folder;
}

// The result is a view into `text`, so it is valid only as long as the caller's characters are.
std::wstring_view trim(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos)
        return {};
    const size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// The fields of a pattern line, split at commas outside brackets and quotes.
std::vector<std::wstring_view> splitFields(std::wstring_view line) {
    std::vector<std::wstring_view> fields;
    int depth = 0;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const wchar_t c = line[i];
        // A quote toggles the state even inside brackets, so a bracket or comma within a quoted
        // text neither changes the depth nor splits the field.
        if (c == L'"')
            quoted = !quoted;
        else if (!quoted && c == L'[')
            ++depth;
        else if (!quoted && c == L']' && depth > 0)
            --depth;
        else if (!quoted && depth == 0 && c == L',') {
            fields.push_back(trim(line.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The last field has no comma after it. An empty line therefore still gives one empty field,
    // and a trailing comma gives an empty field at the end.
    fields.push_back(trim(line.substr(start)));
    return fields;
}

std::optional<double> parseNumber(std::wstring_view field) {
    // wcstod needs a terminated string, which a view into the line does not provide.
    const std::wstring text(field);
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // Empty text needs its own test: wcstod stops at its start, which is also its end, and would
    // pass as 0. Trailing characters, as in "1.5x", and infinities or NaN are refused too.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The dashes of an "A,..." pattern line; shape and text elements ("[...]")
/// are passed over. nullopt for a line of another alignment or a field that
/// is no number.
std::optional<std::vector<double>> parsePattern(std::wstring_view line) {
    // For example, A,.5,-.2,["GAS",STANDARD],-.25 splits into five fields, since the comma in the
    // brackets does not count, and gives the dashes .5, -.2 and -.25. A lone "A" gives an empty
    // list, which is not the same as nullopt.
    const std::vector<std::wstring_view> fields = splitFields(line);
    if (fields.empty() || compareNoCase(fields.front(), L"A") != 0)
        return std::nullopt;
    std::vector<double> dashes;
    for (size_t i = 1; i < fields.size(); ++i) {
        if (!fields[i].empty() && fields[i].front() == L'[')
            continue;
        const std::optional<double> dash = parseNumber(fields[i]);
        if (!dash)
            return std::nullopt;
        dashes.push_back(*dash);
    }
    return dashes;
}

std::vector<LinetypeDefinition> parseFile(const std::wstring& text) {
    std::vector<LinetypeDefinition> definitions;
    std::wistringstream lines(text);
    std::wstring raw;
    bool expectPattern = false;
    while (std::getline(lines, raw)) {
        // The view points into `raw`, which the next getline overwrites, so whatever is kept must
        // be copied into the definition's own strings.
        const std::wstring_view line = trim(raw);
        // Skipping leaves expectPattern as it is, so blank and comment lines may stand between a
        // header and its pattern.
        if (line.empty() || line.front() == L';')
            continue;
        if (line.front() == L'*') {
            const std::wstring_view head = line.substr(1);
            const size_t comma = head.find(L',');
            LinetypeDefinition definition;
            definition.name = trim(head.substr(0, comma));
            if (comma != std::wstring_view::npos)
                definition.description = trim(head.substr(comma + 1));
            // The definition is listed before its pattern is seen. If another header or the end of
            // the file follows, its dashes stay nullopt, and the loader can report it as damaged.
            definitions.push_back(std::move(definition));
            expectPattern = true;
            continue;
        }
        if (expectPattern)
            definitions.back().dashes = parsePattern(line);
        // Only the first line after a header counts as its pattern; further lines are ignored
        // until the next header.
        expectPattern = false;
    }
    return definitions;
}

/// The file's text; nullopt when it cannot be found or read.
std::optional<std::wstring> readSupportFile(std::wstring_view fileName, Acad::ErrorStatus& status) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder(toUtf8(hostSupportFolder()));
    // Set ahead of the search, so every early return below reports this status unless it sets
    // another.
    status = Acad::eFileNotFound;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // The folder is listed rather than the path opened directly, so that ACAD.LIN finds
        // acad.lin on a file system that tells case apart.
        if (compareNoCase(fromUtf8(it->path().filename().string()), fileName) != 0)
            continue;
        const std::uintmax_t size = fs::file_size(it->path(), error);
        if (error)
            return std::nullopt;
        if (size > kMostFileBytes) {
            status = Acad::eBadLinetypeFile;
            return std::nullopt;
        }
        std::ifstream file(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        // The test is on the input stream: an empty file sets the fail bit of `bytes` only, and so
        // still counts as read, with empty text.
        if (!file)
            return std::nullopt;
        status = Acad::eOk;
        return fromUtf8(bytes.str());
    }
    return std::nullopt;
}

bool isBareFileName(std::wstring_view name) {
    // Refusing separators and the colon keeps the name from leading out of the support folder.
    return name.find_first_of(L"/\\:") == std::wstring_view::npos && name != L"." && name != L"..";
}

/// Adds the definition to the open table: eOk, or the status of the addition.
Acad::ErrorStatus addDefinition(AcDbLinetypeTable& table, const LinetypeDefinition& definition) {
    auto* record = new AcDbLinetypeTableRecord();
    // The caller must have checked that the definition has dashes.
    const std::vector<double>& dashes = *definition.dashes;
    double patternLength = 0.0;
    Acad::ErrorStatus es = record->setName(definition.name.c_str());
    if (es == Acad::eOk)
        es = record->setComments(definition.description.c_str());
    if (es == Acad::eOk)
        es = record->setNumDashes(static_cast<int>(dashes.size()));
    for (size_t i = 0; es == Acad::eOk && i < dashes.size(); ++i) {
        es = record->setDashLengthAt(static_cast<int>(i), dashes[i]);
        // Gaps are negative, so their absolute values are added: 12.7 and -6.35 make a pattern
        // length of 19.05.
        patternLength += std::abs(dashes[i]);
    }
    if (es == Acad::eOk)
        es = record->setPatternLength(patternLength);
    if (es == Acad::eOk)
        es = table.add(record);
    record->close();
    return es;
}

} // namespace

std::wstring hostSupportFolder() {
    if (!supportFolderSetting().empty())
        return supportFolderSetting();
    return ModuleTable::instance().moduleFolder() + L"/support";
}

void setHostSupportFolder(std::wstring_view folder) {
    supportFolderSetting() = folder;
}

Acad::ErrorStatus acdbLoadLineTypeFile(const ACHAR* name, const ACHAR* fileName,
                                       AcDbDatabase* database) {
    if (name == nullptr || *name == 0 || fileName == nullptr || *fileName == 0 ||
        !isBareFileName(fileName))
        return Acad::eInvalidInput;
    AcDbDatabase* db =
        database != nullptr ? database : acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return Acad::eNoDatabase;
    Acad::ErrorStatus readStatus = Acad::eOk;
    const std::optional<std::wstring> text = readSupportFile(fileName, readStatus);
    if (!text)
        return readStatus;
    const bool all = std::wcscmp(name, L"*") == 0;
    std::vector<LinetypeDefinition> wanted;
    for (LinetypeDefinition& definition : parseFile(*text))
        if (all || compareNoCase(definition.name, name) == 0)
            wanted.push_back(std::move(definition));
    // A file without definitions satisfies "*", while a single name that is not found is an error.
    if (wanted.empty())
        return all ? Acad::eOk : Acad::eKeyNotFound;

    AcDbLinetypeTable* table = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(table, db->linetypeTableId(), AcDb::kForWrite);
        es != Acad::eOk)
        return es;
    Acad::ErrorStatus result = Acad::eOk;
    for (const LinetypeDefinition& definition : wanted) {
        if (definition.name.empty() || !definition.dashes) {
            // A damaged definition does not stop the rest from loading, but its status is still
            // returned at the end, even when the others were added.
            result = Acad::eBadLinetypeFile;
            continue;
        }
        // What the drawing has, or an earlier definition of the file gave,
        // stays as it is.
        if (table->has(definition.name.c_str()))
            continue;
        if (Acad::ErrorStatus es = addDefinition(*table, definition); es != Acad::eOk) {
            result = es;
            // Leaves the loop rather than the function, so that the table is closed below.
            break;
        }
    }
    table->close();
    return result;
}
