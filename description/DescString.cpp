// Template lines and their list, with their DWG and DXF records.
//
// A line is filed with the mark 23 and its version 2; version 1 lines have no
// value. The list is filed with the mark 23 and version 0, its count, then
// the lines. The lines' type is kept as four raw bytes in DWG.
#include "description/DescString.h"

#include "core/DxfCodes.h"
#include "core/ReadFailure.h"
#include "core/RecordReading.h"
#include "core/StringFiling.h"
#include "description/DescriptionDxf.h"

#include "host/db/HeldValues.h"

#include <cstdlib>

namespace {

// Stores a description's template lines, singly and as a list, in the DWG stream and as DXF
// groups. The list writes its own head and count, then passes the same filer to each line; reading
// mirrors this, filling a new line per entry and appending it only when it was read well. DWG
// fields carry no names, so the write and read order must stay identical. The DWG methods lean on
// the status the filer keeps, while the DXF readers carry their own status from group to group and
// stop at the first mismatch.
constexpr Adesk::Int32 kMark = 23;
constexpr Adesk::Int32 kLineVersion = 2;
/// The first line version that files the value.
constexpr Adesk::Int32 kValueVersion = 2;
constexpr Adesk::Int32 kListVersion = 0;

constexpr AcDb::DxfCode kDxfMark = AcDb::kDxfInt16;                     // 70
constexpr AcDb::DxfCode kDxfVersion = dxfCodeAfter(AcDb::kDxfInt16, 1); // 71
constexpr AcDb::DxfCode kDxfCount = dxfCodeAfter(AcDb::kDxfInt16, 2);   // 72
constexpr AcDb::DxfCode kDxfType = dxfCodeAfter(AcDb::kDxfInt16, 3);    // 73

/// The opening groups both records share: 70 mark, 71 version, 10 vector.
void writeDxfHead(AcDbDxfFiler* filer, const ACHAR* subclass, Adesk::Int32 version,
                  const AcGeVector3d& vector) {
    filer->writeSubclassData(subclass);
    filer->writeInt16(kDxfMark, static_cast<Adesk::Int16>(kMark));
    filer->writeInt16(kDxfVersion, static_cast<Adesk::Int16>(version));
    filer->writeVector3d(AcDb::kDxfXCoord, vector);
}

/// Reads the opening groups and the count (72) that follows them in both
/// records; mark and version are not checked.
Acad::ErrorStatus readDxfHead(AcDbDxfFiler* filer, AcGeVector3d* vector, Adesk::Int32* count) {
    // Each later step runs only while es is eOk, so the caller gets the status of the first group
    // that did not fit, and the groups after it stay unread.
    Adesk::Int16 mark = 0;
    Adesk::Int16 version = 0;
    Acad::ErrorStatus es = readExpectedGroup(filer, kDxfMark, &mark);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfVersion, &version);
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, AcDb::kDxfXCoord, vector);
    // The line reads this number as its text length, the list as its number of lines.
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfCount, count);
    return es;
}

} // namespace

Acad::ErrorStatus readDescriptionSubclass(AcDbDxfFiler* filer, const ACHAR* name) {
    return filer->atSubclassData(name) ? Acad::eOk : missingSubclassStatus(filer);
}

DescString::DescString(const ACHAR* text, Adesk::Int32 type) : type(type) {
    setText(text);
}

void DescString::setText(const ACHAR* newText) {
    // Null and an empty text stay different: an empty text is present and is filed in DXF with
    // length 1, while null is filed with length 0 and no text group.
    if (newText != nullptr)
        text = newText;
    else
        text.reset();
}

Acad::ErrorStatus DescString::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeInt32(kMark);
    filer->writeInt32(kLineVersion);
    filer->writeVector3d(vector);
    dwgOutEscapedString(filer, getText());
    // The width is taken from the member itself, so changing the type of this field would shift
    // everything filed after it.
    filer->writeBytes(&type, sizeof type);
    filer->writeDouble(value);
    return filer->filerStatus();
}

Acad::ErrorStatus DescString::dwgInFields(AcDbDwgFiler* filer) {
    text.reset();
    Adesk::Int32 mark = 0;
    Adesk::Int32 version = 0;
    filer->readInt32(&mark);
    filer->readInt32(&version);
    filer->readVector3d(&vector);
    // Starts as null, so that if nothing is delivered, setText leaves no text and std::free does
    // nothing. The buffer is released with std::free, not delete[], once setText has taken its
    // copy.
    ACHAR* read = nullptr;
    dwgInEscapedString(filer, &read);
    setText(read);
    std::free(read);
    filer->readBytes(&type, sizeof type);
    // For a version 1 line nothing is read here and the value stays as it was, which is 0.0 for a
    // newly made line.
    if (version >= kValueVersion)
        filer->readDouble(&value);
    return filer->filerStatus();
}

Acad::ErrorStatus DescString::dxfOutFields(AcDbDxfFiler* filer) const {
    writeDxfHead(filer, L"DescString", kLineVersion, vector);
    if (text) {
        // The length counts the terminator too: "&N&D1" has 5 characters and files 6. That keeps
        // an empty text (1) apart from a missing one (0).
        filer->writeUInt16(kDxfCount, static_cast<Adesk::UInt16>(text->size() + 1));
        filer->writeString(AcDb::kDxfText, text->c_str());
    } else {
        filer->writeUInt16(kDxfCount, 0);
    }
    filer->writeInt16(kDxfType, static_cast<Adesk::Int16>(type));
    return filer->filerStatus();
}

Acad::ErrorStatus DescString::dxfInFields(AcDbDxfFiler* filer) {
    // The marker is tested before anything is reset, so a record without it leaves the line
    // unchanged.
    if (Acad::ErrorStatus es = readDescriptionSubclass(filer, L"DescString"); es != Acad::eOk)
        return es;
    text.reset();
    Adesk::Int32 length = 0;
    Acad::ErrorStatus es = readDxfHead(filer, &vector, &length);
    // Any length but 0 announces a text: a long one wraps to a negative Int16.
    if (es == Acad::eOk && length != 0) {
        std::wstring read;
        es = readExpectedGroup(filer, AcDb::kDxfText, &read);
        if (es == Acad::eOk)
            text = std::move(read);
    }
    // Read into a local first, so type keeps its earlier value when the group is missing.
    Adesk::Int16 storedType = 0;
    if (es == Acad::eOk)
        es = readExpectedGroup(filer, kDxfType, &storedType);
    if (es == Acad::eOk)
        type = storedType;
    return es;
}

void DescString::holdValues(HeldValues& held) const {
    held.vector(L"template line's vector", vector).real(L"template line's value", value);
}

void DescStringArray::append(const DescString& line) {
    // The list holds pointers to its own copies. Growing the vector moves only the pointers, so a
    // reference obtained from at() outlives later appends.
    lines.push_back(std::make_unique<DescString>(line));
}

bool DescStringArray::insertAt(int index, const DescString& line) {
    // With 3 lines the indexes 0 to 3 are accepted, 3 meaning the end; 4 and -1 are refused.
    if (index < 0 || index > length())
        return false;
    lines.insert(lines.begin() + index, std::make_unique<DescString>(line));
    return true;
}

void DescStringArray::removeAt(int index) {
    // Unlike insertAt, the end index is refused here. Erasing destroys the line, so references to
    // it from at() become invalid.
    if (index >= 0 && index < length())
        lines.erase(lines.begin() + index);
}

void DescStringArray::holdValues(HeldValues& held) const {
    held.vector(L"template lines' vector", vector);
    for (const auto& line : lines)
        line->holdValues(held);
}

Acad::ErrorStatus DescStringArray::dwgOutFields(AcDbDwgFiler* filer) const {
    filer->writeInt32(kMark);
    filer->writeInt32(kListVersion);
    filer->writeVector3d(vector);
    filer->writeUInt32(static_cast<Adesk::UInt32>(lines.size()));
    for (const auto& line : lines)
        line->dwgOutFields(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus DescStringArray::dwgInFields(AcDbDwgFiler* filer) {
    clear();
    Adesk::Int32 mark = 0;
    Adesk::Int32 version = 0;
    Adesk::UInt32 count = 0;
    filer->readInt32(&mark);
    filer->readInt32(&version);
    filer->readVector3d(&vector);
    filer->readUInt32(&count);
    // Lines are read one by one: a count beyond the stream stops at its end.
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        DescString line;
        // A line that fails is dropped, but the lines before it stay in the list. The failure is
        // the filer's own status, so it also ends the loop.
        if (line.dwgInFields(filer) == Acad::eOk)
            append(line);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus DescStringArray::dxfOutFields(AcDbDxfFiler* filer) const {
    writeDxfHead(filer, L"DescStringArray", kListVersion, vector);
    filer->writeInt16(kDxfCount, static_cast<Adesk::Int16>(lines.size()));
    for (const auto& line : lines)
        line->dxfOutFields(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus DescStringArray::dxfInFields(AcDbDxfFiler* filer) {
    // As with a single line, the old content survives when the marker is missing; it is cleared
    // only after this test.
    if (Acad::ErrorStatus es = readDescriptionSubclass(filer, L"DescStringArray"); es != Acad::eOk)
        return es;
    clear();
    Adesk::Int32 count = 0;
    Acad::ErrorStatus es = readDxfHead(filer, &vector, &count);
    // A zero or negative count reads no line. The first line that fails ends the loop and gives
    // its status, and the lines already appended remain.
    for (int i = 0; es == Acad::eOk && i < count; ++i) {
        DescString line;
        es = line.dxfInFields(filer);
        if (es == Acad::eOk)
            append(line);
    }
    return es;
}
