// A database handle: the 64-bit number that names an object in its drawing
// for good, across saves and reopens. Callers can rely on: the text form is
// upper-case hexadecimal without leading zeros ("4D"), and reading text
// accepts either case; text that is no handle reads as the null handle 0.
#pragma once

#include "host/rx/Adesk.h"

#include <cstddef>
#include <string>

class AcDbHandle {
public:
    AcDbHandle() = default;
    AcDbHandle(Adesk::UInt64 value)
        : value(value) {} // NOLINT: handles convert from numbers as in the host
    explicit AcDbHandle(const ACHAR* hexText);

    bool isNull() const { return value == 0; }
    void setNull() { value = 0; }
    Adesk::UInt64 asUInt64() const { return value; }
    Adesk::UInt32 low() const { return static_cast<Adesk::UInt32>(value); }
    Adesk::UInt32 high() const { return static_cast<Adesk::UInt32>(value >> 32); }

    /// The hexadecimal text.
    std::wstring asText() const;

    /// Writes the hexadecimal text with its terminator into `buffer`; false
    /// (and an empty text when there is room for it) when it does not fit.
    bool getIntoAsciiBuffer(ACHAR* buffer, size_t bufferLength) const;

    AcDbHandle& operator++() {
        ++value;
        return *this;
    }
    AcDbHandle operator+(const AcDbHandle& other) const { return AcDbHandle(value + other.value); }

    friend bool operator==(const AcDbHandle& a, const AcDbHandle& b) = default;
    friend auto operator<=>(const AcDbHandle& a, const AcDbHandle& b) = default;

private:
    Adesk::UInt64 value = 0;
};
