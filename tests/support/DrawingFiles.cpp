// Saving and opening whole drawings through real files, and the ezdxf audit
// of a saved DXF file.
#include "tests/support/DrawingFiles.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/DwgContainerFormat.h"
#include "host/db/DwgMemoryFiler.h"
#include "host/db/OwnedDxfItem.h"
#include "host/win/Utf8Text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace omrc::test {

const char* formName(DrawingForm form) {
    return form == DrawingForm::container ? "container" : "dxf";
}

namespace {

/// Where a container's object record stands: its first byte, its object's
/// own stream (its offset and length) and the byte after it.
struct ContainerRecord {
    // Offsets in this struct count from the first byte of the file, head included, so they index
    // the byte vector directly.
    size_t offset = 0;
    uint64_t handle = 0;
    size_t stream = 0;
    // Does not include the four-byte length that stands right before the stream.
    size_t streamLength = 0;
    // Exclusive, and equal to the offset of the next record if there is one.
    size_t end = 0;
};

/// A container's object records, in the order they stand; `end` receives
/// the offset right after the last of them.
std::vector<ContainerRecord> containerRecords(const std::vector<uint8_t>& bytes,
                                              size_t* end = nullptr) {
    // Walks the content from its start, since a record's place is known only once everything
    // before it has been passed. The filer sees the bytes after the head alone, so its position 0
    // is byte kHeadSize of the file; `at` adds the head back.
    DwgMemoryFiler filer(/*database=*/nullptr, AcDb::kFileFiler);
    filer.lendBytes(std::span<const uint8_t>(bytes).subspan(dwgc::kHeadSize));
    const auto at = [&filer] { return dwgc::kHeadSize + static_cast<size_t>(filer.tell()); };
    const auto skip = [&filer](Adesk::Int64 count) { filer.seek(count, AcDb::kSeekFromCurrent); };
    // Reading a count also moves the filer past its four bytes. In `skip(n * count())` the count
    // is therefore read first, and the skip starts right behind it.
    const auto count = [&filer] {
        Adesk::UInt32 value = 0;
        filer.readUInt32(&value);
        return value;
    };
    // These 149 bytes have a fixed size and come before the class count.
    skip(9 * 8 + 5 + 9 * 8);
    std::vector<bool> entityClass;
    for (Adesk::UInt32 classes = count(); classes > 0; --classes) {
        // Each text is a count of two-byte units followed by the units: one of 5 units takes 4 +
        // 10 bytes.
        for (int text = 0; text < 3; ++text)
            skip(2 * count());
        skip(4); // proxy flags
        bool isEntity = false;
        filer.readBool(&isEntity);
        // Kept in table order, because a record names its class by its position in this table.
        entityClass.push_back(isEntity);
    }
    std::vector<ContainerRecord> records;
    for (Adesk::UInt32 objects = count(); objects > 0; --objects) {
        ContainerRecord record;
        record.offset = at();
        Adesk::UInt64 handle = 0;
        filer.readUInt64(&handle);
        record.handle = handle;
        const Adesk::UInt32 classIndex = count();
        skip(1 + 8); // form, extension dictionary
        skip(8 * count());
        std::vector<OwnedDxfItem> xdata;
        // The items are read only to bring the filer past them; their values are not used.
        dwgInDxfItems(&filer, xdata);
        record.streamLength = count();
        // Taken after the length has been read, so the stream starts right behind its length
        // field. withContainerStreamBytes relies on this to find that field.
        record.stream = at();
        skip(static_cast<Adesk::Int64>(record.streamLength));
        // Only records of entity classes carry this further counted block. A class index outside
        // the table makes `at` throw instead of reading past the vector.
        if (entityClass.at(classIndex))
            skip(count());
        record.end = at();
        records.push_back(record);
    }
    // With no records this is the offset right after the object count.
    if (end != nullptr)
        *end = at();
    // A read that failed on the way marks the test as failed, but the records gathered are still
    // returned.
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
    return records;
}

/// The offsets of a container's object records, in the order they stand,
/// and the offset right after the last of them.
std::vector<size_t> containerRecordBounds(const std::vector<uint8_t>& bytes) {
    // N records give N + 1 offsets, so record i reaches from offsets[i] to offsets[i + 1], the
    // last one included.
    size_t end = 0;
    std::vector<size_t> offsets;
    for (const ContainerRecord& record : containerRecords(bytes, &end))
        offsets.push_back(record.offset);
    offsets.push_back(end);
    return offsets;
}

} // namespace

std::vector<size_t> containerRecordOffsets(const std::vector<uint8_t>& bytes) {
    std::vector<size_t> offsets = containerRecordBounds(bytes);
    // The end bound is in the list even when there are no records, so there is something to
    // remove.
    offsets.pop_back();
    return offsets;
}

// The offset may be that of any byte within a record, not only its first. Bytes of the head, of
// the class table or after the last record belong to no record and give nullopt.
std::optional<uint64_t> containerRecordHandleAt(const std::vector<uint8_t>& bytes, size_t offset) {
    for (const ContainerRecord& record : containerRecords(bytes))
        if (offset >= record.offset && offset < record.end)
            return record.handle;
    return std::nullopt;
}

// Writes the checksum of everything after the head into the head at byte 24. Call it after the
// last change to the content; changes within the head do not affect the sum.
void resignContainer(std::vector<uint8_t>& bytes) {
    const Adesk::UInt32 crc = dwgc::crc32(std::span<const uint8_t>(bytes).subspan(dwgc::kHeadSize));
    std::memcpy(bytes.data() + 24, &crc, sizeof crc);
}

// Gives the stream's offset in the file and its length, without the length field before it.
std::optional<std::pair<size_t, size_t>> containerObjectStream(const std::vector<uint8_t>& bytes,
                                                               uint64_t handle) {
    for (const ContainerRecord& record : containerRecords(bytes))
        if (record.handle == handle)
            return std::pair(record.stream, record.streamLength);
    return std::nullopt;
}

// Replaces `count` bytes at `offset` within the object's stream, then brings the lengths and the
// checksum into line. Replacing 4 bytes of a 100-byte stream with 10 leaves a stream length of
// 106. A count of 0 inserts, and an empty replacement removes. An unknown handle or a range past
// the stream's end gives an empty vector.
std::vector<uint8_t> withContainerStreamBytes(std::vector<uint8_t> bytes, uint64_t handle,
                                              size_t offset, size_t count,
                                              const std::vector<uint8_t>& replacement) {
    // Found once, before the edit: the stream's start and its length field stand ahead of the
    // changed bytes, so both offsets stay right afterwards.
    const auto stream = containerObjectStream(bytes, handle);
    if (!stream || offset + count > stream->second)
        return {};
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(stream->first + offset);
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(count));
    // The position is worked out anew because the erase has invalidated `at`.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(stream->first + offset),
                 replacement.begin(), replacement.end());
    // The stream's length stands right before it.
    const auto length = static_cast<Adesk::UInt32>(stream->second - count + replacement.size());
    std::memcpy(bytes.data() + stream->first - sizeof length, &length, sizeof length);
    // The head holds the content's length at byte 16, which changes whenever the replacement is
    // not as long as what it replaces.
    const auto content = static_cast<Adesk::UInt64>(bytes.size() - dwgc::kHeadSize);
    std::memcpy(bytes.data() + 16, &content, sizeof content);
    resignContainer(bytes);
    return bytes;
}

namespace {

/// Where the object record of `handle` starts and ends in a container.
std::optional<std::pair<size_t, size_t>> containerRecordSpan(const std::vector<uint8_t>& bytes,
                                                             uint64_t handle) {
    const std::vector<size_t> offsets = containerRecordBounds(bytes);
    // The last offset is the end bound and starts no record, so the loop stops one short of it.
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        uint64_t recorded = 0;
        // The handle is the first field of a record. It is copied out because a record may start
        // at an address not aligned for a 64-bit read.
        std::memcpy(&recorded, bytes.data() + offsets[i], sizeof recorded);
        if (recorded == handle)
            return std::pair(offsets[i], offsets[i + 1]);
    }
    return std::nullopt;
}

} // namespace

// The record's raw bytes, from its handle to its end; empty when no record has the handle.
std::vector<uint8_t> containerRecord(const std::vector<uint8_t>& bytes, uint64_t handle) {
    const auto span = containerRecordSpan(bytes, handle);
    if (!span)
        return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(span->first),
            bytes.begin() + static_cast<std::ptrdiff_t>(span->second)};
}

// An unknown handle gives the bytes back unchanged, unlike withContainerStreamBytes, which answers
// with an empty vector.
std::vector<uint8_t> withoutContainerRecord(std::vector<uint8_t> bytes, uint64_t handle) {
    const auto span = containerRecordSpan(bytes, handle);
    if (!span)
        return bytes;
    // The count of records stands right before the first of them.
    const std::vector<size_t> offsets = containerRecordBounds(bytes);
    // One less than the records there are: three records give four offsets, and 2 is written. The
    // count's place lies before every record, so the erase that follows does not move it.
    const auto records = static_cast<Adesk::UInt32>(offsets.size() - 2);
    std::memcpy(bytes.data() + offsets[0] - sizeof records, &records, sizeof records);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(span->first),
                bytes.begin() + static_cast<std::ptrdiff_t>(span->second));
    const auto length = static_cast<Adesk::UInt64>(bytes.size() - dwgc::kHeadSize);
    std::memcpy(bytes.data() + 16, &length, sizeof length);
    resignContainer(bytes);
    return bytes;
}

// The handle must be spelled as in the file, since it is compared as text. The text comes back
// unchanged when no record matches, or when the matching one has no record after it.
std::string withoutDxfRecord(const std::string& text, const std::string& handle) {
    // Each record starts at a group 0; its handle is the group right after.
    const std::string start = "  0\n";
    // The line break in front makes the search match only a whole line; the first line of the text
    // has none and is tested apart.
    for (size_t at = text.starts_with(start) ? 0 : text.find("\n" + start); at != std::string::npos;
         at = text.find("\n" + start, at + 1)) {
        const size_t record = at == 0 ? 0 : at + 1;
        // The line break that ends the record's type. In "  0\nLINE\n  5\n1F\n" the handle group
        // starts one character after it.
        const size_t type = text.find('\n', record + start.size());
        if (type == std::string::npos)
            break;
        const std::string handleGroup = "  5\n" + handle + "\n";
        if (text.compare(type + 1, handleGroup.size(), handleGroup) != 0)
            continue;
        // The text kept in front ends with a line break and the rest resumes at the next "  0", so
        // the groups stay in pairs.
        const size_t next = text.find("\n" + start, type);
        return next == std::string::npos ? text : text.substr(0, record) + text.substr(next + 1);
    }
    return text;
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    // Read whole: the tests read many saved drawings, and a stream's
    // iterator a byte at a time costs most of a session's checks.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened gives the same empty result as an empty one.
    if (!in)
        return {};
    // The stream was opened at its end, so its position is the file's size; it must go back to the
    // start before the read.
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Hands the status to the caller without failing the test, for saves that are expected to be
// refused.
Acad::ErrorStatus trySaveDrawing(AcDbDatabase& db, DrawingForm form,
                                 const std::filesystem::path& path) {
    const std::wstring name = path.wstring();
    return form == DrawingForm::container ? db.saveAs(name.c_str()) : db.dxfOut(name.c_str());
}

// A failed save is recorded as a test failure, yet the function goes on and returns whatever bytes
// the path then holds.
std::vector<uint8_t> saveDrawing(AcDbDatabase& db, DrawingForm form,
                                 const std::filesystem::path& path) {
    EXPECT_EQ(trySaveDrawing(db, form, path), Acad::eOk) << toUtf8(db.lastFileMessage());
    return fileBytes(path);
}

std::unique_ptr<AcDbDatabase> openDrawing(DrawingForm form, const std::filesystem::path& path,
                                          Acad::ErrorStatus* status) {
    // Made without the default drawing, as a database that is about to be filled from a file
    // should be.
    auto db = std::make_unique<AcDbDatabase>(/*buildDefaultDrawing=*/false, /*noDocument=*/true);
    const std::wstring name = path.wstring();
    const Acad::ErrorStatus es =
        form == DrawingForm::container
            ? db->readDwgFile(name.c_str(), /*shareMode=*/0x20, /*allowCPConversion=*/true,
                              /*password=*/nullptr)
            : db->dxfIn(name.c_str());
    // A caller that passes `status` judges the outcome itself; otherwise a failure to open fails
    // the test. The database is returned in both cases, so a non-null result does not mean that
    // the file was read.
    if (status != nullptr)
        *status = es;
    else
        EXPECT_EQ(es, Acad::eOk) << toUtf8(db->lastFileMessage());
    return db;
}

// `first` is the given drawing as saved and `second` is the same drawing saved again after being
// opened from that file, so a difference between them is something that reading or writing
// changed.
DrawingRoundTrip roundTripDrawing(AcDbDatabase& db, DrawingForm form,
                                  const std::filesystem::path& folder) {
    const std::string extension = form == DrawingForm::container ? ".cdwg" : ".dxf";
    DrawingRoundTrip trip;
    trip.first = saveDrawing(db, form, folder / ("first" + extension));
    trip.reopened = openDrawing(form, folder / ("first" + extension));
    trip.second = saveDrawing(*trip.reopened, form, folder / ("second" + extension));
    return trip;
}

// Makes one round trip beforehand and measures a second one from its result, so that changes made
// only by the first save and open do not count as differences.
DrawingRoundTrip settledRoundTrip(AcDbDatabase& db, DrawingForm form,
                                  const std::filesystem::path& folder) {
    // A folder of its own, because both trips use the same file names.
    std::filesystem::create_directory(folder / "settled");
    DrawingRoundTrip settling = roundTripDrawing(db, form, folder / "settled");
    if (settling.reopened == nullptr)
        return {};
    DrawingRoundTrip trip = roundTripDrawing(*settling.reopened, form, folder);
    // The drawing the measured trip started from lives on with the result.
    trip.settledFrom = std::move(settling.reopened);
    return trip;
}

// Saves in `form`, passes through the other form and comes back, so `first` and `back` are in the
// same form and can be compared. What the other form does not carry shows as a difference between
// them.
DrawingAcrossForms acrossForms(AcDbDatabase& db, DrawingForm form,
                               const std::filesystem::path& folder) {
    const DrawingForm other = form == DrawingForm::dxf ? DrawingForm::container : DrawingForm::dxf;
    DrawingAcrossForms trip;
    trip.first = saveDrawing(db, form, folder / "first");
    const std::unique_ptr<AcDbDatabase> opened = openDrawing(form, folder / "first");
    saveDrawing(*opened, other, folder / "across");
    trip.across = openDrawing(other, folder / "across");
    trip.back = saveDrawing(*trip.across, form, folder / "back");
    return trip;
}

std::string comparableDxf(AcDbDatabase& db, const std::filesystem::path& path) {
    // Read before saving, so that a handle given out during the save is at or above it.
    const Adesk::UInt64 seed = db.handseed().asUInt64();
    return comparableDxfText(saveDrawing(db, DrawingForm::dxf, path), seed);
}

// Rewrites handles from `seed` upwards as their distance from it, so that two texts compare equal
// although their new handles started at different values. With a seed of 0x200 the handle 20A
// becomes "seed+10", in decimal; a handle below the seed stays as it is.
std::string comparableDxfText(const std::vector<uint8_t>& bytes, uint64_t seed) {
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string text;
    std::string code;
    std::string value;
    // A DXF group is two lines, its code and its value, so lines are taken in pairs.
    while (std::getline(lines, code) && std::getline(lines, value)) {
        const bool isHandle = code == "  5" || code == "105" || code == "330" || code == "350";
        // `text` ends with the previous value here, which tells the header's seed apart from an
        // object's handle under the same code. It is blanked, and must be tested before the
        // general handle case, which would rewrite it.
        if (text.ends_with("$HANDSEED\n") && code == "  5")
            value.clear();
        else if (isHandle && std::stoull(value, nullptr, 16) >= seed)
            value = "seed+" + std::to_string(std::stoull(value, nullptr, 16) - seed);
        text += code + "\n" + value + "\n";
    }
    return text;
}

std::string ezdxfAuditOf(const std::filesystem::path& path) {
    return runEzdxfScript("ezdxf_audit.py", {path.string()});
}

// Returns what the script printed, error output included, so a Python traceback lands in the text
// a test shows. The exit status is not passed on: callers judge by the text, which is empty if the
// pipe cannot be opened.
std::string runEzdxfScript(const std::string& script, const std::vector<std::string>& arguments) {
    std::string command = "/usr/bin/python3 " OMRC_SOURCE_DIR "/tests/host/db/" + script;
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " 2>&1";
    std::string output;
    // The deleter is pclose, which also waits for the script to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    // The blocks have no terminating zero, so each is appended by the length read.
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        output.append(buffer.data(), read);
    return output;
}

} // namespace omrc::test
