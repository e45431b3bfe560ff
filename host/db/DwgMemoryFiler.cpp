// The in-memory binary stream. Values are copied byte for byte, which is
// little-endian because the host only runs on little-endian machines.
#include "host/db/DwgMemoryFiler.h"

#include "host/db/AcDbDatabase.h"
#include "host/db/HostFiling.h"
#include "host/rx/Utf16Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cwchar>
#include <typeinfo>

static_assert(std::endian::native == std::endian::little, "the binary stream is little-endian");

namespace {

constexpr Adesk::UInt32 kMaxChunkLength = 0xFFFF;
/// The room a filer takes at its first write: the largest block the C
/// library's heap keeps in its caches by size, so that a filer of a small
/// stream made and dropped again and again (a piece's copy) takes the same
/// block each time instead of one searched for in the heap's free lists.
constexpr size_t kFirstRoom = 1024;

bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xE000;
}

bool isBelowSurrogates(wchar_t c) {
    return static_cast<char32_t>(c) < 0xD800;
}

/// Copies `count` UTF-16 units at `units` to `chars` as they are, and
/// answers whether they were all below the surrogates: then they are the
/// characters themselves.
bool widenPlainUnits(const Adesk::UInt8* units, size_t count, ACHAR* chars) {
    bool plain = true;
    for (size_t i = 0; i < count; ++i) {
        char16_t unit = 0;
        std::memcpy(&unit, units + i * sizeof unit, sizeof unit);
        plain = plain && !isSurrogate(unit);
        chars[i] = static_cast<ACHAR>(unit);
    }
    return plain;
}

/// The characters of `count` UTF-16 units at `units` that hold surrogates.
std::wstring fromUtf16Units(const Adesk::UInt8* units, size_t count) {
    std::u16string pairs(count, u'\0');
    std::memcpy(pairs.data(), units, count * sizeof(char16_t));
    return fromUtf16(pairs);
}

} // namespace

DwgMemoryFiler::DwgMemoryFiler(AcDbDatabase* database, AcDb::FilerType type)
    : db(database), type(type) {}

const std::vector<Adesk::UInt8>& DwgMemoryFiler::bytes() const {
    if (bytesCopyStale || bytesCopy.size() != length) {
        bytesCopy.assign(base, base + length);
        bytesCopyStale = false;
    }
    return bytesCopy;
}

void DwgMemoryFiler::setBytes(const std::vector<Adesk::UInt8>& bytes) {
    clear();
    writeRaw(bytes.data(), bytes.size());
    position = 0;
}

void DwgMemoryFiler::clear() {
    base = buffer.get();
    length = 0;
    position = 0;
    status = Acad::eOk;
    realProbe = 0.0;
    bytesCopyStale = true;
}

namespace {

/// The filers given back, whose rooms reused() hands out again.
thread_local std::vector<std::unique_ptr<DwgMemoryFiler>> spareFilers;

} // namespace

std::unique_ptr<DwgMemoryFiler> DwgMemoryFiler::reused(AcDbDatabase* database,
                                                       AcDb::FilerType type) {
    if (spareFilers.empty())
        return std::make_unique<DwgMemoryFiler>(database, type);
    std::unique_ptr<DwgMemoryFiler> filer = std::move(spareFilers.back());
    spareFilers.pop_back();
    filer->clear();
    filer->bytesCopy = {};
    filer->unknownHandles = nullptr;
    filer->db = database;
    filer->type = type;
    return filer;
}

void DwgMemoryFiler::giveBack(std::unique_ptr<DwgMemoryFiler> filer) {
    // A few are in use at once at most: a record written while a state is
    // taken, a save's copy of an entity.
    constexpr size_t kMostKept = 4;
    // A stream of some hundred kilobytes (a block's, a long list's) is rare:
    // its room goes with it.
    constexpr size_t kMostRoomKept = 64 * 1024;
    if (filer == nullptr)
        return;
    // A filer of a class of its own would be handed out as a plain one.
    const DwgMemoryFiler& given = *filer;
    if (typeid(given) == typeid(DwgMemoryFiler) && spareFilers.size() < kMostKept &&
        filer->capacity <= kMostRoomKept)
        spareFilers.push_back(std::move(filer));
}

void DwgMemoryFiler::reserve(size_t bytes) {
    if (base == buffer.get() && bytes > capacity)
        moveToBuffer(bytes);
}

void DwgMemoryFiler::moveToBuffer(size_t size) {
    auto larger = std::make_unique_for_overwrite<Adesk::UInt8[]>(size);
    if (length != 0)
        std::memcpy(larger.get(), base, length);
    buffer = std::move(larger);
    capacity = size;
    base = buffer.get();
}

Acad::ErrorStatus DwgMemoryFiler::failRead() {
    if (status == Acad::eOk)
        status = Acad::eEndOfFile;
    return status;
}

Acad::ErrorStatus DwgMemoryFiler::failReadRaw(void* out, size_t count) {
    if (out != nullptr && count != 0)
        std::memset(out, 0, count);
    return failRead();
}

Acad::ErrorStatus DwgMemoryFiler::writeRawGrowing(const void* in, size_t count) {
    if (count == 0)
        return Acad::eOk;
    const size_t end = position + count;
    const size_t needed = std::max(end, length);
    // A larger stream (a bar's takes about 1.2 KB) grows the room once or
    // twice; the filers that write one object's stream after another's
    // (the undo history's, a save's) keep their room through reused().
    if (base != buffer.get() || needed > capacity)
        moveToBuffer(std::max({needed, 2 * capacity, kFirstRoom}));
    std::memcpy(buffer.get() + position, in, count);
    position = end;
    length = needed;
    bytesCopyStale = true;
    return Acad::eOk;
}

Acad::ErrorStatus DwgMemoryFiler::readUnitCount(size_t& count) {
    Adesk::UInt32 read = 0;
    count = 0;
    if (Acad::ErrorStatus es = readRaw(&read, sizeof read); es != Acad::eOk)
        return es;
    // A count larger than the rest of the stream is damage; no allocation
    // of its size is attempted.
    if (read > (length - position) / sizeof(char16_t))
        return failRead();
    count = read;
    return Acad::eOk;
}

Acad::ErrorStatus DwgMemoryFiler::readString(ACHAR** value) {
    *value = nullptr;
    size_t count = 0;
    if (Acad::ErrorStatus es = readUnitCount(count); es != Acad::eOk)
        return es;
    const Adesk::UInt8* units = base + position;
    position += count * sizeof(char16_t);
    auto* text = new ACHAR[count + 1];
    text[count] = L'\0';
    if (widenPlainUnits(units, count, text)) {
        *value = text;
        return Acad::eOk;
    }
    delete[] text;
    *value = db::copyText(fromUtf16Units(units, count));
    return Acad::eOk;
}

Acad::ErrorStatus DwgMemoryFiler::readText(std::wstring& text) {
    text.clear();
    size_t count = 0;
    if (Acad::ErrorStatus es = readUnitCount(count); es != Acad::eOk)
        return es;
    const Adesk::UInt8* units = base + position;
    position += count * sizeof(char16_t);
    textOfUnits(units, count, text);
    return Acad::eOk;
}

void DwgMemoryFiler::textOfUnits(const Adesk::UInt8* units, size_t count, std::wstring& text) {
    text.resize(count);
    // Units below the surrogates and not null are the characters
    // themselves: the common text, taken in one pass.
    // The test has no branch, so the loop runs on whole vectors of units.
    ACHAR* chars = text.data();
    unsigned int special = 0;
    for (size_t i = 0; i < count; ++i) {
        char16_t unit = 0;
        std::memcpy(&unit, units + i * sizeof unit, sizeof unit);
        special |= static_cast<unsigned int>(unit == u'\0') |
                   static_cast<unsigned int>(static_cast<char16_t>(unit - 0xD800) < 0x800);
        chars[i] = static_cast<ACHAR>(unit);
    }
    if (special == 0)
        return;
    if (!widenPlainUnits(units, count, text.data()))
        text = fromUtf16Units(units, count);
    // The array readString gives ends at the first null character.
    text.resize(std::wcslen(text.c_str()));
}

Acad::ErrorStatus DwgMemoryFiler::writeString(const ACHAR* value) {
    const std::wstring_view text =
        value != nullptr ? std::wstring_view(value) : std::wstring_view();
    if (!std::all_of(text.begin(), text.end(), [](wchar_t c) { return isBelowSurrogates(c); })) {
        const std::u16string units = toUtf16(text);
        const auto count = static_cast<Adesk::UInt32>(units.size());
        writeRaw(&count, sizeof count);
        return writeRaw(units.data(), units.size() * sizeof(char16_t));
    }
    // Characters below the surrogates are one unit each, written in runs.
    const auto count = static_cast<Adesk::UInt32>(text.size());
    writeRaw(&count, sizeof count);
    constexpr size_t kRun = 64;
    char16_t units[kRun];
    for (size_t at = 0; at < text.size(); at += kRun) {
        const size_t run = std::min(kRun, text.size() - at);
        for (size_t i = 0; i < run; ++i)
            units[i] = static_cast<char16_t>(text[at + i]);
        writeRaw(units, run * sizeof(char16_t));
    }
    return Acad::eOk;
}

Acad::ErrorStatus DwgMemoryFiler::readBinaryChunk(ads_binary* value) {
    value->clen = 0;
    value->buf = nullptr;
    Adesk::UInt32 count = 0;
    if (Acad::ErrorStatus es = readRaw(&count, sizeof count); es != Acad::eOk)
        return es;
    if (count > kMaxChunkLength || count > length - position)
        return failRead();
    if (count != 0) {
        value->buf = new char[count];
        readRaw(value->buf, count);
    }
    value->clen = static_cast<Adesk::UInt16>(count);
    return Acad::eOk;
}

Acad::ErrorStatus DwgMemoryFiler::writeBinaryChunk(const ads_binary& value) {
    const Adesk::UInt32 length = value.buf != nullptr ? value.clen : 0;
    writeRaw(&length, sizeof length);
    return writeRaw(value.buf, length);
}

Acad::ErrorStatus DwgMemoryFiler::readAddress(void** value) {
    Adesk::UIntPtr raw = 0;
    const Acad::ErrorStatus es = readRaw(&raw, sizeof raw);
    *value = reinterpret_cast<void*>(raw);
    return es;
}

Acad::ErrorStatus DwgMemoryFiler::writeAddress(const void* value) {
    const auto raw = reinterpret_cast<Adesk::UIntPtr>(value);
    return writeRaw(&raw, sizeof raw);
}

Acad::ErrorStatus DwgMemoryFiler::readBytes(void* buffer, Adesk::UIntPtr count) {
    return readRaw(buffer, count);
}

Acad::ErrorStatus DwgMemoryFiler::writeBytes(const void* buffer, Adesk::UIntPtr count) {
    return buffer != nullptr ? writeRaw(buffer, count) : Acad::eInvalidInput;
}

Acad::ErrorStatus DwgMemoryFiler::seek(Adesk::Int64 offset, int method) {
    Adesk::Int64 base = 0;
    switch (method) {
    case AcDb::kSeekFromStart:
        base = 0;
        break;
    case AcDb::kSeekFromCurrent:
        base = static_cast<Adesk::Int64>(position);
        break;
    case AcDb::kSeekFromEnd:
        base = static_cast<Adesk::Int64>(length);
        break;
    default:
        return Acad::eInvalidInput;
    }
    const Adesk::Int64 size = static_cast<Adesk::Int64>(length);
    if (offset > size || offset < -size)
        return Acad::eInvalidInput;
    const Adesk::Int64 target = base + offset;
    if (target < 0 || target > size)
        return Acad::eInvalidInput;
    position = static_cast<size_t>(target);
    return Acad::eOk;
}
