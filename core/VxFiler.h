// The sequential byte filer of the settings records, and the helpers that file
// a record's fields through it as raw little-endian bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

/// An abstract sequential byte stream with a 32-bit position. The settings
/// records save into one and load from one; `VxMemFiler` is the in-memory form.
///
/// A subclass's read advances the position by the bytes it actually delivered,
/// so a position that moved less than asked marks the end of the stream;
/// readString relies on that to never read past what the stream holds.
class VxFiler {
public:
    VxFiler() = default;
    VxFiler(const VxFiler&) = delete;
    VxFiler& operator=(const VxFiler&) = delete;

    virtual ~VxFiler();
    virtual void write(const void* bytes, std::uint32_t count) = 0;
    virtual void read(void* bytes, std::uint32_t count) = 0;

    /// Mode 0 sets the position to offset (not below 0), mode 1 adds offset,
    /// mode 2 subtracts it. Answers false and keeps the position for any other
    /// mode and for a position that would leave the 32-bit range.
    bool seek(int mode, int offset);

    /// The text's plain ANSI bytes with their zero, behind a 32-bit byte count
    /// that includes the zero; a null text is the count 0 alone.
    void writeString(const wchar_t* text);

    /// Reads a text written by writeString and stores a new heap copy (free it
    /// with free()) in *text. A count of 0 leaves *text as it was, and so does a
    /// count that runs past the end of the stream: the read then stops at the
    /// end. Bytes without a zero end at their count.
    void readString(wchar_t** text);

    std::uint32_t position = 0;
};

static_assert(std::endian::native == std::endian::little,
              "record fields are filed as their in-memory bytes");

/// Files one field in its own width: Byte, Int32 or Double.
template <class T> void writeValue(VxFiler& filer, const T& value) {
    static_assert(std::is_arithmetic_v<T>);
    filer.write(&value, sizeof value);
}

template <class T> void readValue(VxFiler& filer, T& value) {
    static_assert(std::is_arithmetic_v<T>);
    filer.read(&value, sizeof value);
}

/// Files a run of fields of one type, in order.
template <class T, std::size_t N> void writeValue(VxFiler& filer, const T (&values)[N]) {
    static_assert(std::is_arithmetic_v<T>);
    filer.write(values, sizeof values);
}

template <class T, std::size_t N> void readValue(VxFiler& filer, T (&values)[N]) {
    static_assert(std::is_arithmetic_v<T>);
    filer.read(values, sizeof values);
}
