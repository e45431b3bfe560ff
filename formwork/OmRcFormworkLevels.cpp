// The formwork's levels, level sets and data records, and their DWG forms.
#include "formwork/OmRcFormworkLevels.h"

#include "core/ReadFailure.h"

#include "host/db/HeldValues.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Written ahead of each level, as kSetVersion is ahead of each set. The readers step over both
// numbers without comparing them.
constexpr Adesk::UInt32 kLevelVersion = 1;
constexpr Adesk::UInt32 kSetVersion = 1;
// The highest record version that is read. dwgIn applies it to the binary form, and holdValues to
// records that came from an image.
constexpr Adesk::UInt32 kRecordVersion = 1;

// Shifts instead of copying memory, so the bytes are the same on any machine: 300 becomes 44, 1,
// 0, 0.
void putInt32(std::uint8_t* bytes, Adesk::UInt32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Adesk::UInt32 getInt32(const std::uint8_t* bytes) {
    Adesk::UInt32 value = 0;
    // Widened before the shift, because a byte would otherwise be promoted to a signed int, and a
    // shift by 24 could reach its sign bit.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<Adesk::UInt32>(bytes[i]) << (8 * i);
    return value;
}

void putDouble(std::uint8_t* bytes, double value) {
    std::uint64_t bits = 0;
    // Copies the bit pattern, so the value comes back exactly. 1.0 has the bits 0x3FF0000000000000
    // and is stored as six zero bytes, then F0 and 3F.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double getDouble(const std::uint8_t* bytes) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Files the integer as four plain bytes instead of the filer's own integer item. A field written
// this way has to be read with readRawInt32.
Acad::ErrorStatus writeRawInt32(AcDbDwgFiler* filer, Adesk::Int32 value) {
    std::uint8_t bytes[4];
    putInt32(bytes, static_cast<Adesk::UInt32>(value));
    return filer->writeBytes(bytes, sizeof bytes);
}

Acad::ErrorStatus readRawInt32(AcDbDwgFiler* filer, Adesk::Int32* value) {
    std::uint8_t bytes[4] = {};
    const Acad::ErrorStatus es = filer->readBytes(bytes, sizeof bytes);
    // On failure the caller's value is left alone, so a record keeps the integer it had.
    if (es == Acad::eOk)
        *value = static_cast<Adesk::Int32>(getInt32(bytes));
    return es;
}

} // namespace

OmRcFormworkLevel::OmRcFormworkLevel(const OmRcFormworkLevel& source) {
    // While a constructor runs, a virtual call reaches this class's own assign, not an override in
    // a derived class.
    assign(source);
}

OmRcFormworkLevel::~OmRcFormworkLevel() = default;

OmRcFormworkLevel& OmRcFormworkLevel::assign(const OmRcFormworkLevel& source) {
    // Without this, setName would be given a pointer into the very string it is assigning to.
    if (&source == this)
        return *this;
    // name() gives null for a level without a name, so the copy has none either instead of an
    // empty one.
    setName(source.name());
    firstFlag = source.firstFlag;
    secondFlag = source.secondFlag;
    firstValue = source.firstValue;
    secondValue = source.secondValue;
    return *this;
}

Acad::ErrorStatus OmRcFormworkLevel::dwgIn(AcDbDwgFiler* filer) {
    // Done first, so that neither a level filed without a name nor a failed read keeps the old
    // one.
    setName(nullptr);
    Adesk::UInt32 version = 0;
    filer->readUInt32(&version);
    bool named = false;
    filer->readBool(&named);
    if (named) {
        ACHAR* text = nullptr;
        const Acad::ErrorStatus es = filer->readString(&text);
        // Owns the text before the status is tested, so it is released with delete[] on both
        // paths.
        const std::unique_ptr<ACHAR[]> owned(text);
        if (es != Acad::eOk)
            return failedRead(filer, es);
        // The flag said there is a name, so a null text becomes an empty name, not a missing one.
        setName(text != nullptr ? text : L"");
    }
    filer->readBool(&firstFlag);
    filer->readBool(&secondFlag);
    filer->readDouble(&firstValue);
    filer->readDouble(&secondValue);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcFormworkLevel::dwgOut(AcDbDwgFiler* filer) const {
    filer->writeUInt32(kLevelVersion);
    filer->writeBool(hasName);
    // The string item exists only behind a true flag, and dwgIn reads it under the same condition.
    if (hasName)
        filer->writeString(levelName.c_str());
    filer->writeBool(firstFlag);
    filer->writeBool(secondFlag);
    filer->writeDouble(firstValue);
    filer->writeDouble(secondValue);
    return filer->filerStatus();
}

void OmRcFormworkLevel::setName(const ACHAR* text) {
    hasName = text != nullptr;
    // Emptied when there is no name, so that operator== finds two unnamed levels equal whatever
    // they were called before.
    levelName = hasName ? text : L"";
}

bool OmRcFormworkLevel::operator==(const OmRcFormworkLevel& other) const {
    return hasName == other.hasName && levelName == other.levelName &&
           firstFlag == other.firstFlag && secondFlag == other.secondFlag &&
           firstValue == other.firstValue && secondValue == other.secondValue;
}

void OmRcFormworkLevel::holdValues(HeldValues& held) const {
    held.real(L"level's first value", firstValue).real(L"level's second value", secondValue);
}

OmRcFormworkLevelSet::~OmRcFormworkLevelSet() = default;

Acad::ErrorStatus OmRcFormworkLevelSet::dwgIn(AcDbDwgFiler* filer) {
    levels.setLogicalLength(0);
    levelTag = 0;
    Adesk::UInt32 version = 0;
    filer->readUInt32(&version);
    Adesk::UInt32 count = 0;
    if (Acad::ErrorStatus es = filer->readUInt32(&count); es != Acad::eOk)
        return failedRead(filer, es);
    for (Adesk::UInt32 i = 0; i < count; ++i) {
        // A new level for each pass, so that nothing carries over from the one before; it joins
        // the set only after it was read whole.
        OmRcFormworkLevel level;
        if (Acad::ErrorStatus es = level.dwgIn(filer); es != Acad::eOk)
            return failedRead(filer, es);
        levels.append(level);
    }
    // The tag is filed after the levels, so it can be found only once all of them have been read.
    filer->readInt32(&levelTag);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcFormworkLevelSet::dwgOut(AcDbDwgFiler* filer) const {
    filer->writeUInt32(kSetVersion);
    filer->writeUInt32(static_cast<Adesk::UInt32>(levels.length()));
    for (const OmRcFormworkLevel& level : levels) {
        if (Acad::ErrorStatus es = level.dwgOut(filer); es != Acad::eOk)
            return es;
    }
    filer->writeInt32(levelTag);
    return filer->filerStatus();
}

void OmRcFormworkLevelSet::holdValues(HeldValues& held) const {
    for (const OmRcFormworkLevel& level : levels)
        level.holdValues(held);
}

Acad::ErrorStatus OmRcFormworkDataRecord::dwgIn(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = filer->readUInt32(&version); es != Acad::eOk)
        return failedRead(filer, es);
    // Tested before the other fields, whose layout a newer version may change. The record already
    // holds the newer number when this returns.
    if (version > kRecordVersion)
        return Acad::eNewerDataVersion;
    filer->readDouble(&key);
    for (double& value : values)
        filer->readDouble(&value);
    // The three integers are raw bytes in the stream while the reals are filer items, so the kinds
    // and the order here must match dwgOut exactly.
    readRawInt32(filer, &firstInteger);
    filer->readDouble(&value8);
    readRawInt32(filer, &secondInteger);
    readRawInt32(filer, &thirdInteger);
    return filer->filerStatus();
}

Acad::ErrorStatus OmRcFormworkDataRecord::dwgOut(AcDbDwgFiler* filer) const {
    // Files the record's own version, where levels and sets write a constant.
    filer->writeUInt32(version);
    filer->writeDouble(key);
    for (const double value : values)
        filer->writeDouble(value);
    writeRawInt32(filer, firstInteger);
    filer->writeDouble(value8);
    writeRawInt32(filer, secondInteger);
    writeRawInt32(filer, thirdInteger);
    return filer->filerStatus();
}

// The caller provides 96 writable bytes. The order differs from the binary form: the version,
// first there, sits at offset 88 here.
void OmRcFormworkDataRecord::toImage(std::uint8_t* image) const {
    // Clears the gaps that no field fills, bytes 68 to 71 and 92 to 95, so that equal records give
    // equal images.
    std::memset(image, 0, kImageSize);
    putDouble(image, key);
    // The seven values take bytes 8 to 63, the last starting at 8 + 8 * 6 = 56, right before the
    // first integer at 64.
    for (int i = 0; i < 7; ++i)
        putDouble(image + 8 + 8 * i, values[i]);
    putInt32(image + 64, static_cast<Adesk::UInt32>(firstInteger));
    putDouble(image + 72, value8);
    putInt32(image + 80, static_cast<Adesk::UInt32>(secondInteger));
    putInt32(image + 84, static_cast<Adesk::UInt32>(thirdInteger));
    putInt32(image + 88, version);
}

// Mirrors toImage offset by offset; a field moved in one has to move in the other and in the
// header's layout assertions.
OmRcFormworkDataRecord OmRcFormworkDataRecord::fromImage(const std::uint8_t* image) {
    OmRcFormworkDataRecord record;
    record.key = getDouble(image);
    for (int i = 0; i < 7; ++i)
        record.values[i] = getDouble(image + 8 + 8 * i);
    record.firstInteger = static_cast<Adesk::Int32>(getInt32(image + 64));
    record.value8 = getDouble(image + 72);
    record.secondInteger = static_cast<Adesk::Int32>(getInt32(image + 80));
    record.thirdInteger = static_cast<Adesk::Int32>(getInt32(image + 84));
    record.version = getInt32(image + 88);
    return record;
}

void OmRcFormworkDataRecord::holdValues(HeldValues& held) const {
    // An image can bring any version, so the limit dwgIn sets for the binary form is repeated
    // here.
    held.holds(version <= kRecordVersion, L"its data record's version " + std::to_wstring(version) +
                                              L" is newer than this program reads");
    held.real(L"data record's key", key);
    for (const double value : values)
        held.real(L"data record's value", value);
    held.real(L"data record's value", value8);
}
