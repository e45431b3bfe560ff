// The values a formwork embeds and files with itself: its levels, the three
// level sets that hold them, and its fixed-layout data records.
#pragma once

#include "host/db/AcDbDwgFiler.h"
#include "host/rx/AcArray.h"
#include "host/win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

class HeldValues;

/// A named level of the element with two flags and two values. The system
/// keeps, copies and files them without giving them a meaning.
class OmRcFormworkLevel {
public:
    OmRcFormworkLevel() = default;
    OmRcFormworkLevel(const OmRcFormworkLevel& source);
    OmRcFormworkLevel& operator=(const OmRcFormworkLevel& source) { return assign(source); }

    // Virtual operations, in slot order.

    virtual ~OmRcFormworkLevel();
    /// Copies the other level's name (null stays null), flags and values.
    virtual OmRcFormworkLevel& assign(const OmRcFormworkLevel& source);
    /// Releases the name, then reads: UInt32 version (any value), bool has
    /// name, the name with the filer's own string item when it has one, the
    /// two flags as bool and the two values as Double. The filer's status.
    virtual Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
    virtual Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;
    /// A copy of `text`; null leaves the level without a name.
    virtual void setName(const ACHAR* text);

    /// The name, or null.
    const ACHAR* name() const { return hasName ? levelName.c_str() : nullptr; }

    /// Names compared case-sensitively (two missing names are equal), flags
    /// equal and values exactly equal, so a NaN value is never equal.
    bool operator==(const OmRcFormworkLevel& other) const;
    bool operator!=(const OmRcFormworkLevel& other) const { return !(*this == other); }

    /// Adds what a level can hold to `held`: its values within the
    /// drawing's reach, so that they save and read back.
    void holdValues(HeldValues& held) const;

    bool firstFlag = false;
    bool secondFlag = false;
    double firstValue = 0.0;
    double secondValue = 0.0;

private:
    std::wstring levelName;
    bool hasName = false;
};

/// A list of levels with a tag; every formwork holds three.
class OmRcFormworkLevelSet {
public:
    OmRcFormworkLevelSet() = default;
    OmRcFormworkLevelSet(const OmRcFormworkLevelSet& source) = default;
    OmRcFormworkLevelSet& operator=(const OmRcFormworkLevelSet& source) = default;

    // Virtual operations, in slot order.

    virtual ~OmRcFormworkLevelSet();
    /// Empties the set (tag 0), then reads UInt32 version (any value), UInt32
    /// count n, the n levels and the Int32 tag. Levels are read one by one and
    /// appended as they succeed, so no count sizes an allocation; the first
    /// that fails ends the read with its status, keeping the tag 0.
    virtual Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
    /// UInt32 1, UInt32 count, each level, Int32 tag; a level that fails to
    /// write stops it with that status.
    virtual Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;

    Adesk::Int32 tag() const { return levelTag; }
    void setTag(Adesk::Int32 value) { levelTag = value; }

    /// Adds what every level of the set can hold to `held`.
    void holdValues(HeldValues& held) const;

    AcArray<OmRcFormworkLevel> levels{/*physicalLength=*/0, /*growLength=*/8};

private:
    Adesk::Int32 levelTag = 0;
};

/// A formwork data record: nine reals and three integers whose memory
/// layout is also the record's image in the formwork's DXF data.
struct OmRcFormworkDataRecord {
    /// The size of a record's image.
    static constexpr std::size_t kImageSize = 96;

    /// The key value: it orders a formwork's records and keeps them unique.
    double key = 0.0;
    double values[7] = {};
    Adesk::Int32 firstInteger = 1;
    std::uint8_t unused1[4] = {};
    double value8 = 0.0;
    Adesk::Int32 secondInteger = 1;
    Adesk::Int32 thirdInteger = 4;
    Adesk::UInt32 version = 1;
    std::uint8_t unused2[4] = {};

    /// UInt32 version (a version above 1 answers eNewerDataVersion and reads
    /// nothing more), eight Doubles (key and values 1 to 7), the first
    /// integer as 4 raw bytes, value 8, then the second and third integers as
    /// 4 raw bytes each. The filer's status.
    Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
    Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;

    /// The 96-byte image, field by field in little-endian order, the unused
    /// bytes zero.
    void toImage(std::uint8_t* image) const;
    /// A record from a 96-byte image; the unused bytes are ignored.
    static OmRcFormworkDataRecord fromImage(const std::uint8_t* image);

    /// Adds what a record can hold to `held`: a version this code reads,
    /// whichever form brought it (the DXF image carries it unchecked), and
    /// its reals within the drawing's reach.
    void holdValues(HeldValues& held) const;
};

static_assert(std::is_standard_layout_v<OmRcFormworkDataRecord>);
static_assert(offsetof(OmRcFormworkDataRecord, key) == 0);
static_assert(offsetof(OmRcFormworkDataRecord, values) == 8);
static_assert(offsetof(OmRcFormworkDataRecord, firstInteger) == 64);
static_assert(offsetof(OmRcFormworkDataRecord, value8) == 72);
static_assert(offsetof(OmRcFormworkDataRecord, secondInteger) == 80);
static_assert(offsetof(OmRcFormworkDataRecord, thirdInteger) == 84);
static_assert(offsetof(OmRcFormworkDataRecord, version) == 88);
static_assert(sizeof(OmRcFormworkDataRecord) == OmRcFormworkDataRecord::kImageSize);
